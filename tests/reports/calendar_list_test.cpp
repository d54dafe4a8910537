// The calendar's list printout: the column arithmetic as a table, then events from a real
// database printed to PDF and read back, each text in its column, the captions on every page.

#include "reports/calendar_report.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/views/task_view.h"
#include "reports/engine/report_engine.h"
#include "reports/reports_dm.h"
#include "tests/items/fresh_database.h"
#include "tests/reports/engine/pdf_words.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// An empty QRVL_SCREENSHOT_DIR counts as unset. mkpath also succeeds when the directory is already
// there, so repeated runs can share it.
QString listScreenshotDir()
{
    QString dir = qEnvironmentVariable("QRVL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/qrvl-screenshots");
    QDir().mkpath(dir);
    return dir;
}

} // namespace

TEST(EventListColumns, FixedColumnsAndTheShareOfTheFlexibleOnes)
{
    // DisplCat is global and changes the widths, so the whole section is copied here and put back
    // at the end. The checks in between are EXPECTs, which do not leave the function on failure,
    // so the restore is still reached.
    const Settings::TTasksSection saved = Settings::Tasks;
    const double w190 = 190 * ReportUnitsPerMm;
    const struct
    {
        int displCat;
        std::vector<int> ids;
        double width;
        int fixed, flexible;
        double scale;
        // Units per column, in the order of the ids. A flexible column holds 0 here. An id without
        // a column is dropped, so the indexes need not match those of ids: {204, 299, 206, 205}
        // gives three widths.
        std::vector<int> widths;
    } cases[] = {
        {1, {204, 205, 206}, w190, 312, 1, 1.0, {156, 156, 0}},
        {1, {204, 299, 206, 205}, w190, 312, 1, 1.0, {156, 0, 156}}, // the notes get no column
        {0, {203, 206}, w190, 72, 1, 1.0, {72, 0}},
        {1, {203, 206}, w190, 18, 1, 1.0, {18, 0}},
        // 156 + 156 + 122 × 4 = 800 fixed and a tenth of 400 flexible: (400 − 40) / 800 each.
        {1, {204, 205, 212, 213, 214, 215, 206}, 400, 360, 1, 0.45, {70, 70, 55, 55, 55, 55, 0}},
        {1, {206, 211, 218}, w190, 0, 3, 1.0, {0, 0, 0}},
    };
    for (const auto &c : cases) {
        Settings::Tasks.DisplCat = c.displCat;
        const TEventListColumns columns = EventListColumns(c.ids, c.width);
        // At width 400, 156 × 0.45 = 70.2 becomes 70 and 122 × 0.45 = 54.9 becomes 55, so widths
        // are rounded, not cut off. Fixed is the sum after rounding: 2 × 70 + 4 × 55 = 360.
        EXPECT_EQ(columns.Fixed, c.fixed) << c.ids.size();
        EXPECT_EQ(columns.Flexible, c.flexible) << c.ids.size();
        EXPECT_NEAR(columns.Scale, c.scale, 1e-9) << c.ids.size();
        EXPECT_EQ(columns.Widths, c.widths) << c.ids.size();
    }
    EXPECT_NEAR(w190, 718.1, 0.05);
    Settings::Tasks = saved;
}

namespace {

class EventListPrint : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        ASSERT_TRUE(fresh);
        m_tasks = Settings::Tasks;
        m_pageSetup = Settings::PageSetup;
        Settings::PageSetup.PaperSize = 9; // A4
        Settings::PageSetup.PageOrientation = 0;
        Settings::PageSetup.LeftMargin = Settings::PageSetup.RightMargin = 1000;
        Settings::PageSetup.TopMargin = Settings::PageSetup.BottomMargin = 1000;
        Settings::Tasks.PrintEmptyFields = true;
        Settings::Tasks.DisplCat = 1;
        TTaskList list(fresh.get(), false);
        // Five events a day from 2 to 15 March, starting hourly from 8:00 to 12:00: event 37 falls
        // on 2 March + 7 = 9 March, 10:00 to 11:00. Each title and location is a single word, so
        // it can be matched as one word of the PDF.
        for (int i = 0; i < 70; ++i) {
            TTask *task = list.AddNew();
            task->SetTitle(QStringLiteral("Visit%1").arg(i, 2, 10, QLatin1Char('0')));
            task->SetLocation(QStringLiteral("Hall%1").arg(i));
            const TDateTime day = EncodeDate(2026, 3, 2) + i / 5;
            task->SetStartTime(day + EncodeTime(8 + i % 5, 0));
            task->SetEndTime(day + EncodeTime(9 + i % 5, 0));
        }
        // Store comes before Load because the view reads the events back from the database by the
        // list's id.
        list.Store(false);
        view = std::make_unique<TTaskView>(fresh.get());
        view->Tasks().Load(list.GetID());
        ASSERT_EQ(view->Tasks().Count(), 70);
        // The test expects the columns from left to right in this order: two fixed ones of 156
        // units, then two flexible ones.
        for (int id : {204, 205, 206, 211})
            view->Fields().AddNew()->SetidField(id);
        dm = std::make_unique<TReportsDM>();
    }
    void TearDown() override
    {
        // The view was built on the test database, so it and dm go before the base class tears
        // down.
        dm.reset();
        view.reset();
        Settings::Tasks = m_tasks;
        Settings::PageSetup = m_pageSetup;
        FreshDatabaseTest::TearDown();
    }

    std::unique_ptr<TTaskView> view;
    std::unique_ptr<TReportsDM> dm;

private:
    Settings::TTasksSection m_tasks;
    Settings::TPageSetupSection m_pageSetup;
};

} // namespace

TEST_F(EventListPrint, EachTextLandsInItsColumnAndTheCaptionsRepeat)
{
    TReport report;
    // Here 4 selects the list, and the last argument selects the page kind: 0 is the plain page, 1
    // and 2 the organiser pages.
    dm->BuildCalendarReport(report, view.get(), EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 31), 4, -1, -1,
                            0);
    TReportEngine engine(report);
    engine.Prepare();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    ASSERT_TRUE(ExportPreparedPagesToPdf(engine.Pages(), pdf));

    const int pages = qrvltest::pdfInfo(pdf, QStringLiteral("Pages")).toInt();
    EXPECT_GE(pages, 2);
    EXPECT_TRUE(qrvltest::pdfInfo(pdf, QStringLiteral("Page size")).contains(QLatin1String("595")));
    // Points from the paper's left edge: a 10 mm margin, then 156 + 156 units of start and end,
    // and the subject and location sharing the rest half and half.
    const double unit = 0.75, left = 10 * 72 / 25.4;
    // In points, the subject starts at about 28.3 + 312 × 0.75 = 262.3 and the location at about
    // 28.3 + 515.1 × 0.75 = 414.6.
    const double subjectLeft = left + 312 * unit, locationLeft = left + (312 + (718.11 - 312) / 2) * unit;
    const double right = 595.3 - left;
    int visits = 0, halls = 0;
    // Pages are numbered from 1, so the vector has one extra element and index 0 stays unused.
    std::vector<int> captionsOnPage(size_t(pages + 1), 0);
    // The PDF is read back word by word, so only the caption's first word is compared.
    const QString subjectCaption = LangText(1902).split(QLatin1Char(' ')).first();
    for (const qrvltest::PdfWord &word : qrvltest::pdfWords(pdf)) {
        if (word.text.startsWith(QLatin1String("Visit"))) {
            ++visits;
            EXPECT_GT(word.box.left(), subjectLeft) << word.text.toStdString();
            EXPECT_LT(word.box.right(), locationLeft) << word.text.toStdString();
        } else if (word.text.startsWith(QLatin1String("Hall"))) {
            ++halls;
            EXPECT_GT(word.box.left(), locationLeft) << word.text.toStdString();
            EXPECT_LT(word.box.right(), right) << word.text.toStdString();
        } else if (word.text == subjectCaption && word.page <= pages) {
            ++captionsOnPage[size_t(word.page)];
            EXPECT_GT(word.box.left(), subjectLeft);
        }
    }
    EXPECT_EQ(visits, 70);
    EXPECT_EQ(halls, 70);
    for (int page = 1; page <= pages; ++page)
        EXPECT_EQ(captionsOnPage[size_t(page)], 1) << "page " << page;

    const QString shot = listScreenshotDir() + QStringLiteral("/reports_calendar_list");
    // The directory can outlive the run, so an old picture is removed first; otherwise it would
    // satisfy the check below even if pdftoppm wrote nothing. With -singlefile the tool adds .png
    // to the given name but no page number.
    QFile::remove(shot + QStringLiteral(".png"));
    qrvltest::runPdfTool(QStringLiteral("pdftoppm"),
                         {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                          QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                          QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, shot});
    EXPECT_FALSE(QImage(shot + QStringLiteral(".png")).isNull());

    // Both organiser pages: the margin furniture and every event, on smaller pages.
    for (int organiser : {1, 2}) {
        TReport organiserReport;
        dm->BuildCalendarReport(organiserReport, view.get(), EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 31),
                                4, -1, -1, quint8(organiser));
        TReportEngine organiserEngine(organiserReport);
        organiserEngine.Prepare();
        const QString organiserPdf = dir.filePath(QStringLiteral("list%1.pdf").arg(organiser));
        ASSERT_TRUE(ExportPreparedPagesToPdf(organiserEngine.Pages(), organiserPdf));
        const int organiserPages = qrvltest::pdfInfo(organiserPdf, QStringLiteral("Pages")).toInt();
        EXPECT_GE(organiserPages, pages) << organiser;
        int printed = 0, margins = 0;
        for (const qrvltest::PdfWord &word : qrvltest::pdfWords(organiserPdf)) {
            // A true comparison adds 1. The word Printout stands once in each page's margin
            // furniture, so its count must equal the number of pages.
            printed += word.text.startsWith(QLatin1String("Visit"));
            margins += word.text == QLatin1String("Printout");
        }
        EXPECT_EQ(printed, 70) << organiser;
        EXPECT_EQ(margins, organiserPages) << organiser;
    }
}
