/*
 * Drives the dialog that manages custom fields through real clicks and keys, on a fresh database
 * with three stored fields. The dialog is modal and holds up its caller, so each test passes its
 * steps to manage(), which has them run from a timer inside the open dialog; what they see goes
 * into locals that are checked once the dialog has closed. The tests compare the rows on screen,
 * the caller's list in memory and, for the new order, the stored definitions. The rule they guard
 * is that edits reach the caller's list at OK and not before.
 */
#include "modules/contacts/dialogs/custom_fields_dialog.h"
#include "modules/contacts/dialogs/custom_field_dialog.h"
#include "modules/contacts/dialogs/custom_field_dialogs.h"

#include "tests/common/accessible_tree.h"
#include "tests/common/screenshot.h"
#include "tests/modules/contacts/dialogs/custom_field_fixture.h"
#include "tests/ui/common/modal_helper.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace {

// Three stored to-do fields; a to-do holds a value of the second only.
class CustomFieldsDialogTest : public CustomFieldDbTest
{
protected:
    void SetUp() override
    {
        CustomFieldDbTest::SetUp();
        room = storeField(QStringLiteral("Room"), ftText);
        colour = storeField(QStringLiteral("Colour"), ftComboBox, {"red", "green"});
        packed = storeField(QStringLiteral("Packed"), ftCheckBox);
        // Colour alone holds a value, so deleting it brings up the question, while Room and Packed
        // can go without one.
        storeToDoWithValue(colour, QStringLiteral("red"));
        fields = loadFields();
        // The tests address rows by number: 0 Room, 1 Colour, 2 Packed. If the load order differs,
        // this stops the test before its body runs.
        ASSERT_EQ(names(*fields), (QStringList{"Room", "Colour", "Packed"}));
    }

    static QStringList rows(const TContFieldsDialog *Dialog)
    {
        QStringList result;
        for (int i = 0; i < Dialog->FieldsVT->topLevelItemCount(); ++i)
            result << Dialog->FieldsVT->topLevelItem(i)->text(0);
        return result;
    }
    // Selects the given rows and makes the first of them current, since the current row decides
    // which buttons are enabled.
    static void selectRows(TContFieldsDialog *Dialog, const QList<int> &Rows)
    {
        Dialog->FieldsVT->clearSelection();
        bool first = true;
        for (int row : Rows) {
            QTreeWidgetItem *item = Dialog->FieldsVT->topLevelItem(row);
            // Done for the first row alone: making another row current later can clear the
            // selection built up so far.
            if (first)
                Dialog->FieldsVT->setCurrentItem(item);
            item->setSelected(true);
            first = false;
        }
    }
    // Runs the dialog with Act inside it; the dialog's result.
    bool manage(const std::function<void(TContFieldsDialog *)> &Act)
    {
        bool shown = false;
        // The wait has to be set up before the call below, which returns only when the dialog has
        // closed. That is also why the captures by reference stay valid.
        onNextDialog<TContFieldsDialog>([&](TContFieldsDialog *dialog) {
            shown = true;
            Act(dialog);
            // Steps that did not close the dialog, for instance because OK was refused, would
            // otherwise leave the modal loop running and the test hanging.
            if (dialog->isVisible())
                dialog->reject();
        });
        const bool result = ManageCustomFields(nullptr, *fields);
        // Without this, a dialog that never opened would leave the caller's locals at their
        // starting values, and some checks would pass on those.
        EXPECT_TRUE(shown);
        return result;
    }
    // The fields' order numbers, in list order; they differ from the positions until something
    // renumbers the list.
    QList<qint32> indexes() const
    {
        QList<qint32> result;
        for (int i = 0; i < fields->Count(); ++i)
            result << fields->Get(i)->Index();
        return result;
    }

    qint32 room = 0;
    qint32 colour = 0;
    qint32 packed = 0;
    // The caller's list, as handed to the dialog. Tests read it while the dialog is open to see
    // that it is untouched, and again afterwards.
    std::unique_ptr<TTaskFieldList> fields;
};

TEST_F(CustomFieldsDialogTest, ListsNameAndKindWithButtonsForTheFocusedRow)
{
    QStringList shown;
    QString title;
    // The three flags start at the opposite of what is expected, so a step that did not run cannot
    // pass.
    bool upOnFirst = true;
    bool downOnFirst = false;
    bool downOnLast = true;
    QStringList unnamed;
    const bool result = manage([&](TContFieldsDialog *dialog) {
        shown = rows(dialog);
        title = dialog->windowTitle();
        selectRows(dialog, {0});
        upOnFirst = dialog->MoveUpBtn->isEnabled();
        // One flag for three buttons: it is true only if moving down, editing and deleting are all
        // enabled on the first row.
        downOnFirst = dialog->MoveDownBtn->isEnabled() && dialog->EditBtn->isEnabled() &&
                      dialog->DeleteBtn->isEnabled();
        selectRows(dialog, {2});
        downOnLast = dialog->MoveDownBtn->isEnabled();
        unnamed = qrvltest::unnamedControls(QAccessible::queryAccessibleInterface(dialog));
        QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(title, LangText(624));
    // A row reads as the name, two blanks and the kind in brackets. Parts 0, 4 and 6 of text 658
    // are the captions for text, drop-down and check box.
    EXPECT_EQ(shown,
              (QStringList{"Room  (" + LangTextPart(658, 0) + ")", "Colour  (" + LangTextPart(658, 4) + ")",
                           "Packed  (" + LangTextPart(658, 6) + ")"}));
    EXPECT_FALSE(upOnFirst);
    EXPECT_TRUE(downOnFirst);
    EXPECT_FALSE(downOnLast);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
}

struct DeleteCase
{
    const char *Name;
    QList<int> Rows;
    QMessageBox::StandardButton Answer;
    bool Asked; // the question about values in use
    // The rows straight after the click on Delete, with the dialog still open; the next member is
    // the caller's list after OK.
    QStringList RowsAfter;
    QStringList ListAfterOK;
};

// One answer covers the whole selection. With rows 0 and 1 selected and No as the answer, Room
// stays too, although it holds no value. The unused case also answers No, so a question asked by
// mistake would keep the row and fail the test.
const DeleteCase deleteCases[] = {
    {"UnusedNotAsked", {2}, QMessageBox::No, false, {"Room", "Colour"}, {"Room", "Colour"}},
    {"UsedAskedAndDeclined",
     {1},
     QMessageBox::No,
     true,
     {"Room", "Colour", "Packed"},
     {"Room", "Colour", "Packed"}},
    {"UsedAskedAndAccepted", {1}, QMessageBox::Yes, true, {"Room", "Packed"}, {"Room", "Packed"}},
    {"OneQuestionForAll", {0, 1, 2}, QMessageBox::Yes, true, {}, {}},
    {"DeclinedKeepsTheUnusedToo",
     {0, 1},
     QMessageBox::No,
     true,
     {"Room", "Colour", "Packed"},
     {"Room", "Colour", "Packed"}},
};

// The base is already a googletest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class CustomFieldsDeleteTest : public CustomFieldsDialogTest, public ::testing::WithParamInterface<DeleteCase>
{
};

// A local database is searched for values before the fields go; the list loses them only at OK.
TEST_P(CustomFieldsDeleteTest, AsksOnlyWhenAnItemHoldsAValue)
{
    const DeleteCase &c = GetParam();
    // Must exist before the dialog opens: the question blocks inside the click on Delete, and this
    // object's timer is what answers it.
    QuestionAnswerer answerer(c.Answer);
    QStringList after;
    QStringList listBeforeOK;
    const bool result = manage([&](TContFieldsDialog *dialog) {
        selectRows(dialog, c.Rows);
        QTest::mouseClick(dialog->DeleteBtn, Qt::LeftButton);
        for (const QString &row : rows(dialog))
            after << row.section(QStringLiteral("  ("), 0, 0);
        listBeforeOK = names(*fields);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(result);
    EXPECT_EQ(answerer.asked(), c.Asked ? QStringList{LangText(615)} : QStringList{});
    EXPECT_EQ(after, c.RowsAfter);
    EXPECT_EQ(listBeforeOK, (QStringList{"Room", "Colour", "Packed"}));
    EXPECT_EQ(names(*fields), c.ListAfterOK);
    // User fields leave the list; nothing else of them stays behind.
    EXPECT_EQ(fields->Count(), c.ListAfterOK.size());
    // OK closes the gaps in the numbers: with Colour deleted, Packed goes from 2 to 1.
    EXPECT_EQ(indexes().size(), fields->Count());
    for (int i = 0; i < fields->Count(); ++i)
        EXPECT_EQ(fields->Get(i)->Index(), i);
}

INSTANTIATE_TEST_SUITE_P(Cases, CustomFieldsDeleteTest, ::testing::ValuesIn(deleteCases),
                         [](const ::testing::TestParamInfo<DeleteCase> &info) {
                             return std::string(info.param.Name);
                         });

// The dialog works on a copy: a move shows at once, but Cancel leaves the caller's list, its order
// and its numbers as they were (values are packed by position, so a move the caller does not know
// of would put them under other fields).
TEST_F(CustomFieldsDialogTest, CancelLeavesTheCallersListAsItWas)
{
    QuestionAnswerer answerer(QMessageBox::Yes);
    // Numbers 10 to 12 instead of 0 to 2, so that renumbering by position cannot go unnoticed.
    for (int i = 0; i < fields->Count(); ++i)
        fields->Get(i)->SetIndex(10 + i);
    QStringList listAfterMove;
    QStringList rowsAfterMove;
    qint32 focusedAfterMove = 0;
    const bool result = manage([&](TContFieldsDialog *dialog) {
        selectRows(dialog, {0});
        QTest::mouseClick(dialog->MoveDownBtn, Qt::LeftButton);
        listAfterMove = names(*fields);
        for (const QString &row : rows(dialog))
            rowsAfterMove << row.section(QStringLiteral("  ("), 0, 0);
        // The focus must follow the moved field and not stay on row 0, so that a second click
        // would move the same field on.
        focusedAfterMove = TContFieldsDialog::FieldID(dialog->FieldsVT->currentItem());
        // The move swapped rows 0 and 1, so row 2 is still Packed, which holds no value and is
        // deleted without a question.
        selectRows(dialog, {2});
        QTest::mouseClick(dialog->DeleteBtn, Qt::LeftButton);
        QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
    });
    EXPECT_FALSE(result);
    EXPECT_TRUE(answerer.asked().isEmpty());
    EXPECT_EQ(rowsAfterMove, (QStringList{"Colour", "Room", "Packed"}));
    EXPECT_EQ(listAfterMove, (QStringList{"Room", "Colour", "Packed"})) << "the caller's list is not edited";
    EXPECT_EQ(focusedAfterMove, room);
    EXPECT_EQ(names(*fields), (QStringList{"Room", "Colour", "Packed"}));
    EXPECT_EQ(indexes(), (QList<qint32>{10, 11, 12})) << "no renumbering without OK";
}

// OK numbers the list in its new order, which is the order the caller stores; a removed row in
// between does not stop a move past it.
TEST_F(CustomFieldsDialogTest, OKNumbersTheListInItsNewOrder)
{
    QuestionAnswerer answerer(QMessageBox::Yes);
    for (int i = 0; i < fields->Count(); ++i)
        fields->Get(i)->SetIndex(10 + i);
    const bool result = manage([&](TContFieldsDialog *dialog) {
        selectRows(dialog, {1}); // Colour
        QTest::mouseClick(dialog->DeleteBtn, Qt::LeftButton);
        selectRows(dialog, {1}); // Packed, now next to Room
        QTest::mouseClick(dialog->MoveUpBtn, Qt::LeftButton);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(result);
    EXPECT_EQ(answerer.asked(), QStringList{LangText(615)});
    EXPECT_EQ(names(*fields), (QStringList{"Packed", "Room"}));
    EXPECT_EQ(indexes(), (QList<qint32>{0, 1}));
    // The stored order follows; dropping the deleted field's stored row is the caller's part.
    fields->Store(false);
    // Read back from the database. Colour may still be stored there with its old number 1, which
    // is now Room's number too, so its place means nothing and it is taken out before the order is
    // compared.
    QStringList stored = names(*loadFields());
    stored.removeAll(QStringLiteral("Colour"));
    EXPECT_EQ(stored, (QStringList{"Packed", "Room"}));
}

// A field added in the dialog holds no stored values yet: deleting it asks nothing.
TEST_F(CustomFieldsDialogTest, FieldAddedAndDeletedBeforeOKIsFree)
{
    QuestionAnswerer answerer(QMessageBox::No);
    QStringList afterAdd;
    QStringList afterDelete;
    const bool result = manage([&](TContFieldsDialog *dialog) {
        // Set up before the click on Add, which does not return until the inner dialog has closed.
        // The wait looks for the inner dialog's class, so the outer one, still open, does not set
        // it off.
        onNextDialog<TContFieldDialog>([](TContFieldDialog *define) {
            QTest::keyClicks(define->NameCB->lineEdit(), QStringLiteral("Floor"));
            QTest::mouseClick(define->OKBtn, Qt::LeftButton);
            // Closes the inner dialog if OK was refused, so the test fails at its checks instead
            // of hanging.
            if (define->isVisible())
                define->reject();
        });
        QTest::mouseClick(dialog->AddBtn, Qt::LeftButton);
        afterAdd = rows(dialog);
        QTest::mouseClick(dialog->DeleteBtn, Qt::LeftButton); // the new row has the focus
        afterDelete = rows(dialog);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(result);
    EXPECT_TRUE(answerer.asked().isEmpty());
    // Stops here if the row is missing, because the next line reads index 3.
    ASSERT_EQ(afterAdd.size(), 4);
    // No kind was chosen in the inner dialog, so this also checks that a new field starts as text.
    EXPECT_EQ(afterAdd[3], "Floor  (" + LangTextPart(658, 0) + ")");
    EXPECT_EQ(afterDelete, afterAdd.mid(0, 3));
    EXPECT_EQ(names(*fields), (QStringList{"Room", "Colour", "Packed"}));
}

// A double click edits the row's field.
TEST_F(CustomFieldsDialogTest, DoubleClickEditsTheField)
{
    QStringList afterEdit;
    const bool result = manage([&](TContFieldsDialog *dialog) {
        onNextDialog<TContFieldDialog>([](TContFieldDialog *define) {
            define->NameEd->setText(QStringLiteral("Rooms"));
            QTest::mouseClick(define->OKBtn, Qt::LeftButton);
            if (define->isVisible())
                define->reject();
        });
        // The item's rectangle is in viewport coordinates, so the clicks go to the viewport and
        // not to the tree itself.
        QTreeWidgetItem *item = dialog->FieldsVT->topLevelItem(0);
        const QPoint centre = dialog->FieldsVT->visualItemRect(item).center();
        // The view reports a double click only on the item that was pressed before it, so a plain
        // click comes first.
        QTest::mouseClick(dialog->FieldsVT->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(dialog->FieldsVT->viewport(), Qt::LeftButton, {}, centre);
        afterEdit = rows(dialog);
        QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
    });
    EXPECT_FALSE(result);
    ASSERT_FALSE(afterEdit.isEmpty());
    EXPECT_EQ(afterEdit[0], "Rooms  (" + LangTextPart(658, 0) + ")");
    // Looked up by id, because the name is what the edit changed.
    EXPECT_EQ(fields->FindField(room)->Name(), QStringLiteral("Room")) << "Cancel drops the edit too";
}

class CustomFieldsScreenshotTest : public CustomFieldsDialogTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(CustomFieldsScreenshotTest, ThreeFields)
{
    const bool dark = GetParam();
    // Set before the dialog is built, so that it opens in this look; the fixture's TearDown goes
    // back to the light one.
    ApplyProgramLook(dark);
    QString path;
    manage([&](TContFieldsDialog *dialog) {
        // The middle row has a neighbour on both sides, so the picture shows the buttons for a row
        // that can move either way.
        selectRows(dialog, {1});
        path = qrvltest::saveScreenshot(dialog, dark ? QStringLiteral("custom_fields_dialog_dark")
                                                     : QStringLiteral("custom_fields_dialog"));
        dialog->reject();
    });
    // Checks that a picture was written, not what it shows. The two looks use different file
    // names, so neither overwrites the other.
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Looks, CustomFieldsScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
