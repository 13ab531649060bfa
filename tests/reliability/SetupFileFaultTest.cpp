// Setup files that are damaged, and saves that cannot complete: the previous file stays
// byte for byte, the user is told once, and the setup goes on working.

#include "BoxRecorder.h"
#include "ChildProcess.h"
#include "CurrentSetup.h"
#include "MessageBox.h"
#include "SetupArchive.h"
#include "SetupFile.h"
#include "TempFolder.h"
#include "pxcconfigDoc.h"

#include <csignal>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Bytes = TempFolder::Bytes;

// A setup with something in every store, so that a damaged read shows wherever it lands.
void FillSample(CPxcconfigDoc& doc, int variant) {
    for (int group = 0; group < kGroupCount; ++group) {
        doc.SetGroupLabel("Group " + std::to_string(91 + group) + " v" + std::to_string(variant),
                          group);
        for (int component = 0; component < kComponentCount; ++component)
            doc.SetZoneCode(group, component, (group * 5 + component + variant) % 68 + 1);
    }
    for (int zone = 0; zone < kZoneCount; zone += 3 + variant)
        doc.SetBgMusicZone(zone, 1);
    doc.SetAudioClass(variant % 2);
    doc.SetSplitterCount(3 + variant);
    doc.SetSilenceTimeout(10 + variant);
    doc.SetMaxPagingDuration(5 + variant);
    doc.SetVersionMajor(2);
}

Bytes Encode(CPxcconfigDoc& doc) {
    Bytes bytes;
    CSetupArchive archive(bytes);
    doc.Serialize(archive);
    return bytes;
}

struct Stores {
    std::vector<std::int32_t> bgMusic;
    std::vector<std::string> labels;
    std::vector<std::int32_t> settings;
    std::vector<std::vector<std::uint8_t>> groups;
    bool operator==(const Stores&) const = default;
};

Stores StoresOf(const CPxcconfigDoc& doc) {
    return {doc.m_bgMusic, doc.m_labels, doc.m_settings, doc.m_zoneGroups};
}

// Every accessor of the setup reads inside its store after any open.
bool StoresHoldTheirSizes(const CPxcconfigDoc& doc) {
    bool ok = doc.m_bgMusic.size() >= kZoneCount && doc.m_labels.size() >= kLabelCount &&
              doc.m_settings.size() >= kSettingCount && doc.m_zoneGroups.size() == kGroupCount;
    for (const auto& group : doc.m_zoneGroups)
        ok = ok && group.size() >= kComponentCount;
    return ok;
}

class SetupFileFaults : public ::testing::Test {
protected:
    void SetUp() override {
        FillSample(m_sample, 1);
        m_sampleBytes = Encode(m_sample);
    }
    void TearDown() override { SetCurrentSetup(nullptr); }

    // Opens bytes from a file into a setup that holds the other sample; a refused file must
    // leave it exactly as it was and say so in one stop box.
    void ExpectRefused(const Bytes& bytes, const std::string& what) {
        const std::string path = m_folder.PathOf("damaged.pxc");
        TempFolder::WriteFile(path, bytes);
        CPxcconfigDoc doc;
        FillSample(doc, 2);
        const Stores before = StoresOf(doc);
        m_boxes.Clear();
        EXPECT_FALSE(doc.OnOpenDocument(path)) << what;
        EXPECT_TRUE(StoresOf(doc) == before) << what;
        ASSERT_EQ(m_boxes.Boxes().size(), 1u) << what;
        EXPECT_EQ(m_boxes.Boxes()[0].icon, BoxIcon::Stop) << what;
        EXPECT_NE(m_boxes.Boxes()[0].text.find("cannot be read"), std::string::npos)
            << m_boxes.Boxes()[0].text;
        EXPECT_EQ(GetCurrentSetup(), &doc);
        // Saving syncs to disk; a sample of the cases is enough to show the setup goes on.
        if (++m_refusals % 64 == 1)
            ExpectStillSaves(doc);
    }

    // The program goes on: the same setup saves and reads back.
    void ExpectStillSaves(CPxcconfigDoc& doc) {
        const std::string path = m_folder.PathOf("after.pxc");
        m_boxes.Clear();
        ASSERT_TRUE(doc.OnSaveDocument(path));
        CPxcconfigDoc copy;
        ASSERT_TRUE(copy.OnOpenDocument(path));
        EXPECT_TRUE(StoresOf(copy) == StoresOf(doc));
        EXPECT_TRUE(m_boxes.Boxes().empty());
    }

    TempFolder m_folder;
    CBoxRecorder m_boxes;
    CPxcconfigDoc m_sample;
    Bytes m_sampleBytes;
    int m_refusals = 0;
};

TEST_F(SetupFileFaults, TruncatedAtEveryLengthIsRefused) {
    for (std::size_t length = 1; length < m_sampleBytes.size(); ++length)
        ExpectRefused(Bytes(m_sampleBytes.begin(), m_sampleBytes.begin() + length),
                      "cut to " + std::to_string(length) + " bytes");
}

// Counts and lengths far beyond the file, at each place the layout has one. A read that
// believed them would allocate gigabytes or read past the end.
TEST_F(SetupFileFaults, OversizedCountsAreRefusedBeforeAnyAllocation) {
    const std::size_t labels = 274;
    const std::size_t settings = labels + 2 + 9 + 15 + [&] {
        std::size_t chars = 0;
        for (int g = 0; g < kGroupCount; ++g)
            chars += m_sample.GetGroupLabel(g).size();
        return chars;
    }();
    const std::size_t firstGroup = settings + 2 + 4 * kSettingCount;
    ASSERT_EQ(firstGroup + 9 * 7, m_sampleBytes.size());
    struct Case {
        const char* what;
        std::size_t offset;
        Bytes bytes; // replaces the bytes at offset
    };
    const Case cases[] = {
        {"music count 65534", 0, {0xFE, 0xFF}},
        {"music count 2^32-1", 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"label count 65534", labels, {0xFE, 0xFF}},
        {"label count 2^32-1", labels, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"label length 65533", labels + 2, {0xFF, 0xFD, 0xFF}},
        {"label length 2^32-1", labels + 2, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"wide label length 2^32-1",
         labels + 2,
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"settings count 40000", settings, {0x40, 0x9C}},
        {"settings count 2^31", settings, {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}},
        {"group count 65534", firstGroup, {0xFE, 0xFF}},
        {"last group count 2^32-1", firstGroup + 8 * 7, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        Bytes bytes = m_sampleBytes;
        ASSERT_LE(c.offset + c.bytes.size(), bytes.size()) << c.what;
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<long>(c.offset));
        ExpectRefused(bytes, c.what);
    }
}

// Files within what their bytes can hold that still hold more than a setup: a label count
// of empty labels beyond the stores' bound (each a byte in the file, tens in memory), and a
// file larger than any setup, refused before it is read.
TEST_F(SetupFileFaults, HugeStoresAndFilesAreRefusedBeforeTheyTakeMemory) {
    Bytes labels(m_sampleBytes.begin(), m_sampleBytes.begin() + 274);
    const std::uint32_t count = kMostStoreElements + 1;
    labels.insert(labels.end(), {0xFF, 0xFF});
    for (int i = 0; i < 4; ++i)
        labels.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
    labels.resize(labels.size() + count, 0);
    ExpectRefused(labels, "1048577 empty labels");
    CPxcconfigDoc many;
    m_boxes.Clear();
    EXPECT_FALSE(many.OnOpenDocument(m_folder.PathOf("damaged.pxc")));
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_NE(m_boxes.Texts()[0].find("is more than a setup holds (1048576 at most)"),
              std::string::npos)
        << m_boxes.Texts()[0];

    const std::string path = m_folder.PathOf("huge.pxc");
    Bytes huge = m_sampleBytes;
    huge.resize(kMostSetupFileBytes + 1, 0);
    TempFolder::WriteFile(path, huge);
    CPxcconfigDoc doc;
    m_boxes.Clear();
    EXPECT_FALSE(doc.OnOpenDocument(path));
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Cannot open the setup file \"" + path +
                                                        "\": it is larger than any setup file "
                                                        "(16 MB at most)."});
}

// Random files and randomly damaged copies of a good one: each either opens into stores
// every accessor can use, or is refused with one box and changes nothing.
TEST_F(SetupFileFaults, RandomBytesOpenSafelyOrAreRefused) {
    std::mt19937 random(20261218);
    const std::string path = m_folder.PathOf("random.pxc");
    for (int round = 0; round < 1500; ++round) {
        Bytes bytes;
        if (round % 2 == 0) {
            bytes.resize(random() % 700);
            for (auto& b : bytes)
                b = static_cast<std::uint8_t>(random());
        } else {
            bytes = m_sampleBytes;
            for (int flips = 1 + static_cast<int>(random() % 6); flips > 0; --flips)
                bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        }
        TempFolder::WriteFile(path, bytes);
        CPxcconfigDoc doc;
        const Stores before = StoresOf(doc);
        m_boxes.Clear();
        const bool opened = doc.OnOpenDocument(path);
        const std::string what = "round " + std::to_string(round);
        ASSERT_TRUE(StoresHoldTheirSizes(doc)) << what;
        if (!opened) {
            EXPECT_TRUE(StoresOf(doc) == before) << what;
            ASSERT_EQ(m_boxes.Boxes().size(), 1u) << what;
            EXPECT_EQ(m_boxes.Boxes()[0].icon, BoxIcon::Stop) << what;
        } else if (!bytes.empty()) {
            // What was accepted is written back as it was read.
            const Bytes again = Encode(doc);
            CPxcconfigDoc copy;
            CSetupArchive archive(again.data(), again.size());
            ASSERT_TRUE(copy.Serialize(archive)) << what;
            EXPECT_TRUE(StoresOf(copy) == StoresOf(doc)) << what;
        }
    }
}

// Names that are not regular files, a FIFO above all: opening one must not wait for a writer
// that never comes. The open runs in a child that an alarm ends should it block.
TEST_F(SetupFileFaults, SpecialFilesAreRefusedWithoutBlocking) {
    const std::string fifo = m_folder.PathOf("fifo.pxc");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = m_folder.PathOf("folder.pxc");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {fifo, "it is not a regular file"},
        {"/dev/null", "it is not a regular file"},
        {folder, "Is a directory"},
    };
    for (const Case& c : cases) {
        const ChildResult child = RunInChild([&] {
            ::alarm(10);
            CPxcconfigDoc doc;
            m_boxes.Clear();
            if (doc.OnOpenDocument(c.path))
                return std::string("opened");
            const std::string expected =
                "Cannot open the setup file \"" + c.path + "\": " + c.reason + ".";
            if (m_boxes.Boxes().size() != 1 || m_boxes.Boxes()[0].text != expected)
                return "not the one box \"" + expected + "\"";
            return std::string();
        });
        EXPECT_TRUE(child.exited) << c.path << " blocked";
        EXPECT_EQ(child.failure, "") << c.path;
    }
}

// Saves that cannot finish. Each starts with the sample on disk and tries to replace it
// with another setup.
class FailingSave : public SetupFileFaults {
protected:
    void SetUp() override {
        SetupFileFaults::SetUp();
        m_path = m_folder.PathOf("setup.pxc");
        TempFolder::WriteFile(m_path, m_sampleBytes);
        FillSample(m_other, 3);
        m_other.SetModifiedFlag(false);
    }
    // Checked where the save ran (a child process may run it): false save, one stop box
    // naming the file and the reason, the setup still modified.
    static std::string CheckRefusal(CPxcconfigDoc& doc, const std::string& path,
                                    const std::vector<BoxRequest>& boxes,
                                    const std::string& reason) {
        if (!doc.IsModified())
            return "the setup is not marked modified after a failed save";
        if (boxes.size() != 1)
            return std::to_string(boxes.size()) + " boxes instead of one";
        const std::string expected = "Cannot save the setup file \"" + path + "\": " + reason + ".";
        if (boxes[0].text != expected || boxes[0].icon != BoxIcon::Stop)
            return "box \"" + boxes[0].text + "\" instead of \"" + expected + "\"";
        return {};
    }
    void ExpectPreviousFileIntact() {
        EXPECT_EQ(TempFolder::ReadFile(m_path), m_sampleBytes);
        EXPECT_EQ(m_folder.Entries(), std::vector<std::string>{"setup.pxc"});
    }

    std::string m_path;
    CPxcconfigDoc m_other;
};

// Folder permissions stop an ordinary user even where the tests run as root: the save runs
// in a child that has given up root.
TEST_F(FailingSave, FolderWithoutWritePermission) {
    ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0555), 0);
    // The file itself is writable for anyone: the folder alone stops the save.
    ASSERT_EQ(::chmod(m_path.c_str(), 0666), 0);
    const ChildResult child = RunInChild([this] {
        if (!DropRootPrivileges())
            return std::string("cannot give up root");
        if (m_other.OnSaveDocument(m_path))
            return std::string("the save succeeded");
        return CheckRefusal(m_other, m_path, m_boxes.Boxes(), "Permission denied");
    });
    ::chmod(m_folder.Path().c_str(), 0700);
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.failure, "");
    ExpectPreviousFileIntact();
}

// A file the user may not write is not replaced, though the folder would let the rename
// through: refused before anything is written, as the report's export refuses it.
TEST_F(FailingSave, ReadOnlyFileInAWritableFolder) {
    ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(m_path.c_str(), 0444), 0);
    const ChildResult child = RunInChild([this] {
        if (!DropRootPrivileges())
            return std::string("cannot give up root");
        if (m_other.OnSaveDocument(m_path))
            return std::string("the save succeeded");
        return CheckRefusal(m_other, m_path, m_boxes.Boxes(), "it is not writable");
    });
    ::chmod(m_folder.Path().c_str(), 0700);
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.failure, "");
    ExpectPreviousFileIntact();
    struct stat info {};
    ASSERT_EQ(::stat(m_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
}

// The file size limit makes the write stop part-way, as a full disk does.
TEST_F(FailingSave, DiskFillsDuringTheSave) {
    const ChildResult child = RunInChild([this] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit previous = limit;
        limit.rlim_cur = 200;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("no file size limit");
        if (m_other.OnSaveDocument(m_path))
            return std::string("the save succeeded");
        std::string failure = CheckRefusal(m_other, m_path, m_boxes.Boxes(), "File too large");
        // The program goes on: the next save, with room again, works.
        ::setrlimit(RLIMIT_FSIZE, &previous);
        m_boxes.Clear();
        if (failure.empty() && !m_other.OnSaveDocument(m_path + ".next"))
            failure = "the save after the full disk failed";
        ::unlink((m_path + ".next").c_str());
        return failure;
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.failure, "");
    ExpectPreviousFileIntact();
}

// Where the default action of the size-limit signal ends the program mid-write.
TEST_F(FailingSave, ProgramEndedByTheSizeLimitSignal) {
    const ChildResult child = RunInChild([this] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 200;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        m_other.OnSaveDocument(m_path);
        return std::string("the save returned");
    });
    EXPECT_EQ(child.signal, SIGXFSZ);
    EXPECT_EQ(TempFolder::ReadFile(m_path), m_sampleBytes);
}

// A real full file system, where this machine lets the test mount one.
TEST_F(FailingSave, SmallFileSystemRunsFull) {
    TempFolder mountPoint;
    if (::mount("tmpfs", mountPoint.Path().c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    // Unmounted however the test ends, before the folder is removed.
    const std::unique_ptr<const std::string, void (*)(const std::string*)> unmount(
        &mountPoint.Path(), [](const std::string* path) { ::umount(path->c_str()); });
    const std::string path = mountPoint.PathOf("setup.pxc");
    TempFolder::WriteFile(path, m_sampleBytes);
    const std::string filler = mountPoint.PathOf("filler");
    {
        FILE* out = std::fopen(filler.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::setvbuf(out, nullptr, _IONBF, 0);
        const char block[512] = {};
        while (std::fwrite(block, 1, sizeof block, out) == sizeof block) {
        }
        while (std::fputc(0, out) != EOF) {
        }
        std::fclose(out);
    }
    m_boxes.Clear();
    EXPECT_FALSE(m_other.OnSaveDocument(path));
    EXPECT_EQ(CheckRefusal(m_other, path, m_boxes.Boxes(), "No space left on device"), "");
    EXPECT_EQ(TempFolder::ReadFile(path), m_sampleBytes);
    EXPECT_EQ(mountPoint.Entries().size(), 2u);
    ::unlink(filler.c_str());
    m_boxes.Clear();
    EXPECT_TRUE(m_other.OnSaveDocument(path));
    EXPECT_EQ(TempFolder::ReadFile(path), Encode(m_other));
}

// The program killed at any moment of a save: the file is the previous one or the complete
// new one, never a mix, and it opens.
TEST_F(FailingSave, SaveKilledAtAnyMomentLeavesAWholeFile) {
    CPxcconfigDoc first;
    CPxcconfigDoc second;
    FillSample(first, 1);
    FillSample(second, 4);
    second.SetGroupLabel(std::string(300, 'x'), 0);
    const Bytes firstBytes = Encode(first);
    const Bytes secondBytes = Encode(second);
    ASSERT_EQ(firstBytes, m_sampleBytes);
    int seenFirst = 0;
    int seenSecond = 0;
    for (int round = 0; round < 30; ++round) {
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(progress[0]);
            for (long k = 0;; ++k) {
                (k % 2 ? first : second).OnSaveDocument(m_path);
                const char tick = 1;
                if (::write(progress[1], &tick, 1) != 1)
                    ::_exit(1);
            }
        }
        ::close(progress[1]);
        // Let it finish a few saves, then kill it in the middle of the next ones.
        const int saves = round % 5;
        char tick = 0;
        for (int k = 0; k < saves; ++k)
            ASSERT_EQ(::read(progress[0], &tick, 1), 1);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(progress[0]);
        const Bytes now = TempFolder::ReadFile(m_path);
        ASSERT_TRUE(now == firstBytes || now == secondBytes) << "round " << round;
        (now == firstBytes ? seenFirst : seenSecond)++;
        CPxcconfigDoc reopened;
        m_boxes.Clear();
        ASSERT_TRUE(reopened.OnOpenDocument(m_path));
        EXPECT_TRUE(m_boxes.Boxes().empty());
    }
    EXPECT_GT(seenFirst + seenSecond, 0);
}

} // namespace
