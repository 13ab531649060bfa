#include "ManyControllers.h"

#include "CliOutput.h"
#include "CliPlatform.h"
#include "ExitCode.h"
#include "IdentityRecord.h"
#include "Inventory.h"
#include "RunRecord.h"
#include "SetupJson.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

// Seconds as --timeout takes them: "1.500".
std::string SecondsText(std::chrono::milliseconds ms) {
    const long long count = ms.count();
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", count / 1000, count % 1000);
    return text;
}

const char* CommandName(Command command) {
    for (const CommandEntry& entry : Commands()) {
        if (entry.command == command)
            return entry.name;
    }
    return "";
}

std::string Text(const JsonValue& record, const char* name, const char* none) {
    const JsonValue* value = record.Find(name);
    return value && value->GetType() == JsonValue::Type::String ? value->AsText() : none;
}

// One line per controller on standard error, rewritten in place as each one moves on; nothing
// when standard error is not a terminal.
class CProgress {
public:
    CProgress(bool shown, const std::vector<std::string>& ports) : m_shown(shown) {
        for (const std::string& port : ports)
            m_lines.push_back(port + "  waiting");
        if (m_shown)
            Draw(false);
    }

    void Set(std::size_t index, const std::string& state, const std::vector<std::string>& ports) {
        if (!m_shown)
            return;
        std::lock_guard<std::mutex> hold(m_lock);
        m_lines[index] = ports[index] + "  " + state;
        Draw(true);
    }

private:
    void Draw(bool over) {
        std::string text;
        if (over)
            text += "\x1b[" + std::to_string(m_lines.size()) + "A";
        for (const std::string& line : m_lines)
            text += "\r\x1b[K" + OneLine(line) + "\n";
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    }

    bool m_shown;
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// The record of one controller's run: the one it wrote, or one made here from its status and
// its last error line when it wrote none.
JsonValue RecordOf(const ChildRun& run, const char* kind, const std::string& port) {
    JsonValue record;
    JsonError ignored;
    if (ParseJson(run.out, &record, &ignored) && record.Find("verdict"))
        return record;
    std::string error = "pxcctl could not be run again for this port";
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);)
        error = line.rfind("pxcctl: ", 0) == 0 ? line.substr(8) : line;
    record = RecordHead(kind, port);
    record.Set("identity", JsonValue());
    FinishRecord(record, run.status < 0 ? kExitUsage : run.status, "done", error);
    return record;
}

// The table of the runs' records: a header and one line per run, in columns.
// A NAME column after the port when any of the controllers has a name.
std::vector<std::string> RunsTable(const std::vector<JsonValue>& records) {
    const bool named = std::any_of(records.begin(), records.end(), [](const JsonValue& record) {
        return ControllerNameText(record) != "-";
    });
    std::vector<std::vector<std::string>> rows = {{"PORT", "IDENTITY", "BACKUP", "VERDICT"}};
    for (const JsonValue& record : records) {
        const JsonValue* identity = record.Find("identity");
        rows.push_back({Text(record, "port", "-"), identity ? IdentityText(*identity) : "-",
                        Text(record, "backup", "-"), Text(record, "verdict", "-")});
    }
    if (named) {
        rows[0].insert(rows[0].begin() + 1, "NAME");
        for (std::size_t i = 1; i < rows.size(); ++i)
            rows[i].insert(rows[i].begin() + 1, ControllerNameText(records[i - 1]));
    }
    std::vector<std::size_t> widths(rows[0].size(), 0);
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    }
    std::vector<std::string> lines;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            if (i + 1 < row.size())
                line += std::string(widths[i] - row[i].size() + 2, ' ');
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace

std::vector<std::string> AllFtdiPorts(const std::vector<SerialPortInfo>& ports) {
    std::vector<std::string> found;
    for (const SerialPortInfo& port : ports) {
        if (port.ftdi)
            found.push_back(port.device);
    }
    return found;
}

std::vector<std::string> OneControllerArguments(const Arguments& args, const std::string& port) {
    std::vector<std::string> one = {CommandName(args.command), "--port", port, "--json"};
    if (args.timeout.count() > 0)
        one.insert(one.end(), {"--timeout", SecondsText(args.timeout)});
    if (args.verify)
        one.push_back("--verify");
    if (args.noBackup)
        one.push_back("--no-backup");
    one.push_back("--");
    one.insert(one.end(), args.operands.begin(), args.operands.end());
    return one;
}

int WorseStatus(int a, int b) {
    const auto rank = [](int status) {
        return status == kExitDone ? 0 : status == kExitDifferent ? 1 : 2 + status;
    };
    return rank(a) >= rank(b) ? a : b;
}

int RunOnMany(const Arguments& args, CCliOutput& out) {
    const std::vector<std::string> ports = args.all ? AllFtdiPorts(ListSystemPorts()) : args.ports;
    if (ports.empty()) {
        out.Error("--all found no FTDI converter (pxcctl ports lists the serial ports); name "
                  "each controller's port with --port PATH.");
        return kExitPort;
    }
    const char* kind = CommandName(args.command);
    const std::size_t jobs =
        std::min(ports.size(), args.jobs > 0 ? static_cast<std::size_t>(args.jobs) : ports.size());
    CProgress progress(!args.quiet && StandardErrorIsTerminal(), ports);
    std::vector<ChildRun> runs(ports.size());
    std::vector<JsonValue> records(ports.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&]() {
        for (std::size_t i = next++; i < ports.size(); i = next++) {
            progress.Set(i, "working", ports);
            runs[i] = RunThisProgram(OneControllerArguments(args, ports[i]));
            records[i] = RecordOf(runs[i], kind, ports[i]);
            progress.Set(i, Text(records[i], "verdict", "-"), ports);
        }
    };
    std::vector<std::thread> workers;
    for (std::size_t j = 0; j < jobs; ++j)
        workers.emplace_back(work);
    for (std::thread& worker : workers)
        worker.join();

    int worst = kExitDone;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const JsonValue* status = records[i].Find("exitStatus");
        worst = WorseStatus(worst, status ? static_cast<int>(status->AsInteger()) : kExitUsage);
        // Each controller's own error lines, named by its port.
        std::istringstream lines(runs[i].err);
        for (std::string line; std::getline(lines, line);)
            out.Error(ports[i] + ": " + (line.rfind("pxcctl: ", 0) == 0 ? line.substr(8) : line));
    }
    if (args.json) {
        JsonValue json = SchemaObject("runs");
        json.Set("command", JsonValue::Text(kind));
        json.Set("exitStatus", JsonValue::Integer(worst));
        JsonValue list = JsonValue::Array();
        for (JsonValue& record : records)
            list.Add(std::move(record));
        json.Set("runs", std::move(list));
        out.Block(WriteJson(json));
    } else if (args.command == Command::Info && args.csv) {
        out.Block(InventoryCsv(records));
    } else {
        for (const std::string& line :
             args.command == Command::Info ? InventoryTable(records) : RunsTable(records))
            out.Message(line);
    }
    return worst;
}
