#include "program/mail_activity_setup.h"

#include "mail/engine/mail_engine.h"
#include "mail/widgets/mail_threads_form.h"
#include "ui/main/main_form.h"
#include "ui/main/status_panels.h"

#include <QApplication>
#include <QPointer>

namespace {

QPointer<TMailThreadsForm> activityWindow;

void createWindow()
{
    if (activityWindow)
        return;
    TMailThreadsFormHooks hooks;
    hooks.ShowAccountError = [](qint32 AccountId) {
        if (TMainForm *main = MainForm())
            main->ShowAccountError(AccountId);
    };
    hooks.StatusBarVisible = [] {
        TMainForm *main = MainForm();
        return !main || !main->StatusPanels() || main->StatusPanels()->isVisible();
    };
    // A window of its own (the form sets Qt::Window), owned here and freed by the engine's hook.
    activityWindow = new TMailThreadsForm(&MailActivitySource(), hooks, MainForm());
}

} // namespace

void InstallMailActivityWindow()
{
    TMailActivityHooks &hooks = MailActivityHooks();
    hooks.Create = createWindow;
    hooks.Free = [] { delete activityWindow.data(); };
    hooks.ClearClosedWithErrors = [] {
        if (activityWindow)
            activityWindow->RunStarted();
    };
    hooks.Show = [](bool Normally) {
        if (!activityWindow)
            return;
        // With a modal dialog open the window must not take the focus from it.
        activityWindow->setAttribute(Qt::WA_ShowWithoutActivating, !Normally);
        activityWindow->show();
    };
    hooks.ShowMailActivity = [](bool KeepOpen) {
        createWindow();
        activityWindow->ShowMailActivity(KeepOpen);
    };
    hooks.MainWindowEnabled = [] { return QApplication::activeModalWidget() == nullptr; };
}
