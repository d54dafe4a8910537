/*
 * Tests password entries and their groups against the test database. Rows are built in one list,
 * written with Store and read back through a fresh list, so the values compared have passed
 * through the stored columns. Entries hold values by field id; groups hold entry ids and a parent
 * id, which makes them a tree. The tests cover masked values, links, packed storage, copying a
 * tree through a stream, restoring a group from the trash and leaving out private rows.
 */
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "module_database.h"

#include "items/core/item_url.h"
#include "items/data/field_packing.h"

#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDate>
#include <QRegularExpression>

namespace {

class PassEntriesTest : public ModuleDatabaseTest
{
protected:
    // Each call makes a separate list on the same database, so a second list sees only what the
    // first has stored.
    std::unique_ptr<TPassEntryList> entries() { return std::make_unique<TPassEntryList>(db.get(), false); }
    std::unique_ptr<TPassGroupList> groups() { return std::make_unique<TPassGroupList>(db.get(), false); }
};

TEST_F(PassEntriesTest, StandardDefinitionsAndNames)
{
    TPassEntryFieldList fields(db.get());
    struct Case
    {
        qint32 id;
        bool masked;
        const char *name;
    };
    const Case cases[] = {
        {801, false, "Title"},       {802, false, "User name"}, {803, true, "Password"},
        {805, false, "Web address"}, {899, false, "Notes"},
    };
    ASSERT_EQ(fields.EnabledCount(), 5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const auto *field = static_cast<TPassEntryField *>(fields.FindField(c.id));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->Masked(), c.masked);
        EXPECT_EQ(field->Name(), QString::fromUtf8(c.name));
    }
    EXPECT_EQ(fields.Get(fields.EnabledCount() - 1)->idField(), 899) << "notes come last";
}

TEST_F(PassEntriesTest, EntriesRoundTripAndMaskedValuesNeverReachTheFullText)
{
    auto list = entries();
    // A masked field of the user's own counts as much as the standard password field.
    const int recovery = list->Fields().AddField(QStringLiteral("Wiederherstellungscode ✓"), 0);
    ASSERT_GE(recovery, 0);
    list->Fields().Get(recovery)->SetMasked(true);
    // AddField returns a position in the field list, while entries look up values by field id, so
    // the id is fetched here.
    const qint32 recoveryID = list->Fields().Get(recovery)->idField();

    TPassEntry *entry = list->AddNew();
    // Markup, an ampersand, a link address, quotes and non-ASCII letters: escaping or link
    // conversion that is not undone exactly would alter this value.
    const QString password = QStringLiteral("<b>pässwörd</b> & qrvl://notes/123 \"東京\"");
    const QString code = QStringLiteral("ÆØÅ-1234-😀");
    const QString linkedNote = MakeItemURL(db->DatabaseName(), itNote, NewItemID(itNote), 0);
    const QString remarkHTML = QStringLiteral("see <a href=\"%1\">the note</a> <b>today</b>").arg(linkedNote);
    entry->SetFieldByID(801, QStringLiteral("Bank 東京"));
    entry->SetFieldByID(802, QStringLiteral("zoë"));
    entry->SetFieldByID(803, password);
    entry->SetFieldByID(recoveryID, code);
    entry->SetFieldByIDHTML(805, remarkHTML);
    entry->SetNotesHTML(QStringLiteral("first\r\nsecond"));
    entry->SetIconIndex(7);
    EXPECT_EQ(entry->Subject(), QStringLiteral("Bank 東京"));

    // Both the entry's own text and that of the whole list are checked. The user name and title
    // must be present, so an empty text would not pass as one that hides the masked values.
    for (const QString &text : {entry->FullText(), list->FullText()}) {
        EXPECT_FALSE(text.contains(QStringLiteral("pässwörd"))) << text.toStdString();
        EXPECT_FALSE(text.contains(code)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("User name: zoë"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Bank 東京")));
    }
    list->Store(false);

    auto again = entries();
    again->Load(QString::number(entry->idItem()));
    ASSERT_EQ(again->Count(), 1);
    TPassEntry *read = again->Get(0);
    EXPECT_EQ(read->Subject(), QStringLiteral("Bank 東京"));
    EXPECT_EQ(read->GetFieldByID(803), password) << "a masked value comes back exactly as typed";
    EXPECT_EQ(read->GetFieldByID(recoveryID), code);
    EXPECT_EQ(read->GetFieldByIDHTML(805), remarkHTML) << "links of other fields pass through link ids";
    EXPECT_EQ(read->GetFieldByID(802), QStringLiteral("zoë"));
    EXPECT_EQ(read->NotesHTML(), QStringLiteral("first\r\nsecond"));
    EXPECT_EQ(read->IconIndex(), 7);
    EXPECT_TRUE(read->IsEqual(*entry));
    EXPECT_FALSE(read->FullText().contains(QStringLiteral("pässwörd")));
    // The test never set 891, 893 or 895 by id. 893 must still start with today's date, and 895
    // shows the tags given to SetTags, joined with a comma and a space.
    EXPECT_EQ(read->GetFieldByID(891), "");
    EXPECT_TRUE(
        read->GetFieldByID(893).startsWith(QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy "))))
        << read->GetFieldByID(893).toStdString();
    read->SetTags(QStringLiteral("bank,online"));
    EXPECT_EQ(read->GetFieldByID(895), "bank, online");

    // The masked value is stored plain; the other field's link is stored as a link id.
    const QString packed = db->ReadFieldAsUTF8String(
        QStringLiteral("select FieldsData from PassEntryEditView where idPassEntry=:P0"), entry->idItem());
    EXPECT_TRUE(packed.contains(password));
    EXPECT_FALSE(packed.contains(linkedNote));

    const TDateTime changed = read->LastChanged();
    // Noting a use makes the entry modified but must leave the time of the last change alone.
    read->SetLastUsed(changed + 1);
    EXPECT_TRUE(read->Modified());
    EXPECT_EQ(read->LastChanged(), changed);
    read->SetFieldByID(802, QStringLiteral("other"));
    EXPECT_EQ(read->Subject(), QStringLiteral("Bank 東京")) << "only the title makes the subject";
}

// An entry given room for its values (as an import gives it) keeps its tag-text values in the
// plain list until one needs markup; it must read and store like an entry filled without room.
TEST_F(PassEntriesTest, EntriesGivenRoomForTheirValuesReadAndStoreAsOthers)
{
    struct Step
    {
        qint32 idField;
        QString value;
        bool html = false; // set as tag text
    };
    const QString linkedNote = MakeItemURL(db->DatabaseName(), itNote, NewItemID(itNote), 0);
    const QString link = QStringLiteral("see <a href=\"%1\">the note</a>").arg(linkedNote);
    // The first never needs markup, so the entry is stored in the mode where tag texts follow; in
    // the second a masked value, a link and escaped text end it.
    const std::vector<Step> sequences[] = {
        {{801, "Bank"}, {802, "zoe"}, {803, "pass word"}, {801, "Bank of Zoe"}},
        {{801, "Bank"},
         {803, "pass word"},
         {801, "Bank & Co"},
         {802, "a < b"},
         {805, link, true},
         {803, "<b>pass</b> & word"}},
    };
    const auto same = [&](TPassEntry &A, TPassEntry &B) { ExpectSameValues(A, B, {801, 802, 803, 805}); };
    // The stored values, each entry's link under a link id of its own (whose length may differ).
    const auto stored = [&](const TPassEntry &Entry) {
        const auto column = [&](const char *Name) {
            return db
                ->ReadFieldAsUTF8String(
                    QStringLiteral("select %1 from PassEntryEditView where idPassEntry=:P0")
                        .arg(QLatin1String(Name)),
                    Entry.idItem())
                .toUtf8();
        };
        // Gives one "id=value" text for each stored value, such as "801=Bank of Zoe". The digits
        // inside href are blanked so that entries differing only in their link ids compare equal.
        QStringList values;
        for (const TPackedValue &value : UnpackFieldValues(column("FieldsData"), column("FieldsData2")))
            values << QString::number(value.idField) + u'=' +
                          QString(value.Value)
                              .replace(QRegularExpression(QStringLiteral("href=\"[0-9]+\"")),
                                       QStringLiteral("href=\"\""));
        return values;
    };
    for (const std::vector<Step> &sequence : sequences) {
        SCOPED_TRACE(sequence.size());
        auto list = entries();
        TPassEntry *without = list->AddNew();
        TPassEntry *with = list->AddNew();
        // Room is reserved before the first value is set; the entry without it serves as the
        // reference.
        with->ReserveValues(list->Fields().Count());
        for (const Step &step : sequence) {
            for (TPassEntry *entry : {without, with}) {
                if (step.html)
                    entry->SetFieldByIDHTML(step.idField, step.value);
                else
                    entry->SetFieldByID(step.idField, step.value);
            }
            SCOPED_TRACE(step.idField);
            // Comparing after each step shows at which field the two entries part, which a check
            // of the end state alone would not.
            same(*with, *without);
        }
        list->Store(false);
        EXPECT_EQ(stored(*with), stored(*without));
        // Setting a field again replaces its value: the four steps touch 801, 802 and 803 and
        // leave 3 stored values, the six steps also touch 805 and leave 4.
        EXPECT_EQ(stored(*with).size(), sequence.size() == 4 ? 3 : 4);
        auto again = entries();
        again->Load(QString::number(with->idItem()));
        ASSERT_EQ(again->Count(), 1);
        // The reloaded entry is compared with the one still in memory that had no room reserved,
        // so storing and reading are covered as well.
        same(*again->Get(0), *without);
    }
}

// A value taken from the entry's own lists can be set further on, where the lists must grow.
TEST_F(PassEntriesTest, AValueOfTheEntrysOwnListsCanBeSetFurtherOn)
{
    auto list = entries();
    TPassEntry *entry = list->AddNew();
    entry->SetFieldByID(PassTitleFieldID, QStringLiteral("Bank"));
    const int title = list->Fields().IndexOfField(PassTitleFieldID, false);
    const int notes = list->Fields().IndexOfField(PassNotesFieldID, false);
    ASSERT_GE(title, 0);
    ASSERT_GE(notes, entry->FieldsRaw().size()); // the lists must grow
    // The argument comes from the list that SetField must extend to reach the notes position. If
    // the list were reallocated before the value is copied, a reference into it would no longer be
    // valid.
    entry->SetField(notes, entry->FieldsRaw().at(title));
    EXPECT_EQ(entry->GetField(notes), QStringLiteral("Bank"));
    EXPECT_EQ(entry->GetFieldHTML(notes), QStringLiteral("Bank"));
}

TEST_F(PassEntriesTest, GroupsKeepTheirMembersAndTree)
{
    auto list = entries();
    TPassEntry *mail = list->AddNew();
    mail->SetFieldByID(801, QStringLiteral("Mail"));
    TPassEntry *shop = list->AddNew();
    shop->SetFieldByID(801, QStringLiteral("Shop"));
    list->Store(false);

    auto tree = groups();
    TPassGroup *top = tree->AddNew();
    top->SetTitle(QStringLiteral("Privat ✓"));
    TPassGroup *inner = tree->AddNew();
    inner->SetTitle(QStringLiteral("Inner"));
    // The new group's id is usable before Store, so parent and members can be linked while the
    // tree exists only in memory.
    inner->SetidParent(top->idItem());
    top->AddPassEntry(QString::number(mail->idItem()));
    tree->Store(false);

    // Adding to a group whose members were never read keeps the stored ones.
    auto read = groups();
    // The text after the id is not a number and must not widen the selection: exactly one group
    // comes back.
    read->Load(QString::number(top->idItem()) + QStringLiteral(",x) or (1=1"));
    ASSERT_EQ(read->Count(), 1);
    const TDateTime changed = read->Get(0)->LastChanged();
    EXPECT_EQ(read->Get(0)->PassEntries(), QStringList{QString::number(mail->idItem())});
    EXPECT_EQ(read->Get(0)->LastChanged(), changed) << "reading the members changes nothing";
    EXPECT_EQ(read->Get(0)->Subject(), QStringLiteral("Privat ✓"));
    EXPECT_FALSE(read->Get(0)->Modified());
    auto fresh = groups();
    fresh->Load(QString::number(top->idItem()));
    fresh->Get(0)->AddPassEntry(QString::number(shop->idItem()));
    fresh->Store(false);
    auto members = entries();
    members->LoadGroups(QString::number(top->idItem()));
    // One member comes from the first Store and one from the second. Had the second replaced the
    // stored members with the one just added, the count would be 1.
    EXPECT_EQ(members->Count(), 2);
    ASSERT_NE(members->FindItem(shop->idItem()), nullptr);
    EXPECT_EQ(static_cast<TPassEntry *>(members->FindItem(shop->idItem()))->GroupNames(),
              QStringLiteral("Privat ✓"));

    // Pasted into the same database, the subtree gets new ids and keeps its shape.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    tree->StoreToStream(buffer);
    // Writing left the position at the end of the buffer, and reading has to start at the
    // beginning.
    buffer.seek(0);
    auto pasted = groups();
    pasted->LoadFromStream(buffer);
    ASSERT_EQ(pasted->Count(), 2);
    EXPECT_NE(pasted->Get(0)->idItem(), top->idItem());
    EXPECT_NE(pasted->Get(1)->idItem(), inner->idItem());
    // Groups come back in the order they were added, so 0 is the top group and 1 the inner one.
    // The parent id must be translated to the new id of group 0, or the pasted group would hang
    // under the original.
    EXPECT_EQ(pasted->Get(1)->idParent(), pasted->Get(0)->idItem());
    EXPECT_EQ(pasted->Get(0)->idParent(), 0);

    // Restoring the inner group alone puts it at the top level.
    const qint64 topID = top->idItem();
    const qint64 innerID = inner->idItem();
    TSQL *trash = nullptr;
    // Both groups get Status 1 in one transaction; the prepared statement is reused with only its
    // id parameter changed.
    db->StartTransaction(1);
    trash =
        db->PrepareWriteSQL(1, QStringLiteral("update PassGroupEditView set Status=1 where idPassGroup=:P0"));
    for (qint64 id : {innerID, topID}) {
        trash->Params()[0].SetAsInt64(id);
        trash->ExecQuery();
    }
    db->CommitTransaction(1);
    // The top group stays in the trash, so the inner one's parent id must become 0; otherwise it
    // would point at a group that Load leaves out.
    TPassGroupList::RestorePassGroups(*db, QString::number(innerID));
    auto restored = groups();
    restored->Load(QString::number(innerID));
    ASSERT_EQ(restored->Count(), 1);
    EXPECT_EQ(restored->Get(0)->idParent(), 0);
    // The same list is loaded again. A count of 0 shows that the top group is still in the trash
    // and that Load drops the rows held before.
    restored->Load(QString::number(topID));
    EXPECT_EQ(restored->Count(), 0);
}

TEST_F(PassEntriesTest, PrivateRowsStayOutUnlessAsked)
{
    auto list = entries();
    TPassEntry *secret = list->AddNew();
    secret->SetFieldByID(801, QStringLiteral("Private"));
    secret->SetStatus(isPrivate);
    list->Store(false);

    auto hidden = entries();
    // The setting has to be made before loading, and both ways must respect it: Load, even when
    // given the private entry's own id, and LoadAll.
    hidden->SetLoadPrivate(false);
    hidden->Load(QString::number(secret->idItem()));
    EXPECT_EQ(hidden->Count(), 0);
    hidden->LoadAll();
    EXPECT_EQ(hidden->FindItem(secret->idItem()), nullptr);
    // A list left at its default does load private rows. This also proves that the entry was
    // stored, so the checks above did not pass merely because the row was absent.
    auto shown = entries();
    shown->Load(QString::number(secret->idItem()));
    EXPECT_EQ(shown->Count(), 1);
}

} // namespace
