#include "sync/dav/caldav/cd_calendar.h"

#include "sync/dav/caldav/cd_event.h"

#include "app/core/xml_document.h"
#include "sync/dav/request/dav_client.h"
#include "sync/dav/request/dav_properties.h"
#include "sync/dav/request/dav_urls.h"
#include "sync/dav/request/id_webdav.h"

#include <QUrl>

#include <algorithm>

namespace {

const QString cdcDAV = QStringLiteral("DAV:");
const QString cdcCalDAV = QStringLiteral("urn:ietf:params:xml:ns:caldav");
// The namespace of the calendar-color property, as its publisher names it.
const QString &cdcCalendarServer = DAVCalendarServerNS;
const QString cdcICal = QStringLiteral("http://apple.com/ns/ical/");
const QString cdcXMLType = QStringLiteral("application/xml; charset=utf-8");

const QByteArray cdcHomeSetBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?><D:propfind xmlns:D=\"DAV:\"><D:prop>   <C:calendar-home-set "
    "xmlns:C=\"urn:ietf:params:xml:ns:caldav\"/></D:prop></D:propfind>";
QByteArray cdcListBody()
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><D:propfind xmlns:D=\"DAV:\" xmlns:cs=\"" +
           cdcCalendarServer.toUtf8() +
           "\" xmlns:CD=\"urn:ietf:params:xml:ns:caldav\"> <D:prop>  <D:displayname/>  <x1:calendar-color "
           "xmlns:x1=\"" +
           cdcICal.toUtf8() +
           "\"/>  <cs:getctag/>\r\n  <D:resourcetype/>  <CD:supported-calendar-component-set/> "
           "</D:prop></D:propfind>";
}

QByteArray cdcCheckBody()
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?><D:propfind xmlns:D=\"DAV:\" xmlns:cs=\"" +
           cdcCalendarServer.toUtf8() + "\" xmlns:ical=\"" + cdcICal.toUtf8() +
           "\"> <D:prop>  <D:displayname/>  <ical:calendar-color/> </D:prop></D:propfind>";
}

QByteArray cdcColorBody(TCDColor color)
{
    return "<?xml version=\"1.0\"?>\r\n<D:propertyupdate xmlns:D=\"DAV:\">\r\n  <D:set>\r\n    "
           "<D:prop><calendar-color "
           "xmlns=\"" +
           cdcICal.toUtf8() + "\">" + ColorToHexText(color).toUtf8() +
           "</calendar-color></D:prop>\r\n  </D:set>\r\n</D:propertyupdate>";
}

QByteArray cdcMakeBody(const QString &name, int kind, TCDColor color)
{
    QString body =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<C:mkcalendar xmlns:D=\"DAV:\" "
                       "xmlns:C=\"urn:ietf:params:xml:ns:caldav\" xmlns:ical=\"") +
        cdcICal + QStringLiteral("\">\r\n  <D:set>\r\n    <D:prop>\r\n      <D:displayname>") +
        DAVCDataSections(name) + QStringLiteral("</D:displayname>\r\n");
    if (color != clNone)
        body += QStringLiteral("      <ical:calendar-color>") + ColorToHexText(color) +
                QStringLiteral("</ical:calendar-color>\r\n");
    if (kind == 1 || kind == 2)
        body += QStringLiteral("      <C:supported-calendar-component-set>\r\n        <C:comp name=\"") +
                (kind == 1 ? QStringLiteral("VEVENT") : QStringLiteral("VTODO")) +
                QStringLiteral("\"/>\r\n      </C:supported-calendar-component-set>\r\n");
    body += QStringLiteral("    </D:prop>\r\n  </D:set>\r\n</C:mkcalendar>");
    return body.toUtf8();
}

// The first element child of node with that local name in namespace ns (any namespace when empty).
TXMLNode *cdcChild(TXMLNode *node, const QString &localName, const QString &ns = QString())
{
    return DAVChild(node, localName, ns);
}

} // namespace

QString ColorToHexText(TCDColor Color)
{
    const quint32 red = Color & 0xFF, green = (Color >> 8) & 0xFF, blue = (Color >> 16) & 0xFF;
    return QStringLiteral("#%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}

TCDColor HexTextToColor(const QString &Text)
{
    if (!Text.startsWith(u'#') || Text.size() < 2)
        return clNone;
    bool ok = false;
    const quint32 rgb = Text.mid(1, 6).toUInt(&ok, 16);
    if (!ok)
        return clNone;
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

QString CDProductID()
{
    return QStringLiteral("-//Quorvantelix//Quorvantelix Mail CalDAV//EN");
}

TCDCalendar::TCDCalendar()
{
    FTimeZone = FindTimeZone();
}

TCDCalendar::~TCDCalendar() = default;

void TCDCalendar::SetURL(const QString &URL)
{
    FURL = URL.contains(u'%') ? URL : QString::fromUtf8(QUrl(URL).toEncoded());
    if (!FURL.endsWith(u'/'))
        FURL += u'/';
    FOrigin = FURL;
    const bool basic = IsICloud() || (!CloudServiceHost.isEmpty() && FURL.contains(CloudServiceHost));
    FHTTP->SetAuthentication(!basic, basic);
}

bool TCDCalendar::IsICloud() const
{
    return !ICloudDomain.isEmpty() && FURL.toLower().contains(ICloudDomain.toLower() + u'/');
}

void TCDCalendar::send(const QString &method, const QString &url, const QByteArray &body)
{
    DAVSend(*FHTTP, FOrigin, method, url, body);
}

QByteArray TCDCalendar::propfind(const QString &url, const QString &depth, const QByteArray &body)
{
    return DAVPropfind(*FHTTP, FOrigin, url, depth, body, cdcXMLType);
}

void TCDCalendar::checkStatus() const
{
    DAVCheckStatus(*FHTTP);
}

QString TCDCalendar::findPrincipalOnce()
{
    const auto doc = ParseDAVAnswer(propfind(FURL, QStringLiteral("0"), DAVPrincipalBody));
    TXMLNode *response = cdcChild(doc->GetDocumentElement(), QStringLiteral("response"));
    TXMLNode *principal = cdcChild(OKPropOf(response), QStringLiteral("current-user-principal"));
    const QString href = DAVText(cdcChild(principal, QStringLiteral("href")));
    if (href.isEmpty())
        throw Exception(QStringLiteral("No user-principal"));
    return DAVAbsoluteHref(href, FURL);
}

QString TCDCalendar::FindPrincipal()
{
    if (FURL.trimmed().isEmpty())
        throw Exception(QStringLiteral("Base URL can not be empty"));
    try {
        return findPrincipalOnce();
    } catch (const Exception &) {
        const int code = FHTTP->ResponseCode();
        if (code == 401 || code == 403)
            throw;
    }
    FURL = URLServerWithScheme(FURL) + QStringLiteral("/.well-known/caldav/");
    return findPrincipalOnce();
}

QString TCDCalendar::GetCalendarHomeSet()
{
    if (!FHomeSetURL.isEmpty())
        return FHomeSetURL;
    const QString principal = FindPrincipal();
    if (principal.isEmpty())
        return QString();
    const auto doc = ParseDAVAnswer(propfind(principal, QStringLiteral("0"), cdcHomeSetBody));
    TXMLNode *prop = OKPropOf(cdcChild(doc->GetDocumentElement(), QStringLiteral("response")));
    TXMLNode *homeSet = cdcChild(prop, QStringLiteral("calendar-home-set"), cdcCalDAV);
    const QString href = DAVText(cdcChild(homeSet, QStringLiteral("href"), cdcDAV));
    if (href.isEmpty())
        throw Exception(QStringLiteral("Calendar home set not found"));
    FHomeSetURL = DAVAbsoluteHref(href, principal);
    return FHomeSetURL;
}

bool TCDCalendar::IsCalendar()
{
    try {
        const auto doc = ParseDAVAnswer(propfind(FURL, QStringLiteral("0"), DAVResourceTypeBody));
        TXMLNode *prop = OKPropOf(cdcChild(doc->GetDocumentElement(), QStringLiteral("response")));
        return cdcChild(cdcChild(prop, QStringLiteral("resourcetype"), cdcDAV), QStringLiteral("calendar"),
                        cdcCalDAV);
    } catch (const Exception &) {
        return false;
    }
}

QString TCDCalendar::GetCTag()
{
    if (!IsCalendar())
        throw Exception(QStringLiteral("URL is not calendar"));
    const auto doc = ParseDAVAnswer(propfind(FURL, QStringLiteral("0"), DAVCTagBody()));
    TXMLNode *prop = OKPropOf(cdcChild(doc->GetDocumentElement(), QStringLiteral("response")));
    return DAVText(cdcChild(prop, QStringLiteral("getctag"), cdcCalendarServer));
}

const std::vector<std::unique_ptr<TCDCollection>> &TCDCalendar::LoadCalendars()
{
    const QString home = GetCalendarHomeSet();
    if (home.isEmpty())
        return FCollections;
    const auto doc = ParseDAVAnswer(propfind(home, QStringLiteral("1"), cdcListBody()));
    // No multistatus, no list: the calendars known so far stay.
    TXMLNode *root = DAVMultistatusRoot(*doc);
    FCollections.clear();
    if (!root->HasChildNodes())
        return FCollections;
    TXMLNodeList *responses = root->GetChildNodes();
    for (int r = 0; r < responses->Count(); ++r) {
        TXMLNode *response = responses->GetNode(r);
        if (response->Kind() != TXMLNodeKind::Element)
            continue;
        // A response without its own href names nothing: it is not given a neighbour's.
        QString href = DAVText(cdcChild(response, QStringLiteral("href"), cdcDAV));
        if (href.isEmpty())
            continue;
        href = DAVAbsoluteHref(href, home);
        TXMLNode *prop = OKPropOf(response);
        if (!cdcChild(cdcChild(prop, QStringLiteral("resourcetype"), cdcDAV), QStringLiteral("calendar"),
                      cdcCalDAV))
            continue;
        TXMLNode *name = cdcChild(prop, QStringLiteral("displayname"), cdcDAV);
        if (!name)
            continue;
        auto collection = std::make_unique<TCDCollection>();
        collection->Name = name->ReadText();
        if (IsICloud()) {
            const qsizetype at = href.indexOf(QLatin1StringView("com:443/"), 0, Qt::CaseInsensitive);
            if (at >= 0)
                href.replace(at, 8, QStringLiteral("com/"));
        }
        collection->Href = href;
        collection->CTag = DAVText(cdcChild(prop, QStringLiteral("getctag"), cdcCalendarServer));
        const QString color = DAVText(cdcChild(prop, QStringLiteral("calendar-color"), cdcICal));
        collection->Color = color.isEmpty() ? clNone : HexTextToColor(color);
        bool keep = true;
        if (TXMLNode *set = cdcChild(prop, QStringLiteral("supported-calendar-component-set"), cdcCalDAV);
            set && set->HasChildNodes()) {
            TXMLNodeList *comps = set->GetChildNodes();
            for (int c = 0; c < comps->Count() && keep; ++c) {
                const QString kind = comps->GetNode(c)->GetAttribute(QStringLiteral("name")).toUpper();
                if (kind == QLatin1StringView("VEVENT"))
                    collection->SupportsEvents = true;
                else if (kind == QLatin1StringView("VTODO") && IsICloud())
                    keep = false;
                else if (kind == QLatin1StringView("VTODO"))
                    collection->SupportsTasks = true;
            }
        }
        if (keep)
            FCollections.push_back(std::move(collection));
    }
    return FCollections;
}

TCDCollection *TCDCalendar::CreateCalendar(const QString &Name, int Kind, TCDColor Color)
{
    const QString home = GetCalendarHomeSet();
    const QString method = IsICloud() ? QStringLiteral("MKCOL") : QStringLiteral("MKCALENDAR");
    QStringList &headers = FHTTP->HTTP().RequestHeaders;
    const QStringList saved = headers;
    headers << QStringLiteral("Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    auto newURL = [&home] {
        return QString::fromUtf8(QUrl(QUrl::fromPercentEncoding(home.toUtf8()) + NewGUIDText()).toEncoded()) +
               u'/';
    };
    QString url = newURL();
    FHTTP->ContentType = cdcXMLType;
    try {
        send(method, url, cdcMakeBody(Name, Kind, Color));
    } catch (const Exception &) {
        // Some servers refuse a name in the request; the name is then set by PROPPATCH.
        url = newURL();
        try {
            send(method, url, cdcMakeBody(QString(), Kind, Color));
        } catch (const Exception &) {
        }
    }
    if (FHTTP->ResponseCode() < 200 || FHTTP->ResponseCode() > 299) {
        headers = saved;
        checkStatus();
    }
    auto created = std::make_unique<TCDCollection>();
    created->Name = Name;
    created->Color = Color;
    created->Href = url;
    created->SupportsEvents = Kind == 0 || Kind == 1;
    created->SupportsTasks = Kind == 0 || Kind == 2;
    TCDCollection *collection = created.get();
    FCollections.push_back(std::move(created));

    QString serverName;
    TCDColor serverColor = clNone;
    bool colorReported = false;
    try {
        const auto doc = ParseDAVAnswer(propfind(url, QStringLiteral("0"), cdcCheckBody()));
        if (TXMLNode *prop = OKPropOf(cdcChild(doc->GetDocumentElement(), QStringLiteral("response")))) {
            serverName = DAVText(cdcChild(prop, QStringLiteral("displayname"), cdcDAV));
            if (TXMLNode *color = cdcChild(prop, QStringLiteral("calendar-color"), cdcICal)) {
                serverColor = HexTextToColor(DAVText(color));
                colorReported = true;
            }
        }
    } catch (...) {
        headers = saved;
        throw;
    }
    headers = saved;
    if (serverName != Name) {
        try {
            SetCalendarName(url, Name);
        } catch (const Exception &) {
        }
    }
    if (Color != clNone && (!colorReported || serverColor != Color)) {
        try {
            SetCalendarColor(url, Color);
        } catch (const Exception &) {
        }
    }
    return collection;
}

void TCDCalendar::DeleteCalendar()
{
    auto forget = [this] {
        std::erase_if(FCollections,
                      [this](const std::unique_ptr<TCDCollection> &c) { return c->Href == FURL; });
    };
    try {
        send(QStringLiteral("DELETE"), FURL, QByteArray());
    } catch (...) {
        forget();
        throw;
    }
    forget();
    checkStatus();
}

void TCDCalendar::SetCalendarColor(const QString &Href, TCDColor Color)
{
    // The local list takes the colour also when the server refuses it.
    const auto found =
        std::find_if(FCollections.begin(), FCollections.end(),
                     [&Href](const std::unique_ptr<TCDCollection> &c) { return c->Href == Href; });
    if (found != FCollections.end())
        (*found)->Color = Color;
    FHTTP->ContentType = cdcXMLType;
    send(QStringLiteral("PROPPATCH"), Href, cdcColorBody(Color));
    checkStatus();
}

void TCDCalendar::SetCalendarName(const QString &Href, const QString &Name)
{
    FHTTP->ContentType = cdcXMLType;
    send(QStringLiteral("PROPPATCH"), Href, DAVDisplayNameUpdate(Name));
    checkStatus();
}

void TCDCalendar::RemoveItem(TCDItem *item)
{
    std::erase_if(FEvents, [item](const std::unique_ptr<TCDEvent> &e) { return e.get() == item; });
    std::erase_if(FTasks, [item](const std::unique_ptr<TCDTask> &t) { return t.get() == item; });
}
