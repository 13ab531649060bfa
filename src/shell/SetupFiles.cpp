#include "SetupFiles.h"

#include "FileDialog.h"
#include "FilePrompt.h"
#include "FileSystemName.h"
#include "MessageBox.h"
#include "PlatformFiles.h"
#include "ProgramNames.h"
#include "RecentFileList.h"
#include "pxcconfigDoc.h"

#include <QDir>
#include <QFileInfo>

CSetupFiles::CSetupFiles(CPxcconfigDoc& doc, CRecentFileList& recent, QWidget* window)
    : m_doc(doc), m_recent(recent), m_window(window) {}

std::string CSetupFiles::ToPath(const QString& path) {
    return ToFileSystemName(path);
}

QString CSetupFiles::FromPath(const std::string& path) {
    return FromFileSystemName(path);
}

bool CSetupFiles::SaveModified() {
    if (!m_doc.IsModified())
        return true;
    QString name = FromPath(m_doc.GetPathName());
    if (name.isEmpty())
        name = FromPath(m_doc.GetTitle());
    const std::string text = "Save changes to " + ShownPath(ToPath(name)) + "?";
    switch (ShowMessageBox(text, BoxIcon::Exclamation, BoxButtons::YesNoCancel)) {
    case BoxAnswer::Cancel:
        return false;
    case BoxAnswer::Yes:
        return OnFileSave();
    default:
        return true;
    }
}

bool CSetupFiles::IsOpenFile(const QString& path) const {
    // A setup with no folder yet is no file, even one of its name in the current folder.
    const QFileInfo open(FromPath(m_doc.GetPathName()));
    return open.isAbsolute() && open.absoluteFilePath() == QFileInfo(path).absoluteFilePath();
}

bool CSetupFiles::OpenDocumentFile(const QString& path) {
    const QString full = QFileInfo(path).absoluteFilePath();
    if (IsOpenFile(full))
        return true;
    if (!SaveModified())
        return false;
    // Noted after the save question, because an answer of No leaves the flag set. A flag that goes
    // from clear to set during the read shows that the reader changed the setup.
    const bool wasModified = m_doc.IsModified();
    if (!m_doc.OnOpenDocument(ToPath(full))) {
        // A reader that stopped half-way has changed the setup: start from a new one rather
        // than keep a mixture under the old name.
        if (m_doc.IsModified() && !wasModified && m_doc.OnNewDocument()) {
            // With the path emptied, the next Save asks for a name instead of writing over the
            // earlier file.
            m_doc.SetPathName({}, false);
            if (m_opened)
                m_opened();
        }
        return false;
    }
    m_doc.SetModifiedFlag(false);
    m_doc.SetPathName(ToPath(full), true);
    if (m_opened)
        m_opened();
    return true;
}

bool CSetupFiles::OnFileOpen() {
    const QString path = PromptFileName(m_window, true, {});
    return !path.isEmpty() && OpenDocumentFile(path);
}

bool CSetupFiles::OnFileSave() {
    const QString path = FromPath(m_doc.GetPathName());
    if (path.isEmpty() || !QFileInfo(path).dir().exists() ||
        (kFirstSaveAsksWhere && QFileInfo(path).isRelative()))
        return OnFileSaveAs();
    return DoSave(path, false);
}

bool CSetupFiles::OnFileSaveAs() {
    QString initial = FromPath(m_doc.GetPathName());
    if (initial.isEmpty())
        initial = FromPath(m_doc.GetTitle()) + QString::fromLatin1(kSetupExtension);
    const QString path = PromptFileName(m_window, false, initial);
    return !path.isEmpty() && DoSave(path, true);
}

bool CSetupFiles::DoSave(const QString& path, bool replace) {
    const QString full = QFileInfo(path).absoluteFilePath();
    if (!m_doc.OnSaveDocument(ToPath(full)))
        return false;
    m_doc.SetModifiedFlag(false);
    if (replace)
        m_doc.SetPathName(ToPath(full), false);
    // Written now: a setup named by the wizard becomes a recent file with its first save.
    m_recent.Add(full);
    if (m_saved)
        m_saved();
    return true;
}

bool CSetupFiles::CanRevert() const {
    // Nothing to undo by reverting: the setup is what the file holds. A setup with no folder
    // yet has no file of its own, whatever the current folder holds.
    const QFileInfo file(FromPath(m_doc.GetPathName()));
    return m_doc.IsModified() && file.isAbsolute() && file.exists();
}

bool CSetupFiles::Reload() {
    // A failed read leaves the setup as it was (the reader has said why).
    if (!m_doc.OnOpenDocument(m_doc.GetPathName()))
        return false;
    m_doc.SetModifiedFlag(false);
    if (m_opened)
        m_opened();
    return true;
}

bool CSetupFiles::OnFileRevert() {
    if (!CanRevert())
        return false;
    const std::string text = "Revert to the saved " + ShownPath(m_doc.GetPathName()) +
                             "?\nThe changes made since it was saved are lost.";
    if (AskDefaultNo(text, BoxIcon::Question, BoxButtons::YesNo) != BoxAnswer::Yes)
        return false;
    return Reload();
}

bool CSetupFiles::OnOpenRecentFile(int index) {
    if (index < 0 || index >= m_recent.Paths().size())
        return false;
    const QString path = m_recent.Paths().at(index);
    if (IsOpenFile(path) && QFileInfo::exists(path)) {
        if (!m_doc.IsModified())
            return Reload();
        const std::string text = ShownPath(m_doc.GetPathName()) +
                                 " is open with unsaved changes.\nRead it again from its file and "
                                 "lose them?";
        return AskDefaultNo(text, BoxIcon::Question, BoxButtons::YesNo) == BoxAnswer::Yes &&
               Reload();
    }
    if (OpenDocumentFile(path))
        return true;
    if (!QFileInfo::exists(path)) {
        m_recent.Remove(index);
        if (m_forgotten)
            m_forgotten(path);
    }
    return false;
}
