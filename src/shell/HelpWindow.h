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
    // The page shown, with its anchor when it was opened at one.
    QString CurrentPage() const;

    // The page of our help for a context identifier, with the section's anchor where the page
    // explains more than the one command ("setup.html#options").
    static QString PageForContext(unsigned context);

private:
    void StayUsable();

    QTextBrowser* m_browser;
};
