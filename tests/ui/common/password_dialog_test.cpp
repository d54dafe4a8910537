/*
 * Drives the real password dialog through AskPasswordFor and checks what is returned, what is
 * remembered and for how long. The ask call blocks in the dialog's event loop, so each test first
 * queues an answer with onNextModal and then asks. Where no prompt may appear, a ModalCounter
 * cancels and counts any that does. Remembered passwords and the clock are global: the fixture
 * clears the former and replaces the latter with a time that moves only when a test changes it.
 */
#include "ui/common/password_dialog.h"

#include "app/core/language.h"
#include "modal_helper.h"
#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using qrvltest::ModalCounter;
using qrvltest::onNextModal;

// TDateTime counts in days, so a minute is 1/1440 of one; nine minutes come to 0.00625.
constexpr TDateTime Minute = 1.0 / 1440;

// Gives each test an empty store of remembered passwords and a clock it can set, and puts the
// previous clock back at the end.
class PasswordDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearRememberedPasswords();
        m_savedClock = PasswordClock;
        // The clock reads m_now through this fixture, so TearDown has to replace it before the
        // fixture is destroyed.
        PasswordClock = [this] { return m_now; };
    }
    void TearDown() override
    {
        PasswordClock = m_savedClock;
        ClearRememberedPasswords();
    }

    // Answers the next prompt with Typed, the remember box and the period, then OK.
    void answerNext(const QString &Typed, bool Remember, int Period = 0)
    {
        // Captures by value: the handler runs later, inside the dialog's loop, when the arguments
        // of answerNext are gone.
        onNextModal<TPasswordDialog>([=](TPasswordDialog *d) {
            // The box opens with the caller's current password in it, and typing would add to
            // that.
            d->PasswordEd->clear();
            QTest::keyClicks(d->PasswordEd, Typed);
            d->RemembCB->setChecked(Remember);
            // The remember box is set first; the period is chosen only if its list is visible by
            // then.
            if (d->RemTimeCB->isVisible())
                d->RemTimeCB->setCurrentIndex(Period);
            d->OKBtn->click();
        });
    }

    TDateTime m_now = 46000.5;
    std::function<TDateTime()> m_savedClock;
};

TEST_F(PasswordDialogTest, RememberedPasswordLastsItsPeriod)
{
    struct Case
    {
        int period;
        double minutesLater;
        bool asksAgain;
    };
    // Periods 0, 1 and 2 last 10, 600 and 1440 minutes. Each is tried one minute before and one
    // minute after its end, as with 599 and 601.
    const Case cases[] = {{0, 9, false},  {0, 11, true},    {1, 599, false},
                          {1, 601, true}, {2, 1439, false}, {2, 1441, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "period " << c.period << " after " << c.minutesLater << " min");
        ClearRememberedPasswords();
        const TDateTime start = m_now;
        QString password = "initial";
        answerNext("secret", true, c.period);
        ASSERT_TRUE(
            AskPasswordFor("Passphrase of key 1A2B", password, QString(), "1A2B3C4D", false, QString()));
        EXPECT_EQ(password, "secret");

        // Moves only the fake clock, counted from the moment the password was remembered.
        m_now = start + c.minutesLater * Minute;
        password = "initial";
        int shown = 0;
        int periodShown = -1;
        QString boxShown;
        if (c.asksAgain) {
            // The new prompt preselects the period of the expired entry, yet the box shows the
            // caller's own value and not the old password.
            onNextModal<TPasswordDialog>(
                [&](TPasswordDialog *d) {
                    periodShown = d->RemTimeCB->currentIndex();
                    boxShown = d->PasswordEd->text();
                    d->CancelBtn->click();
                },
                &shown);
            EXPECT_FALSE(AskPasswordFor("Passphrase", password, QString(), "1A2B3C4D", false, QString()));
            EXPECT_EQ(shown, 1);
            EXPECT_EQ(periodShown, c.period);
            EXPECT_EQ(boxShown, "initial");
            // Cancelling leaves the caller's string as it was.
            EXPECT_EQ(password, "initial");
        } else {
            // Should a prompt open after all, the counter cancels it, so the test fails instead of
            // hanging.
            ModalCounter counter;
            EXPECT_TRUE(AskPasswordFor("Passphrase", password, QString(), "1A2B3C4D", false, QString()));
            EXPECT_EQ(counter.count(), 0);
            EXPECT_EQ(password, "secret");
        }
        // Back to the start time, so every case measures from the same moment.
        m_now = start;
    }
}

TEST_F(PasswordDialogTest, ABoundedPromptTakesNoMoreBytesThanItsLimit)
{
    struct Case
    {
        const char *Name;
        QString Typed;
        int MaxBytes;
        QString Returned;
    };
    // "é" is two bytes: a limit of five takes "ab" and one "é" more, whatever is typed after.
    const Case cases[] = {
        {"under the limit", "abc", 5, "abc"},
        {"ASCII cut at the limit", "abcdefg", 5, "abcde"},
        {"a two-byte character that would pass the limit is refused", QString::fromUtf8("abéé"), 5,
         QString::fromUtf8("abé")},
        {"no byte limit", QString(10, QChar(0xE9)), 0, QString(10, QChar(0xE9))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        QString password;
        // Typed one character after the other (key clicks know no "é").
        onNextModal<TPasswordDialog>([&](TPasswordDialog *d) {
            // One insert per character lets the limit act on each step, as it would with typing.
            for (const QChar ch : c.Typed)
                d->PasswordEd->insert(QString(ch));
            d->OKBtn->click();
        });
        ASSERT_TRUE(
            AskPasswordFor("Master password", password, QString(), QString(), false, QString(), c.MaxBytes));
        EXPECT_EQ(password, c.Returned);
    }
    // A first value over the limit is not offered for editing.
    QString password = QString(6, QLatin1Char('z'));
    QString shownFirst;
    onNextModal<TPasswordDialog>([&](TPasswordDialog *d) {
        shownFirst = d->PasswordEd->text();
        qrvltest::saveScreenshot(d, "password_dialog_bounded");
        d->CancelBtn->click();
    });
    EXPECT_FALSE(AskPasswordFor("Master password for the passwords on the phone:", password, "My phone",
                                QString(), false, QString(), 5));
    EXPECT_EQ(shownFirst, QString());
}

// Entries are found by comparing the text of the key, so forgetting one key must not let another
// inherit its password or its place.
TEST_F(PasswordDialogTest, KeysAreTextsNotObjects)
{
    QString password;
    answerNext("first", true);
    ASSERT_TRUE(AskPasswordFor(QString(), password, QString(), "AAAA1111", false, QString()));

    // Another key, even one asked for right after the first was forgotten, gets its own prompt.
    ForgetPassword("AAAA1111");
    // -1 means that no entry has this key.
    EXPECT_EQ(FindRememberedPassword("AAAA1111"), -1);
    answerNext("second", true);
    password.clear();
    ASSERT_TRUE(AskPasswordFor(QString(), password, QString(), "BBBB2222", false, QString()));
    EXPECT_EQ(password, "second");
    // The forgotten key has to prompt again even though a different key has been remembered since.
    int shown = 0;
    onNextModal<TPasswordDialog>([](TPasswordDialog *d) { d->CancelBtn->click(); }, &shown);
    EXPECT_FALSE(AskPasswordFor(QString(), password, QString(), "AAAA1111", false, QString()));
    EXPECT_EQ(shown, 1);

    // The same key text from any caller finds the same entry.
    const QString sameKey = QStringLiteral("BBBB") + QStringLiteral("2222");
    ModalCounter counter;
    password.clear();
    EXPECT_TRUE(AskPasswordFor(QString(), password, QString(), sameKey, false, QString()));
    EXPECT_EQ(password, "second");
    EXPECT_EQ(counter.count(), 0);
}

// With an empty key there is nothing to store a password under, so the remember box is hidden and
// ticking it has no effect.
TEST_F(PasswordDialogTest, EmptyKeyNeverRemembers)
{
    // Starts as the opposite of the expected value, so a handler that never ran cannot pass the
    // check.
    bool checkBoxVisible = true;
    onNextModal<TPasswordDialog>([&](TPasswordDialog *d) {
        checkBoxVisible = d->RemembCB->isVisible();
        QTest::keyClicks(d->PasswordEd, "pw");
        // Ticked from code although the user cannot see it, to show that the empty key alone
        // prevents storing.
        d->RemembCB->setChecked(true);
        d->OKBtn->click();
    });
    QString password;
    ASSERT_TRUE(AskPasswordFor("Prompt", password, QString(), QString(), false, QString()));
    EXPECT_FALSE(checkBoxVisible);
    // No list of entries has even been created: the pointer stays null until something is
    // remembered.
    EXPECT_EQ(RememberedPasswords, nullptr);
    EXPECT_EQ(FindRememberedPassword(QString()), -1);
}

// An expired entry causes a prompt but stays in the list, and an OK with the remember box off must
// not alter it.
TEST_F(PasswordDialogTest, OKWithoutRememberLeavesTheExpiredEntry)
{
    QString password;
    answerNext("old", true, 0);
    ASSERT_TRUE(AskPasswordFor(QString(), password, QString(), "K1", false, QString()));
    const TDateTime expires = (*RememberedPasswords)[0].FExpires;
    // Twenty minutes is past the ten of period 0, so the next request prompts.
    m_now += 20 * Minute;
    // Asks for period 2 with the box off; the stored index must stay 0.
    answerNext("new", false, 2);
    ASSERT_TRUE(AskPasswordFor(QString(), password, QString(), "K1", false, QString()));
    EXPECT_EQ(password, "new");
    // Asserted before the entry is read, since the lines below index into the list.
    ASSERT_EQ(RememberedPasswords->size(), 1u);
    EXPECT_EQ((*RememberedPasswords)[0].FPassword, "old");
    EXPECT_EQ((*RememberedPasswords)[0].FExpires, expires);
    EXPECT_EQ((*RememberedPasswords)[0].FPeriodIndex, 0);
}

TEST_F(PasswordDialogTest, ClosingTheDatabaseForgetsEverything)
{
    QString password;
    answerNext("kept", true, 2);
    ASSERT_TRUE(AskPasswordFor(QString(), password, QString(), "K2", false, QString()));
    // Clearing drops the whole list, leaving a null pointer. The clock has not moved and the entry
    // had a day to run, so the prompt that follows can only come from the clearing.
    ClearRememberedPasswords();
    EXPECT_EQ(RememberedPasswords, nullptr);
    int shown = 0;
    onNextModal<TPasswordDialog>([](TPasswordDialog *d) { d->CancelBtn->click(); }, &shown);
    EXPECT_FALSE(AskPasswordFor(QString(), password, QString(), "K2", false, QString()));
    EXPECT_EQ(shown, 1);
}

// OK is enabled for an empty box only when the caller allows an empty password; one typed
// character enables it in either case.
TEST_F(PasswordDialogTest, OKRule)
{
    for (bool allowEmpty : {false, true}) {
        // Set to the wrong answer beforehand, so the check depends on the handler having read the
        // button.
        bool enabledAtStart = !allowEmpty;
        bool enabledAfterTyping = false;
        onNextModal<TPasswordDialog>([&](TPasswordDialog *d) {
            enabledAtStart = d->OKBtn->isEnabled();
            QTest::keyClicks(d->PasswordEd, "x");
            enabledAfterTyping = d->OKBtn->isEnabled();
            d->OKBtn->click();
        });
        QString password;
        ASSERT_TRUE(AskPasswordFor(QString(), password, QString(), QString(), allowEmpty, QString()));
        EXPECT_EQ(enabledAtStart, allowEmpty);
        EXPECT_TRUE(enabledAfterTyping);
        EXPECT_EQ(password, "x");
    }
    EXPECT_FALSE(PasswordOKEnabled(false, QString()));
    EXPECT_TRUE(PasswordOKEnabled(true, QString()));
    // A single space counts as a password; nothing is trimmed.
    EXPECT_TRUE(PasswordOKEnabled(false, QStringLiteral(" ")));
}

TEST_F(PasswordDialogTest, LongPromptWidensTheDialog)
{
    // The step lies between 100 and 101 characters: the first keeps the width of 289, the second
    // gives 360.
    for (auto [length, width] : {std::pair{100, 289}, std::pair{101, 360}}) {
        int shownWidth = 0;
        bool editBelowPrompt = false;
        onNextModal<TPasswordDialog>([&](TPasswordDialog *d) {
            shownWidth = d->width();
            // The edit box must start at least 12 pixels below the prompt, so a wrapped prompt
            // pushes it down.
            editBelowPrompt = d->PasswordEd->y() >= d->Label2->geometry().bottom() + 12;
            d->CancelBtn->click();
        });
        QString password;
        // Swapping one letter for a space keeps the length and gives the text a place to wrap. The
        // result is ignored, as the handler always cancels.
        AskPasswordFor(QString(length, QLatin1Char('w')).replace(7, 1, " "), password, QString(), QString(),
                       false, QString());
        EXPECT_EQ(shownWidth, width) << length;
        EXPECT_TRUE(editBelowPrompt);
    }
}

// Opens three prompts in turn, one with a key, a simple one and one with a note, reading their
// texts while they are open because the dialog is out of reach once the call returns.
TEST_F(PasswordDialogTest, ShowsItsTextsAndScreenshots)
{
    QString captionShown, labelShown, rememberShown;
    QStringList periods;
    onNextModal<TPasswordDialog>([&](TPasswordDialog *d) {
        captionShown = d->windowTitle();
        labelShown = d->Label1->text();
        rememberShown = d->RemembCB->text();
        for (int i = 0; i < d->RemTimeCB->count(); ++i)
            periods << d->RemTimeCB->itemText(i);
        QTest::keyClicks(d->PasswordEd, "passphrase");
        qrvltest::saveScreenshot(d, "password_dialog_key");
        d->CancelBtn->click();
    });
    QString password;
    AskPasswordFor("Enter the passphrase of the OpenPGP key 1A2B3C4D (Alice <alice@example.org>):", password,
                   QString(), "1A2B3C4D", false, QString());
    EXPECT_EQ(captionShown, LangText(90));
    EXPECT_EQ(labelShown, LangText(91));
    EXPECT_EQ(rememberShown, LangText(88));
    // The order matters: the position in this list is the period index stored with an entry.
    EXPECT_EQ(periods, (QStringList{"10 minutes", "10 hours", "1 day"}));

    onNextModal<TPasswordDialog>([&](TPasswordDialog *d) {
        captionShown = d->windowTitle();
        qrvltest::saveScreenshot(d, "password_dialog_simple");
        d->CancelBtn->click();
    });
    AskPasswordSimple(password, "/home/alice/Mail.qrvl");
    // The simple prompt uses the text it is given as the window title.
    EXPECT_EQ(captionShown, "/home/alice/Mail.qrvl");

    onNextModal<TPasswordDialog>([&](TPasswordDialog *d) {
        qrvltest::saveScreenshot(d, "password_dialog_note");
        d->CancelBtn->click();
    });
    AskPasswordFor("The Notes module is locked. Enter the database password to unlock it.", password,
                   QString(), QString(), false,
                   "The password is the one set for this database in its options.");
}

} // namespace
