#pragma once

// The CardDAV client. One object talks to one URL: a server's base URL, from which it finds the
// user's address books (principal, address book home set, the list with names and ctags), or one
// address book, whose cards it lists, fetches in parallel batches, stores and deletes. It is the
// server side of the cards it owns (app/vcard's TCDAddressbook): their immediate store and delete
// and the download of photos given by location go through it.
//
// An object belongs to the thread that calls it, and so does its HTTP client; only AbortWorkers
// may be called from another thread. Errors raise with the answer's status line as message.
// Credentials go only to the origin of the URL given to SetURL.

#include "app/core/datetime.h"
#include "app/utils/internet_http.h"
#include "app/vcard/vcard.h"
#include "sync/dav/request/dav_client_base.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QUuid;
class TIdWebDAV;
class TXMLNode;
class TCardDAVStoreThread;

// Every "c:dt=", in any letter case, becomes "cdt=": some servers write that attribute with a
// prefix they never declare, which no XML reader accepts.
QString FixResponseXML(const QString &text);
// An HTTP date (RFC 1123 and the related forms, as UTC), else an iCalendar date or date-time as
// written; 0 when neither reads.
TDateTime ParseServerDate(const QString &text);
// The GUID as 8-4-4-4-12 upper-case hexadecimal digits, no braces (NewGUIDText makes a new one).
QString GUIDToText(const QUuid &guid);

class TCardDAVClient : public TCDAddressbook, public TCDContactServer, public TDAVClientBase
{
public:
    TCardDAVClient();
    ~TCardDAVClient() override;

    // A URL equal to the one held changes nothing. The cloud service endpoint gets pre-emptive
    // Basic, any other server the challenge.
    void SetURL(const QString &URL);
    QString GetURL() const { return FURL; }
    bool IsICloud() const;

    // Discovery. The principal: a failed first ask at the base URL (not 401 or 403) is asked again
    // at "/.well-known/carddav/", which FURL then keeps; redirects the client answers itself (on
    // the cloud service endpoint) stop after ten. The home set is looked up anew on each call.
    QString FindPrincipal();
    QString GetAddressbookHomeSet();
    // False for an answer that is no address book or an error status; a request that got no
    // answer at all raises.
    bool IsAddressbook();
    // Raises "URL is not addressbook" unless FURL is one; empty when the server names no ctag.
    QString GetCTag();

    // "displayname=URL" per address book, and their ctags at the same indexes; a failed request,
    // or an answer that is no multistatus, leaves the previous lists.
    const QStringList &LoadAddressbooks();
    const QStringList &AddressbookNames() const { return FAddressbookNames; }
    const QStringList &AddressbookCTags() const { return FAddressbookCTags; }
    // A refused first MKCOL is tried once more with an empty name at a new URL; the name is then
    // set by PROPPATCH where the server reports another. Returns the new address book's URL.
    QString CreateAddressbook(const QString &Name);
    void SetAddressbookName(const QString &URL, const QString &Name);

    // Replaces the contact list by the listing of FURL (DataMissing and ExistsOnServer set); an
    // answer that is no multistatus raises and leaves the list.
    void LoadItemList();
    // One run over the contacts flagged NeedsMultiget: batches of at most BatchSize (up to 1000)
    // hrefs, asked by at most MaxThreads workers at a time. A card answered without data is asked
    // once more in the run and then stays DataMissing. A failure raises "Error loading items: "
    // and the reason, after every worker of the run has ended.
    void MultigetContacts(quint16 MaxThreads, quint16 BatchSize);
    // One run over the contacts flagged ToStore or ToDelete: at most MaxThreads workers send PUT or
    // DELETE with the entity-tag checks, every pending card unless the run is cancelled. Returns
    // when its last worker has ended; stored cards are no longer ToStore, deleted ones leave the
    // list, and a failed one keeps its StoreResult (entity tag, CR LF, reason); the last failed one
    // in list order is raised unless OnStoreError takes it.
    void StoreContacts(qint32 MaxThreads);
    // Reads one multiget answer into the contact list; an answer that is not a multistatus raises.
    // Safe on the workers' threads while their run waits.
    void ParseMultigetResponse(const QByteArray &answer) override;

    // The card server side (TCDContactServer).
    void StoreContact(TCDContact &contact) override;
    void DeleteContact(TCDContact &contact) override;
    // Only http and https locations, at most MaxObjectSize bytes, with the login only on this
    // address book's origin.
    QByteArray DownloadObject(TVCardEmbeddedObject &object) override;

    // After each pass of a store run, on the calling thread; setting Stop ends the run.
    std::function<void(TCardDAVClient *Sender, int Done, int Total, bool &Stop)> OnProgress;
    std::function<void(TCDContact *Contact, const QString &ErrorText)> OnStoreError;

    QString ContentType() const;
    // The iCloud service's domain and the cloud service endpoint's host; empty: no such service.
    QString ICloudDomain;
    QString CloudServiceHost;
    qint64 MaxObjectSize = 10 * 1024 * 1024;

private:
    friend class TCardDAVStoreThread;

    QByteArray propfind(const QString &url, const QString &depth, const QByteArray &body,
                        const QString &contentType);
    QString findPrincipalOnce();
    QString cardURL(const TCDContact &contact) const;
    // Whether the response is a card's, and its prop; adopts its content type.
    bool acceptResponse(TXMLNode *response, TXMLNode *&prop, QString &href);
    void putCard(TIdWebDAV &http, TCDContact &contact);
    void deleteCard(TIdWebDAV &http, TCDContact &contact);

    QString FURL;
    QString FOrigin;
    QString FContentType = QStringLiteral("text/x-vcard");
    QStringList FAddressbookNames;
    QStringList FAddressbookCTags;

    // Under FLock, shared with the workers of a run: the contact list, the content type, and
    // during a multiget run the index and the hrefs answered without data once already.
    QHash<QString, TCDContact *> FIndex;
};
