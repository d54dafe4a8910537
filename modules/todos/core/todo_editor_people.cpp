/*
 * Owes a removed participant a notice only when both facts hold.
 */
#include "modules/todos/core/todo_editor_people.h"

namespace ToDoEditor {

bool RemovalOwesNotice(bool ToDoStored, bool InviteSent)
{
    return ToDoStored && InviteSent;
}

} // namespace ToDoEditor
