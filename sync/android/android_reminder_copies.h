#pragma once

// The reminders of an item both ways, position by position: the target loses what it has beyond
// the source's count, then takes the times of the source's first reminders (at most
// AnSMaxReminders), appending where it has none. Reminders of the target beyond that stay.

#include "sync/android/android_qrvl_events.h"

class TReminderList;

void AnSRemindersFromPhone(const TAnSQRVLReminders &Source, TReminderList &Target);
void AnSRemindersToPhone(TReminderList &Source, TAnSQRVLReminders &Target);
