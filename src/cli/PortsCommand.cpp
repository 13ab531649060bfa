/*
 * Lists the serial converters and marks the port in use, as bare names, text lines or JSON.
 * RunPorts compares each listed port with the one PortToUse gives, and the helpers turn a port
 * into a line or an object. The exit status depends on whether there is a port to use, not on
 * whether the list has entries.
 */
#include "Commands.h"

#include "CliOutput.h"
#include "ExitCode.h"
#include "FileNames.h"
#include "Json.h"
#include "PortDiscovery.h"
#include "PortState.h"
#include "SetupJson.h"
#include "WindowSettings.h"

#include <algorithm>
#include <filesystem>

namespace {

bool SamePort(const std::string& a, const std::string& b) {
    std::error_code error;
    // Differing names may still be one device, as when a link under /dev/serial/by-id leads to
    // /dev/ttyUSB0. With the error_code overload, a path that does not exist gives false instead
    // of an exception.
    return a == b || std::filesystem::equivalent(PathOfUtf8(a), PathOfUtf8(b), error);
}

// How to put it right when this user may not open the port.
std::string Fix(const SerialPortInfo& port) {
    return port.accessible ? std::string()
                           : PortFailureAdvice({port.device, PortCondition::PermissionDenied});
}

std::string PortLine(const SerialPortInfo& port, bool used) {
    // Both marks are two characters wide, which keeps the device names aligned: "* /dev/ttyUSB0
    // 1a2b:3c4d FTDI".
    std::string line = std::string(used ? "* " : "  ") + port.device + "  " + port.vendorId + ":" +
                       port.productId + (port.ftdi ? " FTDI" : "");
    if (!port.serial.empty())
        line += "  serial " + port.serial;
    if (!port.byId.empty())
        line += "  " + port.byId;
    return line + (port.accessible ? "" : "  (this user may not open it)");
}

JsonValue PortJson(const SerialPortInfo& port, bool used) {
    JsonValue json = JsonValue::Object();
    json.Set("device", JsonValue::Text(port.device));
    // Empty texts are kept as members, where PortLine leaves them out, so each object has the same
    // set of members.
    json.Set("byId", JsonValue::Text(port.byId));
    json.Set("usb", JsonValue::Text(port.vendorId + ":" + port.productId));
    json.Set("serial", JsonValue::Text(port.serial));
    json.Set("ftdi", JsonValue::Bool(port.ftdi));
    json.Set("mayOpen", JsonValue::Bool(port.accessible));
    json.Set("fix", JsonValue::Text(Fix(port)));
    json.Set("used", JsonValue::Bool(used));
    return json;
}

} // namespace

int RunPorts(const Arguments& args, CCliOutput& out) {
    const std::vector<SerialPortInfo> ports = ListSystemPorts();
    const std::string used = PortToUse(args.Port());
    bool usedListed = false;
    // Comes before the JSON branch, so paths wins when both are asked for.
    if (args.paths) {
        // For completion and scripts: the names --port takes, nothing else.
        for (const SerialPortInfo& port : ports) {
            out.Message(port.device);
            if (!port.byId.empty())
                out.Message(port.byId);
        }
        // The port in use is added only if no listed device is the same one. Given by its link, it
        // is not repeated here.
        if (!used.empty() && std::none_of(ports.begin(), ports.end(), [&](const auto& port) {
                return SamePort(port.device, used);
            }))
            out.Message(used);
        return used.empty() ? kExitPort : kExitDone;
    }
    JsonValue list = JsonValue::Array();
    for (const SerialPortInfo& port : ports) {
        // The test for an empty name keeps a port from being marked when there is none to use.
        const bool isUsed = !used.empty() && SamePort(port.device, used);
        usedListed = usedListed || isUsed;
        if (args.json) {
            list.Add(PortJson(port, isUsed));
            continue;
        }
        out.Message(PortLine(port, isUsed));
        if (!port.accessible)
            out.Message("    " + Fix(port));
    }
    // A port named by --port or PXCCONFIG_PORT need not be a USB converter (zcsim's is not).
    if (!used.empty() && !usedListed && !args.json)
        out.Message("* " + used + "  (named, not a USB serial converter)");
    if (args.json) {
        JsonValue json = SchemaObject("ports");
        json.Set("ports", std::move(list));
        // A port in use that is not in the list shows up in this member alone, as the extra text
        // line is left out with JSON.
        json.Set("used", JsonValue::Text(used));
        out.Block(WriteJson(json));
    }
    // Tested after the output, so the list is complete even when the status is kExitPort.
    // Converters may be listed and still none be chosen, hence the two messages.
    if (used.empty()) {
        out.Error(ports.empty() ? "No serial converter found."
                                : "No FTDI converter found; name the port with --port PATH.");
        return kExitPort;
    }
    return kExitDone;
}
