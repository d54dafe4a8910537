#include "program/reports_setup.h"

#include "app/start/settings.h"
#include "modules/calendar/core/lunar_dates.h"
#include "reports/report_services.h"
#include "reports/reports_dm.h"
#include "ui/main/main_form.h"

#include <memory>

namespace {

// Freed at exit; it holds plain state only.
std::unique_ptr<TReportsDM> &programReportsDM()
{
    static std::unique_ptr<TReportsDM> dm;
    return dm;
}

} // namespace

void InstallReportServices()
{
    // Made once: the program test installs the services again and again.
    if (!programReportsDM()) {
        programReportsDM() = std::make_unique<TReportsDM>();
        ReportsDM = programReportsDM().get();
    }
    TReportServices &services = ReportServices();
    // The time texts and backgrounds of a report depend on the module it is printed from.
    services.MainViewMode = [] {
        const TMainForm *form = MainForm();
        return form ? form->ViewMode() : -1;
    };
    services.LunarDateText = [](TDateTime Date) {
        return LunarDateText(Date, Settings::Tasks.AlternativeCalendar);
    };
}
