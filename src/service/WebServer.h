#pragma once
// The service's HTTP side, through libmicrohttpd: one listening address, GET and HEAD only
// (anything else 405), nothing served from disk, every answer made by the handler. Limits: at
// most maxConnections at once and maxConnectionsPerAddress from one address (loopback exempt),
// beyond which a connection is refused; a connection idle for requestTimeout seconds is closed,
// so a slow client holds no worker; request headers above 8 KiB are answered 431. With users,
// every request needs HTTP Basic credentials they accept (else 401); with a certificate and key,
// TLS. start() fails with false + reason (address taken, certificate unreadable); the handler
// runs on libmicrohttpd's threads and must be safe there.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>

struct MHD_Daemon;
struct MHD_Connection;

namespace seatwatch {

class WebUsers;

struct WebRequest {
    QByteArray path;                     // without the query
    QMap<QByteArray, QByteArray> query;  // decoded
};

struct WebResponse {
    int status = 200;
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
};

struct WebServerSettings {
    QString address;   // numeric, IPv4 or IPv6
    quint16 port = 0;  // 0: any free port (port() says which)
    int maxConnections = 512;
    int maxConnectionsPerAddress = 32;
    int requestTimeoutSeconds = 10;
    QByteArray tlsCert; // PEM; empty: plain HTTP
    QByteArray tlsKey;
};

class WebServer {
public:
    using Handler = std::function<WebResponse(const WebRequest &)>;

    static constexpr int MaxHeaderBytes = 8 * 1024;

    WebServer(WebServerSettings settings, Handler handler, WebUsers *users = nullptr);
    ~WebServer(); // stops
    WebServer(const WebServer &) = delete;
    WebServer &operator=(const WebServer &) = delete;

    bool start(QString *error);
    void stop();
    quint16 port() const { return m_port; }

    // libmicrohttpd's callbacks; public only for them.
    int answer(MHD_Connection *connection, const char *url, const char *method);
    bool admit(const void *address, unsigned length);
    void connectionStarted(MHD_Connection *connection, void **context);
    void connectionClosed(void **context);

private:
    WebServerSettings m_settings;
    Handler m_handler;
    WebUsers *m_users;
    MHD_Daemon *m_daemon = nullptr;
    quint16 m_port = 0;
    QMutex m_mutex;
    QMap<QByteArray, int> m_perAddress; // open connections per client address (loopback not counted)
};

} // namespace seatwatch
