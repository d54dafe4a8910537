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

void TMessageListModel::setColumns(const std::vector<qint32> &Fields, const QStringList &Captions)
{
    beginResetModel();
    m_fields = Fields;
    m_captions = Captions;
    endResetModel();
}

void TMessageListModel::clear()
{
    if (m_rows.empty() && !m_grouped)
        return;
    beginResetModel();
    m_rows.clear();
    m_sectionRows.clear();
    m_keyRows.clear();
    m_grouped = false;
    endResetModel();
}

void TMessageListModel::append(const std::vector<TMessage *> &Messages)
{
    // A grouped list is built whole; rows only come at the end of a flat one.
    Q_ASSERT(!m_grouped);
    if (Messages.empty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(Messages.size()) - 1);
    m_rows.insert(m_rows.end(), Messages.begin(), Messages.end());
    endInsertRows();
}

void TMessageListModel::setGrouped(const std::vector<TMessageListSection> &Sections,
                                   const std::vector<TMessage *> &Messages, const std::vector<int> &SectionOf)
{
    beginResetModel();
    m_grouped = true;
    std::vector<int> counts(Sections.size(), 0);
    for (int s : SectionOf)
        ++counts[size_t(s)];
    // One counting pass: no per-message node, the order inside a section is the given one.
    std::vector<int> starts(Sections.size(), 0);
    m_sectionRows.clear();
    int start = 0;
    for (size_t s = 0; s < Sections.size(); ++s) {
        starts[s] = start;
        if (counts[s] > 0)
            m_sectionRows.push_back({Sections[s], start, counts[s], ++m_lastKey});
        start += counts[s];
    }
    m_rows.assign(Messages.size(), nullptr);
    for (size_t i = 0; i < Messages.size(); ++i)
        m_rows[size_t(starts[size_t(SectionOf[i])]++)] = Messages[i];
    indexSectionKeys();
    endResetModel();
}

int TMessageListModel::rowOf(const TMessage *Message) const
{
    const auto it = std::find(m_rows.begin(), m_rows.end(), Message);
    return it == m_rows.end() ? -1 : int(it - m_rows.begin());
}

TMessage *TMessageListModel::messageAt(int Position) const
{
    return Position >= 0 && Position < int(m_rows.size()) ? m_rows[size_t(Position)] : nullptr;
}

int TMessageListModel::sectionOfPosition(int Position) const
{
    if (!m_grouped || Position < 0 || Position >= int(m_rows.size()))
        return -1;
    const auto it = std::upper_bound(m_sectionRows.begin(), m_sectionRows.end(), Position,
                                     [](int p, const Section &s) { return p < s.Start; });
    return int(it - m_sectionRows.begin()) - 1;
}

QModelIndex TMessageListModel::indexOf(const TMessage *Message, int Column) const
{
    const int position = rowOf(Message);
    if (position < 0)
        return {};
    if (!m_grouped)
        return createIndex(position, Column, quintptr(0));
    const int s = sectionOfPosition(position);
    return createIndex(position - m_sectionRows[size_t(s)].Start, Column, m_sectionRows[size_t(s)].Key);
}

int TMessageListModel::positionOf(const QModelIndex &Index) const
{
    if (!Index.isValid() || Index.model() != this)
        return -1;
    if (!m_grouped)
        return Index.row();
    const int s = sectionRowOfKey(Index.internalId());
    return s < 0 ? -1 : m_sectionRows[size_t(s)].Start + Index.row();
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

bool TMessageListModel::isSection(const QModelIndex &Index) const
{
    return m_grouped && Index.isValid() && Index.internalId() == 0;
}

int TMessageListModel::sectionSize(int Row) const
{
    return Row >= 0 && Row < int(m_sectionRows.size()) ? m_sectionRows[size_t(Row)].Count : 0;
}

void TMessageListModel::setCollapsed(int Row, bool Collapsed)
{
    if (Row < 0 || Row >= int(m_sectionRows.size()) || m_sectionRows[size_t(Row)].Info.Collapsed == Collapsed)
        return;
    m_sectionRows[size_t(Row)].Info.Collapsed = Collapsed;
    if (columnCount() > 0)
        emit dataChanged(sectionIndex(Row), index(Row, columnCount() - 1));
}

int TMessageListModel::nextVisiblePosition(int Position, int Step) const
{
    int p = Position + Step;
    while (p >= 0 && p < int(m_rows.size())) {
        const int s = sectionOfPosition(p);
        if (s < 0 || !m_sectionRows[size_t(s)].Info.Collapsed)
            return p;
        // Jump over the whole collapsed section.
        const Section &hidden = m_sectionRows[size_t(s)];
        p = Step > 0 ? hidden.Start + hidden.Count : hidden.Start - 1;
    }
    return -1;
}

void TMessageListModel::removeRowAt(int Position)
{
    if (Position < 0 || Position >= int(m_rows.size()))
        return;
    if (!m_grouped) {
        beginRemoveRows({}, Position, Position);
        m_rows.erase(m_rows.begin() + Position);
        endRemoveRows();
        return;
    }
    const int s = sectionOfPosition(Position);
    Section &section = m_sectionRows[size_t(s)];
    if (section.Count == 1) {
        beginRemoveRows({}, s, s);
        m_rows.erase(m_rows.begin() + Position);
        m_sectionRows.erase(m_sectionRows.begin() + s);
        for (size_t later = size_t(s); later < m_sectionRows.size(); ++later)
            --m_sectionRows[later].Start;
        indexSectionKeys();
        endRemoveRows();
        return;
    }
    const int row = Position - section.Start;
    beginRemoveRows(sectionIndex(s), row, row);
    m_rows.erase(m_rows.begin() + Position);
    --section.Count;
    for (size_t later = size_t(s) + 1; later < m_sectionRows.size(); ++later)
        --m_sectionRows[later].Start;
    endRemoveRows();
}

void TMessageListModel::replace(int Position, TMessage *Message)
{
    if (Position < 0 || Position >= int(m_rows.size()))
        return;
    m_rows[size_t(Position)] = Message;
    const QModelIndex first = indexOf(Message);
    if (first.isValid())
        emit dataChanged(first, first.siblingAtColumn(columnCount() - 1));
}

void TMessageListModel::reorder(const std::vector<TMessage *> &Messages)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<TMessage *> beforeMessages;
    beforeMessages.reserve(size_t(before.size()));
    for (const QModelIndex &i : before)
        beforeMessages.push_back(messageAt(i));
    if (m_grouped) {
        // Each message stays in its section; only the order inside the sections follows Messages.
        QHash<const TMessage *, int> sectionOf;
        sectionOf.reserve(int(m_rows.size()));
        for (int p = 0; p < int(m_rows.size()); ++p)
            sectionOf.insert(m_rows[size_t(p)], sectionOfPosition(p));
        std::vector<int> next(m_sectionRows.size());
        for (size_t s = 0; s < m_sectionRows.size(); ++s)
            next[s] = m_sectionRows[s].Start;
        for (TMessage *message : Messages) {
            const auto s = sectionOf.constFind(message);
            if (s != sectionOf.constEnd())
                m_rows[size_t(next[size_t(*s)]++)] = message;
        }
    } else {
        m_rows = Messages;
    }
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

QModelIndex TMessageListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= int(m_fields.size()))
        return {};
    if (!m_grouped)
        return !parent.isValid() && row < int(m_rows.size()) ? createIndex(row, column, quintptr(0))
                                                             : QModelIndex();
    if (!parent.isValid())
        return row < int(m_sectionRows.size()) ? createIndex(row, column, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0 || parent.row() >= int(m_sectionRows.size()) ||
        row >= m_sectionRows[size_t(parent.row())].Count)
        return {};
    return createIndex(row, column, m_sectionRows[size_t(parent.row())].Key);
}

QModelIndex TMessageListModel::parent(const QModelIndex &child) const
{
    if (!m_grouped || !child.isValid())
        return {};
    const int s = sectionRowOfKey(child.internalId());
    return s < 0 ? QModelIndex() : sectionIndex(s);
}

int TMessageListModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_grouped ? int(m_sectionRows.size()) : int(m_rows.size());
    if (isSection(parent) && parent.column() == 0)
        return m_sectionRows[size_t(parent.row())].Count;
    return 0;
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
        if (MailView::IsPictureField(field))
            return {};
        return CellText ? CellText(message, field) : QString();
    case Qt::AccessibleTextRole:
        return CellText ? CellText(message, field) : QString();
    case Qt::DecorationRole:
        if (MailView::IsPictureField(field) && CellIcon)
            return MessageIconImage(CellIcon(message, field));
        return {};
    case Qt::TextAlignmentRole:
        // Sizes line up at their last digit.
        if (field == 709)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::FontRole:
        if (message->Unread()) {
            QFont font;
            font.setWeight(QFont::DemiBold);
            return font;
        }
        return {};
    case Qt::BackgroundRole:
        if (CategoryFill && message->Category().idCategory() != 0)
            return ToQColor(message->Category().Color());
        return {};
    case Qt::ForegroundRole:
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
    for (const QModelIndex &i : indexes)
        if (i.column() == 0)
            if (TMessage *message = messageAt(i))
                ids << QString::number(message->idItem());
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(MailMessageIdsMime), ids.join(u',').toLatin1());
    return data;
}
