#pragma once

// The state icons of list rows, as numbers in the shared item image list (-1: no icon). Every
// list that shows events, to-dos, contacts, notes or password entries asks here, so that one item
// looks the same in every window.

class TQRVLItem;

// The access state: 34 private, 3 private and read-only, 2 read-only for the current user, 15
// read-only by status but editable here, 16 a read-only child (a collapsed node warns of it);
// -1 for none and for events and to-dos of a read-only category or calendar, which show that
// instead. NoChildCheck skips the look at the children.
int AccessIconIndex(TQRVLItem *Item, bool NoChildCheck);
// The series state of an event or to-do: 35 repeating, 42 the last occurrence (or a rule of one
// occurrence), 7 a moved occurrence; -1 for anything that does not repeat.
int RecurrenceIconIndex(TQRVLItem *Item);
