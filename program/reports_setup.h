#pragma once

// What start-up registers of the reports: the one report data module every report builder reads
// (made once, freed at exit), and what the reports ask of the main window and the calendar.
void InstallReportServices();
