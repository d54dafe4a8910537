#pragma once

// The rows of the mail window's message list, pointing at the messages the window's message list
// owns. Two shapes: flat (root rows) and grouped (a root row per section, its messages as
// children); in either, a conversation's replies may hang under the message they answer, shown
// at most MaxThreadLevel deep. A model of its own instead of TTreeModel: a folder may list tens of thousands
// of messages, so there is no node object per message. The messages stand in one vector in the order the rows
// show them (section by section, each message followed by its replies), beside a few int vectors: each
// position's parent, its row there, the size of its subtree and the child lists. UI thread only.

#include <QAbstractItemModel>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <vector>

class TMessage;

// One section row of a grouped list: its node kind (100 + date section, 222 a field section),
// the index in its kind and its caption without the count.
struct TMessageListSection
{
    int NodeKind = 0;
    int Index = 0;
    QString Caption;
    bool Collapsed = false;
};

class TMessageListModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    using QAbstractItemModel::QAbstractItemModel;

    // True for a section row (data of any column of a section row).
    static constexpr int SectionRole = Qt::UserRole + 40;
    // How deep a message row hangs in its conversation: 0 for a row of its own (int).
    static constexpr int ThreadLevelRole = Qt::UserRole + 41;
    // The deepest a reply stands in; deeper replies stand beside the message they answer.
    static constexpr int MaxThreadLevel = 4;

    // The text of a message's cell; the window asks its message view.
    std::function<QString(TMessage *Message, qint32 idField)> CellText;
    // The picture of a picture column's cell (a MailView::TGridIcon); the window decides.
    std::function<int(TMessage *Message, qint32 idField)> CellIcon;
    // Rows of a message with a category are filled with its colour.
    bool CategoryFill = true;
    // Column ids and captions, left to right.
    void setColumns(const std::vector<qint32> &Fields, const QStringList &Captions);
    qint32 fieldOf(int Column) const { return m_fields.at(size_t(Column)); }

    // Conversations: the message a message answers, or null. While set, setGrouped and
    // setThreaded place a reply under it when it is listed before the reply (a parent listed later
    // leaves the reply a row of its own, so a broken chain can never make a loop).
    std::function<TMessage *(TMessage *Message)> ThreadParent;
    // Grouped: a reply stands under its parent in the parent's section (true), or only when both
    // fall into the same section, else it is a row of its own in its section (false).
    bool RepliesJoinParentSection = false;

    // Empties the list and makes it flat.
    void clear();
    // Flat lists: adds root rows at the end.
    void append(const std::vector<TMessage *> &Messages);
    // Replaces the rows by Messages under Sections: SectionOf[i] is the position in Sections of
    // Messages[i]. Messages keep their order inside a section; sections without a message get no
    // row.
    void setGrouped(const std::vector<TMessageListSection> &Sections, const std::vector<TMessage *> &Messages,
                    const std::vector<int> &SectionOf);
    // Replaces the rows by Messages as a flat list of conversations (ThreadParent).
    void setThreaded(const std::vector<TMessage *> &Messages);
    bool grouped() const { return m_grouped; }

    // Messages are counted by their position in message order (section by section when grouped,
    // a message before its replies); in a flat list without replies the position is the row. -1
    // when the message has no row.
    int rowOf(const TMessage *Message) const;
    TMessage *messageAt(int Position) const;
    // The cell of a message; invalid when it has no row.
    QModelIndex indexOf(const TMessage *Message, int Column = 0) const;
    // The message of a row; null for a section row or an invalid index.
    TMessage *messageAt(const QModelIndex &Index) const;
    bool isSection(const QModelIndex &Index) const;
    void removeRowOf(const TMessage *Message) { removeRowAt(rowOf(Message)); }
    // Removes the message at Position; its replies move up into its place, so they stay listed;
    // a section left empty loses its row.
    void removeRowAt(int Position);
    // The row shows another object of the same message (a reload), or is repainted.
    void replace(int Position, TMessage *Message);
    int count() const { return int(m_rows.size()); }
    const std::vector<TMessage *> &messages() const { return m_rows; }
    // Puts the rows into the order of Messages (the same set); a grouped list keeps every message
    // in its section, and a reply stays under its parent (replies of one parent in that order).
    void reorder(const std::vector<TMessage *> &Messages);

    // Conversations: the position of the message a row hangs under (-1 for a row of its own), how
    // many replies hang directly under it and how deep it hangs.
    int parentPosition(int Position) const;
    int replyCount(int Position) const;
    int threadLevel(int Position) const;
    // The positions of the messages with replies, in row order.
    std::vector<int> threadParents() const;
    // Remembers whether the view shows a conversation closed: a read message then looks unread
    // while a reply below it is (underlined), and the moves below skip its replies.
    void setThreadCollapsed(int Position, bool Collapsed);
    bool threadCollapsed(int Position) const;
    bool hasUnreadDescendant(int Position) const;

    // Sections of a grouped list, in row order.
    int sectionCount() const { return int(m_sectionRows.size()); }
    const TMessageListSection &section(int Row) const { return m_sectionRows.at(size_t(Row)).Info; }
    int sectionSize(int Row) const;
    QModelIndex sectionIndex(int Row) const { return createIndex(Row, 0, quintptr(0)); }
    // The section row a message position lies in; -1 in a flat list.
    int sectionOfPosition(int Position) const;
    // Remembers whether the view shows a section collapsed; its caption then shows the count.
    void setCollapsed(int Row, bool Collapsed);
    // The position of the next message Step (1 or -1) away from Position that neither a collapsed
    // section nor a closed conversation hides; -1 when there is none. Position -1 with Step 1 finds
    // the first.
    int nextVisiblePosition(int Position, int Step) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    // The list's drag data was made with the dragged ids; the window adds the message files that a
    // drop outside it takes.
    std::function<void(QMimeData *Data, const std::vector<qint64> &Ids)> OnDragData;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

private:
    // Section rows, their first message positions (ascending) and sizes.
    struct Section
    {
        TMessageListSection Info;
        int Start = 0;
        int Count = 0;
        // The parent key of its messages' indexes: fixed while the row lives, so persistent
        // indexes stay right when an earlier section row goes.
        quintptr Key = 0;
        // Its own rows: a range of m_tops.
        int TopStart = 0;
        int TopCount = 0;
    };
    int positionOf(const QModelIndex &Index) const;
    QModelIndex indexAt(int Position, int Column) const;
    int sectionRowOfKey(quintptr Key) const;
    void indexSectionKeys();
    QVariant sectionData(const Section &Row, int Column, int Role) const;
    // The replies of a message are indexed under its address; a section's rows under its key.
    static quintptr messageKey(const TMessage *Message) { return quintptr(Message); }
    // Lays out Messages (ParentOf[i]: the index in Messages of its parent or -1, acyclic;
    // SectionOf[i]: its section, all 0 when flat) as rows, each message followed by its replies.
    void build(const std::vector<TMessage *> &Messages, const std::vector<int> &ParentOf,
               const std::vector<int> &SectionOf, const std::vector<TMessageListSection> &Sections);
    // Everything that follows from the rows and their parents: child lists, rows, subtree sizes,
    // section ranges and the position of each message.
    void relink();
    std::vector<int> threadParentsOf(const std::vector<TMessage *> &Messages) const;
    // The highest closed conversation above Position; -1 when none.
    int closedAncestor(int Position) const;

    bool m_grouped = false;
    quintptr m_lastKey = 0;
    std::vector<TMessage *> m_rows;
    std::vector<int> m_parentPos;
    std::vector<int> m_rowInParent;
    std::vector<int> m_subtree;
    std::vector<int> m_kidStart;
    std::vector<int> m_kidCount;
    std::vector<int> m_kids;
    std::vector<int> m_tops;
    // The position of each message, made again on first use after a change: a run of removals
    // (a deletion of many rows) does not index the whole list after each one.
    const QHash<const TMessage *, int> &positions() const;
    mutable QHash<const TMessage *, int> m_positions;
    mutable bool m_positionsStale = false;
    mutable int m_staleLookups = 0;
    static constexpr int StaleLookups = 16;
    QSet<const TMessage *> m_closedThreads;
    std::vector<Section> m_sectionRows;
    QHash<quintptr, int> m_keyRows;
    std::vector<qint32> m_fields;
    QStringList m_captions;
};

// The drag format of messages dragged out of the list: their ids as a comma list.
inline constexpr char MailMessageIdsMime[] = "application/x-qrvl-message-ids";
