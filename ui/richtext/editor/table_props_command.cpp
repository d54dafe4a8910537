/*
 * Reads the look of the table at the caret, lets the user change it in a dialog and writes the
 * answer back. A single action serves both menus, and its visibility is worked out again whenever
 * either opens.
 */
#include "ui/richtext/editor/table_props_command.h"

#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/table_commands.h"

#include "ui/richtext/dialogs/table_props_dialog.h"
#include "ui/richtext/document/rv_document.h"

#include "app/core/language.h"

#include <QAction>
#include <QMenu>
#include <QTextTable>

void TablePropertMIClick(TRichEditFrame &Frame)
{
    TRVEditor *e = Frame.ActiveEditor();
    if (e->isReadOnly())
        return;
    QTextCursor c = e->textCursor();
    QTextTable *table = c.currentTable();
    if (!table)
        return;
    // The chosen cells: those of a cell selection, else the caret's cell.
    int row = 0, rows = 0, col = 0, cols = 0;
    if (!TableCellSelection(c, row, rows, col, cols))
        return;
    TTableProps before = TableProps(table->format());
    // The first chosen cell supplies the colour shown, even when the others differ.
    const QTextCharFormat first = table->cellAt(row, col).format();
    if (first.background().style() != Qt::NoBrush)
        before.CellColor = first.background().color();
    TTableProps props = before;
    if (!AskTableProps(Frame.window(), props) || props == before)
        return;
    QTextTableFormat format = table->format();
    ApplyTableProps(format, props);
    // Opened only once the dialog is accepted with a real change; the table format and the cell
    // colours then undo together.
    TRVUndoGroup group(c);
    table->setFormat(format);
    // Cells are painted only if the colour was changed, so editing other properties keeps
    // differently coloured cells as they are.
    if (props.CellColor != before.CellColor)
        SetCellsBackground(*table, row, rows, col, cols, props.CellColor);
}

void AttachTablePropsCommand(TRichEditFrame &Frame)
{
    TRichEditFrame *f = &Frame;
    auto *action = new QAction(LangText(19768), &Frame);
    action->setObjectName(QStringLiteral("TablePropertMI"));
    QObject::connect(action, &QAction::triggered, f, [f] { TablePropertMIClick(*f); });
    const auto update = [f, action] {
        TRVEditor *e = f->ActiveEditor();
        action->setVisible(!e->isReadOnly() && e->textCursor().currentTable() != nullptr);
    };
    QMenu *tableMenu = Frame.findChild<QMenu *>(QStringLiteral("TableSM"));
    for (QMenu *menu : {Frame.EditPM, tableMenu}) {
        if (!menu)
            continue;
        menu->addAction(action);
        QObject::connect(menu, &QMenu::aboutToShow, f, update);
    }
    update();
}
