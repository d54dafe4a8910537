// One window with a page control and a collection tab control, driven only by QTest mouse and
// key events, as a user meets them.

#include "tests/common/screenshot.h"
#include "tests/ui/tabs/tab_test_support.h"
#include "ui/tabs/collection_tab_control.h"
#include "ui/tabs/page_control.h"
#include "ui/tabs/tab_edit.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace tabtest;

namespace {

TEST(TabWindow, PageAndCollectionControlsDrivenByMouseAndKeys)
{
    QStringList pageLog, tabLog; // outlive the window and its controls
    QWidget window;
    window.resize(480, 360);
    auto *layout = new QVBoxLayout(&window);
    auto *pages = new TQRVLPageControl(&window);
    auto *tabs = new TQRVLTabControl(&window);
    layout->addWidget(pages, 2);
    layout->addWidget(tabs, 1);

    TQRVLTabSheet *sheets[3];
    const char *captions[] = {"&Alpha", "&Beta", "&Gamma"};
    for (int i = 0; i < 3; ++i) {
        sheets[i] = new TQRVLTabSheet(pages);
        sheets[i]->SetCaption(QString::fromLatin1(captions[i]));
        auto *edit = new QLineEdit(sheets[i]);
        edit->setObjectName(QStringLiteral("edit%1").arg(i));
        edit->move(8, 8);
    }
    sheets[1]->SetTabVisible(false);
    pages->SetActivePage(sheets[0]);
    pages->Loaded();
    for (const char *caption : {"Inbox", "Sent & kept", "Drafts", "Junk"})
        tabs->Tabs().Add()->SetCaption(QString::fromUtf8(caption));
    tabs->Loaded();
    LogEvents(*pages, pageLog);
    LogEvents(*tabs, tabLog);

    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    pageLog.clear(); // every rebuild of the tabs, the first sizing too, reports a page change

    // Page control: a press on the second tab shows Gamma (Beta's tab is hidden).
    QTest::mouseClick(pages, Qt::LeftButton, Qt::NoModifier, TabCentre(*pages, 1));
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_EQ(pageLog, QStringList({"changing 1", "change 1", "pagechange", "tabclick"}));
    // Ctrl+Tab inside the page wraps back to Alpha; the focus moves into the page shown.
    auto *gammaEdit = sheets[2]->findChild<QLineEdit *>();
    gammaEdit->setFocus();
    QTest::keyClick(gammaEdit, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
    EXPECT_TRUE(sheets[0]->isAncestorOf(QApplication::focusWidget()));
    // An accelerator typed in another control of the window selects the marked tab.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(pages->ActivePage(), sheets[2]);

    // Collection control: presses and keys select items; the ampersand is shown as it is.
    EXPECT_FALSE(tabs->CaptionsUsePrefix());
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, TabCentre(*tabs, 2));
    EXPECT_EQ(tabs->TabIndex(), 2);
    QTest::keyClick(tabs, Qt::Key_Home);
    EXPECT_EQ(tabs->TabIndex(), 0);
    QTest::keyClick(tabs, Qt::Key_Left);
    EXPECT_EQ(tabs->TabIndex(), 3);
    EXPECT_EQ(tabLog.last(), "tabclick");

    // A rename typed and committed with Enter.
    tabs->EditTab(1);
    tabs->repaint();
    TTabEdit *box = tabs->TabEditControl();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClicks(box, QStringLiteral("Outbox"));
    QTest::keyClick(box, Qt::Key_Enter);
    EXPECT_EQ(tabs->Tabs().Items(1)->Caption(), "Outbox");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    window.repaint();
    qrvltest::saveScreenshot(&window, QStringLiteral("tabs_window"));
}

} // namespace
