/*
 * Turns a rich text document into one RTF byte array. A writer first enters the fonts and colours
 * of the styles in two lists, builds the RTF header from them, then walks the document's items and
 * appends their control words and text to a single buffer. Tables recurse: the item loop hands a
 * table to the table writer, which calls the item loop again for the contents of each cell, one
 * depth further in. The body refers to fonts and colours by their place in the lists, so entries
 * may be added during writing but must not move. The check box picture is drawn in code and is
 * also offered on its own, as RTF and as raw bytes.
 */
#include "ui/richtext/document/rv_rtf.h"

#include "app/core/ansi.h"
#include "items/core/rtf_links.h"
#include "ui/richtext/document/rv_document.h"

#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtEndian>

namespace {

// A twip is 1/1440 inch, so 15 per pixel corresponds to 96 pixels per inch.
constexpr int TwipsPerPixel = 15;

// Black tick pixels of the checked box, rows and columns counted from 1 at the top left.
struct TickRow
{
    // Both ends are inclusive, and a row may have several spans: row 6 blackens column 3 and
    // columns 7 to 9.
    int row, from, to;
};
constexpr TickRow CheckedTick[] = {{3, 10, 10}, {4, 9, 10}, {5, 8, 10}, {6, 3, 3}, {6, 7, 9},
                                   {7, 3, 4},   {7, 6, 8},  {8, 3, 7},  {9, 4, 6}, {10, 5, 5}};

// The result is a 40-byte bitmap info header followed by 12 x 12 pixels of 4 bytes, 616 bytes in
// all, with no file header and no palette.
QByteArray checkBoxDib(bool checked)
{
    // The zero fill matters: header fields that are not set below, such as the compression at
    // offset 16, must read as 0.
    QByteArray dib(40 + 12 * 12 * 4, '\0');
    char *p = dib.data();
    qToLittleEndian<quint32>(40, p);
    qToLittleEndian<qint32>(12, p + 4);
    qToLittleEndian<qint32>(12, p + 8);
    qToLittleEndian<quint16>(1, p + 12);
    qToLittleEndian<quint16>(32, p + 14);
    qToLittleEndian<quint32>(576, p + 20);
    const uchar ring = checked ? 0 : 0x1B;
    for (int row = 1; row <= 12; ++row)
        for (int col = 1; col <= 12; ++col) {
            // A positive height in the header means the bottom row is stored first. Row 1, column
            // 1 therefore lands at 40 + (11 * 12 + 0) * 4 = 568, and row 12, column 1 at 40.
            uchar *px = reinterpret_cast<uchar *>(p + 40 + ((12 - row) * 12 + col - 1) * 4);
            uchar b = 0xFF, g = 0xFF, r = 0xFF;
            if (row == 1 || row == 12 || col == 1 || col == 12) {
                b = checked ? 0x37 : ring;
                g = r = checked ? 0x3A : ring;
            } else if (checked) {
                for (const TickRow &t : CheckedTick)
                    if (t.row == row && col >= t.from && col <= t.to)
                        b = g = r = 0;
            }
            // A 32-bit DIB stores its bytes as blue, green, red, then a fourth byte.
            px[0] = b, px[1] = g, px[2] = r, px[3] = 0xFF;
        }
    return dib;
}

class Writer
{
public:
    Writer(const TRVDocument &doc, const TRVRTFWriteOptions &options) : m_doc(doc), m_opt(options) {}

    // Can be called once per Writer, because the finished buffer is moved out at the end.
    QByteArray run()
    {
        const TRVStyle &st = m_doc.Style();
        // The first text style's font gets index 0, which is the default font the header names
        // with \deff0.
        for (const TFontInfo &f : st.TextStyles) {
            fontIndex(f.FontName);
            colorIndex(f.Color);
            colorIndex(f.BackColor);
        }
        for (const TParaInfo &p : st.ParaStyles)
            colorIndex(p.BackgroundColor);
        // Runs cost about eight bytes of control words per character, pictures two per byte.
        qsizetype estimate = m_doc.Document()->characterCount() * 8;
        // Walks the blocks of the whole document, table cells included. The estimate only sizes
        // the reserve, so a poor one costs memory or a reallocation but never changes the output.
        for (QTextBlock b = m_doc.Document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    estimate += it.fragment().charFormat().property(rvpPictureData).toByteArray().size() * 2;
        // The tables hold every font and colour by now, so the header goes first and the body is
        // written straight after it into one buffer; should writing still add one, the header is
        // written again in front of the body.
        const qsizetype fonts = m_fonts.size(), colors = m_colors.size();
        const QByteArray head = header();
        m_body.reserve(head.size() + estimate + 1);
        m_body += head;
        const qsizetype bodyStart = m_body.size();
        writeItems(m_doc.Items(), 0, false);
        // New entries go to the end, so the numbers already in the body stay right and only the
        // header is out of date. The body is copied from bodyStart on, behind a fresh header.
        if (m_fonts.size() != fonts || m_colors.size() != colors) {
            QByteArray out = header();
            out += QByteArrayView(m_body).sliced(bodyStart);
            out += '}';
            return out;
        }
        // Closes the group that the header opened with {\rtf1.
        m_body += '}';
        return std::move(m_body);
    }

private:
    // Reads the lists as they stand and changes nothing, so run() can call it a second time.
    QByteArray header() const
    {
        const TRVStyle &st = m_doc.Style();
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i)
            out +=
                "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 " + EncodeRTFText(m_fonts.at(i)) + ";}";
        // The lone semicolon is entry 0, the automatic colour. The first colour in m_colors is
        // therefore number 1, which is why colorIndex adds one.
        out += "}{\\colortbl;";
        for (const QColor &c : m_colors)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) +
                   "\\blue" + QByteArray::number(c.blue()) + ';';
        out += "}\n";
        out += listTable();
        // The fill colour is one decimal number with red in the lowest byte: red 255, green 128,
        // blue 0 gives 255 + 32768 = 33023.
        if (st.PageColor.isValid()) {
            const QColor c = st.PageColor;
            out += "\\viewbksp1{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv " +
                   QByteArray::number(c.red() + c.green() * 256 + c.blue() * 65536) + "}}}}}\n";
        }
        return out;
    }

private:
    // Returns the place of the font in the table and appends the name if it is new. Names are
    // compared exactly, so a difference in case makes a second entry.
    int fontIndex(const QString &name)
    {
        int i = int(m_fonts.indexOf(name));
        if (i < 0) {
            m_fonts.append(name);
            i = int(m_fonts.size()) - 1;
        }
        return i;
    }
    // Returns 0 for an invalid colour, which callers writing style colours take as a sign to leave
    // the control word out.
    int colorIndex(const QColor &c)
    {
        if (!c.isValid())
            return 0;
        // QColor compares the colour model too, so everything is brought to RGB first; otherwise
        // the same colour given as HSV would get its own entry.
        const QColor rgb = c.toRgb();
        int i = int(m_colors.indexOf(rgb));
        if (i < 0) {
            m_colors.append(rgb);
            i = int(m_colors.size()) - 1;
        }
        return i + 1;
    }

    // Word's list numbering formats (\levelnfc), by our list types.
    static int levelNfc(int type)
    {
        // Types outside the array are clamped to its ends: type 9 is treated like type 5 and gives
        // 1.
        static const int nfc[] = {23, 0, 4, 3, 2, 1};
        return nfc[qBound(0, type, 5)];
    }

    // Each list style gets a list and an override tied together by the same id. Paragraphs refer
    // to the override number, which counts from 1: list style 0 has id 1000 and is used as \ls1.
    QByteArray listTable() const
    {
        const TRVListInfos &lists = m_doc.Style().ListStyles;
        if (lists.isEmpty())
            return {};
        QByteArray table = "{\\*\\listtable";
        QByteArray overrides = "{\\*\\listoverridetable";
        for (int i = 0; i < lists.size(); ++i) {
            const QByteArray id = QByteArray::number(1000 + i);
            table += "{\\list\\listtemplateid" + id;
            // RTF lists have at most nine levels, so deeper ones are left out.
            for (int l = 0; l < lists.at(i).Levels.size() && l < 9; ++l) {
                const TRVListLevel &level = lists.at(i).Levels.at(l);
                const int nfc = levelNfc(level.ListType);
                table += "{\\listlevel\\levelnfc" + QByteArray::number(nfc) + "\\levelstartat1";
                // The first byte of \leveltext is the length of the marker. A bullet is one
                // character; a number is two, the placeholder for its level and a dot, so level 2
                // gives \'02\'02. and \levelnumbers says that the placeholder is character 1.
                table += nfc == 23
                             ? QByteArray("{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}")
                             : "{\\leveltext\\'02\\'0" + QByteArray::number(l) + ".;}{\\levelnumbers\\'01;}";
                table += "\\li" + QByteArray::number(level.LeftIndent * TwipsPerPixel) + "}";
            }
            table += "\\listid" + id + "}";
            overrides +=
                "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + QByteArray::number(i + 1) + "}";
        }
        return table + "}" + overrides + "}\n";
    }

    // Yields nothing for a paragraph outside lists. A list or level that the styles don't hold
    // gets the bullet as its fallback text.
    QByteArray listMarker(const TRVItem &item) const
    {
        if (item.ListNo < 0)
            return {};
        const TRVListInfos &lists = m_doc.Style().ListStyles;
        int type = rvlstBullet;
        if (item.ListNo < lists.size() && item.ListLevel < lists.at(item.ListNo).Levels.size())
            type = lists.at(item.ListNo).Levels.at(item.ListLevel).ListType;
        // The marker text for readers without list tables; ours skips it.
        return "{\\listtext\\pard\\plain " + QByteArray(type == rvlstBullet ? "\\u8226 ?" : "#.") + "\\tab}" +
               "\\ls" + QByteArray::number(item.ListNo + 1) + "\\ilvl" + QByteArray::number(item.ListLevel) +
               ' ';
    }

    // Fonts and colours of every style are in the tables before the body is written, so a style's
    // control words never change while writing.
    const QByteArray &charFormat(int styleNo)
    {
        // The reference returned points into the hash and holds only until the next insert, so
        // callers append it to the body at once.
        auto cached = m_charFormats.constFind(styleNo);
        if (cached == m_charFormats.constEnd())
            cached = m_charFormats.insert(styleNo, makeCharFormat(styleNo));
        return *cached;
    }

    // A style number out of range falls back to style 0, so the document needs at least one text
    // style. Only attributes that are set are written, with no words to switch others off; the
    // text before must not leave any active.
    QByteArray makeCharFormat(int styleNo)
    {
        const TRVStyle &st = m_doc.Style();
        if (styleNo < 0 || styleNo >= st.TextStyles.size())
            styleNo = 0;
        const TFontInfo &f = st.TextStyles.at(styleNo);
        // \fs counts half points, so size 10 becomes \fs20.
        QByteArray out =
            "\\f" + QByteArray::number(fontIndex(f.FontName)) + "\\fs" + QByteArray::number(f.Size * 2);
        if (f.Style & fsBold)
            out += "\\b";
        if (f.Style & fsItalic)
            out += "\\i";
        if (f.Style & fsUnderline)
            out += "\\ul";
        if (f.Style & fsStrikeOut)
            out += "\\strike";
        if (const int c = colorIndex(f.Color))
            out += "\\cf" + QByteArray::number(c);
        if (const int c = colorIndex(f.BackColor))
            out += "\\chcbpat" + QByteArray::number(c);
        // \sub and \super carry no amount, so the signed shift follows in a word of its own: -25
        // gives \sub\qrvlvshift-25.
        if (f.VShift != 0)
            out += (f.VShift < 0 ? "\\sub" : "\\super") + QByteArray("\\qrvlvshift") +
                   QByteArray::number(f.VShift);
        if (f.Protection)
            out += "\\protect";
        // The number written is the one after the fallback above, so an unknown style is recorded
        // as 0.
        if (m_opt.NativeStyleNumbers)
            out += "\\qrvlstyle" + QByteArray::number(styleNo);
        return out;
    }

    // Starts with \pard, which clears the previous paragraph's settings, so values at their
    // default can be left out. Depth 0 is outside tables, depth 1 adds \intbl, and depth 2 adds
    // \itap2 as well.
    QByteArray paraFormat(int paraNo, int depth)
    {
        const TRVStyle &st = m_doc.Style();
        if (paraNo < 0 || paraNo >= st.ParaStyles.size())
            paraNo = 0;
        const TParaInfo &p = st.ParaStyles.at(paraNo);
        QByteArray out = "\\pard";
        if (depth > 0) {
            out += "\\intbl";
            if (depth > 1)
                out += "\\itap" + QByteArray::number(depth);
        }
        static const char *aligns[] = {"\\ql", "\\qr", "\\qc", "\\qj"};
        out += aligns[qBound(0, p.Alignment, 3)];
        auto twips = [&](const char *word, int px) {
            if (px)
                out += word + QByteArray::number(px * TwipsPerPixel);
        };
        twips("\\li", p.LeftIndent);
        twips("\\ri", p.RightIndent);
        twips("\\fi", p.FirstIndent);
        twips("\\sb", p.SpaceBefore);
        twips("\\sa", p.SpaceAfter);
        // Line spacing is a percentage, and with \slmult1 a value of 240 means single spacing: 150
        // becomes \sl360.
        if (p.LineSpacing != 100 && p.LineSpacing > 0)
            out += "\\sl" + QByteArray::number(p.LineSpacing * 240 / 100) + "\\slmult1";
        if (const int c = colorIndex(p.BackgroundColor))
            out += "\\cbpat" + QByteArray::number(c);
        if (m_opt.NativeStyleNumbers)
            out += "\\qrvlpara" + QByteArray::number(paraNo);
        return out;
    }

    void text(const QString &t)
    {
        qsizetype from = 0;
        // Runs one step past the end so that the last stretch is flushed too. For "a, tab, b" the
        // stop at 1 writes "a" and \tab, and the stop at 3 writes "b". Object replacement
        // characters are dropped, as they stand for embedded objects and not for text.
        for (qsizetype i = 0; i <= t.size(); ++i) {
            if (i < t.size() && t.at(i) != u'\t' && t.at(i) != QChar::LineSeparator &&
                t.at(i) != QChar::ObjectReplacementCharacter)
                continue;
            EncodeRTFTextTo(m_body, QStringView(t).mid(from, i - from));
            if (i < t.size())
                m_body += t.at(i) == u'\t' ? "\\tab " : t.at(i) == QChar::LineSeparator ? "\\line " : "";
            from = i + 1;
        }
    }

    // The target sits inside a quoted field argument, so it is escaped for the field syntax first
    // and encoded as RTF afterwards.
    static QByteArray linkTarget(const QString &target)
    {
        if (target.left(7).compare(QLatin1String("qrvl://"), Qt::CaseInsensitive) == 0)
            return EncodeRTFLinkText(EscapeRTFLinkBackslashes(target));
        QString escaped = target;
        // Backslashes must be doubled before quotes are escaped. In the other order the backslash
        // put before a quote would be doubled as well, and the quote would end the argument.
        escaped.replace(u'\\', QLatin1String("\\\\"));
        escaped.replace(u'"', QLatin1String("\\\""));
        return EncodeRTFText(escaped);
    }

    // The bookmark encloses no visible text, so it marks a point. Its tag goes in a \* group,
    // which readers that don't know the word skip.
    void checkpoint(const TRVCheckpoint &cp)
    {
        if (cp.IsEmpty())
            return;
        const QByteArray name = EncodeRTFText(cp.Name);
        m_body += "{\\*\\bkmkstart " + name + "}";
        if (!cp.Tag.isEmpty())
            m_body += "{\\*\\qrvlcptag " + EncodeRTFText(cp.Tag) + "}";
        m_body += "{\\*\\bkmkend " + name + "}";
    }

    void picture(const TRVItem &item)
    {
        QTextCursor c(m_doc.Document());
        // A cursor reports the format of the character before it, so it has to stand just behind
        // the picture's character.
        c.setPosition(item.Position + 1);
        const QTextImageFormat f = c.charFormat().toImageFormat();
        const QByteArray data = f.property(rvpPictureData).toByteArray();
        const QByteArray format = f.property(rvpPictureFormat).toByteArray();
        const int w = qRound(f.width()), h = qRound(f.height());
        QByteArray kind;
        if (format == "png")
            kind = "\\pngblip";
        else if (format == "jpeg")
            kind = "\\jpegblip";
        else if (format == "dib")
            kind = "\\dibitmap0";
        else if (format == "emf")
            kind = "\\emfblip";
        else if (format == "wmf")
            kind = "\\wmetafile8";
        else
            return; // nothing we could write back faithfully
        // The newline ends the last control word; without it, leading hex digits of the data could
        // be read as part of the \pichgoal number.
        m_body += "{\\pict" + kind + "\\picw" + QByteArray::number(w) + "\\pich" + QByteArray::number(h) +
                  "\\picwgoal" + QByteArray::number(w * TwipsPerPixel) + "\\pichgoal" +
                  QByteArray::number(h * TwipsPerPixel) + "\n";
        static const char hexDigits[] = "0123456789ABCDEF";
        const qsizetype at = m_body.size();
        // The digits are written straight into the grown buffer, two per byte: 0x3F becomes "3F".
        // The cast to uchar keeps bytes from 0x80 up from giving a negative index where char is
        // signed.
        m_body.resize(at + data.size() * 2);
        char *hex = m_body.data() + at;
        for (const char byte : data) {
            *hex++ = hexDigits[uchar(byte) >> 4];
            *hex++ = hexDigits[uchar(byte) & 15];
        }
        m_body += '}';
    }

    void writeItem(const TRVItem &item)
    {
        // The item's bookmark is written whoever writes the item.
        checkpoint(item.Checkpoint);
        QByteArray hooked;
        // When the hook returns true its bytes go in unchanged in place of the item. The paragraph
        // words around it still come from writeItems, and a link taken over this way does not
        // advance m_linkCount.
        if (m_opt.SaveItem && m_opt.SaveItem(m_doc, item, hooked)) {
            m_body += hooked;
            return;
        }
        switch (item.Kind) {
        case rvikText: {
            const TRVStyle &st = m_doc.Style();
            const bool jump = item.StyleNo >= 0 && item.StyleNo < st.TextStyles.size() &&
                              st.TextStyles.at(item.StyleNo).Jump;
            QString target = item.Tag, extras;
            if (jump && m_opt.WriteHyperlink)
                m_opt.WriteHyperlink(m_linkCount, item, target, extras);
            // Counts each jump item that gets here, even one that ends up without a target and is
            // written as ordinary text.
            if (jump)
                ++m_linkCount;
            if (jump && (!target.isEmpty() || !extras.isEmpty())) {
                m_body += RTFHyperlinkStart;
                m_body += linkTarget(target);
                if (extras.isEmpty()) {
                    m_body += RTFHyperlinkResultStart;
                } else {
                    // The switches follow the target's closing quote; they are field syntax already.
                    m_body += "\" ";
                    m_body += EncodeRTFText(extras);
                    // The closing quote is already written, so the constant is used from its
                    // second character on.
                    m_body += RTFHyperlinkResultStart + 1;
                }
                m_body += charFormat(item.StyleNo);
                m_body += ' ';
                text(item.Text);
                m_body += "}}";
            } else {
                // \plain clears what the previous run set. Without it bold would run on, since
                // makeCharFormat never writes a word to turn it off.
                m_body += "\\plain";
                m_body += charFormat(item.StyleNo);
                m_body += ' ';
                text(item.Text);
            }
            break;
        }
        case rvikPicture:
            picture(item);
            break;
        case rvikCheckBox:
            m_body += CheckBoxPictureRTF(item.Tag == QLatin1String(CheckBoxChecked));
            break;
        // A break has no content of its own; its line is the paragraph border written by
        // writeItems.
        default:
            break;
        }
    }

    // Items of one container; in a cell the last paragraph ends with the cell mark.
    // Neighbouring runs that would write the same control words become one run, so that how Qt
    // happens to split its fragments never shows in the RTF.
    static void joinRuns(QList<TRVItem> &items)
    {
        // Packs the list in place: kept is both the number of runs kept so far and the next free
        // slot. Runs "ab" and "cd" of one style followed by "ef" of another leave two items,
        // "abcd" and "ef".
        qsizetype kept = 0;
        for (qsizetype i = 0; i < items.size(); ++i) {
            TRVItem &it = items[i];
            if (kept > 0 && it.Kind == rvikText && !it.NewPara) {
                TRVItem &last = items[kept - 1];
                // A run with a checkpoint of its own is not joined, because its bookmark would
                // otherwise be lost. The joined run keeps the checkpoint of its first part.
                if ((it.Checkpoint.IsEmpty() || (it.Checkpoint.Name == last.Checkpoint.Name &&
                                                 it.Checkpoint.Tag == last.Checkpoint.Tag)) &&
                    last.Kind == rvikText && last.StyleNo == it.StyleNo && last.Tag == it.Tag) {
                    last.Text += it.Text;
                    last.Length += it.Length;
                    continue;
                }
            }
            if (kept != i)
                items[kept] = std::move(it);
            ++kept;
        }
        items.resize(kept);
    }

    // The list is taken by value because joinRuns changes it. The items are flat, and NewPara
    // marks where each paragraph starts.
    void writeItems(QList<TRVItem> items, int depth, bool inCell)
    {
        joinRuns(items);
        for (int i = 0; i < items.size(); ++i) {
            const TRVItem &item = items.at(i);
            // The depth limit bounds the recursion through writeTable; a table nested deeper than
            // 64 levels is left out with its contents.
            if (item.Kind == rvikTable) {
                if (item.Table && depth < 64)
                    writeTable(item.Table, depth + 1);
                continue;
            }
            if (item.NewPara) {
                m_body += paraFormat(item.ParaNo, depth);
                if (item.Kind == rvikBreak)
                    m_body += "\\brdrb\\brdrs\\brdrw15";
                m_body += ' ';
                m_body += listMarker(item);
            }
            writeItem(item);
            // The end of a paragraph is found by looking ahead, since nothing in an item marks it
            // as the last.
            const bool paraEnds = i + 1 == items.size() || items.at(i + 1).NewPara;
            if (!paraEnds)
                continue;
            if (inCell && i + 1 == items.size())
                m_body += depth > 1 ? "\\nestcell " : "\\cell ";
            else
                m_body += "\\par\n";
        }
    }

    // The table's look in the row definition; only what differs from what a reader assumes for a
    // bare table (padding 2, border 1, no spacing, left, automatic width) is written.
    QByteArray tableLook(const QTextTableFormat &f)
    {
        const auto tw = [](qreal px) { return QByteArray::number(qRound(px * 15)); };
        QByteArray out;
        const Qt::Alignment h = f.alignment() & Qt::AlignHorizontal_Mask;
        if (h & Qt::AlignHCenter)
            out += "\\trqc";
        else if (h & Qt::AlignRight)
            out += "\\trqr";
        // Unit 3 in the \trpaddf and \trspdf words means twips. One word is needed for each side.
        if (qRound(f.cellPadding()) != 2)
            for (const char *side : {"l", "t", "r", "b"})
                out += QByteArray("\\trpadd") + side + tw(f.cellPadding()) + "\\trpaddf" + side + '3';
        if (f.cellSpacing() > 0)
            for (const char *side : {"l", "t", "r", "b"})
                out += QByteArray("\\trspd") + side + tw(f.cellSpacing()) + "\\trspdf" + side + '3';
        const QTextLength w = f.width();
        // Width type 2 counts fiftieths of a percent, so 50% becomes 2500; type 3 is in twips.
        if (w.type() == QTextLength::PercentageLength)
            out += "\\trftsWidth2\\trwWidth" + QByteArray::number(qRound(w.rawValue() * 50));
        else if (w.type() == QTextLength::FixedLength)
            out += "\\trftsWidth3\\trwWidth" + tw(w.rawValue());
        // The colour every table format starts with is what a reader gives a bare table too.
        const bool brush = f.borderBrush().style() != Qt::NoBrush &&
                           f.borderBrush().color() != QTextTableFormat().borderBrush().color();
        // A custom colour forces the border out even at width 1, because the colour word has to
        // follow a border definition.
        if (qRound(f.border()) != 1 || brush)
            for (const char *side : {"t", "l", "b", "r"}) {
                out += QByteArray("\\trbrdr") + side;
                out += f.border() <= 0 ? QByteArray("\\brdrnone") : "\\brdrs\\brdrw" + tw(f.border());
                if (brush)
                    out += "\\brdrcf" + QByteArray::number(colorIndex(f.borderBrush().color()));
            }
        return out;
    }

    // A cell's vertical alignment, colour and column width, when it has them.
    QByteArray cellLook(const QTextTableCell &cell, const QTextLength &column)
    {
        QByteArray out;
        const QTextCharFormat f = cell.format();
        if (f.verticalAlignment() == QTextCharFormat::AlignMiddle)
            out += "\\clvertalc";
        else if (f.verticalAlignment() == QTextCharFormat::AlignBottom)
            out += "\\clvertalb";
        if (f.background().style() != Qt::NoBrush)
            out += "\\clcbpat" + QByteArray::number(colorIndex(f.background().color()));
        if (column.type() == QTextLength::PercentageLength)
            out += "\\clftsWidth2\\clwWidth" + QByteArray::number(qRound(column.rawValue() * 50));
        else if (column.type() == QTextLength::FixedLength)
            out += "\\clftsWidth3\\clwWidth" + QByteArray::number(qRound(column.rawValue() * 15));
        return out;
    }

    // Lists all columns of the grid, including those covered by a merged cell, and gives each its
    // right edge.
    QByteArray rowDefinition(QTextTable *t, int r)
    {
        QByteArray out = "\\trowd\\trgaph108\\trleft0" + tableLook(t->format());
        const QList<QTextLength> columns = t->format().columnWidthConstraints();
        const int cols = t->columns();
        // Right edges divide 9000 twips evenly: four columns end at 2250, 4500, 6750 and 9000.
        // qMax guards the division when there are no columns.
        const int width = 9000 / qMax(1, cols);
        for (int c = 0; c < cols; ++c) {
            const QTextTableCell cell = t->cellAt(r, c);
            // For a covered position cellAt returns the merged cell itself, whose row() and
            // column() are those of its top left corner. A cell at row 0 spanning two rows thus
            // gives \clvmgf in row 0 and \clvmrg in row 1.
            if (cell.row() != r)
                out += "\\clvmrg";
            else if (cell.rowSpan() > 1)
                out += "\\clvmgf";
            if (cell.column() != c)
                out += "\\clmrg";
            else if (cell.columnSpan() > 1)
                out += "\\clmgf";
            // value() yields a variable length when there are fewer constraints than columns, and
            // then no width is written.
            out += cellLook(cell, columns.value(c));
            out += "\\cellx" + QByteArray::number((c + 1) * width);
        }
        return out;
    }

    // A top-level row has its definition in front of the cells, while a nested row has it behind
    // them, in \nesttableprops, as RTF requires.
    void writeTable(QTextTable *t, int depth)
    {
        for (int r = 0; r < t->rows(); ++r) {
            const QByteArray def = rowDefinition(t, r);
            if (depth == 1)
                m_body += def + '\n';
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                if (cell.row() == r && cell.column() == c) {
                    writeItems(m_doc.CellItems(cell), depth, true);
                } else {
                    // A covered position still needs an empty cell, because the number of cell
                    // marks must match the number of \cellx words in the row.
                    m_body += "\\pard\\intbl";
                    if (depth > 1)
                        m_body += "\\itap" + QByteArray::number(depth);
                    m_body += depth > 1 ? " \\nestcell " : " \\cell ";
                }
            }
            // The \nonesttables group gives readers without nested tables a paragraph break in
            // place of the row end.
            if (depth == 1)
                m_body += "\\row\n";
            else
                m_body += "{\\*\\nesttableprops " + def + "\\nestrow}{\\nonesttables\\par}\n";
        }
    }

    // Both are references, so the document and the options must outlive the Writer.
    const TRVDocument &m_doc;
    const TRVRTFWriteOptions &m_opt;
    // The position in this list is the \f number, and in m_colors the colour number less one.
    // Removing or sorting entries would break references already written.
    QStringList m_fonts;
    QList<QColor> m_colors;
    QByteArray m_body;
    int m_linkCount = 0;
    QHash<int, QByteArray> m_charFormats;
};

} // namespace

QByteArray CheckBoxPictureRTF(bool Checked)
{
    // The figures follow from the bitmap: 12 pixels of 4 bytes make 48 bytes per row, and 12
    // pixels of 15 twips make 180.
    return "{\\plain \\pict\\dibitmap0\\wbmwidthbytes48\\picw12\\pich12\\picwgoal180\\pichgoal180 " +
           checkBoxDib(Checked).toHex().toUpper() + "}";
}

QByteArray CheckBoxDib(bool Checked)
{
    return checkBoxDib(Checked);
}

// Returns the complete RTF as bytes; Doc and Options are used only during the call.
QByteArray SaveRTFToStream(const TRVDocument &Doc, const TRVRTFWriteOptions &Options)
{
    return Writer(Doc, Options).run();
}
