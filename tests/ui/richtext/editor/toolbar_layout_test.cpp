#include "editor_fixture.h"

#include "ui/richtext/editor/toolbar_layout.h"

#include "tests/common/screenshot.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Every item 10 pixels wide: the width needed is ten times the items shown.
TToolbarModel evenModel()
{
    QHash<QString, int> widths;
    for (const TToolbarModelItem &i : EditorToolbarModel({}).Items)
        widths.insert(i.Name, 10);
    return EditorToolbarModel(widths);
}

QStringList shown(const TToolbarModel &M)
{
    QStringList out;
    for (const TToolbarModelItem &i : M.Items)
        if (i.Visible)
            out << i.Name;
    return out;
}

} // namespace

TEST(ToolbarLayoutModel, NarrowingMovesGroupsInTheirOrder)
{
    TToolbarModel full = evenModel();
    LayoutToolbarModel(full, {}, false, 10000);
    const int all = full.NeededWidth();
    // Wide: the class-98 buttons live in the last submenu, which is shown; no other submenu.
    EXPECT_FALSE(shown(full).contains(QStringLiteral("InsSymbol")));
    EXPECT_TRUE(shown(full).contains(QStringLiteral("LastMoreSMI")));
    EXPECT_FALSE(shown(full).contains(QStringLiteral("AlignSMI")));
    EXPECT_TRUE(full.ChildVisible(QStringLiteral("LastMoreSMI"), QStringLiteral("InsSymbol")));

    const struct { int lessBy; QStringList gone; QStringList menus; QStringList still; } cases[] = {
        // One item too many: the four alignments go into their submenu.
        {10, {"LeftBtn", "CenterBtn", "RightBtn", "JustifyBtn"}, {"AlignSMI"}, {"SubscriptBtn", "Bold"}},
        // More: scripts, strike, indents, the last group's buttons.
        {90, {"SubscriptBtn", "Strike", "IndentLeftTBI", "PageColorMI", "InsAnchor"}, {"AlignSMI", "FontMoreSMI", "ParaMoreSMI"},
         {"InsImage", "Bold"}},
        // Very narrow: bold, italic and underline go last.
        {all, {"Bold", "Italic", "Underline", "TableSMI", "BulletsBtn", "AlignSMI"}, {"FontMoreSMI", "ParaMoreSMI"}, {"Paste"}},
    };
    for (const auto &c : cases) {
        TToolbarModel m = evenModel();
        LayoutToolbarModel(m, {}, false, all - c.lessBy);
        const QStringList s = shown(m);
        for (const QString &g : c.gone)
            EXPECT_FALSE(s.contains(g)) << c.lessBy << ' ' << g.toStdString();
        for (const QString &menu : c.menus)
            EXPECT_TRUE(s.contains(menu)) << c.lessBy << ' ' << menu.toStdString();
        for (const QString &k : c.still)
            EXPECT_TRUE(s.contains(k)) << c.lessBy << ' ' << k.toStdString();
        if (c.lessBy == 10) {
            EXPECT_TRUE(m.ChildVisible(QStringLiteral("AlignSMI"), QStringLiteral("LeftBtn")));
            EXPECT_FALSE(m.ChildVisible(QStringLiteral("FontMoreSMI"), QStringLiteral("SubscriptBtn")));
        }
        if (c.lessBy == all)
            EXPECT_TRUE(m.ChildVisible(QStringLiteral("ParaMoreSMI"), QStringLiteral("LeftBtn")))
                << "the alignments follow their submenu into the paragraph one";
    }
    // Widening again is a fresh layout: everything is back.
    TToolbarModel again = evenModel();
    LayoutToolbarModel(again, {}, false, all - 90);
    LayoutToolbarModel(again, {}, false, all);
    EXPECT_EQ(shown(again), shown(full));
}

TEST(ToolbarLayoutModel, ASingleButtonStaysAndHiddenButtonsNeverReturn)
{
    TToolbarModel base = evenModel();
    LayoutToolbarModel(base, {}, false, 10000);
    const int all = base.NeededWidth();
    // The user hid three of the four alignments: the fourth would stand alone in its submenu.
    const QSet<int> hidden{459, 460, 461};
    TToolbarModel m = evenModel();
    LayoutToolbarModel(m, hidden, false, all - 40);
    QStringList s = shown(m);
    EXPECT_FALSE(s.contains(QStringLiteral("AlignSMI")));
    EXPECT_TRUE(s.contains(QStringLiteral("JustifyBtn"))) << "a single moved button comes back";
    for (const char *h : {"LeftBtn", "CenterBtn", "RightBtn"}) {
        EXPECT_FALSE(s.contains(QLatin1String(h)));
        EXPECT_FALSE(m.ChildVisible(QStringLiteral("AlignSMI"), QLatin1String(h)));
        EXPECT_FALSE(m.ChildVisible(QStringLiteral("ParaMoreSMI"), QLatin1String(h)));
    }
    // A hidden button stays hidden however wide the toolbar is, and in multi-line mode too.
    TToolbarModel wide = evenModel();
    LayoutToolbarModel(wide, {450}, false, 10000);
    EXPECT_FALSE(shown(wide).contains(QStringLiteral("Bold")));
    TToolbarModel multi = evenModel();
    LayoutToolbarModel(multi, {450}, true, 10);
    s = shown(multi);
    EXPECT_FALSE(s.contains(QStringLiteral("Bold")));
    for (const char *menu : {"AlignSMI", "FontMoreSMI", "ParaMoreSMI", "LastMoreSMI"})
        EXPECT_FALSE(s.contains(QLatin1String(menu))) << menu;
    for (const char *b : {"InsDateTimeDialog", "InsSymbol", "InsHorLine", "Italic"})
        EXPECT_TRUE(s.contains(QLatin1String(b))) << b;
}

TEST_F(EditorFrameTest, TheToolbarOverflowsAndComesBack)
{
    Settings::Notes.ToolbarMultiLine = false;
    Settings::Notes.ToolbarHideItems.clear();
    frame->LoadNote(loaded(makeNote(QStringLiteral("Bar"), {QStringLiteral("text")})));
    QToolBar *bar = frame->TBXToolbar1;
    const auto onBar = [bar](const char *Name) {
        for (QAction *a : bar->actions()) {
            QWidget *w = bar->widgetForAction(a);
            if (a->objectName() == QLatin1String(Name) || (w && w->objectName() == QLatin1String(Name)))
                return w && w->isVisible();
        }
        return false;
    };
    const struct { int width; bool align, bold, alignMenu; const char *shot; } cases[] = {
        {3200, true, true, false, "toolbar_wide"},
        {2000, false, true, true, "toolbar_medium"},
        {1000, false, false, false, "toolbar_narrow"},
    };
    for (const auto &c : cases) {
        frame->resize(c.width, 400);
        QApplication::processEvents();
        EXPECT_EQ(onBar("LeftBtn"), c.align) << c.width;
        EXPECT_EQ(onBar("Bold"), c.bold) << c.width;
        EXPECT_EQ(onBar("AlignSMI"), c.alignMenu) << c.width;
        EXPECT_TRUE(onBar("Paste")) << c.width;
        EXPECT_TRUE(onBar("LastMoreSMI")) << c.width;
        if (!c.bold) {
            EXPECT_TRUE(onBar("FontMoreSMI"));
            QMenu *more = ToolbarLayouter(*frame)->Submenu(QStringLiteral("FontMoreSMI"))->menu();
            QAction *bold = more->findChild<QAction *>(QStringLiteral("BoldCopy"));
            ASSERT_NE(bold, nullptr);
            EXPECT_TRUE(bold->isVisible());
            QSignalSpy ran(frame->Action(QStringLiteral("Bold")), &QAction::triggered);
            bold->trigger();
            EXPECT_EQ(ran.count(), 1) << "the copy runs the command";
            // The table button went into the last submenu; its palette stays usable from there.
            EXPECT_FALSE(onBar("TableSMI"));
            auto *palette = frame->findChild<QWidget *>(QStringLiteral("TableTP"));
            ASSERT_NE(palette, nullptr);
            EXPECT_TRUE(palette->isEnabled());
        }
        qrvltest::saveScreenshot(bar, QLatin1String(c.shot));
    }
    frame->resize(3200, 400);
    QApplication::processEvents();
    EXPECT_TRUE(onBar("LeftBtn"));
    EXPECT_TRUE(onBar("Bold"));
}
