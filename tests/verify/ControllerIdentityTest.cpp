/*
 * Feeds hand-built link blocks to the identity reader and checks the text, fingerprint and
 * comparison of the identity it yields. Answer and Serial lay out the bytes, Read passes the
 * blocks to one fresh reader, and the tests compare the result with literal values. Later tests
 * build identities directly or from CControllerFacts, so that the rules on serials are checked
 * apart from the byte format.
 */
#include <gtest/gtest.h>

#include "ControllerFacts.h"
#include "ControllerIdentity.h"
#include "FileNames.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A query response as the link queues it: length byte, header, type 6, code, status, records.
Bytes Answer(std::uint8_t code, std::uint8_t status, const Bytes& records) {
    Bytes block{0, 0, 253, 6, code, status};
    block.insert(block.end(), records.begin(), records.end());
    // The length counts the bytes after itself, so it is set once the records are in: 5 for a
    // block without records, 14 for kFirmware with its 9 record bytes.
    block[0] = static_cast<std::uint8_t>(block.size() - 1);
    return block;
}

// One serial record: first part, two letters, last part, least significant byte first.
Bytes Serial(std::uint32_t first, char a, char b, std::uint16_t last) {
    // 230001 is 0x00038271 and goes out as 71 82 03 00; 101 follows the letters as 65 00. A record
    // is thus 8 bytes.
    return {static_cast<std::uint8_t>(first),       static_cast<std::uint8_t>(first >> 8),
            static_cast<std::uint8_t>(first >> 16), static_cast<std::uint8_t>(first >> 24),
            static_cast<std::uint8_t>(a),           static_cast<std::uint8_t>(b),
            static_cast<std::uint8_t>(last),        static_cast<std::uint8_t>(last >> 8)};
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

ControllerIdentity Read(std::initializer_list<Bytes> answers) {
    CIdentityReader reader;
    // The view gets a pointer and no size, so the length byte has to be right. Refusals and cut
    // records are expected to be taken too: being taken does not mean that the identity changed.
    for (const Bytes& answer : answers)
        EXPECT_TRUE(reader.Take(LinkMessageView{answer.data()}));
    return reader.Identity();
}

// Three records of three bytes. The one that starts with 0 gives 02.05; it stands in the middle,
// so picking the first or the last record would show 01.03 instead.
const Bytes kFirmware = Answer(1, 0, {1, 1, 3, 0, 2, 5, 2, 1, 3});

} // namespace

TEST(ControllerIdentity, ReadsFromTheAnswersInSplitterOrder) {
    // The status answer sets the number of splitters at 4 bytes each (12 bytes make three), and
    // the serial answer fills them in order at 8 bytes each. A splitter left without a whole
    // serial record keeps an empty string, which the texts show as "no serial number".
    const struct {
        const char* what;
        Bytes status;
        Bytes serials;
        std::vector<std::string> expected;
        const char* summary;
        const char* description;
    } cases[] = {
        {"three splitters",
         Answer(3, 0, Bytes(12, 0)),
         Answer(4, 0,
                Join({Serial(230001, 'Q', 'R', 101), Serial(230002, 'Q', 'R', 101),
                      Serial(230003, 'Q', 'R', 102)})),
         {"230001-QR-101", "230002-QR-101", "230003-QR-102"},
         "controller 02.05, 3 splitters (230001-QR-101 \u2026)",
         "controller 02.05, splitters 230001-QR-101, 230002-QR-101, 230003-QR-102"},
        {"one splitter",
         Answer(3, 0, Bytes(4, 0)),
         Answer(4, 0, Serial(230001, 'Q', 'R', 101)),
         {"230001-QR-101"},
         "controller 02.05, 1 splitter (230001-QR-101)",
         "controller 02.05, splitter 230001-QR-101"},
        {"a zero part is Invalid",
         Answer(3, 0, Bytes(8, 0)),
         Answer(4, 0, Join({Serial(230001, 'Q', 'R', 0), Serial(0, 'Q', 'R', 7)})),
         {"Invalid", "Invalid"},
         "controller 02.05, 2 splitters (Invalid \u2026)",
         "controller 02.05, splitters Invalid, Invalid"},
        {"status names more splitters than there are serial numbers",
         Answer(3, 0, Bytes(8, 0)),
         Answer(4, 0, Serial(230001, 'Q', 'R', 101)),
         {"230001-QR-101", ""},
         "controller 02.05, 2 splitters (230001-QR-101 \u2026)",
         "controller 02.05, splitters 230001-QR-101, (no serial number)"},
        {"a cut serial record is not read",
         Answer(3, 0, Bytes(4, 0)),
         Answer(4, 0, Bytes(7, 1)),
         {""},
         "controller 02.05, 1 splitter (no serial number)",
         "controller 02.05, splitter (no serial number)"},
        {"no splitters detected",
         Answer(3, 2, {}),
         Answer(4, 2, {}),
         {},
         "controller 02.05, no splitters",
         "controller 02.05, no splitters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ControllerIdentity identity = Read({kFirmware, c.status, c.serials});
        EXPECT_EQ(identity.serials, c.expected);
        EXPECT_EQ(identity.Summary(), c.summary);
        EXPECT_EQ(identity.Description(), c.description);
    }
}

TEST(ControllerIdentity, FirmwareIsTheControllersOwnRecordAndUnknownUntilAnswered) {
    EXPECT_EQ(Read({kFirmware}).FirmwareText(), "02.05");
    // A refusal leaves what was known; a controller never heard is unknown.
    EXPECT_EQ(Read({kFirmware, Answer(1, 4, {})}).FirmwareText(), "02.05");
    // The single record starts with 1, not 0, so the version stays unknown although the answer was
    // taken.
    EXPECT_EQ(Read({Answer(1, 0, {1, 1, 3})}).FirmwareText(), "??.??");
    EXPECT_EQ(ControllerIdentity{}.Summary(), "controller ??.??, no splitters");
}

TEST(ControllerIdentity, ReaderTakesOnlyTheThreeSystemInfoAnswers) {
    CIdentityReader reader;
    // Each block breaks one condition: code 2 is none of 1, 3 and 4, the second has its type
    // changed from 6 to 7, and the third ends before the code and status.
    const Bytes config = Answer(2, 0, Bytes(60, 0));
    Bytes diagnostic = Answer(1, 0, {'h', 'i', 0});
    diagnostic[3] = 7;
    const Bytes tooShort{3, 0, 253, 6};
    EXPECT_FALSE(reader.Take(LinkMessageView{config.data()}));
    EXPECT_FALSE(reader.Take(LinkMessageView{diagnostic.data()}));
    EXPECT_FALSE(reader.Take(LinkMessageView{tooShort.data()}));
    EXPECT_EQ(reader.Identity(), ControllerIdentity{});
}

TEST(ControllerIdentity, FingerprintFollowsTheSerialListAndNotTheFirmware) {
    const auto identity = [](std::vector<std::string> serials, int minor = 5) {
        return ControllerIdentity{ControllerIdentity::Firmware{2, minor}, std::move(serials)};
    };
    const ControllerIdentity three = identity({"230001-QR-101", "230002-QR-101", "230003-QR-1"});
    const std::string fingerprint = three.Fingerprint();
    // Pinned: backups already written are found by it in every later run and version.
    EXPECT_EQ(fingerprint, "230001-QR-101_48d17dd2");
    EXPECT_EQ(identity(three.serials, 6).Fingerprint(), fingerprint);

    // The last three entries keep the first serial, which is the readable part of the fingerprint,
    // so there the characters after the underscore have to make the difference.
    const struct {
        const char* what;
        ControllerIdentity other;
    } others[] = {
        {"another order", identity({"230002-QR-101", "230001-QR-101", "230003-QR-1"})},
        {"one splitter fewer", identity({"230001-QR-101", "230002-QR-101"})},
        {"one serial Invalid", identity({"230001-QR-101", "Invalid", "230003-QR-1"})},
        {"one serial missing", identity({"230001-QR-101", "", "230003-QR-1"})},
    };
    for (const auto& o : others) {
        SCOPED_TRACE(o.what);
        EXPECT_NE(o.other.Fingerprint(), fingerprint);
        EXPECT_FALSE(o.other.SameController(three));
    }
    EXPECT_TRUE(identity(three.serials, 6).SameController(three));
}

TEST(ControllerIdentity, WithoutAValidSerialTheControllerIsUnidentified) {
    const ControllerIdentity cases[] = {
        {},
        {ControllerIdentity::Firmware{2, 5}, {}},
        {ControllerIdentity::Firmware{2, 5}, {"Invalid", ""}},
    };
    for (const ControllerIdentity& identity : cases) {
        EXPECT_FALSE(identity.IsIdentified());
        EXPECT_EQ(identity.Fingerprint(), "unidentified");
        // An unidentified controller does not match even itself; otherwise two controllers without
        // valid serials would pass for one.
        EXPECT_FALSE(identity.SameController(identity));
    }
    // The first valid serial names the file; characters no file name should carry are '_'.
    const ControllerIdentity odd{std::nullopt,
                                 {"Invalid", "12-A/-7",
                                  "1-\xC4"
                                  "B-2"}};
    EXPECT_TRUE(odd.IsIdentified());
    EXPECT_EQ(odd.Fingerprint().substr(0, 8), "12-A_-7_");
    // Every part at its largest reads as a negative number: the name never starts with '-'.
    const ControllerIdentity largest =
        Read({kFirmware, Answer(3, 0, Bytes(4, 0)),
              Answer(4, 0, Serial(0xFFFFFFFF, '\xFF', '\xFF', 0xFFFF))});
    ASSERT_EQ(largest.serials, std::vector<std::string>{"-1-\xFF\xFF-65535"});
    // The leading dash and the two 0xFF letters each become an underscore, while the dashes
    // between the parts stay. The twelfth character is the separator before the hash.
    EXPECT_EQ(largest.Fingerprint().substr(0, 12), "_1-__-65535_");
    EXPECT_TRUE(IsPlainName(largest.Fingerprint()));
    // A serial holds one byte per character and Summary gives UTF-8, so 0xC4 comes out as C3 84.
    // The literals are split because B is a hexadecimal digit and would be read as part of the
    // escape.
    EXPECT_EQ(ControllerIdentity({std::nullopt,
                                  {"1-\xC4"
                                   "B-2"}})
                  .Summary(),
              "controller ??.??, 1 splitter (1-\xC3\x84"
              "B-2)");
}

TEST(ControllerIdentity, FromWhatTheRunLearned) {
    CControllerFacts facts;
    facts.StartFirmware(1);
    facts.AddFirmware(1, 1, 3);
    facts.AddFirmware(0, 2, 5);
    facts.StartSplitterStatus(1);
    facts.AddSplitter(1, true);
    facts.AddSplitter(2, false);
    facts.StartSerialNumbers(1);
    // Splitter 2 gets no serial number, yet the list keeps a place for it. Firmware record 0 was
    // added after record 1, so the version is picked by number and not by position.
    facts.AddSerialNumber(1, 230001, 'Q', 'R', 101);
    const ControllerIdentity identity = IdentityFromFacts(facts);
    EXPECT_EQ(identity.FirmwareText(), "02.05");
    EXPECT_EQ(identity.serials, (std::vector<std::string>{"230001-QR-101", ""}));
}
