/*
 * Runs the HTTP side on libmicrohttpd and turns its C callbacks into calls on the WebServer passed
 * as their closure. Every connection first passes admit() through onAccept, then
 * connectionStarted() through onConnection, which counts it against its client address. Each
 * request reaches answer() on its second onRequest call, after the headers. answer() checks header
 * size, then method, then credentials, and only then calls the handler. queue() sends the
 * handler's reply. On close, connectionClosed() lowers the count again; m_mutex guards the counts
 * because the pool's threads share them.
 */
#include "service/WebServer.h"

#include "service/WebUsers.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace seatwatch {

namespace {

// Headers, request line and the answer's headers share a connection's memory: room for 8 KiB
// of request headers and some to spare; the handler refuses above 8 KiB itself.
constexpr size_t ConnectionMemoryBytes = 32 * 1024;
// Both worker threads run the handler, so it may be called on two threads at once.
constexpr unsigned int ThreadPoolSize = 2;

bool isLoopback(const sockaddr *address)
{
    if (address->sa_family == AF_INET) {
        const auto *in = reinterpret_cast<const sockaddr_in *>(address);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const auto *in6 = reinterpret_cast<const sockaddr_in6 *>(address);
        if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr))
            return true;
        return IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr) && in6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

// The address without its port, as the key of the per-address count.
QByteArray addressKey(const sockaddr *address)
{
    // Raw address bytes, 4 or 16; any other family gets an empty key.
    if (address->sa_family == AF_INET)
        return QByteArray(reinterpret_cast<const char *>(&reinterpret_cast<const sockaddr_in *>(address)->sin_addr), 4);
    if (address->sa_family == AF_INET6)
        return QByteArray(reinterpret_cast<const char *>(&reinterpret_cast<const sockaddr_in6 *>(address)->sin6_addr), 16);
    return QByteArray();
}

// The body is copied, so the response can be a temporary; the fixed headers come before the
// handler's own.
MHD_Result queue(MHD_Connection *connection, const WebResponse &r)
{
    MHD_Response *response = MHD_create_response_from_buffer(size_t(r.body.size()), const_cast<char *>(r.body.constData()),
                                                             MHD_RESPMEM_MUST_COPY);
    // Returning MHD_NO here makes libmicrohttpd close the connection without an answer.
    if (!response)
        return MHD_NO;
    MHD_add_response_header(response, "Content-Type", r.contentType.constData());
    MHD_add_response_header(response, "Cache-Control", "no-store");
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    for (const auto &[name, value] : r.headers)
        MHD_add_response_header(response, name.constData(), value.constData());
    const MHD_Result result = MHD_queue_response(connection, unsigned(r.status), response);
    // Dropping our reference is safe once queued: libmicrohttpd holds its own until the answer is
    // sent.
    MHD_destroy_response(response);
    return result;
}

MHD_Result onRequest(void *cls, MHD_Connection *connection, const char *url, const char *method, const char *,
                     const char *, size_t *uploadSize, void **context)
{
    // The first call only announces the request; the answer comes on the second (after the headers).
    if (*context == nullptr) {
        // Only the marker's address matters; it makes *context non-null so the next call answers.
        static int seen;
        *context = &seen;
        return MHD_YES;
    }
    if (*uploadSize > 0) {
        *uploadSize = 0; // a body is not read: the answer is 405 or the page anyway
        return MHD_YES;
    }
    // A false from answer() becomes MHD_NO, which closes the connection.
    return static_cast<WebServer *>(cls)->answer(connection, url, method) ? MHD_YES : MHD_NO;
}

MHD_Result onAccept(void *cls, const sockaddr *address, socklen_t length)
{
    // Runs before any connection state exists; MHD_NO refuses the socket.
    return static_cast<WebServer *>(cls)->admit(address, unsigned(length)) ? MHD_YES : MHD_NO;
}

void onConnection(void *cls, MHD_Connection *connection, void **socketContext, enum MHD_ConnectionNotificationCode code)
{
    auto *server = static_cast<WebServer *>(cls);
    // Every notification other than STARTED is treated as the socket closing.
    if (code == MHD_CONNECTION_NOTIFY_STARTED)
        server->connectionStarted(connection, socketContext);
    else
        server->connectionClosed(socketContext);
}

// Clearing the per-request context lets the next request on a kept-alive connection start again
// with the announcing call.
void onCompleted(void *, MHD_Connection *, void **context, enum MHD_RequestTerminationCode)
{
    *context = nullptr;
}

// The address is left as it came: a host's name in a page's address is percent-encoded and may
// itself hold "%" or "/", so the pages decode it themselves, once (src/dashboard/DashboardRoute).
size_t keepEscapes(void *, MHD_Connection *, char *text)
{
    // libmicrohttpd takes the returned length as the text's new length; returning the unchanged
    // length leaves it undecoded.
    return std::strlen(text);
}

// The query's names and values decoded here instead ("+" is a blank already).
MHD_Result collectQuery(void *cls, enum MHD_ValueKind, const char *key, const char *value)
{
    // A value-less argument such as "?flag" arrives as null and is stored as an empty value; a
    // name given twice keeps the value reported last.
    static_cast<QMap<QByteArray, QByteArray> *>(cls)->insert(QByteArray::fromPercentEncoding(QByteArray(key)),
                                                             QByteArray::fromPercentEncoding(QByteArray(value ? value : "")));
    return MHD_YES;
}

// The 4 extra bytes are ": " and the CR LF of each header line. For example, "Host: a" counts 4 +
// 1 + 4 = 9.
MHD_Result countHeaders(void *cls, enum MHD_ValueKind, const char *key, const char *value)
{
    *static_cast<size_t *>(cls) += std::strlen(key) + (value ? std::strlen(value) : 0) + 4;
    return MHD_YES;
}

} // namespace

// users is only borrowed; the destructor does not delete it, so it must outlive the server.
WebServer::WebServer(WebServerSettings settings, Handler handler, WebUsers *users)
    : m_settings(std::move(settings)), m_handler(std::move(handler)), m_users(users)
{
}

WebServer::~WebServer()
{
    // The daemon's threads call back into this object, so they are stopped before the members go.
    stop();
}

bool WebServer::start(QString *error)
{
    sockaddr_storage storage{};
    const QByteArray address = m_settings.address.toLatin1();
    unsigned int flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_ERROR_LOG;
    if (MHD_is_feature_supported(MHD_FEATURE_EPOLL) == MHD_YES)
        flags |= MHD_USE_EPOLL;
    else
        flags |= MHD_USE_POLL;
    // A colon can only appear in an IPv6 literal, so it picks the family. inet_pton returns 1 only
    // for a well-formed numeric address.
    if (address.contains(':')) {
        auto *in6 = reinterpret_cast<sockaddr_in6 *>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(m_settings.port);
        if (inet_pton(AF_INET6, address.constData(), &in6->sin6_addr) != 1) {
            *error = QStringLiteral("%1 is not an IPv6 address").arg(m_settings.address);
            return false;
        }
        flags |= MHD_USE_IPv6;
    } else {
        auto *in = reinterpret_cast<sockaddr_in *>(&storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(m_settings.port);
        if (inet_pton(AF_INET, address.constData(), &in->sin_addr) != 1) {
            *error = QStringLiteral("%1 is not an IPv4 address").arg(m_settings.address);
            return false;
        }
    }
    // A certificate alone turns TLS on; the key's presence is not checked here, and a mismatch
    // only shows when the daemon fails to start.
    const bool tls = !m_settings.tlsCert.isEmpty();
    if (tls)
        flags |= MHD_USE_TLS;
    // The ones a TLS set-up adds go last; MHD_OPTION_END ends the list wherever it stands.
    m_daemon = MHD_start_daemon(
        flags, m_settings.port, &onAccept, this, &onRequest, this,
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr *>(&storage),
        MHD_OPTION_CONNECTION_LIMIT, unsigned(m_settings.maxConnections),
        MHD_OPTION_CONNECTION_TIMEOUT, unsigned(m_settings.requestTimeoutSeconds),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, ConnectionMemoryBytes,
        MHD_OPTION_THREAD_POOL_SIZE, ThreadPoolSize,
        MHD_OPTION_NOTIFY_CONNECTION, &onConnection, this,
        MHD_OPTION_NOTIFY_COMPLETED, &onCompleted, this,
        MHD_OPTION_UNESCAPE_CALLBACK, &keepEscapes, nullptr,
        tls ? MHD_OPTION_HTTPS_MEM_CERT : MHD_OPTION_END, m_settings.tlsCert.constData(),
        MHD_OPTION_HTTPS_MEM_KEY, m_settings.tlsKey.constData(),
        MHD_OPTION_END);
    // A null daemon covers several failures, so the message only suggests likely causes.
    if (!m_daemon) {
        *error = QStringLiteral("cannot listen on %1 port %2%3")
                     .arg(m_settings.address).arg(m_settings.port)
                     .arg(tls ? QStringLiteral(" with TLS (is the certificate and key a matching PEM pair?)")
                              : QStringLiteral(" (taken, or not an address of this machine)"));
        return false;
    }
    const MHD_DaemonInfo *info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT);
    // When the configured port is 0, the daemon info reports the port the system chose.
    m_port = info ? info->port : m_settings.port;
    return true;
}

void WebServer::stop()
{
    // Nulling the pointer lets stop() be called again, and again by the destructor, without
    // effect.
    if (m_daemon) {
        MHD_stop_daemon(m_daemon);
        m_daemon = nullptr;
    }
}

bool WebServer::admit(const void *address, unsigned)
{
    const auto *a = static_cast<const sockaddr *>(address);
    // Loopback is never counted or limited.
    if (isLoopback(a))
        return true;
    QMutexLocker lock(&m_mutex);
    // With the default limit of 32 and 32 connections already open from the address, 32 < 32 is
    // false and the connection is refused.
    return m_perAddress.value(addressKey(a)) < m_settings.maxConnectionsPerAddress;
}

void WebServer::connectionStarted(MHD_Connection *connection, void **context)
{
    const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    // Loopback and unknown addresses leave the socket context null, so connectionClosed() skips
    // them.
    if (!info || !info->client_addr || isLoopback(info->client_addr))
        return;
    // The key is heap-allocated and owned by the socket context until connectionClosed() deletes
    // it.
    auto *key = new QByteArray(addressKey(info->client_addr));
    *context = key;
    QMutexLocker lock(&m_mutex);
    ++m_perAddress[*key];
}

void WebServer::connectionClosed(void **context)
{
    auto *key = static_cast<QByteArray *>(*context);
    if (!key)
        return;
    {
        QMutexLocker lock(&m_mutex);
        // Entries are removed at zero so the map holds only addresses with open connections.
        if (--m_perAddress[*key] <= 0)
            m_perAddress.remove(*key);
    }
    delete key;
    *context = nullptr;
}

int WebServer::answer(MHD_Connection *connection, const char *url, const char *method)
{
    WebResponse refused;
    const QByteArray verb(method);
    size_t headerBytes = 0;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &countHeaders, &headerBytes);
    // The size is checked before the method or credentials are looked at, so an oversized request
    // gets 431 whatever else is wrong.
    if (headerBytes > size_t(MaxHeaderBytes)) {
        refused.status = 431;
        refused.body = "request headers larger than 8 KiB\n";
        return queue(connection, refused) == MHD_YES;
    }
    if (verb != "GET" && verb != "HEAD") {
        refused.status = 405;
        refused.body = "only GET and HEAD\n";
        refused.headers.append(std::make_pair(QByteArray("Allow"), QByteArray("GET, HEAD")));
        return queue(connection, refused) == MHD_YES;
    }
    if (m_users) {
        char *password = nullptr;
        char *name = MHD_basic_auth_get_username_password(connection, &password);
        const bool ok = name && password && m_users->check(QByteArray(name), QByteArray(password));
        if (password) {
            // The password is wiped before its buffer goes back.
            explicit_bzero(password, std::strlen(password));
            MHD_free(password);
        }
        if (name)
            MHD_free(name);
        if (!ok) {
            const QByteArray body = "authentication needed\n";
            MHD_Response *response = MHD_create_response_from_buffer(size_t(body.size()), const_cast<char *>(body.constData()),
                                                                     MHD_RESPMEM_MUST_COPY);
            // This answers 401 with the realm "seatwatchd", asking the client for Basic
            // credentials.
            const MHD_Result result = MHD_queue_basic_auth_fail_response(connection, "seatwatchd", response);
            MHD_destroy_response(response);
            return result == MHD_YES;
        }
    }
    WebRequest request;
    // The path keeps its percent escapes (see keepEscapes), while the query is decoded by
    // collectQuery.
    request.path = QByteArray(url);
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &collectQuery, &request.query);
    return queue(connection, m_handler(request)) == MHD_YES;
}

} // namespace seatwatch
