/*
 * Runs the real navigation panel in a small window and checks what a user would see: button
 * visibility, widths, the parent of the sliding part, menus, signals and painted pixels. The panel
 * works on process-wide settings (module order, enabled flags, pinning, trash notice), so the
 * fixture saves them, sets known values and puts them back. Input comes as simulated clicks or as
 * events sent straight to a widget. Geometry settles only through the event loop, so tests wait
 * for a size or position before checking it. Before pixels or screenshots are taken, the buttons
 * get a leave event so that no highlight remains.
 */
#include "ui/main/navigation_panel.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "app/widgets/message_dialog.h"
#include "app/widgets/tag_text_label.h"
#include "app/widgets/window_look.h"
#include "tests/common/screenshot.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr TModuleInts DefaultOrder{0, 5, 1, 2, 3, 4, 6, 7};

// The main window's row as the panel meets it there: the panel at the left, the module area beside.
class NavigationPanelTest : public ::testing::Test
{
protected:
    // Saves the shared settings before the first write to them, since TearDown can only restore
    // what was copied here.
    void SetUp() override
    {
        m_order = ModuleOrder;
        m_enabled = ModuleEnabled;
        m_mainForm = Settings::MainForm;
        m_trash = Settings::Trash;
        m_palette = QApplication::palette();
        ModuleOrder = DefaultOrder;
        ModuleEnabled.fill(true);
        // Unpinned and without a stored width, the panel starts collapsed at 48 pixels in each
        // test of this fixture.
        Settings::MainForm.PinLeftPan = false;
        Settings::MainForm.PinnedLeftPanWidth = 0;
        Settings::Trash.InvMessage = true;

        window = std::make_unique<QWidget>();
        auto *row = new QHBoxLayout(window.get());
        // Without margins and spacing the module area starts exactly where the panel ends, so the
        // tests can read the panel's width in the row from moduleArea->x().
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        panel = new TNavigationPanel(window.get());
        panel->DarkTheme = false;
        // A fixed day keeps the calendar icon, and with it the screenshots, independent of the
        // date of the run.
        panel->Today = QDate(2026, 12, 13);
        moduleArea = new QLabel(QStringLiteral("Module area"), window.get());
        moduleArea->setAlignment(Qt::AlignCenter);
        moduleArea->setAutoFillBackground(true);
        row->addWidget(panel);
        row->addWidget(moduleArea, 1);
        // Stands in for the main window: a module chosen in the panel becomes the current one, so
        // a press on a button also changes viewMode().
        QObject::connect(panel, &TNavigationPanel::moduleChosen, panel, &TNavigationPanel::setViewMode);
        panel->setViewMode(3);
        show(700, 600);
    }

    void TearDown() override
    {
        // Deletes the panel and the module area as children of the window, while the test's
        // settings still apply.
        window.reset();
        // A hook set by a test holds references to that test's local variables, so it must not
        // outlive the test. Clearing it here also covers a test that ended early at an ASSERT.
        MessageDialogShowingHook = nullptr;
        ModuleOrder = m_order;
        ModuleEnabled = m_enabled;
        Settings::MainForm = m_mainForm;
        Settings::Trash = m_trash;
        QApplication::setPalette(m_palette);
    }

    // Shows (or resizes) the window and waits until the row has its size.
    void show(int width, int height)
    {
        window->resize(width, height);
        window->show();
        // A gtest ASSERT needs a function that returns void, because it leaves by a plain return.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            // Applies a pending layout at once instead of waiting for its event. LeftPan is
            // checked beside the panel because it has a geometry of its own and may even have
            // another parent while floating.
            window->layout()->activate();
            return panel->height() == height && panel->LeftPan->height() == height;
        }));
    }

    // Repeats the condition while events are processed and returns false if it has not come true
    // before Qt's default timeout.
    bool waitFor(const std::function<bool()> &condition)
    {
        return QTest::qWaitFor([&] {
            window->layout()->activate();
            return condition();
        });
    }

    std::vector<int> shownButtons() const
    {
        // Lists visible buttons in the default order, so the result tells which buttons are shown
        // but not where they stand. isHidden() looks at the button's own state and does not depend
        // on whether its window is visible.
        std::vector<int> shown;
        for (int module : DefaultOrder)
            if (!panel->NavGroup[module]->isHidden())
                shown.push_back(module);
        return shown;
    }

    QStringList moreMenuTexts() const
    {
        QStringList texts;
        for (QAction *item : panel->NavMorePM->actions())
            texts << item->text();
        return texts;
    }

    // Module entries of the context menu, after the menu prepared itself for showing.
    QList<QAction *> contextModuleItems() const
    {
        panel->NavPanelPMPopup();
        QList<QAction *> items;
        for (QAction *item : panel->NavPanelPM->actions()) {
            // The module entries end at the first separator; the options entry comes after it.
            if (item->isSeparator())
                break;
            items << item;
        }
        return items;
    }

    // The mouse leaves every button (as it does on its way to the module area).
    void moveMouseToModuleArea()
    {
        // The leave events are sent directly, so the real mouse pointer is not moved. A button
        // clicked earlier would otherwise stay highlighted and change the pixels compared later.
        for (TNavButton *button : panel->NavGroup) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(button, &leave);
            ASSERT_FALSE(button->highlighted());
        }
    }

    // Renders the widget afresh and reads one point in its own coordinates, which match image
    // pixels at a device pixel ratio of 1.
    QColor pixel(QWidget *w, int x, int y) const { return w->grab().toImage().pixelColor(x, y); }

    std::unique_ptr<QWidget> window;
    // Both raw pointers belong to the window and are dangling once it is reset.
    TNavigationPanel *panel = nullptr;
    QLabel *moduleArea = nullptr;

private:
    TModuleInts m_order;
    TModuleFlags m_enabled;
    Settings::TMainFormSection m_mainForm;
    Settings::TTrashSection m_trash;
    QPalette m_palette;
};

TEST_F(NavigationPanelTest, ALowCollapsedPanelMovesTheLastButtonsIntoTheOverflowMenuAndBack)
{
    EXPECT_EQ(panel->width(), 48);
    EXPECT_EQ(shownButtons(), (std::vector<int>{0, 5, 1, 2, 3, 4, 6, 7}));
    EXPECT_TRUE(panel->NavMoreBtn->isHidden());

    show(700, 400);
    // 400 pixels: the fixed rows take 112 and the overflow button 46, so five buttons stay.
    EXPECT_EQ(shownButtons(), (std::vector<int>{0, 5, 1, 2, 3}));
    EXPECT_FALSE(panel->NavMoreBtn->isHidden());
    EXPECT_EQ(moreMenuTexts(), (QStringList{"CONTACTS", "PASSWORDS", "TRASH"}));
    // Nothing is cut off at the bottom: the options button ends inside the panel.
    EXPECT_LE(panel->OptionsBtn->geometry().bottom(), panel->NavPanel->viewport()->height());
    EXPECT_GE(panel->OptionsBtn->geometry().top(), panel->NavTopPan->geometry().bottom());

    // The check marks are set when the menu prepares itself for showing, so the popup handler has
    // to run after the module changes. Contacts, passwords and trash are in the menu now, and only
    // the entry whose data is 6 may be checked.
    panel->setViewMode(6);
    panel->NavMorePMPopup();
    for (QAction *item : panel->NavMorePM->actions())
        EXPECT_EQ(item->isChecked(), item->data().toInt() == 6) << item->text().toStdString();
    QSignalSpy chosen(panel, &TNavigationPanel::moduleChosen);
    // Entries follow the module order, so the last one is the trash, and the signal must carry its
    // module number 7 rather than its place in the menu.
    panel->NavMorePM->actions().last()->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 7);
    moveMouseToModuleArea();
    qrvltest::saveScreenshot(window.get(), QStringLiteral("navigation_panel_collapsed_overflow"));

    show(700, 650);
    // 650 pixels are more than the 480 that all eight buttons need, so the menu must be emptied
    // again as well.
    EXPECT_EQ(shownButtons(), (std::vector<int>{0, 5, 1, 2, 3, 4, 6, 7}));
    EXPECT_TRUE(panel->NavMoreBtn->isHidden());
    EXPECT_TRUE(panel->NavMorePM->actions().isEmpty());
}

TEST_F(NavigationPanelTest, TheResizeButtonFloatsPinsAndCollapsesThePanel)
{
    EXPECT_EQ(moduleArea->x(), 48);
    EXPECT_EQ(panel->NavPanResizeBtn->toolTip(), LangText(13260));

    QTest::mouseClick(panel->NavPanResizeBtn, Qt::LeftButton);
    EXPECT_EQ(panel->mode(), TNavPanelMode::Floating);
    // Over the module area, which keeps its place.
    EXPECT_EQ(panel->LeftPan->parentWidget(), window.get());
    EXPECT_EQ(panel->LeftPan->geometry(), QRect(0, 0, 175, 600));
    // The panel itself keeps its 48 pixels in the row, so the module area does not move under the
    // floating part.
    ASSERT_TRUE(waitFor([&] { return moduleArea->x() == 48; }));
    // The point at x = 120 lies over the module area. Finding a child of LeftPan there shows that
    // the floating part is on top.
    EXPECT_TRUE(panel->LeftPan->isAncestorOf(window->childAt(120, 100)));
    EXPECT_TRUE(panel->LeftPanSpl->isHidden());
    EXPECT_EQ(panel->NavPanResizeBtn->toolTip(), LangText(13261));
    // Floating is a passing state and leaves the pin setting alone; only the second click stores
    // it.
    EXPECT_FALSE(Settings::MainForm.PinLeftPan);
    moveMouseToModuleArea();
    qrvltest::saveScreenshot(window.get(), QStringLiteral("navigation_panel_floating"));

    QTest::mouseClick(panel->NavPanResizeBtn, Qt::LeftButton);
    EXPECT_EQ(panel->mode(), TNavPanelMode::Pinned);
    EXPECT_EQ(panel->LeftPan->parentWidget(), panel);
    EXPECT_FALSE(panel->LeftPanSpl->isHidden());
    // The pinned panel takes 172 pixels and the splitter 3, so the module area moves to 175.
    ASSERT_TRUE(waitFor([&] { return moduleArea->x() == 175; }));
    EXPECT_EQ(panel->LeftPan->width(), 172);
    EXPECT_TRUE(Settings::MainForm.PinLeftPan);
    EXPECT_EQ(Settings::MainForm.PinnedLeftPanWidth, 175);
    EXPECT_EQ(panel->NavPanResizeBtn->toolTip(), LangText(13262));
    moveMouseToModuleArea();
    qrvltest::saveScreenshot(window.get(), QStringLiteral("navigation_panel_pinned"));

    QTest::mouseClick(panel->NavPanResizeBtn, Qt::LeftButton);
    EXPECT_EQ(panel->mode(), TNavPanelMode::Collapsed);
    ASSERT_TRUE(waitFor([&] { return moduleArea->x() == 48; }));
    EXPECT_FALSE(Settings::MainForm.PinLeftPan);
    // Collapsing by a click also drops the stored width.
    EXPECT_EQ(Settings::MainForm.PinnedLeftPanWidth, 0);
    EXPECT_TRUE(panel->LeftPanSpl->isHidden());
}

TEST_F(NavigationPanelTest, OtherCodeClosesAFloatingPanelAndHiddenPanelsStayAsTheyAre)
{
    QTest::mouseClick(panel->NavPanResizeBtn, Qt::LeftButton);
    ASSERT_TRUE(panel->floatingOpen());
    // Without a click as sender the floating panel does not go on to Pinned; it closes and LeftPan
    // returns to the panel.
    panel->NavPanResizeBtnClick(TNavSender::None);
    EXPECT_EQ(panel->mode(), TNavPanelMode::Collapsed);
    EXPECT_EQ(panel->LeftPan->parentWidget(), panel);

    // "LeftPan" off: the handler leaves the panel alone.
    panel->hide();
    Settings::MainForm.PinLeftPan = true;
    panel->NavPanResizeBtnClick(TNavSender::None);
    // The pin setting has changed but nothing happens while the panel is hidden. The call after
    // show() picks the setting up.
    EXPECT_EQ(panel->mode(), TNavPanelMode::Collapsed);
    panel->show();
    panel->NavPanResizeBtnClick(TNavSender::Application);
    EXPECT_EQ(panel->mode(), TNavPanelMode::Pinned);
    EXPECT_EQ(panel->LeftPan->width(), 172);
}

TEST_F(NavigationPanelTest, APressElsewhereInTheWindowClosesTheFloatingPanel)
{
    QTest::mouseClick(panel->NavPanResizeBtn, Qt::LeftButton);
    ASSERT_TRUE(panel->floatingOpen());
    // Inside the panel: the press does its own work and the panel stays.
    QSignalSpy chosen(panel, &TNavigationPanel::moduleChosen);
    // The button lies inside LeftPan, so the module is chosen and the panel must stay open.
    QTest::mousePress(panel->NavGroup[2], Qt::LeftButton);
    QTest::mouseRelease(panel->NavGroup[2], Qt::LeftButton);
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_TRUE(panel->floatingOpen());
    QTest::mouseClick(moduleArea, Qt::MiddleButton);
    EXPECT_TRUE(panel->floatingOpen());

    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        // The left press of the first round closed the panel, so it is opened again before the
        // right button is tried.
        if (!panel->floatingOpen())
            QTest::mouseClick(panel->NavPanResizeBtn, Qt::LeftButton);
        ASSERT_TRUE(panel->floatingOpen());
        QTest::mousePress(moduleArea, button);
        QTest::mouseRelease(moduleArea, button);
        EXPECT_EQ(panel->mode(), TNavPanelMode::Collapsed) << button;
    }
    // Collapsed and pinned panels ignore presses elsewhere.
    QTest::mouseClick(moduleArea, Qt::LeftButton);
    EXPECT_EQ(panel->mode(), TNavPanelMode::Collapsed);
}

// The main window may keep the panel inside a holder of its own, below a bar: the floating panel
// still covers the module area from the panel's place, and goes when the holder goes.
TEST(NavigationPanelHolder, TheFloatingPanelLeavesItsHolderAndHidesWithIt)
{
    // This test runs without the fixture, so it saves and restores the one setting that it changes
    // itself.
    const bool pin = Settings::MainForm.PinLeftPan;
    Settings::MainForm.PinLeftPan = false;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QLabel(QStringLiteral("bar"), &window);
    bar->setFixedHeight(30);
    column->addWidget(bar);
    auto *row = new QHBoxLayout;
    column->addLayout(row, 1);
    // The holder puts one more widget between panel and window, so the panel's parent and its
    // window are no longer the same.
    auto *holder = new QWidget(&window);
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new TNavigationPanel(holder);
    holderLayout->addWidget(panel);
    row->addWidget(holder);
    auto *moduleArea = new QLabel(QStringLiteral("Module area"), &window);
    row->addWidget(moduleArea, 1);
    window.resize(600, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(panel->NavPanResizeBtn, Qt::LeftButton);
    ASSERT_TRUE(panel->floatingOpen());
    EXPECT_EQ(panel->LeftPan->parentWidget(), &window);
    // The top is the panel's place below the 30 pixel bar, and the height is what remains of the
    // window: 500 - 30 = 470.
    EXPECT_EQ(panel->LeftPan->geometry(), QRect(0, 30, 175, 470));
    EXPECT_TRUE(panel->LeftPan->isAncestorOf(window.childAt(120, 100)));

    // The floating part is a child of the window and not of the holder, so Qt does not hide it
    // together with the holder; the panel has to do that.
    holder->hide();
    EXPECT_FALSE(panel->LeftPan->isVisible());
    EXPECT_FALSE(panel->floatingOpen());
    holder->show();
    // Hiding did not end the floating state: the part returns with the holder without another
    // click.
    EXPECT_TRUE(panel->LeftPan->isVisible());
    Settings::MainForm.PinLeftPan = pin;
}

TEST_F(NavigationPanelTest, TheWindowClosesWhileThePanelFloats)
{
    // A QPointer turns null when its object is deleted, so it can tell that LeftPan went with the
    // window that held it while floating.
    QPointer<QWidget> leftPan = panel->LeftPan;
    QTest::mouseClick(panel->NavPanResizeBtn, Qt::LeftButton);
    ASSERT_TRUE(panel->floatingOpen());
    // The fixture's panel pointer must not be used from here on. TearDown resets the window again,
    // which does nothing on an empty unique_ptr.
    window.reset();
    EXPECT_TRUE(leftPan.isNull());
    // The application's presses are no longer watched by a panel that is gone.
    QWidget other;
    other.show();
    QTest::mouseClick(&other, Qt::LeftButton);
}

TEST_F(NavigationPanelTest, ALayoutAfterTheOptionsTakesTheStoredWidths)
{
    QTest::mouseClick(panel->NavPanResizeBtn, Qt::LeftButton);
    ASSERT_TRUE(panel->floatingOpen());
    panel->LayoutNavPanel(false); // not pinned: back to the collapsed width, in the row again
    EXPECT_EQ(panel->mode(), TNavPanelMode::Collapsed);
    EXPECT_EQ(panel->LeftPan->parentWidget(), panel);
    EXPECT_EQ(panel->NavPanResizeBtn->toolTip(), LangText(13260));
    EXPECT_FALSE(panel->floatingOpen());

    Settings::MainForm.PinLeftPan = true;
    // Pins the panel at the default width first, so that the 300 written next can only take effect
    // through LayoutNavPanel.
    panel->NavPanResizeBtnClick(TNavSender::None);
    Settings::MainForm.PinnedLeftPanWidth = 300; // as the options dialog may leave it
    panel->LayoutNavPanel(false);
    ASSERT_TRUE(waitFor([&] { return moduleArea->x() == 300; }));
    // 300 less the splitter's 3.
    EXPECT_EQ(panel->LeftPan->width(), 297);
    EXPECT_EQ(panel->mode(), TNavPanelMode::Pinned);
}

TEST_F(NavigationPanelTest, ASplitterDragBelowTheWideWidthSnapsToTheCollapsedWidth)
{
    Settings::MainForm.PinLeftPan = true;
    Settings::MainForm.PinnedLeftPanWidth = 250;
    panel->NavPanResizeBtnClick(TNavSender::None);
    ASSERT_TRUE(waitFor([&] { return moduleArea->x() == 250; }));

    QWidget *splitter = panel->LeftPanSpl;
    // The splitter moves along with the panel's edge, so its local coordinates shift during the
    // drag. The start is kept in global coordinates and each local position is worked out again
    // when its event is sent.
    const QPointF start = splitter->mapToGlobal(QPointF(1, 100));
    const auto send = [&](QEvent::Type type, int dx, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF global = start + QPointF(dx, 0);
        QMouseEvent event(type, splitter->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(splitter, &event);
    };
    send(QEvent::MouseButtonPress, 0, Qt::LeftButton, Qt::LeftButton);
    // Each distance counts from the press, not from the previous move. The panel starts at 250 - 3
    // = 247, so 60 gives 307, 400 would give 647 and stops at 400, and -170 would give 77, which
    // is below 87 and snaps to 45.
    send(QEvent::MouseMove, 60, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(panel->LeftPan->width(), 307);
    send(QEvent::MouseMove, 400, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(panel->LeftPan->width(), 400);
    send(QEvent::MouseMove, -170, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(panel->LeftPan->width(), 45);
    send(QEvent::MouseButtonRelease, -170, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(waitFor([&] { return moduleArea->x() == 48; }));
    // The stored width includes the splitter: 45 + 3 = 48. The panel stays pinned, only narrow.
    EXPECT_EQ(Settings::MainForm.PinnedLeftPanWidth, 48);
    EXPECT_EQ(panel->mode(), TNavPanelMode::Pinned);
}

TEST_F(NavigationPanelTest, AWidePanelScrollsInsteadOfUsingTheOverflowMenu)
{
    Settings::MainForm.PinLeftPan = true;
    panel->NavPanResizeBtnClick(TNavSender::None);
    // All eight buttons need 480 pixels and only 300 are there. At a width of 172 the panel keeps
    // them all and its scroll bar gets a range.
    show(700, 300);
    EXPECT_EQ(shownButtons(), (std::vector<int>{0, 5, 1, 2, 3, 4, 6, 7}));
    EXPECT_TRUE(panel->NavMoreBtn->isHidden());
    EXPECT_GT(panel->NavPanel->verticalScrollBar()->maximum(), 0);
}

TEST_F(NavigationPanelTest, ModuleButtonsSwitchOnPressAndTheCurrentOneIsMarked)
{
    QSignalSpy chosen(panel, &TNavigationPanel::moduleChosen);
    // A right press must not switch modules, since the right button belongs to the context menu.
    QTest::mousePress(panel->NavGroup[4], Qt::RightButton);
    EXPECT_EQ(chosen.count(), 0);
    QTest::mousePress(panel->NavGroup[4], Qt::LeftButton);
    QTest::mouseRelease(panel->NavGroup[4], Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 4);
    EXPECT_EQ(panel->viewMode(), 4);

    moveMouseToModuleArea();
    // The accent bar at the left edge of the current button only; the others in the panel colour.
    EXPECT_EQ(pixel(panel->NavGroup[4], 1, 23), QColor(1, 118, 209));
    EXPECT_EQ(pixel(panel->NavGroup[3], 1, 23), panel->panelColor());
    EXPECT_EQ(pixel(panel->NavGroup[4], 40, 3), panel->highlightColor());

    // The button under the mouse is highlighted too, without the bar.
    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), panel->NavGroup[3]->mapToGlobal(QPointF(20, 20)));
    // The enter event goes straight to the button, so the result does not depend on where the real
    // pointer is.
    QApplication::sendEvent(panel->NavGroup[3], &enter);
    EXPECT_EQ(pixel(panel->NavGroup[3], 40, 3), panel->highlightColor());
    // The highlight colour at the place of the bar shows that the bar is missing.
    EXPECT_EQ(pixel(panel->NavGroup[3], 1, 23), panel->highlightColor());
    moveMouseToModuleArea();
    EXPECT_EQ(pixel(panel->NavGroup[3], 40, 3), panel->panelColor());
}

TEST_F(NavigationPanelTest, CaptionsShowOnlyOnAWidePanel)
{
    // Starts at 55, to the right of the 48 pixels of a collapsed panel, so the icon cannot be
    // taken for a caption.
    const QRect captionArea(55, 10, 60, 26);
    const auto hasCaption = [&] {
        const QImage image = panel->NavGroup[2]->grab().toImage();
        // The upper left corner of the area serves as background; a single pixel of another colour
        // counts as text.
        const QColor background = image.pixelColor(captionArea.topLeft());
        for (int y = captionArea.top(); y <= captionArea.bottom(); ++y)
            for (int x = captionArea.left(); x <= std::min(captionArea.right(), image.width() - 1); ++x)
                if (image.pixelColor(x, y) != background)
                    return true;
        return false;
    };
    EXPECT_LT(panel->NavGroup[2]->width(), captionArea.left()); // collapsed: room for the icon only
    Settings::MainForm.PinLeftPan = true;
    panel->NavPanResizeBtnClick(TNavSender::None);
    // The area reaches to x = 114, so a button wider than 120 contains all of it.
    ASSERT_TRUE(waitFor([&] { return panel->NavGroup[2]->width() > 120; }));
    EXPECT_TRUE(hasCaption());
    EXPECT_EQ(panel->NavGroup[2]->text(), LangText(122));
}

TEST_F(NavigationPanelTest, TheWindowsTranslationGivesThePanelItsOwnTexts)
{
    QTest::mouseClick(panel->NavPanResizeBtn, Qt::LeftButton); // floating: the window holds LeftPan
    // The translation walks the whole window, and the floating LeftPan is now a direct child of
    // it. The panel's texts must come out right by this way too.
    TranslateComponent(window.get());
    for (int module = 0; module < ModuleCount; ++module)
        EXPECT_EQ(panel->NavGroup[module]->text(), LangText(Nav::ModuleCaptionText[module]));
    EXPECT_EQ(panel->OptionsBtn->text(), LangText(1400));
    // Still the tool tip of the floating state; translating must not put back the one for the
    // collapsed panel.
    EXPECT_EQ(panel->NavPanResizeBtn->toolTip(), LangText(13261));
    EXPECT_EQ(panel->NavPanOptMI->text(), LangText(3213));
}

TEST_F(NavigationPanelTest, CalendarShowsTheDayAndMailTheUnreadCount)
{
    moveMouseToModuleArea();
    TNavButton *calendar = panel->NavGroup[1];
    const QImage day13 = calendar->grab().toImage();
    panel->Today = QDate(2026, 12, 28);
    // Today is a plain member, and grab() paints the button anew, so the new day shows without an
    // update call.
    const QImage day28 = calendar->grab().toImage();
    // Leaves out the edges and the top of the icon and compares only the part that carries the
    // day.
    const QRect body = panel->iconRect(calendar).adjusted(2, 8, -2, -2);
    EXPECT_NE(day13.copy(body), day28.copy(body));

    TNavButton *mail = panel->NavGroup[5];
    const auto badgePixels = [&] {
        const QImage image = mail->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == QColor(0x36, 0x9c, 0xe2);
        return count;
    };
    EXPECT_EQ(badgePixels(), 0);
    panel->setMailUnreadCount(12);
    EXPECT_GT(badgePixels(), 20);
    panel->setMailUnreadCount(0);
    EXPECT_EQ(badgePixels(), 0);
}

TEST_F(NavigationPanelTest, TheContextMenuSwitchesModulesAndWarnsOnceWhenTheTrashGoes)
{
    QStringList texts;
    for (QAction *item : contextModuleItems()) {
        texts << item->text();
        EXPECT_TRUE(item->isChecked());
    }
    EXPECT_EQ(texts, (QStringList{"Today", "Mail", "Calendar", "To-dos", "Notes", "Contacts", "Passwords",
                                  "Trash"}));
    EXPECT_EQ(panel->NavPanelPM->actions().last()->text(), LangText(3213));
    // A right click anywhere on the panel, a button included, opens it.
    const QPoint at = panel->NavGroup[2]->rect().center();
    // The event is sent to a button and not to the panel, and the panel's menu must open all the
    // same.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, panel->NavGroup[2]->mapToGlobal(at));
    QApplication::sendEvent(panel->NavGroup[2], &click);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->NavPanelPM->isVisible(); }));
    panel->NavPanelPM->close();
    QSignalSpy options(panel, &TNavigationPanel::optionsRequested);
    panel->NavPanelPM->actions().last()->trigger();
    ASSERT_EQ(options.count(), 1);
    // The menu entry asks for a certain page of the options by name.
    EXPECT_EQ(options.at(0).at(0).toString(), "ModulesTS");

    panel->PasswordsInUse = false;
    // One entry fewer than before, because the passwords are left out.
    EXPECT_EQ(contextModuleItems().size(), 7);

    int reopened = 0;
    // Counts the calls: each switch of a module in this test reopens the database once, which
    // makes three by the end.
    panel->ReopenDatabase = [&] { ++reopened; };
    QStringList shownTexts;
    MessageDialogShowingHook = [&](TMessageDialog *d) {
        // The hook runs while the dialog is only about to show. The zero timer delays the answer
        // until the dialog's own event loop runs; without it the click would come too early. With
        // d as context the call is dropped if the dialog is gone by then.
        QTimer::singleShot(0, d, [&, d] {
            shownTexts << d->TagText1->TagText();
            // Ticking the box switches the notice off for good, seen below as InvMessage turning
            // false.
            d->DontShowCB->setChecked(true);
            d->OKBtn->click();
        });
    };
    contextModuleItems().last()->trigger(); // the trash
    EXPECT_FALSE(ModuleEnabled[7]);
    EXPECT_EQ(reopened, 1);
    ASSERT_EQ(shownTexts.size(), 1);
    EXPECT_TRUE(shownTexts[0].contains("trash")) << shownTexts[0].toStdString();
    EXPECT_FALSE(Settings::Trash.InvMessage);
    EXPECT_TRUE(panel->NavGroup[7]->isHidden());
    // A disabled module loses its button but keeps its menu entry, unchecked, so that it can be
    // switched on again.
    EXPECT_FALSE(contextModuleItems().last()->isChecked());

    contextModuleItems().last()->trigger(); // back on: no notice
    EXPECT_TRUE(ModuleEnabled[7]);
    EXPECT_FALSE(panel->NavGroup[7]->isHidden());
    contextModuleItems().last()->trigger(); // off again: the notice was switched off
    EXPECT_EQ(shownTexts.size(), 1);
    EXPECT_EQ(reopened, 3);
}

TEST_F(NavigationPanelTest, DropsFromOtherProgramsNeverReachTheTrash)
{
    int dropped = 0;
    panel->DropToTrash = [&] { ++dropped; };
    // Module 3 is one whose own items the trash accepts, so the refusal below comes from the
    // origin of the drag and not from the current module.
    panel->setViewMode(3);
    QMimeData data;
    data.setText(QStringLiteral("file:///tmp/x"));
    const QPoint at = panel->NavGroup[7]->rect().center();
    // No drag is running in this program, so the event has no source widget, just as with a drag
    // from another program.
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel->NavGroup[7], &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The drop is sent although the enter event was refused, to check that the drop handler
    // decides for itself.
    QApplication::sendEvent(panel->NavGroup[7], &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(dropped, 0);
    // The trash button does take drops in general, so the refusals above are not simply the effect
    // of a widget with drops switched off.
    EXPECT_TRUE(panel->NavGroup[7]->acceptDrops());
    EXPECT_FALSE(panel->NavGroup[3]->acceptDrops());
}

TEST_F(NavigationPanelTest, CloudAndOptionsButtons)
{
    QSignalSpy cloud(panel, &TNavigationPanel::cloudMenuRequested);
    QSignalSpy options(panel, &TNavigationPanel::optionsRequested);
    QTest::mouseClick(panel->CloudBtn, Qt::LeftButton);
    ASSERT_EQ(cloud.count(), 1);
    // The menu position is the right edge of the button, one pixel below its top, in screen
    // coordinates.
    EXPECT_EQ(cloud.at(0).at(0).toPoint(), panel->CloudBtn->mapToGlobal(QPoint(panel->CloudBtn->width(), 1)));
    QTest::mouseClick(panel->OptionsBtn, Qt::LeftButton);
    ASSERT_EQ(options.count(), 1);
    EXPECT_EQ(options.at(0).at(0).toString(), QString());
    // Without the cloud button the options button keeps the bottom.
    panel->CloudBtn->hide();
    panel->LayoutNavPanel(true);
    // QRect::bottom() is top + height - 1, so a button that ends with the content has its bottom
    // at height - 1.
    EXPECT_EQ(panel->OptionsBtn->geometry().bottom(), panel->NavPanel->widget()->height() - 1);
}

TEST_F(NavigationPanelTest, DarkLook)
{
    // Changes the look of the whole application, which is why the fixture keeps a copy of the
    // palette.
    ApplyProgramLook(true);
    panel->DarkTheme = true;
    // Setting DarkTheme is followed by UpdateColors, so that the panel works out its colours for
    // the new theme before they are checked.
    panel->UpdateColors();
    panel->setMailUnreadCount(3);
    panel->setTrashFull(true);
    panel->setViewMode(1);
    Settings::MainForm.PinLeftPan = true;
    panel->NavPanResizeBtnClick(TNavSender::None);
    ASSERT_TRUE(waitFor([&] { return moduleArea->x() == 175; }));
    moveMouseToModuleArea();
    // The point x = 100 exists only because the panel is pinned wide. Module 0 shows the plain
    // panel colour, and module 1, the current one, the highlight.
    EXPECT_EQ(pixel(panel->NavGroup[0], 100, 3), QColor(38, 38, 38));
    EXPECT_EQ(pixel(panel->NavGroup[1], 100, 3), QColor(0x50, 0x50, 0x50));
    qrvltest::saveScreenshot(window.get(), QStringLiteral("navigation_panel_dark_pinned"));

    // One click takes a pinned panel back to collapsed. At 420 pixels, 420 - 158 = 262 leaves room
    // for five buttons, so this picture includes the overflow button.
    QTest::mouseClick(panel->NavPanResizeBtn, Qt::LeftButton);
    show(700, 420);
    moveMouseToModuleArea();
    qrvltest::saveScreenshot(window.get(), QStringLiteral("navigation_panel_dark_collapsed"));
}

} // namespace
