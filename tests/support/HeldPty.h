#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

// A pseudo-terminal the test holds, whose other end the program is given by a symbolic link
// in a folder of the test's own, as zcsim gives its own. Closing removes the link before the
// terminal: the system hands a freed /dev/pts number to the next terminal made, so a program
// still retrying that name would take the terminal of another test running meanwhile.
class CHeldPty {
public:
    explicit CHeldPty(int masterFlags = 0) {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | masterFlags);
        char terminal[64];
        char folder[] = "/tmp/pxc-pty-XXXXXX";
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
            ::ptsname_r(m_master, terminal, sizeof terminal) != 0 || !::mkdtemp(folder))
            return;
        m_folder = folder;
        m_path = m_folder + "/tty";
        m_linked = ::symlink(terminal, m_path.c_str()) == 0;
    }
    ~CHeldPty() {
        Close();
        if (!m_folder.empty())
            ::rmdir(m_folder.c_str());
    }
    CHeldPty(const CHeldPty&) = delete;
    CHeldPty& operator=(const CHeldPty&) = delete;

    // As if the converter were unplugged: the name goes, then the terminal.
    void Close() {
        if (m_linked)
            ::unlink(m_path.c_str());
        m_linked = false;
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }
    int Master() const { return m_master; }
    // The link the program opens; empty when the terminal could not be made.
    const std::string& Path() const { return m_path; }

private:
    int m_master = -1;
    std::string m_folder;
    std::string m_path;
    bool m_linked = false;
};
