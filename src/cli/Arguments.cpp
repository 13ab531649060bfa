/*
 * Turns the argument list into a filled Arguments or a one-line error. One pass sorts the
 * arguments into command, operands and options, and reports unknown spellings and bad values as it
 * meets them. Rules that need the whole line, such as whether the command takes an option, wait
 * until the pass ends, because an option may come before its command. Help and version requests
 * skip those later rules. The result is built in place, so after a failure it may be partly
 * filled.
 */
#include "Arguments.h"

#include <algorithm>
#include <cstdint>

namespace {

// An argument as it can stand inside a one-line message.
std::string Shown(const std::string& text) {
    std::string shown;
    for (const char c : text.substr(0, 80)) {
        const auto byte = static_cast<unsigned char>(c);
        // A line feed becomes \x0a, which keeps the message on one line. Bytes from 0x80 up pass
        // unchanged, so UTF-8 names stay readable.
        if (byte < 0x20 || byte == 0x7F) {
            static const char kHex[] = "0123456789abcdef";
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 15];
        } else {
            shown += c;
        }
    }
    // The limit counts input bytes before escaping, so 80 control bytes still show as 320
    // characters.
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
    // The length tests keep stoll within range. An empty part passes digits(), so ".5" and "5."
    // need their own tests to be refused.
    if (whole.empty() || whole.size() > 4 || !digits(whole) || !digits(fraction) ||
        fraction.size() > 3 || (dot != std::string::npos && fraction.empty()))
        return false;
    std::int64_t ms = std::stoll(whole) * 1000;
    // Padding on the right turns the fraction into milliseconds: "0.5" gives "5", then "500", so
    // 500 ms in all; no fraction gives "000".
    std::string thousandths = fraction;
    thousandths.resize(3, '0');
    ms += std::stoll(thousandths);
    // 600 passes and 600.001 does not. Zero must fail, because a timeout of 0 in Arguments means
    // that none was given.
    if (ms <= 0 || ms > std::int64_t{kMaxTimeoutSeconds} * 1000)
        return false;
    *value = std::chrono::milliseconds(ms);
    return true;
}

// Keeps a reference to the arguments and the caller's two pointers, so it must not outlive them.
// Good for one Run, as the options seen are not reset.
class Parser {
public:
    Parser(const std::vector<std::string>& args, Arguments* parsed, std::string* error)
        : m_args(args), m_parsed(parsed), m_error(error) {}

    bool Run() {
        bool optionsEnded = false;
        for (m_index = 0; m_index < m_args.size(); ++m_index) {
            const std::string& arg = m_args[m_index];
            // Just the first "--" is dropped; a second one is an ordinary word, as is a lone "-".
            if (!optionsEnded && arg == "--") {
                optionsEnded = true;
            } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
                if (!ParseOption(arg))
                    return false;
            } else if (!Word(arg)) {
                return false;
            }
        }
        // Reached only when the pass met no error, so an unknown option fails even beside --help.
        // Tested before the version, so help wins when both are given.
        if (m_given & kOptHelp) {
            // pxcctl COMMAND --help: that command's text; the rest of the line is not checked.
            m_parsed->helpTopic = m_entry && m_entry->command != Command::Help ? m_entry->name : "";
            m_parsed->command = Command::Help;
            return true;
        }
        if (m_given & kOptVersion) {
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
        // An empty name clears a controller's; an empty file name is a mistake.
        if (arg.empty() && m_entry->command != Command::Name)
            return Fail("an empty file name was given");
        m_parsed->operands.push_back(arg);
        return true;
    }

    // The value of an option: after "=", or the next argument, which must not be an option.
    bool Value(const std::string& name, const std::string* inline_, std::string* value) {
        // Taking the next argument moves m_index past it, so Run does not see it again as a word.
        // A value that begins with "-" has to follow "=": --into=-x is taken, --into -x is not.
        if (inline_) {
            *value = *inline_;
        } else if (m_index + 1 < m_args.size() &&
                   (m_args[m_index + 1].empty() || m_args[m_index + 1][0] != '-')) {
            *value = m_args[++m_index];
        } else {
            return Fail(name + " needs a value");
        }
        // Catches both --port= and an empty next argument, which the test above lets through.
        if (value->empty())
            return Fail(name + " needs a value");
        return true;
    }

    bool ParseOption(const std::string& arg) {
        const std::size_t equals = arg.find('=');
        const bool isLong = arg.compare(0, 2, "--") == 0;
        // Short options are looked up exactly as typed: -j4 is sought as "-j4", not split into
        // option and value.
        const std::string typed = isLong ? arg.substr(0, equals) : arg;
        const OptionEntry* entry = FindOption(typed);
        if (!entry)
            return Fail("unknown option \"" + Shown(typed) + "\" (see pxcctl --help)");
        // Short and long spellings are one option; the messages use the one typed first.
        const Option option = entry->option;
        // The output option is always called "-o" in messages, and a flag with a short spelling
        // goes by the table's name; the others keep the spelling typed.
        const std::string name =
            option == kOptOutput ? "-o" : (entry->value || !entry->shortName ? typed : entry->name);
        std::string inlineValue;
        const std::string* inline_ = nullptr;
        if (isLong && equals != std::string::npos) {
            inlineValue = arg.substr(equals + 1);
            inline_ = &inlineValue;
        }
        // Both spellings set the same bit, so "twice" is noticed across them. --port may repeat to
        // name several controllers; Valued refuses a repeated port instead.
        if ((m_given & option) && option != kOptPort)
            return Fail(name + " is given twice");
        m_given |= option;
        m_names.push_back({option, name});
        if (!entry->value) {
            if (inline_)
                return Fail(name + " takes no value");
            Flag(option);
            return true;
        }
        std::string value;
        if (!Value(typed, inline_, &value))
            return false;
        return Valued(option, typed, value);
    }

    void Flag(Option option) {
        switch (option) {
        case kOptAll:
            m_parsed->all = true;
            break;
        case kOptJson:
            m_parsed->json = true;
            break;
        case kOptCsv:
            m_parsed->csv = true;
            break;
        case kOptVerify:
            m_parsed->verify = true;
            break;
        case kOptNoBackup:
            m_parsed->noBackup = true;
            break;
        case kOptForce:
            m_parsed->force = true;
            break;
        case kOptPaths:
            m_parsed->paths = true;
            break;
        case kOptNames:
            m_parsed->names = true;
            break;
        case kOptQuiet:
            m_parsed->quiet = true;
            break;
        default: // --help and --version are read from m_given
            break;
        }
    }

    bool Valued(Option option, const std::string& name, const std::string& value) {
        switch (option) {
        case kOptPort:
            // Ports are compared as text, so two spellings of one device count as two ports.
            if (std::find(m_parsed->ports.begin(), m_parsed->ports.end(), value) !=
                m_parsed->ports.end())
                return Fail("--port names " + Shown(value) + " twice");
            m_parsed->ports.push_back(value);
            return true;
        case kOptInto:
            m_parsed->into = value;
            return true;
        case kOptOutput:
            m_parsed->output = value;
            return true;
        case kOptJobs:
            // The tests run in this order so that stoi sees one or two digits; Value has already
            // refused an empty text. "08" gives 8, while 0, 65 and 100 are refused. Zero has to
            // be, since jobs of 0 means every controller at once.
            if (value.size() > 2 ||
                !std::all_of(value.begin(), value.end(),
                             [](char c) { return c >= '0' && c <= '9'; }) ||
                std::stoi(value) < 1 || std::stoi(value) > kMaxJobs)
                return Fail(name + " takes a number of controllers from 1 to " +
                            std::to_string(kMaxJobs) + ", not \"" + Shown(value) + "\"");
            m_parsed->jobs = std::stoi(value);
            return true;
        case kOptTimeout:
            if (!ParseSeconds(value, &m_parsed->timeout))
                return Fail("--timeout takes seconds above 0 and at most " +
                            std::to_string(kMaxTimeoutSeconds) + ", such as 3 or 0.5, not \"" +
                            Shown(value) + "\"");
            return true;
        default:
            // Reached when the table gives a value to an option that has no case here, so a new
            // option with a value needs its own case.
            return Fail(name + " takes no value");
        }
    }

    // Each option belongs to the commands the table gives it to.
    bool Check() {
        if (!m_entry)
            return Fail("no command given (see pxcctl --help)");
        const std::string command = m_entry->name;
        const std::size_t count = m_parsed->operands.size();
        if (count < m_entry->minOperands || count > m_entry->maxOperands)
            return Fail(command + " takes " + m_entry->operandNames + ", not " +
                        std::to_string(count));
        // Goes through the options in the order typed, so the first misplaced one is reported. An
        // option fits when its bit is in the command's mask or in the mask shared by every
        // command.
        for (const auto& [option, name] : m_names) {
            if (!(option & (m_entry->options | kEveryCommand)))
                return Fail(name + " is for " + CommandsTaking(option) + ", not " + command);
        }
        // The --all bit also marks the commands that can work with several controllers, so the
        // same bit decides whether --port may repeat.
        if (m_parsed->ports.size() > 1 && !(m_entry->options & kOptAll))
            return Fail(command + " talks to one controller: give --port once (several are for " +
                        CommandsTaking(kOptAll) + ")");
        if (m_parsed->all && !m_parsed->ports.empty())
            return Fail("--all and --port both name the controllers; give one of them");
        // One setup may leave the port open; two setups without --port or --all fail.
        if (m_parsed->SeveralSetups() && !m_parsed->all && m_parsed->ports.empty())
            return Fail("send takes several setups for the controllers named with --port or "
                        "--all, each the setup last verified on it");
        if (m_entry->command == Command::Get && m_parsed->output.empty())
            return Fail("get needs -o OUT.pxc, the file to write");
        // Plain help leaves helpTopic empty, which stands for the whole text.
        if (m_entry->command == Command::Help && count == 1) {
            if (!FindCommand(m_parsed->operands[0]))
                return Fail("help knows no command \"" + Shown(m_parsed->operands[0]) +
                            "\" (see pxcctl --help)");
            m_parsed->helpTopic = m_parsed->operands[0];
        }
        return true;
    }

    const std::vector<std::string>& m_args;
    Arguments* m_parsed;
    std::string* m_error;
    // A member rather than a loop variable, because Value advances it.
    std::size_t m_index = 0;
    // Null until the first word is recognised as a command, which is how Word tells the command
    // from an operand.
    const CommandEntry* m_entry = nullptr;
    unsigned m_given = 0;
    std::vector<std::pair<Option, std::string>> m_names; // as typed, in order
};

} // namespace

bool ParseArguments(const std::vector<std::string>& args, Arguments* parsed, std::string* error) {
    *parsed = Arguments();
    Parser parser(args, parsed, error);
    return parser.Run();
}
