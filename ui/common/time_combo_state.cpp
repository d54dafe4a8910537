/*
 * Holds an hour and a minute, turns them into text and edits them section by section, where
 * section 1 is the hours, 2 the minutes, 3 AM/PM and 0 none. Keys and clicks that change the time
 * go through SetHour or SetMinute, which rebuild the text, move the section and pass the result to
 * SetTime. SetTime reports at once without the focus and otherwise leaves a pending change for
 * FocusLost or ReportPendingChange. The functions at the end compute the drop-down's geometry,
 * find what lies under a point and apply that choice to the state.
 */
#include "ui/common/time_combo_state.h"

#include "app/start/environment.h"

#include <algorithm>
#include <cmath>

TTimeFieldFormat MakeTimeFieldFormat(const QString &shortTimeFormat, QChar separator, const QString &am,
                                     const QString &pm)
{
    TTimeFieldFormat f;
    f.AMString = am;
    f.PMString = pm;
    f.TimeSeparator = separator;
    f.Format = shortTimeFormat;
    const QString withSS = QString(separator) + QStringLiteral("ss");
    const QString withS = QString(separator) + u's';
    // The two-letter form is tried first, since taking :s out of h:mm:ss would leave a stray s.
    // From h:mm:ss AMPM this makes h:mm AMPM.
    if (f.Format.contains(withSS))
        f.Format.remove(withSS);
    else
        f.Format.remove(withS);
    f.TwelveHour = f.Format.contains(QStringLiteral("AMPM"), Qt::CaseInsensitive) ||
                   f.Format.contains(QStringLiteral("tt"));
    return f;
}

TTimeFieldFormat ProgramTimeFieldFormat()
{
    const TDateTimeFormats &d = DateTimeFormats;
    return MakeTimeFieldFormat(d.ShortTimeFormat, d.TimeSeparator, d.TimeAMString, d.TimePMString);
}

// Walks the pattern once, consuming a run or a literal at each turn. For five past midnight h:mm
// tt gives 12:05 and the AM string, hh:mm gives 00:05.
QString FormatTimeField(const TTimeFieldFormat &format, int hour, int minute)
{
    const QString &f = format.Format;
    QString out;
    int i = 0;
    auto runOf = [&](QChar c) {
        int n = 0;
        while (i + n < f.size() && f[i + n] == c)
            ++n;
        return n;
    };
    while (i < f.size()) {
        const QChar c = f[i];
        if (f.mid(i, 4).compare(QStringLiteral("AMPM"), Qt::CaseInsensitive) == 0) {
            out += hour < 12 ? format.AMString : format.PMString;
            i += 4;
        } else if (f.mid(i, 2) == QStringLiteral("tt")) {
            out += hour < 12 ? format.AMString : format.PMString;
            i += 2;
        } else if (c == u'h' || c == u'H') {
            const int n = runOf(c);
            int h = hour;
            if (format.TwelveHour) {
                h = hour % 12;
                if (h == 0)
                    h = 12;
            }
            out += n >= 2 ? QStringLiteral("%1").arg(h, 2, 10, QChar(u'0')) : QString::number(h);
            i += n;
        } else if (c == u'm' || c == u'n') {
            const int n = runOf(c);
            out += n >= 2 ? QStringLiteral("%1").arg(minute, 2, 10, QChar(u'0')) : QString::number(minute);
            i += n;
        } else if (c == u'\'' || c == u'"') {
            // Without a closing quote the rest of the pattern is literal, and i ends past the
            // size, which stops the loop.
            const int end = f.indexOf(c, i + 1);
            const int stop = end < 0 ? f.size() : end;
            out += f.mid(i + 1, stop - i - 1);
            i = stop + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

TDateTime TTimeComboState::Time() const
{
    // The day comes from m_time and the time of day from the two fields, so editing the hour keeps
    // the date.
    return std::floor(m_time) + (m_hour * 60 + m_minute) / qrvl::MinutesPerDay;
}

void TTimeComboState::SetTime(TDateTime value)
{
    if (value == m_time)
        return;
    m_time = value;
    // The setters call back into this one; the change is reported once, below.
    const bool outer = !m_settingTime;
    // With this set, hourChanged and minuteChanged do not pass the time on; otherwise going from
    // 8:10 to 9:45 would store 9:10 on the way.
    m_settingTime = true;
    // Rounding absorbs floating-point error: 510 minutes may come back as 509.9999 and must stay
    // 8:30. The remainder folds 1440, from a fraction just under 1, to 0 instead of hour 24.
    const int minutes =
        static_cast<int>(std::lround((value - std::floor(value)) * qrvl::MinutesPerDay)) % 1440;
    SetHour(minutes / 60);
    SetMinute(minutes % 60);
    if (!outer)
        return;
    m_settingTime = false;
    if (Focused) {
        m_changePending = true;
    } else {
        m_changePending = false;
        if (OnChange)
            OnChange();
    }
}

void TTimeComboState::ClearTime()
{
    m_hour = 0;
    m_minute = 0;
    SetTime(0);
    // Last, because SetTime may fill a blank field again through the setters.
    setText(QString());
}

void TTimeComboState::SetHour(int value)
{
    value = std::clamp(value, 0, 23);
    // A blank field goes on even with an equal value, so that SetHour(0) turns it into a shown
    // midnight.
    if (value == m_hour && HasTime())
        return;
    m_hour = value;
    hourChanged();
}

void TTimeComboState::SetMinute(int value)
{
    value = std::clamp(value, 0, 59);
    if (value == m_minute && HasTime())
        return;
    m_minute = value;
    minuteChanged();
}

void TTimeComboState::hourChanged()
{
    UpdateFormat();
    SetSection(1);
    if (!m_settingTime)
        SetTime(Time());
}

void TTimeComboState::minuteChanged()
{
    UpdateFormat();
    SetSection(2);
    if (!m_settingTime)
        SetTime(Time());
}

void TTimeComboState::setText(const QString &text)
{
    m_text = text;
    if (text.isEmpty())
        m_selStart = m_selLength = 0;
    if (OnTextChanged)
        OnTextChanged();
}

void TTimeComboState::UpdateFormat()
{
    m_text = FormatTimeField(TimeFormat, m_hour, m_minute);
    SelectSection();
    if (OnTextChanged)
        OnTextChanged();
}

int TTimeComboState::GetSection()
{
    if (!m_selectorShown && !Focused) {
        m_section = 0;
        return 0;
    }
    if (m_section != 0)
        return m_section;
    // Both positions are one past the character found. In 14:19 the separator gives 3, so a caret
    // up to 3 means hours and 4 or 5 minutes; in 2:30 PM the blank gives 5, so 6 or 7 means AM/PM.
    const int sep = m_text.indexOf(TimeFormat.TimeSeparator) + 1;
    int s = sep > 0 && sep < Caret ? 2 : 1;
    const int blank = m_text.indexOf(u' ') + 1;
    if (blank > 0 && blank < Caret)
        s = 3;
    m_section = s;
    m_newEntry = true;
    return s;
}

void TTimeComboState::SetSection(int section)
{
    if (!m_selectorShown && !Focused)
        section = 0;
    else if (section < 1)
        section = LastSection();
    else if (section > LastSection())
        section = 1;
    // Staying in a section leaves m_newEntry alone; moving sets it, so the next digit starts a new
    // number.
    if (section == m_section)
        return;
    m_section = section;
    m_newEntry = true;
    SelectSection();
    if (OnTextChanged)
        OnTextChanged();
}

void TTimeComboState::SelectSection()
{
    m_allSelected = false;
    if (m_text.isEmpty())
        return;
    const int sep = m_text.indexOf(TimeFormat.TimeSeparator);
    switch (m_section) {
    case 1:
        m_selStart = 0;
        m_selLength = sep < 0 ? 0 : sep;
        break;
    case 2:
        m_selStart = sep + 1;
        m_selLength = sep < 0 ? 0 : 2;
        break;
    case 3: {
        const int blank = m_text.indexOf(u' ');
        m_selStart = blank + 1;
        m_selLength = blank < 0 ? 0 : int(m_text.size()) - blank - 1;
        break;
    }
    default:
        m_selStart = m_selLength = 0;
    }
}

void TTimeComboState::stepHour(int delta)
{
    int h = m_hour + delta;
    // With None on offer in the open drop-down, blank lies between 23 and 0: one step past either
    // end clears the field, and the next goes on from there. Otherwise the hours wrap directly.
    if (h > 23 || h < 0) {
        if (!NoneString.isEmpty() && m_selectorShown) {
            ChooseNone();
            return;
        }
        h = h > 23 ? 0 : 23;
    }
    SetHour(h);
}

void TTimeComboState::stepMinute(int delta)
{
    int m;
    // With the drop-down open, steps go to the five-minute cells: from 17 up to 20 or down to 15,
    // from 55 up to 0. Closed, they go minute by minute, 0 down to 59. The hour does not change.
    if (m_selectorShown)
        m = delta > 0 ? (m_minute >= 55 ? 0 : (m_minute / 5 + 1) * 5)
                      : (m_minute < 5 ? 55 : ((m_minute - 1) / 5) * 5);
    else
        m = (m_minute + delta + 60) % 60;
    SetMinute(m);
}

void TTimeComboState::toggleAMPM()
{
    SetHour(m_hour >= 12 ? m_hour - 12 : m_hour + 12);
    SetSection(3);
}

void TTimeComboState::ChooseNone()
{
    // The setters keep the day in the stored time, unlike ClearTime, and rebuild the text, so
    // blanking it comes last.
    SetHour(0);
    SetMinute(0);
    setText(QString());
}

void TTimeComboState::SelectAll()
{
    if (m_text.isEmpty())
        return;
    m_allSelected = true;
    m_selStart = 0;
    m_selLength = int(m_text.size());
    if (OnTextChanged)
        OnTextChanged();
}

bool TTimeComboState::KeyDown(TTimeKey key)
{
    // Typed characters come as Other first; they keep what the last one left.
    if (key != TTimeKey::Other)
        m_autoAdvanced = false;
    const int section = GetSection();
    switch (key) {
    case TTimeKey::Backspace:
    case TTimeKey::Delete:
        if (!NoneString.isEmpty() && HasTime())
            ChooseNone();
        break;
    case TTimeKey::Enter:
        if (OnShowSelector)
            OnShowSelector(!m_selectorShown);
        break;
    case TTimeKey::Escape:
        if (m_selectorShown && OnShowSelector)
            OnShowSelector(false);
        break;
    case TTimeKey::Home:
        if (section == 1)
            SetHour(0);
        else if (section == 2)
            SetMinute(0);
        break;
    case TTimeKey::End:
        if (section == 1)
            SetHour(23);
        else if (section == 2)
            SetMinute(59);
        break;
    case TTimeKey::Left:
        // With the drop-down open, Left and Right move between the morning and afternoon hours.
        if (section == 1 && m_selectorShown && m_hour >= 12)
            SetHour(m_hour - 12);
        else
            SetSection(section - 1);
        break;
    case TTimeKey::Right:
        if (!HasTime())
            break;
        if (section == 1 && m_selectorShown && m_hour < 12)
            SetHour(m_hour + 12);
        else
            SetSection(section + 1);
        break;
    case TTimeKey::Up:
    case TTimeKey::Down: {
        const bool up = key == TTimeKey::Up;
        if (!HasTime()) {
            // On a blank field Up gives 0:00, Down 23:59, or 23:00 with the drop-down open. Both
            // setters move the section, so it is set explicitly at the end.
            SetMinute(up || m_selectorShown ? 0 : 59);
            SetHour(up ? 0 : 23);
            SetSection(m_selectorShown ? 1 : 2);
        } else if (section == 1) {
            stepHour(up ? 1 : -1);
        } else if (section == 2) {
            stepMinute(up ? 1 : -1);
        } else if (section == 3) {
            toggleAMPM();
        }
        break;
    }
    case TTimeKey::A:
        // 15 becomes 3 and a morning hour stays as it is. The section is put back because SetHour
        // moves to the hours.
        if (m_hour >= 12) {
            SetHour(m_hour - 12);
            SetSection(section);
        }
        break;
    case TTimeKey::P:
        if (m_hour <= 11) {
            SetHour(m_hour + 12);
            SetSection(section);
        }
        break;
    case TTimeKey::Other:
        break;
    }
    return true;
}

void TTimeComboState::KeyChar(QChar ch)
{
    const bool autoAdvanced = m_autoAdvanced;
    m_autoAdvanced = false;
    if (ch == u':' || ch == TimeFormat.TimeSeparator) {
        // "14:19": the hours went on to the minutes with the 4, the separator is that step.
        if (!autoAdvanced)
            SetSection(GetSection() + 1);
        return;
    }
    if (!ch.isDigit())
        return;
    const int d = ch.digitValue();
    if (!HasTime())
        SetSection(1);
    const bool twelve = TimeFormat.TwelveHour;
    if (m_allSelected) {
        // The typed time replaces the shown one: hours first, the minutes from 0, the half of
        // the day kept as a typed hour keeps it.
        m_hour = twelve && m_hour >= 12 ? 12 : 0;
        m_minute = 0;
        m_section = 1;
        UpdateFormat();
        SetTime(Time());
        m_newEntry = true;
    }
    switch (GetSection()) {
    case 1:
        if (m_newEntry) {
            const int hour = twelve && m_hour >= 12 ? d + 12 : d;
            m_newEntry = false;
            SetHour(hour);
            // SetHour may change the section, which sets the mark again; the next digit has to
            // count as the second one.
            m_newEntry = false;
            // No two-digit hour starts with this digit: go on to the minutes.
            if (d > (twelve ? 1 : 2)) {
                // A 2 moves on in the 12-hour format but waits in the 24-hour one, where 20 to 23
                // are possible.
                SetSection(2);
                m_autoAdvanced = true;
            }
        } else {
            const bool pm = twelve && m_hour >= 12;
            // In the 24-hour format 1 then 4 gives 14, while 2 then 7 gives 27, too large, so 7.
            // In the 12-hour afternoon 1 is stored as 13, and a second 1 gives 11, then 23.
            const int v = (pm ? m_hour - 12 : m_hour) * 10 + d;
            int hour = v <= 23 ? v : d;
            if (pm && hour < 12)
                hour += 12;
            SetHour(hour);
            if (m_section != 2)
                SetSection(2);
            else
                m_newEntry = true;
            m_autoAdvanced = true;
        }
        break;
    case 2:
        if (m_newEntry) {
            SetMinute(d);
            m_newEntry = false;
        } else {
            const int v = m_minute * 10 + d;
            // 4 then 5 gives 45. After 7, a 5 would give 75, so it becomes the first digit of a
            // new entry.
            if (v <= 59) {
                SetMinute(v);
                m_newEntry = true;
            } else {
                SetMinute(d);
                m_newEntry = false;
            }
        }
        break;
    default:
        break;
    }
}

void TTimeComboState::SetSelectorShown(bool shown)
{
    m_selectorShown = shown;
    SelectSection();
    if (OnTextChanged)
        OnTextChanged();
}

void TTimeComboState::FocusGained()
{
    Focused = true;
    SelectSection();
    if (OnTextChanged)
        OnTextChanged();
}

void TTimeComboState::FocusLost()
{
    // Cleared before the callbacks, so a time set by them is reported at once instead of waiting
    // for another loss of focus.
    Focused = false;
    if (m_selectorShown && OnShowSelector)
        OnShowSelector(false);
    m_section = 0;
    if (m_changePending) {
        m_changePending = false;
        if (OnChange)
            OnChange();
    }
}

void TTimeComboState::ReportPendingChange()
{
    if (!m_changePending)
        return;
    // Cleared before the call, so a handler that comes back here does not report twice.
    m_changePending = false;
    if (OnChange)
        OnChange();
}

void TTimeComboState::ClickedAt(int caret)
{
    Caret = caret;
    // Without this GetSection would return the old section and ignore the caret; choosing anew
    // also starts a new number.
    m_section = 0;
    GetSection();
    SelectSection();
    if (OnTextChanged)
        OnTextChanged();
}

TTimeSelectorLayout LayoutTimeSelector(int labelWidth, bool twelveHour, int noneTextWidth, int nowTextWidth,
                                       int okTextWidth)
{
    const int L = labelWidth;
    TTimeSelectorLayout l;
    l.Width = 334 + L;
    l.Height = 121 + (noneTextWidth > 0 || nowTextWidth > 0 || okTextWidth > 0 ? 40 : 0);
    auto cell = [L](int i, int top, int bottom) {
        return QRect(QPoint(L + 16 + 25 * i, top), QPoint(L + 38 + 25 * i - 1, bottom - 1));
    };
    // 24 hours take two rows; 12 hours take the lower one, as AM and PM occupy the place of the
    // upper.
    for (int h = 0; h < (twelveHour ? 12 : 24); ++h)
        l.HourCells.append(twelveHour ? cell(h, 46, 65) : h < 12 ? cell(h, 17, 36) : cell(h - 12, 46, 65));
    for (int i = 0; i < 12; ++i)
        l.MinuteCells.append(cell(i, 79, 98));
    if (twelveHour) {
        // paintEvent draws the radio marks at fixed offsets inside these areas, so both have to
        // change together.
        l.AMArea = QRect(L + 20, 12, 63, 20);
        l.PMArea = QRect(L + 83, 12, 63, 20);
    }
    auto button = [&](int left, int right) {
        return QRect(QPoint(left, l.Height - 45), QPoint(right - 1, l.Height - 16));
    };
    if (okTextWidth > 0)
        l.OKButton = button(l.Width - okTextWidth - 60, l.Width - 20);
    if (noneTextWidth > 0) {
        // With a width of 364 and texts 20 and 30 wide, OK covers 284 to 343 and None, shifted by
        // 70, covers 204 to 273, ten pixels apart.
        const int shift = okTextWidth > 0 ? l.OKButton.width() + 10 : 0;
        l.NoneButton = button(l.Width - noneTextWidth - 60 - shift, l.Width - 20 - shift);
    }
    if (nowTextWidth > 0)
        l.NowButton = button(20, nowTextWidth + 60);
    return l;
}

QString HourCellLabel(int cell, bool twelveHour)
{
    return QString::number(twelveHour && cell == 0 ? 12 : cell);
}

TSelectorHit HitTestTimeSelector(const TTimeSelectorLayout &layout, QPoint point)
{
    for (int i = 0; i < layout.HourCells.size(); ++i)
        if (layout.HourCells[i].contains(point))
            return {TSelectorHitKind::Hour, i};
    for (int i = 0; i < layout.MinuteCells.size(); ++i)
        if (layout.MinuteCells[i].contains(point))
            return {TSelectorHitKind::Minute, i};
    const std::pair<QRect, TSelectorHitKind> areas[] = {{layout.AMArea, TSelectorHitKind::AM},
                                                        {layout.PMArea, TSelectorHitKind::PM},
                                                        {layout.NoneButton, TSelectorHitKind::NoneButton},
                                                        {layout.NowButton, TSelectorHitKind::NowButton},
                                                        {layout.OKButton, TSelectorHitKind::OKButton}};
    for (const auto &[rect, kind] : areas)
        if (!rect.isEmpty() && rect.contains(point))
            return {kind, 0};
    return {};
}

bool ApplySelectorHit(TTimeComboState &state, const TSelectorHit &hit, int nowHour, int nowMinute)
{
    const int hour = state.Hour();
    // Taken before a setter fills the field. On a blank midnight AM has no hour to change, so
    // SetHour(0) is called to show it; PM gives 12:00.
    const bool blankMidnight = !state.HasTime() && hour == 0 && state.Minute() == 0;
    switch (hit.Kind) {
    case TSelectorHitKind::Hour:
        // In the 12-hour format after noon, cell 3 means 15 and cell 0 means 12.
        state.SetHour(state.TimeFormat.TwelveHour && hour >= 12 ? hit.Index + 12 : hit.Index);
        return false;
    case TSelectorHitKind::Minute:
        state.SetMinute(5 * hit.Index);
        return false;
    case TSelectorHitKind::AM:
        if (blankMidnight)
            state.SetHour(0);
        else if (hour >= 12)
            state.SetHour(hour - 12);
        return false;
    case TSelectorHitKind::PM:
        if (blankMidnight)
            state.SetHour(12);
        else if (hour < 12)
            state.SetHour(hour + 12);
        return false;
    case TSelectorHitKind::NoneButton:
        state.ChooseNone();
        return true;
    case TSelectorHitKind::NowButton:
        state.SetHour(nowHour);
        state.SetMinute(nowMinute);
        return true;
    case TSelectorHitKind::OKButton:
        return true;
    case TSelectorHitKind::Nothing:
        break;
    }
    return false;
}
