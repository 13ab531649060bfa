#pragma once

#include <QApplication>

// The Qt application: an exception that escapes an event handler is logged, its text is
// shown in a stop box, and the program carries on.
class CGuardedApplication : public QApplication {
    Q_OBJECT
public:
    CGuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
