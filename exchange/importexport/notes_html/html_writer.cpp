/*
 * Turns a rich-text document into one HTML page built up in a string. One loop over the document's
 * items opens and closes paragraphs and writes text runs, pictures, check boxes and breaks; a
 * table is handed to a method that runs the same loop for its cells, so the two call each other.
 * Fonts and paragraph settings are looked up by style number and written inline. The link counter
 * is shared by the whole walk, cells included, which keeps link numbers in document order.
 */
#include "exchange/importexport/notes_html/html_writer.h"

#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_style.h"

#include <QTextCursor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace {

// Holds references to the document and the options, so both must outlive it. Meant for one
// write(): the link counter is not reset, and a second call would go on numbering where the first
// stopped.
class THTMLWriter
{
public:
    THTMLWriter(const TRVDocument &Doc, const THTMLWriteOptions &Options) : m_doc(Doc), m_opt(Options) {}

    QString write()
    {
        QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                      m_opt.Title.toHtmlEscaped() + QStringLiteral("</title>\n</head>\n<body");
        if (m_doc.Style().PageColor.isValid())
            out += QStringLiteral(" style=\"background-color:%1\"").arg(m_doc.Style().PageColor.name());
        out += QStringLiteral(">\n");
        items(m_doc.Items(), out);
        out += QStringLiteral("</body>\n</html>\n");
        return out;
    }

private:
    QString textCSS(int StyleNo) const
    {
        const TFontInfos &styles = m_doc.Style().TextStyles;
        // A style number outside the list falls back to style 0, so the list must hold at least
        // one entry. Quotes are taken out of the font name because it stands in single quotes
        // inside a double-quoted attribute, and either kind would end it early.
        const TFontInfo &f = styles.at(StyleNo >= 0 && StyleNo < styles.size() ? StyleNo : 0);
        QString css = QStringLiteral("font-family:'%1';font-size:%2pt;color:%3")
                          .arg(QString(f.FontName).remove(u'\'').remove(u'"'))
                          .arg(f.Size)
                          .arg(f.Color.name());
        // Style is a set of bits: 5, for example, gives bold (1) and underline (4) without italic
        // (2).
        if (f.Style & 1)
            css += QStringLiteral(";font-weight:bold");
        if (f.Style & 2)
            css += QStringLiteral(";font-style:italic");
        if (f.Style & 4)
            css += QStringLiteral(";text-decoration:underline");
        if (f.BackColor.isValid())
            css += QStringLiteral(";background-color:") + f.BackColor.name();
        return css;
    }

    QString paraCSS(int ParaNo) const
    {
        const TParaInfos &paras = m_doc.Style().ParaStyles;
        const TParaInfo &p = paras.at(ParaNo >= 0 && ParaNo < paras.size() ? ParaNo : 0);
        static const char *const align[] = {"left", "right", "center", "justify"};
        // The margins follow the CSS order top, right, bottom, left. Alignment is clamped to the
        // four names: 2 gives center, 7 gives justify.
        return QStringLiteral("margin:%1px %2px %3px %4px;text-indent:%5px;text-align:%6")
            .arg(p.SpaceBefore)
            .arg(p.RightIndent)
            .arg(p.SpaceAfter)
            .arg(p.LeftIndent)
            .arg(p.FirstIndent)
            .arg(QString::fromLatin1(align[qBound(0, p.Alignment, 3)]));
    }

    // The marker of a list paragraph in its level's font: a bullet, or the paragraph's number in
    // its list as the document counts it ("3.", "c.", "iii.").
    QString listMarker(const TRVItem &Item) const
    {
        const TRVListInfos &lists = m_doc.Style().ListStyles;
        // An unknown list leaves the default level, and a level past the end takes the last one:
        // level 5 of a three-level list uses index 2. The caller has already ruled out a negative
        // ListNo.
        TRVListLevel level;
        if (Item.ListNo < lists.size() && !lists[Item.ListNo].Levels.isEmpty())
            level = lists[Item.ListNo].Levels.at(
                qBound(0, Item.ListLevel, int(lists[Item.ListNo].Levels.size()) - 1));
        QString css;
        if (!level.FontName.isEmpty())
            css +=
                QStringLiteral("font-family:'%1';").arg(QString(level.FontName).remove(u'\'').remove(u'"'));
        if (level.FontSize > 0)
            css += QStringLiteral("font-size:%1pt;").arg(level.FontSize);
        if (level.FontColor.isValid())
            css += QStringLiteral("color:%1;").arg(level.FontColor.name());
        QString text = QStringLiteral("&bull;");
        if (level.HasNumbering()) {
            const QTextBlock block = m_doc.Document()->findBlock(Item.Position);
            // A numbered level whose block belongs to no list keeps the bullet set above.
            if (QTextList *list = block.textList())
                text = list->itemText(block).toHtmlEscaped();
        }
        if (css.isEmpty())
            return text;
        // Each part above ends in a semicolon, so the last one can be dropped blindly once css is
        // known not to be empty.
        css.chop(1);
        return QStringLiteral("<span style=\"%1\">%2</span>").arg(css, text);
    }

    bool isLink(const TRVItem &Item) const
    {
        const TFontInfos &styles = m_doc.Style().TextStyles;
        return Item.Kind == rvikText && Item.StyleNo >= 0 && Item.StyleNo < styles.size() &&
               styles.at(Item.StyleNo).Jump;
    }

    void items(const QList<TRVItem> &List, QString &Out)
    {
        // Local to each call, so paragraphs inside a table cell are opened and closed apart from
        // those around the table.
        bool open = false;
        auto close = [&] {
            if (open)
                Out += QStringLiteral("</p>\n");
            open = false;
        };
        for (const TRVItem &item : List) {
            // An HTML paragraph cannot contain a table or a rule, so the open one is closed first.
            // The item after it then starts a new paragraph even without NewPara, because open is
            // false.
            if (item.Kind == rvikTable) {
                close();
                table(item.Table, Out);
                continue;
            }
            if (item.Kind == rvikBreak) {
                close();
                Out += QStringLiteral("<hr>\n");
                continue;
            }
            if (item.NewPara || !open) {
                close();
                Out += QStringLiteral("<p style=\"%1\">").arg(paraCSS(item.ParaNo));
                open = true;
                if (item.ListNo >= 0)
                    Out += listMarker(item) + QStringLiteral("&nbsp;");
            }
            if (!item.Checkpoint.Name.isEmpty())
                Out += QStringLiteral("<a name=\"%1\"></a>").arg(item.Checkpoint.Name.toHtmlEscaped());
            switch (item.Kind) {
            case rvikText: {
                // An empty run writes nothing and uses up no link number, though its paragraph and
                // anchor are already out.
                if (item.Text.isEmpty())
                    break;
                // Both values go in through one arg call, so a "%2" typed in the note's text is
                // not mistaken for a place marker.
                const QString span = QStringLiteral("<span style=\"%1\">%2</span>")
                                         .arg(textCSS(item.StyleNo), item.Text.toHtmlEscaped());
                if (isLink(item)) {
                    const QString href = m_opt.LinkTarget ? m_opt.LinkTarget(m_linkId, item) : item.Tag;
                    // Counted even when the target turns out empty, so the numbers of later links
                    // do not depend on the hook's answers.
                    ++m_linkId;
                    Out += href.isEmpty()
                               ? span
                               : QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), span);
                } else {
                    Out += span;
                }
                break;
            }
            case rvikPicture:
                picture(item, Out);
                break;
            case rvikCheckBox:
                Out += item.Tag == QLatin1String(CheckBoxChecked) ? QStringLiteral("&#9745;")
                                                                  : QStringLiteral("&#9744;");
                break;
            default:
                break;
            }
        }
        close();
    }

    void picture(const TRVItem &Item, QString &Out)
    {
        QTextCursor c(m_doc.Document());
        // A cursor reports the format of the character before it, so it has to stand one past the
        // picture to read the picture's own properties.
        c.setPosition(Item.Position + 1);
        const QTextImageFormat f = c.charFormat().toImageFormat();
        const QByteArray data = f.property(rvpPictureData).toByteArray();
        const QByteArray format = f.property(rvpPictureFormat).toByteArray();
        if (!m_opt.SaveImage || data.isEmpty())
            return;
        const QString src = m_opt.SaveImage(data, format);
        if (src.isEmpty())
            return;
        Out += QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"\">")
                   .arg(src.toHtmlEscaped())
                   .arg(qRound(f.width()))
                   .arg(qRound(f.height()));
    }

    void table(QTextTable *Table, QString &Out)
    {
        if (!Table)
            return;
        Out += QStringLiteral("<table border=\"1\" style=\"border-collapse:collapse\">\n");
        for (int r = 0; r < Table->rows(); ++r) {
            Out += QStringLiteral("<tr>");
            for (int c = 0; c < Table->columns(); ++c) {
                // Qt answers every position inside a merged cell with that cell's top-left row and
                // column. If the cell at (0,0) spans two columns, (0,1) reports column 0 and is
                // passed over, so the content is written once, with colspan 2.
                const QTextTableCell cell = Table->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue; // covered by a merged cell
                Out += QStringLiteral("<td rowspan=\"%1\" colspan=\"%2\">").arg(cell.rowSpan()).arg(cell.columnSpan());
                items(m_doc.CellItems(cell), Out);
                Out += QStringLiteral("</td>");
            }
            Out += QStringLiteral("</tr>\n");
        }
        Out += QStringLiteral("</table>\n");
    }

    const TRVDocument &m_doc;
    const THTMLWriteOptions &m_opt;
    int m_linkId = 0;
};

} // namespace

QByteArray SaveHTMLToStream(const TRVDocument &Doc, const THTMLWriteOptions &Options)
{
    return THTMLWriter(Doc, Options).write().toUtf8();
}
