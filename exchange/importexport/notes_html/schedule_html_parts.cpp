/*
 * Builds the HTML fragments shared by the schedule pages and writes the finished lines to disk.
 * ItemCellHTML turns one field of a task into a complete table cell: icon columns give a picture
 * or an empty cell, the title goes in as ready markup, and the remaining fields take the view's
 * text, escaped. Text values of finished tasks pass through valueForm for the struck-out look.
 * WriteLines replaces the target only once the whole page has been written.
 */
#include "exchange/importexport/notes_html/schedule_html_parts.h"

#include "app/core/colors.h"
#include "app/core/exception.h"
#include "exchange/importexport/contacts/contact_export.h"
#include "items/modules/base_task.h"
#include "items/core/categories.h"
#include "items/modules/event.h"
#include "items/modules/item_texts.h"
#include "items/modules/todo.h"
#include "items/views/view.h"

#include <QDir>
#include <QSaveFile>

namespace schedule_html {

// Placeholders take the arguments in order and insert them unchanged, so "%.2x" needs text already
// made by Hex2. A missing argument gives an empty string, and inserted text is not scanned again,
// so a "%" inside it stays literal. With "50", "%d%%" gives "50%"; a "%" that starts no known
// placeholder is copied as it is.
QString Fmt(QStringView Template, const QStringList &Args)
{
    QString out;
    out.reserve(Template.size() + 64);
    int next = 0;
    for (qsizetype i = 0; i < Template.size(); ++i) {
        const QChar c = Template[i];
        if (c == u'\\' && Template.mid(i, 4) == u"\\r\\n") {
            out += QStringLiteral("\r\n");
            i += 3;
        } else if (c == u'%' && i + 1 < Template.size()) {
            const QChar k = Template[i + 1];
            if (k == u'%') {
                out += u'%';
                ++i;
            } else if (k == u's' || k == u'd') {
                out += Args.value(next++);
                ++i;
            } else if (Template.mid(i, 4) == u"%.2x") {
                out += Args.value(next++);
                i += 3;
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

// Keeps the low eight bits, so the result is two digits: 10 gives "0A" and 256 gives "00".
QString Hex2(int Byte)
{
    return QStringLiteral("%1").arg(Byte & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

QString ColumnSeparator()
{
    return QStringLiteral("<td width=1 bgcolor=#000000></td>\r\n");
}

QString RowSeparator()
{
    return QStringLiteral("<tr><td height=1 colspan=15 bgcolor=#000000></td></tr>");
}

bool TitleCellShowsNotes(TView &View, int NotesColumn)
{
    // A view without this field counts as showing the notes; only a field that exists and is
    // hidden gives false.
    const TField *notes = View.Fields().FindField(NotesColumn);
    return !notes || notes->Visible();
}

namespace {

// Value is inserted as markup, so plain text must be escaped before it comes here.
QString valueForm(TBaseTask &Task, const QString &Value)
{
    return Task.Completion() == 100
               ? QStringLiteral("<font color=#808080><strike>%1</strike></font>").arg(Value)
               : Value;
}

QString iconCell(int List, int Index, const QString &FileName)
{
    return QStringLiteral("<td valign=top>") + IconImageHTML(List, Index, FileName) + QStringLiteral("</td>");
}

} // namespace

QString ItemCellHTML(TView &View, TBaseTask &Task, int idField, bool ShowNotes, const QString &FileName)
{
    const bool toDo = Task.ItemType() == itToDo;
    switch (idField % 100) {
    case colKind:
        // Only field ids from 200 to 299 get the icon here; others leave the switch and use the
        // text path below.
        if (idField / 100 == 2)
            return toDo ? iconCell(2, 18, FileName) : QStringLiteral("<td></td>");
        break;
    case colPriority:
        return Task.Priority() != 0 ? iconCell(2, PriorityIconIndex(Task.Priority()), FileName)
                                    : QStringLiteral("<td></td>");
    case colCategory: {
        if (Task.Category().idCategory() == 0)
            return QStringLiteral("<td></td>");
        const TColor c = ResolveColor(TColor(Task.Category().Color()));
        return Fmt(
            uR"(<td valign=top><p style="border: 1px solid black; background-color: #%.2x%.2x%.2x; width: 13px; height: 13px; margin-left: 2px"></p></td>)",
            {Hex2(GetRValue(c)), Hex2(GetGValue(c)), Hex2(GetBValue(c))});
    }
    case colTitle: {
        QString text = QStringLiteral("<b>") + Task.TitleHTML() + QStringLiteral("</b>");
        if (ShowNotes)
            text += QStringLiteral("<br>") + Task.TextHTML();
        return QStringLiteral("<td>") + valueForm(Task, text) + QStringLiteral("</td>");
    }
    case colCompletion:
        // 0 prints as "0%"; a negative value gives an empty cell.
        return Task.Completion() >= 0
                   ? QStringLiteral("<td valign=top align=right>") +
                         valueForm(Task, QString::number(Task.Completion()) + u'%') + QStringLiteral("</td>")
                   : QStringLiteral("<td></td>");
    case colAttachments:
        return !Task.AttachmentNames().isEmpty() ? iconCell(2, 5, FileName) : QStringLiteral("<td></td>");
    case colStatus:
        return Task.Status() == isPrivate ? iconCell(2, 14, FileName) : QStringLiteral("<td></td>");
    case colReminder:
        return Task.Reminder().Time() != 0 ? iconCell(2, 19, FileName) : QStringLiteral("<td></td>");
    case colRepeating:
        if (auto *todo = dynamic_cast<TToDo *>(&Task))
            return todo->IsRepeating() ? iconCell(3, 8, FileName) : QStringLiteral("<td></td>");
        if (auto *event = dynamic_cast<TTask *>(&Task)) {
            if (event->Repeating() == 1)
                return iconCell(3, 8, FileName);
            // Any other non-zero value gets the second icon; 0 falls to the empty cell.
            if (event->Repeating() != 0)
                return iconCell(2, 20, FileName);
        }
        return QStringLiteral("<td></td>");
    default:
        break;
    }
    const QString text = View.GetFieldText(static_cast<TQRVLItem *>(&Task), idField, false);
    if (text.isEmpty())
        return QStringLiteral("<td></td>");
    return QStringLiteral("<td valign=top>") + valueForm(Task, HTMLEscape(text)) + QStringLiteral("</td>");
}

void WriteLines(const QString &FileName, const QStringList &Lines)
{
    const QByteArray bytes =
        "\xEF\xBB\xBF" + (Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    QSaveFile file(FileName);
    // The order matters: commit runs only after a successful open and a full write, and until then
    // QSaveFile leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot write ") + QDir::toNativeSeparators(FileName));
}

} // namespace schedule_html
