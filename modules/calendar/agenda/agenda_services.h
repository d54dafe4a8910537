#pragma once

// What the agenda pane needs of windows above it; program/ fills the members.

#include "app/core/datetime.h"

#include <QString>

#include <functional>

class QWidget;

// The to-do pane beside the Today view's agenda; filled by the to-do pane's owner.
struct TAgendaToDoPaneServices
{
    // The Today view's to-do pane selects the listed ids (a comma list, the focused first).
    std::function<void(const QString &IDs)> SelectToDos;
    // The to-do pane that owns the dragged list schedules its focused to-do on Date.
    std::function<void(QWidget *SourceList, TDateTime Date)> MoveFocusedToDoToDate;
};
TAgendaToDoPaneServices &AgendaToDoPaneServices();
