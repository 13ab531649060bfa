/*
 * Turns zcsim's command line into a SimOptions and supplies the help text. ParseSimOptions walks
 * the arguments once and writes the settings straight into the caller's struct, so those not named
 * keep the values the struct came with. Two small parsers check numbers and versions before they
 * are stored, and the first bad argument ends the walk with a reason in error. The struct may by
 * then hold options that came earlier, so a caller must test the result before using it. A
 * --send-control option also ends the walk, because the words behind it are a command for another
 * zcsim.
 */
#include "SimOptions.h"

#include <cstdlib>

namespace {

// Accepts a whole number from low to high, both included, and leaves *value alone otherwise. Base
// 0 lets strtol read the prefix, so "0x10" is 16 and "010" is 8. For "12x" end stops at the x and
// the text is refused. Empty text needs its own test, since end points at the closing zero there
// too. A number too large for long comes back clamped, and the range test then refuses it.
bool ParseInt(const std::string& text, int low, int high, int* value) {
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0' || parsed < low || parsed > high)
        return false;
    *value = static_cast<int>(parsed);
    return true;
}

// Splits at the first dot and requires a number from 0 to 255 on both sides. "2.5" gives 2 and 5;
// "2", "2." and "2.5.1" are refused, the last because "5.1" is not a whole number. Both halves are
// parsed into locals first, so one bad half changes neither output.
bool ParseVersion(const std::string& text, std::uint8_t* major, std::uint8_t* minor) {
    const std::size_t dot = text.find('.');
    int high = 0;
    int low = 0;
    // Each part is one byte on the wire.
    if (dot == std::string::npos || !ParseInt(text.substr(0, dot), 0, 255, &high) ||
        !ParseInt(text.substr(dot + 1), 0, 255, &low))
        return false;
    *major = static_cast<std::uint8_t>(high);
    *minor = static_cast<std::uint8_t>(low);
    return true;
}

} // namespace

bool ParseSimOptions(int argc, char** argv, SimOptions* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        const std::string value = hasValue ? argv[i + 1] : "";
        bool ok = true;
        // Options without a value clear this, so that the word behind them is read as the next
        // option.
        bool usedValue = true;
        auto& inst = options->installation;
        if (option == "--help" || option == "-h") {
            options->help = true;
            usedValue = false;
        } else if (option == "--programmed") {
            options->programmed = true;
            usedValue = false;
        } else if (option == "--unprogrammed") {
            // The unprogrammed choices also take back an earlier --programmed, so the last of
            // these options on the line decides.
            options->programmed = false;
            options->unprogrammed = CZoneControllerSim::Unprogrammed::NotProgrammed;
            usedValue = false;
        } else if (option == "--blank") {
            options->programmed = false;
            options->unprogrammed = CZoneControllerSim::Unprogrammed::NoSplitters;
            usedValue = false;
        } else if (option == "--split") {
            options->split = true;
            usedValue = false;
        } else if (option == "--line-speed") {
            options->lineSpeed = true;
            usedValue = false;
        } else if (option == "--exit-on-eof") {
            options->exitOnEof = true;
            usedValue = false;
        } else if (!hasValue) {
            *error = "option " + option + " needs a value (or is unknown; see --help)";
            // The options without a value were all tried above, so a last word that gets here
            // either lacks its value or is not known, and the message covers both.
            return false;
        } else if (option == "--link") {
            options->linkPath = value;
        } else if (option == "--control") {
            options->controlPath = value;
        } else if (option == "--send-control") {
            // The words after the path are the command, as it would be typed to zcsim.
            options->sendControlPath = value;
            // Joins the remaining words with single spaces: "--send-control PATH status 2 5"
            // yields the command "status 2 5".
            for (int k = i + 2; k < argc; ++k)
                options->sendControlCommand += (k > i + 2 ? " " : "") + std::string(argv[k]);
            if (options->sendControlCommand.empty()) {
                *error = "--send-control needs a command after the path (see --help)";
                return false;
            }
            // Returns at once, so words of the command are not taken for options of this zcsim.
            return true;
        } else if (option == "--splitters") {
            // The top of 17 keeps the model's code ranges apart: 17 splitters in class B make 68
            // zones, below the first splitter code 71, and the last splitter code is then 87,
            // below the first group ID 91.
            ok = ParseInt(value, 0, 17, &inst.splitters);
        } else if (option == "--class") {
            ok = value == "A" || value == "B";
            // Stored as a number because the model calculates with it: zones per splitter are 2 *
            // (audioClass + 1).
            inst.audioClass = value == "B" ? 1 : 0;
        } else if (option == "--unreachable") {
            // 0 names no splitter, since the model counts them from 1; a number above the
            // installed count has no effect either.
            ok = ParseInt(value, 0, 17, &inst.unreachableSplitter);
        } else if (option == "--firmware") {
            ok = ParseVersion(value, &inst.firmwareMajor, &inst.firmwareMinor);
        } else if (option == "--splitter-firmware") {
            ok = ParseVersion(value, &inst.splitterMajor, &inst.splitterMinor);
        } else if (option == "--serial-base") {
            // The model adds the splitter's number to this base, so splitter 17 on the highest
            // base has 999017.
            ok = ParseInt(value, 1, 999000, &inst.serialBase);
        } else if (option == "--store-differs") {
            ok = CZoneControllerSim::ParseStoredField(value, &options->storeDiffers);
        } else if (option == "--address") {
            ok = ParseInt(value, 0, 255, &options->address);
        } else if (option == "--diag") {
            options->diagText = value;
        } else if (option == "--diag-every") {
            // Starting at 1 leaves 0 as the value for no periodic message; the fields behind
            // --corrupt-every and --noise use 0 the same way.
            ok = ParseInt(value, 1, 3600, &options->diagEverySeconds);
        } else if (option == "--corrupt-every") {
            ok = ParseInt(value, 1, 1000000, &options->corruptEvery);
        } else if (option == "--noise") {
            ok = ParseInt(value, 1, 4096, &options->noiseBytes);
        } else if (option == "--split-delay") {
            ok = ParseInt(value, 1, 60000, &options->splitDelayMs);
        } else {
            *error = "unknown option " + option + " (see --help)";
            return false;
        }
        if (!ok) {
            *error = "bad value for " + option + ": " + value;
            return false;
        }
        // Steps over the value just used, which would otherwise be parsed as an option in the next
        // round.
        if (usedValue)
            ++i;
    }
    return true;
}

// The defaults and limits quoted here are written by hand. The defaults belong to SimOptions and
// the installation it holds, the limits to the ParseInt calls above and the tests in
// CSimulator::HandleCommand, so a change there needs the same change in this text.
std::string SimHelpText() {
    return R"(Usage: zcsim [options]

Simulates a Zone Controller on a pseudo-terminal. zcsim keeps a symbolic link to the
terminal (printed as "link PATH" at start), so pxcconfig connects to it with
    PXCCONFIG_PORT=PATH pxcconfig
It answers every request: firmware versions, splitter states, serial numbers, the
configuration query and the configuration command (checked against the installation
below; a valid one is stored and returned by later queries).

Installation:
  --link PATH             link to the terminal (default /tmp/zc0)
  --splitters N           splitters installed, 0 to 17 (default 2); with 0 none is found:
                          every configuration command and query and the splitter status
                          and serial number queries answer status 2 ("no devices")
  --class A|B             audio class of wiring (default A: 2 zones per splitter; B: 4)
  --unreachable K         splitter K does not answer the controller (splitter states)
  --firmware MAJ.MIN      controller firmware version, up to 255.255 (default 2.5)
  --splitter-firmware MAJ.MIN
                          firmware version of every splitter (default 1.3)
  --serial-base N         splitter K's serial number is <N+K>-QR-<100+K> (default 230000),
                          so that two zcsims are two installations
  --programmed            start with a stored configuration valid for the installation
  --unprogrammed          start never programmed: the query answers status 12 (default)
  --blank                 start never programmed, no splitters seen: the query answers
                          status 2 with class 255 and 0 splitters
  --store-differs FIELD   store every configuration with FIELD changed to another valid
                          value, still answering it with status 0: silence, duration,
                          paging, zone (group 91, component 1) or off
  --address BYTE          address byte of the frames zcsim sends (default 1)

Diagnostic messages (type 7):
  --diag TEXT             text of the periodic diagnostic message
  --diag-every SECONDS    send it every SECONDS while plugged in

Faults applied to every response:
  --corrupt-every N       every N-th response carries a wrong CRC
  --noise N               N noise bytes (never 0x1B) before each response
  --split                 each response is split in two, the second half sent later
  --split-delay MS        delay of the second half (default 600 ms, over two periods)
  --line-speed            each response leaves when the request and the response would
                          have crossed a 19 200 baud line (10 bits a byte), as a real
                          controller's do; without it, at once

Control:
  --control PATH          also take the commands below on a Unix socket at PATH, so that
                          a zcsim running in the background can be driven; each command
                          line sent there gets its answer line back
  --send-control PATH COMMAND...
                          give one command to the zcsim whose control path is PATH, print
                          its answer and exit: 0 for "ok", 1 for "error", 2 when no zcsim
                          listens there, e.g. "zcsim --send-control /tmp/zc0.control unplug"
  --exit-on-eof           quit when standard input ends (for test harnesses)
  -h, --help              this text

Commands on standard input or the control path, one per line; each is answered
"ok COMMAND" on standard output (or "error TEXT"), and on the control path as well:
  unplug                  close the terminal and remove the link (the device is gone)
  plug                    make a new terminal under the same link
  diag TEXT               send one diagnostic message with TEXT
  flood SECONDS           send diagnostic frames as fast as the terminal takes them
  noise N                 send N noise bytes now
  corrupt [N]             the next N responses (default 1) carry a wrong CRC
  split [N]               the next N responses (default 1) are split across periods
  frame HEX...            send a frame with this body, e.g. "frame 00 FD 07 0C 00 41 00"
  raw HEX...              send these bytes as they are
  unprogram [blank]       forget the stored configuration
  serial-base N           the splitters' serial numbers as --serial-base N gives them: the
                          cable moved to another controller
  store-differs FIELD     as the option, for the configurations sent from now on
  ignore K                the K-th request from now (1: the next) gets no answer
  unplug-at K             unplug when the K-th request from now arrives, unanswered
  status K N              the answer to the K-th request from now carries status N (0-255)
                          in place of its own, the rest of it unchanged
  quit                    remove the link and exit

Standard output also reports "link PATH" and "control PATH" at start, "plugged TERMINAL",
"unplugged", "request HEX..." for every valid request frame received, "response HEX..." for
every answer body, "ignored" for a request left unanswered, and "bad-frame" for a received
frame that failed its length or CRC check. SIGINT and SIGTERM quit too.
)";
}
