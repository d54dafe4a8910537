/*
 * Plain functions that settle a contact card's layout from their arguments alone. They keep no
 * state, don't call each other and need no order of calls. A caller sorts the rows into sections,
 * adds up the section heights and passes these on to learn where the second column begins.
 */
#include "modules/contacts/core/new_card_rules.h"

#include "items/data/field_packing.h"
#include "items/modules/contact_field_ids.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Contacts {

TNewCardSection NewCardSectionOf(qint32 idField, int FieldType, bool ShowAtBottom)
{
    // Tested before the type, or the notes would fall through to a section below.
    if (idField == ContactNotesFieldID)
        return TNewCardSection::None;
    switch (idField) {
    case ContactField::FirstName:
    case ContactField::LastName:
    case ContactField::MiddleName:
    case ContactField::MaidenName:
    case ContactField::Company:
        return TNewCardSection::Names;
    default:
        break;
    }
    switch (FieldType) {
    case ftPhone:
        return TNewCardSection::Phones;
    case ftInternet:
        return TNewCardSection::Internet;
    case ftAddress:
        return TNewCardSection::Addresses;
    case ftText:
        return ShowAtBottom ? TNewCardSection::Names : TNewCardSection::Additional;
    default:
        return TNewCardSection::Additional;
    }
}

int NewCardSecondColumnCount(const std::vector<int> &Heights, int NotesHeight, int BoxHeight)
{
    const int count = int(Heights.size());
    const int total = NotesHeight + std::accumulate(Heights.begin(), Heights.end(), 0);
    auto startOf = [&Heights](int Index) {
        return std::accumulate(Heights.begin(), Heights.begin() + Index, 0);
    };
    // With heights 100, 100, 100 and notes of 50, half the total is 175. Only the section starting
    // at 200 moves, so first becomes 2.
    int first = count; // sections [0, first) stay in the first column
    while (first > 0 && startOf(first - 1) > total / 2)
        --first;
    int secondHeight = NotesHeight;
    for (int i = first; i < count; ++i)
        secondHeight += Heights[size_t(i)];
    while (first > 0) {
        const int last = first - 1;
        const int height = Heights[size_t(last)];
        // Continuing with a box of 180: section 1 ends at 200, too low, but its 100 exceeds the 30
        // left beside it, so it stays and the result is 1.
        if (startOf(last) + height <= BoxHeight || height >= BoxHeight - secondHeight)
            break;
        secondHeight += height;
        --first;
    }
    return count - first;
}

QString JoinNewCardAddress(const QStringList &Parts)
{
    QString text;
    for (const QString &part : Parts) {
        if (!text.isEmpty())
            text += u',';
        text += part;
    }
    return text;
}

int NewCardEditWidth(int TextWidth, int RowWidth, int EditLeft, int ButtonWidth, int Minimum)
{
    // Minimum is applied last, so it wins even when the row has less room.
    return std::max(Minimum, std::min(TextWidth + 8, RowWidth - EditLeft - ButtonWidth - 15));
}

int NewCardRowHeight(int FontSize, int ScaledMinimum)
{
    // Halves round up: size 9 gives 22.5, so 23.
    return std::max(ScaledMinimum, int(std::lround(FontSize * 25.0 / 10.0)));
}

} // namespace Contacts
