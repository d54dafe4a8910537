#include "reports/engine/prepared_pages.h"

#include "reports/engine/document_lines.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintEngine>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace {

// A font as the device must be told so that, drawn through the painter's scale, it is as tall as
// on the 96-dpi page: the device resolves point sizes at its own resolution.
QFont preparedDeviceFont(const QFont &Font, const QPaintDevice *Device)
{
    QFont f(Font);
    const int dpi = Device ? Device->logicalDpiY() : 96;
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 96.0 / dpi);
    return f;
}

// The PDF writer writes its whole graphics state again whenever the pen turns cosmetic or back, and
// text is drawn with a cosmetic pen: every framed box with text in it did that twice. Where the
// painter neither scales nor turns, a cosmetic pen is as wide in report units as the same pen
// otherwise, so there the lines of a PDF page are drawn with cosmetic pens too.
bool preparedOnPdf(const QPainter &p)
{
    return p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Pdf;
}

QPen preparedLinePen(const QPainter &p, const QColor &color, double width)
{
    QPen pen(color, width);
    pen.setCosmetic(preparedOnPdf(p) && p.transform().type() <= QTransform::TxTranslate);
    return pen;
}

// Text is filled with its pen's brush whatever the pen's width. The pen the text layout takes for
// coloured text has no width: with the same pen set, drawing a line of text does not change it.
QPen preparedTextPen(const QColor &color)
{
    return QPen(QBrush(color), 0);
}

void preparedDrawFrame(QPainter &p, const QRectF &r, const TReportFrame &frame, const QColor &fill = {})
{
    if (frame.Sides == fsNone)
        return;
    QPen pen = preparedLinePen(p, frame.Color, frame.Width);
    if (frame.Dashed)
        pen.setStyle(Qt::DashLine);
    if (frame.Sides == fsAll && !frame.Dashed && preparedOnPdf(p)) {
        // One stroked rectangle: the PDF writer turns every separate side into a path of its own,
        // four times the page content for the boxes of a table or a time grid. Mitred corners cover
        // the same squares the sides' square caps do. (On screen the sides stay lines: the raster
        // engine draws thin rectangles with other corners.)
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
        p.drawRect(r);
        return;
    }
    p.setPen(pen);
    if (frame.Sides & fsLeft)
        p.drawLine(QLineF(r.topLeft(), r.bottomLeft()));
    if (frame.Sides & fsTop)
        p.drawLine(QLineF(r.topLeft(), r.topRight()));
    if (frame.Sides & fsRight)
        p.drawLine(QLineF(r.topRight(), r.bottomRight()));
    if (frame.Sides & fsBottom)
        p.drawLine(QLineF(r.bottomLeft(), r.bottomRight()));
}

// A memo line drawn on one line, left, centred or right of its box, without the per-call shaping
// of QPainter::drawText: the same layout and placing drawText gives such a line, made once per text
// and font for a whole printout (dates, times and captions repeat on every page).
bool preparedPlainLine(const QString &line, const QFont &font)
{
    if (line.isEmpty() || line.front() == u' ' || line.back() == u' ' || font.underline() ||
        font.strikeOut() || font.overline())
        return false;
    for (QChar c : line) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029 || c.isSurrogate() || c.isMark() ||
            c.direction() == QChar::DirR || c.direction() == QChar::DirAL ||
            c.category() == QChar::Other_Format)
            return false;
    }
    return true;
}

void preparedDrawMemoLine(QPainter &p, TPreparedLineLayouts *layouts, const QRectF &box,
                          Qt::Alignment horizontal, const QString &line)
{
    const int flags = int(horizontal | Qt::AlignVCenter | Qt::TextDontClip);
    // A right-to-left painter swaps left and right alignment: that stays with drawText.
    if (!layouts || p.layoutDirection() == Qt::RightToLeft || !preparedPlainLine(line, p.font())) {
        p.drawText(box, flags, line);
        return;
    }
    if (layouts->Count >= 50000) {
        layouts->ByFont.clear();
        layouts->Count = 0;
    }
    std::shared_ptr<QTextLayout> &layout = layouts->ByFont[p.font()][line];
    if (!layout) {
        // As drawText lays a line out: left-aligned on a line too wide to wrap, the glyphs kept.
        ++layouts->Count;
        layout = std::make_shared<QTextLayout>(line, p.font());
        QTextOption option;
        option.setTextDirection(p.layoutDirection());
        option.setAlignment(Qt::AlignLeft);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine first = layout->createLine();
        first.setLineWidth(0x01000000);
        first.setPosition(QPointF(0., 0.));
        layout->endLayout();
    }
    if (layout->lineCount() != 1) {
        p.drawText(box, flags, line);
        return;
    }
    const QTextLine laid = layout->lineAt(0);
    const qreal height = laid.ascent() + laid.descent();
    qreal yoff = (box.height() - height) / 2;
    qreal xoff = 0;
    if (horizontal & Qt::AlignRight)
        xoff = box.width() - laid.horizontalAdvance();
    else if (horizontal & Qt::AlignHCenter)
        xoff = (box.width() - laid.horizontalAdvance()) / 2;
    laid.draw(&p, QPointF(box.x() + xoff, box.y() + yoff));
}

void preparedDrawMemoLines(QPainter &p, const TPreparedItem &item, TPreparedLineLayouts *layouts)
{
    // Rotated text reads from bottom to top: draw it unrotated into a box of swapped sides. Only
    // that needs the painter's state kept: every item sets the font and pen it draws with, and a
    // state saved and restored per memo is written into the PDF again each time.
    QRectF box = item.Rect;
    const bool turned = item.Rotation == 90;
    if (turned) {
        p.save();
        p.translate(box.left(), box.bottom());
        p.rotate(-90);
        box = QRectF(0, 0, item.Rect.height(), item.Rect.width());
    }
    p.setFont(preparedDeviceFont(item.Font, p.device()));
    p.setPen(preparedTextPen(item.FontColor));
    const QRectF inner = box.adjusted(item.GapX, item.GapY, -item.GapX, -item.GapY);
    const double textHeight = item.LineHeight * item.Lines.size();
    double y = inner.top();
    if (item.Alignment & Qt::AlignVCenter)
        y += (inner.height() - textHeight) / 2;
    else if (item.Alignment & Qt::AlignBottom)
        y += inner.height() - textHeight;
    const Qt::Alignment horizontal = item.Alignment & Qt::AlignHorizontal_Mask;
    for (const QString &line : item.Lines) {
        preparedDrawMemoLine(p, layouts, QRectF(inner.left(), y, inner.width(), item.LineHeight), horizontal,
                             line);
        y += item.LineHeight;
    }
    if (turned)
        p.restore();
}

// A plain document drawn line by line where it stands on the page, as the document's drawing would
// draw it translated there. The PDF writer repeats the painter's transformation in front of every
// run of text and writes the whole graphics state again for each clip: a document drawn translated
// and clipped is several times the size of its text. Only the lines the box cuts are drawn clipped.
void preparedDrawPlainDocument(QPainter &p, const TPreparedItem &item, const QRectF &inner)
{
    const QPointF origin(inner.left(), inner.top() - item.DocumentOffset);
    const QRectF clip(0, item.DocumentOffset, inner.width() + item.GapX, inner.height());
    // The blocks stand in the root frame, which stands inside the document's margin.
    QTextDocument &document = *item.Document;
    QPointF frame;
    if (item.DocumentLines)
        EnsureDocumentLines(document, *item.DocumentLines, clip.bottom());
    else
        frame = document.documentLayout()->frameBoundingRect(document.rootFrame()).topLeft();
    struct CutLine
    {
        QTextLine Line;
        QPointF At;
    };
    std::vector<CutLine> cut;
    // Text without a colour of its own takes the memo's font colour (a late to-do's red).
    p.setPen(preparedTextPen(item.FontColor));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.isVisible())
            continue;
        const QTextLayout *layout = block.layout();
        // Lines laid out only as far as the box shows end at the first block left without lines.
        if (item.DocumentLines && layout->lineCount() == 0)
            break;
        const QPointF position = frame + layout->position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const double top = position.y() + line.y();
            if (top > clip.bottom())
                break;
            if (top + line.height() < clip.top())
                continue;
            // Glyphs may reach a little past their line's box: only a line well inside the box is
            // drawn unclipped.
            const double slack = std::max(2.0, line.height() / 4);
            const QRectF box = line.naturalTextRect().translated(position);
            if (clip.adjusted(slack, slack, -slack, -slack).contains(box))
                line.draw(&p, origin + position);
            else
                cut.push_back({line, origin + position});
        }
    }
    if (cut.empty())
        return;
    p.save();
    p.setClipRect(clip.translated(origin), Qt::IntersectClip);
    for (const CutLine &line : cut)
        line.Line.draw(&p, line.At);
    p.restore();
}

void preparedDrawDocument(QPainter &p, const TPreparedItem &item)
{
    if (item.DocumentLines || (item.Rotation != 90 && DocumentOfPlainParagraphs(*item.Document))) {
        preparedDrawPlainDocument(p, item, item.Rect.adjusted(item.GapX, item.GapY, -item.GapX, -item.GapY));
        return;
    }
    p.save();
    QRectF box = item.Rect;
    if (item.Rotation == 90) {
        p.translate(box.left(), box.bottom());
        p.rotate(-90);
        box = QRectF(0, 0, item.Rect.height(), item.Rect.width());
    }
    const QRectF inner = box.adjusted(item.GapX, item.GapY, -item.GapX, -item.GapY);
    p.translate(inner.left(), inner.top() - item.DocumentOffset);
    const QRectF clip(0, item.DocumentOffset, inner.width() + item.GapX, inner.height());
    p.setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    // Text without a colour of its own takes the memo's font colour (a late to-do's red).
    context.palette.setColor(QPalette::Text, item.FontColor);
    item.Document->documentLayout()->draw(&p, context);
    p.restore();
}

void preparedDrawPicture(QPainter &p, const TPreparedItem &item)
{
    if (item.Picture.isNull())
        return;
    QRectF target = item.Rect;
    const QSizeF own = item.Picture.size();
    if (item.Stretched) {
        if (item.KeepAspectRatio) {
            const QSizeF fitted = own.scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(target.topLeft(), fitted);
            if (item.Center)
                target.moveCenter(item.Rect.center());
        }
    } else {
        target = QRectF(target.topLeft(), own);
        if (item.Center)
            target.moveCenter(item.Rect.center());
    }
    p.save();
    p.setClipRect(item.Rect, Qt::IntersectClip);
    p.drawImage(target, item.Picture);
    p.restore();
}

void preparedDrawLine(QPainter &p, const TPreparedItem &item)
{
    QPen pen = preparedLinePen(p, item.Frame.Color, item.Frame.Width);
    if (item.Frame.Dashed)
        pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    p.drawLine(QLineF(item.Rect.topLeft(), item.Rect.bottomRight()));
}

void preparedDrawShape(QPainter &p, const TPreparedItem &item)
{
    p.setPen(item.Frame.Sides == fsNone ? QPen(Qt::NoPen)
                                        : preparedLinePen(p, item.Frame.Color, item.Frame.Width));
    p.setBrush(item.Color.isValid() ? QBrush(item.Color) : QBrush(Qt::NoBrush));
    switch (item.Shape) {
    case TShapeKind::Rectangle:
        p.drawRect(item.Rect);
        break;
    case TShapeKind::RoundRectangle:
        p.drawRoundedRect(item.Rect, 4, 4);
        break;
    case TShapeKind::Ellipse:
        p.drawEllipse(item.Rect);
        break;
    }
}

} // namespace

QSizeF TPreparedPage::SizeInUnits() const
{
    QSizeF mm = PaperSize.size(QPageSize::Millimeter);
    if (Orientation == QPageLayout::Landscape)
        mm.transpose();
    return mm * ReportUnitsPerMm;
}

QPageLayout TPreparedPage::Layout() const
{
    return QPageLayout(PaperSize, Orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void RenderPreparedPage(QPainter &Painter, const TPreparedPage &Page, double Scale)
{
    TPreparedLineLayouts layouts;
    RenderPreparedPage(Painter, Page, Scale, &layouts);
}

void RenderPreparedPage(QPainter &Painter, const TPreparedPage &Page, double Scale,
                        TPreparedLineLayouts *LineLayouts)
{
    Painter.save();
    Painter.scale(Scale, Scale);
    Painter.setRenderHint(QPainter::Antialiasing, true);
    Painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const TPreparedItem &item : Page.Items) {
        switch (item.Kind) {
        case TObjectKind::Line:
            preparedDrawLine(Painter, item);
            continue;
        case TObjectKind::Shape:
            preparedDrawShape(Painter, item);
            continue;
        default:
            break;
        }
        if (item.Color.isValid()) {
            // An empty framed box is filled and framed in one go.
            if (item.Frame.Sides == fsAll && !item.Frame.Dashed && !item.Document &&
                item.Kind != TObjectKind::Picture && item.Lines.isEmpty() && preparedOnPdf(Painter)) {
                preparedDrawFrame(Painter, item.Rect, item.Frame, item.Color);
                continue;
            }
            Painter.fillRect(item.Rect, item.Color);
        }
        if (item.Document)
            preparedDrawDocument(Painter, item);
        else if (item.Kind == TObjectKind::Picture)
            preparedDrawPicture(Painter, item);
        else if (!item.Lines.isEmpty())
            preparedDrawMemoLines(Painter, item, LineLayouts);
        preparedDrawFrame(Painter, item.Rect, item.Frame);
    }
    Painter.restore();
}

bool RenderPreparedPages(QPagedPaintDevice &Device, const TPreparedPages &Pages)
{
    if (Pages.empty())
        return true;
    Device.setPageLayout(Pages.front().Layout());
    QPainter painter;
    if (!painter.begin(&Device))
        return false;
    TPreparedLineLayouts layouts;
    for (size_t i = 0; i < Pages.size(); ++i) {
        if (i > 0) {
            Device.setPageLayout(Pages[i].Layout());
            if (!Device.newPage())
                return false;
        }
        // The device's full page from its top left corner: the layout has no margins.
        const double scale = Device.logicalDpiX() / 96.0;
        RenderPreparedPage(painter, Pages[i], scale, &layouts);
    }
    return painter.end();
}

bool ExportPreparedPagesToPdf(const TPreparedPages &Pages, const QString &FileName, const QString &Title)
{
    QPdfWriter writer(FileName);
    // The pages' own 96 dots per inch: the painter then draws in report units without a scale, and
    // the writer need not repeat a transformation in front of every text and line it writes. The
    // page stays vector drawing, text and pictures at their own resolution.
    writer.setResolution(96);
    writer.setTitle(Title);
    writer.setCreator(QStringLiteral("Quorvantelix Mail"));
    return RenderPreparedPages(writer, Pages);
}

QPaintDevice *ReportMeasureDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // 96 dots per inch in dots per metre.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}
