#pragma once

// What a to-do reads as in a column filter: the text by which the column's drop-down lists it and
// its filter lines match it, for the columns whose shown text would not do (pictures, dates with
// their time, multi-line notes). Language tables, so user-interface thread.

#include <QString>

#include <functional>

class TToDo;

namespace ToDos {

// ViewText gives the view's own column text of the to-do for a field.
QString ToDoColumnFilterValue(const TToDo &ToDo, qint32 FieldID,
                              const std::function<QString(qint32 FieldID)> &ViewText);
// Date columns list dates: the start, due, creation, change and completion columns and custom
// fields of the date kind.
bool ToDoColumnIsDate(qint32 FieldID, bool CustomDateField);

} // namespace ToDos
