/*
 * Carries page settings between the stored section, report pages and the page setup dialog.
 * ApplyPageSettings turns stored hundredths of a millimetre into a page's millimetres, paper and
 * orientation. RunPageSetup fills the dialog, hands the accepted layout to StorePageSetupResult,
 * and then, given an engine, applies the new settings to the report's pages and starts preparing
 * again. Storing must come before applying, since ApplyPageSettings reads nothing but the stored
 * section.
 */
#include "reports/page_setup.h"

#include "app/start/settings.h"
#include "reports/engine/report.h"
#include "reports/engine/report_engine.h"

#include <QLocale>
#include <QPageSetupDialog>
#include <QPrinter>

#include <cmath>

namespace {

struct PageSetupMargins
{
    double left, top, right, bottom;
};

// Fixed margins of the organiser pages, millimetres.
constexpr PageSetupMargins kOrganiserMargins[] = {{15, 0, 62, 87}, {15, 0, 70, 81}};

bool pageSetupMetric()
{
    // Both the US and the UK imperial systems count as not metric here, so they get inches.
    return QLocale().measurementSystem() == QLocale::MetricSystem;
}

// The paper of a Windows paper number; invalid for the custom size and unknown numbers.
QPageSize pageSetupPaper(int number)
{
    // The 256 that PaperSizeByDimensions returns for no match falls outside this range, which
    // makes ApplyPageSettings use the stored dimensions.
    if (number < 1 || number > 255)
        return {};
    const QPageSize::PageSizeId id = QPageSize::id(number);
    if (id == QPageSize::Custom)
        return {};
    return QPageSize(id);
}

} // namespace

void ApplyPageSettings(TReportPage &Page, int OrganiserLayout)
{
    using Settings::PageSetup;
    // Clears what an earlier call left on the page. With an OrganiserLayout other than 0, 1 or 2
    // the default margins stay.
    Page.ResetToDefaults();
    Page.Orientation = PageSetup.PageOrientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (OrganiserLayout == 0) {
        Page.LeftMargin = PageSetup.LeftMargin / 100.0;
        Page.TopMargin = PageSetup.TopMargin / 100.0;
        Page.RightMargin = PageSetup.RightMargin / 100.0;
        Page.BottomMargin = PageSetup.BottomMargin / 100.0;
    } else if (OrganiserLayout == 1 || OrganiserLayout == 2) {
        const PageSetupMargins &m = kOrganiserMargins[OrganiserLayout - 1];
        Page.LeftMargin = m.left;
        Page.TopMargin = m.top;
        Page.RightMargin = m.right;
        Page.BottomMargin = m.bottom;
    }
    const QPageSize paper = pageSetupPaper(PageSetup.PaperSize);
    if (paper.isValid()) {
        Page.PaperSize = paper;
    } else {
        // The stored custom size is as oriented; the page keeps its paper upright.
        QSizeF mm(PageSetup.PaperWidth / 100.0, PageSetup.PaperHeight / 100.0);
        // A landscape sheet stored as 29700 by 21000 becomes paper of 210 by 297 mm; Orientation
        // alone then turns it.
        if (Page.Orientation == QPageLayout::Landscape)
            mm.transpose();
        // ExactMatch keeps a custom size that is merely close to a standard paper from being
        // replaced by it.
        Page.PaperSize = QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    }
}

int ToDialogUnits(int HundredthsMm, bool Metric)
{
    return Metric ? HundredthsMm : int(std::lround(HundredthsMm / 2.54));
}

int ToDialogUnits(int HundredthsMm)
{
    return ToDialogUnits(HundredthsMm, pageSetupMetric());
}

int FromDialogUnits(int DialogUnits, bool Metric)
{
    // Inches come back in steps of a tenth of a millimetre, which absorbs the rounding of
    // ToDialogUnits: 1500 is shown as 591, 591 * 0.254 rounds to 150, and the result is 1500
    // again.
    return Metric ? DialogUnits : int(std::lround(DialogUnits * 0.254)) * 10;
}

int FromDialogUnits(int DialogUnits)
{
    return FromDialogUnits(DialogUnits, pageSetupMetric());
}

// A is the height and B the width of the upright paper, so 29700 and 21000 find A4. Both must
// match to the hundredth after rounding.
int PaperSizeByDimensions(int A, int B)
{
    for (int number = 1; number <= 255; ++number) {
        const QPageSize paper = pageSetupPaper(number);
        if (!paper.isValid())
            continue;
        const QSizeF mm = paper.size(QPageSize::Millimeter);
        if (std::lround(mm.height() * 100) == A && std::lround(mm.width() * 100) == B)
            return number;
    }
    return 256;
}

void StorePageSetupResult(const TPageSetupResult &Result, bool Metric)
{
    using Settings::PageSetup;
    // What the dialog showed, in its units, then back to hundredths of a millimetre.
    const auto stored = [Metric](double mm) {
        // Taking the value through the dialog's unit still hits standard papers: A4's 297 mm
        // becomes 11693 thousandths of an inch and returns as 29700.
        const double dialog = Metric ? mm * 100 : mm / 25.4 * 1000;
        return FromDialogUnits(int(std::lround(dialog)), Metric);
    };
    PageSetup.PaperHeight = stored(Result.PaperHeightMm);
    PageSetup.PaperWidth = stored(Result.PaperWidthMm);
    // The stored dimensions are as oriented while the list is mostly upright, so landscape looks
    // with the sides swapped first and as they stand only if that finds nothing. Both dimensions
    // must be stored before this point.
    if (Result.Landscape) {
        PageSetup.PaperSize = PaperSizeByDimensions(PageSetup.PaperWidth, PageSetup.PaperHeight);
        if (PageSetup.PaperSize == 256)
            PageSetup.PaperSize = PaperSizeByDimensions(PageSetup.PaperHeight, PageSetup.PaperWidth);
    } else {
        PageSetup.PaperSize = PaperSizeByDimensions(PageSetup.PaperHeight, PageSetup.PaperWidth);
    }
    PageSetup.LeftMargin = stored(Result.LeftMm);
    PageSetup.TopMargin = stored(Result.TopMm);
    PageSetup.RightMargin = stored(Result.RightMm);
    PageSetup.BottomMargin = stored(Result.BottomMm);
    PageSetup.PageOrientation = Result.Landscape ? 1 : 0;
}

bool RunPageSetup(const TReportPage *Page, TReportEngine *Engine, QWidget *Parent)
{
    using Settings::PageSetup;
    const bool metric = pageSetupMetric();
    const QPageLayout::Unit unit = metric ? QPageLayout::Millimeter : QPageLayout::Inch;
    // Hundredths of a millimetre as the dialog's unit shows them.
    const auto shown = [&](double hundredthsMm) {
        // Rounds to the dialog's whole units first: 1500 gives 15.0 mm or 0.591 inch.
        const int dialog = ToDialogUnits(int(std::lround(hundredthsMm)), metric);
        return metric ? dialog / 100.0 : dialog / 1000.0;
    };
    QPageSize paper;
    QPageLayout::Orientation orientation;
    QMarginsF margins;
    if (Page) {
        // The page's own margins are in millimetres, hence the factor of 100 before the
        // conversion.
        paper = Page->PaperSize;
        orientation = Page->Orientation;
        margins = QMarginsF(shown(Page->LeftMargin * 100), shown(Page->TopMargin * 100),
                            shown(Page->RightMargin * 100), shown(Page->BottomMargin * 100));
    } else {
        // A temporary page without a report, used to let ApplyPageSettings work out the paper and
        // orientation from the settings.
        TReportPage stored(nullptr);
        ApplyPageSettings(stored, 0);
        paper = stored.PaperSize;
        orientation = stored.Orientation;
        margins = QMarginsF(shown(PageSetup.LeftMargin), shown(PageSetup.TopMargin),
                            shown(PageSetup.RightMargin), shown(PageSetup.BottomMargin));
    }
    QPrinter printer;
    // The margins must be in the unit passed here, which is why shown and unit both follow metric.
    printer.setPageLayout(QPageLayout(paper, orientation, margins, unit));
    QPageSetupDialog dialog(&printer, Parent);
    // Nothing has been stored yet, so cancelling leaves the settings and the report as they were.
    if (dialog.exec() != QDialog::Accepted)
        return false;

    const QPageLayout layout = printer.pageLayout();
    TPageSetupResult result;
    // The full rectangle is as oriented, so a landscape A4 gives a width of 297 and a height of
    // 210, as StorePageSetupResult expects.
    const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
    result.PaperWidthMm = mm.width();
    result.PaperHeightMm = mm.height();
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    result.LeftMm = m.left();
    result.TopMm = m.top();
    result.RightMm = m.right();
    result.BottomMm = m.bottom();
    result.Landscape = layout.orientation() == QPageLayout::Landscape;
    StorePageSetupResult(result, metric);

    if (Engine) {
        for (const auto &page : Engine->Report().Pages())
            ApplyPageSettings(*page, 0);
        // Returns before the pages are made; the work goes on in slices of the event loop, so the
        // engine and its report must stay alive after this call.
        Engine->StartPrepare();
    }
    return true;
}
