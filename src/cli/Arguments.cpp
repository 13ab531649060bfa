#include "Arguments.h"

#include <algorithm>
#include <cstdint>

namespace {

struct CommandEntry {
    const char* name;
    Command command;
    std::size_t operands;
    const char* operandNames; // for the error when they do not match
    bool talks;               // uses the port (--port, --timeout)
    bool json;                // takes --json
};

constexpr CommandEntry kCommands[] = {
    {"ports", Command::Ports, 0, "no file", false, true},
    {"info", Command::Info, 0, "no file", true, true},
    {"get", Command::Get, 0, "no file (the output is -o OUT.pxc)", true, true},
    {"send", Command::Send, 1, "one setup file", true, false},
    {"compare", Command::Compare, 1, "one setup file", true, true},
    {"diff", Command::Diff, 2, "two setup files", false, true},
    {"show", Command::Show, 1, "one setup file", false, true},
    {"convert", Command::Convert, 2, "an input and an output file", false, false},
    {"help", Command::Help, 0, "nothing", false, false},
};

const CommandEntry* FindCommand(const std::string& name) {
    for (const CommandEntry& entry : kCommands) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}

// An argument as it can stand inside a one-line message.
std::string Shown(const std::string& text) {
    std::string shown;
    for (const char c : text.substr(0, 80)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            static const char kHex[] = "0123456789abcdef";
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 15];
        } else {
            shown += c;
        }
    }
    return text.size() > 80 ? shown + "..." : shown;
}

// Seconds as digits with at most three decimals, above 0 and at most kMaxTimeoutSeconds.
bool ParseSeconds(const std::string& text, std::chrono::milliseconds* value) {
    const std::size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    const auto digits = [](const std::string& part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || whole.size() > 4 || !digits(whole) || !digits(fraction) ||
        fraction.size() > 3 || (dot != std::string::npos && fraction.empty()))
        return false;
    std::int64_t ms = std::stoll(whole) * 1000;
    std::string thousandths = fraction;
    thousandths.resize(3, '0');
    ms += std::stoll(thousandths);
    if (ms <= 0 || ms > std::int64_t{kMaxTimeoutSeconds} * 1000)
        return false;
    *value = std::chrono::milliseconds(ms);
    return true;
}

class Parser {
public:
    Parser(const std::vector<std::string>& args, Arguments* parsed, std::string* error)
        : m_args(args), m_parsed(parsed), m_error(error) {}

    bool Run() {
        bool optionsEnded = false;
        for (m_index = 0; m_index < m_args.size(); ++m_index) {
            const std::string& arg = m_args[m_index];
            if (!optionsEnded && arg == "--") {
                optionsEnded = true;
            } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
                if (!Option(arg))
                    return false;
            } else if (!Word(arg)) {
                return false;
            }
        }
        if (m_help) {
            m_parsed->command = Command::Help;
            return true;
        }
        if (m_version) {
            m_parsed->command = Command::Version;
            return true;
        }
        return Check();
    }

private:
    bool Fail(const std::string& message) {
        *m_error = message;
        return false;
    }

    bool Word(const std::string& arg) {
        if (!m_entry) {
            m_entry = FindCommand(arg);
            if (!m_entry)
                return Fail("unknown command \"" + Shown(arg) + "\" (see pxcctl --help)");
            m_parsed->command = m_entry->command;
            return true;
        }
        if (arg.empty())
            return Fail("an empty file name was given");
        m_parsed->operands.push_back(arg);
        return true;
    }

    // The value of an option: after "=", or the next argument, which must not be an option.
    bool Value(const std::string& name, const std::string* inline_, std::string* value) {
        if (inline_) {
            *value = *inline_;
        } else if (m_index + 1 < m_args.size() &&
                   (m_args[m_index + 1].empty() || m_args[m_index + 1][0] != '-')) {
            *value = m_args[++m_index];
        } else {
            return Fail(name + " needs a value");
        }
        if (value->empty())
            return Fail(name + " needs a value");
        return true;
    }

    bool Once(const std::string& name) {
        if (std::find(m_seen.begin(), m_seen.end(), name) != m_seen.end())
            return Fail(name + " is given twice");
        m_seen.push_back(name);
        return true;
    }

    bool Option(const std::string& arg) {
        const std::size_t equals = arg.find('=');
        const bool isLong = arg.compare(0, 2, "--") == 0;
        std::string name = isLong ? arg.substr(0, equals) : arg;
        // Short and long spellings are one option.
        if (name == "-q")
            name = "--quiet";
        else if (name == "-h")
            name = "--help";
        std::string inlineValue;
        const std::string* inline_ = nullptr;
        if (isLong && equals != std::string::npos) {
            inlineValue = arg.substr(equals + 1);
            inline_ = &inlineValue;
        }
        const auto flag = [&](bool* target) {
            if (inline_)
                return Fail(name + " takes no value");
            if (!Once(name))
                return false;
            *target = true;
            return true;
        };
        if (name == "--help")
            return flag(&m_help);
        if (name == "--version")
            return flag(&m_version);
        if (name == "--quiet")
            return flag(&m_parsed->quiet);
        if (name == "--json")
            return flag(&m_parsed->json);
        if (name == "--verify")
            return flag(&m_parsed->verify);
        if (name == "--no-backup")
            return flag(&m_parsed->noBackup);
        std::string value;
        if (name == "--port")
            return Once(name) && Value(name, inline_, &m_parsed->port);
        if (name == "--into")
            return Once(name) && Value(name, inline_, &m_parsed->into);
        if (name == "-o" || name == "--output")
            return Once("-o") && Value(name, inline_, &m_parsed->output);
        if (name == "--timeout") {
            if (!Once(name) || !Value(name, inline_, &value))
                return false;
            if (!ParseSeconds(value, &m_parsed->timeout))
                return Fail("--timeout takes seconds above 0 and at most " +
                            std::to_string(kMaxTimeoutSeconds) + ", such as 3 or 0.5, not \"" +
                            Shown(value) + "\"");
            return true;
        }
        return Fail("unknown option \"" + Shown(name) + "\" (see pxcctl --help)");
    }

    // Each option belongs to the commands that use it.
    bool Check() {
        if (!m_entry)
            return Fail("no command given (see pxcctl --help)");
        const std::string command = m_entry->name;
        if (m_parsed->operands.size() != m_entry->operands)
            return Fail(command + " takes " + m_entry->operandNames + ", not " +
                        std::to_string(m_parsed->operands.size()));
        const auto only = [&](bool given, const char* option, bool allowed, const char* owners) {
            return !given || allowed ||
                   Fail(std::string(option) + " is for " + owners + ", not " + command);
        };
        const Command c = m_entry->command;
        return only(!m_parsed->port.empty(), "--port", m_entry->talks || c == Command::Ports,
                    "ports, info, get, send and compare") &&
               only(m_parsed->timeout.count() > 0, "--timeout", m_entry->talks,
                    "info, get, send and compare") &&
               only(m_parsed->json, "--json", m_entry->json,
                    "ports, info, get, compare, diff and show") &&
               only(m_parsed->verify, "--verify", c == Command::Send, "send") &&
               only(m_parsed->noBackup, "--no-backup", c == Command::Send, "send") &&
               only(!m_parsed->into.empty(), "--into", c == Command::Get, "get") &&
               only(!m_parsed->output.empty(), "-o", c == Command::Get, "get") &&
               (c != Command::Get || !m_parsed->output.empty() ||
                Fail("get needs -o OUT.pxc, the file to write"));
    }

    const std::vector<std::string>& m_args;
    Arguments* m_parsed;
    std::string* m_error;
    std::size_t m_index = 0;
    const CommandEntry* m_entry = nullptr;
    std::vector<std::string> m_seen;
    bool m_help = false;
    bool m_version = false;
};

} // namespace

bool ParseArguments(const std::vector<std::string>& args, Arguments* parsed, std::string* error) {
    *parsed = Arguments();
    Parser parser(args, parsed, error);
    return parser.Run();
}

std::string HelpText() {
    return R"(Usage: pxcctl [OPTIONS] COMMAND [FILES]

The command-line programmer of QR7 Paxmere Programmer 2 (pxcconfig), for scripts and
workshops: the same port, checks and texts as the window.

Commands:
  ports                        every serial converter found; * marks the one used
  info                         firmware versions, splitter status and serial numbers
  get [--into SETUP] -o OUT    the controller's configuration into a setup file; the
                               labels (which the controller does not hold) from SETUP
  send SETUP [--verify] [--no-backup]
                               the form's checks, a backup of the controller's
                               configuration, the send and the controller's verdict;
                               --verify reads it back and lists differences
  compare SETUP                the differences between the file and the controller
  diff A B                     the differences between two setup files
  show SETUP                   the whole setup as readable text
  convert IN OUT               .pxc to .json and back (by the names' endings)

A setup file whose name ends in .json holds the setup as JSON; any other is a .pxc file.

Options:
  --port PATH      the converter to use (else PXCCONFIG_PORT, else the port chosen in the
                   window, else the first FTDI converter)
  --timeout SECS   how long the controller has to answer each request (default 3)
  --json           JSON on standard output (ports, info, get, compare, diff, show)
  -q, --quiet      nothing on standard output; errors still go to standard error
  -h, --help       this text
  --version        the program's version

Exit status:
  0  done (and no differences)
  1  the command line is wrong
  2  no port, or it cannot be opened (in use by another program, permission, gone)
  3  the controller refused (its status named) or answered what cannot be used
  4  no answer in time
  5  verify, compare or diff found differences
  6  a file cannot be read or written (standard output included), the setup fails
     the form's checks, or the memory ran out

What pxcctl sends and receives is written to the keystroke log folder, one file per run.
See man pxcctl.
)";
}
