/*
 * Finds, lists, checks, creates and renames address books on a CardDAV server. Requests go out
 * through the one client FHTTP together with FOrigin, and answers are parsed into a document whose
 * properties are reached through OKPropOf. SetURL has to come first, since it fixes the URL, the
 * origin and the kind of login the other calls use. Discovery is a chain: LoadAddressbooks asks
 * GetAddressbookHomeSet, which asks FindPrincipal, and that last step may rewrite FURL on the way.
 * The two lists of names and ctags are filled side by side, so one index serves both.
 */
#include "sync/dav/carddav/cdv_addressbook.h"

#include "app/core/xml_document.h"
#include "exchange/importexport/icalendar/ical_lines.h"
#include "sync/dav/request/dav_client.h"
#include "sync/dav/request/dav_properties.h"
#include "sync/dav/request/dav_urls.h"
#include "sync/dav/request/id_webdav.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

namespace {

const QString cdvDAV = QStringLiteral("DAV:");
const QString cdvCardDAV = QStringLiteral("urn:ietf:params:xml:ns:carddav");
// Binding a reference reads no value, so the order in which the constants are initialised does not
// matter here. The bodies that use it are built in functions, at call time, for the same reason.
const QString &cdvCalendarServer = DAVCalendarServerNS;
const QString cdvXMLQuoted = QStringLiteral("application/xml; charset=\"utf-8\"");
const QString cdvXMLPlain = QStringLiteral("application/xml; charset=utf-8");
// Our own redirects of the principal search (where the client does not follow them itself).
const int cdvMaxRedirects = 10;

const QByteArray cdvHomeSetBody = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><D:propfind "
                                  "xmlns:D=\"DAV:\"><D:prop>   <C:addressbook-home-set "
                                  "xmlns:C=\"urn:ietf:params:xml:ns:carddav\"/></D:prop></D:propfind>";
QByteArray cdvListBody()
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?><D:propfind xmlns:D=\"DAV:\" xmlns:cs=\"" +
           cdvCalendarServer.toUtf8() +
           "\"> <D:prop>  <D:displayname/>  <cs:getctag/>  <D:resourcetype/> </D:prop></D:propfind>";
}

QByteArray cdvCheckBody()
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?><D:propfind xmlns:D=\"DAV:\" xmlns:cs=\"" +
           cdvCalendarServer.toUtf8() + "\"> <D:prop>  <D:displayname/> </D:prop></D:propfind>";
}

// The name passes through DAVCDataSections because a raw "&" or "<" in it would break the XML of
// the request.
QByteArray cdvMakeBody(const QString &name)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<D:mkcol xmlns:D=\"DAV:\" "
                           "xmlns:C=\"urn:ietf:params:xml:ns:carddav\">\r\n  <D:set>\r\n    <D:prop>\r\n"
                           "      <D:resourcetype>\r\n        <D:collection/>\r\n        <C:addressbook/>\r\n"
                           "      </D:resourcetype>\r\n      <D:displayname>") +
            DAVCDataSections(name) +
            QStringLiteral("</D:displayname>\r\n    </D:prop>\r\n  </D:set>\r\n</D:mkcol>"))
        .toUtf8();
}

TXMLNode *cdvChild(TXMLNode *node, const QString &localName, const QString &ns = QString())
{
    return DAVChild(node, localName, ns);
}

// True only when resourcetype holds an addressbook element in the CardDAV namespace; a plain
// WebDAV folder, which has just DAV:'s collection there, gives false.
bool cdvIsAddressbookProp(TXMLNode *prop)
{
    return cdvChild(cdvChild(prop, QStringLiteral("resourcetype"), cdvDAV), QStringLiteral("addressbook"),
                    cdvCardDAV);
}

// The answer with "c:dt=" fixed, as a document.
std::unique_ptr<TXMLDocument> cdvParseFixed(const QByteArray &answer)
{
    return ParseDAVAnswer(FixResponseXML(QString::fromUtf8(answer)).toUtf8());
}

// The code carried by the exception wins; failing that, the client's last status counts. An error
// raised while reading a 207 answer therefore yields 207, not 0.
int cdvStatusOf(const Exception &e, const TIdWebDAV &http)
{
    if (const auto *error = dynamic_cast<const EHTTPError *>(&e); error && error->ResponseCode() > 0)
        return error->ResponseCode();
    return http.ResponseCode();
}

} // namespace

QString FixResponseXML(const QString &text)
{
    static const QRegularExpression prefixed(QStringLiteral("c:dt="),
                                             QRegularExpression::CaseInsensitiveOption);
    QString fixed = text;
    return fixed.replace(prefixed, QStringLiteral("cdt="));
}

TDateTime ParseServerDate(const QString &text)
{
    const TDateTime http = ReadDAVDate(text);
    // Zero doubles as "not read", so a text such as 20240131T120000Z, which is no HTTP date, falls
    // through to the iCalendar reader. A failure there becomes 0 as well, so one odd date does not
    // abort a whole listing.
    if (http != 0)
        return http;
    try {
        return ParseiCalDateTime(text.trimmed(), false);
    } catch (const Exception &) {
        return 0;
    }
}

QString GUIDToText(const QUuid &guid)
{
    return guid.toString(QUuid::WithoutBraces).toUpper();
}

TCardDAVClient::TCardDAVClient()
{
    Server = this;
}

TCardDAVClient::~TCardDAVClient() = default;

void TCardDAVClient::SetURL(const QString &URL)
{
    if (URL == FURL)
        return;
    FURL = URL;
    TCDAddressbook::URL = URL;
    FOrigin = URL;
    // contains() is true for an empty string, so without the first test an unset CloudServiceHost
    // would match every URL and switch all servers to Basic.
    const bool basic = !CloudServiceHost.isEmpty() && FURL.contains(CloudServiceHost);
    FHTTP->SetAuthentication(!basic, basic);
}

bool TCardDAVClient::IsICloud() const
{
    if (ICloudDomain.isEmpty())
        return false;
    const QString url = FURL.toLower(), host = ICloudDomain.toLower();
    return url.contains(host + u'/') || url.contains(host + u':');
}

QByteArray TCardDAVClient::propfind(const QString &url, const QString &depth, const QByteArray &body,
                                    const QString &contentType)
{
    return DAVPropfind(*FHTTP, FOrigin, url, depth, body, contentType);
}

QString TCardDAVClient::findPrincipalOnce()
{
    const auto doc = cdvParseFixed(propfind(FURL, QStringLiteral("0"), DAVPrincipalBody, cdvXMLQuoted));
    TXMLNode *response = cdvChild(doc->GetDocumentElement(), QStringLiteral("response"));
    TXMLNode *principal = cdvChild(OKPropOf(response), QStringLiteral("current-user-principal"));
    // A server may answer successfully and still report that nobody is logged in; this turns that
    // answer into an error, which FindPrincipal handles like other failures.
    if (cdvChild(principal, QStringLiteral("unauthenticated")))
        throw Exception(QStringLiteral("Unauthenticated"));
    return DAVAbsoluteHref(DAVText(cdvChild(principal, QStringLiteral("href"))), FURL);
}

QString TCardDAVClient::FindPrincipal()
{
    if (FURL.trimmed().isEmpty())
        throw Exception(QStringLiteral("Base URL can not be empty"));
    // The slash matters for resolving relative addresses: without it the last path segment would
    // be replaced instead of extended.
    if (!FURL.endsWith(u'/'))
        FURL += u'/';
    // Counts the asks since the last redirect, whereas redirects counts over the whole call and is
    // not reset, which is what ends the loop.
    int attempt = 0;
    int redirects = 0;
    for (;;) {
        ++attempt;
        const bool cloud = !CloudServiceHost.isEmpty() && FURL.contains(CloudServiceHost);
        THTTPClient &client = FHTTP->HTTP();
        const bool follow = client.HandleRedirects;
        // With the client's own following switched off, a 3xx answer arrives in the catch block
        // below, where FURL can take over the new address. The old setting is put back on both
        // paths, as later requests share this client.
        if (cloud)
            client.HandleRedirects = false;
        try {
            const QString principal = findPrincipalOnce();
            client.HandleRedirects = follow;
            return principal;
        } catch (const Exception &e) {
            client.HandleRedirects = follow;
            const int code = cdvStatusOf(e, *FHTTP);
            const QString location = FHTTP->ResponseHeader(QStringLiteral("Location"));
            if (code >= 300 && code <= 399 && !location.isEmpty()) {
                // A server that keeps sending us on would otherwise be asked for ever.
                if (++redirects > cdvMaxRedirects)
                    throw Exception(QStringLiteral("Too many redirects"));
                FURL = QUrl(FURL).resolved(QUrl(location)).toString(QUrl::FullyEncoded);
                // The increment at the top of the loop makes this 1 again, so the new address gets
                // its own fallback to the well-known path.
                attempt = 0;
                continue;
            }
            // A second failure in a row is final. A 401 or 403 is final at once, because the login
            // was refused and another path would not change that.
            if (attempt != 1 || code == 401 || code == 403)
                throw;
            FURL = URLServerWithScheme(FURL) + QStringLiteral("/.well-known/carddav/");
        }
    }
}

QString TCardDAVClient::GetAddressbookHomeSet()
{
    const QString principal = FindPrincipal();
    // An empty principal is passed on as an empty home set, which LoadAddressbooks takes as
    // nothing to load and keeps its lists; a principal without a home set raises instead.
    if (principal.isEmpty())
        return QString();
    const auto doc = cdvParseFixed(propfind(principal, QStringLiteral("0"), cdvHomeSetBody, cdvXMLQuoted));
    TXMLNode *prop = OKPropOf(cdvChild(doc->GetDocumentElement(), QStringLiteral("response")));
    TXMLNode *homeSet = cdvChild(prop, QStringLiteral("addressbook-home-set"), cdvCardDAV);
    const QString href = DAVText(cdvChild(homeSet, QStringLiteral("href"), cdvDAV));
    if (href.isEmpty())
        throw Exception(QStringLiteral("Address book home set not found"));
    // Resolved against the principal, the resource that answered, and not against FURL.
    return DAVAbsoluteHref(href, principal);
}

const QStringList &TCardDAVClient::LoadAddressbooks()
{
    // For iCloud no discovery takes place: FURL itself is listed, so it must already be the URL
    // that contains the address books.
    const QString url = IsICloud() ? FURL : GetAddressbookHomeSet();
    if (url.isEmpty())
        return FAddressbookNames;
    const auto doc = cdvParseFixed(propfind(url, QStringLiteral("1"), cdvListBody(), cdvXMLQuoted));
    // No multistatus, no list: the address books known so far stay.
    TXMLNode *root = DAVMultistatusRoot(*doc);
    FAddressbookNames.clear();
    FAddressbookCTags.clear();
    if (!root->HasChildNodes())
        return FAddressbookNames;
    TXMLNodeList *responses = root->GetChildNodes();
    for (int r = 0; r < responses->Count(); ++r) {
        TXMLNode *response = responses->GetNode(r);
        if (response->Kind() != TXMLNodeKind::Element)
            continue;
        // A response without its own href names nothing: it is not given a neighbour's.
        const QString href = DAVText(cdvChild(response, QStringLiteral("href"), cdvDAV));
        if (href.isEmpty())
            continue;
        TXMLNode *prop = OKPropOf(response);
        if (!cdvIsAddressbookProp(prop))
            continue;
        TXMLNode *name = cdvChild(prop, QStringLiteral("displayname"), cdvDAV);
        // Only a missing element skips the entry; an empty displayname is kept and gives "=URL".
        if (!name)
            continue;
        FAddressbookNames << name->ReadText() + u'=' + DAVAbsoluteHref(href, FURL);
        // Appended even when the server names no ctag, as an empty string; skipping it would shift
        // the ctags of all later address books.
        FAddressbookCTags << DAVText(cdvChild(prop, QStringLiteral("getctag"), cdvCalendarServer));
    }
    return FAddressbookNames;
}

bool TCardDAVClient::IsAddressbook()
{
    try {
        const auto doc =
            ParseDAVAnswer(propfind(FURL, QStringLiteral("0"), DAVResourceTypeBody, cdvXMLQuoted));
        return cdvIsAddressbookProp(
            OKPropOf(cdvChild(doc->GetDocumentElement(), QStringLiteral("response"))));
    } catch (const EHTTPError &e) {
        // No answer at all (time-out, proxy, network) says nothing about the URL: it propagates.
        if (e.ResponseCode() == 0)
            throw;
        return false;
    } catch (const Exception &) {
        return false;
    }
}

QString TCardDAVClient::GetCTag()
{
    // Costs a request of its own before the ctag is asked for, and lets the error through when the
    // server gave no answer.
    if (!IsAddressbook())
        throw Exception(QStringLiteral("URL is not addressbook"));
    const auto doc = ParseDAVAnswer(propfind(FURL, QStringLiteral("0"), DAVCTagBody(), cdvXMLPlain));
    TXMLNode *prop = OKPropOf(cdvChild(doc->GetDocumentElement(), QStringLiteral("response")));
    return DAVText(cdvChild(prop, QStringLiteral("getctag"), cdvCalendarServer));
}

QString TCardDAVClient::CreateAddressbook(const QString &Name)
{
    // Each call looks up the home set again and adds a fresh GUID, so a second try cannot collide
    // with whatever the first one left behind.
    auto newURL = [this] {
        return QString::fromUtf8(
                   QUrl(QUrl::fromPercentEncoding(GetAddressbookHomeSet().toUtf8()) + NewGUIDText())
                       .toEncoded()) +
               u'/';
    };
    FHTTP->ContentType = cdvXMLQuoted;
    QString url = newURL();
    try {
        DAVSend(*FHTTP, FOrigin, QStringLiteral("MKCOL"), url, cdvMakeBody(Name));
    } catch (const Exception &) {
        // Some servers refuse a name in the request; the name is then set by PROPPATCH.
        url = newURL();
        FHTTP->ContentType = cdvXMLQuoted;
        try {
            DAVSend(*FHTTP, FOrigin, QStringLiteral("MKCOL"), url, cdvMakeBody(QString()));
        } catch (const Exception &) {
        }
    }
    // Both ways meet here: the status of the last MKCOL decides, so a second refusal, swallowed
    // above, raises before the lists are touched.
    DAVCheckStatus(*FHTTP);
    // Entered as soon as the collection exists; if the check that follows raises, the entry stays
    // in the lists.
    FAddressbookNames << Name + u'=' + url;
    FAddressbookCTags << QString();

    FHTTP->ContentType = cdvXMLQuoted;
    QByteArray answer;
    DAVSend(*FHTTP, FOrigin, QStringLiteral("PROPFIND"), url, cdvCheckBody(), &answer);
    DAVCheckStatus(*FHTTP);
    const auto doc = ParseDAVAnswer(answer);
    TXMLNode *prop = OKPropOf(cdvChild(doc->GetDocumentElement(), QStringLiteral("response"), cdvDAV));
    const QString serverName = DAVText(cdvChild(prop, QStringLiteral("displayname"), cdvDAV));
    // After the retry with an empty name the server would report "" for a wanted "Work", and the
    // name is sent now. A failure is ignored because the address book exists and its URL is still
    // valid to return.
    if (serverName != Name) {
        try {
            SetAddressbookName(url, Name);
        } catch (const Exception &) {
        }
    }
    return url;
}

// Works on the URL given and leaves FURL and the list of names alone; a renamed address book shows
// its new name there after the next LoadAddressbooks.
void TCardDAVClient::SetAddressbookName(const QString &URL, const QString &Name)
{
    FHTTP->ContentType = cdvXMLQuoted;
    DAVSend(*FHTTP, FOrigin, QStringLiteral("PROPPATCH"), URL, DAVDisplayNameUpdate(Name));
    DAVCheckStatus(*FHTTP);
}
