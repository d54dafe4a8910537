/*
 * Takes a test from a handful of events to the words and positions found on the printed page. A
 * test calls load first, which stores the events, reads them into a view and creates the report
 * module; print needs both and can then be called repeatedly, with settings changed in between.
 * The PDF it returns goes to wordsOf for positions or to keepFirstPage for a picture. Settings,
 * the first day of the week and the default locale are global, so SetUp saves them and TearDown
 * puts them back.
 */
#pragma once

// Events in a database of their own, printed through the calendar dispatcher to a PDF that is read
// back with poppler's tools; page settings of A4 with 10 mm margins, restored afterwards.

#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/views/task_view.h"
#include "reports/engine/report_engine.h"
#include "reports/reports_dm.h"
#include "tests/items/fresh_database.h"
#include "tests/reports/engine/pdf_words.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>

class CalendarPrintTest : public FreshDatabaseTest
{
protected:
    // For an all-day event, end is the midnight after its last day: 10 to 13 February covers the
    // 10th, 11th and 12th.
    struct Event
    {
        QString title;
        TDateTime start, end;
        bool allDay;
    };
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        ASSERT_TRUE(fresh);
        m_tasks = Settings::Tasks;
        m_pageSetup = Settings::PageSetup;
        m_firstDay = DisplayFormats.FirstDay;
        // A default-constructed QLocale copies the current default, so it has to be taken before
        // the next line replaces it. English makes the month and day names the tests look for
        // predictable.
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        DisplayFormats.FirstDay = 0;
        Settings::PageSetup.PaperSize = 9; // A4
        Settings::PageSetup.PageOrientation = 0;
        Settings::PageSetup.LeftMargin = Settings::PageSetup.RightMargin = 1000;
        Settings::PageSetup.TopMargin = Settings::PageSetup.BottomMargin = 1000;
        Settings::Tasks.PrintEmptyFields = true;
        Settings::Tasks.ShowOnlyWorkDays = false;
        // 31 has its five lowest bits set: with ShowOnlyWorkDays on, the month page then has five
        // columns, the last one Friday.
        Settings::Tasks.WorkDays = 31;
        Settings::Tasks.MonthViewWeeks = 6;
        Settings::Tasks.AlternativeCalendar = 0;
    }
    void TearDown() override
    {
        dm.reset();
        view.reset();
        Settings::Tasks = m_tasks;
        Settings::PageSetup = m_pageSetup;
        DisplayFormats.FirstDay = m_firstDay;
        QLocale::setDefault(m_locale);
        FreshDatabaseTest::TearDown();
    }
    void load(const std::vector<Event> &events)
    {
        TTaskList list(fresh.get(), false);
        for (const Event &e : events) {
            TTask *task = list.AddNew();
            task->SetTitle(e.title);
            task->SetAllDay(e.allDay);
            task->SetStartTime(e.start);
            task->SetEndTime(e.end);
        }
        list.Store(false);
        view = std::make_unique<TTaskView>(fresh.get());
        // Without events the view stays unloaded but still exists, so print can be called.
        if (!events.empty())
            view->Tasks().Load(list.GetID());
        dm = std::make_unique<TReportsDM>();
    }
    // Builds, prepares and writes the printout; the PDF's path, empty when it was not written.
    QString print(int viewMode, TDateTime from, TDateTime to, int organiser, const QString &name)
    {
        TReport report;
        dm->BuildCalendarReport(report, view.get(), from, to, viewMode, -1, -1, quint8(organiser));
        TReportEngine engine(report);
        engine.Prepare();
        // The file lives in the fixture's temporary directory, which is removed with the fixture,
        // so the returned path is good only during the test.
        const QString pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
        return ExportPreparedPagesToPdf(engine.Pages(), pdf) ? pdf : QString();
    }
    // The first page as a picture among the screenshots, for a person to look at.
    static QImage keepFirstPage(const QString &pdf, const QString &name)
    {
        QString dir = qEnvironmentVariable("QRVL_SCREENSHOT_DIR");
        if (dir.isEmpty())
            dir = QDir::tempPath() + QStringLiteral("/qrvl-screenshots");
        QDir().mkpath(dir);
        const QString shot = dir + QLatin1Char('/') + name;
        // A picture left by an earlier run would hide a failed conversion; once it is removed,
        // failure gives a null image.
        QFile::remove(shot + QStringLiteral(".png"));
        qrvltest::runPdfTool(QStringLiteral("pdftoppm"),
                             {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                              QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                              QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, shot});
        return QImage(shot + QStringLiteral(".png"));
    }
    static std::vector<qrvltest::PdfWord> wordsOf(const QString &pdf, const QString &text)
    {
        // Matches whole single words, case included, so a title of several words is never found.
        // The result may be empty: check its size before indexing.
        std::vector<qrvltest::PdfWord> out;
        for (const qrvltest::PdfWord &w : qrvltest::pdfWords(pdf))
            if (w.text == text)
                out.push_back(w);
        return out;
    }

    std::unique_ptr<TTaskView> view;
    std::unique_ptr<TReportsDM> dm;

private:
    QTemporaryDir m_dir;
    Settings::TTasksSection m_tasks;
    Settings::TPageSetupSection m_pageSetup;
    int m_firstDay = 0;
    QLocale m_locale;
};
