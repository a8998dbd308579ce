#pragma once
// A loopback TCP port where a database server seems to be and never answers,
// for the bound of a connection attempt:
//  - DropsAttempts: the listener's queue is kept full, so the system drops
//    every new connection attempt unanswered (a server behind a network that
//    drops packets);
//  - NeverAnswers: connections are completed by the system and never read
//    nor answered (a server that hangs).
// Both last as long as the object.

#include <QString>

#include <atomic>
#include <thread>
#include <vector>

namespace divuv::test {

class SilentServer {
public:
    enum Kind { DropsAttempts, NeverAnswers };
    // ipv6: on "::1" instead of "127.0.0.1"; isListening() is false when the
    // system has no such address.
    explicit SilentServer(Kind kind, bool ipv6 = false);
    ~SilentServer();
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;

    bool isListening() const { return m_fd >= 0; }
    int port() const { return m_port; }

    // A loopback port that nothing listens on (refuses connections).
    static int closedPort();

private:
    int m_fd = -1;
    int m_port = 0;
    std::vector<int> m_fillers;
};

// A loopback port in front of a server on another loopback port: it forwards
// every connection both ways; silent, it is the network between a client and
// its server gone silent: the connections stay open and nothing goes
// through, new ones are completed by the system and left unanswered, until
// it forwards again. Lasts as long as the object.
class SilentProxy {
public:
    explicit SilentProxy(int serverPort);
    ~SilentProxy();
    SilentProxy(const SilentProxy &) = delete;
    SilentProxy &operator=(const SilentProxy &) = delete;

    bool isListening() const { return m_fd >= 0; }
    int port() const { return m_port; }
    void setSilent(bool silent) { m_silent = silent; }

private:
    void forward();

    int m_serverPort;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_silent = false;
    std::atomic<bool> m_quit = false;
    std::thread m_thread;
};

} // namespace divuv::test
