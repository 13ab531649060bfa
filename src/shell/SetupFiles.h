#pragma once

#include <QString>

#include <functional>

class CPxcconfigDoc;
class CRecentFileList;
class QWidget;

// Open, Save, Save As and the recent files for the one setup of the run; the setup's contents
// are replaced, never the object.
class CSetupFiles {
public:
    CSetupFiles(CPxcconfigDoc& doc, CRecentFileList& recent, QWidget* window);

    // Called after a file has been opened (the form is reloaded from it).
    void SetOpenedHook(std::function<void()> hook) { m_opened = std::move(hook); }
    // Called after the setup has been written to its file.
    void SetSavedHook(std::function<void()> hook) { m_saved = std::move(hook); }
    // Called with the path of a recent file that was chosen but is no longer there, once it
    // has left the list.
    void SetForgottenHook(std::function<void(const QString&)> hook) {
        m_forgotten = std::move(hook);
    }

    // A modified setup asks whether to save it: false when the user cancels or the save fails.
    bool SaveModified();
    // Opens the file into the setup; a path that is already open is not read again. False
    // when the user cancelled or the file could not be read (the reader has said why).
    bool OpenDocumentFile(const QString& path);
    bool OnFileOpen();
    bool OnFileSave();
    bool OnFileSaveAs();
    // Reads the open file again, after asking (No is the default): the changes since the
    // last save are lost.
    bool OnFileRevert();
    bool CanRevert() const;
    // The open file chosen again is read again; with unsaved changes only when the user agrees.
    bool OnOpenRecentFile(int index);

    static std::string ToPath(const QString& path);
    static QString FromPath(const std::string& path);

private:
    bool DoSave(const QString& path, bool replace);
    bool IsOpenFile(const QString& path) const;
    bool Reload();

    CPxcconfigDoc& m_doc;
    CRecentFileList& m_recent;
    QWidget* m_window;
    std::function<void()> m_opened;
    std::function<void()> m_saved;
    std::function<void(const QString&)> m_forgotten;
};
