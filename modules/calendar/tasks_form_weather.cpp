#include "modules/calendar/tasks_form.h"

#include "app/utils/weather_data.h"

void TTasksForm::wireWeather()
{
}

void TTasksForm::DayViewDPDrawDayCaption(TSPBasePlanner *, TDateTime, QPainter &, QRect &, QRect &)
{
}

void TTasksForm::DayViewDPDrawIcon(QObject *, TImageList *, int, QPainter &, int, int, int, int)
{
}

void TTasksForm::DayViewDPMoreRectClicked(TSPMoreRect *)
{
}

void TTasksForm::WeatherDataReceived(std::shared_ptr<const TWeatherData>)
{
}

void TTasksForm::ReloadWeather()
{
}
