#pragma once

// A date field that may be switched off: unticked it keeps a date but shows its prompt ("None")
// over the field, and the date counts for nothing. A click on an unticked field opens its calendar
// (Space does the same); opening the calendar or typing a digit ticks it. Screen readers hear the
// prompt as the field's value while it is unticked. User-interface thread only.

#include "ui/common/date_edit.h"

class TCheckDateEdit : public TDateEdit
{
    Q_OBJECT
public:
    explicit TCheckDateEdit(QWidget *Parent = nullptr);

    bool isChecked() const { return FChecked; }
    // Ticks or unticks without opening anything; CheckedChanged when the state changes.
    void setChecked(bool Checked);

    QString Prompt() const { return FPrompt; }
    void SetPrompt(const QString &Prompt);

    // Opens the calendar below the field (a click on an unticked field does).
    void OpenCalendar();
    bool CalendarOpen() const;

    // What a screen reader reads as the value: the date's text, or the prompt while unticked.
    QString AccessibleValue() const;

signals:
    void CheckedChanged(bool Checked);
    // The user ticked the field (calendar opened or a digit typed): the window enables the time.
    void TickedByUser();

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void tickByUser();
    QRect arrowRect() const;
    void placePrompt();

    bool FChecked = true;
    QString FPrompt;
    QWidget *FPromptPan = nullptr; // painted over the text while unticked
};
