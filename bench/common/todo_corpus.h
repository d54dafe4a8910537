#pragma once

// The to-dos the to-do window benchmarks share: 200 lists of 100 to-dos. In each list 50 to-dos
// stand on their own, then five families of ten (a to-do, three sub-to-dos, two below each of
// those). Every second to-do has a due date (some with a time of day, some with a start date too)
// within two months back and ten ahead; one in seven is completed. Each title starts with one of a
// few words that begin with different letters, so the first word alone orders titles by title.

#include <QString>

class TBenchDatabase;
class TDB;

namespace ToDoCorpus {

inline constexpr int ListCount = 200;
inline constexpr int ToDosPerList = 100;
inline constexpr int ToDoCount = ListCount * ToDosPerList;

// What the database holds, as the benchmarks print it.
struct TCounts
{
    int ToDos = 0;
    int WithSubToDos = 0;
    int Dated = 0;
    int Completed = 0;
    int Tracked = 0; // progress tracked, not completed
    int Lists = 0;
    double MadeSeconds = 0;
};

// Stores the corpus in one transaction, each kind of row by one prepared statement, and counts it.
// Tracked: about one in six of the open to-dos tracks its progress, between 0 and 90 percent.
TCounts Make(TDB &Db, bool Tracked);

// The seconds isql-fb takes for one run of the to-do window's load select (ordered by OrderBy
// unless empty): Rounds runs in one session, after one run in a session of its own that warms the
// engine as the window's warm-up open does.
double IsqlLoadSeconds(const TBenchDatabase &Bench, const QString &OrderBy, int Rounds);

} // namespace ToDoCorpus
