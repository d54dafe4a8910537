#pragma once

// Note icons: notes (and in the user interface password entries and groups) show an icon chosen
// from one shared collection; ids below 100 name the 73 built-in pictures, users add pictures of
// their own. A TNoteIcon is one row of the table NoteIcons (shared by all users of the database),
// TNoteIconList all of them. An item stores the id of its icon (a note's IconIndex is an id).
//
// The picture is kept as its file bytes; decoding and scaling belong to the user interface, which
// keys the pictures by icon id (ui/common/note_icon_images.h) so that deleting one icon never
// changes another's picture. StoreToImageList still fills a positional list for a caller that
// needs one.
//
// A list belongs to the thread of its connection.

#include "app/core/datetime.h"
#include "app/core/exception.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <vector>

class TDB;
class TNoteIconList;

class ENoteIconError : public Exception
{
public:
    using Exception::Exception;
};

// Images 0 .. 72 of the note image list are built in; ids below 100 name them.
inline constexpr int BuiltInNoteIconCount = 73;
inline constexpr int FirstUserNoteIconID = 100;

// The image list the icons go into.
class TNoteIconImageList
{
public:
    virtual ~TNoteIconImageList() = default;
    virtual int Count() const = 0;
    // Removes every image from Index on.
    virtual void Truncate(int Index) = 0;
    // Adds the picture scaled to the list's size; returns its position.
    virtual int AddPicture(const QByteArray &Picture) = 0;
};

// The width of a picture file (PNG, GIF, BMP, ICO, JPEG); 0 for no picture. Raises ENoteIconError
// for bytes that are no picture of these kinds.
int NoteIconPictureWidth(const QByteArray &Picture);

class TNoteIcon
{
public:
    // A new icon: a random id of at least 100, changed now, to be written.
    explicit TNoteIcon(TNoteIconList *List);

    TNoteIconList *List() const { return FList; }
    qint32 idNoteIcon() const { return FidNoteIcon; }
    // Before the icon is first written: a built-in id, or another draw on a clash.
    void SetidNoteIcon(qint32 Value) { FidNoteIcon = Value; }
    TDateTime LastChanged() const { return FLastChanged; }
    bool Modified() const { return FModified; }
    // The picture file bytes; empty for none.
    const QByteArray &Icon() const { return FIcon; }
    // A picture change stamps the icon.
    void SetIcon(const QByteArray &Picture);
    qint32 ImageListIndex() const { return FImageListIndex; }
    void SetImageListIndex(qint32 Value) { FImageListIndex = Value; }
    TDateTime LastUsed() const { return FLastUsed; }
    // Does not change LastChanged.
    void SetLastUsed(TDateTime Value);
    qint32 Index() const { return FIndex; }
    void SetIndex(qint32 Value);

    // Written only when modified and when the user may edit note icons.
    void Store(bool InTransaction);

private:
    friend class TNoteIconList;
    TNoteIconList *FList;
    qint32 FidNoteIcon;
    TDateTime FLastChanged;
    bool FModified = true;
    QByteArray FIcon;
    qint32 FImageListIndex = -1;
    TDateTime FLastUsed = 0;
    qint32 FIndex = 0;
};

class TNoteIconList
{
public:
    explicit TNoteIconList(TDB *DB);
    ~TNoteIconList();
    TNoteIconList(const TNoteIconList &) = delete;
    TNoteIconList &operator=(const TNoteIconList &) = delete;

    TDB *DB() const { return FDB; }
    int Count() const { return int(m_icons.size()); }
    TNoteIcon *Get(int Index) const { return m_icons[size_t(Index)].get(); }
    // The highest index with that id; -1 when none.
    int IndexOfIcon(qint32 ID) const;
    TNoteIcon *FindIcon(qint32 ID) const;
    // The icon with the highest index at that image-list position.
    TNoteIcon *FindByImageListIndex(int Index) const;
    // -1 when the id is not listed.
    int GetImageListIndex(qint32 idNoteIcon) const;
    TNoteIcon *AddNew();
    // Moves the icon at From to position To, the icons between shifting by one.
    void Move(int From, int To);
    // Orders the icons by their order value; icons of equal value keep their order.
    void SortByIndex();

    // Removes the row and the icon; nothing when the user may not edit note icons.
    void DeleteIcon(qint32 idNoteIcon, bool InTransaction);
    void LoadAll();
    void Store(bool InTransaction);
    // Keeps the built-in images, then appends the user pictures in list order.
    void StoreToImageList(TNoteIconImageList &ImageList);

private:
    TDB *FDB;
    std::vector<std::unique_ptr<TNoteIcon>> m_icons;
};
