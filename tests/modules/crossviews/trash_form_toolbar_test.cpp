// The trash window's tool bar menu: which buttons offer removal, what a removal and the customizer
// keep in the settings, and that a new window lays its tool bar out from them.

#include "tests/modules/crossviews/trash_form_fixture.h"

#include "app/widgets/toolbar_layout.h"
#include "modules/crossviews/trash_services.h"
#include "ui/common/toolbar_customizer_logic.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

namespace {

// Opens the trash window from the fixture, drives its tool bar menu and compares three things:
// which buttons are visible, the layout text read back from the bar, and the settings. A removal
// or a confirmed customizer run writes the layout to Settings::Trash and calls the ToolbarChanged
// service, which the tests count in relaid. The settings outlive a window, so a second open() lays
// its bar out from what the first one stored. Tests with several steps add to the same counter and
// settings, so the order of their steps matters.
const QString ttbDefault = QStringLiteral("-180,-2805,2,-1924,-6042");

class TrashFormToolbarTest : public TrashFormTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first. The settings are then emptied, so that open() starts from
        // the default layout whatever an earlier test stored.
        TrashFormTest::SetUp();
        Settings::Trash.MainToolbarOrder.clear();
        Settings::Trash.MainToolbarHideText = false;
        TrashServices().ToolbarChanged = [this] { ++relaid; };
    }
    void TearDown() override
    {
        // The ToolbarChanged lambda captures this fixture, so the services are emptied before the
        // base tears down and the object goes.
        TrashServices() = {};
        TrashFormTest::TearDown();
    }
    // The point is in the tool bar's own coordinates, the ones actionAt() and CustToolbarPMPopup()
    // are given here. It needs an open window with the action laid out.
    QPoint centreOf(QAction *Action) const { return form->TopTB->actionGeometry(Action).center(); }

    int relaid = 0;
};

TEST_F(TrashFormToolbarTest, RemovalIsOfferedOverTheLayoutsButtonsOnly)
{
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(ToolbarLayoutText(form->TopTB), ttbDefault);
    EXPECT_EQ(DefaultToolbarLayout(QStringLiteral("Trash")), ttbDefault);
    const QList<QAction *> actions = form->TopTB->actions();
    // Seven actions stand against five entries in the layout text: Empty and the separator after
    // it are no part of the layout.
    ASSERT_EQ(actions.size(), 7);
    const struct
    {
        const char *Name;
        QAction *Action;
        bool Offered;
    } cases[] = {
        {"empty trash", form->Empty, false},
        {"first separator", actions[1], false},
        {"restore", form->Restore, true},
        {"delete", form->Delete, true},
        {"gap", actions[4], false},
        {"filter", form->FilterTBSMI, true},
        {"layout", form->LayoutPM->menuAction(), true},
    };
    for (const auto &c : cases) {
        // Proves that the point really hits the intended action; otherwise a "not offered" result
        // could come from a click that missed.
        ASSERT_EQ(form->TopTB->actionAt(centreOf(c.Action)), c.Action) << c.Name;
        form->CustToolbarPMPopup(centreOf(c.Action));
        EXPECT_EQ(form->RemoveTBItemMI->isVisible(), c.Offered) << c.Name;
        EXPECT_TRUE(form->CustToolbarMI->isVisible()) << c.Name;
    }
    EXPECT_EQ(form->RemoveTBItemMI->text(), LangText(567));
    EXPECT_EQ(form->CustToolbarMI->text(), LangText(544));
}

TEST_F(TrashFormToolbarTest, ARemovedButtonStaysAwayInTheNextWindow)
{
    ASSERT_NO_FATAL_FAILURE(open());
    form->CustToolbarPMPopup(centreOf(form->Delete));
    ASSERT_TRUE(form->RemoveTBItemMI->isVisible());
    form->RemoveTBItemMI->trigger();
    EXPECT_FALSE(form->Delete->isVisible());
    EXPECT_EQ(form->TopTB->actions().last(), form->Delete) << "moved to the end";
    EXPECT_EQ(Settings::Trash.MainToolbarOrder, QStringLiteral("-180,2,-1924,-6042"));
    EXPECT_EQ(relaid, 1);
    // Removing what the menu opened over nothing removes nothing.
    form->CustToolbarPMPopup(centreOf(form->Empty));
    // Called directly because the menu entry is hidden over Empty. The counter staying at 1 shows
    // that the earlier target, Delete, was not kept.
    form->RemoveToolbarItemClick();
    EXPECT_EQ(relaid, 1);
    EXPECT_TRUE(form->Empty->isVisible());

    // The first window is destroyed before the second opens, so the shorter layout can reach the
    // new bar through the settings alone.
    form.reset();
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_FALSE(form->Delete->isVisible());
    EXPECT_TRUE(form->Restore->isVisible());
    EXPECT_EQ(ToolbarLayoutText(form->TopTB), QStringLiteral("-180,2,-1924,-6042"));
}

TEST_F(TrashFormToolbarTest, TheCustomizersLayoutIsKeptUnlessItIsTheDefault)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const struct
    {
        const char *Name;
        bool Confirm;
        QString Layout;
        bool HideText;
        QString Stored;
        int Relaid;
    } cases[] = {
        {"reordered", true, QStringLiteral("-1924,-180"), true, QStringLiteral("-1924,-180"), 1},
        {"cancelled", false, ttbDefault, false, QStringLiteral("-1924,-180"), 1},
        {"back to the default", true, ttbDefault, false, QString(), 2},
    };
    for (const auto &c : cases) {
        const bool hideBefore = Settings::Trash.MainToolbarHideText;
        QString passedDefault;
        // Starts as the opposite of the setting, so the check below fails if the hook is not
        // called.
        bool passedHide = !hideBefore;
        form->CustomizeToolbarHook = [&](QToolBar *Toolbar, const QString &Default, bool &HideText) {
            passedDefault = Default;
            passedHide = HideText;
            if (!c.Confirm)
                return false;
            ApplyToolbarLayout(Toolbar, c.Layout, false);
            HideText = c.HideText;
            return true;
        };
        form->CustToolbarMI->trigger();
        EXPECT_EQ(passedDefault, ttbDefault) << c.Name;
        EXPECT_EQ(passedHide, hideBefore) << c.Name;
        EXPECT_EQ(Settings::Trash.MainToolbarOrder, c.Stored) << c.Name;
        EXPECT_EQ(Settings::Trash.MainToolbarHideText, c.Confirm ? c.HideText : hideBefore) << c.Name;
        EXPECT_EQ(relaid, c.Relaid) << c.Name;
    }
    EXPECT_TRUE(form->Delete->isVisible());
}

} // namespace
