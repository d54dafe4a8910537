/*
 * Checks the toolbar customizer first as list logic on plain items and then as a dialog on a real
 * QToolBar. A layout text is applied to a toolbar, FillToolbarLists splits the result into shown
 * and hidden entries, including and excluding move selected entries between the two, and
 * RebuildToolbar carries the shown list back, after which ToolbarLayoutText gives the layout as
 * text again. The logic tests write entry lists as short words, so that expected and actual lists
 * compare as strings. The dialog tests share a fixture toolbar and address list rows by number,
 * which makes them depend on the order of the default layout for Tasks.
 */
#include "ui/common/toolbar_customizer.h"

#include "app/utils/toolbar_layout_text.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/toolbar_layout.h"
#include "modal_helper.h"
#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

namespace {

using qrvltest::onNextModal;
using Kind = TToolbarEntryKind;

// A toolbar with one fixed button, the first separator, then every command of the layout (and
// the companions of -825 to -827) plus the extra commands, laid out as the layout says.
TToolbarItemList toolbarFor(const QString &layout, const QList<int> &extra = {})
{
    // Items have to exist before the layout is applied, so the list is built completely first and
    // arranged in the last step.
    TToolbarItemList t;
    t.items.push_back({1, false, false, 3, true});
    t.items.push_back({0, true, false, 0, true});
    for (const QString &word : layout.split(u',')) {
        const int tag = word.toInt();
        // These numbers are not commands: 0 is a separator in the layout text, 2 begins the second
        // group and 1 is the tag of the fixed button added above. A word that is not a number also
        // converts to 0 and is skipped.
        if (tag == 0 || tag == 1 || tag == 2)
            continue;
        // The companion has the same number without the minus sign and goes directly behind its
        // command, so -826 is followed by 826.
        t.items.push_back({tag, false, false, 3, true});
        if (tag <= -825 && tag >= -827)
            t.items.push_back({-tag, false, false, 3, true});
    }
    // The layout does not name the extra commands, so they end up hidden and give the hidden list
    // something to show.
    for (int tag : extra)
        t.items.push_back({tag, false, false, 3, true});
    ApplyToolbarLayout(t, layout, false);
    return t;
}

// Entries written as words: "S" start, "G" second group, "-" separator, a number a command; a
// star marks a selected one.
TToolbarEntries entries(const QString &text)
{
    TToolbarEntries out;
    // The word is a copy because the star is cut off before the comparisons; "G*" must still be
    // recognised as "G". With "S -10* G" the result is the start entry, the selected command -10
    // and the second-group entry.
    for (QString w : text.split(u' ', Qt::SkipEmptyParts)) {
        TToolbarEntry e;
        e.Selected = w.endsWith(u'*');
        if (e.Selected)
            w.chop(1);
        // The three marks set a kind of their own. A command sets only its tag and relies on the
        // default kind of a new entry.
        if (w == u"S")
            e.Kind = Kind::Start;
        else if (w == u"G")
            e.Kind = Kind::SecondGroup;
        else if (w == u"-")
            e.Kind = Kind::Separator;
        else
            e.Tag = w.toInt();
        out.append(e);
    }
    return out;
}

// The reverse of entries(): a list written with single spaces comes back as the same string, so a
// failed comparison prints both lists in readable form.
QString text(const TToolbarEntries &list)
{
    QStringList words;
    for (const TToolbarEntry &e : list) {
        QString w = e.Kind == Kind::Start         ? QStringLiteral("S")
                    : e.Kind == Kind::SecondGroup ? QStringLiteral("G")
                    : e.Kind == Kind::Separator   ? QStringLiteral("-")
                                                  : QString::number(e.Tag);
        words << w + (e.Selected ? QStringLiteral("*") : QString());
    }
    return words.join(u' ');
}

// Today is not among them because its default layout is empty, which the round-trip test checks
// separately.
const char *const Modules[] = {"Contacts", "Notes", "ToDos", "Tasks", "Mail", "Trash", "Passwords"};

// Filling the lists and rebuilding without any edit must give back the same layout; otherwise
// opening the customizer and pressing OK would alter a toolbar nobody touched.
TEST(ToolbarCustomizerLogic, EachModuleDefaultRoundTripsThroughTheLists)
{
    for (const char *module : Modules) {
        const QString layout = DefaultToolbarLayout(QLatin1String(module));
        ASSERT_FALSE(layout.isEmpty()) << module;
        // The two extra commands are outside every default layout, so they must appear as hidden,
        // ahead of the separator entry that closes the hidden list.
        TToolbarItemList toolbar = toolbarFor(layout, {-7001, -7002});
        TToolbarEntries shown, hidden;
        FillToolbarLists(toolbar, shown, hidden);
        EXPECT_EQ(text(hidden), "-7001 -7002 -") << module;
        RebuildToolbar(toolbar, shown);
        EXPECT_EQ(ToolbarLayoutText(toolbar), layout) << module;
        // A layout equal to the default gives an empty setting. One that differs is returned as it
        // is, as the Contacts example below the loop shows.
        EXPECT_EQ(ToolbarLayoutSetting(ToolbarLayoutText(toolbar), layout), QString()) << module;
    }
    EXPECT_EQ(DefaultToolbarLayout(QStringLiteral("Today")), QString());
    EXPECT_EQ(ToolbarLayoutSetting(QStringLiteral("-228,2,-1924"),
                                   DefaultToolbarLayout(QStringLiteral("Contacts"))),
              QStringLiteral("-228,2,-1924"));
}

TEST(ToolbarCustomizerLogic, ListsOfALayout)
{
    struct Case
    {
        const char *layout, *shown, *hidden;
    };
    // In the first row 2 turns into G, and -13, which the layout leaves out, moves to the hidden
    // list. The word "empty" names no command at all, so all four are hidden and only the two
    // marks stay shown.
    const Case cases[] = {
        {"-10,-11,2,-12", "S -10 -11 G -12", "-13 -"},
        {"-10,0,-11,2,-12,0,-13", "S -10 - -11 G -12 - -13", "-"},
        // No second group: its entry goes last.
        {"-10,-11,-12,-13", "S -10 -11 -12 -13 G", "-"},
        {"empty", "S G", "-10 -11 -12 -13 -"},
        // Companions are never listed.
        {"-825,-10,2,-11", "S -825 -10 G -11", "-12 -13 -"},
    };
    for (const Case &c : cases) {
        // Starts with all four commands shown and then applies the layout of the case, so whatever
        // that layout omits has to be hidden by it.
        TToolbarItemList toolbar = toolbarFor(QStringLiteral("-10,-11,-12,-13"));
        // Only this case needs a toolbar that holds -825 and its companion 825; in the others they
        // would turn up in the hidden list.
        if (QByteArray(c.layout).contains("-825"))
            toolbar = toolbarFor(QStringLiteral("-825,-10,-11,-12,-13"));
        ApplyToolbarLayout(toolbar, QLatin1String(c.layout), false);
        TToolbarEntries shown, hidden;
        FillToolbarLists(toolbar, shown, hidden);
        EXPECT_EQ(text(shown), c.shown) << c.layout;
        EXPECT_EQ(text(hidden), c.hidden) << c.layout;
    }
}

TEST(ToolbarCustomizerLogic, IncludeAndExclude)
{
    struct Case
    {
        bool include;
        const char *shown, *hidden, *shownAfter, *hiddenAfter;
        // The returned index refers to the shown list after the change. In the first case "S -10
        // -20 -22* -11 G" has -22 at index 3.
        int current;
    };
    // The selection also moves on in the list that loses entries: with -20 and -22 included, the
    // remaining -21 becomes selected, and with -10 and -11's neighbours excluded, -11 does. Of
    // several excluded commands the first one, -10, stays selected on the hidden side.
    const Case cases[] = {
        // Inserted behind the last selected shown entry, selection on the last inserted one.
        {true, "S -10* -11 G", "-20* -21 -22* -", "S -10 -20 -22* -11 G", "-21* -", 3},
        // Nothing selected on the right: appended, selection on the first appended one.
        {true, "S -10 G", "-20* -21* -", "S -10 G -20* -21", "-*", 3},
        // The second-group entry is no insertion point.
        {true, "S -10 G*", "-20* -", "S -10 G -20*", "-*", 3},
        // The separator entry is copied and stays in the hidden list.
        {true, "S -10* G", "-20 -*", "S -10 -* G", "-20 -*", 2},
        // A selected separator disappears; commands go before the hidden list's separator.
        {false, "S -10* -* -11 G -12*", "-20 -", "S -11* G", "-20 -10* -12 -", 1},
        // The marks stay.
        {false, "S* -10 G*", "-", "S* -10 G", "-", 0},
    };
    for (const Case &c : cases) {
        // Both functions change the two lists in place, so each case parses its own fresh copies.
        TToolbarEntries shown = entries(QLatin1String(c.shown)), hidden = entries(QLatin1String(c.hidden));
        const int current =
            c.include ? IncludeToolbarEntries(shown, hidden) : ExcludeToolbarEntries(shown, hidden);
        EXPECT_EQ(text(shown), c.shownAfter) << c.shown << " / " << c.hidden;
        EXPECT_EQ(text(hidden), c.hiddenAfter) << c.shown << " / " << c.hidden;
        EXPECT_EQ(current, c.current) << c.shown << " / " << c.hidden;
    }
}

TEST(ToolbarCustomizerLogic, ButtonsAndClicksOnTheMarks)
{
    struct ButtonCase
    {
        const char *shown, *hidden;
        int current;
        TToolbarCustomizerButtons expected;
    };
    // The rows show the flags to be include, exclude, move up and move down, in that order. The
    // command -11 in front of G can still move down, past the mark. G itself can be moved but not
    // excluded, and two selected entries can be excluded but not moved.
    const ButtonCase buttons[] = {
        {"S -10 -11 G", "-", -1, {false, false, false, false}},
        {"S -10* -11 G", "-", 1, {false, true, false, true}},
        {"S -10 -11* G", "-20* -", 2, {true, true, true, true}},
        {"S -10 -11 G*", "-", 3, {false, false, true, false}},
        {"S -10* -11* G", "-", 2, {false, true, false, false}},
    };
    for (const ButtonCase &c : buttons)
        EXPECT_EQ(ToolbarCustomizerButtonStates(entries(QLatin1String(c.shown)),
                                                entries(QLatin1String(c.hidden)), c.current),
                  c.expected)
            << c.shown << " " << c.current;

    struct ClickCase
    {
        const char *shown;
        // The index is the entry that was clicked and last is the one current before it, or -1 if
        // there was none. Comparing the two tells from which side a mark was reached.
        int index, last, expected;
    };
    // The start entry passes on to index 1. With no earlier entry to give a direction, as in the
    // last row, the second-group entry keeps the focus.
    const ClickCase clicks[] = {
        {"S -10 G -11", 0, -1, 1}, {"S -10 G -11", 1, 0, 1},
        {"S -10 G -11", 2, 1, 3}, // from above: the entry below
        {"S -10 G -11", 2, 3, 1}, // from below: the entry above
        {"S G -11", 1, 2, 2},     // from below onto the start entry: back where it was
        {"S -10 G", 2, 1, 1},     // from above at the end: back where it was
        {"S -10 G -11", 2, -1, 2},
    };
    for (const ClickCase &c : clicks)
        EXPECT_EQ(ShownEntryAfterClick(entries(QLatin1String(c.shown)), c.index, c.last), c.expected)
            << c.shown << " " << c.index << " from " << c.last;
}

// Companions do not appear in either list, so hiding, showing and placing them has to be done by
// RebuildToolbar from what happens to their command.
TEST(ToolbarCustomizerLogic, CompanionsFollowTheirCommand)
{
    const QString layout = DefaultToolbarLayout(QStringLiteral("Tasks"));
    TToolbarItemList toolbar = toolbarFor(layout);
    TToolbarEntries shown, hidden;
    FillToolbarLists(toolbar, shown, hidden);
    // Assigning the comparison to every entry also clears older selections, so -825 is the only
    // command that moves.
    for (TToolbarEntry &e : shown)
        e.Selected = e.Tag == -825;
    ExcludeToolbarEntries(shown, hidden);
    RebuildToolbar(toolbar, shown);
    for (const TToolbarItem &item : toolbar.items)
        if (item.tag == 825 || item.tag == -825) {
            EXPECT_FALSE(item.visible) << item.tag;
            // Hidden items carry group 999 with either sign, hence the absolute value.
            EXPECT_EQ(std::abs(item.group), 999) << item.tag;
        }
    // The search text has no minus sign, so it would find the command as well as its companion.
    EXPECT_FALSE(ToolbarLayoutText(toolbar).contains(QStringLiteral("825")));

    // Shown again at the front: the companion comes right after it, in its group.
    FillToolbarLists(toolbar, shown, hidden);
    for (TToolbarEntry &e : hidden)
        e.Selected = e.Tag == -825;
    // Unlike the second-group entry, a selected start entry is an insertion point, which puts -825
    // in front of -831.
    shown[0].Selected = true;
    IncludeToolbarEntries(shown, hidden);
    RebuildToolbar(toolbar, shown);
    EXPECT_TRUE(ToolbarLayoutText(toolbar).startsWith(QStringLiteral("-825,-831,")));
    // Written as i + 1 < size() because the body reads the next item; size() - 1 is unsigned and
    // would wrap around on an empty list.
    for (size_t i = 0; i + 1 < toolbar.items.size(); ++i)
        if (toolbar.items[i].tag == -825) {
            EXPECT_EQ(toolbar.items[i + 1].tag, 825);
            EXPECT_TRUE(toolbar.items[i + 1].visible);
            EXPECT_EQ(toolbar.items[i + 1].group, 3);
        }
}

// A module toolbar of real actions: a fixed button, then the calendar's default layout plus one
// hidden command.
class ToolbarCustomizerDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        toolbar = std::make_unique<QToolBar>();
        add(1, QStringLiteral("Fixed"));
        toolbar->addSeparator();
        // Positive tags are companions and stand directly behind their commands. Weather is the
        // command that the default layout does not name, so it starts out hidden.
        const QList<std::pair<int, const char *>> commands = {
            {-831, "New event"}, {-832, "New series"}, {-824, "Day"},    {-825, "Week"},
            {825, "Week menu"},  {-850, "Work week"},  {-826, "Month"},  {826, "Month menu"},
            {-827, "Year"},      {827, "Year menu"},   {-1919, "Today"}, {-1924, "Customize"},
            {-6042, "Print"},    {-7001, "Weather"}};
        for (const auto &[tag, caption] : commands)
            add(tag, QLatin1String(caption));
        // Comes last because the layout can only arrange actions that have already been added and
        // tagged.
        ApplyToolbarLayout(toolbar.get(), DefaultToolbarLayout(QStringLiteral("Tasks")), false);
    }
    // Layout texts name commands by tag while the tests read captions, so an action needs both.
    void add(int tag, const QString &caption)
    {
        QAction *a = toolbar->addAction(caption);
        SetMenuItemTag(a, tag);
    }
    // Hidden buttons stay in the result with "(hidden)" behind their caption, so comparing two
    // results reveals a changed order as well as a changed visibility. Separators and actions
    // without a caption appear as a bar.
    QStringList visibleButtons() const
    {
        QStringList out;
        for (const QAction *a : toolbar->actions())
            out << (a->isSeparator() || a->text().isEmpty() ? QStringLiteral("|")
                                                            : a->text() + (a->isVisible() ? "" : "(hidden)"));
        return out;
    }
    // Returns every row from top to bottom, marks and separators included, so positions in the
    // result equal the list's row numbers.
    QStringList rows(QListWidget *list) const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    // Owned by the fixture, so it outlives the dialogs, which receive the bare pointer and are
    // created inside the test bodies.
    std::unique_ptr<QToolBar> toolbar;
};

TEST_F(ToolbarCustomizerDialog, ShowsTheListsOfTheToolbar)
{
    TCustomizeToolbarDialog dialog(toolbar.get(), DefaultToolbarLayout(QStringLiteral("Tasks")));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(rows(dialog.DisabledItemsLB), QStringList({"Weather", "- Separator -"}));
    // The companions "Week menu", "Month menu" and "Year menu" are on the toolbar but must not be
    // offered as rows.
    EXPECT_EQ(rows(dialog.EnabledItemsLB),
              QStringList({"Toolbar start", "New event", "New series", "- Separator -", "Day", "Week",
                           "Work week", "Month", "Year", "Today", "Second group", "Customize", "Print"}));
    EXPECT_TRUE(dialog.EnabledItemsLB->item(0)->font().bold());
    // With nothing selected yet, neither button has an entry to move. These checks must run before
    // the selections made for the screenshot.
    EXPECT_FALSE(dialog.IncludeBtn->isEnabled());
    EXPECT_FALSE(dialog.ExcludeBtn->isEnabled());
    EXPECT_EQ(dialog.IncludeBtn->text(), QStringLiteral("Add  >"));
    dialog.DisabledItemsLB->item(0)->setSelected(true);
    dialog.EnabledItemsLB->setCurrentRow(5);
    qrvltest::saveScreenshot(&dialog, QStringLiteral("toolbar_customizer"));
}

TEST_F(ToolbarCustomizerDialog, ClicksAndKeysSkipTheMarks)
{
    TCustomizeToolbarDialog dialog(toolbar.get(), DefaultToolbarLayout(QStringLiteral("Tasks")));
    dialog.show();
    // Clicks are aimed at item rectangles, which need a window that has been shown and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListWidget *list = dialog.EnabledItemsLB;
    // A press on the start entry does nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_TRUE(list->selectedItems().isEmpty());
    // Down from "Today" lands on "Customize", past the second-group entry; up comes back.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(9)).center());
    ASSERT_EQ(list->currentRow(), 9);
    // Collects all selected rows rather than asking about one, so a mark left selected beside the
    // right command would be noticed.
    auto selectedRows = [list] {
        QList<int> rows;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected())
                rows << i;
        return rows;
    };
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 11);
    // The current row is checked at once, but the selection is polled because it may settle only
    // after further events have been processed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return selectedRows() == QList<int>{11}; }));
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->currentRow(), 9);
    EXPECT_TRUE(QTest::qWaitFor([&] { return selectedRows() == QList<int>{9}; }));
    // Home goes to the start entry, which passes on to the first command.
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return selectedRows() == QList<int>{1}; }));
    // Row 1 is the first place a command can have, since the start entry stays above it.
    EXPECT_TRUE(dialog.MoveDownBtn->isEnabled());
    EXPECT_FALSE(dialog.MoveUpBtn->isEnabled());
}

TEST_F(ToolbarCustomizerDialog, OkLaysTheToolbarOutAndCancelLeavesIt)
{
    // Taken before the first dialog, as the reference for a toolbar that Cancel must not have
    // touched.
    const QStringList before = visibleButtons();
    bool hideText = false;
    // Reset, then Cancel: the toolbar is exactly as before.
    onNextModal<TCustomizeToolbarDialog>([](TCustomizeToolbarDialog *d) {
        // Makes three kinds of change, an excluded command, a reset and a ticked box, so that each
        // of them would show up below if Cancel let it through.
        d->EnabledItemsLB->item(1)->setSelected(true);
        d->ExcludeBtn->click();
        d->ResetBtn->click();
        d->HideTextCB->setChecked(true);
        d->CancelBtn->click();
    });
    // The layout passed here is much shorter than that of the toolbar, so a reset that took effect
    // despite Cancel would change the buttons.
    EXPECT_FALSE(ShowToolbarCustomizer(toolbar.get(), QStringLiteral("-831,-1924"), hideText));
    EXPECT_EQ(visibleButtons(), before);
    EXPECT_FALSE(hideText);

    // Hide "New event", show "Weather" behind "Print", move "Today" up, OK.
    onNextModal<TCustomizeToolbarDialog>([](TCustomizeToolbarDialog *d) {
        // Row numbers shift during the edits. Once "New event" has left row 1, "Print" moves from
        // row 12 to 11 and "Today" from 9 to 8, which are the rows clicked below.
        QListWidget *shown = d->EnabledItemsLB;
        QTest::mouseClick(shown->viewport(), Qt::LeftButton, {},
                          shown->visualItemRect(shown->item(1)).center());
        QTest::mouseClick(d->ExcludeBtn, Qt::LeftButton);
        // "Weather" is still row 0, because the excluded "New event" was added behind it, ahead of
        // the separator entry.
        QTest::mouseClick(d->DisabledItemsLB->viewport(), Qt::LeftButton, {},
                          d->DisabledItemsLB->visualItemRect(d->DisabledItemsLB->item(0)).center());
        // Selecting "Print" makes it the insertion point, so "Weather" is placed after it.
        QTest::mouseClick(shown->viewport(), Qt::LeftButton, {},
                          shown->visualItemRect(shown->item(11)).center());
        QTest::mouseClick(d->IncludeBtn, Qt::LeftButton);
        QTest::mouseClick(shown->viewport(), Qt::LeftButton, {},
                          shown->visualItemRect(shown->item(8)).center());
        // One step up takes "Today" past "Year", which is why -1919 precedes -827 in the expected
        // layout.
        QTest::mouseClick(d->MoveUpBtn, Qt::LeftButton);
        QTest::mouseClick(d->HideTextCB, Qt::LeftButton);
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(ShowToolbarCustomizer(toolbar.get(), QStringLiteral("-831,-1924"), hideText));
    EXPECT_TRUE(hideText);
    // Tag -831 is gone and -7001 comes last. The companions are on the toolbar but are not written
    // into the layout text.
    EXPECT_EQ(ToolbarLayoutText(toolbar.get()),
              QStringLiteral("-832,0,-824,-825,-850,-826,-1919,-827,2,-1924,-6042,-7001"));
}

} // namespace
