#pragma once

// The link of the item an item editor stored last, one link a line: the References tab that
// opened the editor for a new item links the item the user just made. Program-wide,
// user-interface thread only.

#include <QString>

inline QString &LastEditedItemLink()
{
    static QString link;
    return link;
}
