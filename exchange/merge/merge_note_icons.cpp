/*
 * Merges the note icons of two databases by wrapping each loaded list in a TDefinitionSide and
 * passing both, with rules for id, change time, matching and copying, to MergeAndStoreDefinitions.
 * Matching works on hashes of decoded pixels, cached per icon for the length of one merge. Each
 * copy also notes the source's LastChanged, and the store step writes these stamps by SQL once
 * both lists are saved.
 */
#include "exchange/merge/merge_note_icons.h"

#include "exchange/merge/merge_definition_walk.h"
#include "exchange/merge/merge_stamps.h"

#include "items/modules/note_icons.h"

#include "db/database.h"

#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QtEndian>

namespace {

struct TIconPicture
{
    // Kept apart from Hash because a real picture can hash to 0 as well.
    bool HasPicture = false;
    qint32 Hash = 0;
};

TIconPicture decodeIcon(const QByteArray &Picture)
{
    TIconPicture out;
    if (Picture.isEmpty())
        return out;
    const QImage image = QImage::fromData(Picture);
    if (image.isNull() || image.width() == 0)
        return out;
    // One fixed format makes the bytes comparable whatever depth the stored picture had; a row 16
    // pixels wide then gives 16 × 4 = 64 bytes.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    QCryptographicHash md5(QCryptographicHash::Md5);
    const int rowBytes = pixels.width() * 4;
    for (int y = 0; y < pixels.height(); ++y)
        md5.addData(QByteArrayView(reinterpret_cast<const char *>(pixels.constScanLine(y)), rowBytes));
    out.HasPicture = true;
    out.Hash = qFromLittleEndian<qint32>(md5.result().constData());
    return out;
}

// The lambdas hold List by reference, so the list must outlive the returned side.
TDefinitionSide<TNoteIcon> iconSide(TNoteIconList &List)
{
    TDefinitionSide<TNoteIcon> side;
    side.Items = [&List] {
        std::vector<TNoteIcon *> out;
        for (int i = 0; i < List.Count(); ++i)
            out.push_back(List.Get(i));
        return out;
    };
    side.Find = [&List](qint64 id) { return List.FindIcon(qint32(id)); };
    side.Delete = [&List](TNoteIcon *icon) { List.DeleteIcon(icon->idNoteIcon(), true); };
    side.CreatePartner = [&List](TNoteIcon *) { return List.AddNew(); };
    return side;
}

} // namespace

qint32 NoteIconBitmapHash(const QByteArray &Picture)
{
    return decodeIcon(Picture).Hash;
}

void CopyNoteIconAcross(const TNoteIcon &Source, TNoteIcon &Target)
{
    if (NoteIconsReadOnly)
        return;
    Target.SetIcon(Source.Icon());
    Target.SetIndex(Source.Index());
    Target.SetLastUsed(Source.LastUsed());
}

void DbMergeNoteIcons(TDB &First, TDB &Second, TMergeRecords &Records, quint8 Mode, bool DeleteMissing)
{
    TNoteIconList firstList(&First);
    TNoteIconList secondList(&Second);
    firstList.LoadAll();
    secondList.LoadAll();

    // Decoded once per icon, when a search first needs it.
    QHash<const TNoteIcon *, TIconPicture> pictures;
    // Returns a copy: a later insert may rehash the map, which would leave a reference from an
    // earlier call dangling.
    auto pictureOf = [&pictures](const TNoteIcon *icon) {
        auto it = pictures.find(icon);
        if (it == pictures.end())
            it = pictures.insert(icon, decodeIcon(icon->Icon()));
        return *it;
    };

    std::vector<TChangeStamp> stamps;
    TDefinitionMerge<TNoteIcon> m;
    m.First = iconSide(firstList);
    m.Second = iconSide(secondList);
    m.Id = [](TNoteIcon *icon) { return qint64(icon->idNoteIcon()); };
    m.Changed = [](TNoteIcon *icon) { return icon->LastChanged(); };
    m.Match = [&pictureOf](TNoteIcon *b, TNoteIcon *a) {
        const TIconPicture pb = pictureOf(b);
        // Only b decides which test runs; without a picture in b the ids are compared and a is not
        // decoded.
        if (pb.HasPicture)
            return pictureOf(a).HasPicture && pictureOf(a).Hash == pb.Hash;
        return a->idNoteIcon() == b->idNoteIcon();
    };
    m.Copy = [&stamps](TNoteIcon *source, TNoteIcon *target) {
        // Leaving before the push keeps an icon that was not copied from getting a new stamp.
        if (NoteIconsReadOnly)
            return;
        CopyNoteIconAcross(*source, *target);
        stamps.push_back({target->List()->DB(), target->idNoteIcon(), source->LastChanged()});
    };

    MergeAndStoreDefinitions(First, Second, m, Records, Mode, DeleteMissing, [&] {
        firstList.Store(true);
        secondList.Store(true);
        WriteChangeStamps(QStringLiteral("update NoteIcons set LastChanged=:P0 where idNoteIcon=:P1"),
                          stamps);
    });
}
