// The collection tab control: tabs from items, deleting and moving items, and renaming a tab in
// place with its edit box, driven directly and by QTest events.

#include "tests/common/screenshot.h"
#include "tests/ui/tabs/tab_test_support.h"
#include "ui/tabs/collection_tab_control.h"
#include "ui/tabs/tab_edit.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace tabtest;

namespace {

// Checks a tab control whose tabs come from a collection of items: adding, deleting, moving and
// renaming in place, judged by tab index, captions and event order. The derived strip only opens
// up the item collection, while a call qualified with the layout base reads the records made from
// the items. The fixture puts the strip beside a line edit in one window and lets events and
// finished renames write into a shared log, which tests clear just before the step they check.
// Tests that type into the rename box activate the window first and run the posted deletions last.
class Strip : public TQRVLTabControl
{
public:
    using TQRVLTabControl::TQRVLTabControl;
    using TQRVLTabControl::Tabs;
};

struct Fixture
{
    // First, so that it outlives the window: a rename still open when the window goes is
    // committed while the window is torn down, and its event writes here.
    QStringList log;
    // Parent and owner of the two widgets below, so it has to be declared before them and they are
    // not deleted by hand.
    QWidget window;
    Strip *strip = new Strip(&window);
    QLineEdit *elsewhere = new QLineEdit(&window);

    explicit Fixture(int tabs = 5)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(strip);
        layout->addWidget(elsewhere);
        window.resize(460, 160);
        InstallFixedMetrics(*strip);
        for (int i = 0; i < tabs; ++i)
            strip->Tabs().Add()->SetCaption(QStringLiteral("Tab %1").arg(i));
        // Loading ends before the log is attached, so events it may fire do not appear in the log.
        strip->Loaded();
        LogEvents(*strip, log);
        // The entry names the tab selected when the event fires, so "editdone Drafts" also proves
        // that the renamed tab was still the selected one at that moment.
        strip->OnTabEditDone = [this](auto) {
            log << QStringLiteral("editdone %1").arg(caption(strip->TabIndex()));
        };
    }
    bool showActive()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    QString caption(int i) { return strip->Tabs().Items(i)->Caption(); }
    // Lets the posted deletion of a released box run.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST(CollectionTabs, RecordsFollowTheItemsVisibleOrNot)
{
    Fixture f(3);
    f.strip->Tabs().Items(1)->SetVisible(false);
    // The hidden item keeps its record, so item and record indexes stay equal: 3 items give 3
    // records, with record 1 marked as not visible.
    ASSERT_EQ(f.strip->TabStripLayout::Tabs().Count(), 3);
    EXPECT_FALSE(f.strip->TabStripLayout::Tabs().Items(1)->Visible);
    f.strip->Tabs().Items(2)->SetCaption(QStringLiteral("Renamed"));
    EXPECT_EQ(f.strip->TabStripLayout::Tabs().Items(2)->Caption, "Renamed");
    f.strip->Tabs().Items(2)->Tag = 7; // no rebuild needed, nothing to see
    EXPECT_EQ(f.strip->Tabs().Items(2)->Index(), 2);
}

TEST(CollectionTabs, DeletingTheSelectedLastTabMovesBackAndFiresChange)
{
    Fixture f(3);
    f.strip->SetTabIndex(2);
    f.log.clear();
    f.strip->Tabs().Delete(2);
    EXPECT_EQ(f.strip->TabIndex(), 1);
    EXPECT_EQ(f.log, QStringList({"change 1"}));
    // Tab 1 is selected and tab 0 goes, so the same tab stays selected and only its index drops to
    // 0.
    f.strip->Tabs().Delete(0);
    EXPECT_EQ(f.strip->TabIndex(), 0);
    f.log.clear();
    f.strip->Tabs().Delete(0);
    EXPECT_EQ(f.strip->TabIndex(), -1);
    EXPECT_EQ(f.log, QStringList({"change -1"}));
}

TEST(CollectionTabs, MovingTheSelectedTabFiresOrderChangeAndFollowsIt)
{
    Fixture f(6);
    f.strip->SetTabIndex(2);
    f.log.clear();
    // Tab 2 goes to the end and the tabs 3 to 5 each shift down by one; six tabs are needed for 5
    // to be a valid target.
    f.strip->MoveSelectedTab(5);
    EXPECT_EQ(f.caption(5), "Tab 2");
    EXPECT_EQ(f.strip->TabIndex(), 5);
    EXPECT_EQ(f.log.first(), "order 2>5");
}

TEST(CollectionTabs, EscapeRestoresTheCaptionWithoutEditDone)
{
    Fixture f;
    ASSERT_TRUE(f.showActive());
    f.strip->EditTab(2);
    TTabEdit *box = f.strip->TabEditControl();
    ASSERT_NE(box, nullptr);
    // Paints at once instead of through the event loop, so the checks on visibility and focus see
    // the state after a paint.
    f.strip->repaint();
    ASSERT_TRUE(box->isVisible());
    EXPECT_TRUE(box->hasFocus());
    QTest::keyClicks(box, QStringLiteral("Inbox"));
    EXPECT_EQ(f.caption(2), "Inbox"); // the tab follows the typing
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(f.caption(2), "Tab 2");
    // The control lets go of the box at once, but the object is deleted later, when settle() runs
    // the posted deletion; after that the local pointer dangles.
    EXPECT_EQ(f.strip->TabEditControl(), nullptr);
    EXPECT_FALSE(f.log.join(",").contains("editdone"));
    f.settle();
}

TEST(CollectionTabs, EmptiedNameBecomesASpaceAndFiresEditDone)
{
    Fixture f;
    ASSERT_TRUE(f.showActive());
    f.strip->EditTab(1);
    f.strip->repaint();
    TTabEdit *box = f.strip->TabEditControl();
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Backspace); // all text was selected
    EXPECT_EQ(box->text(), "");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(f.caption(1), " ");
    // Two spaces: one from the format string and one that is the caption itself, so the empty name
    // was already replaced when the event fired.
    EXPECT_EQ(f.log.last(), "editdone  ");
    EXPECT_EQ(f.strip->TabEditControl(), nullptr);
    f.settle();
}

TEST(CollectionTabs, ClickingAnotherTabCommitsTheRenameBeforeOnChanging)
{
    Fixture f;
    ASSERT_TRUE(f.showActive());
    f.strip->EditTab(2);
    f.strip->repaint();
    TTabEdit *box = f.strip->TabEditControl();
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box, QStringLiteral("Drafts"));
    f.log.clear();
    QTest::mouseClick(f.strip, Qt::LeftButton, Qt::NoModifier, TabCentre(*f.strip, 4));
    EXPECT_EQ(f.strip->TabIndex(), 4);
    // Keeps the two indexed reads below within the list.
    ASSERT_GE(f.log.size(), 2);
    EXPECT_EQ(f.log[0], "editdone Drafts");
    EXPECT_EQ(f.log[1], "changing 4");
    EXPECT_EQ(f.caption(2), "Drafts");
    f.settle();
}

TEST(CollectionTabs, PressElsewhereCommitsAndEditTabOutOfRangeOnlyEnds)
{
    Fixture f;
    ASSERT_TRUE(f.showActive());
    f.strip->EditTab(3);
    f.strip->repaint();
    QTest::keyClicks(f.strip->TabEditControl(), QStringLiteral("Sent"));
    QTest::mouseClick(f.elsewhere, Qt::LeftButton);
    EXPECT_EQ(f.caption(3), "Sent");
    EXPECT_EQ(f.strip->TabEditControl(), nullptr);
    EXPECT_TRUE(f.log.contains("editdone Sent"));
    f.strip->EditTab(1);
    ASSERT_NE(f.strip->TabEditControl(), nullptr);
    // An invalid index ends the open rename and starts no new one. The disabled tab 0 is refused
    // as well, and the selection stays on tab 1, where the earlier EditTab(1) had put it.
    f.strip->EditTab(-1);
    EXPECT_EQ(f.strip->TabEditControl(), nullptr);
    f.strip->Tabs().Items(0)->SetEnabled(false);
    f.strip->EditTab(0);
    EXPECT_EQ(f.strip->TabEditControl(), nullptr);
    EXPECT_EQ(f.strip->TabIndex(), 1);
    f.settle();
}

TEST(CollectionTabs, RenameRefusedByOnChangingStartsNoBox)
{
    Fixture f;
    f.strip->OnChanging = [](auto, int, bool &allow) { allow = false; };
    // Renaming has to select the tab first, and that asks OnChanging; the refusal leaves tab 0
    // selected and so no box appears.
    f.strip->EditTab(3);
    EXPECT_EQ(f.strip->TabIndex(), 0);
    EXPECT_EQ(f.strip->TabEditControl(), nullptr);
}

TEST(CollectionTabs, QTestKeysAndPressesSelectTabs)
{
    Fixture f;
    ASSERT_TRUE(f.showActive());
    f.strip->setFocus();
    QTest::keyClick(f.strip, Qt::Key_End);
    EXPECT_EQ(f.strip->TabIndex(), 4);
    QTest::keyClick(f.strip, Qt::Key_Right);
    EXPECT_EQ(f.strip->TabIndex(), 0);
    f.log.clear();
    QTest::mouseClick(f.strip, Qt::RightButton, Qt::NoModifier, TabCentre(*f.strip, 3));
    EXPECT_EQ(f.log, QStringList({"changing 3", "change 3", "pagechange", "tabclick"}));
    // The selected tab of an unfocused strip: the press focuses it and still clicks.
    f.elsewhere->setFocus();
    f.log.clear();
    QTest::mouseClick(f.strip, Qt::LeftButton, Qt::NoModifier, TabCentre(*f.strip, 3));
    EXPECT_TRUE(f.strip->hasFocus());
    EXPECT_EQ(f.log, QStringList({"tabclick"}));
}

TEST(CollectionTabs, ScreenshotOfARenameInProgress)
{
    Fixture f;
    f.strip->SetNewLook(true);
    ASSERT_TRUE(f.showActive());
    f.strip->EditTab(1);
    f.strip->repaint();
    TTabEdit *box = f.strip->TabEditControl();
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box, QStringLiteral("Projects"));
    f.strip->repaint();
    qrvltest::saveScreenshot(&f.window, QStringLiteral("tabs_rename"));
    // The box lies over the renamed tab and the tab grew with the new name.
    const EdgeRect tab = f.strip->TabClientRect(1);
    EXPECT_TRUE(tab.ToQRect().contains(box->geometry().center()));
    // Eight letters at 7 pixels each make at least 56 pixels.
    EXPECT_GE(tab.Width(), QStringLiteral("Projects").size() * 7);
    f.settle();
}

TEST(CollectionTabs, ScreenshotOfADropIndicator)
{
    Fixture f;
    ASSERT_TRUE(f.showActive());
    f.strip->SetDragIndicatorPos(5);
    f.strip->repaint();
    const QImage image = f.strip->grab().toImage();
    qrvltest::saveScreenshot(&f.window, QStringLiteral("tabs_drag_indicator"));
    const QRect r = f.strip->DragIndicatorRect();
    ASSERT_FALSE(r.isEmpty());
    // Samples the centre column two pixels below the top of the indicator. The image is of the
    // strip, not of the window, so the strip's own coordinates fit it.
    EXPECT_EQ(image.pixelColor(r.center().x(), r.top() + 2), QColor(Qt::black));
}

} // namespace
