#pragma once

// What the import and export dialogs decide, without widgets: the web address of a source, the
// source histories, the date range the import pickers open with and the result codes of the note
// and contact selections.

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The first "webcal://" (any letter case) becomes "https://".
QString WebcalToHttps(const QString &Source);
// Whether the source is fetched over the web ("http://" or "https://", any letter case).
bool IsWebSource(const QString &Source);

// An empty text is not added; an entry equal to it without regard to case moves to the top.
void AddToHistory(QStringList &History, const QString &Text);

// The pickers start at today and widen to every span's start date (a start of 0 is passed over)
// and end date.
std::pair<TDateTime, TDateTime> PickerRange(TDateTime Today,
                                            const std::vector<std::pair<TDateTime, TDateTime>> &Spans);

// The note scope as the settings store it (1 current tree, 2 selection, else all trees) and as
// ChooseNotesForExport returns it (2 all trees, 1 current tree, 0 selection).
enum TNotesScopeChoice { nscAllTrees, nscCurrentTree, nscSelected };
TNotesScopeChoice NotesScopeOfSetting(int Setting);
int NotesSettingOfScope(TNotesScopeChoice Scope);
int NotesResultOfScope(TNotesScopeChoice Scope);

// ChooseExportContacts' flags: 1 all contacts, 4 the selected ones, plus 8 with the groups.
inline constexpr int cefAll = 1;
inline constexpr int cefSelected = 4;
inline constexpr int cefGroups = 8;
int ContactExportFlags(bool Selected, bool Groups);
