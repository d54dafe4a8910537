/*
 * Keeps the rows of NoteIcons as icon objects and writes changed ones back. LoadAll fills the
 * list, the setters mark an icon modified, and Store writes only marked icons, by update first and
 * by insert when no row was hit. NoteIconPictureWidth is the common test of picture bytes, used on
 * loading, on writing and on filling an image list. Image-list positions exist only in memory, so
 * lookups by position mean something only after StoreToImageList or SetImageListIndex has set
 * them.
 */
#include "items/modules/note_icons.h"

#include "items/core/item_types.h"

#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QtEndian>

#include <algorithm>

namespace {

// LoadAll reads these columns by number, so their order must match the field indexes there.
const QString LoadSQL = QStringLiteral(
    "select idNoteIcon,LastChanged,Icon,IconIndex,LastUsed from NoteIcons order by LastChanged,idNoteIcon");
// Parameters are numbered as in EditSQL, with the id last, so that bindIcon can fill either
// statement.
const QString InsertSQL = QStringLiteral(
    "insert into NoteIcons (LastChanged,Icon,IconIndex,LastUsed,idNoteIcon) values(:P0,:P1,:P2,:P3,:P4)");
const QString EditSQL = QStringLiteral(
    "update NoteIcons set LastChanged=:P0,Icon=:P1,IconIndex=:P2,LastUsed=:P3 where idNoteIcon=:P4");

// None of these readers checks the length; the caller must have made sure that the bytes are
// there.
quint32 be32(const QByteArray &b, int at)
{
    return qFromBigEndian<quint32>(b.constData() + at);
}
quint16 be16(const QByteArray &b, int at)
{
    return qFromBigEndian<quint16>(b.constData() + at);
}
quint16 le16(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// The width from a JPEG's first start-of-frame marker; -1 when there is none.
int jpegWidth(const QByteArray &b)
{
    int at = 2;
    // The furthest read below is the byte at + 8, which this condition keeps inside the data.
    while (at + 9 < b.size()) {
        if (quint8(b.at(at)) != 0xFF)
            return -1;
        const quint8 marker = quint8(b.at(at + 1));
        // C4, C8 and CC lie in the same range but do not begin a frame, so they are skipped like
        // other segments.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // Two marker bytes, two of length, one of precision and two of height come before the
        // width.
        if (startOfFrame)
            return be16(b, at + 7);
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
        // followed by one at 20.
        at += 2 + be16(b, at + 2);
    }
    return -1;
}

void bindIcon(TSQL &sql, const TNoteIcon &icon)
{
    sql.Params()[0].SetAsDateTime(icon.LastChanged());
    // A picture without width (or none) is no picture.
    if (!icon.Icon().isEmpty() && NoteIconPictureWidth(icon.Icon()) > 0)
        sql.Params()[1].SetAsBytes(icon.Icon());
    else
        sql.Params()[1].SetIsNull(true);
    sql.Params()[2].SetAsShort(qint16(icon.Index()));
    sql.Params()[3].SetAsDateTime(icon.LastUsed());
    sql.Params()[4].SetAsInteger(icon.idNoteIcon());
    sql.ExecQuery();
}

} // namespace

int NoteIconPictureWidth(const QByteArray &Picture)
{
    const QByteArray &b = Picture;
    if (b.isEmpty())
        return 0;
    // Stays -1 for an unknown kind and for a known signature with too few bytes, and both raise. A
    // width of 0 is returned, and the callers here treat it as no picture.
    int width = -1;
    // Each format has its width at a fixed offset; in PNG it follows 8 signature, 4 length and 4
    // type bytes. An ICO file is judged by its first entry, whose single width byte uses 0 for
    // 256.
    if (b.startsWith("\x89PNG\r\n\x1a\n") && b.size() >= 24)
        width = int(be32(b, 16));
    else if ((b.startsWith("GIF87a") || b.startsWith("GIF89a")) && b.size() >= 10)
        width = le16(b, 6);
    else if (b.startsWith("BM") && b.size() >= 26)
        width = qAbs(qFromLittleEndian<qint32>(b.constData() + 18));
    else if (b.startsWith(QByteArray("\0\0\1\0", 4)) && b.size() >= 22)
        width = quint8(b.at(6)) == 0 ? 256 : quint8(b.at(6));
    else if (b.startsWith("\xFF\xD8"))
        width = jpegWidth(b);
    if (width < 0)
        throw ENoteIconError(QStringLiteral("The icon picture cannot be read"));
    return width;
}

// --- TNoteIcon ---

TNoteIcon::TNoteIcon(TNoteIconList *List)
    : FList(List), FidNoteIcon(RandomIntNotBelow(FirstUserNoteIconID)), FLastChanged(NowDateTime())
{
}

// Neither compares nor checks the bytes: setting the same picture again still stamps the icon, and
// unreadable bytes raise only later, for instance in Store.
void TNoteIcon::SetIcon(const QByteArray &Picture)
{
    FIcon = Picture;
    FLastChanged = NowDateTime();
    FModified = true;
}

void TNoteIcon::SetLastUsed(TDateTime Value)
{
    if (Value == FLastUsed)
        return;
    FLastUsed = Value;
    FModified = true;
}

void TNoteIcon::SetIndex(qint32 Value)
{
    if (Value == FIndex)
        return;
    FIndex = Value;
    FLastChanged = NowDateTime();
    FModified = true;
}

void TNoteIcon::Store(bool InTransaction)
{
    if (!FModified || NoteIconsReadOnly || !FList)
        return;
    TDB *db = FList->DB();
    TWriteTransaction transaction(*db, 1, InTransaction);
    TSQL *sql = db->PrepareWriteSQL(1, EditSQL);
    bindIcon(*sql, *this);
    // No row touched means the id is not in the table yet, so the same values go into an insert.
    if (sql->RowsAffected() == 0)
        bindIcon(*db->PrepareWriteSQL(1, InsertSQL), *this);
    transaction.Commit();
    // Not reached when writing throws, so the icon stays modified and a later Store tries again.
    FModified = false;
}

// --- TNoteIconList ---

TNoteIconList::TNoteIconList(TDB *DB) : FDB(DB)
{
}

// The list owns its icons: pointers from Get, FindIcon or AddNew end with it.
TNoteIconList::~TNoteIconList() = default;

int TNoteIconList::IndexOfIcon(qint32 ID) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Get(i)->idNoteIcon() == ID)
            return i;
    return -1;
}

TNoteIcon *TNoteIconList::FindIcon(qint32 ID) const
{
    const int at = IndexOfIcon(ID);
    return at >= 0 ? Get(at) : nullptr;
}

TNoteIcon *TNoteIconList::FindByImageListIndex(int Index) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Get(i)->ImageListIndex() == Index)
            return Get(i);
    return nullptr;
}

// A listed icon that has no position yet gives -1 as well.
int TNoteIconList::GetImageListIndex(qint32 idNoteIcon) const
{
    const TNoteIcon *icon = FindIcon(idNoteIcon);
    return icon ? icon->ImageListIndex() : -1;
}

TNoteIcon *TNoteIconList::AddNew()
{
    m_icons.push_back(std::make_unique<TNoteIcon>(this));
    return m_icons.back().get();
}

void TNoteIconList::Move(int From, int To)
{
    if (From == To)
        return;
    // To is the final position, counted after the removal: in A B C D, moving 1 to 3 gives A C D
    // B. The order values stay as they are, so a later SortByIndex can undo the move.
    auto icon = std::move(m_icons[size_t(From)]);
    m_icons.erase(m_icons.begin() + From);
    m_icons.insert(m_icons.begin() + To, std::move(icon));
}

void TNoteIconList::SortByIndex()
{
    std::stable_sort(m_icons.begin(), m_icons.end(),
                     [](const auto &A, const auto &B) { return A->Index() < B->Index(); });
}

void TNoteIconList::DeleteIcon(qint32 idNoteIcon, bool InTransaction)
{
    if (NoteIconsReadOnly)
        return;
    // The row goes first, so if the delete throws, the icon is still listed. An id that is not in
    // the list still has its row deleted.
    FDB->ExecWriteSQL(1, QStringLiteral("delete from NoteIcons where idNoteIcon=:P0"), idNoteIcon,
                      InTransaction);
    const int at = IndexOfIcon(idNoteIcon);
    if (at >= 0)
        m_icons.erase(m_icons.begin() + at);
}

void TNoteIconList::LoadAll()
{
    // Frees the icons held so far, with any changes not yet stored.
    m_icons.clear();
    TSQL *sql = FDB->ExecReadSQL(LoadSQL);
    while (!sql->Eof()) {
        TNoteIcon *icon = AddNew();
        icon->FidNoteIcon = sql->Fields(0).AsInteger();
        if (!sql->Fields(2).IsNull()) {
            const QByteArray picture = sql->Fields(2).AsBytes();
            // Called only for its exception; the width itself is not used.
            NoteIconPictureWidth(picture);
            icon->SetIcon(picture);
        }
        icon->FIndex = sql->Fields(3).AsInteger();
        icon->FLastUsed = sql->Fields(4).AsDateTime();
        // Read last: setting the picture stamped the icon.
        icon->FLastChanged = sql->Fields(1).AsDateTime();
        // AddNew and SetIcon both left the mark set; without this the next Store would rewrite
        // every loaded row.
        icon->FModified = false;
        sql->Next();
    }
    sql->Close();
}

void TNoteIconList::Store(bool InTransaction)
{
    if (m_icons.empty())
        return;
    TWriteTransaction transaction(*FDB, 1, InTransaction);
    for (const auto &icon : m_icons)
        icon->Store(true);
    transaction.Commit();
}

void TNoteIconList::StoreToImageList(TNoteIconImageList &ImageList)
{
    // Cutting back to images 0 to 72 first keeps repeated calls from piling up user pictures.
    if (ImageList.Count() > BuiltInNoteIconCount)
        ImageList.Truncate(BuiltInNoteIconCount);
    for (const auto &icon : m_icons) {
        if (icon->idNoteIcon() < FirstUserNoteIconID)
            icon->SetImageListIndex(icon->idNoteIcon());
        else if (!icon->Icon().isEmpty() && NoteIconPictureWidth(icon->Icon()) > 0)
            icon->SetImageListIndex(ImageList.AddPicture(icon->Icon()));
    }
}
