/*
 * Keeps a styled rich text document in a QTextDocument, storing what Qt has no notion of (style
 * numbers, tags, checkpoints, picture bytes) as custom properties on its formats. The insert
 * methods turn a style number into a Qt format and write it with the content. Items and CellItems
 * go the other way and rebuild a flat item list from blocks and fragments. Style conversions
 * gather text runs first, then rewrite their formats inside one undo group. The style table is
 * shared with the caller by number, so after it changes, RefreshFormats must run to bring existing
 * text in line.
 */
#include "ui/richtext/document/rv_document.h"

#include <QAbstractTextDocumentLayout>
#include <QtEndian>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace {

// Prefix of the resource names under which decoded pictures are registered; InsertPicture adds a
// running number to it.
const QString PictureScheme = QStringLiteral("qrvl-picture:");

bool isTextFormat(const QTextCharFormat &f)
{
    return f.objectType() == QTextFormat::NoObject && !f.isImageFormat();
}

TRVItemKind objectKind(const QTextCharFormat &f)
{
    // Callers come here after isTextFormat has said no, so whatever is not a check box counts as a
    // picture.
    return f.objectType() == CheckBoxObjectType ? rvikCheckBox : rvikPicture;
}

bool isBreakBlock(const QTextBlock &b)
{
    // The presence of the property marks a break, whatever its value. InsertBreak sets it, and
    // SetParaNo has to carry it over.
    return b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
}

QImage pictureImage(const QByteArray &data, const QByteArray &format)
{
    QImage image;
    if (format == "dib") {
        // A DIB is a bitmap file without its 14-byte file header: put one in front.
        if (data.size() < 40)
            return image;
        // Header size, bits per pixel and colours used sit at offsets 0, 14 and 32; the 40-byte
        // minimum above keeps these reads inside the data.
        const quint32 headerSize = qFromLittleEndian<quint32>(data.constData());
        const quint16 bits = qFromLittleEndian<quint16>(data.constData() + 14);
        const quint32 colours = qFromLittleEndian<quint32>(data.constData() + 32);
        // Up to 8 bits per pixel a table of 4-byte colours follows the header, and a count of zero
        // means the full table: 8 bits give 256 * 4 = 1024 bytes. Deeper images count none.
        const quint32 palette = bits <= 8 ? (colours ? colours : (1u << bits)) * 4 : 0;
        QByteArray file("BM");
        // With "BM" these 12 bytes make the 14-byte file header: file size, four reserved zero
        // bytes, then the offset of the pixels.
        char buf[12] = {};
        qToLittleEndian<quint32>(quint32(14 + data.size()), buf);
        // The pixel offset is file header + info header + palette. A 40-byte header gives 14 + 40
        // + 1024 = 1078 at 8 bits and 54 at 24 bits.
        qToLittleEndian<quint32>(quint32(14 + qMin<quint32>(headerSize, 1024) + qMin<quint32>(palette, 1024)), buf + 8);
        file.append(buf, 12);
        file.append(data);
        image.loadFromData(file, "BMP");
    } else if (format == "png" || format == "jpeg") {
        // No format name is passed, so Qt recognises the type from the bytes themselves.
        image.loadFromData(data);
    }
    // An unknown format name or undecodable data ends here as a null image, whose width and height
    // are 0.
    return image;
}

void listOf(const QTextBlock &block, TRVItem &item)
{
    if (const QTextList *list = block.textList()) {
        // List levels count from 0 but Qt indents from 1: SetListMarker stores level 2 as indent
        // 3, and the next line turns it back into 2. Outside a list the item keeps its defaults.
        item.ListNo = list->format().intProperty(rvpListNo);
        item.ListLevel = qMax(0, list->format().indent() - 1);
    }
}

QTextListFormat::Style listStyleOf(int type)
{
    switch (type) {
    case rvlstDecimal: return QTextListFormat::ListDecimal;
    case rvlstLowerAlpha: return QTextListFormat::ListLowerAlpha;
    case rvlstUpperAlpha: return QTextListFormat::ListUpperAlpha;
    case rvlstLowerRoman: return QTextListFormat::ListLowerRoman;
    case rvlstUpperRoman: return QTextListFormat::ListUpperRoman;
    default: return QTextListFormat::ListDisc;
    }
}

// The items of one paragraph.
void appendBlockItems(const QTextBlock &block, QList<TRVItem> &out)
{
    // intProperty returns 0 when the property is missing, so a paragraph that was never given a
    // number reports style 0.
    const int paraNo = block.blockFormat().intProperty(rvpParaNo);
    // A break fills its whole paragraph and gives one item; its fragments are not looked at.
    if (isBreakBlock(block)) {
        TRVItem item;
        item.Kind = rvikBreak;
        item.Position = block.position();
        item.StyleNo = -1;
        item.ParaNo = paraNo;
        item.NewPara = true;
        out.append(std::move(item));
        return;
    }
    // Stays true until an item has been made. It gives the list marker and NewPara to the first
    // item alone, and shows afterwards whether the paragraph was empty.
    bool first = true;
    for (auto f = block.begin(); !f.atEnd(); ++f) {
        const QTextFragment frag = f.fragment();
        const QTextCharFormat fmt = frag.charFormat();
        // Qt keeps equal adjacent objects in one fragment: one item per object character.
        const int n = isTextFormat(fmt) ? 1 : int(frag.length());
        // Two equal check boxes side by side at position 20 arrive as one fragment of length 2 and
        // give items at 20 and 21.
        for (int i = 0; i < n; ++i) {
            TRVItem item;
            if (first)
                listOf(block, item);
            item.Kind = isTextFormat(fmt) ? rvikText : objectKind(fmt);
            item.Position = frag.position() + i;
            item.Length = item.Kind == rvikText ? frag.length() : 1;
            item.Text = item.Kind == rvikText ? frag.text() : QString();
            item.StyleNo = item.Kind == rvikText ? fmt.intProperty(rvpStyleNo) : -1;
            item.ParaNo = paraNo;
            item.NewPara = first;
            // For a check box the tag holds its checked state, so callers read the state from
            // here.
            item.Tag = fmt.stringProperty(rvpTag);
            item.Checkpoint = {fmt.stringProperty(rvpCheckpointName), fmt.stringProperty(rvpCheckpointTag)};
            first = false;
            out.append(std::move(item));
        }
    }
    if (first) {
        // An empty paragraph holds one empty text item, as the editor model has it.
        TRVItem item;
        listOf(block, item);
        item.Position = block.position();
        // With no fragment to ask, the style comes from the block's own character format, which
        // Clear and InsertParagraph set for this purpose.
        item.StyleNo = block.charFormat().intProperty(rvpStyleNo);
        item.ParaNo = paraNo;
        item.NewPara = true;
        out.append(std::move(item));
    }
}

// Walks one level of a frame. A child frame becomes a single item and is not entered; the contents
// of a table cell are fetched separately with CellItems.
template <class It> void collectItems(It it, QList<TRVItem> &out)
{
    for (; !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            TRVItem item;
            item.Kind = rvikTable;
            item.Position = child->firstPosition();
            // Covers the frame from its first to its last position, so a document position inside
            // any cell falls within the table's item.
            item.Length = child->lastPosition() - child->firstPosition() + 1;
            item.StyleNo = -1;
            item.NewPara = true;
            // The cast gives null for a child frame that is not a table, although Kind still says
            // rvikTable.
            item.Table = qobject_cast<QTextTable *>(child);
            out.append(std::move(item));
        } else {
            appendBlockItems(it.currentBlock(), out);
        }
    }
}

// The layout takes a handler only through qobject_cast, which needs the meta-object: without
// Q_OBJECT the registration fails quietly and boxes are laid out with no width.
class CheckBoxHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;
    // The size is fixed and includes the spacing on both sides; drawObject takes the same spacing
    // off again to find the box.
    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &) override
    {
        return QSizeF(CheckBoxSize + 2 * CheckBoxHSpacing, CheckBoxSize + 2 * CheckBoxVSpacing);
    }
    void drawObject(QPainter *p, const QRectF &rect, QTextDocument *, int,
                    const QTextFormat &format) override
    {
        const QRectF box(rect.x() + CheckBoxHSpacing, rect.y() + CheckBoxVSpacing, CheckBoxSize,
                         CheckBoxSize);
        p->save();
        p->setPen(QColor(0x1B, 0x1B, 0x1B));
        p->setBrush(Qt::white);
        // The half-pixel inset puts the thin outline on pixel centres, so it stays inside the box.
        p->drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        // The state is read from the format at paint time, so changing the tag property is enough
        // to change the picture of the box.
        if (format.stringProperty(rvpTag) == QLatin1String(CheckBoxChecked)) {
            p->setPen(QPen(Qt::black, 1.5));
            p->drawPolyline(QPolygonF({box.topLeft() + QPointF(3, 6), box.topLeft() + QPointF(5, 9),
                                       box.topLeft() + QPointF(9, 3)}));
        }
        p->restore();
    }
};

} // namespace

TRVDocument::TRVDocument(const TRVStyle &Style) : m_doc(std::make_unique<QTextDocument>()), m_style(Style)
{
    m_doc->setUndoRedoEnabled(true);
    // A step added after undoing drops the redo steps, and their names with them.
    QObject::connect(m_doc.get(), &QTextDocument::undoCommandAdded, m_doc.get(), [this] {
        // Names are keyed by undo step count. If names stand at 2 and 5, and undoing goes back to
        // 3 steps, a new edit makes 4: the name at 5 belongs to a dropped redo step and goes, the
        // one at 2 stays.
        const int top = m_doc->availableUndoSteps();
        while (!m_undoNames.isEmpty() && m_undoNames.lastKey() >= top)
            m_undoNames.erase(std::prev(m_undoNames.end()));
    });
    Clear();
}

TRVDocument::~TRVDocument() = default;

namespace {

// Does nothing either way: the change it stands for lives outside the text.
class EmptyUndoItem : public QAbstractUndoItem
{
public:
    void undo() override {}
    void redo() override {}
};

} // namespace

// The name goes in after the item is appended, because the append may signal undoCommandAdded,
// which erases names at or above the new count. A step that brings the count to 3 is stored under
// 3.
void TRVDocument::AddNamedUndoStep(const QString &Name)
{
    m_doc->appendUndoItem(new EmptyUndoItem); // the document owns its undo items
    m_undoNames.insert(m_doc->availableUndoSteps(), Name);
}

QString TRVDocument::NextUndoName() const
{
    // Steps without a name give an empty string. Once step 3 is undone the count is 2, and
    // NextRedoName finds the name again at 2 + 1.
    return m_undoNames.value(m_doc->availableUndoSteps());
}

QString TRVDocument::NextRedoName() const
{
    // The redo count leaves out a step of our own that is next to redo; the flag does not.
    return m_doc->isRedoAvailable() ? m_undoNames.value(m_doc->availableUndoSteps() + 1) : QString();
}

void TRVDocument::ClearUndo()
{
    // Names are found by step count alone, so they must go together with the stacks; otherwise
    // later steps would pick up old names.
    m_doc->clearUndoRedoStacks();
    m_undoNames.clear();
}

void TRVDocument::Clear()
{
    m_doc->clear();
    m_undoNames.clear();
    QTextCursor c(m_doc.get());
    // The one paragraph left after clearing gets style 0 in its block, block character and typing
    // formats, so an empty document already reports valid style numbers.
    c.setBlockFormat(BlockFormat(0));
    c.setBlockCharFormat(CharFormat(0));
    c.setCharFormat(CharFormat(0));
    // Comes last so that the formatting just applied cannot be undone.
    m_doc->clearUndoRedoStacks();
}

bool TRVDocument::IsEmpty() const
{
    // An empty Qt document still counts one character, its final paragraph separator.
    return m_doc->characterCount() <= 1 && m_doc->rootFrame()->childFrames().isEmpty();
}

QTextCharFormat TRVDocument::CharFormat(int StyleNo) const
{
    // Numbers out of range fall back to style 0, so the text style list must hold at least one
    // entry.
    if (StyleNo < 0 || StyleNo >= m_style.TextStyles.size())
        StyleNo = 0;
    const TFontInfo &s = m_style.TextStyles.at(StyleNo);
    // The cache keeps the style next to its format and compares it with the current one, so an
    // entry is rebuilt after the style under that number was edited or renumbered.
    if (auto cached = m_charFormats.constFind(StyleNo);
        cached != m_charFormats.constEnd() && cached->first.SameFont(s, true))
        return cached->second;
    QTextCharFormat f;
    f.setFontFamilies({s.FontName});
    // Sub/superscript keep the reduced size: the shift itself is shown by the alignment.
    f.setFontPointSize(qMax(1, s.Size));
    f.setFontWeight(s.Style & fsBold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.Style & fsItalic);
    f.setFontUnderline(s.Style & fsUnderline);
    f.setFontStrikeOut(s.Style & fsStrikeOut);
    // With automatic text on, black text without a background gets no colour of its own and
    // follows the palette of the view that paints it.
    if (!m_automaticText || s.BackColor.isValid() || s.Color != QColor(0, 0, 0))
        f.setForeground(s.Color);
    if (s.BackColor.isValid())
        f.setBackground(s.BackColor);
    if (s.VShift != 0)
        f.setVerticalAlignment(s.VShift < 0 ? QTextCharFormat::AlignSubScript
                                            : QTextCharFormat::AlignSuperScript);
    // Stores the number after the fallback. This property is how a run is later traced back to its
    // style.
    f.setProperty(rvpStyleNo, StyleNo);
    m_charFormats.insert(StyleNo, {s, f});
    return f;
}

void TRVDocument::SetAutomaticText(bool On)
{
    if (On == m_automaticText)
        return;
    m_automaticText = On;
    // The flag is not part of what the cache compares, so old formats would still match. Text
    // already in the document keeps its colours until RefreshFormats.
    m_charFormats.clear();
}

QTextBlockFormat TRVDocument::BlockFormat(int ParaNo) const
{
    if (ParaNo < 0 || ParaNo >= m_style.ParaStyles.size())
        ParaNo = 0;
    const TParaInfo &p = m_style.ParaStyles.at(ParaNo);
    QTextBlockFormat f;
    static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                           Qt::AlignJustify};
    // 0 is left, 1 right, 2 centred and 3 justified; other values are pulled to the nearest end,
    // so 7 gives justified.
    f.setAlignment(aligns[qBound(0, p.Alignment, 3)]);
    f.setLeftMargin(p.LeftIndent);
    f.setRightMargin(p.RightIndent);
    f.setTextIndent(p.FirstIndent);
    f.setTopMargin(p.SpaceBefore);
    f.setBottomMargin(p.SpaceAfter);
    if (p.BackgroundColor.isValid())
        f.setBackground(p.BackgroundColor);
    // 100 percent is normal spacing and needs no property; zero and negative values are ignored.
    if (p.LineSpacing != 100 && p.LineSpacing > 0)
        f.setLineHeight(p.LineSpacing, QTextBlockFormat::ProportionalHeight);
    f.setProperty(rvpParaNo, ParaNo);
    return f;
}

void TRVDocument::InsertText(QTextCursor &Cursor, const QString &Text, int StyleNo, const QString &Tag,
                             const TRVCheckpoint &Checkpoint)
{
    QTextCharFormat f = CharFormat(StyleNo);
    // The number is read back from the format, since CharFormat may have replaced an out-of-range
    // StyleNo that would not be a valid index here.
    const TFontInfo &s = m_style.TextStyles.at(f.intProperty(rvpStyleNo));
    if (!Tag.isEmpty())
        f.setProperty(rvpTag, Tag);
    if (s.Jump) {
        f.setAnchor(true);
        // In a link style the tag doubles as the link target; SetRunStyle follows the same rule.
        f.setAnchorHref(Tag);
    }
    if (!Checkpoint.IsEmpty()) {
        f.setProperty(rvpCheckpointName, Checkpoint.Name);
        f.setProperty(rvpCheckpointTag, Checkpoint.Tag);
    }
    Cursor.insertText(Text, f);
}

void TRVDocument::InsertParagraph(QTextCursor &Cursor, int ParaNo)
{
    Cursor.insertBlock(BlockFormat(ParaNo), CharFormat(0));
}

void TRVDocument::SetParaNo(QTextCursor &Cursor, int ParaNo)
{
    // setBlockFormat replaces the whole format, so whatever is not part of the paragraph style has
    // to be copied from the old one first.
    QTextBlockFormat f = BlockFormat(ParaNo);
    const QTextBlockFormat old = Cursor.blockFormat();
    // The list a paragraph belongs to is kept in its format's object index.
    f.setObjectIndex(old.objectIndex());
    // Without this, restyling a break would turn it into an ordinary empty paragraph.
    if (old.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
        f.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                      old.property(QTextFormat::BlockTrailingHorizontalRulerWidth));
    Cursor.setBlockFormat(f);
}

void TRVDocument::addPictureResource(const QString &Name, const QByteArray &Data, const QByteArray &Format)
{
    const QImage image = pictureImage(Data, Format);
    m_doc->addResource(QTextDocument::ImageResource, QUrl(Name), image);
}

void TRVDocument::InsertPicture(QTextCursor &Cursor, const QByteArray &Data, const QByteArray &Format,
                                int Width, int Height, const QString &Tag,
                                const TRVCheckpoint &Checkpoint)
{
    // The counter is not reset by Clear, so a name is not used twice in the life of this object.
    const QString name = PictureScheme + QString::number(++m_pictureCount);
    addPictureResource(name, Data, Format);
    QTextImageFormat f;
    f.setName(name);
    // If either size is missing both are taken from the image: 200 by 0 for a 640 by 480 picture
    // gives 640 by 480.
    if (Width <= 0 || Height <= 0) {
        const QImage image = pictureImage(Data, Format);
        Width = image.width();
        Height = image.height();
    }
    f.setWidth(Width);
    f.setHeight(Height);
    // The resource holds just the decoded image; the original bytes and their format name travel
    // with the character.
    f.setProperty(rvpPictureData, Data);
    f.setProperty(rvpPictureFormat, Format);
    if (!Tag.isEmpty())
        f.setProperty(rvpTag, Tag);
    if (!Checkpoint.IsEmpty()) {
        f.setProperty(rvpCheckpointName, Checkpoint.Name);
        f.setProperty(rvpCheckpointTag, Checkpoint.Tag);
    }
    Cursor.insertText(QString(QChar::ObjectReplacementCharacter), f);
}

void TRVDocument::InsertCheckBox(QTextCursor &Cursor, bool Checked, const TRVCheckpoint &Checkpoint)
{
    QTextCharFormat f;
    f.setObjectType(CheckBoxObjectType);
    f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    // The tag is taken up by the state, which is why this method has no tag parameter.
    f.setProperty(rvpTag, QString::fromLatin1(Checked ? CheckBoxChecked : CheckBoxUnchecked));
    if (!Checkpoint.IsEmpty()) {
        f.setProperty(rvpCheckpointName, Checkpoint.Name);
        f.setProperty(rvpCheckpointTag, Checkpoint.Tag);
    }
    Cursor.insertText(QString(QChar::ObjectReplacementCharacter), f);
}

void TRVDocument::InsertBreak(QTextCursor &Cursor)
{
    QTextBlockFormat f = BlockFormat(0);
    f.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                  QTextLength(QTextLength::PercentageLength, 100));
    // A break needs a paragraph of its own: an empty one is reused, otherwise a new one is opened.
    // Pictures and check boxes count as text here through their placeholder character.
    if (!Cursor.block().text().isEmpty())
        Cursor.insertBlock();
    Cursor.setBlockFormat(f);
}

void TRVDocument::SetListMarker(QTextCursor &Cursor, int ListNo, int Level)
{
    if (ListNo < 0 || ListNo >= m_style.ListStyles.size())
        return;
    const TRVListInfo &info = m_style.ListStyles.at(ListNo);
    // With three levels a Level of 5 becomes 2; a list without levels gives 0 and is drawn with
    // bullets below.
    Level = qBound(0, Level, qMax(0, int(info.Levels.size()) - 1));
    RemoveListMarker(Cursor);
    // Joining the list of the paragraph above keeps the numbering going; a new list would start
    // again at the first number. Both list number and level must match.
    const QTextBlock prev = Cursor.block().previous();
    if (QTextList *list = prev.isValid() ? prev.textList() : nullptr;
        list && list->format().intProperty(rvpListNo) == ListNo && list->format().indent() == Level + 1) {
        list->add(Cursor.block());
        return;
    }
    QTextListFormat f;
    f.setStyle(listStyleOf(info.Levels.isEmpty() ? rvlstBullet : info.Levels.at(Level).ListType));
    f.setIndent(Level + 1);
    f.setProperty(rvpListNo, ListNo);
    Cursor.createList(f);
}

void TRVDocument::RemoveListMarker(QTextCursor &Cursor)
{
    if (QTextList *list = Cursor.block().textList()) {
        list->remove(Cursor.block());
        // Read after the removal: an earlier copy would still name the list. Qt moves the list's
        // indent to the paragraph when it leaves, and setting 0 takes that away.
        QTextBlockFormat f = Cursor.blockFormat();
        f.setIndent(0);
        Cursor.setBlockFormat(f);
    }
}

void TRVDocument::AddText(const QString &Text, int StyleNo, const QString &Tag)
{
    QTextCursor c(m_doc.get());
    c.movePosition(QTextCursor::End);
    InsertText(c, Text, StyleNo, Tag);
}

void TRVDocument::AddNL(const QString &Text, int StyleNo, int ParaNo, const QString &Tag)
{
    QTextCursor c(m_doc.get());
    c.movePosition(QTextCursor::End);
    // An empty document already has one paragraph, so it is restyled; adding another would leave a
    // blank line on top.
    if (IsEmpty())
        SetParaNo(c, ParaNo);
    else
        InsertParagraph(c, ParaNo);
    InsertText(c, Text, StyleNo, Tag);
}

QList<TRVItem> TRVDocument::Items(QTextFrame *Frame) const
{
    QList<TRVItem> out;
    // A null Frame means the whole document. The list is built anew on every call and does not
    // follow later edits.
    collectItems((Frame ? Frame : m_doc->rootFrame())->begin(), out);
    return out;
}

QList<TRVItem> TRVDocument::CellItems(const QTextTableCell &Cell) const
{
    QList<TRVItem> out;
    collectItems(Cell.begin(), out);
    return out;
}

namespace {

// The text runs (start, end, format) of [from, to), table cells included.
template <class F> void forEachTextRun(QTextDocument *doc, int from, int to, F &&visit)
{
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            // Runs are clipped to the range: for 5 to 12, a fragment at 8 with length 10 is
            // visited as 8 to 12. An empty range visits nothing.
            const int s = qMax(from, frag.position());
            const int e = qMin(to, frag.position() + frag.length());
            if (s < e && isTextFormat(frag.charFormat()))
                visit(s, e, frag.charFormat());
        }
    }
}

// Selection ranges: one per selected cell for a cell selection, else the plain range.
QList<QPair<int, int>> selectionRanges(const QTextCursor &c)
{
    QList<QPair<int, int>> ranges;
    int r0, nr, c0, nc;
    if (QTextTable *t = c.currentTable(); t && c.hasComplexSelection()) {
        c.selectedTableCells(&r0, &nr, &c0, &nc);
        for (int r = r0; r < r0 + nr; ++r)
            for (int col = c0; col < c0 + nc; ++col) {
                const QTextTableCell cell = t->cellAt(r, col);
                ranges.append({cell.firstPosition(), cell.lastPosition()});
            }
    } else {
        ranges.append({c.selectionStart(), c.selectionEnd()});
    }
    return ranges;
}

} // namespace

void TRVDocument::ApplyStyleConversion(QTextCursor &Selection, int Code, const TStyleConversion &Convert)
{
    ConvertTextStyles(Selection, [&](int oldNo) {
        // Convert works on a copy, so other text in the old style is untouched. An unchanged copy
        // keeps its number; a changed one reuses an equal style or adds one.
        TFontInfo style = m_style.TextStyles.at(oldNo);
        Convert(style, oldNo, Code);
        return style.SameFont(m_style.TextStyles.at(oldNo), false) ? oldNo
                                                                   : m_style.TextStyles.FindOrAdd(style, oldNo);
    });
}

void TRVDocument::ConvertTextStyles(QTextCursor &Selection, const TStyleNumberMap &NewStyleNo)
{
    // Remembers the answer for each old number, so the callback, which may add styles, runs once
    // per style and not once per run.
    QHash<int, int> converted;
    TRVUndoGroup group(Selection);
    for (const auto &[from, to] : selectionRanges(Selection)) {
        // Runs are collected before anything is changed, because setting formats splits and joins
        // the fragments being walked. Positions stay valid, as no characters are added or removed.
        QList<std::tuple<int, int, QTextCharFormat>> runs;
        forEachTextRun(m_doc.get(), from, to, [&](int s, int e, const QTextCharFormat &f) {
            runs.append({s, e, f});
        });
        for (auto &[s, e, f] : runs) {
            const int oldNo = qBound(0, f.intProperty(rvpStyleNo), int(m_style.TextStyles.size()) - 1);
            auto found = converted.constFind(oldNo);
            int newNo;
            if (found != converted.constEnd()) {
                newNo = *found;
            } else {
                newNo = NewStyleNo(oldNo);
                // The size is checked after the callback, which may have extended the list. A
                // number out of range leaves the run as it is.
                if (newNo < 0 || newNo >= m_style.TextStyles.size())
                    newNo = oldNo;
                converted.insert(oldNo, newNo);
            }
            if (newNo == oldNo)
                continue;
            SetRunStyle(s, e, f, newNo);
        }
    }
}

void TRVDocument::ApplyParaStyleConversion(QTextCursor &Selection, int Code, const TParaConversion &Convert)
{
    ConvertParaStyles(Selection, [&](int oldNo) {
        TParaInfo style = m_style.ParaStyles.at(oldNo);
        Convert(style, oldNo, Code);
        return style.SamePara(m_style.ParaStyles.at(oldNo)) ? oldNo : m_style.ParaStyles.FindOrAdd(style);
    });
}

void TRVDocument::ConvertParaStyles(QTextCursor &Selection, const TStyleNumberMap &NewParaNo)
{
    QHash<int, int> converted;
    TRVUndoGroup group(Selection);
    for (const auto &[from, to] : selectionRanges(Selection)) {
        // The end is included, unlike for text runs, so a bare caret still converts its paragraph.
        for (QTextBlock b = m_doc->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
            const int oldNo = qBound(0, b.blockFormat().intProperty(rvpParaNo), int(m_style.ParaStyles.size()) - 1);
            int newNo;
            if (auto found = converted.constFind(oldNo); found != converted.constEnd()) {
                newNo = *found;
            } else {
                newNo = NewParaNo(oldNo);
                if (newNo < 0 || newNo >= m_style.ParaStyles.size())
                    newNo = oldNo;
                converted.insert(oldNo, newNo);
            }
            QTextCursor c(b);
            SetParaNo(c, newNo);
        }
    }
}

void TRVDocument::SetRunStyle(int From, int To, const QTextCharFormat &Old, int StyleNo)
{
    QTextCharFormat nf = CharFormat(StyleNo);
    // These belong to the text and not to its style, and setCharFormat below replaces the entire
    // format, so they are copied over. A link left by the old style disappears the same way.
    for (int p : {int(rvpTag), int(rvpCheckpointName), int(rvpCheckpointTag)})
        if (Old.hasProperty(p))
            nf.setProperty(p, Old.property(p));
    if (m_style.TextStyles.at(nf.intProperty(rvpStyleNo)).Jump) {
        nf.setAnchor(true);
        nf.setAnchorHref(Old.stringProperty(rvpTag));
    }
    QTextCursor c(m_doc.get());
    c.setPosition(From);
    c.setPosition(To, QTextCursor::KeepAnchor);
    c.setCharFormat(nf);
}

void TRVDocument::RefreshFormats()
{
    // One edit block: a view lays the text out once at its end, not once per run (quadratic in a
    // long page).
    QTextCursor block(m_doc.get());
    TRVUndoGroup group(block);
    QList<std::tuple<int, int, QTextCharFormat>> runs;
    forEachTextRun(m_doc.get(), 0, m_doc->characterCount(), [&](int s, int e, const QTextCharFormat &f) {
        runs.append({s, e, f});
    });
    for (auto &[s, e, f] : runs) {
        SetRunStyle(s, e, f, f.intProperty(rvpStyleNo));
    }
    // Blocks can be changed while walking them, since a new block format neither adds nor removes
    // paragraphs.
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next()) {
        QTextCursor c(b);
        SetParaNo(c, b.blockFormat().intProperty(rvpParaNo));
    }
}

void TRVDocument::DeleteUnusedStyles(bool TextStyles, bool ParaStyles)
{
    // Style 0 is kept in any case, being the fallback for invalid numbers.
    QSet<int> usedText{0}, usedPara{0};
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next()) {
        usedPara.insert(b.blockFormat().intProperty(rvpParaNo));
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (isTextFormat(it.fragment().charFormat()))
                usedText.insert(it.fragment().charFormat().intProperty(rvpStyleNo));
    }
    // Packs the list and returns old number to new, with -1 for removed entries. If style 1 of
    // four is dropped, the map is 0, -1, 1, 2.
    auto remap = [](auto &list, const QSet<int> &used) {
        QList<int> map(list.size(), -1);
        std::remove_reference_t<decltype(list)> kept;
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i).Standard || used.contains(i)) {
                map[i] = int(kept.size());
                kept.append(list.at(i));
            }
        list = kept;
        return map;
    };
    QList<int> textMap, paraMap;
    if (TextStyles) {
        textMap = remap(m_style.TextStyles, usedText);
        // NextStyleNo refers to the same list, so it is renumbered too; a link to a removed style
        // becomes -1.
        for (TFontInfo &f : m_style.TextStyles)
            f.NextStyleNo = f.NextStyleNo >= 0 && f.NextStyleNo < textMap.size() ? textMap.at(f.NextStyleNo) : -1;
    }
    if (ParaStyles)
        paraMap = remap(m_style.ParaStyles, usedPara);
    QTextCursor group(m_doc.get());
    TRVUndoGroup undo(group);
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next()) {
        if (ParaStyles) {
            QTextBlockFormat bf = b.blockFormat();
            bf.setProperty(rvpParaNo, qMax(0, paraMap.value(bf.intProperty(rvpParaNo), 0)));
            QTextCursor(b).setBlockFormat(bf);
        }
        if (!TextStyles)
            continue;
        QList<std::tuple<int, int, QTextCharFormat>> runs;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (isTextFormat(it.fragment().charFormat()))
                runs.append({it.fragment().position(), it.fragment().position() + it.fragment().length(),
                             it.fragment().charFormat()});
        for (auto &[s, e, f] : runs) {
            // Just the number changes, the look stays. Each run must pass here once: with the map
            // 0, -1, 1, 2 a 3 becomes 2, and a second pass would make it 1.
            f.setProperty(rvpStyleNo, qMax(0, textMap.value(f.intProperty(rvpStyleNo), 0)));
            QTextCursor c(m_doc.get());
            c.setPosition(s);
            c.setPosition(e, QTextCursor::KeepAnchor);
            c.setCharFormat(f);
        }
    }
}

QString TRVDocument::SaveText() const
{
    QStringList lines;
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next()) {
        QString text = b.text();
        // Pictures and check boxes leave no trace in plain text. Line breaks within a paragraph
        // come out the same as paragraph ends.
        text.remove(QChar::ObjectReplacementCharacter);
        text.replace(QChar::LineSeparator, QLatin1String("\r\n"));
        lines.append(text);
    }
    return lines.join(QLatin1String("\r\n"));
}

void RegisterCheckBoxHandler(QTextDocument *Document)
{
    auto *handler = new CheckBoxHandler(Document);
    // The handler is registered with the layout the document has now; a layout set later needs its
    // own registration. The document owns the handler as its parent.
    Document->documentLayout()->registerHandler(CheckBoxObjectType, handler);
}

TRVUndoGroup::TRVUndoGroup(QTextCursor &Cursor) : m_cursor(Cursor)
{
    // Edit blocks nest, so a group opened inside another still ends up in one undo step.
    m_cursor.beginEditBlock();
}

TRVUndoGroup::~TRVUndoGroup()
{
    m_cursor.endEditBlock();
}

void RVGetSelection(const QTextCursor &Cursor, int &SelStart, int &SelLength)
{
    SelStart = Cursor.anchor();
    // Negative when the selection was made backwards: anchor 10 and position 4 give start 10 and
    // length -6, and RVSetSelection restores that direction.
    SelLength = Cursor.position() - Cursor.anchor();
}

void RVSetSelection(QTextCursor &Cursor, int SelStart, int SelLength)
{
    // The last cursor position is before the final separator. With 5 characters the count is 6 and
    // last is 5, so start 3 with length 10 selects 3 to 5.
    const int last = Cursor.document()->characterCount() - 1;
    Cursor.setPosition(qBound(0, SelStart, last));
    Cursor.setPosition(qBound(0, SelStart + SelLength, last), QTextCursor::KeepAnchor);
}

void PositionToItem(const QList<TRVItem> &Items, int Position, int &ItemNo, int &Offset)
{
    // Both stay -1 when no item contains the position.
    ItemNo = -1;
    Offset = -1;
    for (int i = 0; i < Items.size(); ++i) {
        const TRVItem &it = Items.at(i);
        const int end = it.Position + it.Length;
        if (Position < it.Position || Position > end)
            continue;
        // At a boundary between two items of one paragraph the position belongs to the earlier.
        ItemNo = i;
        // Text offsets count from 1: in an item at 10 with length 5, position 12 gives 3 and
        // position 15 gives 6. Other items know just 0 for before and 1 for after the start.
        Offset = it.Kind == rvikText ? Position - it.Position + 1 : (Position > it.Position ? 1 : 0);
        return;
    }
}

void GetSelectionBounds(const TRVDocument &Doc, const QTextCursor &Cursor, int &StartItemNo,
                        int &StartOffs, int &EndItemNo, int &EndOffs)
{
    const QList<TRVItem> items = Doc.Items();
    // Start means the anchor, so in a backward selection it lies after the end. Items lists the
    // top level, so a position in a cell yields the table's item.
    PositionToItem(items, Cursor.anchor(), StartItemNo, StartOffs);
    PositionToItem(items, Cursor.position(), EndItemNo, EndOffs);
}

bool GetCellSelection(const QTextCursor &Cursor, int &FirstRow, int &RowCount, int &FirstCol, int &ColCount)
{
    // On this early return the four outputs are left as they were.
    if (!Cursor.currentTable() || !Cursor.hasComplexSelection())
        return false;
    Cursor.selectedTableCells(&FirstRow, &RowCount, &FirstCol, &ColCount);
    return RowCount > 0 && ColCount > 0;
}

QImage PictureImage(const QByteArray &Data, const QByteArray &Format)
{
    return pictureImage(Data, Format);
}

#include "rv_document.moc"
