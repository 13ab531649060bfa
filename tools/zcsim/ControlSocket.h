#pragma once

#include <string>
#include <vector>

// zcsim's control path: a Unix socket on which other programs give the commands zcsim also
// reads on its standard input, one per line. Each command line gets its answer line back
// ("ok unplug", "error ..."), so a script can tell whether it worked.
class CControlSocket {
public:
    struct Client {
        int fd = -1;
        std::string pending; // bytes of a line not yet complete
    };

    explicit CControlSocket(std::string path);
    ~CControlSocket();
    CControlSocket(const CControlSocket&) = delete;
    CControlSocket& operator=(const CControlSocket&) = delete;

    // Makes the socket; refuses a path another zcsim listens on or that is no socket.
    bool Listen(std::string* error);
    int ListenFd() const { return m_listen; }
    // Takes a connection that is waiting.
    void Accept();
    std::vector<Client>& Clients() { return m_clients; }
    // Sends one answer line to the client.
    static void Answer(const Client& client, const std::string& line);
    // Closes the clients whose fd is -1 (set by the caller when they ended).
    void DropClosed();

private:
    std::string m_path;
    int m_listen = -1;
    std::vector<Client> m_clients;
};

// Gives one command line to the zcsim listening at path and reads its answer line. False
// with a reason when no zcsim listens there or it does not answer.
bool SendControlCommand(const std::string& path, const std::string& command, std::string* answer,
                        std::string* error);
