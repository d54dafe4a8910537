#include "modules/todos/todo_row_delegate.h"

#include "app/widgets/tree_model.h"
#include "modules/todos/core/todo_date_sections.h"

#include <QPainter>

TToDoRowDelegate::TToDoRowDelegate(TToDosForm *Form, QObject *Parent) : TTreeRowDelegate(Parent), FForm(Form)
{
}

void TToDoRowDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                             const QModelIndex &Index) const
{
    auto *model = qobject_cast<const TTreeModel *>(Index.model());
    const TTreeNode *node = model ? model->nodeOf(Index) : nullptr;
    if (node && ToDos::ToDoRowIsSection(node->kind)) {
        if (Index.column() != 0)
            return;
        Painter->save();
        QFont font = Option.font;
        font.setBold(true);
        Painter->setFont(font);
        Painter->setPen(Option.palette.color(QPalette::Text));
        Painter->drawText(Option.rect.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          Index.data(Qt::DisplayRole).toString());
        Painter->restore();
        return;
    }
    TTreeRowDelegate::paint(Painter, Option, Index);
}
