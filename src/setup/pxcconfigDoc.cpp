/*
 * Holds the setup's four stores and moves them between memory, the form and the .pxc file. Opening
 * reads the bytes, parses them through Serialize into fresh stores and swaps these in at the end;
 * saving copies the form in, stamps the version, serializes and replaces the file. Other parts of
 * the program hear of changes through optional hooks and the view list. The path shown to the user
 * and the file last read or written are kept apart, and HasFile compares them.
 */
#include "pxcconfigDoc.h"

#include "CurrentSetup.h"
#include "LogFile.h"
#include "MessageBox.h"
#include "SetupArchive.h"
#include "SetupFile.h"
#include "SetupName.h"

namespace {

constexpr const char* kDefaultTitle = "Paxmere2";
// Files of older versions carry 0 in slot 22; the warning names the version they came from.
constexpr int kOlderMajorVersion = 1;
// Not 0, so a file saved here does not bring up the older-version warning when opened again.
constexpr int kSavedMajorVersion = 2;
constexpr int kSavedMinorVersion = 0;

bool InRange(int index, int count) {
    return index >= 0 && index < count;
}

std::string OlderVersionText(int major) {
    return "The QR7 Paxmere Programmer 2 is attempting to open an older setup file, that was "
           "created\nusing version " +
           std::to_string(major) +
           ".x.x.x of the software. Therefore certain features may not be available.";
}

std::string GroupItem(int group) {
    return "the zone codes of group " + std::to_string(kFirstGroupId + group);
}

// Only ever grows a store: 20 settings become 24, while 30 stay 30.
template <typename Store, typename Element>
void PadTo(Store& store, std::size_t count, const Element& filler) {
    if (store.size() < count)
        store.resize(count, filler);
}

} // namespace

// Creates the stores at their full counts, so the accessors can index them before any file has
// been read.
CPxcconfigDoc::CPxcconfigDoc()
    : m_bgMusic(kZoneCount, 0), m_labels(kLabelCount), m_settings(kSettingCount, 0),
      m_zoneGroups(kGroupCount, std::vector<std::uint8_t>(kComponentCount, 0)) {}

CPxcconfigDoc::~CPxcconfigDoc() {
    // Without this the current-setup pointer would outlive the object. A different current setup
    // is left in place.
    if (GetCurrentSetup() == this)
        SetCurrentSetup(nullptr);
}

int CPxcconfigDoc::GetBgMusicZone(int zone) const {
    return InRange(zone, kZoneCount) ? m_bgMusic[static_cast<std::size_t>(zone)] : 0;
}

void CPxcconfigDoc::SetBgMusicZone(int zone, int value) {
    if (!InRange(zone, kZoneCount))
        return;
    // Storing the same value again still marks the setup modified; the flag's hook, though, runs
    // only when the flag flips.
    m_bgMusic[static_cast<std::size_t>(zone)] = value;
    SetModifiedFlag();
}

// The settings accessors index without a range check. They rely on m_settings holding at least
// kSettingCount elements, which the constructor and the padding in Serialize provide; code that
// assigns the store directly must keep to it as well.
int CPxcconfigDoc::GetAudioClass() const {
    return m_settings[SLOT_AUDIO_CLASS];
}

void CPxcconfigDoc::SetAudioClass(int value) {
    m_settings[SLOT_AUDIO_CLASS] = value;
    SetModifiedFlag();
}

int CPxcconfigDoc::GetSplitterCount() const {
    return m_settings[SLOT_SPLITTERS];
}

void CPxcconfigDoc::SetSplitterCount(int value) {
    m_settings[SLOT_SPLITTERS] = value;
    SetModifiedFlag();
}

int CPxcconfigDoc::GetZonePaging() const {
    return m_settings[SLOT_ZONE_PAGING];
}

void CPxcconfigDoc::SetZonePaging(int value) {
    m_settings[SLOT_ZONE_PAGING] = value;
    SetModifiedFlag();
}

int CPxcconfigDoc::GetSilenceTimeout() const {
    return m_settings[SLOT_SILENCE_TIMEOUT];
}

void CPxcconfigDoc::SetSilenceTimeout(int value) {
    m_settings[SLOT_SILENCE_TIMEOUT] = value;
    SetModifiedFlag();
}

int CPxcconfigDoc::GetMaxPagingEnabled() const {
    return m_settings[SLOT_MAX_PAGING_ENABLED];
}

void CPxcconfigDoc::SetMaxPagingEnabled(int value) {
    m_settings[SLOT_MAX_PAGING_ENABLED] = value;
    SetModifiedFlag();
}

int CPxcconfigDoc::GetMaxPagingDuration() const {
    return m_settings[SLOT_MAX_PAGING_DURATION];
}

void CPxcconfigDoc::SetMaxPagingDuration(int value) {
    m_settings[SLOT_MAX_PAGING_DURATION] = value;
    SetModifiedFlag();
}

std::string CPxcconfigDoc::GetGroupLabel(int group) const {
    return InRange(group, kGroupCount) ? m_labels[static_cast<std::size_t>(group)] : std::string();
}

int CPxcconfigDoc::SetGroupLabel(const std::string& label, int group) {
    if (!InRange(group, kGroupCount))
        return 0;
    m_labels[static_cast<std::size_t>(group)] = label;
    SetModifiedFlag();
    return 1;
}

// The pointer leads into the store itself, so it must not be kept across a read, which swaps the
// stores.
const std::uint8_t* CPxcconfigDoc::GetGroupZones(int group) const {
    return InRange(group, kGroupCount) ? m_zoneGroups[static_cast<std::size_t>(group)].data()
                                       : nullptr;
}

// Both indexes count from 0 here. Only the low 8 bits are kept, so 300 is stored as 44. Unlike
// SetGroupLabel, this leaves the modified flag to the caller.
int CPxcconfigDoc::SetZoneCode(int group, int component, int value) {
    if (!InRange(group, kGroupCount) || !InRange(component, kComponentCount))
        return 0;
    m_zoneGroups[static_cast<std::size_t>(group)][static_cast<std::size_t>(component)] =
        static_cast<std::uint8_t>(value & 0xFF);
    return 1;
}

// The version setters leave the modified flag alone, so stamping does not by itself count as an
// edit.
void CPxcconfigDoc::SetVersionMajor(int value) {
    m_settings[SLOT_VERSION_MAJOR] = value;
}

void CPxcconfigDoc::StampSavedVersion() {
    SetVersionMajor(kSavedMajorVersion);
    SetVersionMinor(kSavedMinorVersion);
}

void CPxcconfigDoc::SetVersionMinor(int value) {
    m_settings[SLOT_VERSION_MINOR] = value;
}

// Tokens count up from 1 and are not handed out again after RemoveView, so an old token cannot
// remove a newer view.
int CPxcconfigDoc::AddView(ViewUpdate onUpdate) {
    const int token = m_nextViewToken++;
    m_views.emplace_back(token, std::move(onUpdate));
    return token;
}

void CPxcconfigDoc::RemoveView(int token) {
    std::erase_if(m_views, [token](const auto& view) { return view.first == token; });
}

void CPxcconfigDoc::UpdateAllViews() {
    // A view may subscribe or leave while it is told.
    const auto views = m_views;
    // Runs over the copy: a view removed during the round is still called in it, and one added
    // waits for the next round.
    for (const auto& view : views) {
        if (view.second)
            view.second();
    }
}

// The path is stored before the hook runs, so a hook that asks for GetTitle gets the new one. The
// hook is called even when the path is the same as before.
void CPxcconfigDoc::SetPathName(const std::string& path, bool addToRecent) {
    m_pathName = path;
    if (m_pathChanged)
        m_pathChanged(m_pathName, addToRecent);
}

std::string CPxcconfigDoc::GetTitle() const {
    if (m_pathName.empty())
        return kDefaultTitle;
    return SetupNameOfPath(m_pathName);
}

bool CPxcconfigDoc::OnNewDocument() {
    SetModifiedFlag(false);
    // The path hook is left uncalled when there was no path to clear.
    if (!m_pathName.empty())
        SetPathName(std::string(), false);
    return true;
}

// Fails in two stages with different messages: the file could not be read from disk, or its bytes
// do not follow the layout.
bool CPxcconfigDoc::ReadFile(const std::string& path, std::string& failure) {
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!CSetupFile::Read(path, bytes, reason)) {
        failure = CannotOpenSetupText(path, reason);
        return false;
    }
    if (!ReadBytes(bytes, reason)) {
        failure = CannotReadSetupText(path, reason);
        return false;
    }
    // Set only after a full success, so a failed read cannot make HasFile true for this path.
    m_filePath = path;
    return true;
}

bool CPxcconfigDoc::ReadBytes(const std::vector<std::uint8_t>& bytes, std::string& reason) {
    if (bytes.empty())
        return true;
    CSetupArchive archive(bytes.data(), bytes.size());
    if (!Serialize(archive)) {
        reason = archive.FailureText();
        return false;
    }
    return true;
}

bool CPxcconfigDoc::OnOpenDocument(const std::string& path) {
    std::string failure;
    const bool opened = ReadFile(path, failure);
    if (!opened)
        ShowMessageBox(failure, BoxIcon::Stop);
    // Cleared before the setup becomes current, and only on success: after a failed open, unsaved
    // edits are still there and must stay marked.
    if (opened)
        SetModifiedFlag(false);
    SetCurrentSetup(this);
    if (!opened)
        return false;

    const int major = m_settings[SLOT_VERSION_MAJOR];
    const int minor = m_settings[SLOT_VERSION_MINOR];
    // A settings store too short to reach slot 22 is padded with 0, so such a file counts as an
    // older one too.
    if (major == 0) {
        const std::string warning = OlderVersionText(kOlderMajorVersion);
        ShowMessageBox(warning, BoxIcon::Exclamation);
        TRACE_ENTRY(warning);
    }
    TRACE_ENTRY("Opened " + path + ", version " + std::to_string(major) + "." +
                std::to_string(minor) + ".x.x");
    return true;
}

bool CPxcconfigDoc::OnSaveDocument(const std::string& path) {
    // Has to come before the bytes are built, or the file would miss what the user last entered in
    // the form.
    if (m_formCopy)
        m_formCopy();
    const std::vector<std::uint8_t> bytes = StampedFileBytes();
    std::string reason;
    if (!CSetupFile::Replace(path, bytes, reason)) {
        // The setup now differs from every file on disk, if only by its version stamp.
        SetModifiedFlag();
        ShowMessageBox(CannotSaveSetupText(path, reason), BoxIcon::Stop);
        return false;
    }
    // Reached only once the file has been replaced. HasFile turns true when the caller then sets
    // this same path.
    SetModifiedFlag(false);
    m_filePath = path;
    return true;
}

std::vector<std::uint8_t> CPxcconfigDoc::StampedFileBytes() {
    // The stamp goes into m_settings itself, so it must precede FileBytes and remains in the setup
    // even if the save fails afterwards.
    StampSavedVersion();
    return FileBytes();
}

std::vector<std::uint8_t> CPxcconfigDoc::FileBytes() {
    std::vector<std::uint8_t> bytes;
    CSetupArchive archive(bytes);
    // The result needs no check, since the storing branch of Serialize always returns true.
    Serialize(archive);
    return bytes;
}

// Withdraws the setup from being current but keeps its contents, path and flag, as the object
// lives on.
void CPxcconfigDoc::OnCloseDocument() {
    if (GetCurrentSetup() == this)
        SetCurrentSetup(nullptr);
}

// One function holds both directions, so the order of the stores is written down side by side. The
// reading calls must follow the writing calls exactly, or the bytes of one store would be taken
// for another.
bool CPxcconfigDoc::Serialize(CSetupArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteIntArray(m_bgMusic);
        ar.WriteStringArray(m_labels);
        ar.WriteIntArray(m_settings);
        for (const auto& group : m_zoneGroups)
            ar.WriteByteArray(group);
        return true;
    }

    // Read into fresh stores: a file that fails part-way leaves the setup as it was.
    std::vector<std::int32_t> bgMusic;
    std::vector<std::string> labels;
    std::vector<std::int32_t> settings;
    std::vector<std::vector<std::uint8_t>> zoneGroups(kGroupCount);
    // Named before the read, so that a failure can be reported against the part being read.
    ar.SetItem("the background music zones");
    if (!ar.ReadIntArray(bgMusic))
        return false;
    ar.SetItem("the group labels");
    if (!ar.ReadStringArray(labels))
        return false;
    ar.SetItem("the settings");
    if (!ar.ReadIntArray(settings))
        return false;
    // Reads exactly kGroupCount groups, so m_zoneGroups must hold that many when it is written.
    for (int group = 0; group < kGroupCount; ++group) {
        ar.SetItem(GroupItem(group));
        if (!ar.ReadByteArray(zoneGroups[static_cast<std::size_t>(group)]))
            return false;
    }

    // Short stores are padded so every accessor stays inside them; longer ones keep their
    // extra elements for the next save.
    PadTo(bgMusic, kZoneCount, 0);
    PadTo(labels, kLabelCount, std::string());
    PadTo(settings, kSettingCount, 0);
    for (auto& group : zoneGroups)
        PadTo(group, kComponentCount, std::uint8_t{0});
    // Nothing after the first swap can fail, so the four stores change together. The old contents
    // go with the locals on return, which leaves pointers from GetGroupZones dangling.
    m_bgMusic.swap(bgMusic);
    m_labels.swap(labels);
    m_settings.swap(settings);
    m_zoneGroups.swap(zoneGroups);
    return true;
}
