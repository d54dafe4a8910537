#include "db/database.h"

#include "app/core/ansi.h"
#include "app/core/datetime.h"
#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "db/engine/gds_library.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_events.h"
#include "db/engine/ib_services.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "db/restore_target.h"
#include "db/schema/schema_script.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

std::int64_t CurrentUserMask = 0;
std::int64_t CurrentWriteAccessMask = 0;
bool CurrentFullAccess = false;
bool CategoriesReadOnly = true;
bool ContactFieldsReadOnly = true;
bool NoteIconsReadOnly = true;
QString DBLoginUser;
QString DBLoginPassword;
QString LocalDBUser = QStringLiteral("SYSDBA");
QString LocalDBPassword = QStringLiteral("m");

TDatabaseHooks DatabaseHooks;

namespace {

// Language texts of opening.
enum : int {
    txtErrorCaption = 80,
    txtWrongPassword = 93,
    txtNewerDatabase = 193,
    txtOnlyFirstUserUpgrades = 2607,
    txtNewerDatabaseWorker = 2613,
    txtFileHeld = 2628,
    txtServerLogin = 3303,
    txtSameUserTwice = 3307,
    txtNoAccess = 3322,
    txtRestoring = 3324,
    txtLockManager = 3325,
};

// The to-do module's number.
constexpr int ToDoModule = 2;
// Note icon rows 0..72 exist in every database.
constexpr int NoteIconCount = 73;

bool onUserInterfaceThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Fills the "%s" and "%d" places of a language text in order.
QString formatText(QString Text, const QStringList &Values)
{
    for (const QString &value : Values) {
        const qsizetype s = Text.indexOf(QStringLiteral("%s"));
        const qsizetype d = Text.indexOf(QStringLiteral("%d"));
        const qsizetype at = s < 0 ? d : (d < 0 ? s : std::min(s, d));
        if (at < 0)
            break;
        Text.replace(at, 2, value);
    }
    return Text;
}

// Keeps the table of live connections: the attach and detach triggers maintain it. Rows without a
// process id come from older program versions and are cleared.
const char *const ConnectionsScript = R"(CREATE TABLE CONNECTIONS (IDCONNECTION INTEGER, USERNAME VARCHAR(31),
  CONNECTTIME TIMESTAMP, REMOTEADDR VARCHAR(255), REMOTEPID INTEGER, REMOTEPROCESS VARCHAR(255));
COMMIT;
SET TERM ^ ;
CREATE OR ALTER TRIGGER DB_CONNECT0 ACTIVE ON CONNECT POSITION 0
AS
DECLARE VARIABLE PID INTEGER;
BEGIN
  select coalesce(MON$REMOTE_PID, MON$SERVER_PID) from MON$ATTACHMENTS
    where MON$ATTACHMENT_ID=CURRENT_CONNECTION into :PID;
  delete from Connections C where C.UserName=USER and C.RemotePID is distinct from :PID
    and not exists(select 1 from MON$ATTACHMENTS A where A.MON$ATTACHMENT_ID=C.idConnection);
  insert into Connections (idConnection, UserName, ConnectTime, RemoteAddr, RemotePID, RemoteProcess)
    select MON$ATTACHMENT_ID, USER, CURRENT_TIMESTAMP, MON$REMOTE_ADDRESS,
      coalesce(MON$REMOTE_PID, MON$SERVER_PID), MON$REMOTE_PROCESS
    from MON$ATTACHMENTS where MON$ATTACHMENT_ID=CURRENT_CONNECTION;
END^
CREATE OR ALTER TRIGGER DB_DISCONNECT0 ACTIVE ON DISCONNECT POSITION 0
AS
BEGIN
  delete from Connections where idConnection=CURRENT_CONNECTION;
END^
SET TERM ; ^
GRANT SELECT ON CONNECTIONS TO PUBLIC;
delete from Connections where RemotePID is null;
)";

const char *const SeedContactColumnsScript =
    "insert into FieldEditView(idField,Visible,Width,FieldIndex,idTable,idParent) "
    "select idField,Visible,Width,FieldIndex,1,1 from FieldFullView where idTable=1 and idParent=0 and "
    "idField not in(select idField from FieldFullView where idTable=1 and idParent=1);\n"
    "update FieldEditView set Visible=1 where idField=6 and idTable=1 and idParent=1;";

// A SQL string literal of Text (for the creation clauses, which take no parameters).
QString sqlLiteral(QString Text)
{
    return '\'' + Text.replace('\'', QStringLiteral("''")) + '\'';
}

// The attach parameters with the login set (other lines kept).
QStringList withLogin(QStringList Params, const QString &UserName, const QString &Password)
{
    Params.removeIf([](const QString &line) {
        const QString name = line.section('=', 0, 0).trimmed();
        return name.compare(QStringLiteral("user_name"), Qt::CaseInsensitive) == 0 ||
               name.compare(QStringLiteral("password"), Qt::CaseInsensitive) == 0;
    });
    Params << QStringLiteral("user_name=") + UserName << QStringLiteral("password=") + Password;
    return Params;
}

} // namespace

TDatabase::TDatabase() = default;

TDatabase::~TDatabase()
{
    try {
        Close();
    } catch (const Exception &) {
    }
    WaitForBackup();
    FEvents.reset();
}

TIBEvents &TDatabase::Events()
{
    if (!FEvents) {
        FEvents = std::make_unique<TIBEvents>();
        FEvents->SetDatabase(&DB());
    }
    return *FEvents;
}

void TDatabase::AddEventAlert(const QString &EventName, const void *Key, TOnEventAlertP1 OnAlert)
{
    if (FEventAlerts.Add(EventName, Key, std::move(OnAlert)))
        RegisterEventNames(Events(), DB(), EventName,
                           [this](const QString &Name) { DispatchEventAlert(Name); });
}

void TDatabase::AddEventAlert(const QString &EventName, const void *Key, TOnEventAlertP2 OnAlert)
{
    if (FEventAlerts.Add(EventName, Key, std::move(OnAlert)))
        RegisterEventNames(Events(), DB(), EventName,
                           [this](const QString &Name) { DispatchEventAlert(Name); });
}

void TDatabase::DispatchEventAlert(const QString &EventName)
{
    // While the file is replaced or re-keyed, the owners' reloads would read a file in transition.
    if (!FLocked)
        FEventAlerts.Dispatch(EventName);
}

void TDatabase::OpenDataBase()
{
    TDB::OpenDataBase();
    // Event alerts survive a detach and re-attach (validation, compression, upgrade).
    if (FEvents)
        FEvents->RegisterEvents();
}

void TDatabase::Close()
{
    // The backup thread reads the file and writes its parameters on a connection of its own.
    WaitForBackup();
    FEventAlerts.Clear();
    if (FEvents)
        FEvents->UnRegisterEvents();
    TDB::Close();
    FSecurityServiceEnabled = false;
    FBackupServiceEnabled = false;
}

int TDatabase::ShowOpenMessage(const QString &Text, const QString &Caption, int Flags)
{
    if (!onUserInterfaceThread())
        throw Exception(Text);
    return DatabaseHooks.ShowMessage ? DatabaseHooks.ShowMessage(Text, Caption, Flags) : omaCancel;
}

int TDatabase::OtherAttachmentCount()
{
    return ReadFieldAsInteger(
        QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID<>CURRENT_CONNECTION "
                       "and MON$SYSTEM_FLAG=0"));
}

bool TDatabase::ChooseLogin(const QString &Name)
{
    if (GetDBServerName(UNCToServerFileName(Name)).isEmpty()) {
        DBLoginUser = LocalDBUser;
        DBLoginPassword = LocalDBPassword;
        return true;
    }
    DBLoginUser = Settings::Logins.Last.UserName;
    DBLoginPassword = Settings::Logins.Last.Password;
    if (DBLoginPassword.isEmpty()) {
        QString user = DBLoginUser;
        QString password;
        bool remember = false;
        if (!DatabaseHooks.AskLogin ||
            !DatabaseHooks.AskLogin(Name, LangText(txtServerLogin), user, password, remember))
            return false;
        DBLoginUser = user.toUpper();
        DBLoginPassword = password;
        Settings::Logins.Last.UserName = DBLoginUser;
        Settings::Logins.Last.Password = remember ? password : QString();
    }
    return true;
}

bool TDatabase::Open(QString &FileName, const QString &DataPassword)
{
    qsizetype a = FileName.indexOf(QStringLiteral(".backup_20"));
    if (a < 0)
        a = FileName.indexOf(QStringLiteral(".backup_optimization"));
    if (a >= 0) {
        const QString target = RestoreTarget(FileName, a);
        if (target.isEmpty())
            return false;
        OpenStatusWithText(LangText(txtRestoring), QString(), false);
        const bool restored =
            ChooseLogin(target) && DatabaseHooks.RunRestore && DatabaseHooks.RunRestore(FileName, target);
        CloseStatus();
        if (!restored)
            return false;
        FileName = target;
    }
    return ChooseLogin(FileName) && Open(FileName, DBLoginUser, DBLoginPassword, DataPassword);
}

bool TDatabase::Open(const QString &FileName, const QString &UserName, const QString &UserPassword,
                     const QString &DataPassword)
{
    if (Connected())
        Close();
    SetDBParams(withLogin(DBParams(), UserName, UserPassword));
    try {
        TDB::Open(FileName);
    } catch (const Exception &e) {
        Close();
        const QString message = e.message();
        if (message.contains(QStringLiteral("Error while trying to open file"))) {
            // Often another program holds the file for a moment: the user may try once more.
            if (ShowOpenMessage(LangText(txtFileHeld), LangText(txtErrorCaption), omError | omOKCancel) !=
                omaOK)
                return false;
            try {
                TDB::Open(FileName);
            } catch (const Exception &again) {
                Close();
                ShowOpenMessage(again.message(), LangText(txtErrorCaption), omError);
                return false;
            }
        } else {
            QString text = message;
            if (message.startsWith(QStringLiteral("lock manager error")))
                text = LangText(txtLockManager);
            else if (message.startsWith(QStringLiteral("Your user name and password are not defined.")))
                text = LangText(txtNoAccess);
            ShowOpenMessage(text, LangText(txtErrorCaption), omError);
            return false;
        }
    }
    try {
        if (!OpenChecked(FileName, UserName, DataPassword)) {
            Close();
            return false;
        }
        return true;
    } catch (...) {
        Close();
        throw;
    }
}

void TDatabase::PrepareConnectionsTable()
{
    int n;
    try {
        n = ReadFieldAsInteger(
            QStringLiteral("select count(idConnection) from Connections where RemotePID is null"));
    } catch (const Exception &) {
        n = 2; // no such table yet
    }
    if (n >= 1)
        ExecSQLStrings(1, QString::fromLatin1(ConnectionsScript), false, true);
}

bool TDatabase::OpenChecked(const QString &FileName, const QString &UserName, const QString &DataPassword)
{
    if (!GDSLibraryFolder.isEmpty())
        QFile::remove(GDSLibraryFolder + QStringLiteral("firebird.log"));
    const bool administrator = UserName.compare(LocalDBUser, Qt::CaseInsensitive) == 0;
    if (administrator)
        PrepareConnectionsTable();

    if (Settings::Options.DBSameUserWarning &&
        ReadFieldAsInteger(
            QStringLiteral("select count(idConnection) from Connections where UserName=User")) > 1) {
        if (!onUserInterfaceThread())
            throw Exception(LangText(txtSameUserTwice));
        if (DatabaseHooks.AskSameUser && DatabaseHooks.AskSameUser(LangText(txtSameUserTwice)) != 1)
            return false;
    }

    if (administrator) {
        try {
            TIBBackupService service;
            service.LoginPrompt = false;
            service.SetProtocol(TIBCustomService::Local);
            service.SetParams(DBParams());
            service.Attach();
            FBackupServiceEnabled = true;
            service.Detach();
        } catch (const Exception &) {
        }
    }
    // Another process that has the file open leaves the shared settings saying "not closed", and
    // the validation cannot lock a file in use: it would read as damaged.
    if (onUserInterfaceThread() && FBackupServiceEnabled &&
        (Settings::Backup.Error || !Settings::Files.FileClosed) && DatabaseHooks.CheckError &&
        OtherAttachmentCount() == 0 && !DatabaseHooks.CheckError(*this))
        return false;
    Settings::Backup.Error = false;

    if (ReadFieldAsInteger(QStringLiteral("select UserActive from Users where Name=USER")) != 1) {
        Close();
        ShowOpenMessage(LangText(txtNoAccess), LangText(txtErrorCaption), omError);
        return false;
    }

    TSQL *s = ExecReadSQL(QStringLiteral("select PasswordHash,CryptoAlg from DBParams"));
    const std::int64_t digest = s->Eof() ? 0 : s->Fields(0).AsInt64();
    const int cryptoAlg = s->Eof() ? 0 : s->Fields(1).AsInteger();
    s->Close();
    if (digest != 0) {
        QString password = DataPassword;
        while (PasswordHash(password) != digest) {
            // A refused password is never offered again: what the user types next would be added
            // to it, and the right password then refused too.
            password.clear();
            if (!DatabaseHooks.AskPasswordSimple || !DatabaseHooks.AskPasswordSimple(password, FileName))
                return false;
            if (PasswordHash(password) != digest)
                ShowOpenMessage(LangText(txtWrongPassword), LangText(txtErrorCaption), omError);
        }
        SetPassword(ToAnsi(password), cryptoAlg);
    }

    CurrentWriteAccessMask = -1; // all rights while the schema is brought up to date
    int version = 0;
    bool upgraded;
    if (DatabaseHooks.UpgradeDatabase) {
        upgraded = DatabaseHooks.UpgradeDatabase(*this, version);
    } else {
        version = ReadFieldAsInteger(QStringLiteral("select DBVersion from DBParams"));
        upgraded = version == CurrentDBVersion;
    }
    if (!upgraded) {
        if (UserID() != 1 && version < CurrentDBVersion) {
            ShowOpenMessage(LangText(txtOnlyFirstUserUpgrades), LangText(txtErrorCaption), omError);
        } else if (version > CurrentDBVersion) {
            if (!onUserInterfaceThread())
                throw Exception(LangText(txtNewerDatabaseWorker));
            ShowOpenMessage(formatText(LangText(txtNewerDatabase),
                                       {ProgramVersionText, FileName, QString::number(version / 16),
                                        QString::number(version % 16)}),
                            LangText(txtErrorCaption), omError);
        }
        return false;
    }

    StoreDBVersionHistory();

    s = ExecReadSQL(
        QStringLiteral("select UserMask,WriteAccessMask,FullAccess,EditCategory,EditContField,EditNoteIcon "
                       "from Users where Name=USER"));
    if (!s->Eof()) {
        CurrentUserMask = s->Fields(0).AsInt64();
        CurrentWriteAccessMask = s->Fields(1).AsInt64();
        CurrentFullAccess = s->Fields(2).AsInteger() == 1;
        CategoriesReadOnly = s->Fields(3).AsInteger() != 1;
        ContactFieldsReadOnly = s->Fields(4).AsInteger() != 1;
        NoteIconsReadOnly = s->Fields(5).AsInteger() != 1;
    }
    s->Close();

    s = ExecReadSQL(QStringLiteral("select ViewMode from ParamView"));
    const bool noViewParams = s->Eof();
    s->Close();
    if (noViewParams)
        ExecWriteSQL(1, QStringLiteral("insert into ParamView (ViewMode,ToDosViewMode) values(0,1)"), false);

    if (ModuleEnabled[ToDoModule] && DatabaseHooks.PurgeCompletedToDos)
        DatabaseHooks.PurgeCompletedToDos(*this);

    if (ReadFieldAsInteger(
            QStringLiteral("select idField from FieldEditView where idTable=1 and idParent=1")) < 1)
        ExecSQLStrings(1, QString::fromLatin1(SeedContactColumnsScript), false, false);

    const TDateTime backupEpoch = qrvl::EncodeDate(2020, 1, 1);
    auto readParam = [this](const QString &Name) -> std::int64_t {
        return DatabaseHooks.ReadDatabaseParam ? DatabaseHooks.ReadDatabaseParam(*this, Name, 0).toLongLong()
                                               : 0;
    };
    FBackupLast = backupEpoch + double(readParam(QStringLiteral("BackupLast"))) / qrvl::MinutesPerDay;
    FBackupSize = readParam(QStringLiteral("BackupSize"));
    return true;
}

void TDatabase::StoreDBVersionHistory()
{
    QStringList versions;
    for (const QString &entry :
         ReadFieldAsString(QStringLiteral("select DBVersions from DBParams /*$NoCr*/")).split(','))
        if (!entry.trimmed().isEmpty())
            versions.append(entry.trimmed());
    if (versions.contains(ProgramVersionText))
        return;
    versions.append(ProgramVersionText);
    TWriteTransaction transaction(*this, 1);
    TSQL *s = PrepareWriteSQL(1, QStringLiteral("update DBParams set DBVersions=:P0 /*$NoCr*/"));
    s->Params()[0].SetAsString(versions.join(QStringLiteral(", ")));
    s->ExecQuery();
    transaction.Commit();
}

void TDatabase::CreateDatabase(const QString &DatabaseName)
{
    const QString filePart = GetDBFilePart(DatabaseName);
    // A portable database folder may sit on a slow removable drive: build the file elsewhere and
    // move it there only when complete.
    const bool buildElsewhere =
        PortableMode && QDir::cleanPath(QFileInfo(filePart).absolutePath())
                                .compare(QDir::cleanPath(DatabaseFolder), Qt::CaseInsensitive) == 0;
    const QString engineName = buildElsewhere ? NewTempDatabaseName() : DatabaseName;

    const QString script = schema::newDbScript();
    if (script.isEmpty())
        throw Exception(QStringLiteral("The schema script of new databases is missing from the program"));
    Close();
    SetDBParams({QStringLiteral("USER %1 PASSWORD %2 PAGE_SIZE 4096")
                     .arg(sqlLiteral(LocalDBUser), sqlLiteral(LocalDBPassword))});
    DB().SetDatabaseName(engineName);
    DB().CreateDatabase();
    try {
        StartTransaction(1);
        ExecSQLStrings(1, script, true, false);
        // The script's own COMMIT ended the transaction.
        if (!InTransaction(1))
            StartTransaction(1);
        TSQL *s = PrepareWriteSQL(
            1, QStringLiteral("insert into NoteIcons (idNoteIcon,LastChanged) values(:P0,'1.1.1')"));
        for (int icon = 0; icon < NoteIconCount; ++icon) {
            s->Params()[0].SetAsInt64(icon);
            s->ExecQuery();
        }
        SetidDB(RandomIntNotBelow(1));
        ExecWriteSQL(1, QStringLiteral("update DBParams set ID=:P0"), idDB(), true);
        CommitTransaction(1);
    } catch (...) {
        CloseDataBase();
        throw;
    }
    CloseDataBase();
    SetDBParams({});
    if (engineName != DatabaseName) {
        if (!QFile::rename(engineName, filePart)) {
            if (!QFile::copy(engineName, filePart))
                throw Exception(QStringLiteral("The new database could not be moved to %1").arg(filePart));
            QFile::remove(engineName);
        }
        DB().SetDatabaseName(DatabaseName);
    }
    Settings::Backup.Error = false;
    Settings::Files.FileClosed = true;
}

bool PrepareDatabaseEngine()
{
    return PrepareEmbeddedEngine(DataFolder + QStringLiteral("firebird"));
}

QString NewTempDatabaseName()
{
    const QString folder = QDir::tempPath() + '/';
    QString name;
    do
        name = folder + QStringLiteral("tmp") +
               QString::number(QRandomGenerator::system()->bounded(1073741823)) + QStringLiteral(".qrvl");
    while (QFile::exists(name));
    return name;
}

int RandomIntNotBelow(int Minimum)
{
    int value;
    do
        value = int(QRandomGenerator::system()->generate() & 0x7FFFFFFF);
    while (value < Minimum);
    return value;
}

QString DefaultDatabaseName()
{
    return DatabaseFolder + QStringLiteral("Quorvantelix Mail.qrvl");
}

bool OpenOrCreateDatabase(TDatabase &Db, QString &FileName)
{
    if (GetDBServerName(UNCToServerFileName(FileName)).isEmpty() && !QFile::exists(FileName)) {
        QDir().mkpath(QFileInfo(FileName).absolutePath());
        Db.CreateDatabase(FileName);
    }
    return Db.Open(FileName, QString());
}
