/*
 * Converts between screen pixels, page pixels, zoom percentages and slider positions, and derives
 * page, picture and PDF pane sizes from them. The functions keep no state, so results depend on
 * the arguments and the callbacks passed in. ComputePageLayout turns stored margins into a layout,
 * and MarginsFromRuler takes ruler positions back to stored margins, so their formulas must change
 * together.
 */
#include "ui/richtext/editor/zoom_logic.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundHalfUp(double Value)
{
    return static_cast<int>(std::lround(Value));
}

} // namespace

int ZoomInStep(int Zoom)
{
    if (Zoom >= MaxZoom)
        return Zoom;
    // Integer division drops the last digit first, so 95 gives 100 and 100 gives 110.
    return std::min(MaxZoom, (Zoom / 10 + 1) * 10);
}

int ZoomOutStep(int Zoom)
{
    if (Zoom <= MinZoom)
        return Zoom;
    const int below = Zoom % 10 == 0 ? Zoom - 10 : Zoom / 10 * 10;
    return std::max(MinZoom, below);
}

int WheelZoom(int Zoom, int Delta)
{
    if (Delta > 0)
        return std::min(MaxZoom, roundHalfUp(Zoom * 1.25));
    return std::max(MinZoom, roundHalfUp(Zoom / 1.25));
}

int SliderFromZoom(int Zoom)
{
    // The upper half spreads 400 percentage points over 500 positions, the lower half 90. Zoom 200
    // gives 125 + 500 = 625, and ZoomFromSlider(625) gives 200 again.
    if (Zoom >= 101)
        return roundHalfUp((Zoom * 500.0 - 50000) / 400) + 500;
    return roundHalfUp((Zoom * 500.0 - 5000) / 90);
}

int ZoomFromSlider(int Position)
{
    if (Position > 500)
        return roundHalfUp((Position * 400.0 - 200000) / 500) + 100;
    return roundHalfUp(Position * 90.0 / 500) + 10;
}

int SliderPositionAt(int X, int ClientWidth, double PPI, bool &Snapped)
{
    const double end = 11 * PPI / 96;
    // At least 1, so a slider narrower than its two ends cannot cause a division by zero or a
    // reversed scale.
    const double span = std::max(1.0, ClientWidth - 2 * end);
    int position = roundHalfUp(ZoomSliderMax * (X - end) / span);
    position = std::clamp(position, 0, ZoomSliderMax);
    const double middle = ZoomSliderMax / 2.0;
    // With 222 pixels at 96 PPI the span is 200: X = 108 gives 485, which is 15 from the middle
    // and under the limit of 33.3, so it becomes 500.
    Snapped = std::abs(position - middle) < ZoomSliderMax / 30.0;
    if (Snapped)
        position = roundHalfUp(middle);
    return position;
}

int VisiblePageWidth(int VisibleWidth, int Zoom, double PPI)
{
    // Zoom and PPI must not be zero. 800 screen pixels at 200 % and 96 PPI are 400 page pixels.
    return roundHalfUp(std::max(0, VisibleWidth) * 100.0 / (Zoom * PPI / 96));
}

TPageLayout ComputePageLayout(const TPageLayoutInput &In)
{
    TPageLayout out;
    const int v = VisiblePageWidth(In.VisibleWidth, In.Zoom, In.PPI);
    out.TopMargin = In.MarginTop;
    out.LeftMargin = In.MarginLeft + PageBaseMargin;
    const int l = out.LeftMargin;
    // Dividing by the zoom keeps this margin's screen width steady: a stored 25 at 200 % gives
    // (2500 + 1500) / 200 = 20 page pixels.
    if (In.WordWrap || !In.ShowRuler)
        out.RightMargin = roundHalfUp((In.MarginRight * 100.0 + 1500) / In.Zoom);
    else
        out.RightMargin = PageBaseMargin;
    if (In.WordWrap) {
        out.PageWidth = v;
        return out;
    }
    // Here MarginRight holds the text column's width, not a margin. With v = 500, l = 15 and a
    // column of 600, the page is 630 wide, the right margin 15, and the scroll bar shows.
    if (In.ShowRuler && In.MarginRight != 0) {
        out.PageWidth = std::max(v, In.MarginRight + l + PageBaseMargin);
        out.RightMargin = std::max(PageBaseMargin, v - l - In.MarginRight - PageBaseMargin);
    } else {
        const int d = In.MinDocumentWidth ? In.MinDocumentWidth() : 0;
        out.PageWidth = std::max(v, d + l + out.RightMargin);
        // Without a stored column width, the room between the margins is handed back as one: v =
        // 800, d = 300 and margins of 15 give 770.
        if (In.ShowRuler)
            out.NewMarginRight = out.PageWidth - l - out.RightMargin;
    }
    out.HScrollBar = out.PageWidth > v;
    return out;
}

TRulerMargins MarginsFromRuler(double RulerLeft, double RulerTop, double RulerRight, double PageWidth,
                               int Zoom, bool WordWrap, bool ShowRuler)
{
    TRulerMargins m;
    m.MarginTop = roundHalfUp(RulerTop);
    m.MarginLeft = roundHalfUp(RulerLeft) - PageBaseMargin;
    // The same two meanings of MarginRight as in ComputePageLayout: a column width here, otherwise
    // a margin scaled back by the zoom, so 20 at 200 % returns to 25.
    if (ShowRuler && !WordWrap)
        m.MarginRight = roundHalfUp(PageWidth - RulerLeft - RulerRight);
    else
        m.MarginRight = roundHalfUp(RulerRight * Zoom / 100) - PageBaseMargin;
    return m;
}

std::optional<QSize> FitPicture(int GraphicWidth, int GraphicHeight, int CurrentWidth, int MaxTextWidth)
{
    const int current = CurrentWidth != 0 ? CurrentWidth : GraphicWidth;
    if (current == 0 || current == MaxTextWidth || GraphicWidth <= 0)
        return std::nullopt;
    // Capped at 1, so a picture never grows beyond its natural width; one set to 450 with a
    // natural 300 goes back to 300 when the text is 500 wide.
    const double r = std::min(1.0, static_cast<double>(MaxTextWidth) / GraphicWidth);
    if (r >= 1 && GraphicWidth == current)
        return std::nullopt;
    const int width = r >= 1 ? GraphicWidth : MaxTextWidth;
    return QSize(width, roundHalfUp(GraphicHeight * r));
}

QSet<int> ParseOrdinalList(const QString &List)
{
    QSet<int> result;
    for (const QString &part : List.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (ok && n >= 0)
            result.insert(n);
    }
    return result;
}

qint64 PictureTagNumber(const QString &Tag)
{
    bool ok = false;
    // Text that is no number or overflows gives 0, the same as a tag of "0".
    const qint64 n = Tag.toLongLong(&ok);
    return ok ? n : 0;
}

bool PdfPreviewedOnPage(const QString &FileName, const QString &CID, qint64 PageID,
                        const std::function<bool(const QString &)> &FileExists)
{
    if (!FileName.toLower().endsWith(QLatin1String(".pdf")))
        return false;
    if (!CID.isEmpty() && CID != QLatin1String("cid:") + QString::number(PageID))
        return false;
    // A name without a slash passes without a file check; a linked one fails when no FileExists is
    // supplied.
    const bool linked = FileName.contains(u'/');
    return !linked || (FileExists && FileExists(FileName));
}

QSizeF RotatedPageSize(QSizeF Points, int Rotation)
{
    // C++ remainders keep the sign, so 180 is added: -90 becomes 90 and swaps.
    if (((Rotation % 180) + 180) % 180 != 0)
        Points.transpose();
    return Points;
}

QSize PdfPaneSize(const QList<QSizeF> &ShownPagePoints, double PPI)
{
    QSize size(80, 80);
    for (const QSizeF &page : ShownPagePoints) {
        // Width and height grow independently, so they may come from different pages. Rounding up
        // leaves room for a fractional pixel.
        size.setWidth(std::max(size.width(), static_cast<int>(std::ceil(page.width() * PPI / 72)) + 80));
        size.setHeight(std::max(size.height(), static_cast<int>(std::ceil(page.height() * PPI / 72)) + 80));
    }
    return size;
}

int PdfPreviewRoom(const QList<int> &PaneHeights, double PPI, QList<int> *Offsets)
{
    int room = 0;
    for (int height : PaneHeights) {
        // Offsets is appended to, not cleared. Heights 100 and 200 give offsets 0 and 110; at 96
        // PPI the room is 320 + 30 = 350, with the separator left out of the offsets.
        if (Offsets)
            Offsets->append(room);
        room += height + 10;
    }
    if (room > 0)
        room += roundHalfUp(30 * PPI / 96);
    return room;
}
