// The list customising dialogs in the dark look.

#include "app/start/settings.h"
#include "app/utils/toolbar_layout_text.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/toolbar_layout.h"
#include "app/widgets/window_look.h"
#include "tests/common/screenshot.h"
#include "ui/common/category_dialog.h"
#include "ui/common/filter_form.h"
#include "ui/common/toolbar_customizer.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Runs each test under the dark look. Theme and look are process-wide, so both are set before the
// test builds a widget and both are put back afterwards.
class ListDialogsDark : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_theme = Settings::Options.Theme;
        Settings::Options.Theme = 1;
        ApplyProgramLook(true);
    }
    void TearDown() override
    {
        Settings::Options.Theme = m_theme;
        ApplyProgramLook(false);
    }

private:
    int m_theme = 0;
};

TEST_F(ListDialogsDark, ToolbarCustomizerMarksTheGroupRows)
{
    QToolBar toolbar;
    // The actions are tagged and on the toolbar before the layout is applied, because both the
    // layout call and the dialog work from this toolbar.
    SetMenuItemTag(toolbar.addAction(QStringLiteral("Fixed")), 1);
    toolbar.addSeparator();
    for (const auto &[tag, caption] :
         {std::pair{-228, "New contact"}, {-229, "New group"}, {-1924, "Customize"}})
        SetMenuItemTag(toolbar.addAction(QLatin1String(caption)), tag);
    ApplyToolbarLayout(&toolbar, DefaultToolbarLayout(QStringLiteral("Contacts")), false);
    // The dialog gets the same default layout text that was just applied to the toolbar.
    TCustomizeToolbarDialog dialog(&toolbar, DefaultToolbarLayout(QStringLiteral("Contacts")));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Row 0 is expected to be a group row, so its background must be the dark grey of such rows.
    EXPECT_EQ(dialog.EnabledItemsLB->item(0)->background().color(), QColor(74, 74, 74));
    qrvltest::saveScreenshot(&dialog, QStringLiteral("toolbar_customizer_dark"));
}

TEST_F(ListDialogsDark, FilterPopupListsOnTheDarkFieldColour)
{
    // On the heap and held by a QPointer because the form deletes itself once cancelled; the
    // pointer then turns null, which the last check waits for.
    QPointer<TFilterForm> form = new TFilterForm;
    for (const char *v : {"Berlin", "Paris", "Rome"})
        form->Variants.AddValue(QLatin1String(v));
    form->ShowVariants();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_EQ(form->VariantsLB->palette().color(QPalette::Base), QColor(54, 54, 54));
    qrvltest::saveScreenshot(form, QStringLiteral("filter_popup_dark"));
    form->CancelBtn->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }));
}

TEST_F(ListDialogsDark, LocationsEditor)
{
    TCategoryDialog dialog(TListEditorMode::Locations);
    // The selection is set before SetList, since the check marks are expected to be in place once
    // the rows exist. With the value 1, top-level item 1 is the checked one.
    dialog.FSelected = 1;
    dialog.SetList({QStringLiteral("Office"), QStringLiteral("Home")});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.CategoriesVT->topLevelItem(1)->checkState(0), Qt::Checked);
    qrvltest::saveScreenshot(&dialog, QStringLiteral("locations_editor_dark"));
}

} // namespace
