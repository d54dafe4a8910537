#pragma once

// Fills what the link picker asks of the main window and the calendar, and gives the rich-text
// hyperlink dialog its item picker.
void InstallLinkPickerServices();
