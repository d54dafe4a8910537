/*
 * Keeps the link between the program and one Firebird attachment: it turns name=value parameter
 * lines into the engine's binary parameter block, attaches, and tears everything down in order.
 * SQL objects derive their access from TIBBase, which registers itself with a TIBDatabase and a
 * TIBTransaction and gets callbacks before and after a disconnect and when either is freed. The
 * lists of links, transactions and event notifiers hold plain pointers, so both ends have to
 * unregister before they die. Engine results pass through TIBDatabase::Call, which raises errors,
 * notices a lost connection and marks the connection as used for the idle timer. Closing tells the
 * links first, then ends the transactions, then detaches, because the earlier steps may still need
 * the attachment.
 */
#include "db/engine/ib_database.h"

#include "app/core/ansi.h"
#include "db/engine/gds_library.h"
#include "db/engine/ib_database_info.h"
#include "db/engine/ib_transaction.h"
#include "db/engine/ib_utils.h"

#include <iconv.h>

#include <algorithm>

namespace {

// The position gives the engine's parameter code: code = index + 1, so "user_name" at index 27 is
// code 28 and "lc_ctype" at index 47 is code 48. Inserting or removing an entry in the middle
// would shift the codes of all names after it.
const char *const dpbNames[] = {
    "cdd_pathname",
    "allocation",
    "journal",
    "page_size",
    "num_buffers",
    "buffer_length",
    "debug",
    "garbage_collect",
    "verify",
    "sweep",
    "enable_journal",
    "disable_journal",
    "dbkey_scope",
    "number_of_users",
    "trace",
    "no_garbage_collect",
    "damaged",
    "license",
    "sys_user_name",
    "encrypt_key",
    "activate_shadow",
    "sweep_interval",
    "delete_shadow",
    "force_write",
    "begin_log",
    "quit_log",
    "no_reserve",
    "user_name",
    "password",
    "password_enc",
    "sys_user_name_enc",
    "interp",
    "online_dump",
    "old_file_size",
    "old_num_files",
    "old_file_name",
    "old_start_page",
    "old_start_seqno",
    "old_start_file",
    "drop_walfile",
    "old_dump_id",
    "wal_backup_dir",
    "wal_chkptlen",
    "wal_numbufs",
    "wal_bufsize",
    "wal_grp_cmt_wait",
    "lc_messages",
    "lc_ctype",
    "cache_manager",
    "shutdown",
    "online",
    "shutdown_delay",
    "reserved",
    "overwrite",
    "sec_attach",
    "disable_wal",
    "connect_timeout",
    "dummy_packet_interval",
    "gbak_attach",
    "sql_role_name",
    "set_page_buffers",
    "working_directory",
    "sql_dialect",
    "set_db_readonly",
    "set_db_sql_dialect",
    "gfix_attach",
    "gstat_attach",
    "gbak_ods_version",
    "gbak_ods_minor_version",
    "set_group_commit",
    "gbak_validate",
    "client_interbase_var",
    "admin_option",
    "flush_interval",
    "instance_name",
    "old_overwrite",
    "archive_database",
    "archive_journals",
    "archive_sweep",
    "archive_dumps",
    "archive_recover",
    "recover_until",
    "force",
    "preallocate",
    "sys_encrypt_password",
};
// The lookup loop in GenerateDPB runs to the same literal 85 and LayoutOf switches on the same
// codes; a changed table has to be matched in both.
static_assert(std::size(dpbNames) == 85);

// Says how a parameter's value is written after its code: Byte, Sweep and Zero take one byte,
// Integer four, String a counted text, and Dialect a counted text whose first digit becomes a
// number. Unsupported names are known to the table but refused by GenerateDPB.
enum class DpbLayout { Unsupported, Byte, Sweep, Zero, Integer, String, Dialect };

DpbLayout LayoutOf(int code)
{
    // The case labels are the one-based codes of dpbNames, so 5 is "num_buffers" and 63 is
    // "sql_dialect".
    switch (code) {
    case 5:
    case 9:
    case 13:
    case 17:
    case 24:
    case 27:
    case 33:
    case 34:
    case 54:
    case 76:
        return DpbLayout::Byte;
    case 10:
        return DpbLayout::Sweep;
    case 21:
    case 23:
    case 25:
    case 26:
        return DpbLayout::Zero;
    case 22:
        return DpbLayout::Integer;
    case 18:
    case 19:
    case 20:
    case 28:
    case 29:
    case 30:
    case 36:
    case 47:
    case 48:
    case 60:
    case 75:
    case 85:
        return DpbLayout::String;
    case 63:
        return DpbLayout::Dialect;
    default:
        return DpbLayout::Unsupported;
    }
}

void AppendCounted(QByteArray &buffer, const QString &name, const QByteArray &value)
{
    // The length travels in one byte; a longer value would corrupt the rest of the buffer.
    if (value.size() > 255)
        throw EIBClientError(ClientError::UnknownError, QStringLiteral("Parameter value too long: ") + name);
    // The count is in encoded bytes, not characters, so a text with multi-byte characters reaches
    // the limit of 255 sooner.
    buffer += static_cast<char>(value.size());
    buffer += value;
}

// Writes the low byte first whatever the byte order of the machine: 20000 is 0x4E20 and becomes 20
// 4E 00 00. The cast to unsigned keeps the shift of a negative value well defined.
void AppendInt32(QByteArray &buffer, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        buffer += static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
}

struct CharsetCodePage
{
    const char *name;
    int codePage;
};

// Maps the character set names accepted in lc_ctype to code page numbers. Page 0, for NONE, means
// that texts are handled as engine text by EncodeWithCodePage and DecodeWithCodePage.
const CharsetCodePage charsetCodePages[] = {
    {"NONE", 0},       {"UTF8", 65001},   {"UNICODE_FSS", 65001}, {"SJIS_0208", 932},   {"WIN1250", 1250},
    {"WIN1251", 1251}, {"WIN1252", 1252}, {"WIN1253", 1253},      {"WIN1254", 1254},    {"ASCII", 20127},
    {"DOS437", 437},   {"DOS850", 850},   {"DOS852", 852},        {"DOS857", 857},      {"DOS860", 860},
    {"DOS861", 861},   {"DOS863", 863},   {"DOS865", 865},        {"ISO8859_1", 28591}, {"KSC_5601", 949},
};

// iconv finds encodings by name, not by number. Pages whose name is not simply "CP" plus the
// number are listed here; the rest are composed, so 1251 gives "CP1251".
QByteArray IconvName(int codePage)
{
    switch (codePage) {
    case 932:
        return "SHIFT_JIS";
    case 949:
        return "EUC-KR";
    case 20127:
        return "ASCII";
    case 28591:
        return "ISO-8859-1";
    default:
        return "CP" + QByteArray::number(codePage);
    }
}

// Converts the bytes in one buffer sized in advance. When iconv does not know one of the two
// encodings, the input comes back unconverted, so callers get no error.
QByteArray Iconv(const QByteArray &input, const QByteArray &from, const QByteArray &to)
{
    iconv_t cd = iconv_open(to.constData(), from.constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return input;
    // Four output bytes per input byte leave room for the growth from a single-byte page to UTF-8;
    // the 16 extra keep the buffer non-empty for short input. Three input bytes get 28.
    QByteArray out(input.size() * 4 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char *outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        // On failure iconv has already moved the pointers and counts past what it converted, so
        // the next round resumes at the place where it stopped. On success inLeft drops to 0 and
        // the loop ends.
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
            if (outLeft == 0)
                break;
            // An unmappable character becomes "?", as the code page conversions do.
            ++in;
            --inLeft;
            *outPtr++ = '?';
            --outLeft;
        }
    }
    iconv_close(cd);
    // The buffer was allocated uninitialised and larger than needed; what lies past the write
    // pointer must not reach the caller.
    out.truncate(outPtr - out.data());
    return out;
}

} // namespace

// Page 0 and the engine's own page share the direct path, and the ANSI page has its own converter;
// other pages go through UTF-8 and iconv. DecodeWithCodePage makes the same choices in reverse, so
// the two have to be changed together.
QByteArray EncodeWithCodePage(const QString &Text, int CodePage)
{
    if (CodePage == 0 || CodePage == EngineCodePage)
        return ToEngineText(Text);
    if (CodePage == AnsiCodePage)
        return ToAnsi(Text);
    return Iconv(Text.toUtf8(), "UTF-8", IconvName(CodePage));
}

QString DecodeWithCodePage(const QByteArray &Bytes, int CodePage)
{
    if (CodePage == 0 || CodePage == EngineCodePage)
        return FromEngineText(Bytes);
    if (CodePage == AnsiCodePage)
        return FromAnsi(Bytes);
    return QString::fromUtf8(Iconv(Bytes, IconvName(CodePage), "UTF-8"));
}

// ---------------------------------------------------------------------------------------------

TIBBase::TIBBase(void *Owner) : FOwner(Owner)
{
}

// Unregisters from both lists, since the database and the transaction hold plain pointers to this
// object. Clearing the database first does not pull in another transaction, because SetDatabase
// looks for one only when given a database.
TIBBase::~TIBBase()
{
    SetDatabase(nullptr);
    SetTransaction(nullptr);
}

void TIBBase::DoBeforeDatabaseDisconnect()
{
    if (BeforeDatabaseDisconnect)
        BeforeDatabaseDisconnect();
}

void TIBBase::DoAfterDatabaseDisconnect()
{
    if (AfterDatabaseDisconnect)
        AfterDatabaseDisconnect();
}

// The handler runs while FDatabase is still set, so it can still reach the database; the link is
// cut afterwards. The destructor of TIBDatabase relies on this call to shrink its list.
void TIBBase::DoDatabaseFree()
{
    if (OnDatabaseFree)
        OnDatabaseFree();
    SetDatabase(nullptr);
}

void TIBBase::DoBeforeTransactionEnd()
{
    if (BeforeTransactionEnd)
        BeforeTransactionEnd();
}

void TIBBase::DoAfterTransactionEnd()
{
    if (AfterTransactionEnd)
        AfterTransactionEnd();
}

void TIBBase::DoTransactionFree()
{
    if (OnTransactionFree)
        OnTransactionFree();
    SetTransaction(nullptr);
}

// Hands out the address of the database's own handle, not a copy, after checking that a database
// is assigned and connected. TRHandle does the same for the transaction.
TISCHandle *TIBBase::DBHandle()
{
    CheckDatabase();
    return FDatabase->Handle();
}

TISCHandle *TIBBase::TRHandle()
{
    CheckTransaction();
    return FTransaction->Handle();
}

// Moves the registration from the old database to the new one and, if no transaction is set yet,
// adopts the database's default one. FDatabase is assigned before that, so when SetTransaction
// looks for a missing database in turn, it finds this one and the mutual calls end.
void TIBBase::SetDatabase(TIBDatabase *Value)
{
    if (Value == FDatabase)
        return;
    if (FDatabase)
        FDatabase->RemoveSQLObject(this);
    FDatabase = Value;
    if (FDatabase) {
        FDatabase->AddSQLObject(this);
        if (!FTransaction)
            SetTransaction(FDatabase->FindDefaultTransaction());
    }
}

// The mirror of SetDatabase: a link given just a transaction takes over that transaction's default
// database. Null is valid and merely unregisters.
void TIBBase::SetTransaction(TIBTransaction *Value)
{
    if (Value == FTransaction)
        return;
    if (FTransaction)
        FTransaction->RemoveSQLObject(this);
    FTransaction = Value;
    if (FTransaction) {
        FTransaction->AddSQLObject(this);
        if (!FDatabase)
            SetDatabase(FTransaction->DefaultDatabase());
    }
}

// Tells two states apart by their errors: no database assigned, and a database assigned but
// closed.
void TIBBase::CheckDatabase()
{
    if (!FDatabase)
        RaiseClientError(ClientError::DatabaseNotAssigned);
    FDatabase->CheckActive();
}

void TIBBase::CheckTransaction()
{
    if (!FTransaction)
        RaiseClientError(ClientError::TransactionNotAssigned);
    FTransaction->CheckInTransaction();
}

// ---------------------------------------------------------------------------------------------

TIBDatabase::TIBDatabase() : FInternalTransaction(std::make_unique<TIBTransaction>())
{
    FInternalTransaction->SetDefaultDatabase(this);
}

// The order matters: the internal transaction is rolled back while the attachment still exists,
// and the timer goes before closing so that it can't fire on a half-destroyed object. Links,
// transactions and notifiers are released after the close, because closing still calls them.
TIBDatabase::~TIBDatabase()
{
    if (FInternalTransaction->Active())
        FInternalTransaction->EndTransaction(TARollback, true);
    FTimer.reset();
    if (Connected()) {
        try {
            Close();
        } catch (const Exception &) {
            // A destructor must not let exceptions out, so an ordinary close that fails is
            // followed by a forced one, whose own failure is swallowed.
            try {
                ForceClose();
            } catch (const Exception &) {
            }
        }
    }
    while (!FSQLObjects.empty()) {
        TIBBase *link = FSQLObjects.back();
        link->DoDatabaseFree();
        // DoDatabaseFree normally removes the link from the list itself. If the same link is still
        // last, it is dropped here, or the loop would never end.
        if (!FSQLObjects.empty() && FSQLObjects.back() == link)
            FSQLObjects.pop_back();
    }
    RemoveTransactions();
    for (IIBEventNotifier *notifier : std::vector(FEventNotifiers)) {
        RemoveEventNotifier(notifier);
        notifier->DatabaseFreed();
    }
    // Goes last, because the transaction list is walked by RemoveTransactions with plain pointers
    // that may include this one.
    FInternalTransaction.reset();
}

void TIBDatabase::SetConnected(bool Value)
{
    if (Value)
        Open();
    else
        Close();
}

// Does nothing on an open connection. If DoConnect throws, AfterConnect is not called.
void TIBDatabase::Open()
{
    if (Connected())
        return;
    if (BeforeConnect)
        BeforeConnect();
    DoConnect();
    if (AfterConnect)
        AfterConnect();
}

void TIBDatabase::Close()
{
    if (!Connected())
        return;
    if (BeforeDisconnect)
        BeforeDisconnect();
    DoDisconnect();
    if (AfterDisconnect)
        AfterDisconnect();
}

// Closes without letting an engine refusal stop it: InternalClose(true) ignores the result of the
// detach and clears the handle in any case.
void TIBDatabase::ForceClose()
{
    if (!Connected())
        return;
    if (BeforeDisconnect)
        BeforeDisconnect();
    InternalClose(true);
    if (AfterDisconnect)
        AfterDisconnect();
}

void TIBDatabase::SetDatabaseName(const QString &Value)
{
    if (Value == FDBName)
        return;
    CheckInactive();
    FDBName = Value;
}

// Needs a closed connection even if the lines are unchanged. The flag makes the next DoConnect
// build the parameter block again.
void TIBDatabase::SetParams(const QStringList &Value)
{
    CheckInactive();
    FDBParams = Value;
    FDBParamsChanged = true;
}

void TIBDatabase::SetDefaultTransaction(TIBTransaction *Value)
{
    if (Value == FDefaultTransaction)
        return;
    // The previous default stays in the list as long as this is its default database; otherwise it
    // is taken out. RemoveTransaction also clears FDefaultTransaction, so the new value has to be
    // assigned after this step.
    if (FDefaultTransaction && FDefaultTransaction->DefaultDatabase() != this) {
        const int index = FindTransaction(FDefaultTransaction);
        if (index >= 0)
            RemoveTransaction(index);
    }
    FDefaultTransaction = Value;
    if (Value) {
        AddTransaction(Value);
        Value->AddDatabase(this);
    }
}

// A non-empty type binds the process-wide client library, whatever the text says; an empty one
// drops the binding. The members are set after loading, so an exception from CheckIBLoaded leaves
// them as they were.
void TIBDatabase::SetServerType(const QString &Value)
{
    if (Value == FServerType)
        return;
    if (Value.isEmpty()) {
        FGDSLibrary.reset();
        FServerType.clear();
        return;
    }
    if (Connected())
        RaiseClientError(ClientError::ServerTypeChange);
    std::shared_ptr<TDynamicLibrary> library = AcquireGDSLibrary();
    library->CheckIBLoaded();
    FGDSLibrary = std::move(library);
    FServerType = Value;
}

// Binds the library on first use, so callers need not set a server type beforehand. The reference
// stays valid while FGDSLibrary holds the binding.
TDynamicLibrary &TIBDatabase::GDSLibrary()
{
    if (FServerType.isEmpty())
        SetServerType(QStringLiteral("IBServer"));
    if (!FGDSLibrary) {
        std::shared_ptr<TDynamicLibrary> library = AcquireGDSLibrary();
        library->CheckIBLoaded();
        FGDSLibrary = std::move(library);
    }
    return *FGDSLibrary;
}

int TIBDatabase::IdleTimer() const
{
    return FTimer ? static_cast<int>(FTimer->Interval()) : 0;
}

void TIBDatabase::SetIdleTimer(int Value)
{
    SetIdleTimerInterval(FTimer, Value, [this] { TimeoutConnection(); });
}

// Works in two ticks: the first sets FCanTimeout, the second closes if no Call has cleared the
// flag in between. An idle connection is therefore closed between one and two intervals after its
// last Call.
void TIBDatabase::TimeoutConnection()
{
    if (!Connected())
        return;
    if (FCanTimeout) {
        ForceClose();
        if (OnIdleTimer)
            OnIdleTimer();
    } else {
        FCanTimeout = true;
    }
}

// While connected, the dialect may not exceed that of the database: with a dialect 1 database,
// setting 3 raises an error. While closed, 3 is accepted and DoConnect lowers it to 1 when it
// finds such a database.
void TIBDatabase::SetSQLDialect(int Value)
{
    if (Value < 1 || (Connected() && Value > FDBSQLDialect))
        RaiseClientError(ClientError::SQLDialectInvalid);
    FSQLDialect = Value;
}

bool TIBDatabase::IsReadOnly()
{
    TIBDatabaseInfo info;
    info.SetDatabase(this);
    // The read-only state is queried just for on-disk structure 10 and later; older databases
    // count as writable.
    return info.ODSMajorVersion() > 9 && info.ReadOnly() != 0;
}

void TIBDatabase::CheckActive()
{
    if (!Connected())
        RaiseClientError(ClientError::DatabaseClosed);
}

void TIBDatabase::CheckInactive()
{
    if (Connected())
        RaiseClientError(ClientError::DatabaseOpen);
}

void TIBDatabase::CheckDatabaseName()
{
    if (FDBName.trimmed().isEmpty())
        RaiseClientError(ClientError::DatabaseNameMissing);
}

// The name sought has to be given in lower case, since the lines are lowered before comparing. It
// matches at the start or right after the eight characters of "isc_dpb_", so both "password=x" and
// "isc_dpb_password=x" are found. Returns -1 if there is none.
int TIBDatabase::IndexOfDBConst(const QString &st) const
{
    for (int i = 0; i < FDBParams.size(); ++i) {
        const QString line = FDBParams[i].toLower();
        const qsizetype pos = line.indexOf(st);
        if (pos == 0 || (pos == 8 && line.startsWith(QLatin1String("isc_dpb_"))))
            return i;
    }
    return -1;
}

bool TIBDatabase::Login()
{
    // No login dialog exists in this layer: without a handler the login is refused.
    if (!OnLogin)
        return false;
    // The handler edits a copy, so a refused login leaves the stored parameters untouched.
    QStringList loginParams = FDBParams;
    if (!OnLogin(this, loginParams))
        return false;
    FDBParams = loginParams;
    FDBParamsChanged = true;
    const int index = IndexOfDBConst(QStringLiteral("password"));
    if (index >= 0) {
        const QString line = FDBParams[index];
        // The password is moved out of the readable parameters into FHiddenPassword, and DoConnect
        // adds it back for the parameter block alone. If the handler supplies no password line,
        // the one from an earlier login stays in force.
        FHiddenPassword = EncodeWithCodePage(line.mid(line.indexOf('=') + 1), 0);
        FDBParams.removeAt(index);
    }
    return true;
}

// Builds the block as a version byte followed by code, length and value for each line:
// "user_name=SYSDBA" gives 28, 6 and the six letters. CharacterSet and CodePage are written only
// when an lc_ctype line occurs, so the caller has to preset them.
QByteArray TIBDatabase::GenerateDPB(const QStringList &Params, QString &CharacterSet, int &CodePage)
{
    QByteArray dpb;
    dpb += static_cast<char>(1);
    for (const QString &line : Params) {
        // Lines without "=" or with a blank name are skipped silently, while an unknown name
        // raises an error. The name is not trimmed, so "user_name =X" counts as unknown.
        const qsizetype eq = line.indexOf('=');
        if (eq < 0 || line.left(eq).trimmed().isEmpty())
            continue;
        QString name = line.left(eq).toLower();
        if (name.startsWith(QLatin1String("isc_dpb_")))
            name = name.mid(8);
        const QString valueText = line.mid(eq + 1);
        const QByteArray value = ToEngineText(valueText);
        int code = 0;
        for (int i = 0; i < 85; ++i)
            if (name == QLatin1String(dpbNames[i])) {
                code = i + 1;
                break;
            }
        if (code == 0)
            RaiseClientError(ClientError::DPBConstantUnknown, {line.left(eq)});
        switch (LayoutOf(code)) {
        case DpbLayout::Byte:
            dpb += static_cast<char>(code);
            dpb += static_cast<char>(1);
            // Text that is not a number becomes 0, and just the low eight bits are kept.
            dpb += static_cast<char>(valueText.trimmed().toInt() & 0xFF);
            break;
        case DpbLayout::Sweep:
            dpb += static_cast<char>(code);
            dpb += static_cast<char>(1);
            // The value is fixed here, as it is for the Zero layout; what the line says after "="
            // is not used.
            dpb += static_cast<char>(2);
            break;
        case DpbLayout::Zero:
            dpb += static_cast<char>(code);
            dpb += static_cast<char>(1);
            dpb += static_cast<char>(0);
            break;
        case DpbLayout::Integer:
            dpb += static_cast<char>(code);
            dpb += static_cast<char>(4);
            AppendInt32(dpb, valueText.trimmed().toInt());
            break;
        case DpbLayout::String:
            dpb += static_cast<char>(code);
            AppendCounted(dpb, name, value);
            if (code == 48) {
                CharacterSet = valueText;
                CodePage = CodePageOfCharacterSet(valueText);
            }
            break;
        case DpbLayout::Dialect: {
            QByteArray digits = value;
            // The engine wants the dialect as a number, not as a character: "3" is sent as 63, 1,
            // 3. An empty value is left alone, as it has no first byte to change.
            if (!digits.isEmpty())
                digits[0] = static_cast<char>(digits[0] - '0');
            dpb += static_cast<char>(code);
            AppendCounted(dpb, name, digits);
            break;
        }
        case DpbLayout::Unsupported:
            RaiseClientError(ClientError::DPBConstantNotSupported, {QLatin1String(dpbNames[code - 1])});
        }
    }
    return dpb;
}

// The comparison is case-sensitive: "WIN1251" gives 1251, while a name not in the table falls back
// to the engine's own page.
int TIBDatabase::CodePageOfCharacterSet(const QString &CharacterSet)
{
    for (const CharsetCodePage &entry : charsetCodePages)
        if (CharacterSet == QLatin1String(entry.name))
            return entry.codePage;
    return EngineCodePage;
}

void TIBDatabase::DoConnect()
{
    if (FServerType.isEmpty())
        SetServerType(QStringLiteral("IBServer"));
    CheckInactive();
    CheckDatabaseName();
    // Without a login prompt a password kept from an earlier login must not be used again, so it
    // is cleared. With the prompt, a refusal by Login ends the connect as cancelled, before the
    // engine is contacted.
    if (!LoginPrompt) {
        FHiddenPassword.clear();
        FDBParamsChanged = true;
    } else if (!Login()) {
        RaiseClientError(ClientError::OperationCancelled);
    }
    if (FDBParamsChanged) {
        // These are the defaults for a block without lc_ctype; GenerateDPB overwrites them if the
        // parameters name a character set.
        FCharacterSet = QStringLiteral("NONE");
        FCharacterSetCodePage = 0;
        // The hidden password goes into a local copy, so it does not reappear in FDBParams.
        QStringList params = FDBParams;
        if (LoginPrompt && !FHiddenPassword.isEmpty())
            params.append(QStringLiteral("password=") + FromEngineText(FHiddenPassword));
        FDPB = GenerateDPB(params, FCharacterSet, FCharacterSetCodePage);
        // Every connection talks to the engine in the one engine character set unless told
        // otherwise, so texts round-trip whatever the database's own default.
        if (IndexOfDBConst(QStringLiteral("lc_ctype")) < 0) {
            // Appends the same code, length and text form that GenerateDPB writes for lc_ctype.
            // The sizeof minus 1 leaves out the terminating zero, which requires
            // EngineCharacterSet to be an array and not a pointer.
            FDPB += static_cast<char>(48);
            FDPB += static_cast<char>(sizeof(EngineCharacterSet) - 1);
            FDPB += EngineCharacterSet;
            FCharacterSet = QString::fromLatin1(EngineCharacterSet);
            FCharacterSetCodePage = EngineCodePage;
        }
        FDBParamsChanged = false;
    }
    TDynamicLibrary &library = GDSLibrary();
    const QByteArray name = ToEngineText(FDBName);
    if (library.isc_attach_database(FStatusVector.data(), static_cast<short>(name.size()), name.constData(),
                                    &FHandle, static_cast<short>(FDPB.size()), FDPB.constData()) > 0) {
        // Cleared before raising, so that a failed attach leaves no handle behind.
        FHandle = 0;
        RaiseEngineError(FStatusVector, library);
    }
    // Asks the attached database itself, so it has to follow the attach. A database of dialect 1
    // under a requested 3 sets FSQLDialect to 1 and reports the downgrade.
    ReadDBSQLDialect();
    if (FDBSQLDialect < FSQLDialect) {
        FSQLDialect = FDBSQLDialect;
        if (OnDialectDowngradeWarning)
            OnDialectDowngradeWarning();
    }
    // The loop runs over a copy, so a notifier may add or remove itself during the call without
    // invalidating the iteration.
    for (IIBEventNotifier *notifier : std::vector(FEventNotifiers))
        if (notifier->GetAutoRegister())
            notifier->RegisterEvents();
}

void TIBDatabase::ReadDBSQLDialect()
{
    TIBDatabaseInfo info;
    info.SetDatabase(this);
    FDBSQLDialect = info.DBSQLDialect();
}

void TIBDatabase::DoDisconnect()
{
    // Events are unregistered while the attachment still exists, before the close begins.
    for (IIBEventNotifier *notifier : std::vector(FEventNotifiers))
        notifier->UnRegisterEvents();
    if (Connected()) {
        try {
            InternalClose(false);
        } catch (const Exception &) {
            // If the ordinary close fails, the connection is dropped by force, and the caller
            // still receives the first error.
            ForceClose();
            throw;
        }
    }
    FDBSQLDialect = 1;
}

// Ends one attachment: links are told, open transactions are ended with their default action, the
// engine detaches, and links are told again. Without Force, the first exception or engine error
// stops the process with the handle kept; with Force, both are passed over and the handle ends as
// 0.
void TIBDatabase::InternalClose(bool Force)
{
    CheckActive();
    TISCHandle saved = 0;
    if (Force) {
        saved = FHandle;
        // During a forced close the handle reads 0 while the handlers run and the transactions
        // end. It is put back below, because the detach needs the real one.
        FHandle = 0;
    }
    try {
        for (TIBBase *link : std::vector(FSQLObjects))
            link->DoBeforeDatabaseDisconnect();
        for (TIBTransaction *transaction : std::vector(FTransactions))
            if (transaction->InTransaction())
                transaction->EndTransaction(transaction->DefaultAction(), true);
    } catch (const Exception &) {
        if (!Force)
            throw;
    }
    if (Force)
        FHandle = saved;
    TDynamicLibrary &library = GDSLibrary();
    // Called with RaiseError false, since the result is judged here. Letting Call handle a lost
    // connection would start another ForceClose from inside this close.
    const long result =
        Call(library.isc_detach_database(FStatusVector.data(), &FHandle), false, FStatusVector);
    if (result > 0 && !Force) {
        // The engine keeps the attachment: the caller's forced close drops it.
        RaiseEngineError(FStatusVector, library);
    }
    FHandle = 0;
    for (TIBBase *link : std::vector(FSQLObjects))
        link->DoAfterDatabaseDisconnect();
}

// Follows the order of InternalClose but has no forced form: an exception from a handler or a
// transaction stops the drop before the engine is asked. The final callbacks run after the handle
// has been cleared.
void TIBDatabase::DropDatabase()
{
    CheckActive();
    for (TIBBase *link : std::vector(FSQLObjects))
        link->DoBeforeDatabaseDisconnect();
    for (TIBTransaction *transaction : std::vector(FTransactions))
        if (transaction->InTransaction())
            transaction->EndTransaction(transaction->DefaultAction(), true);
    TDynamicLibrary &library = GDSLibrary();
    Call(library.isc_drop_database(FStatusVector.data(), &FHandle), true, FStatusVector);
    FHandle = 0;
    for (TIBBase *link : std::vector(FSQLObjects))
        link->DoAfterDatabaseDisconnect();
}

// Here FDBParams holds SQL clauses that are appended to the statement, not the name=value lines
// that DoConnect expects. The engine fills FHandle, so the database is connected afterwards.
void TIBDatabase::CreateDatabase()
{
    CheckInactive();
    if (FServerType.isEmpty())
        SetServerType(QStringLiteral("IBServer"));
    QString name = FDBName;
    // Doubles quotes so that the name stays one SQL literal: it's.fdb becomes 'it''s.fdb'.
    name.replace('\'', QStringLiteral("''"));
    // The new attachment talks in the engine character set too, unless the clauses name one.
    const bool namesGiven = FDBParams.join(' ').contains(QLatin1String("SET NAMES"), Qt::CaseInsensitive);
    const QString names = namesGiven ? QString() : QStringLiteral("SET NAMES '%1' ").arg(EngineCharacterSet);
    const QString sql =
        QStringLiteral("CREATE DATABASE '") + name + QStringLiteral("' ") + names + FDBParams.join('\n');
    const QByteArray text = ToEngineText(sql);
    TISCHandle transaction = 0;
    TDynamicLibrary &library = GDSLibrary();
    // The length 0 tells the engine that the text ends at its zero byte. The transaction handle is
    // 0 because no transaction can exist before the database does.
    Call(library.isc_dsql_execute_immediate(FStatusVector.data(), &FHandle, &transaction, 0, text.constData(),
                                            static_cast<unsigned short>(FSQLDialect), nullptr),
         true, FStatusVector);
    FCharacterSet = namesGiven ? QStringLiteral("NONE") : QString::fromLatin1(EngineCharacterSet);
    FCharacterSetCodePage = namesGiven ? 0 : EngineCodePage;
    FDBParamsChanged = true;
    ReadDBSQLDialect();
}

// Judges the outcome of an engine call that has already run as its argument, so StatusVector must
// be the vector that call filled. With RaiseError false the code is just returned. With it true,
// an error normally throws, but a lost connection with an OnConnectionLost handler returns the
// code after closing, so callers may go on with a handle of 0.
long TIBDatabase::Call(long ErrCode, bool RaiseError, TStatusVector &StatusVector)
{
    if (FServerType.isEmpty())
        SetServerType(QStringLiteral("IBServer"));
    FCanTimeout = false;
    if (RaiseError && ErrCode > 0 &&
        StatusVectorContains(StatusVector, {EngineCode::ConnectionLost, EngineCode::NetReadError,
                                            EngineCode::NetWriteError})) {
        int sqlCode = 0;
        int errorCode = 0;
        // The message has to be read before ForceClose, whose detach writes to FStatusVector,
        // which may be this very vector.
        const QString message = BuildEngineErrorMessage(StatusVector, GDSLibrary(), sqlCode, errorCode);
        ForceClose();
        if (OnConnectionLost) {
            OnConnectionLost();
            return ErrCode;
        }
        throw EIBInterBaseError(sqlCode, errorCode, message);
    }
    if (RaiseError && ErrCode > 0)
        RaiseEngineError(StatusVector, GDSLibrary());
    return ErrCode;
}

// Adding a transaction twice gives the index of the existing entry, so the list holds no
// duplicates.
int TIBDatabase::AddTransaction(TIBTransaction *Transaction)
{
    const int index = FindTransaction(Transaction);
    if (index >= 0)
        return index;
    FTransactions.push_back(Transaction);
    return static_cast<int>(FTransactions.size()) - 1;
}

int TIBDatabase::FindTransaction(TIBTransaction *Transaction) const
{
    return IndexOfItem(FTransactions, Transaction);
}

// An index out of range, such as the -1 of a failed search, is ignored. The entry leaves the list
// before the transaction is told, so a call back into this database no longer finds it.
void TIBDatabase::RemoveTransaction(int Index)
{
    if (Index < 0 || Index >= TransactionCount())
        return;
    TIBTransaction *transaction = FTransactions[Index];
    FTransactions.erase(FTransactions.begin() + Index);
    transaction->RemoveDatabase(transaction->FindDatabase(this));
    if (transaction == FDefaultTransaction)
        FDefaultTransaction = nullptr;
}

void TIBDatabase::RemoveTransactions()
{
    while (!FTransactions.empty())
        RemoveTransaction(TransactionCount() - 1);
}

// Prefers the explicit default, then the first listed transaction whose default database is this
// one. The internal transaction is passed over, so SQL objects are not attached to it by
// SetDatabase. Returns null if none fits.
TIBTransaction *TIBDatabase::FindDefaultTransaction() const
{
    if (FDefaultTransaction)
        return FDefaultTransaction;
    for (TIBTransaction *transaction : FTransactions)
        if (transaction != FInternalTransaction.get() && transaction->DefaultDatabase() == this)
            return transaction;
    return nullptr;
}

// A repeated notifier is ignored; otherwise DoConnect would register its events twice.
void TIBDatabase::AddEventNotifier(IIBEventNotifier *Notifier)
{
    if (std::find(FEventNotifiers.begin(), FEventNotifiers.end(), Notifier) == FEventNotifiers.end())
        FEventNotifiers.push_back(Notifier);
}

void TIBDatabase::RemoveEventNotifier(IIBEventNotifier *Notifier)
{
    std::erase(FEventNotifiers, Notifier);
}

// Does not look for duplicates: TIBBase::SetDatabase returns early for an unchanged database and
// so registers a link once.
void TIBDatabase::AddSQLObject(TIBBase *Link)
{
    FSQLObjects.push_back(Link);
}

void TIBDatabase::RemoveSQLObject(TIBBase *Link)
{
    std::erase(FSQLObjects, Link);
}
