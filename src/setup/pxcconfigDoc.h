#pragma once

#include "Installation.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Slots of m_settings.
enum SettingSlot : int {
    SLOT_AUDIO_CLASS = 0,
    SLOT_SPLITTERS = 1,
    SLOT_TRACE_FLAGS = 2,
    SLOT_SILENCE_TIMEOUT = 3,
    SLOT_ZONE_PAGING = 4,
    SLOT_MAX_PAGING_ENABLED = 5,
    SLOT_MAX_PAGING_DURATION = 6,
    SLOT_VERSION_MAJOR = 22,
    SLOT_VERSION_MINOR = 23,
};

inline constexpr int kLabelCount = 24; // labels 0..8 used, 9..23 stay empty
inline constexpr int kSettingCount = 24;

class CSetupArchive;

// The setup: one object for the whole run; opening a file or finishing the wizard
// replaces its contents, never the object. Labels are 8-bit strings held as std::string.
class CPxcconfigDoc {
public:
    // Called with no argument after a change that wants every view reloaded.
    using ViewUpdate = std::function<void()>;
    // Copies the form into the setup before a save (the view installs it).
    using FormCopy = std::function<void()>;
    // Told when the path changes; addToRecent asks for the recent-file list.
    using PathChanged = std::function<void(const std::string& path, bool addToRecent)>;
    // Told when the modified flag changes (the window title marks unsaved changes).
    using ModifiedChanged = std::function<void(bool modified)>;
    // Told of a change made outside the form (a download from the controller), by its name.
    using ChangeNoted = std::function<void(const std::string& name)>;

    CPxcconfigDoc();
    ~CPxcconfigDoc();
    CPxcconfigDoc(const CPxcconfigDoc&) = delete;
    CPxcconfigDoc& operator=(const CPxcconfigDoc&) = delete;

    int GetBgMusicZone(int zone) const;
    void SetBgMusicZone(int zone, int value);
    int GetAudioClass() const;
    void SetAudioClass(int value);
    int GetSplitterCount() const;
    void SetSplitterCount(int value);
    int GetZonePaging() const;
    void SetZonePaging(int value);
    int GetSilenceTimeout() const;
    void SetSilenceTimeout(int value);
    int GetMaxPagingEnabled() const;
    void SetMaxPagingEnabled(int value);
    int GetMaxPagingDuration() const;
    void SetMaxPagingDuration(int value);
    std::string GetGroupLabel(int group) const;
    int SetGroupLabel(const std::string& label, int group);
    // The group's five zone codes; nullptr outside 0..8.
    const std::uint8_t* GetGroupZones(int group) const;
    int SetZoneCode(int group, int component, int value);
    void SetVersionMajor(int value);
    void SetVersionMinor(int value);
    // Stamps the version of this program, 2.0, as every save does.
    void StampSavedVersion();

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) {
        if (m_modified == modified)
            return;
        m_modified = modified;
        if (m_modifiedChanged)
            m_modifiedChanged(modified);
    }
    void SetModifiedHook(ModifiedChanged hook) { m_modifiedChanged = std::move(hook); }

    // Update-all-views: every subscriber is called, in subscription order.
    int AddView(ViewUpdate onUpdate);
    void RemoveView(int token);
    void UpdateAllViews();
    void SetFormCopy(FormCopy copy) { m_formCopy = std::move(copy); }
    void SetChangeHook(ChangeNoted hook) { m_changeNoted = std::move(hook); }
    void NoteChange(const std::string& name) {
        if (m_changeNoted)
            m_changeNoted(name);
    }

    // The full path of the setup's file, in file-system bytes (UTF-8 here); empty before it
    // has one.
    const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(const std::string& path, bool addToRecent = true);
    void SetPathChangedHook(PathChanged hook) { m_pathChanged = std::move(hook); }
    // The file at the path holds the setup as last read from or saved to it: false for a name
    // the wizard gave that has not been saved yet.
    bool HasFile() const { return !m_pathName.empty() && m_pathName == m_filePath; }
    // The file name without folder and ".pxc", or "Paxmere2" before the setup has a path.
    std::string GetTitle() const;

    // As the document framework divides the work, opening and saving leave the path alone:
    // the caller sets it with SetPathName once OnOpenDocument or OnSaveDocument succeeded.
    // OnNewDocument clears the path and the modified flag and keeps the contents.
    bool OnNewDocument();
    // Reads the file into the stores (a file of zero bytes reads nothing), and nothing
    // else: no box, no log line. False with the message for the user in `failure`; the
    // setup is then exactly as it was.
    bool ReadFile(const std::string& path, std::string& failure);
    // The contents of a .pxc file read into the stores, as ReadFile reads them: every reader
    // of the layout comes here. False with the reason in the file's terms ("it ends early at
    // byte 12"); the setup is then exactly as it was.
    bool ReadBytes(const std::vector<std::uint8_t>& bytes, std::string& reason);
    // A failed open leaves the setup exactly as it was; either way the setup becomes the
    // current setup.
    bool OnOpenDocument(const std::string& path);
    // Copies the form in, stamps version 2.0 and replaces the file in one step: a failed save
    // leaves the previous file untouched and the setup modified.
    bool OnSaveDocument(const std::string& path);
    // Stamps version 2.0 and gives the bytes a save writes (the form is not copied in).
    std::vector<std::uint8_t> StampedFileBytes();
    // The stores in the .pxc layout as they are, version slots included.
    std::vector<std::uint8_t> FileBytes();
    void OnCloseDocument();

    // Writes the four stores, or reads them; a read replaces the stores only when the whole
    // layout was read, padding short stores to their creation counts. False on failure, with
    // the reason in the archive.
    bool Serialize(CSetupArchive& ar);

    // The stores, in file order; their counts are what the file holds.
    std::vector<std::int32_t> m_bgMusic;
    std::vector<std::string> m_labels;
    std::vector<std::int32_t> m_settings;
    std::vector<std::vector<std::uint8_t>> m_zoneGroups;

private:
    bool m_modified = false;
    std::string m_pathName;
    std::string m_filePath; // the file last read or written
    FormCopy m_formCopy;
    PathChanged m_pathChanged;
    ModifiedChanged m_modifiedChanged;
    ChangeNoted m_changeNoted;
    std::vector<std::pair<int, ViewUpdate>> m_views;
    int m_nextViewToken = 1;
};
