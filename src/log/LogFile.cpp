/*
 * Stamps log lines, queues them in memory and appends them to a file when a write finds the
 * interval elapsed, on an explicit flush and at destruction. There is no timer: a queued line
 * waits for one of these. Entries pass through Write to Queue and FlushLocked, which opens the
 * file, drains the queue and closes the file again. Section guards this with a recursive lock, so
 * the methods can call each other while holding it.
 */
#include "LogFile.h"

#include "MessageBox.h"
#include "PlatformFiles.h"
#include "StringTable.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

CLogFile g_logFile;

namespace {

constexpr const char* kStartupFileName = "/logstartup.txt";
constexpr const char* kStampFormat = "%d%b%y %H:%M:%S->";

std::string FormatTime(std::time_t when, const char* format) {
    const std::tm local = LocalTime(when);
    char text[128];
    // A result that does not fit the buffer makes strftime return 0, and the text comes back
    // empty.
    const std::size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

std::string FormatV(const char* format, va_list args) {
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and args stays usable for
    // the second pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return {};
    // One byte more for the terminator vsnprintf writes: "abc" has length 3, needs 4 bytes and is
    // cut back to 3.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// A variable set to an empty text counts as unset.
const char* EnvText(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Only names the folder; InstallFolder and OpenLogPath create it.
std::string InstallFolderPath() {
    if (const char* folder = EnvText("PXCCONFIG_LOG_DIR"))
        return folder;
    return UserDataFolder();
}

} // namespace

// Holds m_lock; the outermost section shows the boxes queued meanwhile once it has let go.
class CLogFile::Section {
public:
    explicit Section(CLogFile& log) : m_log(log) {
        m_log.m_lock.lock();
        ++m_log.m_depth;
    }
    // Nested sections leave their boxes for the outermost one, which takes them into a local list
    // while it still holds the lock, so no other thread can change the list being shown.
    ~Section() {
        std::vector<std::string> boxes;
        if (--m_log.m_depth == 0)
            boxes.swap(m_log.m_boxes);
        m_log.m_lock.unlock();
        for (const std::string& text : boxes)
            ShowMessageBox(text, BoxIcon::None, BoxButtons::Ok);
    }
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

private:
    CLogFile& m_log;
};

CLogFile::CLogFile() : CLogFile(InstallFolderPath(), Clock()) {}

CLogFile::CLogFile(const std::string& folder, Clock clock)
    : m_folder(folder), m_fileName(kStartupFileName), m_clock(std::move(clock)) {
    // The interval counts from construction: for a log made at second 100, a write at 114 only
    // queues and one at 115 flushes.
    m_lastFlush = Now();
}

CLogFile::~CLogFile() {
    FlushPending();
    CloseFile();
}

std::time_t CLogFile::Now() const {
    return m_clock ? m_clock() : std::time(nullptr);
}

std::string CLogFile::Path() const {
    return m_folder + m_fileName;
}

bool CLogFile::IsFlushDue(std::time_t now) const {
    return now - m_lastFlush >= FLUSH_INTERVAL;
}

void CLogFile::WriteEntry(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatV(format, args);
    va_end(args);
    Write(text);
}

// An id for which LoadStringResource gives null adds no entry.
void CLogFile::WriteEntryResource(int id) {
    if (const char* text = LoadStringResource(id))
        Write(text);
}

void CLogFile::WriteText(const std::string& text) {
    Write(text);
}

void CLogFile::WriteTracePair(const char* sourceFile, int line, const std::string& text) {
    // Held across both writes so that another thread's entry cannot fall between the pair.
    Section section(*this);
    WriteEntry("%s, line %d: (next)", sourceFile, line);
    Write(text);
}

void CLogFile::Write(const std::string& text) {
    Section section(*this);
    // Read once, so the stamp and the flush check use the same time. Queuing comes first, so a due
    // flush includes this line.
    const std::time_t now = Now();
    Queue(now, text);
    if (IsFlushDue(now))
        FlushLocked();
}

void CLogFile::Queue(std::time_t now, const std::string& text) {
    m_pending.push_back(FormatTime(now, kStampFormat) + m_separator + text + "\n");
}

void CLogFile::FlushPending() {
    Section section(*this);
    FlushLocked();
}

// The caller holds m_lock. Neither an empty queue nor a failure moves m_lastFlush, so a flush that
// was due stays due and the next Write tries again.
void CLogFile::FlushLocked() {
    if (m_pending.empty() || !OpenForAppend())
        return;
    try {
        while (!m_pending.empty()) {
            const std::string line = std::move(m_pending.front());
            m_pending.pop_front();
            if (!AppendText(m_fd, line)) {
                // The error text is taken before CloseFile, since closing can change errno.
                m_boxes.push_back(LastErrorText("LogFile update error: "));
                CloseFile();
                return;
            }
        }
    } catch (...) {
        CloseFile();
        Queue(Now(), std::string("Error at ") + __FILE__ + ", line " + std::to_string(__LINE__) +
                         ": " + LastErrorText("") + " \n");
        return;
    }
    // m_fd gives up the descriptor before the close, so a later CloseFile cannot close it a second
    // time.
    const int fd = m_fd;
    m_fd = -1;
    if (!CloseAppended(fd)) {
        m_boxes.push_back(LastErrorText("LogFile update error: "));
        return;
    }
    m_lastFlush = Now();
}

int CLogFile::OpenForAppend() {
    Section section(*this);
    CloseFile();
    m_fd = OpenLogPath();
    if (m_fd < 0) {
        m_boxes.push_back(LastErrorText("LogFile open error: "));
        return 0;
    }
    return 1;
}

// Callers read the reason for a failure from errno, so nothing that could change it may come
// between the failed open and their LastErrorText.
int CLogFile::OpenLogPath() const {
    const int folderError = CreateFolder(m_folder);
    const int fd = OpenForAppending(Path());
    // The file is missing because its folder could not be made: that is the reason to give.
    if (fd < 0 && errno == ENOENT && folderError != 0)
        errno = folderError;
    return fd;
}

void CLogFile::CloseFile() {
    if (m_fd >= 0)
        CloseAppended(m_fd);
    m_fd = -1;
}

int CLogFile::OpenKeystrokeLog(const std::string& folder) {
    return OpenKeystrokeLog(folder, kKeystrokeLogName);
}

int CLogFile::OpenKeystrokeLog(const std::string& folder, const std::string& namePattern) {
    // Flushed before the target changes, so earlier lines go to the old file. Lines that could not
    // be written stay queued and follow to the new one.
    FlushPending();
    Section section(*this);
    const std::time_t now = Now();
    m_lastFlush = now;
    // The new name and folder stay in force even when creating the file fails below, so later
    // flushes try this target again.
    m_fileName = FormatTime(now, namePattern.c_str());
    if (!folder.empty())
        m_folder = folder;
    const int fd = OpenLogPath();
    if (fd < 0) {
        m_boxes.push_back("Log file CreateNew failed:");
        return 0;
    }
    const bool written = AppendText(fd, "This keystroke log was opened as:" + m_fileName + "\n");
    // Saved before the close can overwrite errno. When both the write and the close fail, the
    // write's reason is the one reported.
    const std::string error = written ? std::string() : LastErrorText("LogFile update error: ");
    const bool closed = CloseAppended(fd);
    if (written && closed)
        return 1;
    m_boxes.push_back(written ? LastErrorText("LogFile update error: ") : error);
    return 0;
}

std::string LastErrorText(const std::string& prefix) {
    // Building the text may change errno, so it is saved first and put back for callers that still
    // need it.
    const int error = errno;
    const std::string text = prefix + SystemErrorText(error);
    errno = error;
    return text;
}

std::string InstallFolder() {
    const std::string folder = InstallFolderPath();
    // The result is ignored: the path is returned even if the folder could not be made.
    CreateFolder(folder);
    return folder;
}
