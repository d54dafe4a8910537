#pragma once

// The calendars or to-do lists of a database as the selection combo boxes read them.

#include <memory>

class TContainerSource;
class TDB;

std::unique_ptr<TContainerSource> MakeDatabaseContainers(TDB &DB, bool ToDoLists);
