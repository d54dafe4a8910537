#include "sync/dav/webdav/wd_object.h"

#include "app/core/xml_document.h"
#include "sync/dav/request/dav_urls.h"
#include "sync/dav/webdav/webdav.h"

#include <QRegularExpression>
#include <QUrl>

#include <vector>

namespace {

std::vector<TXMLNode *> wdlElements(const TXMLNode &node, const QString &localName)
{
    std::vector<TXMLNode *> found;
    if (!node.HasChildNodes())
        return found;
    // The child list exists (checked above); the lookup itself changes nothing.
    TXMLNodeList *children = const_cast<TXMLNode &>(node).GetChildNodes();
    for (int i = 0; i < children->Count(); ++i) {
        TXMLNode *child = children->GetNode(i);
        // Servers choose their own prefixes, and some a default namespace: local names decide.
        if (child->Kind() == TXMLNodeKind::Element && child->LocalName() == localName)
            found.push_back(child);
    }
    return found;
}

TXMLNode *wdlElement(const TXMLNode &node, const QString &localName)
{
    const std::vector<TXMLNode *> found = wdlElements(node, localName);
    return found.empty() ? nullptr : found.front();
}

QString wdlText(const TXMLNode &node, const QString &localName)
{
    const TXMLNode *child = wdlElement(node, localName);
    return child ? child->ReadText().trimmed() : QString();
}

qint64 wdlNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// The prop of the property set whose status is 200, wherever it stands among the propstats:
// servers list the missing properties (404) first as often as last.
const TXMLNode *wdlSuccessfulProp(const TXMLNode &response)
{
    static const QRegularExpression ok(QStringLiteral("\\s200(\\s|$)"));
    for (const TXMLNode *propstat : wdlElements(response, QStringLiteral("propstat")))
        if (ok.match(wdlText(*propstat, QStringLiteral("status"))).hasMatch())
            if (const TXMLNode *prop = wdlElement(*propstat, QStringLiteral("prop")))
                return prop;
    return nullptr;
}

// The absolute href of a response element without trailing "/", or empty when it has none or names
// a resource on another server (which is never asked for, so no login reaches it).
QString wdlHref(const TXMLNode &response, const QUrl &base)
{
    QString href = wdlText(response, QStringLiteral("href"));
    if (href.isEmpty())
        return QString();
    if (!href.contains(QStringLiteral("://"))) {
        QUrl server =
            base.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
        href = server.toString(QUrl::FullyEncoded) +
               (href.startsWith(u'/') ? QString() : QStringLiteral("/")) + href;
    } else if (!SameOrigin(href, base.toString(QUrl::FullyEncoded))) {
        return QString();
    }
    while (href.endsWith(u'/'))
        href.chop(1);
    return href.trimmed();
}

QString wdlDecoded(const QString &href)
{
    return QUrl::fromPercentEncoding(href.toUtf8());
}

std::unique_ptr<TXMLDocument> wdlParse(const QByteArray &answer)
{
    auto doc = std::make_unique<TXMLDocument>();
    doc->SetText(QString::fromUtf8(answer));
    // A cut-off answer lacks its end tags and raises here: it must not read as a short listing.
    doc->SetActive(true);
    const TXMLNode *root = doc->GetDocumentElement();
    if (!root)
        throw EWebDAVError(QStringLiteral("The server's listing is empty"));
    // Nor may a 2xx answer that is no multistatus (a sign-in page): it would read as an empty
    // folder, whose files a sync then takes as deleted.
    if (root->LocalName() != QLatin1StringView("multistatus"))
        throw EWebDAVError(QStringLiteral("The answer is not a multistatus"));
    return doc;
}

int wdlMonth(const QString &name)
{
    static const QStringList months = {QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                       QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                       QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                       QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    return int(months.indexOf(name.left(3).toLower())) + 1;
}

TDateTime wdlUTC(int year, int month, int day, int hour, int minute, int second, int offsetSeconds)
{
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return 0;
    const QDateTime utc = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    return qrvl::DateTimeFromParts(utc.date(), utc.time());
}

int wdlOffset(const QString &sign, const QString &hours, const QString &minutes)
{
    if (sign.isEmpty())
        return 0;
    const int seconds = hours.toInt() * 3600 + minutes.toInt() * 60;
    return sign == u"-" ? -seconds : seconds;
}

} // namespace

QByteArray WebDAVPropfindBody()
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                             "<D:propfind xmlns:D=\"DAV:\">\r\n"
                             "  <D:prop>\r\n"
                             "    <D:getetag/>\r\n"
                             "    <D:getlastmodified/>\r\n"
                             "    <D:resourcetype/>\r\n"
                             "    <D:getcontentlength/>\r\n"
                             "    <D:creationdate/>\r\n"
                             "    <D:displayname/>\r\n"
                             "    <D:getcontenttype/>\r\n"
                             "    <D:quota-available-bytes/>\r\n"
                             "    <D:quota-used-bytes/>\r\n"
                             "  </D:prop>\r\n"
                             "</D:propfind>");
}

TDateTime ParseWebDAVDate(const QString &text)
{
    // "Sun, 06 Nov 1994 08:49:37 GMT", the older "Sunday, 06-Nov-94 08:49:37 GMT", and an offset
    // in place of GMT from servers that send one.
    static const QRegularExpression rfc(
        QStringLiteral("^\\s*(?:[A-Za-z]+,\\s*)?(\\d{1,2})[ -]([A-Za-z]{3,})[ "
                       "-](\\d{2,4})\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?"
                       "\\s*(?:GMT|UTC|UT|Z|([+-])(\\d{2}):?(\\d{2}))?\\s*$"));
    static const QRegularExpression iso(
        QStringLiteral("^\\s*(\\d{4})-(\\d{2})-(\\d{2})(?:[Tt ](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,]\\d+)?)?)?"
                       "\\s*(?:[Zz]|([+-])(\\d{2}):?(\\d{2}))?\\s*$"));
    if (const auto m = rfc.match(text); m.hasMatch()) {
        int year = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            year += year < 70 ? 2000 : 1900;
        const int month = wdlMonth(m.captured(2));
        if (month == 0)
            return 0;
        return wdlUTC(year, month, m.captured(1).toInt(), m.captured(4).toInt(), m.captured(5).toInt(),
                      m.captured(6).toInt(), wdlOffset(m.captured(7), m.captured(8), m.captured(9)));
    }
    if (const auto m = iso.match(text); m.hasMatch())
        return wdlUTC(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                      m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                      wdlOffset(m.captured(7), m.captured(8), m.captured(9)));
    return 0;
}

void TWDObject::ReadProperties(const TXMLNode &prop)
{
    struct Property
    {
        const char *name;
        void (*read)(TWDObject &object, const TXMLNode &element, const QString &text);
    };
    static const Property properties[] = {
        {"getetag", [](TWDObject &o, const TXMLNode &, const QString &t) { o.ETag = t; }},
        {"getlastmodified",
         [](TWDObject &o, const TXMLNode &, const QString &t) { o.LastModified = ParseWebDAVDate(t); }},
        {"creationdate",
         [](TWDObject &o, const TXMLNode &, const QString &t) { o.CreationDate = ParseWebDAVDate(t); }},
        {"resourcetype",
         [](TWDObject &o, const TXMLNode &e, const QString &) {
             o.IsCollection = wdlElement(e, QStringLiteral("collection")) != nullptr;
         }},
        {"getcontentlength",
         [](TWDObject &o, const TXMLNode &, const QString &t) { o.ContentLength = wdlNumber(t); }},
        {"displayname", [](TWDObject &o, const TXMLNode &, const QString &t) { o.DisplayName = t; }},
        {"getcontenttype", [](TWDObject &o, const TXMLNode &, const QString &t) { o.ContentType = t; }},
        {"quota-available-bytes",
         [](TWDObject &o, const TXMLNode &, const QString &t) { o.QuotaAvailable = wdlNumber(t); }},
        {"quota-used-bytes",
         [](TWDObject &o, const TXMLNode &, const QString &t) { o.QuotaUsed = wdlNumber(t); }},
    };
    // Each only when the server sent its element: a missing one keeps what the node had.
    for (const Property &p : properties)
        if (const TXMLNode *element = wdlElement(prop, QString::fromLatin1(p.name)))
            p.read(*this, *element, element->ReadText().trimmed());
}

std::unique_ptr<TWDObject> ReadWebDAVRoot(const QByteArray &answer, const QString &baseURL)
{
    const std::unique_ptr<TXMLDocument> doc = wdlParse(answer);
    const TXMLNode *response = wdlElement(*doc->GetDocumentElement(), QStringLiteral("response"));
    if (!response)
        return nullptr;
    const QString href = wdlHref(*response, QUrl(baseURL));
    const TXMLNode *prop = wdlSuccessfulProp(*response);
    if (href.isEmpty() || !prop)
        return nullptr;
    auto root = std::make_unique<TWDObject>(href);
    root->ReadProperties(*prop);
    return root;
}

void TWDObject::SetChildrenFromListing(const QByteArray &answer, const QString &baseURL)
{
    requireCollection("Object is not collection and has no childs");
    // A failed load leaves an empty list, as a collection whose listing could not be read.
    m_children.emplace();
    const std::unique_ptr<TXMLDocument> doc = wdlParse(answer);
    const QUrl base(baseURL);
    QString baseText = wdlDecoded(baseURL);
    while (baseText.endsWith(u'/'))
        baseText.chop(1);
    const QString self = wdlDecoded(Href);

    const std::vector<TXMLNode *> responses =
        wdlElements(*doc->GetDocumentElement(), QStringLiteral("response"));
    // The first element describes the collection itself.
    for (size_t i = 1; i < responses.size(); ++i) {
        const QString href = wdlHref(*responses[i], base);
        if (href.isEmpty())
            continue;
        const QString decoded = wdlDecoded(href);
        // The base folder or one of its parents, or this collection listed again.
        if (decoded == self || decoded == baseText || baseText.startsWith(decoded + u'/'))
            continue;
        const TXMLNode *prop = wdlSuccessfulProp(*responses[i]);
        if (!prop)
            continue;
        auto child = std::make_unique<TWDObject>(href, this);
        child->m_tree = m_tree;
        child->ReadProperties(*prop);
        m_children->push_back(std::move(child));
    }
}
