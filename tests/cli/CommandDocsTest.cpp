// The man page and the shell completions as the build writes them, held to the command table:
// every command, option and exit status there, and the completions run in a real bash.
#include "CommandDocs.h"
#include "BuildPaths.h"
#include "CommandTable.h"
#include "SetupBackups.h"
#include "WindowSettings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Words = std::set<std::string>;

// A file that cannot be opened reads as an empty string, with no error of its own, so a caller has
// to check that what it got holds something.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The text between the section head and the next one.
std::string Section(const std::string& page, const std::string& head) {
    // The newline after the head makes the match exact: "EXIT" would not find ".SH EXIT STATUS". A
    // missing section comes back empty, which fails every check that expects text in it.
    const std::size_t start = page.find(".SH " + head + "\n");
    if (start == std::string::npos)
        return {};
    // The newline before the next head stays outside the result, and the last section runs to the
    // end of the page.
    const std::size_t end = page.find("\n.SH ", start + 1);
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Takes a mask of option bits and returns the long and short spellings of every table entry that
// shares a bit with it, as the completion should offer them.
Words Spellings(unsigned options) {
    Words words;
    for (const OptionEntry& entry : Options()) {
        if (!(options & entry.option))
            continue;
        words.insert(entry.name);
        if (entry.shortName)
            words.insert(entry.shortName);
    }
    return words;
}

TEST(CommandDocs, TheManPageHoldsEveryCommandOptionAndExitStatus) {
    const std::string page = Read(BuildPath("packaging/cli/pxcctl.1"));
    ASSERT_FALSE(page.empty());
    // A leftover "@PXC_" would be a template part the build did not fill in.
    EXPECT_FALSE(Has(page, "@PXC_"));
    const std::string commands = Section(page, "COMMANDS");
    for (const CommandEntry& command : Commands()) {
        EXPECT_TRUE(Has(commands, "\n\\fB" + std::string(command.name) + "\\fR")) << command.name;
        // The page holds text in its escaped form, so the example goes through RoffText before the
        // search; the same goes for the option names below.
        EXPECT_TRUE(Has(commands, RoffText(command.example))) << command.name;
    }
    const std::string options = Section(page, "OPTIONS");
    for (const OptionEntry& entry : Options())
        EXPECT_TRUE(Has(options, "\\fB" + RoffText(entry.name) + "\\fR")) << entry.name;
    const std::string exits = Section(page, "EXIT STATUS");
    // The closing \fR bounds the number: looking for status 1 cannot be satisfied by an entry for
    // 10.
    for (const ExitSpec& exit : ExitStatuses())
        EXPECT_TRUE(Has(exits, ".TP\n\\fB" + std::to_string(exit.code) + "\\fR\n")) << exit.code;
    // The log folder is named as what it is, and only what is installed is referred to.
    EXPECT_TRUE(Has(Section(page, "ENVIRONMENT"), "PXCCONFIG_LOG_DIR\nThe keystroke log folder"));
    const std::string seeAlso = Section(page, "SEE ALSO");
    // This would also pass on a section that was not found; the next check is what shows that the
    // section is there.
    EXPECT_FALSE(Has(seeAlso, ".BR")) << seeAlso;
    EXPECT_TRUE(Has(seeAlso, "/usr/share/doc/pxcconfig/pxcctl-json.md")) << seeAlso;
}

// Runs the build's bash completion in a bash of its own, in folder, with the build's pxcctl
// first on the PATH: COMPREPLY for the words, the last one being completed.
class BashCompletion : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/pxcctl-completion-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_folder = name;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // Writes a script that sources the completion, fills in the variables bash would set, calls
    // _pxcctl and prints COMPREPLY one entry per line. Words and paths stand in single quotes, so
    // none may hold a single quote itself. The env text is put in as shell code, after the PATH
    // and before the completion runs. The result is a set, so order and repeats are not seen.
    Words Complete(const std::vector<std::string>& words, const std::string& env = "") {
        std::ostringstream script;
        script << "source '" << BuildPath("packaging/cli/pxcctl.bash-completion") << "'\n"
               << "PATH='" << fs::path(PxcctlProgram()).parent_path().string() << "':\"$PATH\"\n"
               << env << "\nCOMP_WORDS=(";
        for (const std::string& word : words)
            script << " '" << word << "'";
        // COMP_CWORD counts from 0: {"pxcctl", "sh"} gives 1, the word "sh". The list of words
        // must not be empty, or the subtraction wraps around.
        script << ")\nCOMP_CWORD=" << words.size() - 1
               << "\n_pxcctl\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
        const std::string path = m_folder + "/complete.sh";
        // The stream is a temporary, closed at the end of this statement, so the script is
        // complete on disk before bash reads it.
        std::ofstream(path) << script.str();
        const std::string command = "cd '" + m_folder + "' && bash '" + path + "'";
        Words reply;
        FILE* out = ::popen(command.c_str(), "r");
        if (!out)
            return reply;
        char line[4096];
        while (std::fgets(line, sizeof line, out)) {
            std::string word = line;
            // fgets keeps the newline. With an empty COMPREPLY, printf still prints one blank
            // line, which the check below drops, so no offers means an empty set.
            word.pop_back();
            if (!word.empty())
                reply.insert(word);
        }
        ::pclose(out);
        return reply;
    }

    // The content is a single letter and no real setup: the tests expect files to be offered by
    // their names alone.
    void Touch(const std::string& name) { std::ofstream(m_folder + "/" + name) << "x"; }

    std::string m_folder;
};

TEST_F(BashCompletion, OffersEachCommandItsOwnOptions) {
    Words commands;
    for (const CommandEntry& command : Commands())
        commands.insert(command.name);
    EXPECT_EQ(Complete({"pxcctl", ""}), commands);
    EXPECT_EQ(Complete({"pxcctl", "sh"}), Words{"show"});
    // Before any command is given, only the options that every command takes and the version
    // option may appear.
    EXPECT_EQ(Complete({"pxcctl", "-"}), Spellings(kEveryCommand | kOptVersion));
    for (const CommandEntry& command : Commands()) {
        // The sets are compared whole, so an option that belongs to another command fails this as
        // surely as a missing one.
        EXPECT_EQ(Complete({"pxcctl", command.name, "-"}),
                  Spellings(command.options | kEveryCommand))
            << command.name;
        // A value given before the command is not taken for it.
        EXPECT_EQ(Complete({"pxcctl", "--timeout", "3", command.name, "-"}),
                  Spellings(command.options | kEveryCommand))
            << command.name;
    }
    EXPECT_EQ(Complete({"pxcctl", "send", "a.pxc", "--v"}), Words{"--verify"});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Complete({"pxcctl", "help", "co"}), (Words{"compare", "convert"}));
    // Right after --timeout and -j nothing is offered, neither options nor file names.
    EXPECT_TRUE(Complete({"pxcctl", "info", "--timeout", ""}).empty());
    EXPECT_TRUE(Complete({"pxcctl", "send", "a.pxc", "-j", ""}).empty());
}

TEST_F(BashCompletion, CompletesSetupNamesWholeAndPortsAsPxcctlListsThem) {
    Touch("north wing.pxc");
    // The literal is split because a hex escape takes in every hex digit that follows, and the "c"
    // of "che" is one.
    Touch("K\xC3\xBC"
          "che.json");
    Touch("OLD.PXC");
    Touch("notes.txt");
    fs::create_directory(m_folder + "/site one");
    // An ending in capitals counts and folders are offered too, while notes.txt and the helper's
    // own complete.sh in the same folder are left out.
    EXPECT_EQ(Complete({"pxcctl", "send", ""}), (Words{"north wing.pxc",
                                                       "K\xC3\xBC"
                                                       "che.json",
                                                       "OLD.PXC", "site one"}));
    EXPECT_EQ(Complete({"pxcctl", "send", "nor"}), Words{"north wing.pxc"});
    // As typed, with the space escaped or in quotes.
    EXPECT_EQ(Complete({"pxcctl", "send", "north\\ w"}), Words{"north wing.pxc"});
    EXPECT_EQ(Complete({"pxcctl", "send", "\"north w"}), Words{"north wing.pxc"});
    EXPECT_EQ(Complete({"pxcctl", "show", "K\xC3\xBC"}), Words{"K\xC3\xBC"
                                                               "che.json"});
    // notes.txt begins with "n" as well, so this shows that the value of -o is filtered like an
    // operand.
    EXPECT_EQ(Complete({"pxcctl", "get", "-o", "n"}), Words{"north wing.pxc"});

    // Nothing is created under this name: the port is offered because PXCCONFIG_PORT names it, and
    // its space must not split it in two.
    const std::string port = m_folder + "/zone controller";
    EXPECT_EQ(Complete({"pxcctl", "info", "--port", ""}, "export PXCCONFIG_PORT='" + port + "'"),
              Words{port});
    // Bash breaks words at "=", so a typed "--port=" reaches the completion as "--port", "=" and
    // the word after it. COMP_WORDS is filled by hand here, so the test has to split it the same
    // way.
    EXPECT_EQ(
        Complete({"pxcctl", "info", "--port", "=", ""}, "export PXCCONFIG_PORT='" + port + "'"),
        Words{port});
    EXPECT_TRUE(
        Complete({"pxcctl", "info", "--port", "/nowhere"}, "export PXCCONFIG_PORT='" + port + "'")
            .empty());
}

// Each command's operands as the command table names them: tables too for convert, the setups
// that have backups for backups, the backups themselves for restore.
TEST_F(BashCompletion, OffersEachCommandWhatItsOperandsAre) {
    for (const char* name : {"site.pxc", "site.json", "site.csv", "OLD.CSV", "notes.txt"})
        Touch(name);
    const char* given = std::getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv; after this the
    // pointer only tells whether the variable was set.
    const std::string before = given ? given : "";
    ::setenv("XDG_DATA_HOME", (m_folder + "/data").c_str(), 1);
    std::string reason;
    // The variable must already point into the test's folder here, so that the backup lands under
    // "data", where the bash started later, which inherits the variable, will find it.
    const std::string backup = CSetupBackups(WindowDataFolder(), "north wing")
                                   .Write({1, 2, 3}, 1767225600, "230001-QR-101_0252497f", reason);
    ASSERT_FALSE(backup.empty()) << reason;

    EXPECT_EQ(Complete({"pxcctl", "convert", ""}),
              (Words{"site.pxc", "site.json", "site.csv", "OLD.CSV", "data"}));
    EXPECT_EQ(Complete({"pxcctl", "convert", "site.pxc", "site.c"}), Words{"site.csv"});
    EXPECT_EQ(Complete({"pxcctl", "send", ""}), (Words{"site.pxc", "site.json", "data"}));
    // "north wing" is no file in the folder; it is offered because a backup was written under that
    // setup name. The plain setup files and the folder come with it.
    EXPECT_EQ(Complete({"pxcctl", "backups", ""}),
              (Words{"north wing", "site.pxc", "site.json", "data"}));
    EXPECT_EQ(Complete({"pxcctl", "backups", "nor"}), Words{"north wing"});
    // The backup is offered by its full path although nothing was typed. Of the plain files only
    // the .pxc is offered, not site.json.
    EXPECT_EQ(Complete({"pxcctl", "restore", ""}), (Words{backup, "site.pxc", "data"}));
    // With part of the path typed, the backup still matches as a whole, next to the folder one
    // level further down.
    EXPECT_EQ(Complete({"pxcctl", "restore", m_folder + "/data/"}),
              (Words{backup, m_folder + "/data/pxcconfig"}));
    EXPECT_EQ(Complete({"pxcctl", "help", ""}).count("restore"), 1u);

    // The environment belongs to the whole test process, so a variable that was unset before is
    // removed again and not left empty.
    if (given)
        ::setenv("XDG_DATA_HOME", before.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST(CommandDocs, TheZshCompletionIsValidZshWithEveryCommand) {
    const std::string completion = Read(BuildPath("packaging/cli/pxcctl.zsh-completion"));
    // rfind with position 0 tests for a prefix. zsh's completion system looks for the #compdef tag
    // on the first line.
    ASSERT_EQ(completion.rfind("#compdef pxcctl\n", 0), 0u);
    EXPECT_FALSE(Has(completion, "@PXC_"));
    for (const CommandEntry& command : Commands()) {
        EXPECT_TRUE(Has(completion, "'" + std::string(command.name) + ":")) << command.name;
        EXPECT_TRUE(Has(completion, "        " + std::string(command.name) + ") options=("))
            << command.name;
    }
    // The operands as the table names them, chosen among the template's actions.
    for (const char* kind :
         {"convert) operands=converted-files", "backups) operands=backed-up-setups",
          "restore) operands=backup-files", "help) operands=commands"})
        EXPECT_TRUE(Has(completion, kind)) << kind;
    // A missing zsh skips only the syntax check; the text checks above have already run.
    if (std::system("command -v zsh >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no zsh to check the syntax with";
    // With -n zsh parses the file without running it.
    EXPECT_EQ(
        std::system(("zsh -n '" + BuildPath("packaging/cli/pxcctl.zsh-completion") + "'").c_str()),
        0);
}

TEST(CommandDocs, ATemplateNamesOnlyPartsThatExist) {
    std::string filled;
    std::string error;
    // One part stands on a line of its own and one inside a line, while the "@" of a bash array
    // expansion must come through untouched.
    ASSERT_TRUE(FillDocTemplate("a\n@PXC_BASH_COMMANDS@\nb @PXC_VALUE_OPTIONS@ c ${x[@]}\n",
                                &filled, &error))
        << error;
    // The commands are joined by spaces in table order, and the value options below by "|", as
    // alternatives in a bash case pattern.
    EXPECT_EQ(filled.rfind("a\nports info ", 0), 0u) << filled;
    EXPECT_TRUE(Has(filled, "\nb --port|")) << filled;
    EXPECT_TRUE(Has(filled, " c ${x[@]}\n")) << filled;
    // The second one lacks its closing "@" and must be refused too, not copied through as plain
    // text.
    for (const char* bad : {"@PXC_NOTHING@", "x @PXC_MAN_COMMANDS"}) {
        EXPECT_FALSE(FillDocTemplate(bad, &filled, &error)) << bad;
        EXPECT_TRUE(Has(error, "unknown part @PXC_")) << error;
    }
}

} // namespace
