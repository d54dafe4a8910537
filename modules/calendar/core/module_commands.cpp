/*
 * Works out the answers behind the calendar window's commands from values the caller passes in,
 * without touching a window or storing anything. Each function stands alone except for small
 * helpers: the to-do range relies on the midnight test, and the drop check on the file name test.
 * Unsuitable input gives a fallback or an empty result, not an error.
 */
#include "modules/calendar/core/module_commands.h"

#include <QFileInfo>

#include <cmath>

namespace CalendarView {

namespace {

const int modCmdModeTable = 4;
const TDateTime modCmdOneHour = 1.0 / 24;
// Under a millisecond: times that went through the database carry rounding of the day fraction.
const TDateTime modCmdEpsilon = 1e-8;

// Rounds to the nearest day, so a time just before midnight passes as well as one just after.
bool modCmdAtMidnight(TDateTime D)
{
    return std::fabs(D - std::round(D)) < modCmdEpsilon;
}

} // namespace

TToDoRange NewToDoRange(int Mode, TDateTime SelectionStart, TDateTime SelectionEnd, TDateTime Now)
{
    if (Mode == modCmdModeTable || SelectionStart == 0 || SelectionEnd < SelectionStart)
        return {Now, Now + modCmdOneHour};
    TToDoRange range{SelectionStart, SelectionEnd};
    // Days 45000 to 45002 give a due date of 45001. The last condition spares an empty selection
    // at midnight, whose due date would otherwise fall a day before its start.
    if (modCmdAtMidnight(SelectionStart) && modCmdAtMidnight(SelectionEnd) && SelectionEnd > SelectionStart)
        range.Due = std::round(SelectionEnd) - 1;
    return range;
}

TAccessToggleState AccessToggleStateOf(bool HasCurrent, bool CurrentReadOnly, int Selected,
                                       bool CurrentPrivate)
{
    TAccessToggleState state;
    state.Enabled = HasCurrent && !CurrentReadOnly && Selected > 0;
    // A private item that cannot be changed therefore shows an unchecked toggle.
    state.Checked = state.Enabled && CurrentPrivate;
    return state;
}

int AccessToggleStatus(bool Checked)
{
    return Checked ? 0 : 1;
}

TConvertMenuState ConvertMenuStateOf(const TConvertMenuInput &In)
{
    TConvertMenuState state;
    state.Visible =
        In.PaneFocused ? (In.CalendarEnabled || In.NotesEnabled) : (In.ToDosEnabled || In.NotesEnabled);
    state.Enabled = state.Visible && (In.PaneFocused ? In.PaneSelection : In.Selected > 0);
    return state;
}

// For "7,9,7" and shown ids 9, 7, 0, 7 the result is 3, 0: in the order of the ids, each index
// once. An id of 0 is skipped because it would match the items that show none.
QList<int> PlanItemsForIDs(const QString &IDs, const QList<qint64> &ShownIDs)
{
    QList<int> result;
    for (const QString &text : IDs.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = text.trimmed().toLongLong(&ok);
        if (!ok || id == 0)
            continue;
        for (int i = int(ShownIDs.size()) - 1; i >= 0; --i)
            if (ShownIDs[i] == id) {
                if (!result.contains(i))
                    result << i;
                break;
            }
    }
    return result;
}

bool IsICalendarFileName(const QString &FileName)
{
    static const QStringList extensions = {QStringLiteral("ics"), QStringLiteral("ical"),
                                           QStringLiteral("ifb"), QStringLiteral("icalendar")};
    const QString name = QFileInfo(FileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A name that only starts with a dot, such as ".ics", has no extension here. The directory was
    // cut off above, so a dot in a folder name does not count.
    return dot > 0 && extensions.contains(name.mid(dot + 1).toLower());
}

QString DroppedICalendarFile(const QList<QUrl> &Urls)
{
    QStringList files;
    for (const QUrl &url : Urls)
        if (url.isLocalFile())
            files << url.toLocalFile();
    // The count is tested first, as first() needs a non-empty list.
    if (files.size() != 1 || !IsICalendarFileName(files.first()))
        return QString();
    return files.first();
}

} // namespace CalendarView
