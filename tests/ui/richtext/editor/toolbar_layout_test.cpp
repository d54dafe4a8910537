#include "editor_fixture.h"

#include "ui/richtext/editor/toolbar_layout.h"

#include "ui/richtext/editor/picture_commands.h"
#include "ui/richtext/editor/table_commands.h"
#include "test_pictures.h"

#include "tests/common/screenshot.h"
#include "app/widgets/colors.h"
#include "app/widgets/language_form.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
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

    const struct
    {
        int lessBy;
        QStringList gone;
        QStringList menus;
        QStringList still;
    } cases[] = {
        // One item too many: the four alignments go into their submenu.
        {10, {"LeftBtn", "CenterBtn", "RightBtn", "JustifyBtn"}, {"AlignSMI"}, {"SubscriptBtn", "Bold"}},
        // More: scripts, strike, indents, the last group's buttons.
        {90,
         {"SubscriptBtn", "Strike", "IndentLeftTBI", "PageColorMI", "InsAnchor"},
         {"AlignSMI", "FontMoreSMI", "ParaMoreSMI"},
         {"InsImage", "Bold"}},
        // Very narrow: bold, italic and underline go last.
        {all,
         {"Bold", "Italic", "Underline", "TableSMI", "BulletsBtn", "AlignSMI"},
         {"FontMoreSMI", "ParaMoreSMI"},
         {"Paste"}},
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
    const struct
    {
        int width;
        bool align, bold, alignMenu;
        const char *shot;
    } cases[] = {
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

TEST(ToolbarLayoutModel, WrappedRowsKeepTheOrderAndFitTheWidth)
{
    TToolbarModel m;
    const int widths[] = {30, 40, 50, 200, 10, 10, 60};
    for (int i = 0; i < 7; ++i)
        m.Items.append({QString::number(i), 0, tlcNormal, widths[i], i != 5});
    const struct
    {
        int available;
        QList<int> rows;
    } cases[] = {
        {1000, {0, 0, 0, 0, 0, -1, 0}},
        // 30+40 fit, 50 starts a new row; 200 is wider than a row and stands alone.
        {100, {0, 0, 1, 2, 3, -1, 3}},
        // 30+40+50 fill 120 exactly.
        {120, {0, 0, 0, 1, 2, -1, 2}},
        {119, {0, 0, 1, 2, 3, -1, 3}},
        {250, {0, 0, 0, 1, 1, -1, 2}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(WrapToolbarRows(m, c.available), c.rows) << c.available;
        // No row is wider than the width unless it holds a single item.
        QHash<int, QPair<int, int>> rowUse; // row → (width, items)
        const QList<int> rows = WrapToolbarRows(m, c.available);
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i] >= 0) {
                rowUse[rows[i]].first += widths[i];
                ++rowUse[rows[i]].second;
            }
        for (auto it = rowUse.cbegin(); it != rowUse.cend(); ++it)
            EXPECT_TRUE(it->first <= c.available || it->second == 1) << c.available << " row " << it.key();
    }
}

namespace {

// Where the item of that name is shown: its toolbar, or null when it shows nowhere.
QToolBar *shownOn(TRichEditFrame &Frame, const QString &Name)
{
    QToolBar *on = ToolbarLayouter(Frame)->HolderOf(Name);
    if (!on || !on->isVisible())
        return nullptr;
    for (QAction *a : on->actions()) {
        QWidget *w = on->widgetForAction(a);
        if ((a->objectName() == Name || (w && w->objectName() == Name)))
            return w && w->isVisible() && w->geometry().right() < on->width() ? on : nullptr;
    }
    return nullptr;
}

} // namespace

TEST_F(EditorFrameTest, TheMultiLineToolbarWrapsEveryButtonOntoRows)
{
    Settings::Notes.ToolbarMultiLine = true;
    Settings::Notes.ToolbarHideItems = {QStringLiteral("451")};
    frame->LoadNote(loaded(makeNote(QStringLiteral("Rows"), {QStringLiteral("text")})));
    frame->resize(700, 500);
    frame->show();
    QApplication::processEvents();
    TToolbarLayouter *l = ToolbarLayouter(*frame);
    const QList<QToolBar *> rows = l->Rows();
    EXPECT_GE(rows.size(), 3) << "700 pixels cannot hold the toolbar on one or two rows";
    for (const char *name : {"Paste", "Bold", "Underline", "LeftBtn", "JustifyBtn", "InsDateTimeDialog",
                             "InsSymbol", "InsHorLine", "TableSMI", "EmojiSMI", "TBXToolbar2", "TBXToolbar3"})
        EXPECT_NE(shownOn(*frame, QLatin1String(name)), nullptr) << name;
    for (const char *name : {"Italic", "AlignSMI", "FontMoreSMI", "ParaMoreSMI", "LastMoreSMI"})
        EXPECT_EQ(shownOn(*frame, QLatin1String(name)), nullptr) << name;
    // The rows stand one below the other under the toolbar, in the toolbar's order.
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i]->y(), rows[i - 1]->geometry().bottom()) << i;
    EXPECT_EQ(shownOn(*frame, QStringLiteral("Paste")), frame->TBXToolbar1);
    EXPECT_EQ(shownOn(*frame, QStringLiteral("EmojiSMI")), rows.last());
    EXPECT_EQ(frame->FontsCB->width(), ScaleToDPI(110));
    EXPECT_EQ(frame->FontSizeCB->width(), ScaleToDPI(40));
    EXPECT_EQ(frame->StyleCB->width(), ScaleToDPI(110));
    EXPECT_GE(frame->FontsCB->view()->minimumWidth(), ScaleToDPI(300));
    // The rows follow the toolbar's enabled state.
    frame->TBXToolbar1->setEnabled(false);
    for (QToolBar *r : rows)
        EXPECT_FALSE(r->isEnabled());
    frame->TBXToolbar1->setEnabled(true);
    for (QToolBar *r : rows)
        EXPECT_TRUE(r->isEnabled());
    qrvltest::saveScreenshot(frame.get(), QStringLiteral("toolbar_multiline"));

    // Back to one line: everything returns to the toolbar and the rows go away.
    Settings::Notes.ToolbarMultiLine = false;
    frame->resize(3200, 500);
    QApplication::processEvents();
    EXPECT_EQ(l->Rows().size(), 1);
    for (const char *name : {"Paste", "TBXToolbar2", "Bold", "NumberingBtn", "EmojiSMI", "LastMoreSMI"})
        EXPECT_EQ(shownOn(*frame, QLatin1String(name)), frame->TBXToolbar1) << name;
    EXPECT_EQ(shownOn(*frame, QStringLiteral("InsSymbol")), nullptr);
    Settings::Notes.ToolbarHideItems.clear();
}

// The chooser reports buttons by their tags, so every button of the layout must carry its id
// (the colour buttons once had none and could not be hidden).
TEST_F(EditorFrameTest, EveryToolbarButtonCarriesItsIdAsTag)
{
    Settings::Notes.ToolbarMultiLine = false;
    Settings::Notes.ToolbarHideItems.clear();
    frame->LoadNote(loaded(makeNote(QStringLiteral("Pick"), {QStringLiteral("text")})));
    frame->resize(3200, 400);
    frame->show();
    QApplication::processEvents();
    for (const TToolbarModelItem &i : ToolbarLayouter(*frame)->Model().Items) {
        if (i.Id == 0)
            continue;
        const QObject *item = frame->Action(i.Name);
        if (!item)
            item = frame->findChild<QAction *>(i.Name);
        if (!item)
            item = frame->findChild<QWidget *>(i.Name);
        ASSERT_NE(item, nullptr) << i.Name.toStdString();
        EXPECT_EQ(Tag(item), -i.Id) << i.Name.toStdString();
    }
}

TEST(ToolbarLayoutModel, WhatDoesNotFitStandsBehindTheMoreButton)
{
    TToolbarModel m;
    for (const auto &[name, width, visible] : {std::tuple{"A", 10, true},
                                               {"B", 20, true},
                                               {"Hidden", 99, false},
                                               {"C", 30, true},
                                               {"D", 40, true}})
        m.Items.append({QLatin1String(name), 0, tlcNormal, width, visible});
    const struct
    {
        int Available, MoreWidth;
        QStringList Behind;
    } cases[] = {
        {100, 20, {}},                // all fit: no button
        {99, 20, {"D"}},              // the button takes 20 of the 99
        {80, 20, {"D"}},              // A, B and C fill the 60 left exactly
        {79, 20, {"C", "D"}},         // once one does not fit, the rest follows it
        {30, 5, {"B", "C", "D"}},     //
        {5, 5, {"A", "B", "C", "D"}}, // not even the first fits
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToolbarOverflowItems(m, c.Available, c.MoreWidth), c.Behind) << c.Available;
}

// A narrow toolbar keeps no button past its edge: what does not fit stands behind the "››"
// button at the end, and its menu runs those commands, the inserting ones included.
TEST_F(EditorFrameTest, TheMoreButtonOffersWhatDoesNotFit)
{
    Settings::Notes.ToolbarMultiLine = false;
    Settings::Notes.ToolbarHideItems.clear();
    frame->LoadNote(loaded(makeNote(QStringLiteral("Narrow"), {QStringLiteral("text")})));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    QApplication::setActiveWindow(frame.get());
    frame->ActiveEditor()->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return frame->ActiveEditor()->hasFocus(); }));
    TToolbarLayouter *layouter = ToolbarLayouter(*frame);
    QToolBar *bar = frame->TBXToolbar1;
    QToolButton *more = layouter->MoreButton();
    ASSERT_NE(more, nullptr);
    const struct
    {
        int Width;
        bool More;
        QStringList Behind; // among the items behind the button
    } cases[] = {
        {3200, false, {}},
        {700, true, {"Undo", "EmojiSMI", "LastMoreSMI"}},
        {400, true, {"ParaMoreSMI", "TBXToolbar3", "LastMoreSMI"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Width);
        frame->resize(c.Width, 400);
        QApplication::processEvents();
        EXPECT_EQ(more->isVisible(), c.More);
        for (const QString &name : c.Behind)
            EXPECT_TRUE(layouter->OverflowItems().contains(name)) << name.toStdString();
        // The toolbar's own extension never shows: nothing lies past the edge.
        for (QToolButton *button : bar->findChildren<QToolButton *>())
            if (button->isVisible())
                EXPECT_LE(button->geometry().right(), bar->contentsRect().right())
                    << button->objectName().toStdString();
        EXPECT_EQ(bar->widgetForAction(bar->actions().constLast()), more) << "the button stands last";
    }

    // At 700 pixels the inserting commands are behind the button.
    frame->resize(700, 400);
    QApplication::processEvents();
    QMenu *menu = more->menu();
    menu->popup(more->mapToGlobal(QPoint(0, more->height())));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return menu->isVisible(); }));
    QAction *table = nullptr;
    QAction *picture = nullptr;
    for (QAction *entry : menu->actions()) {
        if (entry->text() == LangText(145).chopped(3))
            table = entry;
        if (entry == frame->Action(QStringLiteral("InsImage")))
            picture = entry;
    }
    ASSERT_NE(table, nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(table->isEnabled());
    EXPECT_TRUE(picture->isEnabled());
    for (QAction *entry : menu->actions())
        if (entry->menu())
            EXPECT_TRUE(entry->isEnabled() && entry->menu()->isEnabled()) << entry->text().toStdString();
    EXPECT_EQ(picture->text(), LangText(19307));
    ASSERT_NE(table->menu(), nullptr);
    qrvltest::saveScreenshotWithPopup(frame.get(), menu, QStringLiteral("toolbar_more_menu"));

    // Insert picture from the menu runs the command.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("red.png"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(ColouredPNG(Qt::red));
    }
    PictureFileChoosers().OpenPictures = [file] { return QStringList{file}; };
    const auto restore = qScopeGuard([] { PictureFileChoosers().OpenPictures = nullptr; });
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(picture).center());
    const auto count = [this](TRVItemKind Kind) {
        int n = 0;
        for (const TRVItem &item : frame->Document().Items())
            n += item.Kind == Kind ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count(rvikPicture), 1);
    EXPECT_FALSE(menu->isVisible());

    // Insert table opens the table's own menu there; its palette inserts the table.
    menu->popup(more->mapToGlobal(QPoint(0, more->height())));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return menu->isVisible(); }));
    QMenu *tableMenu = table->menu();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(table).center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return tableMenu->isVisible(); }));
    auto *palette = tableMenu->findChild<TTablePalette *>();
    ASSERT_NE(palette, nullptr);
    const int s = palette->CellSize();
    QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(s + s / 2, s / 2));
    EXPECT_EQ(count(rvikTable), 1);
    ASSERT_NE(frame->ActiveEditor()->textCursor().currentTable(), nullptr);
    EXPECT_EQ(frame->ActiveEditor()->textCursor().currentTable()->columns(), 2);
    menu->close();
}
