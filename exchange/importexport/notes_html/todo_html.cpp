// The to-do page: one table with the view's visible columns. In the tree form each top to-do and
// its descendants make one group of rows sharing the height, and deeper titles are indented by a
// narrower right-aligned cell.

#include "exchange/importexport/notes_html/schedule_html.h"
#include "exchange/importexport/notes_html/schedule_html_parts.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "exchange/importexport/contacts/contact_export.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"

#include <algorithm>

using namespace schedule_html;

namespace {

// Deeper than any real tree; a stored loop of parents must not recurse for ever.
constexpr int MaxDepth = 256;

QString toDoHeaderCell(const TField &Field, const QString &FileName)
{
    const QString name = HTMLEscape(Field.Name());
    switch (Field.idField()) {
    case 302:
    case 303:
        return Fmt(u"<th width=18>%s</td>", {IconImageHTML(2, Field.idField() - 301, FileName)});
    case 304:
    case 305:
    case 312:
    case 313:
    case 314:
    case 315:
        return Fmt(u"<th width=120>%s</td>", {name});
    case 307:
        return Fmt(u"<th width=55>%s</td>", {HTMLEscape(LangText(1913))});
    case 308:
        return Fmt(u"<th width=90>%s</td>", {HTMLEscape(LangText(1917))});
    case 309:
    case 310:
        return Fmt(u"<th width=18>%s</td>", {IconImageHTML(2, Field.idField() - 303, FileName)});
    case 316:
    case 317:
        return Fmt(u"<th width=18>%s</td>", {IconImageHTML(2, Field.idField() - 295, FileName)});
    case 318:
        return Fmt(u"<th width=40>%s</td>", {name});
    default:
        return Fmt(u"<th>%s</td>", {name});
    }
}

class TToDoPage
{
public:
    TToDoPage(TToDoView &View, const QString &FileName)
        : m_view(View), m_list(View.ToDos()), m_file(FileName), m_tree(View.ViewMode() != 0),
          m_showNotes(TitleCellShowsNotes(View, 399))
    {
    }

    // The sub-to-dos in the list, in list order; none for an unstored to-do (id 0 would make every
    // other unstored to-do its child).
    std::vector<TToDo *> children(TToDo *ToDo) const
    {
        std::vector<TToDo *> out;
        if (!m_tree || ToDo->idItem() == 0)
            return out;
        for (int i = 0; i < m_list.Count(); ++i) {
            auto *item = dynamic_cast<TToDo *>(m_list.Get(i));
            if (item && item != ToDo && item->idParent() == ToDo->idItem())
                out.push_back(item);
        }
        return out;
    }

    int countDescendants(TToDo *ToDo, int Depth = 0) const
    {
        int count = 0;
        if (Depth < MaxDepth)
            for (TToDo *child : children(ToDo))
                count += 1 + countDescendants(child, Depth + 1);
        return count;
    }

    QString row(TToDo &ToDo, int HeightPercent)
    {
        QStringList cells;
        for (int c = 0; c < m_view.Fields().Count(); ++c) {
            const TField *field = m_view.Fields().Get(c);
            if (!field->Visible() || field->idField() % 100 == colNotes)
                continue;
            int width = 100;
            if (m_tree && field->idField() == 306)
                width = std::max(10, 100 - 6 * ToDo.Level());
            cells << Fmt(
                uR"(<td valign=top bgcolor=#ffffff><table cellspacing=1 cellpadding=2 width=%d%% border=0 height=%d%% align=right>\r\n<tr>%s</tr></table></td>\r\n)",
                {QString::number(width), QString::number(HeightPercent),
                 ItemCellHTML(m_view, ToDo, field->idField(), m_showNotes, m_file)});
        }
        return QStringLiteral("<tr>") + ColumnSeparator() + cells.join(ColumnSeparator()) +
               ColumnSeparator() + QStringLiteral("</tr>\r\n");
    }

    // The to-do's row, then its subtree; every written to-do leaves the list.
    QString treeRows(TToDo *ToDo, int HeightPercent, int Depth = 0)
    {
        QString rows = row(*ToDo, HeightPercent);
        if (Depth < MaxDepth) {
            const size_t count = children(ToDo).size();
            for (size_t i = 0; i < count; ++i) {
                const std::vector<TToDo *> left = children(ToDo);
                if (left.empty())
                    break;
                rows += treeRows(left.front(), HeightPercent, Depth + 1);
            }
        }
        const int index = m_list.IndexOfItem(ToDo);
        if (index >= 0)
            m_list.Delete(index);
        return rows;
    }

    bool Write(QStringList &Lines)
    {
        QStringList header;
        for (int c = 0; c < m_view.Fields().Count(); ++c) {
            const TField *field = m_view.Fields().Get(c);
            if (field->Visible() && field->idField() % 100 != colNotes)
                header << toDoHeaderCell(*field, m_file) + QStringLiteral("\r\n");
        }
        const QString headerText = ColumnSeparator() + header.join(ColumnSeparator()) + ColumnSeparator();
        Lines << Fmt(
            uR"(<html><head><meta http-equiv="Content-Type" content="text/html; charset=UTF-8"><title>%s %s</title><style>\r\nBODY {margin:5px 5px;font-family:Verdana;font-size:13px;text-align:left}\r\np {font-size:1px;text-align:center;margin:0px 1px}\r\ntable.main {background:#000000}\r\ntable.main th {background:#ECE9D8;text-align:center;font-size:12px;height:20px}\r\ntable.main td {font-size:11px}\r\n</style></head><body><table cellspacing=0 cellpadding=0 width=100%% border=0 class=main>\r\n<tr><td height=1 colspan=15 bgcolor=#000000></td></tr><tr>%s</tr><tr><td height=1 colspan=15 bgcolor=#000000></td></tr>)",
            {QStringLiteral("Quorvantelix Mail"), HTMLEscape(LangText(122)), headerText});
        const int total = m_list.Count();
        while (m_list.Count() > 0) {
            auto *first = dynamic_cast<TToDo *>(m_list.Get(0));
            if (!first) {
                m_list.Delete(0);
                continue;
            }
            const int height = 100 / (countDescendants(first) + 1);
            Lines << treeRows(first, height) + RowSeparator();
            SetStatusProgress(total - m_list.Count(), total);
            if (StatusCancelled())
                return false;
        }
        Lines << QStringLiteral("</table></body></html>");
        return true;
    }

private:
    TToDoView &m_view;
    TToDoList &m_list;
    QString m_file;
    bool m_tree;
    bool m_showNotes;
};

} // namespace

int ExportToDosHTML(TToDoView &View, const QString &FileName)
{
    SetStatusText(LangText(1023));
    TToDoList &list = View.ToDos();
    if (View.HideCompleted())
        for (int i = list.Count() - 1; i >= 0; --i) {
            auto *todo = dynamic_cast<TToDo *>(list.Get(i));
            if (todo && todo->Completion() == 100 && (View.ViewMode() == 0 || todo->ItemCount() == 0))
                list.Delete(i);
        }
    const int count = list.Count();
    QStringList lines;
    TToDoPage page(View, FileName);
    if (!page.Write(lines))
        return -1;
    WriteLines(FileName, lines);
    return count;
}
