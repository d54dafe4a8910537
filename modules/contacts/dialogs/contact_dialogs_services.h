#pragma once

// What the contacts module's shared dialogs and frames need of modules they may not link (this
// library links no module window). program/ fills the members at start-up; an empty member leaves
// its feature out: the date-field frame then shows no advanced reminder button.
// User-interface thread only.

#include <functional>

class QWidget;
class TReminder;

struct TContactDialogsServices
{
    // The calendar's advanced settings of one reminder (sound, message, program), changed in
    // place over Owner; true on OK.
    std::function<bool(QWidget *Owner, TReminder &Reminder)> EditReminderAdvanced;
};

TContactDialogsServices &ContactDialogsServices();
