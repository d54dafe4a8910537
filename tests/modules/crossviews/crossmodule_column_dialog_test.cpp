// The all-items column dialog and header menu of the mixed lists on a real database with items of
// every kind: the user hides a column and adds an event column, a new list of the same host shows
// the choice and another host keeps its own; reset lands on the default columns; the header menu
// never hides the last column. Plus the dialog's screenshots, light and dark.

#include "modules/crossviews/crossmodule_column_dialog.h"

#include "tests/common/screenshot.h"
#include "tests/modules/crossviews/core/crossmodule_items.h"
#include "tests/ui/common/modal_helper.h"

#include "app/core/language.h"
#include "app/widgets/window_look.h"
#include "items/views/trash_views.h"

#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

using qrvltest::onNextModal;

QList<int> visibleIds(TView &View)
{
    QList<int> ids;
    for (int i = 0; i < View.Fields().Count(); ++i)
        if (View.Fields().Get(i)->Visible())
            ids << View.Fields().Get(i)->idField();
    return ids;
}

int rowOf(QListWidget *List, const QString &Text)
{
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->text() == Text)
            return i;
    return -1;
}

// Clicks the row as a user would; false when the list has no such row.
bool clickRow(QListWidget *List, const QString &Text)
{
    const int row = rowOf(List, Text);
    if (row < 0)
        return false;
    QListWidgetItem *item = List->item(row);
    List->scrollToItem(item);
    QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::NoModifier, List->visualItemRect(item).center());
    return item->isSelected();
}

class CrossModuleColumnDialogTest : public CrossModuleItemsTest
{
};

TEST_F(CrossModuleColumnDialogTest, HiddenAndAddedColumnsStayInANewListOfTheSameHost)
{
    storeEveryKind();
    CrossModuleColumns picker(db.get(), TCrossModuleHost::LinkPicker);
    const QString created = picker.ColumnCaption(1003);
    QString end;
    bool ok = false;
    QStringList generalOffered;
    onNextModal<TCrossModuleColumnDialog>([&](TCrossModuleColumnDialog *d) {
        for (int i = 0; i < d->DisabledFieldsLB->count(); ++i)
            generalOffered << d->DisabledFieldsLB->item(i)->text();
        EXPECT_TRUE(clickRow(d->EnabledFieldsLB, created));
        QTest::mouseClick(d->ExcludeBtn, Qt::LeftButton);
        // Events: the end time is offered (the picker shows the start already); the title is no
        // column of its own there.
        d->ModuleCB->setFocus();
        QTest::keyClick(d->ModuleCB, Qt::Key_Down);
        EXPECT_EQ(d->ModuleCB->currentIndex(), cmEvents);
        end = picker.ModuleView(cmEvents).GetFieldName(205);
        EXPECT_EQ(rowOf(d->DisabledFieldsLB, picker.ModuleView(cmEvents).GetFieldName(206)), -1);
        EXPECT_TRUE(clickRow(d->DisabledFieldsLB, end));
        QTest::mouseClick(d->IncludeBtn, Qt::LeftButton);
        EXPECT_GE(rowOf(d->EnabledFieldsLB, end), 0);
        // The created column is a general one: it is not offered among the events' columns.
        EXPECT_EQ(rowOf(d->DisabledFieldsLB, created), -1);
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    ok = CustomizeAllItemsColumns(nullptr, picker);
    ASSERT_TRUE(ok);
    // The shown general columns are not offered again; the hidden 1006, 1008 and 1010 are.
    EXPECT_EQ(generalOffered.size(), 3) << generalOffered.join(u',').toStdString();

    CrossModuleColumns again(db.get(), TCrossModuleHost::LinkPicker);
    const QList<int> shown = visibleIds(again.AllItemsView());
    EXPECT_FALSE(shown.contains(1003));
    EXPECT_TRUE(shown.contains(2305));
    EXPECT_EQ(again.AllItemsView().Fields().FindField(2305)->Width(), 110);

    CrossModuleColumns references(db.get(), TCrossModuleHost::References);
    EXPECT_TRUE(visibleIds(references.AllItemsView()).contains(1003));
}

TEST_F(CrossModuleColumnDialogTest, ResetThenOKDeletesTheHostsLayoutAndCancelKeepsIt)
{
    storeEveryKind();
    CrossModuleColumns picker(db.get(), TCrossModuleHost::LinkPicker);
    ApplyChosenColumns(picker.AllItemsView().Fields(), {1002, 2902});
    picker.AllItemsView().Store();
    ASSERT_GT(layoutRows(-3), 0);

    onNextModal<TCrossModuleColumnDialog>([&](TCrossModuleColumnDialog *d) {
        QTest::mouseClick(d->ResetToDefBtn, Qt::LeftButton);
        EXPECT_TRUE(d->ResetColumns);
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    EXPECT_FALSE(CustomizeAllItemsColumns(nullptr, picker));
    EXPECT_GT(layoutRows(-3), 0);

    QStringList shownAfterReset;
    onNextModal<TCrossModuleColumnDialog>([&](TCrossModuleColumnDialog *d) {
        QTest::mouseClick(d->ResetToDefBtn, Qt::LeftButton);
        for (int i = 0; i < d->EnabledFieldsLB->count(); ++i)
            shownAfterReset << d->EnabledFieldsLB->item(i)->text();
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(CustomizeAllItemsColumns(nullptr, picker));
    QStringList defaults;
    for (int id : DefaultAllItemsColumns())
        defaults << picker.ColumnCaption(id);
    EXPECT_EQ(shownAfterReset, defaults);
    EXPECT_EQ(visibleIds(picker.AllItemsView()), DefaultAllItemsColumns());
    // A new picker reads the defaults again, so it shows the event start at the third place again.
    CrossModuleColumns again(db.get(), TCrossModuleHost::LinkPicker);
    QList<int> expected = DefaultAllItemsColumns();
    expected.insert(2, 2304);
    EXPECT_EQ(visibleIds(again.AllItemsView()), expected);
    EXPECT_EQ(again.AllItemsView().Fields().FindField(2902), nullptr);
}

TEST_F(CrossModuleColumnDialogTest, HeaderMenuNeverHidesTheLastColumn)
{
    CrossModuleColumns picker(db.get(), TCrossModuleHost::LinkPicker);
    TSearchView &view = picker.AllItemsView();
    ApplyChosenColumns(view.Fields(), {1002, 1004});
    QMenu menu;
    int changes = 0, customized = 0;
    auto rebuild = [&] {
        BuildCrossModuleColumnsMenu(
            menu, picker, view, [&] { ++changes; }, [&] { ++customized; });
    };
    auto entry = [&](int ID) -> QAction * {
        for (QAction *a : menu.actions())
            if (a->text() == picker.ColumnCaption(ID))
                return a;
        return nullptr;
    };
    rebuild();
    ASSERT_NE(entry(1004), nullptr);
    EXPECT_TRUE(entry(1004)->isChecked());
    EXPECT_FALSE(entry(1001)->isChecked());
    entry(1004)->trigger();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(view.Fields().FindField(1004)->Visible());

    rebuild();
    EXPECT_FALSE(entry(1002)->isEnabled());
    EXPECT_TRUE(entry(1001)->isEnabled());
    entry(1002)->trigger(); // a disabled entry does nothing
    EXPECT_TRUE(view.Fields().FindField(1002)->Visible());
    EXPECT_EQ(changes, 1);

    QAction *customize = menu.actions().last();
    EXPECT_EQ(customize->text(), LangText(350));
    customize->trigger();
    EXPECT_EQ(customized, 1);
}

class CrossModuleColumnScreens : public CrossModuleItemsTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        ApplyProgramLook(false);
        CrossModuleItemsTest::TearDown();
    }
};

TEST_P(CrossModuleColumnScreens, DialogWithTheEventColumnsOffered)
{
    ApplyProgramLook(GetParam());
    storeEveryKind();
    CrossModuleColumns picker(db.get(), TCrossModuleHost::LinkPicker);
    QString saved;
    int offered = 0;
    onNextModal<TCrossModuleColumnDialog>([&](TCrossModuleColumnDialog *d) {
        d->ModuleCB->setCurrentIndex(cmEvents);
        offered = d->DisabledFieldsLB->count();
        saved = qrvltest::saveScreenshot(d, GetParam() ? QStringLiteral("crossmodule_columns_dark")
                                                       : QStringLiteral("crossmodule_columns"));
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    EXPECT_FALSE(CustomizeAllItemsColumns(nullptr, picker));
    EXPECT_GT(offered, 3);
    EXPECT_FALSE(saved.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Look, CrossModuleColumnScreens, ::testing::Bool());

} // namespace
