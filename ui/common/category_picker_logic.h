#pragma once

// What the category, tag and item-type picker decides, apart from its window: the entries it
// offers, which of them open selected, and the values OK hands back.

#include <QList>
#include <QString>
#include <QStringList>

class TCategoryList;

// The value standing for items without tags.
inline constexpr char UntaggedValue[] = "_$_untagged_$_";

struct TPickEntry
{
    QString Text;
    QString Value;
    // The colour box of a category; unused for tags and types.
    qint32 Color = 0;
};
using TPickEntries = QList<TPickEntry>;

// The "all categories" entry for items without a category (value "0"), then every category.
TPickEntries CategoryPickEntries(const TCategoryList &Categories);
// The "untagged" entry, then the known tag names in their order.
TPickEntries TagPickEntries(const QStringList &KnownTags);

// Per entry: whether its value is one of Chosen.
QList<bool> PickPreselection(const TPickEntries &Entries, const QStringList &Chosen);
// The values of the selected entries in list order; empty when every entry is selected, since an
// empty list means everything.
QStringList PickedValues(const TPickEntries &Entries, const QList<bool> &Selected);
