#pragma once

// The pictures of note icons by icon id, one source for the notes tree, the icon picker and the
// note properties: ids below 100 are the built-in sheets tinted by their number, higher ids the
// pictures users added to the database's icon collection. Pictures are keyed by id, never by a
// position in a list, so deleting one icon leaves every other note with its own picture.
//
// User-interface thread only.

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>

class TDB;
class TNoteIconList;

class TNoteIconImages : public QObject
{
    Q_OBJECT
public:
    // The one instance the program's windows share.
    static TNoteIconImages &Shared();

    // The picture of the icon drawn Size pixels square; Dark draws the built-in sheets for a dark
    // background. An id without a user picture (none, -1, or a picture gone) shows its built-in sheet.
    QPixmap Pixmap(qint32 idIcon, int Size, bool Dark = false) const;
    bool HasPicture(qint32 idIcon) const { return m_pictures.contains(idIcon); }
    int PictureCount() const { return int(m_pictures.size()); }

    // Adds or replaces the picture of a user icon (its stored file bytes); bytes that are no
    // readable picture drop it.
    void SetPicture(qint32 idIcon, const QByteArray &Picture);
    void DropPicture(qint32 idIcon);
    // Takes the pictures of a loaded collection in place of all user pictures.
    void Refresh(const TNoteIconList &Icons);
    // Reads the collection of DB again (after another window or user changed it).
    void Refresh(TDB *DB);
    // Reads the collection of DB unless its pictures are the ones held now (the same connection
    // on the same file: the program's connection opens other files in its life).
    void EnsureLoaded(TDB *DB);
    TDB *LoadedFrom() const { return m_loadedFrom; }
    // Forgets the user pictures (the database closed).
    void Clear();

signals:
    // Any picture was added, dropped or read again: views repaint their icons.
    void Changed();

private:
    TNoteIconImages() = default;
    void setPicture(qint32 idIcon, const QByteArray &Picture);

    QHash<qint32, QImage> m_pictures;
    mutable QHash<quint64, QPixmap> m_scaled;
    TDB *m_loadedFrom = nullptr;
    QString m_loadedName;
};

// The shared picture of the icon (TNoteIconImages::Shared().Pixmap).
QPixmap NoteIconPixmap(qint32 idIcon, int Size, bool Dark = false);
