#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class CContextBinding;
class CControllerContext;
class CControllerLink;
class CFocusFrames;
class CFrameLinkNotify;
class CIdleDispatcher;
class CMainFrame;
class CPxcconfigDoc;
class CRecentFileList;
class CRequestWatch;

// The application object: starts the program, dispatches received messages in idle time and
// stops the link at the end. It owns the link, the one setup, the main window and the session
// of the controller on the link (its output list, boxes, quiet answers and what was learned of
// it), bound to the user-interface thread for the dispatch to find.
class CPxcconfigApp : public QObject {
    Q_OBJECT
public:
    static constexpr unsigned kPollingPeriodMs = 250;

    CPxcconfigApp();
    ~CPxcconfigApp() override;

    // Start-up with the program's arguments (without its name); false ends the program.
    bool InitInstance(const QStringList& arguments);
    // Stops and destroys the link; the program's exit code.
    int ExitInstance();

    CControllerLink* GetLink() const { return m_link.get(); }
    int ActiveZoneCount() const;
    int GetSilenceTimeout() const;
    int GetMaxPagingEnabled() const;
    int GetMaxPagingDuration() const;

    CMainFrame* MainFrame() const { return m_frame.get(); }
    CPxcconfigDoc* Setup() const { return m_doc.get(); }
    CIdleDispatcher* IdleDispatcher() const { return m_idle.get(); }
    CFocusFrames* FocusFrames() const { return m_focusFrames.get(); }

    // The arguments joined by single spaces, without surrounding double quotes.
    static QString RawCommandLine(const QStringList& arguments);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Without a file on the command line: setup.pxc of the current folder, when there is one.
    void OpenDefaultSetup();

    // Made first and gone last: everything below may reach it.
    std::unique_ptr<CControllerContext> m_controller;
    std::unique_ptr<CContextBinding> m_bound;
    std::unique_ptr<CFocusFrames> m_focusFrames;
    std::unique_ptr<CPxcconfigDoc> m_doc;
    std::unique_ptr<CRecentFileList> m_recent;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CFrameLinkNotify> m_notify;
    std::unique_ptr<CIdleDispatcher> m_idle;
    std::unique_ptr<CRequestWatch> m_requests;
    std::unique_ptr<CControllerLink> m_link;
};
