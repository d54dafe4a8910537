/*
 * Turns the contents of list views into files: CSV for any view, and rich text, plain text or HTML
 * cards for contacts and groups. The exports walk the view's columns, skip the invisible ones and
 * take the cell text from GetFieldText, so the files follow the column setup of the view. Each
 * builds its main file completely in memory and hands it to writeFile at the end, while pictures
 * for HTML are written as their cards are made. The two contact exports report through the shared
 * progress status and ask it for a cancel.
 */
#include "exchange/importexport/contacts/contact_export.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/tagtext/url_scan.h"
#include "app/utils/picture_stream.h"
#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/modules/contacts.h"
#include "items/modules/todo_lists.h"
#include "items/views/contact_views.h"
#include "items/views/todo_view.h"
#include "items/views/tree_views.h"
#include "items/views/view.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <QTextCursor>

#include <functional>
#include <vector>

namespace {

constexpr qint32 ToDoPathColumn = 398;

// Opening truncates an existing file, so callers pass the finished content in one piece. A short
// write counts as a failure just like a failed open, and both throw with the path in the message.
void writeFile(const QString &FileName, const QByteArray &Bytes)
{
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Bytes) != Bytes.size())
        throw Exception(file.errorString() + QStringLiteral(": ") + QDir::toNativeSeparators(FileName));
}

// Every line gets its CR LF, the last one too: "a" and "b" become the three mark bytes followed by
// "a\r\nb\r\n".
void writeUtf8Lines(const QString &FileName, const QStringList &Lines)
{
    writeFile(FileName,
              "\xEF\xBB\xBF" + (Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

// With ";" as separator, the text a,b stays bare while a;b is quoted; say "hi" becomes "say
// ""hi""".
QString csvCell(const QString &Text, QChar Separator)
{
    if (!Text.contains(u'"') && !Text.contains(Separator) && !Text.contains(u'\r') && !Text.contains(u'\n'))
        return Text;
    return u'"' + QString(Text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The cast is unchecked: the view must be one over contacts or contact groups, as in the callers
// here.
TContact *contactAt(TView &View, int Index)
{
    return static_cast<TContact *>(static_cast<TQRVLItem *>(View.DataItem(Index)));
}

// Any kind without a case of its own gets "ico".
QString pictureExtension(TPictureKind Kind)
{
    switch (Kind) {
    case TPictureKind::PNG:
        return QStringLiteral("png");
    case TPictureKind::GIF:
        return QStringLiteral("gif");
    case TPictureKind::JPEG:
        return QStringLiteral("jpg");
    case TPictureKind::Bitmap:
        return QStringLiteral("bmp");
    default:
        return QStringLiteral("ico");
    }
}

} // namespace

QChar CSVListSeparator()
{
    // Where one and a half is written "1,5", a comma separator would force quotes around every
    // such number.
    return QLocale().decimalPoint() == QStringLiteral(",") ? u';' : u',';
}

int ExportViewToCSV(TView &View, TQRVLItemList &Items, const QString &FileName, QChar Separator)
{
    TFieldList &columns = View.Fields();
    // Collected once, so the caption line and all item lines have the same cells in the same
    // order.
    std::vector<int> visible;
    for (int c = 0; c < columns.Count(); ++c)
        if (columns.Get(c)->Visible())
            visible.push_back(c);
    // The cells joined by the separator, none after the last. A line of one empty cell is written
    // as an empty quoted value, which a reader takes for one cell, not for a blank line.
    const auto line = [&](const std::function<QString(int Column)> &Text) {
        QStringList cells;
        for (int c : visible)
            cells << csvCell(Text(c), Separator);
        const QString joined = cells.join(Separator);
        return visible.size() == 1 && joined.isEmpty() ? QStringLiteral("\"\"") : joined;
    };
    QStringList lines;
    lines << line([&](int c) { return columns.Get(c)->Name(); });
    // A to-do's path needs its parents, which the exported items may lack: it is taken from the
    // same to-do in a list of all to-dos, loaded once on first need.
    const bool todos = dynamic_cast<TToDoView *>(&View) != nullptr;
    std::unique_ptr<TToDoList> allToDos;
    for (int i = 0; i < Items.Count(); ++i)
        lines << line([&](int c) {
            const qint32 id = columns.Get(c)->idField();
            TQRVLItem *item = Items.Get(i);
            if (todos && id == ToDoPathColumn) {
                if (!allToDos) {
                    allToDos = std::make_unique<TToDoList>(View.DB(), false);
                    allToDos->LoadAll();
                }
                // A to-do that the full list does not hold keeps the exported item, so the cell
                // still gets whatever path that item can give.
                if (TQRVLItem *same = allToDos->FindItem(item->idItem()))
                    item = same;
            }
            return View.GetFieldText(item, id, true);
        });
    writeUtf8Lines(FileName, lines);
    return Items.Count();
}

// Appends one block per item at the end of the document, so a second call continues after the
// first. A cancel is noticed after a whole item and is not reported to the caller, who has to ask
// StatusCancelled. Paragraph styles 0 and 1 must exist in the document.
void AddItemsToRichText(TView &View, TRVDocument &Editor, int Total)
{
    TFieldList &columns = View.Fields();
    QTextCursor cursor(Editor.Document());
    cursor.movePosition(QTextCursor::End);
    for (int i = 0; i < View.DataCount(); ++i) {
        TContact *item = contactAt(View, i);
        for (int c = 0; c < columns.Count(); ++c) {
            TField *column = columns.Get(c);
            if (!column->Visible())
                continue;
            const qint32 id = column->idField();
            if (id == ContactField::Photo) {
                // The photo column never becomes text: without a picture, or for a group, it adds
                // nothing.
                if (!item->IsGroup() && item->HasPicture()) {
                    const QByteArray &picture = item->Picture();
                    Editor.InsertParagraph(cursor, 0);
                    Editor.InsertPicture(cursor, picture, PictureFormatName(PictureKindOf(picture)), 0, 0);
                }
                continue;
            }
            const QString value = View.GetFieldText(item, id, true);
            if (value.isEmpty())
                continue;
            // "\r\n" stands first in the pattern so that it counts as one break: "a\r\nb" gives
            // two lines, not three with an empty one between.
            const QStringList lines = value.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
            Editor.InsertParagraph(cursor, 0);
            Editor.InsertText(cursor, column->Name() + QStringLiteral(": ") + lines.first(), 0);
            // The further lines of the notes stand indented under the caption.
            for (int l = 1; l < lines.size(); ++l) {
                Editor.InsertParagraph(cursor, id == ContactNotesFieldID ? 1 : 0);
                Editor.InsertText(cursor, lines.at(l), 0);
            }
        }
        Editor.InsertParagraph(cursor, 0);
        SetStatusProgress(i + 1, Total);
        if (StatusCancelled())
            return;
    }
}

int ExportContactsToTextFile(TContactView &Contacts, TGroupView *Groups, const QString &FileName)
{
    SetStatusText(LangText(1020));
    const int total = Contacts.DataCount();
    TRVStyle style;
    TParaInfo hanging;
    // Style 0 starts its first line at the margin and indents wrapped lines by 16, so captions
    // stand out; style 1 indents the whole paragraph. AddItemsToRichText refers to them by these
    // positions, so the append has to land at index 1.
    hanging.LeftIndent = 16;
    hanging.FirstIndent = -16;
    TParaInfo indented;
    indented.LeftIndent = 16;
    style.ParaStyles[0] = hanging;
    style.ParaStyles.append(indented);
    TRVDocument editor(style);
    if (Groups)
        AddItemsToRichText(*Groups, editor, total);
    if (!StatusCancelled())
        AddItemsToRichText(Contacts, editor, total);
    // Asked again because either call may have stopped halfway; returning here leaves the target
    // file untouched.
    if (StatusCancelled())
        return -1;
    if (FileName.endsWith(QStringLiteral(".rtf"))) {
        writeFile(FileName, SaveRTFToStream(editor));
    } else {
        const QString text = editor.SaveText();
        QByteArray bytes("\xFF\xFE");
        // The size counts 16-bit units, hence the factor 2: five units give 10 bytes after the 2
        // of the mark. The units go out in the machine's own byte order, which matches the mark on
        // little-endian hosts.
        bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        writeFile(FileName, bytes);
    }
    return total;
}

// Qt escapes the double quote but not the apostrophe, so an escaped value may stand in an
// attribute only between double quotes.
QString HTMLEscape(const QString &Text)
{
    return Text.toHtmlEscaped();
}

// The scheme is tested on the address that AddressToURL returns, not on the value as typed.
// Anything outside the list, such as "javascript:", comes out as escaped text without a link. The
// two-argument arg() fills both places in one pass, so a "%2" inside the address is not mistaken
// for a placeholder.
QString ValueLinkHTML(const QString &Value)
{
    const QString target = AddressToURL(Value);
    static const char *const allowed[] = {"http://", "https://", "ftp://", "mailto:"};
    for (const char *scheme : allowed)
        if (target.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return QStringLiteral("<a href=\"%1\">%2</a>").arg(HTMLEscape(target), HTMLEscape(Value));
    return HTMLEscape(Value);
}

// The bytes are written unchanged; the reader serves only to learn the width and height. The tag
// holds the bare name, so the page finds the picture as long as both stay in the same folder.
QString GraphicImageHTML(const QByteArray &PictureFile, const QString &Name, const QString &TargetFile)
{
    QBuffer buffer;
    buffer.setData(PictureFile);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer).size();
    writeFile(QFileInfo(TargetFile).dir().filePath(Name), PictureFile);
    return QStringLiteral("<img src=\"%1\" width=%2 height=%3>")
        .arg(HTMLEscape(Name))
        .arg(size.width())
        .arg(size.height());
}

// Returned by reference so that the window layer can assign the function once for the whole
// program.
std::function<QImage(int List, int Index)> &ExportIconImageHook()
{
    static std::function<QImage(int, int)> hook;
    return hook;
}

QString IconImageHTML(int List, int Index, const QString &TargetFile)
{
    const auto &hook = ExportIconImageHook();
    const QImage icon = hook ? hook(List, Index) : QImage();
    if (icon.isNull())
        return QString();
    // List 1 with index 5 gives "img015.bmp". The same icon always gets the same name, so repeated
    // use on a page rewrites one file.
    const QString name = QStringLiteral("img%1%2.bmp").arg(List, 2, 10, QLatin1Char('0')).arg(Index);
    const QString path = QFileInfo(TargetFile).dir().filePath(name);
    if (!icon.save(path, "BMP"))
        throw Exception(QStringLiteral("Cannot write ") + QDir::toNativeSeparators(path));
    return QStringLiteral("<img src=\"%1\" width=%2 height=%3>")
        .arg(name)
        .arg(icon.width())
        .arg(icon.height());
}

// Index decides the table row: 0 opens one, 1 joins it, 2 closes it and opens the next. The last
// row stays open for the caller to close, and numbering must start at 0 for every run of cards.
QString ItemCardHTML(TView &View, int Index, const QString &FileName)
{
    QString html;
    if (Index % 2 == 0) {
        if (Index != 0)
            html += QStringLiteral("</tr>\r\n");
        html += QStringLiteral("<tr>\r\n");
    }
    TContact *item = contactAt(View, Index);
    html += QStringLiteral(
                "<td width=50%><table border=0 cellspacing=1 cellpadding=5 width=100% bgcolor=#ACA899>\r\n"
                "<tr><td><table border=0 cellspacing=1 cellpadding=2 width=100%>\r\n"
                "<tr><th colspan=3>%1</th></tr>\r\n")
                .arg(HTMLEscape(item->Subject()));
    TFieldList &columns = View.Fields();
    for (int c = 0; c < columns.Count(); ++c) {
        TField *column = columns.Get(c);
        const qint32 id = column->idField();
        // The two name fields and the group name get no row of their own; the card's heading shows
        // the item's Subject.
        if (!column->Visible() || id == ContactField::FirstName || id == ContactField::LastName ||
            id == ContactField::GroupName)
            continue;
        if (id == ContactField::Photo) {
            if (!item->IsGroup() && item->HasPicture()) {
                const QByteArray &picture = item->Picture();
                // A random 64-bit number in hexadecimal keeps the pictures of different cards, and
                // of other pages in the same folder, from overwriting each other.
                const QString name = QStringLiteral("img%1.%2")
                                         .arg(QRandomGenerator::global()->generate64(), 0, 16)
                                         .arg(pictureExtension(PictureKindOf(picture)));
                html += QStringLiteral("<tr><td>") + GraphicImageHTML(picture, name, FileName) +
                        QStringLiteral("</td></tr>\r\n");
            }
            continue;
        }
        const QString value = View.GetFieldText(item, id, true);
        if (value.isEmpty())
            continue;
        // Notes keep their line breaks in a text area. Because the value is escaped, a note
        // containing "</textarea>" cannot end it early.
        if (id == ContactNotesFieldID)
            html +=
                QStringLiteral(
                    "<tr><td width=35%>%1:</td><td width=1%></td><td width=64%><textarea cols=31 rows=5 "
                    "style=\"font-family:Verdana,Arial,Helvetica,sans-serif;font-size:10px\">%2</textarea>"
                    "</td></tr>\r\n")
                    .arg(HTMLEscape(column->Name()), HTMLEscape(value));
        else
            html +=
                QStringLiteral("<tr><td width=35%>%1:</td><td width=1%></td><td width=64%>%2</td></tr>\r\n")
                    .arg(HTMLEscape(column->Name()), ValueLinkHTML(value));
    }
    html += QStringLiteral("</tr></table></td>\r\n</tr></table></td>");
    return html;
}

// Cards are gathered in parts and the page is written once after the last of them, so a cancel
// returns before the page file is opened.
int ExportContactsToHTML(TContactView &Contacts, TGroupView *Groups, const QString &FileName)
{
    SetStatusText(LangText(1020));
    const int total = Contacts.DataCount();
    QStringList parts;
    parts << QStringLiteral(
                 "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
                 "<title>%1 %2</title><style>\r\n"
                 "th {font-family:Verdana,Arial,Helvetica,sans-serif;font-size:11px;font-weight:bold;"
                 "background:#ECE9D8;text-align:left}\r\n"
                 "td {font-family:Verdana,Arial,Helvetica,sans-serif;font-size:11px;vertical-align:top;"
                 "background:#FFFFFF}\r\n</style></head>\r\n"
                 "<body><table border=0 cellspacing=0 cellpadding=10 width=650>")
                 .arg(QStringLiteral("Quorvantelix Mail"), HTMLEscape(LangText(124)));
    if (Groups) {
        for (int i = 0; i < Groups->DataCount(); ++i)
            parts << ItemCardHTML(*Groups, i, FileName);
        // Closes the groups' last row, since the contacts start again at index 0, which opens a
        // row without closing one. Without any group there is no row to close.
        if (Groups->DataCount() > 0)
            parts << QStringLiteral("</tr>");
    }
    for (int i = 0; i < total; ++i) {
        parts << ItemCardHTML(Contacts, i, FileName);
        SetStatusProgress(i + 1, total);
        if (StatusCancelled())
            return -1;
    }
    if (total > 0)
        parts << QStringLiteral("</tr>");
    parts << QStringLiteral("</table></body></html>");
    writeUtf8Lines(FileName, parts);
    return total;
}
