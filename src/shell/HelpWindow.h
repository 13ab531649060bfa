#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

// The help pages that come with the program, shown when no help file is installed.
class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit CHelpWindow(QWidget* parent);

    // Shows the page for a help context identifier (the contents for an unknown one) and
    // brings the window to the front.
    void ShowTopic(unsigned context);
    QString CurrentPage() const;

    // The page of our help for a context identifier.
    static QString PageForContext(unsigned context);

private:
    void StayUsable();

    QTextBrowser* m_browser;
};
