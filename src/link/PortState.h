#pragma once

#include <string>

// The serial port of the Zone Controller as the window shows it: which port, whether it
// opened, and whether the controller has been heard on it. "Answering" comes from the frames
// the controller sends anyway; nothing is sent to find out.

enum class PortCondition {
    NoConverter,      // no port to open: none found, or the named one is not there
    Opened,           // open and set up
    PermissionDenied, // this user may not open it (not in the dialout group)
    Busy,             // another program holds it
    NotATerminal,     // it opened, but is no serial port
    Folder,           // it is a folder, not a device at all
    Vanished,         // it was open and has gone (unplugged; for a network port, dropped)
    // A serial device server on the network (NetworkAddress.h):
    Connecting,  // the connection is being made
    Refused,     // nothing listens at that address
    Unreachable, // no route to it, or no answer to connecting in time
    NoSuchHost,  // the host name is not known
    BadAddress,  // a network port's name that is no address (rfc2217://HOST:PORT)
};

struct PortState {
    std::string port; // the device path in use or tried; empty when no converter was found
    PortCondition condition = PortCondition::NoConverter;
    bool answering = false;     // a valid frame has arrived since the port opened
    std::string holder{};       // Busy: who holds it, "pxcctl (pid 1234)"; empty when not known
    bool leftExclusive = false; // Busy: exclusive, but held by no program that still runs

    bool operator==(const PortState&) const = default;
};

// The condition an open() or tcgetattr() failure stands for.
PortCondition ConditionFromErrno(int error);

// True for the conditions that are a failure to open a port the installer must act on.
bool IsOpenFailure(PortCondition condition);

// The state in plain words, without the port: "controller answering", "no answer yet",
// "permission denied (see Help)", "in use by another program", ...; "No FTDI converter
// found" when there is no port at all.
std::string PortStateWords(const PortState& state);

// "Cannot open the Zone Controller port <port>: <why>", as every failure to open it starts.
std::string CannotOpenPortText(const std::string& port, const std::string& why);

// Busy: "/dev/ttyUSB0 is in use by pxcconfig (pid 1234)", or "... by another program", or
// that it was left exclusive.
std::string PortInUseText(const PortState& state);

// Who is told how to choose another port: the window's installer (System Info > Port) or
// pxcctl's (--port).
enum class PortChooser { Window, CommandLine };

// For a failure: what went wrong with the port and how to put it right, as one line
// ("... Add yourself to the dialout group ..., then log out and in again."). Empty otherwise.
std::string PortFailureAdvice(const PortState& state, PortChooser chooser = PortChooser::Window);

// The port as the installer reads it: "HOST:PORT" for a network port, otherwise the name.
std::string PortName(const PortState& state);

// The pane's words for a port that opened but whose controller has not answered: "not
// answering", or for a network port that the server is connected and its serial side silent.
std::string SilentControllerWords(const std::string& port);

// "The Zone Controller port /dev/ttyUSB0 has gone (unplugged?)", or for a network port "The
// connection to the Zone Controller at HOST:PORT was dropped".
std::string PortLostText(const std::string& port);

// Said after a time-out on a network port, empty on any other: the server took the request,
// but nothing came from its serial side.
std::string NoAnswerOverNetworkText(const std::string& port);
