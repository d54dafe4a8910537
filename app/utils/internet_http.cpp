#include "app/utils/internet_http.h"

#include <QBuffer>
#include <QFile>
#include <QUrl>
#include <QIODevice>
#include <QStringDecoder>

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>

namespace {

// What the program's web peers have always seen; some answer differently without it.
const char *const ProgramUserAgent = "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.2; WOW64; Trident/7.0)";
constexpr qint64 ErrorBodyLimit = 1 << 20;

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct WriteTarget
{
    CURL *curl;
    QIODevice *device;
    qint64 limit;
    QByteArray *errorBody;
    // Every answer's body goes to the device, an error answer's too.
    bool allToDevice = false;
    // A 401's body stays off the device: the request may go again.
    bool holdChallenge = false;
    qint64 written = 0;
    bool overLimit = false;
    bool writeFailed = false;
};

size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *target = static_cast<WriteTarget *>(user);
    const qint64 bytes = qint64(size * count);
    // An error answer's body is kept for the caller's message, never written to its device.
    long status = 0;
    curl_easy_getinfo(target->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400 && (!target->allToDevice || (status == 401 && target->holdChallenge))) {
        const qint64 room = ErrorBodyLimit - target->errorBody->size();
        if (room > 0)
            target->errorBody->append(data, qMin(room, bytes));
        return size_t(bytes);
    }
    if (target->limit > 0 && target->written + bytes > target->limit) {
        target->overLimit = true;
        return 0; // aborts the transfer
    }
    if (!target->device) {
        target->written += bytes;
        return size_t(bytes);
    }
    if (target->device->write(data, bytes) != bytes) {
        target->writeFailed = true;
        return 0;
    }
    target->written += bytes;
    return size_t(bytes);
}

using THeaderList = QList<QPair<QByteArray, QByteArray>>;

struct HttpHeaderTarget
{
    THeaderList *headers;
    QString *statusLine;
    // What the 401 answers of the request offered: Basic, and any other scheme.
    bool inChallenge = false;
    bool basicOffered = false;
    bool otherOffered = false;
};

// One challenge header (in lower case): a scheme other than Basic anywhere in it counts, so that a
// server that also offers something else never gets Basic unasked.
void noteChallenge(HttpHeaderTarget &target, const QByteArray &value)
{
    (value.startsWith("basic") ? target.basicOffered : target.otherOffered) = true;
    for (const char *other : {"digest", "ntlm", "negotiate", "bearer"})
        if (value.contains(other))
            target.otherOffered = true;
}

// Keeps the headers of the last answer only: a redirect's or an interim answer's are dropped when
// the next status line arrives.
size_t readHeader(char *data, size_t size, size_t count, void *user)
{
    auto *target = static_cast<HttpHeaderTarget *>(user);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        target->headers->clear();
        *target->statusLine = QString::fromLatin1(line);
        target->inChallenge = line.split(' ').value(1) == "401";
    } else {
        const int colon = line.indexOf(':');
        if (colon > 0) {
            const QByteArray name = line.left(colon).trimmed(), value = line.mid(colon + 1).trimmed();
            target->headers->append({name, value});
            if (target->inChallenge && name.compare("WWW-Authenticate", Qt::CaseInsensitive) == 0)
                noteChallenge(*target, value.toLower());
        }
    }
    return size * count;
}

// A request body read from a device; the library seeks back to its start for a repeated attempt.
struct HttpUploadSource
{
    QIODevice *device;
    qint64 start;
};

size_t httpReadUpload(char *buffer, size_t size, size_t count, void *user)
{
    auto *source = static_cast<HttpUploadSource *>(user);
    const qint64 got = source->device->read(buffer, qint64(size * count));
    return got < 0 ? size_t(CURL_READFUNC_ABORT) : size_t(got);
}

int httpSeekUpload(void *user, curl_off_t offset, int origin)
{
    auto *source = static_cast<HttpUploadSource *>(user);
    if (origin != SEEK_SET)
        return CURL_SEEKFUNC_CANTSEEK;
    return source->device->seek(source->start + qint64(offset)) ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

using HttpTrafficFunction = std::function<void(bool, const QByteArray &)>;

int httpTraceTraffic(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    const auto &traffic = *static_cast<const HttpTrafficFunction *>(user);
    const QByteArray block(data, qsizetype(size));
    switch (type) {
    case CURLINFO_HEADER_OUT:
    case CURLINFO_HEADER_IN:
        traffic(type == CURLINFO_HEADER_OUT, MaskSecretHeaders(block));
        break;
    case CURLINFO_DATA_OUT:
    case CURLINFO_DATA_IN:
        traffic(type == CURLINFO_DATA_OUT, block);
        break;
    default:
        break; // the library's own remarks and TLS records
    }
    return 0;
}

using HttpProgressFunction = std::function<bool(qint64, qint64, qint64, qint64)>;

// A read time-out counts from the last byte that moved, not an average speed.
struct HttpTransferWatch
{
    std::chrono::milliseconds limit;
    const HttpProgressFunction *progress;
    std::chrono::steady_clock::time_point lastMove = std::chrono::steady_clock::now();
    curl_off_t down = 0;
    curl_off_t up = 0;
    bool stalled = false;
    bool cancelled = false;
};

int httpWatchTransfer(void *user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
                      curl_off_t upNow)
{
    auto *watch = static_cast<HttpTransferWatch *>(user);
    if (*watch->progress && !(*watch->progress)(downNow, downTotal, upNow, upTotal)) {
        watch->cancelled = true;
        return 1;
    }
    const auto now = std::chrono::steady_clock::now();
    if (downNow != watch->down || upNow != watch->up) {
        watch->down = downNow;
        watch->up = upNow;
        watch->lastMove = now;
        return 0;
    }
    if (watch->limit.count() > 0 && now - watch->lastMove > watch->limit) {
        watch->stalled = true;
        return 1;
    }
    return 0;
}

THTTPClient::TNoAnswer noAnswerOf(CURL *curl, CURLcode rc, const QString &detail)
{
    using TNoAnswer = THTTPClient::TNoAnswer;
    if (rc == CURLE_COULDNT_CONNECT) {
        long error = 0;
        curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &error);
        return error == ECONNREFUSED ? TNoAnswer::Refused : TNoAnswer::Other;
    }
    // The TLS library's words for a first record that is no TLS at all; the library hands no code
    // for it on.
    if (rc == CURLE_SSL_CONNECT_ERROR && detail.contains(QLatin1StringView("wrong version number")))
        return TNoAnswer::NoTLS;
    return TNoAnswer::Other;
}

} // namespace

struct THTTPClient::TBody
{
    const QByteArray *bytes = nullptr;
    QIODevice *device = nullptr;
};

struct THTTPClient::Handle
{
    CURL *curl = nullptr;
    ~Handle()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

THTTPClient::THTTPClient() : m_handle(std::make_unique<Handle>())
{
    initCurlOnce();
    m_handle->curl = curl_easy_init();
}

THTTPClient::~THTTPClient() = default;

void THTTPClient::Get(const QString &url, QIODevice &response)
{
    perform(QStringLiteral("GET"), url, TBody(), QString(), &response, false);
}

void THTTPClient::Request(const QString &method, const QString &url, const QByteArray *body,
                          const QString &contentType, QIODevice &response)
{
    perform(method, url, TBody{body, nullptr}, contentType, &response, false);
}

int THTTPClient::Send(const QString &method, const QString &url, QIODevice *body, const QString &contentType,
                      QIODevice *response)
{
    const qint64 start = body ? body->pos() : 0;
    try {
        perform(method, url, TBody{nullptr, body}, contentType, response, true);
    } catch (...) {
        if (body)
            body->seek(start);
        throw;
    }
    if (body)
        body->seek(start);
    return m_responseCode;
}

QString THTTPClient::ResponseHeader(const QString &name) const
{
    const QByteArray wanted = name.toLatin1().toLower();
    for (const auto &header : m_responseHeaders)
        if (header.first.toLower() == wanted)
            return QString::fromLatin1(header.second);
    return QString();
}

QString THTTPClient::GetText(const QString &url)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Get(url, buffer);
    QString charset;
    const int at = m_contentType.indexOf(QLatin1StringView("charset="), 0, Qt::CaseInsensitive);
    if (at >= 0)
        charset = m_contentType.mid(at + 8).section(u';', 0, 0).remove(u'"').trimmed();
    QStringDecoder decoder(charset.isEmpty() ? "UTF-8" : charset.toLatin1().constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(buffer.data());
}

void THTTPClient::Post(const QString &url, const QByteArray &body, const QString &contentType,
                       QIODevice &response)
{
    perform(QStringLiteral("POST"), url, TBody{&body, nullptr}, contentType, &response, false);
}

void THTTPClient::perform(const QString &method, const QString &url, const TBody &body,
                          const QString &contentType, QIODevice *response, bool handBack)
{
    const QByteArray *postBody = body.bytes;
    m_responseCode = 0;
    m_noAnswer = TNoAnswer::None;
    m_statusLine.clear();
    m_contentType.clear();
    m_errorBody.clear();
    m_responseHeaders.clear();
    CURL *curl = m_handle->curl;
    if (!curl)
        throw EHTTPError(QStringLiteral("The HTTP library could not be started"), 0);
    curl_easy_reset(curl);

    const QByteArray urlBytes = url.toUtf8();
    const QByteArray agent = UserAgent.toUtf8();
    char errorText[CURL_ERROR_SIZE] = {};
    WriteTarget target{curl, response, MaxResponseSize, &m_errorBody, handBack};
    HttpHeaderTarget headerTarget{&m_responseHeaders, &m_statusLine};
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = QFile::encodeName(CAFile);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    if (!agent.isEmpty())
        curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.constData());
    if (HandleRedirects) {
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(MaxRedirects));
    }
    // Since 7.83 the library withholds credentials, a custom Authorization header and cookies set
    // by hand from a redirect to another host, port or scheme unless this is on.
    curl_easy_setopt(curl, CURLOPT_UNRESTRICTED_AUTH, 0L);
    if (BufferSize > 0) {
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, long(BufferSize));
        curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, long(BufferSize));
    }
    if (Cookies)
        curl_easy_setopt(curl, CURLOPT_COOKIEFILE, ""); // the jar in the handle outlives a reset
    const QByteArray user = Username.toUtf8();
    const QByteArray password = Password.toUtf8();
    // Below a path where the server asked for Basic alone and took the login, the login goes with
    // the first request: a challenge per request would send every body twice.
    const QString requestPath = QUrl(url).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    const bool basicKnown = ServerLogin == TServerLogin::Challenge && !m_basicScope.isEmpty() &&
                            requestPath.startsWith(m_basicScope);
    target.holdChallenge = basicKnown;
    if (ServerLogin != TServerLogin::None) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH,
                         ServerLogin == TServerLogin::PreemptiveBasic || basicKnown
                             ? long(CURLAUTH_BASIC)
                             : long(CURLAUTH_BASIC | CURLAUTH_DIGEST | CURLAUTH_NTLM));
    }
    if (OnTraffic) {
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, httpTraceTraffic);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &OnTraffic);
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    }
    if (FreshConnection) {
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    }
    if (ConnectTimeout > 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(ConnectTimeout));
    HttpTransferWatch stallWatch{std::chrono::milliseconds(ReadTimeout), &OnProgress};
    if (ReadTimeout > 0 || OnProgress) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, httpWatchTransfer);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stallWatch);
    }
    if (MaxResponseSize > 0)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(MaxResponseSize));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &target);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headerTarget);

    // The settings alone decide the proxy: the environment's proxy variables are not used, and
    // a configured proxy is used for every host.
    QByteArray proxyHost, proxyUser, proxyPassword;
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
    if (!ProxyParams.Server.isEmpty() && ProxyParams.Port > 0) {
        proxyHost = ProxyParams.Server.toUtf8();
        curl_easy_setopt(curl, CURLOPT_PROXY, proxyHost.constData());
        curl_easy_setopt(curl, CURLOPT_PROXYPORT, long(ProxyParams.Port));
        curl_easy_setopt(curl, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
        if (ProxyParams.BasicAuthentication) {
            proxyUser = ProxyParams.Username.toUtf8();
            proxyPassword = ProxyParams.Password.toUtf8();
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
            curl_easy_setopt(curl, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
        }
    } else if (Socks.Version != TSocksVersion::None) {
        proxyHost = Socks.Host.toUtf8();
        curl_easy_setopt(curl, CURLOPT_PROXY, proxyHost.constData());
        curl_easy_setopt(curl, CURLOPT_PROXYPORT, long(Socks.Port));
        // SOCKS 5 resolves names at the proxy, so no lookup leaks past it.
        curl_easy_setopt(
            curl, CURLOPT_PROXYTYPE,
            long(Socks.Version == TSocksVersion::Socks4 ? CURLPROXY_SOCKS4 : CURLPROXY_SOCKS5_HOSTNAME));
        if (Socks.Authentication) {
            proxyUser = Socks.Username.toUtf8();
            proxyPassword = Socks.Password.toUtf8();
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        }
    } else {
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
    }

    // Since libcurl 7.58 a custom Authorization header stays with the first host of a request
    // unless CURLOPT_UNRESTRICTED_AUTH says otherwise, which is never set here.
    curl_slist *headers = nullptr;
    QList<QByteArray> headerLines;
    for (const QString &line : RequestHeaders)
        headerLines << line.toUtf8();
    const QByteArray methodBytes = method.toUpper().toLatin1();
    if (postBody) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postBody->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->constData());
        headerLines << (contentType.isEmpty() ? QByteArray("Content-Type:")
                                              : "Content-Type: " + contentType.toUtf8())
                    << "Expect:";
    }
    HttpUploadSource upload{body.device, body.device ? body.device->pos() : 0};
    if (body.device) {
        // An upload is sent as PUT unless the method is named; a repeat seeks back to the start.
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, httpReadUpload);
        curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
        curl_easy_setopt(curl, CURLOPT_SEEKFUNCTION, httpSeekUpload);
        curl_easy_setopt(curl, CURLOPT_SEEKDATA, &upload);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE,
                         curl_off_t(body.device->isSequential() ? -1 : body.device->size() - upload.start));
        if (!contentType.isEmpty())
            headerLines << "Content-Type: " + contentType.toUtf8();
    }
    const bool methodByLibrary =
        body.device ? methodBytes == "PUT" : (methodBytes == "GET" || methodBytes == "POST");
    if (!methodByLibrary)
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, methodBytes.constData());
    for (const QByteArray &line : headerLines)
        headers = curl_slist_append(headers, line.constData());
    if (headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    m_responseCode = int(status);
    char *type = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        m_contentType = QString::fromLatin1(type);
    // Drop the credentials from the handle, which lives on between requests.
    curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, "");
    curl_easy_setopt(curl, CURLOPT_PASSWORD, "");
    if (ServerLogin == TServerLogin::Challenge) {
        // The library counts the repeat of a challenge as a redirect: the answer's own URL tells.
        char *answered = nullptr;
        curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &answered);
        const bool sameURL = answered && urlBytes == answered;
        if (basicKnown && m_responseCode == 401) {
            // The server wants something else now: forget it and ask it again.
            m_basicScope.clear();
            if (body.device && !body.device->seek(upload.start))
                throw EHTTPError(QStringLiteral("The request body cannot be sent again"), m_responseCode);
            return perform(method, url, body, contentType, response, handBack);
        }
        if (headerTarget.basicOffered && !headerTarget.otherOffered && sameURL && m_responseCode > 0 &&
            m_responseCode != 401 && m_responseCode != 407)
            m_basicScope = QUrl(url)
                               .adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveFilename)
                               .toString();
    }
    if (handBack && (rc == CURLE_OK || rc == CURLE_TOO_MANY_REDIRECTS) && m_responseCode > 0)
        return; // the last redirect beyond the limit is the answer
    if (rc == CURLE_OK) {
        // An answer that is not a success (such as a redirect not followed) brings no body the
        // caller asked for.
        if (m_responseCode / 100 != 2)
            throw EHTTPError(QStringLiteral("HTTP status %1").arg(m_responseCode), m_responseCode);
        return;
    }
    const QString detail =
        errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(rc));
    if (m_responseCode == 0)
        m_noAnswer = noAnswerOf(curl, rc, detail);
    if (stallWatch.cancelled)
        throw EHTTPError(QStringLiteral("Cancelled"), m_responseCode);
    if (stallWatch.stalled)
        throw EHTTPError(QStringLiteral("No data for %1 ms").arg(ReadTimeout), m_responseCode);
    if (target.overLimit || rc == CURLE_FILESIZE_EXCEEDED)
        throw EHTTPError(QStringLiteral("The answer is larger than %1 bytes").arg(MaxResponseSize),
                         m_responseCode);
    throw EHTTPError(detail, rc == CURLE_HTTP_RETURNED_ERROR ? m_responseCode : 0);
}

QByteArray MaskSecretHeaders(const QByteArray &text)
{
    static const QByteArray Secret[] = {"authorization", "proxy-authorization", "cookie", "set-cookie"};
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &line : lines) {
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        if (std::find(std::begin(Secret), std::end(Secret), name) == std::end(Secret))
            continue;
        const bool cr = line.endsWith('\r');
        line = line.left(colon + 1) + " ***" + (cr ? "\r" : "");
    }
    return lines.join('\n');
}

void ConfigureHTTPClient(THTTPClient &client, quint8 proxyType, const QString &host, quint16 port,
                         const QString &user, const QString &password)
{
    client.UserAgent = QString::fromLatin1(ProgramUserAgent);
    client.ProxyParams = THTTPClient::TProxyParams();
    client.Socks = THTTPClient::TSocksInfo();
    if (proxyType == 0 || host.trimmed().isEmpty() || port == 0)
        return;
    const bool withLogin = !user.trimmed().isEmpty();
    if (proxyType == 1) {
        client.ProxyParams.Server = host;
        client.ProxyParams.Port = port;
        if (withLogin) {
            client.ProxyParams.Username = user;
            client.ProxyParams.Password = password;
            client.ProxyParams.BasicAuthentication = true;
        }
        return;
    }
    client.Socks.Version = proxyType == 2 ? TSocksVersion::Socks4 : TSocksVersion::Socks5;
    client.Socks.Host = host;
    client.Socks.Port = port;
    if (withLogin) {
        client.Socks.Username = user;
        client.Socks.Password = password;
        client.Socks.Authentication = true;
    }
}

void ConfigureHTTPClient(THTTPClient &client, const TProxySettings &proxy)
{
    const quint16 port = proxy.Port > 0 && proxy.Port <= 0xFFFF ? quint16(proxy.Port) : 0;
    ConfigureHTTPClient(client, quint8(proxy.Type), proxy.Host, port, proxy.Username, proxy.Password);
}
