// What start-up gives the reports: one data module, kept over a second install, and the main
// window's and the calendar's answers the printed calendars read.

#include "program/reports_setup.h"

#include "app/core/datetime.h"
#include "app/start/settings.h"
#include "reports/report_services.h"
#include "reports/reports_dm.h"

#include <gtest/gtest.h>

TEST(ReportsSetup, OneDataModuleAndTheLunarTextByTheCalendarSetting)
{
    const TReportServices saved = ReportServices();
    const int savedAlternative = Settings::Tasks.AlternativeCalendar;

    InstallReportServices();
    TReportsDM *const first = ReportsDM;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->FPrintedDays, 127u);
    InstallReportServices();
    EXPECT_EQ(ReportsDM, first);

    // No main window here: printed as from outside the modules.
    EXPECT_EQ(ReportMainViewMode(), -1);
    // The first day of the lunar year 2026.
    const TDateTime newYear = qrvl::EncodeDate(2026, 2, 17);
    Settings::Tasks.AlternativeCalendar = 1;
    EXPECT_EQ(ReportLunarDateText(newYear), QString::fromUtf8("正月"));
    EXPECT_EQ(ReportLunarDateText(newYear + 1), QString::fromUtf8("初二"));
    Settings::Tasks.AlternativeCalendar = 0;
    EXPECT_TRUE(ReportLunarDateText(newYear).isEmpty());

    Settings::Tasks.AlternativeCalendar = savedAlternative;
    ReportServices() = saved;
}
