/*
 * Keeps the list of visited notes and its position in step, so that Index still points at the
 * shown note when entries before it go. Recording and parsing both end in TrimNavHistory, which
 * counts from Index and so needs it set first. NavHistoryText and ParseNavHistory are a pair, and
 * the parser repairs a damaged text instead of rejecting it.
 */
#include "modules/notes/core/note_history_rules.h"

#include <algorithm>

namespace Notes {

bool RecordNavHistory(TNavHistory &History, const QString &NoteID)
{
    if (History.Index < 0 || History.Index >= History.Entries.size()) {
        History.Entries = {NoteID};
        History.Index = 0;
        return true;
    }
    if (History.Entries.at(History.Index) == NoteID)
        return false;
    // With entries 4, 7, 9 and Index 1, showing 5 drops 9 and gives 4, 7, 5 with Index 2.
    History.Entries.erase(History.Entries.begin() + History.Index + 1, History.Entries.end());
    History.Entries << NoteID;
    History.Index = int(History.Entries.size()) - 1;
    TrimNavHistory(History);
    return true;
}

void TrimNavHistory(TNavHistory &History)
{
    // The front is cut first because the cut at the back counts from the shifted Index: Index 35
    // drops 5 entries and becomes 30, so at most 61 entries stay.
    if (History.Index > NavHistorySide) {
        const int drop = History.Index - NavHistorySide;
        History.Entries.erase(History.Entries.begin(), History.Entries.begin() + drop);
        History.Index -= drop;
    }
    const int keep = History.Index + NavHistorySide + 1;
    if (History.Entries.size() > keep)
        History.Entries.erase(History.Entries.begin() + keep, History.Entries.end());
}

void PurgeNavHistory(TNavHistory &History, const std::function<bool(const QString &ID)> &Exists)
{
    // Going backwards, a removal shifts only entries that were already checked.
    for (int i = int(History.Entries.size()) - 1; i >= 0; --i) {
        if (Exists(History.Entries.at(i)))
            continue;
        History.Entries.removeAt(i);
        if (History.Index >= i)
            --History.Index;
    }
}

TNavHistory ClearedNavHistory(qint64 FocusedNoteID)
{
    TNavHistory cleared;
    if (FocusedNoteID != 0) {
        cleared.Entries = {QString::number(FocusedNoteID)};
        cleared.Index = 0;
    }
    return cleared;
}

QString NavHistoryText(const TNavHistory &History)
{
    if (History.Entries.size() < 2)
        return {};
    const QString lineEnd = QStringLiteral("\r\n");
    return QString::number(History.Index) + lineEnd + History.Entries.join(lineEnd) + lineEnd;
}

TNavHistory ParseNavHistory(const QString &Stored)
{
    QStringList lines = Stored.split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    // The last line end leaves an empty part after the split. An empty text ends up with no lines
    // here and gives an empty history.
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    TNavHistory history;
    if (lines.isEmpty())
        return history;
    bool positionRead = false;
    int position = lines.takeFirst().trimmed().toInt(&positionRead);
    const int storedPosition = position;
    for (int line = 0; line < lines.size(); ++line) {
        bool isID = false;
        const qint64 id = lines.at(line).trimmed().toLongLong(&isID);
        if (isID && id > 0)
            history.Entries << QString::number(id);
        else if (line <= storedPosition)
            --position; // as when a note of the history is purged
    }
    if (history.Entries.isEmpty())
        return history;
    const int last = int(history.Entries.size()) - 1;
    // Dropping the current first line takes position 0 to -1, which the clamp brings back to 0.
    history.Index = positionRead ? std::clamp(position, 0, last) : last;
    TrimNavHistory(history);
    return history;
}

} // namespace Notes
