#include "ui/richtext/document/html_import.h"

#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace {

// Stand-ins that survive setHtml, which drops comments and folds tabs into blanks.
constexpr char16_t TabMark = 0xE000;
// These marks enclose the part of the HTML to insert. Like TabMark they are private-use
// characters, to which Unicode gives no meaning of its own.
constexpr char16_t FragmentStart = 0xE001;
constexpr char16_t FragmentEnd = 0xE002;

const QColor Grey(0x80, 0x80, 0x80);
const QColor Red(0xFF, 0, 0);
const QColor Blue(0, 0, 0xFF);

class ImportDocument : public QTextDocument
{
public:
    explicit ImportDocument(const TImportPicture &callback) : m_callback(callback) {}

protected:
    // Never the default loader: it would read local files named by outside HTML.
    QVariant loadResource(int type, const QUrl &name) override
    {
        // Requests for anything but images, such as style sheets, get an empty answer, and so does
        // every request when there is no callback.
        if (type != QTextDocument::ImageResource || !m_callback)
            return {};
        QByteArray data, format;
        if (!m_callback(name, data, format))
            return {};
        const QImage image = PictureImage(data, format);
        return image.isNull() ? QVariant() : QVariant(image);
    }

private:
    TImportPicture m_callback;
};

// Values for runs that carry no font, size or colour of their own. InsertHTMLIntoEditor replaces
// some of them by those of the editor's style 0 unless it goes through RTF.
struct ImportDefaults
{
    QString fontName = QStringLiteral("Arial");
    int fontSize = 10;
    QColor color; // invalid: the default text colour, kept apart for the report markers
    QColor linkColor = Blue;
};

// Builds a complete text style from the properties a run really has and fills the gaps from the
// defaults. defaultColour tells the caller that the colour was not set by the HTML.
TFontInfo fontOf(const QTextCharFormat &f, const ImportDefaults &d, bool &defaultColour)
{
    TFontInfo s;
    const QStringList families = f.fontFamilies().toStringList();
    s.FontName = families.isEmpty() ? d.fontName : families.first();
    if (f.hasProperty(QTextFormat::FontPointSize))
        s.Size = qMax(1, qRound(f.fontPointSize()));
    else if (f.hasProperty(QTextFormat::FontPixelSize))
        s.Size = qMax(1, qRound(f.intProperty(QTextFormat::FontPixelSize) * 0.75));
    else
        s.Size = d.fontSize;
    if (f.fontWeight() >= QFont::DemiBold)
        s.Style |= fsBold;
    if (f.fontItalic())
        s.Style |= fsItalic;
    if (f.fontUnderline())
        s.Style |= fsUnderline;
    if (f.fontStrikeOut())
        s.Style |= fsStrikeOut;
    defaultColour = !f.hasProperty(QTextFormat::ForegroundBrush);
    s.Color = defaultColour ? (d.color.isValid() ? d.color : QColor(0, 0, 0)) : f.foreground().color();
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        s.BackColor = f.background().color();
    // The shift grows with the font: superscript at size 10 gives 30, subscript -30.
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        s.VShift = 3 * s.Size;
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        s.VShift = -3 * s.Size;
    // A link without a colour of its own takes the link colour and no longer counts as
    // default-coloured, so ConvertHtmlFragmentToRtf does not turn it black. Anchors without an
    // address are plain targets and stay ordinary text.
    if (f.isAnchor() && !f.anchorHref().isEmpty()) {
        s.Jump = true;
        if (defaultColour)
            s.Color = d.linkColor;
        defaultColour = false;
    }
    return s;
}

TParaInfo paraOf(const QTextBlockFormat &f)
{
    TParaInfo p;
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    p.Alignment = a & Qt::AlignRight     ? rvaRight
                  : a & Qt::AlignHCenter ? rvaCenter
                  : a & Qt::AlignJustify ? rvaJustify
                                         : rvaLeft;
    // Margin and indent level add up to one left indent: a margin of 10 at level 2 gives 10 + 48 =
    // 58.
    p.LeftIndent = qRound(f.leftMargin()) + (f.indent() * 24);
    p.RightIndent = qRound(f.rightMargin());
    p.FirstIndent = qRound(f.textIndent());
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        p.BackgroundColor = f.background().color();
    return p;
}

// Copies the imported Qt document into our items; default-coloured styles are remembered so
// that the report markers can treat them as black text.
class Converter
{
public:
    Converter(TRVDocument &target, const ImportDefaults &d, const TImportPicture &pictures)
        : m_doc(target), m_defaults(d), m_pictures(pictures)
    {
    }

    // Walks a frame in document order and writes at c. fresh means that c already stands in an
    // empty paragraph, which the next block uses instead of opening another; without it each cell
    // and the document itself would begin with a blank line.
    void copyFrame(QTextFrame::iterator it, QTextCursor &c, bool &fresh, int depth)
    {
        for (; !it.atEnd(); ++it) {
            if (QTextFrame *child = it.currentFrame()) {
                // depth counts the tables around this place. From 16 on a table is no longer
                // rebuilt: its blocks are copied as ordinary paragraphs.
                if (auto *t = qobject_cast<QTextTable *>(child); t && depth < 16)
                    copyTable(t, c, depth + 1);
                else
                    copyFrame(child->begin(), c, fresh, depth);
                fresh = true;
                continue;
            }
            copyBlock(it.currentBlock(), c, fresh);
        }
    }

    // Indexes into the scratch document's TextStyles, valid only while that list keeps its order.
    QSet<int> defaultColoured;

private:
    void copyBlock(const QTextBlock &b, QTextCursor &c, bool &fresh)
    {
        if (!fresh)
            m_doc.InsertParagraph(c, 0);
        fresh = false;
        // Qt marks a horizontal rule as a property of a block. The paragraph becomes a break, and
        // nothing else of the block is read.
        if (b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            m_doc.InsertBreak(c);
            return;
        }
        m_doc.SetParaNo(c, m_doc.Style().ParaStyles.FindOrAdd(paraOf(b.blockFormat())));
        if (const QTextList *list = b.textList())
            listMarker(list->format(), c);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            if (f.isImageFormat()) {
                picture(f.toImageFormat(), c);
                continue;
            }
            bool defaultColour = false;
            const TFontInfo font = fontOf(f, m_defaults, defaultColour);
            TFontInfos &styles = m_doc.Style().TextStyles;
            // Equal runs share one style; a new one is appended and its index is the last place.
            // Without the search every run would add a style.
            int no = styles.FindSuchStyle(font);
            if (no < 0) {
                styles.append(font);
                no = int(styles.size()) - 1;
            }
            if (defaultColour)
                defaultColoured.insert(no);
            QString text = frag.text();
            // Qt puts this character in the text in place of an embedded object. Images were
            // handled above, so one left here stands for nothing that is copied.
            text.remove(QChar::ObjectReplacementCharacter);
            m_doc.InsertText(c, text, no, f.isAnchor() ? f.anchorHref() : QString());
        }
    }

    // An imported list level becomes a list style whose levels up to it have the list's type.
    void listMarker(const QTextListFormat &f, QTextCursor &c)
    {
        static const struct
        {
            QTextListFormat::Style qt;
            int type;
        } types[] = {{QTextListFormat::ListDecimal, rvlstDecimal},
                     {QTextListFormat::ListLowerAlpha, rvlstLowerAlpha},
                     {QTextListFormat::ListUpperAlpha, rvlstUpperAlpha},
                     {QTextListFormat::ListLowerRoman, rvlstLowerRoman},
                     {QTextListFormat::ListUpperRoman, rvlstUpperRoman}};
        // Styles not in the table, such as disc, circle and square, become bullets.
        int type = rvlstBullet;
        for (const auto &t : types)
            if (t.qt == f.style())
                type = t.type;
        // Qt counts list indents from 1, our levels from 0, limited to 0 to 8. An indent of 3
        // gives level 2 and a style with three levels, indented by 24, 48 and 72.
        const int level = qBound(0, f.indent() - 1, 8);
        TRVListInfo info;
        for (int l = 0; l <= level; ++l)
            info.Levels.append(TRVListLevel{type, 24 * (l + 1)});
        TRVListInfos &lists = m_doc.Style().ListStyles;
        int no = lists.FindSuchStyle(info);
        if (no < 0) {
            lists.append(info);
            no = int(lists.size()) - 1;
        }
        m_doc.SetListMarker(c, no, level);
    }

    void picture(const QTextImageFormat &f, QTextCursor &c)
    {
        // The callback is asked for the bytes here instead of using the image Qt loaded, so the
        // picture goes in with its encoded data and format. One it does not deliver is left out.
        QByteArray data, format;
        if (!m_pictures || !m_pictures(QUrl(f.name()), data, format))
            return;
        m_doc.InsertPicture(c, data, format, qRound(f.width()), qRound(f.height()));
    }

    // Fills a plain grid first and merges afterwards, so that row and column numbers mean the same
    // in both tables during the copy. Only the cell where a merged one starts is filled; the
    // covered ones are still empty when mergeCells joins them and add no text.
    void copyTable(QTextTable *t, QTextCursor &c, int depth)
    {
        QTextTable *table = c.insertTable(t->rows(), t->columns());
        for (int r = 0; r < t->rows(); ++r)
            for (int col = 0; col < t->columns(); ++col) {
                const QTextTableCell cell = t->cellAt(r, col);
                if (cell.row() != r || cell.column() != col)
                    continue;
                QTextCursor cc = table->cellAt(r, col).firstCursorPosition();
                bool fresh = true;
                copyFrame(cell.begin(), cc, fresh, depth);
            }
        for (int r = 0; r < t->rows(); ++r)
            for (int col = 0; col < t->columns(); ++col) {
                const QTextTableCell cell = t->cellAt(r, col);
                if (cell.row() == r && cell.column() == col && (cell.rowSpan() > 1 || cell.columnSpan() > 1))
                    table->mergeCells(r, col, cell.rowSpan(), cell.columnSpan());
            }
        // The caller's cursor has to leave the table: from its last position the next block is the
        // paragraph behind it, where the following text goes.
        c = table->lastCursorPosition();
        c.movePosition(QTextCursor::NextBlock);
    }

    TRVDocument &m_doc;
    ImportDefaults m_defaults;
    TImportPicture m_pictures;
};

// Imports HTML into Scratch; false when it yields no text at all.
bool importHtml(TRVDocument &scratch, QString html, const ImportDefaults &d, const TImportPicture &pictures,
                QSet<int> *defaultColoured = nullptr)
{
    ImportDocument source(pictures);
    QFont font(d.fontName);
    font.setPointSize(d.fontSize);
    source.setDefaultFont(font);
    source.setHtml(html);
    // Tested before Clear, so scratch is untouched when there is nothing to import.
    if (source.isEmpty())
        return false;
    scratch.Clear();
    QTextCursor c(scratch.Document());
    bool fresh = true;
    Converter conv(scratch, d, pictures);
    {
        TRVUndoGroup group(c); // no layout per inserted paragraph
        conv.copyFrame(source.rootFrame()->begin(), c, fresh, 0);
    }
    if (defaultColoured)
        *defaultColoured = conv.defaultColoured;
    NormalizeImportedDocument(scratch);
    return true;
}

// Replaces the stand-in character by Replacement (empty: removes it).
void replaceMark(TRVDocument &doc, char16_t mark, const QString &replacement)
{
    QTextCursor found;
    // Each turn removes one mark and searches again from the start, so Replacement must not
    // contain the mark or the loop would not end.
    while (!(found = doc.Document()->find(QString(QChar(mark)))).isNull())
        found.insertText(replacement);
}

} // namespace

void NormalizeImportedDocument(TRVDocument &Doc)
{
    // Qt keeps no empty runs; equal style and tag give one fragment once the formats are the
    // style's own, which drops whatever else the import put on them.
    Doc.RefreshFormats();
}

void InsertHTMLIntoEditor(TRVDocument &Editor, QTextCursor &Cursor, const QString &HTML, bool UseEditorColor,
                          bool AsRTF, const TImportPicture &ImportPicture)
{
    try {
        ImportDefaults d;
        QString html = HTML;
        if (!AsRTF) {
            // Text without a font of its own takes the editor's first style. On the way through
            // RTF the built-in defaults stay, and the tab and fragment comments are not looked at.
            const TFontInfo &s0 = Editor.Style().TextStyles.at(0);
            d.fontName = s0.FontName;
            d.fontSize = s0.Size;
            if (UseEditorColor)
                d.color = s0.Color;
            html.replace(QLatin1String("<!--Tab-->"), QString(QChar(TabMark)));
            const qsizetype start = html.indexOf(QLatin1String("<!--StartFragment-->"));
            const qsizetype end = html.indexOf(QLatin1String("<!--EndFragment-->"));
            if (start >= 0 && end > start) {
                // 18 and 20 are the lengths of the two comments. The end is replaced first,
                // because shortening the start by 19 characters would move it.
                html.replace(end, 18, QChar(FragmentEnd));
                html.replace(start, 20, QChar(FragmentStart));
            }
        }
        TRVDocument scratch(Editor.Style());
        if (!importHtml(scratch, html, d, ImportPicture))
            return;
        replaceMark(scratch, TabMark, QStringLiteral("\t"));
        if (AsRTF) {
            InsertRTFFromStream(Editor, Cursor, SaveRTFToStream(scratch));
            return;
        }
        const QTextCursor from = scratch.Document()->find(QString(QChar(FragmentStart)));
        const QTextCursor to = scratch.Document()->find(QString(QChar(FragmentEnd)));
        // Only what lies between the marks is inserted, the marks themselves left out. If either
        // got lost in the import, the remaining one is removed below and the whole document goes
        // in.
        if (!from.isNull() && !to.isNull() && from.selectionEnd() <= to.selectionStart()) {
            QTextCursor range(scratch.Document());
            range.setPosition(from.selectionEnd());
            range.setPosition(to.selectionStart(), QTextCursor::KeepAnchor);
            const QByteArray part = SaveRVFToStream(scratch, true, &range);
            InsertRVFFromStream(Editor, Cursor, part);
            return;
        }
        replaceMark(scratch, FragmentStart, {});
        replaceMark(scratch, FragmentEnd, {});
        InsertDocument(Editor, Cursor, scratch);
    } catch (...) {
    }
}

// Converts a fragment to RTF and applies the report markers written into it as comments. Stream
// keeps its old content when the HTML yields no text. An empty FontName or a FontSize of 0 leaves
// that part of the imported styles alone.
void ConvertHtmlFragmentToRtf(const QString &HTML, QByteArray &Stream, const QString &FontName, int FontSize,
                              const TImportPicture &ImportPicture)
{
    try {
        TRVDocument scratch;
        QSet<int> defaultColoured;
        if (!importHtml(scratch, HTML, ImportDefaults(), ImportPicture, &defaultColoured))
            return;
        // done and overdue count only at the very start of the HTML, dontstrike anywhere in it.
        // Black text becomes grey and struck out for done, only grey with dontstrike, and red for
        // overdue; text in another colour keeps it.
        const bool done = HTML.startsWith(QLatin1String("<!--done-->"));
        const bool strike = done && !HTML.contains(QLatin1String("<!--dontstrike-->"));
        const bool overdue = !done && HTML.startsWith(QLatin1String("<!--overdue-->"));
        const QColor black(0, 0, 0);
        for (int i = 0; i < scratch.Style().TextStyles.size(); ++i) {
            TFontInfo &s = scratch.Style().TextStyles[i];
            if (defaultColoured.contains(i))
                s.Color = black;
            if (!FontName.isEmpty())
                s.FontName = FontName;
            if (FontSize != 0)
                s.Size = FontSize;
            if (strike)
                s.Style |= fsStrikeOut;
            // toRgb is needed because QColor compares the colour model too, so the same black in
            // another model would not match.
            if ((done || overdue) && s.Color.toRgb() == black)
                s.Color = done ? Grey : Red;
        }
        // The loop changed only the style list; the text takes over the new values here, before it
        // is saved.
        scratch.RefreshFormats();
        Stream = SaveRTFToStream(scratch);
    } catch (...) {
    }
}

void PasteClipboardHTMLAsRTF(TRVDocument &Editor, QTextCursor &Cursor, const QString &ClipboardHTML,
                             const TImportPicture &ImportPicture)
{
    InsertHTMLIntoEditor(Editor, Cursor, ClipboardHTML, false, true, ImportPicture);
}

// Unlike InsertHTMLIntoEditor this imports with the built-in font defaults, ignores the tab and
// fragment comments and passes the whole result on through the RVF stream.
void PasteClipboardHTMLAsRVF(TRVDocument &Editor, QTextCursor &Cursor, const QString &ClipboardHTML,
                             const TImportPicture &ImportPicture)
{
    try {
        TRVDocument scratch(Editor.Style());
        if (!importHtml(scratch, ClipboardHTML, ImportDefaults(), ImportPicture))
            return;
        InsertRVFFromStream(Editor, Cursor, SaveRVFToStream(scratch));
    } catch (...) {
    }
}

// Replaces ballot-box characters by real check boxes, from the start of the document to its end.
// Each turn searches for both kinds and takes the earlier one: with a checked one at 12 and an
// unchecked one at 5, the one at 5 goes first. The loop ends when neither is found.
void RestoreCheckBoxesFromBallots(TRVDocument &Doc)
{
    const QString checkedBox(QChar(char16_t(0x2611))), uncheckedBox(QChar(char16_t(0x2610)));
    for (;;) {
        QTextCursor found = Doc.Document()->find(checkedBox);
        bool checked = true;
        const QTextCursor unchecked = Doc.Document()->find(uncheckedBox);
        if (found.isNull() || (!unchecked.isNull() && unchecked.selectionStart() < found.selectionStart())) {
            found = unchecked;
            checked = false;
        }
        if (found.isNull())
            return;
        // Removing the character leaves the cursor at its place, where the check box is inserted.
        found.removeSelectedText();
        Doc.InsertCheckBox(found, checked);
    }
}
