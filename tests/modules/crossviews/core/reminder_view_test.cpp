// The reminders window's views 11 and 17 as the initial database stores them, their column names
// and the order of their rows.

#include "modules/crossviews/core/reminder_view.h"

#include "tests/db/database_copy.h"

#include "app/core/language.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Inside the namespace, not a using-directive: the item model has a TReminder of its own.
namespace RemSched {

namespace {

// Checks TReminderView in two ways: the columns it loads from a fresh database copy, and the order
// Sort gives to rows held in memory. Loading goes by the view's id and must yield the stored
// columns in order, each with its width. The sorting half needs no database, because the test
// fills the rows and sort keys itself.
TEST(ReminderViewColumns, TheStoredViewsHoldTheirKindsAndWidths)
{
    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("views.fdb"), db));
    struct Case
    {
        int view;
        std::vector<std::pair<int, int>> idAndWidth;
    };
    const Case cases[] = {
        {ActiveRemindersViewID, {{1101, 28}, {1102, 180}, {1103, 220}, {1105, 140}}},
        {SnoozedRemindersViewID, {{1701, 28}, {1702, 180}, {1703, 100}, {1704, 120}, {1705, 140}}},
    };
    for (const Case &c : cases) {
        TReminderView view(db.get(), c.view);
        view.Load(0);
        std::vector<std::pair<int, int>> got;
        for (int i = 0; i < view.Fields().Count(); ++i)
            got.emplace_back(view.Fields().Get(i)->idField(), view.Fields().Get(i)->Width());
        // Comparing whole vectors also catches a missing, extra or misplaced column, not just a
        // wrong width.
        EXPECT_EQ(got, c.idAndWidth) << c.view;
    }
    TReminderView view(db.get(), ActiveRemindersViewID);
    EXPECT_EQ(view.GetFieldName(1101), LangText(2800));
    EXPECT_EQ(view.GetFieldName(1103), LangTextPart(848, 1));
    // The view for active reminders also names a column of the snoozed one, so names do not depend
    // on which view is asked. An id without a column, such as 1706, gives an empty name.
    EXPECT_EQ(view.GetFieldName(1705), LangTextPart(848, 3));
    EXPECT_EQ(view.GetFieldName(1706), QString());
    db.reset();
}

TEST(ReminderViewOrder, SortKeysByKindThenStartTime)
{
    TReminder early, late, text;
    early.StartTime = 10;
    early.DisplayText = QStringLiteral("beta");
    early.ShowTime = 3;
    late.StartTime = 20;
    late.DisplayText = QStringLiteral("Alpha");
    late.ShowTime = 1;
    text.StartTime = 15;
    text.DisplayText = QStringLiteral("gamma");
    text.ShowTime = 2;
    struct Case
    {
        QStringList keys;
        std::vector<const TReminder *> order;
    };
    // Without a key the start time decides: 10, 15, 20. A leading minus reverses the order, so
    // -1103 gives gamma, beta, Alpha. Key 1103 is not among the stored columns of the snoozed view
    // used here, yet it sorts by text all the same.
    const Case cases[] = {
        {{}, {&early, &text, &late}},
        {{QStringLiteral("1103")}, {&late, &early, &text}},
        {{QStringLiteral("-1103")}, {&text, &early, &late}},
        {{QStringLiteral("1704")}, {&late, &text, &early}},
        {{QStringLiteral("-1702")}, {&late, &text, &early}},
    };
    for (const Case &c : cases) {
        TReminderView view(nullptr, SnoozedRemindersViewID);
        view.SortFields() = c.keys;
        view.Rows() = {&late, &early, &text};
        view.Sort();
        EXPECT_EQ(std::vector<const TReminder *>(view.Rows().begin(), view.Rows().end()), c.order)
            << c.keys.join(',').toStdString();
    }
}

} // namespace

} // namespace RemSched
