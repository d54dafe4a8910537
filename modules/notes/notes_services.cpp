/*
 * Keeps the one services object, created on first use and shared by all callers.
 */
#include "modules/notes/notes_services.h"

TNotesServices &NotesServices()
{
    static TNotesServices services;
    return services;
}
