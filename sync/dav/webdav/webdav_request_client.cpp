#include "sync/dav/webdav/webdav_request_client.h"

#include "sync/dav/request/id_webdav.h"
#include "sync/dav/webdav/wd_object.h"

#include <QBuffer>
#include <QIODevice>

namespace {

const QByteArray wrcETagQuery = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                                  "<D:propfind xmlns:D=\"DAV:\">\r\n"
                                                  "  <D:prop>\r\n"
                                                  "    <D:getetag/>\r\n"
                                                  "  </D:prop>\r\n"
                                                  "</D:propfind>");

int wrcStatusOf(const QString &statusLine)
{
    return statusLine.section(u' ', 1, 1).toInt();
}

// Passes an answer's body on to the caller's device only while the answer is a success: the
// request layer hands every answer's body back, and an error page must not land in a downloaded
// file. The status line is that of the answer whose body arrives, as the library reads headers
// before the body on the same thread.
class WrcSuccessBody : public QIODevice
{
public:
    WrcSuccessBody(QIODevice &target, const THTTPClient &http) : m_target(target), m_http(http)
    {
        open(QIODevice::WriteOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        if (wrcStatusOf(m_http.StatusLine()) / 100 != 2)
            return length;
        return m_target.write(data, length);
    }

private:
    QIODevice &m_target;
    const THTTPClient &m_http;
};

} // namespace

TWebDAVRequestClient::TWebDAVRequestClient(std::unique_ptr<TIdWebDAV> http) : m_http(std::move(http))
{
    // The library asks at least about once a second, also while nothing moves, so an abort from
    // another thread ends a stalled request as well as a busy one.
    m_http->HTTP().OnProgress = [this](qint64 received, qint64 receiveTotal, qint64 sent, qint64) {
        if (m_aborted.load())
            return false;
        if (m_progress && m_side == TProgressSide::Upload)
            m_progress(sent, m_uploadTotal);
        else if (m_progress && m_side == TProgressSide::Download)
            m_progress(received, receiveTotal > 0 ? receiveTotal : -1);
        return true;
    };
}

TWebDAVRequestClient::~TWebDAVRequestClient() = default;

void TWebDAVRequestClient::send(TProgressSide side, const std::function<void()> &request)
{
    if (m_aborted.load())
        throw EHTTPError(QStringLiteral("Cancelled"), 0);
    m_side = side;
    try {
        request(); // raises for 400 and up
    } catch (...) {
        m_side = TProgressSide::None;
        throw;
    }
    m_side = TProgressSide::None;
    const int code = m_http->ResponseCode();
    if (code / 100 != 2)
        throw EHTTPError(m_http->ResponseText(), code);
}

QByteArray TWebDAVRequestClient::Propfind(const QString &url, int depth, const QByteArray &body)
{
    QBuffer source;
    source.setData(body);
    source.open(QIODevice::ReadOnly);
    QBuffer answer;
    answer.open(QIODevice::WriteOnly);
    send(TProgressSide::None, [&] { m_http->Propfind(url, QString::number(depth), &source, &answer); });
    return answer.data();
}

void TWebDAVRequestClient::MakeCollection(const QString &url)
{
    send(TProgressSide::None, [&] {
        m_http->SendRequest(QStringLiteral("MKCOL"), url, nullptr, nullptr, {200, 201});
    });
}

QString TWebDAVRequestClient::Put(const QString &url, QIODevice &body)
{
    m_uploadTotal = body.isSequential() ? -1 : body.size() - body.pos();
    // A PUT is never sent on to where a redirect points: the file would land elsewhere than the
    // tree thinks, with the owner's login.
    THTTPClient &http = m_http->HTTP();
    const bool follow = http.HandleRedirects;
    http.HandleRedirects = false;
    try {
        send(TProgressSide::Upload, [&] { m_http->Put(url, &body, nullptr, {200, 201}); });
    } catch (...) {
        http.HandleRedirects = follow;
        throw;
    }
    http.HandleRedirects = follow;
    const QString tag = m_http->ResponseHeader(QStringLiteral("ETag"));
    return tag.isEmpty() ? readETag(url) : tag;
}

QString TWebDAVRequestClient::readETag(const QString &url)
{
    // Some servers leave the ETag out of a PUT's answer (Apache does over a Digest login); the
    // stored file's getetag says the same.
    const std::unique_ptr<TWDObject> file = ReadWebDAVRoot(Propfind(url, 0, wrcETagQuery), url);
    return file ? file->ETag : QString();
}

void TWebDAVRequestClient::Get(const QString &url, QIODevice &into)
{
    WrcSuccessBody target(into, m_http->HTTP());
    send(TProgressSide::Download, [&] { m_http->Get(url, &target); });
}

void TWebDAVRequestClient::Delete(const QString &url)
{
    send(TProgressSide::None, [&] { m_http->Delete(url, {200, 204}); });
}

void TWebDAVRequestClient::Abort()
{
    m_aborted.store(true);
}

void TWebDAVRequestClient::SetProgressHandler(TTransferProgress handler)
{
    m_progress = std::move(handler);
}

TWebDAVClientFactory MakeWebDAVClientFactory(const TIdWebDAV &owner, int bufferSize)
{
    // Workers are made on their own threads, several at once: they copy a snapshot that nothing
    // changes, never the owner's client, which its own thread may be changing meanwhile.
    std::shared_ptr<const TIdWebDAV> settings = TIdWebDAV::Worker(owner, bufferSize);
    return [settings, bufferSize] {
        return std::make_unique<TWebDAVRequestClient>(TIdWebDAV::Worker(*settings, bufferSize));
    };
}
