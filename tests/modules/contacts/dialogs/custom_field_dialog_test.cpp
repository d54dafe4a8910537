/*
 * Runs the dialog that defines a custom contact field and checks both its behaviour while open and
 * the field list it leaves behind. A test loads the fields from the scratch database, registers a
 * handler for the next dialog and calls DefineCustomField, which blocks until the handler closes
 * the dialog. The index passed in selects the mode: -1 asks for a new field, any other value edits
 * the field at that position. Prompts opened from within the dialog get handlers of their own,
 * registered just before the click that opens them. Handlers reject a dialog that is still open,
 * so a failure shows as a failed check and not as a hanging run.
 */
#include "modules/contacts/dialogs/custom_field_dialog.h"
#include "modules/contacts/dialogs/custom_field_dialogs.h"
#include "modules/contacts/dialogs/custom_field_rules.h"

#include "tests/common/accessible_tree.h"
#include "tests/common/screenshot.h"
#include "tests/modules/contacts/dialogs/custom_field_fixture.h"
#include "tests/ui/common/modal_helper.h"

#include "ui/common/input_text_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {

class CustomFieldDialogTest : public CustomFieldDbTest
{
protected:
    // Answers the value prompt the values page's Add button opens with Value.
    void addValue(TContFieldDialog *Dialog, const QString &Value)
    {
        // Has to be registered before the click below, which does not return until the prompt is
        // closed.
        onNextDialog<TInputTextDialog>([Value](TInputTextDialog *prompt) {
            prompt->TextEd->setText(Value);
            prompt->OKBtn->click();
        });
        QTest::mouseClick(Dialog->AddBtn, Qt::LeftButton);
    }
    static void selectKind(TContFieldDialog *Dialog, TFieldKindCode Code)
    {
        // Looks the kind up by its code, so neither the translated text nor the order of the box
        // matters. A kind that is not offered gives -1 and leaves the box without a choice.
        Dialog->TypeCB->setCurrentIndex(Dialog->TypeCB->findData(int(Code)));
    }
    static QStringList values(const TContFieldDialog *Dialog)
    {
        QStringList result;
        for (int i = 0; i < Dialog->ValuesLB->count(); ++i)
            result << Dialog->ValuesLB->item(i)->text();
        return result;
    }
};

// What the dialog should show for one kind of field. Page 0 is the list of values, page 1 the
// yes/no format; OKWithoutValues tells whether a name and a kind are enough to confirm.
struct KindPageCase
{
    const char *Name;
    TFieldKindCode Code;
    bool OptionsShown;
    int Page; // -1 when the options box is hidden
    bool OKWithoutValues;
};

// Only the drop-down and the check list need at least one value. Yes/no has options too, but can
// be confirmed without the user adding any.
const KindPageCase kindPageCases[] = {
    {"Text", fkText, false, -1, true},         {"Date", fkDate, false, -1, true},
    {"DropDown", fkComboBox, true, 0, false},  {"YesNo", fkYesNo, true, 1, true},
    {"CheckBox", fkCheckBox, false, -1, true}, {"CheckList", fkCheckList, true, 0, false},
};

class CustomFieldKindPageTest : public CustomFieldDialogTest,
                                public ::testing::WithParamInterface<KindPageCase>
{
};

// Each kind shows its options and OK follows the name, the kind and the values.
TEST_P(CustomFieldKindPageTest, OptionsAndOKFollowTheKind)
{
    const KindPageCase &c = GetParam();
    auto fields = loadFields();
    // Filled by the handler and checked after the dialog has closed. OKEmptyName and
    // OKAfterValueDeleted start at the wrong answer, so a step that was skipped is noticed. The
    // page pointers are for comparing only; the dialog may be gone by then.
    struct
    {
        bool Shown = false;
        QStringList Kinds;
        bool OKEmptyName = true;
        bool OKNamed = false;
        bool OptionsShown = false;
        QWidget *Page = nullptr;
        QWidget *ValuesPage = nullptr;
        QWidget *FormatPage = nullptr;
        bool OKWithValue = false;
        bool OKAfterValueDeleted = true;
        QStringList Unnamed;
    } seen;
    onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
        seen.Shown = true;
        for (int i = 0; i < dialog->TypeCB->count(); ++i)
            seen.Kinds << dialog->TypeCB->itemText(i);
        // The kind is chosen before a name is typed, so the first reading of OK shows the effect
        // of the missing name alone.
        selectKind(dialog, c.Code);
        seen.OKEmptyName = dialog->OKBtn->isEnabled();
        QTest::keyClicks(dialog->NameCB->lineEdit(), QStringLiteral("Room"));
        seen.OKNamed = dialog->OKBtn->isEnabled();
        seen.OptionsShown = dialog->TypeGB->isVisible();
        seen.Page = dialog->PageControl1->currentWidget();
        seen.ValuesPage = dialog->TabSheet2;
        seen.FormatPage = dialog->TabSheet3;
        // Taken after the kind is chosen, so the controls of its page are in place when the dialog
        // is searched for ones without an accessible name.
        seen.Unnamed = qrvltest::unnamedControls(QAccessible::queryAccessibleInterface(dialog));
        if (FieldKindHasValues(c.Code)) {
            // One value is enough to enable OK. Deleting it must disable OK again, and the delete
            // relies on the value just added being the current one.
            addValue(dialog, QStringLiteral("kitchen"));
            seen.OKWithValue = dialog->OKBtn->isEnabled();
            QTest::mouseClick(dialog->DeleteBtn, Qt::LeftButton);
            seen.OKAfterValueDeleted = dialog->OKBtn->isEnabled();
        }
        dialog->reject();
    });
    int index = -1;
    // Cancelling returns false and leaves index as it was.
    EXPECT_FALSE(DefineCustomField(nullptr, *fields, index));
    ASSERT_TRUE(seen.Shown);
    EXPECT_EQ(index, -1);
    // Phone numbers and addresses belong to contacts.
    EXPECT_EQ(seen.Kinds, (QStringList{LangTextPart(658, 0), LangTextPart(658, 3), LangTextPart(658, 4),
                                       LangTextPart(658, 5), LangTextPart(658, 6), LangTextPart(658, 7)}));
    EXPECT_FALSE(seen.OKEmptyName);
    EXPECT_EQ(seen.OKNamed, c.OKWithoutValues);
    EXPECT_EQ(seen.OptionsShown, c.OptionsShown);
    // Kinds without options have page -1 and skip both checks, because the page inside a hidden
    // box does not matter.
    if (c.Page == 0)
        EXPECT_EQ(seen.Page, seen.ValuesPage);
    if (c.Page == 1)
        EXPECT_EQ(seen.Page, seen.FormatPage);
    if (FieldKindHasValues(c.Code)) {
        EXPECT_TRUE(seen.OKWithValue);
        EXPECT_FALSE(seen.OKAfterValueDeleted);
    }
    EXPECT_TRUE(seen.Unnamed.isEmpty()) << seen.Unnamed.join(u'\n').toStdString();
    EXPECT_EQ(fields->EnabledCount(), 0) << "a cancelled dialog adds nothing";
}

INSTANTIATE_TEST_SUITE_P(Kinds, CustomFieldKindPageTest, ::testing::ValuesIn(kindPageCases),
                         [](const ::testing::TestParamInfo<KindPageCase> &info) {
                             return std::string(info.param.Name);
                         });

// A new drop-down list: values added, ordered and deleted on the page, confirmed by Enter in the
// name box; the list stores it like any other definition.
TEST_F(CustomFieldDialogTest, NewDropDownListIsAddedWithItsValues)
{
    auto fields = loadFields();
    // Starts as true, so the check for disabled buttons fails if the handler does not run.
    bool valueButtons = true;
    onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
        valueButtons = dialog->DeleteBtn->isEnabled() || dialog->UpBtn->isEnabled();
        QTest::keyClicks(dialog->NameCB->lineEdit(), QStringLiteral("Colour"));
        selectKind(dialog, fkComboBox);
        for (const char *value : {"red", "green", "blue", "black"})
            addValue(dialog, QString::fromLatin1(value));
        // Row 2 is blue. Up turns red, green, blue, black into red, blue, green, black. Moving row
        // 0 down then gives blue, red, green, black, and deleting red leaves blue, green, black.
        // The last step works only if the moved value stays current, since no row is chosen in
        // between.
        dialog->ValuesLB->setCurrentRow(2);
        QTest::mouseClick(dialog->UpBtn, Qt::LeftButton); // blue before green
        dialog->ValuesLB->setCurrentRow(0);
        QTest::mouseClick(dialog->DownBtn, Qt::LeftButton);   // red after blue
        QTest::mouseClick(dialog->DeleteBtn, Qt::LeftButton); // red gone
        QTest::keyClick(dialog->NameCB->lineEdit(), Qt::Key_Return);
        // Reached with an open dialog only if Enter did not confirm. The reject ends the modal
        // call, and the ASSERT below then reports the failure.
        if (dialog->isVisible())
            dialog->reject();
    });
    int index = -1;
    ASSERT_TRUE(DefineCustomField(nullptr, *fields, index));
    EXPECT_FALSE(valueButtons) << "no value to delete or move yet";
    ASSERT_GE(index, 0);
    const TBaseField *field = fields->Get(index);
    EXPECT_EQ(field->Name(), QStringLiteral("Colour"));
    EXPECT_EQ(field->FieldType(), ftComboBox);
    EXPECT_EQ(field->Values(), (QStringList{"blue", "green", "black"}));
    // Fields made by the user get ids from FirstUserFieldID upwards, which keeps them apart from
    // the built-in ones.
    EXPECT_GE(field->idField(), FirstUserFieldID);
    EXPECT_GT(field->Enabled(), 0);

    // A second list is loaded from the database, so the checks that follow see what was stored and
    // not the objects edited above.
    fields->Store(false);
    auto reloaded = loadFields();
    // Found by id, since the position in the new list need not be the same.
    const TBaseField *stored = reloaded->FindField(field->idField());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Name(), QStringLiteral("Colour"));
    EXPECT_EQ(stored->Values(), (QStringList{"blue", "green", "black"}));
}

// The two ways to enter the name of a switched-off field, which lead to different results for the
// same text.
struct ComeBackCase
{
    const char *Name;
    bool Pick; // picked from the name box, else typed
};

class CustomFieldComeBackTest : public CustomFieldDialogTest,
                                public ::testing::WithParamInterface<ComeBackCase>
{
};

// A switched-off field comes back with its id only when picked; a typed name of the same text is a
// new field.
TEST_P(CustomFieldComeBackTest, PickedNameSwitchesTheFieldOnAgain)
{
    const ComeBackCase &c = GetParam();
    auto fields = loadFields();
    constexpr qint32 oldID = 500;
    // Added under a fixed id, so the test can tell the old field from a newly created one.
    ASSERT_GE(fields->AddField(QStringLiteral("Room"), oldID), 0);
    // Deleting switches the field off but leaves it in the list, which the next check relies on.
    fields->DeleteField(oldID, false, false);
    ASSERT_EQ(fields->FindField(oldID)->Enabled(), 0);
    // Counts switched-off fields as well, so picking the old one must not change it while a new
    // field adds one.
    const int countBefore = fields->Count();
    QStringList offered;
    onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
        for (int i = 0; i < dialog->NameCB->count(); ++i)
            offered << dialog->NameCB->itemText(i);
        // Nothing is chosen in the box at first, so one press of Down picks its only entry. Typing
        // the same text must not count as picking it.
        if (c.Pick)
            QTest::keyClick(dialog->NameCB, Qt::Key_Down);
        else
            QTest::keyClicks(dialog->NameCB->lineEdit(), QStringLiteral("Room"));
        // The field comes back with the kind chosen now, not with the one it had before.
        selectKind(dialog, fkCheckBox);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject();
    });
    int index = -1;
    ASSERT_TRUE(DefineCustomField(nullptr, *fields, index));
    EXPECT_EQ(offered, QStringList{QStringLiteral("Room")});
    ASSERT_GE(index, 0);
    const TBaseField *field = fields->Get(index);
    EXPECT_EQ(field->Name(), QStringLiteral("Room"));
    EXPECT_EQ(field->FieldType(), ftCheckBox);
    EXPECT_GT(field->Enabled(), 0);
    // Picking gives back id 500 and the same count. Typing leaves two fields called Room: the old
    // one still switched off, the new one under another id.
    if (c.Pick) {
        EXPECT_EQ(field->idField(), oldID);
        EXPECT_EQ(fields->Count(), countBefore);
    } else {
        EXPECT_NE(field->idField(), oldID);
        EXPECT_EQ(fields->Count(), countBefore + 1);
        EXPECT_EQ(fields->FindField(oldID)->Enabled(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, CustomFieldComeBackTest,
                         ::testing::Values(ComeBackCase{"Picked", true}, ComeBackCase{"Typed", false}),
                         [](const ::testing::TestParamInfo<ComeBackCase> &info) {
                             return std::string(info.param.Name);
                         });

// An existing field: renamed in the edit, its kind fixed, its values shown and kept.
TEST_F(CustomFieldDialogTest, ExistingFieldIsRenamedAndKeepsItsKind)
{
    // Stored before the list is loaded, so the dialog edits a field that comes from the database.
    const qint32 id = storeField(QStringLiteral("Colour"), ftCheckList, {"red", "green"});
    auto fields = loadFields();
    const int start = fields->IndexOfField(id, false);
    ASSERT_GE(start, 0);
    // NameBoxShown and KindEnabled start as true, the opposite of what an existing field should
    // show, so they also fail if the handler does not run.
    struct
    {
        QString Title;
        bool NameBoxShown = true;
        QString Name;
        bool KindEnabled = true;
        QString Kind;
        QStringList Values;
    } seen;
    onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
        seen.Title = dialog->windowTitle();
        seen.NameBoxShown = dialog->NameCB->isVisible();
        seen.Name = dialog->NameEd->text();
        seen.KindEnabled = dialog->TypeCB->isEnabled();
        seen.Kind = dialog->TypeCB->currentText();
        seen.Values = values(dialog);
        // The old name is selected so that typing replaces it instead of adding to it.
        dialog->NameEd->selectAll();
        QTest::keyClicks(dialog->NameEd, QStringLiteral("Colours"));
        // Enter on the number pad is a different key from Return, which the test for a new field
        // uses. Both have to confirm.
        QTest::keyClick(dialog->NameEd, Qt::Key_Enter);
        if (dialog->isVisible())
            dialog->reject();
    });
    int index = start;
    ASSERT_TRUE(DefineCustomField(nullptr, *fields, index));
    // An edit keeps the field at its position and reports the same index.
    EXPECT_EQ(index, start);
    EXPECT_EQ(seen.Title, LangText(651));
    EXPECT_FALSE(seen.NameBoxShown);
    EXPECT_EQ(seen.Name, QStringLiteral("Colour"));
    EXPECT_FALSE(seen.KindEnabled);
    // The check list is part 7 of the text that lists the kinds, the last of those offered for a
    // new field.
    EXPECT_EQ(seen.Kind, LangTextPart(658, 7));
    EXPECT_EQ(seen.Values, (QStringList{"red", "green"}));
    fields->Store(false);
    auto reloaded = loadFields();
    const TBaseField *stored = reloaded->FindField(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Name(), QStringLiteral("Colours"));
    EXPECT_EQ(stored->FieldType(), ftCheckList);
    EXPECT_EQ(stored->Values(), (QStringList{"red", "green"}));
}

// An internet field shows as text and stays an internet field.
TEST_F(CustomFieldDialogTest, InternetFieldStaysInternet)
{
    // The dialog offers no internet kind of its own, so this type can only come from a stored
    // field.
    const qint32 id = storeField(QStringLiteral("Web"), ftInternet);
    auto fields = loadFields();
    int index = fields->IndexOfField(id, false);
    QString kind;
    onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
        kind = dialog->TypeCB->currentText();
        // Confirmed without a change. The box shows the text kind, and writing that back would
        // turn the internet field into a plain text field.
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject();
    });
    ASSERT_TRUE(DefineCustomField(nullptr, *fields, index));
    EXPECT_EQ(kind, LangTextPart(658, 0));
    EXPECT_EQ(fields->Get(index)->FieldType(), ftInternet);
}

// The yes/no texts of the user's own take the fourth entry of the format box and are split at the
// first "/" only; editing the field finds its pair again.
TEST_F(CustomFieldDialogTest, OwnYesNoTextsSplitAtTheFirstSlash)
{
    auto fields = loadFields();
    // OKWithOneText starts as true and OKWithBoth as false, each the opposite of what is expected.
    struct
    {
        QStringList Formats;
        bool OKWithOneText = true;
        bool OKWithBoth = false;
        QString YesStart;
        QString Chosen;
        int ChosenIndex = -1;
    } seen;
    onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
        QTest::keyClicks(dialog->NameCB->lineEdit(), QStringLiteral("Paid"));
        selectKind(dialog, fkYesNo);
        // Read before the user's own texts are entered: three entries at 0 to 2, so the user's
        // pair lands at index 3.
        for (int i = 0; i < dialog->FormatCB->count(); ++i)
            seen.Formats << dialog->FormatCB->itemText(i);
        // Registered inside the outer handler, just before the click on FormatBtn, so it is met by
        // the inner dialog and not by the one already open.
        onNextDialog<TYesNoValuesDialog>([&](TYesNoValuesDialog *texts) {
            seen.YesStart = texts->Value1Ed->text();
            QTest::keyClicks(texts->Value1Ed, QStringLiteral("Paid"));
            seen.OKWithOneText = texts->OKBtn->isEnabled();
            // The second text contains a slash itself. The box shows Paid/Open/unpaid; split at
            // the first slash this gives Paid and Open/unpaid, while a split at the last would
            // give Paid/Open and unpaid.
            QTest::keyClicks(texts->Value2Ed, QStringLiteral("Open/unpaid"));
            seen.OKWithBoth = texts->OKBtn->isEnabled();
            QTest::mouseClick(texts->OKBtn, Qt::LeftButton);
            if (texts->isVisible())
                texts->reject();
        });
        QTest::mouseClick(dialog->FormatBtn, Qt::LeftButton);
        seen.Chosen = dialog->FormatCB->currentText();
        seen.ChosenIndex = dialog->FormatCB->currentIndex();
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject();
    });
    int index = -1;
    ASSERT_TRUE(DefineCustomField(nullptr, *fields, index));
    EXPECT_EQ(seen.Formats, (QStringList{LangTextPart(661, 0), LangTextPart(661, 1), LangTextPart(661, 2)}));
    // With one of the offered formats chosen, the texts dialog starts empty.
    EXPECT_TRUE(seen.YesStart.isEmpty());
    EXPECT_FALSE(seen.OKWithOneText);
    EXPECT_TRUE(seen.OKWithBoth);
    EXPECT_EQ(seen.Chosen, QStringLiteral("Paid/Open/unpaid"));
    EXPECT_EQ(seen.ChosenIndex, 3);
    EXPECT_EQ(fields->Get(index)->FieldType(), ftYesNo);
    EXPECT_EQ(fields->Get(index)->Values(), (QStringList{"Paid", "Open/unpaid"}));

    // Editing it again: its pair is chosen, and the texts button starts from it.
    QString chosen;
    QString yesStart;
    QString noStart;
    onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
        chosen = dialog->FormatCB->currentText();
        onNextDialog<TYesNoValuesDialog>([&](TYesNoValuesDialog *texts) {
            yesStart = texts->Value1Ed->text();
            noStart = texts->Value2Ed->text();
            // Only the starting texts matter here, so both dialogs are cancelled and the field
            // keeps its values.
            texts->reject();
        });
        QTest::mouseClick(dialog->FormatBtn, Qt::LeftButton);
        dialog->reject();
    });
    // A copy, so that index still names the field whatever the call does to its argument.
    int again = index;
    EXPECT_FALSE(DefineCustomField(nullptr, *fields, again));
    EXPECT_EQ(chosen, QStringLiteral("Paid/Open/unpaid"));
    EXPECT_EQ(yesStart, QStringLiteral("Paid"));
    EXPECT_EQ(noStart, QStringLiteral("Open/unpaid"));
}

// Enter does nothing while OK is disabled; Escape cancels and leaves the list alone.
TEST_F(CustomFieldDialogTest, KeysOfTheNameBox)
{
    auto fields = loadFields();
    bool openAfterEnter = false;
    bool closedByEscape = false;
    onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
        // No name has been typed yet, so OK is disabled and the key must leave the dialog open.
        QTest::keyClick(dialog->NameCB->lineEdit(), Qt::Key_Return);
        openAfterEnter = dialog->isVisible();
        // A name is entered before Escape, so the empty field list at the end proves that typed
        // input was discarded.
        QTest::keyClicks(dialog->NameCB->lineEdit(), QStringLiteral("Room"));
        QTest::keyClick(dialog->NameCB->lineEdit(), Qt::Key_Escape);
        closedByEscape = !dialog->isVisible();
        if (dialog->isVisible())
            dialog->reject();
    });
    int index = -1;
    EXPECT_FALSE(DefineCustomField(nullptr, *fields, index));
    EXPECT_TRUE(openAfterEnter);
    EXPECT_TRUE(closedByEscape);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(fields->Count(), 0);
}

// Without the right to edit fields the list refuses the new field: the dialog ends as cancelled
// instead of handing back index -1.
TEST_F(CustomFieldDialogTest, RefusedNewFieldIsNotConfirmed)
{
    auto fields = loadFields();
    // A global switch, set after the fields are loaded so that only the adding is refused.
    ContactFieldsReadOnly = true;
    bool closed = false;
    onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
        QTest::keyClicks(dialog->NameCB->lineEdit(), QStringLiteral("Room"));
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        // OK has to close the dialog even though the list refuses the field; the refusal shows in
        // the result of DefineCustomField.
        closed = !dialog->isVisible();
        if (dialog->isVisible())
            dialog->reject();
    });
    int index = -1;
    EXPECT_FALSE(DefineCustomField(nullptr, *fields, index));
    // Reset before the checks, so the switch does not leak into later tests.
    ContactFieldsReadOnly = false;
    EXPECT_TRUE(closed);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(fields->Count(), 0);
}

class CustomFieldDialogScreenshotTest : public CustomFieldDialogTest,
                                        public ::testing::WithParamInterface<bool>
{
};

// Takes three pictures in one run: the page with values, the page with the yes/no format, and the
// dialog for the user's own yes/no texts.
TEST_P(CustomFieldDialogScreenshotTest, DropDownListWithValues)
{
    const bool dark = GetParam();
    // Set before the dialogs are created, so they are built with the look under test.
    ApplyProgramLook(dark);
    auto fields = loadFields();
    QString path;
    QString yesNoPath;
    QString formatPath;
    onNextDialog<TContFieldDialog>([&](TContFieldDialog *dialog) {
        QTest::keyClicks(dialog->NameCB->lineEdit(), QStringLiteral("Room"));
        selectKind(dialog, fkComboBox);
        for (const char *value : {"Kitchen", "Hall", "Attic"})
            addValue(dialog, QString::fromLatin1(value));
        // The middle one of three values has a neighbour on either side, so it could be moved both
        // up and down.
        dialog->ValuesLB->setCurrentRow(1);
        path = qrvltest::saveScreenshot(dialog, dark ? QStringLiteral("custom_field_dialog_dark")
                                                     : QStringLiteral("custom_field_dialog"));
        // Changing the kind swaps the values page for the format page within the same dialog.
        selectKind(dialog, fkYesNo);
        formatPath = qrvltest::saveScreenshot(dialog, dark ? QStringLiteral("custom_field_dialog_format_dark")
                                                           : QStringLiteral("custom_field_dialog_format"));
        onNextDialog<TYesNoValuesDialog>([&](TYesNoValuesDialog *texts) {
            texts->Value1Ed->setText(QStringLiteral("Paid"));
            texts->Value2Ed->setText(QStringLiteral("Open"));
            yesNoPath = qrvltest::saveScreenshot(texts, dark ? QStringLiteral("custom_field_yes_no_dark")
                                                             : QStringLiteral("custom_field_yes_no"));
            texts->reject();
        });
        QTest::mouseClick(dialog->FormatBtn, Qt::LeftButton);
        dialog->reject();
    });
    int index = -1;
    // The result is ignored because the handler cancels the dialog; only the saved pictures are
    // checked.
    DefineCustomField(nullptr, *fields, index);
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFile::exists(yesNoPath)) << yesNoPath.toStdString();
    EXPECT_TRUE(QFile::exists(formatPath)) << formatPath.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Looks, CustomFieldDialogScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
