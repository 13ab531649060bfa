#include "FileNames.h"

#include <gtest/gtest.h>

#include <string>

// Names from a record, a file or the controller: only a plain name may become a path.
TEST(FileNames, OnlyAPlainNameMayBecomeAPath) {
    const struct {
        std::string name;
        bool plain;
    } cases[] = {
        {"site", true},
        {"North wing 2", true},
        {"Z\xC3\xBCrich", true},
        {"\xE6\x9D\xB1\xE4\xBA\xAC", true},
        {"230001-QR-101_0252497f", true},
        {"a..b", true},
        {"_.hidden", true},
        {"", false},
        {".", false},
        {"..", false},
        {".hidden", false},
        {"-1-__-65535_0252497f", false},
        {"-rf", false},
        {"x/../../../escaped", false},
        {"/tmp/escaped", false},
        {"..\\..\\escaped", false},
        {"C:\\Windows", false},
        {"a\\b", false},
        {std::string("a\0b", 3), false},
        {"a\x01"
         "b",
         false},
        {"line\nbreak", false},
        {"tab\there", false},
        {"esc\x1B[2J", false},
        {"del\x7F", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlainName(c.name), c.plain) << ShownName(c.name);
    EXPECT_EQ(ShownName("esc\x1B[2J\n"), "esc?[2J?");
}

// UTF-8 text goes into a path and comes back byte for byte, on Windows too.
TEST(FileNames, PathsHoldUtf8Text) {
    for (const std::string name : {"Z\xC3\xBCrich", "\xE6\x9D\xB1\xE4\xBA\xAC", "plain"}) {
        const std::filesystem::path path = PathOfUtf8("backups/" + name);
        EXPECT_EQ(Utf8OfPath(path.filename()), name);
        EXPECT_EQ(Utf8OfPath(path), "backups/" + name);
    }
}
