#pragma once

// The events that mirror the date fields of contacts (birthdays, anniversaries, user date fields):
// yearly all-day series in the birthdays calendar. Contacts reach them through ContactEventHooks()
// (contacts.h), which start-up fills with this.
void InstallContactEventHooks();
