#pragma once

// Copies one Outlook item into a program item, property by property: contacts, appointments
// (calendar events), tasks (to-dos) and sticky notes. The caller owns the items, their lists and
// the write transaction, and stores the items; a rule read from the file is left in the item's
// RepeatInfo (StartDate not 0), to be stored after the item since its row hangs off the item's.

class IOutlookMessage;
class TCategoryList;
class TContact;
class TContactList;
class TDB;
class TNote;
class TTask;
class TToDo;

// Groups holds every contact group (loaded); the contact joins exactly the groups the file names,
// missing ones are made; the caller stores Groups.
void ImportOutlookContact(const IOutlookMessage &Message, TContact &Contact, TContactList &Groups);
void ImportOutlookAppointment(const IOutlookMessage &Message, TTask &Event, TCategoryList &Categories);
// A to-do that is stored already loses its stored rule when the file gives none.
void ImportOutlookTask(const IOutlookMessage &Message, TToDo &ToDo, TCategoryList &Categories, TDB &DB);
void ImportOutlookNote(const IOutlookMessage &Message, TNote &Note);

// Importance 0, 1, 2 as the program's priority -1, 0, 2.
int PriorityOfImportance(int Importance);
// A task date is kept as midnight of the date in UTC terms: the local value read back to that date.
double TaskDateFromOutlook(double Value);
