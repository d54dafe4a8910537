#include "app/widgets/header_layout.h"

#include "app/utils/sort_keys.h"

THeaderLayout::~THeaderLayout() = default;

int THeaderLayout::SortField() const
{
    return PrimarySortKey(SortFields, DefaultSortField);
}

void THeaderLayout::setSortField(int value)
{
    if (SetPrimarySortKey(SortFields, value, DefaultSortField))
        Modified = true;
}

void THeaderLayout::AddSortFiled(int fieldId)
{
    Modified = true;
    ToggleSortKey(SortFields, fieldId);
}

int THeaderLayout::GetFieldID(int column) const
{
    return column >= 0 && column < int(Fields.size()) ? Fields[size_t(column)].idField : 0;
}

int THeaderLayout::IndexOfField(int fieldId) const
{
    for (int i = int(Fields.size()) - 1; i >= 0; --i)
        if (Fields[size_t(i)].idField == fieldId)
            return i;
    return -1;
}

void THeaderLayout::Load(qint64)
{
}

void THeaderLayout::Store()
{
}
