#pragma once

// Item kinds and item ids. Every stored object belongs to one kind, and the kind is written into its
// id, so code that only holds an id (a link, an item URL, a trash row) can tell what it names.
//
// Ids are drawn from one process-wide 64-bit generator that is safe to use from any thread.

#include "app/core/datetime.h"
#include "app/core/item_kind.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// A set of kinds: bit n stands for kind n.
class TItemTypes
{
public:
    constexpr TItemTypes() = default;
    constexpr TItemTypes(std::initializer_list<TItemType> types)
    {
        for (TItemType t : types)
            m_bits |= 1u << t;
    }
    constexpr bool contains(TItemType t) const { return (m_bits >> t) & 1u; }
    constexpr void insert(TItemType t) { m_bits |= 1u << t; }
    constexpr void remove(TItemType t) { m_bits &= ~(1u << t); }
    constexpr quint32 bits() const { return m_bits; }
    constexpr bool operator==(const TItemTypes &) const = default;

private:
    quint32 m_bits = 0;
};

// Kinds whose ids are positive 32-bit values (they live in INTEGER columns).
inline constexpr TItemTypes ShortIDItemTypes{itMailFolder, itNoteTree, itToDoList, itAnchor, itCalendar};
// Kinds that keep a per-user position among their siblings.
inline constexpr TItemTypes IndexedItemTypes{itContGroup, itNote,     itToDo,     itNoteTab, itMailFolder,
                                             itPassGroup, itNoteTree, itToDoList, itCalendar};
// Kinds that form trees within one list (children follow their parent to the trash).
inline constexpr TItemTypes TreeItemTypes{itContGroup, itNote, itToDo, itMailFolder, itPassGroup};

// The tag-bearing kinds of module entry Module (0 all, 1 calendar, 2 to-dos, 3 notes, 4 contacts, 5 mail,
// 6 passwords); all kinds for numbers outside the table.
TItemTypes ModuleItemTypes(int Module);

// Module windows: 0 Today, 1 calendar, 2 to-dos, 3 notes, 4 contacts, 5 mail, 6 passwords, 7 trash.
// The module of each kind; -1 for attachments, which belong to no module.
extern const int ItemKindModules[ItemTypeCount];

// Per-kind names, indexed by kind; an empty text where the kind has none.
extern const char *const ItemTypeURLWords[ItemTypeCount];
extern const char *const ItemEditViews[ItemTypeCount];
extern const char *const ItemIDFields[ItemTypeCount];
extern const char *const ItemParentFields[ItemTypeCount];
extern const char *const ItemHistViews[ItemTypeCount];
extern const char *const ItemSubjectFields[ItemTypeCount];
extern const char *const ItemInfoViews[ItemTypeCount];
// What a kind's list reads: the view (with alias) and the columns in the order its row reader
// expects, and the same columns of a stored version from the kind's history view.
extern const char *const ItemFullViews[ItemTypeCount];
extern const char *const ItemLoadFields[ItemTypeCount];
extern const char *const ItemHistLoadFields[ItemTypeCount];

// The generator. SeedRandom64 (from the system's entropy) is called at start-up by the program's
// install of the item model; the explicit form is for tests.
void SeedRandom64();
void SeedRandom64(quint64 state);
quint64 Random64State();
// A fraction in [0, 1): never 1.0, so RandomBelow(N) stays below N.
double NextRandomFraction();
qint64 RandomBelow(quint64 N);
qint32 RandomPositiveInt();   // 0 .. 2^31-1
qint64 RandomPositiveInt64(); // 0 .. 2^63-1
// A random value from Minimum to 2^31-1 (Minimum must be below 2^31). One routine with the
// database layer, which draws its database ids with it and defines it.
int RandomIntNotBelow(int Minimum);

// A new id of the kind's form: kind in the top byte and 56 bits that follow the kind's previous id
// from a random start drawn after each seed, or for the short-id kinds a positive 32-bit value with
// the kind in bits 24..31 and 24 random bits.
qint64 NewItemID(TItemType ItemType);
// The kind written in an id; 0 (itContact) when none can be read.
TItemType ItemTypeOfID(qint64 ID);
bool IsShortIDItemType(TItemType ItemType);

// Sort key of mixed-kind lists: the module's position in the user's module order times 100, plus
// the kind. Attachments come after every module.
int ItemKindSortIndex(qint64 ID);

// The entries of NewList (comma text) that OldList lacks, in NewList's order, joined by ",".
QString CommaListDifference(const QString &OldList, const QString &NewList);
// Comma text: entries separated by commas or blanks; double quotes group an entry holding them,
// and a doubled quote inside stands for one.
QStringList SplitCommaText(const QString &Text);
// The quoted entry that opens at Pos (a double quote there): its text with each doubled quote read
// as one; Pos moves past the closing quote (to the end when there is none).
QString ReadQuotedEntry(const QString &Text, qsizetype &Pos);

// Contact dates: year 1900 stands for a day and month without year; 0 for no date.
QString ContactDateToText(TDateTime Value);
TDateTime TextToContactDate(const QString &Text);
// The short date format without its year and without a separator left over at either end.
QString DayMonthFormat();

// The current local time; change and creation stamps of items.
TDateTime NowDateTime();
// The local time of a moment given in milliseconds since 1970-01-01 UTC, as NowDateTime takes it.
// The zone's offset is looked up once per second of UTC time per thread, not on every call.
TDateTime LocalDateTimeOfUTC(qint64 MSecsSinceEpoch);

// Set by database event alerts, read and cleared by the caches that rebuild on them.
void HandleItemDBEvent(const QString &EventName);
// Counts the calls of HandleItemDBEvent: a cache that keeps rows reads them again once it moved.
quint64 ItemDBEventSerial();
bool ContactDatesDirty();
void SetContactDatesDirty(bool Value);
bool TaskCountsDirty();
void SetTaskCountsDirty(bool Value);
