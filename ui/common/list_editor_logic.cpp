#include "ui/common/list_editor_logic.h"

#include <algorithm>

QString CleanHeaderName(const QString &Text)
{
    QString out;
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
            out += c;
        else if (u == ' ' || u == '-')
            out += u'-';
    }
    return out;
}

TColor LightCategoryColor(int (*RandomBelow)(int Bound))
{
    const TColor red = 128 + RandomBelow(128), green = 128 + RandomBelow(128), blue = 128 + RandomBelow(128);
    return red | (green << 8) | (blue << 16);
}

QList<qint32> CategoryIdsOfItems(const QString &CommaText)
{
    QList<qint32> ids;
    for (const QString &part : CommaText.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint32 id = part.trimmed().toInt(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

TListEditorButtons ListEditorButtonStates(TListEditorMode Mode, const TListEditorRows &Rows, int Focused)
{
    TListEditorButtons b;
    const int count = int(Rows.size());
    const bool focused = Focused >= 0 && Focused < count;
    b.Add = Mode != TListEditorMode::Locations || count < MaxLocations;
    b.Delete = focused;
    b.MoveUp = focused && Focused > 0;
    b.MoveDown = focused && Focused < count - 1;
    if (Mode == TListEditorMode::HeaderNames) {
        const auto ticked =
            std::count_if(Rows.begin(), Rows.end(), [](const TListEditorRow &r) { return r.Checked; });
        const auto first =
            std::find_if(Rows.begin(), Rows.end(), [](const TListEditorRow &r) { return r.Checked; });
        b.OK = Rows.isEmpty() || (ticked == 1 && !first->Text.isEmpty());
    }
    return b;
}

TListEditorButtons ToDoListButtonStates(int Position, int Siblings, bool ReadOnly)
{
    TListEditorButtons b;
    const bool focused = Position >= 0 && Position < Siblings;
    b.Delete = focused && Siblings > 1 && !ReadOnly;
    b.MoveUp = focused && Position > 0;
    b.MoveDown = focused && Position < Siblings - 1;
    b.Color = focused && !ReadOnly;
    return b;
}

TListEditorResult ListEditorResult(const TListEditorRows &Rows, int SelectedBefore)
{
    TListEditorResult result{{}, SelectedBefore};
    for (const TListEditorRow &row : Rows) {
        if (row.Text.isEmpty())
            continue;
        if (row.Checked)
            result.Selected = int(result.List.size());
        result.List.append(row.Text);
    }
    return result;
}
