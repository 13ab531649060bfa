/*
 * Runs one command against several controllers side by side and folds the results into one output.
 * RunOnMany makes a set of arguments per port, and RunEachController shares these out to worker
 * threads. Each worker runs the ordinary command with its output collected instead of printed, and
 * leaves a record and its words in the slot of its own index. Only after the threads are joined
 * does the calling thread report errors, print the table or JSON and work out the exit status, so
 * reports come in port order. The progress lines on standard error are the one output workers
 * share, under a lock.
 */
#include "ManyControllers.h"

#include "CliOutput.h"
#include "CliPlatform.h"
#include "Commands.h"
#include "ControllerContext.h"
#include "CrateSend.h"
#include "ExitCode.h"
#include "IdentityRecord.h"
#include "Inventory.h"
#include "LogFile.h"
#include "PlatformFiles.h"
#include "RunRecord.h"
#include "SetupJson.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

const char* CommandName(Command command) {
    for (const CommandEntry& entry : Commands()) {
        if (entry.command == command)
            return entry.name;
    }
    return "";
}

// One line per controller on standard error, rewritten in place as each one moves on; nothing
// when standard error is not a terminal.
class CProgress {
public:
    // The first drawing does not move the cursor up: it lays down the block of lines that later
    // drawings go over.
    CProgress(bool shown, const std::vector<std::string>& ports) : m_shown(shown) {
        for (const std::string& port : ports)
            m_lines.push_back(port + "  waiting");
        if (m_shown)
            Draw(false);
    }

    // Called from the workers' threads. The lock covers the change and the drawing together, so
    // two workers cannot mix their escape sequences; m_shown is read outside it because it keeps
    // its value after construction.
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
        // Each line ends in a newline, so the cursor rests just below the block: with three ports,
        // "\x1b[3A" takes it back to the first. OneLine matters here, since a state with a line
        // break in it would make the block taller than the count.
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
JsonValue RecordOf(const CCliOutput::Collected& words, int status, const std::string& lastError,
                   const char* kind, const std::string& port) {
    JsonValue record;
    JsonError ignored;
    // Output counts as a record only if it parses and has a "verdict", the member FinishRecord
    // adds. Anything else, empty output included, gets a record made here, so that each run has a
    // row in the table.
    if (ParseJson(words.out, &record, &ignored) && record.Find("verdict"))
        return record;
    record = RecordHead(kind, port);
    record.Set("identity", JsonValue());
    FinishRecord(record, status, "done", lastError);
    return record;
}

int RunCommand(const Arguments& args, CCliOutput& out) {
    switch (args.command) {
    case Command::Info:
        return RunInfo(args, out);
    case Command::Send:
        return RunSend(args, out);
    case Command::Compare:
        return RunCompare(args, out);
    default:
        break;
    }
    return kExitUsage;
}

// One controller's run on this thread, as if pxcctl had been called for its port alone: its
// own hold on the port, log (numbered logNumber), words, boxes and what it learns of the
// controller.
JsonValue RunOne(const Arguments& one, std::size_t logNumber, CCliOutput::Collected& words) {
    // Needs at least one port in the arguments; OneControllerArguments gives exactly one.
    const std::string& port = one.ports.front();
    const char* kind = CommandName(one.command);
    CLogFile log;
    // Runs of one process can start in the same second, so time and process number alone would
    // give them the same file name; logNumber tells them apart.
    log.OpenKeystrokeLog(InstallFolder(), "/pxcctl_%d%b%y_%H_%M_%S_" + std::to_string(ProcessId()) +
                                              "_" + std::to_string(logNumber) + ".txt");
    log.WriteText(OneLine(std::string("pxcctl ") + kind + " --port " + port));
    CCliOutput out(one.quiet, &log, words);
    out.ResultsAsJson();
    CControllerContext context;
    context.boxes = [&out](const BoxRequest& box) { out.Error(box.text); };
    // Stays in force when memory runs out before RunCommand returns a status.
    int status = kExitFile;
    {
        CContextBinding bound(context);
        // This runs in a worker's thread function, where an exception that got out would end the
        // whole process and the other controllers' runs with it.
        try {
            status = RunCommand(one, out);
        } catch (const std::bad_alloc&) {
            out.Error("There is not enough memory to finish the command.");
        }
    }
    log.WriteText("pxcctl exit status " + std::to_string(status));
    log.FlushPending();
    return RecordOf(words, status, out.LastError(), kind, port);
}

// The table of the runs' records: a header and one line per run, in columns.
// A NAME column after the port when any of the controllers has a name.
std::vector<std::string> RunsTable(const std::vector<JsonValue>& records) {
    // One named controller is enough to bring the column in; the others then show "-".
    const bool named = std::any_of(records.begin(), records.end(), [](const JsonValue& record) {
        return ControllerNameText(record) != "-";
    });
    std::vector<std::vector<std::string>> rows = {
        {"PORT", "IDENTITY", "BACKUP", "EXIT", "VERDICT"}};
    for (const JsonValue& record : records) {
        const JsonValue* identity = record.Find("identity");
        const JsonValue* status = record.Find("exitStatus");
        rows.push_back({RecordText(record, "port", "-"), identity ? IdentityText(*identity) : "-",
                        RecordText(record, "backup", "-"),
                        status ? std::to_string(status->AsInteger()) : "-",
                        RecordText(record, "verdict", "-")});
    }
    if (named) {
        rows[0].insert(rows[0].begin() + 1, "NAME");
        // Row 0 is the heading, so row i belongs to records[i - 1].
        for (std::size_t i = 1; i < rows.size(); ++i)
            rows[i].insert(rows[i].begin() + 1, ControllerNameText(records[i - 1]));
    }
    return TableLines(rows);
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

Arguments OneControllerArguments(const Arguments& args, const std::string& port) {
    Arguments one = args;
    one.ports = {port};
    one.all = false;
    // The run's output has to be JSON whatever the user asked for, because RecordOf parses it;
    // RunOnMany looks at the user's own --json when it prints.
    one.json = true;
    return one;
}

int WorseStatus(int a, int b) {
    const auto rank = [](int status) {
        // The 2 lifts failures above both other outcomes whatever number kExitDifferent has.
        // Failures with statuses 4 and 5 would rank 6 and 7, so the 5 is returned.
        return status == kExitDone ? 0 : status == kExitDifferent ? 1 : 2 + status;
    };
    return rank(a) >= rank(b) ? a : b;
}

namespace {

// Characters, not bytes: names outside ASCII (UTF-8) keep the columns straight.
std::size_t Width(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. "é" is C3 A9:
        // C3 counts and A9 does not, which gives a width of 1.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace

std::vector<std::string> TableLines(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        // Rows may differ in length; widths grows to the longest and never shrinks.
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], Width(row[i]));
    }
    std::vector<std::string> lines;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            // The last cell of a row is not padded, so lines carry no trailing spaces. In a column
            // 12 wide, "PORT" is followed by 12 - 4 + 2 = 10 spaces.
            if (i + 1 < row.size())
                line += std::string(widths[i] - Width(row[i]) + 2, ' ');
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<JsonValue> RunEachController(const std::vector<Arguments>& runs, const Arguments& args,
                                         std::size_t firstLog,
                                         std::vector<CCliOutput::Collected>& words) {
    std::vector<std::string> ports;
    for (const Arguments& one : runs)
        ports.push_back(one.ports.front());
    // Both vectors get their full size before a thread starts. Workers then write to separate
    // elements without a lock, which would not hold if the vectors could grow meanwhile.
    words.assign(runs.size(), {});
    std::vector<JsonValue> records(runs.size());
    if (runs.empty())
        return records;
    // Five runs with -j 2 give two threads; with no positive -j they give five. There are never
    // more threads than runs.
    const std::size_t jobs =
        std::min(runs.size(), args.jobs > 0 ? static_cast<std::size_t>(args.jobs) : runs.size());
    CProgress progress(!args.quiet && StandardErrorIsTerminal(), ports);
    std::atomic<std::size_t> next{0};
    const auto work = [&]() {
        // The atomic increment hands each index to one worker only. A worker that finishes early
        // takes the next run, so a slow controller does not hold up the queue.
        for (std::size_t i = next++; i < runs.size(); i = next++) {
            // Interrupted: the runs not started yet are not started.
            if (RunsToStop()) {
                // Nothing was collected in words[i].out, so RecordOf makes the record from this
                // status and text. Going on with the loop, not leaving it, gives the remaining
                // runs their records too.
                words[i].err = "pxcctl: interrupted before this controller's run began\n";
                records[i] = RecordOf(words[i], kExitNoAnswer,
                                      "interrupted before this controller's run began",
                                      CommandName(runs[i].command), ports[i]);
                continue;
            }
            progress.Set(i, "working", ports);
            records[i] = RunOne(runs[i], firstLog + i, words[i]);
            progress.Set(i, RecordText(records[i], "verdict", "-"), ports);
        }
    };
    std::vector<std::thread> workers;
    for (std::size_t j = 0; j < jobs; ++j)
        workers.emplace_back(work);
    // The workers use this function's locals by reference, so all of them must end before it
    // returns.
    for (std::thread& worker : workers)
        worker.join();
    return records;
}

std::string RecordText(const JsonValue& record, const char* name, const char* none) {
    const JsonValue* value = record.Find(name);
    // A member of another type counts as missing, so null or a number gives none as well.
    return value && value->GetType() == JsonValue::Type::String ? value->AsText() : none;
}

int ExitStatusOfRecord(const JsonValue& record) {
    const JsonValue* status = record.Find("exitStatus");
    return status ? static_cast<int>(status->AsInteger()) : kExitUsage;
}

void SayErrors(CCliOutput& out, const std::string& port, const CCliOutput::Collected& words) {
    std::istringstream lines(words.err);
    // The prefix "pxcctl: " is 8 characters long and is cut only at the start of a line, so that
    // the port takes its place: "pxcctl: no reply" becomes "/dev/ttyUSB0: no reply".
    for (std::string line; std::getline(lines, line);)
        out.Error(port + ": " + (line.rfind("pxcctl: ", 0) == 0 ? line.substr(8) : line));
}

std::vector<std::string> ControllerPorts(const Arguments& args, CCliOutput& out) {
    const std::vector<std::string> ports = args.all ? AllFtdiPorts(ListSystemPorts()) : args.ports;
    if (ports.empty())
        out.Error("--all found no FTDI converter (pxcctl ports lists the serial ports); name "
                  "each controller's port with --port PATH.");
    return ports;
}

int RunOnMany(const Arguments& args, CCliOutput& out) {
    if (args.SeveralSetups())
        return RunCrateSend(args, out);
    const std::vector<std::string> ports = ControllerPorts(args, out);
    if (ports.empty())
        return kExitPort;
    const char* kind = CommandName(args.command);
    std::vector<Arguments> runs;
    for (const std::string& port : ports)
        runs.push_back(OneControllerArguments(args, port));
    std::vector<CCliOutput::Collected> words;
    std::vector<JsonValue> records = RunEachController(runs, args, 1, words);

    int worst = kExitDone;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        // Starting from kExitDone, the status gets worse or stays as it is; one failed controller
        // decides the result even if the others are done.
        worst = WorseStatus(worst, ExitStatusOfRecord(records[i]));
        // Each controller's own error lines, named by its port.
        SayErrors(out, ports[i], words[i]);
    }
    if (args.json) {
        JsonValue json = SchemaObject("runs");
        json.Set("command", JsonValue::Text(kind));
        json.Set("exitStatus", JsonValue::Integer(worst));
        JsonValue list = JsonValue::Array();
        // The records are moved out here and are not to be read afterwards; their statuses were
        // taken in the loop above.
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
