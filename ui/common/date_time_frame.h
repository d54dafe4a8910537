#pragma once

// A small date field with an optional time field and an optional check box in front that switches
// both on and off; its width follows its pickers. Used by the date-time cell editor. UI thread only.

#include "app/core/datetime.h"
#include "ui/common/date_edit.h"

#include <QWidget>

class QCheckBox;

class TDateTimeFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TDateTimeFrame(QWidget *parent = nullptr);

    QCheckBox *EnableCB;
    TDateEdit *DateDTP;
    TTimeEdit *TimeDTP;
    // An empty value starts at the current time to 10 minutes (else midnight).
    bool FRoundNow = false;
    // Tab is left to the pickers (the host handles it); otherwise it moves between the parts.
    bool FWantTab = false;

    // 0 with the check box shown: unticked, today's date; the time as FRoundNow says.
    void SetDateTime(TDateTime Value);
    // 0 when the check box is shown and unticked; else the date plus the time field's time of day.
    // What is being typed into the fields counts: it is handed to them first.
    TDateTime GetDateTime() const;
    // The pickers are enabled exactly when the check box is ticked.
    void EnableCBClick();
    // Moves the focus to the next or previous part that can take it; false when there is none.
    bool MoveFocus(bool Forward);
    // Lays the parts out for the frame's height and sizes the frame to them.
    void LayoutParts();
    // The width of the laid-out parts and a picker's own height.
    QSize sizeHint() const override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    // A Tab that reaches the frame itself only beeps.
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_laidOutHeight = -1;
    int m_partsWidth = 0;
};
