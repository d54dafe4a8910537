#include "exchange/importexport/contacts/vcard_files.h"

#include "app/core/language.h"
#include "app/core/log_files_history.h"
#include "app/core/progress_status.h"
#include "app/utils/date_texts.h"
#include "app/utils/file_utils.h"
#include "app/vcard/vcard.h"
#include "db/db_connection.h"
#include "exchange/importexport/contacts/contact_duplicates.h"
#include "exchange/importexport/contacts/contact_exchange.h"
#include "exchange/importexport/contacts/vcard_mapping.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_types.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace {

namespace cf = ContactField;

constexpr qint32 SimilarFields[] = {cf::FirstName, cf::LastName, cf::Company};
// The instant-messaging names, the middle and maiden names, the mobile e-mail, the spouse and the
// business e-mail are left out of the comparison.
constexpr qint32 EqualFields[] = {cf::FirstName,
                                  cf::LastName,
                                  cf::MobilePhone,
                                  cf::HomePhone,
                                  cf::EMail,
                                  cf::HomeStreet,
                                  cf::HomeCity,
                                  cf::HomeState,
                                  cf::HomeZIP,
                                  cf::HomeCountry,
                                  cf::WebPage,
                                  cf::Birthday,
                                  cf::Company,
                                  cf::JobTitle,
                                  cf::BusinessFax,
                                  cf::BusinessPhone,
                                  cf::BusinessWebPage,
                                  cf::BusinessStreet,
                                  cf::BusinessCity,
                                  cf::BusinessState,
                                  cf::BusinessZIP,
                                  cf::BusinessCountry,
                                  cf::BusinessMobilePhone,
                                  ContactNotesFieldID};

// Runs Step inside a savepoint of the import's write transaction: a failure takes back what the
// step wrote and comes back as its message (first line), the transaction going on. Empty when the
// step succeeded.
QString inSavepoint(TDB &DB, const std::function<void()> &Step)
{
    DB.ExecWriteSQL(1, QStringLiteral("savepoint VCARD_IMPORT"), true);
    QString failure;
    try {
        Step();
        DB.ExecWriteSQL(1, QStringLiteral("release savepoint VCARD_IMPORT only"), true);
        return QString();
    } catch (const Exception &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    DB.ExecWriteSQL(1, QStringLiteral("rollback to savepoint VCARD_IMPORT"), true);
    failure = failure.section(u'\n', 0, 0).trimmed();
    return failure.isEmpty() ? LangText(1738) : failure;
}

// A card whose contact may get a date field: its birthday, or any of the program's own entries,
// which carry the anniversary and the user's date fields.
bool cardMayHoldDates(const TCDContact &Card)
{
    if (Card.Birthday != 0)
        return true;
    for (int i = 0; i < Card.GetOtherFieldCount(); ++i)
        if (IsOwnVCardGroup(Card.GetOtherField(i)->Group))
            return true;
    return false;
}

// Where a card stands, as the user finds it again: its number in its file and its name.
QString cardPlace(const TCDContact &Card, int Number, const QString &FileName)
{
    QString name = Card.FormattedName.trimmed();
    if (name.isEmpty())
        name = (Card.GivenName + u' ' + Card.FamilyName).trimmed();
    if (name.isEmpty())
        name = Card.Organization.trimmed();
    const QString place = LangText(19813).arg(Number).arg(FileName);
    return name.isEmpty() ? place : place + QStringLiteral(" (") + name + u')';
}

bool sameFields(TContact &A, TContact &B, const qint32 *ids, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (A.GetFieldByID(ids[i]) != B.GetFieldByID(ids[i]))
            return false;
    return true;
}

} // namespace

QStringList SplitVCardFile(const QString &text)
{
    QStringList cards;
    QString current;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start <= n) {
        qsizetype end = start;
        while (end < n && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        const QStringView line = QStringView(text).mid(start, end - start);
        current += line;
        current += QStringLiteral("\r\n");
        if (line.trimmed() == u"END:VCARD") {
            cards << current;
            current.clear();
        }
        if (end >= n)
            break;
        start = end + (text.at(end) == u'\r' && end + 1 < n && text.at(end + 1) == u'\n' ? 2 : 1);
    }
    return cards;
}

TContactFieldComparer::TContactFieldComparer(std::vector<qint32> Ids) : m_ids(std::move(Ids))
{
}

bool TContactFieldComparer::Equal(TContact &A, TContact &B)
{
    if (&A.Fields() != m_a || &B.Fields() != m_b) {
        m_a = &A.Fields();
        m_b = &B.Fields();
        m_positions.clear();
        const auto add = [&](qint32 id) {
            if (IsPseudoField(id))
                m_positions.push_back({id, -1, -1, true});
            else
                m_positions.push_back(
                    {id, m_a->IndexOfField(id, false), m_b->IndexOfField(id, false), false});
        };
        if (m_ids.empty())
            for (int i = 0; i < m_a->Count(); ++i)
                add(m_a->Get(i)->idField());
        else
            std::for_each(m_ids.begin(), m_ids.end(), add);
    }
    // Most values are compared where they are stored, without a copy: an import compares every
    // field of each pair.
    QString convertedA, convertedB;
    for (const TPositions &field : m_positions) {
        if (field.Pseudo) {
            if (A.GetFieldByID(field.Id) != B.GetFieldByID(field.Id))
                return false;
        } else if (A.ShownField(field.A, convertedA) != B.ShownField(field.B, convertedB)) {
            return false;
        }
    }
    return true;
}

bool ContactsAreSimilar(TContact &A, TContact &B)
{
    return sameFields(A, B, SimilarFields, std::size(SimilarFields));
}

bool VCardContactsEqual(TContact &A, TContact &B)
{
    return sameFields(A, B, EqualFields, std::size(EqualFields));
}

bool MergeVCardContact(TContact &Source, TContact &Target)
{
    bool changed = false;
    auto take = [&](qint32 id) {
        const QString value = Source.GetFieldByID(id);
        if (value.isEmpty())
            return;
        if (Target.GetFieldByID(id).isEmpty() || Source.LastChanged() > Target.LastChanged()) {
            Target.SetFieldByID(id, value);
            changed = true;
        }
    };
    for (qint32 id = cf::FirstName; id <= cf::BusinessMobilePhone; ++id)
        take(id);
    take(ContactNotesFieldID);
    return changed;
}

bool TContactSimilarity::operator==(const TContactSimilarity &Other) const
{
    return Hash == Other.Hash && std::equal(std::begin(Texts), std::end(Texts), std::begin(Other.Texts));
}

TContactSimilarity TContactSimilarityKeys::operator()(TContact &Contact)
{
    static_assert(std::size(SimilarFields) == std::extent_v<decltype(TContactSimilarity::Texts)>);
    if (&Contact.Fields() != m_fields) {
        m_fields = &Contact.Fields();
        for (size_t i = 0; i < std::size(SimilarFields); ++i)
            m_positions[i] = m_fields->IndexOfField(SimilarFields[i], false);
    }
    TContactSimilarity key;
    for (size_t i = 0; i < std::size(SimilarFields); ++i)
        key.Texts[i] = Contact.GetField(m_positions[i]);
    key.Hash = qHashRange(std::begin(key.Texts), std::end(key.Texts));
    return key;
}

TVCardPairs PairVCardContacts(const std::vector<TContact *> &New, const std::vector<TContact *> &Existing)
{
    TContactSimilarityKeys similarity;
    std::vector<TContactSimilarity> keys;
    keys.reserve(New.size());
    for (TContact *contact : New)
        keys.push_back(similarity(*contact));
    return PairVCardContacts(keys, New, Existing);
}

TVCardPairs PairVCardContacts(const std::vector<TContactSimilarity> &NewKeys,
                              const std::vector<TContact *> &New, const std::vector<TContact *> &Existing,
                              TContactFieldComparer *Equal)
{
    if (NewKeys.size() != New.size())
        throw std::invalid_argument("PairVCardContacts: one key per new contact");
    // The existing contacts of one key form a chain in load order, and a cursor per key points at
    // the first one not yet paired: a paired contact never becomes free again. The keys sit in an
    // open-addressed table of chain heads, so that neither a key nor a chain allocates, and the
    // texts are compared only where the hashes match.
    TContactSimilarityKeys similarity;
    std::vector<TContactSimilarity> oldKeys;
    oldKeys.reserve(Existing.size());
    for (TContact *contact : Existing)
        oldKeys.push_back(similarity(*contact));
    size_t tableSize = 16;
    while (tableSize < 2 * oldKeys.size())
        tableSize *= 2;
    struct Slot
    {
        int Head = -1;   // the key's first existing contact; -1: the slot is free
        int Cursor = -1; // the first one not yet paired; -1: none left
        int Tail = -1;   // the last one, where the next of the same key is chained
    };
    std::vector<Slot> table(tableSize);
    std::vector<int> next(oldKeys.size(), -1);
    // The slot of Key: the one that holds it, or the free one where it belongs.
    const auto slotOf = [&](const TContactSimilarity &Key) -> Slot & {
        for (size_t s = Key.Hash & (tableSize - 1);; s = (s + 1) & (tableSize - 1))
            if (table[s].Head < 0 || oldKeys[size_t(table[s].Head)] == Key)
                return table[s];
    };
    for (int i = 0; i < int(oldKeys.size()); ++i) {
        Slot &slot = slotOf(oldKeys[size_t(i)]);
        if (slot.Head < 0)
            slot.Head = slot.Cursor = i;
        else
            next[size_t(slot.Tail)] = i;
        slot.Tail = i;
    }
    TContactFieldComparer vCardFields(std::vector<qint32>(std::begin(EqualFields), std::end(EqualFields)));
    TContactFieldComparer &equal = Equal ? *Equal : vCardFields;
    TVCardPairs pairs;
    for (int n = 0; n < int(New.size()); ++n) {
        Slot &slot = slotOf(NewKeys[size_t(n)]);
        if (slot.Cursor < 0)
            continue;
        const int e = slot.Cursor;
        slot.Cursor = next[size_t(e)];
        if (equal.Equal(*New[size_t(n)], *Existing[size_t(e)]))
            pairs.Equal.emplace_back(n, e);
        else
            pairs.Similar.emplace_back(n, e);
    }
    return pairs;
}

int ImportVCardFiles(TDB &DB, const QStringList &Files, qint64 idGroup, qint32 idAccount,
                     QStringList *Skipped)
{
    SetStatusText(LangText(1010));
    TContactList fresh(&DB, false, false, false);
    fresh.SetDefaultidAccount(idAccount);
    TImportTransaction transaction(DB);
    const auto skip = [&](const QString &Where, const QString &Why) {
        const QString line = Where + QStringLiteral(": ") + Why;
        AddLogLine(line);
        if (Skipped)
            *Skipped << line;
    };
    QHash<qint64, QString> places;
    int count = 0;
    for (int f = 0; f < Files.size(); ++f) {
        const QString text = DecodeImportText(ReadImportFile(Files.at(f)), false);
        const QString fileName = QFileInfo(Files.at(f)).fileName();
        TCDAddressbook book;
        int number = 0;
        for (const QString &cardText : SplitVCardFile(text)) {
            ++number;
            TCDContact *card = book.NewContact();
            card->SetVCardText(cardText);
            if (cardMayHoldDates(*card))
                fresh.BirthdaysCalendar(true);
            TContact *contact = fresh.AddNew();
            const QString failure =
                inSavepoint(DB, [&] { VCardToContact(*card, *contact, nullptr, stUnknown); });
            if (!failure.isEmpty()) {
                skip(cardPlace(*card, number, fileName), failure);
                fresh.Delete(fresh.Count() - 1);
                continue;
            }
            // A card's place goes with its contact, for a failure while it is stored.
            places.insert(contact->idItem(), cardPlace(*card, number, fileName));
            ++count;
        }
        SetStatusProgress(f + 1, int(Files.size()));
        if (StatusCancelled())
            return -1;
    }

    TContactList existing(&DB, false, false, false);
    existing.LoadAccount(idAccount);
    std::vector<TContact *> newContacts, oldContacts;
    for (int i = 0; i < fresh.Count(); ++i)
        newContacts.push_back(fresh.Get(i));
    for (int i = 0; i < existing.Count(); ++i)
        oldContacts.push_back(existing.Get(i));
    const TVCardPairs pairs = PairVCardContacts(newContacts, oldContacts);

    // The result counts the new contacts stored and the stored ones a row updated.
    int merged = 0;
    if (!ResolveContactDuplicates(DB, fresh, existing, newContacts, oldContacts, pairs, 1608,
                                  MergeVCardContact,
                                  [&](TContact *, TContact *, bool Merged) { merged += Merged ? 1 : 0; }))
        return -1;

    // Each contact is stored on its own, so that one the database refuses leaves the others.
    SetStatusText(LangText(1000));
    fresh.Fields().Store(true);
    for (int i = 0; i < fresh.Count();) {
        TContact *contact = fresh.Get(i);
        const QString failure = inSavepoint(DB, [contact] { contact->Store(true); });
        if (failure.isEmpty()) {
            ++i;
            continue;
        }
        skip(places.value(contact->idItem()), failure);
        fresh.Delete(i);
    }
    count = fresh.Count() + merged;

    if (fresh.Count() > 0 && idGroup != 0) {
        TContactList groups(&DB, true, false, false);
        groups.Load(QString::number(idGroup));
        if (groups.Count() > 0) {
            auto *group = static_cast<TContactGroup *>(groups.Get(0));
            QStringList ids;
            for (int i = 0; i < fresh.Count(); ++i)
                ids << QString::number(fresh.Get(i)->idItem());
            group->AddContacts(ids.join(u','));
            group->StoreContacts(true);
        }
    }
    transaction.Commit();
    return count;
}

QString SkippedCardsText(const QStringList &Skipped)
{
    // A message box holds a few lines: the others are counted.
    constexpr qsizetype Shown = 10;
    if (Skipped.isEmpty())
        return QString();
    QString text = QStringLiteral("\r\n\r\n") + LangText(19812).arg(Skipped.size());
    for (qsizetype i = 0; i < std::min(Shown, Skipped.size()); ++i)
        text += QStringLiteral("\r\n") + Skipped.at(i);
    if (Skipped.size() > Shown)
        text += QStringLiteral("\r\n") + LangText(19814).arg(Skipped.size() - Shown);
    return text;
}

void ImportVcfFileAsk(TDB &DB, const QString &FileName)
{
    const TContactExchangeHooks &hooks = ContactExchangeHooks();
    const QString question = LangText(1745).replace(QStringLiteral("%s"), QDir::toNativeSeparators(FileName));
    if (!hooks.AskYesNo || !hooks.AskYesNo(question, LangText(1722)))
        return;
    OpenStatus(LangText(1722), 2, true);
    int result = -1;
    QStringList skipped;
    try {
        result = ImportVCardFiles(DB, {FileName}, 0, 1, &skipped);
    } catch (...) {
        CloseStatus();
        throw;
    }
    CloseStatus();
    if (result < 0) {
        if (hooks.ShowInformation)
            hooks.ShowInformation(LangText(1738), LangText(83));
        return;
    }
    if (hooks.ShowInformation)
        hooks.ShowInformation(LangText(1704) + u'\n' + LangText(1706) + u' ' +
                                  ItemCountText(result, itContact) + SkippedCardsText(skipped),
                              LangText(83));
    if (hooks.ShowContactsModule)
        hooks.ShowContactsModule();
}

QByteArray ContactVCardBytes(TContact &Contact)
{
    TCDContact card;
    ContactToVCard(Contact, card, stUnknown);
    return card.GetVCardText().toUtf8();
}

int ExportContactsToVCard(TContactView &View, const QString &Folder, const QString &FileName)
{
    SetStatusText(LangText(1020));
    TContactList &contacts = View.Contacts();
    const int total = contacts.Count();
    QFile single(FileName);
    if (!FileName.isEmpty() && !single.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(single.errorString() + QStringLiteral(": ") + QDir::toNativeSeparators(FileName));
    for (int i = 0; i < total; ++i) {
        TContact &contact = *contacts.Get(i);
        const QByteArray bytes = ContactVCardBytes(contact);
        if (!FileName.isEmpty()) {
            if (single.write(bytes) != bytes.size())
                throw Exception(single.errorString() + QStringLiteral(": ") +
                                QDir::toNativeSeparators(FileName));
        } else {
            const QString base =
                QDir(Folder).filePath(SanitizeFileName(contact.Subject()) + QStringLiteral(".vcf"));
            QFile file;
            // UniqueFileName only checks; the exclusive open is what claims the name.
            for (int attempt = 0;; ++attempt) {
                file.setFileName(UniqueFileName(base));
                if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                    break;
                if (attempt >= 100)
                    throw Exception(file.errorString() + QStringLiteral(": ") +
                                    QDir::toNativeSeparators(file.fileName()));
            }
            if (file.write(bytes) != bytes.size())
                throw Exception(file.errorString() + QStringLiteral(": ") +
                                QDir::toNativeSeparators(file.fileName()));
        }
        SetStatusProgress(i + 1, total);
        if (StatusCancelled())
            return -1;
    }
    return total;
}

int ContactsToVcfAttachments(TContactView &View, TAttachmentList &Attachments)
{
    SetStatusText(LangText(1020));
    TContactList &contacts = View.Contacts();
    const int total = contacts.Count();
    for (int i = 0; i < total; ++i) {
        TContact &contact = *contacts.Get(i);
        TAttachment *card = Attachments.AddNew();
        card->SetFileName(SanitizeFileName(contact.Subject()) + QStringLiteral(".vcf"));
        card->SetData(ContactVCardBytes(contact));
        TAttachmentList own(contacts.DB(), contact.idItem());
        LoadAttachments(own, false);
        for (int a = 0; a < own.Count(); ++a)
            Attachments.AddNew()->Assign(*own.Get(a), false);
        SetStatusProgress(i + 1, total);
        if (StatusCancelled())
            return -1;
    }
    return total;
}
