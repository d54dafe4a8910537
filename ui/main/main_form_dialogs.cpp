// The application dialogs that the main window opens: the database password and cipher, the
// database manager and the About box, and the first-start steps after the first open.

#include "ui/main/main_form.h"

#include "app/core/ansi.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/control_routines.h"
#include "db/database.h"
#include "db/db_backup.h"
#include "db/db_password_file.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "ui/main/about_form.h"
#include "ui/main/db_man_dialog.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/new_pass_dialog.h"
#include "ui/main/sample_data.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace {

enum : int {
    txtErrorCaption = 80,
    txtChangingPassword = 98,
    txtRemovingPassword = 99,
    txtOtherUsersConnected = 3321,
    txtDBMan = 19470,
    txtAbout = 19471,
};

// The names of the users attached to the database besides this connection. The monitoring
// tables list every attachment (the engine's info call shows only the own one), read in a
// transaction of their own so that the snapshot is fresh; the names are stored plain.
QStringList otherAttachedUsers(TDatabase &Db)
{
    // The query runs in transaction slot 2 and leaves out only this connection and system
    // attachments, so two connections of one user give the same name twice in the list.
    QStringList users;
    Db.StartTransaction(2);
    try {
        TSQL *q = Db.PrepareWriteSQL(2, QStringLiteral("select MON$USER from MON$ATTACHMENTS where "
                                                       "MON$ATTACHMENT_ID<>CURRENT_CONNECTION and "
                                                       "MON$SYSTEM_FLAG=0 /*$NoCr*/"));
        q->ExecQuery();
        for (; !q->Eof(); q->Next())
            users << q->Fields(0).AsString().trimmed();
        q->Close();
        Db.CommitTransaction(2);
    } catch (...) {
        // The transaction must not stay open after a failed query. The error still reaches the
        // caller, which therefore never takes a failure for an empty list.
        Db.RollbackTransaction(2);
        throw;
    }
    return users;
}

} // namespace

void TMainForm::buildDialogCommands()
{
    QMenu *file = TopMenu(QStringLiteral("FileMI"));
    QAction *password = Action(QStringLiteral("FilePassword"));
    const QList<QAction *> items = file->actions();
    // With the password action at index 2 the new entry goes before the item now at index 3. When
    // the password action is last, value() returns null and insertAction() appends to the end.
    const int at = int(items.indexOf(password));
    auto *dbMan = new QAction(LangText(txtDBMan), file);
    dbMan->setObjectName(QStringLiteral("FileDBMan"));
    file->insertAction(items.value(at + 1), dbMan);
    QWidget::addAction(dbMan);
    connect(dbMan, &QAction::triggered, this, &TMainForm::FileDBManExecute);
    dbMan->setEnabled(FDB->Connected());

    QMenu *help = TopMenu(QStringLiteral("HelpMI"));
    help->addSeparator();
    QAction *about = help->addAction(LangText(txtAbout));
    about->setObjectName(QStringLiteral("HelpAboutMI"));
    connect(about, &QAction::triggered, this, &TMainForm::HelpAboutMIClick);
}

void TMainForm::FilePasswordExecute()
{
    if (!FDB->Connected() || !DBCheckPassword(true))
        return;
    QString password = FromAnsi(FDB->Password());
    int algorithm = FDB->CryptoAlg();
    if (!AskNewDatabasePassword(password, algorithm, this))
        return;
    // A negative cipher number from the dialog means no choice was made, so the database keeps its
    // present one.
    changeDatabasePassword(password, algorithm < 0 ? FDB->CryptoAlg() : algorithm);
}

// An empty password removes the protection. Edits are saved and the worker threads stopped before
// the list of other users is read, and an attachment still open at that moment blocks the change.
void TMainForm::changeDatabasePassword(const QString &Password, int Algorithm)
{
    if (FActiveForm)
        FActiveForm->SaveData();
    DBStopThreads();
    // The destructor restarts the threads on each way out, including the early return below and an
    // exception. It is declared before closeStatus and so destroyed after it: the progress window
    // closes first, then the threads start.
    struct TRestart
    {
        TMainForm *Form;
        ~TRestart() { Form->DBStartThreads(false); }
    } restart{this};
    const QStringList others = otherAttachedUsers(*FDB);
    if (!others.isEmpty()) {
        question(
            LangText(txtOtherUsersConnected).replace(QStringLiteral("%s"), others.join(QStringLiteral(", "))),
            txtErrorCaption, MB_OK | MB_ICONERROR);
        return;
    }
    OpenStatus(LangText(Password.isEmpty() ? txtRemovingPassword : txtChangingPassword),
               PasswordFileStepCount(), true);
    struct TClose
    {
        ~TClose() { CloseStatus(); }
    } closeStatus;
    TPasswordChangeHooks hooks;
    hooks.SetLocked = [this](bool Locked) { FDB->SetLocked(Locked); };
    hooks.Cancelled = [] { return StatusCancelled(); };
    // The change runs on the user-interface thread, so events are handled after each step. Without
    // this the progress window could not repaint or take input until the end.
    hooks.Step = [] {
        StatusStep();
        QCoreApplication::processEvents();
    };
    // A running backup reads the file that the change replaces: it ends first.
    const TMaintConnection connection{[this] {
                                          FDB->WaitForBackup();
                                          FDB->CloseDataBase();
                                      },
                                      [this] { FDB->OpenDataBase(); },
                                      [this](const QString &Name) { FDB->DB().SetDatabaseName(Name); },
                                      {}};
    ChangeDatabasePassword(*FDB, Password, Algorithm, hooks, connection);
}

void TMainForm::FileDBManExecute()
{
    if (!FDB->Connected())
        return;
    ShowDatabaseManager(*FDB, this);
}

void TMainForm::HelpAboutMIClick()
{
    ShowAboutBox(this);
}

void TMainForm::FirstStartSteps()
{
    if (!FDB->Connected())
        return;
    // An empty hook counts as "no account added" through the short circuit, so the sample data is
    // created then too.
    const bool accountAdded =
        MainEngineHooks().ShowAddAccountDialog && MainEngineHooks().ShowAddAccountDialog();
    if (!accountAdded)
        CreateSampleData(*FDB);
    // The module window was filled before these records existed and has to read them again.
    if (FActiveForm)
        FActiveForm->UpdateData();
}
