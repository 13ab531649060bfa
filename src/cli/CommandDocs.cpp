/*
 * Builds the parts of the man page, the bash and zsh completions and the Markdown reference that
 * follow the command table, and writes them into a template. The generators take their words from
 * Options(), Commands() and ExitStatuses(), and descriptions are escaped for their format by
 * RoffText, MarkdownText or ZshDescribed. Parts() runs all generators on its first call and keeps
 * the texts; FillDocTemplate copies the template and puts the matching text in place of each
 * marked name.
 */
#include "CommandDocs.h"

#include "CommandTable.h"

#include <map>

namespace {

// The font marks are added after the escaping, since RoffText would turn their backslashes into
// printed ones.
std::string Bold(const std::string& text) {
    return "\\fB" + RoffText(text) + "\\fR";
}

std::string Italic(const std::string& text) {
    return "\\fI" + RoffText(text) + "\\fR";
}

// Every spelling of every option a command takes, those of all commands included.
std::string OptionWords(unsigned options, const char* separator) {
    std::string words;
    // Words come in the order of the option table, long spelling before short: the bits of jobs
    // and output give "--jobs -j --output -o" with a space as separator.
    for (const OptionEntry& entry : Options()) {
        if (!(options & entry.option))
            continue;
        for (const char* name : {entry.name, entry.shortName}) {
            if (!name)
                continue;
            if (!words.empty())
                words += separator;
            words += name;
        }
    }
    return words;
}

std::string ExitCodes(const std::vector<int>& codes) {
    std::string text;
    for (const int code : codes)
        text += (text.empty() ? "" : ", ") + std::to_string(code);
    return text;
}

std::string ManCommands() {
    const UsageStyle roff{Bold, Italic};
    std::string text;
    for (const CommandEntry& command : Commands()) {
        // The line starts with Bold("pxcctl"), 12 characters with its font marks, so the cut below
        // drops 13 with the space.
        const std::string usage = UsageLine(command, roff);
        // Without "pxcctl " in front: the section lists commands.
        text += ".TP\n" + usage.substr(Bold("pxcctl").size() + 1) + "\n" +
                RoffText(command.description) + "\n.br\nExit status: " + ExitCodes(command.exits) +
                ". Example: " + Bold(command.example) + "\n";
    }
    return text;
}

std::string ManOptions() {
    std::string text;
    for (const OptionEntry& entry : Options()) {
        text += ".TP\n";
        if (entry.shortName)
            text += Bold(entry.shortName) + ", ";
        text += Bold(entry.name);
        if (entry.value)
            text += " " + Italic(entry.value);
        // Summaries in the table begin in lower case and have no full stop, as the help shows
        // them; here each becomes a sentence. The cast to unsigned char keeps toupper within the
        // values it is defined for.
        std::string summary = entry.summary;
        summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
        // --version is in no command's option set, so CommandsTaking would give an empty text for
        // it.
        text += "\n" + RoffText(summary + ".") + "\n.br\nCommands: " +
                RoffText(entry.option & kEveryCommand  ? "all"
                         : entry.option == kOptVersion ? "none (pxcctl --version)"
                                                       : CommandsTaking(entry.option)) +
                ".\n";
    }
    return text;
}

std::string ManExitStatus() {
    std::string text;
    for (const ExitSpec& exit : ExitStatuses())
        text +=
            ".TP\n" + Bold(std::to_string(exit.code)) + "\n" + RoffText(exit.description) + "\n";
    return text;
}

// Markdown for the reference page (docs/pxcctl.md): text with every mark Markdown would take
// as one escaped, and code spans.
std::string MarkdownText(const std::string& text) {
    std::string markdown;
    for (const char c : text) {
        if (c == '\\' || c == '*' || c == '_' || c == '`' || c == '<' || c == '[' || c == ']')
            markdown += '\\';
        markdown += c;
    }
    return markdown;
}

// The text is not escaped, since Markdown shows a backslash in a code span as it is; a backtick in
// it would end the span.
std::string Code(const std::string& text) {
    return "`" + text + "`";
}

std::string MarkdownCommands() {
    std::string text;
    for (const CommandEntry& command : Commands()) {
        text += "### " + std::string(command.name) + "\n\n    " + UsageLine(command) + "\n\n" +
                MarkdownText(command.description) + "\n\nExit status: " + ExitCodes(command.exits) +
                ". Example: " + Code(command.example) + "\n\n";
    }
    return text;
}

std::string MarkdownOptions() {
    std::string text;
    for (const OptionEntry& entry : Options()) {
        text += "- ";
        if (entry.shortName)
            text += Code(entry.shortName) + ", ";
        text += Code(entry.value ? entry.name + std::string(" ") + entry.value : entry.name);
        text += ": " + MarkdownText(entry.summary) + ". Commands: " +
                (entry.option & kEveryCommand  ? "all"
                 : entry.option == kOptVersion ? "none (" + Code("pxcctl --version") + ")"
                                               : CommandsTaking(entry.option)) +
                ".\n";
    }
    return text;
}

std::string MarkdownExitStatus() {
    std::string text;
    for (const ExitSpec& exit : ExitStatuses())
        text += "- **" + std::to_string(exit.code) + "**: " + MarkdownText(exit.description) + "\n";
    return text;
}

std::string CommandNames() {
    std::string names;
    for (const CommandEntry& command : Commands())
        names += (names.empty() ? "" : " ") + std::string(command.name);
    return names;
}

// "    send) printf '%s\n' --port ... ;;", then the words before a command.
std::string BashOptions() {
    std::string text;
    // kEveryCommand is added because the commands' own sets leave those options out. The last
    // case, *, serves any other word and is the one that offers --version.
    for (const CommandEntry& command : Commands())
        text += "    " + std::string(command.name) + ") printf '%s\\n' " +
                OptionWords(command.options | kEveryCommand, " ") + " ;;\n";
    return text + "    *) printf '%s\\n' " + OptionWords(kEveryCommand | kOptVersion, " ") +
           " ;;\n";
}

// "name:summary" for zsh's _describe, single-quoted: the summary's colons escaped.
std::string ZshDescribed(const std::string& name, const std::string& summary) {
    // A quote within single quotes has to close them, stand escaped and open them again: command's
    // becomes command'\''s. The name is written as it is, so it may hold neither a quote nor a
    // colon.
    std::string quoted = "'" + name + ":";
    for (const char c : summary) {
        if (c == '\'')
            quoted += "'\\''";
        else if (c == ':')
            quoted += "\\:";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string ZshCommands() {
    std::string text;
    for (const CommandEntry& command : Commands())
        text += "        " + ZshDescribed(command.name, command.summary) + "\n";
    return text;
}

std::string ZshOptions() {
    std::string text;
    for (const CommandEntry& command : Commands())
        text += "        " + std::string(command.name) + ") options=(" +
                OptionWords(command.options | kEveryCommand, " ") + ") ;;\n";
    return text + "        *) options=(" + OptionWords(kEveryCommand | kOptVersion, " ") + ") ;;\n";
}

// The word each template's completion of operands is chosen by.
const char* OperandsWord(Operands operands) {
    switch (operands) {
    case Operands::SetupFiles:
        return "setup-files";
    case Operands::ConvertedFiles:
        return "converted-files";
    case Operands::BackedUpSetups:
        return "backed-up-setups";
    case Operands::BackupFiles:
        return "backup-files";
    case Operands::CommandNames:
        return "commands";
    case Operands::Text:
        return "text";
    }
    // Reached only by a value outside the enumeration; with no default above, a compiler can warn
    // of an enumerator left out.
    return "setup-files";
}

// "    convert) operands=converted-files ;;" for each command whose operands are not setup
// files, for a case in either shell.
std::string OperandKinds() {
    std::string text;
    for (const CommandEntry& command : Commands()) {
        if (command.completes != Operands::SetupFiles)
            text += "    " + std::string(command.name) +
                    ") operands=" + OperandsWord(command.completes) + " ;;\n";
    }
    return text;
}

// The bar joins the spellings into one case pattern, now
// --port|--jobs|-j|--timeout|--into|--output|-o. An option gets in by having a value placeholder
// in the table.
std::string ValueOptions() {
    unsigned valued = 0;
    for (const OptionEntry& entry : Options()) {
        if (entry.value)
            valued |= entry.option;
    }
    return OptionWords(valued, "|");
}

// The parts; each block ends with a line feed, each one-line part has none.
const std::map<std::string, std::string>& Parts() {
    // Keyed by the name without its @PXC_ and closing @. FillDocTemplate tells a block from a
    // one-line part by the last character, so a generator must keep to the rule on line feeds.
    static const std::map<std::string, std::string> parts = {
        {"MAN_COMMANDS", ManCommands()},      {"MAN_OPTIONS", ManOptions()},
        {"MAN_EXIT_STATUS", ManExitStatus()}, {"BASH_COMMANDS", CommandNames()},
        {"BASH_OPTIONS", BashOptions()},      {"ZSH_COMMANDS", ZshCommands()},
        {"ZSH_OPTIONS", ZshOptions()},        {"VALUE_OPTIONS", ValueOptions()},
        {"OPERAND_KINDS", OperandKinds()},    {"MD_COMMANDS", MarkdownCommands()},
        {"MD_OPTIONS", MarkdownOptions()},    {"MD_EXIT_STATUS", MarkdownExitStatus()},
    };
    return parts;
}

} // namespace

// A dot or quote at a line's start gets \& in front, which prints nothing but keeps roff from
// reading a request; a backslash becomes \e and a dash \-. The first character counts as a line
// start, so ".x -y" gives "\&.x \-y".
std::string RoffText(const std::string& text) {
    std::string roff;
    bool lineStart = true;
    for (const char c : text) {
        if (lineStart && (c == '.' || c == '\''))
            roff += "\\&";
        if (c == '\\')
            roff += "\\e";
        else if (c == '-')
            roff += "\\-";
        else
            roff += c;
        lineStart = c == '\n';
    }
    return roff;
}

// Goes through the template once, from mark to mark; a part that was put in is not searched for
// marks again. filled is cleared first, so it must not be the string that text refers to. On false
// it holds what was written before the bad name.
bool FillDocTemplate(const std::string& text, std::string* filled, std::string* error) {
    static const std::string kOpen = "@PXC_";
    filled->clear();
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find(kOpen, at);
        if (open == std::string::npos) {
            *filled += text.substr(at);
            break;
        }
        const std::size_t close = text.find('@', open + kOpen.size());
        // Without a closing @, up to 40 characters after the opening go into the error, to help
        // find the place.
        const std::string name =
            close == std::string::npos
                ? text.substr(open + kOpen.size(), 40)
                : text.substr(open + kOpen.size(), close - open - kOpen.size());
        const auto part = Parts().find(name);
        if (close == std::string::npos || part == Parts().end()) {
            *error = "unknown part " + kOpen + name + "@ in the template";
            return false;
        }
        *filled += text.substr(at, open - at) + part->second;
        // A block on a line of its own brings its own line feed in place of the line's.
        const bool block = !part->second.empty() && part->second.back() == '\n';
        // In "A\n@PXC_BASH_OPTIONS@\nB" the block's line feed replaces the template's, and B
        // follows directly. Inside a line, or at the end of a template with no last line feed,
        // only the mark itself is skipped.
        const bool wholeLine = (open == 0 || text[open - 1] == '\n') && close + 1 < text.size() &&
                               text[close + 1] == '\n';
        at = block && wholeLine ? close + 2 : close + 1;
    }
    return true;
}
