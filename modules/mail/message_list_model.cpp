#include "modules/mail/message_list_model.h"

#include "app/core/language.h"
#include "app/widgets/colors.h"
#include "items/core/categories.h"
#include "mail/model/message.h"
#include "modules/mail/core/mail_view_logic.h"
#include "modules/mail/message_list_delegate.h"

#include <QFont>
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
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void TMessageListModel::append(const std::vector<TMessage *> &Messages)
{
    if (Messages.empty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(Messages.size()) - 1);
    m_rows.insert(m_rows.end(), Messages.begin(), Messages.end());
    endInsertRows();
}

int TMessageListModel::rowOf(const TMessage *Message) const
{
    const auto it = std::find(m_rows.begin(), m_rows.end(), Message);
    return it == m_rows.end() ? -1 : int(it - m_rows.begin());
}

TMessage *TMessageListModel::messageAt(int Row) const
{
    return Row >= 0 && Row < int(m_rows.size()) ? m_rows[size_t(Row)] : nullptr;
}

void TMessageListModel::removeRowAt(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void TMessageListModel::replace(int Row, TMessage *Message)
{
    if (Row < 0 || Row >= int(m_rows.size()))
        return;
    m_rows[size_t(Row)] = Message;
    emit dataChanged(index(Row, 0), index(Row, columnCount() - 1));
}

void TMessageListModel::reorder(const std::vector<TMessage *> &Messages)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<TMessage *> old = m_rows;
    m_rows = Messages;
    QModelIndexList after;
    for (const QModelIndex &i : before) {
        const int row = rowOf(old[size_t(i.row())]);
        after << (row < 0 ? QModelIndex() : index(row, i.column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

int TMessageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TMessageListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant TMessageListModel::data(const QModelIndex &index, int role) const
{
    TMessage *message = messageAt(index.row());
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
            if (TMessage *message = messageAt(i.row()))
                ids << QString::number(message->idItem());
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(MailMessageIdsMime), ids.join(u',').toLatin1());
    return data;
}
