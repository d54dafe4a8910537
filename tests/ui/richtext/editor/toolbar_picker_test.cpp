#include "ui/richtext/editor/toolbar_picker.h"
#include "ui/richtext/editor/toolbar_layout.h"

#include "editor_fixture.h"

#include "ui/richtext/dialogs/toolbar_chooser.h"

#include "app/widgets/language_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class ToolbarPickerTest : public EditorFrameTest
{
protected:
    void SetUp() override
    {
        Settings::Notes.ToolbarHideItems.clear();
        // Several rows: nothing overflows into the submenus, whatever the width.
        Settings::Notes.ToolbarMultiLine = true;
        EditorFrameTest::SetUp();
    }
    void TearDown() override
    {
        if (TSelTBItemsDialog *c = OpenToolbarChooser())
            delete c;
        Settings::Notes.ToolbarHideItems.clear();
        Settings::Notes.ToolbarMultiLine = false;
        EditorFrameTest::TearDown();
    }
    QCheckBox *choice(TSelTBItemsDialog *Chooser, int Id)
    {
        for (QCheckBox *b : Chooser->CheckItems())
            if (-Tag(b) == Id)
                return b;
        return nullptr;
    }
    // On the toolbar or, in several-row mode, on one of the rows below it.
    bool onToolbar(const char *Name)
    {
        const QToolBar *holder = ToolbarLayouter(*frame)->HolderOf(QLatin1String(Name));
        return holder && holder->actions().contains(frame->Action(QLatin1String(Name)));
    }
};

} // namespace

// The hidden list by the chooser's clicks: unchecked adds the id, checked takes it off, the list
// stays sorted; a row-mode change leaves it alone.
TEST(ToolbarItemsPicked, KeepsTheHiddenListSorted)
{
    const struct
    {
        QStringList Before;
        int Id;
        bool Checked;
        bool NoItem;
        QStringList After;
    } cases[] = {
        {{}, 450, false, false, {"450"}},
        {{"460"}, 450, false, false, {"450", "460"}},
        {{"450", "451"}, 450, true, false, {"451"}},
        {{"451"}, 451, false, false, {"451"}},
        {{"451"}, 0, false, true, {"451"}},
    };
    for (const auto &k : cases) {
        QCheckBox box;
        SetTag(&box, -k.Id);
        box.setChecked(k.Checked);
        QStringList hidden = k.Before;
        ToolbarItemsPicked(hidden, k.NoItem ? nullptr : &box);
        EXPECT_EQ(hidden, k.After) << k.Id;
    }
}

// A right click on a toolbar button opens the chooser beside the click with the toolbar's
// buttons; unchecking one takes it off the toolbar and into the settings, checking it brings it
// back; the row list switches the toolbar to several rows.
TEST_F(ToolbarPickerTest, ARightClickOnTheToolbarPicksItsButtons)
{
    const qint64 id = makeNote(QStringLiteral("Bar"), {QStringLiteral("x")});
    frame->LoadNote(loaded(id));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    ASSERT_TRUE(onToolbar("Bold"));
    QWidget *bold = frame->TBXToolbar1->widgetForAction(frame->Action(QStringLiteral("Bold")));
    ASSERT_NE(bold, nullptr);
    const QPoint at(3, 3);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, bold->mapToGlobal(at));
    QCoreApplication::sendEvent(bold, &click);
    TSelTBItemsDialog *chooser = OpenToolbarChooser();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
    EXPECT_EQ(chooser->pos(), bold->mapToGlobal(at) + QPoint(8, 8));

    // The font combos as one entry, the overflow submenus not at all, everything checked.
    ASSERT_NE(choice(chooser, 696), nullptr);
    EXPECT_EQ(choice(chooser, 696)->text(), LangText(696));
    EXPECT_EQ(choice(chooser, 548), nullptr);
    EXPECT_EQ(choice(chooser, 536), nullptr);
    for (QCheckBox *b : chooser->CheckItems())
        EXPECT_TRUE(b->isChecked()) << b->text().toStdString();
    ASSERT_NE(choice(chooser, 450), nullptr);
    EXPECT_EQ(choice(chooser, 450)->text(), LangText(450));

    QCheckBox *boldChoice = choice(chooser, 450);
    QTest::mouseClick(boldChoice, Qt::LeftButton, {}, QPoint(4, boldChoice->height() / 2));
    EXPECT_EQ(Settings::Notes.ToolbarHideItems, QStringList({"450"}));
    EXPECT_FALSE(onToolbar("Bold"));
    EXPECT_TRUE(onToolbar("Italic"));
    QCheckBox *fonts = choice(chooser, 696);
    QTest::mouseClick(fonts, Qt::LeftButton, {}, QPoint(4, fonts->height() / 2));
    EXPECT_EQ(Settings::Notes.ToolbarHideItems, QStringList({"450", "696"}));
    // The toolbar hides the control's widget when it lays itself out again.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !frame->FontsCB->isVisibleTo(frame.get()); }));
    QTest::mouseClick(boldChoice, Qt::LeftButton, {}, QPoint(4, boldChoice->height() / 2));
    QTest::mouseClick(fonts, Qt::LeftButton, {}, QPoint(4, fonts->height() / 2));
    EXPECT_TRUE(Settings::Notes.ToolbarHideItems.isEmpty());
    EXPECT_TRUE(onToolbar("Bold"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return frame->FontsCB->isVisibleTo(frame.get()); }));

    // One row: the buttons that then live only in the last overflow submenu leave the bar.
    EXPECT_EQ(chooser->NumRowsCB->currentIndex(), 1);
    EXPECT_TRUE(onToolbar("InsHorLine"));
    chooser->NumRowsCB->setCurrentIndex(0);
    chooser->NumRowsCBClick(0);
    EXPECT_FALSE(Settings::Notes.ToolbarMultiLine);
    EXPECT_FALSE(onToolbar("InsHorLine"));
}
