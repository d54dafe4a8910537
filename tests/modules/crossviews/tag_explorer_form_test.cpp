// The tag explorer window offscreen on a real database: selecting tags lists their items once,
// the count column sorts ties alphabetically, the colour filter's "no colour" entry hides coloured
// tags, a recurring event shows once with its occurrences below it, Delete takes a contact group
// along, the printed list goes to the reports as the list shows it, and the database closing
// closes the window.

#include "modules/crossviews/tag_explorer_form.h"

#include "tests/common/modal_drive.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/modules/crossviews/core/tag_explorer_items.h"

#include "app/core/language.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/window_look.h"
#include "db/db_events.h"
#include "items/core/item.h"
#include "modules/crossviews/crossmodule_item_list.h"
#include "modules/crossviews/crossviews_print_services.h"
#include "ui/common/main_window_services.h"

#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives a live window through its members, against items the base fixture stores. A test stores
// its items first and then calls open(), which hands back the window once it is visible. The item
// list refreshes behind a timer, so a new selection usually goes through listTags(), which waits
// for the expected number of rows. rowIDs() flattens the two-level item tree into ids that can be
// compared. Settings and the two service structs are global state, so a test sets them before the
// step that reads them. The screenshot class at the end runs one scene in both looks.
class TagExplorerFormTest : public TagExplorerItemsTest
{
protected:
    void TearDown() override
    {
        // The window goes first, while the base fixture still holds the database it works on. The
        // service structs are emptied afterwards because tests put lambdas in them that capture
        // their own locals by reference.
        CloseTagExplorer();
        MainWindowServices() = {};
        CrossViewsPrintServices() = {};
        TagExplorerItemsTest::TearDown();
    }
    // The defaults open the window with no tags from an opener. ItemTags is a comma-separated list
    // and Tag the one to select. The checks are EXPECT because ASSERT needs a function returning
    // void.
    TTagExplorerForm &open(const QString &ItemTags = QString(), const QString &Tag = QString())
    {
        OpenTagExplorer(*db, ItemTags, Tag);
        TTagExplorerForm *form = TagExplorer();
        EXPECT_NE(form, nullptr);
        EXPECT_TRUE(qrvltest::waitUntil([&] { return form->isVisible(); }));
        return *form;
    }
    // The item rows as ids: top-level rows, each followed by its children.
    static QList<qint64> rowIDs(TTagExplorerForm &Form, QList<int> *Depths = nullptr)
    {
        // Depths is appended to in step with the ids, so Depths[i] belongs to ids[i] if the caller
        // passes an empty list. A parent with two children followed by a single row gives 0, 1, 1,
        // 0. Rows deeper than one level are not collected.
        QList<qint64> ids;
        const TTreeNode *root = Form.ItemsVT->Model().root();
        for (int i = 0; i < root->childCount(); ++i) {
            const TTreeNode *top = root->child(i);
            ids << Form.ItemsVT->NodeItem(top)->idItem();
            if (Depths)
                *Depths << 0;
            for (int j = 0; j < top->childCount(); ++j) {
                ids << Form.ItemsVT->NodeItem(top->child(j))->idItem();
                if (Depths)
                    *Depths << 1;
            }
        }
        return ids;
    }
    // Selects the tags and waits for the list to show Expected rows.
    static bool listTags(TTagExplorerForm &Form, const QStringList &Tags, int Expected)
    {
        Form.SelectTags(Tags);
        // The row count alone could already match the list from before the selection, so the
        // update timer must have run out as well. The result is false if the wait gives up.
        return qrvltest::waitUntil(
            [&] { return !Form.UpdateTimer->isActive() && rowIDs(Form).size() == Expected; });
    }
};

TEST_F(TagExplorerFormTest, TwoTagsListTheirUnionOnce)
{
    storeItems();
    TTagExplorerForm &form = open();
    // Red and blue have two items apiece and Bert carries both, so the union is 2 + 2 - 1 = 3
    // rows. Listing the tags one after the other would give 4.
    ASSERT_TRUE(listTags(form, {QStringLiteral("red"), QStringLiteral("blue")}, 3)) << rowIDs(form).size();
    const QList<qint64> ids = rowIDs(form);
    // Compared as sets, because the order of the rows is not under test. The size of 3 checked
    // before rules out a duplicate that a set would hide.
    EXPECT_EQ(QSet<qint64>(ids.begin(), ids.end()), (QSet<qint64>{anna, bert, plan}));
    EXPECT_EQ(form.TagCount(QStringLiteral("red")), 2);
    EXPECT_EQ(form.TagCount(QStringLiteral("blue")), 2);
    // Only the notes of the same selection.
    form.ModulesCB->setCurrentIndex(form.ModulesCB->findData(3));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowIDs(form) == QList<qint64>{plan}; }));
}

TEST_F(TagExplorerFormTest, ClickedTagIsSelectedAndUnusedOpenerTagsCountZero)
{
    storeItems();
    // The opener's tags need not be in the database: no stored item carries "fresh", yet the
    // window must know it and answer 0.
    TTagExplorerForm &form = open(QStringLiteral("green,fresh"), QStringLiteral("green"));
    EXPECT_EQ(form.SelectedTags(), QStringList{"green"});
    EXPECT_EQ(form.TagCount(QStringLiteral("fresh")), 0);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowIDs(form) == QList<qint64>{cora}; }));
}

TEST_F(TagExplorerFormTest, CountSortKeepsTiesAlphabetical)
{
    storeItems();
    storeContact(QStringLiteral("Dora"), QStringLiteral("club"));
    // Set before open(), since the window fills its tag list on opening. A later change needs the
    // explicit FillTags() call below.
    Settings::TagExplorer.SortBy = -2;
    TTagExplorerForm &form = open();
    // club 2, blue 2, red 2, green 1.
    EXPECT_EQ(form.ShownTags(), (QStringList{"blue", "club", "red", "green"}));
    Settings::TagExplorer.SortBy = 2;
    form.FillTags();
    // Turning the direction round moves green, with its count of 1, to the front but leaves the
    // ties in order. Simply reversing the former list would give green, red, club, blue.
    EXPECT_EQ(form.ShownTags(), (QStringList{"green", "blue", "club", "red"}));
}

TEST_F(TagExplorerFormTest, ColourEntryOneHidesColouredTagsAndTextFilters)
{
    storeItems();
    // The colours are assigned before the window opens, so that its colour box already offers
    // them.
    AssignTagColor(*db, QStringLiteral("red"), 0x0000FF);
    AssignTagColor(*db, QStringLiteral("club"), 0x00A000);
    TTagExplorerForm &form = open();
    ASSERT_EQ(form.ByColorCB->count(), 4) << "two fixed entries and the two colours in use";
    form.ByColorCB->setCurrentIndex(1);
    EXPECT_EQ(form.ShownTags(), (QStringList{"blue", "green"}));
    // Looked up by its data, so the test does not depend on the order in which the two colours are
    // listed.
    form.ByColorCB->setCurrentIndex(form.ByColorCB->findData(0x0000FF));
    EXPECT_EQ(form.ShownTags(), QStringList{"red"});
    // Back to the first entry, so that the text is the sole reason for the empty tag list that
    // follows.
    form.ByColorCB->setCurrentIndex(0);
    form.TagFilterEd->setText(QStringLiteral("zzz"));
    EXPECT_TRUE(form.ShownTags().isEmpty());
    // isHidden() reads the label's own flag; isVisible() would also depend on its parents being
    // shown.
    EXPECT_FALSE(form.NothingLbl->isHidden());
    EXPECT_TRUE(form.NothingLbl->text().contains(QStringLiteral("zzz")));
}

TEST_F(TagExplorerFormTest, ARecurringEventIsListedOnce)
{
    storeSeries();
    TTagExplorerForm &form = open();
    // Left empty until the second rowIDs() call. listTags() polls without depths, as repeated
    // polls would keep appending to the same list.
    QList<int> depths;
    ASSERT_TRUE(listTags(form, {QStringLiteral("yoga")}, 4));
    const QList<qint64> ids = rowIDs(form, &depths);
    ASSERT_EQ(ids.size(), 4);
    const qsizetype head = ids.indexOf(series[0]);
    // indexOf() gives -1 for a missing id, which must stop the test before it is used as an index
    // into depths.
    ASSERT_GE(head, 0);
    EXPECT_EQ(depths[head], 0);
    EXPECT_EQ(depths[ids.indexOf(series[1])], 1);
    EXPECT_EQ(depths[ids.indexOf(series[2])], 1);
    EXPECT_EQ(depths[ids.indexOf(series[3])], 0) << "the moved occurrence stands alone";
    // The four rows have two at the top, the series itself and the moved occurrence; the other two
    // occurrences are children of the series.
    EXPECT_EQ(std::count(depths.begin(), depths.end(), 0), 2);
}

TEST_F(TagExplorerFormTest, DeleteTakesTheSelectedContactGroupAlong)
{
    storeItems();
    TTagExplorerForm &form = open();
    ASSERT_TRUE(listTags(form, {QStringLiteral("club"), QStringLiteral("green")}, 2));
    // A row is made current before selectAll(), because in Qt setting the current index can
    // replace the selection with that one row.
    form.ItemsVT->setCurrentIndex(form.ItemsVT->Model().indexOf(form.ItemsVT->Model().root()->child(0)));
    form.ItemsVT->selectAll();
    QStringList boxes;
    // No dialog of its own: only the question, answered Yes.
    qrvltest::driveModal<QFileDialog>([](QFileDialog &) {}, [&] { form.DeleteMIClick(); }, QMessageBox::Yes,
                                      &boxes);
    // Exactly one question for the whole selection, although it mixes a contact group with a
    // contact.
    ASSERT_EQ(boxes, QStringList{LangText(2807)});
    EXPECT_TRUE(IDsOfItemsWithTag(*db, QStringLiteral("club")).isEmpty());
    EXPECT_TRUE(IDsOfItemsWithTag(*db, QStringLiteral("green")).isEmpty());
    EXPECT_EQ(form.TagCount(QStringLiteral("club")), 0);
    // The tags and the database are up to date at once, but the item rows follow with the delayed
    // refresh, hence the wait.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowIDs(form).isEmpty(); }));
}

TEST_F(TagExplorerFormTest, SearchInItemsFiltersTheListedItems)
{
    storeItems();
    TTagExplorerForm &form = open();
    // Anna, Bert, Cora, the plan note and the club group make the five rows.
    ASSERT_TRUE(listTags(form, {}, 5)) << "no tag selected: every tagged item";
    // The same edit field now filters the items instead of the tags. The filter takes effect at
    // once, so the checks below need no wait.
    form.SearchInCB->setCurrentIndex(1);
    form.TagFilterEd->setText(QStringLiteral("bert"));
    EXPECT_EQ(rowIDs(form), QList<qint64>{bert});
    EXPECT_EQ(form.ShownTags().size(), 4) << "the tags stay unfiltered";
    form.TagFilterEd->setText(QStringLiteral("zzz"));
    EXPECT_TRUE(rowIDs(form).isEmpty());
    EXPECT_FALSE(form.ItemsNothingLbl->isHidden());
    form.TagFilterEd->clear();
    EXPECT_EQ(rowIDs(form).size(), 5);
}

TEST_F(TagExplorerFormTest, DeletingATagTakesItOffEveryItem)
{
    storeItems();
    TTagExplorerForm &form = open();
    // The tag to delete is the selected one, and the item rows play no part here, so the test does
    // not wait for them.
    form.SelectTags({QStringLiteral("red")});
    QStringList boxes;
    qrvltest::driveModal<QFileDialog>([](QFileDialog &) {}, [&] { form.TagDeleteMIClick(); },
                                      QMessageBox::Yes, &boxes);
    ASSERT_EQ(boxes, QStringList{LangText(1591)});
    EXPECT_TRUE(IDsOfItemsWithTag(*db, QStringLiteral("red")).isEmpty());
    // The ids come back as one comma-separated string. Bert and the note must both still be in it
    // after red has gone from Bert.
    EXPECT_EQ(IDsOfItemsWithTag(*db, QStringLiteral("blue")).split(u',').size(), 2) << "Bert keeps blue";
    EXPECT_FALSE(form.ShownTags().contains(QStringLiteral("red")));
}

TEST_F(TagExplorerFormTest, OpenAndGoToReachTheFocusedItemsEditorAndModule)
{
    storeItems();
    QList<std::pair<int, qint64>> selected;
    QList<qint64> edited;
    MainWindowServices().SelectRecord = [&](int Module, qint64 ID, const QString &) {
        selected << std::pair{Module, ID};
    };
    MainWindowServices().EditItem = [&](qint64 ID, int, bool, const QString &, TUndoStack *) {
        edited << ID;
    };
    TTagExplorerForm &form = open();
    ASSERT_TRUE(listTags(form, {QStringLiteral("blue")}, 2));
    struct Case
    {
        qint64 ID;
        int Module;
    };
    // Two modules are tried, so a window that passed a fixed module number would fail one of the
    // cases. The row is found by id, as the sort order is not assumed.
    for (const Case &c : {Case{plan, 3}, Case{bert, 4}}) {
        const TTreeNode *root = form.ItemsVT->Model().root();
        for (int i = 0; i < root->childCount(); ++i)
            if (form.ItemsVT->NodeItem(root->child(i))->idItem() == c.ID)
                form.ItemsVT->setCurrentIndex(form.ItemsVT->Model().indexOf(root->child(i)));
        // Emptied after the row has become current, so that what is compared comes from the two
        // menu clicks alone.
        selected.clear();
        edited.clear();
        form.GoToItemMIClick();
        form.DetailsMIClick();
        EXPECT_EQ(selected, (QList<std::pair<int, qint64>>{{c.Module, c.ID}}));
        EXPECT_EQ(edited, QList<qint64>{c.ID});
    }
}

TEST_F(TagExplorerFormTest, ShownAgainItReadsTagsAnew)
{
    storeItems();
    TTagExplorerForm &form = open();
    ASSERT_EQ(form.TagCount(QStringLiteral("green")), 1);
    form.hide();
    // Stored while the window is hidden. The next check calls neither FillTags() nor a wait, so
    // showing the window must itself reread the counts.
    storeContact(QStringLiteral("Dora"), QStringLiteral("green"));
    form.show();
    EXPECT_EQ(form.TagCount(QStringLiteral("green")), 2);
}

TEST_F(TagExplorerFormTest, ClosingTheDatabaseClosesTheWindow)
{
    storeItems();
    // A QPointer turns null when its object is destroyed, which a plain reference could not show.
    QPointer<TTagExplorerForm> form = &open();
    // Just the event is sent and the database stays open, which lets the test open a second window
    // afterwards. The window must be gone when DoEvent() returns, since no event loop runs in
    // between.
    TDBEvents::DoEvent(dbeBeforeClose);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(TagExplorer(), nullptr);
    // The next opening makes a new window.
    EXPECT_NE(&open(), nullptr);
}

TEST_F(TagExplorerFormTest, CtrlPPrintsTheListedItemsOnlyWithTheReportsAndRows)
{
    storeItems();
    // Passing "fresh" makes the window know a tag without items, which the last part of the test
    // selects to get an empty list.
    TTagExplorerForm &form = open(QStringLiteral("fresh"));
    ASSERT_TRUE(listTags(form, {QStringLiteral("blue")}, 2));
    form.PrintMIClick();
    EXPECT_FALSE(form.PrintMI->isEnabled()) << "the reports are not there";

    QList<QWidget *> owners;
    QStringList captions;
    QList<TCrossViewsReportRow> rows;
    // Owners grows with each call, so its size also counts the print requests, while captions and
    // rows hold just the latest report.
    CrossViewsPrintServices().PrintList = [&](QWidget *Owner, const QList<TCrossModuleReportColumn> &Columns,
                                              const QList<TCrossViewsReportRow> &Rows) {
        owners << Owner;
        captions.clear();
        for (const TCrossModuleReportColumn &column : Columns)
            captions << column.Caption;
        rows = Rows;
    };
    // Qt delivers a shortcut according to the active window and the focus, so both are settled
    // before the key is pressed.
    form.activateWindow();
    form.TagFilterEd->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form.TagFilterEd->hasFocus(); }));
    // Anywhere in the window, not only over the item list.
    QTest::keyClick(form.TagFilterEd, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(owners, QList<QWidget *>{&form});
    EXPECT_TRUE(form.PrintMI->isEnabled());
    ASSERT_EQ(rows.size(), 2);
    // The subject column prints what the list shows, row for row.
    const int subject = int(captions.indexOf(form.ItemsVT->HeaderColumns()[1].Caption));
    ASSERT_GE(subject, 0) << captions.join(u'|').toStdString();
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(rows[r][subject].Text, form.ItemsVT->model()->index(r, 1).data().toString());

    // A tag no item carries lists nothing to print.
    owners.clear();
    ASSERT_TRUE(listTags(form, {QStringLiteral("fresh")}, 0));
    form.PrintMIClick();
    EXPECT_FALSE(form.PrintMI->isEnabled());
    EXPECT_TRUE(owners.isEmpty());
    // The lambda refers to locals of this test, so it is removed while they still exist and before
    // TearDown closes the window.
    CrossViewsPrintServices() = {};
}

class TagExplorerScreensTest : public TagExplorerFormTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        // The window is closed by the base class first, then the light look is restored so that a
        // dark run does not colour the tests after it.
        TagExplorerFormTest::TearDown();
        ApplyProgramLook(false);
    }
};

TEST_P(TagExplorerScreensTest, TagsWithTheirItems)
{
    const bool dark = GetParam();
    // Look and theme setting are changed together, before the window is built.
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    storeItems();
    storeSeries();
    AssignTagColor(*db, QStringLiteral("red"), 0x0000FF);
    TTagExplorerForm &form = open();
    // Three rows for red and blue plus four for the yoga series.
    ASSERT_TRUE(listTags(form, {QStringLiteral("red"), QStringLiteral("blue"), QStringLiteral("yoga")}, 7));
    const QImage image = form.grab().toImage();
    qrvltest::saveScreenshot(&form, dark ? QStringLiteral("tag_explorer_dark")
                                         : QStringLiteral("tag_explorer_light"));
    EXPECT_EQ(qrvltest::mostlyDark(image), dark);
    // The viewport's geometry is relative to the item list; mapTo() shifts it into the window's
    // coordinates, which are those of the grabbed image.
    const QRect list = form.ItemsVT->viewport()->geometry().translated(form.ItemsVT->mapTo(&form, QPoint()));
    EXPECT_GT(qrvltest::inkedPixels(image, list), 0) << "the item rows are painted";
}

// Bool() supplies false and true, so the scene runs once light and once dark.
INSTANTIATE_TEST_SUITE_P(Looks, TagExplorerScreensTest, ::testing::Bool());

} // namespace
