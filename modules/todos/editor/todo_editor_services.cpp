/*
 * Holds the one shared service table, created empty on first use.
 */
#include "modules/todos/editor/todo_editor_services.h"

TToDoEditorServices &ToDoEditorServices()
{
    static TToDoEditorServices services;
    return services;
}
