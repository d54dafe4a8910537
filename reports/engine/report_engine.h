#pragma once

// Prepares a report into pages. Prepare() runs to the end at once; StartPrepare() works in short
// slices of the event loop, so a preview shows pages as they are made and a Cancel between two
// slices stops the work with the pages made so far. One band row at most is printed per step.
//
// The callbacks of the report's objects and bands run while the engine prints them; they read
// CurY, FreeSpace, PageWidth, PageHeight and Line and may start a page with NewPage.
// User-interface thread only; the report and its data sets must outlive the engine's work.

#include "reports/engine/prepared_pages.h"
#include "reports/engine/report.h"

#include <QDateTime>
#include <QObject>

#include <memory>
#include <vector>

class TReportEngine : public QObject
{
    Q_OBJECT
public:
    explicit TReportEngine(TReport &Report, QObject *parent = nullptr);
    ~TReportEngine() override;

    TReport &Report() const { return m_report; }

    void Prepare();
    void StartPrepare();
    void Cancel();
    bool Running() const { return m_running; }
    bool Cancelled() const { return m_cancelled; }

    // The pages made so far; the last one may still be growing while Running().
    const TPreparedPages &Pages() const { return m_pages; }

    // For callbacks, in report units of the printable area of the page being made.
    double CurY() const { return m_curY; }
    void SetCurY(double Y) { m_curY = Y; }
    double FreeSpace() const { return m_bottom - m_curY; }
    double PageWidth() const;
    double PageHeight() const;
    int Line() const { return m_line; }
    int PageNo() const { return int(m_pages.size()); }
    void NewPage();
    QDateTime PrepareTime() const { return m_prepareTime; }

    // How long one slice of StartPrepare may work before it lets the event loop run.
    int SliceMilliseconds = 30;

signals:
    // More pages (or more of the last page) are ready.
    void pagesChanged();
    // Preparing ended, finished or cancelled.
    void finished();

private:
    struct Frame;
    struct Measures;
    enum class FlowMode { Pages, Subreport };

    void reset();
    bool step();
    void runSlice();
    void finish();
    void startPage();
    void endPage();
    void nextColumn();
    void beginReportPage();
    bool printBand(TReportBand *Band);
    void printAcross(TReportBand *Band, int Row);
    std::vector<TPreparedItem> buildBand(TReportBand *Band, double &Height);
    void placeItems(std::vector<TPreparedItem> Items, double Height, bool AllowSplit, bool FullWidth);
    void reprintHeaders();
    void runCallback(const QString &Name, TReportObject *Object, TReportBand *Band);
    double columnLeft() const;
    std::vector<TPreparedItem> prepareSubreport(TReportPage *Page, double Width, double &Height);

    TReport &m_report;
    TPreparedPages m_pages;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_done = true;
    QDateTime m_prepareTime;

    FlowMode m_mode = FlowMode::Pages;
    std::vector<Frame> m_stack;
    size_t m_reportPage = 0; // index into the report's pages
    size_t m_topBand = 0;    // next top-level band of that page
    TReportPage *m_page = nullptr;
    bool m_pageOpen = false;
    double m_curY = 0;
    double m_bottom = 0;
    double m_columnTop = 0;
    double m_flowWidth = 0; // subreport width
    int m_column = 0;
    int m_line = 0;
    bool m_inPageFurniture = false;
    std::vector<TReportBand *> m_activeHeaders;
    std::vector<TPreparedItem> *m_flowItems = nullptr; // subreport flow target
    // Rows of a band with columns: the line's top and bottom on page m_acrossPage, the shift of
    // the row being placed, and where the last band was placed.
    double m_acrossTop = 0, m_acrossBottom = 0, m_acrossX = 0, m_lastPlacedTop = 0;
    int m_acrossPage = -1;
    // The lines and line heights measured so far, shared with the subreports' engines: the same
    // texts (day numbers, hours, weekday names) come back on every page.
    std::shared_ptr<Measures> m_measures;
};
