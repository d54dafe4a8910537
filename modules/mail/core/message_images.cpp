/*
 * Decides whether a message's remote pictures stay blocked and hands its HTML to the preparation
 * functions. ImagesBlockedFor asks the settings, then the contact address index, then the set of
 * allowed messages, and stops at the first answer that settles it. The set and the index are
 * function-local statics without a lock, so they last until the program ends and belong to one
 * thread. The index is filled by the first address question and dropped again by database events.
 */
#include "modules/mail/core/message_images.h"

#include "app/start/settings.h"
#include "db/database.h"
#include "db/db_events.h"
#include "items/modules/contacts.h"
#include "mail/model/mail_lookups.h"
#include "mail/model/mail_services.h"
#include "modules/mail/core/message_html.h"

#include <QPointer>
#include <QSet>

#include <set>

namespace {

std::set<QString> &allowedMessages()
{
    static std::set<QString> ids;
    return ids;
}

struct TAddressIndex
{
    // Only compared, to notice that a question concerns another database; it is never
    // dereferenced.
    const TDB *db = nullptr;
    bool valid = false;
    int builds = 0;
    QSet<QString> addresses;
};

TAddressIndex &addressIndex()
{
    static TAddressIndex index;
    return index;
}

void addContactAddresses(TDB *DB, bool Collected, QSet<QString> &Into)
{
    TContactList list(DB, false, Collected, false);
    list.LoadAll();
    for (int i = 0; i < list.Count(); ++i)
        for (const QString &address : ContactEmailAddresses(*list.Get(i)))
            Into.insert(address);
}

void buildIndex(TDB *DB)
{
    // The static object keeps one address for the whole run, so the pointer given to both event
    // registrations below stays valid.
    TAddressIndex &index = addressIndex();
    index.addresses.clear();
    addContactAddresses(DB, false, index.addresses);
    addContactAddresses(DB, true, index.addresses);
    index.db = DB;
    index.valid = true;
    ++index.builds;
    // A contact changed anywhere, or the file closed: the next question builds the index again.
    if (auto *database = dynamic_cast<TDatabase *>(DB))
        database->AddEventAlert(QStringLiteral("CONTACT"), &index, [] { InvalidateContactAddressIndex(); });
    TDBEvents::RegisterEvent(dbeAfterClose, &index, [] { InvalidateContactAddressIndex(); });
}

} // namespace

QString PrepareHTMLForView(const QString &HTML, bool HideImages)
{
    return PrepareMessageHtml(HTML, HideImages || MailServices::OfflineMode).Html;
}

QString PrepareHTMLNoStyles(const QString &HTML)
{
    return PrepareMessageHtmlNoStyles(HTML);
}

bool ImagesBlockedFor(TDB *DB, const QString &MessageID, const QString &FromAddress)
{
    if (!Settings::Mail.DontDownloadImages)
        return false;
    // A known sender lifts the block only while ImagesCollected is set. The setting is tested
    // first, so with it off no index is built.
    if (Settings::Mail.ImagesCollected && AddressKnownAsContact(DB, FromAddress))
        return false;
    return !ImagesAllowedForMessage(MessageID);
}

void AllowImagesForMessage(const QString &MessageID)
{
    if (!MessageID.isEmpty())
        allowedMessages().insert(MessageID);
}

bool ImagesAllowedForMessage(const QString &MessageID)
{
    return !MessageID.isEmpty() && allowedMessages().count(MessageID) > 0;
}

bool AddressKnownAsContact(TDB *DB, const QString &Address)
{
    if (!DB || !IsEmailAddressText(Address) || !DB->Connected())
        return false;
    TAddressIndex &index = addressIndex();
    if (!index.valid || index.db != DB)
        buildIndex(DB);
    // The question is lower-cased here, so it can only match entries that are held in lower case.
    return index.addresses.contains(Address.toLower());
}

void InvalidateContactAddressIndex()
{
    TAddressIndex &index = addressIndex();
    index.valid = false;
    index.db = nullptr;
    index.addresses.clear();
}

int ContactAddressIndexBuilds()
{
    return addressIndex().builds;
}
