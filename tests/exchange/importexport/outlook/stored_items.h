#pragma once

// Every contact, calendar event, to-do and note of a database, loaded: what an import run left.

#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/notes.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

struct StoredItems
{
    explicit StoredItems(TDB *DB)
        : Contacts(DB, false, false, false), Events(DB, false), ToDos(DB, false), Notes(DB)
    {
        Contacts.LoadAll();
        Events.LoadAll();
        ToDos.LoadAll();
        Notes.LoadAll();
    }
    TContactList Contacts;
    TTaskList Events;
    TToDoList ToDos;
    TNoteList Notes;
};
