// The customized-view bar of the calendar window and its saved views, on a real database: the bar
// with no saved view, its links in order each opening one undo entry, pin and hide; a view filtered
// by a category saved, left for the default view and loaded again; the default view resetting the
// columns but keeping the column filters; the saved views' manager; private items shown by a
// saved view only with the password.

#include "tests/modules/calendar/calendar_window_fixture.h"
#include "tests/common/screenshot.h"
#include "tests/ui/common/modal_helper.h"

#include "app/widgets/window_look.h"
#include "items/core/categories.h"
#include "items/core/templates.h"
#include "items/views/task_view.h"
#include "modules/calendar/core/view_templates.h"
#include "modules/calendar/editor/calendar_services.h"
#include "ui/common/templates_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace calendartest {
namespace {

// 2031-05-12 is a Monday.
TDateTime viewsDay(int Day, int Hour)
{
    // A date-time counts days, so the hour is added as a fraction: viewsDay(13, 9) is Tuesday the
    // 13th plus 9 / 24.0 = 0.375, nine in the morning. The divisor must stay a floating one; with
    // an integer 24 each hour below 24 would become 0 and the events would collapse onto midnight.
    return qrvl::EncodeDate(2031, 5, Day) + Hour / 24.0;
}

// The bar's behaviour hangs on global state: the private flags, the pin and hide options and the
// service hooks. The fixture brings these to a known start for each test. Its helpers either drive
// the form's own widgets or read the database through fresh lists, so a test can compare what the
// window shows with what was really stored.
class ViewsTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        // Saved after the base set-up, so TearDown gives back the flags as the base left them.
        // Cleared flags matter to the tests: a set flag counts as a difference from the default
        // view and would add the "private" link to the bar.
        savedHidden = PrivateHiddenInModule;
        PrivateHiddenInModule = {};
        Settings::Options.HideCustomViewBar = {};
        Settings::Options.CustomViewBarForced = {};
        // With no hook the form has nobody to ask for the password, so private items stay hidden
        // unless a test installs an answer of its own.
        CalendarServices().ShowPrivateItems = nullptr;
        CalendarServices().PostUsageEvent = nullptr;
    }
    void TearDown() override
    {
        CalendarWindowTest::TearDown();
        // The tests install lambdas that capture their local counters by reference. Those locals
        // are gone by now, so a hook left in place would write to dead stack memory when a later
        // test reached it.
        CalendarServices().ShowPrivateItems = nullptr;
        CalendarServices().PostUsageEvent = nullptr;
        PrivateHiddenInModule = savedHidden;
    }
    // The caller picks the id, because the view texts name categories by number: storeCategory(31,
    // ...) is what makes "ShowCategories=31" refer to a real category. The id is handed back so
    // that it can go straight into eventOfCategory.
    qint32 storeCategory(qint32 ID, const QString &Name)
    {
        TCategoryList categories(db.get());
        categories.Load();
        TCategory *made = categories.AddNew();
        made->SetidCategory(ID);
        made->SetName(Name);
        categories.Store(false);
        return ID;
    }
    qint64 eventOfCategory(const QString &Title, TDateTime Start, qint32 Category)
    {
        // One hour long, as 1.0 / 24 of a day. The category is put on by a second edit of the
        // stored event; 0 leaves the event without a category, which the "0" filter later selects.
        const qint64 id = storeEvent(Title, Start, Start + 1.0 / 24);
        editEvent(id, nullptr, [Category](TTask &E) { E.Category().SetidCategory(Category); });
        return id;
    }
    // The saved views of the calendar as the database holds them: name and text.
    QList<QPair<QString, QStringList>> storedViews(TTemplateType Kind = ttTasksView)
    {
        // A new list is loaded on each call, so the result is the database's state and not a copy
        // held by the form. With ttTasksFilter the same helper reads the column filters, which are
        // kept as templates of another kind.
        TTemplateList list(db.get());
        list.Load(Kind);
        QList<QPair<QString, QStringList>> views;
        for (int i = 0; i < list.Count(); ++i)
            views.append({list.Get(i)->Name(), list.Get(i)->Text()});
        return views;
    }
    // The order is fixed: the default view at index 0, then the saved views, then the manager's
    // entry, which is there only when at least one view is saved. The tests pick by these
    // positions.
    QStringList comboTexts() const
    {
        QStringList texts;
        for (int i = 0; i < form->ViewTemplatesCB->count(); ++i)
            texts << form->ViewTemplatesCB->itemText(i);
        return texts;
    }
    // Picks an entry of the templates box from its list, as a user does.
    void pickTemplate(int Index)
    {
        // The box has to be on the screen, so a test must have the bar showing before it picks:
        // either the view is customized or the bar is pinned and refilled. A failed ASSERT leaves
        // just this helper; the calling test goes on unless it wraps the call in
        // ASSERT_NO_FATAL_FAILURE.
        QComboBox *box = form->ViewTemplatesCB;
        ASSERT_TRUE(box->isVisible());
        ASSERT_LT(Index, box->count());
        box->showPopup();
        QAbstractItemView *list = box->view();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return list->isVisible(); }));
        // An index of -1, as findText gives for an unknown name, passes the upper bound above but
        // has no row, so the rectangle is invalid and the next check stops it.
        const QRect row = list->visualRect(box->model()->index(Index, 0));
        ASSERT_TRUE(row.isValid());
        // An item view takes its mouse events on the viewport, and visualRect answers in viewport
        // coordinates, so the click goes there. A real click is used because setting the current
        // index in code would not go through the user's path of choosing an entry.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !list->isVisible(); }));
    }
    QStringList linkNames() const
    {
        QStringList names;
        const QString text = form->CustomizedLbl->text();
        qsizetype at = 0;
        // Collects the link targets in the order they stand in the label's markup: href="filtered"
        // gives "filtered". The step of 6 is the length of the searched text; it puts the position
        // on the value's first character and also moves the search on, without which the loop
        // would find the same link for ever.
        while ((at = text.indexOf(QStringLiteral("href=\""), at)) >= 0) {
            at += 6;
            names << text.mid(at, text.indexOf(u'"', at) - at);
        }
        return names;
    }
    void storeViewTemplate(const QString &Name, const QStringList &Text)
    {
        TTemplateList list(db.get());
        // The list has not been loaded and the result is used at once, so the true is needed to
        // get a template for a name that does not exist yet. The manager's test passes false to
        // look up one that does.
        TTemplate *t = list.FindTemplate(Name, true);
        t->SetTemplateType(ttTasksView);
        t->SetText(Text);
        t->Store(false);
    }

    // The private flags from before the test, held between SetUp and TearDown because the tests
    // change the global ones freely.
    TModuleFlags savedHidden{};
};

TEST_F(ViewsTest, BarWithoutSavedViewsLinksPinAndHide)
{
    open(viewsDay(13, 0));
    ASSERT_NE(form->CustomizedPnl, nullptr);
    EXPECT_FALSE(form->ViewIsCustomized());
    EXPECT_TRUE(form->CustomizedPnl->isHidden()) << "the default view needs no bar";
    EXPECT_EQ(comboTexts(), QStringList{LangText(1308)}) << "no saved view: no manager entry";
    EXPECT_FALSE(form->ManageViewsMI->isEnabled());
    EXPECT_TRUE(form->SaveViewMI->isEnabled());

    // Pinned, it stays for the default view too.
    QTest::mouseClick(form->CustomizedPinBtn, Qt::LeftButton);
    // Slot 1 of the per-module flags is the calendar's: the calendar's pin button sets this one,
    // and the other tests write the same slot to pin the bar without a click.
    EXPECT_TRUE(Settings::Options.CustomViewBarForced[1]);
    EXPECT_TRUE(form->CustomizedPnl->isVisible());
    EXPECT_EQ(form->CustomizedLbl->text(), LangText(2004).toHtmlEscaped());
    EXPECT_EQ(form->CustomizedPinBtn->toolTip(), LangText(12024));
    QTest::mouseClick(form->CustomizedPinBtn, Qt::LeftButton);
    EXPECT_TRUE(form->CustomizedPnl->isHidden());

    // Every difference at once: the links in their order, each undone by one entry.
    const qint32 work = storeCategory(31, QStringLiteral("Work"));
    storeViewTemplate(QStringLiteral("Done hidden"),
                      {QStringLiteral("HideCompleted=1"), QStringLiteral("HidePrivate=1"),
                       QStringLiteral("ShowCategories=31"), QStringLiteral("206=Lunch")});
    // The default view's bar is hidden, and pickTemplate needs its box visible. The pin is
    // therefore set for one refill and taken away again, so that the bar being visible after the
    // pick is owed to the customized view and not to the pin.
    Settings::Options.CustomViewBarForced[1] = true;
    form->UpdateCustomizedPnl();
    Settings::Options.CustomViewBarForced[1] = false;
    // The default view, "Done hidden" and the manager's entry.
    ASSERT_EQ(form->ViewTemplatesCB->count(), 3);
    pickTemplate(1);
    ASSERT_TRUE(form->HideCompleted());
    ASSERT_TRUE(form->ColumnFiltersOn());
    EXPECT_TRUE(form->CustomizedPnl->isVisible());
    // The bar has its own order of links. The template's lines come as completed, private,
    // categories, column filter, and the links come out the other way round.
    EXPECT_EQ(linkNames(), QStringList({"filtered", "categories", "private", "completed"}));
    EXPECT_EQ(comboTexts(), QStringList({LangText(1308), "Done hidden", LangText(1305)}));
    EXPECT_EQ(form->ViewTemplatesCB->currentIndex(), 1) << "the loaded view is chosen";

    // Each link name with the one entry of the shared popup menu that undoes this difference. The
    // menu holds the entries for the different links, and a click has to leave exactly the
    // matching one visible.
    const QStringList entryOf[] = {{"filtered", "CustomizedClearFilterMI"},
                                   {"categories", "CustomizedClearMI"},
                                   {"private", "CustomizedShowMI"},
                                   {"completed", "CustomizedShowComplMI"}};
    for (const QStringList &pair : entryOf) {
        form->CustomizedLblLinkClick(pair[0]);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->CustomizedPM->isVisible(); }));
        QStringList visible;
        for (QAction *entry : form->CustomizedPM->actions())
            if (entry->isVisible())
                visible << entry->objectName();
        EXPECT_EQ(visible, QStringList{pair[1]}) << qPrintable(pair[0]);
        // Closed before the next link, otherwise the next wait would be met at once by the menu
        // that is still open and the test would read the old entries.
        form->CustomizedPM->hide();
    }

    // The undo entries, one after the other.
    form->CustomizedPM->findChild<QAction *>(QStringLiteral("CustomizedClearFilterMI"))->trigger();
    EXPECT_TRUE(form->ColumnFiltersOn()) << "the filter row stays on";
    // The "filtered" link follows the stored filters and not the filter row: with the filters gone
    // from the database the link goes too, although the row is still on.
    EXPECT_TRUE(storedViews(ttTasksFilter).isEmpty());
    EXPECT_EQ(linkNames(), QStringList({"categories", "private", "completed"}));
    form->CustomizedPM->findChild<QAction *>(QStringLiteral("CustomizedClearMI"))->trigger();
    EXPECT_TRUE(form->View().ShowCategories().isEmpty());
    // The private entry is passed over here, because it asks through the ShowPrivateItems hook and
    // that is null in this test. So "private" is the link that remains at the end.
    form->CustomizedPM->findChild<QAction *>(QStringLiteral("CustomizedShowComplMI"))->trigger();
    EXPECT_FALSE(form->HideCompleted());
    EXPECT_EQ(linkNames(), QStringList({"private"}));

    // Hidden by the user: the pin goes, and a later difference does not bring the bar back.
    Settings::Options.CustomViewBarForced[1] = true;
    QTest::mouseClick(form->CustHideBtn, Qt::LeftButton);
    EXPECT_TRUE(form->CustomizedPnl->isHidden());
    EXPECT_FALSE(Settings::Options.CustomViewBarForced[1]);
    EXPECT_TRUE(Settings::Options.HideCustomViewBar[1]);
    // A fresh difference plus a rebuild is what would normally bring the bar up. The view does
    // count as customized, yet the hide flag wins.
    form->View().SetShowCategories({QString::number(work)});
    form->RebuildView(false, false, QString(), false);
    EXPECT_TRUE(form->ViewIsCustomized());
    EXPECT_TRUE(form->CustomizedPnl->isHidden());
}

// A category filter saved as a view, the default view, and the saved view again, driven through
// the bar as a user does.
TEST_F(ViewsTest, CategoryViewSavedLeftAndLoadedAgain)
{
    const qint32 work = storeCategory(41, QStringLiteral("Work"));
    eventOfCategory(QStringLiteral("Standup"), viewsDay(13, 9), work);
    eventOfCategory(QStringLiteral("Gym"), viewsDay(13, 18), 0);
    open(viewsDay(13, 0));
    // The week view holds both events of the 13th, so what a filter removes can be seen in the
    // list of titles.
    form->SwitchViewMode(TTasksForm::vmWeek);
    waitIdle();
    ASSERT_TRUE(shownTitles().contains("Gym"));

    // The View menu's category filter: only the events without a category.
    QMenu *categories = form->FilterSMI->findChild<QMenu *>(QStringLiteral("CategoriesSMI"));
    ASSERT_NE(categories, nullptr);
    // The signal stands in for opening the submenu, so its entries are ready without a popup on
    // the screen. The first entry is the one for events without a category.
    emit categories->aboutToShow();
    ASSERT_FALSE(categories->actions().isEmpty());
    categories->actions().first()->trigger();
    // "0" in the category list means no category. Standup has category 41 and drops out; Gym was
    // stored with 0 and stays.
    const QStringList uncategorized{QStringLiteral("0")};
    ASSERT_EQ(form->View().ShowCategories(), uncategorized);
    EXPECT_EQ(shownTitles(), QStringList{"Gym"});
    ASSERT_TRUE(form->CustomizedPnl->isVisible());
    // The id tells three states apart: above 0 a saved view is loaded, 0 is the plain default
    // view, and -1 is a view that differs from the default without belonging to a saved one.
    EXPECT_EQ(form->TemplateID(), -1) << "customized without a saved view";

    int asked = 0;
    // Takes the place of the prompt for the name; true means the user accepted. The blanks around
    // the name are there on purpose: the view must be stored as "Work only", and the box must show
    // it that way.
    form->AskViewNameHook = [&](QString &Name) {
        ++asked;
        Name = QStringLiteral("  Work only ");
        return true;
    };
    QTest::mouseClick(form->CustSaveBtn, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    const auto views = storedViews();
    ASSERT_EQ(views.size(), 1);
    EXPECT_EQ(views[0].first, "Work only");
    const CalendarView::TViewTemplateState saved = CalendarView::ParseViewTemplate(views[0].second);
    EXPECT_EQ(saved.ShowCategories, QStringLiteral("0"));
    EXPECT_FALSE(saved.HideCompleted);
    EXPECT_FALSE(saved.HidePrivate);
    // The columns are saved along with the filters, so a view restores its layout too; field 206,
    // the title, must be among them.
    EXPECT_TRUE(saved.Fields.contains(QStringLiteral("206="))) << qPrintable(saved.Fields);
    EXPECT_EQ(comboTexts(), QStringList({LangText(1308), "Work only", LangText(1305)}));
    EXPECT_EQ(form->ViewTemplatesCB->currentIndex(), 1);

    EXPECT_TRUE(form->ManageViewsMI->isEnabled());

    // Saving again under the same name, from the View menu, replaces the view.
    form->RebuildView(false, false, QString(), false);
    form->SaveViewMI->trigger();
    // The prompt comes up again even though the view already has a name. The same answer must lead
    // to the stored view being replaced, so the count stays at 1.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(storedViews().size(), 1);

    pickTemplate(0);
    EXPECT_TRUE(form->View().ShowCategories().isEmpty());
    EXPECT_EQ(form->TemplateID(), 0);
    EXPECT_EQ(shownTitles().size(), 2);
    EXPECT_TRUE(form->CustomizedPnl->isHidden()) << "the default view, not pinned";

    // Pinned, the bar shows for the default view too and loads the saved view again.
    Settings::Options.CustomViewBarForced[1] = true;
    form->UpdateCustomizedPnl();
    pickTemplate(1);
    EXPECT_EQ(form->View().ShowCategories(), uncategorized);
    EXPECT_EQ(shownTitles(), QStringList{"Gym"});
    EXPECT_GT(form->TemplateID(), 0);
    EXPECT_EQ(form->ViewTemplatesCB->currentIndex(), 1);
    EXPECT_EQ(linkNames(), QStringList{"categories"});

    // The view's category filter is stored for the next window.
    TTaskView stored(db.get());
    stored.Load(0);
    EXPECT_EQ(stored.ShowCategories(), uncategorized);
}

TEST_F(ViewsTest, LoadedKeysDefaultsAndTheDefaultViewResetsColumnsKeepingFilters)
{
    eventOfCategory(QStringLiteral("Lunch"), viewsDay(13, 12), 0);
    open(viewsDay(13, 0));
    form->SwitchViewMode(TTasksForm::vmTable);
    waitIdle();
    // Set against the expected result: the "Titles" view has no InGroups line, and loading it must
    // turn grouping on. Were it on already, the check after the pick would prove nothing.
    Settings::Tasks.InGroups = false;

    // Sorted by title descending, the start hidden, the title first; grouping missing: on.
    storeViewTemplate(QStringLiteral("Titles"),
                      {QStringLiteral("SortFields=-206"), QStringLiteral("Fields=206=150,211=90,204=-60"),
                       QStringLiteral(""), QStringLiteral("206=Lunch"), QStringLiteral("")});
    // Stored second, so it stands at index 2 although its name sorts before "Titles".
    storeViewTemplate(QStringLiteral("Plain"),
                      {QStringLiteral("InGroups=0"), QStringLiteral("HideCategories=1")});
    form->UpdateCustomizedPnl();
    // Pinned for the rest of the test, since picks from the default view need the box to be
    // visible.
    Settings::Options.CustomViewBarForced[1] = true;
    form->UpdateCustomizedPnl();
    pickTemplate(1);

    EXPECT_TRUE(Settings::Tasks.InGroups);
    EXPECT_EQ(form->View().SortFields(), QStringList{"-206"});
    const TFieldList &fields = form->View().Fields();
    ASSERT_NE(fields.FindField(204), nullptr);
    EXPECT_FALSE(fields.FindField(204)->Visible());
    EXPECT_LT(fields.FindField(206)->Index(), fields.FindField(211)->Index());
    // The hidden field still has its section in the header, so the lookup must succeed; hidden is
    // a state of the section and not its absence.
    const int start = form->ColumnOfField(204);
    ASSERT_GE(start, 0);
    EXPECT_TRUE(form->TasksVT->header()->isSectionHidden(start));
    ASSERT_TRUE(form->ColumnFiltersOn());
    // The view's column filters are written out as a template of their own kind under the name
    // "_", separate from the saved view they came from.
    const auto filters = storedViews(ttTasksFilter);
    ASSERT_EQ(filters.size(), 1);
    EXPECT_EQ(filters[0].first, "_");
    EXPECT_EQ(filters[0].second, QStringList{"206=Lunch"}) << "the blank lines around go";

    // Only known keys: every column filter dropped, the filter row off.
    pickTemplate(2);
    EXPECT_FALSE(Settings::Tasks.InGroups);
    EXPECT_FALSE(form->ColumnFiltersOn());
    EXPECT_TRUE(storedViews(ttTasksFilter).isEmpty());

    // Back to the filtered view, then the default view: the columns reset, the filters stay.
    pickTemplate(1);
    ASSERT_TRUE(form->ColumnFiltersOn());
    // Private items that are hidden would be a difference of their own. With the flag cleared, the
    // -1 at the end of the test cannot come from them.
    PrivateHiddenInModule[1] = false;
    form->SetTagFilter({QStringLiteral("errand")});
    pickTemplate(0);
    EXPECT_EQ(form->TagFilter(), QStringList{"errand"}) << "the tag filter stays";
    EXPECT_TRUE(form->View().Fields().FindField(204)->Visible()) << "the default columns again";
    EXPECT_FALSE(form->TasksVT->header()->isSectionHidden(form->ColumnOfField(204)));
    EXPECT_TRUE(form->ColumnFiltersOn());
    EXPECT_EQ(storedViews(ttTasksFilter).size(), 1);
    EXPECT_EQ(form->TemplateID(), -1) << "the filter row still customizes the view";
}

// Resetting the columns from the header's menu leaves the saved view: the bar names none, and only
// what still differs from the default view (a category filter) keeps it customized.
TEST_F(ViewsTest, ResetColumnsLeavesTheSavedView)
{
    const qint32 work = storeCategory(51, QStringLiteral("Work"));
    eventOfCategory(QStringLiteral("Lunch"), viewsDay(13, 12), work);
    storeViewTemplate(QStringLiteral("Narrow"), {QStringLiteral("Fields=206=150,211=90,204=-60")});
    storeViewTemplate(QStringLiteral("Work narrow"),
                      {QStringLiteral("Fields=206=150,204=-60"), QStringLiteral("ShowCategories=51")});
    open(viewsDay(13, 0));
    form->SwitchViewMode(TTasksForm::vmTable);
    waitIdle();
    Settings::Options.CustomViewBarForced[1] = true;
    form->UpdateCustomizedPnl();
    // Two ways to leave a saved view by a column reset. "Narrow" differs in its columns alone, so
    // the reset makes it the default view, 0. "Work narrow" also filters by category 51, so it
    // stays customized but nameless, -1.
    const struct
    {
        const char *View;
        int TemplateAfter;
    } cases[] = {
        {"Narrow", 0},
        {"Work narrow", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.View);
        // Found by name, so the test does not depend on the order of the saved views. The wrapper
        // is needed because a failed ASSERT inside the helper would not end this test by itself.
        ASSERT_NO_FATAL_FAILURE(pickTemplate(form->ViewTemplatesCB->findText(QString::fromUtf8(c.View))));
        ASSERT_EQ(form->ViewTemplatesCB->currentText(), QString::fromUtf8(c.View));
        ASSERT_GT(form->TemplateID(), 0);
        ASSERT_TRUE(form->TasksVT->header()->isSectionHidden(form->ColumnOfField(204)));

        // Called directly in place of a right click on the header; the reset entry is then looked
        // up in the header's menu by name.
        form->FieldsPMPopup();
        QAction *reset = form->FieldsPM->findChild<QAction *>(QStringLiteral("FieldsResetMI"));
        ASSERT_NE(reset, nullptr);
        reset->trigger();
        EXPECT_FALSE(form->TasksVT->header()->isSectionHidden(form->ColumnOfField(204)))
            << "the default columns";
        EXPECT_EQ(form->TemplateID(), c.TemplateAfter);
        EXPECT_NE(form->ViewTemplatesCB->currentText(), QString::fromUtf8(c.View))
            << "the bar names no saved view";
        EXPECT_EQ(form->ViewTemplatesCB->currentIndex(), 0);
        // A rebuild (an alert, a new range) does not bring the name back.
        form->RebuildView(false, false, QString(), false);
        EXPECT_EQ(form->TemplateID(), c.TemplateAfter);
    }
    // Holds because "Work narrow" is the last case run; "Narrow" sets no category filter.
    EXPECT_EQ(form->View().ShowCategories(), QStringList{QString::number(work)})
        << "the filter is no column and stays";
}

TEST_F(ViewsTest, ManagerKeepsTheBarAndListsWhatIsLeft)
{
    storeViewTemplate(QStringLiteral("One"), {QStringLiteral("HideCompleted=1")});
    storeViewTemplate(QStringLiteral("Two"), {QStringLiteral("HideCompleted=0")});
    open(viewsDay(13, 0));
    // The default view shows the bar only when pinned, and the manager is reached through the
    // bar's box.
    Settings::Options.CustomViewBarForced[1] = true;
    form->UpdateCustomizedPnl();
    ASSERT_TRUE(form->CustomizedPnl->isVisible());
    // Unpinned meanwhile: only the refill after the manager keeps it.
    Settings::Options.CustomViewBarForced[1] = false;

    int shown = 0;
    // Has to be registered before the pick, because the dialog opens from within it. One view is
    // deleted through a separate list and the dialog is then rejected, so the box must be refilled
    // from the database however the dialog ends.
    qrvltest::onNextModal<TTemplatesDialog>(
        [&](TTemplatesDialog *Dialog) {
            TTemplateList list(db.get());
            list.Load(ttTasksView);
            list.DeleteTemplate(list.FindTemplate(QStringLiteral("One"), false)->idTemplate(), false);
            Dialog->reject();
        },
        &shown);
    // With two saved views the box has four entries, so this is index 3, the manager's.
    pickTemplate(form->ViewTemplatesCB->count() - 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(comboTexts(), QStringList({LangText(1308), "Two", LangText(1305)}));
    EXPECT_TRUE(form->CustomizedPnl->isVisible()) << "the bar stays while it is refilled after the manager";
    // The manager's entry is a command and no view, so the box must not stay on it.
    EXPECT_EQ(form->ViewTemplatesCB->currentIndex(), 0);

    // The exception holds for one refill. With no pin and the default view, this one hides the
    // bar.
    form->UpdateCustomizedPnl();
    EXPECT_TRUE(form->CustomizedPnl->isHidden()) << "a later refill follows the rules again";
}

// Private items show through the main window's show-private command only: with the password.
TEST_F(ViewsTest, PrivateItemsShowOnlyWithThePassword)
{
    const qint64 secret = storeEvent(QStringLiteral("Secret"), viewsDay(13, 10), viewsDay(13, 11));
    editEvent(secret, nullptr, [](TTask &E) { E.SetStatus(isPrivate); });
    storeViewTemplate(QStringLiteral("Everything"), {QStringLiteral("HidePrivate=0")});
    // Set before the window opens: the hidden items make the view customized, so the bar is
    // visible in this test without a pin.
    PrivateHiddenInModule[1] = true;
    open(viewsDay(13, 0));
    form->SwitchViewMode(TTasksForm::vmWeek);
    waitIdle();
    ASSERT_TRUE(form->CustomizedPnl->isVisible());

    // Wired says whether a command is installed at all, Given what the user answers, and Shown
    // whether the private event may then appear. Of the three cases only the one with both set
    // shows it.
    struct Case
    {
        const char *Name;
        bool Wired;
        bool Given;
        bool Shown;
    } cases[] = {
        {"no command to ask: they stay hidden", false, false, false},
        {"the password refused", true, false, false},
        {"the password given", true, true, true},
    };
    for (const Case &c : cases) {
        PrivateHiddenInModule[1] = true;
        int asked = 0;
        // Cleared for each case, because the hook of the case before refers to that round's
        // counter, which no longer exists.
        CalendarServices().ShowPrivateItems = nullptr;
        if (c.Wired)
            CalendarServices().ShowPrivateItems = [&asked, &c] {
                ++asked;
                if (c.Given)
                    PrivateHiddenInModule[1] = false;
                return c.Given;
            };
        form->RebuildView(false, false, QString(), false);
        // The saved view with HidePrivate=0 and the default view both want private items shown, so
        // both must ask. The flag is set again before each pick, or the first success would let
        // the second one through unasked.
        for (int entry : {1, 0}) {
            PrivateHiddenInModule[1] = true;
            pickTemplate(entry);
            EXPECT_EQ(!PrivateHiddenInModule[1], c.Shown) << c.Name << " entry " << entry;
            EXPECT_EQ(shownTitles().contains("Secret"), c.Shown) << c.Name << " entry " << entry;
            if (form->ViewTemplatesCB->isHidden()) {
                Settings::Options.CustomViewBarForced[1] = true;
                form->UpdateCustomizedPnl();
            }
        }
        // One question per entry, so two for each wired case.
        EXPECT_EQ(asked, c.Wired ? 2 : 0) << c.Name;
    }

    // The private link's entry asks the same way.
    PrivateHiddenInModule[1] = true;
    int asked = 0;
    CalendarServices().ShowPrivateItems = [&asked] {
        ++asked;
        return false;
    };
    form->RebuildView(false, false, QString(), false);
    // A refusal must leave the flag set; the entry may not show the items on its own.
    form->CustomizedPM->findChild<QAction *>(QStringLiteral("CustomizedShowMI"))->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(PrivateHiddenInModule[1]);
}

// The parameter is the look: true for dark, false for light.
class ViewsScreenshotTest : public ViewsTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        ViewsTest::TearDown();
        // The look belongs to the whole application, so the light one is put back for the tests
        // that follow, after the base has done its own clearing up.
        ApplyProgramLook(false);
    }
};

TEST_P(ViewsScreenshotTest, CustomizedBar)
{
    const bool dark = GetParam();
    // Applied before the window is opened, so that it is built in the look being photographed.
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    const qint32 work = storeCategory(51, QStringLiteral("Work"));
    eventOfCategory(QStringLiteral("Standup"), viewsDay(13, 9), work);
    storeViewTemplate(QStringLiteral("Work only"),
                      {QStringLiteral("ShowCategories=51"), QStringLiteral("HideCompleted=1")});
    open(viewsDay(13, 0), 1100, 600);
    form->SwitchViewMode(TTasksForm::vmWeek);
    waitIdle();
    // Pinned just to reach the box, then unpinned and refilled: the bar in the picture is there
    // because the loaded view is customized.
    Settings::Options.CustomViewBarForced[1] = true;
    form->UpdateCustomizedPnl();
    pickTemplate(1);
    Settings::Options.CustomViewBarForced[1] = false;
    form->UpdateCustomizedPnl();
    ASSERT_TRUE(form->CustomizedPnl->isVisible()) << "the loaded view is customized";
    // No "private" link, since the fixture cleared the flags and the view's text says nothing
    // about private items.
    EXPECT_EQ(linkNames(), QStringList({"categories", "completed"}));
    qrvltest::saveScreenshot(form.get(), QStringLiteral("calendar_customized_bar") + (dark ? "_dark" : ""));
}

INSTANTIATE_TEST_SUITE_P(Looks, ViewsScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             // Names the runs by look, so a failure reads as CustomizedBar/Dark
                             // and not CustomizedBar/1.
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace calendartest
