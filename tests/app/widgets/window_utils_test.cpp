/*
 * Runs the window helpers against real Qt widgets: tab bars, dropped data, parent chains, in-place
 * grid editing and a modal form. What a tab holds besides its caption is read back from the map in
 * its tab data. Tests that set process-wide state (the messages hook, DraggedMessageID,
 * SessionEnding) put it back before they end, so the next test starts clean. The grid and modal
 * form tests show windows and need a running event loop.
 */
#include "app/widgets/window_utils.h"

#include "app/widgets/colors.h"

#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QColor tabColor(const QTabBar &tabs, int i)
{
    // A tab with no data or no "color" entry gives an invalid QColor, so an unset colour can be
    // told from a set one.
    return tabs.tabData(i).toMap().value("color").value<QColor>();
}
int tabImage(const QTabBar &tabs, int i)
{
    // A missing "image" entry reads as 0, the same as a stored 0.
    return tabs.tabData(i).toMap().value("image").toInt();
}

} // namespace

TEST(WindowUtils, TabsFollowTheItems)
{
    QTabBar tabs;
    // Five old tabs against three items: the sync has to shrink the bar as well as replace
    // captions.
    for (int i = 0; i < 5; ++i)
        tabs.addTab(QString("old %1").arg(i));
    const QList<TTabItem> items = {
        {"Work", true, ColorFromRGB(200, 0, 0), false, 34},
        {"Home", true, clNone, false, -1},
        {"Shared", true, ColorFromRGB(0, 0, 200), true, 2},
    };
    SyncTabsWithItems(&tabs, items);
    ASSERT_EQ(tabs.count(), 3);
    EXPECT_EQ(tabs.tabText(0), "Work");
    EXPECT_EQ(tabs.tabText(2), "Shared");
    EXPECT_EQ(tabColor(tabs, 0), QColor(200, 0, 0));
    // Here clNone still gives a valid colour, the window's, unlike the unset colour checked
    // further down.
    EXPECT_EQ(tabColor(tabs, 1), ToQColor(clWindow));
    EXPECT_EQ(tabImage(tabs, 0), 34);
    // The item asks for image 2, but with its fourth field true SubscribedTabImage is expected.
    EXPECT_EQ(tabImage(tabs, 2), SubscribedTabImage);

    // Kinds without colours leave the tab's colour unset; new tabs are added as needed.
    SyncTabsWithItems(&tabs, {{"A"}, {"B"}, {"C"}, {"D", false, ColorFromRGB(1, 2, 3)}});
    ASSERT_EQ(tabs.count(), 4);
    EXPECT_FALSE(tabColor(tabs, 3).isValid());
    SyncTabsWithItems(&tabs, {});
    EXPECT_EQ(tabs.count(), 0);
}

TEST(WindowUtils, FileNamesOfDroppedData)
{
    // The leftover entry shows that the list is emptied even when the data carries no URLs.
    QStringList names{"stale"};
    QMimeData text;
    text.setText("/tmp/a.txt");
    FileNamesFromDataObject(&text, names);
    EXPECT_TRUE(names.isEmpty());

    QMimeData files;
    // Only local files may come through, in their order and with the space intact; the web address
    // between them is dropped.
    files.setUrls({QUrl::fromLocalFile("/tmp/b c.txt"), QUrl("https://example.org/x"),
                   QUrl::fromLocalFile("/home/u/a.ics")});
    FileNamesFromDataObject(&files, names);
    EXPECT_EQ(names, QStringList({"/tmp/b c.txt", "/home/u/a.ics"}));
}

TEST(WindowUtils, NamesAndMessageEditors)
{
    QWidget form;
    form.setObjectName("MessageEditForm");
    auto *panel = new QWidget(&form);
    panel->setObjectName("AttachPan");
    auto *edit = new QLineEdit(panel);
    EXPECT_TRUE(NameInParentChain("MessageEditForm", edit));
    EXPECT_TRUE(NameInParentChain("AttachPan", edit));
    EXPECT_FALSE(NameInParentChain("attachpan", edit));
    // The search goes up from the control, so a child's name is not found from its parent.
    EXPECT_FALSE(NameInParentChain("AttachPan", &form));

    QWidget other;
    // The lambda holds a reference to the local form, so the hook must be cleared before this test
    // returns.
    SetMessageEditorMessagesHook([&](QWidget *window, qint64 &first, qint64 &second) {
        if (window != &form)
            return false;
        first = 101, second = 102;
        return true;
    });
    struct Case
    {
        QWidget *control;
        qint64 dragged;
        // With the hook reporting 101 and 102, either ID matches and 999 does not. For a window
        // the hook declines, the answer is true whatever is dragged.
        bool belongs;
    } cases[] = {{edit, 101, true}, {edit, 102, true}, {edit, 999, false}, {&other, 999, true}};
    for (const Case &c : cases) {
        DraggedMessageID = c.dragged;
        EXPECT_EQ(FrameBelongsToMessageEditor(c.control), c.belongs) << c.dragged;
    }
    SetMessageEditorMessagesHook(nullptr);
    DraggedMessageID = 0;
}

TEST(WindowUtils, MissingResourceRaises)
{
    EXPECT_THROW(ReadUTF8Resource("no/such/script.sql"), EResNotFound);
}

TEST(WindowUtils, GridEditingOpensTheEditorWithoutCompletion)
{
    QStandardItemModel model(2, 2);
    model.setItem(0, 0, new QStandardItem("value"));
    QTableView grid;
    grid.setModel(&model);
    grid.show();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    grid.setCurrentIndex(model.index(0, 0));
    SetGridEditing(&grid, true, false);
    auto *editor = qobject_cast<QLineEdit *>(grid.indexWidget(model.index(0, 0)));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->completer(), nullptr);
    // The text is typed into the editor only; the model must receive it when editing is switched
    // off.
    editor->setText("changed");
    SetGridEditing(&grid, false, false);
    QApplication::processEvents();
    EXPECT_EQ(grid.indexWidget(model.index(0, 0)), nullptr);
    EXPECT_EQ(model.item(0, 0)->text(), "changed");
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST(WindowUtils, ThreadsFormModalDisablesOtherWindows)
{
    QWidget main;
    main.show();
    QDialog threads;
    auto *layout = new QVBoxLayout(&threads);
    layout->addWidget(new QLabel("Stopping background tasks..."));
    bool mainWasDisabled = false;
    // Acts once the form is up: the call handles pending events before it shows the form.
    QTimer poll;
    // The call below blocks, so everything checked while the form is up has to happen in this
    // callback.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!threads.isVisible())
            return;
        // Stopped first, so that the steps below run once.
        poll.stop();
        mainWasDisabled = !main.isEnabled();
        qrvltest::saveScreenshot(&threads, "threads_form_modal");
        // A result of 7 differs from the usual accepted and rejected codes, which shows that the
        // form's own result is returned.
        threads.done(7);
    });
    poll.start(5);
    EXPECT_EQ(ShowThreadsFormModal(&threads), 7);
    EXPECT_TRUE(mainWasDisabled);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(threads.isVisible());

    // After the session end was reported the call does not wait for the form.
    SessionEnding = true;
    // Nothing closes the form this time, since the timer is stopped; a call that waited would hang
    // here.
    EXPECT_EQ(ShowThreadsFormModal(&threads), 0);
    SessionEnding = false;
    EXPECT_TRUE(main.isEnabled());
}
