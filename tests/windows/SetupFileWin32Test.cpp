/*
 * Checks setup files, shown paths and the log folder against a real Windows file system. The
 * fixture gives every test its own scratch folder and hands out paths in it as UTF-8, the form the
 * tested functions take. The fixture's own reading and writing uses plain streams instead of
 * CSetupFile, so a mistake there can't hide itself. Failed calls are judged by the reason they
 * give and by what they leave behind.
 */
#include "PlatformFiles.h"
#include "SetupFile.h"
#include "Win32Text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

class WindowsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps test runs that overlap in time out of each other's folder.
        m_folder =
            fs::temp_directory_path() / ("pxc-windows-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_folder);
    }
    void TearDown() override {
        // A test marks a file read-only, and Windows refuses an ordinary delete of such a file, so
        // the attribute is reset before the folder is removed.
        for (const auto& entry : fs::recursive_directory_iterator(m_folder))
            ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        // With an error code to fill, remove_all reports a failed cleanup there and does not throw
        // out of TearDown.
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    std::string PathOf(const std::string& name) const {
        // The name goes through UTF-16 because a path built from a narrow string would be read in
        // the system's code page. A slash inside the name is kept as it is.
        return Utf8FromWide((m_folder / fs::path(WideFromUtf8(name))).wstring());
    }
    static Bytes Contents(const std::string& path) {
        // Binary mode matters here: text mode would turn 0D 0A into 0A and stop at 0x1A. A file
        // that can't be opened reads as empty.
        std::ifstream in(fs::path(WideFromUtf8(path)), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const std::string& path, const Bytes& bytes) {
        std::ofstream out(fs::path(WideFromUtf8(path)), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    std::size_t FilesInFolder() const {
        // Counts the top level only, and a subfolder counts as one entry.
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));
    }

    fs::path m_folder;
};

TEST_F(WindowsFiles, ReplaceWritesANewFileAndReplacesAnOldOneWithoutAStrayFile) {
    // The last three bytes of the first content are the ones text mode would alter, so a match
    // proves all six were written untouched.
    const Bytes first{1, 2, 3, 0x1A, 0x0D, 0x0A}, second{9, 8, 7};
    std::string reason;
    // A non-ASCII name: paths are UTF-8 and reach the system as UTF-16.
    const std::string path = PathOf("Z\xC3\xBCrich.pxc");
    ASSERT_TRUE(CSetupFile::Replace(path, first, reason)) << reason;
    EXPECT_EQ(Contents(path), first);
    ASSERT_TRUE(CSetupFile::Replace(path, second, reason)) << reason;
    EXPECT_EQ(Contents(path), second);
    EXPECT_EQ(FilesInFolder(), 1u);
    Bytes read;
    ASSERT_TRUE(CSetupFile::Read(path, read, reason)) << reason;
    EXPECT_EQ(read, second);
}

TEST_F(WindowsFiles, AFailedReplaceLeavesTheOldFileWhole) {
    const Bytes old{4, 5, 6}, replacement{7, 7, 7, 7};
    const std::string readOnly = PathOf("locked.pxc");
    Write(readOnly, old);
    ASSERT_TRUE(::SetFileAttributesW(WideFromUtf8(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"a read-only target", readOnly},
        {"a target folder that is missing", PathOf("missing/setup.pxc")},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(CSetupFile::Replace(c.path, replacement, reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
    }
    // The old bytes must survive, and the count of 1 also shows that the folder "missing" was not
    // created, since it would be a second entry.
    EXPECT_EQ(Contents(readOnly), old);
    EXPECT_EQ(FilesInFolder(), 1u) << "no temporary file is left behind";
}

TEST_F(WindowsFiles, ReadRefusesWhatIsNotASetupFile) {
    // The one byte put in beforehand goes through all three refusals: an absent file, a folder and
    // a device name.
    Bytes bytes{1};
    std::string reason;
    EXPECT_FALSE(CSetupFile::Read(PathOf("absent.pxc"), bytes, reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(CSetupFile::Read(Utf8FromWide(m_folder.wstring()), bytes, reason));
    EXPECT_FALSE(CSetupFile::Read("NUL", bytes, reason));
    EXPECT_EQ(bytes, Bytes{1}) << "a failed read leaves what it was given alone";
}

TEST(WindowsPaths, ShownPathsHaveBackslashes) {
    EXPECT_EQ(ShownPath("C:/Users/Ann/Documents/Z\xC3\xBCrich.pxc"),
              "C:\\Users\\Ann\\Documents\\Z\xC3\xBCrich.pxc");
    EXPECT_EQ(ShownPath("//server/share/a.pxc"), "\\\\server\\share\\a.pxc");
    EXPECT_EQ(ShownPath("a.pxc"), "a.pxc");
}

TEST_F(WindowsFiles, TheLogFolderIsTheDataFolderUnderLocalAppData) {
    const std::string local = PathOf("Local");
    ASSERT_EQ(::_wputenv_s(L"LOCALAPPDATA", WideFromUtf8(local).c_str()), 0);
    // The folder of the window's backups, as on Linux.
    std::string expected = local + "/pxcconfig";
    // PathOf returns backslashes, while UserDataFolder is expected to answer with forward slashes
    // throughout.
    for (char& c : expected)
        if (c == '\\')
            c = '/';
    const std::string folder = UserDataFolder();
    EXPECT_EQ(folder, expected);
    CreateFolder(folder);
    EXPECT_TRUE(fs::is_directory(fs::path(WideFromUtf8(folder))));
    // Appending writes the bytes as they are: no carriage returns are added.
    const std::string log = folder + "/log.txt";
    // The second round must add to the first: two writes of 5 bytes give 10, where text mode would
    // give 12.
    for (int i = 0; i < 2; ++i) {
        const int fd = OpenForAppending(log);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::_write(fd, "line\n", 5), 5);
        ::_close(fd);
    }
    EXPECT_EQ(Contents(log), (Bytes{'l', 'i', 'n', 'e', '\n', 'l', 'i', 'n', 'e', '\n'}));
}

} // namespace
