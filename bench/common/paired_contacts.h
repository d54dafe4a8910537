#pragma once

// The stored contacts the contact import benchmarks pair against: contact k is named after the
// k-th row or card their Python scripts write (first name "<name> k", a last name, a company), so
// that every stored contact finds its pair.

class TDB;

void StorePairedContacts(TDB &DB, int Count);
