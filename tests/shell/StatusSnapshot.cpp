// Renders the bottom of the main window offscreen, on a simulated Zone Controller that has
// answered Firmware Versions, into a PNG: the output list and the status bar with the
// connection text and the port pane.
//   status_snapshot docs/portpane.png
#include "EventLoopWait.h"
#include "GuardedApplication.h"
#include "MainFrm.h"
#include "PortPane.h"
#include "PxcconfigApp.h"
#include "PxcconfigView.h"
#include "ZcsimProcess.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QPixmap>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: status_snapshot <file.png>\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("PXCCONFIG_NOSPLASH", "1", 1);
    const QString output = QString::fromLocal8Bit(argv[1]);
    CGuardedApplication application(argc, argv);
    // Nothing of the user's: settings, log and setup live in a folder of their own.
    QTemporaryDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    setenv("PXCCONFIG_LOG_DIR", QFile::encodeName(folder.path()).constData(), 1);
    CZcsimProcess sim;
    if (!sim.Start({"--splitters", "2", "--class", "B", "--programmed"}))
        return 1;
    setenv("PXCCONFIG_PORT", "/tmp/zc0", 1);
    // The picture shows the link's usual name, not the test folder's.
    const QString shown = QStringLiteral("/tmp/zc0");
    const bool ownLink =
        !QFile::exists(shown) && QFile::link(QString::fromStdString(sim.LinkPath()), shown);
    if (!ownLink)
        setenv("PXCCONFIG_PORT", sim.LinkPath().c_str(), 1);
    CPxcconfigDoc setup;
    setup.SetSplitterCount(2);
    setup.SetAudioClass(1);
    const QString site = folder.filePath(QStringLiteral("site.pxc"));
    setup.OnSaveDocument(QFile::encodeName(site).toStdString());

    int result = 1;
    {
        CPxcconfigApp app;
        if (app.InitInstance({site})) {
            CMainFrame* frame = app.MainFrame();
            frame->showNormal();
            // The whole form, so that its output list stands right above the status bar.
            const QSize form = frame->GetActiveView()->FormSize();
            frame->resize(form.width(), form.height() + frame->menuBar()->height() +
                                            frame->statusBar()->sizeHint().height());
            WaitUntil([&] { return frame->PaneText() == "Zone Controller is connected."; });
            frame->Command(ID_SYSTEMINFO_FIRMWARE)->trigger();
            WaitUntil([&] { return frame->PortPane()->text().endsWith("controller answering"); });
            WaitUntil([] { return false; }, 300);
            const int height = 178;
            const QRect bottom(0, frame->height() - height, frame->width(), height);
            result = frame->grab(bottom).save(output, "PNG") ? 0 : 1;
        }
        app.ExitInstance();
    }
    if (ownLink)
        QFile::remove(shown);
    sim.Stop();
    return result;
}
