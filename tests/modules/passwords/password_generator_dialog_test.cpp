// The password generator's window driven as a user drives it: clicks and keys on its controls, the
// program's settings read when it opens and written when the user confirms (modal) or closes it
// (modeless), the copy handed to the main window's clipboard service.

#include "modules/passwords/password_generator_dialog.h"

#include "tests/common/wait_until.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/accessibility.h"
#include "ui/common/main_window_services.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Opens the generator in its modal and its modeless form and compares the password, the settings
// and the copied text with what the clicks and keys should give. The modal call blocks, so a test
// first arms onModalDialog(), whose handler then runs inside the dialog's event loop and must end
// it. Settings and services are shared by the whole program, so the fixture resets them before and
// after a test and deletes generator windows left open. TPassGenDlgSettings::now() copies the
// settings, which lets a test show exactly what was written, or that nothing was.
const QString passGenDlgUpper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString passGenDlgLower = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
const QString passGenDlgDigits = QStringLiteral("0123456789");

// Checks membership alone: a character may be missing or repeated, and an empty text passes, so
// length is a separate check.
bool passGenDlgOnlyFrom(const QString &Text, const QString &Allowed)
{
    return std::all_of(Text.begin(), Text.end(), [&Allowed](QChar c) { return Allowed.contains(c); });
}

// A click where a user clicks a check box: on its indicator (a wide box ignores clicks right of
// its caption).
void passGenDlgClick(QCheckBox *Box)
{
    QStyleOptionButton option;
    // initFrom() takes over the box's rectangle and state, from which the style works out where
    // the indicator lies, in the box's own coordinates.
    option.initFrom(Box);
    const QRect indicator = Box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, Box);
    QTest::mouseClick(Box, Qt::LeftButton, {}, indicator.center());
}

// Selects the whole text of a field and types Text over it.
void passGenDlgRetype(QWidget *Field, const QString &Text)
{
    Field->setFocus();
    QTest::keyClick(Field, Qt::Key_A, Qt::ControlModifier);
    // keyClicks() with an empty text sends no key and would leave the selected text standing, so
    // clearing a field needs Delete.
    if (Text.isEmpty())
        QTest::keyClick(Field, Qt::Key_Delete);
    else
        QTest::keyClicks(Field, Text);
}

// A copy of the settings the window reads and writes, gathered from two groups: the classes and
// the length from PassGen, the rest from Passwords. It is filled by position, here and in the
// tests, and four bools stand in a row, so a changed member order would still compile and mix them
// up.
struct TPassGenDlgSettings
{
    bool Upper, Lower, Numbers, Special;
    int Length;
    QString SpecChars;
    bool Exclude;
    QString Excluded;

    static TPassGenDlgSettings now()
    {
        return {Settings::PassGen.Upper,     Settings::PassGen.Lower,     Settings::PassGen.Numbers,
                Settings::PassGen.Special,   Settings::PassGen.Length,    Settings::Passwords.SpecChars,
                Settings::Passwords.Exclude, Settings::Passwords.Excluded};
    }
    // The defaulted comparison takes in a member added later, but now() has to fill that member as
    // well.
    bool operator==(const TPassGenDlgSettings &) const = default;
};

class PassGenDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettings();
        MainWindowServices().PutPasswordOnClipboard = nullptr;
    }
    void TearDown() override
    {
        // The timer stops when it finds its dialog, so one that is still active means the handler
        // did not run. It is freed before the windows are deleted.
        if (m_waiting) {
            EXPECT_FALSE(m_waiting->isActive()) << "the awaited dialog never opened";
            m_waiting.reset();
        }
        // topLevelWidgets() returns a list of its own, so deleting a window does not disturb the
        // loop.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TPassGenDlg *>(w))
                delete w;
        // A test's function may hold references to that test's local variables, which are gone by
        // now.
        MainWindowServices().PutPasswordOnClipboard = nullptr;
        ResetSettings();
    }

    // Act runs inside the modal generator once it is shown, and must end it.
    void onModalDialog(std::function<void(TPassGenDlg *)> Act)
    {
        // One dialog can be awaited at a time: a new call replaces the timer of the one before.
        m_waiting = std::make_unique<QTimer>();
        QTimer *timer = m_waiting.get();
        timer->setInterval(5);
        // Act is captured by value because this method returns before the handler runs. What Act
        // itself refers to must live until the modal call is over.
        QObject::connect(timer, &QTimer::timeout, [timer, Act] {
            // Looks every 5 ms and does nothing until a visible generator is the active modal
            // window.
            auto *dialog = qobject_cast<TPassGenDlg *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before Act, which sends keys and clicks and may let events run; a second
            // timeout must not start Act again. TearDown also reads the stopped timer as a sign
            // that the dialog came.
            timer->stop();
            Act(dialog);
        });
        timer->start();
    }

    static QList<TPassGenDlg *> openWindows()
    {
        QList<TPassGenDlg *> windows;
        // Hidden windows are left out, so one that has closed but is not yet deleted does not
        // count.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<TPassGenDlg *>(w); dialog && dialog->isVisible())
                windows.append(dialog);
        return windows;
    }

private:
    std::unique_ptr<QTimer> m_waiting;
};

TEST_F(PassGenDialogTest, OKReturnsThePasswordShownAndWritesTheSettings)
{
    QString shown;
    onModalDialog([&shown](TPassGenDlg *Dialog) {
        // Opened from the default settings with a password made from them.
        EXPECT_TRUE(Dialog->UpperCB->isChecked() && Dialog->LowerCB->isChecked() &&
                    Dialog->NumberCB->isChecked() && Dialog->SpecialCB->isChecked());
        EXPECT_EQ(Dialog->CountUD->value(), 10);
        EXPECT_EQ(Dialog->SpecChEd->text(), Settings::Passwords.SpecChars);
        EXPECT_FALSE(Dialog->ExcludeCB->isChecked());
        EXPECT_EQ(Dialog->ExcludeEd->text(), Settings::Passwords.Excluded);
        EXPECT_EQ(Dialog->PassEd->text().size(), 10);
        EXPECT_TRUE(Dialog->OKBtn->isVisible());
        EXPECT_EQ(Dialog->CancelBtn->text(), LangText(11));

        // Each change makes a new password that follows it.
        QString before = Dialog->PassEd->text();
        // Lower case stays off from here to the end, which is why the allowed sets below leave it
        // out.
        passGenDlgClick(Dialog->LowerCB);
        EXPECT_FALSE(Dialog->LowerCB->isChecked());
        // Tells a new password from the old by its text; two of ten characters from four classes
        // hardly ever come out equal.
        EXPECT_NE(Dialog->PassEd->text(), before);
        passGenDlgRetype(Dialog->CountUD, QStringLiteral("24"));
        EXPECT_EQ(Dialog->CountUD->value(), 24);
        EXPECT_EQ(Dialog->PassEd->text().size(), 24);
        before = Dialog->PassEd->text();
        // The doubled character adds nothing to the allowed set, which is ? and #, but the
        // settings must get the text as typed, with both.
        passGenDlgRetype(Dialog->SpecChEd, QStringLiteral("??#"));
        EXPECT_NE(Dialog->PassEd->text(), before);
        EXPECT_TRUE(passGenDlgOnlyFrom(Dialog->PassEd->text(), passGenDlgUpper + passGenDlgDigits + "?#"))
            << Dialog->PassEd->text().toStdString();
        before = Dialog->PassEd->text();
        // A to Y, so that Z alone is left of the upper case once the exclusion is on. Typed while
        // it is off, the text already brings a new password but does not limit it yet.
        passGenDlgRetype(Dialog->ExcludeEd, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));
        EXPECT_NE(Dialog->PassEd->text(), before) << "a new one, the exclusion still off";
        before = Dialog->PassEd->text();
        passGenDlgClick(Dialog->ExcludeCB);
        EXPECT_NE(Dialog->PassEd->text(), before);
        // With the exclusion on, 13 characters remain: Z, the ten digits, ? and #.
        EXPECT_TRUE(passGenDlgOnlyFrom(Dialog->PassEd->text(), "Z" + passGenDlgDigits + "?#"))
            << Dialog->PassEd->text().toStdString();
        before = Dialog->PassEd->text();
        QTest::mouseClick(Dialog->GenerateBtn, Qt::LeftButton);
        EXPECT_NE(Dialog->PassEd->text(), before);
        EXPECT_EQ(Dialog->PassEd->text().size(), 24);

        // Taken right before OK, since the changes above each replaced the password.
        shown = Dialog->PassEd->text();
        QTest::mouseClick(Dialog->OKBtn, Qt::LeftButton);
    });
    const QString password = ShowPasswordGenerator(nullptr, false);
    EXPECT_FALSE(password.isEmpty());
    EXPECT_EQ(password, shown);
    // In member order: lower case switched off, the other three classes on, length 24, the special
    // characters as typed, the exclusion on and its 25 letters.
    const TPassGenDlgSettings written{true, false, true, true, 24, "??#", true, "ABCDEFGHIJKLMNOPQRSTUVWXY"};
    EXPECT_EQ(TPassGenDlgSettings::now(), written);
}

TEST_F(PassGenDialogTest, EndingWithoutOKReturnsNothingAndWritesNothing)
{
    const struct
    {
        const char *name;
        std::function<void(TPassGenDlg *)> end;
    } cases[] = {
        {"Cancel", [](TPassGenDlg *D) { QTest::mouseClick(D->CancelBtn, Qt::LeftButton); }},
        {"Escape", [](TPassGenDlg *D) { QTest::keyClick(D->PassEd, Qt::Key_Escape); }},
        {"the window's close button", [](TPassGenDlg *D) { D->close(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew in each pass, so a case is measured against what it found and not against the
        // one before.
        const TPassGenDlgSettings before = TPassGenDlgSettings::now();
        bool ended = false;
        onModalDialog([&c, &ended](TPassGenDlg *Dialog) {
            passGenDlgClick(Dialog->UpperCB);
            passGenDlgClick(Dialog->ExcludeCB);
            passGenDlgRetype(Dialog->CountUD, QStringLiteral("30"));
            passGenDlgRetype(Dialog->SpecChEd, QStringLiteral("#"));
            // Shows that the changes reached the window; without that, unchanged settings at the
            // end would mean little.
            ASSERT_EQ(Dialog->PassEd->text().size(), 30);
            c.end(Dialog);
            ended = true;
        });
        EXPECT_EQ(ShowPasswordGenerator(nullptr, false), QString());
        // The empty result alone does not tell whether the handler got to its end.
        EXPECT_TRUE(ended);
        EXPECT_EQ(TPassGenDlgSettings::now(), before);
    }
}

TEST_F(PassGenDialogTest, TheLastClassCannotBeSwitchedOff)
{
    // Set before the window is made, which reads the settings then. Numbers is still on from the
    // reset, so it is the one class left.
    Settings::PassGen.Upper = Settings::PassGen.Lower = Settings::PassGen.Special = false;
    TPassGenDlg dialog(nullptr, false);
    dialog.show();
    ASSERT_TRUE(passGenDlgOnlyFrom(dialog.PassEd->text(), passGenDlgDigits));
    const QString before = dialog.PassEd->text();

    passGenDlgClick(dialog.NumberCB);
    EXPECT_TRUE(dialog.NumberCB->isChecked());
    EXPECT_EQ(dialog.PassEd->text(), before) << "nothing new is generated";
    EXPECT_FALSE(dialog.ReCheckPending);

    // The next clicks work as before: on, then off again, each with a new password.
    passGenDlgClick(dialog.UpperCB);
    EXPECT_TRUE(dialog.UpperCB->isChecked());
    EXPECT_NE(dialog.PassEd->text(), before);
    // The same click as above now takes effect, because upper case is on and one class remains
    // without the digits.
    passGenDlgClick(dialog.NumberCB);
    EXPECT_FALSE(dialog.NumberCB->isChecked());
    EXPECT_TRUE(passGenDlgOnlyFrom(dialog.PassEd->text(), passGenDlgUpper))
        << dialog.PassEd->text().toStdString();
    // The roles have changed: upper case is now the last class and must stay on, so the rule is
    // not tied to one box.
    passGenDlgClick(dialog.UpperCB);
    EXPECT_TRUE(dialog.UpperCB->isChecked()) << "the last one again";
}

TEST_F(PassGenDialogTest, NoClassInTheSettingsOpensWithAllFour)
{
    // Settings the window itself would not allow: no class at all and, below, a length past its
    // range. Opening has to turn them into usable values, 500 into 200 and no class into all four.
    Settings::PassGen.Upper = Settings::PassGen.Lower = Settings::PassGen.Numbers =
        Settings::PassGen.Special = false;
    Settings::PassGen.Length = 500;
    // Not shown on purpose of the checks below: the constructor alone sets the boxes and makes the
    // first password.
    TPassGenDlg dialog(nullptr, false);
    for (QCheckBox *box : {dialog.UpperCB, dialog.LowerCB, dialog.NumberCB, dialog.SpecialCB})
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_EQ(dialog.CountUD->value(), 200) << "the length keeps within 1 .. 200";
    EXPECT_EQ(dialog.PassEd->text().size(), 200);
}

TEST_F(PassGenDialogTest, ModelessWindowsWriteTheSettingsAsTheyClose)
{
    // A modeless call returns at once, before the user has chosen anything, so its result is
    // empty. The second call must open another window and not bring back the first.
    EXPECT_EQ(ShowPasswordGenerator(nullptr, true), QString());
    EXPECT_EQ(ShowPasswordGenerator(nullptr, true), QString());
    ASSERT_TRUE(qrvltest::waitUntil([] { return openWindows().size() == 2; }));
    // Which of the two comes first does not matter, as both opened from the same settings.
    // QPointer turns null when a window frees itself, and the waits below rely on that.
    QPointer<TPassGenDlg> first = openWindows().at(0);
    QPointer<TPassGenDlg> second = openWindows().at(1);
    for (TPassGenDlg *window : {first.data(), second.data()}) {
        EXPECT_FALSE(window->OKBtn->isVisible());
        EXPECT_EQ(window->CancelBtn->text(), LangText(41));
        EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    }
    const TPassGenDlgSettings before = TPassGenDlgSettings::now();

    passGenDlgRetype(first->CountUD, QStringLiteral("15"));
    passGenDlgClick(first->SpecialCB);
    passGenDlgRetype(second->CountUD, QStringLiteral("20"));
    passGenDlgRetype(second->ExcludeEd, QStringLiteral("xyz"));
    EXPECT_EQ(TPassGenDlgSettings::now(), before) << "nothing is written while they are open";

    QTest::mouseClick(first->CancelBtn, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&first] { return first.isNull(); })) << "the window frees itself";
    // The first window started from the settings in before and changed two of them, so the rest
    // must be written back as they were.
    TPassGenDlgSettings expected = before;
    expected.Special = false;
    expected.Length = 15;
    EXPECT_EQ(TPassGenDlgSettings::now(), expected);

    // The one closed last writes last; Escape closes a modeless window like its button.
    QTest::keyClick(second->PassEd, Qt::Key_Escape);
    ASSERT_TRUE(qrvltest::waitUntil([&second] { return second.isNull(); }));
    // Starts from before again, not from what the first window wrote. The second window read the
    // settings while special characters were on, so its closing turns them on again and replaces
    // 15 by 20. The excluded characters are stored although the exclusion itself is off.
    expected = before;
    expected.Length = 20;
    expected.Excluded = QStringLiteral("xyz");
    EXPECT_EQ(TPassGenDlgSettings::now(), expected);
}

TEST_F(PassGenDialogTest, CopyHandsThePasswordToTheClipboardService)
{
    {
        SCOPED_TRACE("without the main window's service");
        // Made while no service is set, so there is nobody to hand a copy to and the button is
        // disabled.
        TPassGenDlg dialog(nullptr, false);
        EXPECT_FALSE(dialog.CopyBtn->isEnabled());
    }
    QStringList copied;
    MainWindowServices().PutPasswordOnClipboard = [&copied](const QString &Password) { copied << Password; };
    // A known text on the clipboard, so that a write by the window itself would show.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Modeless windows free themselves on closing, so this one on the stack is shown but not
    // closed by the test.
    TPassGenDlg dialog(nullptr, true);
    dialog.show();
    ASSERT_TRUE(dialog.CopyBtn->isEnabled());
    QTest::mouseClick(dialog.CopyBtn, Qt::LeftButton);
    // The list must hold exactly one text, so a service called twice for one click fails as well.
    EXPECT_EQ(copied, QStringList{dialog.PassEd->text()});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"))
        << "the service alone puts it there";
}

TEST_F(PassGenDialogTest, EveryControlHasACaptionAndAnAccessibleName)
{
    // Both forms are gone through because their buttons differ: OK is hidden in the modeless one
    // and the other button has another caption.
    for (const bool modeless : {false, true}) {
        SCOPED_TRACE(modeless ? "modeless" : "modal");
        MainWindowServices().PutPasswordOnClipboard = [](const QString &) {};
        TPassGenDlg dialog(nullptr, modeless);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), LangText(6820));
        for (QWidget *w : dialog.findChildren<QWidget *>()) {
            // Skips what the user cannot reach by focus, and the spin box's inner line edit, whose
            // name is checked on the spin box around it.
            if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus || w->parentWidget() == dialog.CountUD)
                continue;
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(face, nullptr) << w->objectName().toStdString();
            EXPECT_FALSE(face->text(QAccessible::Name).trimmed().isEmpty()) << w->objectName().toStdString();
        }
        // Hidden buttons count here too, and check boxes are buttons as well, so their captions
        // are covered by the same loop.
        for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
            EXPECT_FALSE(button->text().isEmpty()) << button->objectName().toStdString();
        for (QLabel *label : dialog.findChildren<QLabel *>())
            EXPECT_FALSE(label->text().isEmpty()) << label->objectName().toStdString();
        EXPECT_FALSE(dialog.OptionsGB->title().isEmpty());
        // The fields are named by their labels, as a screen reader reads them.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog.CountUD)->text(QAccessible::Name),
                  AccessibleCaption(dialog.Label1->text()));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog.PassEd)->text(QAccessible::Name),
                  AccessibleCaption(dialog.Label2->text()));
        // This field has no label of its own: the check box that switches the exclusion on gives
        // it its name.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog.ExcludeEd)->text(QAccessible::Name),
                  AccessibleCaption(dialog.ExcludeCB->text()));
    }
}

} // namespace
