#pragma once

// Dragging files out of the program into the desktop or another program. The files need not exist
// when the drag starts: the owner makes them (temporary copies of attachments, say) in OnDropUp,
// which runs only when a drop target asks for the file list, and at most once per drag. A drag
// that is cancelled (Escape, a place that refuses the drop) never asks. The list travels as
// "text/uri-list" with file URLs. UI thread only.

#include <QObject>
#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;

// The data of one drag-out: announces the file list and builds it when first asked.
class TLazyFilesMimeData;

class TDropper : public QObject
{
    Q_OBJECT
public:
    using TDropUp = std::function<void(QStringList &Files)>;
    explicit TDropper(QObject *parent = nullptr);

    bool Enabled = true;
    TDropUp OnDropUp;
    std::function<void()> OnEndDrag;
    bool IsDropping() const { return m_dropping; }

    // Runs one drag from Source (Qt's drag loop) offering a copy. Without Enabled no drag runs.
    // OnEndDrag runs in every case. The result is the action the target took.
    Qt::DropAction StartDrag(QWidget *Source);
    // The data object StartDrag hands to the drag; owned by the caller (tests use it directly).
    QMimeData *CreateDropData();

private:
    bool m_dropping = false;
};

// The URLs of local files, for a "text/uri-list" of those names.
QByteArray FileUriList(const QStringList &Files);
