// The to-do reports: the column arithmetic as a table (with more flexible columns than the page
// has tenths), then to-dos of a real database printed flat, as a tree and by due-date sections,
// read back from the PDF, from its pages as pictures and from what the engine drew.

#include "reports/todo_report.h"

#include "app/core/language.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "reports/layout_tags.h"
#include "tests/reports/item_print_fixture.h"

#include <QDateTime>
#include <QTextCursor>
#include <QTextDocument>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

TDateTime todoTestNow()
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

} // namespace

TEST(ToDoReportColumns, WidthsScaleAndFlexibleShares)
{
    // The table below changes the global DisplCat, so the whole section is copied first and put
    // back at the end. The checks in between are EXPECTs, which do not leave the function, so a
    // failing row still reaches the restore.
    const Settings::TToDosSection saved = Settings::ToDos;
    const double w190 = 190 * ReportUnitsPerMm;
    std::vector<int> twelve;
    // Twelve flexible columns at a tenth of the page apiece would need 12/10 of the width, which
    // is the case the cap in the last table row is for.
    for (int id = 1001; id <= 1012; ++id)
        twelve.push_back(id);
    std::vector<int> twelveAndDates = twelve;
    twelveAndDates.insert(twelveAndDates.begin(), {304, 305});
    const struct
    {
        // Decides whether column 303 takes part: with 0 it is dropped from the second row's
        // fields, with 1 it stays in the third. Column 399 gets no column of its own there even
        // though it is asked for.
        int displCat;
        std::vector<int> ids;
        double width;
        std::vector<int> fields;
        // The fixed sum is taken after scaling and rounding, so it equals the sum of the widths:
        // 16 + 156 + 122 = 294 unscaled, and 36 + 36 = 72 in the last row. A flexible column adds
        // 0 to it and 1 to the other count.
        int fixed, flexible;
        double scale;
        std::vector<int> widths;
    } cases[] = {
        {1, {302, 304, 306, 313}, w190, {302, 304, 306, 313}, 294, 1, 1.0, {16, 156, 0, 122}},
        {0, {302, 303, 306}, w190, {302, 306}, 16, 1, 1.0, {16, 0}},
        {1, {303, 399, 306}, w190, {303, 306}, 18, 1, 1.0, {18, 0}},
        {1, {398, 306, 311}, w190, {398, 306, 311}, 0, 3, 1.0, {0, 0, 0}},
        // 678 fixed and a tenth of 400 for the subject: each fixed column takes (400 − 40) / 678.
        // The rounded widths add up to 361: the subject shares what they leave.
        {1,
         {304, 305, 313, 314, 315, 306},
         400,
         {304, 305, 313, 314, 315, 306},
         361,
         1,
         360.0 / 678,
         {83, 83, 65, 65, 65, 0}},
        {1, twelve, w190, twelve, 0, 12, 1.0, std::vector<int>(12, 0)},
        // Twelve flexible columns claim at most nine tenths; the dates share the last tenth.
        {1, twelveAndDates, w190, twelveAndDates, 72, 12, (w190 * 0.1) / 312,
         [] {
             // The page is about 718.11 units wide, so a tenth is 71.8. Two dates of 156 need 312,
             // the scale becomes about 0.230, and 156 × 0.230 rounds to 36 for both. The twelve
             // others keep width 0, which marks them as flexible.
             std::vector<int> w(14, 0);
             w[0] = w[1] = 36;
             return w;
         }()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ids.size() << " columns, first " << c.ids.front());
        Settings::ToDos.DisplCat = c.displCat;
        const TToDoReportColumns columns = ToDoReportColumns(c.ids, c.width);
        EXPECT_EQ(columns.Fields, c.fields);
        EXPECT_EQ(columns.Fixed, c.fixed);
        EXPECT_EQ(columns.Flexible, c.flexible);
        EXPECT_NEAR(columns.Scale, c.scale, 1e-5);
        EXPECT_EQ(columns.Widths, c.widths);

        // Laid out by their tags, the columns follow each other without gaps, each wider than
        // nothing, and the row ends inside the page.
        int position = 0, percent = 0;
        double right = 0;
        for (size_t i = 0; i < columns.Fields.size(); ++i) {
            QString tag;
            // The loop never changes position and percent itself. The same two variables go
            // through all the calls of a row, so the tags have to be made from left to right,
            // starting from zero.
            MakeLayoutTag(tag, position, percent, columns.Widths[i], columns.Fixed, columns.Flexible);
            TMemoView cell;
            // A flexible column has no width of its own yet, so its cell gets an arbitrary
            // positive one. What counts is the width the cell has after the tag is applied.
            cell.Width = columns.Widths[i] == 0 ? 60 : columns.Widths[i];
            ApplyLayoutTag(cell, tag, c.width, 1000);
            EXPECT_GT(cell.Width, 0) << "column " << i;
            // The tolerance of one unit absorbs rounding at the joins. A gap or an overlap larger
            // than that fails here, and right then moves on to this cell's real edge, so errors do
            // not pile up unnoticed.
            EXPECT_NEAR(cell.Left, right, 1.0) << "column " << i;
            right = cell.Left + cell.Width;
        }
        EXPECT_LE(right, c.width + 1);
    }
    // Pins the unit itself: 190 mm / 25.4 × 96 is about 718.11, so one report unit is 1/96 inch or
    // 0.75 point. The tests below use that factor to compare report positions with PDF positions.
    EXPECT_NEAR(w190, 718.1, 0.05);
    Settings::ToDos = saved;
}

TEST(ToDoReportColumns, ScaledWidthsRoundHalfToEven)
{
    // The scales are exact in binary, so the halves are real ties. Column 303 is 18 wide and 18 ×
    // 0.25 = 4.5 gives 4, as does 16 × 0.28125 = 4.5 for column 302; rounding halves up would give
    // 5. Flexible columns such as 306 stay 0 at any scale.
    const struct
    {
        int id;
        float scale;
        int width;
    } cases[] = {{303, 0.25f, 4},  {302, 0.28125f, 4}, {307, 0.125f, 4}, {316, 0.75f, 14},
                 {304, 1.0f, 156}, {306, 2.0f, 0},     {1005, 1.0f, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(ToDoColumnWidth(c.id, c.scale), c.width) << c.id << " × " << c.scale;
}

namespace {

// Adds a to-do view to the printing fixture. The tests fill the view with to-dos and columns,
// print it through dm, and then look at the PDF, the report's objects or the engine's prepared
// items.
class ToDoPrint : public ItemPrintTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first because the view is built on its fresh.
        ItemPrintTest::SetUp();
        todoView = std::make_unique<TToDoView>(fresh.get(), TToDoView::ModuleView);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of use: dm can hold a plain pointer to the view
        // (FToDoView), so it goes before the view, and the view goes before what the base class
        // owns.
        dm.reset();
        todoView.reset();
        ItemPrintTest::TearDown();
    }
    TToDo *add(const QString &title, TToDo *parent = nullptr) { return addToDo(*todoView, title, parent); }
    QString print(const QString &name, int layout = 0)
    {
        // Returns the path of the PDF; the tests treat an empty string as a failed print. The
        // memos, report and engine that they inspect afterwards belong to the latest print, so
        // they must be read before printing again.
        return printWith([&](TReport &r) { dm->BuildToDosReport(r, todoView.get(), layout); }, name);
    }
    // The left edge (points) of the first word Text of the PDF; -1 when it is not there.
    static double leftOf(const QString &pdf, const QString &text)
    {
        const auto words = wordsOf(pdf, text);
        return words.empty() ? -1 : words.front().box.left();
    }

    std::unique_ptr<TToDoView> todoView;
};

} // namespace

TEST_F(ToDoPrint, FlatListColoursDoneAndLateRowsAndFillsItsColumns)
{
    const TDateTime today = std::floor(todoTestNow());
    TToDo *done = add(QStringLiteral("Alphadone"));
    done->SetCompletion(100);
    TToDo *late = add(QStringLiteral("Latewhole"));
    late->SetDueDate(today - 1); // whole day, due yesterday: late since midnight
    // This local hides the fixture's member of the same name for the rest of the test. The view
    // was already built on the member, so nothing below needs it.
    TToDo *fresh = add(QStringLiteral("Freshone"));
    fresh->SetDueDate(today + 1);
    fresh->SetLocation(QStringLiteral("Harbour"));
    addColumns(*todoView, {302, 303, 305, 306, 307, 311});

    const QString pdf = print(QStringLiteral("todos"));
    ASSERT_FALSE(pdf.isEmpty());
    keepFirstPage(pdf, QStringLiteral("reports_todo_list"));

    // Done gives grey and struck out, a past due date gives red, and a future one leaves the text
    // black. Only the done row is struck out.
    const struct
    {
        QString subject;
        QColor color;
        bool struck;
    } rows[] = {{QStringLiteral("Alphadone"), QColor(0x80, 0x80, 0x80), true},
                {QStringLiteral("Latewhole"), Qt::red, false},
                {QStringLiteral("Freshone"), Qt::black, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.subject.toStdString());
        const auto memos = memosWith(row.subject);
        // Exactly one memo may hold the subject. An ASSERT is needed because front() on an empty
        // list would be undefined.
        ASSERT_EQ(memos.size(), 1u);
        EXPECT_EQ(memos.front()->FontColor, row.color);
        EXPECT_EQ(memos.front()->Font.strikeOut(), row.struck);
        EXPECT_EQ(wordsOf(pdf, row.subject).size(), 1u);
    }
    // Priority 16, category 18 and due 156 are fixed; subject and location share the rest.
    const double unit = 0.75, left = 10 * 72 / 25.4, width = 718.11;
    // 190 is 16 + 18 + 156, the fixed columns left of the subject. The subject gets (718.11 − 226)
    // / 2, about 246 units, and the completion column of 36 stands between it and the location. In
    // points the subject starts near 170.9 and the location near 382.4.
    const double subjectLeft = left + 190 * unit, locationLeft = left + (190 + (width - 226) / 2 + 36) * unit;
    EXPECT_GT(leftOf(pdf, QStringLiteral("Freshone")), subjectLeft);
    EXPECT_LT(leftOf(pdf, QStringLiteral("Freshone")), locationLeft);
    EXPECT_GT(leftOf(pdf, QStringLiteral("Harbour")), locationLeft);
    // The completion cell is as narrow as designed: "100%" wraps after the number.
    EXPECT_EQ(wordsOf(pdf, QStringLiteral("100")).size(), 1u);

    // With DontStrike the done row stays grey but is not struck out.
    Settings::ToDos.DontStrike = true;
    // Prints the same to-dos again, so memosWith below sees this run and not the struck-out one
    // above.
    print(QStringLiteral("todos-dontstrike"));
    const auto doneMemos = memosWith(QStringLiteral("Alphadone"));
    ASSERT_EQ(doneMemos.size(), 1u);
    EXPECT_EQ(doneMemos.front()->FontColor, QColor(0x80, 0x80, 0x80));
    EXPECT_FALSE(doneMemos.front()->Font.strikeOut());
}

TEST_F(ToDoPrint, CategoryColumnFollowsDisplCat)
{
    add(QStringLiteral("Coloured"));
    addColumns(*todoView, {303, 306});
    // Counts objects by the name of their event handler, because a coloured square leaves no word
    // in the PDF to search for. The comparison adds 1 for a match and 0 otherwise.
    const auto squares = [this] {
        int n = 0;
        for (const auto &page : report->Pages())
            for (const auto &band : page->Bands())
                for (const auto &object : band->Objects())
                    n += object->Events.OnAfterData == QLatin1String("CategoryOnAfterData");
        return n;
    };
    for (const auto &[displCat, expected] : {std::pair{1, 1}, std::pair{0, 0}}) {
        Settings::ToDos.DisplCat = displCat;
        ASSERT_FALSE(print(QStringLiteral("category%1").arg(displCat)).isEmpty());
        // With DisplCat 0 the column disappears from the report although 303 is still among the
        // view's columns.
        EXPECT_EQ(squares(), expected) << "DisplCat " << displCat;
    }
}

TEST_F(ToDoPrint, TreeIndentsChildrenAndTheFlatListDoesNot)
{
    TToDo *parent = add(QStringLiteral("Parentrow"));
    add(QStringLiteral("Childrow"), parent);
    addColumns(*todoView, {306, 304});
    const struct
    {
        int viewMode;
        // One tree level is 12 report units, and 12 × 0.75 = 9 points. View mode 0 prints the same
        // parent and child at the same left edge.
        double indent; // points
    } cases[] = {{0, 0}, {1, 12 * 0.75}};
    for (const auto &c : cases) {
        todoView->SetViewMode(c.viewMode);
        const QString pdf = print(QStringLiteral("tree%1").arg(c.viewMode));
        const double parentLeft = leftOf(pdf, QStringLiteral("Parentrow"));
        const double childLeft = leftOf(pdf, QStringLiteral("Childrow"));
        // leftOf answers -1 for a missing word, so the parent must be found before the difference
        // means anything. A missing child gives a negative difference and fails the next check.
        ASSERT_GT(parentLeft, 0);
        EXPECT_NEAR(childLeft - parentLeft, c.indent, 0.5) << "view mode " << c.viewMode;
    }
}

TEST_F(ToDoPrint, FormattedSubjectAndNotesCarryTheRowsMarks)
{
    const TDateTime now = todoTestNow();
    TToDo *todo = add(QStringLiteral("Withnotes"));
    todo->SetText(QStringLiteral("Remember the harbour key"));
    addColumns(*todoView, {306, 399});
    const struct
    {
        int completion;
        // Due moments are set relative to one reading of the clock: a minute ago counts as
        // overdue, an hour ahead does not. A finished to-do carries the done mark and no overdue
        // mark.
        TDateTime end;
        bool dontStrike;
        bool notesShown;
        QString html;
    } cases[] = {
        {100, 0, true, true,
         QStringLiteral("<!--done--><!--dontstrike-->Withnotes<br><i>Remember the harbour key</i>")},
        {100, 0, false, true, QStringLiteral("<!--done-->Withnotes<br><i>Remember the harbour key</i>")},
        {50, now - 1.0 / 1440, false, true,
         QStringLiteral("<!--overdue-->Withnotes<br><i>Remember the harbour key</i>")},
        {50, now + 1.0 / 24, false, false, QStringLiteral("Withnotes")},
    };
    for (const auto &c : cases) {
        todo->SetCompletion(c.completion);
        todo->SetEndTime(c.end);
        Settings::ToDos.DontStrike = c.dontStrike;
        // Column 399 never prints as a column of its own; its visibility decides whether the notes
        // follow the subject in italics. Hidden, as in the last case, the text is the subject
        // alone.
        todoView->Fields().FindField(399)->SetVisible(c.notesShown);
        // The same now that built the table is passed in, so the time the test takes cannot move a
        // row across the overdue limit.
        EXPECT_EQ(FormattedSubjectAndNotesHtml(*todo, *todoView, now), c.html) << c.html.toStdString();
    }

    // Printed: the notes column gives the subject cell the rich text, grey and struck when done.
    todo->SetCompletion(100);
    // The loop left an end time an hour ahead and the notes hidden. The state is set again in
    // full, so the printed part does not depend on which case came last.
    todo->SetEndTime(0);
    Settings::ToDos.DontStrike = false;
    todoView->Fields().FindField(399)->SetVisible(true);
    const QString pdf = print(QStringLiteral("notes"));
    EXPECT_EQ(wordsOf(pdf, QStringLiteral("Withnotes")).size(), 1u);
    EXPECT_EQ(wordsOf(pdf, QStringLiteral("harbour")).size(), 1u);
    // Points into the engine's prepared page, which owns the document. It may be used only until
    // the next print.
    const QTextDocument *document = nullptr;
    for (const TPreparedItem &item : engine->Pages().front().Items)
        if (item.Kind == TObjectKind::RichText && item.Document &&
            item.Document->toPlainText().contains(QLatin1String("Withnotes")))
            document = item.Document.get();
    ASSERT_NE(document, nullptr);
    // QTextCursor accepts only a non-const document, hence the cast. The cursor is used for
    // reading formats and changes nothing.
    QTextCursor cursor(const_cast<QTextDocument *>(document));
    // charFormat() describes the character before the cursor. Two places past the start of the
    // word is therefore safely inside it and reads the format of its second letter; a cursor right
    // at the start could report the text before it.
    cursor.setPosition(int(document->toPlainText().indexOf(QLatin1String("Withnotes"))) + 2);
    EXPECT_TRUE(cursor.charFormat().fontStrikeOut());
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(0x80, 0x80, 0x80));
}

TEST_F(ToDoPrint, PageNumberOnlyOnTheListReport)
{
    // A due day that is not the 1st, so the section title holds no word "1".
    TDateTime due = std::floor(todoTestNow()) + 3;
    // Run on 28 September, three days ahead is 1 October, so the date moves on to the 2nd. Days
    // such as 11 or 21 do no harm because whole words are compared.
    if (qrvl::DateOf(due).day() == 1)
        ++due;
    add(QStringLiteral("Numbered"))->SetDueDate(due);
    addColumns(*todoView, {306});
    Settings::ToDos.PrintPageNum = true;
    const struct
    {
        // 0 prints the plain list and 2 the due-date sections. PrintPageNum is on for both, yet
        // only the plain list shows the number.
        int dateMode;
        bool numbered;
    } cases[] = {{0, true}, {2, false}};
    for (const auto &c : cases) {
        todoView->SetDateMode(c.dateMode);
        const QString pdf = print(QStringLiteral("numbered%1").arg(c.dateMode));
        // Proves that the row was printed, so a missing "1" in the second case cannot come from an
        // empty page.
        ASSERT_EQ(wordsOf(pdf, QStringLiteral("Numbered")).size(), 1u) << c.dateMode;
        EXPECT_EQ(wordsOf(pdf, QStringLiteral("1")).size(), c.numbered ? 1u : 0u) << c.dateMode;
    }
}

TEST_F(ToDoPrint, DueDateSectionsGroupByDayWithOverdueFirst)
{
    // The clock is read once, so all dates below are relative to the same moment. Just after
    // midnight "Hourago" falls on yesterday, which still belongs under overdue.
    const TDateTime now = todoTestNow(), today = std::floor(now);
    add(QStringLiteral("Yesterwhole"))->SetDueDate(today - 1);
    add(QStringLiteral("Hourago"))->SetEndTime(now - 1.0 / 24);
    add(QStringLiteral("Todaywhole"))->SetDueDate(today);
    add(QStringLiteral("Tomorrowone"))->SetDueDate(today + 1);
    // A time of day, here 15:00 or 0.625 of a day, must not open a section of its own: this to-do
    // shares tomorrow's with the whole-day one.
    add(QStringLiteral("Tomorrowtwo"))->SetEndTime(today + 1 + EncodeTime(15, 0));
    const QDate nextYear = QDate::currentDate().addYears(1);
    // 10 March of next year can be neither today nor tomorrow, even on 31 December, so it is sure
    // to make a third dated section and a title that shows its year.
    add(QStringLiteral("Nextyear"))->SetDueDate(qrvl::DateToDateTime(QDate(nextYear.year(), 3, 10)));
    add(QStringLiteral("Nodate"));
    TToDo *done = add(QStringLiteral("Doneone"));
    done->SetCompletion(100);
    addColumns(*todoView, {306, 305});
    todoView->SetDateMode(2);

    const QString pdf = print(QStringLiteral("sections"));
    ASSERT_FALSE(pdf.isEmpty());
    keepFirstPage(pdf, QStringLiteral("reports_todo_sections"));

    // The days: today, tomorrow (two to-dos, one section), next year; nothing for the past ones.
    ASSERT_EQ(dm->FSectionDates.size(), 3u);
    // Sections are keyed by whole day numbers. Only three of the six sections have a date;
    // overdue, undated and finished to-dos are gathered in sections without one.
    EXPECT_EQ(dm->FSectionDates[0], int(today));
    EXPECT_EQ(dm->FSectionDates[1], int(today) + 1);
    const QLocale locale;
    // Builds a title as the report should: three spaces, prefix, day in the locale's names, and
    // the year only when asked for, all in capitals. Tomorrow's title needs the year only when the
    // test runs on 31 December.
    const auto title = [&](const QString &prefix, const QDate &d, bool year) {
        QString t = prefix + locale.toString(d, QStringLiteral("dddd, MMMM d"));
        if (year)
            t += QStringLiteral(", ") + QString::number(d.year());
        return (QStringLiteral("   ") + t).toUpper();
    };
    const QDate todayDate = QDate::currentDate();
    const QStringList expected = {
        (QStringLiteral("   ") + LangTextPart(1962, 0)).toUpper(),
        title(LangTextPart(1962, 1) + QStringLiteral(", "), todayDate, false),
        title(LangTextPart(1962, 2) + QStringLiteral(", "), todayDate.addDays(1),
              todayDate.addDays(1).year() != todayDate.year()),
        title(QString(), QDate(nextYear.year(), 3, 10), true),
        (QStringLiteral("   ") + LangTextPart(1962, 8)).toUpper(),
        (QStringLiteral("   ") + LangTextPart(1962, 9)).toUpper(),
    };
    const int rows = dm->DueDateSections.RangeEndCount;
    ASSERT_EQ(rows, 6);
    // In section order: two overdue, one today, two tomorrow, one next year, then one undated and
    // one finished to-do in the last two sections.
    const int counts[] = {2, 1, 2, 1, 1, 1};
    for (int row = 0; row < rows; ++row) {
        // GetValue reads the current record, so the data set is walked from its start to the
        // wanted row. DueDateSectionCount gets the row as an argument instead.
        dm->DueDateSections.First();
        for (int i = 0; i < row; ++i)
            dm->DueDateSections.Next();
        EXPECT_EQ(dm->DueDateSections.GetValue(QStringLiteral("Name")).toString(), expected[row]) << row;
        EXPECT_EQ(dm->DueDateSectionCount(row), counts[row]) << row;
    }

    // In the PDF each to-do stands below its own section's title and above the next one's.
    const auto firstWordTop = [&](const QString &text) {
        const auto words = wordsOf(pdf, text);
        return words.empty() ? -1.0 : words.front().box.top();
    };
    const double overdue = firstWordTop(LangTextPart(1962, 0).toUpper());
    // The comma directly follows the prefix in the title, so it is part of the word in the PDF.
    // The overdue title has no date behind it and is looked up without one.
    const double todayTitle = firstWordTop(LangTextPart(1962, 1).toUpper() + QLatin1Char(','));
    const double tomorrowTitle = firstWordTop(LangTextPart(1962, 2).toUpper() + QLatin1Char(','));
    // A word that is not found has the top -1. Requiring a positive first value and then rising
    // ones shows that all three titles are there and in order.
    ASSERT_GT(overdue, 0);
    ASSERT_GT(todayTitle, overdue);
    ASSERT_GT(tomorrowTitle, todayTitle);
    for (const char *name : {"Yesterwhole", "Hourago"}) {
        const auto words = wordsOf(pdf, QString::fromLatin1(name));
        ASSERT_EQ(words.size(), 1u) << name;
        EXPECT_GT(words.front().box.top(), overdue) << name;
        EXPECT_LT(words.front().box.top(), todayTitle) << name;
    }
    const double todayRow = firstWordTop(QStringLiteral("Todaywhole"));
    EXPECT_GT(todayRow, todayTitle);
    EXPECT_LT(todayRow, tomorrowTitle);
    for (const char *name : {"Tomorrowone", "Tomorrowtwo", "Nextyear", "Nodate", "Doneone"})
        EXPECT_EQ(wordsOf(pdf, QString::fromLatin1(name)).size(), 1u) << name;
}

TEST_F(ToDoPrint, SectionLevelCountsOnlyAncestorsInTheSameSection)
{
    const TDateTime today = std::floor(todoTestNow());
    TToDo *parent = add(QStringLiteral("Parentlate"));
    parent->SetDueDate(today + 5);
    TToDo *sameDay = add(QStringLiteral("Childsame"), parent);
    sameDay->SetDueDate(today + 5);
    TToDo *otherDay = add(QStringLiteral("Childother"), parent);
    otherDay->SetDueDate(today + 6);
    addColumns(*todoView, {306});
    todoView->SetViewMode(1);
    todoView->SetDateMode(2);
    // No report is printed here, so the test sets the view on dm and collects the sections itself
    // before reading any values.
    dm->FToDoView = todoView.get();
    dm->CollectDueDateSections(todoView.get());
    ASSERT_EQ(dm->FSectionDates.size(), 2u);
    // Puts both data sets on the wanted records, since Level and Visible depend on the current
    // section as well as the current to-do. Section 0 is the overdue one, so the first date is
    // section 1 even when nothing is overdue.
    const auto levelIn = [&](TToDo *todo, int section) {
        dm->DueDateSections.First();
        for (int i = 0; i < section; ++i)
            dm->DueDateSections.Next();
        dm->ToDos.RangeEndCount = todoView->ToDos().Count();
        dm->ToDos.First();
        // RecNo is the index into the view's list. Eof depends on RangeEndCount, which is why that
        // is set to the list's length just before.
        while (!dm->ToDos.Eof() && todoView->ToDos().Get(dm->ToDos.RecNo()) != todo)
            dm->ToDos.Next();
        return std::pair{dm->ToDosGetValue(QStringLiteral("Level")).toInt(),
                         dm->ToDosGetValue(QStringLiteral("Visible")).toBool()};
    };
    EXPECT_EQ(levelIn(sameDay, 1), std::pair(1, true));
    // The parent is due a day earlier and stands in section 1, so in section 2 this child has no
    // ancestor above it and moves to the left edge.
    EXPECT_EQ(levelIn(otherDay, 2), std::pair(0, true));
    // Asked in its parent's section, the child has level 1 but is not visible. Visibility is what
    // keeps it from being printed twice.
    EXPECT_EQ(levelIn(otherDay, 1), std::pair(1, false));
    EXPECT_EQ(levelIn(parent, 1), std::pair(0, true));
}

TEST_F(ToDoPrint, OrganiserPagesCarryTheMarginTextsOnEveryPage)
{
    // Names run from Row00 to Row89. Ninety rows are enough to need a second page, which is
    // checked below, because margin texts on a single page would prove little.
    for (int i = 0; i < 90; ++i)
        add(QStringLiteral("Row%1").arg(i, 2, 10, QLatin1Char('0')));
    addColumns(*todoView, {306, 313});
    for (const int layout : {0, 1, 2}) {
        SCOPED_TRACE(layout);
        const QString pdf = print(QStringLiteral("organiser%1").arg(layout), layout);
        ASSERT_FALSE(pdf.isEmpty());
        int rows = 0, margins = 0;
        for (const qrvltest::PdfWord &word : qrvltest::pdfWords(pdf)) {
            rows += word.text.startsWith(QLatin1String("Row"));
            margins += word.text == QLatin1String("Printout");
        }
        EXPECT_EQ(rows, 90);
        const int pages = pageCount(pdf);
        EXPECT_GE(pages, 2);
        // The margin word appears once per page in layouts 1 and 2, and not at all in layout 0.
        EXPECT_EQ(margins, layout == 0 ? 0 : pages);
    }
}

TEST_F(ToDoPrint, EveryRowStandsAtItsLevelWhateverItsStateAndPlace)
{
    const struct
    {
        const char *title;
        int level;
        // A parent must come earlier in the table, because it is looked up among the to-dos
        // already made. "Grandchild" has parent 2, the finished "Donechild", so a done parent must
        // not change its child's level.
        int parent; // index of the parent row, -1 for none
        bool done;
    } rows[] = {{"Parentrow", 0, -1, false}, {"Openchild", 1, 0, false}, {"Donechild", 1, 0, true},
                {"Grandchild", 2, 2, false}, {"Secondtop", 0, -1, true}, {"Laterchild", 1, 4, true},
                {"Lastchild", 1, 4, false}};
    std::vector<TToDo *> made;
    for (const auto &row : rows) {
        TToDo *todo =
            add(QString::fromLatin1(row.title), row.parent < 0 ? nullptr : made[size_t(row.parent)]);
        todo->SetCompletion(row.done ? 100 : 0);
        // The same priority for all rows gives each one an icon, which the count at the end of the
        // test relies on.
        todo->SetPriority(1);
        made.push_back(todo);
    }
    todoView->SetViewMode(1);
    addColumns(*todoView, {302, 306, 304});
    // The subject as the first column, whose tag has no left edge, and after the priority icons.
    for (const bool icons : {false, true}) {
        SCOPED_TRACE(icons);
        // Exactly one of the two columns is visible. Without icons the subject comes first and the
        // due-side column 304 follows; with icons column 302 stands before the subject.
        todoView->Fields().FindField(302)->SetVisible(icons);
        todoView->Fields().FindField(304)->SetVisible(!icons);
        const QString name = QStringLiteral("reports_todo_levels_%1").arg(icons);
        const QString pdf = print(name);
        // At 72 dots per inch one pixel is one point, so boxes from the PDF can be used on the
        // picture without conversion.
        const QImage page = qrvltest::keepFirstPage(pdf, name, 72);
        ASSERT_FALSE(page.isNull());
        const double base = leftOf(pdf, QStringLiteral("Parentrow"));
        ASSERT_GT(base, 0);
        for (const auto &row : rows) {
            const auto words = wordsOf(pdf, QString::fromLatin1(row.title));
            ASSERT_EQ(words.size(), 1u) << row.title;
            const QRectF box = words.front().box;
            EXPECT_NEAR(box.left() - base, row.level * 12 * 0.75, 0.5) << row.title;
            // The row's ink in the subject cell starts where its text does: nothing drawn further left.
            if (row.level > 0)
                EXPECT_EQ(qrvltest::inkInside(
                              page,
                              QRectF(base - 0.5, box.top() + 2, box.left() - base - 0.5, box.height() - 4),
                              72),
                          0)
                    << row.title;
            // The counterpart of the check above: the word's own box must hold ink, so an empty
            // strip cannot be the result of a blank picture or wrong coordinates.
            EXPECT_GT(qrvltest::inkInside(page, box, 72), 20) << row.title;
        }
        // Each row's priority icon stands where the first row's does.
        const double firstTop = wordsOf(pdf, QStringLiteral("Parentrow")).front().box.top();
        std::vector<double> lefts;
        // Item positions are in report units and the word's top is in points, hence the factor
        // 0.75. Pictures more than 5 points above the first row's text are left out.
        for (const TPreparedItem &item : engine->Pages().front().Items)
            if (item.Kind == TObjectKind::Picture && !item.Picture.isNull() &&
                item.Rect.top() * 0.75 > firstTop - 5)
                lefts.push_back(item.Rect.left());
        EXPECT_EQ(lefts.size(), icons ? std::size(rows) : 0u);
        for (const double left : lefts)
            EXPECT_DOUBLE_EQ(left, lefts.front());
    }
}

TEST_F(ToDoPrint, NarrowColumnHeadingsStayAboveTheFirstRow)
{
    add(QStringLiteral("Firstrow"));
    add(QStringLiteral("Secondrow"));
    addColumns(*todoView, {306, 318, 321});
    const QString pdf = print(QStringLiteral("headings"));
    const QImage page = qrvltest::keepFirstPage(pdf, QStringLiteral("reports_todo_headings"), 72);
    ASSERT_FALSE(page.isNull());
    // Scales both corners by 0.75, so position and size change together and item boxes can be
    // compared with PDF words.
    const auto toPoints = [](const QRectF &r) { return QRectF(r.topLeft() * 0.75, r.bottomRight() * 0.75); };
    const auto firstRow = wordsOf(pdf, QStringLiteral("Firstrow"));
    ASSERT_EQ(firstRow.size(), 1u);
    const double rowTop = firstRow.front().box.top();
    // The first row's cells of the two narrow columns: each holds its "No" and nothing else.
    std::vector<QRectF> cells;
    std::vector<QRectF> headings;
    for (const TPreparedItem &item : engine->Pages().front().Items) {
        if (item.Kind != TObjectKind::Memo)
            continue;
        const QRectF box = toPoints(item.Rect);
        // A heading is recognised by its background colour and a width below 50 units, which
        // leaves out the wide subject heading. A cell is recognised by its "No" and by crossing
        // the top of the first row's text.
        if (item.Color == QColor(0xEC, 0xE9, 0xD8) && item.Rect.width() < 50)
            headings.push_back(box);
        else if (item.Lines.join(QString()) == QLatin1String("No") && box.top() < rowTop + 2 &&
                 box.bottom() > rowTop)
            cells.push_back(box);
    }
    ASSERT_EQ(headings.size(), 2u);
    ASSERT_EQ(cells.size(), 2u);
    // Headings are shrunk by half a point on each side, so one that merely touches the cell below
    // does not count as overlapping.
    for (const QRectF &heading : headings)
        for (const QRectF &cell : cells)
            EXPECT_FALSE(heading.adjusted(0.5, 0.5, -0.5, -0.5).intersects(cell))
                << heading.bottom() << " over " << cell.top();
    const auto no = wordsOf(pdf, QStringLiteral("No"));
    for (const QRectF &cell : cells) {
        // Two points are cut off on each side to keep the cell's frame out of the ink count.
        const QRectF inside = cell.adjusted(2, 2, -2, -2);
        int own = 0;
        // Adds up the ink of the cell's own "No". The word's box is widened by a point to catch
        // edge pixels, then clipped to the same area the total is taken from.
        for (const qrvltest::PdfWord &word : no)
            if (inside.intersects(word.box))
                own += qrvltest::inkInside(page, word.box.adjusted(-1, -1, 1, 1).intersected(inside), 72);
        EXPECT_GT(own, 0);
        // If the whole area holds more ink than its own word, something else was drawn into the
        // cell. The check before it rules out that both counts are zero.
        EXPECT_EQ(qrvltest::inkInside(page, inside, 72), own) << "heading ink in the first row's cell";
    }
}
