#pragma once

#include <string>

// The controller's end of a pseudo-terminal, with a stable symbolic link to the terminal
// the program opens. Unplugging closes the terminal and removes the link; plugging in
// again makes a new terminal under the same link.
class CPtyEndpoint {
public:
    explicit CPtyEndpoint(std::string linkPath);
    ~CPtyEndpoint();
    CPtyEndpoint(const CPtyEndpoint&) = delete;
    CPtyEndpoint& operator=(const CPtyEndpoint&) = delete;

    // False with a reason in error when the terminal or the link cannot be made.
    bool Plug(std::string* error);
    void Unplug();
    bool IsPlugged() const { return m_master >= 0; }

    int MasterFd() const { return m_master; }
    const std::string& LinkPath() const { return m_linkPath; }
    const std::string& TerminalPath() const { return m_terminalPath; }

private:
    std::string m_linkPath;
    std::string m_terminalPath;
    int m_master = -1;
    // Held open so that the master never reports a hang-up while the program is away.
    int m_slave = -1;
};
