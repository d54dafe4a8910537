// The contacts window's view commands on a real database: the find box's field menu and recent
// searches, the column filter's switch and its empty value, the quick filters across groups, the
// sort menus, view templates and the standard view, the View menu's switches, the top toolbar's
// remove entry and customizing, and the quick-filter bar's captions as its width changes.

#include "tests/modules/contacts/contacts_form_fixture.h"

#include "app/widgets/menu_builders.h"
#include "app/widgets/toolbar_layout.h"
#include "items/core/templates.h"
#include "items/modules/contact_field_ids.h"
#include "modules/contacts/field_grid.h"
#include "items/views/tree_views.h"
#include "ui/common/filter_form.h"
#include "ui/common/search_edit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// The helpers read two different sources: visibleColumns and findEntry look at the open window,
// while storedFilters reads the database afresh. Tests use both to show that a command changed the
// window and was also saved.
class ContactsViewsTest : public ContactsFormTest
{
protected:
    void waitRefreshed()
    {
        // Once loading has ended, the events still queued are handled, so that checks see the
        // updated widgets. The assert only leaves this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading(); }));
        QApplication::processEvents();
    }
    QAction *findEntry(qint32 Field) const
    {
        // Invalid data would convert to 0 and could pass for a field, so it is tested first.
        // MenuItem1, the entry for all fields, is never returned. The result is null when the menu
        // has no entry for the field, and the menu must have been filled before.
        for (QAction *entry : form->FindFieldsPM->actions())
            if (entry->data().isValid() && entry->data().toInt() == Field && entry != form->MenuItem1)
                return entry;
        return nullptr;
    }
    void storeFilter(const QString &Group, const QStringList &Lines)
    {
        // The record's name is the group's id as text. FindTemplate is called with true so that a
        // missing record is created.
        TTemplateList templates(db.get());
        TTemplate *filter = templates.FindTemplate(Group, true);
        filter->SetTemplateType(ttContactsFilter);
        filter->SetText(Lines);
        filter->Store(false);
    }
    QList<QStringList> storedFilters()
    {
        // A new list is loaded on each call, so the result shows what was really saved. Each item
        // is the record's name followed by its lines: an empty filter for row 0 gives {"0"}, one
        // with a line gives {"0", "21="}.
        TTemplateList stored(db.get());
        stored.Load(ttContactsFilter);
        QList<QStringList> texts;
        for (int i = 0; i < stored.Count(); ++i)
            texts << (QStringList{stored.Get(i)->Name()} + stored.Get(i)->Text());
        return texts;
    }
    QStringList visibleColumns() const
    {
        QStringList ids;
        // The ids come in the order of the view's field list, so comparing two results also
        // compares the column order.
        const TFieldList &fields = form->ContactView().Fields();
        for (int i = 0; i < fields.Count(); ++i)
            if (fields.Get(i)->Visible())
                ids << QString::number(fields.Get(i)->idField());
        return ids;
    }
};

TEST_F(ContactsViewsTest, TheFieldMenuSetsTheFindFieldAndThePromptAndLeavesOutTheImageColumns)
{
    // "anna" stands in Anna's first name and e-mail but only in Bert's last name. A search over
    // all fields finds both, a search in e-mails just one.
    addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                {ContactField::EMail, QStringLiteral("anna@berg.example")}});
    addContact({{ContactField::FirstName, QStringLiteral("Bert")},
                {ContactField::LastName, QStringLiteral("Annaberg")},
                {ContactField::EMail, QStringLiteral("bert@carl.example")}});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showColumns(QStringLiteral("91=20,92=20,1=120,2=120,5=160")));
    // Without this check the two null lookups below would prove nothing, since a view lacking the
    // image columns couldn't offer them anyway.
    ASSERT_GE(form->ContactView().Fields().IndexOfField(ContactField::Access), 0)
        << "the view has the image columns";
    // The handler that fills the menu is called directly, so no popup has to open on the screen.
    form->FindFieldsPMPopup();
    QStringList captions;
    for (QAction *entry : form->FindFieldsPM->actions())
        if (entry->data().isValid())
            captions << entry->text();
    EXPECT_FALSE(captions.isEmpty());
    EXPECT_EQ(findEntry(91), nullptr);
    EXPECT_EQ(findEntry(92), nullptr);
    ASSERT_NE(findEntry(5), nullptr);
    EXPECT_TRUE(form->MenuItem1->isChecked()) << "all fields at the start";
    EXPECT_FALSE(form->AdvSearchMI->isEnabled()) << "no advanced search reaches the window";

    QTest::keyClicks(form->FindCB, QStringLiteral("anna"));
    ASSERT_NO_FATAL_FAILURE(waitRefreshed());
    ASSERT_EQ(form->ContactCount(), 2) << "all fields: both hold \"anna\"";
    // The count is taken before the field changes. Waiting for loading to end is not enough,
    // because that is already true before the new search begins.
    const int before = refreshes;
    const QString email = form->ContactView().GetFieldName(5);
    // Choosing a field has three effects, checked in turn: the setting, the prompt in the box, and
    // a new search with the text already typed.
    findEntry(5)->trigger();
    EXPECT_EQ(Settings::Contacts.FindField, 5);
    EXPECT_TRUE(form->FindCB->GrayText().startsWith(QStringLiteral("Search ") + email))
        << form->FindCB->GrayText().toStdString();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return refreshes > before && !form->Loading(); }))
        << "a box with text searches again";
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Anna")}) << "only Anna's e-mail holds \"anna\"";
    // The menu is filled again, so the ticks are read from its present state.
    form->FindFieldsPMPopup();
    EXPECT_TRUE(findEntry(5)->isChecked());
    EXPECT_FALSE(form->MenuItem1->isChecked());

    form->MenuItem1->trigger();
    // Field 0 stands for all fields.
    EXPECT_EQ(Settings::Contacts.FindField, 0);
    EXPECT_TRUE(form->FindCB->GrayText().startsWith(QStringLiteral("Search All fields")))
        << form->FindCB->GrayText().toStdString();
    ASSERT_NO_FATAL_FAILURE(waitRefreshed());
    EXPECT_EQ(form->ContactCount(), 2);
}

TEST_F(ContactsViewsTest, RecentSearchesArePushedOnLeavingTheBoxAndSearchAgain)
{
    addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                {ContactField::LastName, QStringLiteral("Berg")}});
    addContact({{ContactField::FirstName, QStringLiteral("Carl")},
                {ContactField::LastName, QStringLiteral("Dahl")}});
    // The recent searches live in the global settings, so the test starts from a known empty list.
    Settings::ContFind.clear();
    ASSERT_NO_FATAL_FAILURE(open());
    // With no searches, the menu holds a single disabled "None" and not an empty popup.
    form->RecentSMIPopup();
    ASSERT_EQ(form->RecentSMI->actions().size(), 1);
    EXPECT_EQ(form->RecentSMI->actions().at(0)->text(), QStringLiteral("None"));
    EXPECT_FALSE(form->RecentSMI->actions().at(0)->isEnabled());

    // The box must really have the focus first, because it is losing it that stores the search.
    form->FindCB->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FindCB->hasFocus(); }));
    QTest::keyClicks(form->FindCB, QStringLiteral("dahl"));
    ASSERT_NO_FATAL_FAILURE(waitRefreshed());
    // Moving the focus to the list is the step that pushes "dahl" to the top of the recent
    // searches.
    form->ContactsVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !Settings::ContFind.isEmpty(); }))
        << "leaving the box keeps its search";
    EXPECT_EQ(Settings::ContFind.first(), QStringLiteral("dahl"));

    // Twenty old searches behind "dahl" make 21, and "berg" at position 1 makes 22. That is more
    // than the menu's 15, and "berg" is the second entry.
    for (int i = 0; i < 20; ++i)
        Settings::ContFind.append(QStringLiteral("old %1").arg(i));
    Settings::ContFind.insert(1, QStringLiteral("berg"));
    form->RecentSMIPopup();
    ASSERT_EQ(form->RecentSMI->actions().size(), 15) << "the menu shows the newest 15";
    EXPECT_EQ(form->RecentSMI->actions().at(1)->text(), QStringLiteral("berg"));
    form->RecentSMI->actions().at(1)->trigger();
    // A chosen entry puts its text in the box, and the list is then filtered by it.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FindCB->text() == QLatin1String("berg"); }));
    ASSERT_NO_FATAL_FAILURE(waitRefreshed());
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Anna Berg")});
    EXPECT_EQ(Settings::ContFind.first(), QStringLiteral("berg")) << "a chosen search moves to the top";
    // A count of one shows that the entry was moved. Adding it at the top without removing the old
    // one would give two.
    EXPECT_EQ(Settings::ContFind.count(QStringLiteral("berg")), 1);
}

TEST_F(ContactsViewsTest, EnteringTheFindBoxEndsTheCardsInPlaceEditing)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                    {ContactField::MobilePhone, QStringLiteral("555 0100")}});
    ASSERT_NO_FATAL_FAILURE(open(1));
    // The card shows the selected contact. UpdatePreview is called at once, and the wait below
    // covers the time until the grid is filled and visible.
    selectContacts({anna});
    form->UpdatePreview(true);
    TFieldGrid *grid = form->AllSG;
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !grid->IsEmptyGrid() && grid->isVisible(); }))
        << "the card shows Anna";
    // A click on the phone's value opens its editor in place.
    const QRect cell = grid->visualRect(grid->model()->index(grid->RowOfField(ContactField::MobilePhone), 1));
    // Column 1 holds the values. visualRect answers in viewport coordinates, so the click is sent
    // to the viewport and not to the grid.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // In Qt, indexWidget also finds an editor opened by the view, so a non-null result means the
    // cell is being edited.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return grid->indexWidget(grid->currentIndex()) != nullptr; }))
        << "the card's row is edited in place";
    form->FindCB->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FindCB->hasFocus(); }));
    // Two things are checked: the editor is closed, and the grid has no triggers left that would
    // open another one while the user types in the find box.
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid->indexWidget(grid->currentIndex()), nullptr) << "no editor stays open";
}

TEST_F(ContactsViewsTest, FilterOffDeletesEveryGroupsFilterAndOnStartsAnEmptyOne)
{
    addContact(
        {{ContactField::FirstName, QStringLiteral("Anna")}, {ContactField::Company, QStringLiteral("ACME")}});
    addContact({{ContactField::FirstName, QStringLiteral("Carl")},
                {ContactField::Company, QStringLiteral("Other")}});
    const qint64 friends = addGroup(QStringLiteral("Friends"));
    // A line names a field and a value to hide. "21=Other" on row 0 hides Carl and leaves Anna.
    // The Friends filter is never applied here; it is stored to show that switching off removes it
    // too.
    storeFilter(QStringLiteral("0"), {QStringLiteral("21=Other")});
    storeFilter(QString::number(friends), {QStringLiteral("21=ACME")});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(form->Filter().has_value());
    // The command's enabled and checked states are brought up to date by hand before they are
    // read.
    form->UpdateViewCommands();
    EXPECT_TRUE(form->FilterAction->isEnabled());
    EXPECT_TRUE(form->FilterAction->isChecked());
    ASSERT_EQ(shownNames(), QStringList{QStringLiteral("Anna")});

    // The first trigger switches the filter off: the window holds none, and the database has no
    // filter records for any group.
    form->FilterAction->trigger();
    EXPECT_FALSE(form->Filter().has_value());
    EXPECT_FALSE(form->FilterAction->isChecked());
    EXPECT_TRUE(storedFilters().isEmpty()) << "the other group's filter went too";
    ASSERT_NO_FATAL_FAILURE(waitRefreshed());
    EXPECT_EQ(form->ContactCount(), 2);

    // The second trigger gives a filter that exists but has no lines. It hides nothing, yet the
    // switch counts as on, so tests must tell "no filter" from "empty filter".
    form->FilterAction->trigger();
    ASSERT_TRUE(form->Filter().has_value());
    EXPECT_TRUE(form->Filter()->isEmpty());
    EXPECT_TRUE(form->FilterAction->isChecked());
    EXPECT_EQ(storedFilters(), (QList<QStringList>{{QStringLiteral("0")}}))
        << "the focused group's empty filter";

    // The first window is destroyed before another opens in mode 3. The empty filter is still
    // stored, but the command must be both disabled and unchecked there.
    form.reset();
    ASSERT_NO_FATAL_FAILURE(open(3));
    form->UpdateViewCommands();
    EXPECT_FALSE(form->FilterAction->isEnabled()) << "the two-line list has no header to filter by";
    EXPECT_FALSE(form->FilterAction->isChecked());
}

TEST_F(ContactsViewsTest, ACheckedEmptyValueIsStoredAsALineWithNothingAfterTheEquals)
{
    // Dora has no company, so her row stands for the empty value in the company column.
    addContact(
        {{ContactField::FirstName, QStringLiteral("Anna")}, {ContactField::Company, QStringLiteral("ACME")}});
    addContact({{ContactField::FirstName, QStringLiteral("Dora")}});
    ASSERT_NO_FATAL_FAILURE(open());
    // Nothing is stored yet, so this trigger starts an empty filter for the popup to work on.
    form->FilterAction->trigger();
    ASSERT_TRUE(form->Filter().has_value());
    ASSERT_NO_FATAL_FAILURE(waitRefreshed());
    form->ShowColumnFilter(21);
    TFilterForm *popup = form->findChild<TFilterForm *>();
    ASSERT_NE(popup, nullptr);
    // Rows have usable rectangles only once the list is laid out, so the clicks wait until it is
    // visible.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return popup->VariantsLB->isVisible(); }));
    QListWidget *list = popup->VariantsLB;
    const auto click = [list](int Row) {
        // The click lands 10 pixels from the row's left edge, where the check box is, and at half
        // its height.
        const QRect r = list->visualItemRect(list->item(Row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
    };
    // Starting at -1 makes a missing "(Empty)" entry fail the check below. Row 0 fails it too,
    // because that row is the one used to clear the choice.
    int empty = -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == QLatin1String("(Empty)"))
            empty = i;
    ASSERT_GT(empty, 0);
    click(0); // nothing chosen
    // The cleared state is checked before the next click. If the box were still ticked, that click
    // would untick it.
    ASSERT_EQ(list->item(empty)->checkState(), Qt::Unchecked);
    click(empty);
    ASSERT_EQ(list->item(empty)->checkState(), Qt::Checked);
    popup->OKBtnClick();
    // The popup is gone once the form has no such child, so neither popup nor the list taken from
    // it may be used after this.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->findChild<TFilterForm *>() == nullptr; }));
    ASSERT_TRUE(form->Filter().has_value());
    // contains on a string list compares whole lines, so "21=ACME" would not pass for "21=".
    EXPECT_TRUE(form->Filter()->contains(QStringLiteral("21="))) << form->Filter()->join(u'|').toStdString();
    const QList<QStringList> stored = storedFilters();
    ASSERT_EQ(stored.size(), 1);
    // The same line must have reached the database, in the only filter record there is.
    EXPECT_TRUE(stored.first().contains(QStringLiteral("21=")));
    ASSERT_NO_FATAL_FAILURE(waitRefreshed());
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Dora")});
}

TEST_F(ContactsViewsTest, PinnedQuickFiltersStayWhenAnotherGroupIsFocused)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                    {ContactField::MobilePhone, QStringLiteral("+49 30 1")}});
    addContact({{ContactField::FirstName, QStringLiteral("Carl")}});
    // Friends has Anna as a member, so the focus moves to a group that isn't empty.
    const qint64 friends = addGroup(QStringLiteral("Friends"), 1, 0, {QString::number(anna)});
    const qint64 work = addGroup(QStringLiteral("Work"));
    ASSERT_NO_FATAL_FAILURE(open(3));
    // The setting changes after the window has opened, so ApplySplitMode is called to bring the
    // bar in line with it.
    Settings::Contacts.ShowQFBar = true;
    form->ApplySplitMode();
    struct Case
    {
        bool pinned;
        bool phonesAfter;
    };
    // Both rounds start on Work, switch the phones filter on, and move to Friends. Unpinned, the
    // filter is dropped on the way; pinned, it stays on.
    for (const Case &c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.pinned);
        ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(work)));
        // A click toggles the pin, so it is sent only when the state differs from the wanted one.
        // The phones button below is handled the same way, since the first round leaves its filter
        // off.
        if (Contacts::QuickFilters().Pinned != c.pinned)
            form->QFPinBtn->click();
        ASSERT_EQ(Contacts::QuickFilters().Pinned, c.pinned);
        EXPECT_EQ(form->QFPinBtn->isChecked(), c.pinned);
        if (!Contacts::QuickFilters().Phones)
            form->QFPhonesBtn->click();
        ASSERT_NO_FATAL_FAILURE(waitRefreshed());
        ASSERT_TRUE(form->QFPhonesBtn->isChecked());
        ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(friends)));
        // The stored filter state and the button are checked apart, so a button that no longer
        // matches its filter is noticed.
        EXPECT_EQ(Contacts::QuickFilters().Phones, c.phonesAfter);
        EXPECT_EQ(form->QFPhonesBtn->isChecked(), c.phonesAfter);
    }
}

TEST_F(ContactsViewsTest, TheQuickSortReversesTheCheckedOrderAndSortsNewestFirst)
{
    // By last name the ascending order is Ahl, Berg. After the reversal Anna Berg must therefore
    // come first.
    addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                {ContactField::LastName, QStringLiteral("Berg")}});
    addContact(
        {{ContactField::FirstName, QStringLiteral("Carl")}, {ContactField::LastName, QStringLiteral("Ahl")}});
    ASSERT_NO_FATAL_FAILURE(open(3));
    // Field 2 is the last name, and a positive number means ascending, shown by an up arrow.
    form->ContactView().SetSortField(2);
    form->QSortBtnPopup();
    QAction *checked = nullptr;
    QStringList captions;
    for (QAction *entry : form->QSortPM->actions()) {
        captions << entry->text();
        if (entry->isChecked())
            checked = entry;
    }
    ASSERT_NE(checked, nullptr) << captions.join(u'|').toStdString();
    EXPECT_TRUE(checked->text().endsWith(QStringLiteral(" \u2191")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Newest first")));
    // Choosing the entry that is already checked flips the sign, here from 2 to -2, and the
    // button's arrow turns down.
    checked->trigger();
    EXPECT_EQ(form->ContactView().SortField(), -2);
    EXPECT_TRUE(form->QSortBtn->text().endsWith(QStringLiteral(" \u2193")));
    ASSERT_NO_FATAL_FAILURE(waitRefreshed());
    EXPECT_EQ(shownNames(), (QStringList{"Anna Berg", "Carl Ahl"}));
    form->QSortBtnPopup();
    for (QAction *entry : form->QSortPM->actions())
        if (entry->text() == QLatin1String("Newest first"))
            entry->trigger();
    // "Newest first" is field 93 in descending order. Its caption already tells the direction, so
    // the button shows it without an arrow.
    EXPECT_EQ(form->ContactView().SortField(), -93);
    EXPECT_EQ(form->QSortBtn->text(), QStringLiteral("Newest first"));
}

TEST_F(ContactsViewsTest, TheGroupSortMenusShowTheOrderWithItsArrowAndSortTheTree)
{
    addGroup(QStringLiteral("Alpha"));
    addGroup(QStringLiteral("Beta"));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NE(form->GrSortMI, nullptr) << "the groups tree's menu offers the sort too";
    // The groups are the children of the account row, the first row under the root. Rows that
    // carry no contact are skipped.
    const auto groupOrder = [&] {
        QStringList names;
        TTreeNode *account = form->GroupsModel->root()->child(0);
        for (int i = 0; i < account->childCount(); ++i)
            if (TContact *group = RowContact(account->child(i)))
                names << group->Subject();
        return names;
    };
    // An empty string means no entry is checked, which matches none of the expected captions.
    const auto checkedCaption = [](QMenu *Menu) {
        for (QAction *entry : Menu->actions())
            if (entry->isChecked())
                return entry->text();
        return QString();
    };
    struct Case
    {
        int entry;
        int sortField;
        QString caption;
    };
    // Sorting starts from manual order, so the first click on "Name" chooses it and doesn't
    // reverse it.
    form->GroupView().SetSortField(0);
    // The cases build on each other: a second click on the same entry reverses what the one before
    // it set, so their order matters. For names the positive number is ascending, 3 with an up
    // arrow. For the dates the positive number is newest first, 2 with a down arrow. Manual order
    // is 0 and has no arrow.
    const Case cases[] = {
        {0, 3, QStringLiteral("Name \u2191")},    {0, -3, QStringLiteral("Name \u2193")},
        {1, 2, QStringLiteral("Changed \u2193")}, {1, -2, QStringLiteral("Changed \u2191")},
        {2, 4, QStringLiteral("Created \u2193")}, {3, 0, QStringLiteral("Manual order")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        form->GroupSortClick(c.entry);
        EXPECT_EQ(form->GroupView().SortField(), c.sortField);
        // The same handler fills the toolbar's menu and the tree's menu, and both must tick the
        // same entry.
        for (QMenu *menu : {form->SortTBXMI, form->GrSortMI}) {
            form->SortTBXMIPopup(menu);
            EXPECT_EQ(checkedCaption(menu), c.caption);
        }
        // The tree is compared only for the name sorts. Two groups made one right after the other
        // give no firm order by date.
        if (c.sortField == -3)
            EXPECT_EQ(groupOrder(), (QStringList{"Beta", "Alpha"})) << "by name descending";
        if (c.sortField == 3)
            EXPECT_EQ(groupOrder(), (QStringList{"Alpha", "Beta"}));
    }
}

TEST_F(ContactsViewsTest, AViewTemplateAppliesItsLinesAndTheStandardViewBringsTheColumnsBack)
{
    addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                {ContactField::LastName, QStringLiteral("Berg")},
                {ContactField::Company, QStringLiteral("ACME")}});
    addContact({{ContactField::FirstName, QStringLiteral("Carl")},
                {ContactField::LastName, QStringLiteral("Dahl")},
                {ContactField::Company, QStringLiteral("Other")}});
    {
        TTemplateList templates(db.get());
        TTemplate *view = templates.FindTemplate(QStringLiteral("Companies"), true);
        view->SetTemplateType(ttContactsView);
        // The lines set four things: private items hidden, last name descending, the columns, and
        // a filter. In "Fields" a negative width marks a hidden column, so 5=-160 hides the e-mail
        // and keeps its width. "21=ACME" is a filter line as in a stored filter.
        view->SetText({QStringLiteral("HidePrivate=1"), QStringLiteral("SortFields=-2"),
                       QStringLiteral("Fields=21=150,2=120,5=-160"), QStringLiteral("21=ACME")});
        view->Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showColumns(QStringLiteral("1=120,2=120,5=160")));
    // These columns are the baseline that the standard view has to bring back.
    const QStringList standard = visibleColumns();
    ASSERT_EQ(standard, (QStringList{"1", "2", "5"}));
    form->UpdateCustomizedPnl();
    ASSERT_EQ(form->ViewTemplatesCB->count(), 3) << "the standard view, the template, the manager";
    // As the user picks an entry.
    form->ViewTemplatesCB->setCurrentIndex(1);
    // Qt sends activated only when a user picks an entry, not when the index is set by code, so
    // the signal is emitted here.
    emit form->ViewTemplatesCB->activated(1);
    ASSERT_NO_FATAL_FAILURE(waitRefreshed());
    // Each line of the template is checked by its effect: the private switch, the sort, the
    // columns and the filter.
    EXPECT_TRUE(PrivateHiddenInModule[ContactsModule]);
    EXPECT_EQ(form->ContactView().SortFields(), QStringList{QStringLiteral("-2")});
    EXPECT_TRUE(visibleColumns().contains(QStringLiteral("21")));
    EXPECT_FALSE(visibleColumns().contains(QStringLiteral("5")));
    ASSERT_TRUE(form->Filter().has_value());
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Carl Dahl")})
        << "the template's filter line hides ACME";
    EXPECT_TRUE(form->ViewIsCustomized());

    // Entry 0 is the standard view. It has to undo all that the template changed, not just the
    // columns.
    form->ViewTemplatesCB->setCurrentIndex(0);
    emit form->ViewTemplatesCB->activated(0);
    ASSERT_NO_FATAL_FAILURE(waitRefreshed());
    EXPECT_EQ(visibleColumns(), standard) << "the columns shown before the template";
    EXPECT_FALSE(form->Filter().has_value());
    EXPECT_FALSE(PrivateHiddenInModule[ContactsModule]);
    EXPECT_EQ(form->ContactCount(), 2);
    EXPECT_FALSE(form->ViewIsCustomized());
}

TEST_F(ContactsViewsTest, TheViewMenuSwitchesMergeIntoTheMainWindowsViewMenu)
{
    ASSERT_NO_FATAL_FAILURE(open(1));
    ASSERT_NE(form->ViewMI, nullptr);
    // The value is 1282. The loop below requires the same number on each entry, so that they stay
    // together with their menu.
    EXPECT_EQ(form->ViewMI->menuAction()->property("groupIndex").toInt(), (4 + 1) * 256 + 2);
    for (QAction *entry : {form->ViewLetters, form->HideGroup, form->ShowNumber, form->QFBar,
                           form->QuickAddBar, form->FilterAction, form->SplitModeMI->menuAction(),
                           form->SortTBXMI->menuAction(), form->ContCustMI, form->CustToolbarMI}) {
        SCOPED_TRACE(entry->objectName().toStdString());
        EXPECT_TRUE(form->ViewMI->actions().contains(entry));
        EXPECT_EQ(entry->property("groupIndex"), form->ViewMI->menuAction()->property("groupIndex"));
        EXPECT_FALSE(entry->text().isEmpty());
    }

    // The setting is fixed first, so the first trigger is known to hide the tree and the second to
    // show it.
    Settings::Contacts.HideGroups = false;
    form->HideGroup->trigger();
    EXPECT_TRUE(Settings::Contacts.HideGroups);
    EXPECT_TRUE(form->HideGroup->isChecked());
    EXPECT_FALSE(form->GroupsVT->isVisible());
    form->HideGroup->trigger();
    EXPECT_TRUE(form->GroupsVT->isVisible());

    // The starting value is read and not assumed. The checks ask only that one trigger inverts it.
    const bool counts = Settings::Contacts.ShowCount;
    form->ShowNumber->trigger();
    EXPECT_EQ(Settings::Contacts.ShowCount, !counts);
    EXPECT_EQ(form->ShowNumber->isChecked(), !counts);

    // The window was opened in mode 1, where the quick-filter command must be disabled. Its state
    // is refreshed before it is read.
    form->UpdateViewCommands();
    EXPECT_FALSE(form->QFBar->isEnabled()) << "the quick filters belong to the new-style card";
    // Quick add is set to true so that the trigger switches it off, and its row under the list
    // must then be hidden.
    Settings::Contacts.QuickAdd = true;
    form->QuickAddBar->trigger();
    ASSERT_NO_FATAL_FAILURE(waitRefreshed());
    EXPECT_FALSE(Settings::Contacts.QuickAdd);
    EXPECT_FALSE(form->QuickAddBar->isChecked());
    EXPECT_FALSE(form->ContactsAddNewVT->isVisible());

    // The split-mode menu: its third entry is the new-style card.
    form->SplitModeClick(2);
    ASSERT_NO_FATAL_FAILURE(waitRefreshed());
    // The entry's position and the stored mode are different numbers: entry 2 stores 3, while
    // entry 0 below stores 0.
    EXPECT_EQ(Settings::Contacts.VerticalSplit2, 3);
    form->SplitModeMIPopup();
    EXPECT_TRUE(form->SplitModeMI->actions().at(2)->isChecked());
    EXPECT_TRUE(form->ContactsVT->isHeaderHidden());
    EXPECT_TRUE(form->QFBar->isEnabled());
    // The bar can be switched now that the new-style card is shown. Visibility and tick must both
    // follow the inverted setting.
    const bool bar = Settings::Contacts.ShowQFBar;
    form->QFBar->trigger();
    EXPECT_EQ(form->QuickFilterPan->isVisible(), !bar);
    EXPECT_EQ(form->QFBar->isChecked(), !bar);
    form->SplitModeClick(0);
    ASSERT_NO_FATAL_FAILURE(waitRefreshed());
    EXPECT_EQ(Settings::Contacts.VerticalSplit2, 0);
    // In mode 0 the splitter is vertical, so the list and the card lie one above the other.
    EXPECT_EQ(form->Splitter1->orientation(), Qt::Vertical);
}

TEST_F(ContactsViewsTest, TheHeaderMenuHidesAColumnAndResetsTheColumns)
{
    addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                {ContactField::EMail, QStringLiteral("anna@berg.example")}});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showColumns(QStringLiteral("1=120,2=120,5=160")));
    form->FieldsPMPopup();
    // A column's entry is tagged with its position in the field list and not with its field id, so
    // the position is looked up first. The header uses the same position as its section number.
    const int email = form->ContactView().Fields().IndexOfField(ContactField::EMail);
    QAction *entry = nullptr;
    // FieldsPreventMI is checkable as well, so it is excluded by pointer in case its tag equals
    // the position.
    for (QAction *a : form->FieldsPM->actions())
        if (a->isCheckable() && a != form->FieldsPreventMI && MenuItemTag(a) == email)
            entry = a;
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isChecked());
    entry->trigger();
    EXPECT_TRUE(form->ContactsVT->header()->isSectionHidden(email));
    EXPECT_FALSE(visibleColumns().contains(QStringLiteral("5")));

    // The entry shows the opposite of the setting: automatic resizing on means unchecked, and
    // triggering it turns the resizing off.
    Settings::Options.AutoResizeColumns = true;
    form->FieldsPMPopup();
    EXPECT_FALSE(form->FieldsPreventMI->isChecked());
    form->FieldsPreventMI->trigger();
    EXPECT_FALSE(Settings::Options.AutoResizeColumns);

    form->FieldsResetMI->trigger();
    ASSERT_NO_FATAL_FAILURE(waitRefreshed());
    // Hiding the e-mail left columns 1 and 2. The reset must give something else with more than
    // two columns; the exact defaults are not fixed here.
    EXPECT_NE(visibleColumns(), (QStringList{"1", "2"})) << "the program's default columns";
    EXPECT_GT(visibleColumns().size(), 2);

    int chosen = 0;
    // The hook takes the place of the dialog and returns false, as when the user cancels. The
    // counter proves that the command really asked for it.
    form->ChooseFieldsHook = [&] {
        ++chosen;
        return false;
    };
    const QStringList before = visibleColumns();
    form->ContCustMI->trigger();
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(visibleColumns(), before) << "cancelled";
}

TEST_F(ContactsViewsTest, TheColumnsGoToAnotherGroupOrToEveryGroup)
{
    addContact(
        {{ContactField::FirstName, QStringLiteral("Anna")}, {ContactField::Company, QStringLiteral("ACME")}});
    const qint64 friends = addGroup(QStringLiteral("Friends"));
    const qint64 work = addGroup(QStringLiteral("Work"));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showColumns(QStringLiteral("21=150,1=120")));
    // A new view is loaded from the database for the given row, so the result doesn't depend on
    // what the window holds in memory.
    const auto storedColumns = [&](qint64 Parent) {
        TContactView view(db.get(), false, false);
        view.Load(Parent);
        QStringList ids;
        for (int i = 0; i < view.Fields().Count(); ++i)
            if (view.Fields().Get(i)->Visible())
                ids << QString::number(view.Fields().Get(i)->idField());
        return ids;
    };
    // Each group and the other top-level rows keep columns of their own.
    for (qint64 parent : {friends, work, qint64(1)}) {
        // The loop hides the fields first, so that only 2 and 5 end up visible. Fields and view
        // are marked as modified before Store, and the assert confirms that the columns were
        // written. Without columns of their own, the rows could not show later that they were left
        // alone or overwritten.
        TContactView view(db.get(), false, false);
        view.Load(parent);
        for (int i = 0; i < view.Fields().Count(); ++i)
            view.Fields().Get(i)->SetVisible(false);
        view.Fields().LoadFromStr(QStringLiteral("2=100,5=100"));
        view.Fields().SetAllModified(true);
        view.SetModified(true);
        view.Store();
        ASSERT_EQ(storedColumns(parent), (QStringList{"2", "5"}));
    }
    form->FieldsPMPopup();
    EXPECT_TRUE(form->ApplyColumnsToSMI->menuAction()->isVisible());
    QStringList captions;
    QAction *toFriends = nullptr;
    // Entries are found by caption. The focused row must not be among them, since its columns are
    // the source of the copy.
    for (QAction *entry : form->ApplyColumnsToSMI->actions()) {
        captions << entry->text();
        if (entry->text() == QLatin1String("Friends"))
            toFriends = entry;
    }
    EXPECT_FALSE(captions.contains(QStringLiteral("Contacts"))) << "the focused row is left out";
    ASSERT_NE(toFriends, nullptr) << captions.join(u'|').toStdString();
    toFriends->trigger();
    const QStringList shown = visibleColumns();
    EXPECT_EQ(storedColumns(friends), shown);
    // Work still has columns 2 and 5 at this point, which proves that the copy went to Friends
    // alone.
    EXPECT_NE(storedColumns(work), shown) << "only the chosen group";
    form->AllGroupsMI->trigger();
    EXPECT_EQ(storedColumns(work), shown);
    EXPECT_EQ(storedColumns(1), shown) << "the other top-level rows too";
}

TEST_F(ContactsViewsTest, TheToolbarsRemoveEntrySparesTheFirstTwoItemsAndSeparators)
{
    ASSERT_NO_FATAL_FAILURE(open());
    QToolBar *bar = form->TopTB;
    ASSERT_TRUE(bar->actions().contains(form->FilterAction));
    // The add button and the gap after it, as the commands' setup puts them first.
    auto *add = new QAction(QStringLiteral("Add"), form.get());
    // The commands are given tags as the toolbar's layout code expects them, standing in for
    // buttons that the commands' setup would add.
    SetMenuItemTag(add, -191);
    auto *gap = new QAction(form.get());
    gap->setSeparator(true);
    auto *edit = new QAction(QStringLiteral("Edit"), form.get());
    SetMenuItemTag(edit, -228);
    QAction *first = bar->actions().value(0);
    // Inserting before the same action three times keeps the order of the calls: add, gap, edit,
    // and then the old first item.
    bar->insertAction(first, add);
    bar->insertAction(first, gap);
    bar->insertAction(first, edit);
    auto *separator = bar->insertSeparator(form->FilterAction);
    // The toolbar has to lay out the new items before their rectangles can be used as click
    // points.
    QApplication::processEvents();
    // The handler picks the item under the given point of the bar and shows or hides the remove
    // entry for it. The lambda returns that visibility.
    const auto offered = [&](QAction *Item) {
        const QRect at = bar->actionGeometry(Item);
        form->CustToolbarPMPopup(Item->isSeparator() ? QPoint(at.center()) : at.center());
        return form->RemoveTBItemMI->isVisible();
    };
    // The add button is in the first position and spared; edit is in the third and is the first
    // that can be removed.
    EXPECT_FALSE(offered(add));
    EXPECT_TRUE(offered(edit));
    EXPECT_FALSE(offered(separator));
    // This must be the last call before the removal, because it leaves the filter's button as the
    // item to remove.
    EXPECT_TRUE(offered(form->FilterAction));
    form->RemoveToolbarItemClick();
    // The removed button is hidden and moved to the end of the bar. It isn't deleted, so
    // customizing can bring it back.
    EXPECT_FALSE(form->FilterAction->isVisible());
    EXPECT_EQ(bar->actions().last(), form->FilterAction);
    EXPECT_EQ(Settings::Contacts.MainToolbarOrder, ToolbarLayoutText(bar));
    EXPECT_FALSE(Settings::Contacts.MainToolbarOrder.isEmpty());
}

TEST_F(ContactsViewsTest, CustomizingTheToolbarBackToTheDefaultStoresAnEmptyLayout)
{
    // A layout lists the items by tag, and the sign tells whether one is shown: "1924" hides the
    // filter's button, "-1924" shows it.
    Settings::Contacts.MainToolbarOrder = QStringLiteral("1924");
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_FALSE(form->FilterAction->isVisible()) << "the stored layout hides the filter's button";
    // The edit and delete buttons, as the commands' setup puts them first.
    QAction *first = form->TopTB->actions().value(0);
    // Both commands go before the old first item, so -228 comes first and -229 after it.
    for (int tag : {-228, -229}) {
        auto *command = new QAction(QString::number(tag), form.get());
        SetMenuItemTag(command, tag);
        form->TopTB->insertAction(first, command);
    }
    int toolbarChanged = 0;
    // The callback counts how often the window reports a changed toolbar. One report is expected
    // for each customizing.
    ContactsServices().ModuleToolbarChanged = [&] { ++toolbarChanged; };
    struct Case
    {
        QString layout;
        bool hideText;
        QString stored;
    };
    // The first layout equals the default, so an empty text is stored in its place. The second has
    // another order and is stored as it stands, with the captions hidden.
    const Case cases[] = {
        {QStringLiteral("-228,-229,2,-1924"), false, QString()},
        {QStringLiteral("-1924,-228,-229"), true, QStringLiteral("-1924,-228,-229")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout.toStdString());
        QString offeredDefault;
        // The hook plays the dialog: it keeps the default layout it was offered, applies the
        // case's layout to the bar, hands the caption choice back through the reference, and
        // returns true for accepted.
        form->CustomizeToolbarHook = [&](QToolBar *Toolbar, const QString &DefaultLayout, bool &HideText) {
            offeredDefault = DefaultLayout;
            ApplyToolbarLayout(Toolbar, c.layout, false);
            HideText = c.hideText;
            return true;
        };
        const int before = toolbarChanged;
        form->CustToolbarMI->trigger();
        // The default must be the same in both rounds. It must not follow the layout stored or
        // applied before.
        EXPECT_EQ(offeredDefault, QStringLiteral("-228,-229,2,-1924"));
        EXPECT_EQ(Settings::Contacts.MainToolbarOrder, c.stored);
        EXPECT_EQ(Settings::Contacts.MainToolbarHideText, c.hideText);
        EXPECT_EQ(toolbarChanged, before + 1) << "the main window fits its search box again";
    }
}

TEST_F(ContactsViewsTest, TheQuickFilterBarShowsCaptionsFromTheLeftAsItWidens)
{
    Settings::Contacts.ShowQFBar = true;
    Settings::Contacts.HideGroups = true;
    ASSERT_NO_FATAL_FAILURE(open(3));
    ASSERT_TRUE(form->QuickFilterTB->isVisible());
    // The buttons are listed from left to right, because the checks below read the caption string
    // by position.
    const std::vector<QToolButton *> filters = {form->QFTagsBtn, form->QFAttachmentBtn, form->QFPhonesBtn,
                                                form->QFEMailsBtn, form->QFAddressesBtn};
    // One letter per button, T with a caption and a dash without. "TTT--" means that the first
    // three show theirs.
    const auto captions = [&] {
        QString shown;
        for (QToolButton *button : filters)
            shown += button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon ? u'T' : u'-';
        return shown;
    };
    const auto widthFor = [&](int ListWidth) {
        // The list's width is changed by moving the splitter while the total stays the same. The
        // events are handled so that the bar has its new size before the captions are read.
        const int total = form->Splitter1->sizes().value(0) + form->Splitter1->sizes().value(1);
        form->Splitter1->setSizes({ListWidth, total - ListWidth});
        QApplication::processEvents();
        return form->QuickFilterTB->width();
    };
    QStringList seen;
    QString previous;
    // From 900 down to 150 in steps of 50 gives 16 widths, enough to pass through the states in
    // between.
    for (int width = 900; width >= 150; width -= 50) {
        widthFor(width);
        const QString now = captions();
        EXPECT_EQ(form->QFPinBtn->toolButtonStyle(), Qt::ToolButtonIconOnly) << "the pin shows no caption";
        // Shrinking only ever takes captions away, from the right.
        if (!previous.isEmpty())
            EXPECT_LE(now.count(u'T'), previous.count(u'T'));
        // "-T" would mean a caption to the right of a button without one. Its absence, together
        // with the count, fixes the whole pattern.
        EXPECT_FALSE(now.contains(QStringLiteral("-T"))) << now.toStdString() << " at " << width;
        previous = now;
        seen << now;
    }
    EXPECT_EQ(seen.first(), QStringLiteral("TTTTT")) << "all captions fit a wide bar";
    EXPECT_EQ(seen.last(), QStringLiteral("-----")) << "none fit a narrow one";
    // A bar that dropped its captions all at once would pass the checks so far, so at least one
    // width must show some but not all of them.
    EXPECT_TRUE(
        std::any_of(seen.begin(), seen.end(),
                    [](const QString &Shown) { return Shown.count(u'T') > 0 && Shown.count(u'T') < 5; }))
        << "in between, the left ones keep theirs: " << seen.join(u' ').toStdString();
    previous.clear();
    // The way back is tested as well. A bar that could drop captions but not restore them would
    // pass the first loop and fail here.
    for (int width = 150; width <= 900; width += 50) {
        widthFor(width);
        const QString now = captions();
        if (!previous.isEmpty())
            EXPECT_GE(now.count(u'T'), previous.count(u'T'));
        EXPECT_FALSE(now.contains(QStringLiteral("-T"))) << now.toStdString() << " at " << width;
        previous = now;
    }
    EXPECT_EQ(previous, QStringLiteral("TTTTT"));
    // Every caption that shows fits: the buttons end inside the bar.
    QToolButton *last = form->QFAddressesBtn;
    // The last button's right edge is enough to check, since the other filters lie to the left of
    // it.
    EXPECT_LE(last->geometry().right(), form->QuickFilterTB->width());
}

} // namespace
