#include "app/widgets/header_layout.h"

THeaderLayout::~THeaderLayout() = default;

int THeaderLayout::SortField() const
{
    if (SortFields.isEmpty())
        return DefaultSortField;
    bool ok = false;
    const int value = SortFields.first().toInt(&ok);
    return ok ? value : DefaultSortField;
}

void THeaderLayout::setSortField(int value)
{
    if (value == SortField())
        return;
    SortFields.clear();
    if (value != DefaultSortField)
        SortFields << QString::number(value);
    Modified = true;
}

void THeaderLayout::AddSortFiled(int fieldId)
{
    Modified = true;
    for (QString &entry : SortFields) {
        const int id = entry.toInt();
        if (id == fieldId || id == -fieldId) {
            entry = QString::number(-id);
            return;
        }
    }
    SortFields << QString::number(fieldId);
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
