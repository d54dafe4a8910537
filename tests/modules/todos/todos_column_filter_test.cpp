// Column filtering in the to-do window on a real database: the command turns it on and off, a
// header glyph opens a column's drop-down with the values the other filters let through, its
// choice narrows the tree and is kept per list, survives a new window, and turning filtering off
// forgets every list's filter; the header's glyphs and an open drop-down, light and dark.

#include "tests/modules/todos/todos_window_fixture.h"

#include "tests/common/screenshot.h"

#include "app/core/language.h"
#include "app/widgets/list_header.h"
#include "app/widgets/window_look.h"
#include "items/core/templates.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "ui/common/filter_form.h"

#include <QAction>
#include <QListWidget>

namespace {

class ToDosColumnFilterTest : public ToDosWindowTest
{
protected:
    void SetUp() override
    {
        ToDosWindowTest::SetUp();
        home = makeList(QStringLiteral("Home"));
        work = makeList(QStringLiteral("Work"));
        const TDateTime day = qrvl::EncodeDate(2031, 6, 2);
        storeToDo(home, QStringLiteral("paint the door"), -1, 0,
                  [day](TToDo &T) { T.SetEndTime(day + 0.5); });
        storeToDo(home, QStringLiteral("water plants"), -1, 0, [day](TToDo &T) { T.SetEndTime(day + 1.5); });
        storeToDo(home, QStringLiteral("fix the bike"));
        storeToDo(work, QStringLiteral("ship release"));
        storeToDo(work, QStringLiteral("tidy desk"));
    }
    void openWindow()
    {
        ASSERT_NO_FATAL_FAILURE(open(home));
        form->InputClock = [this] { return now; };
    }
    TListHeaderView *header() const { return static_cast<TListHeaderView *>(form->ToDosVT->header()); }
    void clickGlyph(qint32 Field)
    {
        const int column = form->ColumnOfField(Field);
        ASSERT_GE(column, 0);
        const QRect glyph = header()->filterGlyphRect(column);
        ASSERT_FALSE(glyph.isEmpty()) << Field;
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, glyph.center());
    }
    QStringList offered() const
    {
        QStringList texts;
        for (const TFilterValue &value : form->FFilterPopup->Variants.Values())
            texts << value.Text;
        return texts;
    }
    void setRow(const QString &Text, bool Checked)
    {
        const auto found = form->FFilterPopup->VariantsLB->findItems(Text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << qPrintable(Text);
        found.first()->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
    }
    QStringList sortedTitles() const
    {
        QStringList titles = shownTitles();
        titles.sort();
        return titles;
    }
    // The stored column filters: name and sorted lines of each.
    QMap<QString, QStringList> storedFilters()
    {
        TTemplateList templates(db.get());
        templates.Load(ttToDosFilter);
        QMap<QString, QStringList> filters;
        for (int i = 0; i < templates.Count(); ++i) {
            QStringList lines = templates.Get(i)->Text();
            lines.sort();
            filters.insert(templates.Get(i)->Name(), lines);
        }
        return filters;
    }
    QStringList sortedLines() const
    {
        if (!form->ColumnFilters())
            return {QStringLiteral("<off>")};
        QStringList lines = *form->ColumnFilters();
        lines.sort();
        return lines;
    }

    qint64 home = 0;
    qint64 work = 0;
    qint64 now = 100000;
};

TEST_F(ToDosColumnFilterTest, ADropDownChoiceNarrowsTheTreeAndStaysWithItsList)
{
    ASSERT_NO_FATAL_FAILURE(openWindow());
    const QString homeName = QString::number(home);
    EXPECT_FALSE(form->ColumnFilters().has_value());
    EXPECT_FALSE(form->Filter->isChecked());
    EXPECT_TRUE(header()->filterGlyphRect(form->ColumnOfField(ToDos::tfTitle)).isEmpty())
        << "no glyph while off";

    form->Filter->trigger();
    EXPECT_TRUE(form->Filter->isChecked());
    EXPECT_EQ(sortedLines(), QStringList());
    EXPECT_EQ(storedFilters(), (QMap<QString, QStringList>{{homeName, {}}})) << "the list's filter, empty";

    // The title column: every title offered; leaving one out keeps the others.
    ASSERT_NO_FATAL_FAILURE(clickGlyph(ToDos::tfTitle));
    ASSERT_NE(form->FFilterPopup, nullptr);
    EXPECT_EQ(offered(), (QStringList{"fix the bike", "paint the door", "water plants"}));
    ASSERT_NO_FATAL_FAILURE(setRow(QStringLiteral("paint the door"), false));
    int sidePaneReloads = 0;
    form->ReloadSideBarHook = [&] { ++sidePaneReloads; };
    form->FFilterPopup->OKBtnClick();
    EXPECT_EQ(form->FFilterPopup, nullptr);
    EXPECT_EQ(sidePaneReloads, 1) << "the side pane lists to-dos too";
    const QStringList titleLines{"306=fix the bike", "306=water plants", "306=~INCLUDE~"};
    EXPECT_EQ(sortedLines(), titleLines);
    EXPECT_EQ(sortedTitles(), (QStringList{"fix the bike", "water plants"}));
    EXPECT_EQ(storedFilters(), (QMap<QString, QStringList>{{homeName, titleLines}}));

    // The click that closed a drop-down does not open it again at once; a later one does.
    now += 100;
    ASSERT_NO_FATAL_FAILURE(clickGlyph(ToDos::tfTitle));
    EXPECT_EQ(form->FFilterPopup, nullptr);
    now += 1000;
    ASSERT_NO_FATAL_FAILURE(clickGlyph(ToDos::tfTitle));
    ASSERT_NE(form->FFilterPopup, nullptr);
    EXPECT_EQ(offered(), (QStringList{"fix the bike", "paint the door", "water plants"}))
        << "the column's own lines do not hide its values";
    form->FFilterPopup->CancelBtnClick();
    EXPECT_EQ(sortedLines(), titleLines) << "Cancel changes nothing";

    // The due column offers what the title filter lets through: no day of the left-out to-do,
    // the entry for an empty due date.
    now += 1000;
    ASSERT_NO_FATAL_FAILURE(clickGlyph(ToDos::tfDue));
    ASSERT_NE(form->FFilterPopup, nullptr);
    const QStringList due = offered();
    ASSERT_EQ(due.size(), 2) << qPrintable(due.join(u';'));
    EXPECT_TRUE(due.contains(LangText(1981))) << qPrintable(due.join(u';'));
    form->FFilterPopup->CancelBtnClick();

    // Another list starts without lines; back on the first, its lines return.
    ASSERT_NO_FATAL_FAILURE(chooseList(work));
    EXPECT_EQ(sortedLines(), QStringList());
    EXPECT_EQ(sortedTitles(), (QStringList{"ship release", "tidy desk"}));
    ASSERT_NO_FATAL_FAILURE(chooseList(home));
    EXPECT_EQ(sortedLines(), titleLines);
    EXPECT_EQ(sortedTitles(), (QStringList{"fix the bike", "water plants"}));

    // A new window finds filtering on and the list's filter applied.
    form.reset();
    ASSERT_NO_FATAL_FAILURE(openWindow());
    EXPECT_TRUE(form->Filter->isChecked());
    EXPECT_EQ(sortedLines(), titleLines);
    EXPECT_EQ(sortedTitles(), (QStringList{"fix the bike", "water plants"}));
    EXPECT_FALSE(header()->filterGlyphRect(form->ColumnOfField(ToDos::tfTitle)).isEmpty());

    // Off forgets every list's filter; on again starts from nothing.
    form->Filter->trigger();
    EXPECT_FALSE(form->ColumnFilters().has_value());
    EXPECT_TRUE(storedFilters().isEmpty());
    EXPECT_EQ(sortedTitles(), (QStringList{"fix the bike", "paint the door", "water plants"}));
    form->Filter->trigger();
    EXPECT_EQ(sortedLines(), QStringList());
    EXPECT_EQ(sortedTitles(), (QStringList{"fix the bike", "paint the door", "water plants"}));
}

} // namespace

namespace {

class ToDosColumnFilterScreenshotTest : public ToDosColumnFilterTest,
                                        public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        ApplyProgramLook(false);
        ToDosColumnFilterTest::TearDown();
    }
};

TEST_P(ToDosColumnFilterScreenshotTest, GlyphsAndAnOpenDropDown)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    windowSize = QSize(900, 360);
    ASSERT_NO_FATAL_FAILURE(openWindow());
    form->Filter->trigger();
    ASSERT_NO_FATAL_FAILURE(clickGlyph(ToDos::tfTitle));
    ASSERT_NE(form->FFilterPopup, nullptr);
    ASSERT_NO_FATAL_FAILURE(setRow(QStringLiteral("paint the door"), false));
    form->FFilterPopup->OKBtnClick();
    now += 1000;
    ASSERT_NO_FATAL_FAILURE(clickGlyph(ToDos::tfTitle));
    TFilterForm *popup = form->FFilterPopup;
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return popup->isVisible(); }));
    // Under the title column, its right edge on the column's.
    const int column = form->ColumnOfField(ToDos::tfTitle);
    const int right = header()->sectionViewportPosition(column) + header()->sectionSize(column);
    EXPECT_EQ(popup->geometry().right() + 1, form->ToDosVT->viewport()->mapToGlobal(QPoint(right, 0)).x());
    const QString suffix = dark ? QStringLiteral("_dark") : QString();
    qrvltest::saveScreenshot(form.get(), QStringLiteral("todos_column_filter_glyphs") + suffix);
    qrvltest::saveScreenshot(popup, QStringLiteral("todos_column_filter_drop_down") + suffix);
    popup->CancelBtnClick();
}

INSTANTIATE_TEST_SUITE_P(Looks, ToDosColumnFilterScreenshotTest, ::testing::Values(false, true));

} // namespace
