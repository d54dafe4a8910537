#pragma once

// The program's HTTP client: one blocking libcurl handle, owned by the thread that made it. Every
// client is prepared by ConfigureHTTPClient with the proxy settings before use. TLS certificates
// and host names are always verified; only http and https are spoken, also after a redirect, and
// credentials (an Authorization header among them) are never sent on to another host.

#include "app/core/exception.h"
#include "app/core/socks_version.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;

class EHTTPError : public Exception
{
public:
    EHTTPError(const QString &message, int responseCode) : Exception(message), m_responseCode(responseCode) {}
    // The HTTP status of an error answer; 0 when the request failed before or without one.
    int ResponseCode() const { return m_responseCode; }

private:
    int m_responseCode;
};

// The [Proxy] section of the settings: 0 none, 1 HTTP, 2 SOCKS 4, 3 and up (a stored -1 counts as
// 255) SOCKS 5.
struct TProxySettings
{
    int Type = -1;
    QString Host;
    int Port = 0;
    QString Username;
    QString Password;
};

class THTTPClient
{
public:
    THTTPClient();
    ~THTTPClient();
    THTTPClient(const THTTPClient &) = delete;
    THTTPClient &operator=(const THTTPClient &) = delete;

    QString UserAgent;
    int ConnectTimeout = 0; // ms; 0: the library's default
    int ReadTimeout = 0;    // ms without any data arriving; 0: none
    bool HandleRedirects = false;
    int MaxRedirects = 10;
    // Every request on a new connection; nothing is kept open between requests.
    bool FreshConnection = false;
    // Extra header lines ("Name: value") sent with every request until changed.
    QStringList RequestHeaders;
    qint64 MaxResponseSize = 0; // bytes of body; 0: no limit
    QString CAFile;             // PEM file of the CAs trusted in place of the system's; empty: the system's
    // Receive and send buffer of the connection in bytes; 0: the library's default.
    int BufferSize = 0;
    // Keeps the cookies servers set for the life of the client and sends them back.
    bool Cookies = false;

    // The server login. PreemptiveBasic sends Basic credentials with the first request;
    // Challenge sends none until a 401 names Basic, Digest or NTLM, then repeats the request (its body
    // too) with them; once a 401 offered Basic alone and the repeat was taken, later requests at or
    // below that URL's folder send Basic at once (a 401 to one forgets it and asks again). Credentials go
    // only to the scheme, host and port of the request's own URL: never after a redirect to another host or
    // port, nor from https down to http.
    enum class TServerLogin : quint8 { None, PreemptiveBasic, Challenge };
    TServerLogin ServerLogin = TServerLogin::None;
    QString Username;
    QString Password;

    // Called with each block sent (sent = true) and received: headers and bodies as they pass.
    // Authorization, Proxy-Authorization, Cookie and Set-Cookie values are masked first, so no
    // secret reaches a log through it. Runs on the requesting thread.
    std::function<void(bool sent, const QByteArray &text)> OnTraffic;
    // Progress of a transfer in bytes (totals 0 while unknown); returning false cancels it, and
    // the request throws.
    std::function<bool(qint64 received, qint64 receiveTotal, qint64 sent, qint64 sendTotal)> OnProgress;

    struct TProxyParams
    {
        QString Server;
        int Port = 0;
        QString Username;
        QString Password;
        bool BasicAuthentication = false;
    } ProxyParams;

    struct TSocksInfo
    {
        TSocksVersion Version = TSocksVersion::None;
        QString Host;
        int Port = 0;
        QString Username;
        QString Password;
        bool Authentication = false;
    } Socks;

    // Blocking requests; the body of a successful answer is written to response. Throw
    // EHTTPError on a network or TLS failure, an error status (400 and up; its body is not
    // written) or a body over MaxResponseSize (what arrived before stays written).
    void Get(const QString &url, QIODevice &response);
    QString GetText(const QString &url);
    void Post(const QString &url, const QByteArray &body, const QString &contentType, QIODevice &response);
    // Any method ("GET", "POST", "PATCH", "PUT", "DELETE"); body may be null. An empty content
    // type sends no Content-Type header.
    void Request(const QString &method, const QString &url, const QByteArray *body,
                 const QString &contentType, QIODevice &response);

    // A request whose answer comes back whatever its status: returns the status code, and the
    // final answer's body goes to response (may be null). The body is read from the seekable
    // device body (may be null) from its position to its end, and read again from there when a
    // challenge or redirect repeats the request; on return the device is back at that position.
    // A redirect that is not followed (HandleRedirects off, or beyond MaxRedirects followed ones)
    // is handed back as the answer. Throws EHTTPError only when no complete answer came: network,
    // TLS, time-out, a connection closed mid-answer, a cancel.
    int Send(const QString &method, const QString &url, QIODevice *body, const QString &contentType,
             QIODevice *response);

    // Where Basic goes with the first request after a challenge (see Challenge): a worker client
    // of the same login takes it over from its main client.
    QString BasicScope() const { return m_basicScope; }
    void SetBasicScope(const QString &scope) { m_basicScope = scope; }
    int ResponseCode() const { return m_responseCode; }
    // Why the last request got no answer at all. Refused: nothing listens on the port. NoTLS: an
    // https request met a server that does not speak TLS there (it answered in plain text).
    // Other: any other failure, TLS failures of a server that does speak TLS among them (an
    // untrusted or expired certificate, a wrong host name, a broken handshake), and time-outs.
    enum class TNoAnswer : quint8 { None, Refused, NoTLS, Other };
    TNoAnswer NoAnswer() const { return m_noAnswer; }
    // The status line of the last answer ("HTTP/1.1 207 Multi-Status").
    QString StatusLine() const { return m_statusLine; }
    QString ContentType() const { return m_contentType; }
    // The body of the last error answer (status 400 and up), at most 1 MiB; empty after success.
    QByteArray ErrorBody() const { return m_errorBody; }
    // A header of the last answer (the final one after redirects); empty when it had none.
    QString ResponseHeader(const QString &name) const;

private:
    struct TBody;
    void perform(const QString &method, const QString &url, const TBody &body, const QString &contentType,
                 QIODevice *response, bool handBack);

    struct Handle;
    std::unique_ptr<Handle> m_handle;
    // Where Basic goes with the first request (see Challenge); empty: nowhere.
    QString m_basicScope;
    int m_responseCode = 0;
    TNoAnswer m_noAnswer = TNoAnswer::None;
    QString m_statusLine;
    QString m_contentType;
    QByteArray m_errorBody;
    QList<QPair<QByteArray, QByteArray>> m_responseHeaders;
};

// The text with the values of the Authorization, Proxy-Authorization, Cookie and Set-Cookie
// header lines replaced by "***".
QByteArray MaskSecretHeaders(const QByteArray &text);

// Prepares a client for the program: its user agent, and the proxy of the settings (any earlier
// proxy is removed first). A type of 0, a blank host or a port of 0 means no proxy.
void ConfigureHTTPClient(THTTPClient &client, quint8 proxyType, const QString &host, quint16 port,
                         const QString &user, const QString &password);
void ConfigureHTTPClient(THTTPClient &client, const TProxySettings &proxy);
