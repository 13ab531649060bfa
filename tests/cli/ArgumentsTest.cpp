/*
 * Checks how ParseArguments turns the words of a command line into an Arguments value or refuses
 * them with a message. Accepted lines go through Parsed, which expects success and hands back the
 * result for field checks. Refused lines are tables of words and expected text, run in a loop with
 * a fresh result and error for each row. The limits are tested from both sides: 64 jobs and 600
 * seconds pass, while 65 and 601 do not. The last test looks for the exit statuses in the help
 * text.
 */
#include "Arguments.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

// A failed parse is recorded with its message, but the caller still gets the result and goes on.
// EXPECT is needed here: gtest's ASSERT macros return without a value, which a function with a
// result cannot do.
Arguments Parsed(const Args& args) {
    Arguments parsed;
    std::string error;
    EXPECT_TRUE(ParseArguments(args, &parsed, &error)) << error;
    return parsed;
}

TEST(Arguments, CommandsTakeTheirOperandsAndOptionsInAnyOrder) {
    // Options stand before and after the command, and the port uses the "=" form. A single port
    // does not count as many controllers.
    const Arguments send = Parsed({"--verify", "send", "-q", "site.pxc", "--port=/dev/ttyUSB1"});
    EXPECT_EQ(send.command, Command::Send);
    EXPECT_EQ(send.operands, Args{"site.pxc"});
    EXPECT_EQ(send.ports, Args{"/dev/ttyUSB1"});
    EXPECT_FALSE(send.ManyControllers());
    EXPECT_TRUE(send.verify);
    EXPECT_TRUE(send.quiet);
    EXPECT_FALSE(send.noBackup);

    // The words after --into, -o and --timeout are their values, not operands of get. The fraction
    // 0.25 seconds becomes 250 ms.
    const Arguments get =
        Parsed({"get", "--into", "labels.pxc", "-o", "out.pxc", "--timeout", "0.25", "--json"});
    EXPECT_EQ(get.into, "labels.pxc");
    EXPECT_EQ(get.output, "out.pxc");
    EXPECT_EQ(get.timeout, std::chrono::milliseconds(250));
    EXPECT_TRUE(get.json);

    // After "--" a name that starts with a dash is a file.
    EXPECT_EQ(Parsed({"show", "--", "-odd.pxc"}).operands, Args{"-odd.pxc"});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments;
    // lists of one element do without them.
    EXPECT_EQ(Parsed({"diff", "a.pxc", "b.json"}).operands, (Args{"a.pxc", "b.json"}));
    // 600 seconds is the highest timeout accepted.
    EXPECT_EQ(Parsed({"info", "--timeout=600"}).timeout, std::chrono::milliseconds(600000));
    EXPECT_EQ(Parsed({"--version"}).command, Command::Version);

    // Several controllers: --port again, or --all, with -j bounding them.
    const Arguments many = Parsed({"send", "a.pxc", "--port", "A", "--port=B", "-j", "2"});
    EXPECT_EQ(many.ports, (Args{"A", "B"}));
    EXPECT_EQ(many.jobs, 2);
    EXPECT_TRUE(many.ManyControllers());
    // --all counts as many controllers by itself, however many are connected. 64 is the highest
    // number of jobs accepted.
    EXPECT_TRUE(Parsed({"compare", "a.pxc", "--all", "--jobs=64"}).ManyControllers());
    EXPECT_TRUE(Parsed({"info", "--all"}).all);
}

// The help of one command, however it is asked for; the rest of the line is not checked.
TEST(Arguments, HelpNamesItsCommand) {
    // Each row pairs a command line with the command whose help is expected; the topic is empty
    // when none is named.
    const struct {
        Args args;
        std::string topic;
    } cases[] = {
        {{"help"}, ""},
        {{"--help"}, ""},
        {{"help", "send"}, "send"},
        {{"send", "--help"}, "send"},
        {{"show", "x.pxc", "-h"}, "show"},
        {{"get", "--help"}, "get"}, // without its -o
        {{"help", "--help"}, ""},
    };
    // A failure is labelled with the first word only, so rows that begin alike need the compared
    // topics to tell them apart.
    for (const auto& c : cases) {
        const Arguments parsed = Parsed(c.args);
        EXPECT_EQ(parsed.command, Command::Help) << c.args[0];
        EXPECT_EQ(parsed.helpTopic, c.topic) << c.args[0];
    }
}

// What a script, a typo or a hostile caller may hand over; each gets one line saying what is
// wrong, and nothing runs.
TEST(Arguments, HostileCommandLinesAreRefusedWithOneLine) {
    // send with that many setups.
    const auto SendWith = [](std::size_t setups) {
        // Parentheses make this a count and a fill value. SendWith(65) builds 66 words and
        // overwrites the first with "send", leaving 65 setups, one above the limit of 64.
        Args args(setups + 1, "a.pxc");
        args.front() = "send";
        return args;
    };
    // The messages are compared in full, so rewording one means changing its row. An unknown word
    // is quoted with its newline written as \x0a and cut after 80 characters. A word starting with
    // a dash is not taken as the value of -o, so "-o --json" lacks one. Repeats are reported under
    // one spelling, whichever was typed: -o for --output, --quiet for -q. The messages for -j and
    // --jobs keep the spelling used.
    const struct {
        Args args;
        std::string error;
    } cases[] = {
        {{}, "no command given (see pxcctl --help)"},
        {{"-q"}, "no command given (see pxcctl --help)"},
        {{"flash"}, "unknown command \"flash\" (see pxcctl --help)"},
        {{"SHOW", "a.pxc"}, "unknown command \"SHOW\" (see pxcctl --help)"},
        {{""}, "unknown command \"\" (see pxcctl --help)"},
        {{"sh\now"}, "unknown command \"sh\\x0aow\" (see pxcctl --help)"},
        {{std::string(200, 'x')},
         "unknown command \"" + std::string(80, 'x') + "...\" (see pxcctl --help)"},
        {{"info", "--frobnicate"}, "unknown option \"--frobnicate\" (see pxcctl --help)"},
        {{"info", "-x"}, "unknown option \"-x\" (see pxcctl --help)"},
        {{"show"}, "show takes one setup file, not 0"},
        {{"show", "a.pxc", "b.pxc"}, "show takes one setup file, not 2"},
        {{"show", ""}, "an empty file name was given"},
        {{"diff", "a.pxc"}, "diff takes two setup files, not 1"},
        {{"send", "a.pxc", "b.pxc"},
         "send takes several setups for the controllers named with --port or --all, each the "
         "setup last verified on it"},
        {SendWith(65), "send takes one to 64 setup files, not 65"},
        {{"compare", "a.pxc", "b.pxc", "--all"}, "compare takes one setup file, not 2"},
        {{"convert", "a.pxc", "b.json", "c"}, "convert takes an input and an output file, not 3"},
        {{"info", "extra"}, "info takes no file, not 1"},
        {{"get"}, "get needs -o OUT.pxc, the file to write"},
        {{"get", "-o"}, "-o needs a value"},
        {{"get", "-o", "--json"}, "-o needs a value"},
        {{"get", "-o", ""}, "-o needs a value"},
        {{"get", "--output="}, "--output needs a value"},
        {{"get", "-o", "a", "-o", "b"}, "-o is given twice"},
        {{"get", "-o", "a", "--output", "b"}, "-o is given twice"},
        {{"info", "--port"}, "--port needs a value"},
        {{"info", "--port", "a", "--port=a"}, "--port names a twice"},
        {{"get", "-o", "x", "--port", "a", "--port", "b"},
         "get talks to one controller: give --port once (several are for info, send and "
         "compare)"},
        {{"info", "--all", "--port", "a"},
         "--all and --port both name the controllers; give one of them"},
        {{"get", "-o", "x", "--all"}, "--all is for info, send and compare, not get"},
        {{"info", "-j", "0"}, "-j takes a number of controllers from 1 to 64, not \"0\""},
        {{"info", "--jobs=65"}, "--jobs takes a number of controllers from 1 to 64, not \"65\""},
        {{"info", "-j", "x"}, "-j takes a number of controllers from 1 to 64, not \"x\""},
        {{"info", "-j", "123"}, "-j takes a number of controllers from 1 to 64, not \"123\""},
        {{"info", "-j"}, "-j needs a value"},
        {{"show", "a.pxc", "-j", "2"}, "-j is for info, send and compare, not show"},
        {{"help", "flash"}, "help knows no command \"flash\" (see pxcctl --help)"},
        {{"help", "send", "get"}, "help takes at most one command, not 2"},
        {{"info", "--paths"}, "--paths is for ports and backups, not info"},
        {{"info", "-q", "--quiet"}, "--quiet is given twice"},
        {{"info", "--json=yes"}, "--json takes no value"},
        {{"show", "a.pxc", "--port", "/dev/ttyUSB0"},
         "--port is for ports, info, get, send, compare, restore and name, not show"},
        {{"ports", "--timeout", "2"},
         "--timeout is for info, get, send, compare, restore and name, not ports"},
        {{"convert", "a.pxc", "a.json", "--json"},
         "--json is for ports, info, get, send, compare, backups, restore, name, diff and show, "
         "not "
         "convert"},
        {{"compare", "a.pxc", "--verify"}, "--verify is for send, not compare"},
        {{"get", "-o", "x", "--no-backup"}, "--no-backup is for send and restore, not get"},
        {{"show", "a.pxc", "--into", "b.pxc"}, "--into is for get, not show"},
        {{"info", "-o", "x"}, "-o is for get, not info"},
    };
    for (const auto& c : cases) {
        Arguments parsed;
        std::string error;
        // The expected message labels the failure, since it tells the rows apart better than their
        // words do.
        EXPECT_FALSE(ParseArguments(c.args, &parsed, &error)) << c.error;
        EXPECT_EQ(error, c.error);
        // Holds for the table as well: a row that expected a message of two lines would fail here
        // even if the parser produced it.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(Arguments, TimeoutsAreSecondsAboveZeroAndAtMostTenMinutes) {
    // Besides zero, negative and too large numbers, these are forms that C's number parsing would
    // take: exponents, hex, "nan", "inf", a leading space or plus sign. "1.2345" is finer than a
    // millisecond, ".5" and "5." lack digits on one side of the point, and the row of twenty nines
    // does not fit in 64 bits.
    const char* const bad[] = {
        "0",       "0.0", "-1",   "abc", "3s", " 3",  "3 ",     "1e3",
        "nan",     "inf", "0x10", ".5",  "5.", "601", "1.2345", "99999999999999999999",
        "600.001", "+3"};
    for (const char* value : bad) {
        Arguments parsed;
        std::string error;
        // The "=" form makes sure that "-1" reaches the check as a value, since a separate word
        // with a dash may be read as an option.
        EXPECT_FALSE(ParseArguments({"info", std::string("--timeout=") + value}, &parsed, &error))
            << value;
        // Only the common part of the message is looked for, so the rest may differ with the
        // value.
        EXPECT_NE(error.find("--timeout takes seconds above 0 and at most 600"), std::string::npos)
            << value << ": " << error;
    }
    // The smallest step accepted, one millisecond.
    EXPECT_EQ(Parsed({"info", "--timeout", "0.001"}).timeout, std::chrono::milliseconds(1));
    EXPECT_EQ(Parsed({"info", "--timeout", "3"}).timeout, std::chrono::milliseconds(3000));
    EXPECT_EQ(Parsed({"info", "--timeout", "1.5"}).timeout, std::chrono::milliseconds(1500));
    // Zero means that no timeout was given; it cannot be confused with a typed one, because 0 is
    // refused above.
    EXPECT_EQ(Parsed({"info"}).timeout, std::chrono::milliseconds(0));
}

TEST(Arguments, TheHelpDocumentsEveryExitStatus) {
    const std::string help = HelpText();
    // Each entry is the start of a help line, with its two leading spaces and the gap after the
    // number, so changing that layout fails the test too. Text that follows an entry on its line
    // is not checked.
    for (const char* line : {"  0  done", "  1  the command line is wrong", "  2  no port",
                             "  3  the controller refused", "  4  no answer in time",
                             "  5  verify, compare or diff found differences",
                             "  6  a file cannot be read or written"})
        EXPECT_NE(help.find(line), std::string::npos) << line;
}

} // namespace
