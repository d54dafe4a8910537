#pragma once

// The time-of-day field of the item editors: a combo box whose text is a time edited section by
// section (time_combo_state.h holds what keys and clicks do), with TTimeSelector as its drop-down.

#include "app/core/datetime.h"
#include "ui/common/time_combo_state.h"

#include <QComboBox>
#include <QPointer>

class TMyTimeCombo;

// The drop-down: hour cells, five-minute cells, AM/PM choices in 12-hour format and optional None,
// Now and OK buttons. A frameless top-most tool window shown without activation, so the field keeps
// the focus and its keys. Owned by the combo.
class TTimeSelector : public QWidget
{
    Q_OBJECT
public:
    explicit TTimeSelector(TMyTimeCombo *combo);

    QString HoursText = QStringLiteral("H");
    QString MinutesText = QStringLiteral("M");
    QString NoneCaption, OKCaption, NowCaption;
    bool NewLook = true;

    void SetHour(int value);
    void SetMinute(int value);
    int Hour() const;
    int Minute() const;
    void UpdateSize();
    const TTimeSelectorLayout &Layout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int labelWidth() const;
    QFont captionFont() const;

    TMyTimeCombo *m_combo;
    TTimeSelectorLayout m_layout;
    TSelectorHitKind m_hover = TSelectorHitKind::Nothing;
    bool FClicked = false;
};

class TMyTimeCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit TMyTimeCombo(QWidget *parent = nullptr);
    ~TMyTimeCombo() override;

    TDateTime Time() const { return m_state.Time(); }
    void SetTime(TDateTime value) { m_state.SetTime(value); }
    void ClearTime() { m_state.ClearTime(); }
    // A change made while the field has the focus is reported when the focus leaves; a window that
    // acts on Enter with the focus still here reports it first.
    void ReportPendingChange() { m_state.ReportPendingChange(); }
    void SetNewLook(bool on);

    QString NoneString, OKString, NowString;
    bool CloseOnMinutes = false; // kept for the forms that set it; no behaviour of its own

    QString HoursText() const { return FSelector->HoursText; }
    void SetHoursText(const QString &text) { FSelector->HoursText = text; }
    QString MinutesText() const { return FSelector->MinutesText; }
    void SetMinutesText(const QString &text) { FSelector->MinutesText = text; }
    QChar HoursChar() const { return HoursText().isEmpty() ? QChar() : HoursText()[0]; }
    void SetHoursChar(QChar c) { SetHoursText(QString(c)); }
    QChar MinutesChar() const { return MinutesText().isEmpty() ? QChar() : MinutesText()[0]; }
    void SetMinutesChar(QChar c) { SetMinutesText(QString(c)); }

    void UpdateFormat();
    void ShowSelector();
    void HideSelector();
    TTimeSelector *Selector() const { return FSelector; }
    TTimeComboState &State() { return m_state; }

    void showPopup() override;
    void hidePopup() override;

signals:
    void OnChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TTimeSelector;
    void showState();

    TTimeComboState m_state;
    TTimeSelector *FSelector;
    bool m_leftPressed = false;
};
