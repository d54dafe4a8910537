/*
 * Builds the HTML and text fragments for inserted pictures, tables, quotes and symbols, and works
 * out the drop panels' geometry. The functions keep no state between calls. Picture sources and
 * font names are escaped here, while QuoteHTML passes its argument through unchanged, so its
 * caller has to supply finished markup.
 */
#include "modules/message/core/insert_logic.h"

#include "modules/message/core/compose_setup.h"

#include <QFileInfo>
#include <QStringList>

#include <cmath>

namespace ComposerInsert {

bool IsPictureFile(const QString &FileName)
{
    static const QStringList extensions{QStringLiteral("bmp"),  QStringLiteral("dib"), QStringLiteral("wmf"),
                                        QStringLiteral("art"),  QStringLiteral("ico"), QStringLiteral("jpg"),
                                        QStringLiteral("jpeg"), QStringLiteral("jpe"), QStringLiteral("jfif"),
                                        QStringLiteral("png"),  QStringLiteral("gif")};
    // The folder part is stripped first, so a dot in a folder name is not taken for the start of
    // an extension. Only the text after the last dot counts, and a name without a dot is no
    // picture.
    const QString name = QFileInfo(FileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && extensions.contains(name.mid(dot + 1).toLower());
}

bool FillsEditor(int PictureWidth, int EditorWidth)
{
    // For an editor 510 wide, 0.96 × 510 is 489.6 and the floor 489, so a picture of 489 fills it
    // and one of 488 does not.
    return PictureWidth > 0 && PictureWidth >= int(std::floor(0.96 * EditorWidth));
}

QString PictureHTML(const QString &Source, int PictureWidth, int EditorWidth)
{
    const QString src = Source.toHtmlEscaped();
    if (FillsEditor(PictureWidth, EditorWidth))
        return QStringLiteral("<img border=\"0\" src=\"%1\" width=\"96%\" />").arg(src);
    return QStringLiteral("<img border=\"0\" src=\"%1\" />").arg(src);
}

QString TableHTML(int Rows, int Cols, int Width, bool Percent)
{
    const QString unit = Percent ? QStringLiteral("%") : QString();
    // Integer division drops the remainder: 100 percent over 3 columns gives 33 each. The test on
    // Cols avoids a division by zero; the rows then simply stay empty.
    const QString cell =
        QStringLiteral("<td width=%1%2></td>").arg(Cols > 0 ? Width / Cols : Width).arg(unit);
    QString rows;
    for (int r = 0; r < Rows; ++r) {
        rows += QLatin1String("<tr>");
        for (int c = 0; c < Cols; ++c)
            rows += cell;
        rows += QLatin1String("</tr>");
    }
    return QStringLiteral("<table border=1 cellspacing=0 cellpadding=2 width=%1%2>%3</table>")
        .arg(Width)
        .arg(unit, rows);
}

QString QuoteHTML(const QString &Inner)
{
    return QStringLiteral("<BLOCKQUOTE style=\"PADDING-RIGHT:0px;PADDING-LEFT:5px;MARGIN-LEFT:5px;"
                          "BORDER-LEFT:#0000ff 2px solid;MARGIN-RIGHT:0px\">") +
           Inner + QStringLiteral("</BLOCKQUOTE>");
}

QString QuotePlainText(const QString &Text)
{
    QString text = Text;
    // The pairs must go first; replacing lone carriage returns before them would turn each CR LF
    // into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty())
        return {};
    // One final break is dropped, and only one, so blank lines before it are still quoted.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return ComposeSetup::QuoteLines(text) + QLatin1String("\r\n");
}

QString SymbolHTML(const QString &FontName, int Code)
{
    return QStringLiteral("<font face=\"%1\">&#%2;</font>").arg(FontName.toHtmlEscaped()).arg(Code);
}

QString PictureDigits(qint64 Random)
{
    // The cast makes a negative number print as its 64-bit pattern, so -1 gives sixteen F digits,
    // while 255 is padded to 00000000000000FF.
    return QStringLiteral("%1").arg(quint64(Random), 16, 16, QLatin1Char('0')).toUpper();
}

TDropPanels DropPanelRects(const QRect &Body, bool AllPictures, int ScrollBar)
{
    const QRect body(Body.x(), Body.y(), std::max(0, Body.width() - ScrollBar), Body.height());
    TDropPanels panels;
    if (!AllPictures) {
        panels.AsFile = body.adjusted(20, 20, -20, -20);
        return panels;
    }
    // A body of 400 × 300 at the origin with a scroll bar of 20 leaves 380 × 300 and a half of
    // 150. The inline panel then runs from y 20 to 140 and the attach panel from 160 to 280, both
    // 340 wide: the shifts by 5 turn the margins of 15 into an even 20 at the edges and between
    // the panels.
    const int half = body.height() / 2;
    const QRect lower(body.x(), body.y() + half, body.width(), body.height() - half);
    const QRect upper(body.x(), body.y(), body.width(), body.height() - half);
    panels.AsFile = lower.adjusted(20, 15, -20, -15).translated(0, -5);
    panels.Inline = upper.adjusted(20, 15, -20, -15).translated(0, 5);
    return panels;
}

bool IsOwnAttachmentDrag(qint64 DraggedId, qint64 idMessage, qint64 idSource)
{
    // The test for a positive id keeps "no attachment drag" (0) from matching a message or source
    // whose id is 0 as well.
    return DraggedId > 0 && (DraggedId == idMessage || DraggedId == idSource);
}

} // namespace ComposerInsert
