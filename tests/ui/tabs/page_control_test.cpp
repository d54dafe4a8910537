// The page control: tabs built from pages, the active page, PageIndex, loading with a default
// page, colours and docking forms as pages.

#include "tests/common/screenshot.h"
#include "tests/ui/tabs/tab_test_support.h"
#include "ui/tabs/page_control.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace tabtest;

namespace {

// Checks a page control that makes its tabs from child pages: which page is active, which tab
// stands for it, and which events fire. The helper struct builds a control with three pages, hides
// the tab of the second unless told otherwise, and leaves loading to a separate call. Pages and
// tabs are numbered separately, because a page with a hidden tab still counts as a page but has no
// tab index, and many checks compare the two numberings. Tests act through direct calls or QTest
// events, then read the log, the visibility of the pages or the pixels of a grabbed window.
struct Pages
{
    std::unique_ptr<TQRVLPageControl> control = std::make_unique<TQRVLPageControl>();
    TQRVLTabSheet *a = nullptr, *b = nullptr, *c = nullptr;

    // With the default the pages are A 0, B 1, C 2, but the tabs are A 0 and C 1. Passing false
    // makes both numberings equal, which suits tests that press a tab by its page number.
    explicit Pages(bool hideB = true)
    {
        InstallFixedMetrics(*control);
        control->resize(400, 200);
        a = page("Alpha");
        b = page("Beta");
        c = page("Gamma");
        if (hideB)
            b->SetTabVisible(false);
    }
    // As a form opens: set up, then loaded with A as the stored active page.
    void load()
    {
        // The page is set before Loaded(), the order in which a stored active page arrives; the
        // log is attached after this call in the tests that check exact events.
        control->SetActivePage(a);
        control->Loaded();
    }
    TQRVLTabSheet *page(const char *caption)
    {
        auto *p = new TQRVLTabSheet(control.get());
        p->SetCaption(QString::fromLatin1(caption));
        return p;
    }
};

TEST(PageControl, HiddenTabLeavesItsPageOutOfTheStrip)
{
    Pages p;
    TQRVLPageControl &pc = *p.control;
    ASSERT_EQ(pc.Count(), 2);
    EXPECT_EQ(pc.TabStripLayout::Tabs().Items(0)->Caption, "Alpha");
    EXPECT_EQ(pc.TabStripLayout::Tabs().Items(1)->Caption, "Gamma");
    EXPECT_EQ(p.c->TabIndex(), 1);
    // A page without a tab reports -1, and PageForTab() answers null for -1 as well as for 2, the
    // first index past the two tabs.
    EXPECT_EQ(p.b->TabIndex(), -1);
    EXPECT_EQ(pc.PageForTab(1), p.c);
    EXPECT_EQ(pc.PageForTab(-1), nullptr);
    EXPECT_EQ(pc.PageForTab(2), nullptr);
    pc.SetActivePage(p.a);
    pc.SelectNextPage(true);
    EXPECT_EQ(pc.ActivePage(), p.c);
    pc.SelectNextPage(true);
    EXPECT_EQ(pc.ActivePage(), p.a); // wraps, still skipping the hidden tab
    // With the last argument false the search also stops at pages whose tab is hidden, so it finds
    // B; with true it passes over them.
    EXPECT_EQ(pc.FindNextPage(p.a, true, false), p.b);
    EXPECT_EQ(pc.FindNextPage(nullptr, true, true), p.a);
    EXPECT_EQ(pc.FindNextPage(nullptr, false, true), p.c); // from the first page, backwards
}

TEST(PageControl, PressActivatesThePageAndShowsOnlyIt)
{
    Pages p(false);
    TQRVLPageControl &pc = *p.control;
    p.load();
    EXPECT_EQ(pc.ActivePage(), p.a);
    QStringList log;
    LogEvents(pc, log);
    pc.MouseDown(Qt::LeftButton, TabCentre(pc, 2));
    EXPECT_EQ(pc.ActivePage(), p.c);
    // The control is never shown here, so isVisible() would be false for each page; isVisibleTo()
    // tells whether the page would show if the control did.
    EXPECT_TRUE(p.c->isVisibleTo(&pc));
    EXPECT_FALSE(p.a->isVisibleTo(&pc));
    EXPECT_EQ(log, QStringList({"changing 2", "change 2", "pagechange", "tabclick"}));
}

TEST(PageControl, RefusedPressLeavesTheOldPageShown)
{
    Pages p(false);
    TQRVLPageControl &pc = *p.control;
    p.load();
    pc.OnChanging = [](auto, int, bool &allow) { allow = false; };
    pc.MouseDown(Qt::LeftButton, TabCentre(pc, 1));
    EXPECT_EQ(pc.ActivePage(), p.a);
    // The refusal has to hold for the pages too, not just for the tab index: the old page stays up
    // and the new one is not shown.
    EXPECT_TRUE(p.a->isVisibleTo(&pc));
    EXPECT_FALSE(p.b->isVisibleTo(&pc));
}

TEST(PageControl, ActivatingAPageWithAHiddenTabFiresPageChangeOnce)
{
    Pages p;
    TQRVLPageControl &pc = *p.control;
    p.load();
    QStringList log;
    LogEvents(pc, log);
    // B has no tab to select, so the tab index becomes -1 and neither "changing" nor "change" is
    // logged, only the page event.
    pc.SetActivePage(p.b);
    EXPECT_EQ(pc.ActivePage(), p.b);
    EXPECT_TRUE(p.b->isVisibleTo(&pc));
    EXPECT_EQ(pc.TabIndex(), -1);
    EXPECT_EQ(log, QStringList({"pagechange"}));
}

TEST(PageControl, PageIndexOutOfRangeRaisesTheWrittenText)
{
    Pages p;
    QStringList log;
    LogEvents(*p.control, log);
    try {
        // Three pages allow 0 to 2, the page with the hidden tab included. The failed call leaves
        // the index at 0.
        p.a->SetPageIndex(3);
        FAIL() << "no error";
    } catch (const EQRVLTabControlError &e) {
        EXPECT_EQ(e.message(), "3 is an invalid PageIndex value. PageIndex must be between 0 and 2");
    }
    EXPECT_EQ(p.a->PageIndex(), 0);
    log.clear();
    // The page order becomes B, C, A, while the tabs are C 0 and A 1. The logged "order 0>2"
    // therefore counts pages; in tabs the move would be 0 to 1.
    p.a->SetPageIndex(2);
    EXPECT_EQ(p.a->PageIndex(), 2);
    EXPECT_EQ(p.control->GetPage(0), p.b);
    EXPECT_TRUE(log.contains("order 0>2"));
    EXPECT_EQ(p.control->PageForTab(1), p.a);
}

TEST(PageControl, VisibleOfAPageCannotBeSet)
{
    Pages p;
    try {
        p.a->SetVisible(true);
        FAIL() << "no error";
    } catch (const EQRVLTabControlError &e) {
        EXPECT_EQ(e.message(), "You cannot change the Visible property of a page");
    }
}

TEST(PageControl, ActivePageDefaultWinsAtLoadedWithoutOnChange)
{
    auto pc = std::make_unique<TQRVLPageControl>();
    InstallFixedMetrics(*pc);
    // Puts the control into its loading state before the pages are added, so that the choice
    // between the active page and the default is left to Loaded().
    pc->Loading();
    auto *a = new TQRVLTabSheet(pc.get());
    auto *b = new TQRVLTabSheet(pc.get());
    auto *c = new TQRVLTabSheet(pc.get());
    a->SetCaption("A");
    b->SetCaption("B");
    c->SetCaption("C");
    pc->SetActivePage(b);
    pc->SetActivePageDefault(c);
    QStringList log;
    // Attached only now, so that the log holds just what Loaded() fires.
    LogEvents(*pc, log);
    pc->Loaded();
    EXPECT_EQ(pc->ActivePage(), c);
    EXPECT_EQ(pc->TabIndex(), 2);
    EXPECT_FALSE(b->isVisibleTo(pc.get()));
    EXPECT_TRUE(c->isVisibleTo(pc.get()));
    EXPECT_FALSE(log.contains("change 2")) << log.join(", ").toStdString();
    EXPECT_FALSE(log.contains("pagechange"));
}

TEST(PageControl, DeletingTheSelectedTabSelectsTheOneBefore)
{
    Pages p(false);
    TQRVLPageControl &pc = *p.control;
    p.load();
    pc.SetActivePage(p.b);
    // B was tab 1, so the selection steps back to A at 0. Deleting A next leaves C, which moves up
    // to index 0 and becomes active.
    pc.DeleteSelectedTab();
    EXPECT_EQ(pc.PageCount(), 2);
    EXPECT_EQ(pc.ActivePage(), p.a);
    pc.DeleteSelectedTab(); // tab 0 stays 0
    EXPECT_EQ(pc.ActivePage(), p.c);
    EXPECT_EQ(pc.TabIndex(), 0);
}

TEST(PageControl, PageColourSwitchesColouredTabsOnAndOffAgain)
{
    Pages p;
    TQRVLPageControl &pc = *p.control;
    EXPECT_FALSE(pc.UseColoredTabs());
    // Setting the colour of one page turns coloured tabs on for the whole control. Record 1
    // belongs to C because B has no tab.
    p.c->SetColor(clWindow);
    EXPECT_TRUE(pc.UseColoredTabs());
    EXPECT_EQ(p.c->Color(), clWindow);
    EXPECT_EQ(pc.TabStripLayout::Tabs().Items(1)->Color, clWindow);
    // With the switch off, the page reports the colour of the control again instead of its own.
    pc.SetUseColoredTabs(false);
    EXPECT_EQ(p.c->Color(), pc.Color());
}

TEST(PageControl, DockedFormBecomesAPageAndUndocksOnDoubleClick)
{
    Pages p(false);
    TQRVLPageControl &pc = *p.control;
    p.load();
    pc.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pc));
    auto *form = new QWidget;
    // Only the first line of the title may become the caption.
    form->setWindowTitle(QStringLiteral("Docked notes\r\nsecond line"));
    form->show();
    TQRVLTabSheet *page = pc.DockForm(form);
    EXPECT_EQ(page->Caption(), "Docked notes");
    EXPECT_EQ(pc.ActivePage(), page);
    EXPECT_EQ(pc.DockedForm(page), form);
    form->setWindowTitle(QStringLiteral("Renamed"));
    EXPECT_EQ(page->Caption(), "Renamed");
    form->hide();
    EXPECT_FALSE(page->TabVisible());
    form->show();
    EXPECT_TRUE(page->TabVisible());
    // Hiding the form had hidden its tab in between, so the page is made active again before its
    // tab is double-clicked.
    pc.SetActivePage(page);
    QTest::mouseDClick(&pc, Qt::LeftButton, Qt::NoModifier, TabCentre(pc, page->TabIndex()));
    EXPECT_EQ(pc.PageCount(), 3);
    EXPECT_TRUE(form->isWindow());
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(pc.ActivePage(), nullptr);
    // After undocking, the form is a top-level window again and no longer goes away with the
    // control.
    delete form;
}

TEST(PageControl, QTestDrivesPagesByMouseAndCtrlTab)
{
    Pages p;
    TQRVLPageControl &pc = *p.control;
    auto *edit = new QLineEdit(p.a);
    edit->move(10, 10);
    p.load();
    pc.show();
    pc.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pc));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    // The key goes to the line edit inside page A, so this also shows that Ctrl+Tab works while a
    // child of a page has the focus.
    QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pc.ActivePage(), p.c); // B's tab is hidden
    QTest::keyClick(&pc, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pc.ActivePage(), p.a);
    QTest::mouseClick(&pc, Qt::LeftButton, Qt::NoModifier, TabCentre(pc, 1));
    EXPECT_EQ(pc.ActivePage(), p.c);
    pc.setFocus();
    QTest::keyClick(&pc, Qt::Key_Left);
    EXPECT_EQ(pc.ActivePage(), p.a);
}

TEST(PageControl, ScreenshotOfColouredPages)
{
    QWidget window;
    window.resize(420, 220);
    auto *layout = new QVBoxLayout(&window);
    auto *pc = new TQRVLPageControl(&window);
    layout->addWidget(pc);
    const std::pair<const char *, TColor> pages[] = {
        {"General", ColorFromRGB(255, 230, 180)}, {"Details", ColorFromRGB(200, 230, 255)}, {"Notes", ColorFromRGB(210, 245, 200)}};
    TQRVLTabSheet *second = nullptr;
    for (const auto &[caption, color] : pages) {
        auto *page = new TQRVLTabSheet(pc);
        page->SetCaption(QString::fromLatin1(caption));
        page->SetColor(color);
        auto *label = new QLabel(QStringLiteral("Page %1").arg(QString::fromLatin1(caption)), page);
        label->move(12, 12);
        if (!second && page->PageIndex() == 1)
            second = page;
    }
    pc->Loaded();
    pc->SetActivePage(second);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QImage image = window.grab().toImage();
    qrvltest::saveScreenshot(&window, QStringLiteral("tabs_page_control"));
    // The card takes the active page's colour, and the page itself fills the card interior.
    const QPoint inside = second->mapTo(&window, QPoint(second->width() - 5, second->height() - 5));
    EXPECT_EQ(image.pixelColor(inside), QColor(200, 230, 255));
    EXPECT_TRUE(pc->UseColoredTabs());
}

} // namespace

namespace {

TEST(PageControl, PagesReportShowingAndHiding)
{
    QStringList log; // outlives the pages
    Pages p(false);
    TQRVLPageControl &pc = *p.control;
    for (TQRVLTabSheet *page : {p.a, p.b, p.c}) {
        page->OnShow = [&log](auto s) { log << "show " + s->Caption(); };
        page->OnHide = [&log](auto s) { log << "hide " + s->Caption(); };
    }
    p.load();
    pc.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pc));
    // Exactly one entry after both loading and showing: the active page reports once and the
    // others stay silent.
    EXPECT_EQ(log, QStringList({"show Alpha"}));
    log.clear();
    QTest::mouseClick(&pc, Qt::LeftButton, Qt::NoModifier, TabCentre(pc, 1));
    // The new page is shown before the old one is hidden.
    EXPECT_EQ(log, QStringList({"show Beta", "hide Alpha"}));
    pc.hide();
    // Removed before the pages are destroyed, so that tearing them down calls no handler.
    for (TQRVLTabSheet *page : {p.a, p.b, p.c})
        page->OnShow = page->OnHide = nullptr;
}

} // namespace
