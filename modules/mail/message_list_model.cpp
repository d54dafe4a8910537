/*
 * Presents a mail list to Qt's views as a flat list, a tree of conversations, or sections with
 * conversations below them. Messages stand depth first in m_rows, m_parentPos names each row's
 * parent by position, and relink derives the lookup tables from these two and the section ranges.
 * An index carries its parent in its internal id: zero for root rows, otherwise a section's key or
 * the parent message's address. positionOf turns an index into a position and indexAt goes the
 * other way. Changes to the rows happen between Qt's begin and end (or layout) signals and finish
 * with relink, except where append and replace patch the tables themselves.
 */
#include "modules/mail/message_list_model.h"

#include "app/core/language.h"
#include "app/widgets/colors.h"
#include "items/core/categories.h"
#include "mail/model/message.h"
#include "modules/mail/core/mail_view_logic.h"
#include "modules/mail/core/message_sections.h"
#include "modules/mail/message_list_delegate.h"

#include <QFont>
#include <QHash>
#include <QMimeData>

#include <algorithm>
#include <numeric>

// The two lists are read with the same column number, and headerData checks that number against
// the captions alone, so there must be a field for every caption.
void TMessageListModel::setColumns(const std::vector<qint32> &Fields, const QStringList &Captions)
{
    beginResetModel();
    m_fields = Fields;
    m_captions = Captions;
    endResetModel();
}

void TMessageListModel::clear()
{
    // An empty flat list needs no reset. An empty grouped one does, because m_grouped itself has
    // to go back to false.
    if (m_rows.empty() && !m_grouped)
        return;
    beginResetModel();
    m_rows.clear();
    m_parentPos.clear();
    m_sectionRows.clear();
    m_keyRows.clear();
    m_closedThreads.clear();
    m_grouped = false;
    // With no rows left this empties the derived tables as well, among them m_tops and
    // m_positions, which would otherwise still hold the old positions and addresses.
    relink();
    endResetModel();
}

// The new messages become root rows without asking ThreadParent, so in a threaded list an appended
// reply stands at the top level until setThreaded builds the list again.
void TMessageListModel::append(const std::vector<TMessage *> &Messages)
{
    // A grouped list is built whole; rows only come at the end of a flat one.
    Q_ASSERT(!m_grouped);
    if (Messages.empty())
        return;
    // Rows under the root are counted in m_tops, not m_rows: five messages of which two are
    // replies make three root rows, and two more are announced as rows 3 to 4.
    const int first = int(m_tops.size());
    beginInsertRows({}, first, first + int(Messages.size()) - 1);
    // Root rows at the end leave every earlier row where it was: no relink of the whole list.
    for (TMessage *message : Messages) {
        const int position = int(m_rows.size());
        m_rows.push_back(message);
        m_parentPos.push_back(-1);
        m_rowInParent.push_back(int(m_tops.size()));
        m_subtree.push_back(1);
        // An empty range at the end of m_kids, the same value relink would give a last row without
        // replies.
        m_kidStart.push_back(int(m_kids.size()));
        m_kidCount.push_back(0);
        m_tops.push_back(position);
        // A stale index is filled from m_rows by positions(), these rows included, so only a live
        // one needs the entry now.
        if (!m_positionsStale)
            m_positions.insert(message, position);
    }
    endInsertRows();
}

// Gives for each message the index of its parent in Messages, or -1 for a root. The index is
// always smaller than the message's own, which setGrouped relies on. If B answers A, the order A,
// B gives B the parent 0; in the order B, A it gets -1, because A is not listed yet.
std::vector<int> TMessageListModel::threadParentsOf(const std::vector<TMessage *> &Messages) const
{
    std::vector<int> parentOf(Messages.size(), -1);
    if (!ThreadParent)
        return parentOf;
    QHash<const TMessage *, int> listed;
    listed.reserve(int(Messages.size()));
    for (size_t i = 0; i < Messages.size(); ++i) {
        if (TMessage *parent = ThreadParent(Messages[i]))
            // Only a parent listed earlier: a chain that loops back can never close.
            parentOf[i] = listed.value(parent, -1);
        // Entered after its own look-up, so a message named as its own parent does not find itself
        // and becomes a root.
        listed.insert(Messages[i], int(i));
    }
    return parentOf;
}

// SectionOf holds an index into Sections for each message. build needs a reply to share its
// parent's section, so a reply that falls elsewhere either follows its parent or is cut loose as a
// top row of its own section, as RepliesJoinParentSection says.
void TMessageListModel::setGrouped(const std::vector<TMessageListSection> &Sections,
                                   const std::vector<TMessage *> &Messages, const std::vector<int> &SectionOf)
{
    beginResetModel();
    m_grouped = true;
    std::vector<int> parentOf = threadParentsOf(Messages);
    std::vector<int> sectionOf = SectionOf;
    // Parents come before their replies, so a parent's section is settled by the time a reply
    // looks at it. When replies join, a message, its reply and the reply to that in sections 0, 1
    // and 2 all end up in 0.
    for (size_t i = 0; i < Messages.size(); ++i) {
        const int parent = parentOf[i];
        if (parent < 0 || sectionOf[size_t(parent)] == sectionOf[i])
            continue;
        if (RepliesJoinParentSection)
            sectionOf[i] = sectionOf[size_t(parent)];
        else
            parentOf[i] = -1;
    }
    build(Messages, parentOf, sectionOf, Sections);
    endResetModel();
}

// Every message goes to section 0 while no sections are passed: build then sorts them through one
// bucket and makes no section row. Without a ThreadParent the result is a plain flat list.
void TMessageListModel::setThreaded(const std::vector<TMessage *> &Messages)
{
    beginResetModel();
    m_grouped = false;
    build(Messages, threadParentsOf(Messages), std::vector<int>(Messages.size(), 0), {});
    endResetModel();
}

// Lays the messages out depth first, section by section. ParentOf and SectionOf need one entry per
// message, m_grouped must already be set, and parents must not form a loop, since messages in one
// would never be reached from a top row. Closed conversations are forgotten and sections get new
// keys, so a caller that wants to keep either must save and restore it, as reorder does.
void TMessageListModel::build(const std::vector<TMessage *> &Messages, const std::vector<int> &ParentOf,
                              const std::vector<int> &SectionOf,
                              const std::vector<TMessageListSection> &Sections)
{
    const size_t count = Messages.size();
    // At least one bucket, so that an ungrouped list takes the same path as a grouped one.
    const size_t sectionCount = std::max<size_t>(Sections.size(), 1);
    // Child lists of the indexes and own rows of the sections, each in the given order.
    std::vector<int> kidCount(count, 0), topCount(sectionCount, 0);
    for (size_t i = 0; i < count; ++i)
        if (ParentOf[i] >= 0)
            ++kidCount[size_t(ParentOf[i])];
        else
            ++topCount[size_t(SectionOf[i])];
    // The counts become start offsets: child counts 2, 0, 1 give kidStart 0, 2, 2, 3, and the
    // replies to message i fill kids from kidStart[i] up to, not including, kidStart[i + 1].
    std::vector<int> kidStart(count + 1, 0), topStart(sectionCount + 1, 0);
    std::partial_sum(kidCount.begin(), kidCount.end(), kidStart.begin() + 1);
    std::partial_sum(topCount.begin(), topCount.end(), topStart.begin() + 1);
    std::vector<int> kids(static_cast<size_t>(kidStart[count]));
    std::vector<int> tops(count - kids.size());
    // Write cursors that move on as the lists fill; kidStart and topStart must keep their values
    // for the walk below.
    std::vector<int> nextKid(kidStart.begin(), kidStart.end() - 1),
        nextTop(topStart.begin(), topStart.end() - 1);
    for (size_t i = 0; i < count; ++i)
        if (ParentOf[i] >= 0)
            kids[size_t(nextKid[size_t(ParentOf[i])]++)] = int(i);
        else
            tops[size_t(nextTop[size_t(SectionOf[i])]++)] = int(i);

    // Depth first: every message followed by its replies. Below MaxThreadLevel a reply stands
    // beside the message it answers, in the same order, so a long exchange keeps its subjects
    // readable instead of stepping out of the column.
    std::vector<TMessage *> rows;
    // placed maps an index in Messages to its new row. A parent leaves the stack before its
    // replies are pushed, so its entry is set whenever a reply asks for it.
    std::vector<int> parentPos, levels, placed(count, -1), sectionSizes(sectionCount, 0), stack;
    rows.reserve(count);
    parentPos.reserve(count);
    for (size_t s = 0; s < sectionCount; ++s)
        for (int t = topStart[s]; t < topStart[s + 1]; ++t) {
            stack.push_back(tops[size_t(t)]);
            while (!stack.empty()) {
                const int i = stack.back();
                stack.pop_back();
                placed[size_t(i)] = int(rows.size());
                rows.push_back(Messages[size_t(i)]);
                int above = ParentOf[size_t(i)] >= 0 ? placed[size_t(ParentOf[size_t(i)])] : -1;
                // With a MaxThreadLevel of 3, a reply to a message on level 3 takes that message's
                // parent on level 2 and lands on level 3 too. One step up is enough, because no
                // level already stored exceeds the limit.
                if (above >= 0 && levels[size_t(above)] >= MaxThreadLevel)
                    above = parentPos[size_t(above)];
                parentPos.push_back(above);
                levels.push_back(above >= 0 ? levels[size_t(above)] + 1 : 0);
                ++sectionSizes[s];
                // Pushed from last to first, so the first reply comes off the stack first and the
                // given order holds.
                for (int k = kidStart[size_t(i) + 1]; k-- > kidStart[size_t(i)];)
                    stack.push_back(kids[size_t(k)]);
            }
        }
    m_rows = std::move(rows);
    m_parentPos = std::move(parentPos);
    m_closedThreads.clear();
    m_sectionRows.clear();
    if (m_grouped) {
        int start = 0;
        // Sections without messages get no row. A key must differ from zero, the mark of root
        // rows, and from every message address, because parent and positionOf try the section keys
        // before they take the id for an address.
        for (size_t s = 0; s < Sections.size(); ++s) {
            if (sectionSizes[s] > 0)
                m_sectionRows.push_back({Sections[s], start, sectionSizes[s], ++m_lastKey});
            start += sectionSizes[s];
        }
    }
    relink();
}

// Needs m_rows depth first, with each message's whole subtree right behind it, and correct Start
// and Count in the sections. It has to run before the end signal of a change, since the views ask
// for rows and parents again as soon as that is sent.
void TMessageListModel::relink()
{
    const size_t count = m_rows.size();
    m_rowInParent.assign(count, 0);
    m_subtree.assign(count, 1);
    m_kidCount.assign(count, 0);
    // m_kidCount serves as the running counter: a reply's row is the number of siblings met before
    // it, and after the loop the counts are complete.
    for (size_t p = 0; p < count; ++p)
        if (m_parentPos[p] >= 0)
            m_rowInParent[p] = m_kidCount[size_t(m_parentPos[p])]++;
    m_kidStart.assign(count, 0);
    int next = 0;
    for (size_t p = 0; p < count; ++p) {
        m_kidStart[p] = next;
        next += m_kidCount[p];
    }
    // Replies stand after their parent in row order, so filling in that order keeps their order.
    m_kids.assign(size_t(next), 0);
    for (size_t p = 0; p < count; ++p)
        if (m_parentPos[p] >= 0)
            m_kids[size_t(m_kidStart[size_t(m_parentPos[p])] + m_rowInParent[p])] = int(p);
    // Backwards, so that a reply's own subtree is complete before it is added to its parent's. A
    // message, its reply and the reply to that get 3, 2 and 1.
    for (size_t p = count; p-- > 0;)
        if (m_parentPos[p] >= 0)
            m_subtree[size_t(m_parentPos[p])] += m_subtree[p];
    m_tops.clear();
    // Rows are numbered from the section's first top row, so the count starts at 0 again in each
    // section while m_tops runs on through all of them.
    auto addTops = [this](int From, int To) {
        const int first = int(m_tops.size());
        for (int p = From; p < To; ++p)
            if (m_parentPos[size_t(p)] < 0) {
                m_rowInParent[size_t(p)] = int(m_tops.size()) - first;
                m_tops.push_back(p);
            }
    };
    if (m_grouped)
        for (Section &section : m_sectionRows) {
            section.TopStart = int(m_tops.size());
            addTops(section.Start, section.Start + section.Count);
            section.TopCount = int(m_tops.size()) - section.TopStart;
        }
    else
        addTops(0, int(count));
    // Any position may have shifted. The index is only dropped here and made on demand, so several
    // changes in a row do not each pay for filling it.
    m_positions.clear();
    m_positionsStale = true;
    m_staleLookups = 0;
    indexSectionKeys();
}

// Gives -1 for a message that is not listed. A message must be listed only once: the search would
// find its first row, the index its last.
int TMessageListModel::rowOf(const TMessage *Message) const
{
    // Right after a change a few look-ups search the rows; more make the index again.
    if (m_positionsStale && ++m_staleLookups <= StaleLookups) {
        const auto it = std::find(m_rows.begin(), m_rows.end(), Message);
        return it == m_rows.end() ? -1 : int(it - m_rows.begin());
    }
    return positions().value(Message, -1);
}

// Fills the index at the first use after relink. positionOf and parent come straight here without
// the searches of rowOf, as views call them for cell after cell.
const QHash<const TMessage *, int> &TMessageListModel::positions() const
{
    if (m_positionsStale) {
        m_positions.reserve(int(m_rows.size()));
        for (size_t p = 0; p < m_rows.size(); ++p)
            m_positions.insert(m_rows[p], int(p));
        m_positionsStale = false;
    }
    return m_positions;
}

TMessage *TMessageListModel::messageAt(int Position) const
{
    return Position >= 0 && Position < int(m_rows.size()) ? m_rows[size_t(Position)] : nullptr;
}

int TMessageListModel::sectionOfPosition(int Position) const
{
    if (!m_grouped || Position < 0 || Position >= int(m_rows.size()))
        return -1;
    // Finds the first section that starts after Position; the one before it holds the position.
    // With starts 0, 4 and 9, position 4 leads to the third section and so gives 1. The sections
    // must stand in order of Start, without gaps.
    const auto it = std::upper_bound(m_sectionRows.begin(), m_sectionRows.end(), Position,
                                     [](int p, const Section &s) { return p < s.Start; });
    return int(it - m_sectionRows.begin()) - 1;
}

// A position hidden in a collapsed section or closed conversation still gets its index, since
// hiding does not change the model's rows.
QModelIndex TMessageListModel::indexAt(int Position, int Column) const
{
    if (Position < 0 || Position >= int(m_rows.size()))
        return {};
    const int row = m_rowInParent[size_t(Position)];
    if (const int parent = m_parentPos[size_t(Position)]; parent >= 0)
        return createIndex(row, Column, messageKey(m_rows[size_t(parent)]));
    if (!m_grouped)
        return createIndex(row, Column, quintptr(0));
    return createIndex(row, Column, m_sectionRows[size_t(sectionOfPosition(Position))].Key);
}

QModelIndex TMessageListModel::indexOf(const TMessage *Message, int Column) const
{
    return indexAt(rowOf(Message), Column);
}

// Section rows and indexes that no longer resolve give -1. The address in an index is only
// compared with the listed ones and not followed, so the parent message need not exist any more.
int TMessageListModel::positionOf(const QModelIndex &Index) const
{
    if (!Index.isValid() || Index.model() != this)
        return -1;
    const quintptr key = Index.internalId();
    if (key == 0) {
        // Root rows: sections when grouped.
        if (m_grouped || Index.row() >= int(m_tops.size()))
            return -1;
        return m_tops[size_t(Index.row())];
    }
    if (const int s = sectionRowOfKey(key); s >= 0) {
        const Section &section = m_sectionRows[size_t(s)];
        return Index.row() < section.TopCount ? m_tops[size_t(section.TopStart + Index.row())] : -1;
    }
    const int parent = positions().value(reinterpret_cast<const TMessage *>(key), -1);
    if (parent < 0 || Index.row() >= m_kidCount[size_t(parent)])
        return -1;
    return m_kids[size_t(m_kidStart[size_t(parent)] + Index.row())];
}

int TMessageListModel::sectionRowOfKey(quintptr Key) const
{
    return m_keyRows.value(Key, -1);
}

void TMessageListModel::indexSectionKeys()
{
    // Grouping by sender makes thousands of sections; every cell asks for its section.
    m_keyRows.clear();
    m_keyRows.reserve(int(m_sectionRows.size()));
    for (size_t s = 0; s < m_sectionRows.size(); ++s)
        m_keyRows.insert(m_sectionRows[s].Key, int(s));
}

TMessage *TMessageListModel::messageAt(const QModelIndex &Index) const
{
    return messageAt(positionOf(Index));
}

// Top messages of an ungrouped list have the internal id zero too; m_grouped tells the two apart.
bool TMessageListModel::isSection(const QModelIndex &Index) const
{
    return m_grouped && Index.isValid() && Index.internalId() == 0;
}

// Counts the replies as well, unlike rowCount, which gives a section's top rows alone.
int TMessageListModel::sectionSize(int Row) const
{
    return Row >= 0 && Row < int(m_sectionRows.size()) ? m_sectionRows[size_t(Row)].Count : 0;
}

// Only notes the state and repaints the row, whose caption depends on it. The section keeps its
// child rows; nextVisiblePosition reads the flag to step over them.
void TMessageListModel::setCollapsed(int Row, bool Collapsed)
{
    if (Row < 0 || Row >= int(m_sectionRows.size()) || m_sectionRows[size_t(Row)].Info.Collapsed == Collapsed)
        return;
    m_sectionRows[size_t(Row)].Info.Collapsed = Collapsed;
    if (columnCount() > 0)
        emit dataChanged(sectionIndex(Row), index(Row, columnCount() - 1));
}

int TMessageListModel::parentPosition(int Position) const
{
    return Position >= 0 && Position < int(m_rows.size()) ? m_parentPos[size_t(Position)] : -1;
}

// Counts direct children as the tree shows them: a reply that build set beside a message at
// MaxThreadLevel counts for that message's parent.
int TMessageListModel::replyCount(int Position) const
{
    return Position >= 0 && Position < int(m_rows.size()) ? m_kidCount[size_t(Position)] : 0;
}

// build limits the depth and removing a row only lifts others, so the walk up stays within
// MaxThreadLevel steps.
int TMessageListModel::threadLevel(int Position) const
{
    int level = 0;
    for (int p = parentPosition(Position); p >= 0; p = m_parentPos[size_t(p)])
        ++level;
    return level;
}

std::vector<int> TMessageListModel::threadParents() const
{
    std::vector<int> parents;
    for (size_t p = 0; p < m_rows.size(); ++p)
        if (m_kidCount[p] > 0)
            parents.push_back(int(p));
    return parents;
}

// The closed state is kept by message address, not by position, so it stays with its message when
// rows above it go away.
void TMessageListModel::setThreadCollapsed(int Position, bool Collapsed)
{
    TMessage *message = messageAt(Position);
    if (!message || threadCollapsed(Position) == Collapsed)
        return;
    if (Collapsed)
        m_closedThreads.insert(message);
    else
        m_closedThreads.remove(message);
    // The row's font tells of unread replies hidden below it.
    if (columnCount() > 0)
        emit dataChanged(indexAt(Position, 0), indexAt(Position, columnCount() - 1));
}

bool TMessageListModel::threadCollapsed(int Position) const
{
    const TMessage *message = messageAt(Position);
    return message && m_closedThreads.contains(message);
}

bool TMessageListModel::hasUnreadDescendant(int Position) const
{
    if (Position < 0 || Position >= int(m_rows.size()))
        return false;
    // A message's replies are the positions right after it.
    const auto first = m_rows.begin() + Position + 1;
    // m_subtree counts the message itself, hence the minus one: a subtree of 3 at position 5 tests
    // 6 and 7, and a subtree of 1 tests nothing.
    return std::any_of(first, first + m_subtree[size_t(Position)] - 1,
                       [](TMessage *m) { return m->Unread(); });
}

// Gives the outermost closed message above, so the walk does not stop at the first one found. The
// position's own state is left out, because the top row of a closed conversation stays visible.
int TMessageListModel::closedAncestor(int Position) const
{
    int closed = -1;
    for (int p = parentPosition(Position); p >= 0; p = m_parentPos[size_t(p)])
        if (threadCollapsed(p))
            closed = p;
    return closed;
}

// Step is a direction, 1 or -1. Starting from -1 going forward finds the first visible row,
// starting from the row count going back finds the last; -1 means there is none.
int TMessageListModel::nextVisiblePosition(int Position, int Step) const
{
    int p = Position + Step;
    while (p >= 0 && p < int(m_rows.size())) {
        const int s = sectionOfPosition(p);
        if (s >= 0 && m_sectionRows[size_t(s)].Info.Collapsed) {
            // Jump over the whole collapsed section.
            const Section &hidden = m_sectionRows[size_t(s)];
            p = Step > 0 ? hidden.Start + hidden.Count : hidden.Start - 1;
            continue;
        }
        const int closed = closedAncestor(p);
        if (closed < 0)
            return p;
        // Over the replies of a closed conversation: forward past them, back to their top.
        p = Step > 0 ? closed + m_subtree[size_t(closed)] : closed;
    }
    return -1;
}

// Works in two announced steps: the replies first move up to the message's parent, then the
// message, now without children, is removed. A section goes with its last message. The message
// object itself is not deleted here.
void TMessageListModel::removeRowAt(int Position)
{
    if (Position < 0 || Position >= int(m_rows.size()))
        return;
    if (const int replies = m_kidCount[size_t(Position)]; replies > 0) {
        // The replies take the message's place among its siblings; their rows stay where they are.
        const QModelIndex from = indexAt(Position, 0);
        // Qt counts the target row as it is before the move, so from.row() + 1 means right behind
        // the message. The two replies to a message in row 2 become rows 3 and 4 and close up to 2
        // and 3 once it is removed.
        beginMoveRows(from, 0, replies - 1, from.parent(), from.row() + 1);
        // m_kids and m_kidStart still describe the old tree, so every reply must be found through
        // them before relink makes them anew.
        for (int k = 0; k < replies; ++k)
            m_parentPos[size_t(m_kids[size_t(m_kidStart[size_t(Position)] + k)])] =
                m_parentPos[size_t(Position)];
        relink();
        endMoveRows();
    }
    // Takes the row out of the two base tables and moves parent positions behind it down by one.
    // No row names Position as its parent any more, since its replies were moved up. The section
    // ranges are left to the code that follows.
    auto erase = [this, Position] {
        m_closedThreads.remove(m_rows[size_t(Position)]);
        m_rows.erase(m_rows.begin() + Position);
        m_parentPos.erase(m_parentPos.begin() + Position);
        for (int &parent : m_parentPos)
            if (parent > Position)
                --parent;
    };
    const int s = sectionOfPosition(Position);
    if (s >= 0 && m_sectionRows[size_t(s)].Count == 1) {
        beginRemoveRows({}, s, s);
        erase();
        m_sectionRows.erase(m_sectionRows.begin() + s);
        // The erased entry brought the next section to index s, so the shift starts there and not
        // at s + 1 as it does further down.
        for (size_t later = size_t(s); later < m_sectionRows.size(); ++later)
            --m_sectionRows[later].Start;
        relink();
        endRemoveRows();
        return;
    }
    const QModelIndex gone = indexAt(Position, 0);
    beginRemoveRows(gone.parent(), gone.row(), gone.row());
    erase();
    if (s >= 0) {
        --m_sectionRows[size_t(s)].Count;
        for (size_t later = size_t(s) + 1; later < m_sectionRows.size(); ++later)
            --m_sectionRows[later].Start;
    }
    relink();
    endRemoveRows();
}

// Puts another object in the same row, for instance one newly loaded for the same mail; position,
// parent and section stay.
void TMessageListModel::replace(int Position, TMessage *Message)
{
    if (Position < 0 || Position >= int(m_rows.size()))
        return;
    TMessage *old = m_rows[size_t(Position)];
    // Without replies no index carries this message's address as its parent, so a changed row is
    // all the views need to hear of.
    if (m_kidCount[size_t(Position)] == 0) {
        m_rows[size_t(Position)] = Message;
        if (!m_positionsStale) {
            m_positions.remove(old);
            m_positions.insert(Message, Position);
        }
        m_closedThreads.remove(old);
        const QModelIndex first = indexAt(Position, 0);
        emit dataChanged(first, first.siblingAtColumn(columnCount() - 1));
        return;
    }
    // Its replies are indexed under the message's address: a new object moves them.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    // Positions are taken while the old address still resolves the replies' indexes. The exchange
    // moves no row, so the same numbers name the same rows afterwards.
    std::vector<int> positions;
    positions.reserve(size_t(before.size()));
    for (const QModelIndex &i : before)
        positions.push_back(isSection(i) ? -1 : positionOf(i));
    const bool closed = m_closedThreads.remove(old);
    m_rows[size_t(Position)] = Message;
    if (closed)
        m_closedThreads.insert(Message);
    // The rows stand as before; the call is needed for the address index, which still knows the
    // old object.
    relink();
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i)
        after << (positions[size_t(i)] < 0 ? before[i] : indexAt(positions[size_t(i)], before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// Messages that are not in the list are ignored. The layout signals let selection and current row
// follow their messages, which a reset would lose.
void TMessageListModel::reorder(const std::vector<TMessage *> &Messages)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    // Positions change here, so persistent indexes are carried over by message, not by position as
    // in replace.
    std::vector<TMessage *> beforeMessages;
    beforeMessages.reserve(size_t(before.size()));
    for (const QModelIndex &i : before)
        beforeMessages.push_back(messageAt(i));
    // Every row keeps its parent and section; only the order among siblings follows Messages.
    // Rows missing from Messages keep their old order after the others.
    const size_t count = m_rows.size();
    // Rows not named start at Messages.size(), above any rank given below: with three names, an
    // unnamed row at position 4 gets 7. No two ranks are equal, so the unstable sort cannot mix
    // rows up.
    std::vector<int> rank(count);
    for (size_t p = 0; p < count; ++p)
        rank[p] = int(Messages.size() + p);
    for (size_t i = 0; i < Messages.size(); ++i)
        if (const int p = rowOf(Messages[i]); p >= 0)
            rank[size_t(p)] = int(i);
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&rank](int a, int b) { return rank[size_t(a)] < rank[size_t(b)]; });
    // The reverse of order, needed to translate parent positions: order 2, 0, 1 gives 1, 2, 0.
    std::vector<int> indexOfPosition(count);
    for (size_t i = 0; i < count; ++i)
        indexOfPosition[size_t(order[i])] = int(i);
    std::vector<TMessage *> messages(count);
    std::vector<int> parentOf(count), sectionOf(count, 0);
    std::vector<TMessageListSection> sections;
    for (const Section &section : m_sectionRows)
        sections.push_back(section.Info);
    for (size_t i = 0; i < count; ++i) {
        const int p = order[i];
        messages[i] = m_rows[size_t(p)];
        const int parent = m_parentPos[size_t(p)];
        // A reply may now be listed before its parent. build copes with that, because it reaches
        // replies only through their parents.
        parentOf[i] = parent >= 0 ? indexOfPosition[size_t(parent)] : -1;
        if (m_grouped)
            sectionOf[i] = sectionOfPosition(p);
    }
    const QSet<const TMessage *> closed = m_closedThreads;
    // Section rows keep their keys, so their children's indexes stay theirs.
    std::vector<quintptr> keys;
    for (const Section &section : m_sectionRows)
        keys.push_back(section.Key);
    build(messages, parentOf, sectionOf, sections);
    // None of the sections passed in was empty, so build made the same rows in the same order and
    // the old keys fit by index.
    for (size_t s = 0; s < m_sectionRows.size(); ++s)
        m_sectionRows[s].Key = keys[s];
    // relink indexed the keys build had just given out, so the index must be made again for the
    // restored ones.
    indexSectionKeys();
    m_closedThreads = closed;
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) {
        const QModelIndex &old = before[i];
        // Section rows keep their place.
        if (isSection(old))
            after << old;
        else
            after << indexOf(beforeMessages[size_t(i)], old.column());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// Gives a cell the same row and internal id as indexAt does. Qt compares indexes by these, so the
// two methods must change together.
QModelIndex TMessageListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= int(m_fields.size()))
        return {};
    if (!parent.isValid()) {
        const int rows = m_grouped ? int(m_sectionRows.size()) : int(m_tops.size());
        return row < rows ? createIndex(row, column, quintptr(0)) : QModelIndex();
    }
    // Only cells of the first column have children, here and in rowCount, as Qt's tree models do
    // it.
    if (parent.column() != 0 || parent.model() != this)
        return {};
    if (isSection(parent)) {
        if (parent.row() >= int(m_sectionRows.size()) || row >= m_sectionRows[size_t(parent.row())].TopCount)
            return {};
        return createIndex(row, column, m_sectionRows[size_t(parent.row())].Key);
    }
    const int p = positionOf(parent);
    if (p < 0 || row >= m_kidCount[size_t(p)])
        return {};
    return createIndex(row, column, messageKey(m_rows[size_t(p)]));
}

QModelIndex TMessageListModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    if (const int s = sectionRowOfKey(child.internalId()); s >= 0)
        return sectionIndex(s);
    // An id that resolves to no listed message gives position -1, for which indexAt returns an
    // invalid index.
    return indexAt(positions().value(reinterpret_cast<const TMessage *>(child.internalId()), -1), 0);
}

// Rows of collapsed sections and closed conversations are counted in full.
int TMessageListModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_grouped ? int(m_sectionRows.size()) : int(m_tops.size());
    if (parent.column() != 0)
        return 0;
    if (isSection(parent))
        return parent.row() < int(m_sectionRows.size()) ? m_sectionRows[size_t(parent.row())].TopCount : 0;
    const int p = positionOf(parent);
    return p < 0 ? 0 : m_kidCount[size_t(p)];
}

int TMessageListModel::columnCount(const QModelIndex &) const
{
    return int(m_fields.size());
}

QVariant TMessageListModel::sectionData(const Section &Row, int Column, int Role) const
{
    switch (Role) {
    case SectionRole:
        return true;
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (Column != 0)
            return {};
        return Row.Info.Collapsed ? MailView::CollapsedCaption(Row.Info.Caption, Row.Count)
                                  : Row.Info.Caption;
    default:
        return {};
    }
}

QVariant TMessageListModel::data(const QModelIndex &index, int role) const
{
    if (isSection(index))
        return sectionData(m_sectionRows[size_t(index.row())], index.column(), role);
    TMessage *message = messageAt(index);
    if (!message || index.column() >= int(m_fields.size()))
        return {};
    const qint32 field = m_fields[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        // A picture column gives no text to draw, but its words stay available under the
        // accessible role.
        if (MailView::IsPictureField(field))
            return {};
        return CellText ? CellText(message, field) : QString();
    case Qt::AccessibleTextRole:
        return CellText ? CellText(message, field) : QString();
    case Qt::ToolTipRole:
        // A subject indented deep in its conversation may be cut short: the hint shows it whole.
        if (field == 706 && CellText)
            return CellText(message, field);
        return {};
    case Qt::DecorationRole:
        if (MailView::IsPictureField(field) && CellIcon)
            return MessageIconImage(CellIcon(message, field));
        return {};
    case Qt::TextAlignmentRole:
        // Sizes line up at their last digit.
        if (field == 709)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::FontRole: {
        QFont font;
        // The message's own state comes first: an unread message is semi-bold even when closed
        // over unread replies. The underline is for a read one, and other rows return no font,
        // which leaves the view's own.
        if (message->Unread())
            font.setWeight(QFont::DemiBold);
        else if (const int position = positionOf(index);
                 threadCollapsed(position) && hasUnreadDescendant(position))
            font.setUnderline(true);
        else
            return {};
        return font;
    }
    case ThreadLevelRole:
        return threadLevel(positionOf(index));
    case Qt::BackgroundRole:
        if (CategoryFill && message->Category().idCategory() != 0)
            return ToQColor(message->Category().Color());
        return {};
    case Qt::ForegroundRole:
        // The condition is the same as for the background, so the text colour is not set without
        // its fill: white below a luma of 0.5, black from there up.
        if (CategoryFill && message->Category().idCategory() != 0)
            return ColorLuma(message->Category().Color()) < 0.5f ? QColor(Qt::white) : QColor(Qt::black);
        return {};
    default:
        return {};
    }
}

QVariant TMessageListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_captions.size())
        return {};
    const qint32 field = m_fields[size_t(section)];
    // The caption a picture column leaves out here is still given by the tool tip and the
    // accessible text.
    if (role == Qt::DisplayRole)
        return MailView::IsPictureField(field) ? QString() : m_captions[section];
    if (role == Qt::DecorationRole)
        return MessageHeaderImage(field);
    if (role == Qt::ToolTipRole)
        return LangText(2320).replace(QLatin1String("%s"), m_captions[section]);
    if (role == Qt::AccessibleTextRole)
        return m_captions[section];
    return {};
}

Qt::ItemFlags TMessageListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A section row is never selected, dragged or edited.
    if (isSection(index))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList TMessageListModel::mimeTypes() const
{
    return {QString::fromLatin1(MailMessageIdsMime)};
}

QMimeData *TMessageListModel::mimeData(const QModelIndexList &indexes) const
{
    QStringList ids;
    std::vector<qint64> idList;
    // A selected row comes with an index for each column; taking the first column alone lists its
    // message once. Section rows have no message and drop out.
    for (const QModelIndex &i : indexes)
        if (i.column() == 0)
            if (TMessage *message = messageAt(i)) {
                ids << QString::number(message->idItem());
                idList.push_back(message->idItem());
            }
    auto *data = new QMimeData;
    // The ids travel as decimal numbers joined by commas, so messages 12 and 15 give 12,15.
    // OnDragData runs afterwards and can add further formats to the same object, which passes to
    // the caller.
    data->setData(QString::fromLatin1(MailMessageIdsMime), ids.join(u',').toLatin1());
    if (OnDragData)
        OnDragData(data, idList);
    return data;
}
