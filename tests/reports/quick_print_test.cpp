// The quick print from a real database: the HTML block of each kind of item (events, to-dos,
// contacts, password entries) as a table of cases, the texts beside the markup escaped, and the
// whole report printed to PDF and read back.

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "items/modules/reminders.h"
#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/pass_entries.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/contact_views.h"
#include "items/views/task_view.h"
#include "items/views/todo_view.h"
#include "items/views/trash_views.h"
#include "reports/engine/report_engine.h"
#include "reports/reports_dm.h"
#include "tests/items/fresh_database.h"
#include "tests/reports/engine/pdf_words.h"
#include "tests/reports/report_print_support.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <functional>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// Gives each test a fresh database, a known page setup and a TReportsDM. Tests may change the
// task, to-do and page settings freely, because SetUp copies these sections and TearDown puts them
// back.
class QuickPrintTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        ASSERT_TRUE(fresh);
        // Whole sections are copied, before anything below changes them, as Settings is shared by
        // all tests of the process.
        m_tasks = Settings::Tasks;
        m_todos = Settings::ToDos;
        m_pageSetup = Settings::PageSetup;
        // The margin filter in words() counts on these ten millimetres.
        qrvltest::useA4WithTenMillimetreMargins();
        dm = std::make_unique<TReportsDM>();
    }
    void TearDown() override
    {
        // The module goes first, while the settings and the database it was used with are still in
        // place.
        dm.reset();
        Settings::Tasks = m_tasks;
        Settings::ToDos = m_todos;
        Settings::PageSetup = m_pageSetup;
        FreshDatabaseTest::TearDown();
    }
    // An event view with just the given columns, in that order, and no events yet. It is built on
    // the fixture's database, so a test must drop it before TearDown; a local variable does.
    std::unique_ptr<TTaskView> events(const std::vector<qint32> &columns)
    {
        auto view = std::make_unique<TTaskView>(fresh.get());
        for (const qint32 id : columns)
            view->Fields().AddNew()->SetidField(id);
        return view;
    }
    // Takes the view through the whole chain: the report is built from it, the engine lays it out
    // into pages and these are exported. Returns the file's path, or an empty string when the
    // export fails. Use a different name for each PDF of a test, or the later one takes the
    // earlier one's path.
    QString pdfOf(TView *view, const QString &name)
    {
        TReport report;
        dm->BuildContentReport(report, view);
        TReportEngine engine(report);
        engine.Prepare();
        const QString pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
        return ExportPreparedPagesToPdf(engine.Pages(), pdf) ? pdf : QString();
    }
    // The words a reader sees: a block split over two pages is drawn again on the second, shifted
    // up and clipped to the printed area, so the lines already printed stand above its top margin.
    static QStringList words(const QString &pdf)
    {
        // Ten millimetres in PDF points: 10 * 72 / 25.4 is about 28.3. With the slack of 2 below,
        // words whose box starts at 26.3 or lower on the page are kept.
        const double margin = 10 * 72 / 25.4;
        QStringList out;
        for (const qrvltest::PdfWord &w : qrvltest::pdfWords(pdf))
            if (w.box.top() >= margin - 2)
                out << w.text;
        return out;
    }

    std::unique_ptr<TReportsDM> dm;

private:
    // Removes the exported PDFs together with the fixture.
    QTemporaryDir m_dir;
    Settings::TTasksSection m_tasks;
    Settings::TToDosSection m_todos;
    Settings::TPageSetupSection m_pageSetup;
};

} // namespace

TEST_F(QuickPrintTest, EventTitlesShowCompletionAndPriorityAsMarkup)
{
    // Full completion greys the title and strikes it through, and DontStrike drops only the
    // strike. At 50 percent the title stays plain. Priority never touches the title; it shows in a
    // line of its own, with a mark and colour chosen by its value.
    const struct
    {
        int completion, priority;
        bool dontStrike;
        const char *title;        // the title line
        const char *priorityLine; // empty: no priority line
    } cases[] = {
        {100, 0, false, "<b><s><font color=gray>Done</font></s></b><br>", ""},
        {100, 0, true, "<b><font color=gray>Done</font></b><br>", ""},
        {0, -3, false, "<b>Done</b><br>", "<b><font color=gray>?</font></b>"},
        {0, 3, false, "<b>Done</b><br>", "<b><font color=red>!!</font></b>"},
        {50, -1, false, "<b>Done</b><br>", "<b><font color=green>\u2193</font></b>"},
    };
    auto view = events({202, 206, 211});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // Set before the text is built below, as the same view serves every case.
        Settings::Tasks.DontStrike = c.dontStrike;
        // Without this the earlier case's event would stay at index 0, the one printed below.
        view->Tasks().Clear();
        TTask *task = view->Tasks().AddNew();
        task->SetTitle(QStringLiteral("Done"));
        task->SetStartTime(EncodeDate(2026, 5, 4) + EncodeTime(9, 0));
        task->SetEndTime(EncodeDate(2026, 5, 4) + EncodeTime(10, 0));
        task->SetCompletion(c.completion);
        task->SetPriority(c.priority);
        const QString html = dm->QuickPrintItemText(view.get(), 0);
        EXPECT_TRUE(html.startsWith(QString::fromUtf8(c.title))) << html.toStdString();
        const QString caption = view->GetFieldName(202).toHtmlEscaped() + QStringLiteral(": ");
        // Priority 0 must leave out the caption too, not just the mark, so the other branch looks
        // for the caption alone.
        if (*c.priorityLine)
            EXPECT_TRUE(html.contains(caption + QString::fromUtf8(c.priorityLine) + QStringLiteral("<br>")))
                << html.toStdString();
        else
            EXPECT_FALSE(html.contains(caption)) << html.toStdString();
        // Two breaks close the block, which leaves an empty line before the next item.
        EXPECT_TRUE(html.endsWith(QStringLiteral("<br><br>"))) << html.toStdString();
    }
}

TEST_F(QuickPrintTest, PlainTextsBesideTheMarkupAreEscaped)
{
    auto view = events({206, 211, 218});
    TTask *task = view->Tasks().AddNew();
    task->SetTitle(QStringLiteral("Review"));
    task->SetLocation(QStringLiteral("R&D <lab>"));
    task->SetTags(QStringLiteral("a<b"));
    task->SetStartTime(EncodeDate(2026, 5, 4) + EncodeTime(9, 0));
    task->SetEndTime(EncodeDate(2026, 5, 4) + EncodeTime(10, 0));
    const QString html = dm->QuickPrintItemText(view.get(), 0);
    // The location must reach the HTML escaped. Left raw, "<lab>" would be taken for a tag and
    // vanish from the print.
    EXPECT_TRUE(html.contains(QStringLiteral("R&amp;D &lt;lab&gt;<br>"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<lab>"))) << html.toStdString();
    // The title column is the title line: it is not repeated as a column line.
    EXPECT_EQ(html.count(QStringLiteral("Review")), 1) << html.toStdString();
    // And the PDF shows the texts as typed.
    const QString pdf = pdfOf(view.get(), QStringLiteral("escaped"));
    // An empty path means the export failed, and there would be nothing to read.
    ASSERT_FALSE(pdf.isEmpty());
    const QStringList printed = words(pdf);
    // Either spelling passes, as the words read back from the PDF may themselves still be escaped.
    EXPECT_TRUE(printed.contains(QStringLiteral("R&amp;D")) || printed.contains(QStringLiteral("R&D")))
        << printed.join(u' ').toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("&lt;lab&gt;")) || printed.contains(QStringLiteral("<lab>")))
        << printed.join(u' ').toStdString();
}

// Follows one to-do through the states that decide its title's look: overdue, due later, without a
// due date, and completed.
TEST_F(QuickPrintTest, OverdueToDosAreRedAndCompletedOnesGrey)
{
    TToDoView view(fresh.get(), TToDoView::ModuleView);
    view.Fields().AddNew()->SetidField(306);
    // Taken once, so that all due times are offsets in days from the same moment: 1.0 / 24 is one
    // hour. The offsets are wide enough that the test's own running time does not change a case.
    const TDateTime now = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    // Completion wins over lateness: the last two are a day past due and still grey, not red. An
    // end of 0 stands for no due date and can't be overdue.
    const struct
    {
        TDateTime end;
        int completion;
        bool dontStrike;
        const char *title;
    } cases[] = {
        {now - 1.0 / 24, 0, false, "<b><font color=red>Pay</font></b><br>"},
        {now + 2, 0, false, "<b>Pay</b><br>"},
        {0, 0, false, "<b>Pay</b><br>"},
        {now - 1, 100, true, "<b><font color=gray>Pay</font></b><br>"},
        {now - 1, 100, false, "<b><s><font color=gray>Pay</font></s></b><br>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        Settings::ToDos.DontStrike = c.dontStrike;
        view.ToDos().Clear();
        TToDo *todo = view.ToDos().AddNew();
        todo->SetTitle(QStringLiteral("Pay"));
        todo->SetEndTime(c.end);
        todo->SetCompletion(c.completion);
        const QString html = dm->QuickPrintItemText(&view, 0);
        EXPECT_TRUE(html.startsWith(QString::fromUtf8(c.title))) << html.toStdString();
        // No start and no due date: no period line for a to-do.
        const QString period = LangTextPart(848, 0) + QStringLiteral(": ");
        // The start is never set here, so a due date alone must be enough to bring the period
        // line.
        EXPECT_EQ(html.contains(period), c.end != 0) << html.toStdString();
    }
}

TEST_F(QuickPrintTest, AContactsAddressPrintsAsOneBlockWhereItsGroupStarts)
{
    TContactView view(fresh.get(), false, false);
    // The columns come from the default layout here, where the event tests add theirs by hand.
    view.Load(DefaultLayout);
    TContact *contact = view.Contacts().AddNew();
    contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Jane"));
    contact->SetFieldByID(ContactField::HomeCountry, QStringLiteral("Leeds"));
    contact->SetFieldByID(ContactField::HomeStreet, QStringLiteral("Mill Lane"));
    contact->SetFieldByID(ContactField::Company, QStringLiteral("Acme & Sons"));
    contact->SetTags(QStringLiteral("work"));
    contact->SetNotesHTML(QStringLiteral("Call <i>after</i> six"));
    const QString html = dm->QuickPrintItemText(&view, 0);
    const QStringList lines = html.split(QStringLiteral("<br>"));
    // Index of the first line that ends with a caption's colon and exactly this text, or -1.
    // Splitting at the breaks makes neighbouring printed lines neighbouring indexes.
    const auto lineOf = [&](const QString &text) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].endsWith(QStringLiteral(": ") + text))
                return i;
        return -1;
    };
    const int street = lineOf(QStringLiteral("Mill Lane")), city = lineOf(QStringLiteral("Leeds"));
    // Both lines must exist before their distance is taken: a missing one gives -1, which next to
    // index 0 would pass as adjacent.
    ASSERT_GE(street, 0) << html.toStdString();
    ASSERT_GE(city, 0) << html.toStdString();
    // Each part is printed once, not again for every address column of the layout.
    EXPECT_EQ(html.count(QStringLiteral("Leeds")), 1);
    EXPECT_EQ(html.count(QStringLiteral("Mill Lane")), 1);
    // The parts of one address stand together.
    EXPECT_EQ(std::abs(city - street), 1) << html.toStdString();
    // The search text is the escaped form, since lineOf looks at the raw HTML.
    EXPECT_GE(lineOf(QStringLiteral("Acme &amp; Sons")), 0) << html.toStdString();
    EXPECT_GE(lineOf(QStringLiteral("work")), 0) << html.toStdString();
    // Notes are HTML already and go in as they are: escaping them would print the italic tags as
    // text. They start on a new line below their caption.
    EXPECT_TRUE(html.contains(LangText(123) + QStringLiteral(":<br>Call <i>after</i> six<br>")))
        << html.toStdString();
    EXPECT_TRUE(html.endsWith(QStringLiteral("<br><br>")));
}

TEST_F(QuickPrintTest, PasswordEntriesPrintTheirColumnsTagsAndNotesWithoutTheSecret)
{
    TPassEntryView view(fresh.get());
    view.Load(DefaultLayout);
    TPassEntry *entry = view.PassEntries().AddNew();
    entry->SetFieldByID(801, QStringLiteral("Shop"));
    entry->SetFieldByID(802, QStringLiteral("ann"));
    // Field 803 holds the secret. It is filled so that the check below can fail if its value ever
    // reaches the print.
    entry->SetFieldByID(803, QStringLiteral("hunter2"));
    entry->SetTags(QStringLiteral("web"));
    entry->SetNotesHTML(QStringLiteral("Two <b>factor</b>"));
    const QString html = dm->QuickPrintItemText(&view, 0);
    // The field's name is the caption, followed by the value and a break.
    EXPECT_TRUE(html.contains(view.GetFieldName(801) + QStringLiteral(": Shop<br>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(view.GetFieldName(802) + QStringLiteral(": ann<br>"))) << html.toStdString();
    // Looks for the value and not for a caption, so it holds wherever in the block the secret
    // might turn up.
    EXPECT_FALSE(html.contains(QStringLiteral("hunter2"))) << html.toStdString();
    EXPECT_TRUE(html.contains(LangText(225) + QStringLiteral(": web<br>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(LangText(123) + QStringLiteral(":<br>Two <b>factor</b><br>")))
        << html.toStdString();
}

// Prints forty events over several pages and reads their order back, then prints a view whose kind
// of item the report doesn't handle.
TEST_F(QuickPrintTest, EveryItemPrintsInListOrderAndOtherViewsPrintNothing)
{
    auto view = events({206, 211});
    // The events are written through a list of their own and then loaded into the view by ID, so
    // the print works on what the database returns.
    TTaskList stored(fresh.get(), false);
    for (int i = 0; i < 40; ++i) {
        TTask *task = stored.AddNew();
        // Padded to two digits and without a space, so each title is a single word in the PDF,
        // such as "Meet07".
        task->SetTitle(QStringLiteral("Meet%1").arg(i, 2, 10, QLatin1Char('0')));
        task->SetLocation(QStringLiteral("Room%1").arg(i));
        // One event a day, from 1 June to 10 July, so the order by start time and the order of
        // creation are the same.
        task->SetStartTime(EncodeDate(2026, 6, 1) + i + EncodeTime(9, 0));
        task->SetEndTime(EncodeDate(2026, 6, 1) + i + EncodeTime(10, 0));
        task->SetTextHTML(QStringLiteral("Agenda item %1").arg(i));
    }
    // Must come before the view's Load, which reads the events from the database.
    stored.Store(false);
    view->Tasks().Load(stored.GetID());
    ASSERT_EQ(view->Tasks().Count(), 40);
    const QString pdf = pdfOf(view.get(), QStringLiteral("events"));
    ASSERT_FALSE(pdf.isEmpty());
    // More than one page is needed to show that the order holds across a page break.
    EXPECT_GE(qrvltest::pdfInfo(pdf, QStringLiteral("Pages")).toInt(), 2);
    QStringList titles;
    // The words function drops lines drawn again above the top margin, so a title in a split block
    // is not counted twice.
    for (const QString &w : words(pdf))
        if (w.startsWith(QLatin1String("Meet")))
            titles << w;
    QStringList expected;
    for (int i = 0; i < 40; ++i)
        expected << QStringLiteral("Meet%1").arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(titles, expected);
    // The notes hold this word once each, so 40 means that no event lost or repeated its notes.
    EXPECT_EQ(words(pdf).count(QStringLiteral("Agenda")), 40);

    EXPECT_FALSE(qrvltest::keepFirstPage(pdf, QStringLiteral("reports_quick_print")).isNull());

    // A view of another kind: only the page number is printed.
    TTrashView trash(fresh.get(), 7);
    const QString empty = pdfOf(&trash, QStringLiteral("trash"));
    ASSERT_FALSE(empty.isEmpty());
    EXPECT_EQ(words(empty), QStringList({QStringLiteral("1")}));
}

TEST_F(QuickPrintTest, EachReminderPrintsALineOfItsOwn)
{
    const TDateTime start = EncodeDate(2026, 5, 4) + EncodeTime(9, 0);
    // At 8:45 and 8:00 for the start at 9:00.
    const TDateTime reminders[] = {start - EncodeTime(0, 15), start - EncodeTime(1, 0)};
    // The local variable hides the method of the same name, hence the explicit this.
    auto events = this->events({206, 216});
    TTask *task = events->Tasks().AddNew();
    task->SetTitle(QStringLiteral("Call"));
    task->SetStartTime(start);
    task->SetEndTime(start + EncodeTime(0, 30));
    TToDoView todos(fresh.get(), TToDoView::ModuleView);
    todos.Fields().AddNew()->SetidField(316);
    TToDo *todo = todos.ToDos().AddNew();
    todo->SetTitle(QStringLiteral("Call"));
    todo->SetEndTime(start);
    // Both items get the same times, so the two cases differ only in how a reminder is worded.
    for (const TDateTime time : reminders) {
        task->Reminders().AddNew()->SetTime(time);
        todo->Reminders().AddNew()->SetTime(time);
    }
    const struct
    {
        // Not owned: both views are locals declared above and outlive the table.
        TView *view;
        qint32 column;
        std::function<QString(TDateTime)> text;
    } cases[] = {
        // Events: how long before the start; to-dos: the reminder's own date and time.
        {events.get(), 216, [start](TDateTime t) { return IntervalToText(t, start, false); }},
        {&todos, 316,
         [](TDateTime t) { return QLocale().toString(qrvl::DateTimeToQDateTime(t), QLocale::ShortFormat); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        const QString html = dm->QuickPrintItemText(c.view, 0);
        const QString caption = c.view->GetFieldName(c.column).toHtmlEscaped() + QStringLiteral(": ");
        // The caption is repeated for each reminder; a single line listing both would count only
        // once.
        EXPECT_EQ(html.count(caption), 2) << html.toStdString();
        for (const TDateTime time : reminders) {
            // An empty text would reduce the next check to the caption followed by a break.
            ASSERT_FALSE(c.text(time).trimmed().isEmpty());
            EXPECT_TRUE(html.contains(caption + c.text(time).toHtmlEscaped() + QStringLiteral("<br>")))
                << html.toStdString();
        }
    }
}
