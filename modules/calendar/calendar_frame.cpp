#include "modules/calendar/calendar_frame.h"

#include <cmath>

TCalendarFrame::TCalendarFrame(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("CalendarFrame"));
}

TCalendarFrame::~TCalendarFrame() = default;

void TCalendarFrame::SetMonth(TDateTime Value)
{
    FMonth = Value;
}

void TCalendarFrame::SetSelectedDate(TDateTime Value)
{
    const TDateTime d = std::floor(Value);
    if (d == FSelectedDate)
        return;
    FSelectedDate = d;
    if (OnDateChanged)
        OnDateChanged(this);
}

void TCalendarFrame::SetFirst(bool Value)
{
    FFirst = Value;
}

void TCalendarFrame::SetLast(bool Value)
{
    FLast = Value;
}

void TCalendarFrame::SetStandAlone(bool Value)
{
    FStandAlone = Value;
}

void TCalendarFrame::JumpToDate(TDateTime Date)
{
    SetMonth(Date);
    SetSelectedDate(Date);
}

void TCalendarFrame::UpdateCalendar()
{
}

void TCalendarFrame::PlaceSelection()
{
}
