#include "sync/dav/request/dav_client.h"

#include "app/core/xml_document.h"
#include "sync/dav/request/dav_properties.h"
#include "sync/dav/request/dav_urls.h"
#include "sync/dav/request/id_webdav.h"

#include <QBuffer>
#include <QUuid>

TDAVOriginLogin::TDAVOriginLogin(TIdWebDAV &http, bool foreign)
    : m_http(http), m_foreign(foreign), m_user(http.UserName()), m_password(http.Password()),
      m_inProcess(http.InProcessAuthentication()), m_preemptive(http.PreemptiveBasic())
{
    if (!m_foreign)
        return;
    m_http.SetLogin(QString(), QString());
    m_http.SetAuthentication(false, false);
}

TDAVOriginLogin::~TDAVOriginLogin()
{
    if (!m_foreign)
        return;
    m_http.SetLogin(m_user, m_password);
    m_http.SetAuthentication(m_inProcess, m_preemptive);
}

const QString DAVCalendarServerNS = QStringLiteral("http://calendarserver.org/ns/");
const QByteArray DAVPrincipalBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?><D:propfind xmlns:D=\"DAV:\"><D:prop>   "
    "<D:current-user-principal/></D:prop></D:propfind>";
const QByteArray DAVResourceTypeBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?><D:propfind xmlns:D=\"DAV:\"> <D:prop>  <D:resourcetype/> "
    "</D:prop></D:propfind>";

QByteArray DAVCTagBody()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<D:propfind xmlns:D=\"DAV:\" xmlns:cs=\"" +
           DAVCalendarServerNS.toUtf8() +
           "\">\r\n  <D:prop>\r\n    <cs:getctag/>\r\n  </D:prop>\r\n</D:propfind>";
}

TXMLNode *DAVMultistatusRoot(TXMLDocument &doc)
{
    TXMLNode *root = doc.GetDocumentElement();
    if (!root || root->LocalName() != QLatin1StringView("multistatus") ||
        root->GetNamespaceURI() != QLatin1StringView("DAV:"))
        throw Exception(QStringLiteral("The answer is not a multistatus"));
    return root;
}

QString NewGUIDText()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

void DAVCheckStatus(const TIdWebDAV &http)
{
    const int code = http.ResponseCode();
    if (code < 200 || code > 299)
        throw EHTTPError(http.ResponseText(), code);
}

QByteArray DAVPropfind(TIdWebDAV &http, const QString &origin, const QString &url, const QString &depth,
                       const QByteArray &body, const QString &contentType)
{
    QByteArray copy = body;
    QBuffer source(&copy);
    source.open(QIODevice::ReadOnly);
    QByteArray answer;
    QBuffer response(&answer);
    response.open(QIODevice::WriteOnly);
    http.ContentType = contentType;
    {
        const TDAVOriginLogin login(http, !SameOrigin(url, origin));
        http.Propfind(url, depth, &source, &response);
    }
    DAVCheckStatus(http);
    return answer;
}

void DAVSend(TIdWebDAV &http, const QString &origin, const QString &method, const QString &url,
             const QByteArray &body, QByteArray *answer)
{
    QByteArray copy = body;
    QBuffer source(&copy);
    source.open(QIODevice::ReadOnly);
    QBuffer response(answer);
    if (answer)
        response.open(QIODevice::WriteOnly);
    const TDAVOriginLogin login(http, !SameOrigin(url, origin));
    http.SendRequest(method, url, body.isEmpty() ? nullptr : &source, answer ? &response : nullptr);
}

std::unique_ptr<TXMLDocument> ParseDAVAnswer(const QByteArray &answer)
{
    auto doc = std::make_unique<TXMLDocument>();
    doc->SetText(QString::fromUtf8(answer));
    doc->SetActive(true);
    return doc;
}

QString DAVText(TXMLNode *node)
{
    return node ? node->ReadText().trimmed() : QString();
}

QString DAVAbsoluteHref(const QString &href, const QString &base)
{
    QString url = href.contains(QLatin1StringView("://")) ? href : URLServerWithScheme(base) + href;
    return url.replace(u' ', QLatin1StringView("%20"));
}

QString DAVHrefLine(const QString &href)
{
    return QStringLiteral("    <D:href xmlns:D=\"DAV:\">") + href.toHtmlEscaped() +
           QStringLiteral("</D:href>\r\n");
}

QString DAVCDataSections(const QString &text)
{
    QString cdata = text;
    cdata.replace(QLatin1StringView("]]>"), QLatin1StringView("]]]]><![CDATA[>"));
    return QStringLiteral("<![CDATA[") + cdata + QStringLiteral("]]>");
}

QByteArray DAVDisplayNameUpdate(const QString &Name)
{
    TXMLDocument doc;
    doc.SetText(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<D:propertyupdate "
                       "xmlns:D=\"DAV:\">\r\n  <D:set>\r\n    <D:prop>\r\n      <D:displayname/>\r\n    "
                       "</D:prop>\r\n  </D:set>\r\n</D:propertyupdate>"));
    doc.SetActive(true);
    TXMLNode *set = DAVChild(doc.GetDocumentElement(), QStringLiteral("set"));
    DAVChild(DAVChild(set, QStringLiteral("prop")), QStringLiteral("displayname"))->WriteText(Name);
    QByteArray body;
    QBuffer stream(&body);
    stream.open(QIODevice::WriteOnly);
    doc.SaveToStream(stream);
    return body;
}

namespace {

// Sends with the extra header lines and the content type, both put back afterwards.
class DavHeadersFor
{
public:
    DavHeadersFor(TIdWebDAV &http, const QStringList &lines, const QString &contentType)
        : m_http(http), m_saved(http.HTTP().RequestHeaders), m_contentType(http.ContentType)
    {
        m_http.HTTP().RequestHeaders << lines;
        if (!contentType.isNull())
            m_http.ContentType = contentType;
    }
    ~DavHeadersFor()
    {
        m_http.HTTP().RequestHeaders = m_saved;
        m_http.ContentType = m_contentType;
    }
    DavHeadersFor(const DavHeadersFor &) = delete;
    DavHeadersFor &operator=(const DavHeadersFor &) = delete;

private:
    TIdWebDAV &m_http;
    QStringList m_saved;
    QString m_contentType;
};

} // namespace

QString DAVPutChecked(TIdWebDAV &http, const QString &url, const QByteArray &body, const QString &contentType,
                      bool existsOnServer, const QString &etag)
{
    QByteArray copy = body;
    QBuffer source(&copy);
    source.open(QIODevice::ReadOnly);
    QStringList lines;
    if (!existsOnServer)
        lines << QStringLiteral("If-None-Match: *");
    else if (!etag.isEmpty())
        lines << QStringLiteral("If-Match: ") + etag;
    const DavHeadersFor headers(http, lines, contentType);
    http.Put(url, &source, nullptr);
    DAVCheckStatus(http);
    return http.ResponseHeader(QStringLiteral("ETag"));
}

void DAVDeleteChecked(TIdWebDAV &http, const QString &url, bool existsOnServer, const QString &etag,
                      const QList<quint16> &accepted)
{
    QStringList lines;
    if (existsOnServer && !etag.isEmpty())
        lines << QStringLiteral("If-Match: ") + etag;
    const DavHeadersFor headers(http, lines, QString());
    http.Delete(url, accepted);
}
