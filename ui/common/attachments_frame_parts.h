#pragma once

// Shared by the files of the attachments frame only.

#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_logic.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QListWidgetItem>
#include <QModelIndex>
#include <QTimer>

// The attachment behind a row of either view.
inline constexpr int AttachmentRole = Qt::UserRole + 1;

inline TAttachment *AttachmentOfItem(const QListWidgetItem *Item)
{
    return Item ? reinterpret_cast<TAttachment *>(Item->data(AttachmentRole).value<quintptr>()) : nullptr;
}
inline TAttachment *AttachmentOfIndex(const QModelIndex &Index)
{
    return reinterpret_cast<TAttachment *>(Index.siblingAtColumn(0).data(AttachmentRole).value<quintptr>());
}

// Adds a file as a stored attachment of List unless one of that name and size is there: written to
// the database at once with StoreInDB, else read into memory. PageId (not 0) gives it the content
// id of a note page. A file that cannot be read leaves the list as it was and raises.
void AddAttachmentFromFile(TAttachmentList &List, const QString &FileName, qint64 PageId, bool StoreInDB);

// The desktop's icon for a file name: from the file itself when it is a path that exists, else
// by its type.
QIcon FileTypeIcon(const QString &FileName);

// A press in one of the views that may turn into a drag.
struct TAttachmFilesFrame::TPressState
{
    TDragStartDetector Detector;
    QElapsedTimer Clock;
    QTimer Hold;
    QWidget *View = nullptr;
};
