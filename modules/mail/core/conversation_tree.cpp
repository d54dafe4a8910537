#include "modules/mail/core/conversation_tree.h"

#include <QHash>

namespace MailView {

namespace {

// The places of one build: the messages first (place i is message i), then one empty place for
// every Message-ID named that no message holds.
class TPlaces
{
public:
    explicit TPlaces(const std::vector<TConversationMessage> &Messages)
        : m_count(int(Messages.size())), m_parent(Messages.size(), -1)
    {
        for (int i = 0; i < m_count; ++i)
            if (const QString &id = Messages[size_t(i)].MessageID; !id.isEmpty() && !m_byID.contains(id))
                m_byID.insert(id, i);
    }

    int placeOf(const QString &MessageID)
    {
        if (const auto found = m_byID.constFind(MessageID); found != m_byID.cend())
            return found.value();
        m_parent.push_back(-1);
        m_byID.insert(MessageID, int(m_parent.size()) - 1);
        return int(m_parent.size()) - 1;
    }
    int parent(int Place) const { return m_parent[size_t(Place)]; }
    bool isMessage(int Place) const { return Place < m_count; }
    // False, and nothing linked, where Parent is Child itself or hangs below it.
    bool link(int Child, int Parent)
    {
        for (int p = Parent; p >= 0; p = m_parent[size_t(p)])
            if (p == Child)
                return false;
        m_parent[size_t(Child)] = Parent;
        return true;
    }

private:
    int m_count;
    std::vector<int> m_parent;
    QHash<QString, int> m_byID;
};

// The places a message's headers name, oldest first; In-Reply-To, the message answered, last.
std::vector<int> namedPlaces(TPlaces &Places, const TConversationMessage &Message, int Self)
{
    QStringList ids;
    for (const QString &reference : Message.References)
        if (!reference.trimmed().isEmpty())
            ids.append(reference.trimmed());
    const QString inReplyTo = Message.InReplyTo.trimmed();
    if (!inReplyTo.isEmpty() && (ids.isEmpty() || ids.last() != inReplyTo))
        ids.append(inReplyTo);
    std::vector<int> places;
    for (const QString &id : ids) {
        const int place = Places.placeOf(id);
        // A message naming itself says nothing about where it hangs.
        if (place != Self && (places.empty() || places.back() != place))
            places.push_back(place);
    }
    return places;
}

} // namespace

std::vector<int> BuildConversationTree(const std::vector<TConversationMessage> &Messages)
{
    const int count = int(Messages.size());
    TPlaces places(Messages);
    for (int i = 0; i < count; ++i) {
        const TConversationMessage &message = Messages[size_t(i)];
        if (!message.HeadersRead && message.FixedParent >= 0 && message.FixedParent < count)
            places.link(i, message.FixedParent);
    }
    std::vector<std::vector<int>> named(Messages.size());
    for (int i = 0; i < count; ++i)
        if (Messages[size_t(i)].HeadersRead)
            named[size_t(i)] = namedPlaces(places, Messages[size_t(i)], i);
    // First every message where its own headers put it, so that the order of the list never
    // lets another message's References decide that.
    for (int i = 0; i < count; ++i)
        if (!named[size_t(i)].empty())
            places.link(i, named[size_t(i)].back());
    // Then the References link what they name in their order, where a place has no parent yet: an
    // empty place, a message whose headers name nothing, or one left where it was.
    const auto movable = [&](int Place) {
        if (!places.isMessage(Place))
            return true;
        const TConversationMessage &message = Messages[size_t(Place)];
        return message.HeadersRead ? named[size_t(Place)].empty() : message.FixedParent < 0;
    };
    for (int i = 0; i < count; ++i) {
        const std::vector<int> &chain = named[size_t(i)];
        for (size_t k = 1; k < chain.size(); ++k)
            if (places.parent(chain[k]) < 0 && movable(chain[k]))
                places.link(chain[k], chain[k - 1]);
    }

    // Empty places give way: a message hangs under the nearest message above it; below an empty
    // top the oldest message starts the conversation.
    std::vector<int> result(size_t(count), -1);
    QHash<int, std::vector<int>> belowEmptyTop;
    for (int i = 0; i < count; ++i) {
        int above = places.parent(i);
        while (above >= 0 && !places.isMessage(above) && places.parent(above) >= 0)
            above = places.parent(above);
        if (above < 0)
            continue;
        if (places.isMessage(above))
            result[size_t(i)] = above;
        else
            belowEmptyTop[above].push_back(i);
    }
    for (const std::vector<int> &group : std::as_const(belowEmptyTop)) {
        int start = group.front();
        for (int i : group)
            if (Messages[size_t(i)].Date < Messages[size_t(start)].Date)
                start = i;
        for (int i : group)
            if (i != start)
                result[size_t(i)] = start;
    }
    return result;
}

} // namespace MailView
