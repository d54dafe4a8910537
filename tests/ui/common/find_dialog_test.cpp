/*
 * Checks the find and replace dialog at two levels. The first tests run tables through the plain
 * functions that decide button states, options, requests and history, with no window open. The
 * later ones drive a real dialog with simulated keys and clicks, and a handler records each
 * request so a test can compare what the user did with what was asked for. The dialog reads the
 * global Settings::Notes and LastReplaceText when it is shown and writes them back when it is
 * hidden, so the fixture saves and restores both around each test. The last test covers the one
 * dialog shared through NotesFindDialog and needs no fixture.
 */
#include "ui/common/find_dialog.h"
#include "ui/common/find_dialog_logic.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

using qrvltest::waitUntil;

// The text is taken as it stands, without trimming: a single space already enables all four
// buttons, and the empty string alone disables them.
TEST(FindDialogLogic, EveryActionButtonNeedsAFindText)
{
    const struct
    {
        const char *Text;
        bool Enabled;
    } cases[] = {{"", false}, {" ", true}, {"a", true}, {"two words", true}};
    for (const auto &c : cases) {
        const TFindButtons b = FindButtonsFor(QString::fromUtf8(c.Text));
        EXPECT_EQ(b.Find, c.Enabled) << c.Text;
        EXPECT_EQ(b.FindPrev, c.Enabled) << c.Text;
        EXPECT_EQ(b.Replace, c.Enabled) << c.Text;
        EXPECT_EQ(b.ReplaceAll, c.Enabled) << c.Text;
    }
}

// Tab 0 is the find tab and tab 1 the replace tab. The two flags are opposites in both rows, so
// Find Previous and the replace parts are not offered together.
TEST(FindDialogLogic, TheReplaceTabShowsTheReplacePartsAndTheFindTabFindPrevious)
{
    const struct
    {
        int Tab;
        bool ReplaceParts, FindPrev;
    } cases[] = {{0, false, true}, {1, true, false}};
    for (const auto &c : cases) {
        const TFindTabParts parts = FindTabPartsFor(c.Tab);
        EXPECT_EQ(parts.ReplaceParts, c.ReplaceParts) << c.Tab;
        EXPECT_EQ(parts.FindPrev, c.FindPrev) << c.Tab;
    }
}

// For fscSelLeaf the rule overrides the option passed in: fopTitlesOnly goes in and fopTextOnly
// comes out, with options 0 and 2 disabled. For the other scopes the option is returned unchanged,
// so a choice forced by the page scope is not undone by leaving it.
TEST(FindDialogLogic, TheSelectedPageScopeAllowsTheTextOptionOnly)
{
    const struct
    {
        int Scope, Option;
        bool Option0, Option2;
        int Chosen;
    } cases[] = {
        {fscSelLeaf, fopTitlesAndText, false, false, fopTextOnly},
        {fscSelLeaf, fopTextOnly, false, false, fopTextOnly},
        {fscSelLeaf, fopTitlesOnly, false, false, fopTextOnly},
        // Leaving the page scope enables the others again and keeps the choice.
        {fscAll, fopTextOnly, true, true, fopTextOnly},
        {fscDisplayed, fopTitlesOnly, true, true, fopTitlesOnly},
        {fscSelected, fopTitlesAndText, true, true, fopTitlesAndText},
    };
    for (const auto &c : cases) {
        const TFindOptionRule rule = FindOptionRuleFor(c.Scope, c.Option);
        EXPECT_EQ(rule.Option0Enabled, c.Option0) << c.Scope << "/" << c.Option;
        EXPECT_EQ(rule.Option2Enabled, c.Option2) << c.Scope << "/" << c.Option;
        EXPECT_EQ(rule.Option, c.Chosen) << c.Scope << "/" << c.Option;
    }
}

// FindPrevBtn is the one sender that searches backwards. A request from the dialog itself counts
// as a plain forward find, the same as FindBtn.
TEST(FindDialogLogic, EachButtonAsksItsActionAndDirection)
{
    const struct
    {
        TFindSender Sender;
        quint8 Action;
        bool Forward;
    } cases[] = {
        {TFindSender::FindBtn, faFind, true},       {TFindSender::FindPrevBtn, faFind, false},
        {TFindSender::ReplaceBtn, faReplace, true}, {TFindSender::ReplaceAllBtn, faReplaceAll, true},
        {TFindSender::Dialog, faFind, true},
    };
    for (const auto &c : cases) {
        const TFindRequest r = FindRequestFor(c.Sender);
        EXPECT_EQ(r.Action, c.Action) << int(c.Sender);
        EXPECT_EQ(r.Forward, c.Forward) << int(c.Sender);
    }
}

// The keypad modifier is tolerated, while Shift or Control with F3 is not taken as a find. An
// empty text blocks the key just as it disables the buttons.
TEST(FindDialogLogic, F3FindsOnlyWithSomethingToFind)
{
    const struct
    {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        const char *Text;
        bool Finds;
    } cases[] = {
        {Qt::Key_F3, Qt::NoModifier, "word", true},       {Qt::Key_F3, Qt::KeypadModifier, "word", true},
        {Qt::Key_F3, Qt::NoModifier, "", false},          {Qt::Key_F3, Qt::ShiftModifier, "word", false},
        {Qt::Key_F3, Qt::ControlModifier, "word", false}, {Qt::Key_F4, Qt::NoModifier, "word", false},
        {Qt::Key_Return, Qt::NoModifier, "word", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(F3Finds(c.Key, c.Modifiers, QString::fromUtf8(c.Text)), c.Finds)
            << c.Key << " " << int(c.Modifiers) << " " << c.Text;
}

// AddFindHistory changes the list in place. An existing entry is moved, not copied: adding "c" to
// a, b, c gives c, a, b. The result is false for an empty text alone; a text that is already first
// still returns true although the list stays the same.
TEST(FindDialogLogic, TheHistoryKeepsOneEntryPerTextNewestFirst)
{
    const struct
    {
        QStringList Before;
        const char *Text;
        bool Added;
        QStringList After;
    } cases[] = {
        {{}, "a", true, {"a"}},
        {{"a"}, "a", true, {"a"}},
        {{"a", "b", "c"}, "c", true, {"c", "a", "b"}},
        {{"a", "b"}, "b", true, {"b", "a"}},
        {{"a", "b"}, "x", true, {"x", "a", "b"}},
        {{"a", "b"}, "", false, {"a", "b"}},
        // Case counts: another spelling is another entry.
        {{"word"}, "Word", true, {"Word", "word"}},
    };
    for (const auto &c : cases) {
        QStringList history = c.Before;
        EXPECT_EQ(AddFindHistory(history, QString::fromUtf8(c.Text)), c.Added) << c.Text;
        EXPECT_EQ(history, c.After) << c.Text;
    }
    // No length limit.
    QStringList many;
    // Adds "0" to "39", all different, so nothing is merged and the last one added must be at the
    // front.
    for (int i = 0; i < 40; ++i)
        AddFindHistory(many, QString::number(i));
    EXPECT_EQ(many.size(), 40);
    EXPECT_EQ(many.first(), QStringLiteral("39"));
}

// Each stored number goes through both conversions, which have different ranges. The value 3 is a
// valid scope, fscSelLeaf, but not a valid option, so it falls back to fopTitlesAndText; -1, 4 and
// 99 fall back in both.
TEST(FindDialogLogic, StoredValuesChooseTheirButtonsAndUnknownOnesTheFirst)
{
    const struct
    {
        int Stored, Scope, Option;
    } cases[] = {{-1, fscAll, fopTitlesAndText},    {0, fscAll, fopTitlesAndText},
                 {1, fscDisplayed, fopTextOnly},    {2, fscSelected, fopTitlesOnly},
                 {3, fscSelLeaf, fopTitlesAndText}, {4, fscAll, fopTitlesAndText},
                 {99, fscAll, fopTitlesAndText}};
    for (const auto &c : cases) {
        EXPECT_EQ(FindScopeFromSetting(c.Stored), c.Scope) << c.Stored;
        EXPECT_EQ(FindOptionFromSetting(c.Stored), c.Option) << c.Stored;
    }
}

// One request as the handler saw it.
struct Request
{
    quint8 Action;
    bool Forward;
    // The dialog's FChanged as it was on entry to the handler, before the handler cleared it.
    bool Changed;
    QString Find, Replace;
    int Scope, Option;
    // EXPECT_EQ needs this to compare whole requests. A field added to the struct must be added
    // here and in PrintTo too, or a difference in it goes unnoticed.
    bool operator==(const Request &o) const
    {
        return Action == o.Action && Forward == o.Forward && Changed == o.Changed && Find == o.Find &&
               Replace == o.Replace && Scope == o.Scope && Option == o.Option;
    }
};

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages, so
// it must stay in the namespace of Request. Action is cast to int because a quint8 would be
// streamed as a character.
void PrintTo(const Request &r, std::ostream *os)
{
    *os << "{action " << int(r.Action) << ", forward " << r.Forward << ", changed " << r.Changed << ", \""
        << r.Find.toStdString() << "\", \"" << r.Replace.toStdString() << "\", scope " << r.Scope
        << ", option " << r.Option << "}";
}

// Gives each test a new dialog that is not yet shown, plus a handler that logs requests. Tests set
// the global settings first and call showAndFocus afterwards, because the dialog picks the values
// up on showing, not on construction.
class FindDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the dialog exists, so the copy holds the values from before the test
        // whatever the dialog does to them.
        m_saved = Settings::Notes;
        m_savedReplace = LastReplaceText;
        dialog = std::make_unique<TFindDialog>();
        // Runs within the simulated click or key press, so a test can look at the requests right
        // after the input call returns.
        dialog->FOnFind = [this](TFindDialog &Sender) {
            EXPECT_EQ(&Sender, dialog.get());
            // FChanged has to be recorded before it is cleared below; the other way round every
            // request would be logged as unchanged.
            requests.push_back({Sender.FAction, Sender.FForward, Sender.FChanged,
                                Sender.FindCB->currentText(), Sender.ReplaceCB->currentText(), Sender.Scope(),
                                Sender.Option()});
            // As an owner's handler does: it restarts on a change and reports its match.
            Sender.FChanged = false;
            Sender.FFoundText = Sender.FindCB->currentText();
        };
    }
    void TearDown() override
    {
        // The dialog goes first, so that anything it might still store is overwritten by the saved
        // values and does not reach the next test.
        dialog.reset();
        Settings::Notes = m_saved;
        LastReplaceText = m_savedReplace;
    }
    // A failing ASSERT in here returns from this helper only; the test that called it goes on,
    // with the failure recorded.
    void showAndFocus()
    {
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // A widget reports hasFocus only in the active window, so the wait below depends on this
        // activation.
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(waitUntil([&] { return dialog->FindCB->hasFocus(); }, 5000))
            << "the find box takes the focus when the dialog shows";
    }
    QStringList history(QComboBox *Box) const
    {
        QStringList items;
        for (int i = 0; i < Box->count(); ++i)
            items << Box->itemText(i);
        return items;
    }
    void typeFind(const QString &Text)
    {
        // The selection makes the typed keys replace the old text; without it a second call would
        // add to the first word.
        dialog->FindCB->lineEdit()->selectAll();
        QTest::keyClicks(dialog->FindCB->lineEdit(), Text);
    }
    // Clicks the indicator of a radio or check button, which is there whatever its caption.
    static void clickBox(QAbstractButton *Button)
    {
        // The point counts from the left edge, so it meets the indicator in a left-to-right
        // layout.
        QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(7, Button->height() / 2));
    }
    void clickTab(int Index)
    {
        // The tab bar, not the tab widget, receives the click, and tabRect is given in the tab
        // bar's own coordinates.
        QTabBar *bar = dialog->SearchTC->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(Index).center());
    }

    std::unique_ptr<TFindDialog> dialog;
    // One entry per handler call, oldest first. Tests assert the size before calling back(), which
    // is undefined on an empty vector.
    std::vector<Request> requests;

private:
    Settings::TNotesSection m_saved;
    QString m_savedReplace;
};

// One continuous session in which later steps build on earlier ones: the request count, both
// histories and the chosen scope carry over, so inserting a step shifts the expected numbers after
// it.
TEST_F(FindDialogTest, TheUserFindsReplacesAndTheDialogRemembersWhatMatters)
{
    Settings::Notes.FindScope = fscDisplayed;
    Settings::Notes.FindSubNotes = true;
    Settings::Notes.FindOptions = fopTitlesOnly;
    LastReplaceText = QStringLiteral("pear");
    showAndFocus();

    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::Tool)) << "a tool window over its owner";
    EXPECT_EQ(dialog->windowTitle(), LangText(3241));
    EXPECT_EQ(dialog->size(), QSize(472, 268));
    EXPECT_TRUE(dialog->DisplayedRB->isChecked());
    EXPECT_TRUE(dialog->SubNotesCB->isChecked());
    EXPECT_TRUE(dialog->Options2RB->isChecked());
    EXPECT_EQ(dialog->ReplaceCB->currentText(), QStringLiteral("pear"));
    EXPECT_EQ(dialog->Options1RB->text(), LangTextPart(508, 1));
    EXPECT_EQ(dialog->SearchTC->currentIndex(), 0);
    EXPECT_TRUE(dialog->FindPrevBtn->isVisible());
    EXPECT_FALSE(dialog->ReplaceCB->isVisible());
    EXPECT_FALSE(dialog->ReplaceBtn->isVisible());

    // Nothing to find: every action button is off and F3 does nothing.
    for (QPushButton *b : {dialog->FindBtn, dialog->FindPrevBtn, dialog->ReplaceBtn, dialog->ReplaceAllBtn})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // The key goes to the line edit inside the combo box, where the focus is, and still has to
    // reach the dialog's F3 handling.
    QTest::keyClick(dialog->FindCB->lineEdit(), Qt::Key_F3);
    EXPECT_TRUE(requests.empty());

    typeFind(QStringLiteral("apple"));
    for (QPushButton *b : {dialog->FindBtn, dialog->FindPrevBtn, dialog->ReplaceBtn, dialog->ReplaceAllBtn})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    QTest::keyClick(dialog->FindCB->lineEdit(), Qt::Key_F3);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.back(), (Request{faFind, true, true, "apple", "pear", fscDisplayed, fopTitlesOnly}));
    EXPECT_EQ(dialog->FFoundText, QStringLiteral("apple"));
    // Nothing was edited since the handler cleared FChanged, so this request must arrive with
    // Changed false.
    QTest::keyClick(dialog->FindCB->lineEdit(), Qt::Key_F3);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests.back().Changed) << "a second find goes on from the last match";
    EXPECT_EQ(history(dialog->FindCB), QStringList{"apple"}) << "the same text twice keeps one entry";

    // A new find text sets FChanged again, which is why the next request expects Changed to be
    // true.
    typeFind(QStringLiteral("plum"));
    QTest::mouseClick(dialog->FindPrevBtn, Qt::LeftButton);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests.back(), (Request{faFind, false, true, "plum", "pear", fscDisplayed, fopTitlesOnly}));
    EXPECT_EQ(history(dialog->FindCB), (QStringList{"plum", "apple"}));
    typeFind(QStringLiteral("apple"));
    QTest::keyClick(dialog->FindCB->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(requests.size(), 4u) << "Enter presses the default button";
    EXPECT_TRUE(requests.back().Forward);
    EXPECT_EQ(history(dialog->FindCB), (QStringList{"apple", "plum"}))
        << "moved to the top, not listed twice";

    clickTab(1);
    EXPECT_EQ(dialog->SearchTC->currentIndex(), 1);
    EXPECT_TRUE(dialog->Label2->isVisible());
    EXPECT_TRUE(dialog->ReplaceCB->isVisible());
    EXPECT_TRUE(dialog->ReplaceBtn->isVisible());
    EXPECT_TRUE(dialog->ReplaceAllBtn->isVisible());
    EXPECT_FALSE(dialog->FindPrevBtn->isVisible());
    // Replace All has to end above Cancel, since both are visible on this tab and must not
    // overlap.
    EXPECT_LT(dialog->ReplaceAllBtn->geometry().bottom(), dialog->CancelBtn->geometry().top());

    // The selected-page scope: a page has text only.
    clickBox(dialog->SelLeafRB);
    EXPECT_TRUE(dialog->SelLeafRB->isChecked());
    EXPECT_FALSE(dialog->Options0RB->isEnabled());
    EXPECT_FALSE(dialog->Options2RB->isEnabled());
    EXPECT_TRUE(dialog->Options1RB->isEnabled());
    EXPECT_TRUE(dialog->Options1RB->isChecked());
    // The handler cleared the flag at the last request and no text was typed since, so it was set
    // again by the click on the page scope.
    EXPECT_TRUE(dialog->FChanged);

    dialog->ReplaceCB->lineEdit()->selectAll();
    QTest::keyClicks(dialog->ReplaceCB->lineEdit(), QStringLiteral("quince"));
    QTest::mouseClick(dialog->ReplaceBtn, Qt::LeftButton);
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests.back(), (Request{faReplace, true, true, "apple", "quince", fscSelLeaf, fopTextOnly}));
    QTest::mouseClick(dialog->ReplaceAllBtn, Qt::LeftButton);
    ASSERT_EQ(requests.size(), 6u);
    // Changed is false here because the Replace just before it went through the handler, and
    // nothing was altered between the two clicks.
    EXPECT_EQ(requests.back(),
              (Request{faReplaceAll, true, false, "apple", "quince", fscSelLeaf, fopTextOnly}));
    EXPECT_EQ(history(dialog->ReplaceCB), (QStringList{"quince", "pear"}))
        << "each request keeps the replace text too, the offered one from the first find on";

    // Leaving the page scope enables the other options and keeps the choice.
    clickBox(dialog->SelectedRB);
    EXPECT_TRUE(dialog->Options0RB->isEnabled());
    EXPECT_TRUE(dialog->Options2RB->isEnabled());
    // The fopTitlesOnly from the start of the session does not come back: the page scope replaced
    // it with text only, and that stays.
    EXPECT_TRUE(dialog->Options1RB->isChecked());
    clickBox(dialog->SubNotesCB);
    EXPECT_FALSE(dialog->SubNotesCB->isChecked());

    // Cancel hides the dialog without destroying it. Hiding is also the moment of storing, so the
    // settings below are checked only after this click, and Cancel discards none of the choices.
    QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->FFoundText.isEmpty()) << "hiding clears the found text";
    EXPECT_EQ(Settings::Notes.FindScope, fscSelected);
    EXPECT_FALSE(Settings::Notes.FindSubNotes);
    EXPECT_EQ(Settings::Notes.FindOptions, fopTextOnly);
    EXPECT_EQ(LastReplaceText, QStringLiteral("quince"));

    // Shown again it offers what was stored, the history and the last find text.
    Settings::Notes.FindScope = fscSelLeaf;
    showAndFocus();
    EXPECT_TRUE(dialog->SelLeafRB->isChecked());
    // The page scope now comes from the settings and not from a click, so the option rule must
    // also be applied while loading.
    EXPECT_FALSE(dialog->Options0RB->isEnabled());
    EXPECT_EQ(dialog->FindCB->currentText(), QStringLiteral("apple"));
    EXPECT_EQ(dialog->FindCB->currentIndex(), -1) << "no list entry chosen";
    EXPECT_EQ(history(dialog->FindCB), (QStringList{"apple", "plum"}));
    QTest::keyClick(dialog->FindCB->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

// Checks the layout with the captions of the current language. The checks after the second
// screenshot run on the replace tab, where the replace parts are visible.
TEST_F(FindDialogTest, BothTabsOnScreen)
{
    Settings::Notes.FindScope = fscSelected;
    Settings::Notes.FindOptions = fopTitlesAndText;
    LastReplaceText = QStringLiteral("new words");
    // Set before showing, as an owner would do to offer a text; the last line of the test checks
    // that showing does not overwrite it.
    dialog->FindCB->setEditText(QStringLiteral("old words"));
    showAndFocus();
    qrvltest::saveScreenshot(dialog.get(), QStringLiteral("find_dialog_find_tab"));
    clickTab(1);
    qrvltest::saveScreenshot(dialog.get(), QStringLiteral("find_dialog_replace_tab"));
    // Every control lies inside the dialog and the groups inside the tab control's page.
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        // geometry() is relative to the parent, so only direct children can be compared with the
        // dialog's own rectangle. Hidden controls are skipped, as their place does not matter.
        if (!w->isVisible() || w->parentWidget() != dialog.get())
            continue;
        EXPECT_TRUE(dialog->rect().contains(w->geometry())) << w->objectName().toStdString();
    }
    // Both sides of this comparison are in parent coordinates, so it has a meaning only while
    // these controls and SearchTC share one parent.
    for (QWidget *w : {static_cast<QWidget *>(dialog->ScopeGB), static_cast<QWidget *>(dialog->OptionsGB),
                       static_cast<QWidget *>(dialog->ReplaceCB)})
        EXPECT_TRUE(dialog->SearchTC->geometry().contains(w->geometry())) << w->objectName().toStdString();
    // No caption is cut short.
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>()) {
        // A tab bar has buttons of its own, such as those for scrolling, which are not the
        // dialog's captions and are left out.
        if (b->isVisible() && !qobject_cast<QTabBar *>(b->parentWidget()))
            EXPECT_LE(b->sizeHint().width(), b->width()) << b->objectName().toStdString();
    }
    for (QLabel *l : {dialog->Label1, dialog->Label2})
        EXPECT_LE(l->sizeHint().width(), l->width()) << l->objectName().toStdString();
    EXPECT_EQ(dialog->FindCB->currentText(), QStringLiteral("old words")) << "the owner's preset stays";
}

TEST_F(FindDialogTest, HiddenGroupsShrinkTheDialogAndLeaveTheStoredChoicesAlone)
{
    // The first flag is for the scope group, the second for the options group. With one group left
    // the height stays 268; only hiding both brings it down to 140.
    dialog->SetGroupsShown(false, true);
    EXPECT_EQ(dialog->height(), 268);
    EXPECT_EQ(dialog->OptionsGB->x(), dialog->ScopeGB->x()) << "the options group takes the free place";
    dialog->SetGroupsShown(false, false);
    EXPECT_EQ(dialog->size(), QSize(472, 140));

    // Values that differ from the ones set further down, so the test can tell whether hiding wrote
    // the loaded choices back.
    Settings::Notes.FindScope = fscSelLeaf;
    Settings::Notes.FindOptions = fopTitlesOnly;
    showAndFocus();
    EXPECT_FALSE(dialog->ScopeGB->isVisible());
    EXPECT_FALSE(dialog->OptionsGB->isVisible());
    for (QWidget *w : {static_cast<QWidget *>(dialog->FindBtn), static_cast<QWidget *>(dialog->CancelBtn),
                       static_cast<QWidget *>(dialog->MatchCaseCB), static_cast<QWidget *>(dialog->FindCB)})
        EXPECT_TRUE(dialog->rect().contains(w->geometry())) << w->objectName().toStdString();
    // The replace tab is the tightest case at this height: Find, Replace, Replace All and Cancel
    // are stacked with Cancel below Replace All, so it is enough to check Cancel.
    clickTab(1);
    EXPECT_TRUE(dialog->rect().contains(dialog->CancelBtn->geometry())) << "four buttons fit in 140 px";
    // Another dialog stores its choices meanwhile; this one has none to store.
    Settings::Notes.FindScope = fscDisplayed;
    Settings::Notes.FindOptions = fopTextOnly;
    // Hiding normally stores scope and option. With both groups hidden it must leave them alone,
    // or the fscSelLeaf loaded earlier would replace the newer fscDisplayed.
    dialog->hide();
    EXPECT_EQ(Settings::Notes.FindScope, fscDisplayed);
    EXPECT_EQ(Settings::Notes.FindOptions, fopTextOnly);
    // Showing the groups again restores the full size, even while the dialog itself is hidden.
    dialog->SetGroupsShown(true, true);
    EXPECT_EQ(dialog->size(), QSize(472, 268));
}

// Plays the user once Dialog runs modally; Act must close it. A dialog that shows without becoming
// modal fails the test and is closed, so the test ends.
void onModalOrFail(TFindDialog *Dialog, std::function<void(TFindDialog *)> Act)
{
    // The caller is about to block in the dialog's modal event loop, so the user's part has to run
    // from a timer inside that loop. As a child of the dialog, the timer cannot outlive it.
    auto *poll = new QTimer(Dialog);
    const QDeadlineTimer deadline(10000);
    // Everything is captured by copy because this function returns before the first timeout.
    // Passing Dialog as the context drops the connection if the dialog is destroyed.
    QObject::connect(poll, &QTimer::timeout, Dialog, [=] {
        if (QApplication::activeModalWidget() == Dialog && Dialog->isVisible()) {
            // Deleted later and not at once, because the timer is still emitting the signal that
            // runs this code.
            poll->deleteLater();
            Act(Dialog);
        } else if (deadline.hasExpired()) {
            poll->deleteLater();
            ADD_FAILURE() << "the dialog never ran modally";
            Dialog->reject();
        }
    });
    poll->start(5);
}

// Checks that the dialog blocks its owner alone, stays above it and is independent of it in
// lifetime. It starts from a dialog that is already open and not modal, which ShowModalOver has to
// turn into a modal one.
TEST_F(FindDialogTest, ShownModallyOverAnOwnerThatDoesNotOwnIt)
{
    // The owner and another window of the program, each a button the user may click.
    auto owner = std::make_unique<QPushButton>(QStringLiteral("owner"));
    auto other = std::make_unique<QPushButton>(QStringLiteral("other"));
    int ownerClicks = 0, otherClicks = 0;
    QObject::connect(owner.get(), &QPushButton::clicked, [&] { ++ownerClicks; });
    QObject::connect(other.get(), &QPushButton::clicked, [&] { ++otherClicks; });
    for (QPushButton *w : {owner.get(), other.get()}) {
        // This size puts the click point (150, 100) used below in the middle of each button.
        w->resize(300, 200);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    // Another window left the shared dialog open, not modal.
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // Filled in while the dialog is modal and checked after it has closed, because both states
    // exist only during that time.
    QWindow *transient = nullptr;
    bool ownerListed = false;
    // Must be set up before ShowModalOver, which does not return until the dialog closes.
    onModalOrFail(dialog.get(), [&](TFindDialog *d) {
        transient = d->windowHandle()->transientParent();
        ownerListed = ModalOwnerHandles.contains(owner.get());
        // Through the windows, as the user's clicks come, so that modality applies.
        QTest::mouseClick(owner->windowHandle(), Qt::LeftButton, {}, QPoint(150, 100));
        QTest::mouseClick(other->windowHandle(), Qt::LeftButton, {}, QPoint(150, 100));
        // Ends the modal loop; without it ShowModalOver would not return.
        d->CancelBtn->click();
    });
    dialog->ShowModalOver(owner.get());
    EXPECT_EQ(ownerClicks, 0) << "the owner waits for the dialog";
    EXPECT_EQ(otherClicks, 1) << "other windows stay usable";
    EXPECT_EQ(transient, owner->windowHandle()) << "it stays above its owner";
    EXPECT_TRUE(ownerListed);
    // The owner is listed only while the dialog is modal over it, so no pointer to it is left
    // behind when it is destroyed below.
    EXPECT_FALSE(ModalOwnerHandles.contains(owner.get()));
    // The same click that was blocked before now counts, which shows that the earlier zero came
    // from modality and not from a click that missed.
    QTest::mouseClick(owner->windowHandle(), Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_EQ(ownerClicks, 1) << "closed, the dialog blocks nothing";
    EXPECT_EQ(dialog->parentWidget(), nullptr) << "the owner going does not take the dialog with it";
    // Destroys the owner while the dialog lives on. Showing the dialog again then proves that it
    // does not depend on the window it was last shown over.
    owner.reset();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->hide();
}

TEST(NotesFindDialog, OneSharedDialogUntilItIsFreed)
{
    // A QPointer turns null when its object is destroyed, so it can show that the dialog was
    // really deleted, which a raw pointer could not.
    QPointer<TFindDialog> first = NotesFindDialog();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(NotesFindDialog(), first.data());
    EXPECT_EQ(first->parentWidget(), nullptr);
    FreeNotesFindDialog();
    // Checked without running the event loop, so FreeNotesFindDialog must delete at once; a
    // deferred delete would fail here.
    EXPECT_TRUE(first.isNull());
    // After freeing, the next request creates a new dialog. Its address is not compared with the
    // first one, since the memory may be reused.
    QPointer<TFindDialog> second = NotesFindDialog();
    EXPECT_FALSE(second.isNull());
    FreeNotesFindDialog();
    EXPECT_TRUE(second.isNull());
    // Freeing when there is no dialog must do nothing, so callers need not check first.
    FreeNotesFindDialog();
}

} // namespace
