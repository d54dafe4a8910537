/*
 * Carries definitions from one database to the other in two independent ways. View settings are
 * read completely from the source, the target's rows of that view are deleted, and the rows are
 * written back with translated ids inside one write transaction. Field definitions instead go
 * through the generic definition merge, which gets its access to each list from the callbacks
 * built in fieldSide and its pairing rule from FieldDefinitionsMatch. The view part relies on the
 * merge records already holding the pairs, so columns, containers and items have to be merged
 * before it runs.
 */
#include "exchange/merge/merge_view_settings.h"

#include "exchange/merge/merge_definition_walk.h"

#include "items/core/field_definitions.h"
#include "items/core/item_types.h"

#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

namespace {

// Column ids from here up are definitions of the database (custom fields); below are fixed columns.
constexpr qint64 FirstTranslatedColumn = 2000;
// Splits the pairing rule: ids below this are matched by number, ids from here up by name. It is a
// different limit from FirstTranslatedColumn, so a change to one does not carry over to the other.
constexpr qint32 FirstOwnFieldID = 1000;

struct TColumnRow
{
    qint64 Field;
    qint64 Parent;
    int Visible;
    int Width;
    int FieldIndex;
};

struct TViewParamRow
{
    qint64 Parent;
    QString SortFields;
    qint64 SelectedItem;
};

// The container in the other database; false when the row has to be dropped.
bool translateContainer(qint64 Parent, const TMergeRecords *Records, bool FromFirst, qint64 &Out)
{
    // A result of 0 alone cannot tell "no container" from "no partner", so the caller's Parent is
    // tested as well: 0 stays a valid container, while any other id that translates to 0 makes the
    // row drop out.
    Out = TranslateMergeId(Parent, Records, FromFirst);
    return Parent == 0 || Out != 0;
}

// Column 5 passes through unchanged; 2005 is looked up and becomes its partner's id, or 0 when it
// has none.
qint64 translateColumn(qint64 Column, const TMergeRecords *Records, bool FromFirst)
{
    return Column >= FirstTranslatedColumn ? TranslateMergeId(Column, Records, FromFirst) : Column;
}

// Must run inside a write transaction that the caller has opened on Target, because rows are
// deleted before their replacements are inserted.
void copyRows(TDB &Source, TDB &Target, qint32 View, const TMergeRecords *ColumnRecords,
              const TMergeRecords *ContainerRecords, const TMergeRecords *ItemRecords, bool FromFirst)
{
    std::vector<TColumnRow> columns;
    TSQL *read = Source.PrepareReadSQL(QStringLiteral(
        "select idField,idParent,Visible,Width,FieldIndex from FieldEditView where idTable=:P0"));
    read->Params()[0].SetAsInteger(View);
    read->ExecQuery();
    while (!read->Eof()) {
        columns.push_back({read->Fields(0).AsInt64(), read->Fields(1).AsInt64(), read->Fields(2).AsInteger(),
                           read->Fields(3).AsInteger(), read->Fields(4).AsInteger()});
        read->Next();
    }
    read->Close();

    // The delete runs even when the source had no rows, so the target's view then ends up without
    // column rows too.
    Target.ExecWriteSQL(1, QStringLiteral("delete from FieldEditView where idTable=:P0"), View, true);
    for (const TColumnRow &row : columns) {
        const qint64 field = translateColumn(row.Field, ColumnRecords, FromFirst);
        qint64 parent = 0;
        // A column without partner would be stored as field 0, so its row is left out; the
        // remaining rows keep their FieldIndex, which can leave gaps in the numbering.
        if (field == 0 || !translateContainer(row.Parent, ContainerRecords, FromFirst, parent))
            continue;
        TSQL *insert = Target.PrepareWriteSQL(
            1, QStringLiteral("insert into FieldEditView (idField,idParent,Visible,Width,FieldIndex,idTable) "
                              "values(:P0,:P1,:P2,:P3,:P4,:P5)"));
        insert->Params()[0].SetAsInt64(field);
        insert->Params()[1].SetAsInt64(parent);
        insert->Params()[2].SetAsShort(short(row.Visible));
        insert->Params()[3].SetAsShort(short(row.Width));
        insert->Params()[4].SetAsShort(short(row.FieldIndex));
        insert->Params()[5].SetAsInteger(View);
        insert->ExecQuery();
    }

    std::vector<TViewParamRow> params;
    read = Source.PrepareReadSQL(
        QStringLiteral("select idParent,SortFields,SelectedItem from ViewParamView where idView=:P0"));
    read->Params()[0].SetAsInteger(View);
    read->ExecQuery();
    while (!read->Eof()) {
        params.push_back({read->Fields(0).AsInt64(), read->Fields(1).AsString(), read->Fields(2).AsInt64()});
        read->Next();
    }
    read->Close();

    Target.ExecWriteSQL(1, QStringLiteral("delete from ViewParamView where idView=:P0"), View, true);
    for (const TViewParamRow &row : params) {
        qint64 parent = 0;
        // Only a missing container drops the row. A missing selected item is stored as 0, and sort
        // columns are translated entry by entry.
        if (!translateContainer(row.Parent, ContainerRecords, FromFirst, parent))
            continue;
        TSQL *insert = Target.PrepareWriteSQL(
            1, QStringLiteral("insert into ViewParamView (idParent,SortFields,SelectedItem,idView) "
                              "values(:P0,:P1,:P2,:P3)"));
        insert->Params()[0].SetAsInt64(parent);
        insert->Params()[1].SetAsString(TranslateSortFields(row.SortFields, ColumnRecords, FromFirst));
        insert->Params()[2].SetAsInt64(TranslateMergeId(row.SelectedItem, ItemRecords, FromFirst));
        insert->Params()[3].SetAsInteger(View);
        insert->ExecQuery();
    }
}

// The callbacks hold List by reference, so the list has to outlive the returned side.
TDefinitionSide<TBaseField> fieldSide(TBaseFieldList &List)
{
    TDefinitionSide<TBaseField> side;
    side.Items = [&List] {
        std::vector<TBaseField *> out;
        for (int i = 0; i < List.EnabledCount(); ++i)
            out.push_back(List.Get(i));
        return out;
    };
    side.Find = [&List](qint64 id) -> TBaseField * {
        const int index = List.IndexOfField(qint32(id), true);
        return index < 0 ? nullptr : List.Get(index);
    };
    side.Delete = [&List](TBaseField *field) { List.DeleteField(field->idField(), true, true); };
    side.CreatePartner = [&List](TBaseField *source) -> TBaseField * {
        // A built-in field keeps its number, since that is what pairs it with its source. Any
        // other field starts nameless under a fresh random id, so the two partners normally carry
        // different ids.
        const bool builtIn = source->idField() >= 1 && source->idField() < FirstOwnFieldID;
        const int index = builtIn ? List.AddField(source->Name(), source->idField())
                                  : List.AddField(QString(), RandomIntNotBelow(FirstUserFieldID));
        return index < 0 ? nullptr : List.Get(index);
    };
    return side;
}

} // namespace

// Marker and sign are taken off, the bare number is translated, and both are put back. With 2005
// paired to 2010, "~2005,-3" becomes "~2010,-3" and "-2005" becomes "-2010".
QString TranslateSortFields(const QString &SortFields, const TMergeRecords *ColumnRecords, bool FromFirst)
{
    if (SortFields.isEmpty())
        return SortFields;
    QStringList entries = SortFields.split(u',');
    for (QString &entry : entries) {
        if (entry.isEmpty())
            continue;
        const bool descending = entry.startsWith(u'~');
        bool ok = false;
        const qint64 column = entry.mid(descending ? 1 : 0).toLongLong(&ok);
        // Entries that are empty or not a number stay as they are, so the list keeps its length
        // and order.
        if (!ok)
            continue;
        const qint64 magnitude = qAbs(column);
        const qint64 translated = translateColumn(magnitude, ColumnRecords, FromFirst);
        entry = (descending ? QStringLiteral("~") : QString()) +
                QString::number(column < 0 ? -translated : translated);
    }
    return entries.join(u',');
}

void CopyViewSettings(TDB &Source, TDB &Target, qint32 View, const TMergeRecords *ColumnRecords,
                      const TMergeRecords *ContainerRecords, const TMergeRecords *ItemRecords, bool FromFirst)
{
    Target.StartTransaction(1);
    try {
        copyRows(Source, Target, View, ColumnRecords, ContainerRecords, ItemRecords, FromFirst);
        Target.CommitTransaction(1);
    } catch (...) {
        // Brings back the rows deleted from Target when a later read or insert fails; the error
        // still reaches the caller.
        Target.RollbackTransaction(1);
        throw;
    }
}

void DbMergeViewSettings(TDB &First, TDB &Second, qint32 View, const TMergeRecords *ColumnRecords,
                         const TMergeRecords *ContainerRecords, const TMergeRecords *ItemRecords, quint8 Mode)
{
    // The last argument has to follow the direction, as it tells the translation which side of the
    // record pairs the source ids belong to.
    if (Mode == MergeFirstToSecond)
        CopyViewSettings(First, Second, View, ColumnRecords, ContainerRecords, ItemRecords, true);
    else if (Mode == MergeSecondToFirst)
        CopyViewSettings(Second, First, View, ColumnRecords, ContainerRecords, ItemRecords, false);
}

bool FieldDefinitionsMatch(const TBaseField &B, const TBaseField &A)
{
    if (B.idField() < FirstOwnFieldID)
        return A.idField() == B.idField();
    // Both sides must be user-defined, so a custom field never pairs with a built-in one that
    // happens to have the same name.
    return A.idField() >= FirstOwnFieldID && A.Name() == B.Name();
}

void CopyFieldDefinitionAcross(TBaseField &Source, TBaseField &Target)
{
    Target.Assign(Source);
    // Set after Assign so that the source's stamp is the final one; with equal stamps neither side
    // looks newer than the other.
    Target.SetLastChanged(Source.LastChanged());
}

void DbMergeFieldDefinitions(TDB &First, TDB &Second, TBaseFieldList &FirstFields,
                             TBaseFieldList &SecondFields, TMergeRecords &Records, quint8 Mode,
                             bool DeleteMissing)
{
    TDefinitionMerge<TBaseField> m;
    m.First = fieldSide(FirstFields);
    m.Second = fieldSide(SecondFields);
    m.Id = [](TBaseField *f) { return qint64(f->idField()); };
    m.Changed = [](TBaseField *f) { return f->LastChanged(); };
    m.Match = [](TBaseField *b, TBaseField *a) { return FieldDefinitionsMatch(*b, *a); };
    // Has to agree with FieldDefinitionsMatch: two fields that match must give the same key. The
    // prefix keeps a custom field named "12" apart from built-in field 12.
    m.MatchKey = [](TBaseField *f) {
        return f->idField() < FirstOwnFieldID ? QString::number(f->idField())
                                              : QStringLiteral("name:") + f->Name();
    };
    // Without the right the definitions refuse the change; their stamps must not claim it either.
    m.Copy = [](TBaseField *source, TBaseField *target) {
        if (!ContactFieldsReadOnly)
            CopyFieldDefinitionAcross(*source, *target);
    };
    m.MayCreate = !ContactFieldsReadOnly;

    // The callback stores both lists whatever Mode is, not just the one that was the target.
    MergeAndStoreDefinitions(First, Second, m, Records, Mode, DeleteMissing, [&] {
        FirstFields.Store(true);
        SecondFields.Store(true);
    });
}
