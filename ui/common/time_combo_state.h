#pragma once

// What the time field does with keys, typed digits and clicks in its drop-down, kept apart from the
// widgets so that it can be driven as a table. The field shows a time section by section (hours,
// minutes, AM/PM) and never takes free typing; with a None caption it may also be empty (no time).

#include "app/core/datetime.h"

#include <QRect>
#include <QString>
#include <QVector>

#include <functional>

// The text format of the field: the short time format without its seconds.
struct TTimeFieldFormat
{
    QString Format; // letters h/hh/H/HH, m/mm, "AMPM" (or "tt"); anything else is copied
    QString AMString = QStringLiteral("AM");
    QString PMString = QStringLiteral("PM");
    QChar TimeSeparator = u':';
    bool TwelveHour = false;
};

// Removes the seconds (separator + "ss", else separator + "s") and notes a 12-hour format.
TTimeFieldFormat MakeTimeFieldFormat(const QString &shortTimeFormat, QChar separator, const QString &am,
                                     const QString &pm);
// The format built from the program's DateTimeFormats.
TTimeFieldFormat ProgramTimeFieldFormat();
QString FormatTimeField(const TTimeFieldFormat &format, int hour, int minute);

enum class TTimeKey { Backspace, Delete, Enter, Escape, Home, End, Left, Right, Up, Down, A, P, Other };

// The whole state of one time field: the selector's hour and minute, the text, the section the
// keys act on, whether the drop-down shows and whether the field has the focus.
class TTimeComboState
{
public:
    TTimeFieldFormat TimeFormat;
    QString NoneString;
    // Set by the widget: the field has the focus, the caret position (characters before it).
    bool Focused = false;
    int Caret = 0;

    // Called when the drop-down should open or close, and when a change is reported.
    std::function<void(bool show)> OnShowSelector;
    std::function<void()> OnChange;
    // Called after the text or the selected section changed.
    std::function<void()> OnTextChanged;

    int Hour() const { return m_hour; }
    int Minute() const { return m_minute; }
    const QString &Text() const { return m_text; }
    bool HasTime() const { return !m_text.isEmpty(); }
    int Section() const { return m_section; }
    bool NewEntry() const { return m_newEntry; }
    bool SelectorShown() const { return m_selectorShown; }
    bool ChangePending() const { return m_changePending; }
    // The selected part of the text (start, length); length 0 when nothing is selected.
    int SelStart() const { return m_selStart; }
    int SelLength() const { return m_selLength; }
    // The whole text is selected (Ctrl+A, or a selection made with the mouse): a digit typed now
    // starts the time afresh, hours first.
    bool AllSelected() const { return m_allSelected; }
    void SelectAll();

    TDateTime Time() const;
    void SetTime(TDateTime value);
    void ClearTime();

    // The selector's setters: every change of hour or minute passes through them.
    void SetHour(int value);
    void SetMinute(int value);

    // The text in the current format; selects the current section.
    void UpdateFormat();
    int GetSection();
    void SetSection(int section);
    void SelectSection();
    int LastSection() const { return TimeFormat.TwelveHour ? 3 : 2; }

    // A key-down; true when consumed (all but F4, which the widget passes as Other+false).
    bool KeyDown(TTimeKey key);
    // A typed character; every character is consumed.
    void KeyChar(QChar ch);

    void SetSelectorShown(bool shown);
    void FocusGained();
    void FocusLost();
    // Reports a change that waits for the focus to leave now (a window storing on Enter).
    void ReportPendingChange();
    // After a left click in the text that did not select all of it: the section under the caret.
    void ClickedAt(int caret);
    // The selector's None button: no time.
    void ChooseNone();

private:
    void setText(const QString &text);
    void hourChanged();
    void minuteChanged();
    void stepHour(int delta);
    void stepMinute(int delta);
    void toggleAMPM();

    TDateTime m_time = 0;
    int m_hour = 0;
    int m_minute = 0;
    QString m_text;
    int m_section = 0;
    bool m_newEntry = false;
    bool m_selectorShown = false;
    bool m_changePending = false;
    bool m_settingTime = false;
    bool m_allSelected = false;
    // The hours moved on to the minutes by themselves: a separator typed next is the one passed.
    bool m_autoAdvanced = false;
    int m_selStart = 0;
    int m_selLength = 0;
};

// Where the drop-down's parts lie, in design pixels (96 DPI). labelWidth is L: the wider caption
// plus 18; the button widths are their captions' text widths, 0 for a hidden button.
struct TTimeSelectorLayout
{
    int Width = 0;
    int Height = 0;
    QVector<QRect> HourCells;   // index = hour in 24-hour format, i (0 labelled 12) in 12-hour format
    QVector<QRect> MinuteCells; // index = minute / 5
    QRect AMArea, PMArea;       // empty in 24-hour format
    QRect NoneButton, NowButton, OKButton;
};
TTimeSelectorLayout LayoutTimeSelector(int labelWidth, bool twelveHour, int noneTextWidth, int nowTextWidth,
                                       int okTextWidth);
// The label of an hour cell.
QString HourCellLabel(int cell, bool twelveHour);

enum class TSelectorHitKind { Nothing, Hour, Minute, AM, PM, NoneButton, NowButton, OKButton };
struct TSelectorHit
{
    TSelectorHitKind Kind = TSelectorHitKind::Nothing;
    int Index = 0;
};
TSelectorHit HitTestTimeSelector(const TTimeSelectorLayout &layout, QPoint point);
// A press in the drop-down: changes the hour or minute; true when the drop-down should close.
// now is the current local time (hour, minute) for the Now button.
bool ApplySelectorHit(TTimeComboState &state, const TSelectorHit &hit, int nowHour, int nowMinute);
