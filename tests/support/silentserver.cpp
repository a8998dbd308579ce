#include "silentserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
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
    if (::bind(fd, reinterpret_cast<sockaddr *>(&storage), len) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&storage), &len) != 0) {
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
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(fd, reinterpret_cast<sockaddr *>(&storage), len);
        m_fillers.push_back(fd);
    }
    QThread::msleep(100); // the handshakes of the fillers
}

SilentServer::~SilentServer()
{
    for (int fd : m_fillers)
        ::close(fd);
    if (m_fd >= 0)
        ::close(m_fd);
}

int SilentServer::closedPort()
{
    int port = 0;
    const int fd = boundSocket(false, &port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

} // namespace divuv::test
