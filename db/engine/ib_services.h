#pragma once

// Tasks of the engine's service manager: backup, restore, and validation with repair. A service
// object attaches to the service manager ("service_mgr" of the local engine, or of a server),
// starts one task, polls whether it still runs and reads its text output line by line.
//
// A service object is used only by the thread that created it; different service objects and
// connections may run on different threads at once.

#include "db/engine/engine_types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDynamicLibrary;

class TIBCustomService
{
public:
    enum TProtocol { TCP, SPX, NamedPipe, Local };

    TIBCustomService();
    virtual ~TIBCustomService();
    TIBCustomService(const TIBCustomService &) = delete;
    TIBCustomService &operator=(const TIBCustomService &) = delete;

    void Attach();
    void Detach();
    bool Active() const { return FHandle != 0; }
    void SetActive(bool Value);
    TISCHandle *Handle() { return &FHandle; }
    QString ServerName() const { return FServerName; }
    void SetServerName(const QString &Value);
    TProtocol Protocol() const { return FProtocol; }
    void SetProtocol(TProtocol Value);
    // One "name=value" line per attach parameter (user_name, password, ...).
    const QStringList &Params() const { return FParams; }
    void SetParams(const QStringList &Value);
    bool LoginPrompt = true;
    // Receives a copy of Params to complete; the copy then replaces Params.
    std::function<void(TIBCustomService *Sender, QStringList &LoginParams)> OnLogin;
    TNotifyEvent OnAttach;
    int BufferSize() const { return FBufferSize; }
    void SetBufferSize(int Value);
    QString ServerType() const { return FServerType; }
    void SetServerType(const QString &Value);
    // The service manager's name for the current protocol and server.
    QString ServiceManagerName() const;

    // The attach parameter buffer for Params.
    static QByteArray GenerateSPB(const QStringList &Params);

protected:
    virtual void ServerNameChanged() {}
    TDynamicLibrary &Library();
    // Asks the one-byte item FQueryParams and returns the reply.
    const QByteArray &RunServiceQuery();
    // Drops the handle after a failed engine call and raises the engine error.
    [[noreturn]] void RaiseAndDetach();
    void CheckActive();
    void CheckInactive();

    QByteArray FQueryParams;
    QByteArray FOutputBuffer;
    TStatusVector FStatusVector{};

private:
    bool Login();

    bool FParamsChanged = true;
    QByteArray FSPB;
    int FBufferSize = 32000;
    QString FServerName;
    TISCHandle FHandle = 0;
    TProtocol FProtocol = Local;
    QStringList FParams;
    std::shared_ptr<TDynamicLibrary> FGDSLibrary;
    QString FServerType = QStringLiteral("IBServer");
};

class TIBControlService : public TIBCustomService
{
public:
    virtual void ServiceStart();
    bool IsServiceRunning();
    // The start parameters the last BuildStartParams made (kept for inspection).
    const QByteArray &LastStartParams() const { return FLastStartParams; }

protected:
    virtual void BuildStartParams() {}
    void AddStartParamText(int Code, const QString &Text);
    void AddStartParamInteger(int Code, int Value);
    void AddStartParamFlag(int Code);
    virtual void BeginAction(int) {}

    QByteArray FStartParams;

private:
    void StartService();
    QByteArray FLastStartParams;
};

class TIBControlAndQueryService : public TIBControlService
{
public:
    // The next line of the task's output; empty with Eof set once the task said all.
    QString GetNextLine();
    bool Eof() const { return FEof; }

protected:
    void BeginAction(int Action) override;

private:
    bool FEof = false;
    int FAction = 0;
};

class TIBBackupRestoreService : public TIBControlAndQueryService
{
public:
    bool Verbose = false;

protected:
    // Each line: a file name, or a file name, "=" and its length.
    void AddBackupFiles(const QStringList &Files);
};

// Backup options: the engine's service option flags.
enum TBackupOption : unsigned {
    IgnoreChecksums = 1,
    IgnoreLimbo = 2,
    MetadataOnly = 4,
    NoGarbageCollection = 8,
    OldMetadataDesc = 16,
    NonTransportable = 32,
    ConvertExtTables = 64,
};

enum TRestoreOption : unsigned {
    DeactivateIndexes = 256,
    NoShadow = 512,
    NoValidityCheck = 1024,
    OneRelationAtATime = 2048,
    Replace = 4096,
    CreateNewDB = 8192,
    UseAllSpace = 16384,
    ValidationCheck = 32768,
};

enum TValidateOption : unsigned {
    ValidateDB = 1,
    SweepDB = 2,
    MendDB = 4,
    LimboTransactions = 8,
    CheckDB = 16,
    IgnoreChecksum = 32,
    KillShadows = 64,
    ValidateFull = 128,
};

class TIBBackupService : public TIBBackupRestoreService
{
public:
    QString DatabaseName;
    unsigned Options = 0; // TBackupOption flags
    QStringList BackupFile;
    int BlockingFactor = 0;

protected:
    void BuildStartParams() override;
};

class TIBRestoreService : public TIBBackupRestoreService
{
public:
    QStringList DatabaseName;
    QStringList BackupFile;
    unsigned Options = CreateNewDB; // TRestoreOption flags
    int PageSize = 4096;
    int PageBuffers = 0;
    QString EUAUserName;
    QString EUAPassword;

protected:
    void BuildStartParams() override;
};

struct TLimboTransactionInfo
{
    bool MultiDatabase = false;
    int ID = 0;
    QString HostSite;
    QString RemoteSite;
    QString RemoteDatabasePath;
    int State = 0;
    QString Advise;
    int Action = 0;
};

class TIBValidationService : public TIBControlAndQueryService
{
public:
    QString DatabaseName;
    unsigned Options = 0; // TValidateOption flags
    const std::vector<TLimboTransactionInfo> &LimboTransactionInfos() const { return FLimboTransactionInfos; }
    int LimboTransactionInfoCount() const { return static_cast<int>(FLimboTransactionInfos.size()); }

protected:
    void BuildStartParams() override;

private:
    std::vector<TLimboTransactionInfo> FLimboTransactionInfos;
};
