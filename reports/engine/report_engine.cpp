/*
 * Turns a report's bands into prepared pages, which are lists of items already measured, broken
 * into lines and given page coordinates. step() is a state machine that does one small piece of
 * work per call; Prepare drives it in a plain loop, StartPrepare in time slices from the event
 * loop. A band passes through printBand: buildBand fills items relative to the band's top left
 * corner, then placeItems moves them onto the page at m_curY, going on to the next column or page
 * when they do not fit. A subreport runs through a child engine that writes into one endless
 * column, and its items join those of the band it stands on.
 */
#include "reports/engine/report_engine.h"

#include "reports/engine/document_lines.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>

// Texts already broken and fonts already measured. Child engines for subreports share their
// parent's instance, and reset() begins a new one for each run.
struct TReportEngine::Measures
{
    // Holds all that the line breaks depend on. The width is compared exactly, so a slightly
    // different width only costs another entry.
    struct Key
    {
        QString text;
        QFont font;
        double width;
        bool operator==(const Key &other) const
        {
            return width == other.width && text == other.text && font == other.font;
        }
    };
    friend size_t qHash(const Key &key, size_t seed)
    {
        return qHashMulti(seed, key.text, key.font, key.width);
    }
    // Past this many texts the report is no calendar of repeated labels: start over.
    static constexpr qsizetype MostTexts = 50000;
    QHash<Key, QStringList> lines;
    QHash<QFont, double> lineHeights;
};

// One data band being run. The position within the data lies in the band's data set, not here; row
// only counts the rows begun.
struct TReportEngine::Frame
{
    TReportBand *band = nullptr;
    int state = 0; // 0 before the first row, 1 at a row, 2 after a row
    int row = 0;
};

namespace {

const QRegularExpression &engineFieldPattern()
{
    // Spaces are allowed round the dot and at both ends: Orders . "Total" gives Orders and Total.
    // The field name may hold anything but a quote.
    static const QRegularExpression pattern(QStringLiteral(R"re(^\s*(\w+)\s*\.\s*"([^"]*)"\s*$)re"));
    return pattern;
}

// The value a "[DataSet."Field"]" names; invalid when the text is no such name.
QVariant engineFieldValue(const TReport &report, const QString &inner, bool &isField)
{
    const QRegularExpressionMatch m = engineFieldPattern().match(inner);
    isField = m.hasMatch();
    if (!isField)
        return {};
    // With an unknown data set isField stays true, so the caller prints nothing instead of leaving
    // the bracketed text standing.
    TUserDataSet *set = report.FindDataSet(m.captured(1));
    return set ? set->GetValue(m.captured(2)) : QVariant();
}

// Goes over the text once, so brackets inside an inserted value are not replaced in turn. On page
// 3, "Page [page] of [x]" becomes "Page 3 of [x]": brackets that name nothing known stay as
// written.
QString engineSubstitute(const QString &text, const TReportEngine &engine)
{
    // Matches innermost brackets only: in "[a[page]]" just "[page]" is replaced.
    static const QRegularExpression brackets(QStringLiteral(R"re(\[([^\[\]]*)\])re"));
    QString out;
    qsizetype last = 0;
    auto it = brackets.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString inner = m.captured(1).trimmed();
        if (inner.compare(QLatin1String("page"), Qt::CaseInsensitive) == 0) {
            out += QString::number(engine.PageNo());
            continue;
        }
        if (inner.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0) {
            out += QLocale().toString(engine.PrepareTime().date(), QLocale::ShortFormat);
            continue;
        }
        bool isField = false;
        const QVariant value = engineFieldValue(engine.Report(), inner, isField);
        out += isField ? value.toString() : m.captured(0);
    }
    out += text.mid(last);
    return out;
}

// The text broken into the lines that fit Width on the 96-dpi measuring device.
QStringList engineBreakLines(const QString &text, const QFont &font, double width, bool wrap)
{
    QStringList lines;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (QString paragraph : paragraphs) {
        if (paragraph.endsWith(QLatin1Char('\r')))
            paragraph.chop(1);
        if (!wrap || paragraph.isEmpty()) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, font, ReportMeasureDevice());
        QTextOption option;
        // A word longer than the whole width is broken inside instead of running past the box.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The gaps of a narrow box can leave a width of zero or less, so at least 1 is used.
            line.setLineWidth(std::max(1.0, width));
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            // Qt counts the spaces at a break as part of the line before it; they are left out of
            // the stored piece.
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
    }
    return lines;
}

// Merging sets the first-line indent alone, so the other paragraph formatting that came with HTML
// stays.
void engineIndentParagraphs(QTextDocument &document, double indent)
{
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setTextIndent(indent);
    cursor.mergeBlockFormat(format);
}

// Gives a table's fixed widths as shares of the width it stands in: a table laid out wider than its
// box would be cut at the box's edge, its last columns lost. A column without a width of its own
// counts as wide as the average fixed one.
void engineShareTableWidths(QTextTable &table)
{
    // Fixed columns of 300 and 100 beside one variable column: the average is 200 and the total
    // 600, so the fixed ones become 50 and 16.7 percent. The variable column keeps its type and
    // takes what is left.
    QTextTableFormat format = table.format();
    QList<QTextLength> columns = format.columnWidthConstraints();
    double fixed = 0, percent = 0;
    int fixedCount = 0, variable = 0;
    for (const QTextLength &length : columns) {
        if (length.type() == QTextLength::FixedLength) {
            fixed += length.rawValue();
            ++fixedCount;
        } else if (length.type() == QTextLength::PercentageLength) {
            percent += length.rawValue();
        } else {
            ++variable;
        }
    }
    const bool fixedTable = format.width().type() == QTextLength::FixedLength;
    // Without a fixed column or a fixed table width there is nothing to convert.
    if (fixedCount == 0 && !fixedTable)
        return;
    // Fixed widths that are all zero would make the total zero and the shares a division by zero.
    if (fixedCount > 0 && fixed > 0) {
        const double average = fixed / fixedCount;
        // Percentage columns keep their shares and the fixed ones divide the remainder: a 20
        // percent column leaves 80.
        const double left = std::max(0.0, 100 - std::min(percent, 100.0));
        const double total = fixed + average * variable;
        for (QTextLength &length : columns)
            if (length.type() == QTextLength::FixedLength)
                length = QTextLength(QTextLength::PercentageLength, left * length.rawValue() / total);
        format.setColumnWidthConstraints(columns);
    }
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // format() returned a copy, so the changes reach the table only through this call.
    table.setFormat(format);
}

// The tables reaching past Right, and every table inside them, share the width they stand in.
void engineShareTableWidths(QTextDocument &document, QTextFrame &frame, double right, bool inWide)
{
    for (QTextFrame *child : frame.childFrames()) {
        auto *table = qobject_cast<QTextTable *>(child);
        // Inside a table already found too wide, a nested table is changed whether or not it
        // reaches past the edge itself.
        const bool wide =
            table && (inWide || document.documentLayout()->frameBoundingRect(table).right() > right);
        if (wide)
            engineShareTableWidths(*table);
        engineShareTableWidths(document, *child, right, wide);
    }
}

// A document laid out wider than its box is laid out again with its wide tables sharing the box's
// width; the tables that fit keep theirs.
void engineFitToWidth(QTextDocument &document, double width)
{
    // Half a unit of tolerance keeps rounding in the layout from counting as too wide.
    if (document.size().width() > width + 0.5)
        engineShareTableWidths(document, *document.rootFrame(), width + 0.5, false);
}

// Lays the document out at its box's inner width. A box whose height does not follow its text shows
// no more than its first Shown units: of a document that fits, only those lines are laid out, and
// the state of that lay-out is returned.
std::shared_ptr<TDocumentLines> engineLayOutDocument(QTextDocument &document, double width,
                                                     std::optional<double> shown)
{
    // An absent shown means that the caller needs the full height, which only a complete layout
    // gives. When this path is taken, the returned state stands in for the document's own layout.
    if (shown && DocumentLinesFit(document))
        return LayOutDocumentLines(document, width, *shown);
    // A null page size keeps the layout from running on the default device when it is made: the
    // document is laid out once, on the measuring device at its width.
    document.setPageSize(QSizeF(0, 0));
    document.documentLayout()->setPaintDevice(ReportMeasureDevice());
    // Each block keeps the glyphs its layout shaped, or drawing the page shapes the text again.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    // Setting the width starts the layout, so the page size, the device and the glyph caching have
    // to be settled before it.
    document.setTextWidth(std::max(1.0, width));
    engineFitToWidth(document, std::max(1.0, width));
    return nullptr;
}

} // namespace

// Only a reference is kept: the report has to outlive the engine.
TReportEngine::TReportEngine(TReport &Report, QObject *parent) : QObject(parent), m_report(Report)
{
}

// Defined here because Measures and Frame are complete types only in this file.
TReportEngine::~TReportEngine() = default;

// In a subreport this is the width of the object the subreport stands in, not that of a sheet.
// Before the first page is begun it is 0.
double TReportEngine::PageWidth() const
{
    if (m_mode == FlowMode::Subreport)
        return m_flowWidth;
    return m_page ? m_page->PrintableWidth() : 0;
}

double TReportEngine::PageHeight() const
{
    if (m_mode == FlowMode::Subreport)
        return m_bottom;
    return m_page ? m_page->PrintableHeight() : 0;
}

// Clears the state of a run but leaves the mode, the flow target and the prepare time alone.
// prepareSubreport therefore calls it first and sets its own values afterwards.
void TReportEngine::reset()
{
    m_measures = std::make_shared<Measures>();
    m_pages.clear();
    m_stack.clear();
    m_activeHeaders.clear();
    m_reportPage = 0;
    m_topBand = 0;
    m_page = nullptr;
    m_pageOpen = false;
    m_cancelled = false;
    m_done = false;
    m_curY = 0;
    m_column = 0;
    m_line = 0;
    // No line of side-by-side rows has been begun; printAcross compares this with PageNo().
    m_acrossPage = -1;
    m_acrossTop = m_acrossBottom = m_acrossX = m_lastPlacedTop = 0;
}

// Does the whole report before returning, signals included. A callback that calls Cancel stops the
// loop before the next step.
void TReportEngine::Prepare()
{
    reset();
    // Once per report, not per subreport: reading the clock reads the time zone too.
    m_prepareTime = QDateTime::currentDateTime();
    m_running = true;
    while (!m_cancelled && step()) {
    }
    finish();
}

// Returns before any band is printed, as the first slice waits for the event loop.
void TReportEngine::StartPrepare()
{
    reset();
    m_prepareTime = QDateTime::currentDateTime();
    m_running = true;
    QTimer::singleShot(0, this, &TReportEngine::runSlice);
}

// Only raises a flag: the step under way still completes, and finish() then closes the page begun.
// When nothing is running the call has no effect.
void TReportEngine::Cancel()
{
    if (m_running)
        m_cancelled = true;
}

// The time is checked between steps, so one slow band can make a slice last longer than
// SliceMilliseconds.
void TReportEngine::runSlice()
{
    // A slice may still be queued when the run it belongs to has ended.
    if (!m_running)
        return;
    QElapsedTimer timer;
    timer.start();
    bool more = true;
    while (more && !m_cancelled && timer.elapsed() < SliceMilliseconds)
        more = step();
    if (!more || m_cancelled) {
        finish();
        return;
    }
    emit pagesChanged();
    // Queuing the next slice lets the event loop handle painting and input in between.
    QTimer::singleShot(0, this, &TReportEngine::runSlice);
}

void TReportEngine::finish()
{
    // A complete run has closed its last page in step(); a page is still open here after a cancel,
    // and it gets its footers too.
    if (m_pageOpen)
        endPage();
    m_stack.clear();
    m_activeHeaders.clear();
    // The flags are set before the signals go out, so a connected slot finds the engine at rest.
    m_done = true;
    m_running = false;
    emit pagesChanged();
    emit finished();
}

void TReportEngine::beginReportPage()
{
    const auto &pages = m_report.Pages();
    // Subreport pages are not printed in their turn; they appear only where a subreport object
    // refers to them.
    while (m_reportPage < pages.size() && pages[m_reportPage]->IsSubreport)
        ++m_reportPage;
    if (m_reportPage >= pages.size()) {
        m_done = true;
        return;
    }
    m_page = pages[m_reportPage].get();
    m_topBand = 0;
    startPage();
}

// Returns whether work is left. With an empty stack it starts the next top-level band or closes
// the page; otherwise it advances the innermost running band by one state. One call handles at
// most one data row, which lets runSlice stop between rows.
bool TReportEngine::step()
{
    if (m_done)
        return false;
    if (m_stack.empty()) {
        // A child engine gets its page from prepareSubreport and so never comes in here.
        if (!m_page) {
            beginReportPage();
            return !m_done;
        }
        const auto &bands = m_page->Bands();
        // Only titles and master bands start here. Page headers and footers are printed by
        // startPage and endPage, while data headers, footers and details hang on their data band.
        while (m_topBand < bands.size()) {
            TReportBand *band = bands[m_topBand++].get();
            if (band->Kind == TBandKind::ReportTitle) {
                printBand(band);
                // The title spans the page: the columns begin under it.
                if (m_column == 0)
                    m_columnTop = m_curY;
                return true;
            }
            if (band->Kind == TBandKind::MasterData) {
                m_stack.push_back({band, 0, 0});
                return true;
            }
        }
        if (m_mode == FlowMode::Subreport) {
            m_done = true;
            return false;
        }
        endPage();
        m_page = nullptr;
        ++m_reportPage;
        return true;
    }

    Frame &frame = m_stack.back();
    TReportBand *band = frame.band;
    TUserDataSet *set = band->DataSet;
    switch (frame.state) {
    case 0:
        // Rewinds the set each time the band starts, so a detail band runs from its first row
        // again under every master row. An empty set prints neither rows nor header nor footer.
        if (set)
            set->First();
        if (set && set->Eof()) {
            m_stack.pop_back();
            return true;
        }
        frame.state = 1;
        if (band->HeaderBand) {
            TReportBand *header = band->HeaderBand;
            printBand(header);
            // Listed only after it has been printed: if its own printing moved to a new page,
            // reprintHeaders would otherwise print it there a second time.
            if (header->ReprintOnNewPage)
                m_activeHeaders.push_back(header);
        }
        return true;
    case 1: {
        // A band without a data set prints exactly one row.
        if ((set && set->Eof()) || (!set && frame.row > 0)) {
            TReportBand *header = band->HeaderBand;
            TReportBand *footer = band->FooterBand;
            m_stack.pop_back();
            // The header leaves the list before the footer is printed, so a footer that moves to a
            // new page does not bring the header along.
            std::erase(m_activeHeaders, header);
            // After rows side by side, what follows starts below the tallest of the last line.
            if (band->Columns > 1 && m_acrossPage == PageNo())
                m_curY = std::max(m_curY, m_acrossBottom);
            if (footer)
                printBand(footer);
            return true;
        }
        // The first row stays on the current page, so n rows cause n - 1 breaks.
        if (band->StartNewPage && frame.row > 0)
            NewPage();
        const int row = frame.row;
        frame.row = row + 1;
        // The state is moved on before the details are pushed; this frame goes on from state 2
        // once all frames above it have been popped.
        frame.state = 2;
        m_line = row + 1;
        if (band->Columns > 1) {
            printAcross(band, row);
        } else {
            printBand(band);
        }
        const std::vector<TReportBand *> details = band->Details;
        // Pushed in reverse so that the first detail is on top: for A and B, A runs through all
        // its rows, with its own details, before B starts.
        for (auto it = details.rbegin(); it != details.rend(); ++it)
            m_stack.push_back({*it, 0, 0});
        return true;
    }
    // State 2: the row and its details are done. The set moves on and state 1 then tests for the
    // end.
    default:
        if (set)
            set->Next();
        frame.state = 1;
        return true;
    }
}

namespace {

TReportBand *enginePageBand(const TReportPage *page, TBandKind kind)
{
    for (const auto &band : page->Bands())
        if (band->Kind == kind && band->Visible)
            return band.get();
    return nullptr;
}

// Adds up the designed heights, because the footers are built only in endPage, after the body has
// been placed.
double enginePageFootersHeight(const TReportPage *page)
{
    double height = 0;
    for (const auto &band : page->Bands())
        if (band->Kind == TBandKind::PageFooter && band->Visible)
            height += band->Height;
    return height;
}

} // namespace

void TReportEngine::startPage()
{
    TPreparedPage page;
    page.PaperSize = m_page->PaperSize;
    page.Orientation = m_page->Orientation;
    page.Source = m_page;
    // The page must be in the list before any band is printed, as placeItems writes to the last
    // page.
    m_pages.push_back(std::move(page));
    m_pageOpen = true;
    m_curY = 0;
    m_column = 0;
    // Keeps the footers' strip out of the body: with 1000 printable and footers of 40 and 20, the
    // body ends at 940.
    m_bottom = m_page->PrintableHeight() - enginePageFootersHeight(m_page);
    // While this flag is set bands are placed without breaking and NewPage does nothing, so a
    // header cannot start another page from within startPage.
    m_inPageFurniture = true;
    for (const auto &band : m_page->Bands())
        if (band->Kind == TBandKind::PageHeader)
            printBand(band.get());
    m_inPageFurniture = false;
    // Every column of this page begins here, under the page headers. Headers reprinted for a
    // running data band come below this mark, once in each column.
    m_columnTop = m_curY;
    reprintHeaders();
}

void TReportEngine::endPage()
{
    // Marked closed first, so a footer's callback that asks for a new page is ignored.
    m_pageOpen = false;
    m_inPageFurniture = true;
    // The column footer comes straight after the last content, before m_curY jumps down to the
    // page footers.
    if (TReportBand *columnFooter = enginePageBand(m_page, TBandKind::ColumnFooter))
        printBand(columnFooter);
    // The page footers stack up from the bottom margin, in the order they were added.
    m_curY = m_page->PrintableHeight() - enginePageFootersHeight(m_page);
    m_bottom = m_page->PrintableHeight();
    for (const auto &band : m_page->Bands())
        if (band->Kind == TBandKind::PageFooter)
            printBand(band.get());
    m_inPageFurniture = false;
}

void TReportEngine::NewPage()
{
    if (m_mode == FlowMode::Subreport || m_inPageFurniture || !m_pageOpen)
        return;
    endPage();
    startPage();
}

// With two columns the first call moves to the second column and the next one to a new page. A
// page with one column goes to a new page at once.
void TReportEngine::nextColumn()
{
    if (m_mode == FlowMode::Subreport)
        return;
    if (m_column + 1 >= m_page->Columns) {
        NewPage();
        return;
    }
    m_inPageFurniture = true;
    if (TReportBand *columnFooter = enginePageBand(m_page, TBandKind::ColumnFooter))
        printBand(columnFooter);
    m_inPageFurniture = false;
    ++m_column;
    m_curY = m_columnTop;
    reprintHeaders();
}

// Headers come in the order their bands started, so a master's header stands above its detail's.
void TReportEngine::reprintHeaders()
{
    const std::vector<TReportBand *> headers = m_activeHeaders;
    for (TReportBand *header : headers)
        printBand(header);
}

// Without a width of its own a column takes an equal share: at 180 printable and three columns,
// the third starts at 120.
double TReportEngine::columnLeft() const
{
    if (m_mode == FlowMode::Subreport || !m_page || m_page->Columns <= 1)
        return 0;
    const double width =
        m_page->ColumnWidth > 0 ? m_page->ColumnWidth : m_page->PrintableWidth() / m_page->Columns;
    return m_column * width;
}

// Names without a registered callback are skipped silently. The callback receives this engine,
// which inside a subreport is the child and not the engine of the main report.
void TReportEngine::runCallback(const QString &Name, TReportObject *Object, TReportBand *Band)
{
    if (Name.isEmpty())
        return;
    if (const TReportCallback *callback = m_report.FindCallback(Name)) {
        TReportCallbackArgs args{Object, Band, this};
        (*callback)(args);
    }
}

// With Columns at 3, row 4 is column 1 of the second line. Later rows of a line go back up to
// m_acrossTop, while m_acrossBottom follows the tallest row so that the next line starts clear of
// it.
void TReportEngine::printAcross(TReportBand *Band, int Row)
{
    const int column = Row % Band->Columns;
    if (column > 0 && m_acrossPage == PageNo()) {
        m_curY = m_acrossTop;
        m_acrossX = column * Band->ColumnWidth;
    } else {
        // A new line (or a line whose first rows filled the page before): at the left, below
        // everything placed so far.
        if (m_acrossPage == PageNo())
            m_curY = std::max(m_curY, m_acrossBottom);
        m_acrossX = 0;
        m_acrossBottom = m_curY;
    }
    // Noted before printing, because the band may come to rest on a later page; the line's top and
    // bottom are then taken from there.
    const int page = PageNo();
    // A hidden band leaves the measures of the line as they were.
    if (printBand(Band)) {
        if (PageNo() != page || column == 0 || m_acrossPage != page) {
            m_acrossTop = m_lastPlacedTop;
            m_acrossBottom = m_curY;
        }
        m_acrossPage = PageNo();
        m_acrossBottom = std::max(m_acrossBottom, m_curY);
    }
    // placeItems adds this offset to every band that is not full width, so it must not outlive the
    // row.
    m_acrossX = 0;
}

// Visible is tested after OnBeforePrint so that the callback can hide the band for this row. The
// items are already on the page when the OnAfterPrint callbacks run, so changing an object there
// no longer affects this row.
bool TReportEngine::printBand(TReportBand *Band)
{
    runCallback(Band->Events.OnBeforePrint, nullptr, Band);
    if (!Band->Visible)
        return false;
    double height = 0;
    std::vector<TPreparedItem> items = buildBand(Band, height);
    const bool fullWidth = Band->Kind == TBandKind::PageHeader || Band->Kind == TBandKind::PageFooter ||
                           Band->Kind == TBandKind::ReportTitle;
    placeItems(std::move(items), height, Band->AllowSplit, fullWidth);
    for (const auto &object : Band->Objects())
        runCallback(object->Events.OnAfterPrint, object.get(), Band);
    runCallback(Band->Events.OnAfterPrint, nullptr, Band);
    return true;
}

// Takes the objects in order: callback, value, second callback, measuring, item. Print values such
// as PrintText are written into the objects themselves and replaced at the next row; the items
// carry what was printed. Heights are settled in a second pass, when all objects are measured.
std::vector<TPreparedItem> TReportEngine::buildBand(TReportBand *Band, double &Height)
{
    std::vector<TPreparedItem> items;
    // toMax and sources run parallel to items, so every item added needs an entry in both.
    std::vector<bool> toMax;
    std::vector<TReportObject *> sources; // the object of each item; null inside a subreport
    double height = Band->Height;
    for (const auto &owned : Band->Objects()) {
        TReportObject *object = owned.get();
        runCallback(object->Events.OnBeforePrint, object, Band);
        if (!object->Visible)
            continue;
        // Values first, so the after-data callback (the layout tag) sees them.
        QVariant value;
        auto *richText = dynamic_cast<TRichTextView *>(object);
        bool direct = false;
        // The data set may fill the print document itself; if it reports false, the value is read
        // in the ordinary way below.
        if (richText && object->DataSet && !object->DataField.isEmpty() && object->DataSet->OnGetRichText)
            direct = object->DataSet->OnGetRichText(object->DataField, richText->PrintDocument);
        if (!direct && object->DataSet && !object->DataField.isEmpty())
            value = object->DataSet->GetValue(object->DataField);
        if (auto *memo = dynamic_cast<TMemoView *>(object))
            memo->PrintText = !object->DataSet || object->DataField.isEmpty()
                                  ? engineSubstitute(memo->Text, *this)
                              : memo->ValueText ? memo->ValueText(value)
                                                : value.toString();
        else if (TRichTextView *rich = richText; rich && !direct)
            rich->PrintDocument = value.isValid() && !value.toString().isEmpty()
                                      ? m_report.RichTextLoader(value, m_page->Font)
                                      : nullptr;
        else if (auto *picture = dynamic_cast<TPictureView *>(object)) {
            // A file link goes before the data field and the designed picture.
            if (!picture->FileLink.isEmpty()) {
                const QString link = picture->FileLink.trimmed();
                bool isField = false;
                QVariant linked;
                // A link that is one bracketed field passes its raw value to the loader, so image
                // data is not turned into text. A path with a field inside, such as
                // pics/[Items."Id"].png, is substituted as text.
                if (link.startsWith(QLatin1Char('[')) && link.endsWith(QLatin1Char(']')))
                    linked = engineFieldValue(m_report, link.mid(1, link.size() - 2), isField);
                if (!isField)
                    linked = engineSubstitute(link, *this);
                picture->PrintPicture = m_report.PictureLoader(linked);
            } else if (value.isValid()) {
                picture->PrintPicture = value.canConvert<QImage>() && value.typeId() == QMetaType::QImage
                                            ? value.value<QImage>()
                                            : m_report.PictureLoader(value);
            } else {
                picture->PrintPicture = picture->Picture;
            }
        }
        runCallback(object->Events.OnAfterData, object, Band);
        // The after-data callback can still hide the object or change its print value, as both are
        // used only below.
        if (!object->Visible)
            continue;

        if (auto *sub = dynamic_cast<TSubreportView *>(object)) {
            if (!sub->Page)
                continue;
            double subHeight = 0;
            // The whole subreport is prepared at once, within the current step. Its items get no
            // source and no stretching, so the later passes leave their sizes alone.
            std::vector<TPreparedItem> subItems = prepareSubreport(sub->Page, sub->Width, subHeight);
            for (TPreparedItem &item : subItems) {
                item.Rect.translate(sub->Left, sub->Top);
                items.push_back(std::move(item));
                toMax.push_back(false);
                sources.push_back(nullptr);
            }
            // The band grows with a subreport even when it is not Stretched: at top 10 and height
            // 50, content of 200 takes the band to at least 210.
            height = std::max(height, sub->Top + std::max(sub->Height, subHeight));
            continue;
        }

        TPreparedItem item;
        item.Kind = object->Kind;
        item.Rect = QRectF(object->Left, object->Top, object->Width, object->Height);
        item.Color = object->Color;
        item.Frame = object->Frame;
        if (auto *memo = dynamic_cast<TMemoView *>(object)) {
            item.Font = memo->Font;
            item.FontColor = memo->FontColor;
            item.Alignment = memo->Alignment;
            item.Rotation = memo->Rotation;
            item.GapX = memo->GapX;
            item.GapY = memo->GapY;
            // Text turned by 90 degrees runs along the box's height: a box 20 wide and 100 high
            // with a GapX of 2 breaks its lines at 96.
            const double boxWidth = (memo->Rotation == 90 ? memo->Height : memo->Width) - 2 * memo->GapX;
            double textHeight = 0;
            if (memo->HtmlTags || memo->ParagraphGap > 0) {
                auto document = std::make_shared<QTextDocument>();
                // A QTextDocument has a margin by default, which would come on top of the memo's
                // own gaps.
                document->setDocumentMargin(0);
                document->setDefaultFont(memo->Font);
                if (memo->HtmlTags)
                    document->setHtml(memo->PrintText);
                else
                    document->setPlainText(memo->PrintText);
                if (memo->ParagraphGap > 0)
                    engineIndentParagraphs(*document, memo->ParagraphGap);
                if (!memo->WordWrap) {
                    QTextOption option = document->defaultTextOption();
                    option.setWrapMode(QTextOption::NoWrap);
                    document->setDefaultTextOption(option);
                }
                // Only upright text in a box of fixed height may be laid out in part. Stretching
                // needs the full height, and so textHeight is never needed when DocumentLines is
                // set.
                const bool fixed = !memo->StretchToText && memo->Rotation == 0;
                item.DocumentLines = engineLayOutDocument(
                    *document, boxWidth, fixed ? std::optional(memo->Height - 2 * memo->GapY) : std::nullopt);
                if (!item.DocumentLines)
                    textHeight = document->size().height();
                item.Document = std::move(document);
            } else {
                if (memo->WordWrap) {
                    Measures::Key key{memo->PrintText, memo->Font, boxWidth};
                    auto known = m_measures->lines.constFind(key);
                    if (known == m_measures->lines.cend()) {
                        // Clearing makes the iterator in known invalid, which is harmless because
                        // insert assigns a new one right after.
                        if (m_measures->lines.size() >= Measures::MostTexts)
                            m_measures->lines.clear();
                        known = m_measures->lines.insert(
                            key, engineBreakLines(memo->PrintText, memo->Font, boxWidth, true));
                    }
                    item.Lines = *known;
                } else {
                    item.Lines = engineBreakLines(memo->PrintText, memo->Font, boxWidth, false);
                }
                // This height is an iterator into the cache and hides the band's height until the
                // end of the block.
                auto height = m_measures->lineHeights.constFind(memo->Font);
                if (height == m_measures->lineHeights.cend())
                    height = m_measures->lineHeights.insert(
                        memo->Font, QFontMetricsF(memo->Font, ReportMeasureDevice()).height());
                item.LineHeight = *height;
                textHeight = item.LineHeight * item.Lines.size();
            }
            // The box only grows: three lines of 14.2 with a GapY of 1 need 44.6, rounded up to
            // 45, unless the designed height is larger.
            if (memo->StretchToText && memo->Rotation == 0)
                item.Rect.setHeight(std::max(memo->Height, std::ceil(textHeight + 2 * memo->GapY)));
        } else if (auto *rich = dynamic_cast<TRichTextView *>(object)) {
            item.GapX = rich->GapX;
            item.GapY = rich->GapY;
            // Without a document the item is still added, with its colour and frame but no text.
            if (rich->PrintDocument) {
                item.DocumentLines = engineLayOutDocument(
                    *rich->PrintDocument, rich->Width - 2 * rich->GapX,
                    rich->StretchToText ? std::nullopt : std::optional(rich->Height - 2 * rich->GapY));
                item.Document = rich->PrintDocument;
                if (rich->StretchToText)
                    item.Rect.setHeight(
                        std::max(rich->Height, std::ceil(item.Document->size().height() + 2 * rich->GapY)));
            }
        } else if (auto *picture = dynamic_cast<TPictureView *>(object)) {
            item.Picture = picture->PrintPicture;
            item.Center = picture->Center;
            item.Stretched = picture->Stretched;
            item.KeepAspectRatio = picture->KeepAspectRatio;
        } else if (auto *shape = dynamic_cast<TShapeView *>(object)) {
            item.Shape = shape->Shape;
        }
        // In a band that is not Stretched an object may reach past the bottom without making the
        // band taller.
        if (Band->Stretched)
            height = std::max(height, item.Rect.bottom());
        items.push_back(std::move(item));
        toMax.push_back(object->StretchToMax);
        sources.push_back(object);
    }
    // Runs after the loop because the band's height is known only once every object has been
    // measured. An item already reaching lower keeps its bottom edge.
    for (size_t i = 0; i < items.size(); ++i)
        if (toMax[i])
            items[i].Rect.setBottom(std::max(items[i].Rect.bottom(), height));

    // The after-calc-height callback may change the height the band takes, and the size of the
    // objects on it (a card's frame drawn round the fields placed on it).
    const double designed = Band->Height;
    // The calculated height is lent to the band for the callback to read and change; the designed
    // one is put back below, so the next row starts from it.
    Band->Height = height;
    std::vector<QSizeF> sizes;
    if (!Band->Events.OnAfterCalcHeight.isEmpty())
        for (TReportObject *object : sources)
            sizes.push_back(object ? QSizeF(object->Width, object->Height) : QSizeF());
    runCallback(Band->Events.OnAfterCalcHeight, nullptr, Band);
    // Only a size the callback really changed is taken over; otherwise a stretched item would fall
    // back to its object's designed height. Without a callback sizes is empty and nothing happens.
    for (size_t i = 0; i < sizes.size(); ++i)
        if (TReportObject *object = sources[i]) {
            if (object->Width != sizes[i].width())
                items[i].Rect.setWidth(object->Width);
            if (object->Height != sizes[i].height())
                items[i].Rect.setHeight(object->Height);
        }
    height = Band->Height;
    Band->Height = designed;
    Height = height;
    return items;
}

namespace {

// Cuts a placed item at Cut (band-relative): what stays above goes to first, the rest (moved to
// the top of the next page) to second. False when the item cannot be cut and moves whole.
bool engineSplitItem(const TPreparedItem &item, double cut, TPreparedItem &first, TPreparedItem &second)
{
    const double room = cut - item.Rect.top();
    if (!item.Lines.isEmpty() && item.Rotation == 0 && !item.Document) {
        // A room of 50 with a GapY of 2 and lines of 14 holds 3 lines. The small addend keeps
        // rounding from losing a line when the room is an exact multiple.
        const int fit = int(std::floor((room - 2 * item.GapY) / item.LineHeight + 1e-6));
        // Either no line fits above the cut, or all do and only the box reaches past it; in both
        // cases the item moves whole.
        if (fit < 1 || fit >= item.Lines.size())
            return false;
        first = item;
        second = item;
        first.Lines = item.Lines.mid(0, fit);
        first.Rect.setHeight(room);
        second.Lines = item.Lines.mid(fit);
        // The rest may need more than what was left of the box: ten such lines in a box of 144
        // leave 94, but seven lines and two gaps take 102.
        second.Rect = QRectF(
            item.Rect.left(), 0, item.Rect.width(),
            std::max(item.Rect.height() - room, second.Lines.size() * item.LineHeight + 2 * item.GapY));
        return true;
    }
    // Both parts share one document, and DocumentOffset tells the second how much was already
    // shown. A box of 200 cut at a room of 80 with a GapY of 2 goes on at offset 78 with a height
    // of 122.
    if (item.Document && item.Rotation == 0 && room > item.GapY + 1) {
        first = item;
        second = item;
        first.Rect.setHeight(room);
        second.DocumentOffset = item.DocumentOffset + room - item.GapY;
        second.Rect = QRectF(item.Rect.left(), 0, item.Rect.width(), item.Rect.height() - room + item.GapY);
        return true;
    }
    return false;
}

} // namespace

// Each round either places everything left and returns, or moves on to the next column, first
// placing what fits above the cut if the band may split.
void TReportEngine::placeItems(std::vector<TPreparedItem> Items, double Height, bool AllowSplit,
                               bool FullWidth)
{
    for (;;) {
        const bool columnEmpty = m_curY <= m_columnTop + 0.01;
        const bool fits = Height <= FreeSpace() + 0.01;
        const bool cannotBreak = m_mode == FlowMode::Subreport || m_inPageFurniture;
        // Items that do not fit are placed all the same in a subreport, in page headers and
        // footers, and at the top of an empty column when the band may not split or hardly any
        // space is there.
        if (fits || cannotBreak || (columnEmpty && (!AllowSplit || FreeSpace() <= 1))) {
            const double x = (FullWidth ? 0 : columnLeft() + m_acrossX);
            // printAcross needs this, as the band may have moved to another column or page. After
            // a split it is the top of the last part.
            m_lastPlacedTop = m_curY;
            // Subreport items stay relative to their own flow, and buildBand shifts them to the
            // object's place. Page items count from the sheet's corner, so the margins are
            // converted from millimetres.
            const QPointF origin = m_mode == FlowMode::Subreport
                                       ? QPointF(x, m_curY)
                                       : QPointF(m_page->LeftMargin * ReportUnitsPerMm + x,
                                                 m_page->TopMargin * ReportUnitsPerMm + m_curY);
            std::vector<TPreparedItem> &target =
                m_mode == FlowMode::Subreport ? *m_flowItems : m_pages.back().Items;
            for (TPreparedItem &item : Items) {
                item.Rect.translate(origin);
                target.push_back(std::move(item));
            }
            m_curY += Height;
            return;
        }
        // A row of a line that goes on in the next column or page starts that line at its left.
        m_acrossX = 0;
        if (!AllowSplit) {
            nextColumn();
            continue;
        }
        const double cut = FreeSpace();
        std::vector<TPreparedItem> now, rest;
        // A band of 300 with 120 free leaves at least 180. Items that move down whole, or need
        // more room after the cut, can raise this.
        double restHeight = Height - cut;
        for (TPreparedItem &item : Items) {
            TPreparedItem first, second;
            if (item.Rect.bottom() <= cut + 0.01) {
                now.push_back(std::move(item));
            } else if (item.Rect.top() >= cut) {
                item.Rect.translate(0, -cut);
                restHeight = std::max(restHeight, item.Rect.bottom());
                rest.push_back(std::move(item));
            } else if (engineSplitItem(item, cut, first, second)) {
                now.push_back(std::move(first));
                restHeight = std::max(restHeight, second.Rect.bottom());
                rest.push_back(std::move(second));
            } else {
                // An item that cannot be cut starts at the top of the rest: one reaching from 100
                // to 180 with the cut at 120 goes on at 0 to 80.
                item.Rect.moveTop(0);
                restHeight = std::max(restHeight, item.Rect.bottom());
                rest.push_back(std::move(item));
            }
        }
        // The upper part is exactly as high as the free space, so it is placed at once without
        // another break.
        placeItems(std::move(now), cut, false, FullWidth);
        nextColumn();
        // The rest goes through the loop again and may be split several times.
        Items = std::move(rest);
        Height = restHeight;
    }
}

std::vector<TPreparedItem> TReportEngine::prepareSubreport(TReportPage *Page, double Width, double &Height)
{
    std::vector<TPreparedItem> out;
    // The child works on the same report object, so it finds the data sets at the row the parent
    // has reached.
    TReportEngine child(m_report);
    child.reset();
    child.m_prepareTime = m_prepareTime;
    child.m_measures = m_measures;
    child.m_mode = FlowMode::Subreport;
    child.m_page = Page;
    child.m_flowWidth = Width;
    child.m_flowItems = &out;
    // A bottom this far down lets every band fit, so the subreport flows on as one long strip that
    // placeItems later breaks with the parent's band.
    child.m_bottom = 1e9;
    // Page headers are printed once at the start and page footers once after the last band, not
    // per sheet.
    for (const auto &band : Page->Bands())
        if (band->Kind == TBandKind::PageHeader)
            child.printBand(band.get());
    while (child.step()) {
    }
    for (const auto &band : Page->Bands())
        if (band->Kind == TBandKind::PageFooter)
            child.printBand(band.get());
    // Where the flow ended, footers included; buildBand uses it to make the band tall enough.
    Height = child.m_curY;
    return out;
}
