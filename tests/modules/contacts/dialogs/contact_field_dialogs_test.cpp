// The field dialogs on contact field lists of a real database: the kinds a contact field may take,
// address groups and their parts, and the sectioned field list. Both dialogs work on a copy, so
// the caller's list changes on OK only.

#include "modules/contacts/dialogs/custom_field_dialog.h"
#include "modules/contacts/dialogs/custom_field_dialogs.h"
#include "modules/contacts/dialogs/custom_field_rules.h"
#include "modules/contacts/dialogs/custom_fields_dialog.h"

#include "tests/common/screenshot.h"
#include "tests/modules/contacts/dialogs/custom_field_fixture.h"

#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "ui/common/input_text_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Runs the dialogs that DefineCustomField and ManageCustomFields open, on contact field lists read
// from the fixture's database. The tests share one pattern: onNextDialog registers a handler, the
// call under test opens the dialog, and the handler works the widgets, copies what it sees into
// locals and closes the dialog. The checks on those locals follow once the call has returned. A
// confirmed change is in the caller's list only; it reaches the database when the test calls
// Store, and a second loadContactFields then shows what was stored.
class ContactFieldDialogTest : public CustomFieldDbTest
{
protected:
    std::unique_ptr<TContactFieldList> loadContactFields(bool Group = false) const
    {
        return std::make_unique<TContactFieldList>(fresh.get(), Group);
    }
    // Goes by the code kept as item data, not by the row, because the box does not always offer
    // all kinds: with the codes 0, 3, 4, 5, 6, 7 the code 3 stands in row 1. A code that is not
    // offered gives -1 from findData, which clears the selection.
    static void selectKind(TContFieldDialog *Dialog, TFieldKindCode Code)
    {
        Dialog->TypeCB->setCurrentIndex(Dialog->TypeCB->findData(int(Code)));
    }
    static QStringList kinds(const TContFieldDialog *Dialog)
    {
        QStringList result;
        for (int i = 0; i < Dialog->TypeCB->count(); ++i)
            result << Dialog->TypeCB->itemText(i);
        return result;
    }
    static QStringList parts(const TContFieldDialog *Dialog)
    {
        QStringList result;
        for (int i = 0; i < Dialog->AddrFieldsLB->count(); ++i)
            result << Dialog->AddrFieldsLB->item(i)->text();
        return result;
    }
    // The five texts 256 to 260 in the order a new address lists them. The tests compare whole
    // lists with this one, so the order counts; the country is the last, at position 4.
    static QStringList defaultParts()
    {
        QStringList result;
        for (int text = 256; text <= 260; ++text)
            result << LangText(text);
        return result;
    }
    // The heads of the address groups named Name, switched on or not.
    static QList<qint32> addressHeads(const TContactFieldList &Fields, const QString &Name)
    {
        QList<qint32> heads;
        for (int i = 0; i < Fields.Count(); ++i)
            if (Fields.Get(i)->IsAddressHead() && Fields.Get(i)->AddressName() == Name)
                heads << Fields.Get(i)->idField();
        return heads;
    }
    // Every definition as id, enabled and name: what a copy handed back must leave untouched.
    static QStringList state(const TContactFieldList &Fields)
    {
        QStringList result;
        for (int i = 0; i < Fields.Count(); ++i)
            result << QStringLiteral("%1/%2/%3")
                          .arg(Fields.Get(i)->idField())
                          .arg(Fields.Get(i)->Enabled())
                          .arg(Fields.Get(i)->Name());
        return result;
    }
    // A built-in text field switched off and stored; its id.
    qint32 storeSwitchedOffField()
    {
        auto fields = loadContactFields();
        qint32 id = 0;
        // Indexes below EnabledCount() are taken as the fields switched on. The test on id ends
        // the loop at the first match.
        for (int i = 0; i < fields->EnabledCount() && id == 0; ++i) {
            const TContactField *field = fields->Get(i);
            // The id must lie strictly between the limits, so 22 to 98. A text field with
            // ShowAtBottom belongs to the name section and is passed over, and so is one that may
            // not be deleted.
            if (field->FieldType() == ftText && field->idField() > 21 && field->idField() < 99 &&
                !field->ShowAtBottom() && !IsUndeletableFieldID(field->idField()))
                id = field->idField();
        }
        // An ASSERT macro returns without a value and cannot stand in a function that returns an
        // id. With no match the test is marked as failed and goes on with id 0.
        EXPECT_NE(id, 0);
        // The definition of a built-in field outlives this: after Store a reloaded list still
        // finds it by id, with its name, and the name box offers it.
        fields->DeleteField(id, false, false);
        fields->Store(false);
        return id;
    }
};

struct ContactKindCase
{
    const char *Name;
    // Handed to DefineCustomField as its last argument. The values 0 and -2 are the two text
    // frames, for the other fields and for the name section.
    int Argument;
    QList<int> Kinds; // the codes offered
    TFieldKindCode Selected;
    bool Enabled;
};

// Only the row with argument 0 shortens the list, to six kinds. The four rows with a locked box
// still list all eight, so a fixed kind shows as a disabled box and not as a list of one.
const ContactKindCase contactKindCases[] = {
    {"AnyKind", -1, {0, 1, 2, 3, 4, 5, 6, 7}, fkText, true},
    {"OtherFieldsFrame", 0, {0, 3, 4, 5, 6, 7}, fkText, true},
    {"NameSectionFrame", -2, {0, 1, 2, 3, 4, 5, 6, 7}, fkText, false},
    {"PhoneFrame", 5, {0, 1, 2, 3, 4, 5, 6, 7}, fkPhone, false},
    {"InternetFrame", 6, {0, 1, 2, 3, 4, 5, 6, 7}, fkText, false},
    {"AddressFrame", 7, {0, 1, 2, 3, 4, 5, 6, 7}, fkAddress, false},
};

class ContactKindTest : public ContactFieldDialogTest, public ::testing::WithParamInterface<ContactKindCase>
{
};

// A new contact field offers the kinds its frame allows; the frames of one kind fix it.
TEST_P(ContactKindTest, NewFieldOffersTheFramesKinds)
{
    const ContactKindCase &c = GetParam();
    auto fields = loadContactFields();
    // The starting values match no row: if the dialog never opened, offered would stay empty and
    // selected -1, and the checks would fail.
    QStringList offered;
    int selected = -1;
    bool enabled = false;
    bool sectionShown = false;
    int section = -1;
    // Everything is read while the dialog is open. After reject() isVisible() would be false for
    // the section box in any case.
    onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
        offered = kinds(dialog);
        selected = dialog->KindCode();
        enabled = dialog->TypeCB->isEnabled();
        sectionShown = dialog->SectionCB->isVisible();
        section = dialog->SectionCB->currentIndex();
        dialog->reject();
    });
    // An index of -1 asks for a new field; 0 or more names the definition to edit. After OK the
    // variable holds the place of the field that was made.
    int index = -1;
    EXPECT_FALSE(DefineCustomField(nullptr, *fields, index, c.Argument));
    QStringList expected;
    // Each code picks one part of text 658, so for the row with argument 0 the expected list has
    // six texts, parts 0 and 3 to 7, in that order.
    for (int code : c.Kinds)
        expected << LangTextPart(658, code);
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(selected, int(c.Selected));
    EXPECT_EQ(enabled, c.Enabled);
    // Only the text frames show the section the field goes to.
    EXPECT_EQ(sectionShown, c.Argument == 0 || c.Argument == -2);
    // Argument 0 preselects entry 1 of the section box and -2 preselects entry 0. For the other
    // frames the box is hidden and its index is not checked.
    if (sectionShown)
        EXPECT_EQ(section, c.Argument == 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Frames, ContactKindTest, ::testing::ValuesIn(contactKindCases),
                         [](const ::testing::TestParamInfo<ContactKindCase> &info) {
                             // The test framework takes only letters, digits and underscores in
                             // these names, and each must be unique within the suite. A new row
                             // needs a Name that keeps to this.
                             return std::string(info.param.Name);
                         });

// From the name section's frame a new text goes to the name section.
TEST_F(ContactFieldDialogTest, NameSectionFrameMakesANameSectionText)
{
    auto fields = loadContactFields();
    onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
        QTest::keyClicks(dialog->NameCB->lineEdit(), QStringLiteral("Nickname 2"));
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    int index = -1;
    ASSERT_TRUE(DefineCustomField(nullptr, *fields, index, -2));
    EXPECT_EQ(fields->Get(index)->Name(), QStringLiteral("Nickname 2"));
    EXPECT_EQ(fields->Get(index)->FieldType(), ftText);
    // On a text field this flag means the name section; on a date field the same flag means the
    // daily views. A task category of -1 means that the field is not shown in the calendar.
    EXPECT_TRUE(fields->Get(index)->ShowAtBottom());
    EXPECT_EQ(fields->Get(index)->TaskCategory(), -1);
}

struct ExistingKindCase
{
    const char *Name;
    TFieldType Type;
    // setCurrentIndex works on a disabled box too, so selectKind is called for the locked rows as
    // well. The Internet row chooses the text kind and still expects ftInternet after OK:
    // confirming must not turn the field into a plain text.
    TFieldKindCode Change; // the kind chosen before OK
    int KindsOffered;
    bool Enabled;
    TFieldType After;
};

const ExistingKindCase existingKindCases[] = {
    {"TextToPhone", ftText, fkPhone, 2, true, ftPhone},
    {"PhoneToText", ftPhone, fkText, 2, true, ftText},
    {"DateStays", ftDate, fkDate, 8, false, ftDate},
    {"CheckBoxStays", ftCheckBox, fkCheckBox, 8, false, ftCheckBox},
    {"InternetStaysInternet", ftInternet, fkText, 8, false, ftInternet},
};

class ExistingContactKindTest : public ContactFieldDialogTest,
                                public ::testing::WithParamInterface<ExistingKindCase>
{
};

// Text and phone are both plain texts: a defined field may switch between them, no other kind.
TEST_P(ExistingContactKindTest, OnlyTextAndPhoneChange)
{
    const ExistingKindCase &c = GetParam();
    auto fields = loadContactFields();
    const int made = fields->AddField(QStringLiteral("Line"), c.Type);
    ASSERT_GE(made, 0);
    // The field is followed by its id from here on, so the check after OK does not depend on the
    // place it then has in the list.
    const qint32 id = fields->Get(made)->idField();
    int offered = -1;
    // Starts as true, so the rows that expect a locked box fail if the handler does not run.
    bool enabled = true;
    onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
        offered = dialog->TypeCB->count();
        enabled = dialog->TypeCB->isEnabled();
        selectKind(dialog, c.Change);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    int index = made;
    ASSERT_TRUE(DefineCustomField(nullptr, *fields, index));
    EXPECT_EQ(offered, c.KindsOffered);
    EXPECT_EQ(enabled, c.Enabled);
    EXPECT_EQ(fields->FindField(id)->FieldType(), c.After);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExistingContactKindTest, ::testing::ValuesIn(existingKindCases),
                         [](const ::testing::TestParamInfo<ExistingKindCase> &info) {
                             return std::string(info.param.Name);
                         });

// A switched-off field picked by name comes back with its id; the same name typed makes another.
TEST_F(ContactFieldDialogTest, PickedFieldKeepsItsIdTypedNameMakesASecond)
{
    // Stored once, before the loop. Neither round calls Store, so the second one loads the field
    // switched off again, just as the first did.
    const qint32 off = storeSwitchedOffField();
    for (const bool pick : {true, false}) {
        SCOPED_TRACE(pick ? "picked" : "typed");
        auto fields = loadContactFields();
        const QString name = fields->FindField(off)->Name();
        const int count = fields->Count();
        onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
            // The name box lists switched-off fields with their id as item data. This is how a
            // picked entry can be told from typed text of the same wording.
            const int entry = dialog->NameCB->findData(off);
            ASSERT_GE(entry, 0);
            if (pick) {
                dialog->NameCB->setCurrentIndex(entry);
                // Qt sends activated only when a user chooses an entry, not on setCurrentIndex.
                // The test sends it itself to stand for a real pick.
                emit dialog->NameCB->activated(entry);
            } else {
                QTest::keyClicks(dialog->NameCB->lineEdit(), name);
            }
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        });
        int index = -1;
        ASSERT_TRUE(DefineCustomField(nullptr, *fields, index));
        EXPECT_EQ(fields->Get(index)->idField() == off, pick);
        EXPECT_EQ(fields->Get(index)->Name(), name);
        // Count() includes switched-off definitions, so bringing one back adds nothing: a list of
        // 60 stays at 60 when the name is picked and grows to 61 when it is typed.
        EXPECT_EQ(fields->Count(), pick ? count : count + 1);
    }
}

// From the address frame: the five default parts; OK makes a group of the typed name with them.
TEST_F(ContactFieldDialogTest, AddressFrameMakesAGroupWithFiveParts)
{
    auto fields = loadContactFields();
    QStringList shown;
    bool partsPage = false;
    onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
        shown = parts(dialog);
        // A stacked widget has a current page even while the group around it is hidden, so both
        // are checked: the group is visible and the page with the address parts is in front.
        partsPage = dialog->TypeGB->isVisible() && dialog->PageControl1->currentWidget() == dialog->TabSheet0;
        QTest::keyClicks(dialog->NameCB->lineEdit(), QStringLiteral("Holiday"));
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    int index = -1;
    ASSERT_TRUE(DefineCustomField(nullptr, *fields, index, 7));
    EXPECT_EQ(shown, defaultParts());
    EXPECT_TRUE(partsPage);
    const TContactField *head = fields->Get(index);
    ASSERT_TRUE(head->IsAddressHead());
    EXPECT_EQ(head->AddressName(), QStringLiteral("Holiday"));
    EXPECT_EQ(addressHeads(*fields, QStringLiteral("Holiday")).size(), 1);
    // The head is itself the first part and its own parent. The parts have consecutive ids and
    // places: with head id 200 at index 30, the ids 200 to 204 stand at 30 to 34, all with parent
    // 200.
    for (int part = 0; part < 5; ++part) {
        const int at = fields->IndexOfField(head->idField() + part, true);
        ASSERT_EQ(at, index + part) << part;
        EXPECT_EQ(fields->Get(at)->idParent(), head->idField());
        EXPECT_EQ(AddressPartShownName(fields->Get(at)->Name(), QStringLiteral("Holiday")),
                  defaultParts()[part]);
    }
    // Stored by the caller, the group comes back as made.
    fields->Store(false);
    // The reloaded list gets a variable of its own because head points into the first one, which
    // must stay alive until the ids are compared.
    auto reloaded = loadContactFields();
    EXPECT_EQ(addressHeads(*reloaded, QStringLiteral("Holiday")), QList<qint32>{head->idField()});
}

// Typing an existing address's name and then choosing the address kind works on that address.
TEST_F(ContactFieldDialogTest, TypedAddressNameReusesTheAddress)
{
    auto fields = loadContactFields();
    const QString home = LangText(616);
    // Checked before front() is called on the same result, as front() on an empty list is
    // undefined. It also fixes the starting point for the last check, that no second group was
    // made.
    ASSERT_EQ(addressHeads(*fields, home).size(), 1);
    const qint32 head = addressHeads(*fields, home).front();
    QStringList expected;
    // Only parts that are switched on are expected in the dialog. The head is its own parent, so
    // it passes the test on idParent and comes in as the first part.
    for (int i = 0; i < fields->EnabledCount(); ++i)
        if (fields->Get(i)->FieldType() == ftAddress && fields->Get(i)->idParent() == head)
            expected << AddressPartShownName(fields->Get(i)->Name(), home);
    QStringList shown;
    onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
        QTest::keyClicks(dialog->NameCB->lineEdit(), home);
        // Chosen after the name, as the address to work on is found by the name already typed. The
        // parts are read right after this, before OK closes the dialog.
        selectKind(dialog, fkAddress);
        shown = parts(dialog);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    int index = -1;
    ASSERT_TRUE(DefineCustomField(nullptr, *fields, index));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(fields->Get(index)->idField(), head);
    EXPECT_EQ(addressHeads(*fields, home).size(), 1) << "no second group";
}

// A part added to a new address makes the group in the dialog's copy only: Cancel leaves nothing
// in the caller's list nor in the database.
TEST_F(ContactFieldDialogTest, PartAddedToANewAddressThenCancelLeavesNoTrace)
{
    auto fields = loadContactFields();
    const QStringList before = state(*fields);
    QStringList shownAfterAdd;
    onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
        QTest::keyClicks(dialog->NameCB->lineEdit(), QStringLiteral("Boat"));
        selectKind(dialog, fkAddress);
        // Registered inside the outer handler, just before the click that needs it. The click on
        // the add button opens the part dialog and comes back once that is closed, so the next
        // line already sees the new part.
        onNextDialog<TAddrFieldDialog>([](TAddrFieldDialog *part) {
            part->NameEd->setText(QStringLiteral("Berth"));
            QTest::mouseClick(part->OKBtn, Qt::LeftButton);
        });
        QTest::mouseClick(dialog->AddrAddBtn, Qt::LeftButton);
        shownAfterAdd = parts(dialog);
        QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
    });
    int index = -1;
    EXPECT_FALSE(DefineCustomField(nullptr, *fields, index));
    // A new part goes to the end, so the list has six entries with Berth at position 5.
    EXPECT_EQ(shownAfterAdd, defaultParts() + QStringList{QStringLiteral("Berth")});
    EXPECT_EQ(state(*fields), before);
    // Reads the database through a new list, while the check before it covers the caller's list.
    // The temporary list lives until the end of the whole expression, so passing it by reference
    // is valid.
    EXPECT_TRUE(addressHeads(*loadContactFields(), QStringLiteral("Boat")).isEmpty());
}

// The same with OK: the group holds the five parts and the added one, in the listed order.
TEST_F(ContactFieldDialogTest, PartAddedToANewAddressIsKeptOnOK)
{
    auto fields = loadContactFields();
    onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
        QTest::keyClicks(dialog->NameCB->lineEdit(), QStringLiteral("Boat"));
        selectKind(dialog, fkAddress);
        onNextDialog<TAddrFieldDialog>([](TAddrFieldDialog *part) {
            part->NameEd->setText(QStringLiteral("Berth"));
            QTest::mouseClick(part->OKBtn, Qt::LeftButton);
        });
        QTest::mouseClick(dialog->AddrAddBtn, Qt::LeftButton);
        // The new part moves up before the country.
        QTest::mouseClick(dialog->AddrUpBtn, Qt::LeftButton);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    int index = -1;
    ASSERT_TRUE(DefineCustomField(nullptr, *fields, index));
    const qint32 head = fields->Get(index)->idField();
    QStringList order;
    // The parts of a group stand next to each other from the head on, so the first field with
    // another parent ends the group. Starting at index also shows that the head stayed in front.
    for (int i = index; i < fields->EnabledCount() && fields->Get(i)->idParent() == head; ++i)
        order << AddressPartShownName(fields->Get(i)->Name(), QStringLiteral("Boat"));
    QStringList expected = defaultParts();
    expected.insert(4, QStringLiteral("Berth"));
    EXPECT_EQ(order, expected);
}

// Mend: a list that refuses the change (no right to edit fields) ends the dialog as cancelled, for
// a new text field and for a part added to a new address alike.
TEST_F(ContactFieldDialogTest, RefusedChangeEndsTheDialogAsCancelled)
{
    for (const bool address : {false, true}) {
        SCOPED_TRACE(address ? "address part" : "text field");
        auto fields = loadContactFields();
        const QStringList before = state(*fields);
        bool closed = false;
        onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
            QTest::keyClicks(dialog->NameCB->lineEdit(), QStringLiteral("Boat"));
            // Set only once the dialog is open: the list was loaded and the dialog built with the
            // right to edit, and what is refused is the change itself.
            ContactFieldsReadOnly = true;
            if (address) {
                selectKind(dialog, fkAddress);
                // The refusal comes with this click already, before OK, because adding a part to a
                // new address first has to make the group in the copy. No handler for the part
                // dialog is registered, as none is expected.
                QTest::mouseClick(dialog->AddrAddBtn, Qt::LeftButton);
            } else {
                QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
            }
            // Recorded before the fallback below. Without that fallback a dialog that stayed open
            // would keep DefineCustomField from returning; with it, the test ends and fails on
            // this value.
            closed = !dialog->isVisible();
            if (dialog->isVisible())
                dialog->reject();
        });
        int index = -1;
        const bool confirmed = DefineCustomField(nullptr, *fields, index);
        // The flag is not part of the list and would stay on for the next round and for later
        // tests. It is set back before the checks, right after the only call that needs it.
        ContactFieldsReadOnly = false;
        EXPECT_FALSE(confirmed);
        EXPECT_TRUE(closed);
        EXPECT_EQ(index, -1);
        EXPECT_EQ(state(*fields), before);
    }
}

// The caller's rows point at its definitions: OK hands the copy back into the same objects.
TEST_F(ContactFieldDialogTest, OKKeepsTheCallersFieldObjects)
{
    auto fields = loadContactFields();
    const int made = fields->AddField(QStringLiteral("Locker"), ftText);
    const TContactField *before = fields->Get(made);
    const TContactField *first = fields->Get(0);
    onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
        // A defined field is renamed in NameEd. For a new field the tests type into the editable
        // box NameCB instead.
        dialog->NameEd->setText(QStringLiteral("Locker 2"));
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    int index = made;
    ASSERT_TRUE(DefineCustomField(nullptr, *fields, index));
    // Compares addresses, not contents: a copy put in place of the old object would have the right
    // name and still leave the caller's rows pointing at the wrong one.
    EXPECT_EQ(fields->Get(index), before);
    EXPECT_EQ(before->Name(), QStringLiteral("Locker 2"));
    EXPECT_EQ(fields->Get(0), first);
    EXPECT_TRUE(before->Modified()) << "the change is still to be stored";
}

// A date field's calendar options: shown in the calendar without category, in the daily views.
TEST_F(ContactFieldDialogTest, DateFieldCalendarOptions)
{
    auto fields = loadContactFields();
    bool datePage = false;
    onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
        QTest::keyClicks(dialog->NameCB->lineEdit(), QStringLiteral("Wedding"));
        selectKind(dialog, fkDate);
        datePage = dialog->TypeGB->isVisible() && dialog->PageControl1->currentWidget() == dialog->TabSheet1;
        dialog->ShowAsTaskCB->setChecked(true);
        dialog->ShowAtBottomCB->setChecked(true);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    int index = -1;
    ASSERT_TRUE(DefineCustomField(nullptr, *fields, index));
    EXPECT_TRUE(datePage);
    EXPECT_EQ(fields->Get(index)->FieldType(), ftDate);
    // Category 0 means shown in the calendar without a category, as opposed to -1 for a field that
    // is not shown there at all.
    EXPECT_EQ(fields->Get(index)->TaskCategory(), 0);
    EXPECT_TRUE(fields->Get(index)->ShowAtBottom());
}

class ContactFieldListTest : public ContactFieldDialogTest
{
protected:
    // Looks a section up by its number, 1 to 5, and not by its row in the tree. Gives null when no
    // top-level node has that number.
    static QTreeWidgetItem *sectionNode(TContFieldsDialog *Dialog, int Section)
    {
        for (int i = 0; i < Dialog->FieldsVT->topLevelItemCount(); ++i)
            if (TContFieldsDialog::SectionOf(Dialog->FieldsVT->topLevelItem(i)) == Section)
                return Dialog->FieldsVT->topLevelItem(i);
        return nullptr;
    }
    // Looks at the rows directly below the section nodes. Null means that the field is not listed,
    // and several tests use just that as their result, for the notes and for a deleted field.
    static QTreeWidgetItem *fieldRow(TContFieldsDialog *Dialog, qint32 ID)
    {
        for (int i = 0; i < Dialog->FieldsVT->topLevelItemCount(); ++i) {
            QTreeWidgetItem *top = Dialog->FieldsVT->topLevelItem(i);
            for (int j = 0; j < top->childCount(); ++j)
                if (TContFieldsDialog::FieldID(top->child(j)) == ID)
                    return top->child(j);
        }
        return nullptr;
    }
    // A user text field of the other-fields section, stored; with a contact holding Value in it
    // unless Value is empty.
    qint32 storeUserField(const QString &Name, const QString &Value)
    {
        auto fields = loadContactFields();
        const int index = fields->AddField(Name, ftText);
        // AddField has already given the field its id, so it can be read before Store and is still
        // good afterwards.
        const qint32 id = fields->Get(index)->idField();
        fields->Store(false);
        if (!Value.isEmpty()) {
            // The definition is stored before the contact list is opened on the same database, so
            // the field exists there when the contact gets its value. With an empty Value no
            // contact is made and the field counts as unused.
            TContactList contacts(fresh.get(), false, false, false);
            TContact *contact = contacts.AddNew();
            contact->SetFieldByID(id, Value);
            contact->Store(false);
        }
        return id;
    }
};

// Five sections in the editor's order, each field under its own; kinds named where the section
// does not say them.
TEST_F(ContactFieldListTest, FieldsAreShownInTheirSections)
{
    const qint32 hobby = storeUserField(QStringLiteral("Hobby"), QString());
    auto fields = loadContactFields();
    QStringList captions;
    QList<int> sectionOfField;
    QString hobbyRow;
    QString homeRow;
    // This flag and the next start with the wrong answer, so they fail the test if the handler
    // never runs.
    bool notesListed = true;
    bool sectionEditable = true;
    onNextDialog<TContFieldsDialog>([&](TContFieldsDialog *dialog) {
        for (int i = 0; i < dialog->FieldsVT->topLevelItemCount(); ++i)
            captions << dialog->FieldsVT->topLevelItem(i)->text(0);
        // One field from each section, in the order of the sections, so the expected result is
        // simply 1 to 5. A field without a row adds 0 and shows up as a mismatch at its place.
        for (const qint32 id : {1, 3, 5, 6, qint32(hobby)}) {
            QTreeWidgetItem *row = fieldRow(dialog, id);
            sectionOfField << (row ? TContFieldsDialog::SectionOf(row->parent()) : 0);
        }
        hobbyRow = fieldRow(dialog, hobby) ? fieldRow(dialog, hobby)->text(0) : QString();
        homeRow = fieldRow(dialog, ContactField::HomeStreet)
                      ? fieldRow(dialog, ContactField::HomeStreet)->text(0)
                      : QString();
        // The street is the head and its row stands for the whole home address; the city is one of
        // the other parts and must have no row of its own.
        notesListed = fieldRow(dialog, ContactNotesFieldID) != nullptr ||
                      fieldRow(dialog, ContactField::HomeCity) != nullptr;
        dialog->FieldsVT->setCurrentItem(sectionNode(dialog, 2));
        sectionEditable = dialog->EditBtn->isEnabled() || dialog->DeleteBtn->isEnabled();
        dialog->reject();
    });
    EXPECT_FALSE(ManageCustomFields(nullptr, *fields));
    EXPECT_EQ(captions,
              (QStringList{LangText(1404), LangText(620), LangText(621), LangText(622), LangText(623)}));
    EXPECT_EQ(sectionOfField, (QList<int>{1, 2, 3, 4, 5}));
    // In the section for other fields the kind follows the name after two spaces, in brackets. The
    // address row carries only its name, because its section already tells the kind.
    EXPECT_EQ(hobbyRow, "Hobby  (" + LangTextPart(658, 0) + ")");
    EXPECT_EQ(homeRow, LangText(616));
    EXPECT_FALSE(notesListed) << "neither the notes nor an address's parts are rows";
    EXPECT_FALSE(sectionEditable);
}

struct ContactDeleteCase
{
    const char *Name;
    bool Used;
    // The reply given if a question comes up. The unused row has No on purpose: the field is
    // deleted all the same, which can only happen when nothing was asked.
    QMessageBox::StandardButton Answer;
    bool Asked;
    bool Deleted;
};

const ContactDeleteCase contactDeleteCases[] = {
    {"UnusedAsksNothing", false, QMessageBox::No, false, true},
    {"UsedAskedYes", true, QMessageBox::Yes, true, true},
    {"UsedAskedNo", true, QMessageBox::No, true, false},
};

class ContactFieldDeleteTest : public ContactFieldListTest,
                               public ::testing::WithParamInterface<ContactDeleteCase>
{
};

// Deleting a field a contact holds a value of asks first; a selected section node stays; OK drops
// the deleted fields from the list and numbers the rest.
TEST_P(ContactFieldDeleteTest, AsksWhenAContactUsesTheField)
{
    const ContactDeleteCase &c = GetParam();
    const qint32 hobby =
        storeUserField(QStringLiteral("Hobby"), c.Used ? QStringLiteral("chess") : QString());
    auto fields = loadContactFields();
    // Must exist before the dialog opens, since the question comes up during the click on the
    // delete button. It also collects the texts asked, which are compared below.
    QuestionAnswerer answerer(c.Answer);
    int sections = 0;
    onNextDialog<TContFieldsDialog>([&](TContFieldsDialog *dialog) {
        QTreeWidgetItem *row = fieldRow(dialog, hobby);
        ASSERT_NE(row, nullptr);
        dialog->FieldsVT->setCurrentItem(row);
        sectionNode(dialog, 5)->setSelected(true);
        // The section node and the field are to be selected together. The row is selected last, so
        // it is sure to be in the selection when the button is clicked.
        row->setSelected(true);
        QTest::mouseClick(dialog->DeleteBtn, Qt::LeftButton);
        for (int i = 0; i < dialog->FieldsVT->topLevelItemCount(); ++i)
            sections += TContFieldsDialog::SectionOf(dialog->FieldsVT->topLevelItem(i)) != 0;
        // The row is looked up again by id, because the pointer taken above may no longer be valid
        // once the field is deleted.
        EXPECT_EQ(fieldRow(dialog, hobby) == nullptr, c.Deleted);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ManageCustomFields(nullptr, *fields));
    EXPECT_EQ(answerer.asked(), c.Asked ? QStringList{LangText(615)} : QStringList{});
    EXPECT_EQ(sections, 5);
    // A deleted user field is gone from the list altogether after OK, unlike a built-in one, whose
    // definition stays and is only switched off.
    EXPECT_EQ(fields->FindField(hobby) == nullptr, c.Deleted);
    EXPECT_NE(fields->FindField(ContactNotesFieldID), nullptr) << "the notes are never deleted";
    // After OK the stored numbers match the places without a gap: when the field at 7 is dropped,
    // the one that was at 8 has both place and number 7.
    for (int i = 0; i < fields->Count(); ++i)
        EXPECT_EQ(fields->Get(i)->Index(), i);
}

INSTANTIATE_TEST_SUITE_P(Cases, ContactFieldDeleteTest, ::testing::ValuesIn(contactDeleteCases),
                         [](const ::testing::TestParamInfo<ContactDeleteCase> &info) {
                             return std::string(info.param.Name);
                         });

// Moves stay inside a section; a collapsed section is collapsed again the next time.
TEST_F(ContactFieldListTest, MovesStayInTheSectionAndCollapsedSectionsAreKept)
{
    const qint32 hobby = storeUserField(QStringLiteral("Hobby"), QString());
    // Stored after Hobby, so it stands below it in the section and a single move up is enough to
    // change places.
    const qint32 pet = storeUserField(QStringLiteral("Pet"), QString());
    auto fields = loadContactFields();
    const QStringList before = state(*fields);
    bool upAtSectionTop = true;
    onNextDialog<TContFieldsDialog>([&](TContFieldsDialog *dialog) {
        QTreeWidgetItem *others = sectionNode(dialog, 5);
        ASSERT_NE(others, nullptr);
        dialog->FieldsVT->setCurrentItem(others->child(0));
        // The first row of the last section has other sections above it in the tree, but the
        // button must still be off: a field does not move out of its section.
        upAtSectionTop = dialog->MoveUpBtn->isEnabled();
        dialog->FieldsVT->setCurrentItem(fieldRow(dialog, pet));
        QTest::mouseClick(dialog->MoveUpBtn, Qt::LeftButton);
        sectionNode(dialog, 2)->setExpanded(false);
        QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
    });
    EXPECT_FALSE(ManageCustomFields(nullptr, *fields));
    EXPECT_FALSE(upAtSectionTop);
    EXPECT_EQ(state(*fields), before) << "Cancel leaves the caller's list";
    // Bit n stands for section n, so section 2 is the value 4. The set is kept outside the dialog
    // and even after Cancel, which undoes changes to the fields but not to the view.
    EXPECT_NE(TContFieldsDialog::CollapsedSections() & (1u << 2), 0u);

    bool phonesExpanded = true;
    onNextDialog<TContFieldsDialog>([&](TContFieldsDialog *dialog) {
        phonesExpanded = sectionNode(dialog, 2)->isExpanded();
        // Clears the bit again, which the check below confirms. It also leaves the shared state
        // with section 2 open for tests that run later.
        sectionNode(dialog, 2)->setExpanded(true);
        dialog->FieldsVT->setCurrentItem(fieldRow(dialog, pet));
        QTest::mouseClick(dialog->MoveUpBtn, Qt::LeftButton);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ManageCustomFields(nullptr, *fields));
    EXPECT_FALSE(phonesExpanded);
    EXPECT_EQ(TContFieldsDialog::CollapsedSections() & (1u << 2), 0u);
    EXPECT_LT(fields->IndexOfField(pet, true), fields->IndexOfField(hobby, true));
}

// As a new user does it: the field list opened, Add, a drop-down list named and given two values
// typed into the value prompt, confirmed, then moved up above the field before it and the list
// confirmed; the database holds the field with its values in that place.
TEST_F(ContactFieldListTest, ANewUserDefinesADropDownFieldAndMovesItUp)
{
    const qint32 hobby = storeUserField(QStringLiteral("Hobby"), QString());
    auto fields = loadContactFields();
    // Only registers the reply; the typing happens when the prompt opens. It must therefore be
    // called anew before each click on the add button. Value is captured by copy because the
    // prompt opens after this function has returned, when a reference to the argument would be
    // dead.
    const auto typeValue = [this](const QString &Value) {
        onNextDialog<TInputTextDialog>([Value](TInputTextDialog *prompt) {
            QTest::keyClicks(prompt->TextEd, Value);
            QTest::keyClick(prompt->TextEd, Qt::Key_Return);
        });
    };
    bool defined = false;
    onNextDialog<TContFieldsDialog>([&](TContFieldsDialog *list) {
        onNextDialog<TContFieldDialog>([&](TContFieldDialog *field) {
            QTest::keyClicks(field->NameCB->lineEdit(), QStringLiteral("Shirt size"));
            field->TypeCB->setFocus();
            const int dropDown = field->TypeCB->findData(int(fkComboBox));
            // Steps down by key as a user would, one kind at a time, and stops on reaching the row
            // of the drop-down kind.
            while (field->TypeCB->currentIndex() < dropDown)
                QTest::keyClick(field->TypeCB, Qt::Key_Down);
            typeValue(QStringLiteral("S"));
            QTest::mouseClick(field->AddBtn, Qt::LeftButton);
            typeValue(QStringLiteral("M"));
            QTest::mouseClick(field->AddBtn, Qt::LeftButton);
            QTest::mouseClick(field->OKBtn, Qt::LeftButton);
        });
        QTest::mouseClick(list->AddBtn, Qt::LeftButton);
        // The new field is the list's current row; it goes up past Hobby.
        QTreeWidgetItem *current = list->FieldsVT->currentItem();
        // The current row must be a field, not a node with id 0, and it must not be Hobby. Without
        // this check the move below could shift some other row.
        defined = current && TContFieldsDialog::FieldID(current) != hobby &&
                  TContFieldsDialog::FieldID(current) != 0;
        if (defined)
            QTest::mouseClick(list->MoveUpBtn, Qt::LeftButton);
        // Clicked whatever defined says, so the dialog closes and the failure is reported by the
        // check after the call.
        QTest::mouseClick(list->OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ManageCustomFields(nullptr, *fields));
    ASSERT_TRUE(defined) << "the defined field is chosen in the list";
    fields->Store(false);

    auto stored = loadContactFields();
    const int index = stored->IndexOfField(QStringLiteral("Shirt size"), ftComboBox, true);
    ASSERT_GE(index, 0) << "the drop-down field is stored";
    EXPECT_EQ(stored->Get(index)->Values(), (QStringList{"S", "M"}));
    EXPECT_LT(index, stored->IndexOfField(hobby, true)) << "moved above Hobby";
}

class ContactFieldScreenshotTest : public ContactFieldListTest, public ::testing::WithParamInterface<bool>
{
};

// The definition of an address and the sectioned list, in both looks.
TEST_P(ContactFieldScreenshotTest, AddressDefinitionAndSectionedList)
{
    const bool dark = GetParam();
    // Applied before any dialog is made, so both are built in the look under test.
    ApplyProgramLook(dark);
    storeUserField(QStringLiteral("Hobby"), QString());
    auto fields = loadContactFields();
    QString definitionPath;
    QImage definition;
    QRect partsRect;
    onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
        QTest::keyClicks(dialog->NameCB->lineEdit(), QStringLiteral("Holiday"));
        dialog->AddrFieldsLB->setCurrentRow(1);
        definitionPath = qrvltest::saveScreenshot(dialog, dark ? QStringLiteral("contact_field_address_dark")
                                                               : QStringLiteral("contact_field_address"));
        definition = dialog->grab().toImage();
        // The part list's place is turned into dialog coordinates, because the ink is counted in
        // an image of the whole dialog.
        partsRect = QRect(dialog->AddrFieldsLB->mapTo(dialog, QPoint(0, 0)), dialog->AddrFieldsLB->size());
        dialog->reject();
    });
    int index = -1;
    // The result is ignored, as the handler always rejects. Only the image matters, and a null
    // image tells that the handler did not run.
    DefineCustomField(nullptr, *fields, index, 7);
    ASSERT_FALSE(definition.isNull());
    EXPECT_EQ(qrvltest::mostlyDark(definition), dark);
    // The five part names are written in the part list.
    EXPECT_GT(qrvltest::inkedPixels(definition, partsRect), 200);

    QString listPath;
    QImage list;
    QRect treeRect;
    onNextDialog<TContFieldsDialog>([&](TContFieldsDialog *dialog) {
        listPath = qrvltest::saveScreenshot(dialog, dark ? QStringLiteral("contact_fields_sections_dark")
                                                         : QStringLiteral("contact_fields_sections"));
        list = dialog->grab().toImage();
        treeRect = QRect(dialog->FieldsVT->mapTo(dialog, QPoint(0, 0)), dialog->FieldsVT->size());
        dialog->reject();
    });
    ManageCustomFields(nullptr, *fields);
    ASSERT_FALSE(list.isNull());
    EXPECT_TRUE(QFile::exists(definitionPath));
    EXPECT_TRUE(QFile::exists(listPath));
    EXPECT_EQ(qrvltest::mostlyDark(list), dark);
    EXPECT_GT(qrvltest::inkedPixels(list, treeRect), 1000);
}

INSTANTIATE_TEST_SUITE_P(Looks, ContactFieldScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
