#pragma once

// Kinds of calendar, as stored: one definition for the item model and the widgets that list them.

#include <QtGlobal>

enum TCalendarType : quint8 { ctTasks, ctBirthdays, ctToDos, ctSubscription };
