#pragma once

// The state icons of list rows, as numbers in the shared item image list (-1: no icon). Every
// list that shows events, to-dos, contacts, notes or password entries asks here, so that one item
// looks the same in every window.

#include "app/core/datetime.h"

#include <QHash>
#include <QSet>

class TDB;
class TQRVLItem;

// The access state: 34 private, 3 private and read-only, 2 read-only for the current user, 15
// read-only by status but editable here, 16 a read-only child (a collapsed node warns of it);
// -1 for none and for events and to-dos of a read-only category or calendar, which show that
// instead. NoChildCheck skips the look at the children.
int AccessIconIndex(TQRVLItem *Item, bool NoChildCheck);

// Which event series end on the day of an occurrence, read together for a whole list: a view of
// a long range shows many occurrences of one series, and each would otherwise read its head's
// rule again. Meant for one pass over a list (a rebuild); a rule stored later is not seen.
class TSeriesEndDates
{
public:
    explicit TSeriesEndDates(TDB &DB) : m_db(DB) {}
    // Notes the series and the day of Item, if it is an occurrence of an event series, for the
    // next read.
    void Want(TQRVLItem *Item);
    // Whether the series headed by idHead ends on the date of Day. The first call reads for every
    // occurrence noted so far: a few series by their ids, many by the rules ending within the
    // days of the noted occurrences, in one query. A series or day not covered is read alone.
    bool EndsOn(qint64 idHead, TDateTime Day);
    // Reads of the database so far (tests); a read of many ids may take several statements.
    int Queries() const { return m_queries; }

private:
    void readWanted();
    void readByIds(const QList<qint64> &Heads);

    TDB &m_db;
    // End dates read (0: open-ended or no rule).
    QHash<qint64, TDateTime> m_ends;
    // Series whose end lies outside [m_windowFrom, m_windowTo): every rule ending within was read.
    QSet<qint64> m_endOutside;
    TDateTime m_windowFrom = 0;
    TDateTime m_windowTo = 0;
    QSet<qint64> m_wanted;
    TDateTime m_firstDay = 0;
    TDateTime m_lastDay = 0;
    int m_queries = 0;
};

// The series state of an event or to-do: 35 repeating, 42 the last occurrence (or a rule of one
// occurrence), 7 a moved occurrence; -1 for anything that does not repeat. An event's series end
// comes from Ends when given, else from the database.
int RecurrenceIconIndex(TQRVLItem *Item, TSeriesEndDates *Ends = nullptr);
