#pragma once

// The address book the contacts window benchmarks share: 50,000 contacts with 30 fields filled
// (names, phones, e-mail addresses, a home and a business address, company, job, dates, web pages,
// a note), one in twenty with a 1024×1024 JPEG photo cropped to its whole square, and 500 contact
// groups (100 at the top, four below each) holding every contact once and every third a second
// time. Every text is a function of the contact's index alone, so a benchmark can ask what contact
// k holds without reading it back. Stored through the item model in batches that commit together.

#include <QList>
#include <QString>
#include <QStringList>

class TDB;

namespace ContactsCorpus {

inline constexpr int ContactCount = 50000;
inline constexpr int GroupCount = 500;
inline constexpr int TopGroupCount = 100; // each with four groups below it
inline constexpr int PictureEvery = 20;   // contacts 0, 20, 40, ... have a photo
inline constexpr int PictureSide = 1024;

// The 30 contact fields every contact fills, in this order (ContactTexts gives the values so).
QList<qint32> FilledFields();
// The values of contact Index (0 to ContactCount - 1), one per FilledFields entry; dates as
// MM/DD/YYYY, the note in one line.
QStringList ContactTexts(int Index);
bool HasPicture(int Index);
// The photo every picture contact holds: one generated picture encoded once as JPEG.
QByteArray PictureFile();

// What the database holds, as the benchmarks print it.
struct TCounts
{
    int Contacts = 0;
    int Pictures = 0;
    qint64 PictureBytes = 0; // the size of one stored photo file
    int Groups = 0;
    int Memberships = 0;
    double MadeSeconds = 0;
};

// Stores the corpus in a new database (its contact field definitions as the schema made them).
TCounts Make(TDB &Db);
// Make, then a line on standard output with what the database holds, its page size and whether
// writes are forced; ends the program (exit 1, the message led by Bench) when a contact is missing.
TCounts MakeReported(TDB &Db, const char *Bench);

// The settings the contacts window benchmarks open the window with: the defaults, the layout
// SplitMode (Settings::Contacts.VerticalSplit2), the find box searching all fields, and the
// contact view's sort by last name stored, as a user's choice made before the window opens.
void PrepareContactsWindow(TDB &Db, int SplitMode);

} // namespace ContactsCorpus
