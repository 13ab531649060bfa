/*
 * Pins the byte layout of a setup file and how reading treats damaged or unusual input. A
 * document's Serialize works in both directions: Store gives it an archive that fills a byte
 * vector, Load one that reads from a buffer. EmptySetupFile is the reference of 461 bytes, which
 * several tests edit at fixed offsets before loading. Failed reads must name the cause and the
 * position and leave the document's stores untouched.
 */
#include "SetupArchive.h"
#include "pxcconfigDoc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Append(Bytes& bytes, std::initializer_list<int> values) {
    for (int value : values)
        bytes.push_back(static_cast<std::uint8_t>(value));
}

void AppendZeros(Bytes& bytes, std::size_t count) {
    bytes.insert(bytes.end(), count, 0);
}

// Lowest byte first: 0x01020304 becomes 04 03 02 01.
void AppendLe32(Bytes& bytes, std::uint32_t value) {
    Append(bytes,
           {int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF), int(value >> 24)});
}

// The file of a setup with every value 0 and every label empty, saved by this version.
Bytes EmptySetupFile() {
    // Each store is a 16-bit count followed by its elements: 2 + 68 * 4 bytes of music flags, 2 +
    // 24 label lengths, 2 + 24 * 4 bytes of settings and 9 * (2 + 5) bytes of codes, 461 in all.
    // The 88 zeros are settings 0 to 21, so the 2 after them is setting 22, the major version.
    // Labels therefore start at byte 276, settings at 300 and the last group at 454.
    Bytes bytes;
    Append(bytes, {0x44, 0x00});
    AppendZeros(bytes, 272);
    Append(bytes, {0x18, 0x00});
    AppendZeros(bytes, 24);
    Append(bytes, {0x18, 0x00});
    AppendZeros(bytes, 88);
    Append(bytes, {0x02, 0x00, 0x00, 0x00});
    AppendZeros(bytes, 4);
    for (int group = 0; group < 9; ++group) {
        Append(bytes, {0x05, 0x00});
        AppendZeros(bytes, 5);
    }
    return bytes;
}

Bytes Store(CPxcconfigDoc& doc) {
    Bytes bytes;
    // The archive refers to the vector it is to fill, so the bytes are taken from there once
    // Serialize has returned.
    CSetupArchive archive(bytes);
    EXPECT_TRUE(doc.Serialize(archive));
    return bytes;
}

bool Load(CPxcconfigDoc& doc, const Bytes& bytes) {
    CSetupArchive archive(bytes.data(), bytes.size());
    return doc.Serialize(archive);
}

void ExpectSameStores(const CPxcconfigDoc& a, const CPxcconfigDoc& b) {
    EXPECT_EQ(a.m_bgMusic, b.m_bgMusic);
    EXPECT_EQ(a.m_labels, b.m_labels);
    EXPECT_EQ(a.m_settings, b.m_settings);
    EXPECT_EQ(a.m_zoneGroups, b.m_zoneGroups);
}

// A setup with something in every store, labels of every prefix size among them.
void FillSetup(CPxcconfigDoc& doc) {
    for (int zone = 0; zone < 68; zone += 3)
        doc.SetBgMusicZone(zone, 1);
    doc.SetGroupLabel("Lobby", 0);
    doc.SetGroupLabel(std::string(254, 'a'), 1);
    doc.SetGroupLabel(std::string(255, 'b'), 2);
    doc.SetGroupLabel(std::string(65533, 'c'), 3);
    doc.SetGroupLabel(std::string(65534, 'd'), 4);
    // The explicit length of 9 keeps the leading zero byte, at which a plain C string would end.
    doc.SetGroupLabel(std::string("\x00\xff\x80 bytes", 9), 5);
    doc.SetAudioClass(1);
    doc.SetSplitterCount(17);
    doc.m_settings[SLOT_TRACE_FLAGS] = 0xA5;
    doc.SetSilenceTimeout(30);
    doc.SetMaxPagingEnabled(1);
    doc.SetMaxPagingDuration(-60);
    doc.SetVersionMajor(2);
    for (int group = 0; group < 9; ++group) {
        for (int component = 0; component < 5; ++component)
            doc.SetZoneCode(group, component, 71 + group * 5 + component);
    }
}

TEST(SetupArchive, EmptySetupIsExactly461Bytes) {
    CPxcconfigDoc doc;
    doc.SetVersionMajor(2);
    const Bytes bytes = Store(doc);
    EXPECT_EQ(bytes.size(), 461u);
    EXPECT_EQ(bytes, EmptySetupFile());

    CPxcconfigDoc read;
    // A value that differs from the file shows that loading overwrites what the document held.
    read.SetAudioClass(1);
    ASSERT_TRUE(Load(read, bytes));
    ExpectSameStores(read, doc);
}

TEST(SetupArchive, FixedPositionsOfAFileOfThisVersion) {
    CPxcconfigDoc doc;
    doc.SetBgMusicZone(67, 0x01020304);
    doc.SetGroupLabel("ab", 0);
    doc.SetSplitterCount(17);
    doc.SetVersionMajor(2);
    const Bytes bytes = Store(doc);
    ASSERT_EQ(bytes.size(), 463u);
    EXPECT_EQ(Bytes(bytes.begin() + 2 + 4 * 67, bytes.begin() + 2 + 4 * 68), (Bytes{4, 3, 2, 1}));
    EXPECT_EQ(Bytes(bytes.begin() + 274, bytes.begin() + 279), (Bytes{0x18, 0, 2, 'a', 'b'}));
    // The label section starts at 276; "ab" takes 3 bytes and the other 23 empty labels one each,
    // so the settings count moves from 300 to 302.
    const std::size_t settings = 276 + 3 + 23;
    EXPECT_EQ(Bytes(bytes.begin() + settings, bytes.begin() + settings + 2), (Bytes{0x18, 0}));
    EXPECT_EQ(bytes[settings + 2 + 4 * SLOT_SPLITTERS], 17);
    EXPECT_EQ(bytes[settings + 2 + 4 * SLOT_VERSION_MAJOR], 2);
}

struct LabelPrefix {
    std::size_t length;
    Bytes prefix;
};

TEST(SetupArchive, LabelLengthPrefixes) {
    // Lengths up to 254 take one byte. From 255 on, FF announces a 16-bit length, and FF FF FF a
    // 32-bit one. 65534 already needs the long form, since FF FE FF is the marker of wide text.
    // 300 is 0x012C, hence FF 2C 01.
    const LabelPrefix cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0x2C, 0x01}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const LabelPrefix& c : cases) {
        SCOPED_TRACE(c.length);
        CPxcconfigDoc doc;
        doc.SetGroupLabel(std::string(c.length, 'x'), 0);
        const Bytes bytes = Store(doc);
        // The empty label already counts one byte of the 461, so a length of 300 gives 461 + 300 +
        // 3 - 1 = 763.
        ASSERT_EQ(bytes.size(), 461u + c.length + c.prefix.size() - 1);
        EXPECT_EQ(Bytes(bytes.begin() + 276, bytes.begin() + 276 + long(c.prefix.size())),
                  c.prefix);
        // After an empty label comes the length byte of the next label, which is 0 too.
        EXPECT_EQ(bytes[276 + c.prefix.size()], c.length ? 'x' : 0);

        CPxcconfigDoc read;
        ASSERT_TRUE(Load(read, bytes));
        EXPECT_EQ(read.GetGroupLabel(0), std::string(c.length, 'x'));
    }
}

TEST(SetupArchive, EveryStoreRoundTrips) {
    CPxcconfigDoc doc;
    FillSetup(doc);
    const Bytes bytes = Store(doc);
    CPxcconfigDoc read;
    ASSERT_TRUE(Load(read, bytes));
    ExpectSameStores(read, doc);
    // Storing again catches a difference in the bytes that equal stores would not show.
    EXPECT_EQ(Store(read), bytes);
}

TEST(SetupArchive, LongerStoresKeepTheirExtraElements) {
    CPxcconfigDoc doc;
    doc.m_settings.resize(30);
    for (int slot = 24; slot < 30; ++slot)
        doc.m_settings[std::size_t(slot)] = slot * 1000;
    // Above what 16 bits can hold, so the count is written as FF FF and then 32 bits: 70000 is
    // 0x00011170, or 70 11 01 00.
    doc.m_bgMusic.resize(70000, 1);
    doc.m_labels.push_back("label 24");
    doc.m_zoneGroups[8].push_back(200);
    const Bytes bytes = Store(doc);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0xFF, 0xFF, 0x70, 0x11, 1, 0}));

    CPxcconfigDoc read;
    ASSERT_TRUE(Load(read, bytes));
    ExpectSameStores(read, doc);
    ASSERT_EQ(read.m_settings.size(), 30u);
    EXPECT_EQ(read.m_settings[29], 29000);
    EXPECT_EQ(Store(read), bytes);
}

TEST(SetupArchive, SettingsCountOf30IsKeptAndWrittenBack) {
    Bytes file = EmptySetupFile();
    const std::size_t settings = 276 + 24;
    // Changes the low byte of the 16-bit count; the high byte stays 0.
    file[settings] = 30;
    Bytes extra;
    for (std::uint32_t slot = 24; slot < 30; ++slot)
        AppendLe32(extra, slot);
    // The six extra values go right behind the 24 existing ones, at 300 + 2 + 96 = 398, so the
    // zone groups follow them unchanged.
    file.insert(file.begin() + long(settings + 2 + 4 * 24), extra.begin(), extra.end());

    CPxcconfigDoc doc;
    ASSERT_TRUE(Load(doc, file));
    ASSERT_EQ(doc.m_settings.size(), 30u);
    EXPECT_EQ(doc.m_settings[24], 24);
    EXPECT_EQ(doc.m_settings[29], 29);
    EXPECT_EQ(Store(doc), file);
}

TEST(SetupArchive, ShortStoresArePaddedAfterReading) {
    // Two music flags, one label, two settings and one code per group: valid counts, each below
    // the usual size.
    Bytes file;
    Append(file, {0x02, 0x00});
    AppendLe32(file, 7);
    AppendLe32(file, 8);
    Append(file, {0x01, 0x00, 0x02, 'h', 'i'});
    Append(file, {0x02, 0x00});
    AppendLe32(file, 1);
    AppendLe32(file, 3);
    for (int group = 0; group < 9; ++group)
        Append(file, {0x01, 0x00, 90 + group});

    CPxcconfigDoc doc;
    ASSERT_TRUE(Load(doc, file));
    EXPECT_EQ(doc.m_bgMusic.size(), 68u);
    EXPECT_EQ(doc.GetBgMusicZone(1), 8);
    EXPECT_EQ(doc.GetBgMusicZone(67), 0);
    EXPECT_EQ(doc.m_labels.size(), 24u);
    EXPECT_EQ(doc.GetGroupLabel(0), "hi");
    EXPECT_EQ(doc.GetGroupLabel(8), "");
    EXPECT_EQ(doc.m_settings.size(), 24u);
    EXPECT_EQ(doc.GetAudioClass(), 1);
    EXPECT_EQ(doc.GetSplitterCount(), 3);
    EXPECT_EQ(doc.m_settings[SLOT_VERSION_MAJOR], 0);
    for (int group = 0; group < 9; ++group)
        EXPECT_EQ(doc.m_zoneGroups[std::size_t(group)],
                  (std::vector<std::uint8_t>{std::uint8_t(90 + group), 0, 0, 0, 0}));
    // The padded stores are written at full size; only the two letters of "hi" come on top.
    EXPECT_EQ(Store(doc).size(), 461u + 2);
}

TEST(SetupArchive, BytesAfterTheLayoutAreIgnored) {
    Bytes file = EmptySetupFile();
    Append(file, {1, 2, 3});
    CPxcconfigDoc doc;
    EXPECT_TRUE(Load(doc, file));
}

// A label written with the wide-character marker FF FE FF and 16-bit characters.
Bytes FileWithWideLabel(std::initializer_list<int> units) {
    Bytes file = EmptySetupFile();
    // The fourth byte is the number of characters, not of bytes, and each character follows with
    // its low byte first. This helper writes just the one-byte length, so it serves short labels
    // only.
    Bytes label{0xFF, 0xFE, 0xFF, std::uint8_t(units.size())};
    for (int unit : units)
        Append(label, {unit & 0xFF, unit >> 8});
    // Byte 276 is the length of the empty first label; it has to go, or it would be read as a
    // label of its own and shift the rest.
    file.erase(file.begin() + 276);
    file.insert(file.begin() + 276, label.begin(), label.end());
    return file;
}

TEST(SetupArchive, WideLabelsAreConvertedWhenEveryCharacterFitsIn8Bits) {
    CPxcconfigDoc doc;
    ASSERT_TRUE(Load(doc, FileWithWideLabel({'C', 'a', 'f', 0xE9})));
    EXPECT_EQ(doc.GetGroupLabel(0), "Caf\xE9");
    // Written back as plain text: the length 4 stands where the marker was.
    EXPECT_EQ(Store(doc)[276], 4);
}

TEST(SetupArchive, WideLabelsWithOtherCharactersAreRefused) {
    CPxcconfigDoc doc;
    doc.SetGroupLabel("kept", 0);
    const Bytes file = FileWithWideLabel({'A', 0x20AC});
    CSetupArchive wide(file.data(), file.size());
    EXPECT_FALSE(doc.Serialize(wide));
    EXPECT_EQ(wide.GetFailure(), CSetupArchive::Failure::WideCharacter);
    // The position is that of the start of the text, not of the character that does not fit, which
    // lies at byte 282.
    EXPECT_EQ(wide.FailureText(), "the wide-character text at byte 276, in the group labels, "
                                  "holds a character that does not fit in 8 bits");
    EXPECT_EQ(doc.GetGroupLabel(0), "kept");
}

struct HugeCount {
    const char* name;
    Bytes file;
    std::string text;
};

TEST(SetupArchive, CountsLargerThanTheRestOfTheFileAreRefused) {
    // No music flags, then at byte 2 the escape FF FF and a 32-bit count of FF FF FF FF; 8 + 32
    // bytes make 40.
    Bytes labels{0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    AppendZeros(labels, 32);
    // The 32-bit count 00 00 00 01 is 0x01000000, or 16777216; with its escape and 34 zeros the
    // file is again 40 bytes long.
    Bytes flags{0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01};
    AppendZeros(flags, 34);
    Bytes codes = EmptySetupFile();
    // Cuts off the last group, which starts at 454, to put a count of nine with eight codes in its
    // place.
    codes.resize(454);
    Append(codes, {0x09, 0x00, 1, 2, 3, 4, 5, 6, 7, 8});
    const HugeCount cases[] = {
        {"four billion labels in 40 bytes", labels,
         "the count 4294967295 at byte 2, in the group labels, is larger than the rest of "
         "the file can hold (it ends at byte 40)"},
        {"16 million flags in 40 bytes", flags,
         "the count 16777216 at byte 0, in the background music zones, is larger than the "
         "rest of the file can hold (it ends at byte 40)"},
        {"nine codes where eight follow", codes,
         "the count 9 at byte 454, in the zone codes of group 99, is larger than the rest of "
         "the file can hold (it ends at byte 464)"},
    };
    for (const HugeCount& c : cases) {
        SCOPED_TRACE(c.name);
        CPxcconfigDoc doc;
        CSetupArchive archive(c.file.data(), c.file.size());
        EXPECT_FALSE(doc.Serialize(archive));
        EXPECT_EQ(archive.GetFailure(), CSetupArchive::Failure::CountTooLarge);
        EXPECT_EQ(archive.FailureText(), c.text);
    }
}

TEST(SetupArchive, EveryTruncationFailsAndLeavesTheSetupAsItWas) {
    CPxcconfigDoc source;
    source.SetGroupLabel(std::string(300, 'L'), 0);
    source.SetGroupLabel("Hall", 4);
    source.SetSplitterCount(3);
    const Bytes full = Store(source);

    // One document serves for all sizes, because each failed read must leave it equal to its twin.
    // The assertion on Serialize stops at the first success, which would have replaced the
    // contents.
    CPxcconfigDoc doc;
    FillSetup(doc);
    CPxcconfigDoc before;
    FillSetup(before);
    for (std::size_t size = 0; size < full.size(); ++size) {
        CSetupArchive archive(full.data(), size);
        ASSERT_FALSE(doc.Serialize(archive)) << size;
        // The cause depends on where the cut falls, in a count, a text or the elements, so here it
        // just has to be set.
        EXPECT_NE(archive.GetFailure(), CSetupArchive::Failure::None) << size;
        ExpectSameStores(doc, before);
    }
}

TEST(SetupArchive, EndsEarlyNamesTheByteAndTheItem) {
    const Bytes full = EmptySetupFile();
    CPxcconfigDoc doc;
    // Cuts between the two bytes of the last group's count at 454. No count has been read yet, so
    // the cause is the early end and not a count too large.
    CSetupArchive archive(full.data(), 455);
    EXPECT_FALSE(doc.Serialize(archive));
    EXPECT_EQ(archive.GetFailure(), CSetupArchive::Failure::EndsEarly);
    EXPECT_EQ(archive.FailureText(), "it ends early at byte 455, in the zone codes of group 99");
}

} // namespace
