/*
 * Runs AskRadioChoice against a table of cases and checks both what its modal dialog shows and
 * what the call hands back. The call does not return while the dialog is open, so a test first
 * registers a callback with onNextModal; the callback reads the dialog, operates it and closes it.
 * The collected values are compared after the call has returned. A further test measures the
 * layout with long texts, and a last one saves a picture in the light and the dark look.
 */
#include "modules/contacts/dialogs/radio_choice_dialog.h"

#include "tests/common/accessible_tree.h"
#include "tests/common/screenshot.h"
#include "tests/ui/common/modal_helper.h"

#include "app/core/language.h"
#include "app/widgets/window_look.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// How a case ends the dialog: the first two values accept the answer, the last two abandon it.
enum class RadioChoiceClose { OKClick, EnterKey, CancelClick, EscapeKey };

// One table row: the arguments for AskRadioChoice, what the dialog should show at first, what the
// user does, and what should come back.
struct RadioChoiceCase
{
    const char *Name;
    // The answers in one string, separated by \n or \r\n; a break at the end adds no further
    // answer.
    const char *Options;
    // May lie outside the answers: -1, 7, or 2 with two answers should preselect the first one.
    int ChoiceIn;
    bool ShowApplyToAll;
    int Preselected; // the answer checked when the dialog shows
    int Click;       // the answer the user clicks, -1 none
    // Done by a mouse click, so a row that sets this also needs ShowApplyToAll.
    bool TickApplyToAll;
    RadioChoiceClose Close;
    bool Result;
    // Index of the answer, plus 100 with the box ticked; after Cancel or Escape it equals
    // ChoiceIn.
    int ChoiceOut;
};

// ApplyToAllAdds100 starts at 0, clicks answer 1 and ticks the box, so 1 + 100 = 101 comes back.
// EarlierApplyToAllNotRead passes such a 101 in again: it is not split into answer and tick, so
// the first answer is preselected, the box is clear and 0 comes back.
const RadioChoiceCase radioChoiceCases[] = {
    {"TwoKeepFirst", "Only this\nAll", 0, false, 0, -1, false, RadioChoiceClose::OKClick, true, 0},
    {"TwoSecondPreselected", "Only this\nAll", 1, false, 1, -1, false, RadioChoiceClose::EnterKey, true, 1},
    {"TwoNoThirdToPreselect", "Only this\nAll", 2, false, 0, -1, false, RadioChoiceClose::OKClick, true, 0},
    {"TwoTrailingBreak", "Only this\r\nAll\r\n", 0, false, 0, 1, false, RadioChoiceClose::OKClick, true, 1},
    {"ThreeThirdPreselected", "This\r\nFollowing\r\nAll", 2, false, 2, -1, false, RadioChoiceClose::OKClick,
     true, 2},
    {"ThreeOtherChosen", "This\nFollowing\nAll", 0, false, 0, 2, false, RadioChoiceClose::OKClick, true, 2},
    {"ThreeBackToFirst", "This\nFollowing\nAll", 2, false, 2, 0, false, RadioChoiceClose::EnterKey, true, 0},
    {"NegativeChoice", "This\nFollowing\nAll", -1, false, 0, -1, false, RadioChoiceClose::OKClick, true, 0},
    {"ChoiceBeyondAnswers", "This\nFollowing\nAll", 7, false, 0, -1, false, RadioChoiceClose::OKClick, true,
     0},
    {"EarlierApplyToAllNotRead", "This\nFollowing\nAll", 101, true, 0, -1, false, RadioChoiceClose::OKClick,
     true, 0},
    {"ApplyToAllAdds100", "Only this\nAll", 0, true, 0, 1, true, RadioChoiceClose::OKClick, true, 101},
    {"ApplyToAllOnFirst", "This\nFollowing\nAll", 0, true, 0, -1, true, RadioChoiceClose::EnterKey, true,
     100},
    {"ApplyToAllShownNotTicked", "This\nFollowing\nAll", 2, true, 2, -1, false, RadioChoiceClose::OKClick,
     true, 2},
    {"CancelKeepsChoice", "This\nFollowing\nAll", 1, true, 1, 2, true, RadioChoiceClose::CancelClick, false,
     1},
    {"EscapeKeepsChoice", "Only this\nAll", 1, false, 1, 0, false, RadioChoiceClose::EscapeKey, false, 1},
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the bytes of the struct.
void PrintTo(const RadioChoiceCase &c, std::ostream *os)
{
    *os << c.Name;
}

// What the user saw while the dialog was up.
struct RadioChoiceSeen
{
    // Stays false when no dialog came up; the other members then mean nothing.
    bool Shown = false;
    QString Title;
    QString Text;
    QStringList Answers; // captions of the shown answers
    // -1 stands for no checked answer.
    int Checked = -1;
    bool BoxShown = false;
    bool BoxTicked = false;
    QString BoxText;
    QStringList Layout;  // layout faults
    QStringList Unnamed; // controls a screen reader cannot name
    // Taken before the fallback reject, so it tells whether the case's own click or key closed the
    // dialog.
    bool Closed = false;
};

// The index must be 0 to 2; it is not checked here.
QRadioButton *radioChoiceAnswer(TRBDialog2 *dialog, int index)
{
    QRadioButton *const buttons[] = {dialog->RadioButton1, dialog->RadioButton2, dialog->RadioButton3};
    return buttons[index];
}

// Controls that overlap, leave the window or show their text cut off.
QStringList radioChoiceLayoutFaults(TRBDialog2 *dialog)
{
    QStringList faults;
    // geometry() is relative to the parent widget, so these parts are measured against the dialog,
    // and the answers further down against Panel1.
    const QList<QWidget *> parts = {dialog->Image1,       dialog->Label1, dialog->Panel1,
                                    dialog->ApplyToAllCB, dialog->OKBtn,  dialog->CancelBtn};
    QList<QWidget *> shown;
    for (QWidget *part : parts)
        if (part->isVisible())
            shown << part;
    for (QWidget *part : shown) {
        if (!dialog->rect().contains(part->geometry()))
            faults << part->objectName() + QStringLiteral(" leaves the window");
        // Comparing the pointers lets each pair through once and keeps a part from being compared
        // with itself.
        for (QWidget *other : shown)
            if (part < other && part->geometry().intersects(other->geometry()))
                faults << part->objectName() + QStringLiteral(" overlaps ") + other->objectName();
    }
    for (int i = 0; i < 3; ++i) {
        QRadioButton *answer = radioChoiceAnswer(dialog, i);
        if (answer->isVisible() && !dialog->Panel1->rect().contains(answer->geometry()))
            faults << answer->objectName() + QStringLiteral(" leaves its panel");
        if (answer->isVisible() && answer->width() < answer->sizeHint().width())
            faults << answer->objectName() + QStringLiteral(" is cut off");
    }
    // The question wraps, so the height it needs depends on the width it was given.
    if (dialog->Label1->height() < dialog->Label1->heightForWidth(dialog->Label1->width()))
        faults << QStringLiteral("the question is cut off");
    return faults;
}

void radioChoiceClick(QAbstractButton *button)
{
    // On the indicator: a wide button takes clicks only on its indicator and caption.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Sends the key where a real key press would land: to the focused widget. Without focus, or with
// the focus in another window, the dialog itself gets it.
void radioChoiceKey(TRBDialog2 *dialog, Qt::Key key)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && dialog->isAncestorOf(focus) ? focus : dialog, key);
}

class RadioChoiceTest : public ::testing::TestWithParam<RadioChoiceCase>
{
};

TEST_P(RadioChoiceTest, AnswersAsTheUserChose)
{
    const RadioChoiceCase &c = GetParam();
    const QString text = QStringLiteral("Do you want to change only this occurrence or the whole series?");
    RadioChoiceSeen seen;
    // Has to be registered before AskRadioChoice, which blocks. The captured locals stay alive
    // because that call returns within this test.
    qrvltest::onNextModal<TRBDialog2>([&](TRBDialog2 *dialog) {
        // All of the state is read before the first click, so Checked is the preselected answer
        // and BoxTicked the box's initial state.
        seen.Shown = true;
        seen.Title = dialog->windowTitle();
        seen.Text = dialog->Label1->text();
        for (int i = 0; i < 3; ++i) {
            QRadioButton *answer = radioChoiceAnswer(dialog, i);
            if (answer->isVisible())
                seen.Answers << answer->text();
            if (answer->isChecked())
                seen.Checked = i;
        }
        seen.BoxShown = dialog->ApplyToAllCB->isVisible();
        seen.BoxTicked = dialog->ApplyToAllCB->isChecked();
        seen.BoxText = dialog->ApplyToAllCB->text();
        seen.Layout = radioChoiceLayoutFaults(dialog);
        seen.Unnamed = qrvltest::unnamedControls(QAccessible::queryAccessibleInterface(dialog));

        if (c.Click >= 0)
            radioChoiceClick(radioChoiceAnswer(dialog, c.Click));
        if (c.TickApplyToAll)
            radioChoiceClick(dialog->ApplyToAllCB);
        switch (c.Close) {
        case RadioChoiceClose::OKClick:
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
            break;
        case RadioChoiceClose::CancelClick:
            QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
            break;
        case RadioChoiceClose::EnterKey:
            radioChoiceKey(dialog, Qt::Key_Return);
            break;
        case RadioChoiceClose::EscapeKey:
            radioChoiceKey(dialog, Qt::Key_Escape);
            break;
        }
        seen.Closed = !dialog->isVisible();
        if (!seen.Closed)
            dialog->reject(); // so that a failing case cannot hang the run
    });

    // The argument is both read and written, so the case's const value is copied first.
    int choice = c.ChoiceIn;
    const bool result = AskRadioChoice(QStringLiteral("Change a repeating event"), text,
                                       QString::fromUtf8(c.Options), choice, c.ShowApplyToAll);

    // Fatal, because without a dialog the comparisons below would run on default values.
    ASSERT_TRUE(seen.Shown);
    EXPECT_TRUE(seen.Closed) << "the dialog stayed open";
    EXPECT_EQ(seen.Title, QStringLiteral("Change a repeating event"));
    EXPECT_EQ(seen.Text, text);
    // Expected captions are split independently of the dialog: "Only this\r\nAll\r\n" gives two
    // lines, as SkipEmptyParts drops the empty piece after the last break.
    const QStringList lines =
        QString::fromUtf8(c.Options).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    EXPECT_EQ(seen.Answers, lines);
    EXPECT_EQ(seen.Checked, c.Preselected);
    EXPECT_EQ(seen.BoxShown, c.ShowApplyToAll);
    // Holds for every case, also for ChoiceIn 101 and for those that tick the box later.
    EXPECT_FALSE(seen.BoxTicked);
    EXPECT_EQ(seen.BoxText, LangText(958));
    EXPECT_TRUE(seen.Layout.isEmpty()) << seen.Layout.join(u'\n').toStdString();
    EXPECT_TRUE(seen.Unnamed.isEmpty()) << seen.Unnamed.join(u'\n').toStdString();
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(choice, c.ChoiceOut);
}

INSTANTIATE_TEST_SUITE_P(Cases, RadioChoiceTest, ::testing::ValuesIn(radioChoiceCases),
                         [](const ::testing::TestParamInfo<RadioChoiceCase> &info) {
                             // GoogleTest accepts just letters, digits and underscores here and
                             // needs unique names, which binds the Name column of the table.
                             return std::string(info.param.Name);
                         });

// A question over several lines and long answers: everything stays readable.
TEST(RadioChoiceLayoutTest, LongQuestionAndAnswersFit)
{
    const QString text = QStringLiteral(
        "The event you moved repeats. A change to this occurrence leaves the others where they are, a "
        "change to the following occurrences splits the series in two, and a change to all of them moves "
        "every occurrence, including those in the past, by the same amount of time.");
    const QString options = QStringLiteral("Only this occurrence, leave every other one where it is\n"
                                           "This and all following occurrences of the series\n"
                                           "All occurrences, the ones in the past included");
    QStringList faults;
    int labelLines = 0;
    qrvltest::onNextModal<TRBDialog2>([&](TRBDialog2 *dialog) {
        faults = radioChoiceLayoutFaults(dialog);
        // Whole text lines that fit the label's height; with a height of 50 and a font height of
        // 16 this gives 3.
        labelLines = dialog->Label1->height() / dialog->Label1->fontMetrics().height();
        dialog->reject();
    });
    int choice = 1;
    // The box is requested too, so that it takes part in the overlap check. The dialog is
    // rejected, hence false and an unchanged choice.
    EXPECT_FALSE(AskRadioChoice(QStringLiteral("Move"), text, options, choice, true));
    EXPECT_EQ(choice, 1);
    EXPECT_GE(labelLines, 3);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

class RadioChoiceScreenshotTest : public ::testing::TestWithParam<bool>
{
protected:
    // The look belongs to the whole program, so it goes back to light for the tests that follow,
    // also after a failure.
    void TearDown() override { ApplyProgramLook(false); }
};

TEST_P(RadioChoiceScreenshotTest, ThreeAnswersWithApplyToAll)
{
    const bool dark = GetParam();
    // Set before the dialog is created, so that it is built in the look under test.
    ApplyProgramLook(dark);
    QString path;
    qrvltest::onNextModal<TRBDialog2>([&](TRBDialog2 *dialog) {
        path = qrvltest::saveScreenshot(dialog, dark ? QStringLiteral("radio_choice_dialog_dark")
                                                     : QStringLiteral("radio_choice_dialog"));
        dialog->reject();
    });
    int choice = 1;
    AskRadioChoice(
        QStringLiteral("Delete a repeating event"),
        QStringLiteral("This event repeats. Which occurrences do you want to delete?"),
        QStringLiteral("Only this occurrence\nThis and all following occurrences\nAll occurrences"), choice,
        true);
    // The path stays empty when no dialog appeared, and the check then fails as well.
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Looks, RadioChoiceScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
