#pragma once

// Two small in-memory histories that the exception report prints: the last 20 activity lines and
// the last 10 distinct places of keyboard focus, each line stamped with the time of day. They are
// meant for the user-interface thread but are guarded, so a worker may add a line as well.

#include <QString>
#include <QTime>

#include <functional>

class QObject;

// "hh:nn:ss.zzz  " (two blanks at the end), ":" being the time separator of the user's locale.
// Log files, these histories and the exception report stamp their lines with it.
QString LogTimeStamp(const QTime &time = QTime::currentTime());

// Records a line of activity; only the newest 20 are kept.
void AddLogLine(const QString &text);
// The activity lines, newest first, joined by CR LF; empty when nothing was recorded.
QString RecentLogLines();

// The names of the control and its parents (the object name, or the class name when it has none),
// outermost first, joined by single blanks.
QString FocusPath(const QObject *control);
// Gives the control that has the keyboard focus, or nullptr; the user-interface layer fills it.
using ActiveControlFn = std::function<QObject *()>;
extern ActiveControlFn ActiveControl;
// Adds the current focus path unless it is empty or equals the newest entry; keeps 10 entries.
void RecordFocusHistory();
// Starts / stops recording the focus every 500 milliseconds on the calling thread's event loop;
// both on the user-interface thread, the stop before the application object goes away.
void StartFocusHistory();
void StopFocusHistory();
// Records the focus once more, then returns the focus history like RecentLogLines.
QString ActiveControlHistory();

// Empties both histories (program end, tests).
void ClearLogHistories();
