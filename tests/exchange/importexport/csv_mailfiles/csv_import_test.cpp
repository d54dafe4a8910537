/*
 * Imports CSV tables as contacts and password entries and checks what the database holds
 * afterwards. The fixture stores two contacts and answers the duplicate question through a hook,
 * so each test can choose an answer and count how often it was asked. Some tests build a TCSVTable
 * by hand, others go from a file through ReadCSVLines and ParseCSVLines first. Results are read
 * through newly opened lists, not from objects used before the import.
 */
#include "exchange/importexport/csv_mailfiles/csv_import.h"

#include "exchange/importexport/contacts/contact_exchange.h"
#include "db/database.h"
#include "exchange/importexport/csv_mailfiles/csv_reader.h"
#include "items/core/field_definitions.h"
#include "items/modules/contact_fields.h"
#include "items/modules/pass_entries.h"
#include "tests/common/test_support.h"
#include "tests/exchange/importexport/contacts/contacts_fixture.h"

#include <gtest/gtest.h>

namespace {

// Shared state for the import tests: answer is read by the hook when the import asks, so a test
// sets it before importing, and asked and options record what the hook was given.
class CSVContactImport : public ContactsTest
{
protected:
    void SetUp() override
    {
        ContactsTest::SetUp();
        ContactExchangeHooks() = {};
        // Stands in for the dialog. A negative answer returns false, which is a cancel, and leaves
        // Index untouched; any other answer is handed back as the chosen radio button.
        ContactExchangeHooks().ChooseRadioOption = [this](const QString &, const QString &, const QString &,
                                                          const QStringList &Options, int &Index) {
            ++asked;
            options = Options;
            if (answer < 0)
                return false;
            Index = answer;
            return true;
        };
        auto list = contacts();
        // Picks the first defined field below id 80 that is not one of the three table() already
        // uses, so the extra column maps to an existing field and needs no new definition.
        extraField = 0;
        for (int i = 0; i < list->Fields().Count() && extraField == 0; ++i) {
            const qint32 id = list->Fields().Get(i)->idField();
            if (id != 1 && id != 2 && id != 21 && id < 80)
                extraField = id;
        }
        ASSERT_NE(extraField, 0);
        addStored(list.get(), "Ann", "Lee", "Acme");
        addStored(list.get(), "Bob", "Roe", "Acme");
        list->Store(false);
        // Ann was added first, so item 0 gives her id. The merge test compares it with the id
        // found after the import.
        annId = list->Get(0)->idItem();
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is cleared before the fixture goes away.
        ContactExchangeHooks() = {};
        ContactsTest::TearDown();
    }
    static void addStored(TContactList *List, const char *First, const char *Last, const char *Company)
    {
        TContact *c = List->AddNew();
        c->SetFieldByID(ContactField::FirstName, First);
        c->SetFieldByID(ContactField::LastName, Last);
        c->SetFieldByID(ContactField::Company, Company);
    }
    QString fieldName(qint32 id)
    {
        auto list = contacts();
        return list->Fields().FindField(id)->Name();
    }
    // Ann (similar: adds a value), Bob (same as stored), Carol (new), Ann again (pairs no more).
    TCSVTable table()
    {
        // Bob's row stops after the company; the cells it lacks must not make him differ from the
        // stored Bob. Carol's group cell names two groups, separated by a comma.
        TCSVTable t;
        t.Captions = {fieldName(1), fieldName(2), fieldName(21), fieldName(extraField), LangText(220)};
        t.Rows = {{"Ann", "Lee", "Acme", "extra", "Work"},
                  {"Bob", "Roe", "Acme"},
                  {"Carol", "New", "", "", "Friends, Work"},
                  {"Ann", "Lee", "Acme", "second"}};
        return t;
    }
    // After an import there can be several Anns, so the first name is not enough. The extra value
    // tells them apart: "extra" is the first row, "second" the last one, and the stored Ann has
    // none.
    TContact *storedNamed(TContactList &List, const QString &First, const QString &Extra)
    {
        for (int i = 0; i < List.Count(); ++i)
            if (List.Get(i)->GetFieldByID(ContactField::FirstName) == First &&
                List.Get(i)->GetFieldByID(extraField) == Extra)
                return List.Get(i);
        return nullptr;
    }
    // Returns the member ids as strings. A missing group gives a marker text instead of an empty
    // list, so that it cannot pass for a group without members. The cast relies on the list opened
    // here holding groups.
    QStringList groupMembers(const QString &Name)
    {
        TContactList groups(fresh.get(), true, false, false);
        groups.LoadAll();
        for (int i = 0; i < groups.Count(); ++i)
            if (groups.Get(i)->GetFieldByID(ContactField::GroupName) == Name)
                return static_cast<TContactGroup *>(groups.Get(i))->Contacts();
        return {QStringLiteral("<no group>")};
    }
    // Counts the contacts in the deleted list, which is opened apart from the stored ones.
    int deletedCount()
    {
        TContactList deleted(fresh.get(), false, false, true);
        deleted.LoadAll();
        return deleted.Count();
    }

    int asked = 0;
    QStringList options;
    int answer = 0;
    qint32 extraField = 0;
    qint64 annId = 0;
};

TEST_F(CSVContactImport, DuplicateChoices)
{
    const struct
    {
        int answer;
        int result;
        int stored;
        int trash;
    } cases[] = {{-1, -1, 2, 0}, {0, 2, 4, 0}, {1, 4, 6, 0}, {2, 2, 4, 1}};
    // Two contacts are stored before each case. Cancel returns -1 and stores nothing. Skip drops
    // Ann and Bob but stores Carol and the second Ann row: 2 + 2 = 4. Import as new takes all four
    // rows: 2 + 4 = 6. Update also ends at 4, because Ann's first row goes into the stored Ann;
    // the result counts the 2 new contacts, and one contact lands in the deleted list.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        // Every case needs the two stored contacts and an empty deleted list again. SetUp does not
        // reset answer or asked, so both are set after it.
        TearDown();
        SetUp();
        answer = c.answer;
        asked = 0;
        EXPECT_EQ(ImportContactsFromCSVTable(*fresh, table(), 0, 0), c.result);
        // Ann and Bob both pair with stored contacts, yet one answer covers the whole import.
        EXPECT_EQ(asked, 1);
        // Skip, import as new, update: one radio button each.
        EXPECT_EQ(options.size(), 3);
        EXPECT_EQ(storedContactCount(), c.stored);
        EXPECT_EQ(deletedCount(), c.trash);
    }
}

TEST_F(CSVContactImport, MergedContactKeepsItsIdAndTakesTheGroup)
{
    // With update, the file's extra value is found on a contact that still has the stored Ann's
    // id, so group membership and other references by id keep pointing at her.
    answer = 2;
    ASSERT_EQ(ImportContactsFromCSVTable(*fresh, table(), 0, 0), 2);
    TContactList list(fresh.get(), false, false, false);
    list.LoadAccount(1);
    TContact *ann = storedNamed(list, "Ann", "extra");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->idItem(), annId);
    TContact *carol = storedNamed(list, "Carol", "");
    ASSERT_NE(carol, nullptr);
    EXPECT_EQ(groupMembers("Friends"), QStringList{QString::number(carol->idItem())});
    // The order of members in a group is not part of what is checked, so both lists are sorted
    // before they are compared.
    QStringList work = groupMembers("Work");
    work.sort();
    QStringList expected{QString::number(annId), QString::number(carol->idItem())};
    expected.sort();
    EXPECT_EQ(work, expected);
}

TEST_F(CSVContactImport, SkippedRowsLeaveNoGroupMembers)
{
    // Ann's first row names Work too, but it is skipped, so Carol must be the one member. This
    // would break if groups were filled from the rows before the duplicates are decided.
    answer = 0;
    ASSERT_EQ(ImportContactsFromCSVTable(*fresh, table(), 0, 0), 2);
    TContactList list(fresh.get(), false, false, false);
    list.LoadAccount(1);
    TContact *carol = storedNamed(list, "Carol", "");
    ASSERT_NE(carol, nullptr);
    EXPECT_EQ(groupMembers("Work"), QStringList{QString::number(carol->idItem())});
    EXPECT_EQ(storedNamed(list, "Ann", "extra"), nullptr);
}

TEST_F(CSVContactImport, TypedNameMakesCustomField)
{
    TCSVTable t;
    // "Shoe size" matches no defined field, so the import has to create one; the notes caption
    // goes to the built-in notes field instead.
    t.Captions = {fieldName(1), QStringLiteral("Shoe size"), LangText(226)};
    t.Rows = {{"Dora", "38", "likes tea"}};
    ASSERT_EQ(ImportContactsFromCSVTable(*fresh, t, 0, 0), 1);
    TContactList list(fresh.get(), false, false, false);
    list.LoadAccount(1);
    // The id of the new field is not known beforehand. It is looked up by name in a list opened
    // after the import.
    const int index = list.Fields().IndexOfFieldByName(QStringLiteral("Shoe size"));
    ASSERT_GE(index, 0);
    const qint32 id = list.Fields().Get(index)->idField();
    bool found = false;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Get(i)->GetFieldByID(ContactField::FirstName) == u"Dora") {
            found = true;
            EXPECT_EQ(list.Get(i)->GetFieldByID(id), "38");
            EXPECT_EQ(list.Get(i)->GetFieldByID(ContactNotesFieldID), "likes tea");
        }
    // Without this the test would pass when no Dora was stored, since the checks in the loop would
    // never run.
    EXPECT_TRUE(found);
}

TEST_F(CSVContactImport, PasswordEntriesFromFile)
{
    // The quoted note spans two lines of the file, so the reader returns four lines but the parser
    // makes one caption row and two entries of them. The last row has a title and two empty cells.
    const QString path = writeFile(QStringLiteral("pw.csv"),
                                   "Title,Notes,PIN\r\nBank,\"line one\r\nline two\",1234\r\nMail,,\r\n");
    const QStringList lines = ReadCSVLines(path);
    TCSVTable t = ParseCSVLines(lines, u',', true);
    ASSERT_EQ(t.ColumnCount(), 3);
    TPassEntryList probe(fresh.get(), false);
    // The first two captions are replaced by the names the program itself uses for those fields,
    // so the match does not depend on the language. PIN stays as typed and becomes a new field.
    t.Captions[0] = probe.Fields().FindField(PassTitleFieldID)->Name();
    t.Captions[1] = LangText(226);
    ASSERT_EQ(ImportPassEntriesFromCSVTable(*fresh, t, 0), 2);
    TPassEntryList stored(fresh.get(), false);
    stored.LoadAll();
    ASSERT_EQ(stored.Count(), 2);
    const int pin = stored.Fields().IndexOfFieldByName(QStringLiteral("PIN"));
    ASSERT_GE(pin, 0);
    bool bank = false;
    for (int i = 0; i < stored.Count(); ++i)
        if (stored.Get(i)->GetFieldByID(PassTitleFieldID) == u"Bank") {
            bank = true;
            EXPECT_EQ(stored.Get(i)->GetFieldByID(PassNotesFieldID), "line one\r\nline two");
            EXPECT_EQ(stored.Get(i)->GetFieldByID(stored.Fields().Get(pin)->idField()), "1234");
        }
    EXPECT_TRUE(bank);
}

TEST_F(CSVContactImport, SpreadsheetFilesImportAsTheyRead)
{
    // Files as spreadsheets save them (tests/fixtures/csv): the delimiter is guessed, the encoding
    // follows the mark or the bytes, and every value reaches its field.
    struct TContactValues
    {
        QString First, Last, Company, EMail, City, Notes;
    };
    struct TCase
    {
        const char *File;
        QChar Delimiter;
        std::vector<TContactValues> Contacts;
    };
    // Each case lists the contacts by field, independent of the column order in the file. The last
    // names differ from each other and from Lee and Roe, so both files can go into the same
    // database without a duplicate question, and a contact can be found by last name alone.
    const TCase cases[] = {
        {"contacts_utf8_bom.csv",
         u',',
         {{QStringLiteral("Zo\u00eb"), QStringLiteral("\u0141ukasik"),
           QStringLiteral("\u00d8rsted, Bergen & Co"), "zoe@example.org", QStringLiteral("Krak\u00f3w"),
           "Said \"hello\" twice"},
          {"Hans", QStringLiteral("M\u00fcller"), "", "hans@example.org", QStringLiteral("K\u00f6ln"),
           "First line\r\nsecond line, with a comma"},
          {"", "Nakamura", QStringLiteral("K\u014db\u014d"), "", "", ""}}},
        {"contacts_cp1252_semicolon.csv",
         u';',
         {{QStringLiteral("J\u00fcrgen"), QStringLiteral("Wei\u00df"),
           QStringLiteral("Caf\u00e9 Gr\u00f6\u00dfe"), "j@example.de", QStringLiteral("D\u00fcsseldorf"),
           QStringLiteral("Stra\u00dfe 5\r\nHinterhaus")},
          {QStringLiteral("Ren\u00e9e"), "Dupont", QStringLiteral("Cr\u00e8me & Br\u00fbl\u00e9e"), "",
           QStringLiteral("Besan\u00e7on"), ""}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File);
        const QStringList lines = ReadCSVLines(
            qrvltest::sourceDir() + QStringLiteral("/tests/fixtures/csv/") + QLatin1String(c.File));
        // A tab as the fallback: only a real guess gives the file's delimiter.
        const QChar delimiter = DetectDelimiter(lines, u'\t');
        EXPECT_EQ(delimiter, c.Delimiter);
        const TCSVTable table = ParseCSVLines(lines, delimiter, true);
        // Asserted before the import, so that a wrong split is reported here and not as a row of
        // wrong field values.
        ASSERT_EQ(table.Rows.size(), c.Contacts.size());
        ASSERT_EQ(table.ColumnCount(), 6) << table.Captions.join(u'|').toStdString();
        ASSERT_EQ(ImportContactsFromCSVTable(*fresh, table, 0, 0), int(c.Contacts.size()));
        EXPECT_EQ(asked, 0);
        auto stored = contacts();
        stored->LoadAll();
        const TBaseFieldList &fields = stored->Fields();
        // E-mail and City have no constant here, so their ids are found by name; an index of -1
        // must stop the test before Get is called with it.
        const int emailAt = fields.IndexOfFieldByName(QStringLiteral("E-mail"));
        const int cityAt = fields.IndexOfFieldByName(QStringLiteral("City"));
        ASSERT_GE(emailAt, 0);
        ASSERT_GE(cityAt, 0);
        const qint32 email = fields.Get(emailAt)->idField();
        const qint32 city = fields.Get(cityAt)->idField();
        for (const TContactValues &expected : c.Contacts) {
            SCOPED_TRACE(expected.Last.toStdString());
            TContact *found = nullptr;
            for (int i = 0; i < stored->Count(); ++i)
                if (stored->Get(i)->GetFieldByID(ContactField::LastName) == expected.Last)
                    found = stored->Get(i);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->GetFieldByID(ContactField::FirstName), expected.First);
            EXPECT_EQ(found->GetFieldByID(ContactField::Company), expected.Company);
            EXPECT_EQ(found->GetFieldByID(email), expected.EMail);
            EXPECT_EQ(found->GetFieldByID(city), expected.City);
            EXPECT_EQ(found->GetFieldByID(ContactNotesFieldID), expected.Notes);
        }
    }
}

} // namespace

namespace {

// Without the right to edit field definitions, columns naming enabled fields still store their
// values; only the captions that would need a new or re-enabled definition are refused, and the
// dialog is told which ones before anything is stored.
TEST_F(CSVContactImport, WithoutTheFieldRightEnabledFieldsKeepTheirValues)
{
    // A global switch, set before the table is checked and imported so that both calls see the
    // same right.
    ContactFieldsReadOnly = true;
    TCSVTable t;
    t.Captions = {
        fieldName(1),  fieldName(2),  fieldName(21), fieldName(extraField),     QStringLiteral("Shoe size"),
        LangText(226), LangText(225), LangText(220), QStringLiteral("Hat size")};
    t.Rows = {{"Dora", "Day", "Dunn Ltd", "x1", "38", "likes tea", "vip", "Club", "7"}};
    // The last argument tells contacts (false) from password entries (true). The refused captions
    // come back in column order, and notes, tags and groups are not among them although they are
    // no ordinary name fields.
    EXPECT_EQ(CSVCaptionsNeedingNewFields(*fresh, t, false),
              (QStringList{QStringLiteral("Shoe size"), QStringLiteral("Hat size")}));

    // The row is still imported: two refused columns cost their own values and not the contact.
    ASSERT_EQ(ImportContactsFromCSVTable(*fresh, t, 0, 0), 1);
    EXPECT_EQ(asked, 0) << "Dora pairs with no stored contact";
    TContactList list(fresh.get(), false, false, false);
    list.LoadAccount(1);
    TContact *dora = storedNamed(list, "Dora", "x1");
    ASSERT_NE(dora, nullptr) << "the first name and the other enabled fields were dropped";
    EXPECT_EQ(dora->GetFieldByID(ContactField::LastName), u"Day");
    EXPECT_EQ(dora->GetFieldByID(ContactField::Company), u"Dunn Ltd");
    EXPECT_EQ(dora->GetFieldByID(ContactNotesFieldID), u"likes tea");
    EXPECT_EQ(dora->Tags(), u"vip");
    EXPECT_EQ(groupMembers("Club"), QStringList{QString::number(dora->idItem())});
    EXPECT_LT(list.Fields().IndexOfFieldByName(QStringLiteral("Shoe size")), 0) << "no field was made";

    // With the right every caption can be stored.
    ContactFieldsReadOnly = false;
    EXPECT_TRUE(CSVCaptionsNeedingNewFields(*fresh, t, false).isEmpty());
}

TEST_F(CSVContactImport, WithoutTheFieldRightPasswordColumnsOfEnabledFieldsAreStored)
{
    // The title's field name is taken from the list, while PIN matches no field. So one of the
    // three columns needs a definition that may not be made, and the entry is stored with its
    // title and note.
    TPassEntryList probe(fresh.get(), false);
    TCSVTable t;
    t.Captions = {probe.Fields().FindField(PassTitleFieldID)->Name(), QStringLiteral("PIN"), LangText(226)};
    t.Rows = {{"Bank", "1234", "note"}};
    ContactFieldsReadOnly = true;
    EXPECT_EQ(CSVCaptionsNeedingNewFields(*fresh, t, true), QStringList{QStringLiteral("PIN")});
    ASSERT_EQ(ImportPassEntriesFromCSVTable(*fresh, t, 0), 1);
    TPassEntryList stored(fresh.get(), false);
    stored.LoadAll();
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Get(0)->GetFieldByID(PassTitleFieldID), u"Bank");
    EXPECT_EQ(stored.Get(0)->GetFieldByID(PassNotesFieldID), u"note");
    EXPECT_LT(stored.Fields().IndexOfFieldByName(QStringLiteral("PIN")), 0);
    ContactFieldsReadOnly = false;
}

} // namespace
