// The to-do window's search box on a real database: typing shows the hits (with or without their
// parents), Esc ends the search, the search-field menu chooses where a term is looked for, and the
// history survives leaving and coming back to the window.

#include "tests/modules/todos/todos_window_fixture.h"

#include "tests/common/screenshot.h"

#include "app/widgets/menu_shortcuts.h"
#include "items/core/task_fields.h"
#include "modules/todos/core/todo_date_sections.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

class ToDosSearchTest : public ToDosWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ToDosWindowTest::SetUp());
        Settings::ToDoFind.clear();
        // A known find shortcut, so the prompt's tail is known.
        Settings::ShortCuts.Enabled = true;
        StoreShortcut(findCommand, scCtrl | 'F');

        // Move house > Book the van, Pack the kitchen; Call the landlord, whose notes name the van.
        const qint64 list = makeList("Home");
        move = storeToDo(list, "Move house");
        van = storeToDo(list, "Book the van", -1, move);
        storeToDo(list, "Pack the kitchen", -1, move);
        landlord = storeToDo(list, "Call the landlord", -1, 0,
                             [](TToDo &t) { t.SetText("ask about the van keys"); });
        windowSize = {1280, 420};
        ASSERT_NO_FATAL_FAILURE(open(list));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->ShowToDosTimer->isActive(); }));
        form->View().SetViewMode(1);
        form->View().SetDateMode(ToDos::dmNone);
        form->RebuildTree(false, QString());
        ASSERT_EQ(shownTitles().size(), 4);
    }

    TToDo *loaded(qint64 ID) const { return dynamic_cast<TToDo *>(form->ToDos().FindItem(ID)); }
    QStringList sortedTitles() const
    {
        QStringList titles = shownTitles();
        titles.sort();
        return titles;
    }
    // Types as a user does and waits for the tree to show exactly Titles (sorted).
    void typeSearch(const QString &Text, const QStringList &Titles)
    {
        QTest::keyClicks(form->FindCB, Text);
        ASSERT_EQ(form->FindCB->text(), Text);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return sortedTitles() == Titles; }, 5000))
            << qPrintable(sortedTitles().join(" | "));
    }
    void clearSearch()
    {
        form->FindCB->HideList(false);
        QTest::keyClick(form->FindCB, Qt::Key_Escape);
        ASSERT_TRUE(form->FindCB->text().isEmpty());
        ASSERT_TRUE(qrvltest::waitUntil([&] { return shownTitles().size() == 4; }, 5000));
    }
    // The menu as it is about to show.
    void popUp(QMenu *Menu) { emit Menu->aboutToShow(); }
    QAction *fieldEntry(qint32 Field) const
    {
        return form->FindFieldsPM->findChild<QAction *>(QStringLiteral("SearchField%1").arg(Field));
    }
    QList<qint32> checkedFields() const
    {
        QList<qint32> fields;
        for (QAction *action : form->FindFieldsPM->actions())
            if (action->objectName().startsWith(QLatin1String("SearchField")) && action->isChecked())
                fields << action->data().toInt();
        return fields;
    }

    static constexpr int findCommand = 701;
    qint64 move = 0, van = 0, landlord = 0;
};

TEST_F(ToDosSearchTest, TypingShowsTheHitsWithOrWithoutTheirParentsAndEscEndsTheSearch)
{
    const struct
    {
        bool WithParents;
        QStringList Titles;
        QString Found;
    } cases[] = {
        {true, {"Book the van", "Move house"}, "2 found"},
        {false, {"Book the van"}, "1 found"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.WithParents);
        Settings::ToDos.FindWithParents = c.WithParents;
        ASSERT_NO_FATAL_FAILURE(typeSearch("book", c.Titles));
        EXPECT_FALSE(form->FindLbl->isHidden());
        EXPECT_EQ(form->FindLbl->text(), c.Found);
        TTreeNode *vanRow = FindNodeByID(form->ToDosVT, van);
        ASSERT_NE(vanRow, nullptr);
        EXPECT_EQ(vanRow->parent == form->ToDosModel->root(), !c.WithParents);
        ASSERT_NO_FATAL_FAILURE(clearSearch());
        EXPECT_TRUE(form->FindLbl->isHidden());
    }

    // The with-parents entry shows in trees only, says the setting, and searches again.
    Settings::ToDos.FindWithParents = true;
    ASSERT_NO_FATAL_FAILURE(typeSearch("book", {"Book the van", "Move house"}));
    popUp(form->FindFieldsPM);
    EXPECT_TRUE(form->WithParentsMI->isVisible());
    EXPECT_TRUE(form->WithParentsMI->isChecked());
    form->WithParentsMI->trigger();
    EXPECT_FALSE(Settings::ToDos.FindWithParents);
    EXPECT_EQ(shownTitles(), QStringList({"Book the van"}));
    form->View().SetViewMode(0);
    popUp(form->FindFieldsPM);
    EXPECT_FALSE(form->WithParentsMI->isVisible());
}

TEST_F(ToDosSearchTest, ControlsAreNamedForScreenReaders)
{
    EXPECT_EQ(form->FindCB->accessibleName(), "Search");
    EXPECT_EQ(form->FindCB->SearchButton()->toolTip(), "Search options");
    EXPECT_EQ(form->FindCB->SearchButton()->accessibleName(), "Search options");
    EXPECT_FALSE(form->FindLbl->accessibleName().isEmpty());
    EXPECT_FALSE(form->FindFieldsPM->accessibleName().isEmpty());
    EXPECT_EQ(form->FindCB->Popup(), form->FindFieldsPM);
}

TEST_F(ToDosSearchTest, TheFieldMenuChoosesWhereATermIsLookedFor)
{
    // All fields at first: the prompt says so, with the find shortcut.
    EXPECT_EQ(Settings::ToDos.FindField, 0);
    EXPECT_EQ(form->FindCB->GrayText(), "Search All fields  <Ctrl+F>");
    popUp(form->FindFieldsPM);
    EXPECT_EQ(checkedFields(), QList<qint32>({0}));
    TToDo *bookVan = loaded(van);
    TToDo *callLandlord = loaded(landlord);
    ASSERT_NE(bookVan, nullptr);
    ASSERT_NE(callLandlord, nullptr);
    EXPECT_TRUE(form->ToDoMatchesFind(*bookVan, "VAN"));
    EXPECT_TRUE(form->ToDoMatchesFind(*callLandlord, "VAN")); // in its notes

    // Choosing with an empty box only sets the field.
    int before = rebuilds;
    ASSERT_NE(fieldEntry(399), nullptr);
    fieldEntry(399)->trigger();
    EXPECT_EQ(rebuilds, before);

    // With a search running, the choice searches again.
    QTest::keyClicks(form->FindCB, "van");
    ASSERT_EQ(form->FindCB->text(), "van");
    const struct
    {
        qint32 Field;
        int FindField;
        QString Prompt;
        bool VanHit;
        bool LandlordHit;
    } cases[] = {
        {306, -6, "Search Title  <Ctrl+F>", true, false},
        {399, -7, "Search Notes  <Ctrl+F>", false, true},
        {0, 0, "Search All fields  <Ctrl+F>", true, true},
        {306, -6, "Search Title  <Ctrl+F>", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Field);
        ASSERT_NE(fieldEntry(c.Field), nullptr);
        before = rebuilds;
        fieldEntry(c.Field)->trigger();
        EXPECT_EQ(Settings::ToDos.FindField, c.FindField);
        EXPECT_EQ(form->FindCB->GrayText(), c.Prompt);
        EXPECT_GT(rebuilds, before);
        popUp(form->FindFieldsPM);
        EXPECT_EQ(checkedFields(), QList<qint32>({c.Field}));
        EXPECT_EQ(form->ToDoMatchesFind(*bookVan, "VAN"), c.VanHit);
        EXPECT_EQ(form->ToDoMatchesFind(*callLandlord, "VAN"), c.LandlordHit);
    }

    // The choice survives a change of language; without a find shortcut the prompt has no tail.
    StoreShortcut(findCommand, 0);
    form->LanguageChanged();
    EXPECT_EQ(Settings::ToDos.FindField, -6);
    EXPECT_EQ(form->FindCB->GrayText(), "Search Title");
}

TEST_F(ToDosSearchTest, AFieldOfTheUserJoinsTheMenuAndLeavesWithTheView)
{
    ASSERT_GE(form->ToDos().Fields().AddField("Room", 1001), 0);
    form->View().Fields().AddNew()->SetidField(1001);
    popUp(form->FindFieldsPM);
    QAction *room = fieldEntry(1001);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->text(), "ROOM");
    // After the fixed entries, before the with-parents part.
    const QList<QAction *> actions = form->FindFieldsPM->actions();
    EXPECT_EQ(actions.indexOf(room), actions.indexOf(fieldEntry(398)) + 1);
    EXPECT_LT(actions.indexOf(room), actions.indexOf(form->WithParentsMI));
    room->trigger();
    EXPECT_EQ(Settings::ToDos.FindField, 1001);
    EXPECT_EQ(form->FindCB->GrayText(), "Search Room  <Ctrl+F>");

    form->View().Fields().Remove(form->View().Fields().IndexOfField(1001));
    form->LanguageChanged();
    EXPECT_EQ(Settings::ToDos.FindField, 0);
    popUp(form->FindFieldsPM);
    EXPECT_EQ(fieldEntry(1001), nullptr);
    EXPECT_EQ(checkedFields(), QList<qint32>({0}));
}

TEST_F(ToDosSearchTest, TheHistoryIsKeptAcrossLeavingAndComingBack)
{
    // Nothing searched yet: one disabled entry.
    popUp(form->RecentSMI);
    ASSERT_EQ(form->RecentSMI->actions().size(), 1);
    EXPECT_FALSE(form->RecentSMI->actions().at(0)->isEnabled());
    EXPECT_EQ(form->RecentSMI->actions().at(0)->text(), "None");

    // Leaving the window keeps the search; coming back empties the box, not the history.
    ASSERT_NO_FATAL_FAILURE(typeSearch("van", {"Book the van", "Call the landlord", "Move house"}));
    form->SaveData();
    EXPECT_EQ(Settings::ToDoFind, QStringList({"van"}));
    EXPECT_EQ(form->FindCB->ListItems(), QStringList({"van"}));
    form->UpdateData();
    EXPECT_TRUE(form->FindCB->text().isEmpty());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return shownTitles().size() == 4; }, 5000));
    EXPECT_EQ(Settings::ToDoFind, QStringList({"van"}));
    EXPECT_EQ(form->FindCB->ListItems(), QStringList({"van"}));

    // Enter runs a search and keeps it too, newest first.
    ASSERT_NO_FATAL_FAILURE(typeSearch("kitchen", {"Move house", "Pack the kitchen"}));
    QTest::keyClick(form->FindCB, Qt::Key_Return);
    EXPECT_EQ(Settings::ToDoFind, QStringList({"kitchen", "van"}));

    // A recent search from the menu searches again and comes to the top.
    popUp(form->RecentSMI);
    const QList<QAction *> recent = form->RecentSMI->actions();
    ASSERT_EQ(recent.size(), 2);
    EXPECT_EQ(recent.at(1)->text(), "van");
    recent.at(1)->trigger();
    EXPECT_EQ(form->FindCB->text(), "van");
    EXPECT_EQ(sortedTitles(), QStringList({"Book the van", "Call the landlord", "Move house"}));
    EXPECT_EQ(Settings::ToDoFind, QStringList({"van", "kitchen"}));

    // The menu lists fifteen at most.
    for (int i = 0; i < 20; ++i)
        Settings::ToDoFind << QStringLiteral("old %1").arg(i);
    popUp(form->RecentSMI);
    EXPECT_EQ(form->RecentSMI->actions().size(), 15);
}

TEST_F(ToDosSearchTest, ScreenshotOfASearch)
{
    ASSERT_NO_FATAL_FAILURE(typeSearch("van", {"Book the van", "Call the landlord", "Move house"}));
    EXPECT_EQ(form->FindLbl->text(), "3 found");
    qrvltest::saveScreenshot(form.get(), QStringLiteral("todos_form_search"));

    // The field menu as the box's button drops it down, the title chosen.
    fieldEntry(306)->trigger();
    form->FindFieldsPM->popup(form->FindCB->mapToGlobal(QPoint(0, form->FindCB->height())));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FindFieldsPM->isVisible(); }));
    EXPECT_EQ(checkedFields(), QList<qint32>({306}));
    qrvltest::saveScreenshot(form->FindFieldsPM, QStringLiteral("todos_form_search_fields"));
    form->FindFieldsPM->hide();
}

} // namespace
