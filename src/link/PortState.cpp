/*
 * Turns the condition of a port into words for the user. An errno is first reduced to a
 * PortCondition; from that and the details in PortState come a short status, or a full sentence
 * with advice. The functions only build strings and touch no port. Whether a name is a network
 * address decides between wording about a connection and wording about a converter that can be
 * unplugged.
 */
#include "PortState.h"

#include "NetworkAddress.h"
#include "PortDiscovery.h"

#include <cerrno>

namespace {

std::string HolderOf(const PortState& state) {
    return state.holder.empty() ? "another program" : state.holder;
}

// Follows "was" in PortFailureAdvice and PortInUseText but stands alone in PortStateWords, so a
// new wording has to read well in both places.
const char* const kLeftExclusive =
    "left exclusive by a program that ended; unplug and plug the converter";

} // namespace

// Sorts errors by what the user can do about them. EWOULDBLOCK is what LockPort leaves when
// another open holds the flock, so it means Busy like EBUSY.
PortCondition ConditionFromErrno(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return PortCondition::PermissionDenied;
    case EBUSY:
    case EWOULDBLOCK:
        return PortCondition::Busy;
    case ENOTTY:
    case EINVAL:
        return PortCondition::NotATerminal;
    case EISDIR:
        return PortCondition::Folder;
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return PortCondition::NoConverter;
    default:
        // The device is there but fails: it is going away.
        return PortCondition::Vanished;
    }
}

// Having no converter, being open and still connecting are normal states. Vanished does count as a
// failure, and so would any condition added later unless it is named here.
bool IsOpenFailure(PortCondition condition) {
    return condition != PortCondition::NoConverter && condition != PortCondition::Opened &&
           condition != PortCondition::Connecting;
}

std::string PortStateWords(const PortState& state) {
    switch (state.condition) {
    case PortCondition::NoConverter:
        // An empty port means that none was named and the search found none; otherwise the named
        // port is what is missing.
        return state.port.empty() ? "No FTDI converter found" : "not found";
    case PortCondition::Opened:
        return state.answering ? "controller answering" : "no answer yet";
    case PortCondition::PermissionDenied:
        return "permission denied (see Help)";
    case PortCondition::Busy:
        // leftExclusive goes before the holder, since the program that left the port so has ended
        // and closing another would not help.
        return state.leftExclusive ? kLeftExclusive : "in use by " + HolderOf(state);
    case PortCondition::NotATerminal:
        return "not a serial port";
    case PortCondition::Folder:
        return "a folder, not a serial port";
    case PortCondition::Vanished:
        return IsNetworkPortName(state.port) ? "connection dropped" : "gone (unplugged?)";
    case PortCondition::Connecting:
        return "connecting to " + PortName(state) + "...";
    case PortCondition::Refused:
        return "connection refused (is the server running?)";
    case PortCondition::Unreachable:
        return "not reachable";
    case PortCondition::NoSuchHost:
        return "host not known";
    case PortCondition::BadAddress:
        return "not a network address (rfc2217://HOST:PORT or tcp://HOST:PORT)";
    }
    return {};
}

std::string PortName(const PortState& state) {
    // ShownPortName changes only names of the form "\\.\COM8", so a network address passes through
    // it as it is.
    return ShownPortName(PortDisplayName(state.port));
}

std::string SilentControllerWords(const std::string& port) {
    return IsNetworkPortName(port) ? "server connected, controller not answering" : "not answering";
}

std::string PortLostText(const std::string& port) {
    if (IsNetworkPortName(port))
        return "The connection to the Zone Controller at " + PortDisplayName(port) + " was dropped";
    return "The Zone Controller port " + port + " has gone (unplugged?)";
}

// Begins with a space because it is meant to follow another sentence; for a serial port it is
// empty and adds nothing.
std::string NoAnswerOverNetworkText(const std::string& port) {
    if (!IsNetworkPortName(port))
        return {};
    return " The server at " + PortDisplayName(port) +
           " took the request, but nothing came from its serial side: check the server's "
           "serial port and line settings, and the controller's cable and power.";
}

// Adds no full stop: the caller's reason brings its own ending.
std::string CannotOpenPortText(const std::string& port, const std::string& why) {
    return "Cannot open the Zone Controller port " + port + ": " + why;
}

std::string PortFailureAdvice(const PortState& state, PortChooser chooser) {
    const std::string port = ShownPortName(state.port);
    // Both versions start with a space and are complete sentences, to be added after a full stop.
    // Only the conditions where another port has to be named use them.
    const char* const choose =
        chooser == PortChooser::Window
            ? " Choose the converter under System Info > Port (or correct PXCCONFIG_PORT)."
            : " Name the controller's port with --port PATH (pxcctl ports lists the serial "
              "ports).";
    switch (state.condition) {
    case PortCondition::PermissionDenied:
        return CannotOpenPortText(port, "permission denied. Add yourself to the dialout group "
                                        "with \"sudo usermod -aG dialout $USER\", then log "
                                        "out and in again.");
    case PortCondition::Busy:
        if (state.leftExclusive)
            return CannotOpenPortText(port, std::string("it was ") + kLeftExclusive + ".");
        // HolderOf supplies "another program" when the holder is not known, so the sentence is
        // whole either way.
        return CannotOpenPortText(port, HolderOf(state) + " holds it. Close that program; the "
                                                          "port is taken as soon as it is free.");
    case PortCondition::NotATerminal:
        return "Cannot use " + port + " for the Zone Controller: it is not a serial port." + choose;
    case PortCondition::Folder:
        return "Cannot use " + port + " for the Zone Controller: it is a folder, not a serial " +
               "port." + choose;
    case PortCondition::Vanished:
        // The window keeps trying the port; pxcctl has ended by the time this is read.
        if (IsNetworkPortName(port))
            return PortLostText(port) + (chooser == PortChooser::Window
                                             ? "; the program reconnects by itself."
                                             : ". Run the command again.");
        // PortLostText ends without a full stop, so both endings can carry the sentence on: "; the
        // program reconnects by itself." in the window, " and run the command again." for the
        // tool.
        return PortLostText(port) + ". Plug the converter in again" +
               (chooser == PortChooser::Window ? "; the program reconnects by itself."
                                               : " and run the command again.");
    case PortCondition::Refused:
        return "Cannot connect to the Zone Controller's server at " + PortName(state) +
               ": the connection was refused. Check that the serial server runs and listens on "
               "that port." +
               (chooser == PortChooser::Window ? " The program tries again by itself." : "");
    // Unlike Refused, this has the same text for both choosers.
    case PortCondition::Unreachable:
        return "Cannot connect to the Zone Controller's server at " + PortName(state) +
               ": it is not reachable (no route to it, or no answer to connecting in time). Check "
               "the "
               "address and the network.";
    case PortCondition::NoSuchHost:
        return "Cannot connect to the Zone Controller's server at " + PortName(state) +
               ": the host name is not known.";
    case PortCondition::BadAddress:
        return "Cannot use " + port +
               " for the Zone Controller: a network port is written "
               "rfc2217://HOST:PORT or tcp://HOST:PORT (an IPv6 address in brackets, [::1]).";
    // The three conditions IsOpenFailure leaves out have no advice; the caller gets an empty
    // string.
    case PortCondition::NoConverter:
    case PortCondition::Opened:
    case PortCondition::Connecting:
        break;
    }
    return {};
}

// Names the port and the reason without advice or a full stop, for example "/dev/ttyUSB0 is in use
// by pxcconfig (pid 1234)".
std::string PortInUseText(const PortState& state) {
    if (state.leftExclusive)
        return ShownPortName(state.port) + " was " + kLeftExclusive;
    return ShownPortName(state.port) + " is in use by " + HolderOf(state);
}
