/*
 * Describes the command line in three tables (options, exit statuses, commands) and makes the help
 * texts from them. Each table is built on first use and kept for the rest of the run, so the
 * pointers FindCommand and FindOption return stay valid. A command holds its options as a set of
 * bits; the functions walk Options() and test each entry against that set, so options appear in
 * table order. UsageLine makes the one-line form, HelpText and CommandHelpText the full pages,
 * with Wrapped, OptionLines and ExitLines laying out their lines.
 */
#include "CommandTable.h"

#include "ExitCode.h"

namespace {

// The options that talk to one controller, or to many at once.
constexpr unsigned kOneController = kOptPort | kOptTimeout;
// info, send and compare take this set; get, restore and name take the smaller one. UsageLine
// tells them apart by kOptAll, which makes it show --port as repeatable.
constexpr unsigned kManyControllers = kOneController | kOptAll | kOptJobs;

} // namespace

// Each entry is the bit, the long name, the short name or nullptr, the placeholder of the value or
// nullptr, and the summary. The placeholder is also what marks an option as taking a value for the
// completions. Summaries begin in lower case and have no full stop, because the man page and the
// reference add their own. The order of the entries is the order in usage lines, help and
// completions.
const std::vector<OptionEntry>& Options() {
    static const std::vector<OptionEntry> options = {
        {kOptPort, "--port", nullptr, "PATH",
         "the converter to use (else PXCCONFIG_PORT, else the port chosen in the window, else "
         "the first FTDI converter); give it again for each further controller"},
        {kOptAll, "--all", nullptr, nullptr, "every FTDI converter found, one controller each"},
        {kOptJobs, "--jobs", "-j", "N",
         "with several controllers, at most N at once (default: all of them)"},
        {kOptTimeout, "--timeout", nullptr, "SECS",
         "how long the controller has to answer each request (default 3, at most 600)"},
        {kOptJson, "--json", nullptr, nullptr, "the result as JSON on standard output"},
        {kOptCsv, "--csv", nullptr, nullptr,
         "a spreadsheet's table (CSV) on standard output: the setup (show), the controllers "
         "(info)"},
        {kOptVerify, "--verify", nullptr, nullptr,
         "read the configuration back and list every difference"},
        {kOptNoBackup, "--no-backup", nullptr, nullptr,
         "send without backing up the controller's configuration first, nor keeping a "
         "record (it still asks who the controller is, and refuses as send does)"},
        {kOptForce, "--force", nullptr, nullptr,
         "send a setup last verified on another controller, or with other splitters than "
         "the controller reports, and restore a backup read from another controller or from "
         "one not known (a controller replaced on site)"},
        {kOptInto, "--into", nullptr, "SETUP", "take the labels from this setup file"},
        {kOptOutput, "--output", "-o", "OUT", "the setup file to write"},
        {kOptPaths, "--paths", nullptr, nullptr,
         "only the paths, one a line: each converter's device and /dev/serial/by-id name "
         "(ports), each backup file (backups)"},
        {kOptNames, "--names", nullptr, nullptr,
         "only the names of the setups that have backups, one a line"},
        {kOptQuiet, "--quiet", "-q", nullptr,
         "nothing on standard output; errors still go to standard error"},
        {kOptHelp, "--help", "-h", nullptr, "the usage text (of the command, when one is given)"},
        {kOptVersion, "--version", nullptr, nullptr, "the program's version"},
    };
    return options;
}

// Each status has two texts: the summary goes into the help pages through ExitLines, the full
// sentence into the man page and the reference. Help lists statuses in this order, whatever order
// a command gives its own in. A code that a command names but this table lacks would get no line
// in that command's help.
const std::vector<ExitSpec>& ExitStatuses() {
    static const std::vector<ExitSpec> statuses = {
        {kExitDone, "done (and no differences)", "Done (and no differences)."},
        {kExitUsage, "the command line is wrong", "The command line is wrong."},
        {kExitPort, "no port, or it cannot be opened (in use by another program, permission, gone)",
         "No port, or it cannot be opened: in use by another program (named with its process "
         "id), permission denied, gone."},
        {kExitRefused,
         "the controller refused (its status named) or answered what cannot be used; send: a "
         "setup not meant for this controller; restore: another controller's backup",
         "The controller refused (its status named), or answered what cannot be used; send "
         "refuses a setup last verified on another controller, or with another number of "
         "splitters than the controller reports, without --force, and with several setups one "
         "was not sent; restore refuses a backup read from another controller (or from one not "
         "known) without --force."},
        {kExitNoAnswer, "no answer in time", "No answer in time."},
        {kExitDifferent, "verify, compare or diff found differences",
         "verify, compare or diff found differences."},
        {kExitFile,
         "a file cannot be read or written (standard output included), the setup fails the "
         "form's checks, or the memory ran out",
         "A file cannot be read or written (standard output included), the setup fails the "
         "form's checks, or the memory ran out."},
    };
    return statuses;
}

// The fields are the name typed, the Command value, the operands as the usage line shows them, the
// fewest and most operands, those limits in words, the options, the exit statuses, the summary,
// the description, an example and, where given, what completion offers for the operands. Operands,
// limits and wording are separate fields that have to agree: "SETUP [SETUP]..." goes with 1 and
// kMostSetupsSent. Options common to all commands are left out of the sets, since the code that
// prints or completes them adds kEveryCommand.
const std::vector<CommandEntry>& Commands() {
    // The order here is the order of the commands in help, the man page, the reference, the
    // completions and the lists CommandsTaking makes.
    static const std::vector<CommandEntry> commands = {
        {"ports",
         Command::Ports,
         "",
         0,
         0,
         "no file",
         kOptPort | kOptJson | kOptPaths,
         {kExitDone, kExitUsage, kExitPort},
         "every serial converter found; * marks the one used",
         "Every serial converter found: device path, /dev/serial/by-id name, USB vendor:product, "
         "serial number, whether it is FTDI and whether this user may open it (and how to put "
         "that right). The port that would be used is marked with *. Exits with 2 when there is "
         "no port to use.",
         "pxcctl ports"},
        {"info",
         Command::Info,
         "",
         0,
         0,
         "no file",
         kManyControllers | kOptJson | kOptCsv,
         {kExitDone, kExitUsage, kExitPort, kExitRefused, kExitNoAnswer},
         "firmware versions, splitter status and serial numbers",
         "Which controller answered (its firmware and its splitters' serial numbers, as the "
         "window's port pane names it; the log records its fingerprint), then firmware "
         "versions, splitter status and serial numbers, in the window's words; with "
         "--json as a record of fields, with the setup last verified on it (from the backups' "
         "records). With several controllers (--port given again, or --all), an inventory: one "
         "row per controller with its port, name, fingerprint, controller and splitter "
         "firmware, number of splitters and their states in short, and the setup last verified "
         "on it and when; --csv gives it as a spreadsheet's table, --json each one's record.",
         "pxcctl info --json > site-record.json"},
        {"get",
         Command::Get,
         "",
         0,
         0,
         "no file (the output is -o OUT.pxc)",
         kOneController | kOptJson | kOptInto | kOptOutput,
         {kExitDone, kExitUsage, kExitPort, kExitRefused, kExitNoAnswer, kExitFile},
         "the controller's configuration into a setup file",
         "The controller's configuration into the file OUT. The labels, which the controller "
         "does not hold, come from the setup file given with --into.",
         "pxcctl get --into site.pxc -o site.pxc"},
        {"send",
         Command::Send,
         "SETUP [SETUP]...",
         1,
         kMostSetupsSent,
         "one to 64 setup files",
         kManyControllers | kOptJson | kOptVerify | kOptNoBackup | kOptForce,
         {kExitDone, kExitUsage, kExitPort, kExitRefused, kExitNoAnswer, kExitDifferent, kExitFile},
         "program the controller: checks, backup, send, verdict",
         "The form's checks first (zone codes against the number of splitters and the audio "
         "class, duplicates within a group); any failure is printed in the form's words and "
         "nothing is sent; the file is never changed. Then the controller's configuration is "
         "backed up, as the window's Send and Verify does, into the window's data folder, the "
         "setup is sent and the controller's verdict shown. --verify reads the configuration "
         "back and lists every difference. With several controllers (--port given again, or "
         "--all), each is programmed at the same time with its own backup and log, and a table "
         "gives each one's verdict. Nothing is sent, with exit status 3, to a controller other "
         "than the one the setup was last verified on, or one that reports another number of "
         "splitters than the setup has, unless --force is given (a controller replaced on "
         "site); the first programming of a setup, and a controller that cannot be identified, "
         "are not refused so. With several setups, each controller (--port given again, or "
         "--all) gets the setup that was last verified on it: a controller none of them was "
         "verified on, a setup whose controller is not attached or was never verified, and two "
         "setups last verified on the same controller get nothing, and the table (port, "
         "controller, setup, backup, result) says why.",
         "pxcctl send site.pxc --verify"},
        {"compare",
         Command::Compare,
         "SETUP",
         1,
         1,
         "one setup file",
         kManyControllers | kOptJson,
         {kExitDone, kExitUsage, kExitPort, kExitRefused, kExitNoAnswer, kExitDifferent, kExitFile},
         "the differences between the file and the controller",
         "The differences between the setup file and the configuration the controller holds, "
         "field by field.",
         "pxcctl compare site.pxc"},
        {"backups",
         Command::Backups,
         "[SETUP]",
         0,
         1,
         "at most one setup",
         kOptJson | kOptPaths | kOptNames,
         {kExitDone, kExitUsage, kExitFile},
         "the backups of a setup (or of every setup), by controller",
         "The backups Send and Verify, Restore Backup, pxcctl send and pxcctl restore made in the "
         "window's data folder, of the setup SETUP (a setup file or its name) or of every "
         "setup: by setup and controller (its fingerprint, firmware and splitters' serial "
         "numbers), newest first, each with the local time it was taken, the program that took "
         "it, how the programming after it ended (verified, different, not read back, "
         "refused, not sent, not known) and its path. With --json, each backup's record; with "
         "--paths, only the backups' paths; with --names, only the setups' names.",
         "pxcctl backups site.pxc",
         Operands::BackedUpSetups},
        {"restore",
         Command::Restore,
         "BACKUP",
         1,
         1,
         "one backup file",
         kOneController | kOptJson | kOptNoBackup | kOptForce,
         {kExitDone, kExitUsage, kExitPort, kExitRefused, kExitNoAnswer, kExitDifferent, kExitFile},
         "put a backup back onto the controller it was read from",
         "Asks the controller who it is, and refuses a backup that was read from another "
         "controller (or whose controller is not known) unless --force is given; then Send and "
         "Verify's steps: the form's checks, a backup of what the controller holds now, the "
         "send, the controller's verdict and the read-back with every difference.",
         "pxcctl restore 2026-05-14_09-30-00Z.pxc --port /dev/ttyUSB0",
         Operands::BackupFiles},
        {"name",
         Command::Name,
         "[NAME]",
         0,
         1,
         "at most one name",
         kOneController | kOptJson,
         {kExitDone, kExitUsage, kExitPort, kExitRefused, kExitNoAnswer, kExitFile},
         "the attached controller's name, or give it one",
         "Asks the controller who it is and prints the name it was given (in the window, System "
         "Info > Name This Controller..., or here), or gives it the name NAME; an empty NAME "
         "(\"\") clears it. A name has at most 60 characters of those a label may hold, and "
         "names the controller, not the port: it shows in pxcctl's tables and records, the "
         "backups' records, the window's port pane, Restore Backup and the report. The names "
         "are kept in controller-names.json in the window's data folder. A controller none of "
         "whose splitters gives a serial number cannot be named (exit 3).",
         "pxcctl name \"North wing cabinet\" --port /dev/ttyUSB0",
         Operands::Text},
        {"diff",
         Command::Diff,
         "A B",
         2,
         2,
         "two setup files",
         kOptJson,
         {kExitDone, kExitUsage, kExitDifferent, kExitFile},
         "the differences between two setup files or backups",
         "The differences between two setup files, field by field. Either may be a backup "
         "(pxcctl backups lists them): a line before the differences says which setup and "
         "controller it is of, when it was taken and how the programming after it ended, and "
         "--json gives its record.",
         "pxcctl diff old.pxc new.pxc"},
        {"show",
         Command::Show,
         "SETUP",
         1,
         1,
         "one setup file",
         kOptJson | kOptCsv,
         {kExitDone, kExitUsage, kExitFile},
         "the whole setup as readable text",
         "The whole setup as readable text; with --json as the setup's JSON, with --csv as the "
         "table a spreadsheet opens (docs/setup-csv.md).",
         "pxcctl show site.pxc"},
        {"convert",
         Command::Convert,
         "IN OUT",
         2,
         2,
         "an input and an output file",
         0,
         {kExitDone, kExitUsage, kExitFile},
         ".pxc to .json or .csv and back (by the names' endings)",
         "A .pxc file to .json or .csv, or back. .pxc to .json to .pxc gives the same bytes, "
         "labels of any byte and stores longer than a setup's included. A .csv file is the table "
         "a spreadsheet opens (docs/setup-csv.md): .pxc to .csv to .pxc gives the same bytes for "
         "every setup the table can carry, and what it cannot is named on standard error. A "
         ".csv setup takes what its table leaves out from a new setup.",
         "pxcctl convert site.pxc site.json",
         Operands::ConvertedFiles},
        {"help",
         Command::Help,
         "[COMMAND]",
         0,
         1,
         "at most one command",
         0,
         {kExitDone, kExitUsage},
         "this text, or one command's",
         "The usage text of pxcctl, or "
         "of one command: its options, exit statuses and an example.",
         "pxcctl help send",
         Operands::CommandNames},
    };
    return commands;
}

// Compares whole names, so a shortened name or one in other case gives nullptr. The pointer leads
// into the table and is not the caller's to delete.
const CommandEntry* FindCommand(const std::string& name) {
    for (const CommandEntry& command : Commands()) {
        if (name == command.name)
            return &command;
    }
    return nullptr;
}

// Matches the long or the short spelling with its dashes, as in "--jobs" or "-j"; a word that
// joins option and value, such as "--port=X", gives nullptr.
const OptionEntry* FindOption(const std::string& name) {
    for (const OptionEntry& entry : Options()) {
        // shortName is tested before it is compared, because comparing a string with a null
        // pointer is undefined.
        if (name == entry.name || (entry.shortName && name == entry.shortName))
            return &entry;
    }
    return nullptr;
}

// Gives the names in table order as a phrase: kOptCsv gives "info and show", kOptTimeout "info,
// get, send, compare, restore and name", kOptInto just "get". An option in no command's set gives
// an empty text, so the man page and the reference deal with --version and the common options
// before asking.
std::string CommandsTaking(Option option) {
    std::vector<std::string> names;
    for (const CommandEntry& command : Commands()) {
        if (command.options & option)
            names.push_back(command.name);
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last name gets " and " before it, also when it is the second of two; a single name
        // gets no separator.
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

namespace {

// prefix, then the words of text, in lines of at most width characters; lines after the
// first begin with indent spaces.
std::string Wrapped(const std::string& prefix, const std::string& text, std::size_t width,
                    std::size_t indent) {
    std::string out;
    std::string line = prefix;
    bool fresh = true; // nothing of text on this line yet
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        // A line may reach width exactly; the 1 is the space before the word. With width 90, a
        // line of 84 characters still takes a word of 5 (84 + 1 + 5 = 90) but not one of 6. The
        // first word of a line is put down whatever its length, so an overlong word sticks out
        // instead of leaving an empty line before it.
        if (!fresh && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.assign(indent, ' ');
            fresh = true;
        }
        line += (fresh ? "" : " ") + word;
        fresh = false;
        // Past the space or, after the last word, past the end, which stops the loop. Empty text
        // leaves just the prefix and a line feed.
        start = end + 1;
    }
    return out + line + "\n";
}

// The short form comes first and the value once, at the end: "-j, --jobs N", or "--port PATH"
// where there is no short form.
std::string Spelling(const OptionEntry& entry) {
    std::string text =
        entry.shortName ? std::string(entry.shortName) + ", " + entry.name : entry.name;
    if (entry.value)
        text += std::string(" ") + entry.value;
    return text;
}

// "  --port PATH      the converter to use ...": name column, then the summary.
std::string OptionLines(unsigned options) {
    std::string text;
    for (const OptionEntry& entry : Options()) {
        if (!(options & entry.option))
            continue;
        std::string name = "  " + Spelling(entry);
        // Summaries start 22 characters in. "  --port PATH" has 13 and gets 9 spaces; a name of 22
        // or more would get a single space, so that name and summary never touch. Wrapped takes
        // the same 22 as its indent, which puts further lines under the summary.
        name.resize(name.size() < 22 ? 22 : name.size() + 1, ' ');
        text += Wrapped(name, entry.summary, 90, 22);
    }
    return text;
}

std::string ExitLines(const std::vector<int>& codes) {
    std::string text;
    // The table is the outer loop, so the lines come in its order even when codes is not sorted; a
    // code given twice would get two lines.
    for (const ExitSpec& exit : ExitStatuses()) {
        for (const int code : codes) {
            if (code == exit.code)
                text += "  " + std::to_string(exit.code) + "  " + exit.summary + "\n";
        }
    }
    return text;
}

} // namespace

// Builds the line in four steps: program and command, operands, the command's own options, then
// -q. Fixed words go through style.literal and words the user replaces through style.placeholder,
// while brackets, dots and spaces stay outside both; a style function that is not set leaves the
// text plain. For get the plain result is "pxcctl get [--port PATH] [--timeout SECS] [--json]
// [--into SETUP] -o OUT [-q]".
std::string UsageLine(const CommandEntry& command, const UsageStyle& style) {
    const auto literal = [&](const std::string& text) {
        return style.literal ? style.literal(text) : text;
    };
    const auto placeholder = [&](const std::string& text) {
        return style.placeholder ? style.placeholder(text) : text;
    };
    std::string line = literal("pxcctl") + " " + literal(command.name);
    // "[COMMAND]", "A B": each word a placeholder, the brackets as they are.
    const std::string operands = command.operands;
    // Operands must be parted by exactly one space: a second one would make an empty word, and
    // front() below needs at least one character.
    for (std::size_t start = 0; start < operands.size();) {
        std::size_t end = operands.find(' ', start);
        if (end == std::string::npos)
            end = operands.size();
        std::string word = operands.substr(start, end - start);
        // "[SETUP]...": any number more.
        const bool more = word.ends_with("...");
        if (more)
            word.resize(word.size() - 3);
        // The dots are off by now, so "[SETUP]..." has become "[SETUP]"; the substr takes the 5
        // characters between the brackets, and brackets and dots are put back around the styled
        // word.
        const bool optional = word.front() == '[';
        line += " " +
                (optional ? "[" + placeholder(word.substr(1, word.size() - 2)) + "]"
                          : placeholder(word)) +
                (more ? "..." : "");
        start = end + 1;
    }
    for (const OptionEntry& entry : Options()) {
        if (!(command.options & entry.option))
            continue;
        // The one option shown without brackets: get takes no operands, so its output file has to
        // come from -o.
        const bool required = entry.option == kOptOutput && command.command == Command::Get;
        std::string word = literal(entry.shortName ? entry.shortName : entry.name);
        if (entry.value)
            word += " " + placeholder(entry.value);
        // Where several controllers are allowed --port may be given again, so send shows "[--port
        // PATH]..." and get "[--port PATH]".
        if (entry.option == kOptPort && (command.options & kOptAll))
            word = "[" + word + "]...";
        else if (!required)
            word = "[" + word + "]";
        line += " " + word;
    }
    // -q is written out here because no command lists kOptQuiet in its own set, so the loop above
    // does not reach it.
    return line + " [" + literal("-q") + "]";
}

// Builds the page for the whole program: usage, a line for each command, the options and the exit
// statuses. Only the option lines are wrapped; the fixed texts are broken by hand, and a command's
// summary stays on one line whatever its length, so it should be short.
std::string HelpText() {
    std::string text = "Usage: pxcctl [OPTIONS] COMMAND [FILES]\n"
                       "       pxcctl help COMMAND\n\n"
                       "The command-line programmer of QR7 Paxmere Programmer 2 (pxcconfig), for "
                       "scripts and\nworkshops: the same port, checks and texts as the window.\n\n"
                       "Commands:\n";
    for (const CommandEntry& command : Commands()) {
        std::string name = std::string("  ") + command.name;
        if (*command.operands)
            name += std::string(" ") + command.operands;
        // The same column rule as in OptionLines. "  send SETUP [SETUP]..." has 23 characters, so
        // it is filled to 24 and its summary starts two columns further right than the others.
        name.resize(name.size() < 22 ? 22 : name.size() + 1, ' ');
        text += name + command.summary + "\n";
    }
    text += "\nA setup file whose name ends in .json holds the setup as JSON; any other is a .pxc "
            "file.\n\nOptions (pxcctl help COMMAND says which a command takes):\n";
    // Starts with the options that no command lists, the common ones and --version, and adds each
    // command's own. A bit set by several commands still gives one line, as OptionLines walks the
    // table.
    unsigned all = kEveryCommand | kOptVersion;
    for (const CommandEntry& command : Commands())
        all |= command.options;
    text += OptionLines(all);
    std::vector<int> codes;
    for (const ExitSpec& exit : ExitStatuses())
        codes.push_back(exit.code);
    text += "\nExit status:\n" + ExitLines(codes) +
            "With several controllers, the worst of theirs: a failure before differences before "
            "0.\n\nWhat pxcctl sends and receives is written to the keystroke log folder, one "
            "file per run.\nSee man pxcctl.\n";
    return text;
}

// Usage and description are wrapped at 90 characters; the indent of 7 is the length of "Usage: ",
// so further lines stand under the program's name. The common options are added to the command's
// own, but not --version, which goes with no command. Exit statuses are just those the command
// lists.
std::string CommandHelpText(const CommandEntry& command) {
    return Wrapped("Usage: ", UsageLine(command), 90, 7) + "\n" +
           Wrapped("", command.description, 90, 0) + "\nOptions:\n" +
           OptionLines(command.options | kEveryCommand) + "\nExit status:\n" +
           ExitLines(command.exits) + "\nExample:\n  " + command.example + "\n";
}
