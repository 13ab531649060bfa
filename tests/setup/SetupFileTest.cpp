/*
 * Exercises opening and saving a setup against real files, including links, FIFOs, sockets and a
 * write that is cut short. A test drives a CPxcconfigDoc through OnOpenDocument and
 * OnSaveDocument, then looks at the file, the message boxes recorded in m_boxes and the entries
 * queued in g_logFile. The current setup and the log are shared by the whole process, so the
 * fixture empties the queue before a test and clears the current setup after it. FailedSave adds
 * one helper that checks the state a failed save must leave behind.
 */
#include "SetupFile.h"
#include "BoxRecorder.h"
#include "CurrentSetup.h"
#include "LogFile.h"
#include "MessageBox.h"
#include "SetupArchive.h"
#include "pxcconfigDoc.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Expected both in the box and in the log, so the two are compared with one text, line break
// included.
const char* const kOlderText =
    "The QR7 Paxmere Programmer 2 is attempting to open an older setup file, that was "
    "created\nusing version 1.x.x.x of the software. Therefore certain features may not be "
    "available.";

// A folder of its own for each test, the boxes shown and the log entries written meanwhile.
class SetupFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pxc-setup-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        // Held to the end of SetUp, so that the emptied queue and the flush time change together
        // for any other user of the log.
        std::lock_guard<std::recursive_mutex> lock(g_logFile.m_lock);
        g_logFile.m_pending.clear();
        // No flush falls due while a test runs, so every entry stays queued to be seen.
        g_logFile.m_lastFlush = std::numeric_limits<std::time_t>::max();
    }

    void TearDown() override {
        // Opening makes a document the current setup, and the documents are locals of the tests,
        // gone by now; the pointer must not outlive them.
        SetCurrentSetup(nullptr);
        // A test may have taken away the right to write here, and without it the files inside
        // could not be removed.
        fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::add);
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }

    static void WriteFile(const std::string& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    static Bytes ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Gives the document's bytes without touching a file and without the version stamp of a save,
    // so it can produce an older file as well as a snapshot to compare.
    static Bytes Store(CPxcconfigDoc& doc) {
        Bytes bytes;
        CSetupArchive archive(bytes);
        doc.Serialize(archive);
        return bytes;
    }

    // The entry texts queued since the test began, without their time stamps.
    static std::vector<std::string> LogEntries() {
        std::lock_guard<std::recursive_mutex> lock(g_logFile.m_lock);
        std::vector<std::string> entries;
        for (const std::string& line : g_logFile.m_pending) {
            const std::size_t start = line.find("-> : ");
            // Skips the five characters of the marker and drops the line's last one, its line end.
            // With the marker at 20 in a line of 36 characters, the text is the 10 characters from
            // 25 to 34.
            entries.push_back(line.substr(start + 5, line.size() - start - 6));
        }
        return entries;
    }

    // Leaves the line number open, so that an edit that moves code in that source file does not
    // break the tests.
    static bool IsTracePosition(const std::string& entry) {
        return entry.find("pxcconfigDoc.cpp, line ") != std::string::npos &&
               entry.ends_with(": (next)");
    }

    // The folder is read in no fixed order, so the result can be compared directly only when a
    // single name is expected.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path m_folder;
    CBoxRecorder m_boxes;
};

TEST_F(SetupFileTest, SavedFileOpensWithVersion2AndNoWarning) {
    CPxcconfigDoc doc;
    doc.SetGroupLabel("Front desk", 0);
    doc.SetSplitterCount(4);
    const std::string path = PathOf("site.pxc");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_FALSE(doc.IsModified());
    // A setup with empty labels takes 461 bytes, and "Front desk" adds its 10 characters.
    EXPECT_EQ(ReadFile(path).size(), 461u + 10);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    // Saving does not make the path the document's own.
    EXPECT_EQ(doc.GetPathName(), "");

    CPxcconfigDoc read;
    // Set to something other than what the file holds, so that the 0 found after opening must have
    // come from the file.
    read.SetAudioClass(1);
    ASSERT_TRUE(read.OnOpenDocument(path));
    EXPECT_FALSE(read.IsModified());
    EXPECT_EQ(GetCurrentSetup(), &read);
    EXPECT_EQ(read.GetGroupLabel(0), "Front desk");
    EXPECT_EQ(read.GetSplitterCount(), 4);
    EXPECT_EQ(read.GetAudioClass(), 0);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    const auto entries = LogEntries();
    // Both entries come from the opening: the save before it wrote none.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(IsTracePosition(entries[0])) << entries[0];
    EXPECT_EQ(entries[1], "Opened " + path + ", version 2.0.x.x");
}

TEST_F(SetupFileTest, OlderFileWarnsNamesVersion1AndIsSavedAs20) {
    CPxcconfigDoc older;
    // The major version is left at 0, which is why the log is expected to say 0.7.
    older.SetVersionMinor(7);
    older.SetSilenceTimeout(12);
    // The percent sign shows that the path is logged as text: used as a format, "% o" would be
    // read as a conversion.
    const std::string path = PathOf("100% old.pxc");
    WriteFile(path, Store(older));

    CPxcconfigDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, kOlderText);
    EXPECT_EQ(m_boxes.Boxes()[0].icon, BoxIcon::Exclamation);
    EXPECT_EQ(m_boxes.Boxes()[0].buttons, BoxButtons::Ok);
    EXPECT_EQ(m_boxes.Boxes()[0].caption, "QR7 Paxmere Programmer 2");
    const auto entries = LogEntries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_TRUE(IsTracePosition(entries[0])) << entries[0];
    EXPECT_EQ(entries[1], kOlderText);
    EXPECT_TRUE(IsTracePosition(entries[2])) << entries[2];
    EXPECT_EQ(entries[3], "Opened " + path + ", version 0.7.x.x");

    ASSERT_TRUE(doc.OnSaveDocument(path));
    CPxcconfigDoc saved;
    ASSERT_TRUE(saved.OnOpenDocument(path));
    EXPECT_EQ(saved.m_settings[SLOT_VERSION_MAJOR], 2);
    EXPECT_EQ(saved.m_settings[SLOT_VERSION_MINOR], 0);
    EXPECT_EQ(saved.GetSilenceTimeout(), 12);
    // Still the one box from the first opening, since the file saved with version 2 gives no
    // warning.
    EXPECT_EQ(m_boxes.Boxes().size(), 1u);
}

TEST_F(SetupFileTest, ZeroByteFileOpensWithoutChangingTheStores) {
    const std::string path = PathOf("empty.pxc");
    WriteFile(path, {});
    CPxcconfigDoc doc;
    // With nothing to read, the version is the one already in the document; 2 keeps the warning
    // for older files away.
    doc.SetVersionMajor(2);
    doc.SetGroupLabel("kept", 3);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetGroupLabel(3), "kept");
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(LogEntries().back(), "Opened " + path + ", version 2.0.x.x");
}

struct OpenFailure {
    const char* name;
    std::string file; // created with contents unless empty; "dir" makes a folder
    Bytes contents;
    std::string expected; // the box text after the quoted path
};

TEST_F(SetupFileTest, FailedOpenReportsAndLeavesTheSetupAsItWas) {
    CPxcconfigDoc valid;
    valid.SetGroupLabel("Yard", 0);
    valid.SetVersionMajor(2);
    Bytes truncated = Store(valid);
    // Byte 302 lies within the group labels, so the stores ahead of them have already been read
    // when the file ends.
    truncated.resize(302);
    Bytes huge{0x44, 0x00};
    huge.resize(274);
    // The first four of these bytes are read as a count, 4294967295 at byte 274. The file ends at
    // 280, so only two bytes follow it, and the count must be refused before anything is sized by
    // it.
    huge.insert(huge.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});

    const OpenFailure cases[] = {
        {"missing", "", {}, "Cannot open the setup file \"%\": No such file or directory."},
        {"folder", "dir", {}, "Cannot open the setup file \"%\": Is a directory."},
        {"truncated", "cut.pxc", truncated,
         "The setup file \"%\" cannot be read: it ends early at byte 302, in the group labels."},
        {"count", "huge.pxc", huge,
         "The setup file \"%\" cannot be read: the count 4294967295 at byte 274, in the group "
         "labels, is larger than the rest of the file can hold (it ends at byte 280)."},
    };
    for (const OpenFailure& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.Clear();
        const std::string path = PathOf(c.file.empty() ? "missing.pxc" : c.file);
        if (c.file == "dir")
            fs::create_directory(path);
        else if (!c.file.empty())
            WriteFile(path, c.contents);

        CPxcconfigDoc doc;
        doc.SetGroupLabel("Before", 2);
        doc.SetSplitterCount(5);
        const Bytes before = Store(doc);
        // Each round's document may sit at the same address as the last one, so without this reset
        // the check for the current setup could pass on an old pointer.
        SetCurrentSetup(nullptr);
        {
            std::lock_guard<std::recursive_mutex> lock(g_logFile.m_lock);
            g_logFile.m_pending.clear();
        }
        EXPECT_FALSE(doc.OnOpenDocument(path));
        // Even a failed opening makes the document the current setup, while its contents stay as
        // they were.
        EXPECT_EQ(GetCurrentSetup(), &doc);
        EXPECT_EQ(Store(doc), before);
        EXPECT_TRUE(doc.IsModified());
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        std::string expected = c.expected;
        // The folder's name is known only at run time, so the path is put in for the percent sign
        // here.
        expected.replace(expected.find('%'), 1, path);
        EXPECT_EQ(m_boxes.Boxes()[0].text, expected);
        EXPECT_EQ(m_boxes.Boxes()[0].icon, BoxIcon::Stop);
        EXPECT_TRUE(LogEntries().empty());
    }
}

TEST_F(SetupFileTest, EveryTruncatedFileFailsToOpen) {
    CPxcconfigDoc source;
    source.SetGroupLabel("Car park", 1);
    const Bytes full = Store(source);
    const std::string path = PathOf("cut.pxc");
    CPxcconfigDoc doc;
    doc.SetZoneCode(4, 4, 9);
    const Bytes before = Store(doc);
    // Starts at 1 because an empty file opens without error. The same document is used throughout,
    // so a change left by one failure would show at once.
    for (std::size_t size = 1; size < full.size(); ++size) {
        WriteFile(path, Bytes(full.begin(), full.begin() + long(size)));
        ASSERT_FALSE(doc.OnOpenDocument(path)) << size;
        ASSERT_EQ(Store(doc), before) << size;
    }
    // One box for each length from 1 to one byte short of the full file.
    EXPECT_EQ(m_boxes.Boxes().size(), full.size() - 1);
}

TEST_F(SetupFileTest, SaveCopiesTheFormFirstAndStampsWithoutMarking) {
    CPxcconfigDoc doc;
    int copies = 0;
    // Stands in for the window's form. The new count must reach the file, so the copy has to run
    // before the bytes are made, and clearing the flag here must not stop the save.
    doc.SetFormCopy([&] {
        ++copies;
        doc.SetSplitterCount(9);
        doc.SetModifiedFlag(false);
    });
    const std::string path = PathOf("form.pxc");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(doc.m_settings[SLOT_VERSION_MAJOR], 2);
    EXPECT_FALSE(doc.IsModified());
    CPxcconfigDoc read;
    ASSERT_TRUE(read.OnOpenDocument(path));
    EXPECT_EQ(read.GetSplitterCount(), 9);
}

TEST_F(SetupFileTest, SaveKeepsTheModeOfTheFileItReplaces) {
    const std::string path = PathOf("mode.pxc");
    WriteFile(path, {1, 2, 3});
    // Mode 0640 is neither the 0644 a new file gets under a umask of 022 nor the 0600 of a file
    // from mkstemp, so it can only have been carried over.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    CPxcconfigDoc doc;
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"mode.pxc"});
}

// The link stays a link, whether what it names exists yet or not, absolute, relative or
// through another link.
TEST_F(SetupFileTest, SaveThroughASymbolicLinkReplacesItsTarget) {
    fs::create_directory(PathOf("sub"));
    struct Case {
        const char* what;
        std::string pointsTo; // what link.pxc holds
        std::string target;   // the file written
        bool exists;
    };
    const Case cases[] = {
        {"absolute, existing", PathOf("real.pxc"), PathOf("real.pxc"), true},
        {"absolute, dangling", PathOf("new.pxc"), PathOf("new.pxc"), false},
        {"relative, dangling", "sub/rel.pxc", PathOf("sub/rel.pxc"), false},
        {"through another dangling link", "hop.pxc", PathOf("sub/far.pxc"), false},
    };
    // Makes a chain of two links: link.pxc names hop.pxc, which names sub/far.pxc. Both are
    // relative, so they are resolved from the folder of the link and not from the working folder.
    fs::create_symlink("sub/far.pxc", PathOf("hop.pxc"));
    for (const Case& c : cases) {
        const std::string link = PathOf("link.pxc");
        // Removes the link alone; the file it names stays.
        fs::remove(link);
        fs::create_symlink(c.pointsTo, link);
        if (c.exists)
            WriteFile(c.target, {1});
        CPxcconfigDoc doc;
        ASSERT_TRUE(doc.OnSaveDocument(link)) << c.what;
        EXPECT_TRUE(fs::is_symlink(link)) << c.what;
        EXPECT_EQ(ReadFile(c.target).size(), 461u) << c.what;
    }
}

// Whatever is not a regular file under the name, links followed, is never replaced: a FIFO or
// a socket here, a device too (root could rename over /dev/full; none is made or risked here).
// Records and backups are written at the name itself: a link planted there is not followed,
// and what it names is not touched.
TEST_F(SetupFileTest, OnlyRegularFilesAreReplacedAndOwnFilesNeverThroughALink) {
    const std::string fifo = PathOf("fifo.pxc");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    fs::create_symlink(fifo, PathOf("to-fifo.pxc"));
    const std::string socket = PathOf("socket.pxc");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array, and a long temporary folder could overflow it. Strictly
    // less leaves room for the ending zero, which copy() does not write but the zeroed address
    // already holds.
    ASSERT_LT(socket.size(), sizeof address.sun_path);
    socket.copy(address.sun_path, socket.size());
    // Binding creates the socket's name in the folder, and closing the descriptor does not remove
    // it.
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(listener);
    const Bytes bytes{1, 2, 3};
    // The second target is a link to the FIFO: the type that counts is that of the file at the end
    // of the link.
    for (const std::string& target : {fifo, PathOf("to-fifo.pxc"), socket}) {
        std::string reason;
        EXPECT_FALSE(CSetupFile::CanReplace(target, reason)) << target;
        EXPECT_FALSE(CSetupFile::Replace(target, bytes, reason)) << target;
        EXPECT_EQ(reason, "it is not a regular file") << target;
    }
    std::string reason;
    EXPECT_FALSE(CSetupFile::ReplaceOwn(fifo, bytes, reason));
    EXPECT_EQ(reason, "it is not a regular file");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_socket(socket));
    // The window's Save says so in its box.
    CPxcconfigDoc doc;
    EXPECT_FALSE(doc.OnSaveDocument(PathOf("to-fifo.pxc")));
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    // The box names the path the user chose, the link, and not the FIFO behind it.
    EXPECT_EQ(m_boxes.Boxes()[0].text, "Cannot save the setup file \"" + PathOf("to-fifo.pxc") +
                                           "\": it is not a regular file.");

    // A link planted at the name of a record, or of the next backup, is not written through.
    const std::string victim = PathOf("victim");
    WriteFile(victim, {'k', 'e', 'p', 't'});
    fs::create_symlink(victim, PathOf("record.json"));
    ASSERT_TRUE(CSetupFile::ReplaceOwn(PathOf("record.json"), bytes, reason)) << reason;
    // The link itself has been replaced by a regular file, which is why the file it named keeps
    // its bytes.
    EXPECT_FALSE(fs::is_symlink(PathOf("record.json")));
    EXPECT_EQ(ReadFile(PathOf("record.json")), bytes);
    fs::create_symlink(victim, PathOf("backup.pxc"));
    EXPECT_EQ(CSetupFile::WriteNew(PathOf("backup.pxc"), bytes, reason),
              CSetupFile::NewFile::NameTaken);
    // A link that names nothing still takes up the name. Writing through it would create the file
    // "missing", which is checked below.
    fs::create_symlink(PathOf("missing"), PathOf("dangling.pxc"));
    EXPECT_EQ(CSetupFile::WriteNew(PathOf("dangling.pxc"), bytes, reason),
              CSetupFile::NewFile::NameTaken);
    EXPECT_FALSE(fs::exists(PathOf("missing")));
    EXPECT_EQ(ReadFile(victim), (Bytes{'k', 'e', 'p', 't'}));
}

// Each way of failing leaves the previous file byte for byte and the setup modified.
class FailedSave : public SetupFileTest {
protected:
    // Call it once in a test: it expects exactly one box and does not clear earlier ones. A fatal
    // check in here ends only this helper, so the caller's clean-up after it still runs.
    void ExpectSaveFails(const std::string& path, const std::string& reason) {
        CPxcconfigDoc doc;
        doc.SetGroupLabel("New", 0);
        // Cleared after the label is set, so the flag found later was raised during the failed
        // save.
        doc.SetModifiedFlag(false);
        doc.SetFormCopy([&] { doc.SetSplitterCount(2); });
        EXPECT_FALSE(doc.OnSaveDocument(path));
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.GetSplitterCount(), 2);
        // The form's values and the version stamp stay in the document although no file was
        // written.
        EXPECT_EQ(doc.m_settings[SLOT_VERSION_MAJOR], 2);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text,
                  "Cannot save the setup file \"" + path + "\": " + reason + ".");
        EXPECT_EQ(m_boxes.Boxes()[0].icon, BoxIcon::Stop);
    }

    const Bytes m_old{0x44, 0x00, 'o', 'l', 'd'};
};

TEST_F(FailedSave, FolderThatIsARegularFile) {
    const std::string notFolder = PathOf("plain");
    WriteFile(notFolder, m_old);
    ExpectSaveFails(notFolder + "/setup.pxc", "Not a directory");
    EXPECT_EQ(ReadFile(notFolder), m_old);
}

TEST_F(FailedSave, TargetThatIsAFolderLeavesNoTemporaryFile) {
    const std::string target = PathOf("setup.pxc");
    fs::create_directory(target);
    // The file inside shows that the folder was neither emptied nor replaced.
    WriteFile(target + "/inside", m_old);
    ExpectSaveFails(target, "Is a directory");
    EXPECT_EQ(ReadFile(target + "/inside"), m_old);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"setup.pxc"});
}

TEST_F(FailedSave, WriteCutShortLeavesTheOldFile) {
    const std::string path = PathOf("setup.pxc");
    WriteFile(path, m_old);
    // A file size limit stops the write part-way, for root as for anyone.
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Going over the limit raises SIGXFSZ, which would end the test program; ignored, it lets the
    // write fail with "File too large" instead.
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    // 100 bytes is less than the 461 of the smallest setup here. Only the soft limit is lowered,
    // so it can be raised again without special rights.
    limited.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    ExpectSaveFails(path, "File too large");
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousSignal);
    EXPECT_EQ(ReadFile(path), m_old);
    // A second name here would be a partly written temporary file left behind.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"setup.pxc"});
}

TEST_F(FailedSave, UnwritableFolderLeavesTheOldFile) {
    const std::string path = PathOf("setup.pxc");
    WriteFile(path, m_old);
    // The old file itself stays writable; it is the folder that refuses a new file beside it.
    fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string probe = PathOf("probe");
    // Root can write here in spite of the mode, so the test tries it first and skips rather than
    // fail.
    if (std::ofstream(probe)) {
        fs::remove(probe);
        GTEST_SKIP() << "folder permissions do not stop this user (root)";
    }
    ExpectSaveFails(path, "Permission denied");
    EXPECT_EQ(ReadFile(path), m_old);
}

} // namespace
