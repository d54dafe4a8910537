/*
 * Derives link and non-link variants of text styles, uses them to insert, select, recolour and
 * describe links, and puts check boxes before paragraphs or takes them away. Whether text is a
 * link depends on the Jump flag of its style, while the target comes from the item's tag. Item
 * lists are snapshots of one frame, the root text or a single table cell, and their positions go
 * stale once text is inserted or removed before them. The check box functions therefore edit from
 * the last paragraph to the first and then set the caller's selection again.
 */
#include "ui/richtext/editor/rich_links.h"
#include "ui/richtext/editor/format_logic.h"

#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_item_rtf.h"

#include "app/tagtext/url_scan.h"
#include "app/utils/text_utils.h"
#include "items/core/item_stream.h"
#include "items/core/item_url.h"
#include "items/modules/item_texts.h"

#include "app/core/language.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextEdit>
#include <QTextTable>

namespace {

const QColor LinkBlue(0, 0, 255);
// Also serves as a marker: SetLinkDisabled recognises a disabled link by exactly this colour, so
// links already painted in another red would not turn blue again.
const QColor DisabledRed(255, 0, 0);

// Qt reports the format of the character before the position, or after it at the start of a
// non-empty paragraph. intProperty gives 0 when rvpStyleNo is missing, so text without a style
// number counts as style 0.
int styleAt(const QTextCursor &cursor)
{
    QTextCursor c(cursor);
    c.clearSelection();
    return c.charFormat().intProperty(rvpStyleNo);
}

// The items of the frame (root or table cell) that holds the position.
QList<TRVItem> itemsAround(const TRVDocument &doc, int position)
{
    QTextCursor c(doc.Document());
    c.setPosition(position);
    // Each cell has its own list, so an item index means something only together with the list it
    // was taken from.
    if (QTextTable *table = c.currentTable()) {
        const QTextTableCell cell = table->cellAt(c);
        if (cell.isValid())
            return doc.CellItems(cell);
    }
    return doc.Items();
}

void setItemStyle(TRVDocument &doc, const TRVItem &item, int styleNo)
{
    QTextCursor c(doc.Document());
    // One past the start, because a cursor reports the format of the character before it; at
    // Position itself it could return the format of the preceding item.
    c.setPosition(item.Position + 1);
    const QTextCharFormat old = c.charFormat();
    doc.SetRunStyle(item.Position, item.Position + item.Length, old, styleNo);
}

// Calls visit for the items that are not tables and descends into table cells. Items of one frame
// come last to first, but the cells of a table come row by row from the top, so the visits are not
// in strict reverse document order.
template <typename F> void walkTables(TRVDocument &doc, const QList<TRVItem> &items, F &&visit)
{
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const TRVItem &item = items.at(i);
        if (item.Kind == rvikTable) {
            for (int r = 0; r < item.Table->rows(); ++r)
                for (int col = 0; col < item.Table->columns(); ++col) {
                    const QTextTableCell cell = item.Table->cellAt(r, col);
                    // cellAt returns a merged cell for each grid place it covers; only its
                    // top-left place passes here, so its items are visited once.
                    if (cell.isValid() && cell.row() == r && cell.column() == col)
                        walkTables(doc, doc.CellItems(cell), visit);
                }
        } else {
            visit(item);
        }
    }
}

// Start of the paragraph holding the position.
int paraStart(const TRVDocument &doc, int position)
{
    return doc.Document()->findBlock(position).position();
}

// Only the first non-table item standing exactly at the paragraph start decides; a box further
// along the paragraph does not count.
bool startsWithBox(const TRVDocument &doc, const QTextBlock &block)
{
    for (const TRVItem &item : itemsAround(doc, block.position()))
        if (item.Position == block.position() && item.Kind != rvikTable)
            return IsCheckBoxItem(doc, item) && item.Length == 1;
    return false;
}

} // namespace

// Looks for an existing style equal to the changed copy before a new one is added. Going back from
// a link is no exact inverse: the colour is taken from style 0, not from the style the link was
// once made of. An out-of-range number falls back to style 0.
int GetLinkTextStyle(TRVDocument &Doc, bool MakeLink, int StyleNo, const QTextCursor *Cursor)
{
    if (StyleNo < 0)
        StyleNo = Cursor ? styleAt(*Cursor) : 0;
    TFontInfos &styles = Doc.Style().TextStyles;
    if (StyleNo < 0 || StyleNo >= styles.size())
        StyleNo = 0;
    // A copy, since other text may use the style at StyleNo, which has to stay as it is.
    TFontInfo twin = styles.at(StyleNo);
    if (twin.Jump == MakeLink)
        return StyleNo;
    twin.Jump = MakeLink;
    if (MakeLink) {
        twin.Color = LinkBlue;
        twin.Style |= fsUnderline;
    } else {
        twin.Color = styles.at(0).Color;
        twin.Style &= ~fsUnderline;
    }
    return styles.FindOrAdd(twin, StyleNo);
}

// Item keeps its old StyleNo, so the returned number is the one to go on with. Enabling changes
// only links that are DisabledRed; a link in another colour keeps it.
int SetLinkDisabled(TRVDocument &Doc, const TRVItem &Item, bool Disabled)
{
    TFontInfos &styles = Doc.Style().TextStyles;
    const int styleNo = Item.StyleNo >= 0 && Item.StyleNo < styles.size() ? Item.StyleNo : 0;
    TFontInfo twin = styles.at(styleNo);
    if (Disabled)
        twin.Color = DisabledRed;
    else if (twin.Color == DisabledRed)
        twin.Color = LinkBlue;
    const int result = styles.FindOrAdd(twin, styleNo);
    // Compared with the item's own number, not the corrected one, so an item with an out-of-range
    // style number is also moved to a valid style.
    if (result != Item.StyleNo)
        setItemStyle(Doc, Item, result);
    return result;
}

// Only the style decides, not the tag: text with a tag in a non-link style is no link. The range
// check must come before at(), which needs a valid index.
bool IsLinkItem(const TRVDocument &Doc, const TRVItem &Item)
{
    const TFontInfos &styles = Doc.Style().TextStyles;
    return Item.Kind == rvikText && Item.StyleNo >= 0 && Item.StyleNo < styles.size() &&
           styles.at(Item.StyleNo).Jump;
}

QString LinkTarget(const TRVItem &Item)
{
    return Item.Tag.isEmpty() ? AddressToURL(Item.Text) : Item.Tag;
}

// Gathers the links first and recolours them afterwards. Recolouring does not change the text
// length, so the collected positions stay right throughout the second loop.
void DisableMissingFileLinks(TRVDocument &Doc)
{
    QList<TRVItem> links;
    walkTables(Doc, Doc.Items(), [&](const TRVItem &item) {
        if (IsLinkItem(Doc, item))
            links << item;
    });
    for (const TRVItem &item : links) {
        const QString target = LinkTarget(item);
        // Web addresses and item links leave here with their style untouched.
        if (!IsFilePathLink(target))
            continue;
        // The file test uses the target without parameters, the folder test the target as it
        // stands; passing either one keeps the link enabled.
        const bool exists = QFileInfo::exists(FileNameWithoutParams(target)) || QDir(target).exists();
        SetLinkDisabled(Doc, item, !exists);
    }
}

namespace {

// Current is the style the user types in; separators and plain text take its non-link twin, so
// that no text without a target shows as a link.
void insertLinks(TRVDocument &doc, QTextCursor &cursor, const QString &titles, const QString &urls, int current)
{
    const int plain = GetLinkTextStyle(doc, false, current);
    // With no URLs this is the non-link style too, so the titles go in as plain text.
    const int linkStyle = GetLinkTextStyle(doc, !urls.isEmpty(), current);
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    if (urls.isEmpty()) {
        doc.InsertText(cursor, titles, linkStyle);
    } else if (urls.startsWith(QLatin1String("qrvl://")) && urls.contains(QLatin1String(", qrvl://"))) {
        const QStringList titleList = titles.split(u',');
        QString joined = urls;
        joined.replace(QLatin1String(", "), QLatin1String(","));
        const QStringList urlList = joined.split(u',');
        for (qsizetype i = 0; i < urlList.size(); ++i) {
            if (i > 0)
                doc.InsertText(cursor, QStringLiteral(", "), plain);
            // When there are fewer titles than URLs, the remaining links show their URL as text.
            doc.InsertText(cursor, i < titleList.size() ? titleList.at(i) : urlList.at(i), linkStyle,
                           urlList.at(i));
        }
    } else {
        doc.InsertText(cursor, titles, linkStyle, urls);
    }
    // Typing on continues in the user's style, never in the link.
    cursor.setCharFormat(doc.CharFormat(plain));
}

int currentStyle(const TRVDocument &doc, const QTextCursor &cursor)
{
    const int style = styleAt(cursor);
    return style >= 0 && style < doc.Style().TextStyles.size() ? style : 0;
}

} // namespace

void InsertItemLinks(TRVDocument &Doc, QTextCursor &Cursor, const QString &Titles, const QString &URLs)
{
    // Read before insertLinks removes a selection and changes the cursor's format; afterwards the
    // user's style could no longer be told from the cursor.
    const int current = currentStyle(Doc, Cursor);
    TRVUndoGroup group(Cursor);
    insertLinks(Doc, Cursor, Titles, URLs, current);
}

QByteArray LinkRecordStream(const QString &Target, const QString &Title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteStreamString(buffer, Target);
    WriteStreamString(buffer, Title);
    return bytes;
}

// Parses all records before touching the document, so a read error in the last one still leaves
// the text and the selection alone. An empty stream has no records: it changes nothing and returns
// true.
bool InsertItemLinksFromStream(TRVDocument &Doc, QTextCursor &Cursor, const QByteArray &Stream)
{
    QList<std::pair<QString, QString>> records;
    // QBuffer takes a non-const pointer; opened read-only, it does not write to the stream.
    QBuffer buffer(const_cast<QByteArray *>(&Stream));
    buffer.open(QIODevice::ReadOnly);
    try {
        while (!buffer.atEnd()) {
            const QString url = ReadStreamString(buffer);
            const QString title = ReadStreamString(buffer);
            records.append({url, title});
        }
    } catch (const EItemStreamError &) {
        return false;
    }
    // Taken once for all records, because each insertLinks leaves the cursor in the non-link twin
    // and the next record would start from that instead of the user's style.
    const int current = currentStyle(Doc, Cursor);
    TRVUndoGroup group(Cursor);
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (i > 0)
            Doc.InsertText(Cursor, QStringLiteral(", "), GetLinkTextStyle(Doc, false, current));
        insertLinks(Doc, Cursor, records.at(i).second, records.at(i).first, current);
    }
    return true;
}

// Moves the caller's cursor when it finds a link. Target is the raw tag, not the address
// LinkTarget derives from the text, so a link without a tag returns true with an empty Target.
bool SelectLinkAtCaret(TRVDocument &Doc, QTextCursor &Cursor, QString &Target)
{
    Target.clear();
    if (!Cursor.hasSelection()) {
        const QList<TRVItem> items = itemsAround(Doc, Cursor.position());
        int itemNo = -1, offset = -1;
        PositionToItem(items, Cursor.position(), itemNo, offset);
        auto select = [&](int no) {
            const TRVItem &item = items.at(no);
            if (!IsLinkItem(Doc, item))
                return false;
            Cursor.setPosition(item.Position);
            Cursor.setPosition(item.Position + item.Length, QTextCursor::KeepAnchor);
            return true;
        };
        if (itemNo >= 0) {
            const TRVItem &cur = items.at(itemNo);
            // Offsets in text count from 1, in other items from 0: a text item of 5 characters
            // runs from 1 to 6, any other item from 0 to 1.
            const int startOffs = cur.Kind == rvikText ? 1 : 0;
            const int endOffs = cur.Kind == rvikText ? cur.Length + 1 : 1;
            // PositionToItem gives the earlier item at a boundary, so the caret at the start of
            // a paragraph's later item shows as the end of the one before it.
            if (!select(itemNo)) {
                // NewPara stops the search at a paragraph border, so a link ending the previous
                // paragraph is not selected from the start of the next.
                if (offset <= startOffs && itemNo > 0 && !cur.NewPara)
                    select(itemNo - 1);
                else if (offset >= endOffs && itemNo + 1 < items.size() && !items.at(itemNo + 1).NewPara)
                    select(itemNo + 1);
            }
        }
    }
    if (!Cursor.hasSelection())
        return false;
    const QList<TRVItem> items = itemsAround(Doc, Cursor.selectionStart());
    // A flag rather than a test for an empty Target, since an empty tag is a value too: untagged
    // text followed by a tagged link counts as differing.
    bool first = true;
    for (const TRVItem &item : items) {
        if (item.Kind != rvikText || item.Position + item.Length <= Cursor.selectionStart() ||
            item.Position >= Cursor.selectionEnd())
            continue;
        if (first) {
            Target = item.Tag;
            first = false;
        } else if (item.Tag != Target) {
            Target.clear();
            break;
        }
    }
    return true;
}

// Example with 2 boxes, one before the first paragraph: anchor 10, length 5 becomes 11 and 6. The
// same range selected backwards, anchor 15, length -5, becomes 17 and -6, again covering 11 to 17.
void WidenSelectionByBoxes(int &SelStart, int &SelLength, int Count, bool FirstParaGotBox)
{
    // Every box goes before a paragraph start inside the selection, except the first paragraph's,
    // which stands before the selection's low end.
    const int before = FirstParaGotBox ? 1 : 0;
    if (SelLength >= 0) {
        SelStart += before;
        SelLength += Count - before;
    } else {
        SelStart += Count;
        SelLength += before - Count;
    }
}

int AddCheckBoxes(TRVDocument &Doc, QTextCursor &Cursor)
{
    int selStart = 0, selLength = 0;
    RVGetSelection(Cursor, selStart, selLength);
    const int from = std::min(Cursor.anchor(), Cursor.position());
    const int to = std::max(Cursor.anchor(), Cursor.position());
    QTextCursor edit(Doc.Document());
    int count = 0;
    bool firstGotBox = false;
    {
        TRVUndoGroup group(edit);
        // From the last paragraph up, so that a box inserted in one does not shift the paragraphs
        // still to be visited.
        QTextBlock block = Doc.Document()->findBlock(to);
        const QTextBlock first = Doc.Document()->findBlock(from);
        while (block.isValid()) {
            edit.setPosition(block.position());
            // The list goes even when the paragraph already starts with a box and gets no new one.
            if (QTextList *list = block.textList())
                list->remove(block);
            const bool isFirst = block == first;
            if (!startsWithBox(Doc, block)) {
                Doc.InsertCheckBox(edit, false);
                // Must follow the insertion: ApplyCheckBoxIndent does nothing unless the paragraph
                // already starts with a box.
                ApplyCheckBoxIndent(Doc, block.position());
                ++count;
                firstGotBox = isFirst;
            }
            if (isFirst)
                break;
            block = block.previous();
        }
    }
    WidenSelectionByBoxes(selStart, selLength, count, firstGotBox);
    RVSetSelection(Cursor, selStart, selLength);
    return count;
}

int CheckBoxParaIndent()
{
    return 2 * CheckBoxHSpacing + CheckBoxSize + 2;
}

void ApplyCheckBoxIndent(TRVDocument &Doc, int Position)
{
    const QTextBlock block = Doc.Document()->findBlock(Position);
    TFormatState state;
    state.CaretOnCheckBox = startsWithBox(Doc, block);
    if (!state.CaretOnCheckBox)
        return;
    state.CheckBoxIndent = CheckBoxParaIndent();
    QTextCursor at(block);
    Doc.ApplyParaStyleConversion(at, fcCheckBoxIndent, [&state](TParaInfo &Style, int, int Code) {
        ConvertParaStyle(Style, Code, state);
    });
}

// Scans only the frame holding the low end of the selection. With a bare caret, the boxes before
// it in its paragraph and one directly after it are removed.
int RemoveCheckBoxes(TRVDocument &Doc, QTextCursor &Cursor)
{
    const bool backwards = Cursor.position() < Cursor.anchor();
    int lo = std::min(Cursor.anchor(), Cursor.position());
    int hi = std::max(Cursor.anchor(), Cursor.position());
    const int scanFrom = paraStart(Doc, lo);
    QList<int> boxes;
    for (const TRVItem &item : itemsAround(Doc, lo))
        if (item.Kind != rvikTable && item.Position >= scanFrom &&
            (item.Position < hi || (hi == lo && item.Position == lo)) && IsCheckBoxItem(Doc, item))
            boxes.prepend(item.Position); // deleted from the last to the first
    QTextCursor edit(Doc.Document());
    {
        TRVUndoGroup group(edit);
        for (const int p : boxes) {
            edit.setPosition(p);
            edit.setPosition(p + 1, QTextCursor::KeepAnchor);
            edit.removeSelectedText();
            // Boxes at 0 and 6 with a selection from 4 to 9: removing 6 gives 4 to 8, removing 0
            // then gives 3 to 7. A box exactly at lo shortens the selection without moving its
            // start.
            if (p < lo)
                --lo;
            if (p < hi)
                --hi;
        }
    }
    // Anchor first, then the moving end, so a backward selection stays backward.
    Cursor.setPosition(backwards ? hi : lo);
    Cursor.setPosition(backwards ? lo : hi, QTextCursor::KeepAnchor);
    return int(boxes.size());
}

bool SelectionHasCheckBoxes(const TRVDocument &Doc, const QTextCursor &Cursor)
{
    if (!Cursor.hasSelection())
        return false;
    const int lo = Cursor.selectionStart();
    const int hi = Cursor.selectionEnd();
    // Starts at the paragraph, not the selection, so a selection beginning just behind a box still
    // finds it.
    const int from = paraStart(Doc, lo);
    for (const TRVItem &item : itemsAround(Doc, lo))
        if (item.Position >= from && item.Position < hi && IsCheckBoxItem(Doc, item))
            return true;
    return false;
}

QString LinkHintFor(TDB *DB, const TRVDocument &Doc, const TRVItem &Item)
{
    QString hint = Item.Tag;
    if (!IsLinkItem(Doc, Item))
        return hint;
    if (DB && ItemURLMatchesDatabase(Item.Tag, DB)) {
        try {
            hint = LeadingLines(ItemFullTextByURL(*DB, Item.Tag), 8);
        } catch (const std::exception &) {
            hint.clear(); // a row we cannot read shows nothing
        }
        // Skipped for an empty text, so the hint does not consist of the closing line alone.
        if (!hint.isEmpty())
            hint += QStringLiteral("\r\n\r\n  ") + LangText(587);
    } else if (!Item.Tag.isEmpty()) {
        hint += QStringLiteral("\r\n\r\n  ") + LangText(416);
    }
    return hint;
}

QString LinkHintAt(QTextEdit *View, const TRVDocument &Doc, TDB *DB, const QPoint &Point)
{
    // The hit test wants document coordinates: with the view scrolled down by 300, point (10, 20)
    // becomes (10, 320). ExactHit yields -1 away from text, which ends in an empty hint.
    const int position = View->document()->documentLayout()->hitTest(
        Point + QPoint(View->horizontalScrollBar()->value(), View->verticalScrollBar()->value()), Qt::ExactHit);
    if (position < 0)
        return {};
    for (const TRVItem &item : itemsAround(Doc, position))
        if (position >= item.Position && position < item.Position + std::max(1, item.Length))
            return LinkHintFor(DB, Doc, item);
    return {};
}

// The indices refer to the item list of the frame at the selection's start. A selection holding
// only the break between two paragraphs touches both items just at their edges and returns false.
bool SelectedItemRange(const TRVDocument &Doc, const QTextCursor &Cursor, int &FirstItem, int &LastItem)
{
    FirstItem = LastItem = -1;
    if (!Cursor.hasSelection())
        return false;
    const int lo = Cursor.selectionStart(), hi = Cursor.selectionEnd();
    const QList<TRVItem> items = itemsAround(Doc, lo);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TRVItem &item = items.at(i);
        const int end = item.Position + item.Length;
        // An item the selection only touches at its end or its start is not part of it.
        if (end <= lo || item.Position >= hi)
            continue;
        if (FirstItem < 0)
            FirstItem = int(i);
        LastItem = int(i);
    }
    return FirstItem >= 0;
}

// Tags are reported without the "#" and as often as they occur: "#one,#two" gives "one" and "two",
// while "a#b", "#a#b" and a lone "#" give nothing.
void CollectHashTags(const QString &Text, bool DontDetect, const std::function<void(const QString &Tag)> &Report)
{
    if (DontDetect)
        return;
    bool atWordStart = true;
    bool collecting = false;
    QString tag;
    auto finish = [&] {
        if (collecting && !tag.isEmpty())
            Report(tag);
        collecting = false;
        tag.clear();
    };
    for (const QChar ch : Text) {
        if (ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u' ' || ch == u',' || ch == u'.' || ch == u';') {
            finish();
            atWordStart = true;
        } else if (ch == u'#') {
            if (atWordStart && !collecting) {
                collecting = true;
                tag.clear();
            } else {
                collecting = false; // "#" inside a word: no tag
                tag.clear();
            }
            atWordStart = false;
        } else if (collecting) {
            tag += ch;
        } else {
            atWordStart = false;
        }
    }
    // A tag that runs to the end of the text has no separator to close it.
    finish();
}
