#include "db/engine/ib_services.h"

#include "db/engine/gds_library.h"

namespace {

enum class SpbLayout { Text, Integer, Refused };

struct ServiceParamName
{
    const char *name;
    int code;
    SpbLayout layout;
};

const ServiceParamName serviceParamNames[] = {
    {"user_name", 28, SpbLayout::Text},
    {"sys_user_name", 19, SpbLayout::Refused},
    {"sys_user_name_enc", 31, SpbLayout::Refused},
    {"password", 29, SpbLayout::Text},
    {"password_enc", 30, SpbLayout::Text},
    {"command_line", 105, SpbLayout::Refused},
    {"db_name", 106, SpbLayout::Refused},
    {"verbose", 107, SpbLayout::Refused},
    {"options", 108, SpbLayout::Refused},
    {"connect_timeout", 57, SpbLayout::Integer},
    {"dummy_packet_interval", 58, SpbLayout::Integer},
    {"sql_role_name", 60, SpbLayout::Text},
    {"instance_name", 75, SpbLayout::Text},
    {"user_dbname", 109, SpbLayout::Refused},
    {"auth_dbname", 109, SpbLayout::Refused},
};

void AppendLittleEndian(QByteArray &buffer, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        buffer += static_cast<char>((value >> (8 * i)) & 0xFF);
}

int ReplyInteger(const QByteArray &reply, int offset, int length)
{
    std::uint32_t value = 0;
    for (int i = 0; i < length && offset + i < reply.size(); ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(reply[offset + i])) << (8 * i);
    return static_cast<int>(value);
}

} // namespace

TIBCustomService::TIBCustomService() = default;

TIBCustomService::~TIBCustomService()
{
    if (Active()) {
        try {
            Detach();
        } catch (const Exception &) {
        }
    }
}

void TIBCustomService::CheckActive()
{
    if (!Active())
        RaiseClientError(ClientError::ServiceActive);
}

void TIBCustomService::CheckInactive()
{
    if (Active())
        RaiseClientError(ClientError::ServiceInActive);
}

void TIBCustomService::SetActive(bool Value)
{
    if (Value && !Active())
        Attach();
    else if (!Value && Active())
        Detach();
}

void TIBCustomService::SetServerName(const QString &Value)
{
    if (Value == FServerName)
        return;
    CheckInactive();
    FServerName = Value;
    if (FProtocol == Local && !Value.isEmpty())
        FProtocol = TCP;
    else if (FProtocol != Local && Value.isEmpty())
        FProtocol = Local;
    ServerNameChanged();
}

void TIBCustomService::SetProtocol(TProtocol Value)
{
    if (Value == FProtocol)
        return;
    CheckInactive();
    FProtocol = Value;
    if (Value == Local)
        FServerName.clear();
}

void TIBCustomService::SetParams(const QStringList &Value)
{
    CheckInactive();
    FParams = Value;
    FParamsChanged = true;
}

void TIBCustomService::SetBufferSize(int Value)
{
    // The engine takes the length in 16 bits.
    Value = std::clamp(Value, 1, 65535);
    if (!FOutputBuffer.isEmpty())
        FOutputBuffer = QByteArray(Value, '\0');
    FBufferSize = Value;
}

void TIBCustomService::SetServerType(const QString &Value)
{
    if (Value.isEmpty()) {
        FGDSLibrary.reset();
        FServerType.clear();
        return;
    }
    std::shared_ptr<TDynamicLibrary> library = AcquireGDSLibrary();
    library->CheckIBLoaded();
    FGDSLibrary = std::move(library);
    FServerType = Value;
}

TDynamicLibrary &TIBCustomService::Library()
{
    if (!FGDSLibrary) {
        std::shared_ptr<TDynamicLibrary> library = AcquireGDSLibrary();
        library->CheckIBLoaded();
        FGDSLibrary = std::move(library);
    }
    return *FGDSLibrary;
}

QString TIBCustomService::ServiceManagerName() const
{
    switch (FProtocol) {
    case TCP:
        return FServerName + QStringLiteral(":service_mgr");
    case SPX:
        return FServerName + QStringLiteral("@service_mgr");
    case NamedPipe:
        return QStringLiteral("\\\\") + FServerName + QStringLiteral("\\service_mgr");
    case Local:
        break;
    }
    return QStringLiteral("service_mgr");
}

QByteArray TIBCustomService::GenerateSPB(const QStringList &Params)
{
    QByteArray spb;
    spb += static_cast<char>(isc_spb_version);
    spb += static_cast<char>(isc_spb_current_version);
    for (const QString &line : Params) {
        const qsizetype eq = line.indexOf('=');
        const QString rawName = eq < 0 ? line : line.left(eq);
        if (rawName.trimmed().isEmpty())
            continue;
        QString name = rawName.toLower();
        if (name.startsWith(QLatin1String("isc_spb_")))
            name = name.mid(8);
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        const ServiceParamName *entry = nullptr;
        for (const ServiceParamName &candidate : serviceParamNames)
            if (name == QLatin1String(candidate.name)) {
                entry = &candidate;
                break;
            }
        if (!entry)
            RaiseClientError(ClientError::SPBConstantUnknown);
        switch (entry->layout) {
        case SpbLayout::Text: {
            const QByteArray bytes = ToEngineText(value);
            // The length travels in one byte.
            if (bytes.size() > 255)
                throw EIBClientError(ClientError::UnknownError,
                                     QStringLiteral("Parameter value too long: ") + name);
            spb += static_cast<char>(entry->code);
            spb += static_cast<char>(bytes.size());
            spb += bytes;
            break;
        }
        case SpbLayout::Integer:
            spb += static_cast<char>(entry->code);
            spb += static_cast<char>(4);
            AppendLittleEndian(spb, static_cast<std::uint32_t>(value.trimmed().toInt()), 4);
            break;
        case SpbLayout::Refused:
            RaiseClientError(ClientError::SPBConstantNotSupported);
        }
    }
    return spb;
}

bool TIBCustomService::Login()
{
    // No login dialog exists in this layer: without a handler the login fails.
    if (!OnLogin)
        return false;
    QStringList loginParams = FParams;
    OnLogin(this, loginParams);
    FParams = loginParams;
    FParamsChanged = true;
    return true;
}

void TIBCustomService::Attach()
{
    CheckInactive();
    if (FServerName.isEmpty() && FProtocol != Local)
        RaiseClientError(ClientError::ServerNameMissing);
    if (LoginPrompt && !Login())
        RaiseClientError(ClientError::OperationCancelled);
    if (FParamsChanged) {
        FParamsChanged = false;
        FSPB = GenerateSPB(FParams);
    }
    const QByteArray name = ToEngineText(ServiceManagerName());
    TDynamicLibrary &library = Library();
    if (library.isc_service_attach(FStatusVector.data(), static_cast<unsigned short>(name.size()),
                                   name.constData(), &FHandle, static_cast<unsigned short>(FSPB.size()),
                                   FSPB.constData()) > 0)
        RaiseAndDetach();
    if (OnAttach)
        OnAttach();
}

void TIBCustomService::RaiseAndDetach()
{
    FHandle = 0;
    RaiseEngineError(FStatusVector, Library());
}

void TIBCustomService::Detach()
{
    CheckActive();
    TDynamicLibrary &library = Library();
    const long result = library.isc_service_detach(FStatusVector.data(), &FHandle);
    if (result > 0)
        RaiseAndDetach();
    FHandle = 0;
}

const QByteArray &TIBCustomService::RunServiceQuery()
{
    if (FQueryParams.isEmpty())
        RaiseClientError(ClientError::QueryParamsError);
    const QByteArray request = FQueryParams;
    FQueryParams.clear();
    if (FOutputBuffer.isEmpty())
        FOutputBuffer = QByteArray(FBufferSize, '\0');
    TDynamicLibrary &library = Library();
    if (library.isc_service_query(
            FStatusVector.data(), &FHandle, nullptr, 0, nullptr, static_cast<unsigned short>(request.size()),
            request.constData(), static_cast<unsigned short>(FOutputBuffer.size()), FOutputBuffer.data()) > 0)
        RaiseAndDetach();
    return FOutputBuffer;
}

// ---------------------------------------------------------------------------------------------

void TIBControlService::AddStartParamText(int Code, const QString &Text)
{
    const QByteArray bytes = ToEngineText(Text);
    if (bytes.isEmpty())
        return;
    FStartParams += static_cast<char>(Code);
    AppendLittleEndian(FStartParams, static_cast<std::uint32_t>(bytes.size()), 2);
    FStartParams += bytes;
}

void TIBControlService::AddStartParamInteger(int Code, int Value)
{
    FStartParams += static_cast<char>(Code);
    AppendLittleEndian(FStartParams, static_cast<std::uint32_t>(Value), 4);
}

void TIBControlService::AddStartParamFlag(int Code)
{
    FStartParams += static_cast<char>(Code);
}

void TIBControlService::ServiceStart()
{
    CheckActive();
    BuildStartParams();
    StartService();
}

void TIBControlService::StartService()
{
    FLastStartParams = FStartParams;
    if (FStartParams.isEmpty())
        RaiseClientError(ClientError::StartParamsError);
    const QByteArray start = FStartParams;
    FStartParams.clear();
    TDynamicLibrary &library = Library();
    if (library.isc_service_start(FStatusVector.data(), Handle(), nullptr,
                                  static_cast<unsigned short>(start.size()), start.constData()) > 0)
        RaiseAndDetach();
}

bool TIBControlService::IsServiceRunning()
{
    FQueryParams = QByteArray(1, static_cast<char>(isc_info_svc_running));
    const QByteArray &reply = RunServiceQuery();
    if (reply.isEmpty() || reply[0] != isc_info_svc_running)
        RaiseClientError(ClientError::OutputParsingError);
    return ReplyInteger(reply, 1, 4) == 1;
}

void TIBControlAndQueryService::BeginAction(int Action)
{
    FAction = Action;
    FEof = false;
}

QString TIBControlAndQueryService::GetNextLine()
{
    if (FEof)
        return QString();
    if (FAction == 0)
        RaiseClientError(ClientError::QueryParamsError);
    FQueryParams = QByteArray(1, static_cast<char>(isc_info_svc_line));
    const QByteArray &reply = RunServiceQuery();
    if (reply.isEmpty() || reply[0] != isc_info_svc_line)
        RaiseClientError(ClientError::OutputParsingError);
    const int length = ReplyInteger(reply, 1, 2);
    // A task still working answers an empty line marked "not ready": no output yet, not its end.
    if (length == 0 && reply.size() > 3 && reply[3] == isc_info_data_not_ready) {
        FEof = false;
        return QString();
    }
    if (3 + length >= reply.size() || reply[3 + length] != isc_info_end)
        RaiseClientError(ClientError::OutputParsingError);
    if (length == 0) {
        FEof = true;
        return QString();
    }
    FEof = false;
    return FromEngineText(reply.mid(3, length));
}

void TIBBackupRestoreService::AddBackupFiles(const QStringList &Files)
{
    for (const QString &line : Files) {
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq >= 0) {
            AddStartParamText(isc_spb_bkp_file, line.left(eq));
            AddStartParamInteger(isc_spb_bkp_length, line.mid(eq + 1).trimmed().toInt());
        } else {
            AddStartParamText(isc_spb_bkp_file, line);
        }
    }
}

void TIBBackupService::BuildStartParams()
{
    if (DatabaseName.isEmpty())
        RaiseClientError(ClientError::StartParamsError);
    BeginAction(isc_action_svc_backup);
    FStartParams = QByteArray(1, static_cast<char>(isc_action_svc_backup));
    AddStartParamText(isc_spb_dbname, DatabaseName);
    AddStartParamInteger(isc_spb_options, static_cast<int>(Options));
    if (Verbose)
        AddStartParamFlag(isc_spb_verbose);
    if (BlockingFactor > 0)
        AddStartParamInteger(isc_spb_bkp_factor, BlockingFactor);
    AddBackupFiles(BackupFile);
}

void TIBRestoreService::BuildStartParams()
{
    BeginAction(isc_action_svc_restore);
    FStartParams = QByteArray(1, static_cast<char>(isc_action_svc_restore));
    AddStartParamInteger(isc_spb_options, static_cast<int>(Options));
    if (Verbose)
        AddStartParamFlag(isc_spb_verbose);
    if (PageSize > 0)
        AddStartParamInteger(isc_spb_res_page_size, PageSize);
    if (PageBuffers > 0)
        AddStartParamInteger(isc_spb_res_buffers, PageBuffers);
    if (!EUAUserName.isEmpty())
        AddStartParamText(17, EUAUserName);
    if (!EUAPassword.isEmpty())
        AddStartParamText(18, EUAPassword);
    AddBackupFiles(BackupFile);
    for (const QString &line : DatabaseName) {
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq >= 0) {
            AddStartParamText(isc_spb_dbname, line.left(eq));
            AddStartParamInteger(isc_spb_res_length, line.mid(eq + 1).trimmed().toInt());
        } else {
            AddStartParamText(isc_spb_dbname, line);
        }
    }
}

void TIBValidationService::BuildStartParams()
{
    BeginAction(isc_action_svc_repair);
    if (DatabaseName.isEmpty())
        RaiseClientError(ClientError::StartParamsError);
    FStartParams = QByteArray(1, static_cast<char>(isc_action_svc_repair));
    AddStartParamText(isc_spb_dbname, DatabaseName);
    const unsigned first = Options & (ValidateDB | SweepDB);
    if (first > 0)
        AddStartParamInteger(isc_spb_options, static_cast<int>(first));
    unsigned second = Options & (MendDB | LimboTransactions | CheckDB | IgnoreChecksum | KillShadows);
    // A full validation is a validation: the engine needs the validate flag beside it unless the
    // database is mended instead.
    if (Options & ValidateFull)
        second += ValidateFull + ((Options & MendDB) ? 0 : 1);
    if (second > 0)
        AddStartParamInteger(isc_spb_options, static_cast<int>(second));
}
