// The passwords window's search menu, filters, entry tags, layouts, column menu and toolbar on a
// real database: what the list shows after each menu item, what is stored, and pictures of the
// toolbar with an active filter and of the filter menu.

#include "tests/common/screenshot.h"
#include "tests/modules/passwords/passwords_form_fixture.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/toolbar_layout.h"
#include "items/core/tags.h"
#include "items/views/contact_views.h"
#include "modules/passwords/core/pass_list_rules.h"
#include "ui/common/search_edit.h"
#include "ui/common/toolbar_customizer_logic.h"

#include <QDateTime>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace {

using namespace Passwords;

// Shared helpers for the view tests: they find menu items by object name, run a menu's aboutToShow
// handlers without putting it on the screen, and read column visibility back from the database.
// Most tests follow the same path: store entries, open the form, trigger an action, then compare
// the shown titles, the settings or the stored rows. Entries have to be added before open()
// wherever a test expects them in the list from the start.
class PasswordsViewTest : public PasswordsFormTest
{
protected:
    // Returns null when nothing matches. Several callers use the result without a check, so
    // renaming an item in the form makes those tests crash rather than fail with a message.
    QAction *item(QMenu *Menu, const QString &Name)
    {
        // findChildren goes down through nested objects, so an action owned by a submenu is found
        // from the outer menu too. This pass takes only object names.
        for (QAction *action : Menu->findChildren<QAction *>())
            if (action->objectName() == Name)
                return action;
        // An action can sit in a menu without being its child object, and then the pass above
        // misses it. This pass looks at the menu's own entries and also accepts the visible text,
        // at the cost that a text equal to some other item's object name would match as well.
        for (QAction *action : Menu->actions())
            if (action->objectName() == Name || action->text() == Name)
                return action;
        return nullptr;
    }
    // Compares the name of the attached menu, not that of the action that opens it, and looks only
    // one level deep.
    QMenu *submenu(QMenu *Menu, const QString &Name)
    {
        for (QAction *action : Menu->actions())
            if (action->menu() && action->menu()->objectName() == Name)
                return action->menu();
        return nullptr;
    }
    // Shows a menu's items as its pop-up would (its aboutToShow runs).
    void popup(QMenu *Menu) { emit Menu->aboutToShow(); }
    // Loads a fresh view from the database instead of asking the form, so a column change that the
    // form holds only in memory does not count. A field missing from the loaded list counts as not
    // visible.
    bool storedVisible(qint64 Parent, qint32 Field)
    {
        TPassEntryView view(db.get());
        view.Load(Parent);
        const int index = view.Fields().IndexOfField(Field);
        return index >= 0 && view.Fields().Get(index)->Visible();
    }
};

// The three entries are chosen so that each search separates them. "BANK anna" needs both words,
// in any case and in any field: Bank has one in the title and one in the user name, Mail has only
// "bank", and Anna's shop has only "anna".
TEST_F(PasswordsViewTest, EveryWordMustOccurInSomeFieldAndOneFieldSearchesOnlyThatField)
{
    addEntry({{pfTitle, QStringLiteral("Bank")}, {pfUserName, QStringLiteral("anna")}});
    addEntry({{pfTitle, QStringLiteral("Mail")}, {pfUserName, QStringLiteral("bank clerk")}});
    addEntry({{pfTitle, QStringLiteral("Anna's shop")}});
    ASSERT_NO_FATAL_FAILURE(open());
    form->FindCB->setText(QStringLiteral("BANK anna"));
    // Polled, so the test does not depend on the list being filtered by the time setText returns.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return shownTitles() == QStringList{QStringLiteral("Bank")}; }))
        << shownTitles().join(u',').toStdString();

    // The user name field alone: the title's "Bank" no longer counts.
    popup(form->FindFieldsPM);
    EXPECT_EQ(form->MenuItem1->text(), LangText(208));
    EXPECT_EQ(form->RecentSMI->title(), LangText(10487));
    QAction *userName = item(form->FindFieldsPM, QStringLiteral("FindField%1").arg(pfUserName));
    ASSERT_NE(userName, nullptr);
    userName->trigger();
    EXPECT_EQ(Settings::Passwords.FindField, pfUserName);
    EXPECT_TRUE(form->FindCB->GrayText().contains(form->EntryView().GetFieldName(pfUserName)))
        << form->FindCB->GrayText().toStdString();
    // With the user name field alone, "bank" occurs only in Mail's "bank clerk".
    form->FindCB->setText(QStringLiteral("bank"));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return shownTitles() == QStringList{QStringLiteral("Mail")}; }))
        << shownTitles().join(u',').toStdString();
    popup(form->FindFieldsPM);
    EXPECT_TRUE(item(form->FindFieldsPM, QStringLiteral("FindField%1").arg(pfUserName))->isChecked());
    EXPECT_FALSE(form->MenuItem1->isChecked());

    // Back to all fields.
    form->MenuItem1->trigger();
    EXPECT_EQ(Settings::Passwords.FindField, 0);
    // The find text is still "bank". Over all fields it matches Bank by its title and Mail by its
    // user name, while Anna's shop has it nowhere, which leaves two.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return shownTitles().size() == 2; }))
        << shownTitles().join(u',').toStdString();
}

// Dates here are day numbers with the time of day as the fraction, so std::floor gives the
// midnight that starts a day. The clock is set relative to the entry's own change time, which
// keeps the result independent of when the test runs.
TEST_F(PasswordsViewTest, TodaysFilterEndsAtMidnightAndClickingItAgainSwitchesItOff)
{
    addEntry({{pfTitle, QStringLiteral("Bank")}});
    ASSERT_NO_FATAL_FAILURE(open());
    const TDateTime changed = form->Entries().Get(0)->LastChanged();
    QMenu *dates = submenu(form->FilterTBSMI, QStringLiteral("ModiFilterSTBMI"));
    ASSERT_NE(dates, nullptr);
    QAction *today = item(dates, QStringLiteral("ModiFilterTodayTBMI"));
    ASSERT_NE(today, nullptr);

    // Seen from yesterday, "today" ends at the midnight before the entry was changed.
    form->FilterClock = [changed] { return changed - 1; };
    popup(dates);
    today->trigger();
    // If the entry was changed at 45000.6, the clock stands at 44999.6 and its "today" ends at
    // 45000. The entry lies 0.6 of a day past that end and drops out of the list.
    EXPECT_EQ(form->ModifiedTo(), std::floor(changed));
    EXPECT_TRUE(shownTitles().isEmpty()) << shownTitles().join(u',').toStdString();
    EXPECT_TRUE(form->FilterTBSMI->menuAction()->isChecked()) << "the toolbar shows a filter is on";

    // Only the clock moves on; the filter still holds yesterday's range. The tick must therefore
    // come from comparing the range with the current day, not from remembering which item was
    // clicked last.
    form->FilterClock = [changed] { return changed; };
    popup(dates);
    EXPECT_FALSE(today->isChecked()) << "yesterday's range is no longer today's";
    today->trigger();
    EXPECT_EQ(shownTitles(), QStringList{QStringLiteral("Bank")});
    popup(dates);
    ASSERT_TRUE(today->isChecked());
    // The item is ticked now, so this click takes the filter off. Zero at both ends means no
    // limit.
    today->trigger();
    EXPECT_EQ(form->ModifiedFrom(), 0);
    EXPECT_EQ(form->ModifiedTo(), 0);
    EXPECT_FALSE(form->FilterTBSMI->menuAction()->isChecked());

    // The custom range asks; a cancel changes nothing, OK takes the days.
    int asked = 0;
    bool answer = false;
    // With no range set, the question is seeded with the entry's day, from midnight to midnight.
    // The handler moves both dates before it returns either answer, so the cancelled call proves
    // that changed arguments are ignored, and the second call, seeing the same seed again, proves
    // that they were not kept.
    PasswordsServices().AskDateRange = [&](double &From, double &To) {
        ++asked;
        EXPECT_EQ(From, std::floor(changed));
        EXPECT_EQ(To, std::floor(changed) + 1);
        From -= 2;
        To -= 1;
        return answer;
    };
    QAction *custom = item(dates, QStringLiteral("ModiFilterCustomTBMI"));
    custom->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(form->ModifiedFrom(), 0);
    answer = true;
    custom->trigger();
    // The accepted range runs from two days before the entry's midnight up to that midnight, for
    // example 44998 to 45000, so an entry changed at 45000.6 is outside it.
    EXPECT_EQ(form->ModifiedTo(), std::floor(changed));
    EXPECT_TRUE(shownTitles().isEmpty());
}

// An empty tag filter means that everything passes, and the menu shows this as every tag ticked.
// Unticking one tag therefore has to turn the empty filter into a list of all the others, and
// ticking the last one has to turn it back into an empty one.
TEST_F(PasswordsViewTest, ATagItemLeavesOutItsTagAndTickingEveryTagAfterUntaggedOnlyClearsTheFilter)
{
    AddKnownTags({QStringLiteral("Work"), QStringLiteral("Home")});
    // The loop further down goes over this whole list and not just the two names added above,
    // because the filter becomes empty only when no known tag is left out.
    const QStringList known = TagTables().KnownTags;
    addEntry({{pfTitle, QStringLiteral("Bank")}});
    addEntry({{pfTitle, QStringLiteral("Mail")}});
    addEntry({{pfTitle, QStringLiteral("Router")}});
    {
        // The tags are stored through a separate list before the form opens, so the form reads
        // entries that already have them. Router stays untagged on purpose, as the one entry that
        // the untagged choice lets through.
        TPassEntryList list(db.get(), false);
        list.LoadAll();
        for (int i = 0; i < list.Count(); ++i) {
            const QString title = list.Get(i)->GetFieldByID(pfTitle);
            if (title != QLatin1String("Router")) {
                list.Get(i)->SetTags(title == QLatin1String("Bank") ? QStringLiteral("Work")
                                                                    : QStringLiteral("Home"));
                list.Get(i)->Store(false);
            }
        }
    }
    ASSERT_NO_FATAL_FAILURE(open());
    QMenu *tags = submenu(form->FilterSMI, QStringLiteral("TagsSMI"));
    ASSERT_NE(tags, nullptr);
    popup(tags);
    QAction *work = item(tags, QStringLiteral("Work"));
    ASSERT_NE(work, nullptr);
    ASSERT_TRUE(work->isChecked()) << "no filter ticks every tag";
    work->trigger();
    // Router stays in the list: leaving out one tag does not leave out entries without tags.
    EXPECT_EQ(shownTitles(), (QStringList{QStringLiteral("Mail"), QStringLiteral("Router")}));
    EXPECT_FALSE(form->TagFilter().contains(QStringLiteral("Work")));

    item(tags, QStringLiteral("UnselectTagsMI"))->trigger();
    EXPECT_EQ(shownTitles(), QStringList{QStringLiteral("Router")});
    for (const QString &tag : known) {
        // The menu is prepared and the item looked up again in each round, so the loop does not
        // rely on the menu keeping the same actions or on old ticks.
        popup(tags);
        QAction *entry = item(tags, tag);
        ASSERT_NE(entry, nullptr) << tag.toStdString();
        ASSERT_FALSE(entry->isChecked()) << tag.toStdString();
        entry->trigger();
    }
    // Untagged was still on when the last tag was ticked, so nothing is excluded any more and the
    // filter has to collapse to the empty list instead of naming every tag.
    EXPECT_TRUE(form->TagFilter().isEmpty()) << form->TagFilter().join(u',').toStdString();
    EXPECT_EQ(shownTitles().size(), 3);

    // Attachments only: none of them has one; Clear brings them back.
    QAction *attachments = item(form->FilterSMI, QStringLiteral("HasAttachmentsMI"));
    attachments->trigger();
    EXPECT_TRUE(shownTitles().isEmpty());
    popup(form->FilterSMI);
    EXPECT_TRUE(attachments->isChecked());
    QAction *clear = item(form->FilterSMI, QStringLiteral("ClearFilterMI"));
    EXPECT_TRUE(clear->isEnabled());
    clear->trigger();
    EXPECT_EQ(shownTitles().size(), 3);
    popup(form->FilterSMI);
    EXPECT_FALSE(clear->isEnabled());
}

// Every step is checked in the database right after the click, with no explicit save in between,
// so the menu actions themselves have to store the change.
TEST_F(PasswordsViewTest, TheEntryTagsMenuAddsRemovesAndClearsTagsOfTheSelectionAndStoresThem)
{
    AddKnownTags({QStringLiteral("Family")});
    const qint64 id = addEntry({{pfTitle, QStringLiteral("Bank")}});
    ASSERT_NO_FATAL_FAILURE(open());
    focusCell(cellOf(id, pfTitle));
    // Reads the entry anew by its id. The word "missing" keeps an entry that could not be loaded
    // apart from one whose tags are empty, since several checks below expect an empty text.
    const auto stored = [&] {
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(id));
        return list.Count() == 1 ? list.Get(0)->Tags() : QStringLiteral("missing");
    };
    popup(form->TagsMI);
    QAction *family = item(form->TagsMI, QStringLiteral("Family"));
    ASSERT_NE(family, nullptr);
    ASSERT_FALSE(family->isChecked());
    family->trigger();
    EXPECT_EQ(stored(), QStringLiteral("Family"));
    popup(form->TagsMI);
    // Fetched again after the menu is prepared, because the earlier pointer need not belong to the
    // menu as it is now.
    family = item(form->TagsMI, QStringLiteral("Family"));
    ASSERT_TRUE(family->isChecked());
    family->trigger();
    EXPECT_EQ(stored(), QString());

    form->AddTag(QStringLiteral("Work"));
    EXPECT_EQ(stored(), QStringLiteral("Work"));
    popup(form->TagsMI);
    item(form->TagsMI, QStringLiteral("TagsRemoveAllMI"))->trigger();
    EXPECT_EQ(stored(), QString());
    // A new tag from the tag dialog lands on the entry.
    PasswordsServices().NewTag = [](QWidget *, QString &Name) {
        Name = QStringLiteral("Shared");
        return true;
    };
    popup(form->TagsMI);
    item(form->TagsMI, QStringLiteral("TagsAddMI"))->trigger();
    EXPECT_EQ(stored(), QStringLiteral("Shared"));
    // The tag picker starts from the focused entry's tags and its list replaces them.
    QStringList offered;
    // Keeps the tags it was given for the check below, then replaces the list outright. "Shared"
    // is missing from the new list and must disappear from the entry, so the picker's result is
    // not merged with the old tags.
    PasswordsServices().ChooseTags = [&](QWidget *, const QPoint &, QStringList &Tags) {
        offered = Tags;
        Tags = QStringList{QStringLiteral("Bills"), QStringLiteral("Family")};
        return true;
    };
    popup(form->TagsMI);
    ASSERT_TRUE(item(form->TagsMI, QStringLiteral("TagsEditMI"))->isEnabled());
    item(form->TagsMI, QStringLiteral("TagsEditMI"))->trigger();
    EXPECT_EQ(offered, QStringList{QStringLiteral("Shared")});
    EXPECT_EQ(stored(), QStringLiteral("Bills, Family"));
}

TEST_F(PasswordsViewTest, TheTagFilterDialogSetsTheFilterOnOKOnly)
{
    addEntry({{pfTitle, QStringLiteral("Bank")}});
    ASSERT_NO_FATAL_FAILURE(open());
    bool answer = false;
    // The hook fills in the tags whatever it answers. A form that took the list without looking at
    // the answer would fail the first check, where the filter has to stay empty.
    form->PickTagsHook = [&](QStringList &Tags) {
        Tags = QStringList{QString(UntaggedTag), QStringLiteral("Work")};
        return answer;
    };
    QMenu *tags = submenu(form->FilterSMI, QStringLiteral("TagsSMI"));
    QAction *choose = item(tags, QStringLiteral("ShowTagSelMI"));
    ASSERT_NE(choose, nullptr);
    choose->trigger();
    EXPECT_TRUE(form->TagFilter().isEmpty());
    answer = true;
    choose->trigger();
    EXPECT_EQ(form->TagFilter(), (QStringList{QString(UntaggedTag), QStringLiteral("Work")}));
    EXPECT_EQ(shownTitles(), QStringList{QStringLiteral("Bank")}) << "an untagged entry passes";
}

// The only test here that goes through real mouse and key events, so it also covers the link
// between the toolbar button and its menu, which triggering the actions directly would pass by.
TEST_F(PasswordsViewTest, AUserFiltersThroughTheToolbarButtonWithTheMouseAndTheKeys)
{
    addEntry({{pfTitle, QStringLiteral("Bank")}});
    ASSERT_NO_FATAL_FAILURE(open());
    form->resize(1100, 560);
    QApplication::processEvents();
    auto *button = form->TopTB->findChild<QToolButton *>(QStringLiteral("FilterTBSMIButton"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    // Once the button's menu is open: Up wraps to its last item, the attachments filter; Return.
    QStringList opened;
    QTimer keys;
    // The keys come from a timer because a menu opened by a mouse press can run its own event loop
    // and hold mouseClick until it closes; keys sent after the click could then come too late.
    QObject::connect(&keys, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // The timer fires every 10 ms. Once a menu name is recorded, later ticks do nothing, so
        // the two keys are sent a single time.
        if (!menu || !menu->isVisible() || !opened.isEmpty())
            return;
        opened << menu->objectName();
        QTest::keyClick(menu, Qt::Key_Up);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    keys.start(10);
    QTest::mouseClick(button, Qt::LeftButton);
    // Waits for both halves: the menu was seen, and it has closed again. Without the first, the
    // wait could end before the menu had opened at all.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !opened.isEmpty() && !QApplication::activePopupWidget(); }));
    keys.stop();
    EXPECT_EQ(opened, QStringList{QStringLiteral("FilterTBSMI")});
    EXPECT_TRUE(form->AttachmentsOnly());
    EXPECT_TRUE(shownTitles().isEmpty()) << shownTitles().join(u',').toStdString();
    EXPECT_TRUE(button->isChecked());
}

TEST_F(PasswordsViewTest, TheLayoutItemsSwitchTheListAndTickTheChosenOne)
{
    addEntry({{pfTitle, QStringLiteral("Bank")}});
    ASSERT_NO_FATAL_FAILURE(open());
    // Cards go only with the first layout. The other two both use the table with its header and
    // differ in where the details pane lies.
    struct Case
    {
        const char *Item;
        bool Vertical, Cards;
    } cases[] = {{"ListViewMI", true, true}, {"DetRightMI", true, false}, {"DetBottomMI", false, false}};
    for (const Case &c : cases) {
        item(form->TableViewSMI, QLatin1String(c.Item))->trigger();
        EXPECT_EQ(Settings::Passwords.VerticalSplit, c.Vertical) << c.Item;
        EXPECT_EQ(Settings::Passwords.VertEntryMode, c.Cards) << c.Item;
        EXPECT_EQ(form->CardMode(), c.Cards) << c.Item;
        EXPECT_EQ(form->PassEntriesVT->isHeaderHidden(), c.Cards) << c.Item;
        // Qt names a splitter's orientation after the direction in which its panes are lined up. A
        // vertical dividing line puts them side by side, hence Qt::Horizontal when VerticalSplit
        // is set.
        EXPECT_EQ(form->Splitter1->orientation(), c.Vertical ? Qt::Horizontal : Qt::Vertical) << c.Item;
        popup(form->TableViewTBSMI);
        // The toolbar menu has its own actions, named after the main menu's with "TB" put in:
        // "DetRightMI" becomes "DetRightTBMI". The comparison runs over every action, so it also
        // fails when a second layout stays ticked.
        for (QAction *other : form->TableViewTBSMI->actions())
            EXPECT_EQ(other->isChecked(),
                      other->objectName() ==
                          QString::fromLatin1(c.Item).replace(QLatin1String("MI"), QLatin1String("TBMI")))
                << c.Item << " " << other->objectName().toStdString();
    }
    // The new-entry line's switch.
    const bool before = Settings::Passwords.QuickAdd;
    form->QuickAddBar->trigger();
    EXPECT_EQ(Settings::Passwords.QuickAdd, !before);
    EXPECT_EQ(form->QuickAddBar->isChecked(), !before);
}

// Both groups hold the same entry, so the groups differ only in their stored columns. The columns
// are switched in Home, copied to the rest, reset in Work, and read from the database after each
// step.
TEST_F(PasswordsViewTest, ColumnsAppliedToAllGroupsOverwriteTheOthersAndAResetBringsBackTheDefaults)
{
    const qint64 id = addEntry({{pfTitle, QStringLiteral("Bank")}, {pfUserName, QStringLiteral("anna")}});
    const qint64 home = addGroup(QStringLiteral("Home"), {QString::number(id)});
    const qint64 work = addGroup(QStringLiteral("Work"), {QString::number(id)});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(storedVisible(work, pfUserName));
    ASSERT_NO_FATAL_FAILURE(focusGroup(home));
    // The column changes below act on the focused group, so the test goes on only once the form
    // reports Home as focused; otherwise they could be applied to another row.
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return form->FocusedGroup() && form->FocusedGroup()->idItem() == home; }));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ColumnOfField(pfUserName) >= 0; }));

    // The user name's column off in Home, then Home's columns for every other row.
    form->FieldsPMPopup();
    const int column = form->ColumnOfField(pfUserName);
    QAction *toggle = nullptr;
    // The item is found by the column number kept in its tag, because the menu texts depend on the
    // language and the order of the items may change.
    for (QAction *action : form->FieldsPM->actions())
        if (!action->isSeparator() && action->isCheckable() && int(MenuItemTag(action)) == column)
            toggle = action;
    ASSERT_NE(toggle, nullptr);
    toggle->trigger();
    EXPECT_TRUE(form->PassEntriesVT->header()->isSectionHidden(column));
    EXPECT_TRUE(form->ApplyColumnsToSMI->menuAction()->isVisible());
    QStringList targets;
    for (QAction *action : form->ApplyColumnsToSMI->actions())
        if (!action->isSeparator())
            targets << action->text();
    EXPECT_FALSE(targets.contains(QStringLiteral("Home"))) << "the focused group is left out";
    EXPECT_TRUE(targets.contains(QStringLiteral("Work")));
    form->AllGroupsMI->trigger();
    EXPECT_FALSE(storedVisible(work, pfUserName));
    // Parent 0 is no group's id, yet it has a stored column set of its own, and applying to all
    // groups has to reach that one as well.
    EXPECT_FALSE(storedVisible(0, pfUserName));

    // A reset in Work gives it the defaults again; Home keeps its own.
    ASSERT_NO_FATAL_FAILURE(focusGroup(work));
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return form->FocusedGroup() && form->FocusedGroup()->idItem() == work; }));
    form->FieldsResetMI->trigger();
    EXPECT_TRUE(storedVisible(work, pfUserName));
    EXPECT_FALSE(form->PassEntriesVT->header()->isSectionHidden(form->ColumnOfField(pfUserName)));
    // Writes out what the form still holds before Home is read, so a reset that had spread to
    // Home's columns would show up here.
    form->SaveData();
    EXPECT_FALSE(storedVisible(home, pfUserName));

    // The column chooser: Cancel stores nothing, OK what it chose.
    const auto hideURL = [&](bool Answer) {
        // Answer is captured by value because the hook stays set on the form after hideURL
        // returns. The hook hides the column in the form's own field list before it answers, so on
        // Cancel the form has to leave the stored columns as they were although its list was
        // already changed.
        form->ChooseFieldsHook = [this, Answer] {
            TFieldList &fields = form->EntryView().Fields();
            fields.Get(fields.IndexOfField(pfURL))->SetVisible(false);
            return Answer;
        };
        form->PassCustMI->trigger();
    };
    ASSERT_TRUE(storedVisible(work, pfURL));
    hideURL(false);
    EXPECT_TRUE(storedVisible(work, pfURL));
    hideURL(true);
    EXPECT_FALSE(storedVisible(work, pfURL));
    EXPECT_TRUE(form->PassEntriesVT->header()->isSectionHidden(form->ColumnOfField(pfURL)));
}

TEST_F(PasswordsViewTest, TheDetailsPaneDraggedTooSmallCollapsesAndHidesItsPages)
{
    const qint64 id = addEntry({{pfTitle, QStringLiteral("Bank")}});
    ASSERT_NO_FATAL_FAILURE(open());
    item(form->TableViewSMI, QStringLiteral("DetRightMI"))->trigger();
    focusCell(cellOf(id, pfTitle));
    // The pages have to be visible first, otherwise the last check would pass without the drag
    // having hidden anything.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->PassEntryEditPC->isVisible(); }));
    // A splitter's handle with index i is the one in front of pane i, so this is the bar between
    // the list and the details pane.
    QSplitterHandle *handle = form->Splitter1->handle(form->Splitter1->indexOf(form->PreviewPnl));
    ASSERT_NE(handle, nullptr);
    const QPoint start = handle->rect().center();
    // Dragged to 30 px from the right edge, below the pane's 60 px.
    const int to = form->Splitter1->width() - 30 - handle->mapTo(form->Splitter1, start).x();
    // The distance is measured from the handle's centre: in a splitter 1000 px wide with the
    // centre at 600, it is 1000 - 30 - 600 = 370 px to the right. The button is held through both
    // moves, since the handle follows the mouse only while it is pressed.
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    QTest::mouseMove(handle, start + QPoint(to / 2, 0));
    QTest::mouseMove(handle, start + QPoint(to, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(to, 0));
    // A collapsed pane stays in the splitter and is reported with size 0, so its size is checked
    // rather than the number of panes.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->Splitter1->sizes().value(1) == 0; }))
        << form->Splitter1->sizes().value(1);
    EXPECT_FALSE(form->PassEntryEditPC->isVisible());
}

// The stored order is empty as long as the toolbar equals the default, so a later change of the
// default reaches users who never customized it.
TEST_F(PasswordsViewTest, TheToolbarStartsInTheDefaultOrderAndARemovedButtonOrADefaultCustomizingIsStored)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const QString defaultLayout = DefaultToolbarLayout(QStringLiteral("Passwords"));
    EXPECT_EQ(ToolbarLayoutText(form->TopTB), defaultLayout);
    QStringList shown;
    // Hidden actions and those without a name, such as separators, are skipped. Only the first
    // five names are compared, so changes further along the toolbar do not break this test.
    for (QAction *action : form->TopTB->actions())
        if (action->isVisible() && !action->objectName().isEmpty())
            shown << action->objectName();
    EXPECT_EQ(shown.mid(0, 5),
              (QStringList{QStringLiteral("EditTBI"), QStringLiteral("DeleteTBI"),
                           QStringLiteral("CopyUsernameTBI"), QStringLiteral("CopyPasswordTBI"),
                           QStringLiteral("AutoTypeTBI")}))
        << shown.join(u',').toStdString();
    ASSERT_TRUE(form->AddBtn->isVisible());

    // The add button offers no remove; the auto-type button does.
    form->CustToolbarPMPopup(form->AddBtn->geometry().center());
    EXPECT_FALSE(form->RemoveTBItemMI->isVisible());
    QAction *autoType = nullptr;
    for (QAction *action : form->TopTB->actions())
        if (action->objectName() == QLatin1String("AutoTypeTBI"))
            autoType = action;
    ASSERT_NE(autoType, nullptr);
    // The pop-up handler gets a position and works out the button from it, so the test passes the
    // centre of the widget that the toolbar made for this action.
    form->CustToolbarPMPopup(form->TopTB->widgetForAction(autoType)->geometry().center());
    ASSERT_TRUE(form->RemoveTBItemMI->isVisible());
    form->RemoveTBItemMI->trigger();
    EXPECT_FALSE(autoType->isVisible());
    EXPECT_FALSE(Settings::Passwords.MainToolbarOrder.contains(QStringLiteral("-6831")))
        << Settings::Passwords.MainToolbarOrder.toStdString();
    // An empty order would pass the check above as well, so this one shows that the changed order
    // was really written.
    EXPECT_FALSE(Settings::Passwords.MainToolbarOrder.isEmpty());

    // Customized back to the default order: nothing is stored.
    form->CustomizeToolbarHook = [&](QToolBar *Toolbar, const QString &Default, bool &) {
        ApplyToolbarLayout(Toolbar, Default, false);
        return true;
    };
    // The hook has put the default layout back and answered yes. The form then has to notice that
    // the toolbar equals the default and clear the stored text instead of writing the default out,
    // and the button removed before is visible again.
    form->CustToolbarMI->trigger();
    EXPECT_TRUE(Settings::Passwords.MainToolbarOrder.isEmpty());
    EXPECT_TRUE(autoType->isVisible());
}

// There are two ways to lose the notice: showing the private entries, which removes its reason,
// and dismissing it, which keeps it away although the entries are still hidden.
TEST_F(PasswordsViewTest, HiddenPrivateEntriesShowANoticeUntilItIsDismissed)
{
    PrivateHiddenInModule[PasswordsModule] = true;
    ASSERT_NO_FATAL_FAILURE(open());
    form->UpdateCustomizedPnl();
    EXPECT_TRUE(form->CustomizedPnl->isVisible());
    EXPECT_TRUE(form->CustomizedLbl->text().contains(QLatin1String("href=\"private\"")));
    int asked = 0;
    // Stands in for the real service and clears the flag itself, so that the form finds nothing
    // hidden when it updates the notice afterwards.
    PasswordsServices().ShowPrivateItems = [&] {
        ++asked;
        PrivateHiddenInModule[PasswordsModule] = false;
        return true;
    };
    form->CustomizedPM->actions().at(0)->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(form->CustomizedPnl->isVisible());
    // Hides the entries again so that the notice has a reason to return; only then does the click
    // on the hide button test anything.
    PrivateHiddenInModule[PasswordsModule] = true;
    form->UpdateCustomizedPnl();
    ASSERT_TRUE(form->CustomizedPnl->isVisible());
    form->CustHideBtn->click();
    form->UpdateCustomizedPnl();
    EXPECT_FALSE(form->CustomizedPnl->isVisible());
    // This setting outlives the form, so it is put back for tests that run later in the same
    // process.
    Settings::Options.HideCustomViewBar[PasswordsModule] = false;
}

TEST_F(PasswordsViewTest, PicturesOfTheToolbarWithAFilterOnAndOfTheFilterMenu)
{
    AddKnownTags({QStringLiteral("Work")});
    addEntry({{pfTitle, QStringLiteral("Bank of the North")}, {pfUserName, QStringLiteral("anna.berg")}});
    addEntry(
        {{pfTitle, QStringLiteral("Company mail")}, {pfUserName, QStringLiteral("anna@company.example")}});
    ASSERT_NO_FATAL_FAILURE(open());
    // Triggered twice, on and off again. Left on, it would empty the list, since neither entry has
    // an attachment.
    item(form->FilterSMI, QStringLiteral("HasAttachmentsMI"))->trigger();
    item(form->FilterSMI, QStringLiteral("HasAttachmentsMI"))->trigger();
    QMenu *dates = submenu(form->FilterSMI, QStringLiteral("ModiFilterSMI"));
    popup(dates);
    // Both entries were made a moment ago and fall within the last 30 days, so the picture shows
    // an active filter together with a full list.
    item(dates, QStringLiteral("ModiFilterLast30MI"))->trigger();
    ASSERT_EQ(shownTitles().size(), 2);
    ASSERT_TRUE(form->FilterTBSMI->menuAction()->isChecked());
    // Wide enough for every toolbar button beside the find box.
    form->resize(1100, 560);
    QApplication::processEvents();
    QToolButton *filterButton = form->TopTB->findChild<QToolButton *>(QStringLiteral("FilterTBSMIButton"));
    ASSERT_NE(filterButton, nullptr);
    EXPECT_TRUE(filterButton->isChecked()) << "the button shows that a filter is on";
    qrvltest::saveScreenshot(form.get(), QStringLiteral("passwords_view_filter_on"));

    // QMenu::popup returns at once, unlike exec, so the test can wait for the menu to appear and
    // take its picture while it is open.
    form->FilterTBSMI->popup(form->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FilterTBSMI->isVisible(); }));
    EXPECT_FALSE(item(form->FilterTBSMI, QStringLiteral("ClearFilterTBMI"))->text().isEmpty());
    qrvltest::saveScreenshot(form->FilterTBSMI, QStringLiteral("passwords_view_filter_menu"));
    form->FilterTBSMI->close();
    // Focuses the first shown entry, so that the entry menu is prepared for a real entry.
    focusCell(cellOf(form->ShownEntries().front()->idItem(), pfTitle));
    popup(form->PassEntryPM);
    form->PassEntryPM->popup(form->mapToGlobal(QPoint(60, 60)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->PassEntryPM->isVisible(); }));
    qrvltest::saveScreenshot(form->PassEntryPM, QStringLiteral("passwords_view_entry_menu"));
    form->PassEntryPM->close();
}

} // namespace
