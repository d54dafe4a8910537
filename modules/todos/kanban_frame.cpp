#include "modules/todos/kanban_frame.h"

TKanbanFrame::TKanbanFrame(QWidget *Owner) : QWidget(Owner)
{
    setObjectName(QStringLiteral("KanbanFrame1"));
}

TKanbanFrame::~TKanbanFrame() = default;
