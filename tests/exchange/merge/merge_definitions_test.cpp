// Note icons, categories and calendar accounts merged between two real files.

#include "tests/exchange/merge/merge_fixture.h"

#include "exchange/merge/merge_categories.h"
#include "exchange/merge/merge_note_icons.h"

#include "items/core/accounts.h"
#include "items/modules/note_icons.h"

#include <QBuffer>
#include <QImage>

namespace {

// Checks how note icons, categories and accounts pair and travel between two files, and the
// picture hash by which equal icons are recognised. The free helpers draw small pictures and
// encode them in a chosen format. The fixture's helpers write definitions into one file, run a
// merge, and return a file's content as a sorted list that can be compared with the other file's.
// mergeIcons and mergeCategories load the records anew on each call, so a repeated merge knows
// earlier pairs only from what was stored.
QByteArray encoded(const QImage &Image, const char *Format, int Quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, Format, Quality);
    return bytes;
}

// Draws a gradient whose red and blue depend on Seed, so different seeds give different pictures.
// With Seed 3, pixel (1,1) is red 19, green 16, blue 4. The remainder keeps a shifted channel
// within a byte: red 240 + 20 becomes 4. Green needs none, as 15 * 16 is 240.
QImage sample(int Seed = 0)
{
    QImage image(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, qRgb((x * 16 + Seed) % 256, y * 16, (x * y + Seed) % 256));
    return image;
}

// A JPEG and a PNG of the JPEG's decoded pixels: the same picture in two file formats.
struct SamePicture
{
    QByteArray jpeg, png;
};
SamePicture samePicture(int Seed = 0)
{
    SamePicture out;
    out.jpeg = encoded(sample(Seed), "JPG", 90);
    // Encoded from the decoded JPEG and not from sample(): JPEG changes pixels when it saves and
    // PNG does not, so this order alone makes both decode to the same pixels.
    out.png = encoded(QImage::fromData(out.jpeg), "PNG");
    return out;
}

TEST(NoteIconHash, SamePixelsInAnyFormatHashAlikeAndOthersDoNot)
{
    const SamePicture same = samePicture();
    // The same drawing saved at a much lower quality, so what differs is the decoded pixels and
    // not the subject.
    const QByteArray coarse = encoded(sample(), "JPG", 20);
    // Both are brought to one pixel format first, because images in different formats would
    // compare as unequal whatever they show. Without this check the inequality of the hashes below
    // could rest on nothing.
    ASSERT_NE(QImage::fromData(coarse).convertToFormat(QImage::Format_ARGB32),
              QImage::fromData(same.jpeg).convertToFormat(QImage::Format_ARGB32))
        << "the coarse JPEG must decode to other pixels";
    // Zero is the answer for data that is no picture, as the last two checks show, so a real
    // picture must not give it.
    EXPECT_NE(NoteIconBitmapHash(same.png), 0);
    EXPECT_EQ(NoteIconBitmapHash(same.png), NoteIconBitmapHash(same.jpeg));
    EXPECT_NE(NoteIconBitmapHash(coarse), NoteIconBitmapHash(same.jpeg));
    // Both are PNGs of the same size and differ in their seed alone, so neither the format nor the
    // dimensions can account for the difference.
    EXPECT_NE(NoteIconBitmapHash(encoded(sample(1), "PNG")), NoteIconBitmapHash(encoded(sample(2), "PNG")));
    EXPECT_EQ(NoteIconBitmapHash(QByteArray()), 0);
    EXPECT_EQ(NoteIconBitmapHash(QByteArray("not a picture")), 0);
}

class MergeDefinitionLists : public MergeTest
{
protected:
    qint32 addIcon(TDB &DB, const QByteArray &Picture)
    {
        TNoteIconList list(&DB);
        list.LoadAll();
        TNoteIcon *icon = list.AddNew();
        icon->SetIcon(Picture);
        list.Store(false);
        return icon->idNoteIcon();
    }
    // The pictures of the added icons, as their hashes, sorted.
    QList<qint32> addedIcons(TDB &DB)
    {
        TNoteIconList list(&DB);
        list.LoadAll();
        // Pictures are reduced to hashes so that a PNG in one file and a JPEG with the same pixels
        // in the other count as equal. Ids below FirstUserNoteIconID are the built-in icons and
        // are passed over.
        QList<qint32> out;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->idNoteIcon() >= FirstUserNoteIconID)
                out.append(NoteIconBitmapHash(list.Get(i)->Icon()));
        // The files may hold the icons in different orders, so both results are brought into one
        // order before they are compared.
        std::sort(out.begin(), out.end());
        return out;
    }
    void mergeIcons(quint8 Mode)
    {
        std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkNoteIcons, *first, *second, stQRVLSync);
        DbMergeNoteIcons(*first, *second, *records, Mode, false);
    }

    QStringList categoryNames(TDB &DB)
    {
        TCategoryList list(&DB);
        list.Load(TCategoryTypes{ctCategory});
        QStringList out;
        // Ids below 100 are kept, as they mean the same category in both files; higher ones can
        // differ and are written as 100. Id 3 named Urgent gives 3:Urgent, and id 5678 named Beta
        // gives 100:Beta.
        for (int i = 0; i < list.Count(); ++i)
            out.append(QStringLiteral("%1:%2")
                           .arg(list.Get(i)->idCategory() < 100 ? list.Get(i)->idCategory() : 100)
                           .arg(list.Get(i)->StoredName()));
        out.sort();
        return out;
    }
    // With Id 0 the category keeps the id the list gives it. A test that depends on certain digits
    // passes its own.
    qint32 addCategory(TDB &DB, const QString &Name, qint32 Id = 0)
    {
        TCategoryList list(&DB);
        list.Load();
        TCategory *c = list.AddNew();
        if (Id)
            c->SetidCategory(Id);
        c->SetName(Name);
        list.Store(false);
        return c->idCategory();
    }
    void mergeCategories(quint8 Mode, const QString &Filter = QString())
    {
        std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkCategories, *first, *second, stQRVLSync);
        DbMergeCategories(*first, *second, *records, Mode, false, Filter);
    }
};

TEST_F(MergeDefinitionLists, TheSamePictureStoredTwiceIsPairedAndOthersAreCopied)
{
    const SamePicture shared = samePicture(3);
    const QByteArray own = encoded(sample(9), "PNG");
    addIcon(*first, shared.png);
    addIcon(*first, own);
    addIcon(*second, shared.jpeg);
    // Mode 3 works in both directions, so one expected list serves both files: the shared picture
    // once and the own one once.
    mergeIcons(3);
    QList<qint32> expected{NoteIconBitmapHash(shared.png), NoteIconBitmapHash(own)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(addedIcons(*first), expected);
    EXPECT_EQ(addedIcons(*second), expected);
    // The second run loads its records from the files, so it finds both pairs there and has
    // nothing to add.
    mergeIcons(3);
    EXPECT_EQ(addedIcons(*second), expected) << "a repeat makes no duplicates";
    // The built-in icons (no pictures) pair by id; with the two added pairs every icon has a record.
    EXPECT_EQ(LoadMergeRecords(mkNoteIcons, *first, *second, stQRVLSync)->Count(), BuiltInNoteIconCount + 2);
}

TEST_F(MergeDefinitionLists, InAOneWayMergeTheMastersIconIsWrittenBackOverAChangedCopy)
{
    const QByteArray original = encoded(sample(4), "PNG");
    addIcon(*first, original);
    mergeIcons(1);
    {
        TNoteIconList list(second.get());
        list.LoadAll();
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->idNoteIcon() >= FirstUserNoteIconID)
                list.Get(i)->SetIcon(encoded(sample(5), "PNG"));
        list.Store(false);
    }
    // The copy was edited after it was made, yet the first file's picture has to win, because in
    // mode 1 only the direction counts.
    mergeIcons(1);
    EXPECT_EQ(addedIcons(*second), QList<qint32>{NoteIconBitmapHash(original)});
    // Reads the change stamps of the added icons. Each file has one such icon here, so the two
    // lists compare one stamp with one.
    auto stamps = [](TDB &DB) {
        TNoteIconList list(&DB);
        list.LoadAll();
        QList<TDateTime> out;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->idNoteIcon() >= FirstUserNoteIconID)
                out.append(list.Get(i)->LastChanged());
        return out;
    };
    EXPECT_EQ(stamps(*second), stamps(*first)) << "the copy carries the source's stamp";
}

TEST_F(MergeDefinitionLists, WithoutTheIconRightNeitherIconTableChanges)
{
    addIcon(*first, encoded(sample(6), "PNG"));
    addIcon(*second, encoded(sample(7), "PNG"));
    // Taken for both files, since mode 3 would otherwise carry each icon to the other side.
    const QList<qint32> firstBefore = addedIcons(*first), secondBefore = addedIcons(*second);
    NoteIconsReadOnly = true;
    mergeIcons(3);
    NoteIconsReadOnly = false;
    EXPECT_EQ(addedIcons(*first), firstBefore);
    EXPECT_EQ(addedIcons(*second), secondBefore);
}

TEST_F(MergeDefinitionLists, CategoriesPairByBuiltInIdOrByName)
{
    {
        // A built-in category renamed in the first file, later than anything in the second.
        TCategoryList list(first.get());
        list.Load();
        list.FindCategory(3)->SetName(QStringLiteral("Urgent"));
        list.Store(false);
    }
    // Garden is in both files and has to pair by name, while Kitchen and Garage exist on one side
    // each and have to cross over.
    addCategory(*first, QStringLiteral("Garden"));
    addCategory(*second, QStringLiteral("Garden"));
    addCategory(*first, QStringLiteral("Kitchen"));
    addCategory(*second, QStringLiteral("Garage"));
    mergeCategories(3);
    const QStringList firstNames = categoryNames(*first);
    // Equal lists alone would also hold if both files had Garden twice, so the counts below ask
    // for exactly one of each.
    EXPECT_EQ(firstNames, categoryNames(*second));
    EXPECT_TRUE(firstNames.contains(QStringLiteral("3:Urgent")));
    EXPECT_EQ(firstNames.count(QStringLiteral("100:Garden")), 1);
    EXPECT_EQ(firstNames.count(QStringLiteral("100:Kitchen")), 1);
    EXPECT_EQ(firstNames.count(QStringLiteral("100:Garage")), 1);
    auto stampOf = [](TDB &DB, qint32 Id) {
        TCategoryList list(&DB);
        list.Load();
        return list.FindCategory(Id)->LastChanged();
    };
    EXPECT_EQ(stampOf(*second, 3), stampOf(*first, 3)) << "the copy carries the source's stamp";
    mergeCategories(3);
    EXPECT_EQ(categoryNames(*second), firstNames) << "a repeat changes nothing";
}

TEST_F(MergeDefinitionLists, ACategoryFilterTakesWholeIdsOnly)
{
    addCategory(*first, QStringLiteral("Alpha"), 1234);
    addCategory(*first, QStringLiteral("Beta"), 5678);
    // 123 is the beginning of Alpha's id 1234 but not the whole id, so Alpha stays behind; 5678
    // names Beta completely.
    mergeCategories(1, QStringLiteral("123,5678"));
    const QStringList names = categoryNames(*second);
    EXPECT_TRUE(names.contains(QStringLiteral("100:Beta")));
    EXPECT_FALSE(names.contains(QStringLiteral("100:Alpha")));
}

TEST_F(MergeDefinitionLists, WithoutTheCategoryRightNothingIsWritten)
{
    addCategory(*first, QStringLiteral("Solo"));
    {
        TCategoryList list(first.get());
        list.Load();
        // Besides the new category, a built-in one is renamed, so both adding and changing a
        // category have to be held back.
        list.FindCategory(2)->SetName(QStringLiteral("Renamed"));
        list.Store(false);
    }
    const QStringList secondBefore = categoryNames(*second);
    CategoriesReadOnly = true;
    mergeCategories(3);
    CategoriesReadOnly = false;
    EXPECT_EQ(categoryNames(*second), secondBefore);
}

TEST_F(MergeDefinitionLists, AccountsPairOnlyAsTheLocalOneOrThroughSyncProfiles)
{
    // Stores an account under a given id, because the profile record below pairs accounts by these
    // very numbers.
    auto addAccount = [](TDB &DB, qint32 Id, const QString &Name) {
        TAccountList list(&DB, itTask);
        TAccount *a = list.AddNew();
        a->SetidAccount(Id);
        a->SetName(Name);
        a->Store(false);
    };
    auto names = [](TDB &DB) {
        TAccountList list(&DB, itTask);
        list.Load();
        QStringList out;
        // Id and name are shown together, so that a merged name can be told from a replaced
        // account: 9:Job may become 9:Work, but not 7:Work.
        for (int i = 0; i < list.Count(); ++i)
            out.append(QStringLiteral("%1:%2").arg(list.Get(i)->idAccount()).arg(list.Get(i)->StoredName()));
        out.sort();
        return out;
    };
    addAccount(*first, 7, QStringLiteral("Work"));
    addAccount(*second, 9, QStringLiteral("Job"));

    // Without profile records: only account 1 pairs, nothing is created.
    DbMergeAccounts(*first, *second, nullptr, 3, stQRVLSync);
    EXPECT_EQ(names(*first), (QStringList{QStringLiteral("1:"), QStringLiteral("7:Work")}));
    EXPECT_EQ(names(*second), (QStringList{QStringLiteral("1:"), QStringLiteral("9:Job")}));
    EXPECT_EQ(LoadMergeRecords(mkAccounts, *first, *second, stQRVLSync)->Count(), 1);

    // Paired through the profiles, the first file's name wins a one-way merge.
    std::unique_ptr<TMergeRecords> profiles = LoadMergeRecords(mkSyncProfiles, *first, *second, stQRVLSync);
    // As with contacts, the second file's id is given first: its account 9 stands for account 7 of
    // the first file.
    profiles->Add(9, 7);
    DbMergeAccounts(*first, *second, profiles.get(), 1, stQRVLSync);
    EXPECT_EQ(names(*second), (QStringList{QStringLiteral("1:"), QStringLiteral("9:Work")}));
    // Account 1 and the pair 9 and 7 make two records, where the merge without profiles left one.
    EXPECT_EQ(LoadMergeRecords(mkAccounts, *first, *second, stQRVLSync)->Count(), 2);
}

} // namespace
