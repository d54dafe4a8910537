#pragma once

// Shared by the files of the attachments frame only.

#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_logic.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QIcon>
#include <QListWidgetItem>
#include <QModelIndex>
#include <QPointer>
#include <QTimer>

#include <vector>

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

// The file dialogs of both frames: the window above's when it set one, else the standard dialog.
// The chosen name (names), empty on cancel.
QString AskAttachmentSaveName(QWidget *Owner, const QString &Proposal, const QString &DefaultExtension);
QStringList AskAttachmentOpenNames(QWidget *Owner, const QString &Preset);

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

// The widgets an attachments frame (list or strip) takes drops on: each hands its drag events to
// the frame's event filter until revoked, and then gets its own drop setting back.
class TAttachmentDropTargets
{
public:
    explicit TAttachmentDropTargets(QObject *Filter) : m_filter(Filter) {}

    // Revokes the current registrations, then, unless ReadOnly, registers Frame, Host (the window
    // or page control it serves; may be null) and Extra, each once.
    void Register(QWidget *Frame, bool ReadOnly, QWidget *Host, const std::vector<QPointer<QWidget>> &Extra);
    void Revoke();
    // A drag event on one of the registered widgets.
    bool IsDropOnTarget(const QObject *Watched, const QEvent *Event) const;

    static bool IsDragEvent(QEvent::Type Type)
    {
        return Type == QEvent::DragEnter || Type == QEvent::DragMove || Type == QEvent::DragLeave ||
               Type == QEvent::Drop;
    }

private:
    void Add(QWidget *Widget);

    struct TTarget
    {
        QPointer<QWidget> Widget;
        bool AcceptedDrops;
    };
    QObject *m_filter;
    std::vector<TTarget> m_targets;
};

// The host a frame registers beside itself: its top-level item window when OwnerWindow allows
// it, else the page control of the tab sheet holding it (AnySheet: the nearest among its parents,
// else only a sheet that is its direct parent); null when there is neither.
QWidget *AttachmentDropHost(QWidget *Frame, bool OwnerWindow, bool AnySheet);

// What every frame's drop handling does first: the composer sees the event, and a message's
// files dragged over a frame serving a message are refused unless the frame sits in a composer
// writing another message. True when the event is settled by that.
bool DropSettledBeforeFrame(QWidget *Frame, bool ServesMessage, QEvent *Event);
