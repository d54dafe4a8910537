#pragma once

// One import run over an Outlook data file: contacts, calendar events in a date range, to-dos,
// notes and mail from every folder of the file into the open database. The whole run is one write
// transaction: a cancel in the progress window or a failure leaves nothing of it in the database.
// UI thread, synchronous, with the progress window for status and cancel.

#include "app/core/datetime.h"

#include <QString>

class IOutlookStore;
class TDB;

// The kinds of a run, as bits of the program's item types.
enum : int {
    OutlookContacts = 0x01,
    OutlookNotes = 0x04,
    OutlookEvents = 0x08,
    OutlookToDos = 0x10,
    OutlookMail = 0x80,
};

// True when the run completed, false when it was cancelled (nothing stored). Failures raise after
// the rollback: EOutlookFileError naming the file (text 1737 when it does not exist) or a database
// error. Only events overlapping FromDate..ToDate are taken; mail goes into the account idAccount.
bool RunOutlookImport(const QString &FileName, TDB &DB, int Flags, TDateTime FromDate, TDateTime ToDate,
                      qint32 idAccount = 0);
bool RunOutlookImport(const IOutlookStore &Store, TDB &DB, int Flags, TDateTime FromDate, TDateTime ToDate,
                      qint32 idAccount = 0);
