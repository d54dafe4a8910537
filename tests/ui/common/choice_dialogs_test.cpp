/*
 * Checks two small modal dialogs, a choice between radio buttons and a login form. The layout is
 * measured on TRBDialog objects that are not shown, and the behaviour is tested through
 * ChooseRadioOption, ChooseRadioOptionSimple and AskLogin. These return true for OK and write
 * their answers to the variables passed in, which Cancel leaves as they were. The user's actions
 * are given to onNextModal before each such call and run while the dialog is open. One radio
 * question also reads and saves a setting, so its test works on shared state.
 */
#include "ui/common/choice_dialogs.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "modal_helper.h"
#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using qrvltest::onNextModal;

// Finds an option by its object name, counted from Option0; the result is null if there is no such
// button.
QRadioButton *option(TRBDialog *d, int i)
{
    return d->RadioGroup1->findChild<QRadioButton *>(QStringLiteral("Option%1").arg(i));
}

// Clicks the option's circle, as a user does.
void clickOption(TRBDialog *d, int i)
{
    QRadioButton *radio = option(d, i);
    // The point lies near the left edge, because a radio button need not react to a click on the
    // empty space after its text.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
}

TEST(RadioDialogTest, SizesItselfToItsOptions)
{
    TRBDialog dialog;
    const QStringList five{"One", "Two", "Three", "Four", "Five"};
    dialog.SetOptions(five, QString());
    const QFontMetrics metrics(dialog.font());
    // Each option takes the height of the font plus 15 pixels.
    EXPECT_EQ(dialog.RadioGroup1->height(), 5 * (metrics.height() + 15));
    EXPECT_EQ(dialog.width(), 289);
    // The dialog is not shown, so isVisible() would be false for any child; isVisibleTo() tells
    // whether the label would appear with it.
    EXPECT_FALSE(dialog.Label1->isVisibleTo(&dialog));
    // Every option lies inside the group, one below the other.
    for (int i = 0; i < 5; ++i) {
        QRadioButton *radio = option(&dialog, i);
        ASSERT_NE(radio, nullptr);
        EXPECT_LE(radio->geometry().bottom(), dialog.RadioGroup1->height());
        if (i > 0)
            EXPECT_GE(radio->y(), option(&dialog, i - 1)->geometry().bottom());
    }
    EXPECT_GT(dialog.OKBtn->y(), dialog.RadioGroup1->geometry().bottom());

    TRBDialog wide;
    const QString longOption(120, QLatin1Char('m'));
    wide.SetOptions({"Short", longOption}, QString());
    EXPECT_EQ(wide.width(), QFontMetrics(wide.font()).horizontalAdvance(longOption) + 48);

    // The width is the longest text plus 48, but at least the first argument: 200 + 48 = 248 stays
    // at 289, while 300 + 48 = 348 goes beyond it. The height below is 3 * (16 + 15) = 93.
    EXPECT_EQ(RadioDialogClientWidth(289, {100, 200}), 289);
    EXPECT_EQ(RadioDialogClientWidth(289, {100, 300}), 348);
    EXPECT_EQ(RadioGroupHeight(3, 16), 93);
}

TEST(RadioDialogTest, TextGoesAboveTheGroup)
{
    TRBDialog plain;
    plain.SetOptions({"A", "B"}, QString());
    TRBDialog withText;
    withText.SetOptions({"A", "B"},
                        "How should the message be saved? The choice applies to every selected message.");
    EXPECT_TRUE(withText.Label1->isVisibleTo(&withText));
    // The text adds its own height and a gap of 10 pixels, and nothing else may grow.
    EXPECT_EQ(withText.height(), plain.height() + withText.Label1->height() + 10);
    // In Qt bottom() is the last row inside the rectangle, so 1 leads to the first row below it
    // and 10 is the gap.
    EXPECT_EQ(withText.RadioGroup1->y(), withText.Label1->geometry().bottom() + 1 + 10);
}

TEST(RadioDialogTest, OKReturnsTheChoiceCancelLeavesTheIndex)
{
    const QStringList options{"Save as EML file", "Save as text", "Save as HTML"};
    QString groupShown;
    int startedAt = -1;
    onNextModal<TRBDialog>([&](TRBDialog *d) {
        groupShown = d->RadioGroup1->title();
        startedAt = d->ItemIndex();
        qrvltest::saveScreenshot(d, "radio_dialog");
        clickOption(d, 2);
        d->OKBtn->click();
    });
    // Goes in as 1 and comes out as 2, so the starting option and the chosen one can't be
    // confused.
    int index = 1;
    ASSERT_TRUE(ChooseRadioOption(nullptr, "Save message", "How should the selected message be saved?",
                                  "Format", options, index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(startedAt, 1);
    EXPECT_EQ(groupShown, "Format");

    onNextModal<TRBDialog>([&](TRBDialog *d) {
        clickOption(d, 0);
        d->CancelBtn->click();
    });
    // Option 0 is clicked before Cancel, so an index still at 1 shows that the click was dropped.
    index = 1;
    EXPECT_FALSE(ChooseRadioOptionSimple(nullptr, "Save message", options, index));
    EXPECT_EQ(index, 1);
}

TEST(RadioDialogTest, AddFilesQuestionOpensOnTheRememberedChoice)
{
    struct Case
    {
        bool stored;
        int passed;
        int expectedStart;
        int chosen;
        bool ok;
        bool storedAfter;
    };
    // A stored true opens on option 0 and false on option 1. The index passed in is the other one
    // in each case, so a right start can only come from the setting. OK saves the new choice, and
    // Cancel keeps both the setting and the index.
    const Case cases[] = {
        {true, 1, 0, 1, true, false},
        {false, 0, 1, 0, true, true},
        {true, 1, 0, 1, false, true},
        {false, 0, 1, 0, false, false},
    };
    for (const Case &c : cases) {
        Settings::Options.AddAttachmentByDefault = c.stored;
        int started = -1;
        onNextModal<TRBDialog>([&](TRBDialog *d) {
            started = d->ItemIndex();
            clickOption(d, c.chosen);
            (c.ok ? d->OKBtn : d->CancelBtn)->click();
        });
        int index = c.passed;
        // Compared with the plain call in the test before, only the caption and the options
        // differ, so the remembered choice hangs on those.
        EXPECT_EQ(ChooseRadioOptionSimple(nullptr, LangText(2322), {"Copies", "Links"}, index), c.ok);
        EXPECT_EQ(started, c.expectedStart);
        EXPECT_EQ(index, c.ok ? c.chosen : c.passed);
        EXPECT_EQ(Settings::Options.AddAttachmentByDefault, c.storedAfter);
    }
    // The setting outlives this test, so it is left at a fixed value.
    Settings::Options.AddAttachmentByDefault = false;
}

TEST(LoginDialogTest, EmptyPasswordStartsDisabledAndUnticked)
{
    // Each flag starts at the opposite of what is expected, so a callback that did not run makes
    // the checks fail.
    bool okAtStart = true, remembered = true, okAfterUser = true, okAfterBoth = false;
    QString labelUser, labelPassword, rememberText;
    onNextModal<TLoginDialog>([&](TLoginDialog *d) {
        okAtStart = d->OKBtn->isEnabled();
        remembered = d->RemembCB->isChecked();
        labelUser = d->Label1->text();
        labelPassword = d->Label2->text();
        rememberText = d->RemembCB->text();
        // The name "alice" is replaced by "b", which leaves OK off because the password is still
        // empty. The single letter typed there switches it on.
        d->LoginEd->clear();
        QTest::keyClicks(d->LoginEd, "b");
        okAfterUser = d->OKBtn->isEnabled();
        QTest::keyClicks(d->PasswordEd, "p");
        okAfterBoth = d->OKBtn->isEnabled();
        qrvltest::saveScreenshot(d, "login_dialog");
        d->OKBtn->click();
    });
    QString user = "alice", password;
    // Passed as true, yet the box opens unticked: the empty password decides. The user doesn't
    // touch the box, so false comes back.
    bool remember = true;
    ASSERT_TRUE(AskLogin("db.example.org:/srv/mail.qrvl", "Server login", user, password, remember));
    EXPECT_FALSE(okAtStart);
    EXPECT_FALSE(remembered);
    EXPECT_FALSE(okAfterUser);
    EXPECT_TRUE(okAfterBoth);
    EXPECT_EQ(user, "b");
    EXPECT_EQ(password, "p");
    EXPECT_FALSE(remember);
    EXPECT_EQ(labelUser, LangText(97));
    EXPECT_EQ(labelPassword, LangText(91));
    EXPECT_EQ(rememberText, LangText(94));
}

TEST(LoginDialogTest, GivenPasswordTicksRememberAndCancelWritesNothing)
{
    bool remembered = false, okAtStart = false;
    QString caption, group;
    onNextModal<TLoginDialog>([&](TLoginDialog *d) {
        remembered = d->RemembCB->isChecked();
        okAtStart = d->OKBtn->isEnabled();
        caption = d->windowTitle();
        group = d->GroupBox1->title();
        // Adds to the password already in the field; after Cancel the caller must still have
        // "old".
        QTest::keyClicks(d->PasswordEd, "more");
        d->CancelBtn->click();
    });
    QString user = "alice", password = "old";
    // The reverse of the test above: passed as false, but the given password ticks the box. Cancel
    // then leaves the variable at false.
    bool remember = false;
    EXPECT_FALSE(AskLogin("Cloud", "Account", user, password, remember));
    EXPECT_TRUE(remembered);
    EXPECT_TRUE(okAtStart);
    EXPECT_EQ(caption, "Cloud");
    EXPECT_EQ(group, "Account");
    EXPECT_EQ(user, "alice");
    EXPECT_EQ(password, "old");
    EXPECT_FALSE(remember);
}

} // namespace
