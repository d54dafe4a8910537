#pragma once

// The shape of conversations, from the Message-IDs that messages name in their References and
// In-Reply-To headers, after the REFERENCES threading of RFC 5256: every Message-ID named gets a
// place, held by its message or, where that is missing, left empty; each message hangs under the
// last one its headers name, and the places named before it in its References are linked in that
// order where they have no parent yet. An empty place does not show: the messages below it hang
// under the nearest message above it, and where no message stands above it the oldest of them
// starts the conversation with the others under it. Links that would close a loop are not made.
// QtCore only; keeps no state.

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace MailView {

struct TConversationMessage
{
    // Without angle brackets; empty when the message has none. Of several messages with one
    // Message-ID the first in the list holds it; the others are named by none.
    QString MessageID;
    // As the headers name them, without angle brackets, oldest first.
    QStringList References;
    QString InReplyTo;
    // Picks the oldest message of a conversation whose first message is missing.
    TDateTime Date = 0;
    // Its headers were read: it hangs where they say. Otherwise it stays where it is: under
    // FixedParent (an index into the list) when that is 0 or more, else it hangs under a message
    // only where the References of other messages put it.
    bool HeadersRead = false;
    int FixedParent = -1;
};

// For each message the index of the message it hangs under, -1 for one that starts a
// conversation.
std::vector<int> BuildConversationTree(const std::vector<TConversationMessage> &Messages);

} // namespace MailView
