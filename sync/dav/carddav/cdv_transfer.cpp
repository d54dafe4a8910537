// The cards of one address book and their transfers: the listing, the multiget workers that load
// flagged cards in batches, the store workers that send changes and deletions, and the card
// server side (immediate store and delete, photo download).

#include "sync/dav/carddav/cdv_addressbook.h"

#include "app/core/exception.h"
#include "app/core/xml_document.h"
#include "sync/dav/request/dav_client.h"
#include "sync/dav/request/dav_properties.h"
#include "sync/dav/request/dav_urls.h"
#include "sync/dav/request/id_webdav.h"

#include <QBuffer>
#include <QDateTime>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>

namespace {

const QString cdtDAV = QStringLiteral("DAV:");
const QString cdtCardDAV = QStringLiteral("urn:ietf:params:xml:ns:carddav");
const QString cdtXMLType = QStringLiteral("application/xml; charset=\"utf-8\"");
const int cdtMaxBatch = 1000;
// Only the calendar client asks a failed REPORT again.
const int cdtRetries = 0;

const QByteArray cdtListBody = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<D:propfind xmlns:D=\"DAV:\">\r\n  <D:prop>\r\n"
    "    <D:getcontenttype/>\r\n    <D:getetag/>\r\n    <D:getlastmodified/>\r\n  "
    "</D:prop>\r\n</D:propfind>");

QByteArray cdtMultigetBody(const QString &hrefLines)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
                             "<C:addressbook-multiget xmlns:D=\"DAV:\" "
                             "xmlns:C=\"urn:ietf:params:xml:ns:carddav\">\r\n"
                             "  <D:prop>\r\n    <D:getetag/>\r\n    <D:getlastmodified/>\r\n"
                             "    <D:getcontenttype/>\r\n    <C:address-data/>\r\n  </D:prop>\r\n") +
           hrefLines.toUtf8() + QByteArrayLiteral("</C:addressbook-multiget>");
}

// The media type without its parameters: servers add "; charset=utf-8", which a PUT adds again.
QString cdtMediaType(const QString &contentType)
{
    return contentType.section(u';', 0, 0).trimmed();
}

bool cdtIsCardType(const QString &mediaType)
{
    return mediaType.compare(u"text/x-vcard", Qt::CaseInsensitive) == 0 ||
           mediaType.compare(u"text/vcard", Qt::CaseInsensitive) == 0;
}

QHash<QString, TCDContact *> cdtIndex(const std::vector<std::unique_ptr<TCDContact>> &contacts)
{
    QHash<QString, TCDContact *> index;
    index.reserve(qsizetype(contacts.size()));
    for (const auto &contact : contacts)
        if (!index.contains(contact->Href)) // the first match stays
            index.insert(contact->Href, contact.get());
    return index;
}

} // namespace

// One PUT or DELETE of one card on the worker's own client.
class TCardDAVStoreThread : public TDAVStoreWorker<TCDContact>
{
public:
    TCardDAVStoreThread(TCardDAVClient *addressbook, TCDContact *contact, TAutoResetEvent *doneEvent)
        : TDAVStoreWorker(addressbook->HTTP(), addressbook->FLock, addressbook->FStoreThreads, contact,
                          doneEvent),
          FAddressbook(addressbook)
    {
        start();
    }
    ~TCardDAVStoreThread() override { Join(); }

private:
    void Send() override
    {
        // The login may have changed since the worker was made.
        FAddressbook->CopyLogin(*FHTTP);
        if (FElement->ToDelete)
            FAddressbook->deleteCard(*FHTTP, *FElement);
        else if (FElement->ToStore)
            FAddressbook->putCard(*FHTTP, *FElement);
    }

    TCardDAVClient *FAddressbook;
};

QString TCardDAVClient::ContentType() const
{
    const std::lock_guard<std::mutex> guard(FLock);
    return FContentType;
}

bool TCardDAVClient::acceptResponse(TXMLNode *response, TXMLNode *&prop, QString &href)
{
    if (response->Kind() != TXMLNodeKind::Element || !DAVChild(response, QStringLiteral("propstat"), cdtDAV))
        return false;
    href = DAVText(DAVChild(response, QStringLiteral("href")));
    // The address book itself has no file name.
    if (URLFileName(href).isEmpty())
        return false;
    prop = OKPropOf(response);
    TXMLNode *type = DAVChild(prop, QStringLiteral("getcontenttype"), cdtDAV);
    const QString mediaType = type ? cdtMediaType(DAVText(type)) : QString();
    if (!cdtIsCardType(mediaType) && !href.contains(QLatin1StringView(".vcf")) &&
        !href.contains(QLatin1StringView(".eml")))
        return false;
    if (type && !mediaType.isEmpty()) {
        const std::lock_guard<std::mutex> guard(FLock);
        FContentType = mediaType;
    }
    return true;
}

void TCardDAVClient::LoadItemList()
{
    if (FURL.trimmed().isEmpty())
        throw Exception(QStringLiteral("Base URL can not be empty"));
    if (!FURL.endsWith(u'/')) {
        FURL += u'/';
        TCDAddressbook::URL = FURL;
    }
    const QByteArray answer = propfind(FURL, QStringLiteral("1"), cdtListBody, cdtXMLType);
    const auto doc = ParseDAVAnswer(FixResponseXML(QString::fromUtf8(answer)).toUtf8());
    // An answer that is no multistatus (a sign-in page, an empty body) lists nothing; taken as an
    // empty address book, it would have a sync delete every card. The cards so far stay.
    TXMLNode *root = DAVMultistatusRoot(*doc);
    Contacts.clear();
    if (!root->HasChildNodes())
        return;
    TXMLNodeList *responses = root->GetChildNodes();
    for (int i = 0; i < responses->Count(); ++i) {
        TXMLNode *prop = nullptr;
        QString href;
        if (!acceptResponse(responses->GetNode(i), prop, href))
            continue;
        TCDContact *contact = AddContact();
        contact->Href = href;
        contact->DataMissing = true;
        if (TXMLNode *modified = DAVChild(prop, QStringLiteral("getlastmodified"), cdtDAV))
            contact->LastModified = ParseServerDate(DAVText(modified));
        if (TXMLNode *etag = DAVChild(prop, QStringLiteral("getetag"), cdtDAV))
            contact->ETag = DAVText(etag);
        contact->ExistsOnServer = true;
    }
}

void TCardDAVClient::MultigetContacts(quint16 MaxThreads, quint16 BatchSize)
{
    const int batchSize = std::clamp(int(BatchSize), 1, cdtMaxBatch);
    {
        const std::lock_guard<std::mutex> guard(FLock);
        for (const auto &contact : Contacts)
            contact->Loaded = false;
        FIndex = cdtIndex(Contacts);
    }
    // The walk starts at the first card each time, as workers flag cards again that came back
    // without data.
    runMultigets(
        MaxThreads, FURL, cdtRetries, [&] { return DAVTakeBatch(Contacts, batchSize); }, cdtMultigetBody);
}

void TCardDAVClient::ParseMultigetResponse(const QByteArray &answer)
{
    const auto doc = ParseDAVAnswer(answer);
    TXMLNode *root = DAVMultistatusRoot(*doc);
    if (!root->HasChildNodes())
        return;
    {
        // Outside a run the list may have changed since the last index.
        const std::lock_guard<std::mutex> guard(FLock);
        if (!FIndexValid)
            FIndex = cdtIndex(Contacts);
    }
    TXMLNodeList *responses = root->GetChildNodes();
    for (int i = 0; i < responses->Count(); ++i) {
        if (FMultigetCancelled)
            return;
        TXMLNode *prop = nullptr;
        QString href;
        if (!acceptResponse(responses->GetNode(i), prop, href))
            continue;
        TXMLNode *modified = DAVChild(prop, QStringLiteral("getlastmodified"), cdtDAV);
        TXMLNode *etag = DAVChild(prop, QStringLiteral("getetag"), cdtDAV);
        TXMLNode *data = DAVChild(prop, QStringLiteral("address-data"), cdtCardDAV);
        TCDContact *contact = nullptr;
        {
            const std::lock_guard<std::mutex> guard(FLock);
            contact = FIndex.value(href);
            if (!contact) {
                contact = AddContact();
                FIndex.insert(href, contact);
            }
            contact->Href = href;
            // Some servers leave the stamp out of a multiget answer: the listing's stays.
            if (modified)
                contact->LastModified = ParseServerDate(DAVText(modified));
            contact->ETag = etag ? DAVText(etag) : QString();
            contact->DataMissing = !data;
            // Asked once more in this run; a server that keeps answering without data would
            // otherwise be asked for ever.
            if (!data && !FAskedAgain.contains(href)) {
                FAskedAgain.insert(href);
                contact->NeedsMultiget = true;
            }
        }
        if (data) {
            contact->SetVCardText(data->ReadText());
        } else {
            contact->ExistsOnServer = true;
        }
        const std::lock_guard<std::mutex> guard(FLock);
        contact->Loaded = true;
    }
}

QString TCardDAVClient::cardURL(const TCDContact &contact) const
{
    if (!contact.Href.isEmpty())
        return FURL + URLFileName(contact.Href);
    if (!contact.UID.trimmed().isEmpty())
        return FURL + contact.UID + QStringLiteral(".vcf");
    const TDateTime now = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    return FURL + FormatVCardDate(now, true) +
           QString::number(QRandomGenerator::global()->bounded(2147483647)) + QStringLiteral(".vcf");
}

void TCardDAVClient::putCard(TIdWebDAV &http, TCDContact &contact)
{
    const QString url = cardURL(contact);
    const QString etag = DAVPutChecked(http, url, contact.GetVCardText().toUtf8(),
                                       ContentType() + QStringLiteral("; charset=UTF-8"),
                                       contact.ExistsOnServer, contact.ETag);
    contact.Href = url;
    contact.ExistsOnServer = true;
    contact.ETag = etag;
}

void TCardDAVClient::deleteCard(TIdWebDAV &http, TCDContact &contact)
{
    if (contact.Href.isEmpty())
        return;
    DAVDeleteChecked(http, FURL + URLFileName(contact.Href), contact.ExistsOnServer, contact.ETag, {});
}

void TCardDAVClient::StoreContact(TCDContact &contact)
{
    putCard(*FHTTP, contact);
}

void TCardDAVClient::DeleteContact(TCDContact &contact)
{
    deleteCard(*FHTTP, contact);
}

QByteArray TCardDAVClient::DownloadObject(TVCardEmbeddedObject &object)
{
    const QUrl url(object.URL);
    const QString scheme = url.scheme().toLower();
    // A card from a server may name any location: only the web is asked, never a file or another
    // scheme, and never with more than the size limit.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        throw Exception(QStringLiteral("Not a web address: ") + object.URL);
    THTTPClient &client = FHTTP->HTTP();
    if (IsICloud() && client.UserAgent == u"Mozilla/5.0")
        client.UserAgent = QStringLiteral("QuorvantelixCardDAV/1.0.0");
    const qint64 limit = client.MaxResponseSize;
    client.MaxResponseSize = MaxObjectSize;
    QByteArray data;
    try {
        DAVSend(*FHTTP, FOrigin, QStringLiteral("GET"), object.URL, QByteArray(), &data);
        DAVCheckStatus(*FHTTP);
    } catch (...) {
        client.MaxResponseSize = limit;
        throw;
    }
    client.MaxResponseSize = limit;
    object.ContentType = cdtMediaType(client.ContentType());
    return data;
}

void TCardDAVClient::StoreContacts(qint32 MaxThreads)
{
    // The pending cards, counted once: the passes walk these instead of the whole list.
    std::vector<TCDContact *> pending;
    for (const auto &contact : Contacts)
        if (contact->ToStore || contact->ToDelete)
            pending.push_back(contact.get());
    std::function<void(int, int, bool &)> progress;
    if (OnProgress)
        progress = [this](int done, int total, bool &stop) { OnProgress(this, done, total, stop); };
    runStores<TCardDAVStoreThread>(this, pending, MaxThreads, progress, OnStoreError, [this] {
        std::erase_if(Contacts, [](const std::unique_ptr<TCDContact> &contact) {
            if (contact->StoreResult != QLatin1StringView("OK"))
                return false;
            contact->StoreResult.clear();
            contact->ToStore = false;
            return contact->ToDelete;
        });
    });
}
