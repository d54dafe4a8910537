#include "reports/engine/document_lines.h"

#include "reports/engine/prepared_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The document's layout measures in 1/64 units: every width and position goes through them, so a
// line broken here gets the very width the document's layout gives it.
struct LinesFixed
{
    int Value = 0;
    static LinesFixed FromReal(double r) { return {int(r * 64.0)}; }
    double ToReal() const { return Value / 64.0; }
    LinesFixed Rounded() const { return {(Value + 32) & -64}; }
    LinesFixed operator+(LinesFixed o) const { return {Value + o.Value}; }
    LinesFixed operator-(LinesFixed o) const { return {Value - o.Value}; }
    bool operator>(LinesFixed o) const { return Value > o.Value; }
};

struct LinesFrame
{
    LinesFixed Left, Right, Top;
};

// Where the main frame puts its paragraphs: inside its margins, border and padding, each rounded
// to whole units as the document's layout rounds them.
LinesFrame linesFrame(const QTextDocument &document, double width)
{
    const QTextFrameFormat format = document.rootFrame()->frameFormat();
    const LinesFixed border = LinesFixed::FromReal(format.border()).Rounded();
    const LinesFixed padding = LinesFixed::FromReal(format.padding()).Rounded();
    const LinesFixed left = LinesFixed::FromReal(format.leftMargin()).Rounded();
    const LinesFixed right = LinesFixed::FromReal(format.rightMargin()).Rounded();
    const LinesFixed top = LinesFixed::FromReal(format.topMargin()).Rounded();
    const LinesFixed frameWidth = LinesFixed::FromReal(width);
    LinesFrame frame;
    frame.Left = left + border + padding;
    frame.Right = frameWidth - border - padding - right;
    frame.Top = top + border + padding;
    return frame;
}

// Lays one paragraph out from Y down, as far as Bottom; returns where the next paragraph starts and
// whether every line of this one was made.
bool linesLayOutBlock(const QTextDocument &document, const QTextBlock &block, const LinesFrame &frame,
                      LinesFixed &y, double bottom)
{
    const QTextBlockFormat format = block.blockFormat();
    QTextLayout *layout = block.layout();
    layout->setCacheEnabled(true);
    layout->setPosition(QPointF(frame.Left.ToReal(), y.ToReal()));

    QTextOption option = document.defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    option.setTabs(format.tabPositions());
    Qt::Alignment alignment = option.alignment();
    if (format.hasProperty(QTextFormat::BlockAlignment))
        alignment = format.alignment();
    // Left to right, leading is left and trailing right; no horizontal alignment means leading.
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    option.setAlignment(alignment);
    if (format.nonBreakableLines())
        option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    const LinesFixed blockTop = y;
    const LinesFixed l = frame.Left + LinesFixed::FromReal(format.leftMargin());
    const LinesFixed r = frame.Right - LinesFixed::FromReal(format.rightMargin());
    bool complete = true;
    bool first = true;
    layout->beginLayout();
    for (;;) {
        if (y.ToReal() > bottom) {
            // The rest lies below the box: left unmade, unless nothing of the text is left.
            complete = layout->lineCount() > 0 && [&] {
                const QTextLine last = layout->lineAt(layout->lineCount() - 1);
                return last.textStart() + last.textLength() >= block.length() - 1;
            }();
            break;
        }
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        LinesFixed indent;
        if (first) {
            indent = LinesFixed::FromReal(format.textIndent());
            first = false;
        }
        LinesFixed left = l + indent;
        const LinesFixed right = r;
        line.setLineWidth((right - left).ToReal());
        if (LinesFixed::FromReal(line.naturalTextWidth()) > right - left) {
            // A word wider than the line: broken anywhere, the line as wide as what it holds. (The
            // document's layout breaks such a line once more at the same width first, for floating
            // frames placed meanwhile; without any that gives the same line again.)
            if (wordOrAnywhere) {
                option.setWrapMode(QTextOption::WrapAnywhere);
                layout->setTextOption(option);
            }
            line.setLineWidth(std::max(line.naturalTextWidth(), (right - left).ToReal()));
            if (wordOrAnywhere) {
                option.setWrapMode(QTextOption::WordWrap);
                layout->setTextOption(option);
            }
        }
        const LinesFixed height = LinesFixed::FromReal(line.height());
        line.setPosition(QPointF((left - frame.Left).ToReal(), (y - blockTop).ToReal()));
        y = y + height;
    }
    layout->endLayout();
    return complete;
}

void linesLayOut(QTextDocument &document, TDocumentLines &lines, double bottom)
{
    const LinesFrame frame = linesFrame(document, lines.Width);
    LinesFixed y = frame.Top;
    lines.Complete = true;
    lines.Blocks = 0;
    QTextBlock block = document.begin();
    for (; block.isValid(); block = block.next()) {
        if (!block.isVisible())
            continue;
        if (y.ToReal() > bottom) {
            lines.Complete = false;
            break;
        }
        ++lines.Blocks;
        if (!linesLayOutBlock(document, block, frame, y, bottom)) {
            lines.Complete = false;
            block = block.next();
            break;
        }
    }
    // What an earlier lay-out left of the rest goes: drawing stops at the first block without lines.
    for (; block.isValid(); block = block.next())
        block.layout()->clearLayout();
    lines.Bottom = bottom;
}

} // namespace

bool DocumentOfPlainParagraphs(const QTextDocument &Document)
{
    QTextFrame *root = Document.rootFrame();
    const QTextFrameFormat frame = root->frameFormat();
    if (!root->childFrames().isEmpty() || frame.hasProperty(QTextFormat::BackgroundBrush) ||
        frame.border() > 0)
        return false;
    for (QTextBlock block = Document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (block.textList() || format.hasProperty(QTextFormat::BackgroundBrush) ||
            format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            return false;
    }
    return true;
}

bool DocumentLinesFit(const QTextDocument &Document)
{
    if (Document.defaultTextOption().flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        return false;
    const QTextFrameFormat frame = Document.rootFrame()->frameFormat();
    if (frame.hasProperty(QTextFormat::FrameWidth) || frame.hasProperty(QTextFormat::FrameHeight) ||
        !DocumentOfPlainParagraphs(Document))
        return false;
    for (QTextBlock block = Document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.indent() != 0 || format.topMargin() != 0 || format.bottomMargin() != 0 ||
            format.lineHeightType() != QTextBlockFormat::SingleHeight ||
            block.textDirection() != Qt::LeftToRight ||
            block.text().contains(QChar::ObjectReplacementCharacter))
            return false;
    }
    return true;
}

std::shared_ptr<TDocumentLines> LayOutDocumentLines(QTextDocument &Document, double Width, double Bottom)
{
    // A null page size keeps the document's layout from laying anything out itself; it is there
    // for the device the fonts are resolved on.
    Document.setPageSize(QSizeF(0, 0));
    Document.documentLayout()->setPaintDevice(ReportMeasureDevice());
    auto lines = std::make_shared<TDocumentLines>();
    lines->Width = std::max(1.0, Width);
    linesLayOut(Document, *lines, Bottom);
    return lines;
}

void EnsureDocumentLines(QTextDocument &Document, TDocumentLines &Lines, double Bottom)
{
    // A change to the document drops the lines of the paragraphs it touched.
    bool dropped = false;
    int visible = 0;
    for (QTextBlock block = Document.begin(); block.isValid() && visible < Lines.Blocks && !dropped;
         block = block.next())
        if (block.isVisible()) {
            ++visible;
            dropped = block.layout()->lineCount() == 0;
        }
    if (!dropped && (Lines.Complete || Bottom <= Lines.Bottom))
        return;
    linesLayOut(Document, Lines,
                Lines.Complete ? std::numeric_limits<double>::max() : std::max(Bottom, Lines.Bottom));
}
