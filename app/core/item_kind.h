#pragma once

// The kinds of stored items, one enumeration for every layer: start-up asks whether a kind's
// module is enabled, the item model writes the number into ids and item URLs.

#include <QtGlobal>

// The numbers are stored in the database, written into ids and item URLs and used as bit numbers of
// TItemTypes: never renumber.
enum TItemType : quint8 {
    itContact = 0,
    itContGroup = 1,
    itNote = 2,
    itTask = 3,
    itToDo = 4,
    itAttachment = 5,
    itNoteTab = 6,
    itMessage = 7,
    itMailFolder = 8,
    itMailAccount = 9,
    itPassEntry = 10,
    itPassGroup = 11,
    itNoteTree = 12,
    itToDoList = 13,
    itMailIdentity = 14,
    itSMTPServer = 15,
    itAnchor = 16,
    itCalendar = 17,
};
inline constexpr int ItemTypeCount = 18;
