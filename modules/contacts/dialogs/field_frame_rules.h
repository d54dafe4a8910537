#pragma once

// What the field frame and the date-field frame decide, without a display: which rows a field
// frame lays out and in which order, which of them carry a remove button, what a row's caption
// list offers, which field the add button brings back, and how a date field's yearly reminder is
// read as "days before" and written back. QtCore only; the frames call these.

#include "app/core/datetime.h"

#include <QString>

#include <vector>

// A row of a field frame as the rules see it.
struct TFieldFrameRow
{
    int ID = 0;
    int ParentID = 0; // 0 for a top-level row, else the ID of the row it sits under
    QString Caption;
    bool Shown = false;
};

// The number of shown top-level rows.
int FieldFrameVisibleCount(const std::vector<TFieldFrameRow> &Rows);
// Whether row Index is laid out: shown, and for a sub-row its parent exists and is shown.
bool FieldFrameRowLaidOut(const std::vector<TFieldFrameRow> &Rows, int Index);
// The indices of the rows laid out, top to bottom: each shown top-level row followed directly
// by its shown sub-rows, both in list order.
std::vector<int> FieldFrameLayoutOrder(const std::vector<TFieldFrameRow> &Rows);
// A remove button shows on a top-level row while more than one top-level row is shown; the last
// one cannot go, and sub-rows go with their parent.
bool FieldFrameRemoveButtonShown(const std::vector<TFieldFrameRow> &Rows, int Index, bool NoRemove);
// The add strip shows while a hidden top-level row can come back or the owner can make new ones.
// Sub-rows count for nothing here: they come and go with their parent.
bool FieldFrameAddStripShown(const std::vector<TFieldFrameRow> &Rows, bool CanAddNew);
// The caption column is as wide as the frame's for a row with a caption or a parent (sub-rows line
// up their values with the parent's), 0 for a row with neither.
int FieldFrameCaptionColumnWidth(const TFieldFrameRow &Row, int CaptionWidth);
// The entries of row Index's caption list, as row indices in list order: every hidden top-level
// row and the row itself. The frame appends the new-field entry when the owner can add fields.
std::vector<int> FieldFrameCaptionEntries(const std::vector<TFieldFrameRow> &Rows, int Index);
// The row the add button brings back: the first top-level row in list order that is not shown;
// -1 when every one shows (the owner is then asked for a new one).
int FieldFrameFirstHiddenRow(const std::vector<TFieldFrameRow> &Rows);

// The days before the anniversary of a stored reminder: its show time ReminderTime against the
// first yearly anniversary of Date that is not before that day. Whole days; 0 when either is 0.
int DateReminderDaysBefore(TDateTime Date, TDateTime ReminderTime);

// What storing a date field's reminder does, from the box, the date and days now, and those
// loaded or last stored.
struct TDateReminderStore
{
    bool SetTime = false; // the reminder's time becomes NewTime (which marks it modified)
    TDateTime NewTime = 0;
    bool OnlyIfModified = false; // nothing is written unless the reminder was modified
};
TDateReminderStore DateReminderStoreStep(bool ReminderOn, TDateTime Date, int Days, TDateTime StoredDate,
                                         int StoredDays, TDateTime ReminderTime);
