#include "program/main_window_start.h"

#include "app/widgets/base_forms.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "db/db_events.h"
#include "program/item_model_services.h"
#include "program/program_services.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/calendar_logic.h"
#include "ui/main/main_form.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

void InstallMainWindow()
{
    InstallMainForm();
    // Read at each call, so it follows whichever database the main window has open: one on a
    // server is shared by several users.
    ItemStatusValues().MultiUserMode = [] {
        const TDB *db = ProgramDatabase();
        return db && !GetDBServerName(db->DatabaseName()).isEmpty();
    };
    static const int key = 0;
    TDBEvents::RegisterEvent(dbeAfterOpen, &key, [] {
        if (TMainForm *form = MainForm()) {
            RegisterItemEventAlerts(form->Database());
            ListenForAttachmentAlerts(form->Database());
            // The module windows that show attachment marks refresh them on the same alert.
            static const int attachmentKey = 0;
            form->Database().AddEventAlert(
                QStringLiteral("ATTACHMENT"), &attachmentKey, TOnEventAlertP2([] {
                    if (TMainForm *main = MainForm())
                        for (int i = 0; i < main->SlotCount(); ++i)
                            if (TSyncForm *module = main->ModuleForm(i))
                                QCoreApplication::postEvent(module,
                                                            new QEvent(QEvent::Type(WM_ATTACHMENTSCHANGED)));
                }));
        }
    });
}

void OpenDatabaseAtFirstIdle(QWidget *mainForm, const QStringList &arguments)
{
    auto *form = qobject_cast<TMainForm *>(mainForm);
    if (!form)
        return;
    // A zero-delay timer runs once the window is up and the event loop idles.
    QTimer::singleShot(0, form, [form, arguments] { form->OpenAtStart(arguments); });
}
