/*
 * Holds text templates in memory and moves them to and from TemplateView. The list owns the
 * templates, and a template points back to its list for the connection and for its siblings'
 * default flags. Setters mark a template as modified, and storing writes just the marked ones,
 * with an update first and an insert when no row was hit. Rows are read by column position, so the
 * list's field string and the loading code must keep the same order.
 */
#include "items/core/templates.h"

#include "items/core/item_types.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QRegularExpression>

namespace {

// The parameters stand in the same order as in InsertSQL, with the id last, so StoreToSQL can bind
// either statement.
const QString UpdateSQL = QStringLiteral(
    "update TemplateView set LastChanged=:P0,TemplateType=:P1,Name=:P2,Text=:P3,TemplateIndex=:P4,"
    "TemplateDefault=:P5 where idTemplate=:P6");
const QString InsertSQL = QStringLiteral(
    "insert into TemplateView (LastChanged,TemplateType,Name,Text,TemplateIndex,TemplateDefault,"
    "idTemplate) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6)");
const QString DeleteSQL = QStringLiteral("delete from TemplateView where idTemplate=:P0");

// Lines as a text list reads them: CR LF, LF or CR ends a line, and a break at the very end opens
// no further line.
QStringList splitLines(const QString &text)
{
    // CR LF has to come first among the alternatives; otherwise "a\r\nb" would match CR and LF
    // separately and gain an empty line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    // "a\r\n" splits into "a" and "" and yields one line. Empty text splits into a single "" and
    // yields an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// --- TTemplate ---

TTemplate::TTemplate(TTemplateList *List)
    : FList(List), FidTemplate(RandomIntNotBelow(100)), FLastChanged(NowDateTime())
{
}

void TTemplate::changed()
{
    FLastChanged = NowDateTime();
    FModified = true;
}

// Does not go through changed(), which would overwrite Value with the current time.
void TTemplate::SetLastChanged(TDateTime Value)
{
    if (Value == FLastChanged)
        return;
    FLastChanged = Value;
    FModified = true;
}

void TTemplate::SetTemplateType(TTemplateType Value)
{
    if (Value == FTemplateType)
        return;
    FTemplateType = Value;
    changed();
}

void TTemplate::SetName(const QString &Value)
{
    if (Value == FName)
        return;
    FName = Value;
    changed();
}

void TTemplate::SetText(const QStringList &Value)
{
    if (Value == FText)
        return;
    FText = Value;
    changed();
}

void TTemplate::SetIndex(int Value)
{
    if (Value == FIndex)
        return;
    FIndex = Value;
    changed();
}

// Turning the flag on first clears it on the list's other templates of the same type. The
// recursion ends there, since a call with false skips the loop. Siblings cleared this way become
// modified too, so store the whole list, not just this template.
void TTemplate::SetDefault(bool Value)
{
    if (Value == FDefault)
        return;
    if (Value && FList)
        for (int i = 0; i < FList->Count(); ++i) {
            TTemplate *other = FList->Get(i);
            if (other != this && other->FTemplateType == FTemplateType)
                other->SetDefault(false);
        }
    FDefault = Value;
    changed();
}

// Assigns the fields directly, because the setters would stamp the current time and clear the
// default flag of templates already loaded.
void TTemplate::LoadFromSQL(TIBSQL &SQL)
{
    FidTemplate = SQL.Fields(0).AsInteger();
    FTemplateType = TTemplateType(SQL.Fields(2).AsShort());
    FName = SQL.Fields(3).AsUTF8String();
    FText = splitLines(SQL.Fields(4).AsUTF8String());
    FIndex = SQL.Fields(5).AsShort();
    FDefault = SQL.Fields(6).AsShort() == 1;
    FLastChanged = SQL.Fields(1).AsDateTime();
    FModified = false;
}

bool TTemplate::StoreToSQL(TIBSQL &SQL)
{
    // Every line gets a CR LF, the last one included; splitLines drops that final break again, so
    // a text survives the round trip unchanged.
    QString text;
    for (const QString &line : FText)
        text += line + QLatin1String("\r\n");
    TIBXSQLDA &p = SQL.Params();
    p[0].SetAsDateTime(FLastChanged);
    p[1].SetAsShort(short(FTemplateType));
    p[2].SetAsUTF8String(FName);
    p[3].SetAsUTF8String(text);
    p[4].SetAsShort(short(FIndex));
    p[5].SetAsShort(FDefault ? 1 : 0);
    p[6].SetAsInteger(FidTemplate);
    SQL.ExecQuery();
    FModified = false;
    return SQL.RowsAffected() > 0;
}

void TTemplate::Store(bool InTransaction)
{
    if (!FModified || !FList || !FList->DB())
        return;
    TDB &db = *FList->DB();
    TWriteTransaction transaction(db, 1, InTransaction);
    // No row affected by the update means the id is not in the database yet, so the same values go
    // through the insert.
    if (!StoreToSQL(*db.PrepareWriteSQL(1, UpdateSQL)))
        StoreToSQL(*db.PrepareWriteSQL(1, InsertSQL));
    transaction.Commit();
}

// --- TTemplateList ---

TTemplateList::TTemplateList(TDB *DB)
    : FDB(DB), FLoadFields(QStringLiteral(
                   "idTemplate,LastChanged,TemplateType,Name,Text,TemplateIndex,TemplateDefault"))
{
}

TTemplateList::~TTemplateList() = default;

// Searches from the end, so among duplicates the one added last is found.
int TTemplateList::IndexOfTemplate(qint32 ID) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Get(i)->idTemplate() == ID)
            return i;
    return -1;
}

int TTemplateList::IndexOfTemplate(const QString &Name) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Get(i)->Name() == Name)
            return i;
    return -1;
}

TTemplate *TTemplateList::FindTemplate(qint32 ID) const
{
    const int i = IndexOfTemplate(ID);
    return i < 0 ? nullptr : Get(i);
}

// An empty name gives null even with AllowAdd. An added template exists in memory only until it is
// stored.
TTemplate *TTemplateList::FindTemplate(const QString &Name, bool AllowAdd)
{
    if (Name.isEmpty())
        return nullptr;
    const int i = IndexOfTemplate(Name);
    if (i >= 0)
        return Get(i);
    if (!AllowAdd)
        return nullptr;
    TTemplate *added = AddNew();
    added->SetName(Name);
    return added;
}

// The index is the count before the insertion, so the first template gets 0. The list keeps
// ownership; the pointer is valid until the template is deleted or the list cleared.
TTemplate *TTemplateList::AddNew()
{
    auto added = std::make_unique<TTemplate>(this);
    added->SetIndex(Count());
    FItems.push_back(std::move(added));
    return FItems.back().get();
}

void TTemplateList::Clear()
{
    FItems.clear();
}

// An ID that is not loaded runs no statement, even if its row exists.
void TTemplateList::DeleteTemplate(qint32 ID, bool InTransaction)
{
    const int i = IndexOfTemplate(ID);
    if (i < 0)
        return;
    if (FDB)
        FDB->ExecWriteSQL(1, DeleteSQL, ID, InTransaction);
    FItems.erase(FItems.begin() + i);
}

// Deletes the rows of the loaded templates, not the whole view: after Load for one kind, the other
// kinds stay in the database.
void TTemplateList::DeleteAllTemplates()
{
    if (FItems.empty())
        return;
    if (FDB) {
        TWriteTransaction transaction(*FDB, 1);
        for (const auto &t : FItems)
            FDB->ExecWriteSQL(1, DeleteSQL, t->idTemplate(), true);
        transaction.Commit();
    }
    FItems.clear();
}

void TTemplateList::LoadRows(TIBSQL &SQL)
{
    while (!SQL.Eof()) {
        AddNew()->LoadFromSQL(SQL);
        SQL.Next();
    }
    SQL.Close();
}

// Discards unsaved changes and, like Load, needs a connection, which is not checked here.
void TTemplateList::LoadAll()
{
    Clear();
    LoadRows(*FDB->ExecReadSQL(QStringLiteral("select %1 from TemplateView").arg(FLoadFields)));
}

void TTemplateList::Load(TTemplateType Kind)
{
    Clear();
    TSQL *sql = FDB->PrepareReadSQL(
        QStringLiteral("select %1 from TemplateView where TemplateType=:P0 order by TemplateIndex")
            .arg(FLoadFields));
    sql->Params()[0].SetAsShort(short(Kind));
    sql->ExecQuery();
    LoadRows(*sql);
}

void TTemplateList::Store(bool InTransaction)
{
    if (FItems.empty() || !FDB)
        return;
    TWriteTransaction transaction(*FDB, 1, InTransaction);
    // The transaction is already open, hence true; unmodified templates return without a
    // statement.
    for (const auto &t : FItems)
        t->Store(true);
    transaction.Commit();
}
