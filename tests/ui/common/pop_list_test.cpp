/*
 * Tests the list that pops up while a word is typed, first as plain state and then as a widget.
 * The state tests feed characters and keys to a TPopListState with fixed text metrics, so matches,
 * sizes and positions can be worked out by hand, and they read choices back from a Chosen record.
 * The widget test puts the list beside a small editor that offers each key to the list before
 * handling it itself. That run is done in both looks and checks focus, keyboard and mouse choice,
 * and closing.
 */
#include "ui/common/pop_list_form.h"

#include "app/widgets/tag_chips.h"
#include "app/widgets/window_look.h"
#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Records the last report of the list. Both numbers start at -2, because -1 is a real report
// meaning that nothing matched.
struct Chosen
{
    int index = -2;
    int picture = -2;
    QString typed;
    int calls = 0;
};

// A list with fixed metrics: every character 7 pixels wide, "0" 13 high, a 1000-pixel desktop.
TPopListState makeState(Chosen &chosen, const QStringList &candidates)
{
    TPopListState s;
    for (int i = 0; i < candidates.size(); ++i)
        s.FCandidates.append({candidates[i], i});
    s.Metrics.TextWidth = [](const QString &t) { return 7 * int(t.size()); };
    s.Metrics.ZeroTextHeight = 13;
    s.Metrics.ScrollBarWidth = 16;
    s.Metrics.DesktopHeight = 1000;
    s.OnSelect = [&chosen](int index, int picture, const QString &typed) {
        // The right side is built before the assignment, so the old call count is read in time and
        // goes up by one.
        chosen = {index, picture, typed, chosen.calls + 1};
    };
    return s;
}

// Sends the text one character at a time, as an editor would, with a line height of 16.
void typeText(TPopListState &s, const QString &text, QPoint at = {100, 100})
{
    for (QChar c : text)
        s.AddTypedChar(c, at, 16);
}

// Mixed case and a "wor" inside "network" are there to test the matching.
const QStringList Tags = {"Work", "private", "WORKshop", "home", "Workflow", "network"};

TEST(PopListState, TagTriggerTypingAndBackspace)
{
    Chosen chosen;
    TPopListState s = makeState(chosen, Tags);
    s.FTrigger = u'#';
    typeText(s, "wOr");
    ASSERT_TRUE(s.Shown());
    // "wOr" finds Work, WORKshop and Workflow: case is ignored, but the match must be at the
    // start, so "network" is left out. The order of the candidates is kept.
    ASSERT_EQ(s.Items().size(), 3);
    EXPECT_EQ(s.Items()[1].Text, "WORKshop");
    EXPECT_EQ(s.Selected(), 0);
    // Three backspaces use up the typed text and hide the list, but the trigger stays, as the "#"
    // is still in the editor. The fourth one stands for erasing the "#" and clears it.
    for (int i = 0; i < 3; ++i)
        s.AddTypedChar(QChar(8), {100, 100}, 16);
    EXPECT_FALSE(s.Shown());
    EXPECT_TRUE(s.FTypedText.isEmpty());
    EXPECT_EQ(s.FTrigger, u'#');
    s.AddTypedChar(QChar(8), {100, 100}, 16);
    EXPECT_EQ(s.FTrigger, 0);
}

TEST(PopListState, KeysWithTheListShown)
{
    struct Case
    {
        TPopKey key;
        bool consumed;
        bool reported;
        bool stillShown;
    } cases[] = {
        {TPopKey::Enter, true, true, false},  {TPopKey::Escape, true, false, false},
        {TPopKey::Tab, false, false, false},  {TPopKey::Comma, false, false, false},
        {TPopKey::Left, false, false, false}, {TPopKey::Delete, false, false, false},
        {TPopKey::Down, true, false, true},   {TPopKey::Other, false, false, true},
        {TPopKey::Space, false, false, true},
    };
    for (const Case &c : cases) {
        Chosen chosen;
        TPopListState s = makeState(chosen, Tags);
        s.FTrigger = u'#';
        typeText(s, "wo");
        ASSERT_TRUE(s.Shown());
        s.ProcessKey(TPopKey::Down); // the second entry
        EXPECT_EQ(s.ProcessKey(c.key), c.consumed) << int(c.key);
        EXPECT_EQ(chosen.calls, c.reported ? 1 : 0) << int(c.key);
        EXPECT_EQ(s.Shown(), c.stillShown) << int(c.key);
        if (c.reported) {
            // Row and picture differ: WORKshop is row 1 of the matches but candidate 2, with
            // "private" skipped between.
            EXPECT_EQ(chosen.index, 1);
            EXPECT_EQ(chosen.picture, 2); // "WORKshop" is candidate 2
            EXPECT_EQ(chosen.typed, "wo");
        }
        if (!c.stillShown)
            EXPECT_EQ(s.FTrigger, 0);
    }
}

TEST(PopListState, UpAndDownStopAtTheEnds)
{
    Chosen chosen;
    TPopListState s = makeState(chosen, Tags);
    // No trigger is set here; the list opens on typed text alone.
    typeText(s, "w");
    ASSERT_EQ(s.Items().size(), 3);
    s.ProcessKey(TPopKey::Up);
    EXPECT_EQ(s.Selected(), 0);
    // Five steps over three rows must end at row 2, without wrapping to the top.
    for (int i = 0; i < 5; ++i)
        s.ProcessKey(TPopKey::Down);
    EXPECT_EQ(s.Selected(), 2);
}

// With nothing matching, an ending key can still report the typed text. The trigger decides what
// is left afterwards.
TEST(PopListState, HiddenListReportsUnmatchedText)
{
    struct Case
    {
        TPopKey key;
        char16_t trigger;
        bool report;
        bool keepsText;
        char16_t triggerAfter;
    } cases[] = {
        {TPopKey::Comma, u'@', true, false, 0}, {TPopKey::Space, u'@', true, false, 0},
        {TPopKey::Space, 2, true, true, 2},     {TPopKey::Tab, 1, true, false, 1},
        {TPopKey::Comma, 1, false, false, 1},   {TPopKey::Other, u'@', false, true, u'@'},
    };
    for (const Case &c : cases) {
        Chosen chosen;
        TPopListState s = makeState(chosen, Tags);
        s.FTrigger = c.trigger;
        s.FReportUnmatched = c.report;
        typeText(s, "zz"); // nothing matches: the list stays hidden
        ASSERT_FALSE(s.Shown());
        // A hidden list consumes none of these keys, so the editor still gets them.
        EXPECT_FALSE(s.ProcessKey(c.key));
        if (c.report && c.key != TPopKey::Other) {
            EXPECT_EQ(chosen.calls, 1);
            EXPECT_EQ(chosen.index, -1);
            EXPECT_EQ(chosen.typed, "zz");
        } else {
            EXPECT_EQ(chosen.calls, 0);
        }
        EXPECT_EQ(s.FTypedText.isEmpty(), !c.keepsText) << int(c.key);
        EXPECT_EQ(s.FTrigger, c.triggerAfter) << int(c.key);
    }
}

TEST(PopListState, SizeAndPlace)
{
    Chosen chosen;
    QStringList many;
    for (int i = 0; i < 12; ++i)
        many.append(QStringLiteral("entry %1").arg(i));
    // This entry measures 61 * 7 = 427 pixels, enough to reach the cap of 300.
    many.append("e" + QString(60, u'x'));
    TPopListState s = makeState(chosen, many);
    typeText(s, "e", {50, 200});
    ASSERT_TRUE(s.Shown());
    EXPECT_EQ(s.ItemHeight(), 16);
    // All 13 entries match, but only eight rows are shown: 7 + 8 * 16 = 135 high.
    EXPECT_EQ(s.Geometry(), QRect(50, 200, 12 + 300, 7 + 8 * 16)); // 8 rows, width capped
    s.FTypedText.clear();
    // The typed text was changed directly, so the list has to be told to match again.
    s.RefreshList();
    typeText(s, "entry 1", {50, 200}); // "entry 1", "entry 10", "entry 11"
    // The widest match, "entry 10", has 8 characters: 12 + 56 = 68 wide, and three rows make 55
    // high.
    EXPECT_EQ(s.Geometry().size(), QSize(12 + 7 * 8, 7 + 3 * 16));
    s.Close();
    s.FTypedText.clear();
    // Near the bottom of the desktop: above the line, placed when it opens (eight rows for "e")
    // and only resized as the typing narrows it.
    typeText(s, "entry 1", {50, 980});
    // Below the line the list would end at 980 + 135 = 1115, past the 1000-pixel desktop. It opens
    // above instead, at 980 - 16 - 135 = 829, and keeps that top when it shrinks to three rows.
    EXPECT_EQ(s.Geometry().top(), 980 - 16 - (7 + 8 * 16));
    EXPECT_EQ(s.Geometry().height(), 7 + 3 * 16);
    // A press inside keeps it, one outside closes it.
    s.CheckClickOutside(s.Geometry().center());
    EXPECT_TRUE(s.Shown());
    s.CheckClickOutside({10, 10});
    EXPECT_FALSE(s.Shown());
    EXPECT_TRUE(s.FTypedText.isEmpty());
}

TEST(PopListState, OwnerSuppliedItemsAndShowAll)
{
    Chosen chosen;
    TPopListState s = makeState(chosen, Tags);
    s.FShowAll = true;
    typeText(s, "q");
    // No tag starts with "q", yet all of them are listed.
    EXPECT_EQ(s.Items().size(), Tags.size());
    s.Close();
    s.FTypedText.clear();
    // The owner's callback takes the place of the candidates: it fills the rows from the typed
    // text, and only its two entries appear.
    s.OnGetItems = [](const QString &typed, QVector<TPopListState::Entry> &out) {
        out = {{typed + "1", 4}, {typed + "2", 5}};
    };
    typeText(s, "ab");
    ASSERT_EQ(s.Items().size(), 2);
    EXPECT_EQ(s.Items()[0].Text, "ab1");
}

// A one-line editor that opens the list on "#" and hands it its keys, as the editors do.
class TagLineEdit : public QLineEdit
{
public:
    TagLineEdit(QWidget *parent) : QLineEdit(parent), list(parent, this)
    {
        list.SetCandidates(Tags);
        list.State().OnSelect = [this](int index, int, const QString &typed) {
            // A negative index reports unmatched text; there is no row to look up for it.
            if (index < 0)
                return;
            const QString chosen = list.State().Items()[index].Text;
            // Removes the typed part and appends the choice: "see #wo" loses two characters and
            // becomes "see #Workflow". This relies on the word being at the end of the line.
            setText(text().left(text().size() - typed.size()) + chosen);
        };
    }
    TPopListForm list;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // The list is asked first, so an Enter or Down meant for it never changes the editor.
        if (list.ProcessKey(e->key()))
            return;
        // The editor handles the key before the caret is read, so the list is placed after the new
        // character.
        QLineEdit::keyPressEvent(e);
        const QString t = e->text();
        const QPoint caret = mapToGlobal(cursorRect().bottomLeft());
        // The "#" only arms the list and is not part of the typed text. Later characters are
        // passed on while the trigger is set, with Backspace sent as character 8.
        if (t == "#")
            list.State().FTrigger = u'#';
        else if (list.State().FTrigger &&
                 (e->key() == Qt::Key_Backspace || (t.size() == 1 && t[0].isPrint())))
            list.AddTypedChar(e->key() == Qt::Key_Backspace ? QChar(8) : t[0], caret, cursorRect().height());
    }
};

class PopListWidgetTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(PopListWidgetTest, EditorKeepsFocusAndGetsTheChoice)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    const auto savedLookup = TagColorHook;
    // Gives one tag a colour and the others none, so both kinds of row are drawn. The hook is
    // global and is put back at the end.
    TagColorHook = [](const QString &tag) -> TColor { return tag == "Workflow" ? 0x00A05020 : clNone; };
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *edit = new TagLineEdit(&form);
    auto *other = new QLineEdit(&form);
    layout->addWidget(edit);
    layout->addWidget(other);
    layout->addStretch();
    form.resize(320, 260);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));

    // The letters of "see " come before the trigger and are not passed to the list.
    QTest::keyClicks(edit, "see #wo");
    ASSERT_TRUE(edit->list.isVisible());
    EXPECT_EQ(ShownPopList, &edit->list);
    EXPECT_EQ(edit->list.ListLB()->count(), 3);
    EXPECT_TRUE(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Down);
    qrvltest::saveScreenshot(&edit->list, dark ? "pop_list_dark" : "pop_list_light");
    // Row 0 is selected at first, so this second Down reaches row 2, Workflow.
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), "see #Workflow"); // Enter was not typed into the editor
    EXPECT_FALSE(edit->list.isVisible());
    EXPECT_EQ(ShownPopList, nullptr);

    // A click in the list chooses and keeps the editor focused.
    QTest::keyClicks(edit, " #h");
    ASSERT_TRUE(edit->list.isVisible());
    QWidget *viewport = edit->list.ListLB()->viewport();
    const QPoint first = edit->list.ListLB()->visualItemRect(edit->list.ListLB()->item(0)).center();
    // An item view receives its mouse events on the viewport, so the click is sent there, in
    // viewport coordinates.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, first);
    EXPECT_EQ(edit->text(), "see #Workflow #home");
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_FALSE(edit->list.isVisible());

    // A click outside closes it.
    QTest::keyClicks(edit, " #p");
    ASSERT_TRUE(edit->list.isVisible());
    // Pressing in another widget of the same window counts as outside.
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_FALSE(edit->list.isVisible());
    TagColorHook = savedLookup;
    ApplyProgramLook(false);
}

INSTANTIATE_TEST_SUITE_P(Looks, PopListWidgetTest, ::testing::Values(false, true));

} // namespace
