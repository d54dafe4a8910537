#pragma once

// The item URL of the item an editor stored last: the links frame that opened the editor links
// the item the user just made. Program-wide, user-interface thread only.

#include <QString>

inline QString &LastStoredItemURL()
{
    static QString url;
    return url;
}
