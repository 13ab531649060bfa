/*
 * Answers a help request with a help file on disk if the opener takes it, and otherwise with the
 * built-in help window. The opener is one function-local static, which SetHelpFileOpener can
 * replace.
 */
#include "HtmlHelp.h"

#include "HelpWindow.h"
#include "LogFile.h"
#include "ProgramData.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

bool OpenWithDesktop(const QString& path, std::uintptr_t) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

HelpFileOpener& Opener() {
    static HelpFileOpener opener = OpenWithDesktop;
    return opener;
}

} // namespace

HelpFileOpener SetHelpFileOpener(HelpFileOpener opener) {
    HelpFileOpener previous = std::move(Opener());
    // An empty opener brings the desktop's back, since calling an empty std::function would throw.
    Opener() = opener ? std::move(opener) : HelpFileOpener(OpenWithDesktop);
    return previous;
}

QString FindHelpFile(const char* file) {
    const QString name = QString::fromLatin1(file);
    for (const QString& folder : {QCoreApplication::applicationDirPath(), ProgramDataFolder(),
                                  QString::fromStdString(InstallFolder())}) {
        // QDir takes an empty path as the current folder, which must not be searched.
        if (folder.isEmpty())
            continue;
        const QFileInfo info(QDir(folder), name);
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return {};
}

QWidget* HtmlHelpA(QWidget* caller, const char* file, unsigned command, std::uintptr_t data) {
    if (command != HH_HELP_CONTEXT)
        return nullptr;
    const QString path = FindHelpFile(file);
    if (!path.isEmpty() && Opener()(path, data))
        return nullptr;
    // Reuses the help window already under this caller, so repeated requests don't pile up
    // windows.
    CHelpWindow* window = caller ? caller->findChild<CHelpWindow*>() : nullptr;
    if (!window)
        window = new CHelpWindow(caller);
    window->ShowTopic(static_cast<unsigned>(data));
    return window;
}
