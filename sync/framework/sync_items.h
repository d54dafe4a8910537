#pragma once

// One conflict of a phone sync: an item changed both here and on the phone since the last run.
// The phone passes fill a list of them, the change list window (sync/widgets) shows it on the
// user-interface thread and writes the user's decision into Action, and the passes apply the
// decisions after the window closed with OK. The caller owns the records and the objects they
// point at. Both phone syncs use this one type; their own record references follow the shared
// fields.

#include "app/core/datetime.h"

#include <QString>

#include <variant>

class TAttachment;
class TQRVLItem;
class TiPSContact;
class TiPSEvent;
class TiPSPassword;
class TiPSTask;

// The local side of a conflict: an item, an attachment, or nothing the window can show.
using TSyncObject = std::variant<std::monostate, TQRVLItem *, TAttachment *>;

// The decision of one conflict.
enum : int { saKeepLocal = 0, saTakePhone = 1, saSkip = 2 };

struct TSyncItems
{
    // The local version: its icon, the left text and its change time come from it.
    TSyncObject Item;
    // The phone's version when it is an item: its full text is the preview's right side.
    TSyncObject Item2;
    // saKeepLocal, saTakePhone or saSkip.
    int Action = saKeepLocal;
    // The phone version's text in the list, and its whole text for the preview when Item2 is no
    // item.
    QString ShortText;
    QString FullText;
    // The phone version's change time; 0 when the phone gave none.
    TDateTime ChangeTime = 0;
    // The phone record of the conflict; only the one of the entry's kind is set. Not owned.
    TiPSEvent *PhoneEvent = nullptr;
    TiPSContact *PhoneContact = nullptr;
    TiPSTask *PhoneTask = nullptr;
    TiPSPassword *PhonePassword = nullptr;
};
