/*
 * Checks ParseJson and WriteJson on text built in the tests. One test reads a document holding
 * each kind of value, one runs a table of bad documents and compares the message, line and column
 * reported, and one writes a document and reads it back. Small builders make the inputs at and
 * just past the limits on nesting and number of values.
 */
#include "Json.h"

#include <gtest/gtest.h>

namespace {

// For text that must parse. A failure is recorded with EXPECT, since ASSERT needs a function
// returning void, so the caller still goes on with the value.
JsonValue Parse(const std::string& text) {
    JsonValue value;
    JsonError error;
    EXPECT_TRUE(ParseJson(text, &value, &error)) << text << ": " << error.Text();
    return value;
}

std::string Repeated(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// An object of that many keys "k0", "k1", ..., each holding 0, then the extra text.
std::string ManyKeys(int keys, const std::string& extra = {}) {
    // The extra text goes in just before the closing brace and brings its own comma: two keys plus
    // ,"k0":0 give {"k0":0,"k1":0,"k0":0}.
    std::string text = "{";
    for (int i = 0; i < keys; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    return text + extra + "}";
}

// An array of that many zeros.
std::string ManyValues(std::size_t values) {
    // The last zero is written apart because it takes no comma: 3 gives [0,0,0]. The count must be
    // at least 1.
    return "[" + Repeated("0,", static_cast<int>(values) - 1) + "0]";
}

TEST(Json, ReadsEveryKindOfValue) {
    const JsonValue value = Parse(R"( {"a": [1, -2, 0, 9223372036854775807, -9223372036854775808],
        "b": {"t": true, "f": false, "n": null}, "s": "x\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00",
        "r": 1.5e3} )");
    ASSERT_EQ(value.GetType(), JsonValue::Type::Object);
    const auto& a = value.Find("a")->Items();
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[1].AsInteger(), -2);
    EXPECT_EQ(a[3].AsInteger(), INT64_MAX);
    EXPECT_EQ(a[4].AsInteger(), INT64_MIN);
    EXPECT_TRUE(value.Find("b")->Find("t")->AsBool());
    EXPECT_EQ(value.Find("b")->Find("n")->GetType(), JsonValue::Type::Null);
    EXPECT_EQ(value.Find("s")->AsText(), "x\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80");
    // A number with a fraction or exponent, or beyond 64 bits, is a number but no integer.
    EXPECT_EQ(value.Find("r")->GetType(), JsonValue::Type::Number);
    EXPECT_FALSE(value.Find("r")->IsInteger());
    EXPECT_FALSE(Parse("18446744073709551616").IsInteger());
}

// Damaged and hostile documents: each stops with the place and the reason, and nothing more
// of the text is read.
TEST(Json, HostileDocumentsAreRefusedWithTheirPlace) {
    // The columns of the limit rows are computed. Each {"a": is 5 characters, so the brace opening
    // level 65 stands at 5 * 64 + 1 = 321. In an array of zeros the nth zero stands at column 2n,
    // and the array itself counts as a value, so the last of kMaxJsonValues zeros is one too many.
    const struct {
        std::string text;
        int line;
        int column;
        const char* message;
    } cases[] = {
        {"", 1, 1, "the text ends where a value should be"},
        {"   ", 1, 4, "the text ends where a value should be"},
        {"{", 1, 2, "expected a key in double quotes"},
        {"{\"a\" 1}", 1, 6, "expected ':'"},
        {"{\"a\": 1,}", 1, 9, "expected a key in double quotes"},
        {"{\"a\": 1 \"b\": 2}", 1, 9, "expected ',' or '}'"},
        {"{\"a\": 1, \"a\": 2}", 1, 13, "the key \"a\" comes twice"},
        {"[1, 2", 1, 6, "expected ',' or ']'"},
        {"[1,]", 1, 4, "expected a value"},
        {"\n\n  [tru]", 3, 4, "expected true"},
        {"nul", 1, 1, "expected null"},
        {"01", 1, 2, "unexpected text after the value"},
        {"-", 1, 2, "expected a value"},
        {"1.", 1, 3, "expected a digit after the decimal point"},
        {"1e", 1, 3, "expected a digit in the exponent"},
        {"+1", 1, 1, "expected a value"},
        {"NaN", 1, 1, "expected a value"},
        {"\"abc", 1, 5, "a string is not closed"},
        {"\"a\nb\"", 1, 3, "a control character in a string must be written as an escape"},
        {"\"\\x41\"", 1, 3, "unknown escape in a string"},
        {"\"\\u12\"", 1, 6, "expected four hexadecimal digits after \\u"},
        {"\"\\udc00\"", 1, 8, "a \\u escape holds half of a character (a low surrogate alone)"},
        {"\"\\ud800x\"", 1, 8, "a \\u escape holds half of a character (a high surrogate alone)"},
        {"\"\\ud800\\u0041\"", 1, 14,
         "a \\u escape holds half of a character (a high surrogate alone)"},
        {"\"\xC3\"", 1, 2, "the text is not valid UTF-8"},
        {"\"\xC0\xAF\"", 1, 2, "the text is not valid UTF-8"},
        {"\"\xED\xA0\x80\"", 1, 2, "the text is not valid UTF-8"},
        {"\"\xF4\x90\x80\x80\"", 1, 2, "the text is not valid UTF-8"},
        {"\"\xFF\"", 1, 2, "the text is not valid UTF-8"},
        {std::string("[1]\0", 4), 1, 4, "unexpected text after the value"},
        {std::string(kMaxJsonDepth + 1, '['), 1, kMaxJsonDepth + 1, "nested deeper than 64 levels"},
        {Repeated("{\"a\":", 100000), 1, 5 * kMaxJsonDepth + 1, "nested deeper than 64 levels"},
        // Huge documents: a duplicate among many keys is still found (in time linear in the
        // keys), and more values than any setup holds stop the read before they take memory.
        {ManyKeys(160000, ",\"k0\":0"), 1, static_cast<int>(ManyKeys(160000).size()) + 5,
         "the key \"k0\" comes twice"},
        {ManyValues(kMaxJsonValues), 1, 2 * static_cast<int>(kMaxJsonValues),
         "more than 200000 values"},
    };
    for (const auto& c : cases) {
        JsonValue value;
        JsonError error;
        EXPECT_FALSE(ParseJson(c.text, &value, &error)) << c.message;
        EXPECT_EQ(error.message, c.message) << c.text.substr(0, 40);
        EXPECT_EQ(error.line, c.line) << c.message;
        EXPECT_EQ(error.column, c.column) << c.message;
    }
    // The deepest nesting and the most values allowed still read.
    Parse(std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']'));
    EXPECT_EQ(Parse(ManyValues(kMaxJsonValues - 1)).Items().size(), kMaxJsonValues - 1);
    EXPECT_EQ(Parse(ManyKeys(160000)).Members().size(), 160000u);
}

TEST(Json, WritesPlainAsciiThatReadsBackTheSame) {
    JsonValue doc = JsonValue::Object();
    std::string every;
    for (int byte = 1; byte < 0x80; ++byte)
        every += static_cast<char>(byte);
    // Characters of two, three and four UTF-8 bytes. The last lies beyond 16 bits, so it has to be
    // written as a surrogate pair.
    every += "\xC3\xBF\xE2\x82\xAC\xF0\x9F\x98\x80";
    doc.Set("text", JsonValue::Text(every));
    doc.Set("list", JsonValue::Array().Add(JsonValue::Integer(-5)).Add(JsonValue::Bool(true)));
    doc.Set("empty", JsonValue::Object());
    const std::string written = WriteJson(doc);
    // Newlines pass as layout. One left raw inside a string would pass here too, but the read
    // below refuses control characters in strings.
    for (const char c : written)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << static_cast<int>(c);
    EXPECT_NE(written.find("\\u00ff\\u20ac\\ud83d\\ude00"), std::string::npos) << written;
    EXPECT_NE(written.find("\"list\": [-5, true]"), std::string::npos) << written;
    EXPECT_EQ(Parse(written).Find("text")->AsText(), every);
}

} // namespace
