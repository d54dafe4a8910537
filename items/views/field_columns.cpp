#include "items/views/field_columns.h"

#include "items/views/view.h"

#include "items/core/field_definitions.h"

#include <algorithm>

namespace {
constexpr int FieldColumnWidth = 120;
}

void AddFieldColumns(TFieldList &Columns, const TBaseFieldList &Definitions, qint32 NotesID,
                     TAddedColumnIndex Position)
{
    for (int i = 0; i < Definitions.EnabledCount(); ++i) {
        const qint32 id = Definitions.Get(i)->idField();
        if (id == NotesID || Columns.FindField(id))
            continue;
        TField *column = Columns.AddNew();
        column->SetidField(id);
        column->SetVisible(true);
        column->SetWidth(FieldColumnWidth);
        switch (Position) {
        case TAddedColumnIndex::Zero:
            column->SetIndex(0);
            break;
        case TAddedColumnIndex::LastIndex:
            column->SetIndex(Columns.Count() - 1);
            break;
        case TAddedColumnIndex::AfterCount:
            column->SetIndex(Columns.Count());
            break;
        }
    }
}

void RemoveDisabledFieldColumns(TFieldList &Columns, const TBaseFieldList &Definitions, qint32 KeepFrom,
                                qint32 KeepTo)
{
    for (int i = Columns.Count() - 1; i >= 0; --i) {
        const qint32 id = Columns.Get(i)->idField();
        if (id >= KeepFrom && id <= KeepTo)
            continue;
        const TBaseField *definition = Definitions.FindField(id);
        if (!definition || definition->Enabled() <= 0)
            Columns.Remove(i);
    }
}

void ShowShortColumnSet(TFieldList &Columns, std::initializer_list<qint32> Shown)
{
    for (int i = 0; i < Columns.Count(); ++i) {
        TField *column = Columns.Get(i);
        if (column->idParent() == 0)
            column->SetVisible(std::find(Shown.begin(), Shown.end(), column->idField()) != Shown.end());
    }
}

bool IsShortLayout(qint64 idParent)
{
    return idParent == LinksFrameLayout || idParent == DefaultShortLayout;
}
