/*
 * Prepares reports with the engine and checks the outcome on three levels: the prepared pages
 * themselves, the words a PDF of them holds, and the pixels of a painted image. A shared sample
 * report feeds the PDF, slicing and preview tests, which set its row count before preparing; the
 * callback, side-by-side and HTML tests build small reports of their own. In each of them data
 * sets, bands and callbacks are set up first, then the engine runs, and Pages() is read
 * afterwards. Positions in prepared items are in report units, positions in PDF words are in
 * points, so expected values are converted before they are compared.
 */
#include "reports/engine/prepared_pages.h"
#include "reports/engine/report.h"
#include "reports/engine/report_engine.h"
#include "tests/common/wait_until.h"
#include "tests/reports/engine/pdf_words.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

namespace {

// A report unit is 1/96 inch and a point 1/72 inch, so 72 / 96 = 0.75: a band 20 units high takes
// 15 points in the PDF.
constexpr double kPtPerUnit = 0.75;
// Page margins and widths are given in millimetres; a 10 mm margin comes to about 28.35 points.
constexpr double kPtPerMm = 72.0 / 25.4;

// A report that uses most of what the builders need: a page header, a title band with a turned
// memo and a subreport, a reprinted header over rows in two columns, and one tall band that has
// to split over pages.
struct EngineSampleReport
{
    // The getters set in the constructor capture this, and the report is given the addresses of
    // the data sets, so an object of this type has to stay where it was built: a copy would still
    // read the first one.
    TReport report;
    TUserDataSet rows{QStringLiteral("Rows")};
    TUserDataSet sub{QStringLiteral("Sub")};
    TUserDataSet longText{QStringLiteral("Long")};
    // The constructor does not apply this count; a test copies it, or a number of its own, into
    // rows.RangeEndCount before it prepares.
    int rowCount = 100;
    // Read by the getter of longText at each call, so a change made before preparing takes effect.
    int lineCount = 200;

    EngineSampleReport()
    {
        // RecNo() counts from 0, so 1 is added: the first record prints as "Row 1", which lets the
        // tests compare numbers with positions directly. Any other field name gives an empty
        // QVariant.
        rows.OnGetValue = [this](const QString &name) -> QVariant {
            return name == QLatin1String("No") ? QVariant(rows.RecNo() + 1) : QVariant();
        };
        sub.RangeEndCount = 3;
        sub.OnGetValue = [this](const QString &name) -> QVariant {
            return name == QLatin1String("No") ? QVariant(sub.RecNo() + 1) : QVariant();
        };
        // One record holds all the lines, so the whole text belongs to a single band that can only
        // fit by being split.
        longText.RangeEndCount = 1;
        longText.OnGetValue = [this](const QString &name) -> QVariant {
            QStringList lines;
            for (int i = 1; i <= lineCount; ++i)
                lines << QStringLiteral("Line %1").arg(i);
            return name == QLatin1String("Text") ? QVariant(lines.join(QLatin1Char('\n'))) : QVariant();
        };
        for (TUserDataSet *set : {&rows, &sub, &longText})
            report.RegisterDataSet(set);

        TReportPage *page = report.AddPage();
        // The printable width of 190 mm is halved, so the second column starts 95 mm right of the
        // left margin.
        page->Columns = 2;

        TReportBand *pageHeader = page->AddBand(TBandKind::PageHeader);
        pageHeader->Height = 30;
        addMemo(pageHeader, 0, 0, 300, 20, QStringLiteral("Engine page [page]"));

        TReportBand *title = page->AddBand(TBandKind::ReportTitle);
        title->Height = 200;
        // The box is narrow and tall, 24 by 180, because the text is turned by 90 degrees and runs
        // along the height.
        TMemoView *turned = addMemo(title, 0, 0, 24, 180, QStringLiteral("Sideways words"));
        turned->Rotation = 90;

        TReportPage *subPage = report.AddSubreportPage();
        // Three rows of 20 units make 60, more than the 20 units the subreport view is given
        // below, but well inside the title band of 200. The memo says "row" in lower case, which
        // keeps these words apart from the "Row" of the main data.
        TReportBand *subRows = subPage->AddBand(TBandKind::MasterData);
        subRows->DataSet = &sub;
        subRows->Height = 20;
        addMemo(subRows, 0, 0, 150, 20, QStringLiteral("Sub row [Sub.\"No\"]"));
        auto *subreport = title->Add<TSubreportView>();
        subreport->Left = 100;
        subreport->Width = 200;
        subreport->Height = 20;
        subreport->Page = subPage;

        TReportBand *heading = page->AddBand(TBandKind::Header);
        heading->Height = 20;
        // The test looks for this heading above the first row of each column that holds rows, not
        // only on new pages.
        heading->ReprintOnNewPage = true;
        addMemo(heading, 0, 0, 200, 20, QStringLiteral("Rows heading"));
        TReportBand *data = page->AddBand(TBandKind::MasterData);
        data->DataSet = &rows;
        data->HeaderBand = heading;
        data->Height = 20;
        addMemo(data, 0, 0, 200, 20, QStringLiteral("Row [Rows.\"No\"]"));

        TReportBand *tall = page->AddBand(TBandKind::MasterData);
        tall->DataSet = &longText;
        // The height is only a start: Stretched lets the band grow with its memo, whose
        // StretchToText makes it follow the 200 lines, and AllowSplit lets the result continue in
        // the next column or page.
        tall->Height = 20;
        tall->Stretched = true;
        tall->AllowSplit = true;
        TMemoView *text = addMemo(tall, 0, 0, 200, 20, QString());
        text->DataSet = &longText;
        text->DataField = QStringLiteral("Text");
        text->StretchToText = true;
    }

    static TMemoView *addMemo(TReportBand *band, double l, double t, double w, double h, const QString &text)
    {
        auto *memo = band->Add<TMemoView>();
        memo->Left = l;
        memo->Top = t;
        memo->Width = w;
        memo->Height = h;
        memo->Text = text;
        memo->Font = QFont(QStringLiteral("DejaVu Sans"), 9);
        return memo;
    }
};

QString engineScreenshotDir()
{
    // The folder can be set from the environment; when the variable is unset or empty, a folder
    // under the system's temporary path is used, and it is created if needed.
    QString dir = qEnvironmentVariable("QRVL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/qrvl-screenshots");
    QDir().mkpath(dir);
    return dir;
}

// Where in the flow of columns a word lies, for ordering: page, column, top.
std::tuple<int, int, double> flowPosition(const qrvltest::PdfWord &w, double columnX)
{
    // Tuples compare element by element, so page decides first, then column, then height on the
    // page. One point of slack keeps a word that starts a hair left of the column edge in column
    // 1.
    return {w.page, w.box.left() >= columnX - 1 ? 1 : 0, w.box.top()};
}

// The numbers after the words named prefix ("Row 7"), with each number's word, in reading order.
std::vector<std::pair<int, qrvltest::PdfWord>> numberedWords(const std::vector<qrvltest::PdfWord> &words,
                                                             const QString &prefix)
{
    // The word stored is the prefix, not the number, so its box tells where that part of the text
    // starts. The match is exact and respects case: "Row" finds neither "Rows heading" nor "Sub
    // row 2". A prefix followed by something that is no number is passed over.
    std::vector<std::pair<int, qrvltest::PdfWord>> found;
    // Writing i + 1 < size, rather than i < size - 1, keeps an empty list from wrapping round to a
    // huge unsigned bound.
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i].text == prefix && words[i + 1].page == words[i].page) {
            bool ok = false;
            const int n = words[i + 1].text.toInt(&ok);
            if (ok)
                found.emplace_back(n, words[i]);
        }
    return found;
}

// Numbered words read 1, 2, 3 ... down the first column, then the second, page by page.
void expectFlowOrder(std::vector<std::pair<int, qrvltest::PdfWord>> numbered, double columnX)
{
    // The list is taken by value, so sorting leaves the caller's order alone. Sorting by place and
    // then demanding 1, 2, 3 catches a missing, doubled or misplaced number alike.
    std::sort(numbered.begin(), numbered.end(), [&](const auto &a, const auto &b) {
        return flowPosition(a.second, columnX) < flowPosition(b.second, columnX);
    });
    // A failed ASSERT leaves only this helper; the calling test goes on with its next check. An
    // empty list passes, which is why callers check the count first.
    for (size_t i = 0; i < numbered.size(); ++i)
        ASSERT_EQ(numbered[i].first, int(i) + 1) << "out of flow order at " << i;
}

} // namespace

TEST(ReportEnginePdf, PagesAndTextLandWhereTheBandsPutThem)
{
    EngineSampleReport sample;
    sample.rows.RangeEndCount = sample.rowCount;
    TReportEngine engine(sample.report);
    engine.Prepare();
    ASSERT_FALSE(engine.Cancelled());
    ASSERT_GE(engine.Pages().size(), 3u);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("engine.pdf"));
    ASSERT_TRUE(ExportPreparedPagesToPdf(engine.Pages(), pdf, QStringLiteral("Engine sample")));

    EXPECT_EQ(qrvltest::pdfInfo(pdf, QStringLiteral("Pages")).toInt(), int(engine.Pages().size()));
    // "595 x 842 pts (A4)": the writer gives whole points.
    const QStringList size = qrvltest::pdfInfo(pdf, QStringLiteral("Page size")).split(QLatin1Char(' '));
    // Splitting "595 x 842 pts (A4)" at spaces puts the width at index 0 and the height at index
    // 2, with the "x" between them. 210 mm is 595.28 points and 297 mm is 841.89, hence the
    // tolerance of 1.
    ASSERT_GE(size.size(), 3);
    EXPECT_NEAR(size[0].toDouble(), 210 * kPtPerMm, 1);
    EXPECT_NEAR(size[2].toDouble(), 297 * kPtPerMm, 1);

    const std::vector<qrvltest::PdfWord> words = qrvltest::pdfWords(pdf);
    ASSERT_FALSE(words.empty());
    const double left = 10 * kPtPerMm;
    const double top = 10 * kPtPerMm;
    const double columnX = left + 95 * kPtPerMm; // half of the 190 mm printable width

    // The page header opens every page at the top margin, with its page number.
    std::map<int, int> headerPages;
    // Keyed by PDF page, so a page without a header makes the map too small, and the loop after it
    // compares the printed number with the page it stands on.
    for (const auto &[n, word] : numberedWords(words, QStringLiteral("page"))) {
        headerPages[word.page] = n;
        EXPECT_NEAR(word.box.top(), top, 8) << "page " << word.page;
    }
    ASSERT_EQ(int(headerPages.size()), int(engine.Pages().size()));
    for (const auto &[page, n] : headerPages)
        EXPECT_EQ(page, n);

    // Rows 1 to 100 each once, in the order of the column flow; the second column starts at its
    // left edge.
    const auto rowWords = numberedWords(words, QStringLiteral("Row"));
    ASSERT_EQ(int(rowWords.size()), sample.rowCount);
    expectFlowOrder(rowWords, columnX);
    // Without this flag the loop would also pass if all rows had ended up in the first column.
    bool secondColumnSeen = false;
    for (const auto &[n, word] : rowWords)
        if (word.box.left() > columnX - 1) {
            secondColumnSeen = true;
            EXPECT_NEAR(word.box.left(), columnX, 4) << "row " << n;
        } else {
            EXPECT_NEAR(word.box.left(), left, 4) << "row " << n;
        }
    EXPECT_TRUE(secondColumnSeen);

    // The header above the rows is printed again at the top of each column that holds rows.
    std::map<std::pair<int, int>, double> firstRowTop;
    // Keeps the smallest top for each pair of page and column, which is the first row there.
    for (const auto &[n, word] : rowWords) {
        const auto key = std::make_pair(word.page, word.box.left() > columnX - 1 ? 1 : 0);
        if (!firstRowTop.count(key) || word.box.top() < firstRowTop[key])
            firstRowTop[key] = word.box.top();
    }
    for (const auto &[key, rowTop] : firstRowTop) {
        bool headingAbove = false;
        // Heading and row memos have the same height and font, so their words sit equally deep in
        // their bands, and the tops differ by just the heading's height: 20 units or 15 points,
        // give or take 2.
        for (size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i].text == QLatin1String("Rows") && words[i + 1].text == QLatin1String("heading") &&
                words[i].page == key.first && (words[i].box.left() > columnX - 1 ? 1 : 0) == key.second &&
                std::abs(rowTop - words[i].box.top() - 20 * kPtPerUnit) < 2)
                headingAbove = true;
        EXPECT_TRUE(headingAbove) << "page " << key.first << " column " << key.second;
    }

    // The tall band continues on the next column and page: every line once, in flow order, on
    // more than one page.
    const auto lineWords = numberedWords(words, QStringLiteral("Line"));
    ASSERT_EQ(int(lineWords.size()), sample.lineCount);
    expectFlowOrder(lineWords, columnX);
    // Compares pages only, so the two iterators point at a line on the lowest and one on the
    // highest page; they differ only if the text crossed a page break.
    const auto [firstLine, lastLine] =
        std::minmax_element(lineWords.begin(), lineWords.end(),
                            [](const auto &a, const auto &b) { return a.second.page < b.second.page; });
    EXPECT_GT(lastLine->second.page, firstLine->second.page);
    // The page is 841.89 points high; less the 28.35 of the bottom margin, plus 1 for rounding, a
    // line has to end above about 814.5.
    for (const auto &[n, word] : lineWords)
        EXPECT_LT(word.box.bottom(), 841.89 - 10 * kPtPerMm + 1) << "line " << n << " in the bottom margin";

    // The turned memo reads upwards: its word is far taller than wide.
    const auto sideways = std::find_if(words.begin(), words.end(),
                                       [](const auto &w) { return w.text == QLatin1String("Sideways"); });
    ASSERT_NE(sideways, words.end());
    // Unturned, the word would be wider than tall, so the ratio shows that the rotation reached
    // the PDF.
    EXPECT_GT(sideways->box.height(), 3 * sideways->box.width());
    EXPECT_NEAR(sideways->box.left(), left, 24 * kPtPerUnit);

    // The subreport prints its three rows inside its bounds on the title band.
    const auto subRows = numberedWords(words, QStringLiteral("row"));
    ASSERT_EQ(subRows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(subRows[i].first, i + 1);
        EXPECT_EQ(subRows[i].second.page, 1);
        // The view starts 100 units, or 75 points, right of the margin. The word measured is
        // "row", which follows "Sub", so it lies a little further right; the 10 points and the
        // wide tolerance allow for that.
        EXPECT_NEAR(subRows[i].second.box.left(), left + 100 * kPtPerUnit + 10, 30);
        // The rows start below the page header of 30 units: the third is expected at 30 + 40 = 70
        // units, 52.5 points under the top margin.
        EXPECT_NEAR(subRows[i].second.box.top(), top + (30 + 20 * i) * kPtPerUnit, 6);
    }

    const QString shot = engineScreenshotDir() + QStringLiteral("/reports_engine_pdf_page1");
    // An image left by an earlier run would satisfy the check below even if the tool had failed,
    // so it is removed first.
    QFile::remove(shot + QStringLiteral(".png"));
    // With -singlefile the tool adds only ".png" to the name, without a page number, which is the
    // path loaded afterwards.
    qrvltest::runPdfTool(QStringLiteral("pdftoppm"),
                         {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                          QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                          QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, shot});
    EXPECT_FALSE(QImage(shot + QStringLiteral(".png")).isNull());
}

TEST(ReportEngineCallbacks, SeeTheFlowAndStartPages)
{
    TReport report;
    TUserDataSet rows(QStringLiteral("Rows"));
    rows.RangeEndCount = 8;
    rows.OnGetValue = [&](const QString &) { return QVariant(rows.RecNo() + 1); };
    report.RegisterDataSet(&rows);
    TReportPage *page = report.AddPage();
    TReportBand *data = page->AddBand(TBandKind::MasterData);
    data->DataSet = &rows;
    data->Height = 25;
    data->Events.OnBeforePrint = QStringLiteral("RowBeforePrint");
    data->Events.OnAfterCalcHeight = QStringLiteral("RowAfterCalcHeight");
    EngineSampleReport::addMemo(data, 0, 0, 100, 20, QStringLiteral("Item [Rows.\"No\"]"));

    struct Seen
    {
        int line;
        double curY, freeSpace, width, height;
    };
    std::vector<Seen> seen;
    report.SetCallback(QStringLiteral("RowBeforePrint"), [&](TReportCallbackArgs &args) {
        TReportEngine &e = *args.Engine;
        // The position is recorded before NewPage() is called, so row 5 is seen at 125 on page 1
        // although it prints at the top of page 2.
        seen.push_back({e.Line(), e.CurY(), e.FreeSpace(), e.PageWidth(), e.PageHeight()});
        if (e.Line() == 5)
            e.NewPage();
        // Set on every call, not just for row 7, so that row 8 is visible again whatever the row
        // before left in the band.
        args.Band->Visible = e.Line() != 7; // row 7 is left out
    });
    // Row 3 takes twice its height.
    report.SetCallback(QStringLiteral("RowAfterCalcHeight"), [&](TReportCallbackArgs &args) {
        // Only row 3 is changed, and nothing here puts the height back. The positions expected
        // below, 100 for row 4 and 125 for row 5, require that row 4 takes 25 again.
        if (args.Engine->Line() == 3)
            args.Band->Height = 50;
    });

    TReportEngine engine(report);
    engine.Prepare();
    // Eight low rows come nowhere near filling a page, so the second page can only come from the
    // NewPage() call.
    ASSERT_EQ(engine.Pages().size(), 2u);
    ASSERT_EQ(seen.size(), 8u);
    // 297 mm of paper less 10 mm of margin at the top and at the bottom.
    const double printableHeight = 277 * ReportUnitsPerMm;
    const struct
    {
        int line;
        // Each value is the sum of the heights before it on the page: row 4 stands at 25 + 25 + 50
        // = 100. Row 6 is at 25 since row 5 opened page 2, and row 8 repeats the 50 of row 7,
        // which took no space.
        double curY;
    } expected[] = {{1, 0}, {2, 25}, {3, 50}, {4, 100}, {5, 125}, {6, 25}, {7, 50}, {8, 50}};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].line, expected[i].line);
        EXPECT_NEAR(seen[i].curY, expected[i].curY, 0.01) << "line " << seen[i].line;
        EXPECT_NEAR(seen[i].freeSpace, printableHeight - expected[i].curY, 0.01);
        EXPECT_NEAR(seen[i].width, 190 * ReportUnitsPerMm, 0.01);
        EXPECT_NEAR(seen[i].height, printableHeight, 0.01);
    }
    // Row 5 opens page 2 at the top margin; row 7 printed nothing.
    auto topsOf = [&](const TPreparedPage &p) {
        std::vector<std::pair<QString, double>> out;
        // Item rectangles count from the paper's edge, CurY from the margin; taking off the 10 mm
        // makes the two comparable.
        for (const TPreparedItem &item : p.Items)
            out.emplace_back(item.Lines.join(QLatin1Char(' ')), item.Rect.top() - 10 * ReportUnitsPerMm);
        return out;
    };
    const auto first = topsOf(engine.Pages()[0]);
    const auto second = topsOf(engine.Pages()[1]);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[3].first, QStringLiteral("Item 4"));
    EXPECT_NEAR(first[3].second, 100, 0.01);
    // Items 5, 6 and 8; the hidden row 7 leaves neither an item nor a gap.
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0].first, QStringLiteral("Item 5"));
    EXPECT_NEAR(second[0].second, 0, 0.01);
    EXPECT_EQ(second[2].first, QStringLiteral("Item 8"));
}

TEST(ReportEngineSlices, PagesGrowWhileRunningAndCancelKeepsWhatWasMade)
{
    EngineSampleReport sample;
    // Large enough that the run is still going when three pages exist, so Cancel() meets
    // unfinished work.
    sample.rows.RangeEndCount = 200000;
    TReportEngine engine(sample.report);
    engine.SliceMilliseconds = 5;
    QSignalSpy finished(&engine, &TReportEngine::finished);
    engine.StartPrepare();
    EXPECT_TRUE(engine.Running());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return engine.Pages().size() >= 3; }));
    // If the run had already ended, the cancel below would prove nothing, so the test stops here.
    ASSERT_TRUE(engine.Running());
    engine.Cancel();
    // The end is awaited through the signal instead of being taken for granted once Cancel()
    // returns.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return finished.count() == 1; }));
    EXPECT_FALSE(engine.Running());
    EXPECT_TRUE(engine.Cancelled());
    // The pages finished before the cancel stay readable, at least the three that were waited for.
    const size_t made = engine.Pages().size();
    EXPECT_GE(made, 3u);
    // 200000 rows would take some 2300 pages.
    EXPECT_LT(made, 500u);

    // Preparing again starts from nothing and runs to the end.
    sample.rows.RangeEndCount = 30;
    engine.Prepare();
    EXPECT_FALSE(engine.Cancelled());
    // The spy has counted since before the first run, so 2 means one signal from the cancelled run
    // and one from Prepare().
    EXPECT_EQ(finished.count(), 2);
    // Fewer than the three or more pages of the cancelled run, which shows that the old pages were
    // dropped and not added to.
    EXPECT_EQ(engine.Pages().size(), 2u);
}

TEST(ReportEngineRender, PreviewImageAndPdfShowTheSamePage)
{
    EngineSampleReport sample;
    sample.rows.RangeEndCount = 10;
    TReportEngine engine(sample.report);
    engine.Prepare();
    ASSERT_FALSE(engine.Pages().empty());
    const TPreparedPage &page = engine.Pages().front();
    const QSizeF size = page.SizeInUnits();
    EXPECT_NEAR(size.width(), 210 * ReportUnitsPerMm, 0.5);
    // One render path: a 96-dpi image of the page has ink where row 1 stands, nothing in the
    // margin beside it.
    QImage image(size.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        RenderPreparedPage(painter, page, 1.0);
    }
    // The whole list of lines is compared, so "Row 10" is not taken for "Row 1".
    const auto row1 = std::find_if(page.Items.begin(), page.Items.end(), [](const TPreparedItem &i) {
        return i.Lines == QStringList{QStringLiteral("Row 1")};
    });
    ASSERT_NE(row1, page.Items.end());
    int ink = 0, marginInk = 0;
    const QRect rowRect = row1->Rect.toRect();
    for (int y = rowRect.top(); y <= rowRect.bottom(); ++y) {
        // At scale 1.0 one unit is one pixel, so the item's rectangle can be used as pixel
        // coordinates. Pixels darker than mid grey count as ink.
        for (int x = rowRect.left(); x < rowRect.left() + 60; ++x)
            ink += qGray(image.pixel(x, y)) < 128;
        // The 10 mm margin is about 37.8 pixels wide; stopping at 30 keeps clear of the edge where
        // the text begins.
        for (int x = 0; x < 30; ++x)
            marginInk += qGray(image.pixel(x, y)) < 128;
    }
    EXPECT_GT(ink, 20);
    EXPECT_EQ(marginInk, 0);
}

TEST(ReportEngineAcross, RowsSideBySideAndObjectsResizedAfterTheHeightIsKnown)
{
    // Rows of varying height, two to a line: a line starts below the tallest row of the one
    // before, and a line that does not fit starts the next page at its left.
    TReport report;
    TUserDataSet cards{QStringLiteral("Cards")};
    cards.RangeEndCount = 41;
    cards.OnGetValue = [&cards](const QString &) -> QVariant { return cards.RecNo(); };
    report.RegisterDataSet(&cards);
    TReportPage *page = report.AddPage();
    TReportBand *band = page->AddBand(TBandKind::MasterData);
    band->DataSet = &cards;
    band->Height = 30;
    band->Stretched = true;
    band->Columns = 2;
    band->ColumnWidth = 200;
    band->Events.OnAfterCalcHeight = QStringLiteral("Grow");
    auto *frame = band->Add<TMemoView>();
    frame->Width = 190;
    frame->Height = 10;
    frame->Frame.Sides = fsAll;
    auto *value = band->Add<TMemoView>();
    value->DataSet = &cards;
    value->DataField = QStringLiteral("No");
    value->Width = 100;
    value->Height = 20;
    // Every third row is taller; the frame is made as tall as the row once that is known.
    report.SetCallback(QStringLiteral("Grow"), [&cards, frame](TReportCallbackArgs &args) {
        // RecNo() counts from 0, so rows 0, 3, 6 and so on are 90 high and the others 40. The
        // frame is declared 10 high, so a height of 86 or 36 in the prepared item can only come
        // from this late change.
        args.Band->Height = cards.RecNo() % 3 == 0 ? 90 : 40;
        frame->Height = args.Band->Height - 4;
    });
    TReportEngine engine(report);
    engine.Prepare();
    ASSERT_GE(engine.Pages().size(), 2u);

    struct Placed
    {
        size_t page;
        QRectF frame;
    };
    std::vector<Placed> rows;
    for (size_t p = 0; p < engine.Pages().size(); ++p)
        for (const TPreparedItem &item : engine.Pages()[p].Items)
            if (item.Frame.Sides == fsAll)
                rows.push_back({p, item.Rect});
    ASSERT_EQ(rows.size(), 41u);
    const double left = page->LeftMargin * ReportUnitsPerMm, top = page->TopMargin * ReportUnitsPerMm;
    double lineBottom = top; // of the line before, where the next one starts
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const double height = (i % 3 == 0 ? 90 : 40);
        EXPECT_DOUBLE_EQ(rows[i].frame.height(), height - 4);
        const bool samePage = i > 0 && rows[i].page == rows[i - 1].page;
        // Being odd is not enough. Rows 0 to 25 fill 970 of the 1046.9 units on a page; row 26 is
        // 40 high and fits, but row 27 needs 90 and would end at 1060. Once it opens the next page
        // it is expected at the left edge, and row 28 below it starts a line of its own.
        const bool second = i % 2 == 1 && samePage;
        EXPECT_DOUBLE_EQ(rows[i].frame.left(), left + (second ? 200 : 0));
        if (second)
            EXPECT_DOUBLE_EQ(rows[i].frame.top(), rows[i - 1].frame.top());
        else
            EXPECT_NEAR(rows[i].frame.top(), samePage ? lineBottom : top, 0.01);
        const double bottom = rows[i].frame.top() + height;
        // A line ends at its taller row: row 0 is 90 high and row 1 only 40, so the maximum keeps
        // 90 and row 2 is expected there. A row that starts a line resets the value, also on a new
        // page.
        lineBottom = second ? std::max(lineBottom, bottom) : bottom;
    }
}

TEST(ReportEngineRender, HtmlMemoTextTakesTheMemosFontColour)
{
    // Builds a new report for each colour, so the two counts share no state.
    const auto redPixels = [](const QColor &fontColor) {
        TReport report;
        TReportPage *page = report.AddPage();
        TReportBand *band = page->AddBand(TBandKind::ReportTitle);
        band->Height = 40;
        auto *memo = band->Add<TMemoView>();
        memo->Width = 300;
        memo->Height = 40;
        memo->HtmlTags = true;
        memo->Text = QStringLiteral("<b>Late</b> and <i>later</i>");
        memo->Font.setPointSize(14);
        memo->FontColor = fontColor;
        TReportEngine engine(report);
        engine.Prepare();
        QImage image(800, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        RenderPreparedPage(painter, engine.Pages().front(), 1.0);
        // Painting is ended before the pixels are read.
        painter.end();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Clearly red pixels only: the greys at the smoothed edges of black text have
                // three equal channels and cannot match.
                red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        return red;
    };
    EXPECT_GT(redPixels(Qt::red), 50);
    // The counterpart of the check above: with black as the font colour nothing red may appear, so
    // the red counted there comes from FontColor.
    EXPECT_EQ(redPixels(Qt::black), 0);
}
