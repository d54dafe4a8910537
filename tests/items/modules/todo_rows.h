#pragma once

// A to-do list of the first account and a to-do in it, stored as the tests of the windows that list
// to-dos need them.

#include "app/core/datetime.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

class TDB;

inline qint64 AddTestToDoList(TDB &DB, const QString &Name)
{
    TToDoListInfoList lists(&DB);
    TTreeInfo *info = lists.AddNew();
    info->SetName(Name);
    info->SetidAccount(1);
    info->Store(false);
    return info->idTree();
}

// Due 0: no due date.
inline qint64 AddTestToDo(TDB &DB, qint64 List, const QString &Title, TDateTime Due = 0)
{
    TToDoList list(&DB, false);
    TToDo *toDo = list.AddNew();
    toDo->SetTitle(Title);
    toDo->SetidList(qint32(List));
    if (Due != 0)
        toDo->SetEndTime(Due);
    toDo->Store(false);
    return toDo->idItem();
}
