/*
 * Drives the advanced reminder dialog with simulated clicks and keys, and checks what it shows,
 * what it stores in the reminder and what it remembers in the default reminder settings. Tests
 * that call EditReminderAdvanced block in its modal loop, so they first create a timer-driven
 * helper that acts on the dialog from inside that loop; the others show a dialog without a loop
 * and use its controls directly. A second timer helper answers message boxes, while the account
 * wizard and the file chooser are replaced through the hooks in RemAdvOutside. Those hooks and
 * Settings::DefReminder are shared beyond a single test, so the fixture clears the hooks around
 * each test and the table tests of the modal path set the defaults before each case.
 */
#include "modules/calendar/editor/rem_adv_dialog.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/modules/calendar/editor/task_dialog_fixture.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/window_look.h"
#include "items/modules/reminders.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <ostream>

namespace CalendarView {

// Readable failures for whole values.
void PrintTo(const TRemAdvReminder &R, std::ostream *Out)
{
    *Out << "{sound " << R.SoundType << " '" << R.SoundFile.toStdString() << "', window " << R.MessageType
         << " '" << R.MessageText.toStdString() << "', mail '" << R.Email.toStdString() << "', run '"
         << R.RunProgram.toStdString() << "'}";
}

// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads belong in the namespace
// of the structs they print. Moved elsewhere they would be silently ignored.
void PrintTo(const TRemAdvDefaults &D, std::ostream *Out)
{
    *Out << "{sound " << D.SoundType << " '" << D.SoundFile.toStdString() << "', mail '"
         << D.Email.toStdString() << "'}";
}

} // namespace CalendarView

namespace remadvtest {

// Inside a named namespace so the directive stays out of the other files of a unity batch.
using namespace CalendarView;

namespace {

// Runs Step once on the dialog as soon as it is the active modal window.
class RemAdvDriver : public QObject
{
public:
    // Create it before the call that opens the dialog, because that call doesn't return until the
    // dialog closes. Whatever Step captures by reference has to live until then.
    explicit RemAdvDriver(std::function<void(TRemAdvDialog *)> Step) : m_step(std::move(Step))
    {
        // The dialog's own event loop delivers these timeouts, which is how the step runs while
        // the test body is still blocked in the modal call.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<TRemAdvDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || m_done)
                return;
            // The flag is set and the timer stopped before the step runs, since a step can spin an
            // event loop itself and a further timeout would then start it a second time.
            m_done = true;
            m_timer.stop();
            m_step(dialog);
            // A step that failed half-way must not leave the test waiting on an open dialog.
            if (dialog->isVisible())
                dialog->reject();
        });
        m_timer.start(5);
    }
    // Tests check this after the modal call: expectations placed inside the step would otherwise
    // pass unnoticed if the dialog never came up.
    bool done() const { return m_done; }

private:
    std::function<void(TRemAdvDialog *)> m_step;
    QTimer m_timer;
    bool m_done = false;
};

// Answers every message box that comes up while it lives, keeping the texts it saw.
class RemAdvBoxAnswer : public QObject
{
public:
    explicit RemAdvBoxAnswer(QMessageBox::StandardButton Button)
    {
        // The timer keeps running after a click, so several boxes in a row are answered, each
        // adding one entry to both lists.
        connect(&m_timer, &QTimer::timeout, this, [this, Button] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // A box that lacks the wanted button is left open, so the button passed in has to be
            // one the expected box offers.
            if (!box || !box->isVisible() || !box->button(Button))
                return;
            // The texts are read before the click, because the click closes the box and its owner
            // may then destroy it.
            texts << box->text();
            captions << box->windowTitle();
            box->button(Button)->click();
        });
        m_timer.start(5);
    }
    // Grows in step with captions: the same index in both lists belongs to the same box.
    QStringList texts;
    QStringList captions;

private:
    QTimer m_timer;
};

// The values follow the member order of TRemAdvReminder. Several neighbours share a type, so a
// swapped pair would still compile and only show up as wrong comparisons.
TRemAdvReminder remAdvValuesOf(const TReminder &R)
{
    return {R.SoundType(), R.SoundFile(), R.MessageType(), R.MessageText(), R.Email(), R.RunProgram()};
}

void remAdvSetValues(TReminder &R, const TRemAdvReminder &V)
{
    R.SetSoundType(qint8(V.SoundType));
    R.SetSoundFile(V.SoundFile);
    R.SetMessageType(qint8(V.MessageType));
    R.SetMessageText(V.MessageText);
    R.SetEmail(V.Email);
    R.SetRunProgram(V.RunProgram);
    // Comes last, so that a later Modified() reports what the dialog did and not this preparation.
    R.SetModified(false);
}

// Returns the entries in list order, so a position in the result can be compared directly with the
// combo box's currentIndex().
QStringList remAdvEntries(const QComboBox *Combo)
{
    QStringList entries;
    for (int i = 0; i < Combo->count(); ++i)
        entries << Combo->itemText(i);
    return entries;
}

// Confirming the dialog changes these settings, so a table case has to set them before it opens
// the dialog; otherwise it would start from what the previous case left behind.
void remAdvSetDefaults(const TRemAdvDefaults &Defaults)
{
    Settings::DefReminder.SoundType = Defaults.SoundType;
    Settings::DefReminder.SoundFile = Defaults.SoundFile;
    Settings::DefReminder.Email = Defaults.Email;
}

TRemAdvDefaults remAdvDefaults()
{
    return {Settings::DefReminder.SoundType, Settings::DefReminder.SoundFile, Settings::DefReminder.Email};
}

// Clicks a check box on its indicator: a box wider than its caption ignores clicks beyond it.
void remAdvClick(QCheckBox *Box)
{
    // Six pixels from the left edge hits the indicator in a left-to-right layout, and half the
    // height centres the click vertically: a box 17 high is clicked at (6, 8).
    QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(6, Box->height() / 2));
}

// Replaces the text through key events, so the edit reports it as user input, which setText()
// would not do for textEdited. An empty Text simply leaves the field cleared.
void remAdvRetype(QLineEdit *Edit, const QString &Text)
{
    Edit->selectAll();
    QTest::keyClick(Edit, Qt::Key_Delete);
    QTest::keyClicks(Edit, Text);
}

// Two different paths let the checks tell the reminder's own file from the one remembered in the
// defaults.
const QString remAdvBell = QStringLiteral("/home/ann/sounds/bell.wav");
const QString remAdvChime = QStringLiteral("/home/ann/sounds/chime.mp3");

class RemAdvDialogTest : public editortest::TaskDialogTest
{
protected:
    void SetUp() override
    {
        TaskDialogTest::SetUp();
        RemAdvOutside() = {};
        // The tests start without a default mail account. The question about setting one up
        // depends on that, and tests that tick the e-mail box without wanting the question call
        // addMailAccount() first.
        ASSERT_EQ(ReadDefaultMailAccountId(db.get()), 0);
    }
    void TearDown() override
    {
        // The hooks installed by tests capture locals of the test body by reference. Those locals
        // are gone by now, so the hooks are dropped before the base class tears down the rest.
        RemAdvOutside() = {};
        TaskDialogTest::TearDown();
    }

    // With an account stored in the test database, ticking the e-mail box raises no question.
    // Without one, a test that doesn't answer the question would hang in its message box.
    void addMailAccount()
    {
        TMailAccountList accounts(db.get());
        TMailAccount *account = accounts.AddNew();
        account->SetName(QStringLiteral("Ann"));
        account->CreateDefaultFolders();
        account->Store(false);
        account->StoreFolders(false);
    }

    // A dialog shown without a modal loop, for the tests that only click inside it.
    std::unique_ptr<TRemAdvDialog> shownDialog(const TRemAdvReminder &Values,
                                               const TRemAdvDefaults &Defaults = {})
    {
        auto dialog = std::make_unique<TRemAdvDialog>();
        // The values go in before the dialog is shown, so a test never clicks on controls that are
        // still unfilled.
        dialog->SetReminder(Values, Defaults);
        dialog->show();
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and can't be
        // used in a function that returns one.
        EXPECT_TRUE(qrvltest::waitUntil([&] { return dialog->isVisible(); }));
        return dialog;
    }
};

TEST_F(RemAdvDialogTest, ShowsTheReminderAndTheDefaultsAndCancelLeavesThemAlone)
{
    // The language texts can carry an ampersand that marks a shortcut key; the combo box entries
    // are expected without it.
    const QString first = LangText(883).remove(QLatin1Char('&'));
    const QString second = LangText(882).remove(QLatin1Char('&'));
    // Values and Defaults are the input, the rest is what the dialog should show. In the second
    // case the reminder has no file, so the remembered chime becomes the third entry, yet index 1
    // stays selected because the sound type is the second sound. Its text stays hidden since the
    // type is rmWindow, and the remembered address is offered while the e-mail box remains clear.
    struct Case
    {
        const char *Name;
        TRemAdvReminder Values;
        TRemAdvDefaults Defaults;
        QStringList Entries;
        int Index;
        bool Message;
        QString MessageText;
        bool Email;
        QString EmailText;
        bool Run;
        QString RunText;
        bool OK;
    } cases[] = {
        {"everything set, own file",
         {rsSoundFile, remAdvBell, rmWindowWithText, QStringLiteral("Take the cake"),
          QStringLiteral("ann@example.org"), QStringLiteral("/usr/bin/notify")},
         {rsFirstSound, remAdvChime, QStringLiteral("old@example.org")},
         {first, second, remAdvBell},
         2,
         true,
         QStringLiteral("Take the cake"),
         true,
         QStringLiteral("ann@example.org"),
         true,
         QStringLiteral("/usr/bin/notify"),
         true},
        {"second sound, remembered file and address offered",
         {rsSecondSound, QString(), rmWindow, QStringLiteral("not shown"), QString(), QString()},
         {rsFirstSound, remAdvChime, QStringLiteral("old@example.org")},
         {first, second, remAdvChime},
         1,
         true,
         QString(),
         false,
         QStringLiteral("old@example.org"),
         false,
         QString(),
         true},
        {"nothing on, no defaults",
         {rsFirstSound, QString(), rmNone, QString(), QString(), QString()},
         {},
         {first, second},
         0,
         false,
         QString(),
         false,
         QString(),
         false,
         QString(),
         false},
    };
    QWidget owner;
    owner.resize(500, 400);
    owner.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        remAdvSetDefaults(c.Defaults);
        TReminder reminder(nullptr);
        remAdvSetValues(reminder, c.Values);
        // Read after the values are set and before the dialog opens, so the later comparison shows
        // only whether cancelling changed the flag.
        const bool setByUser = reminder.RunProgramSetByUser();
        RemAdvDriver driver([&](TRemAdvDialog *d) {
            EXPECT_EQ(d->windowTitle(), LangText(880));
            EXPECT_EQ(d->parentWidget(), &owner);
            EXPECT_EQ(remAdvEntries(d->SoundFileEd), c.Entries);
            EXPECT_EQ(d->SoundFileEd->currentIndex(), c.Index);
            EXPECT_EQ(d->MessageCB->isChecked(), c.Message);
            EXPECT_EQ(d->MessageTextEd->text(), c.MessageText);
            EXPECT_EQ(d->MessageTextEd->placeholderText(), LangText(921));
            EXPECT_EQ(d->EMailCB->isChecked(), c.Email);
            EXPECT_EQ(d->EmailEd->text(), c.EmailText);
            EXPECT_EQ(d->RunProgramCB->isChecked(), c.Run);
            EXPECT_EQ(d->RunProgrEd->text(), c.RunText);
            // The sound list and its browse button follow the message check box, just as the
            // message text does; there is no separate box for the sound.
            EXPECT_EQ(d->SoundFileEd->isEnabled(), c.Message);
            EXPECT_EQ(d->SoundBrowseBtn->isEnabled(), c.Message);
            EXPECT_EQ(d->MessageTextEd->isEnabled(), c.Message);
            EXPECT_EQ(d->EmailEd->isEnabled(), c.Email);
            EXPECT_EQ(d->RunProgrEd->isEnabled(), c.Run);
            EXPECT_EQ(d->RunBrowseBtn->isEnabled(), c.Run);
            // OK is off only in the last case, where none of the three boxes is ticked.
            EXPECT_EQ(d->OKBtn->isEnabled(), c.OK);
            // Changes made before cancelling go nowhere.
            remAdvClick(d->MessageCB);
            remAdvRetype(d->RunProgrEd, QStringLiteral("/usr/bin/other"));
            QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
        });
        // Blocks until the driver has clicked Cancel, then returns false.
        EXPECT_FALSE(EditReminderAdvanced(&owner, reminder));
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(remAdvValuesOf(reminder), c.Values);
        EXPECT_FALSE(reminder.Modified());
        EXPECT_EQ(reminder.RunProgramSetByUser(), setByUser);
        EXPECT_EQ(remAdvDefaults(), c.Defaults);
    }
}

TEST_F(RemAdvDialogTest, OKWritesTheReminderAndRemembersSoundAndAddress)
{
    // The third case ticks the e-mail box, which would bring up the question about a missing
    // account.
    addMailAccount();
    // Edit acts on the dialog before OK is pressed; Stored is then expected in the reminder and
    // Remembered in the settings. In the first case typing a text turns rmWindow into
    // rmWindowWithText, and the chime offered from the defaults is stored as the file although the
    // sound type stays the second.
    struct Case
    {
        const char *Name;
        TRemAdvReminder Values;
        TRemAdvDefaults Defaults;
        std::function<void(TRemAdvDialog *)> Edit;
        TRemAdvReminder Stored;
        TRemAdvDefaults Remembered;
    } cases[] = {
        {"own text typed; the remembered file is kept although the sound stays the second",
         {rsSecondSound, QString(), rmWindow, QString(), QString(), QString()},
         {rsFirstSound, remAdvChime, QStringLiteral("old@example.org")},
         [](TRemAdvDialog *d) { QTest::keyClicks(d->MessageTextEd, QStringLiteral("Bring the slides")); },
         {rsSecondSound, remAdvChime, rmWindowWithText, QStringLiteral("Bring the slides"), QString(),
          QString()},
         {rsSecondSound, remAdvChime, QStringLiteral("old@example.org")}},
        {"e-mail cleared stores no address and keeps the remembered one; text kept with no window",
         {rsSoundFile, remAdvBell, rmWindowWithText, QStringLiteral("Call Bob"),
          QStringLiteral("ann@example.org"), QStringLiteral("/usr/bin/notify")},
         {rsFirstSound, remAdvChime, QStringLiteral("old@example.org")},
         [](TRemAdvDialog *d) {
             remAdvClick(d->EMailCB);
             remAdvClick(d->MessageCB);
             // Clearing the box disables the edit but keeps its text. The empty address expected
             // in Stored therefore has to come from the state of the box, not from the text.
             EXPECT_FALSE(d->EmailEd->isEnabled());
             EXPECT_EQ(d->EmailEd->text(), QStringLiteral("ann@example.org"));
         },
         {rsSoundFile, remAdvBell, rmNone, QStringLiteral("Call Bob"), QString(),
          QStringLiteral("/usr/bin/notify")},
         {rsSoundFile, remAdvBell, QStringLiteral("old@example.org")}},
        {"address and first sound chosen, own text emptied",
         {rsSoundFile, remAdvBell, rmWindowWithText, QStringLiteral("Call Bob"), QString(), QString()},
         {rsFirstSound, QString(), QString()},
         [](TRemAdvDialog *d) {
             // Choosing a built-in sound doesn't discard the file entry: bell.wav is still
             // expected in both the reminder and the defaults, next to rsFirstSound.
             d->SoundFileEd->setCurrentIndex(0);
             remAdvRetype(d->MessageTextEd, QString());
             remAdvClick(d->EMailCB);
             // The surrounding spaces have to be gone from the stored and the remembered address,
             // and they must not keep OK disabled.
             remAdvRetype(d->EmailEd, QStringLiteral(" bob@example.com "));
         },
         {rsFirstSound, remAdvBell, rmWindow, QString(), QStringLiteral("bob@example.com"), QString()},
         {rsFirstSound, remAdvBell, QStringLiteral("bob@example.com")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        remAdvSetDefaults(c.Defaults);
        TReminder reminder(nullptr);
        remAdvSetValues(reminder, c.Values);
        RemAdvDriver driver([&](TRemAdvDialog *d) {
            c.Edit(d);
            // A click on a disabled button does nothing; the driver would then reject the dialog
            // and the call below would return false. This check names the cause.
            EXPECT_TRUE(d->OKBtn->isEnabled());
            QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        });
        EXPECT_TRUE(EditReminderAdvanced(nullptr, reminder));
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(remAdvValuesOf(reminder), c.Stored);
        // The reminder counts as modified only if a value differs from before. Each of the three
        // cases changes something, so true is expected each time.
        EXPECT_EQ(reminder.Modified(), !(c.Stored == c.Values));
        EXPECT_EQ(remAdvDefaults(), c.Remembered);
    }
}

// A program that arrived with a reminder from elsewhere is not confirmed by pressing OK for
// something else; typing a program here is this user's choice.
TEST_F(RemAdvDialogTest, OKConfirmsOnlyAProgramTheUserChanged)
{
    TReminder::TFields shared; // as a synced row brings it
    shared.SoundType = rsFirstSound;
    shared.MessageType = rmWindow;
    shared.RunProgramColumn = QStringLiteral("/tmp/x.sh");
    for (const bool retype : {false, true}) {
        SCOPED_TRACE(retype);
        TReminder reminder(nullptr);
        reminder.LoadFields(shared);
        // Loading a row must leave the program unconfirmed, or the run without retyping would
        // prove nothing.
        ASSERT_FALSE(reminder.RunProgramSetByUser());
        RemAdvDriver driver([&](TRemAdvDialog *d) {
            // Both runs type a message text, so OK has a real change to store even when the
            // program is left alone.
            QTest::keyClicks(d->MessageTextEd, QStringLiteral("Backup"));
            if (retype)
                remAdvRetype(d->RunProgrEd, QStringLiteral("/usr/bin/backup"));
            QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        });
        ASSERT_TRUE(EditReminderAdvanced(nullptr, reminder));
        EXPECT_EQ(reminder.MessageText(), QStringLiteral("Backup"));
        EXPECT_EQ(reminder.RunProgram(),
                  retype ? QStringLiteral("/usr/bin/backup") : QStringLiteral("/tmp/x.sh"));
        // With retype false the program is still /tmp/x.sh and unconfirmed; with true it is
        // /usr/bin/backup and confirmed.
        EXPECT_EQ(reminder.RunProgramSetByUser(), retype);
    }
}

TEST_F(RemAdvDialogTest, OKIsEnabledByTheBoxesAndAValidAddress)
{
    addMailAccount();
    struct Case
    {
        bool Message;
        bool Email;
        const char *Address;
        bool Run;
        bool OK;
    } cases[] = {
        {false, false, "", false, false},
        {true, false, "", false, true},
        {false, false, "", true, true},
        {false, true, "ann@example.org", false, true},
        {false, true, "ann@example", false, false},
        {false, true, "ann@example.", false, false},
        {false, true, "ann @example.org", false, false},
        {false, true, "mailto:ann@example.org", false, false},
        {true, true, "ann@example", true, false},
        {true, true, "a@b.c", true, true},
    };
    const auto dialog = shownDialog({rsFirstSound, QString(), rmNone, QString(), QString(), QString()});
    TRemAdvDialog *d = dialog.get();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Message << c.Email << c.Address << c.Run);
        // One dialog serves all rows, so the boxes still stand as the previous row left them. A
        // click toggles, hence only a box that differs from the wanted state is clicked.
        const std::pair<QCheckBox *, bool> boxes[] = {
            {d->MessageCB, c.Message}, {d->EMailCB, c.Email}, {d->RunProgramCB, c.Run}};
        for (const auto &[box, on] : boxes)
            if (box->isChecked() != on)
                remAdvClick(box);
        // Rows without e-mail don't touch the address, because its edit is disabled then. Whatever
        // an earlier row typed stays there and must not affect OK.
        if (c.Email)
            remAdvRetype(d->EmailEd, QString::fromUtf8(c.Address));
        EXPECT_EQ(d->OKBtn->isEnabled(), c.OK);
        EXPECT_EQ(d->EmailEd->isEnabled(), c.Email);
        EXPECT_EQ(d->RunProgrEd->isEnabled(), c.Run);
        EXPECT_EQ(d->MessageTextEd->isEnabled(), c.Message);
    }
    // Editing the address alone re-checks OK.
    remAdvRetype(d->EmailEd, QStringLiteral("a@b"));
    EXPECT_FALSE(d->OKBtn->isEnabled());
    QTest::keyClicks(d->EmailEd, QStringLiteral(".org"));
    EXPECT_TRUE(d->OKBtn->isEnabled());
}

TEST_F(RemAdvDialogTest, TickingEmailWithoutAMailAccountAsksToSetOneUp)
{
    int wizardRuns = 0;
    bool wizardStores = false;
    RemAdvOutside().AccountWizard = [&](TDB *Database, QWidget *Parent) {
        ++wizardRuns;
        EXPECT_EQ(Database, db.get());
        EXPECT_NE(qobject_cast<TRemAdvDialog *>(Parent), nullptr);
        if (wizardStores)
            addMailAccount();
        return wizardStores;
    };
    const auto dialog = shownDialog({rsFirstSound, QString(), rmWindow, QString(), QString(), QString()},
                                    {rsFirstSound, QString(), QStringLiteral("ann@example.org")});
    TRemAdvDialog *d = dialog.get();
    // The order of the cases matters. The first two need a database without an account, the third
    // creates one, and the fourth relies on it to see that no question comes up.
    struct Case
    {
        const char *Name;
        QMessageBox::StandardButton Answer;
        bool WizardStores;
        int Questions;
        int WizardRuns;
        bool Ticked;
    } cases[] = {
        {"declined", QMessageBox::No, false, 1, 0, false},
        {"wizard made no account", QMessageBox::Yes, false, 1, 1, false},
        {"wizard made an account", QMessageBox::Yes, true, 1, 1, true},
        {"an account exists: no question", QMessageBox::No, false, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        wizardRuns = 0;
        wizardStores = c.WizardStores;
        if (d->EMailCB->isChecked())
            remAdvClick(d->EMailCB); // clearing never asks
        ASSERT_FALSE(d->EMailCB->isChecked());
        // Created after the box has been cleared, so its lists hold only what this one click
        // brings up.
        RemAdvBoxAnswer answer(c.Answer);
        // The question and the wizard run inside this click, so their outcome is settled when it
        // returns.
        remAdvClick(d->EMailCB);
        // ASSERT, because the entries at index 0 are read next and would not exist if no box had
        // come up.
        ASSERT_EQ(answer.texts.size(), c.Questions);
        if (c.Questions) {
            EXPECT_EQ(answer.texts[0], LangText(6515));
            EXPECT_EQ(answer.captions[0], LangText(83));
        }
        EXPECT_EQ(wizardRuns, c.WizardRuns);
        EXPECT_EQ(d->EMailCB->isChecked(), c.Ticked);
        EXPECT_EQ(d->EmailEd->isEnabled(), c.Ticked);
        EXPECT_TRUE(d->OKBtn->isEnabled()); // the message box is ticked, the address valid
    }
}

TEST_F(RemAdvDialogTest, ChosenFilesFillTheSoundListAndTheProgram)
{
    // The chooser hook takes one answer per call, and takeFirst() requires a non-empty list, so
    // each browse click needs exactly one answer prepared. An empty string stands for a cancelled
    // choice.
    QStringList answers;
    struct Call
    {
        QString Start;
        QString Filter;
    };
    QList<Call> calls;
    RemAdvOutside().ChooseFile = [&](QWidget *Parent, const QString &Start, const QString &Filter) {
        EXPECT_NE(qobject_cast<TRemAdvDialog *>(Parent), nullptr);
        calls.append({Start, Filter});
        return answers.takeFirst();
    };
    // The message text type and the program are set so that both browse buttons are enabled; a
    // click on a disabled one would never reach the hook.
    const auto dialog = shownDialog(
        {rsFirstSound, QString(), rmWindow, QString(), QString(), QStringLiteral("/usr/bin/notify")});
    TRemAdvDialog *d = dialog.get();
    const QString first = LangText(883).remove(QLatin1Char('&'));
    const QString second = LangText(882).remove(QLatin1Char('&'));
    const QString other = QStringLiteral("/home/ann/sounds/gong.mp3");
    // The cases build on each other, and browsing starts at the text of the selected entry. The
    // first starts at the built-in sound's name and adds the bell at index 2; the second therefore
    // starts at the bell and cancels; the third starts there again and swaps it for the gong,
    // leaving three entries.
    struct Case
    {
        const char *Name;
        QString Answer;
        QString Start;
        QStringList Entries;
        int Index;
    } cases[] = {
        {"first file added", remAdvBell, first, {first, second, remAdvBell}, 2},
        {"cancelled: nothing changes", QString(), remAdvBell, {first, second, remAdvBell}, 2},
        {"second file replaces the first", other, remAdvBell, {first, second, other}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        calls.clear();
        answers = {c.Answer};
        QTest::mouseClick(d->SoundBrowseBtn, Qt::LeftButton);
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].Start, c.Start);
        EXPECT_TRUE(calls[0].Filter.contains(QStringLiteral("*.wav")) &&
                    calls[0].Filter.contains(QStringLiteral("*.mp3")))
            << calls[0].Filter.toStdString();
        EXPECT_EQ(remAdvEntries(d->SoundFileEd), c.Entries);
        EXPECT_EQ(d->SoundFileEd->currentIndex(), c.Index);
    }
    // The second built-in sound chosen: browsing starts at its name, the file still replaces entry 2.
    d->SoundFileEd->setCurrentIndex(1);
    calls.clear();
    answers = {remAdvChime};
    QTest::mouseClick(d->SoundBrowseBtn, Qt::LeftButton);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].Start, second);
    EXPECT_EQ(remAdvEntries(d->SoundFileEd), (QStringList{first, second, remAdvChime}));
    EXPECT_EQ(d->SoundFileEd->currentIndex(), 2);
    // Result() can be read while the dialog is still open. Selecting entry 2 has to yield
    // rsSoundFile together with the path shown in that entry.
    EXPECT_EQ(d->Result().Reminder.SoundType, rsSoundFile);
    EXPECT_EQ(d->Result().Reminder.SoundFile, remAdvChime);

    // The program: starts at the edit's text, any file, cancelling keeps it.
    for (const QString &answer : {QString(), QStringLiteral("/usr/local/bin/alarm")}) {
        calls.clear();
        answers = {answer};
        // Cancelling comes first, so both runs start at /usr/bin/notify: the first leaves it
        // there, the second replaces it with /usr/local/bin/alarm.
        const QString before = d->RunProgrEd->text();
        QTest::mouseClick(d->RunBrowseBtn, Qt::LeftButton);
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].Start, before);
        EXPECT_TRUE(calls[0].Filter.isEmpty());
        EXPECT_EQ(d->RunProgrEd->text(), answer.isEmpty() ? before : answer);
    }
}

class RemAdvScreenshotTest : public RemAdvDialogTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        RemAdvDialogTest::TearDown();
        // Puts the light look back, so tests that run after the dark variant aren't drawn dark.
        ApplyProgramLook(false);
    }
};

TEST_P(RemAdvScreenshotTest, DialogLaidOutInItsClientArea)
{
    const bool dark = GetParam();
    // The look is applied before the dialog is built, so the dialog is created and laid out with
    // it from the start.
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    const auto dialog = shownDialog({rsSoundFile, remAdvBell, rmWindowWithText,
                                     QStringLiteral("Take the cake out of the oven"),
                                     QStringLiteral("ann@example.org"), QString()});
    TRemAdvDialog *d = dialog.get();
    // Nothing here resizes the dialog, so this is the size it chooses for itself, and it has to be
    // the same in both looks.
    EXPECT_EQ(d->size(), QSize(397, 208));
    // Every control lies inside the window, none covers another, and each has a name to read.
    const QList<QWidget *> controls{d->MessageCB,    d->MessageTextEd, d->SoundFileEd,  d->SoundBrowseBtn,
                                    d->EMailCB,      d->EmailEd,       d->RunProgramCB, d->RunProgrEd,
                                    d->RunBrowseBtn, d->OKBtn,         d->CancelBtn};
    for (QWidget *w : controls) {
        SCOPED_TRACE(w->objectName().toStdString());
        // geometry() is relative to a widget's parent and rect() to the dialog itself. The two
        // compare correctly only for controls placed directly in the dialog, so one moved into a
        // container would need its position mapped first.
        EXPECT_TRUE(d->rect().contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y();
        EXPECT_FALSE(w->accessibleName().isEmpty());
        for (QWidget *other : controls) {
            if (other != w) {
                EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                    << other->objectName().toStdString();
            }
        }
    }
    // Each look gets its own file name, so the second run doesn't overwrite the picture of the
    // first.
    qrvltest::saveScreenshot(d,
                             dark ? QStringLiteral("rem_adv_dialog_dark") : QStringLiteral("rem_adv_dialog"));
}

INSTANTIATE_TEST_SUITE_P(Looks, RemAdvScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             // Names the variants in test output and filters: the value true gives
                             // Looks/RemAdvScreenshotTest.DialogLaidOutInItsClientArea/Dark
                             // instead of a suffix with a bare index.
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace remadvtest
