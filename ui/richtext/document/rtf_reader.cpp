/*
 * Reads RTF in two passes: parse() walks the bytes once and builds a tree of paragraphs and tables
 * in m_doc, then emitDocument() writes that tree into a TRVDocument through a cursor. Braces push
 * and pop a State, whose destination decides where characters and control words go. Characters
 * collect into Inline runs, runs into a Para, and paragraphs and tables into Block lists, with
 * m_tables holding the tables still open. The second pass needs the first to be complete, since
 * list overrides, row definitions and merges are resolved from the collected data. Input that is
 * not RTF leaves the target alone, while damaged input is still emitted as far as it was read.
 */
#include "ui/richtext/document/rv_rtf.h"

#include "app/core/ansi.h"
#include "items/core/rtf_links.h"
#include "ui/richtext/document/rv_document.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cstring>

#include <memory>
#include <vector>

namespace {

// Limits against hostile input; real pages stay far below them.
constexpr int MaxGroupDepth = 512;
// Caps the stack of open tables and the recursion that emits them. Cells nested deeper are filed
// in the table at level 16.
constexpr int MaxTableDepth = 16;
// Counts decoded bytes. Picture hex may be twice as long, because two digits make one byte.
constexpr qsizetype MaxPictureBytes = 64 * 1024 * 1024;
// Per row, for the cells as well as for their definitions.
constexpr int MaxTableCells = 64;

// What the text of the current group is for. A nested group inherits the destination, so
// everything inside a dSkip group is skipped too.
enum Dest { dNormal, dSkip, dFontTable, dColorTable, dFieldInst, dPicture, dBookmark, dCpTag,
            dBackground, dShapeName, dShapeValue, dNestProps, dListTable, dListOverride };

// One list of the list table. Paragraphs do not name it directly: their ls finds a ListOverride,
// whose listId is matched with this id.
struct ListDef
{
    int id = 0;
    TRVListInfo info;
};

struct ListOverride
{
    int listId = 0, ls = 0;
};

// A stretch of text with one look, link and checkpoint, or a single picture or check box.
struct Inline
{
    TRVItemKind kind = rvikText;
    QString text;
    TFontInfo font;
    // Index into the target's text styles, used only when the options ask for native numbers; -1
    // means the look in font decides.
    int nativeStyle = -1;
    QString link;
    TRVCheckpoint cp;
    QByteArray data, format;
    // Size in pixels for a picture; 0 when the RTF gives none.
    int w = 0, h = 0;
    bool checked = false;
};

struct Para
{
    TParaInfo para;
    int nativePara = -1;
    // An empty paragraph with a bottom border, which is emitted as a break instead of a paragraph.
    bool hr = false;
    // ls is the list override number, with -1 for no list, and ilvl is the level counted from 0.
    int ls = -1, ilvl = 0;
    QList<Inline> inl;
    Inline emptyStyle; // the character state of an empty paragraph, which is its style
};

// Declared ahead because the types are recursive: a block may hold a table, whose cells hold
// blocks again. A shared pointer can be a member while Table is still incomplete.
struct Table;
// A table when the pointer is set, otherwise the paragraph.
struct Block
{
    Para para;
    std::shared_ptr<Table> table;
};

// Gathered from the words before a \cellx and copied to the matching cell when its row ends.
struct CellDef
{
    int hmerge = 0, vmerge = 0;
    int valign = 0; // 0 top, 1 centre, 2 bottom
    QColor back;
    int widthType = 0, width = 0; // 2: fiftieths of a percent, 3: twips
};

struct Cell
{
    QList<Block> blocks;
    int hmerge = 0, vmerge = 0; // 1 first, 2 continued
    CellDef def;
};

// The table's look from its first row definition; -1: not given (a bare table's defaults).
struct RowDef
{
    int align = 0; // 0 left, 1 centre, 2 right
    int padding = -1, spacing = -1, border = -1; // twips
    int widthType = 0, width = 0;
    QColor borderColor;
};

// A table being read: rows are finished, row collects finished cells and cell takes the current
// blocks. endPara moves cell into row at a cell's end and row into rows at a row's end.
struct Table
{
    QList<QList<Cell>> rows;
    QList<Cell> row;
    Cell cell;
    RowDef def;
};

// Everything a group inherits. push() copies it and pop() throws the copy away, which is how
// formatting set inside braces ends with them.
struct State
{
    Dest dest = dNormal;
    bool destOwner = false; // this group switched the destination
    int fontNo = 0;
    TFontInfo font;
    // -1 subscript, 1 superscript. A vshift other than 0 takes precedence over it.
    int script = 0;
    int vshift = 0;
    int nativeStyle = -1;
    int uc = 1;
    QString link;
    bool inField = false;
    // paragraph
    TParaInfo para;
    int nativePara = -1;
    bool intbl = false;
    // Table nesting level of the paragraph, which counts only while intbl is set.
    int itap = 1;
    bool border = false;
    int ls = -1, ilvl = 0;
};

struct FontDef
{
    QString name;
    QByteArray codec; // empty: the ANSI code page
};

// Turns the \fcharset number into a decoder name, for instance 204 into windows-1251. An unlisted
// number gives an empty name, and flushBytes then uses the ANSI code page.
QByteArray codecForCharset(int charset)
{
    switch (charset) {
    case 161: return "windows-1253";
    case 162: return "windows-1254";
    case 177: return "windows-1255";
    case 178: return "windows-1256";
    case 186: return "windows-1257";
    case 204: return "windows-1251";
    case 238: return "windows-1250";
    case 222: return "windows-874";
    case 128: return "Shift_JIS";
    case 134: return "GBK";
    case 136: return "Big5";
    case 129: return "windows-949";
    default: return {};
    }
}

// Reads one document per instance: parse() first, then emitDocument() if the result allows it. The
// input and the options are held by reference, so both must outlive the reader.
class Reader
{
public:
    Reader(const QByteArray &rtf, const TRVRTFReadOptions &opt) : m_in(rtf), m_opt(opt) {}

    TRVRTFReadResult parse();
    void emitDocument(TRVDocument &doc, QTextCursor &cursor);

private:
    // The reference holds only until the next push or pop, since the vector may move or drop its
    // entries.
    State &st() { return m_stack.back(); }
    // Entry 0 of the colour table is the automatic colour.
    QColor colour(int index, const QColor &automatic) const
    {
        // An index out of range and an entry without colour words both give the automatic colour.
        return index >= 0 && index < m_colors.size() && m_colors.at(index).isValid() ? m_colors.at(index) : automatic;
    }
    void push();
    void pop();
    void word(QByteArrayView w, bool hasArg, int arg);
    void textChar(QChar c);
    void flushBytes();
    void addInline(Inline in);
    TFontInfo currentFont();
    void endPara(int kind);
    void adjustDepth(int d);
    QList<Block> &container(int d);
    void finishField(const QByteArray &raw, const QString &inst);
    void finishPicture();
    void finishGroup(const State &closed);

    void emitBlocks(TRVDocument &doc, QTextCursor &c, const QList<Block> &blocks, bool &fresh, int depth);
    void emitTable(TRVDocument &doc, QTextCursor &c, const Table &t, int depth);
    // The look of the row definition being read. Levels beyond the limit share the last slot, the
    // same clamping endPara uses to find it.
    RowDef &rowLook() { return m_rowLooks[qMin(m_rowDefDepth, MaxTableDepth)]; }
    int styleNo(TRVDocument &doc, const Inline &in);
    int paraNo(TRVDocument &doc, const Para &p);

    const QByteArray &m_in;
    const TRVRTFReadOptions &m_opt;
    std::vector<State> m_stack;
    // Groups opened beyond MaxGroupDepth. They are counted, not stored, so that their closing
    // braces do not pop a stored group.
    int m_overflow = 0;
    bool m_damaged = false;
    // Set by \* and consumed by the next control word.
    bool m_star = false;
    bool m_runOpen = false; // the last text run still takes characters as they come
    int m_skipChars = 0;
    QByteArray m_bytes; // pending \'hh bytes
    QHash<int, FontDef> m_fonts;
    int m_curFont = 0, m_curCharset = 0;
    QString m_fontName;
    QList<QColor> m_colors;
    int m_r = 0, m_g = 0, m_b = 0;
    bool m_colorSet = false;
    int m_deff = 0;
    // destinations' collected text
    QString m_destText;
    // Input offset where the field instruction begins. finishField needs the raw bytes besides the
    // decoded text in m_inst.
    qsizetype m_instStart = 0;
    QString m_inst;
    QByteArray m_instRaw;
    // Carries the target from the end of the instruction group to the \fldrslt group that follows
    // it.
    QString m_fieldLink;
    QByteArray m_pict, m_pictFormat;
    int m_picw = 0, m_pich = 0, m_goalw = 0, m_goalh = 0;
    QString m_shapeName;
    // Name and tag arrive in separate groups and collect here until addInline gives them to the
    // next run.
    TRVCheckpoint m_pendingCp;
    bool m_cpPending = false;
    QColor m_pageColor;
    QList<ListDef> m_lists;
    QList<ListOverride> m_overrides;
    int listStyleNo(TRVDocument &doc, int ls);
    // structure
    QList<Block> m_doc;
    // Open tables, outermost first; the size of this vector is the current nesting depth.
    std::vector<std::shared_ptr<Table>> m_tables;
    Para m_para;
    // Cell definitions by nesting level. They stay until the next \trowd of that level, so a row
    // without its own definition reuses the previous one.
    QHash<int, QList<CellDef>> m_rowDefs;
    QHash<int, RowDef> m_rowLooks;
    bool m_tableBorder = false; // border words describe the table's border
    int m_rowDefDepth = 1;
    CellDef m_cellDef;
    qsizetype m_pos = 0;
    qsizetype m_tokenEnd = 0; // just after the control word being handled
};

void Reader::push()
{
    // Pending bytes belong to the state before the brace and must be decoded with its font.
    flushBytes();
    m_runOpen = false;
    // Dropping of fallback characters does not reach across a brace.
    m_skipChars = 0;
    if (m_stack.size() >= MaxGroupDepth) {
        ++m_overflow;
        m_damaged = true;
        return;
    }
    // A copy is taken first, since push_back may move the entry that st() refers to.
    State s = st();
    // The copy inherits the destination but not its ownership. Otherwise each inner group would
    // run finishGroup again at its closing brace.
    s.destOwner = false;
    m_stack.push_back(s);
}

void Reader::pop()
{
    flushBytes();
    m_runOpen = false;
    m_skipChars = 0;
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    // The bottom entry is the state outside all groups and stays, so that st() has something to
    // return. A surplus closing brace only marks the input as damaged.
    if (m_stack.size() <= 1) {
        m_damaged = true;
        return;
    }
    const State closed = m_stack.back();
    // Popped before finishGroup, so that a finished picture is added with the look and link of the
    // group around it.
    m_stack.pop_back();
    if (closed.destOwner)
        finishGroup(closed);
}

void Reader::finishGroup(const State &closed)
{
    switch (closed.dest) {
    case dFieldInst:
        // m_pos is still at the closing brace, or at the end of truncated input, so the slice
        // holds just the instruction.
        finishField(m_in.mid(m_instStart, m_pos - m_instStart), m_inst);
        break;
    case dPicture:
        finishPicture();
        break;
    case dBookmark:
        m_pendingCp.Name = m_destText;
        // The flag makes the next character start a new run, which then carries the checkpoint.
        m_cpPending = true;
        break;
    case dCpTag:
        m_pendingCp.Tag = m_destText;
        m_cpPending = true;
        break;
    case dShapeName:
        m_shapeName = m_destText.trimmed();
        break;
    case dShapeValue:
        // The property's name comes in the group before its value, so m_shapeName is already set
        // here. Red is the lowest byte: 255 is red and 16711680 is blue.
        if (m_shapeName == QLatin1String("fillColor")) {
            const uint v = m_destText.trimmed().toUInt();
            m_pageColor = QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
        }
        break;
    default:
        break;
    }
}

// The target of a HYPERLINK instruction. Our own page form is decoded as the page store decodes
// it; any other writer's instruction is field syntax over already decoded text.
void Reader::finishField(const QByteArray &raw, const QString &inst)
{
    m_fieldLink.clear();
    const QByteArray trimmed = raw.trimmed();
    static const QByteArray ours = "HYPERLINK \"";
    // Works on the raw bytes, because DecodeRTFLinkTarget does the unescaping for this form. The
    // seven bytes after the quote are the scheme, compared without regard to case.
    if (trimmed.startsWith(ours) && trimmed.mid(ours.size(), 7).toLower() == "qrvl://") {
        // The last quote closes the target. When it is missing, the search finds the opening quote
        // at index 10, the check below fails and the link stays empty.
        const qsizetype end = trimmed.lastIndexOf('"');
        if (end > ours.size())
            m_fieldLink = DecodeRTFLinkTarget(trimmed.mid(ours.size(), end - ours.size()));
        return;
    }
    const QString t = inst.trimmed();
    if (!t.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return;
    // Field syntax: arguments are quoted (a backslash takes the next character as it is) or end at
    // a blank; switches begin with a backslash. The first plain argument is the target; "\l" names
    // a bookmark, which makes a local link "target#bookmark" ("#bookmark" in the same document).
    QString target, location, ignored;
    bool haveTarget = false;
    QString *pending = nullptr;
    // Starts behind the nine letters of HYPERLINK.
    for (qsizetype i = 9; i < t.size();) {
        const QChar c = t.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // A switch sets where the next argument goes. The tip and frame arguments land in ignored,
        // since otherwise they could be taken for the target.
        if (c == u'\\' && i + 1 < t.size() && t.at(i + 1) != u'"') {
            const QChar sw = t.at(i + 1).toLower();
            // "\o" (tip) and "\t" (frame) take an argument too; "\m" and "\n" take none.
            pending = sw == u'l' ? &location : sw == u'o' || sw == u't' ? &ignored : nullptr;
            i += 2;
            continue;
        }
        QString arg;
        if (c == u'"') {
            // A closing quote that is missing ends the argument at the end of the instruction.
            for (++i; i < t.size() && t.at(i) != u'"'; ++i)
                arg += t.at(i) == u'\\' && i + 1 < t.size() ? t.at(++i) : t.at(i);
            ++i;
        } else {
            for (; i < t.size() && !t.at(i).isSpace(); ++i)
                arg += t.at(i);
        }
        if (pending) {
            *pending = arg;
            // A switch takes one argument only; the next plain one may be the target again.
            pending = nullptr;
        } else if (!haveTarget) {
            target = arg;
            haveTarget = true;
        }
    }
    // HYPERLINK "a.htm" \l "top" gives a.htm#top, and with the \l switch alone the result is #top.
    if (!location.isEmpty())
        target = target.trimmed() + u'#' + location;
    m_fieldLink = target;
}

// Printable ASCII that stands for itself in RTF text.
static bool plainTextChar(char c)
{
    return uchar(c) >= 0x20 && uchar(c) < 0x7f && c != '\\' && c != '{' && c != '}';
}

void Reader::finishPicture()
{
    QByteArray data = m_pict.size() % 2 ? m_pict.left(m_pict.size() - 1) : m_pict;
    // parse() puts "bin" before the format when the bytes came through \bin. Without that mark the
    // data is hex text; with it, "binpng" goes back to "png" and the bytes stay as they are.
    if (!m_pictFormat.startsWith("bin"))
        data = QByteArray::fromHex(data);
    else
        m_pictFormat = m_pictFormat.mid(3);
    Inline in;
    in.kind = rvikPicture;
    in.format = m_pictFormat;
    in.data = data;
    // The goal size is in twips, 15 to a pixel: 1440 gives 96. Without a goal the picture's own
    // size words are used unchanged.
    in.w = m_goalw > 0 ? qRound(m_goalw / 15.0) : m_picw;
    in.h = m_goalh > 0 ? qRound(m_goalh / 15.0) : m_pich;
    in.w = qBound(0, in.w, 32767);
    in.h = qBound(0, in.h, 32767);
    // A bitmap equal byte for byte to one of the two check-box pictures becomes a check box again,
    // with its state taken from the one it matches.
    if (in.format == "dib" && (data == CheckBoxDib(true) || data == CheckBoxDib(false))) {
        in.kind = rvikCheckBox;
        in.checked = data == CheckBoxDib(true);
    } else if (in.format.isEmpty()) {
        return; // a picture type we cannot keep
    }
    addInline(in);
}

// Decodes collected bytes in one go, because a character in a code page such as Shift_JIS may take
// two of them. It has to run before anything that changes the state or adds later text, or the
// bytes would get the wrong font or place.
void Reader::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    const QByteArray bytes = m_bytes;
    m_bytes.clear();
    // An unknown font number gives an empty FontDef and so the ANSI code page.
    const FontDef f = m_fonts.value(st().fontNo);
    QString text;
    if (!f.codec.isEmpty()) {
        // A codec this Qt build does not offer also falls back to ANSI.
        QStringDecoder dec(f.codec.constData());
        text = dec.isValid() ? QString(dec(bytes)) : FromAnsi(bytes);
    } else {
        text = FromAnsi(bytes);
    }
    for (QChar c : text)
        textChar(c);
}

// Routes one decoded character by destination. Only dNormal goes on to the paragraph; destinations
// without a case here drop their text.
void Reader::textChar(QChar c)
{
    switch (st().dest) {
    case dNormal:
        break;
    case dFontTable:
        // The semicolon ends a font entry, which is stored under the last \f number with the
        // decoder for the last charset.
        if (c == u';') {
            m_fonts.insert(m_curFont, {m_fontName.trimmed(), codecForCharset(m_curCharset)});
            m_fontName.clear();
        } else {
            m_fontName += c;
        }
        return;
    case dColorTable:
        // Each semicolon closes an entry, even an empty one, so that indexes stay right: for
        // ";\red255\green0\blue0;" entry 0 is invalid, thus automatic, and entry 1 is red.
        if (c == u';') {
            m_colors.append(m_colorSet ? QColor(m_r, m_g, m_b) : QColor());
            m_r = m_g = m_b = 0;
            m_colorSet = false;
        }
        return;
    case dFieldInst:
        m_inst += c;
        return;
    case dBookmark:
    case dCpTag:
    case dShapeName:
    case dShapeValue:
        m_destText += c;
        return;
    default:
        return;
    }
    // Plain text after text in an unchanged state: the most common case by far.
    if (m_runOpen && !m_para.inl.isEmpty()) {
        m_para.inl.last().text += c;
        return;
    }
    if (!m_para.inl.isEmpty()) {
        Inline &last = m_para.inl.last();
        const State &s = st();
        // The state was touched since the last character but may still look the same. A waiting
        // checkpoint always forces a new run, as only addInline attaches it.
        if (last.kind == rvikText && !m_cpPending && last.link == s.link &&
            last.nativeStyle == s.nativeStyle && last.font.FontName == s.font.FontName) {
            if (currentFont().SameFont(last.font)) {
                last.text += c;
                m_runOpen = true;
                return;
            }
        }
    }
    // Only the text is set here; addInline fills in font, link and style from the state.
    Inline in;
    in.text = c;
    addInline(in);
    m_runOpen = true;
}

// Builds the effective font from the state. The name is looked up by number, then through the
// default font, and ends at Arial. A superscript of size 9 gets a VShift of 36: 9 / 0.75 is 12,
// times 3; a subscript gets -36. An explicit \qrvlvshift replaces this value.
TFontInfo Reader::currentFont()
{
    const State &s = st();
    TFontInfo f = s.font;
    f.FontName = m_fonts.value(s.fontNo, m_fonts.value(m_deff)).name;
    if (f.FontName.isEmpty())
        f.FontName = QStringLiteral("Arial");
    // Sub/superscript keep three times the unshifted size, the reduced size being three quarters.
    f.VShift = s.vshift ? s.vshift : s.script ? s.script * 3 * qRound(s.font.Size / 0.75) : 0;
    // Follows the link of the group and not any formatting word.
    f.Jump = !s.link.isEmpty();
    return f;
}

void Reader::addInline(Inline in)
{
    // A picture or check box must close the open run, or the text after it would be appended to
    // that item. textChar opens the run again for text.
    m_runOpen = false;
    const State &s = st();
    in.font = currentFont();
    in.link = s.link;
    in.nativeStyle = s.nativeStyle;
    if (m_cpPending) {
        // Handed over once and then cleared, so that one bookmark does not mark every following
        // run.
        in.cp = m_pendingCp;
        m_pendingCp = {};
        m_cpPending = false;
    }
    m_para.para = s.para;
    m_para.nativePara = s.nativePara;
    m_para.ls = s.ls;
    m_para.ilvl = s.ilvl;
    m_para.inl.append(in);
}

// The list that takes blocks at depth d: the document at 0, otherwise the open cell of the d-th
// table. That table must exist, so adjustDepth comes first.
QList<Block> &Reader::container(int d)
{
    return d == 0 ? m_doc : m_tables.at(d - 1)->cell.blocks;
}

// Closes or opens tables until exactly d are open. A closed table becomes a block in whatever
// surrounded it.
void Reader::adjustDepth(int d)
{
    d = qBound(0, d, MaxTableDepth);
    while (int(m_tables.size()) > d) {
        std::shared_ptr<Table> t = m_tables.back();
        m_tables.pop_back();
        // A row whose end mark never came is kept with the cells it has.
        if (!t->row.isEmpty())
            t->rows.append(t->row);
        t->row.clear();
        // A table without a single row leaves nothing behind.
        if (t->rows.isEmpty())
            continue;
        Block b;
        b.table = t;
        // The table is already off the stack, so the size is now the depth of its parent.
        container(int(m_tables.size())).append(b);
    }
    while (int(m_tables.size()) < d)
        m_tables.push_back(std::make_shared<Table>());
}

enum { ePar, eCell, eNestCell, eRow, eNestRow };

// Handles paragraph, cell and row ends. A cell end also ends the paragraph before it, so even an
// empty cell holds one block. A row end adds no paragraph.
void Reader::endPara(int kind)
{
    const State &s = st();
    // The state at the end mark decides the look of the whole paragraph, whatever it was when the
    // first run was added.
    m_para.para = s.para;
    m_para.nativePara = s.nativePara;
    m_para.ls = s.ls;
    m_para.ilvl = s.ilvl;
    m_para.hr = s.border && m_para.inl.isEmpty();
    // With no run to carry a font, the look is kept aside for emitBlocks.
    if (m_para.inl.isEmpty()) {
        m_para.emptyStyle.font = currentFont();
        m_para.emptyStyle.nativeStyle = s.nativeStyle;
    }
    // \cell needs at least one open table and the nested marks at least two, even where \intbl or
    // \itap are absent. \row is always the outermost level and so closes nested tables.
    int d = s.intbl ? qMax(1, s.itap) : 0;
    if (kind == eCell)
        d = qMax(1, d);
    if (kind == eNestCell || kind == eNestRow)
        d = qMax(2, d);
    if (kind == eRow)
        d = 1;
    if (kind == ePar || kind == eCell || kind == eNestCell) {
        // A paragraph outside any table has depth 0 and closes all open tables here.
        adjustDepth(d);
        Block b;
        b.para = m_para;
        container(int(m_tables.size())).append(b);
        m_para.inl.clear();
        m_para.hr = false;
    }
    if (kind == eCell || kind == eNestCell) {
        Table &t = *m_tables.back();
        if (t.row.size() < MaxTableCells)
            t.row.append(t.cell);
        else
            m_damaged = true;
        // The next cell starts without blocks or merge flags.
        t.cell = Cell();
        return;
    }
    if (kind == eRow || kind == eNestRow) {
        // Nested tables still open are closed into the current cell before the row is taken.
        adjustDepth(d);
        Table &t = *m_tables.back();
        // Looked up only at the row's end, because a nested row gives its definition after its
        // cells. Cells and definitions pair by position, and surplus cells keep the defaults.
        const QList<CellDef> defs = m_rowDefs.value(qMin(d, MaxTableDepth));
        for (int i = 0; i < t.row.size() && i < defs.size(); ++i) {
            t.row[i].hmerge = defs.at(i).hmerge;
            t.row[i].vmerge = defs.at(i).vmerge;
            t.row[i].def = defs.at(i);
        }
        // Only the first row sets the look of the table.
        if (t.rows.isEmpty())
            t.def = m_rowLooks.value(qMin(d, MaxTableDepth));
        if (!t.row.isEmpty())
            t.rows.append(t.row);
        t.row.clear();
        t.cell = Cell();
    }
}

// A control word against a literal: sizes first, so the long chain of words costs a length test
// each, not a scan of every literal for its end.
template <qsizetype N>
static bool is(QByteArrayView w, const char (&literal)[N])
{
    // N counts the literal's closing zero, hence N - 1. "par" does not match "pard", as the
    // lengths differ.
    return w.size() == N - 1 && std::memcmp(w.data(), literal, N - 1) == 0;
}

// Runs one control word. The order of the tests matters: skipped groups leave at once, words that
// open a destination come next, then the words of special destinations, then formatting and
// tables, and last the words that produce content, which only dNormal and a nested row's end may
// reach.
void Reader::word(QByteArrayView w, bool hasArg, int arg)
{
    flushBytes();
    m_runOpen = false;
    State &s = st();
    // Taken and cleared at once, since \* covers one word only.
    const bool star = m_star;
    m_star = false;
    // Makes this group the owner of the destination, so that its closing brace runs finishGroup.
    auto setDest = [&](Dest d) {
        s.dest = d;
        s.destOwner = true;
        m_destText.clear();
    };
    if (s.dest == dSkip)
        return;
    // Destinations
    if (is(w, "fonttbl")) return setDest(dFontTable);
    if (is(w, "colortbl")) return setDest(dColorTable);
    if (is(w, "fldinst")) {
        setDest(dFieldInst);
        m_inst.clear();
        // Just behind the word and its delimiting blank.
        m_instStart = m_tokenEnd;
        return;
    }
    if (is(w, "fldrslt")) {
        s.dest = dNormal;
        // The instruction group has closed by now and filled m_fieldLink. The link sits in the
        // state, so it covers nested groups and ends with the result group.
        s.link = m_fieldLink;
        return;
    }
    if (is(w, "field")) {
        // Keeps a field without an instruction from taking over the link of the field before it.
        m_fieldLink.clear();
        return;
    }
    if (is(w, "pict")) {
        setDest(dPicture);
        m_pict.clear();
        m_pictFormat.clear();
        m_picw = m_pich = m_goalw = m_goalh = 0;
        return;
    }
    if (is(w, "bkmkstart")) return setDest(dBookmark);
    if (is(w, "qrvlcptag")) return setDest(dCpTag);
    if (is(w, "background")) return setDest(dBackground);
    // The page background is drawn as a shape, of which only property names and values matter. Any
    // word not listed here makes the rest of its group skipped.
    if (s.dest == dBackground || s.dest == dShapeName || s.dest == dShapeValue) {
        if (is(w, "sn")) return setDest(dShapeName);
        if (is(w, "sv")) return setDest(dShapeValue);
        if (is(w, "shp") || is(w, "shpinst") || is(w, "sp")) return;
        return setDest(dSkip);
    }
    if (is(w, "listtable")) return setDest(dListTable);
    if (is(w, "listoverridetable")) return setDest(dListOverride);
    if (s.dest == dListTable) {
        // These groups hold text or numbers that are not kept.
        if (is(w, "leveltext") || is(w, "levelnumbers") || is(w, "listname")) return setDest(dSkip);
        if (is(w, "list") && m_lists.size() < 1000) m_lists.append(ListDef());
        else if (m_lists.isEmpty()) return;
        else if (is(w, "listid")) m_lists.last().id = arg;
        else if (is(w, "listlevel") && m_lists.last().info.Levels.size() < 9) m_lists.last().info.Levels.append(TRVListLevel());
        else if (m_lists.last().info.Levels.isEmpty()) return;
        else if (is(w, "levelnfc")) {
            // Number formats 0 to 4 index this table, so 2 is lower Roman. 23 and 255 are bullets,
            // and any other value becomes decimal.
            static const int types[] = {rvlstDecimal, rvlstUpperRoman, rvlstLowerRoman, rvlstUpperAlpha, rvlstLowerAlpha};
            m_lists.last().info.Levels.last().ListType = arg >= 0 && arg <= 4 ? types[arg] : arg == 23 || arg == 255 ? rvlstBullet : rvlstDecimal;
        } else if (is(w, "li")) m_lists.last().info.Levels.last().LeftIndent = qRound(arg / 15.0);
        return;
    }
    if (s.dest == dListOverride) {
        if (is(w, "listoverride") && m_overrides.size() < 1000) m_overrides.append(ListOverride());
        else if (m_overrides.isEmpty()) return;
        else if (is(w, "listid")) m_overrides.last().listId = arg;
        else if (is(w, "ls")) m_overrides.last().ls = arg;
        return;
    }
    if (is(w, "nesttableprops")) {
        // Set without ownership, as nothing has to happen when this group closes. Its row belongs
        // to level 2 or deeper.
        s.dest = dNestProps;
        m_rowDefDepth = qMax(2, s.itap);
        return;
    }
    // Groups whose text must not show up in the page. The pntext and listtext groups repeat the
    // list marker as plain text, and nonshppict repeats a picture already given in shppict. The
    // views point at literals, so the static set may keep them.
    static const QSet<QByteArrayView> skipped = {
        "stylesheet", "info",      "header",      "footer",       "headerl",  "headerr", "headerf",
        "footerl",    "footerr",   "footerf",     "footnote",     "annotation", "pntext", "listtext",
        "nonshppict", "nonesttables", "bkmkend",  "pn",           "xe",       "tc",      "txe",
        "atnid",      "atnauthor"};
    if (skipped.contains(w))
        return setDest(dSkip);
    // RTF marks destinations a reader may ignore with \*. Those handled above never get here, and
    // shppict is let through because the real \pict is inside it.
    if (star && !is(w, "shppict"))
        return setDest(dSkip);

    // Destinations that collect data understand just their own words, so formatting inside them
    // cannot change the text state.
    switch (s.dest) {
    case dFontTable:
        if (is(w, "f")) m_curFont = arg;
        else if (is(w, "fcharset")) m_curCharset = arg;
        else if (is(w, "u") && hasArg) {
            textChar(QChar(char16_t(arg < 0 ? arg + 65536 : arg)));
            m_skipChars = s.uc;
        }
        return;
    case dColorTable:
        if (is(w, "red")) m_r = qBound(0, arg, 255), m_colorSet = true;
        else if (is(w, "green")) m_g = qBound(0, arg, 255), m_colorSet = true;
        else if (is(w, "blue")) m_b = qBound(0, arg, 255), m_colorSet = true;
        return;
    case dPicture:
        if (is(w, "pngblip")) m_pictFormat = "png";
        else if (is(w, "jpegblip")) m_pictFormat = "jpeg";
        else if (is(w, "dibitmap")) m_pictFormat = "dib";
        else if (is(w, "emfblip")) m_pictFormat = "emf";
        else if (is(w, "wmetafile")) m_pictFormat = "wmf";
        else if (is(w, "picw")) m_picw = arg;
        else if (is(w, "pich")) m_pich = arg;
        else if (is(w, "picwgoal")) m_goalw = arg;
        else if (is(w, "pichgoal")) m_goalh = arg;
        return;
    case dFieldInst:
    case dBookmark:
    case dCpTag:
        // Only Unicode characters matter in collected text; other words are dropped.
        if (is(w, "u") && hasArg) {
            textChar(QChar(char16_t(arg < 0 ? arg + 65536 : arg)));
            m_skipChars = s.uc;
        }
        return;
    default:
        break;
    }
    // Character formatting
    if (is(w, "plain")) {
        s.font = TFontInfo();
        // Points, while \fs counts half-points: \fs24 gives 12 as well.
        s.font.Size = 12;
        s.fontNo = m_deff;
        s.script = s.vshift = 0;
        s.nativeStyle = -1;
    } else if (is(w, "f")) s.fontNo = arg;
    else if (is(w, "fs")) s.font.Size = qBound(1, hasArg ? arg / 2 : 12, 1638);
    else if (is(w, "b")) s.font.Style = (!hasArg || arg) ? s.font.Style | fsBold : s.font.Style & ~fsBold;
    else if (is(w, "i")) s.font.Style = (!hasArg || arg) ? s.font.Style | fsItalic : s.font.Style & ~fsItalic;
    else if (is(w, "ul")) s.font.Style = (!hasArg || arg) ? s.font.Style | fsUnderline : s.font.Style & ~fsUnderline;
    else if (is(w, "ulnone")) s.font.Style &= ~fsUnderline;
    else if (is(w, "strike")) s.font.Style = (!hasArg || arg) ? s.font.Style | fsStrikeOut : s.font.Style & ~fsStrikeOut;
    else if (is(w, "cf")) s.font.Color = colour(arg, QColor(0, 0, 0));
    else if (is(w, "chcbpat") || is(w, "highlight") || is(w, "cb")) s.font.BackColor = colour(arg, QColor());
    else if (is(w, "sub")) s.script = -1;
    else if (is(w, "super")) s.script = 1;
    else if (is(w, "nosupersub")) s.script = s.vshift = 0;
    else if (is(w, "qrvlvshift")) s.vshift = arg;
    else if (is(w, "protect")) s.font.Protection = !hasArg || arg;
    else if (is(w, "qrvlstyle")) s.nativeStyle = arg;
    else if (is(w, "uc")) s.uc = qBound(0, arg, 10);
    else if (is(w, "deff")) m_deff = arg;
    // Paragraph formatting
    else if (is(w, "pard")) {
        m_tableBorder = false;
        s.para = TParaInfo();
        s.nativePara = -1;
        // \pard also takes the paragraph out of its table. A table's writer must therefore repeat
        // \intbl, or the next paragraph closes the table.
        s.intbl = false;
        s.itap = 1;
        s.border = false;
        s.ls = -1;
        s.ilvl = 0;
    } else if (is(w, "ql")) s.para.Alignment = rvaLeft;
    else if (is(w, "qr")) s.para.Alignment = rvaRight;
    else if (is(w, "qc")) s.para.Alignment = rvaCenter;
    else if (is(w, "qj")) s.para.Alignment = rvaJustify;
    else if (is(w, "li")) s.para.LeftIndent = qRound(arg / 15.0);
    else if (is(w, "ri")) s.para.RightIndent = qRound(arg / 15.0);
    else if (is(w, "fi")) s.para.FirstIndent = qRound(arg / 15.0);
    else if (is(w, "sb")) s.para.SpaceBefore = qRound(arg / 15.0);
    else if (is(w, "sa")) s.para.SpaceAfter = qRound(arg / 15.0);
    // In double: the number may be near the int range.
    else if (is(w, "sl")) s.para.LineSpacing = arg > 0 ? qBound(1, qRound(arg * (100 / 240.0)), 1000) : 100;
    else if (is(w, "cbpat")) s.para.BackgroundColor = colour(arg, QColor());
    else if (is(w, "qrvlpara")) s.nativePara = arg;
    else if (is(w, "intbl")) s.intbl = true;
    else if (is(w, "itap")) s.itap = qBound(0, arg, 1000), s.intbl = s.itap > 0;
    else if (is(w, "brdrb")) s.border = true, m_tableBorder = false;
    else if (is(w, "ls")) s.ls = arg;
    else if (is(w, "ilvl")) s.ilvl = qBound(0, arg, 8);
    // Tables
    else if (is(w, "trowd")) {
        // Starts a definition afresh for its level: 1 for an outer row, at least 2 inside nested
        // table properties.
        m_rowDefDepth = s.dest == dNestProps ? qMax(2, s.itap) : 1;
        m_rowDefs[qMin(m_rowDefDepth, MaxTableDepth)].clear();
        m_rowLooks[qMin(m_rowDefDepth, MaxTableDepth)] = {};
        m_cellDef = {};
        m_tableBorder = false;
    } else if (is(w, "trqc")) rowLook().align = 1;
    else if (is(w, "trqr")) rowLook().align = 2;
    else if (is(w, "trpaddl")) rowLook().padding = qBound(0, arg, 30000);
    else if (is(w, "trspdl")) rowLook().spacing = qBound(0, arg, 30000);
    else if (is(w, "trftsWidth")) rowLook().widthType = arg;
    else if (is(w, "trwWidth")) rowLook().width = qBound(0, arg, 1000000);
    else if (is(w, "trbrdrt") || is(w, "trbrdrl") || is(w, "trbrdrb") || is(w, "trbrdrr")) m_tableBorder = true;
    else if (is(w, "clbrdrt") || is(w, "clbrdrl") || is(w, "clbrdrb") || is(w, "clbrdrr")) m_tableBorder = false;
    else if (m_tableBorder && is(w, "brdrnone")) rowLook().border = 0;
    else if (m_tableBorder && is(w, "brdrs") && rowLook().border < 0) rowLook().border = 15;
    else if (m_tableBorder && is(w, "brdrw")) rowLook().border = qBound(0, arg, 30000);
    else if (m_tableBorder && is(w, "brdrcf")) rowLook().borderColor = colour(arg, QColor());
    else if (is(w, "clvertalc")) m_cellDef.valign = 1;
    else if (is(w, "clvertalb")) m_cellDef.valign = 2;
    else if (is(w, "clcbpat")) m_cellDef.back = colour(arg, QColor());
    else if (is(w, "clftsWidth")) m_cellDef.widthType = arg;
    else if (is(w, "clwWidth")) m_cellDef.width = qBound(0, arg, 1000000);
    else if (is(w, "clmgf")) m_cellDef.hmerge = 1;
    else if (is(w, "clmrg")) m_cellDef.hmerge = 2;
    else if (is(w, "clvmgf")) m_cellDef.vmerge = 1;
    else if (is(w, "clvmrg")) m_cellDef.vmerge = 2;
    else if (is(w, "cellx")) {
        m_tableBorder = false; // the row's border words come before its cells
        // A cell's properties come before its \cellx, which completes them. The position given by
        // \cellx is not used; widths come from \clwWidth.
        QList<CellDef> &defs = m_rowDefs[qMin(m_rowDefDepth, MaxTableDepth)];
        if (defs.size() < MaxTableCells)
            defs.append(m_cellDef);
        m_cellDef = {};
    }
    // Content
    // A nested row ends inside its own properties group.
    else if (s.dest != dNormal && !(s.dest == dNestProps && is(w, "nestrow"))) return;
    else if (is(w, "par") || is(w, "sect") || is(w, "page")) endPara(ePar);
    else if (is(w, "cell")) endPara(eCell);
    else if (is(w, "nestcell")) endPara(eNestCell);
    else if (is(w, "row")) endPara(eRow);
    else if (is(w, "nestrow")) endPara(eNestRow);
    else if (is(w, "tab")) textChar(u'\t');
    else if (is(w, "line")) textChar(QChar::LineSeparator);
    else if (is(w, "u") && hasArg) {
        textChar(QChar(char16_t(arg < 0 ? arg + 65536 : arg)));
        m_skipChars = s.uc;
    } else {
        // Words that stand for one character. Anything not found here either is an unknown word
        // and is ignored.
        static const struct { const char *w; char16_t c; } symbols[] = {
            {"emdash", 0x2014}, {"endash", 0x2013}, {"bullet", 0x2022}, {"lquote", 0x2018},
            {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
            {"enspace", 0x2002}};
        for (const auto &sym : symbols)
            if (w == QByteArrayView(sym.w))
                textChar(QChar(sym.c));
    }
}

// Tokenizes the input and feeds push(), pop(), word() and textChar(). Errors never stop the
// reading: they set m_damaged, and the tree holds whatever could be made of the rest.
TRVRTFReadResult Reader::parse()
{
    qsizetype i = 0;
    while (i < m_in.size() && QChar::isSpace(uchar(m_in.at(i))))
        ++i;
    if (!m_in.mid(i, 5).startsWith("{\\rtf")) {
        // Input that starts with a digit or a minus gets a result of its own; empty input counts
        // as not RTF.
        const char c = i < m_in.size() ? m_in.at(i) : 0;
        return (c == '-' || (c >= '0' && c <= '9')) ? rvrtfUnreadable : rvrtfNotRTF;
    }
    // The base state has to exist before the first brace, as push() copies the top entry.
    m_stack.emplace_back();
    st().font.Size = 12;
    const qsizetype n = m_in.size();
    while (i < n) {
        const char c = m_in.at(i);
        // Start of the current token, which finishField uses as the end of the instruction.
        m_pos = i;
        if (c == '{') {
            ++i;
            push();
        } else if (c == '}') {
            ++i;
            pop();
        } else if (c == '\\') {
            ++i;
            if (i >= n)
                break;
            const char d = m_in.at(i);
            // The limit of 128 is needed because isLetter also accepts accented Latin-1 letters,
            // which cannot form control words.
            if (QChar::isLetter(uchar(d)) && uchar(d) < 128) {
                const qsizetype ws = i;
                while (i < n && i - ws < 32 && ((m_in.at(i) >= 'a' && m_in.at(i) <= 'z') || (m_in.at(i) >= 'A' && m_in.at(i) <= 'Z')))
                    ++i;
                const QByteArrayView w(m_in.constData() + ws, i - ws);
                bool neg = false, hasArg = false;
                qint64 arg = 0;
                if (i < n && m_in.at(i) == '-') {
                    neg = true;
                    ++i;
                }
                const qsizetype ds = i;
                // At most ten digits, which cannot overflow 64 bits.
                while (i < n && i - ds < 10 && m_in.at(i) >= '0' && m_in.at(i) <= '9') {
                    arg = arg * 10 + (m_in.at(i) - '0');
                    ++i;
                }
                hasArg = i > ds;
                // One blank belongs to the control word; a second one is text.
                if (i < n && m_in.at(i) == ' ')
                    ++i;
                // Ten nines become 2147483647 here, so that later code can work with an int.
                const int value = int(qBound<qint64>(qint64(-2147483647), neg ? -arg : arg, qint64(2147483647)));
                if (is(w, "bin")) {
                    // The raw bytes may contain braces and backslashes, so they are jumped over in
                    // every destination, not only in pictures. A negative length counts as 0, and
                    // one too long ends at the input's end.
                    const qsizetype len = qBound<qsizetype>(qsizetype(0), qsizetype(value), n - i);
                    // Data beyond the limit is left out as a whole, not cut.
                    if (st().dest == dPicture && m_pict.size() + len <= MaxPictureBytes) {
                        m_pict += m_in.mid(i, len);
                        if (!m_pictFormat.startsWith("bin"))
                            m_pictFormat.prepend("bin");
                    }
                    if (value > n - i)
                        m_damaged = true;
                    i += len;
                    continue;
                }
                // A control word ends the fallback text early, even when characters are still to
                // be dropped.
                if (m_skipChars > 0 && st().dest != dPicture) {
                    m_skipChars = 0;
                }
                // Set before word(), which may store it as the start of a field instruction.
                m_tokenEnd = i;
                word(w, hasArg, value);
                continue;
            }
            ++i;
            if (d == '\'') {
                const QByteArray hex = m_in.mid(i, 2);
                i += hex.size();
                bool ok = false;
                const int v = hex.toInt(&ok, 16);
                // A \'hh escape counts as one fallback character.
                if (m_skipChars > 0) {
                    --m_skipChars;
                    continue;
                }
                if (ok) {
                    // Kept undecoded, since the next escape may be the second half of the same
                    // character.
                    if (st().dest == dNormal || st().dest == dFontTable || st().dest == dFieldInst ||
                        st().dest == dBookmark || st().dest == dCpTag)
                        m_bytes += char(v);
                }
                continue;
            }
            // The bytes come before this symbol in the text, so they are decoded first.
            flushBytes();
            if (m_skipChars > 0) {
                --m_skipChars;
                continue;
            }
            switch (d) {
            case '*': m_star = true; break;
            case '\\': case '{': case '}': textChar(QLatin1Char(d)); break;
            case '~': textChar(QChar(0xA0)); break;
            case '_': textChar(QChar(0x2011)); break;
            // A backslash before a line break means the same as \par.
            case '\r': case '\n': if (st().dest == dNormal) endPara(ePar); break;
            default: break;
            }
        } else if (c == '\r' || c == '\n') {
            // Bare line breaks only wrap the file and are not text.
            ++i;
        } else {
            // Picture hex and plain text come in long runs: take a run at once instead of a
            // character at a time, which is most of the reading time of a page with pictures.
            if (st().dest == dPicture) {
                qsizetype end = i;
                while (end < n && m_in.at(end) != '\\' && m_in.at(end) != '{' && m_in.at(end) != '}')
                    ++end;
                for (qsizetype from = i; from < end;) {
                    qsizetype to = from;
                    while (to < end && m_in.at(to) != '\r' && m_in.at(to) != '\n')
                        ++to;
                    // Measured in hex digits, two for each byte allowed. Digits beyond the room
                    // are dropped and the input is marked damaged, while reading goes on behind
                    // them.
                    const qsizetype room = MaxPictureBytes * 2 - m_pict.size();
                    if (to - from > room)
                        m_damaged = true;
                    m_pict.append(m_in.constData() + from, qMin(to - from, qMax<qsizetype>(room, 0)));
                    from = to < end ? to + 1 : to;
                }
                i = end;
                continue;
            }
            // These conditions are what makes the shortcut equal to textChar: nothing to drop, no
            // undecoded bytes that belong before the run, and an open run in normal text.
            if (m_runOpen && m_skipChars == 0 && m_bytes.isEmpty() && st().dest == dNormal &&
                !m_para.inl.isEmpty() && plainTextChar(c)) {
                qsizetype end = i + 1;
                while (end < n && plainTextChar(m_in.at(end)))
                    ++end;
                m_para.inl.last().text.append(QLatin1StringView(m_in.constData() + i, end - i));
                i = end;
                continue;
            }
            ++i;
            if (m_skipChars > 0) {
                --m_skipChars;
                continue;
            }
            // Raw high bytes are in the font's code page just like \'hh escapes, so both are
            // decoded together.
            if (uchar(c) >= 0x80)
                m_bytes += c;
            else {
                flushBytes();
                // Other control characters are dropped.
                if (uchar(c) >= 0x20 || c == '\t')
                    textChar(QLatin1Char(c));
            }
        }
    }
    // Lets an unclosed field instruction reach to the end of the input.
    m_pos = n;
    flushBytes();
    // Tested before the loop below closes the groups, after which nothing would show that they
    // were open.
    if (m_stack.size() > 1 || m_overflow > 0)
        m_damaged = true;
    // A truncated file: close its open groups so pending pictures and fields still end.
    while (m_stack.size() > 1)
        pop();
    // Text behind the last paragraph mark still makes a paragraph. Without intbl it lands after
    // the open tables and closes them.
    if (!m_para.inl.isEmpty()) {
        State &s = st();
        s.intbl = false;
        endPara(ePar);
    }
    // Files tables still open at the end into m_doc.
    adjustDepth(0);
    return m_damaged ? rvrtfDamaged : rvrtfOK;
}

// Finds the text style for a run. A native number counts only when the options allow it and the
// document has such a style; otherwise the look is searched for and added when new.
int Reader::styleNo(TRVDocument &doc, const Inline &in)
{
    TFontInfos &styles = doc.Style().TextStyles;
    if (m_opt.NativeStyleNumbers && in.nativeStyle >= 0 && in.nativeStyle < styles.size())
        return in.nativeStyle;
    int no = styles.FindSuchStyle(in.font);
    if (no < 0) {
        styles.append(in.font);
        no = int(styles.size()) - 1;
    }
    return no;
}

// The list style of an override number, found or added in the document's list styles.
int Reader::listStyleNo(TRVDocument &doc, int ls)
{
    // Two steps lead to the list: \ls2 finds the override with ls 2, and its listId finds the
    // list. A list without levels is passed over, and -1 leaves the paragraph without a marker.
    for (const ListOverride &o : m_overrides) {
        if (o.ls != ls)
            continue;
        for (const ListDef &l : m_lists) {
            if (l.id != o.listId || l.info.Levels.isEmpty())
                continue;
            TRVListInfos &styles = doc.Style().ListStyles;
            int no = styles.FindSuchStyle(l.info);
            if (no < 0) {
                styles.append(l.info);
                no = int(styles.size()) - 1;
            }
            return no;
        }
    }
    return -1;
}

// Works as styleNo does, on paragraph styles.
int Reader::paraNo(TRVDocument &doc, const Para &p)
{
    TParaInfos &styles = doc.Style().ParaStyles;
    if (m_opt.NativeStyleNumbers && p.nativePara >= 0 && p.nativePara < styles.size())
        return p.nativePara;
    int no = styles.FindSuchStyle(p.para);
    if (no < 0) {
        styles.append(p.para);
        no = int(styles.size()) - 1;
    }
    return no;
}

// Writes blocks at the cursor. fresh says that the cursor stands in a paragraph the next block may
// fill, as in a new cell or behind a table; otherwise each block first inserts a paragraph of its
// own.
void Reader::emitBlocks(TRVDocument &doc, QTextCursor &c, const QList<Block> &blocks, bool &fresh, int depth)
{
    for (const Block &b : blocks) {
        if (b.table) {
            if (depth < MaxTableDepth)
                emitTable(doc, c, *b.table, depth + 1);
            // emitTable leaves the cursor in the paragraph after the table, and the next block
            // goes there.
            fresh = true;
            continue;
        }
        if (!fresh)
            doc.InsertParagraph(c, 0);
        fresh = false;
        if (b.para.hr) {
            // The break stands for the whole paragraph, so no style or text follows.
            doc.InsertBreak(c);
            continue;
        }
        doc.SetParaNo(c, paraNo(doc, b.para));
        if (b.para.ls >= 0)
            if (const int list = listStyleNo(doc, b.para.ls); list >= 0)
                doc.SetListMarker(c, list, b.para.ilvl);
        if (b.para.inl.isEmpty()) {
            // Set on the block and on the cursor, since there is no text to carry the style.
            const QTextCharFormat f = doc.CharFormat(styleNo(doc, b.para.emptyStyle));
            c.setBlockCharFormat(f);
            c.setCharFormat(f);
        }
        const Inline *prev = nullptr;
        int prevStyle = -1;
        for (const Inline &in : b.para.inl) {
            switch (in.kind) {
            case rvikText: {
                int style = styleNo(doc, in);
                // Without a handler the link target itself is the tag. A handler may change the
                // tag and the style, so the style is compared only after its call.
                QString tag = in.link;
                if (!in.link.isEmpty() && m_opt.ReadHyperlink)
                    m_opt.ReadHyperlink(in.link, style, tag);
                // A bookmark repeated on the next run of the same look marks the same place. Runs of
                // other looks keep their own: written again, runs of one look are joined.
                const bool repeated = prev && prev->kind == rvikText && !in.cp.IsEmpty() &&
                                      prev->cp.Name == in.cp.Name && prev->cp.Tag == in.cp.Tag &&
                                      prevStyle == style;
                doc.InsertText(c, in.text, style, tag, repeated ? TRVCheckpoint() : in.cp);
                prevStyle = style;
                break;
            }
            case rvikPicture:
                doc.InsertPicture(c, in.data, in.format, in.w, in.h, {}, in.cp);
                break;
            case rvikCheckBox:
                doc.InsertCheckBox(c, in.checked, in.cp);
                break;
            default:
                break;
            }
            // Pictures and check boxes count too, so a bookmark repeated after one of them is
            // kept.
            prev = &in;
        }
    }
}

void Reader::emitTable(TRVDocument &doc, QTextCursor &c, const Table &t, int depth)
{
    int cols = 0;
    // Rows may differ in length. The longest sets the column count, and places a shorter row lacks
    // stay empty cells.
    for (const auto &row : t.rows)
        cols = qMax(cols, int(row.size()));
    if (cols == 0)
        return;
    QTextTableFormat tf;
    const RowDef &look = t.def;
    // Twips become pixels at 15 to 1. Since -1 means not given, an explicit 0 is kept and does not
    // turn into the default.
    tf.setCellPadding(look.padding >= 0 ? look.padding / 15.0 : 2);
    tf.setBorder(look.border >= 0 ? look.border / 15.0 : 1);
    tf.setCellSpacing(look.spacing >= 0 ? look.spacing / 15.0 : 0);
    if (look.borderColor.isValid())
        tf.setBorderBrush(look.borderColor);
    if (look.align)
        tf.setAlignment(look.align == 1 ? Qt::AlignHCenter : Qt::AlignRight);
    // Type 2 counts fiftieths of a percent, so 2500 is 50 percent; type 3 is twips, so 1500 is 100
    // pixels.
    if (look.widthType == 2 && look.width > 0)
        tf.setWidth(QTextLength(QTextLength::PercentageLength, qMin(100.0, look.width / 50.0)));
    else if (look.widthType == 3 && look.width > 0)
        tf.setWidth(QTextLength(QTextLength::FixedLength, look.width / 15.0));
    // Column widths from the first row's cells, when any cell gives one.
    QList<QTextLength> columns;
    bool anyColumn = false;
    if (!t.rows.isEmpty())
        for (const Cell &cell : t.rows.first()) {
            const CellDef &d = cell.def;
            if (d.widthType == 2 && d.width > 0)
                columns.append(QTextLength(QTextLength::PercentageLength, qMin(100.0, d.width / 50.0)));
            else if (d.widthType == 3 && d.width > 0)
                columns.append(QTextLength(QTextLength::FixedLength, d.width / 15.0));
            else
                columns.append(QTextLength());
            anyColumn = anyColumn || columns.last().type() != QTextLength::VariableLength;
        }
    // Constraints are set only when the first row covers every column, so that each width belongs
    // to a column.
    if (anyColumn && columns.size() == cols)
        tf.setColumnWidthConstraints(columns);
    QTextTable *table = c.insertTable(int(t.rows.size()), cols, tf);
    for (int r = 0; r < t.rows.size(); ++r) {
        const auto &row = t.rows.at(r);
        for (int col = 0; col < row.size(); ++col) {
            QTextCursor cc = table->cellAt(r, col).firstCursorPosition();
            // A new cell already has one empty paragraph, which takes the first block.
            bool fresh = true;
            emitBlocks(doc, cc, row.at(col).blocks, fresh, depth);
        }
    }
    // The cells' own look after the content, which would set their formats anew.
    for (int r = 0; r < t.rows.size(); ++r)
        for (int col = 0; col < t.rows.at(r).size(); ++col) {
            const CellDef &d = t.rows.at(r).at(col).def;
            if (d.valign == 0 && !d.back.isValid())
                continue;
            QTextTableCell cell = table->cellAt(r, col);
            QTextCharFormat f = cell.format();
            if (d.valign)
                f.setVerticalAlignment(d.valign == 1 ? QTextCharFormat::AlignMiddle : QTextCharFormat::AlignBottom);
            if (d.back.isValid())
                f.setBackground(d.back);
            cell.setFormat(f);
        }
    // Merges after the content: continued cells are empty, so nothing moves.
    for (int r = 0; r < t.rows.size(); ++r) {
        const auto &row = t.rows.at(r);
        for (int col = 0; col < row.size(); ++col) {
            const Cell &cell = row.at(col);
            // Covered by the span of the cell that started the merge.
            if (cell.hmerge == 2 || cell.vmerge == 2)
                continue;
            // Horizontal flags 1, 2, 2 in a row give a span of 3. Downward, flags 1, 2, 2, 0 in a
            // column give 3 rows, and a row too short to have the column ends the merge.
            int span = 1, rows = 1;
            while (col + span < row.size() && row.at(col + span).hmerge == 2)
                ++span;
            if (cell.vmerge == 1)
                while (r + rows < t.rows.size() && col < t.rows.at(r + rows).size() &&
                       t.rows.at(r + rows).at(col).vmerge == 2)
                    ++rows;
            if (span > 1 || rows > 1) {
                // The merge keeps the paragraph look of the last continued cell for the first cell's
                // last paragraph: the continued cells take that paragraph's look first.
                const QTextCursor last = table->cellAt(r, col).lastCursorPosition();
                // Read before the loop and the merge touch any cell.
                const QTextBlockFormat blockFormat = last.blockFormat();
                const QTextCharFormat blockCharFormat = last.blockCharFormat();
                for (int rr = r; rr < r + rows; ++rr)
                    for (int cc = col; cc < col + span; ++cc) {
                        if (rr == r && cc == col)
                            continue;
                        QTextCursor continued = table->cellAt(rr, cc).firstCursorPosition();
                        continued.setBlockFormat(blockFormat);
                        continued.setBlockCharFormat(blockCharFormat);
                    }
                table->mergeCells(r, col, rows, span);
            }
        }
    }
    // The paragraph behind the table's last cell is the one after the table, where the caller goes
    // on writing.
    c = table->lastCursorPosition();
    c.movePosition(QTextCursor::NextBlock);
}

// Sets the page colour when the RTF had one, then writes the tree. A block's length counts its
// separator, so a length of 1 means the cursor's paragraph is empty and can take the first block.
void Reader::emitDocument(TRVDocument &doc, QTextCursor &cursor)
{
    if (m_pageColor.isValid())
        doc.Style().PageColor = m_pageColor;
    // The final paragraph mark of a writer that ends every paragraph with \par leaves nothing.
    bool fresh = cursor.block().length() <= 1;
    emitBlocks(doc, cursor, m_doc, fresh, 0);
}

} // namespace

// Replaces the document's content. A damaged result still means that the document was replaced by
// what could be read.
TRVRTFReadResult LoadRTFFromStream(TRVDocument &Doc, const QByteArray &RTF, const TRVRTFReadOptions &Options)
{
    Reader reader(RTF, Options);
    const TRVRTFReadResult result = reader.parse();
    // Checked before Clear(), so the old content survives input that is not RTF.
    if (result == rvrtfNotRTF || result == rvrtfUnreadable)
        return result;
    Doc.Clear();
    QTextCursor c(Doc.Document());
    {
        // One edit block: the cursor then skips laying out every paragraph as it is built.
        TRVUndoGroup group(c);
        reader.emitDocument(Doc, c);
    }
    // Comes after the undo group has closed, so that its step is dropped too and loading cannot be
    // undone.
    Doc.Document()->clearUndoRedoStacks();
    return result;
}

// Reads into a scratch document first, so input that cannot be read leaves the target and the
// cursor as they were.
TRVRTFReadResult InsertRTFFromStream(TRVDocument &Doc, QTextCursor &Cursor, const QByteArray &RTF,
                                     const TRVRTFReadOptions &Options)
{
    // Built with the target's style, so that native style numbers refer to the same entries.
    TRVDocument scratch(Doc.Style());
    const TRVRTFReadResult result = LoadRTFFromStream(scratch, RTF, Options);
    if (result == rvrtfNotRTF || result == rvrtfUnreadable)
        return result;
    InsertDocument(Doc, Cursor, scratch);
    return result;
}
