// Reaching a database server and checking on it with sockets of our own, for
// the client layer (database.cpp), which says what the outcomes mean: the
// client library bounds neither its name lookup and TCP connect nor, once
// attached, its wait for a silent server.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

#include <sys/socket.h>

namespace divuv::db::net {

using Clock = std::chrono::steady_clock;

struct ServerTarget {
    QString host; // as written, without the brackets of an IPv6 address
    QString service; // the port as written; empty: the client's default
    QString path; // the database path on the server
};

// How a database on a server is to be attached.
struct Route {
    enum Outcome {
        Attach, // the attach can go
        NoAnswer, // the server did not answer within the bound
        NotFound, // the server's name is not known
    };
    Outcome outcome = Attach;
    QByteArray database; // what the client library is given
    std::optional<ServerTarget> server; // none for a local database
    int port = 0;
    int attachTimeout = 0; // isc_dpb_connect_timeout, seconds
    sockaddr_storage peer{}; // the address that answered
    socklen_t peerLength = 0;
};

// Reaches the server of database ("host:path", "host/port:path",
// "[ipv6]/port:path") within boundSeconds and gives the attach its road: the
// address that answered, so the client neither looks the name up again nor
// tries an address that drops its packets first. A local database, or a
// bound of 0: the database string as it is.
Route routeTo(const QString &database, int boundSeconds);

// Whether the server at peer answers a new connection within checkMs (the
// TCP handshake, then any answer to the first packet of the remote protocol).
bool serverAnswers(const sockaddr_storage &peer, socklen_t peerLength, qint64 checkMs);

// Bounds the TCP connections of this process to the server at serverPeer:
// keepalive probes after silenceMs without traffic, data left unacknowledged
// for silenceMs + checkMs.
void boundTcp(const sockaddr_storage &serverPeer, qint64 silenceMs, qint64 checkMs);

} // namespace divuv::db::net
