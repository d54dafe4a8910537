#pragma once

// The rows of the mail window's message list: one row per shown message, pointing at the message
// the window's message list owns. A model of its own instead of TTreeModel: a folder may list
// tens of thousands of messages, and a node object per row would double the load's work.
// UI thread only.

#include <QAbstractTableModel>

#include <functional>
#include <vector>

class TMessage;

class TMessageListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The text of a message's cell; the window asks its message view.
    std::function<QString(TMessage *Message, qint32 idField)> CellText;
    // The picture of a picture column's cell (a MailView::TGridIcon); the window decides.
    std::function<int(TMessage *Message, qint32 idField)> CellIcon;
    // Rows of a message with a category are filled with its colour.
    bool CategoryFill = true;
    // Column ids and captions, left to right.
    void setColumns(const std::vector<qint32> &Fields, const QStringList &Captions);
    qint32 fieldOf(int Column) const { return m_fields.at(size_t(Column)); }

    void clear();
    void append(const std::vector<TMessage *> &Messages);
    // -1 when the message has no row.
    int rowOf(const TMessage *Message) const;
    TMessage *messageAt(int Row) const;
    void removeRowOf(const TMessage *Message) { removeRowAt(rowOf(Message)); }
    void removeRowAt(int Row);
    // The row shows another object of the same message (a reload), or is repainted.
    void replace(int Row, TMessage *Message);
    int count() const { return int(m_rows.size()); }
    const std::vector<TMessage *> &messages() const { return m_rows; }
    // Puts the rows into the order of Messages (the same set).
    void reorder(const std::vector<TMessage *> &Messages);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

private:
    std::vector<TMessage *> m_rows;
    std::vector<qint32> m_fields;
    QStringList m_captions;
};

// The drag format of messages dragged out of the list: their ids as a comma list.
inline constexpr char MailMessageIdsMime[] = "application/x-qrvl-message-ids";
