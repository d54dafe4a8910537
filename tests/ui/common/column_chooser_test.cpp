/*
 * Checks the column chooser at two levels: the list functions that move entries and work out
 * button states, and the modal dialog over a task view in a fresh database. The logic tests write
 * lists as short strings, parse them with entries() and print results back with text(). The dialog
 * tests queue a handler with onNextModal before calling ChooseVisibleFields, because that call
 * returns after the handler has closed the dialog. They then compare the live fields with a layout
 * loaded by a second view, which tells stored changes from changes in memory.
 */
#include "ui/common/column_chooser.h"

#include "app/core/language.h"
#include "items/views/task_view.h"
#include "items/views/view.h"
#include "modal_helper.h"
#include "tests/common/screenshot.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using qrvltest::onNextModal;

// Entries written as "a b* c": names, a star for a selected one; ids are the letters' codes.
TColumnEntries entries(const QString &text)
{
    TColumnEntries out;
    // Skipping empty parts turns "" into an empty list; otherwise split would give one empty word,
    // and word.at(0) below needs a letter. "b*" becomes name "b", id 98, selected.
    for (QString word : text.split(u' ', Qt::SkipEmptyParts)) {
        const bool selected = word.endsWith(u'*');
        if (selected)
            word.chop(1);
        out.append({word, qint32(word.at(0).unicode()), selected});
    }
    return out;
}

QString text(const TColumnEntries &list)
{
    QStringList words;
    for (const TColumnEntry &e : list)
        words << e.Name + (e.Selected ? QStringLiteral("*") : QString());
    return words.join(u' ');
}

TEST(ColumnChooserLogic, MovingBetweenTheLists)
{
    struct Case
    {
        const char *source, *destination;
        bool all;
        const char *sourceAfter, *destinationAfter;
    };
    const Case cases[] = {
        // Appended at the end in their order, not after the destination's selection.
        {"a b* c d*", "x y*", false, "a c*", "x y b* d"},
        {"a b c*", "x", false, "a b*", "x c*"},
        {"a* b c", "", false, "b* c", "a*"},
        {"a*", "x", false, "", "x a*"},
        {"a b* c", "x", true, "", "x a* b c"},
        {"a b c", "x*", false, "a b c", "x*"}, // nothing selected: nothing moves
        {"", "x", true, "", "x"},
    };
    for (const Case &c : cases) {
        TColumnEntries source = entries(c.source), destination = entries(c.destination);
        // Both lists change in place. After a move the first entry that moved is the one selected
        // in the destination, and the source selects the row at the place it left, or the last row
        // if that place is gone. In "a b* c d*" b was at 1, so c gets the star; in "a b c*" place
        // 2 no longer exists, so b does.
        MoveColumnEntries(source, destination, c.all);
        EXPECT_EQ(text(source), c.sourceAfter) << c.source << " -> " << c.destination;
        EXPECT_EQ(text(destination), c.destinationAfter) << c.source << " -> " << c.destination;
    }
}

TEST(ColumnChooserLogic, MovingUpAndDownKeepsAdjacentSelectionsInOrder)
{
    struct Case
    {
        const char *before, *up, *down;
    };
    const Case cases[] = {
        {"a b* c* d", "b* c* a d", "a d b* c*"},
        {"a* b c", "a* b c", "b a* c"},
        {"a b c*", "a c* b", "a b c*"},
        {"a* b c*", "a* c* b", "b a* c*"},
    };
    // An entry at the edge stays put while the others still move: in "a* b c*" Up leaves a at the
    // top and takes c past b, Down leaves c at the end and takes a past b. In "a b* c* d" the
    // neighbours b and c pass a together instead of swapping with each other.
    for (const Case &c : cases) {
        TColumnEntries up = entries(c.before), down = entries(c.before);
        MoveColumnEntriesUp(up);
        MoveColumnEntriesDown(down);
        EXPECT_EQ(text(up), c.up) << c.before;
        EXPECT_EQ(text(down), c.down) << c.before;
    }
}

TEST(ColumnChooserLogic, ButtonStates)
{
    struct Case
    {
        const char *shown, *hidden;
        TColumnButtons buttons;
    };
    // The flags go by position. The fifth is on when a selected entry has a row above it, the
    // sixth when one has a row below it, so "a* b*" turns on both and a lone "a*" neither. The
    // last is off just for the empty shown list.
    const Case cases[] = {
        {"", "a b", {true, true, false, false, false, false, false}}, // every column hidden: no OK
        {"a b", "", {false, false, true, true, false, false, true}},
        {"a* b", "c", {true, true, true, true, false, true, true}},
        {"a b*", "", {false, false, true, true, true, false, true}},
        {"a* b*", "", {false, false, true, true, true, true, true}},
        {"a*", "", {false, false, true, true, false, false, true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColumnButtonStates(entries(c.shown), entries(c.hidden)), c.buttons) << c.shown << " | " << c.hidden;
}

class ColumnChooser : public FreshDatabaseTest
{
protected:
    // ids and visible run in parallel, one entry per column in list order, so two layouts are
    // equal when ids, order and visibility all agree. Widths are not part of it.
    struct Layout
    {
        QList<qint32> ids;
        QList<bool> visible;
        bool operator==(const Layout &) const = default;
        QList<qint32> shown() const
        {
            QList<qint32> out;
            for (int i = 0; i < ids.size(); ++i)
                if (visible[i])
                    out << ids[i];
            return out;
        }
        friend void PrintTo(const Layout &l, std::ostream *os)
        {
            for (int i = 0; i < l.ids.size(); ++i)
                *os << l.ids[i] << (l.visible[i] ? " " : "- ");
        }
    };
    static Layout layout(const TFieldList &fields)
    {
        Layout out;
        for (int i = 0; i < fields.Count(); ++i) {
            out.ids << fields.Get(i)->idField();
            out.visible << fields.Get(i)->Visible();
        }
        return out;
    }
    Layout stored()
    {
        TTaskView again(fresh.get());
        again.Load(0);
        return layout(again.Fields());
    }
    static QList<qint32> shownIds(const TFieldList &fields)
    {
        QList<qint32> out;
        for (int i = 0; i < fields.Count(); ++i)
            if (fields.Get(i)->Visible())
                out << fields.Get(i)->idField();
        return out;
    }
    static void select(QListWidget *list, const QList<int> &rows)
    {
        // The rows must exist, because item() gives null for a row out of range and the result is
        // used at once. The old selection is dropped first, so the given rows are the whole
        // selection.
        list->clearSelection();
        for (int row : rows)
            list->item(row)->setSelected(true);
    }
};

TEST_F(ColumnChooser, HideMoveAndStoreOnOK)
{
    TTaskView view(fresh.get());
    view.Load(0);
    const QList<qint32> before = shownIds(view.Fields());
    // Hiding one column must leave at least two, since the expected list swaps its first two
    // entries below.
    ASSERT_GE(before.size(), 3);
    QString caption, hiddenLabel;
    onNextModal<TCustomizeDialog>([&](TCustomizeDialog *d) {
        caption = d->windowTitle();
        hiddenLabel = d->Label1->text();
        EXPECT_FALSE(d->UpBtn->isEnabled());
        qrvltest::saveScreenshot(d, QStringLiteral("column_chooser"));
        select(d->EnabledFieldsLB, {0});
        d->ExcludeBtn->click();
        // Row numbers count what is left after the exclusion. With a b c d shown, hiding a leaves
        // b c d, row 1 is c, and Up gives c b d, the same as mid(1) and the swap of 0 and 1 below.
        select(d->EnabledFieldsLB, {1});
        EXPECT_TRUE(d->UpBtn->isEnabled());
        d->UpBtn->click();
        d->OKBtn->click();
    });
    ASSERT_TRUE(ChooseVisibleFields(nullptr, view.Fields(), &view, 0));
    EXPECT_EQ(caption, LangText(350));
    EXPECT_EQ(hiddenLabel, LangText(352));
    QList<qint32> expected = before.mid(1);
    expected.swapItemsAt(0, 1);
    EXPECT_EQ(shownIds(view.Fields()), expected);
    for (int i = 0; i < view.Fields().Count(); ++i)
        EXPECT_EQ(view.Fields().Get(i)->Index(), i);
    EXPECT_EQ(stored(), layout(view.Fields()));
}

// Up and Down used to move the live columns at once, so a cancelled dialog left them moved.
TEST_F(ColumnChooser, CancelLeavesTheColumnsAsTheyWere)
{
    TTaskView view(fresh.get());
    view.Load(0);
    const Layout before = layout(view.Fields());
    onNextModal<TCustomizeDialog>([&](TCustomizeDialog *d) {
        select(d->EnabledFieldsLB, {1, 2});
        // One Up and two Downs do not cancel out: by the moving rules tested above, a b* c* d goes
        // to b c a d, back to a b c d and on to a d b c.
        d->UpBtn->click();
        d->DownBtn->click();
        d->DownBtn->click();
        d->ExAllBtn->click();
        d->CancelBtn->click();
    });
    EXPECT_FALSE(ChooseVisibleFields(nullptr, view.Fields(), &view, 0));
    EXPECT_EQ(layout(view.Fields()), before);
    EXPECT_EQ(stored(), before);
}

TEST_F(ColumnChooser, HidingEveryColumnDisablesOK)
{
    TTaskView view(fresh.get());
    view.Load(0);
    // Both start at the opposite of what is expected, so the test fails if the handler never runs.
    bool okBefore = false, okAfter = true;
    onNextModal<TCustomizeDialog>([&](TCustomizeDialog *d) {
        okBefore = d->OKBtn->isEnabled();
        d->ExAllBtn->click();
        okAfter = d->OKBtn->isEnabled();
        EXPECT_EQ(d->EnabledFieldsLB->count(), 0);
        qrvltest::saveScreenshot(d, QStringLiteral("column_chooser_all_hidden"));
        d->CancelBtn->click();
    });
    EXPECT_FALSE(ChooseVisibleFields(nullptr, view.Fields(), &view, 0));
    EXPECT_TRUE(okBefore);
    EXPECT_FALSE(okAfter);
}

TEST_F(ColumnChooser, ResetThenCancelStoresNothingResetThenOKStoresTheDefaults)
{
    {
        TTaskView view(fresh.get());
        view.Load(0);
        // Stores a layout with one visible column and a width of 333. The inner scope ends this
        // view before the next ones load.
        for (int i = 1; i < view.Fields().Count(); ++i)
            view.Fields().Get(i)->SetVisible(false);
        view.Fields().Get(0)->SetWidth(333);
        view.Store();
    }
    TTaskView defaults(fresh.get());
    defaults.Load(DefaultLayout);

    TTaskView view(fresh.get());
    view.Load(0);
    const Layout customised = layout(view.Fields());
    ASSERT_EQ(shownIds(view.Fields()).size(), 1);
    onNextModal<TCustomizeDialog>([&](TCustomizeDialog *d) {
        d->ResetToDefBtn->click();
        EXPECT_EQ(d->EnabledFieldsLB->count(), shownIds(defaults.Fields()).size());
        d->CancelBtn->click();
    });
    EXPECT_FALSE(ChooseVisibleFields(nullptr, view.Fields(), &view, 0));
    EXPECT_EQ(stored(), customised);

    onNextModal<TCustomizeDialog>([&](TCustomizeDialog *d) {
        d->ResetToDefBtn->click();
        d->OKBtn->click();
    });
    ASSERT_TRUE(ChooseVisibleFields(nullptr, view.Fields(), &view, 0));
    // The default columns shown in their order, the hidden ones behind them.
    const Layout after = stored();
    EXPECT_EQ(after.shown(), layout(defaults.Fields()).shown());
    EXPECT_EQ(after.ids.size(), defaults.Fields().Count());
    // With k columns shown, k flags are true and none of them lies at place k or later, so the
    // shown columns fill the front of the list.
    EXPECT_EQ(after.visible.count(true), after.shown().size());
    EXPECT_FALSE(after.visible.mid(after.shown().size()).contains(true));
    const qint32 first = view.Fields().Get(0)->idField();
    EXPECT_EQ(view.Fields().Get(0)->Width(), defaults.Fields().FindField(first)->Width());
}

} // namespace
