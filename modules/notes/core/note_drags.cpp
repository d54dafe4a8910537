/*
 * Works out where a drag of notes lands and what data it carries, from plain values without shared
 * state. NoteDragPayload and NoteDragIDs are two ends of one text form, "process:id,id", so a
 * change to either needs the other changed too.
 */
#include "modules/notes/core/note_drags.h"

#include <algorithm>

namespace Notes {

QString NoteDragMimeType()
{
    return QStringLiteral("application/x-qrvl-note-drag");
}

TNoteDropMode NoteDropModeAt(int Y, int RowTop, int RowHeight)
{
    if (RowHeight <= 0)
        return ndmNowhere;
    // A height of 24 gives an edge of 6: offsets 0 to 5 drop above, 6 to 17 on, 18 to 23 below.
    const int edge = std::max(1, RowHeight / 4);
    if (Y < RowTop + edge)
        return ndmAbove;
    if (Y >= RowTop + RowHeight - edge)
        return ndmBelow;
    return ndmOn;
}

QByteArray NoteDragPayload(const QStringList &IDs, qint64 ProcessID)
{
    return QByteArray::number(ProcessID) + ':' + IDs.join(u',').toLatin1();
}

QStringList NoteDragIDs(const QByteArray &Payload, qint64 ProcessID)
{
    const qsizetype colon = Payload.indexOf(':');
    if (colon <= 0)
        return {};
    bool ok = false;
    if (Payload.left(colon).toLongLong(&ok) != ProcessID || !ok)
        return {};
    QStringList ids;
    // One bad id discards the whole list, so a drop never moves just part of it.
    for (const QByteArray &id : Payload.mid(colon + 1).split(',')) {
        const qint64 value = id.toLongLong(&ok);
        if (!ok || value <= 0)
            return {};
        ids << QString::number(value);
    }
    return ids;
}

QStringList NoteDroppedLocalFiles(const QList<QUrl> &Urls)
{
    QStringList files;
    for (const QUrl &url : Urls)
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files << url.toLocalFile();
    return files;
}

} // namespace Notes
