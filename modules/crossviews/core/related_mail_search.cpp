/*
 * Counts or lists the stored messages that carry one of a contact's addresses. Both paths turn the
 * comma text into distinct stored addresses, build a condition with one numbered parameter for
 * each, and bind the addresses in that same order. The count runs on the caller's connection and
 * takes the excepted messages off afterwards. The search runs in a thread on a cloned connection,
 * filters by folder while reading and hands its result over with one signal.
 */
#include "modules/crossviews/core/related_mail_search.h"

#include "db/db_connection.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/compared_text.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace {

std::atomic<quint64> relNextSerial{1};

// The address column is stored enciphered in a database with a data password and compared in
// that form, so each address is bound as the stored bytes.
void relBindAddresses(TDB &DB, TSQL &Sql, const QStringList &Addresses)
{
    const int codePage = DB.DB().CharacterSetCodePage();
    // Params()[i] pairs with :Pi of RelatedMailAddressCondition, so the statement must have been
    // prepared for exactly this number of addresses.
    for (int i = 0; i < Addresses.size(); ++i)
        SetComparedText(DB, Sql.Params()[i], EncodeWithCodePage(Addresses[i], codePage));
}

QSet<qint64> relDeletedItemsFolders(TDB &DB)
{
    QSet<qint64> folders;
    TMailAccountList accounts(&DB);
    accounts.LoadAll();
    accounts.LoadFolders();
    for (int a = 0; a < accounts.Count(); ++a) {
        TMailFolderList &list = accounts.Get(a)->Folders();
        for (int f = 0; f < list.Count(); ++f)
            if (list.Get(f)->FolderType() == mftDeletedItems)
                folders.insert(list.Get(f)->idItem());
    }
    return folders;
}

} // namespace

QStringList RelatedMailAddresses(const QString &AddressText)
{
    QStringList addresses;
    for (const QString &entry : AddressText.split(u',')) {
        // Duplicates are tested on the stored form, so two spellings that reduce to the same text
        // take one parameter.
        const QString address = StoredMessageAddress(entry);
        if (!address.isEmpty() && !addresses.contains(address))
            addresses += address;
    }
    return addresses;
}

QString RelatedMailAddressCondition(int Count)
{
    // Three addresses give (Email=:P0 or Email=:P1 or Email=:P2). The brackets matter because
    // RelatedMessagesCount appends "and" terms, which bind tighter than "or".
    QString condition = QStringLiteral("Email=:P0");
    for (int i = 1; i < Count; ++i)
        condition += QStringLiteral(" or Email=:P") + QString::number(i);
    return Count > 1 ? u'(' + condition + u')' : condition;
}

int RelatedMessagesCount(TDB &DB, const QString &AddressText, const QList<qint64> &Except)
{
    const QStringList addresses = RelatedMailAddresses(AddressText);
    if (addresses.isEmpty())
        return 0;
    // A message carries one index row per address: count it once. An account without a
    // deleted-items folder keeps a null there, which would make "not in" true for no row at all.
    const QString base =
        QStringLiteral(
            "select count(distinct E.idMessage) from MessageEmailView E left join MessageView M on "
            "E.idMessage=M.idMessage where ") +
        RelatedMailAddressCondition(int(addresses.size())) +
        QStringLiteral(
            " and idFolder not in(select DelFolder from MailAccountView where DelFolder is not null)");
    const auto count = [&DB, &addresses](const QString &Text) {
        TSQL *sql = DB.PrepareReadSQL(Text);
        relBindAddresses(DB, *sql, addresses);
        sql->ExecQuery();
        const int found = sql->Eof() ? 0 : sql->Fields(0).AsInteger();
        sql->Close();
        return found;
    };
    int total = count(base);
    // The excepted ones that the addresses find are taken off, a slice at a time: the server takes
    // at most 1,500 values in one "in" list.
    constexpr qsizetype slice = 1000;
    // 2,500 exceptions take up to three queries, of 1,000, 1,000 and 500 ids. The subtraction
    // relies on an id standing in one slice only: "distinct" absorbs a repeat inside a slice, not
    // across two. Once the total reaches 0 there is nothing left to take off.
    for (qsizetype from = 0; from < Except.size() && total > 0; from += slice) {
        QStringList ids;
        for (qsizetype i = from; i < std::min(Except.size(), from + slice); ++i)
            ids << QString::number(Except[i]);
        total -= count(base + QStringLiteral(" and E.idMessage in(") + ids.join(u',') + u')');
    }
    return total;
}

// Source is kept by reference, so it must outlive the search. Serials start at 1, so the 0 of a
// default-made result matches no search.
TMailSearchThread::TMailSearchThread(const TDB &Source, const QString &AddressText, bool DeletedOnly,
                                     QObject *parent)
    : QThread(parent), m_source(Source), m_addresses(RelatedMailAddresses(AddressText)),
      m_deletedOnly(DeletedOnly), m_serial(relNextSerial++)
{
    qRegisterMetaType<TMailSearchResult>();
}

TMailSearchThread::~TMailSearchThread()
{
    // wait() blocks until run() returns, since run() still uses the members; a query under way is
    // not cut short.
    Stop();
    wait();
}

void TMailSearchThread::run()
{
    if (m_stopped)
        return;
    // Declared outside the try block, so rows appended before an exception are still sent.
    TMailSearchResult result{m_serial, m_deletedOnly, {}};
    try {
        std::unique_ptr<TDB> db = CloneDBConnection(m_source);
        // Cloning can take a while, so a stop is looked for once more here; after this point the
        // flag is not read again.
        if (m_stopped)
            return;
        if (!m_addresses.isEmpty()) {
            const QSet<qint64> deletedFolders = relDeletedItemsFolders(*db);
            TSQL *sql = db->PrepareReadSQL(
                QStringLiteral("select E.idMessage,LastChanged,CharSet,idFolder from MessageEmailView E left "
                               "join MessageView M on E.idMessage=M.idMessage where ") +
                RelatedMailAddressCondition(int(m_addresses.size())));
            relBindAddresses(*db, *sql, m_addresses);
            sql->ExecQuery();
            QSet<qint64> listed;
            for (; !sql->Eof(); sql->Next()) {
                const qint64 id = sql->Fields(0).AsInt64();
                const bool inDeleted =
                    !sql->Fields(3).IsNull() && deletedFolders.contains(sql->Fields(3).AsInt64());
                if (inDeleted != m_deletedOnly || listed.contains(id))
                    continue;
                listed.insert(id);
                result.Messages.append({id, sql->Fields(1).AsDateTime(), sql->Fields(2).AsString()});
            }
            sql->Close();
        }
    } catch (const std::exception &) {
        // Not reported: the tab shows what was found up to the failure.
    }
    emit Found(result);
}
