// Password entries carried by whole cloud runs through the enciphered "PassEntries.csv": every
// field value (custom ones by their definitions), the groups, links and attachments they take with
// them, both ways between two fresh databases; rows of older installations; a file lacking a
// column; and a cancelled file-password prompt, which must end the run rather than leave the link
// threads waiting. The server's files are read back by the openssl command line and Python.

#include "sync/cloud/cloud_links.h"
#include "sync/cloud/cloud_pass_groups.h"

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_url.h"
#include "items/core/links.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"

#include "tests/sync/cloud/pass_run_fixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QRegularExpression>

#include <atomic>
#include <map>

namespace {

const QString petFile = QStringLiteral("PassEntries.csv");
const QByteArray petHeader = "ID;LastChanged;IsPrivate;Fields;ReadOnly;Tags;FieldsHTML;IconIndex";
const QString petSecret = QStringLiteral("pa\\ss;wörd<&>\"9q");
const QString petPIN = QStringLiteral("PIN-7\\31\r\nsecond line");
const QString petNotes = QStringLiteral("line one\r\nC:\\new\\tab \\\\n end\r\n\r\nlast");

class CloudPassEntries : public PassRunFixture
{
protected:
    // A user's own field definition; its local id.
    static qint32 addField(TDB &db, const QString &name)
    {
        TPassEntryList list(&db, false);
        const int at = list.Fields().AddField(name, 0);
        EXPECT_GE(at, 0);
        list.Fields().Store(false);
        return list.Fields().Get(at)->idField();
    }
    static qint32 fieldID(TDB &db, const QString &name)
    {
        TPassEntryList list(&db, false);
        const int at = list.Fields().IndexOfFieldByName(name);
        return at < 0 ? 0 : list.Fields().Get(at)->idField();
    }
    // Loads the one entry titled so into list.
    static TPassEntry *loaded(TPassEntryList &list, const QString &title)
    {
        list.LoadAll();
        TPassEntry *hit = nullptr;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->GetFieldByID(PassTitleFieldID) == title) {
                EXPECT_EQ(hit, nullptr) << "two entries titled " << title.toStdString();
                hit = list.Get(i);
            }
        return hit;
    }
    static QStringList nonTextLinks(TDB &db, qint64 entry)
    {
        TPassEntryList list(&db, false);
        list.Load(QString::number(entry));
        QStringList links;
        if (list.Count() != 1)
            return links;
        list.Get(0)->NonTextLinks().Load();
        for (int i = 0; i < list.Get(0)->NonTextLinks().Count(); ++i)
            links << list.Get(0)->NonTextLinks().Get(i)->Link();
        return links;
    }
    static std::map<QString, QByteArray> attachmentsOf(TDB &db, qint64 entry)
    {
        TAttachmentList list(&db, entry);
        LoadAllAttachments(list, false);
        std::map<QString, QByteArray> found;
        for (int i = 0; i < list.Count(); ++i) {
            QBuffer bytes;
            bytes.open(QIODevice::ReadWrite);
            FetchAttachmentData(*list.Get(i), bytes);
            found[list.Get(i)->FileName()] = bytes.data();
        }
        return found;
    }
    static QStringList groupMembers(TDB &db, const QString &title)
    {
        TPassGroupList list(&db, false);
        list.LoadAll();
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->Subject() == title)
                return list.Get(i)->PassEntries();
        return {QStringLiteral("no group")};
    }
    // The field lines of a row by field id, still escaped.
    static std::map<qint64, QString> fieldLines(const TPassFileRow &row)
    {
        std::map<qint64, QString> lines;
        const QString text = row.at(QStringLiteral("FieldsHTML"));
        EXPECT_TRUE(text.isEmpty() || text.endsWith(QStringLiteral("\r\n"))) << "every line ends in CR LF";
        for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            EXPECT_FALSE(line.contains(u'\n') || line.contains(u'\r')) << "a value holds no line break";
            lines[line.section(u'=', 0, 0).toLongLong()] = line.section(u'=', 1);
        }
        return lines;
    }
    const TPassFileRow *rowTitled(const std::vector<TPassFileRow> &rows, const QString &title) const
    {
        const TPassFileRow *hit = nullptr;
        for (size_t i = 1; i < rows.size(); ++i)
            if (fieldLines(rows[i])[PassTitleFieldID] == title) {
                EXPECT_EQ(hit, nullptr) << "two rows titled " << title.toStdString();
                hit = &rows[i];
            }
        return hit;
    }
    // The item URL of the first link of an HTML value.
    static QString firstHref(const QString &html)
    {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).match(html);
        return m.hasMatch() ? m.captured(1) : QString();
    }
};

// Entries with the user's own fields, a masked password, line breaks and backslashes, an item link
// in a field, a non-text link, a group and an attachment go from one database to the other and a
// change comes back; nothing is duplicated by further runs; the files are the shared enciphered
// format and no log holds a value.
TEST_F(CloudPassEntries, EntriesTravelBothWaysWithAllTheyCarry)
{
    const qint32 pa = addPassProfile(*a), pb = addPassProfile(*b);
    const qint32 pin = addField(*a, QStringLiteral("PIN code"));
    ASSERT_GE(pin, 1000);
    const qint64 card = addEntry(*a, {{PassTitleFieldID, QStringLiteral("Card")}}, true);
    qint64 bank = 0;
    {
        TPassEntryList list(a.get(), false);
        TPassEntry *entry = list.AddNew();
        entry->SetFieldByID(PassTitleFieldID, QStringLiteral("Bank login"));
        entry->SetFieldByID(802, QStringLiteral("anna"));
        entry->SetFieldByID(PassPasswordFieldID, petSecret);
        entry->SetFieldByID(pin, petPIN);
        entry->SetFieldByID(PassNotesFieldID, petNotes);
        entry->SetFieldByIDHTML(805, QStringLiteral("see <a href=\"%1\">the card</a>")
                                         .arg(MakeItemURL(a.get(), itPassEntry, card, 0)));
        list.Store(false);
        bank = entry->idItem();
    }
    {
        TPassEntryList list(a.get(), false);
        list.Load(QString::number(card));
        ASSERT_EQ(list.Count(), 1);
        list.Get(0)->NonTextLinks().AddNew()->SetLink(MakeItemURL(a.get(), itPassEntry, bank, 0));
        list.Get(0)->Store(false);
    }
    {
        TPassGroupList list(a.get(), false);
        TPassGroup *g = list.AddNew();
        g->SetTitle(QStringLiteral("Money"));
        g->AddPassEntry(QString::number(bank));
        g->AddPassEntry(QString::number(card));
        list.Store(false);
        TAttachmentList files(a.get(), bank);
        TAttachment *file = files.AddNew();
        file->SetFileName(QStringLiteral("statement.pdf"));
        file->SetData(QByteArray("%PDF-1.4 statement"));
        StoreAttachment(*file, false);
    }
    ASSERT_EQ(run(*a, pa), QString());

    // The file: the header as every installation writes it, values escaped into CR LF lines, an
    // empty plain value not written, the user's field under its server id.
    const QByteArray stored = serverBytes(stOwnCloud, petFile);
    EXPECT_FALSE(stored.contains("anna")) << "the file is enciphered";
    EXPECT_TRUE(decipherWithOpenSSL(stored, QString::fromLatin1(crtPassword))
                    .startsWith("\xEF\xBB\xBF" + petHeader + "\r\n"));
    const std::vector<TPassFileRow> rows = serverRows(petFile);
    ASSERT_EQ(rows.size(), 3u) << "the file does not read back with the profile's password";
    const TPassFileRow *bankRow = rowTitled(rows, QStringLiteral("Bank login"));
    const TPassFileRow *cardRow = rowTitled(rows, QStringLiteral("Card"));
    ASSERT_TRUE(bankRow && cardRow);
    EXPECT_EQ(bankRow->at(QStringLiteral("Fields")), QString());
    EXPECT_EQ(cardRow->at(QStringLiteral("IsPrivate")), QStringLiteral("1"));
    const auto lines = fieldLines(*bankRow);
    EXPECT_EQ(lines.count(804), 0u) << "an empty value is not written";
    const auto cardLines = fieldLines(*cardRow);
    EXPECT_EQ(cardLines.size(), 1u) << "only the card's title has a value";
    EXPECT_EQ(lines.at(PassPasswordFieldID), QStringLiteral("pa\\\\ss;wörd<&>\"9q"));
    EXPECT_EQ(lines.at(PassNotesFieldID),
              QStringLiteral("line one\\nC:\\\\new\\\\tab \\\\\\\\n end\\n\\nlast"));
    const auto custom =
        std::find_if(lines.begin(), lines.end(), [](const auto &l) { return l.first >= 1000; });
    ASSERT_NE(custom, lines.end());
    EXPECT_EQ(custom->second, QStringLiteral("PIN-7\\\\31\\nsecond line"));
    EXPECT_EQ(storedMappings(*a, pa, PassFieldsIDDatabase).count(custom->first), 1u)
        << "a custom field goes by its definition's server id";
    EXPECT_FALSE(serverBytes(stOwnCloud, QStringLiteral("PassLinks.csv")).contains("NonText"));
    const std::vector<TPassFileRow> links = serverRows(QStringLiteral("PassLinks.csv"));
    EXPECT_EQ(links.size(), 3u) << "the text link and the non-text link, enciphered";

    ASSERT_EQ(run(*b, pb), QString());
    {
        const auto got = entriesByTitle(*b);
        ASSERT_EQ(got.size(), 2u);
        const TPassFileRow &e = got.at(QStringLiteral("Bank login"));
        EXPECT_EQ(e.at(QStringLiteral("802")), QStringLiteral("anna"));
        EXPECT_EQ(e.at(QString::number(PassPasswordFieldID)), petSecret);
        EXPECT_EQ(e.at(QString::number(PassNotesFieldID)), petNotes);
        EXPECT_EQ(e.at(QStringLiteral("PIN code")), petPIN);
        const qint64 bBank = got.at(QStringLiteral("Bank login")).at(QStringLiteral("#")).toLongLong();
        const qint64 bCard = got.at(QStringLiteral("Card")).at(QStringLiteral("#")).toLongLong();
        TPassEntryList list(b.get(), false);
        TPassEntry *entry = loaded(list, QStringLiteral("Bank login"));
        ASSERT_NE(entry, nullptr);
        const QString href = firstHref(entry->GetFieldByIDHTML(805));
        EXPECT_EQ(ItemURLItemID(href), bCard) << href.toStdString();
        EXPECT_EQ(ItemURLDatabaseName(href).compare(b->DatabaseName(), Qt::CaseInsensitive), 0);
        TPassEntry *cardEntry = loaded(list, QStringLiteral("Card"));
        ASSERT_NE(cardEntry, nullptr);
        EXPECT_EQ(cardEntry->Status(), isPrivate);
        const QStringList nonText = nonTextLinks(*b, bCard);
        ASSERT_EQ(nonText.size(), 1);
        EXPECT_EQ(ItemURLItemID(nonText[0]), bBank) << nonText[0].toStdString();
        QStringList members = groupMembers(*b, QStringLiteral("Money"));
        members.sort();
        QStringList expected{QString::number(bBank), QString::number(bCard)};
        expected.sort();
        EXPECT_EQ(members.join(u','), expected.join(u',')) << "the group holds both entries";
        EXPECT_EQ(attachmentsOf(*b, bBank),
                  (std::map<QString, QByteArray>{{QStringLiteral("statement.pdf"), "%PDF-1.4 statement"}}));
    }

    // A change on the second computer comes back, line breaks and backslashes still as typed.
    const QString changedNotes = QStringLiteral("changed\\ on B\r\n\\n");
    {
        TPassEntryList list(b.get(), false);
        TPassEntry *entry = loaded(list, QStringLiteral("Bank login"));
        ASSERT_NE(entry, nullptr);
        entry->SetFieldByID(PassNotesFieldID, changedNotes);
        entry->SetFieldByID(fieldID(*b, QStringLiteral("PIN code")), QString());
        list.Store(false);
    }
    // Made some seconds after the runs before, as a user's edit is: the server's files carry whole
    // seconds, so an edit in the very second of the last run would tie with what that run wrote.
    b->ExecWriteSQL(1,
                    QStringLiteral("update PassEntries set LastChanged = dateadd(3 second to LastChanged) "
                                   "where Subject = 'Bank login'"),
                    false);
    // The earlier runs lie an hour back, as they would between two days' work.
    for (TDB *db : {a.get(), b.get()})
        db->ExecWriteSQL(1, QStringLiteral("update SyncInfo set LastChanged = LastChanged - 0.0417"), false);
    ASSERT_EQ(run(*b, pb), QString());
    ASSERT_EQ(run(*a, pa), QString());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the change came back" : "after more runs");
        const auto got = entriesByTitle(*a);
        ASSERT_EQ(got.size(), 2u);
        const TPassFileRow &e = got.at(QStringLiteral("Bank login"));
        EXPECT_EQ(e.at(QString::number(PassNotesFieldID)), changedNotes);
        EXPECT_EQ(e.count(QStringLiteral("PIN code")), 0u) << "an emptied value is emptied on the other side";
        EXPECT_EQ(e.at(QString::number(PassPasswordFieldID)), petSecret);
        EXPECT_EQ(entriesByTitle(*b).size(), 2u);
        EXPECT_EQ(serverRows(petFile).size(), 3u);
        EXPECT_EQ(storedMappings(*a, pa, PassEntriesIDDatabase).size(), 2u);
        EXPECT_EQ(storedMappings(*b, pb, PassEntriesIDDatabase).size(), 2u);
        EXPECT_EQ(attachmentsOf(*a, bank).size(), 1u);
        ASSERT_EQ(run(*b, pb), QString());
        ASSERT_EQ(run(*a, pa), QString());
    }
    const QString text = logs();
    ASSERT_TRUE(text.contains(QStringLiteral("SyncPassEntries OK")));
    for (const QString &secret : {QString::fromLatin1(crtPassword), QString::fromLatin1(crtUser),
                                  QStringLiteral("wörd"), QStringLiteral("PIN-7"), QStringLiteral("anna"),
                                  QStringLiteral("C:\\new"), QStringLiteral("changed\\ on B")})
        EXPECT_FALSE(text.contains(secret)) << "a log holds a secret: " << secret.toStdString();
}

// Rows of an older installation hold only the plain Fields column: they are read from it. A field
// the row does not have is emptied; a field of the user's own that no definition mapping knows is
// neither written nor changed; a group member without an entry on the server is left out.
TEST_F(CloudPassEntries, OlderRowsAndFieldsNoMappingKnows)
{
    // Only from the server: this side's own definition stays unmapped.
    const qint32 profile = addProfile(*a, stOwnCloud, sdToQRVL, false, true, {itPassEntry});
    const qint32 own = addField(*a, QStringLiteral("Locker"));
    const qint64 mine = addEntry(*a, {{PassTitleFieldID, QStringLiteral("Bank login")},
                                      {802, QStringLiteral("anna")},
                                      {PassPasswordFieldID, QStringLiteral("old secret")},
                                      {own, QStringLiteral("locker 12")}});
    putServerFile(stOwnCloud, QStringLiteral("PassFields.csv"),
                  "\xEF\xBB\xBFID;LastChanged;Name;Index;Type;Values;\r\n"
                  "1500;20240105T101500Z;PIN code;0;0;;\r\n");
    const QString key = QString::fromLatin1(crtPassword);
    putServerFile(stOwnCloud, petFile,
                  encipher("\xEF\xBB\xBFID;LastChanged;IsPrivate;Fields\r\n"
                           "5001;20240105T101500Z;1;\"801=Bank login\r\n802=anna\r\n"
                           "899=first\\nsecond \\\\ end <b>\r\n1500=9876\r\n\";\r\n",
                           key));
    putServerFile(stOwnCloud, QStringLiteral("PassGroups.csv"),
                  encipher("\xEF\xBB\xBFID;idParent;LastChanged;Name;IsPrivate;IconIndex;Expanded;Index;"
                           "PassEntries;ReadOnly;\r\n"
                           "77;0;20240105T101500Z;Shared;0;0;1;0;5001,5002;0;\r\n",
                           key));
    ASSERT_EQ(run(*a, profile), QString());
    const auto got = entriesByTitle(*a);
    ASSERT_EQ(got.size(), 1u) << "the row pairs with the entry of the same title and user";
    const TPassFileRow &e = got.at(QStringLiteral("Bank login"));
    EXPECT_EQ(e.at(QStringLiteral("#")), QString::number(mine));
    EXPECT_EQ(e.at(QString::number(PassNotesFieldID)), QStringLiteral("first\r\nsecond \\ end <b>"));
    EXPECT_EQ(e.at(QStringLiteral("PIN code")), QStringLiteral("9876"));
    EXPECT_EQ(e.count(QString::number(PassPasswordFieldID)), 0u) << "a field the row has not is emptied";
    EXPECT_EQ(e.at(QStringLiteral("Locker")), QStringLiteral("locker 12"));
    TPassEntryList list(a.get(), false);
    TPassEntry *entry = loaded(list, QStringLiteral("Bank login"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Status(), isPrivate);
    EXPECT_EQ(groupMembers(*a, QStringLiteral("Shared")), QStringList{QString::number(mine)});
    EXPECT_EQ(storedMappings(*a, profile, PassEntriesIDDatabase), (std::map<qint64, qint64>{{5001, mine}}));
}

// An entries file without a column every version writes fails the run instead of merging empty
// values; the entries and mappings stay as they were.
TEST_F(CloudPassEntries, AFileLackingARequiredColumnFailsTheRun)
{
    const QStringList columns{QStringLiteral("ID"), QStringLiteral("LastChanged"),
                              QStringLiteral("IsPrivate"), QStringLiteral("Fields")};
    for (const QString &missing : columns) {
        SCOPED_TRACE(missing.toStdString());
        std::unique_ptr<TDB> db = openAsSysdba(freshSchemaFile());
        const qint32 profile = addPassProfile(*db);
        addEntry(*db, {{PassTitleFieldID, QStringLiteral("Mine")}});
        QStringList header = columns;
        header.removeAll(missing);
        QStringList values{QStringLiteral("5"), QStringLiteral("20240105T101500Z"), QStringLiteral("0"),
                           QStringLiteral("801=Other")};
        values.removeAt(columns.indexOf(missing));
        putServerFile(stOwnCloud, petFile,
                      encipher("\xEF\xBB\xBF" + header.join(u';').toUtf8() + "\r\n" +
                                   values.join(u';').toUtf8() + ";\r\n",
                               QString::fromLatin1(crtPassword)));
        const QString failure = run(*db, profile);
        EXPECT_TRUE(failure.contains(missing)) << failure.toStdString();
        EXPECT_TRUE(failure.contains(petFile)) << failure.toStdString();
        const auto got = entriesByTitle(*db);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got.count(QStringLiteral("Mine")), 1u);
        EXPECT_TRUE(storedMappings(*db, profile, PassEntriesIDDatabase).empty());
    }
}

// A link thread of another kind asks for the entry mappings.
class TPassMappingsReader : public TLinksSyncBaseThread
{
public:
    explicit TPassMappingsReader(TOwnCloudSyncThread &run) : TLinksSyncBaseThread(run, TCloudKind::Notes) {}
    std::atomic<bool> Answered{false}, Got{false};

protected:
    void ExecuteSync() override
    {
        TSyncInfoList *mappings = nullptr;
        Got = GetPassEntryMappings(mappings);
        Answered = true;
    }
};

// Stands in for the notes worker: its link thread waits for the passwords' mappings.
class TNotesLinkWaiter : public TBaseOwnCloudThread
{
public:
    explicit TNotesLinkWaiter(TOwnCloudSyncThread &run) : TBaseOwnCloudThread(run, TCloudKind::Notes) {}
    ~TNotesLinkWaiter() override { StopAndWait(); }
    static inline std::atomic<int> Answers{0}, Mappings{0};

protected:
    void ExecuteSync() override
    {
        TPassMappingsReader reader(FOwner);
        reader.Start();
        WaitEvent(reader.DoneEvent());
        Answers += reader.Answered ? 1 : 0;
        Mappings += reader.Got ? 1 : 0;
    }
};

// The password files are another installation's and the prompt is cancelled: no entry, file or
// mapping changes, and the run ends at once; a link thread waiting for the entry mappings gets
// none instead of waiting for the run's end.
TEST_F(CloudPassEntries, ACancelledPromptEndsTheRunAndItsLinkWaits)
{
    SetCloudStandInWorker(TCloudKind::Notes,
                          [](TOwnCloudSyncThread &run) { return std::make_unique<TNotesLinkWaiter>(run); });
    TNotesLinkWaiter::Answers = 0;
    TNotesLinkWaiter::Mappings = 0;
    const qint32 profile = addProfile(*a, stOwnCloud, sd2Way, true, true, {itPassEntry, itNote});
    const qint64 mine = addEntry(*a, {{PassTitleFieldID, QStringLiteral("Mine")}});
    const QString other = QStringLiteral("an0ther;install");
    const QByteArray entries = encipher(
        "\xEF\xBB\xBF" + petHeader + "\r\n4001;20240105T101500Z;0;;0;;\"801=Theirs\r\n\";0;\r\n", other);
    const QByteArray groups =
        encipher("\xEF\xBB\xBFID;idParent;LastChanged;Name;IsPrivate;IconIndex;Expanded;Index;PassEntries;"
                 "ReadOnly;\r\n77;0;20240105T101500Z;Shared;0;0;1;0;4001;0;\r\n",
                 other);
    putServerFile(stOwnCloud, petFile, entries);
    putServerFile(stOwnCloud, QStringLiteral("PassGroups.csv"), groups);
    const std::map<qint64, qint64> earlier{{4003, mine}};
    storeMappings(*a, profile, PassEntriesIDDatabase, earlier);
    std::atomic<int> prompts{0};
    SyncPromptHooks().AskPassword = [&](const QString &, QString &, const QString &, const QString &) {
        ++prompts;
        return false;
    };
    EXPECT_EQ(run(*a, profile), QString());
    SetCloudStandInWorker(TCloudKind::Notes, {});
    EXPECT_EQ(prompts.load(), 1);
    EXPECT_EQ(TNotesLinkWaiter::Answers.load(), 1);
    EXPECT_EQ(TNotesLinkWaiter::Mappings.load(), 0) << "no mappings of a merge that did not happen";
    const auto got = entriesByTitle(*a);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got.count(QStringLiteral("Mine")), 1u);
    EXPECT_TRUE(serverBytes(stOwnCloud, petFile) == entries);
    EXPECT_TRUE(serverBytes(stOwnCloud, QStringLiteral("PassGroups.csv")) == groups);
    EXPECT_EQ(storedMappings(*a, profile, PassEntriesIDDatabase), earlier);
    EXPECT_FALSE(logs().contains(other));
}

} // namespace
