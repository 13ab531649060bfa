/*
 * Checks how controller names are kept in a JSON file in a data folder, keyed by the controller's
 * fingerprint. The fixture gives each test its own folder, and separate CControllerNames objects
 * on that folder act as separate programs that have the file in common. Load brings in the file's
 * names, SetName checks a name and writes it, and an empty name clears the entry. Failures come
 * back as false with a reason, and a refusal must leave the file as it was.
 */
#include "ControllerNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

ControllerIdentity Controller(const char* serial) {
    ControllerIdentity identity;
    identity.firmware = ControllerIdentity::Firmware{2, 5};
    identity.serials = {serial, "230002-QR-101"};
    return identity;
}

// Binary, so that the refusal test can compare the file byte for byte. A file that cannot be
// opened reads as an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& text) {
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // next reader finds the whole text. The folder has to exist already.
    std::ofstream(path, std::ios::binary) << text;
}

class ControllerNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder for each test: ctest runs them at the same time.
        m_data = fs::path(testing::TempDir()) /
                 (std::string("pxc-names-") +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left. The folder is not created here, so Load
        // has to accept that there is no file yet and the first SetName has to make the folder.
        fs::remove_all(m_data);
        m_file = m_data / kControllerNamesFile;
    }
    void TearDown() override { fs::remove_all(m_data); }

    fs::path m_data;
    fs::path m_file;
};

} // namespace

// Named, read back by another reader (as pxcctl reads the window's), renamed and cleared; the
// names of other controllers stay; an 8-bit name goes through the file as its characters.
TEST_F(ControllerNamesTest, SetReadAndClear) {
    const ControllerIdentity north = Controller("230001-QR-101");
    const ControllerIdentity south = Controller("410001-QR-101");
    CControllerNames names(m_data.string());
    std::string reason;
    ASSERT_TRUE(names.Load(reason)) << reason;
    EXPECT_EQ(names.NameOf(north), "");
    ASSERT_TRUE(names.SetName(north, "North wing cabinet", reason)) << reason;
    ASSERT_TRUE(names.SetName(south,
                              "S\xFC"
                              "dfl\xFC"
                              "gel",
                              reason))
        << reason;
    // In memory the name has one byte per character; 0xFC is written to the file as a JSON escape.
    EXPECT_NE(ReadAll(m_file).find("\"name\": \"S\\u00fcdfl\\u00fcgel\""), std::string::npos);

    CControllerNames other(m_data.string());
    ASSERT_TRUE(other.Load(reason)) << reason;
    EXPECT_EQ(other.NameOf(north), "North wing cabinet");
    EXPECT_EQ(other.NameOf(south.Fingerprint()), "S\xFC"
                                                 "dfl\xFC"
                                                 "gel");
    EXPECT_EQ(NamedController(other.NameOf(north), north),
              "North wing cabinet (" + north.Fingerprint() + ")");

    // At this point names has north from its own SetName above, while other takes it out of the
    // file. Setting south through names must therefore start from what the file holds now; writing
    // out its own older list would bring north back.
    ASSERT_TRUE(other.SetName(north, "", reason)) << reason;
    ASSERT_TRUE(names.SetName(south, "South", reason)) << reason;
    ASSERT_TRUE(names.Load(reason));
    EXPECT_EQ(names.NameOf(north), "") << "the clearing by the other writer stays";
    EXPECT_EQ(names.NameOf(south), "South");
    EXPECT_EQ(NamedController("", north), north.Fingerprint());
}

// Programs naming controllers at the same moment (each its own reader and writer, as the window
// and pxcctl are) keep every name: none writes over what another named meanwhile.
TEST_F(ControllerNamesTest, WritersAtTheSameMomentLoseNoName) {
    constexpr int kWriters = 8;
    constexpr int kNamesEach = 5;
    std::vector<std::thread> writers;
    // One string for each thread, sized before the threads start, so no thread touches another's
    // and the vector does not move. They are checked after the joins, on the test's own thread.
    std::vector<std::string> failures(kWriters);
    for (int writer = 0; writer < kWriters; ++writer)
        writers.emplace_back([&, writer] {
            CControllerNames names(m_data.string());
            for (int i = 0; i < kNamesEach && failures[writer].empty(); ++i) {
                // Writer 0 uses 100000 to 100004 and writer 7 uses 100035 to 100039. That makes 40
                // different controllers, which the check below walks through by number.
                const std::string serial = std::to_string(100000 + writer * kNamesEach + i);
                if (!names.SetName(Controller((serial + "-QR-101").c_str()), "Cabinet " + serial,
                                   failures[writer]))
                    failures[writer] += " (" + serial + ")";
            }
        });
    for (std::thread& writer : writers)
        writer.join();
    for (const std::string& failure : failures)
        EXPECT_EQ(failure, "");
    CControllerNames names(m_data.string());
    std::string reason;
    ASSERT_TRUE(names.Load(reason)) << reason;
    for (int n = 0; n < kWriters * kNamesEach; ++n) {
        const std::string serial = std::to_string(100000 + n);
        EXPECT_EQ(names.NameOf(Controller((serial + "-QR-101").c_str())), "Cabinet " + serial);
    }
}

// What cannot be a name is refused before anything is written; so is a name for a controller
// that cannot be told from another.
TEST_F(ControllerNamesTest, RefusesWhatIsNoName) {
    EXPECT_EQ(TrimmedControllerName("  North  "), "North");
    EXPECT_EQ(TrimmedControllerName("   "), "");
    // One character over the limit; a name exactly at the limit is accepted below. Spaces at the
    // ends are refused by SetName, not trimmed, so a caller applies TrimmedControllerName first.
    const std::string tooLong(kMostControllerNameLength + 1, 'x');
    for (const std::string& bad :
         {tooLong, std::string("North\twing"), std::string("a\nb"), std::string(" lead"),
          std::string("trail "), std::string("C1 \x85 control"), std::string("del\x7F")}) {
        EXPECT_NE(ControllerNameProblem(bad), "") << bad;
        CControllerNames names(m_data.string());
        std::string reason;
        EXPECT_FALSE(names.SetName(Controller("230001-QR-101"), bad, reason)) << bad;
    }
    EXPECT_EQ(ControllerNameProblem(std::string(kMostControllerNameLength, 'x')), "");
    CControllerNames names(m_data.string());
    std::string reason;
    EXPECT_FALSE(names.SetName(ControllerIdentity{}, "Nobody", reason));
    // SetUp left no folder behind, so a file here would mean that one of the refusals above had
    // written.
    EXPECT_FALSE(fs::exists(m_file));
}

// A names file that this program could not have written is refused whole: none of its names
// is shown, and naming a controller leaves it as it is for the installer to look at.
TEST_F(ControllerNamesTest, RefusesAHostileFile) {
    // The list and the object are left open: a case adds its entries and closes them with "]}", or
    // leaves that out to be cut short.
    const std::string head = R"({"schema": "pxcctl/2", "kind": "controllerNames", "names": [)";
    const std::string good = R"({"fingerprint": "230001-QR-101_0252497f", "name": "North"})";
    std::string many = head;
    // The inclusive bound makes one entry more than allowed. The fingerprints differ
    // (S0000_0252497f, S0001_0252497f), so the count is the reason for refusing and not a repeated
    // entry.
    for (std::size_t i = 0; i <= kMostControllerNames; ++i) {
        char fingerprint[40];
        std::snprintf(fingerprint, sizeof fingerprint, "S%04zu_0252497f", i);
        many +=
            std::string(i ? "," : "") + R"({"fingerprint": ")" + fingerprint + R"(", "name": "n"})";
    }
    many += "]}";
    // The last text is the good file followed by 614400 spaces. That is still valid JSON, so its
    // size alone has to get it refused.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not JSON", "{\"schema\": "},
        {"cut short", head + good},
        {"another kind", R"({"schema": "pxcctl/2", "kind": "backup", "names": []})"},
        {"no kind", R"({"schema": "pxcctl/2", "kinl": "controllerNames", "names": []})"},
        {"another schema", R"({"schema": "pxcctl/1", "kind": "controllerNames", "names": []})"},
        {"names not a list", R"({"schema": "pxcctl/2", "kind": "controllerNames", "names": {}})"},
        {"too many", many},
        {"a member more", head + R"({"fingerprint": "230001-QR-101_0252497f", "name": "N", )"
                                 R"("path": "/etc"}]})"},
        {"a number for a name", head + R"({"fingerprint": "230001-QR-101_0252497f", "name": 7}]})"},
        {"a path for a fingerprint",
         head + R"({"fingerprint": "../../x_0252497f", "name": "N"}]})"},
        {"no hash", head + R"({"fingerprint": "230001-QR-101", "name": "N"}]})"},
        {"unidentified", head + R"({"fingerprint": "unidentified", "name": "N"}]})"},
        {"a dash first", head + R"({"fingerprint": "-rf_0252497f", "name": "N"}]})"},
        {"a control character",
         head + R"({"fingerprint": "230001-QR-101_0252497f", "name": "N\u001b[2J"}]})"},
        {"beyond Latin-1",
         head + R"({"fingerprint": "230001-QR-101_0252497f", "name": "\u6771\u4eac"}]})"},
        {"too long", head + R"({"fingerprint": "230001-QR-101_0252497f", "name": ")" +
                         std::string(kMostControllerNameLength + 1, 'x') + "\"}]}"},
        {"empty name", head + R"({"fingerprint": "230001-QR-101_0252497f", "name": ""}]})"},
        {"twice", head + good + "," + good + "]}"},
        {"too large", head + good + "]}" + std::string(600u << 10, ' ')},
    };
    for (const auto& c : cases) {
        fs::create_directories(m_data);
        WriteAll(m_file, c.text);
        CControllerNames names(m_data.string());
        std::string reason;
        EXPECT_FALSE(names.Load(reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
        EXPECT_TRUE(names.Names().empty()) << c.what;
        // A file that could not be read must not be written over either: a SetName that began from
        // an empty list would replace it and lose its content.
        EXPECT_FALSE(names.SetName(Controller("230001-QR-101"), "North", reason)) << c.what;
        EXPECT_EQ(ReadAll(m_file), c.text) << c.what;
    }
#ifndef _WIN32
    // A link at the file's name is not read either.
    fs::remove(m_file);
    const fs::path target = m_data / "elsewhere.json";
    // The target holds the good text, so being a link is what gets it refused.
    WriteAll(target, head + good + "]}");
    fs::create_symlink(target, m_file);
    CControllerNames linked(m_data.string());
    std::string linkReason;
    EXPECT_FALSE(linked.Load(linkReason));
    EXPECT_TRUE(linked.Names().empty());
#endif
    // The good file itself reads.
    std::string reason;
    // Shows that head and good are well formed, so the entries built from them above fail for what
    // each one changes.
    std::optional<ControllerNameMap> read = ParseControllerNames(head + good + "]}", reason);
    ASSERT_TRUE(read) << reason;
    EXPECT_EQ(read->at("230001-QR-101_0252497f"), "North");
}
