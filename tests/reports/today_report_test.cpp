// The Today report: its columns by enabled module as a table of the built design, then events,
// to-dos, mail folders and anniversaries of a real database printed to a PDF, read back with
// pdftotext and from what the engine drew.

#include "reports/today_report.h"

#include "app/core/language.h"
#include "app/start/environment.h"
#include "items/modules/contact_dates.h"
#include "items/modules/contacts.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "tests/reports/item_print_fixture.h"

#include <QDateTime>
#include <QTextDocument>

#include <algorithm>

namespace {

using qrvl::EncodeTime;

// Enables exactly the modules asked for and puts the flags back afterwards.
class TodayModules
{
public:
    // The flags are copied in the initializer list, before the body overwrites them. Modules
    // without a parameter are switched on; note that mail is flag 5 and contacts flag 4, not in
    // parameter order.
    TodayModules(bool calendar, bool todos, bool mail, bool contacts) : m_saved(ModuleEnabled)
    {
        ModuleEnabled.fill(true);
        ModuleEnabled[1] = calendar;
        ModuleEnabled[2] = todos;
        ModuleEnabled[5] = mail;
        ModuleEnabled[4] = contacts;
    }
    // Being a destructor, this also runs when a failed ASSERT leaves the test early, so the next
    // test finds the flags as they were.
    ~TodayModules() { ModuleEnabled = m_saved; }

private:
    TModuleFlags m_saved;
};

// Compares the whole text, not a part of it, and returns the first match in page, band and object
// order, or null. The memo belongs to the report and must not be used after it.
const TMemoView *todayFindMemo(const TReport &report, const QString &text)
{
    for (const auto &page : report.Pages())
        for (const auto &band : page->Bands())
            for (const auto &object : band->Objects())
                if (auto *memo = dynamic_cast<const TMemoView *>(object.get()); memo && memo->Text == text)
                    return memo;
    return nullptr;
}

// The title of the column page whose footer holds the anniversaries; empty without them.
QString todayAnniversariesColumn(const TReport &report)
{
    // A subreport placed in a footer marks the column; the title is then taken from the first
    // header with objects on that same page. The cast relies on the first object of such a header
    // being a memo.
    for (const auto &page : report.Pages())
        for (const auto &band : page->Bands()) {
            if (band->Kind != TBandKind::Footer)
                continue;
            for (const auto &object : band->Objects())
                if (object->Kind == TObjectKind::Subreport)
                    for (const auto &header : page->Bands())
                        if (header->Kind == TBandKind::Header && !header->Objects().empty())
                            return static_cast<const TMemoView *>(header->Objects().front().get())->Text;
        }
    return {};
}

// Items with a document give its plain text; the others give their lines joined with blanks, so a
// caller can search a wrapped text as one string.
QString todayDrawnText(const TPreparedItem &item)
{
    return item.Document ? item.Document->toPlainText() : item.Lines.join(QLatin1Char(' '));
}

} // namespace

// Checks the column arithmetic first, then the report built from it, for the same set of modules.
// No print is made: widths, places and titles are read from the built design.
TEST(TodayColumns, WidthsLeftsSeparatorsAndWhereTheAnniversariesHang)
{
    const QString caption = QStringLiteral("[Captions.\"%1\"]");
    const struct
    {
        bool calendar, todos, mail, contacts;
        // Both in percent of the page. A left is the sum of the widths before it: 45, 30 and 25
        // start at 0, 45 and 75, and a separator stands at each left but the first.
        std::vector<int> widths, lefts;
        std::vector<QString> separators;
        // Tags hold a percentage and a correction in units. The to-do title keeps its W correction
        // of -21 even as the last column, as in the case without mail: L=60%+11;W=40%-21, while
        // the anniversaries there have -10.
        QString scheduleTag, toDoTag, mailTag, anniversariesUnder, anniversariesTag;
    } cases[] = {
        {true,
         true,
         true,
         true,
         {45, 30, 25},
         {0, 45, 75},
         {"L=45%;H=100%", "L=75%;H=100%"},
         "W=45%-10",
         "L=45%+11;W=30%-21",
         "L=75%+11;W=25%-10",
         caption.arg("Messages"),
         "L=75%+11;W=25%-10"},
        {false,
         true,
         true,
         false,
         {60, 40},
         {0, 60},
         {"L=60%;H=100%"},
         "",
         "L=0%+11;W=60%-21",
         "L=60%+11;W=40%-10",
         "",
         ""},
        {true,
         false,
         false,
         true,
         {100},
         {0},
         {},
         "W=100%-10",
         "",
         "",
         caption.arg("Shedule"),
         "L=0%+11;W=100%-10"},
        {true,
         true,
         false,
         true,
         {60, 40},
         {0, 60},
         {"L=60%;H=100%"},
         "W=60%-10",
         "L=60%+11;W=40%-21",
         "",
         caption.arg("ToDos"),
         "L=60%+11;W=40%-10"},
        {false,
         false,
         true,
         true,
         {100},
         {0},
         {},
         "",
         "",
         "L=0%+11;W=100%-10",
         caption.arg("Messages"),
         "L=0%+11;W=100%-10"},
        {false, false, false, true, {}, {}, {}, "", "", "", "", ""},
    };
    const Settings::TTodaySection saved = Settings::Today;
    // Date and page number would add objects of their own to the page, and the case without
    // columns counts its objects exactly.
    Settings::Today.PrintDate = Settings::Today.PrintPageNum = false;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "calendar " << c.calendar << ", to-dos " << c.todos << ", mail "
                                        << c.mail << ", contacts " << c.contacts);
        // Lives for one round of the loop, so the flags are restored before the next case sets its
        // own.
        TodayModules modules(c.calendar, c.todos, c.mail, c.contacts);
        const int count = int(c.widths.size());
        ASSERT_EQ(TodayColumnCount(), count);
        for (int column = 1; column <= count; ++column) {
            EXPECT_EQ(TodayColumnWidth(column), c.widths[size_t(column - 1)]) << "column " << column;
            EXPECT_EQ(TodayColumnLeft(column), c.lefts[size_t(column - 1)]) << "column " << column;
        }
        // Columns are numbered from 1; a number on either side of the range answers -1. Without
        // columns, 0 and 1 are both outside.
        EXPECT_EQ(TodayColumnWidth(0), -1);
        EXPECT_EQ(TodayColumnWidth(count + 1), -1);

        TReportsDM dm;
        TReport report;
        // The layout follows from the enabled modules alone, so no data is handed over. Without a
        // to-do view the view mode is expected to be -1.
        dm.BuildTodayReport(report, nullptr, nullptr, nullptr, nullptr, false);
        EXPECT_EQ(dm.FViewMode, -1);
        // The first page is the one that carries the columns; their contents hang on it as
        // subreports, one per column.
        const TReportPage *page = report.Pages().front().get();
        ASSERT_FALSE(page->IsSubreport);
        ASSERT_EQ(page->Bands().size(), 1u);
        std::vector<QString> separators, hidden;
        int subreports = 0;
        // Gathered in the order of the band, so the comparisons below check the sequence as well
        // as the contents.
        for (const auto &object : page->Bands().front()->Objects()) {
            if (object->Kind == TObjectKind::Line)
                separators.push_back(object->TagStr);
            if (!object->Visible)
                hidden.push_back(object->Name);
            subreports += object->Kind == TObjectKind::Subreport;
        }
        EXPECT_EQ(separators, c.separators);
        EXPECT_EQ(subreports, count);
        // The script's shapes of the columns left out stand hidden on the page.
        std::vector<QString> expectHidden;
        // Two columns have such a shape. Mail has none: the case with mail off and the other two
        // on expects nothing hidden.
        if (!c.calendar)
            expectHidden.push_back(QStringLiteral("Gradient1"));
        if (!c.todos)
            expectHidden.push_back(QStringLiteral("Gradient2"));
        EXPECT_EQ(hidden, expectHidden);
        // With no column, those two hidden shapes are all that is left on the page.
        if (count == 0)
            EXPECT_EQ(page->Bands().front()->Objects().size(), 2u);

        const struct
        {
            const char *caption;
            QString tag;
        } titles[] = {{"Shedule", c.scheduleTag},
                      {"ToDos", c.toDoTag},
                      {"Messages", c.mailTag},
                      {"Anniversaries", c.anniversariesTag}};
        for (const auto &t : titles) {
            const TMemoView *memo = todayFindMemo(report, caption.arg(QLatin1String(t.caption)));
            // A title that is not in the report counts as an empty tag, which is how the table
            // writes a column left out.
            EXPECT_EQ(memo ? memo->TagStr : QString(), t.tag) << t.caption;
        }
        // The anniversaries go under the last column shown: the mail, else the to-dos, else the
        // calendar. Without contacts, or without a column to hang on, the answer is empty.
        EXPECT_EQ(todayAnniversariesColumn(report), c.anniversariesUnder);
    }
    Settings::Today = saved;
}

// Preparing the report must still give one page when there is no column at all, and the hidden
// shapes must not reach it.
TEST(TodayColumns, WithoutModulesOnlyThePageNumberIsDrawn)
{
    const Settings::TTodaySection saved = Settings::Today;
    for (const bool pageNumber : {false, true}) {
        SCOPED_TRACE(testing::Message() << "page number " << pageNumber);
        Settings::Today.PrintDate = false;
        Settings::Today.PrintPageNum = pageNumber;
        // Contacts are on, yet they bring no column of their own, so the anniversaries have no
        // place to print.
        TodayModules modules(false, false, false, true);
        TReportsDM dm;
        TReport report;
        dm.BuildTodayReport(report, nullptr, nullptr, nullptr, nullptr, false);
        TReportEngine engine(report);
        engine.Prepare();
        ASSERT_EQ(engine.Pages().size(), 1u);
        QStringList texts;
        // Every drawn item adds an entry, even one without text, so the empty list expected
        // without the page number proves that nothing was drawn.
        for (const TPreparedItem &item : engine.Pages().front().Items)
            texts << todayDrawnText(item);
        EXPECT_EQ(texts, pageNumber ? QStringList{QStringLiteral("1")} : QStringList());
    }
    Settings::Today = saved;
}

namespace {

// Adds a to-do view and settled Today settings to the item print fixture, and finds drawn items by
// text or shape, so that tests can compare positions and not just words.
class TodayPrint : public ItemPrintTest
{
protected:
    void SetUp() override
    {
        // The base comes first here and last in TearDown, so the to-do view is made and destroyed
        // while the base's set-up stands.
        ItemPrintTest::SetUp();
        m_today = Settings::Today;
        // Set to known values, so that the events printed do not depend on settings left from
        // elsewhere.
        Settings::Today.TasksPreviewPrior = 1;
        Settings::Today.TasksPreview = 3;
        Settings::Today.PrintDate = Settings::Today.PrintPageNum = false;
        todoView = std::make_unique<TToDoView>(fresh.get(), TToDoView::ModuleView);
    }
    void TearDown() override
    {
        // The data module was given the to-do view as a plain pointer, so it goes before the view
        // does.
        dm.reset();
        todoView.reset();
        Settings::Today = m_today;
        ItemPrintTest::TearDown();
    }
    TToDo *add(const QString &title, TToDo *parent = nullptr) { return addToDo(*todoView, title, parent); }
    // The drawn items whose text holds Text, in drawing order.
    std::vector<const TPreparedItem *> drawn(const QString &text) const
    {
        // Looks at the first page alone and matches parts of a text, so test titles must not
        // contain one another. The pointers lead into the engine's pages and end with that engine.
        std::vector<const TPreparedItem *> out;
        for (const TPreparedItem &item : engine->Pages().front().Items)
            if ((item.Kind == TObjectKind::Memo || item.Kind == TObjectKind::RichText) &&
                todayDrawnText(item).contains(text))
                out.push_back(&item);
        return out;
    }
    // The arrows drawn: pictures of the arrow's height, whatever their width.
    std::vector<const TPreparedItem *> arrows() const
    {
        // The height of 7 is what tells the arrow from other pictures, so another picture of that
        // height would be counted too.
        std::vector<const TPreparedItem *> out;
        for (const TPreparedItem &item : engine->Pages().front().Items)
            if (item.Kind == TObjectKind::Picture && item.Rect.height() == 7)
                out.push_back(&item);
        return out;
    }
    static QString pdfText(const QString &pdf)
    {
        // The dash makes pdftotext write to its standard output, which is read as UTF-8.
        return QString::fromUtf8(
            qrvltest::runPdfTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
    }

    std::unique_ptr<TToDoView> todoView;

private:
    Settings::TTodaySection m_today;
};

} // namespace

// One print with all four sources. Words are checked in the PDF, while fonts, pictures, lines and
// positions are checked on the items the engine drew for it.
TEST_F(TodayPrint, EventsToDosFoldersAndAnniversariesReachThePdf)
{
    TodayModules modules(true, true, true, true);
    // Taken once, so that all events keep their distances. At 10:00 they run from 8 to 9, all day,
    // from 11 to 12 and from 13 to 14.
    const TDateTime now = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    // Times are fractions of a day, so an hour is 1/24 and std::floor gives midnight.
    const TDateTime hour = EncodeTime(1, 0);
    load({{QStringLiteral("Pastmeeting"), now - 2 * hour, now - hour, false},
          {QStringLiteral("Wholeday"), std::floor(now), std::floor(now) + 1, true},
          {QStringLiteral("Nextmeeting"), now + hour, now + 2 * hour, false},
          {QStringLiteral("Latermeeting"), now + 3 * hour, now + 4 * hour, false}});

    // The tree becomes Toproot with Childone and Childtwo, Grandkid under Childone, and Secondtop
    // beside Toproot. The line checks need Grandkid between the two sisters.
    TToDo *root = add(QStringLiteral("Toproot"));
    todoView->ToDos().Store(false);
    TToDo *childOne = add(QStringLiteral("Childone"), root);
    todoView->ToDos().Store(false);
    add(QStringLiteral("Grandkid"), childOne);
    add(QStringLiteral("Childtwo"), root);
    add(QStringLiteral("Secondtop"));
    todoView->ToDos().Store(false);
    // The indents and tree lines checked below are those of this view mode; sorting comes after it
    // is set and after the last to-do is added.
    todoView->SetViewMode(1);
    todoView->Sort();

    TMailFolderView folders(fresh.get());
    folders.Accounts().GlobalFolders();
    folders.Accounts().LoadAll();
    folders.Accounts().LoadFolders();
    ASSERT_GE(folders.Accounts().Count(), 1);
    TMailAccount *account = folders.Accounts().Get(0);
    // Three are needed: folder 1 is to be shown with unread mail, folder 2 left out, and folder 0
    // to show a zero.
    ASSERT_GE(account->Folders().Count(), 3);
    const QString shown = account->Folders().Get(1)->Name(), left = account->Folders().Get(2)->Name();
    ASSERT_NE(shown, left);
    // Set for every folder, so the flags that came with the database play no part.
    for (int i = 0; i < account->Folders().Count(); ++i)
        account->Folders().Get(i)->SetInToday(i != 2);
    account->Folders().Get(1)->SetUnreadCount(7);

    TContactList contacts(fresh.get(), false, false, false);
    TContact *ada = contacts.AddNew();
    ada->SetFieldByID(ContactField::FirstName, QStringLiteral("Ada"));
    ada->SetFieldByID(ContactField::LastName, QStringLiteral("Lovelace"));
    // Day and month alike, so the date reads the same in either order.
    ada->SetFieldByID(ContactField::Birthday, QStringLiteral("05/05/1992"));
    // LoadDates reads from the database, so the contact has to be stored before it.
    contacts.Store(false);
    TContactDateList dates;
    dates.LoadDates(*fresh);
    ASSERT_GE(dates.Count(), 1);

    const QString pdf = printWith(
        [&](TReport &r) { dm->BuildTodayReport(r, view.get(), todoView.get(), &folders, &dates, false); },
        QStringLiteral("today"));
    ASSERT_FALSE(pdf.isEmpty());
    keepFirstPage(pdf, QStringLiteral("reports_today"));
    // The helpers search the first page only; a second page would hide items from them.
    EXPECT_EQ(pageCount(pdf), 1);
    const QString text = pdfText(pdf);
    for (const QString &word :
         {LangText(121), LangText(122), LangText(2206), LangText(2205), QStringLiteral("Pastmeeting"),
          QStringLiteral("Wholeday"), QStringLiteral("Nextmeeting"), QStringLiteral("Toproot"),
          QStringLiteral("Grandkid"), QStringLiteral("Childtwo"), QStringLiteral("Secondtop"),
          account->Name(), shown, QStringLiteral("Lovelace")})
        EXPECT_TRUE(text.contains(word)) << word.toStdString();
    // A folder not chosen for the Today view is left out.
    EXPECT_EQ(drawn(left).size(), 0u) << left.toStdString();

    // The unread count of the folder that has some is bold, a zero is not.
    int boldSeven = 0, regularZero = 0;
    // The right and top alignment picks out the counts, so a 7 or 0 in another text is not taken
    // for one.
    for (const TPreparedItem &item : engine->Pages().front().Items) {
        if (item.Kind != TObjectKind::Memo || item.Alignment != (Qt::AlignRight | Qt::AlignTop))
            continue;
        const QString t = todayDrawnText(item);
        boldSeven += t == QLatin1String("7") && item.Font.bold();
        regularZero += t == QLatin1String("0") && !item.Font.bold();
    }
    EXPECT_EQ(boldSeven, 1);
    EXPECT_GE(regularZero, 1);

    // One arrow, in the row of the first timed event that has not ended.
    const auto arrow = arrows();
    // The all-day event has not ended either, but it must not take the arrow, and Latermeeting
    // must not get a second one.
    ASSERT_EQ(arrow.size(), 1u);
    EXPECT_FALSE(arrow.front()->Picture.isNull());
    const auto next = drawn(QStringLiteral("Nextmeeting"));
    ASSERT_FALSE(next.empty());
    // The arrow lies 5 units below the top of the title's text in the same row.
    EXPECT_NEAR(arrow.front()->Rect.top() - next.front()->Rect.top(), 5, 0.01);

    // Every event title starts at the same left, however many rows came before it.
    std::vector<double> titleLefts;
    for (const char *title : {"Pastmeeting", "Wholeday", "Nextmeeting", "Latermeeting"})
        for (const TPreparedItem *item : drawn(QLatin1String(title)))
            titleLefts.push_back(item->Rect.left());
    // At least one item for each of the four titles, so the comparison below cannot pass on an
    // empty list.
    ASSERT_GE(titleLefts.size(), 4u);
    for (const double left : titleLefts)
        EXPECT_NEAR(left, titleLefts.front(), 0.01);

    // Each level of sub-to-dos moves the text 10 units further right.
    const auto leftOf = [&](const char *title) {
        // A title that was not drawn gives -1. A real left is above zero, so a missing item fails
        // the checks on distance.
        const auto items = drawn(QLatin1String(title));
        return items.empty() ? -1.0 : items.front()->Rect.left();
    };
    // The order checks could pass with a -1 on the left side; the checks on leftOf before them
    // have already shown that these titles were drawn.
    const auto topOf = [&](const char *title) {
        const auto items = drawn(QLatin1String(title));
        return items.empty() ? -1.0 : items.front()->Rect.top();
    };
    ASSERT_GT(leftOf("Toproot"), 0);
    EXPECT_NEAR(leftOf("Childone") - leftOf("Toproot"), 10, 0.01);
    EXPECT_NEAR(leftOf("Grandkid") - leftOf("Toproot"), 20, 0.01);
    EXPECT_NEAR(leftOf("Childtwo") - leftOf("Toproot"), 10, 0.01);
    EXPECT_NEAR(leftOf("Secondtop"), leftOf("Toproot"), 0.01);
    // A child follows its parent, and the whole branch of Childone comes before Childtwo.
    EXPECT_LT(topOf("Toproot"), topOf("Childone"));
    EXPECT_LT(topOf("Grandkid"), topOf("Childtwo"));

    // The vertical tree lines: the text tops are 4 below their rows' tops, a top-level text 19 right
    // of the lines; a line starts 18 below its parent's row top and ends 12 below its own row's
    // top, passing the rows between.
    const double rootRow = topOf("Toproot") - 4, childOneRow = topOf("Childone") - 4;
    const double grandkidRow = topOf("Grandkid") - 4, childTwoRow = topOf("Childtwo") - 4;
    // The x of a line is the left of the tree area plus 10 for each level of the child. If rows
    // were 20 high with Toproot at 0, the lines would run from 18 to 72 for Childtwo, 18 to 32 for
    // Childone and 38 to 52 for Grandkid.
    const struct
    {
        double x, top, bottom;
        const char *what;
    } expected[] = {
        {leftOf("Toproot") - 19 + 10, rootRow + 18, childTwoRow + 12, "Childtwo up to Toproot"},
        {leftOf("Toproot") - 19 + 10, rootRow + 18, childOneRow + 12, "Childone up to Toproot"},
        {leftOf("Toproot") - 19 + 20, childOneRow + 18, grandkidRow + 12, "Grandkid up to Childone"},
    };
    for (const auto &e : expected) {
        const auto &items = engine->Pages().front().Items;
        // The lines of Childone and Childtwo share x and top and differ in the bottom alone, so
        // all three values must match on one item.
        const bool found = std::any_of(items.begin(), items.end(), [&](const TPreparedItem &item) {
            return item.Kind == TObjectKind::Line && item.Rect.width() == 0 && item.Rect.height() > 0 &&
                   std::abs(item.Rect.left() - e.x) < 0.01 && std::abs(item.Rect.top() - e.top) < 0.01 &&
                   std::abs(item.Rect.bottom() - e.bottom) < 0.01;
        });
        EXPECT_TRUE(found) << e.what;
    }
}

// The report is built once and prepared twice. Whatever notes that the arrow has been placed must
// start afresh with each preparation, or the second run would have none.
TEST_F(TodayPrint, ArrowAgainWhenTheReportIsPreparedAgain)
{
    TodayModules modules(true, false, false, false);
    const TDateTime now = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    const TDateTime hour = EncodeTime(1, 0);
    load({{QStringLiteral("Wholeday"), std::floor(now), std::floor(now) + 1, true},
          {QStringLiteral("Comingup"), now + hour, now + 2 * hour, false},
          {QStringLiteral("Afterthat"), now + 3 * hour, now + 4 * hour, false}});
    // Kept in the fixture because the engine works on the report it was given, and arrows() and
    // drawn() read the fixture's engine.
    report = std::make_unique<TReport>();
    dm->BuildTodayReport(*report, view.get(), nullptr, nullptr, nullptr, false);
    for (int run = 0; run < 2; ++run) {
        // The pages of the previous run go with the old engine, so arrow and title are looked up
        // anew in each round.
        engine = std::make_unique<TReportEngine>(*report);
        engine->Prepare();
        const auto arrow = arrows();
        ASSERT_EQ(arrow.size(), 1u) << "preparation " << run;
        const auto coming = drawn(QStringLiteral("Comingup"));
        ASSERT_FALSE(coming.empty());
        EXPECT_NEAR(arrow.front()->Rect.top() - coming.front()->Rect.top(), 5, 0.01) << "preparation " << run;
    }
}

// With one to-do due tomorrow and one undated, two section headings are expected, each above its
// own to-do.
TEST_F(TodayPrint, DueDateSectionsShowOnlyThoseWithToDos)
{
    TodayModules modules(false, true, false, false);
    // Whole days, so that adding 1 means tomorrow whatever the time of day.
    const TDateTime today = std::floor(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
    add(QStringLiteral("Duetomorrow"))->SetDueDate(today + 1);
    add(QStringLiteral("Undated"));
    todoView->ToDos().Store(false);
    todoView->SetDateMode(2);
    todoView->Sort();
    const QString pdf = printWith(
        [&](TReport &r) { dm->BuildTodayReport(r, nullptr, todoView.get(), nullptr, nullptr, false); },
        QStringLiteral("today_sections"));
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = pdfText(pdf);
    // The headings are parts of one language text and are printed in capitals, hence toUpper().
    const QString tomorrow = LangTextPart(1962, 2).toUpper();
    const QString noDate = LangTextPart(1962, 8).toUpper();
    const QString completed = LangTextPart(1962, 9).toUpper();
    // Both headings must be present before positions are compared: indexOf gives -1 for a missing
    // one, which would count as coming first.
    ASSERT_TRUE(text.contains(tomorrow)) << text.toStdString();
    ASSERT_TRUE(text.contains(noDate)) << text.toStdString();
    EXPECT_LT(text.indexOf(tomorrow), text.indexOf(QStringLiteral("Duetomorrow")));
    EXPECT_LT(text.indexOf(QStringLiteral("Duetomorrow")), text.indexOf(noDate));
    EXPECT_LT(text.indexOf(noDate), text.indexOf(QStringLiteral("Undated")));
    // No to-do is done: that section stays out.
    EXPECT_FALSE(text.contains(completed)) << text.toStdString();
}

TEST_F(TodayPrint, TreeLineInASectionSkipsTheRowsLeftOutOfIt)
{
    // The first child lies in an earlier section than its parent and its sister: in their section
    // its row is left out and must add nothing to the sister's line up to the parent.
    TodayModules modules(false, true, false, false);
    const TDateTime today = std::floor(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
    TToDo *parent = add(QStringLiteral("Parentlater"));
    // Parent and Kidlater share a due date and so a section; Kidsooner, two days earlier, lies in
    // another.
    parent->SetDueDate(today + 3);
    todoView->ToDos().Store(false);
    add(QStringLiteral("Kidsooner"), parent)->SetDueDate(today + 1);
    add(QStringLiteral("Kidlater"), parent)->SetDueDate(today + 3);
    todoView->ToDos().Store(false);
    // Both settings are needed: the view mode for the tree lines, the date mode for the sections.
    todoView->SetViewMode(1);
    todoView->SetDateMode(2);
    todoView->Sort();
    const QString pdf = printWith(
        [&](TReport &r) { dm->BuildTodayReport(r, nullptr, todoView.get(), nullptr, nullptr, false); },
        QStringLiteral("today_section_tree"));
    ASSERT_FALSE(pdf.isEmpty());
    const auto parentText = drawn(QStringLiteral("Parentlater"));
    const auto kidText = drawn(QStringLiteral("Kidlater"));
    // Exactly one each: the parent must not be repeated in the section of its earlier child.
    ASSERT_EQ(parentText.size(), 1u);
    ASSERT_EQ(kidText.size(), 1u);
    // The same offsets as in the full print: text 4 below the row top and 19 right of the tree
    // area, first-level line at 10.
    const double parentRow = parentText.front()->Rect.top() - 4, kidRow = kidText.front()->Rect.top() - 4;
    const double x = parentText.front()->Rect.left() - 19 + 10;
    std::vector<QRectF> lines;
    for (const TPreparedItem &item : engine->Pages().front().Items)
        if (item.Kind == TObjectKind::Line && item.Rect.width() == 0 && item.Rect.height() > 0 &&
            std::abs(item.Rect.left() - x) < 0.01)
            lines.push_back(item.Rect);
    // One line at this x means that Kidsooner, printed apart from its parent, draws none.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines.front().top(), parentRow + 18, 0.01);
    // With rows 20 high and the parent at 0, Kidlater stands at 20 and the line runs from 18 to
    // 32. Counting the row left out would make it 20 longer and miss one of the two ends.
    EXPECT_NEAR(lines.front().bottom(), kidRow + 12, 0.01);
}
