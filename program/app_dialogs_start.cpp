#include "program/app_dialogs_start.h"

#include "app/start/settings.h"
#include "ui/main/languages_dialog.h"
#include "ui/main/main_form.h"

#include <QTimer>

void RunApplicationDialogsAtStart(QWidget *mainForm)
{
    auto *form = qobject_cast<TMainForm *>(mainForm);
    if (!form)
        return;
    const bool firstStart = SettingsFileIsNew;
    if (firstStart && AskProgramLanguage(form))
        form->UpdateLanguage();
    // Queued behind the first open (OpenDatabaseAtFirstIdle): the database is open by then.
    QTimer::singleShot(0, form, [form, firstStart] {
        form->DailyUpdateCheck();
        if (firstStart)
            form->FirstStartSteps();
    });
}
