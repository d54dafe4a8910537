/*
 * Drives the check list dialog through ChooseCheckListValues, from a comma-separated value to
 * ticks and back to a value. That call blocks while the dialog is open, so each test first
 * registers a handler with onNextModal, and the handler acts on the dialog and closes it. What the
 * handler sees is copied out and checked after the call has returned. The tests share one list of
 * four values, one of which contains a comma.
 */
#include "modules/contacts/dialogs/check_list_dialog.h"
#include "modules/contacts/dialogs/custom_field_dialogs.h"

#include "tests/common/accessible_tree.h"
#include "tests/common/screenshot.h"
#include "tests/ui/common/modal_helper.h"

#include "app/widgets/window_look.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// A copy of what the dialog showed, taken while it is open so that the checks need no dialog.
// Shown stays false when the handler did not run.
struct CheckListSeen
{
    bool Shown = false;
    QString Title;
    QStringList Items;
    QStringList Ticked;
    QStringList Unnamed;
};

CheckListSeen checkListLook(TCheckListDialog *Dialog)
{
    CheckListSeen seen;
    seen.Shown = true;
    seen.Title = Dialog->windowTitle();
    for (int i = 0; i < Dialog->ListCLB->count(); ++i) {
        seen.Items << Dialog->ListCLB->item(i)->text();
        if (Dialog->ListCLB->item(i)->checkState() == Qt::Checked)
            seen.Ticked << Dialog->ListCLB->item(i)->text();
    }
    seen.Unnamed = qrvltest::unnamedControls(QAccessible::queryAccessibleInterface(Dialog));
    return seen;
}

// The quotes keep "Smith, John" together, so this splits into four values and not five.
const QString checkListValues = QStringLiteral("kitchen,hall,\"Smith, John\",attic");

// The user ticks by the keyboard and confirms: the value is the ticked ones in list order.
TEST(CheckListDialogTest, TicksByKeyAndJoinsInListOrder)
{
    CheckListSeen seen;
    qrvltest::onNextModal<TCheckListDialog>([&](TCheckListDialog *dialog) {
        seen = checkListLook(dialog);
        dialog->ListCLB->setFocus();
        dialog->ListCLB->setCurrentRow(0);
        QTest::keyClick(dialog->ListCLB, Qt::Key_Space); // kitchen on
        dialog->ListCLB->setCurrentRow(1);
        QTest::keyClick(dialog->ListCLB, Qt::Key_Space); // hall off
        dialog->ListCLB->setCurrentRow(2);
        QTest::keyClick(dialog->ListCLB, Qt::Key_Space); // the value with a comma on
        // Return is sent to the list and not to the OK button, so this also proves that the dialog
        // confirms from the keyboard.
        QTest::keyClick(dialog->ListCLB, Qt::Key_Return);
        // If the key did not close the dialog, reject it, so that the test fails on the returned
        // false instead of hanging in the modal loop.
        if (dialog->isVisible())
            dialog->reject();
    });
    // Case and order differ from the list on purpose: "ATTIC, Hall" must still tick hall and
    // attic. After the three key presses kitchen and "Smith, John" are on and hall is off, and the
    // result takes the spelling and the order of the list.
    QString value = QStringLiteral("ATTIC, Hall");
    ASSERT_TRUE(ChooseCheckListValues(nullptr, QStringLiteral("Rooms"), checkListValues, value));
    ASSERT_TRUE(seen.Shown);
    EXPECT_EQ(seen.Title, QStringLiteral("Rooms"));
    EXPECT_EQ(seen.Items, (QStringList{"kitchen", "hall", "Smith, John", "attic"}));
    EXPECT_EQ(seen.Ticked, (QStringList{"hall", "attic"}));
    EXPECT_TRUE(seen.Unnamed.isEmpty()) << seen.Unnamed.join(u'\n').toStdString();
    EXPECT_EQ(value, QStringLiteral("kitchen, \"Smith, John\", attic"));

    // Quoted, the value with a comma is found again.
    qrvltest::onNextModal<TCheckListDialog>([&](TCheckListDialog *dialog) {
        // The value written by the first round is read back here. Confirming without a change must
        // return the same text.
        seen = checkListLook(dialog);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject();
    });
    ASSERT_TRUE(ChooseCheckListValues(nullptr, QStringLiteral("Rooms"), checkListValues, value));
    EXPECT_EQ(seen.Ticked, (QStringList{"kitchen", "Smith, John", "attic"}));
    EXPECT_EQ(value, QStringLiteral("kitchen, \"Smith, John\", attic"));
}

TEST(CheckListDialogTest, CancelKeepsTheValue)
{
    qrvltest::onNextModal<TCheckListDialog>([](TCheckListDialog *dialog) {
        // Ticks another value first, so that Escape has a change to throw away.
        dialog->ListCLB->item(0)->setCheckState(Qt::Checked);
        QTest::keyClick(dialog->ListCLB, Qt::Key_Escape);
        if (dialog->isVisible())
            dialog->reject();
    });
    QString value = QStringLiteral("hall");
    EXPECT_FALSE(ChooseCheckListValues(nullptr, QStringLiteral("Rooms"), checkListValues, value));
    EXPECT_EQ(value, QStringLiteral("hall"));
}

TEST(CheckListDialogTest, NothingTickedGivesAnEmptyValue)
{
    qrvltest::onNextModal<TCheckListDialog>([](TCheckListDialog *dialog) {
        // Unticks hall, the one value that was on. The call still returns true, so callers must
        // tell an empty choice from a cancelled one by the result and not by the text.
        dialog->ListCLB->item(1)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject();
    });
    QString value = QStringLiteral("hall");
    EXPECT_TRUE(ChooseCheckListValues(nullptr, QStringLiteral("Rooms"), checkListValues, value));
    EXPECT_TRUE(value.isEmpty());
}

class CheckListScreenshotTest : public ::testing::TestWithParam<bool>
{
protected:
    // The look applies to the whole program, so it is set back to light here, where it also
    // happens after a failed test. Otherwise the dark look would carry over into later tests.
    void TearDown() override { ApplyProgramLook(false); }
};

TEST_P(CheckListScreenshotTest, TwoOfFourTicked)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    QString path;
    qrvltest::onNextModal<TCheckListDialog>([&](TCheckListDialog *dialog) {
        path = qrvltest::saveScreenshot(dialog, dark ? QStringLiteral("check_list_dialog_dark")
                                                     : QStringLiteral("check_list_dialog"));
        dialog->reject();
    });
    QString value = QStringLiteral("hall, attic");
    ChooseCheckListValues(nullptr, QStringLiteral("Rooms"), checkListValues, value);
    // The path stays empty if the handler did not run, and then this check fails as well.
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Looks, CheckListScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             // Names the two runs Light and Dark in place of the index that would
                             // otherwise end the test name.
                             return info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
