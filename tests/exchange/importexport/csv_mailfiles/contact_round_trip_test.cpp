// Contacts exported to vCard and CSV and read back: every value comes back in the field it left.

#include "tests/exchange/importexport/contacts/contacts_fixture.h"

#include "exchange/importexport/contacts/contact_exchange.h"
#include "exchange/importexport/contacts/contact_export.h"
#include "exchange/importexport/contacts/vcard_files.h"
#include "exchange/importexport/csv_mailfiles/csv_import.h"
#include "exchange/importexport/csv_mailfiles/csv_reader.h"
#include "items/core/item_types.h"
#include "items/modules/contact_fields.h"
#include "items/views/contact_views.h"

#include <gtest/gtest.h>

namespace {

// Fills a contact in a real database, sends it out through vCard or CSV, imports the file next to
// the original and compares the two field by field. The tests share the database opened by the
// base fixture, and the import dialog's question is answered by a hook set in SetUp. The helpers
// open their own contact list and load account 1, so they see what was stored and not what a test
// still holds in memory. The original's id has to be taken before the import, because afterwards
// it is the only thing that tells the two contacts apart.
class ContactRoundTrip : public ContactsTest
{
protected:
    void SetUp() override
    {
        ContactsTest::SetUp();
        ContactExchangeHooks() = {};
        // Every row comes back as a new contact beside the one it was exported from.
        ContactExchangeHooks().ChooseRadioOption = [](const QString &, const QString &, const QString &,
                                                      const QStringList &, int &Index) {
            // importedContact depends on this answer: it expects two contacts after the import,
            // the original and its copy.
            Index = 1;
            return true;
        };
    }
    void TearDown() override
    {
        // The hooks outlive the test object, so without this reset the canned answer would still
        // be given in later tests of the same process.
        ContactExchangeHooks() = {};
        ContactsTest::TearDown();
    }

    // A value of the field's own kind that no other field holds: a phone number for a phone, an
    // address for an e-mail field, a page for a web field.
    static QString valueFor(const TContactField &Field)
    {
        const qint32 id = Field.idField();
        switch (Field.FieldType()) {
        case ftDate:
            // The id is the day offset, so two date fields never share a date: id 15 gives 16
            // March 1980.
            return ContactDateToText(qrvl::DateToDateTime(QDate(1980, 3, 1).addDays(id)));
        case ftPhone:
            // The id is padded to four digits, so id 3 gives "+1 555 010003".
            return QStringLiteral("+1 555 01%1").arg(id, 4, 10, QLatin1Char('0'));
        case ftInternet:
            return QStringLiteral("f%1@example.org").arg(id);
        case ftYesNo:
        case ftCheckBox:
        case ftComboBox:
        case ftCheckList:
            // Fields with a value list get their first listed value; the made-up "x" text serves
            // only when the list is empty.
            return Field.Values().value(0, QStringLiteral("x%1").arg(id));
        default:
            return QStringLiteral("Text of %1").arg(id);
        }
    }

    // One contact with a value in every field, the custom ones of each kind included; the field
    // values by id.
    QHash<qint32, QString> storeFullContact()
    {
        auto list = contacts();
        TContactFieldList &fields = list->Fields();
        const TFieldType kinds[] = {ftText, ftPhone, ftInternet, ftDate};
        // The number of the kind goes into the name, which keeps the four custom fields apart by
        // name as well as by id.
        for (TFieldType kind : kinds)
            EXPECT_GE(fields.AddField(QStringLiteral("Own %1").arg(int(kind)), kind), 0);
        // Fields that are not enabled are added under their own name and id, so the contact below
        // can carry a value in them too.
        for (int i = 0; i < fields.Count(); ++i)
            if (fields.Get(i)->Enabled() <= 0)
                EXPECT_GE(fields.AddField(fields.Get(i)->Name(), fields.Get(i)->idField()), 0);
        fields.Store(false);
        TContact *c = list->AddNew();
        QHash<qint32, QString> values;
        for (int i = 0; i < fields.Count(); ++i) {
            const qint32 id = fields.Get(i)->idField();
            c->SetFieldByID(id, valueFor(*fields.Get(i)));
            // The expectation is what the contact returns, not what was set, so a value the setter
            // rewrites is compared in its rewritten form.
            values.insert(id, c->GetFieldByID(id));
        }
        list->Store(false);
        return values;
    }

    // The stored contact that is not the one with Original, by field id.
    QHash<qint32, QString> importedContact(qint64 Original)
    {
        auto list = contacts();
        list->LoadAccount(1);
        // The function returns a value, so a wrong count is recorded here without ending the test.
        // With no second contact the result stays empty and the caller's comparisons fail as well.
        EXPECT_EQ(list->Count(), 2);
        QHash<qint32, QString> values;
        for (int i = 0; i < list->Count(); ++i) {
            TContact *c = list->Get(i);
            if (c->idItem() == Original)
                continue;
            for (int f = 0; f < c->Fields().Count(); ++f)
                values.insert(c->Fields().Get(f)->idField(), c->GetFieldByID(c->Fields().Get(f)->idField()));
        }
        return values;
    }
    qint64 onlyContactNamed(const QString &FirstName)
    {
        auto list = contacts();
        list->LoadAccount(1);
        for (int i = 0; i < list->Count(); ++i)
            if (list->Get(i)->GetFieldByID(ContactField::FirstName) == FirstName)
                return list->Get(i)->idItem();
        // No contact has id 0, so it stands for "not found"; with several matches the first one
        // loaded wins.
        return 0;
    }
    qint64 onlyContactId()
    {
        auto list = contacts();
        list->LoadAccount(1);
        // Gives 0 for an empty account as well as for more than one contact, which the tests
        // assert against before they export.
        return list->Count() == 1 ? list->Get(0)->idItem() : 0;
    }
};

TEST_F(ContactRoundTrip, VCard)
{
    const QHash<qint32, QString> sent = storeFullContact();
    const qint64 original = onlyContactId();
    ASSERT_NE(original, 0);
    TContactView view(fresh.get(), false, false);
    view.Contacts().LoadAll();
    const QString file = tmp.filePath(QStringLiteral("all.vcf"));
    ASSERT_EQ(ExportContactsToVCard(view, QString(), file), 1);
    ASSERT_EQ(ImportVCardFiles(*fresh, {file}, 0, 1), 1);
    const QHash<qint32, QString> back = importedContact(original);
    // A field missing from the copy reads as an empty string and so fails here under its id.
    // Fields that only the copy has are not looked at.
    for (auto it = sent.cbegin(); it != sent.cend(); ++it)
        EXPECT_EQ(back.value(it.key()), it.value()) << "field " << it.key();
}

TEST_F(ContactRoundTrip, CSV)
{
    const QHash<qint32, QString> sent = storeFullContact();
    const qint64 original = onlyContactId();
    ASSERT_NE(original, 0);
    TContactView view(fresh.get(), false, false);
    view.Load(0);
    // Narrows the view to the fields that were given a value, after Load so that it applies to the
    // loaded field set.
    for (int i = 0; i < view.Fields().Count(); ++i)
        view.Fields().Get(i)->SetVisible(sent.contains(view.Fields().Get(i)->idField()));
    view.Contacts().LoadAll();
    const QString file = tmp.filePath(QStringLiteral("all.csv"));
    ASSERT_EQ(ExportViewToCSV(view, view.Contacts(), file, u','), 1);
    const QStringList lines = ReadCSVLines(file);
    // The file was written with commas but the detection is handed a semicolon, so the columns
    // come out right only if the comma is recognised from the lines themselves.
    const TCSVTable table = ParseCSVLines(lines, DetectDelimiter(lines, u';'), true);
    ASSERT_EQ(ImportContactsFromCSVTable(*fresh, table, 0, 1), 1);
    const QHash<qint32, QString> back = importedContact(original);
    for (auto it = sent.cbegin(); it != sent.cend(); ++it)
        EXPECT_EQ(back.value(it.key()), it.value()) << "field " << it.key();
}

// A card from outside, exported to CSV: each value stands under the caption that says what it is.
TEST_F(ContactRoundTrip, CSVCaptionsNameWhatTheCardSaid)
{
    ASSERT_EQ(
        ImportVCardFiles(*fresh, {qrvltest::sourceDir() + "/tests/fixtures/vcard/import_cards.vcf"}, 0, 1),
        3);
    TContactView view(fresh.get(), false, false);
    view.Load(0);
    for (int i = 0; i < view.Fields().Count(); ++i)
        view.Fields().Get(i)->SetVisible(true);
    // Loads one of the three imported contacts by its id, hence the single exported contact and
    // the single table row asserted below.
    view.Contacts().Load(QString::number(onlyContactNamed(QStringLiteral("Ann"))));
    const QString file = tmp.filePath(QStringLiteral("ann.csv"));
    ASSERT_EQ(ExportViewToCSV(view, view.Contacts(), file, u','), 1);
    const QStringList lines = ReadCSVLines(file);
    const TCSVTable table = ParseCSVLines(lines, u',', true);
    ASSERT_EQ(table.Rows.size(), 1u);
    const struct
    {
        const char *caption;
        const char *value;
    } expected[] = {
        {"Mobile phone", "+1 555 0101"},   {"Home phone", "+1 555 0102"},
        {"Business phone", "+1 555 0103"}, {"Business fax", "+1 555 0104"},
        {"E-mail", "ann@home.example"},    {"Business e-mail", "ann@work.example"},
        {"Middle name", "Marie"},          {"Department", "Sales"},
        {"Company", "Lee and Co"},         {"Business web page", "https://ann.example"},
    };
    for (const auto &e : expected) {
        const int column = int(table.Captions.indexOf(QLatin1String(e.caption)));
        // A caption that is not found gives -1; the assertion stops the test before that is used
        // as a column.
        ASSERT_GE(column, 0) << e.caption;
        EXPECT_EQ(table.GetCell(0, column), QString::fromUtf8(e.value)) << e.caption;
    }
}

} // namespace
