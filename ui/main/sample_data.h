#pragma once

// The example items a first start writes into its new database, so that every module shows
// something: a contact, two contact groups, two notes, nine events of today (one repeating) and
// three to-dos. Every text comes from the language tables, so they appear in the user's language.

class TDB;

// Failures propagate; each list is stored in its own write transactions.
void CreateSampleData(TDB &Db);
