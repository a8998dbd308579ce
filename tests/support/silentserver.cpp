/*
 * Provides loopback TCP endpoints that take connections and never answer, built on raw POSIX
 * sockets. A helper binds a socket to a loopback port the system chooses. SilentServer either
 * fills its own listen queue with non-blocking filler connections, or listens and never accepts.
 * SilentProxy accepts clients on a background thread and relays bytes to a real server. While
 * silent it stops polling, so traffic stalls in the system's buffers.
 */
#include "silentserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QThread>

#include <cstring>

namespace divuv::test {

namespace {

// A socket bound to a free loopback port; -1 when the address is missing.
int boundSocket(bool ipv6, int *port)
{
    const int fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Zeroed storage leaves port 0, so bind picks a free port; getsockname then reads the chosen
    // one back into storage.
    sockaddr_storage storage{};
    socklen_t len = 0;
    if (ipv6) {
        auto *a = reinterpret_cast<sockaddr_in6 *>(&storage);
        a->sin6_family = AF_INET6;
        a->sin6_addr = in6addr_loopback;
        len = sizeof *a;
    } else {
        auto *a = reinterpret_cast<sockaddr_in *>(&storage);
        a->sin_family = AF_INET;
        a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        len = sizeof *a;
    }
    if (::bind(fd, reinterpret_cast<sockaddr *>(&storage), len) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&storage), &len) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6 *>(&storage)->sin6_port
                       : reinterpret_cast<sockaddr_in *>(&storage)->sin_port);
    return fd;
}

} // namespace

SilentServer::SilentServer(Kind kind, bool ipv6)
{
    m_fd = boundSocket(ipv6, &m_port);
    if (m_fd < 0)
        return;
    // A queue of one: once filled, the system answers no further attempt.
    if (::listen(m_fd, kind == DropsAttempts ? 0 : 16) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    if (kind != DropsAttempts)
        return;
    sockaddr_storage storage{};
    socklen_t len = sizeof storage;
    ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&storage), &len);
    // Four non-blocking fillers connect to the listener's own address. connect returns at once,
    // and since nothing accepts them they stay in the queue.
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(fd, reinterpret_cast<sockaddr *>(&storage), len);
        m_fillers.push_back(fd);
    }
    // Gives the fillers' handshakes time to finish before the test makes its own attempt.
    QThread::msleep(100); // the handshakes of the fillers
}

SilentServer::~SilentServer()
{
    for (int fd : m_fillers)
        ::close(fd);
    if (m_fd >= 0)
        ::close(m_fd);
}

SilentProxy::SilentProxy(int serverPort) : m_serverPort(serverPort)
{
    m_fd = boundSocket(false, &m_port);
    if (m_fd < 0)
        return;
    if (::listen(m_fd, 16) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    // The thread starts only once listening works. The destructor sets m_quit and joins before
    // closing m_fd, so the thread never polls a closed descriptor.
    m_thread = std::thread([this] { forward(); });
}

SilentProxy::~SilentProxy()
{
    m_quit = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

void SilentProxy::forward()
{
    // each connection's two sockets, side by side: [client, server, ...]
    std::vector<int> ends;
    while (!m_quit) {
        // While silent nothing is accepted or read. New clients wait in the backlog and relayed
        // bytes stay in the buffers.
        if (m_silent) {
            QThread::msleep(20);
            continue;
        }
        std::vector<pollfd> fds{{m_fd, POLLIN, 0}};
        for (int fd : ends)
            fds.push_back({fd, POLLIN, 0});
        // The 20 ms timeout rechecks m_quit regularly. The second m_silent test drops readiness
        // found just as silence began.
        if (::poll(fds.data(), nfds_t(fds.size()), 20) <= 0 || m_silent)
            continue;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            to.sin_port = htons(quint16(m_serverPort));
            // A blocking connect to the real server; if either side fails, both are closed and the
            // client sees its connection end.
            if (client >= 0 && server >= 0 && ::connect(server, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0) {
                ends.push_back(client);
                ends.push_back(server);
            } else {
                if (client >= 0)
                    ::close(client);
                if (server >= 0)
                    ::close(server);
            }
        }
        std::vector<size_t> closed; // pairs one side of which closed: both go
        for (size_t i = 1; i < fds.size(); ++i) {
            const size_t at = i - 1;
            // fds[i] polls ends[i - 1]. With ends = [c0, s0, c1, s1], i = 4 gives at = 3 (s1),
            // pair 1, and other = ends[2] = c1. A pair's two sides are adjacent, so a side whose
            // pair was just marked is skipped.
            if (!fds[i].revents || (!closed.empty() && closed.back() == at / 2))
                continue;
            const int other = ends[at ^ 1];
            char buffer[65536];
            const ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
            bool sent = n > 0;
            // Sends until all n bytes are through. A recv of 0 (peer closed), an error, or a
            // failed send marks the pair for closing.
            for (ssize_t done = 0; sent && done < n;) {
                const ssize_t m = ::send(other, buffer + done, size_t(n - done), MSG_NOSIGNAL);
                sent = m > 0;
                done += qMax<ssize_t>(m, 0);
            }
            if (!sent)
                closed.push_back(at / 2);
        }
        // Pairs were marked in rising order; erasing from the highest keeps the lower indexes
        // valid.
        for (auto pair = closed.rbegin(); pair != closed.rend(); ++pair) {
            ::close(ends[2 * *pair]);
            ::close(ends[2 * *pair + 1]);
            ends.erase(ends.begin() + qsizetype(2 * *pair), ends.begin() + qsizetype(2 * *pair + 2));
        }
    }
    // On quit, every relayed socket is closed.
    for (int fd : ends)
        ::close(fd);
}

int SilentServer::closedPort()
{
    // Binds a free port, then closes it, so nothing listens on the returned port.
    int port = 0;
    const int fd = boundSocket(false, &port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

} // namespace divuv::test
