#include "serverreach.h"

#include "cp1252.h"

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <dirent.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

namespace divuv::db::net {

namespace {

// ---- Reaching a server ------------------------------------------------------
//
// The client library bounds its wait for a server's first answer with
// isc_dpb_connect_timeout, but neither the name lookup nor the TCP connect: a
// server whose network drops connection attempts held an attach for 133 s
// (the system's SYN retries). So the server is reached here first, under the
// connection's bound, and the attach goes to the address that answered with
// what remains of the bound.

// The server of a database string, or nothing for a local path (a drive
// letter, an absolute path) or a form this layer leaves to the client.
std::optional<ServerTarget> serverTarget(const QString &database)
{
    ServerTarget t;
    qsizetype pos = 0;
    if (database.startsWith(QLatin1Char('['))) {
        const qsizetype close = database.indexOf(QLatin1Char(']'));
        if (close < 0)
            return std::nullopt;
        t.host = database.mid(1, close - 1);
        pos = close + 1;
    } else {
        const qsizetype colon = database.indexOf(QLatin1Char(':'));
        if (colon <= 1 || database.mid(colon, 3) == QLatin1String("://"))
            return std::nullopt;
        const QString prefix = database.left(colon);
        if (prefix.startsWith(QLatin1Char('/')) || prefix.contains(QLatin1Char('\\')))
            return std::nullopt;
        const qsizetype slash = prefix.indexOf(QLatin1Char('/'));
        t.host = slash < 0 ? prefix : prefix.left(slash);
        pos = slash < 0 ? colon : slash;
    }
    if (database.mid(pos, 1) == QLatin1String("/")) {
        const qsizetype colon = database.indexOf(QLatin1Char(':'), pos);
        if (colon < 0)
            return std::nullopt;
        t.service = database.mid(pos + 1, colon - pos - 1);
        pos = colon;
    }
    if (database.mid(pos, 1) != QLatin1String(":") || t.host.isEmpty())
        return std::nullopt;
    t.path = database.mid(pos + 1);
    return t;
}

// The TCP port of a service as the client library takes it: a number, a
// service name, or for none its own service ("gds_db", else 3050).
int servicePort(const QString &service)
{
    bool numeric = false;
    const int n = service.toInt(&numeric);
    if (numeric)
        return n;
    const QByteArray name = service.isEmpty() ? QByteArrayLiteral("gds_db") : service.toLatin1();
    servent entry{};
    servent *found = nullptr;
    char buffer[1024];
    if (getservbyname_r(name.constData(), "tcp", &entry, buffer, sizeof buffer, &found) == 0 && found)
        return ntohs(quint16(found->s_port));
    return service.isEmpty() ? 3050 : -1;
}

// A name lookup that can be abandoned: it runs on a thread of its own, which
// frees the answer when nobody waits for it any more.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    int rc = 0;
    addrinfo *result = nullptr;
};

// The lookup of host (numeric or a name) with port once it has ended, or
// nothing when it did not end by the deadline.
std::shared_ptr<Lookup> lookUp(const QString &host, int port, Clock::time_point deadline)
{
    auto lookup = std::make_shared<Lookup>();
    const QByteArray name = host.toUtf8();
    const QByteArray portText = QByteArray::number(port);
    std::thread([lookup, name, portText] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *result = nullptr;
        const int rc = getaddrinfo(name.constData(), portText.constData(), &hints, &result);
        std::lock_guard lock(lookup->mutex);
        lookup->finished = true;
        lookup->rc = rc;
        if (lookup->abandoned) {
            if (rc == 0)
                freeaddrinfo(result);
        } else {
            lookup->result = result;
        }
        lookup->done.notify_all();
    }).detach();
    std::unique_lock lock(lookup->mutex);
    if (!lookup->done.wait_until(lock, deadline, [&] { return lookup->finished; })) {
        lookup->abandoned = true;
        return nullptr;
    }
    return lookup;
}

// The numeric form of an address as the client library reads it.
QString numericHost(const addrinfo *a)
{
    char text[INET6_ADDRSTRLEN] = {};
    const void *raw = a->ai_family == AF_INET6
        ? static_cast<const void *>(&reinterpret_cast<const sockaddr_in6 *>(a->ai_addr)->sin6_addr)
        : static_cast<const void *>(&reinterpret_cast<const sockaddr_in *>(a->ai_addr)->sin_addr);
    if (!inet_ntop(a->ai_family, raw, text, sizeof text))
        return {};
    const QString host = QString::fromLatin1(text);
    return a->ai_family == AF_INET6 ? QLatin1Char('[') + host + QLatin1Char(']') : host;
}

enum class Reach { Answered, Refused, TimedOut };

// Connects to every address at once and keeps the first that answers.
Reach connectAny(const addrinfo *list, Clock::time_point deadline, const addrinfo **answered)
{
    struct Attempt {
        int fd;
        const addrinfo *address;
    };
    std::vector<Attempt> attempts;
    auto closeAll = [&] {
        for (const Attempt &a : attempts)
            ::close(a.fd);
    };
    const addrinfo *firstRefused = nullptr;
    for (const addrinfo *a = list; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            ::close(fd);
            closeAll();
            *answered = a;
            return Reach::Answered;
        }
        if (errno == EINPROGRESS) {
            attempts.push_back({fd, a});
            continue;
        }
        ::close(fd);
        if (!firstRefused)
            firstRefused = a;
    }
    while (!attempts.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        std::vector<pollfd> fds;
        for (const Attempt &a : attempts)
            fds.push_back({a.fd, POLLOUT, 0});
        const int n = ::poll(fds.data(), nfds_t(fds.size()), int(std::min<long long>(left, 1000)));
        if (n < 0 && errno != EINTR)
            break;
        for (size_t i = fds.size(); i-- > 0;) {
            if (!fds[i].revents)
                continue;
            int error = 0;
            socklen_t len = sizeof error;
            ::getsockopt(fds[i].fd, SOL_SOCKET, SO_ERROR, &error, &len);
            if (error == 0) {
                *answered = attempts[i].address;
                closeAll();
                return Reach::Answered;
            }
            if (!firstRefused)
                firstRefused = attempts[i].address;
            ::close(fds[i].fd);
            attempts.erase(attempts.begin() + qsizetype(i));
        }
    }
    const bool pending = !attempts.empty();
    closeAll();
    if (pending)
        return Reach::TimedOut;
    *answered = firstRefused;
    return Reach::Refused;
}

} // namespace

Route routeTo(const QString &database, int boundSeconds)
{
    Route r;
    r.database = toCp1252(database);
    r.attachTimeout = boundSeconds;
    const int bound = boundSeconds;
    if (bound <= 0)
        return r;
    r.server = serverTarget(database);
    if (!r.server)
        return r;
    const ServerTarget &t = *r.server;
    r.port = servicePort(t.service);
    if (r.port <= 0)
        return r; // a service unknown here: the client's own lookup says so
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + std::chrono::seconds(bound);
    const std::shared_ptr<Lookup> lookup = lookUp(t.host, r.port, deadline);
    if (!lookup) {
        r.outcome = Route::NoAnswer;
        return r;
    }
    if (lookup->rc != 0 || !lookup->result) {
        r.outcome = Route::NotFound;
        return r;
    }
    std::unique_ptr<addrinfo, void (*)(addrinfo *)> addresses(lookup->result, freeaddrinfo);
    lookup->result = nullptr;
    const addrinfo *answered = nullptr;
    const Reach reach = connectAny(addresses.get(), deadline, &answered);
    if (reach == Reach::TimedOut) {
        r.outcome = Route::NoAnswer;
        return r;
    }
    if (reach == Reach::Answered && answered->ai_addrlen <= sizeof r.peer) {
        std::memcpy(&r.peer, answered->ai_addr, answered->ai_addrlen);
        r.peerLength = answered->ai_addrlen;
    }
    if (answered) {
        const QString host = numericHost(answered);
        if (!host.isEmpty())
            r.database = toCp1252(host + QLatin1Char('/') + QString::number(r.port) + QLatin1Char(':') + t.path);
    }
    // the server's first answer within what is left (the client counts whole seconds)
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    r.attachTimeout = std::max(1, int((qint64(bound) * 1000 - spent + 999) / 1000));
    return r;
}

namespace {

// ---- Checking on a server ---------------------------------------------------

// Waits until fd is ready for events, or the deadline passes (false).
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, int(std::min<long long>(left, 1000)));
        if (n > 0)
            return true; // ready, or an error the next call reports
        if (n < 0 && errno != EINTR)
            return false;
    }
}

// The first packet of a connection in the remote protocol (XDR, big-endian
// 32-bit items): op_connect for an attach, connect version 3, generic
// architecture, no file, no user, one protocol offered (version 10, the
// oldest). Every server answers it at once, accepting or refusing (Firebird
// 3 refuses it and closes), without logging in and without a line in its log.
QByteArray connectPacket()
{
    QByteArray packet;
    for (const qint32 item :
         {1 /* op_connect */, 19 /* op_attach */, 3 /* CONNECT_VERSION3 */, 1 /* arch_generic */,
          0 /* file: empty text */, 1 /* protocols offered */, 0 /* user: empty text */, 10 /* PROTOCOL_VERSION10 */,
          1 /* arch_generic */, 2 /* ptype_rpc */, 5 /* ptype_lazy_send */, 1 /* weight */}) {
        const quint32 big = qToBigEndian(quint32(item));
        packet.append(reinterpret_cast<const char *>(&big), sizeof big);
    }
    return packet;
}

} // namespace

// Whether the server at peer answers a new connection within checkMs: the
// TCP handshake, then any answer to the first packet (or the server closing
// the connection). A check that cannot be made here (no socket) counts as an
// answer: it is no reason to drop the attachment.
bool serverAnswers(const sockaddr_storage &peer, socklen_t peerLength, qint64 checkMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(checkMs);
    const int fd = ::socket(peer.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } close{fd};
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&peer), peerLength) != 0 && errno != EINPROGRESS)
        return false;
    if (!waitFor(fd, POLLOUT, deadline))
        return false;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        return false;
    const QByteArray packet = connectPacket();
    if (::send(fd, packet.constData(), size_t(packet.size()), MSG_NOSIGNAL) != packet.size())
        return false;
    if (!waitFor(fd, POLLIN, deadline))
        return false;
    char answer[16];
    return ::recv(fd, answer, sizeof answer, 0) >= 0;
}

namespace {

bool samePeer(const sockaddr_storage &a, const sockaddr_storage &b)
{
    if (a.ss_family != b.ss_family)
        return false;
    if (a.ss_family == AF_INET) {
        const auto &x = reinterpret_cast<const sockaddr_in &>(a);
        const auto &y = reinterpret_cast<const sockaddr_in &>(b);
        return x.sin_port == y.sin_port && x.sin_addr.s_addr == y.sin_addr.s_addr;
    }
    if (a.ss_family == AF_INET6) {
        const auto &x = reinterpret_cast<const sockaddr_in6 &>(a);
        const auto &y = reinterpret_cast<const sockaddr_in6 &>(b);
        return x.sin6_port == y.sin6_port && std::memcmp(&x.sin6_addr, &y.sin6_addr, sizeof x.sin6_addr) == 0;
    }
    return false;
}

} // namespace

// The client library makes its socket out of reach: the TCP connections of
// this process to the server at serverPeer (the new attachment's among them, those of
// other attachments to the same server get the same bound) are found among
// the process's descriptors.
void boundTcp(const sockaddr_storage &serverPeer, qint64 silenceMs, qint64 checkMs)
{
    DIR *fds = ::opendir("/proc/self/fd");
    if (!fds)
        return;
    const int own = ::dirfd(fds);
    while (const dirent *entry = ::readdir(fds)) {
        bool numeric = false;
        const int fd = QByteArray(entry->d_name).toInt(&numeric);
        if (!numeric || fd == own)
            continue;
        int type = 0;
        socklen_t length = sizeof type;
        if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
            continue;
        sockaddr_storage peer{};
        length = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0 || !samePeer(peer, serverPeer))
            continue;
        const int on = 1;
        const int idle = int(std::max<qint64>(1, silenceMs / 1000));
        const int interval = 5;
        const int probes = 2;
        const unsigned userTimeout = unsigned(silenceMs + checkMs);
        ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
        ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout);
    }
    ::closedir(fds);
}

} // namespace divuv::db::net
