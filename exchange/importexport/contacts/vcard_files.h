#pragma once

// vCard files in and out: contacts read from .vcf files into the database (with the detection of
// contacts that are already there and the user's choice about them), written to one file, to a
// file per contact, or to mail attachments. The field copy is vcard_mapping.h.
//
// User-interface thread, inside the command that started it, with the progress window for status
// and cancel; questions go through ContactExchangeHooks (contact_exchange.h).

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class TAttachmentList;
class TContact;
class TContactFieldList;
class TContactView;
class TDB;

// Fields 1, 2 and 21 (first name, last name, company) are equal texts.
bool ContactsAreSimilar(TContact &A, TContact &B);
// Fields 1-10, 14, 15, 21-24, 26-32 and 99 are equal texts.
bool VCardContactsEqual(TContact &A, TContact &B);
// Fields 1-32 and 99: a non-empty source text goes to the target when the target's is empty or
// the source changed later. True when any field was taken (also with the same text).
bool MergeVCardContact(TContact &Source, TContact &Target);

// Field-by-field equality of contacts, each field read as GetFieldByID reads it. The contacts of
// one list share its field definitions, so the fields' positions are looked up once per pair of
// lists, not once per contact and field: use one comparer while the definitions stay unchanged.
class TContactFieldComparer
{
public:
    // The fields compared; none: every definition of the first contact's list.
    explicit TContactFieldComparer(std::vector<qint32> Ids = {});
    bool Equal(TContact &A, TContact &B);

private:
    struct TPositions
    {
        qint32 Id;
        int A, B;    // -1: the list has no such definition
        bool Pseudo; // read by id: it is no definition of either list
    };
    std::vector<qint32> m_ids;
    const TContactFieldList *m_a = nullptr;
    const TContactFieldList *m_b = nullptr;
    std::vector<TPositions> m_positions;
};

// Pairs of a new contact (first) and an existing one (second): for each new contact in list order
// the first existing contact, in load order, that is similar and not yet paired. Keyed by a hash
// of the three compared fields, so a large import against a large address book stays linear.
struct TVCardPairs
{
    std::vector<std::pair<int, int>> Equal;
    std::vector<std::pair<int, int>> Similar;
};
TVCardPairs PairVCardContacts(const std::vector<TContact *> &New, const std::vector<TContact *> &Existing);

// What similar contacts share: the texts of the three compared fields, with their hash.
struct TContactSimilarity
{
    QString Texts[3];
    size_t Hash = 0;

    bool operator==(const TContactSimilarity &Other) const;
};
// Makes the keys; the fields' positions are looked up once per list of definitions.
class TContactSimilarityKeys
{
public:
    TContactSimilarity operator()(TContact &Contact);

private:
    const TContactFieldList *m_fields = nullptr;
    int m_positions[3] = {};
};
// The pairs with the keys of the new contacts made beforehand, one per contact: an import makes
// each while the contact's values are at hand, so pairing reads no contact's texts again. Equal
// decides which pairs are equal; none: the fields the vCard import compares.
TVCardPairs PairVCardContacts(const std::vector<TContactSimilarity> &NewKeys,
                              const std::vector<TContact *> &New, const std::vector<TContact *> &Existing,
                              TContactFieldComparer *Equal = nullptr);

// The vCards of a file's text: lines collected up to each line "END:VCARD" (blanks trimmed);
// lines after the last such line are dropped.
QStringList SplitVCardFile(const QString &Text);

// Reads the files into new contacts of account idAccount, asks about duplicates, stores, and adds
// the new contacts to group idGroup (0: none). The number of contacts imported or updated, -1
// when cancelled. Everything is written in one write transaction: a cancel, or an error outside
// the cards, leaves the database as it was; a file above the import size limit raises
// EImportFileTooLarge. A card that cannot be read or stored leaves nothing behind and does not
// stop the others: it goes to Skipped (when given) and to the recent activity lines, as one line
// naming the card and the reason.
int ImportVCardFiles(TDB &DB, const QStringList &Files, qint64 idGroup, qint32 idAccount,
                     QStringList *Skipped = nullptr);
// What an import's summary adds for the skipped cards: empty without any, else a line break, a
// heading with their number and the first of their lines.
QString SkippedCardsText(const QStringList &Skipped);
// Asks whether to import the file, imports it into account 1, reports the outcome and shows the
// contacts module.
void ImportVcfFileAsk(TDB &DB, const QString &FileName);

// The contacts of the view as vCards: with a file name all into that file (replaced), else each
// into "<Folder>/<subject>.vcf", made unique. The number of contacts, -1 when cancelled (what was
// written stays).
int ExportContactsToVCard(TContactView &View, const QString &Folder, const QString &FileName);
// One "<subject>.vcf" attachment per contact, followed by copies of the contact's own attachments
// (without their data). The number of contacts, -1 when cancelled.
int ContactsToVcfAttachments(TContactView &View, TAttachmentList &Attachments);
// The vCard text of one contact as the exports write it (UTF-8 bytes, no byte-order mark).
QByteArray ContactVCardBytes(TContact &Contact);
