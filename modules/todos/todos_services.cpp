/*
 * Hands every caller the same TToDosServices object, built on first use.
 */
#include "modules/todos/todos_services.h"

TToDosServices &ToDosServices()
{
    static TToDosServices services;
    return services;
}
