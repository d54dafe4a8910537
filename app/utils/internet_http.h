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
    void Request(const QString &method, const QString &url, const QByteArray *body, const QString &contentType,
                 QIODevice &response);

    int ResponseCode() const { return m_responseCode; }
    QString ContentType() const { return m_contentType; }
    // The body of the last error answer (status 400 and up), at most 1 MiB; empty after success.
    QByteArray ErrorBody() const { return m_errorBody; }
    // A header of the last answer (the final one after redirects); empty when it had none.
    QString ResponseHeader(const QString &name) const;

private:
    void perform(const QString &method, const QString &url, const QByteArray *postBody,
                 const QString &contentType, QIODevice &response);

    struct Handle;
    std::unique_ptr<Handle> m_handle;
    int m_responseCode = 0;
    QString m_contentType;
    QByteArray m_errorBody;
    QList<QPair<QByteArray, QByteArray>> m_responseHeaders;
};

// Prepares a client for the program: its user agent, and the proxy of the settings (any earlier
// proxy is removed first). A type of 0, a blank host or a port of 0 means no proxy.
void ConfigureHTTPClient(THTTPClient &client, quint8 proxyType, const QString &host, quint16 port,
                         const QString &user, const QString &password);
void ConfigureHTTPClient(THTTPClient &client, const TProxySettings &proxy);
