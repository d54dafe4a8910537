#include "items/core/sync_profiles.h"

#include "items/core/kind_enabled.h"
#include "items/core/last_index.h"
#include "items/core/row_store.h"

#include "app/utils/digests.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QRegularExpression>

namespace {

std::function<void(int)> &stopHook()
{
    static std::function<void(int)> hook;
    return hook;
}

const QString LoadFields = QStringLiteral(
    "idThread,LastChanged,SyncType,Name,URL,ItemTypes,Login,Params,Run,RunEvery,Direction,DeleteItems");

// A Params value that names a row to delete: only a whole 64-bit integer is used.
bool paramID(const TStringList_ &Params, const char *Name, qint64 &ID)
{
    bool ok = false;
    ID = Params.Value(QLatin1String(Name)).trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

void SetStopSyncThreadHook(std::function<void(int ProfileID)> Hook)
{
    stopHook() = std::move(Hook);
}

void StopSyncThread(int ProfileID)
{
    if (stopHook())
        stopHook()(ProfileID);
}

// --- TStringList_ ---

void TStringList_::changed()
{
    if (OnChange)
        OnChange();
}

void TStringList_::Put(int Index, const QString &Value)
{
    if (m_lines[Index] == Value)
        return;
    m_lines[Index] = Value;
    changed();
}

void TStringList_::Add(const QString &Line)
{
    m_lines.append(Line);
    changed();
}

void TStringList_::Clear()
{
    if (m_lines.isEmpty())
        return;
    m_lines.clear();
    changed();
}

QString TStringList_::Text() const
{
    QString text;
    for (const QString &line : m_lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

void TStringList_::SetText(const QString &Value)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = Value.split(breaks);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines == m_lines)
        return;
    m_lines = lines;
    changed();
}

int TStringList_::indexOfName(const QString &Name) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString &line = m_lines[i];
        if (line.size() > Name.size() && line.at(Name.size()) == u'=' &&
            line.startsWith(Name, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

QString TStringList_::Value(const QString &Name) const
{
    const int i = indexOfName(Name);
    return i < 0 ? QString() : m_lines[i].mid(Name.size() + 1);
}

void TStringList_::SetValue(const QString &Name, const QString &Value)
{
    const int i = indexOfName(Name);
    if (Value.isEmpty()) {
        if (i >= 0) {
            m_lines.removeAt(i);
            changed();
        }
    } else if (i >= 0)
        // The line keeps the spelling of its name, so a value set again is no change.
        Put(i, m_lines[i].left(Name.size() + 1) + Value);
    else
        Add(Name + u'=' + Value);
}

// --- login column ---

namespace {

// Leads an enciphered password. Rows written before passwords were enciphered hold them as typed,
// and a typed password may be made of hex digits alone; no typed password holds this character.
constexpr QChar EncipheredPasswordMark = QChar(0x0001);

} // namespace

namespace {

QString decipheredPassword(const QString &stored)
{
    return stored.startsWith(EncipheredPasswordMark)
               ? QString::fromUtf8(DecipherText(stored.mid(1).toLatin1()))
               : stored;
}

QString encipheredPassword(const QString &password)
{
    return EncipheredPasswordMark + QString::fromLatin1(EncipherText(password.toUtf8()));
}

} // namespace

QString JoinSyncLogin(const QString &Login, const QString &Password)
{
    return Login + u'|' + encipheredPassword(Password);
}

void SplitSyncLogin(const QString &Column, QString &Login, QString &Password)
{
    const qsizetype bar = Column.indexOf(u'|');
    if (bar < 0)
        return;
    Login = Column.left(bar);
    const QString stored = Column.mid(bar + 1);
    Password = decipheredPassword(stored);
}

bool IsSecretSyncParam(const QString &Name)
{
    static const QStringList secrets = {QStringLiteral("Password"), QStringLiteral("DataPassword"),
                                        QStringLiteral("MasterPass"), QStringLiteral("AccessToken"),
                                        QStringLiteral("RefreshToken")};
    return secrets.contains(Name, Qt::CaseInsensitive);
}

QString SecretSyncParam(const TStringList_ &Params, const QString &Name)
{
    const QString stored = Params.Value(Name);
    return IsSecretSyncParam(Name) ? decipheredPassword(stored) : stored;
}

void SetSecretSyncParam(TStringList_ &Params, const QString &Name, const QString &Value)
{
    if (!IsSecretSyncParam(Name) || Value.isEmpty()) {
        Params.SetValue(Name, Value);
        return;
    }
    // The cipher may differ from one run to the next; an unchanged secret keeps its stored text so
    // that showing and leaving a profile does not mark it modified.
    if (SecretSyncParam(Params, Name) == Value && Params.Value(Name).startsWith(EncipheredPasswordMark))
        return;
    Params.SetValue(Name, encipheredPassword(Value));
}

// --- TThreadParam ---

TThreadParam::TThreadParam(TThreadParamList *List)
    : FList(List), FidThreadParam(RandomIntNotBelow(100)), FLastChanged(NowDateTime())
{
    FParams.OnChange = [this] { touch(); };
}

void TThreadParam::touch()
{
    FLastChanged = NowDateTime();
    FModified = true;
}

#define QRVL_PROFILE_SETTER(Setter, Type, Field)                                                             \
    void TThreadParam::Setter(Type Value)                                                                    \
    {                                                                                                        \
        if (!(Field == Value)) {                                                                             \
            Field = Value;                                                                                   \
            touch();                                                                                         \
        }                                                                                                    \
    }

QRVL_PROFILE_SETTER(SetSyncType, TSyncType, FSyncType)
QRVL_PROFILE_SETTER(SetName, const QString &, FName)
QRVL_PROFILE_SETTER(SetURL, const QString &, FURL)
QRVL_PROFILE_SETTER(SetItemTypes, TItemTypes, FItemTypes)
QRVL_PROFILE_SETTER(SetLogin, const QString &, FLogin)
QRVL_PROFILE_SETTER(SetPassword, const QString &, FPassword)
QRVL_PROFILE_SETTER(SetRun, TThreadRuns, FRun)
QRVL_PROFILE_SETTER(SetRunEvery, qint32, FRunEvery)
QRVL_PROFILE_SETTER(SetDirection, TSyncDirection, FDirection)
QRVL_PROFILE_SETTER(SetDeleteItems, bool, FDeleteItems)
#undef QRVL_PROFILE_SETTER

TItemTypes TThreadParam::ItemTypes() const
{
    TItemTypes result;
    for (int k = 0; k < ItemTypeCount; ++k)
        if (FItemTypes.contains(TItemType(k)) && ItemKindEnabled(TItemType(k)))
            result.insert(TItemType(k));
    return result;
}

void TThreadParam::LoadFromSQL(TIBSQL &Query)
{
    FidThreadParam = Query.Fields(0).AsInteger();
    FSyncType = TSyncType(Query.Fields(2).AsInteger());
    FName = Query.Fields(3).AsUTF8String();
    FURL = Query.Fields(4).AsUTF8String();
    FItemTypes = TItemTypes();
    const quint32 kinds = quint32(Query.Fields(5).AsInteger());
    for (int k = 0; k < ItemTypeCount; ++k)
        if (kinds & (1u << k))
            FItemTypes.insert(TItemType(k));
    SplitSyncLogin(Query.Fields(6).AsUTF8String(), FLogin, FPassword);
    FParams.SetText(Query.Fields(7).AsUTF8String());
    FRun = TThreadRuns(Query.Fields(8).AsInteger());
    FRunEvery = Query.Fields(9).AsInteger();
    FDirection = TSyncDirection(Query.Fields(10).AsInteger());
    FDeleteItems = Query.Fields(11).AsInteger() == 1;
    // After the parameters: filling them counts as a change and stamps the time.
    FLastChanged = Query.Fields(1).AsDateTime();
    FModified = false;
}

void TThreadParam::bindParams(TIBSQL &Query) const
{
    TIBXSQLDA &p = Query.Params();
    p[0].SetAsDateTime(FLastChanged);
    p[1].SetAsShort(short(FSyncType));
    p[2].SetAsUTF8String(FName);
    p[3].SetAsUTF8String(FURL);
    p[4].SetAsInteger(int(FItemTypes.bits()));
    p[5].SetAsUTF8String(JoinSyncLogin(FLogin, FPassword));
    p[6].SetAsUTF8String(FParams.Text());
    p[7].SetAsShort(short(FRun));
    p[8].SetAsShort(short(FRunEvery));
    p[9].SetAsShort(short(FDirection));
    p[10].SetAsShort(FDeleteItems ? 1 : 0);
    p[11].SetAsInteger(FidThreadParam);
}

void TThreadParam::StoreToSQL(TIBSQL &Query)
{
    bindParams(Query);
    Query.ExecQuery();
    FModified = false;
}

void TThreadParam::Store(bool InTransaction)
{
    if (!FModified)
        return;
    TDB *db = FList->DB();
    TWriteTransaction transaction(*db, 1, InTransaction);
    UpdateElseInsert(
        *db,
        QStringLiteral("update ThreadView set LastChanged=:P0,SyncType=:P1,Name=:P2,URL=:P3,ItemTypes=:P4,"
                       "Login=:P5,Params=:P6,Run=:P7,RunEvery=:P8,Direction=:P9,DeleteItems=:P10 where "
                       "idThread=:P11"),
        QStringLiteral("insert into ThreadView (LastChanged,SyncType,Name,URL,ItemTypes,Login,Params,Run,"
                       "RunEvery,Direction,DeleteItems,idThread) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,"
                       ":P9,:P10,:P11)"),
        [this](TSQL &Query) { bindParams(Query); });
    FModified = false;
    transaction.Commit();
}

// --- TThreadParamList ---

TThreadParamList::~TThreadParamList() = default;

TThreadParam *TThreadParamList::AddNew()
{
    m_items.push_back(std::make_unique<TThreadParam>(this));
    return m_items.back().get();
}

int TThreadParamList::IndexOfParam(qint32 ID) const
{
    return LastIndexWhere(m_items, [ID](const TThreadParam &p) { return p.FidThreadParam == ID; });
}

TThreadParam *TThreadParamList::FindParam(qint32 ID) const
{
    const int i = IndexOfParam(ID);
    return i < 0 ? nullptr : Get(i);
}

void TThreadParamList::LoadFromSQL(TIBSQL &Query)
{
    while (!Query.Eof()) {
        AddNew()->LoadFromSQL(Query);
        Query.Next();
    }
    Query.Close();
}

void TThreadParamList::LoadAll()
{
    Clear();
    LoadFromSQL(
        *FDB->ExecReadSQL(QStringLiteral("select %1 from ThreadView where SyncType>0").arg(LoadFields)));
}

void TThreadParamList::Load(qint32 ID)
{
    Clear();
    TSQL *sql =
        FDB->PrepareReadSQL(QStringLiteral("select %1 from ThreadView where idThread=:P0").arg(LoadFields));
    sql->Params()[0].SetAsInt64(ID);
    sql->ExecQuery();
    LoadFromSQL(*sql);
}

void TThreadParamList::Store(bool InTransaction)
{
    if (m_items.empty())
        return;
    TWriteTransaction transaction(*FDB, 1, InTransaction);
    for (const auto &param : m_items)
        param->Store(true);
    transaction.Commit();
}

bool TThreadParamList::DeleteParam(qint32 ID)
{
    const int index = IndexOfParam(ID);
    if (index < 0)
        return false;
    const TThreadParam *param = Get(index);
    StopSyncThread(ID);
    TWriteTransaction transaction(*FDB, 1);
    FDB->ExecWriteSQL(1, QStringLiteral("delete from ThreadView where idThread=:P0"), ID, true);
    // The engines write these ids; they are still read as numbers and bound, so a damaged or
    // edited value can only miss, never widen, what is deleted.
    qint64 id = 0;
    if (paramID(param->Params(), "idCalendar", id)) {
        if (!param->Params().Value(QStringLiteral("Color")).isEmpty())
            FDB->ExecWriteSQL(1, QStringLiteral("delete from CalendarEditView where idCalendar=:P0"), id,
                              true);
        else
            FDB->ExecWriteSQL(
                1, QStringLiteral("delete from CalendarEditView where idAccount<>1 and idCalendar=:P0"), id,
                true);
    }
    if (paramID(param->Params(), "CategoryID", id)) {
        FDB->ExecWriteSQL(1, QStringLiteral("delete from TaskEditView where Category=:P0"), id, true);
        FDB->ExecWriteSQL(1, QStringLiteral("delete from ToDoEditView where Category=:P0"), id, true);
        FDB->ExecWriteSQL(1, QStringLiteral("delete from Categories where idCategory=:P0"), id, true);
    }
    if (paramID(param->Params(), "TreeID", id))
        FDB->ExecWriteSQL(
            1, QStringLiteral("delete from ToDoListEditView where idAccount<>1 and idToDoList=:P0"), id,
            true);
    TSQL *sql = FDB->PrepareWriteSQL(
        1, QStringLiteral("delete from SyncInfoView where SyncType=:P0 and idDevice=:P1"));
    sql->Params()[0].SetAsShort(short(stiCalFeed));
    sql->Params()[1].SetAsInteger(ID);
    sql->ExecQuery();
    transaction.Commit();
    m_items.erase(m_items.begin() + index);
    return true;
}
