// The icon pickers on a real database: adding pictures and icon files, reordering, deleting and
// cancelling, the recent group, the default icon of new notes, and the pictures by icon id that
// the notes tree shares.

#include "ui/common/icon_picker.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "db/database.h"
#include "items/core/item_types.h"
#include "items/modules/note_icons.h"
#include "items/modules/notes.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/items/fresh_database.h"
#include "ui/common/icon_picker_logic.h"
#include "ui/common/icon_picker_view.h"
#include "ui/common/icon_resource_dialog.h"
#include "ui/common/note_icon_images.h"
#include "modal_helper.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <map>

namespace {

using qrvltest::ModalCounter;
using qrvltest::onNextModal;

QImage solid(int Width, int Height, QColor Color)
{
    QImage image(Width, Height, QImage::Format_ARGB32);
    image.fill(Color);
    return image;
}

// The buffer writes straight into the byte array, so the array holds the complete PNG once the
// save returns.
QByteArray pngOf(const QImage &Image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, "PNG");
    return bytes;
}

// An icon file of several images: Qt writes one image per file, so single-image files are joined
// under one directory.
QByteArray icoOf(const QList<QImage> &Images)
{
    // Directory entries and image data are collected apart, because the joined file needs its
    // whole directory ahead of the first image.
    QList<QByteArray> entries, payloads;
    for (const QImage &image : Images) {
        QByteArray single;
        QBuffer buffer(&single);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "ICO"))
            return {};
        // A single-image icon file starts with a 6 byte header and one 16 byte entry. Within that
        // entry the data size stands at byte 8 and the data offset at byte 12, both little-endian.
        const quint32 size = qFromLittleEndian<quint32>(single.constData() + 6 + 8);
        const quint32 offset = qFromLittleEndian<quint32>(single.constData() + 6 + 12);
        entries.append(single.mid(6, 16));
        payloads.append(single.mid(offset, size));
    }
    // The header is a zero word, the type 1 for icons and the number of images.
    QByteArray out(6, '\0');
    qToLittleEndian<quint16>(1, out.data() + 2);
    qToLittleEndian<quint16>(quint16(Images.size()), out.data() + 4);
    // The first image starts right behind the directory: for three images at 6 + 16 * 3 = 54. Each
    // later one starts where the data before it ends.
    quint32 offset = quint32(6 + 16 * Images.size());
    for (int i = 0; i < entries.size(); ++i) {
        QByteArray entry = entries[i];
        // The copied entry still holds the offset from its single-image file, which would point
        // into the directory of the joined one.
        qToLittleEndian<quint32>(offset, entry.data() + 12);
        out += entry;
        offset += quint32(payloads[i].size());
    }
    for (const QByteArray &payload : payloads)
        out += payload;
    return out;
}

// An icon file whose second image is stored as PNG, as icon files of large sizes keep them.
QByteArray icoWithPng(const QImage &Small, const QImage &Large)
{
    // Going through icoOf fixes the layout of the small image: its entry is at byte 6 and its data
    // starts at byte 22, which the slices below rely on.
    QByteArray ico = icoOf({Small});
    const QByteArray png = pngOf(Large);
    QByteArray out(6, '\0');
    qToLittleEndian<quint16>(1, out.data() + 2);
    qToLittleEndian<quint16>(2, out.data() + 4);
    QByteArray first = ico.mid(6, 16);
    const quint32 firstSize = qFromLittleEndian<quint32>(first.constData() + 8);
    // Two entries take 32 bytes, so the small image's data moves from byte 22 to byte 38, and the
    // PNG follows it directly.
    qToLittleEndian<quint32>(6 + 32, first.data() + 12);
    QByteArray second(16, '\0');
    // Width and height have one byte each in an entry, and 0 stands for 256. A side of 64 is
    // stored as 64.
    second[0] = char(Large.width() >= 256 ? 0 : Large.width());
    second[1] = char(Large.height() >= 256 ? 0 : Large.height());
    qToLittleEndian<quint16>(1, second.data() + 4);
    qToLittleEndian<quint16>(32, second.data() + 6);
    qToLittleEndian<quint32>(quint32(png.size()), second.data() + 8);
    qToLittleEndian<quint32>(6 + 32 + firstSize, second.data() + 12);
    return out + first + second + ico.mid(6 + 16, firstSize) + png;
}

// The file object closes when the function returns, so the bytes are on disk before the caller
// uses the path.
QString writeFile(const QTemporaryDir &Dir, const QString &Name, const QByteArray &Bytes)
{
    const QString path = Dir.filePath(Name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
    return path;
}

// The colour in the middle of an icon's picture as the shared source draws it.
QColor pictureColour(qint32 idIcon)
{
    // The centre is taken from the image's own size and not from the requested 16, as a pixmap for
    // a scaled screen can have more pixels.
    const QImage image = NoteIconPixmap(idIcon, 16).toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Mouse events with the button held, as a drag sends them.
void sendMouse(QWidget *Widget, QEvent::Type Type, const QPoint &Point, Qt::MouseButtons Buttons)
{
    // A move has no button that changed, so it carries NoButton, and the held button is told by
    // Buttons alone. A release is the reverse: the left button changed and none is held any more.
    const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(Type, QPointF(Point), QPointF(Widget->mapToGlobal(Point)), button, Buttons,
                      Qt::NoModifier);
    // The event is handled before this call returns, so a test can check the view's drag state on
    // its next line.
    QApplication::sendEvent(Widget, &event);
}

// Both rectangles are read before the press, while the items are still in their old places. The
// target point lies 3 pixels inside the left or right edge, which selects the half of the item and
// so whether the drop goes before or after it. A short move comes first, as in a drag by hand.
void dragItem(TIconsListView *View, int From, int Onto, bool Before)
{
    QWidget *viewport = View->viewport();
    const QRect from = View->ItemRect(From);
    const QRect onto = View->ItemRect(Onto);
    const QPoint target(Before ? onto.left() + 3 : onto.right() - 3, onto.center().y());
    sendMouse(viewport, QEvent::MouseButtonPress, from.center(), Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, from.center() + QPoint(0, 12), Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, target, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, target, Qt::NoButton);
}

// Closes a dialog a failed assertion left open, so the test fails instead of waiting forever.
struct CloseOnFailure
{
    // The guard doesn't own the dialog. A failed ASSERT in a handler returns from that handler
    // alone and leaves the modal dialog running, so the guard has to be declared ahead of the
    // first ASSERT for its destructor to end the dialog.
    QDialog *dialog;
    ~CloseOnFailure()
    {
        if (dialog->isVisible())
            dialog->reject();
    }
};

// The picker's OK, Cancel and other buttons are clicked as a user does.
void click(QPushButton *Button)
{
    QTest::mouseClick(Button, Qt::LeftButton);
}

// Each test starts with eight icons in a new database. The settings, the read-only flag and the
// shared pictures live outside the fixture, so SetUp brings them to a known state and TearDown
// puts them back or empties them.
class IconPicker : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // The pickers would otherwise refuse to add, delete or store. TearDown sets the flag to
        // true again, so tests that change icons depend on this line.
        NoteIconsReadOnly = false;
        m_iconIndex = Settings::Notes.IconIndex;
        m_defaultIcon = NoteSettings().DefaultNoteIcon;
        ASSERT_TRUE(m_dir.isValid());
        // Five built-in icons and three pictures of the user's, in order red, green, blue.
        for (int id = 0; id < 5; ++id)
            fresh->ExecWriteSQL(1,
                                QStringLiteral("insert into NoteIcons (idNoteIcon,LastChanged,IconIndex) "
                                               "values(:P0,'2019-01-01',0)"),
                                id, false);
        // The list is loaded after the built-in rows were inserted, so it holds all eight icons
        // once the three pictures are added and they can be numbered together.
        TNoteIconList icons(fresh.get());
        icons.LoadAll();
        for (const QColor colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
            TNoteIcon *icon = icons.AddNew();
            icon->SetIcon(pngOf(solid(16, 16, colour)));
            user.append(icon->idNoteIcon());
        }
        // The built-in rows were inserted with the same index 0. Numbering by list position gives
        // the built-in icons 0 to 4 and the pictures 5 to 7, the order the tests start from.
        for (int i = 0; i < icons.Count(); ++i)
            icons.Get(i)->SetIndex(i);
        // Storing has to come before the refresh below, which reads the pictures from the
        // database.
        icons.Store(false);
        TNoteIconImages::Shared().Refresh(fresh.get());
    }
    void TearDown() override
    {
        // These settings are shared by the whole process, so a default left by one test would
        // change the icon of new notes in the next.
        Settings::Notes.IconIndex = m_iconIndex;
        NoteSettings().DefaultNoteIcon = m_defaultIcon;
        NoteIconsReadOnly = true;
        TNoteIconImages::Shared().Clear();
        FreshDatabaseTest::TearDown();
    }

    // Every stored row: id -> (IconIndex, LastUsed, has picture).
    struct Row
    {
        int index;
        TDateTime lastUsed;
        QByteArray picture;
        // Comparing every member lets a test compare two whole maps, so an unwanted stamp, move or
        // changed picture shows up as well as a missing row.
        bool operator==(const Row &) const = default;
    };
    // A new list is loaded on each call, so the result shows what was stored and not what the
    // picker's own list holds in memory.
    std::map<qint32, Row> storedRows()
    {
        std::map<qint32, Row> rows;
        TNoteIconList icons(fresh.get());
        icons.LoadAll();
        for (int i = 0; i < icons.Count(); ++i) {
            const TNoteIcon *icon = icons.Get(i);
            rows[icon->idNoteIcon()] = {icon->Index(), icon->LastUsed(), icon->Icon()};
        }
        return rows;
    }
    // The stored ids in their order.
    QList<qint32> storedOrder()
    {
        // The rows are sorted by their stored index here, since storedRows is keyed by id and
        // can't show the order.
        TNoteIconList icons(fresh.get());
        icons.LoadAll();
        icons.SortByIndex();
        QList<qint32> ids;
        for (int i = 0; i < icons.Count(); ++i)
            ids.append(icons.Get(i)->idNoteIcon());
        return ids;
    }
    // The same icon can stand in the recent group, 0, and among all icons, 1, so the id alone
    // doesn't name one item. Gives -1 if the group lacks the icon. Adding, deleting and dragging
    // shift the items, so look a position up again after each of them.
    int itemOf(TSelIconDialog *Dialog, qint32 idIcon, int Group = 1)
    {
        for (int i = 0; i < Dialog->IconsLV->Count(); ++i)
            if (Dialog->IconsLV->Item(i).idIcon == idIcon && Dialog->IconsLV->Item(i).Group == Group)
                return i;
        return -1;
    }
    // Has to be called before the click that opens the file dialog, because that click doesn't
    // return until the dialog is closed. The path is captured by value as the handler runs after
    // this function has ended.
    void chooseFile(const QString &Path)
    {
        onNextModal<QFileDialog>([Path](QFileDialog *d) {
            d->selectFile(Path);
            // QFileDialog makes accept protected, while it is public in QDialog, hence the cast.
            static_cast<QDialog *>(d)->accept();
        });
    }

    QTemporaryDir m_dir;
    // Ids of the red, green and blue picture, in that order.
    QList<qint32> user;
    int m_iconIndex = 0;
    int m_defaultIcon = 0;
};

// PickIcon runs the dialog and returns after it closes, so the handler that works the dialog is
// registered before the call. This pattern repeats in the tests below.
TEST_F(IconPicker, AddedPictureGoesFirstIsChosenAndStoredWithOK)
{
    const QString file =
        writeFile(m_dir, QStringLiteral("leaf.png"), pngOf(solid(24, 20, QColor(0x20, 0x90, 0x40))));
    TNoteIconList icons(fresh.get());
    icons.LoadAll();
    qint32 id = 2;
    qint32 added = -1;
    int shownAfterAdd = 0;
    onNextModal<TSelIconDialog>([&](TSelIconDialog *d) {
        const CloseOnFailure guard{d};
        chooseFile(file);
        click(d->AddBtn);
        // The new icon has to be selected by the adding itself, as the handler never selects it.
        // The ASSERT also keeps the next line from using a null icon.
        ASSERT_TRUE(d->IconOfItem(d->IconsLV->Selected()));
        added = d->IconOfItem(d->IconsLV->Selected())->idNoteIcon();
        shownAfterAdd = d->ShownCount();
        click(d->OKBtn);
    });
    ASSERT_TRUE(PickIcon(icons, id, false, false, false));
    // Five built-in icons and three pictures, plus the new one.
    EXPECT_EQ(shownAfterAdd, 8 + 1);
    EXPECT_GE(added, FirstUserNoteIconID);
    EXPECT_EQ(id, added);
    const QList<qint32> order = storedOrder();
    ASSERT_EQ(order.size(), 9);
    EXPECT_EQ(order.first(), added);
    // The new icon pushes the others back by one and leaves their order alone.
    EXPECT_EQ(order.mid(1), (QList<qint32>{0, 1, 2, 3, 4, user[0], user[1], user[2]}));
    const auto rows = storedRows();
    const Row &row = rows.at(added);
    EXPECT_EQ(row.index, 0);
    // Times count in days, so 1.0 / 24 allows an hour between the stamp and this check.
    EXPECT_GT(row.lastUsed, NowDateTime() - 1.0 / 24);
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(row.picture, "PNG"));
    // A picture of 24 by 20 is stored as it is, neither enlarged nor made square.
    EXPECT_EQ(stored.size(), QSize(24, 20));
    EXPECT_EQ(stored.pixelColor(5, 5), QColor(0x20, 0x90, 0x40));
    // The shared pictures show the new icon at once.
    EXPECT_EQ(pictureColour(added), QColor(0x20, 0x90, 0x40));
}

TEST_F(IconPicker, IconFileOfSeveralImagesOffersThemAndOneImageIsTakenAtOnce)
{
    const QString several =
        writeFile(m_dir, QStringLiteral("three.ico"),
                  icoOf({solid(16, 16, Qt::red), solid(32, 32, Qt::yellow), solid(48, 48, Qt::magenta)}));
    const QString single = writeFile(m_dir, QStringLiteral("one.ico"), icoOf({solid(32, 32, Qt::cyan)}));

    ASSERT_EQ(ReadIconFileImages(several).size(), 3);
    ASSERT_EQ(ReadIconFileImages(single).size(), 1);
    // Covers the second way an image can be kept inside an icon file. Both images have to be
    // found, in file order, and the PNG one with its full size.
    const QList<QImage> withPng = ReadIconFileImages(writeFile(
        m_dir, QStringLiteral("large.ico"), icoWithPng(solid(16, 16, Qt::red), solid(64, 64, Qt::green))));
    ASSERT_EQ(withPng.size(), 2);
    EXPECT_EQ(withPng[1].size(), QSize(64, 64));
    EXPECT_EQ(withPng[1].pixelColor(30, 30), QColor(Qt::green));
    int offered = 0;
    QString label;
    onNextModal<TSelIconResourceDialog>([&](TSelIconResourceDialog *d) {
        const CloseOnFailure guard{d};
        offered = d->IconsLV->count();
        ASSERT_EQ(offered, 3);
        label = d->IconsLV->item(1)->text();
        qrvltest::saveScreenshot(d, QStringLiteral("icon_resource_dialog"));
        // Row 1 is the second image of the file, so the result must be the yellow one of 32 by 32
        // and not the first or the largest.
        d->IconsLV->setCurrentRow(1);
        click(d->OKBtn);
    });
    QByteArray picture;
    ASSERT_TRUE(LoadIconPicture(several, picture));
    EXPECT_EQ(label, QStringLiteral("32 × 32"));
    QImage image;
    ASSERT_TRUE(image.loadFromData(picture, "PNG"));
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.pixelColor(16, 16), QColor(Qt::yellow));

    // Cancelled, nothing is taken.
    onNextModal<TSelIconResourceDialog>([&](TSelIconResourceDialog *d) { click(d->CancelBtn); });
    // The bytes of the earlier pick have to go first, or the check for an empty result would look
    // at them.
    picture.clear();
    EXPECT_FALSE(LoadIconPicture(several, picture));
    EXPECT_TRUE(picture.isEmpty());

    {
        // The counter lives in its own block, so it covers just the file with a single image,
        // where no dialog may open.
        ModalCounter counter;
        ASSERT_TRUE(LoadIconPicture(single, picture));
        EXPECT_EQ(counter.count(), 0);
        ASSERT_TRUE(image.loadFromData(picture, "PNG"));
        EXPECT_EQ(image.pixelColor(16, 16), QColor(Qt::cyan));
    }

    // A double click on an image chooses it.
    onNextModal<TSelIconResourceDialog>([&](TSelIconResourceDialog *d) {
        // The item's rectangle is in viewport coordinates, so the clicks are sent to the viewport
        // and not to the list itself.
        const QRect r = d->IconsLV->visualItemRect(d->IconsLV->item(2));
        // A plain click comes before the double click, as it does with a real mouse.
        QTest::mouseClick(d->IconsLV->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(d->IconsLV->viewport(), Qt::LeftButton, {}, r.center());
    });
    ASSERT_TRUE(LoadIconPicture(several, picture));
    ASSERT_TRUE(image.loadFromData(picture, "PNG"));
    EXPECT_EQ(image.size(), QSize(48, 48));
}

TEST_F(IconPicker, FilesWithoutAUsablePictureGetTheErrorBox)
{
    // An IHDR that claims a picture of 100000 pixels square.
    QByteArray huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores width and height as 32 bit big-endian numbers. The file claims 100000 * 100000 =
    // 10,000,000,000 pixels but consists of a header only, so it must be turned down rather than
    // given memory for that size.
    char size[8];
    qToBigEndian<quint32>(100000, size);
    qToBigEndian<quint32>(100000, size + 4);
    huge += QByteArray(size, 8) + QByteArray("\x08\x06\0\0\0\0\0\0\0", 9);
    // Contents with zero bytes are passed with an explicit length, because a plain C string would
    // end at the first zero.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"program.exe", QByteArray("MZ\x90\0", 4) + QByteArray(200, '\0')},
        {"library.dll", QByteArray("MZ\x90\0", 4) + QByteArray(200, '\0')},
        {"notes.txt", "just text"},
        {"broken.ico", QByteArray("\0\0\1\0\2\0", 6) + QByteArray(10, 'x')},
        {"broken.png", "not a picture at all"},
        {"huge.png", huge},
    };
    for (const auto &c : cases) {
        const QString path = writeFile(m_dir, QString::fromLatin1(c.name), c.bytes);
        QString text, title;
        int boxes = 0;
        // The handler is registered anew for each file, and the count starts at 0 each time, so a
        // file that shows no box, or a handler that never ran, fails with that file's name.
        onNextModal<QMessageBox>(
            [&](QMessageBox *box) {
                text = box->text();
                title = box->windowTitle();
                box->accept();
            },
            &boxes);
        QByteArray picture;
        EXPECT_FALSE(LoadIconPicture(path, picture)) << c.name;
        EXPECT_EQ(boxes, 1) << c.name;
        // Whatever is wrong with the file, the user gets the same text and title.
        EXPECT_EQ(text, LangText(484)) << c.name;
        EXPECT_EQ(title, LangText(80)) << c.name;
        EXPECT_TRUE(picture.isEmpty()) << c.name;
    }
}

// The first write is empty and only yields the path; the JPEG then replaces it. The extension is
// in capitals, so the name has to be recognised whatever its case. The longer side, 600, shrinks
// to the limit and 300 to half of it, which keeps the shape.
TEST_F(IconPicker, LargePicturesAreStoredAtIconSize)
{
    const QString file = writeFile(m_dir, QStringLiteral("photo.JPG"), QByteArray());
    ASSERT_TRUE(solid(600, 300, Qt::darkBlue).save(file, "JPG"));
    QByteArray picture;
    ASSERT_TRUE(LoadIconPicture(file, picture));
    QImage image;
    ASSERT_TRUE(image.loadFromData(picture, "PNG"));
    EXPECT_EQ(image.size(), QSize(StoredIconPictureSide, StoredIconPictureSide / 2));
}

// Deleting and moving in the dialog are provisional: the database changes with OK. The icon to
// delete is passed in as the chosen one, so it is already selected when the dialog opens.
TEST_F(IconPicker, DeletedThenCancelledLeavesTheStoredCollection)
{
    const auto before = storedRows();
    TNoteIconList icons(fresh.get());
    icons.LoadAll();
    qint32 id = user[1];
    int boxes = 0;
    int shown = 0;
    onNextModal<TSelIconDialog>([&](TSelIconDialog *d) {
        const CloseOnFailure guard{d};
        ASSERT_EQ(d->IconOfItem(d->IconsLV->Selected())->idNoteIcon(), user[1]);
        // The question opens inside the click on Delete and blocks it, so its answer has to be
        // registered first.
        onNextModal<QMessageBox>(
            [](QMessageBox *box) { click(qobject_cast<QPushButton *>(box->button(QMessageBox::Yes))); },
            &boxes);
        click(d->DeleteBtn);
        shown = d->IconsLV->Count();
        EXPECT_FALSE(d->DeleteBtn->isEnabled());
        // Moved too, then cancelled.
        dragItem(d->IconsLV, itemOf(d, user[2]), itemOf(d, 0), true);
        click(d->CancelBtn);
    });
    EXPECT_FALSE(PickIcon(icons, id, true, false, false));
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(shown, 7);
    // On Cancel the caller's id stays, here even though its icon was deleted inside the dialog.
    EXPECT_EQ(id, user[1]);
    // The comparison includes the last use and the index, so neither the move nor a stamp may have
    // reached the database.
    EXPECT_EQ(storedRows(), before);
    // The collection in memory keeps the icon, behind the shown ones.
    EXPECT_EQ(icons.Count(), 8);
    EXPECT_EQ(icons.Get(7)->idNoteIcon(), user[1]);
    EXPECT_TRUE(TNoteIconImages::Shared().HasPicture(user[1]));
}

// Deletes the middle one of the three pictures. Pictures tied to list positions would slip by one
// here and show blue's neighbour in its place, so the colours are checked by icon id before and
// after.
TEST_F(IconPicker, DeletingAnIconKeepsEveryOtherIconsPicture)
{
    TNoteIconList icons(fresh.get());
    icons.LoadAll();
    ASSERT_EQ(pictureColour(user[0]), QColor(Qt::red));
    ASSERT_EQ(pictureColour(user[2]), QColor(Qt::blue));
    qint32 id = user[1];
    onNextModal<TSelIconDialog>([&](TSelIconDialog *d) {
        onNextModal<QMessageBox>(
            [](QMessageBox *box) { click(qobject_cast<QPushButton *>(box->button(QMessageBox::Yes))); });
        click(d->DeleteBtn);
        // The deletion moved blue from item 7 to item 6, so its item is looked up afterwards.
        d->IconsLV->SetSelected(itemOf(d, user[2]));
        click(d->OKBtn);
    });
    ASSERT_TRUE(PickIcon(icons, id, false, false, false));
    EXPECT_EQ(id, user[2]);
    const auto rows = storedRows();
    EXPECT_EQ(rows.count(user[1]), 0u);
    EXPECT_EQ(rows.size(), 7u);
    // The icons after the deleted one keep their own pictures; the deleted one has none left.
    EXPECT_EQ(pictureColour(user[0]), QColor(Qt::red));
    EXPECT_EQ(pictureColour(user[2]), QColor(Qt::blue));
    EXPECT_FALSE(TNoteIconImages::Shared().HasPicture(user[1]));
    // Read again from the database, as another window does, the same.
    TNoteIconImages::Shared().Refresh(fresh.get());
    EXPECT_EQ(pictureColour(user[0]), QColor(Qt::red));
    EXPECT_EQ(pictureColour(user[2]), QColor(Qt::blue));
    // Renumbered without a gap.
    QList<int> indexes;
    for (const auto &[rowId, row] : rows)
        indexes.append(row.index);
    // The map runs by id, which need not follow the stored order. Sorted, the indexes must be
    // exactly 0 to 6, which rules out a gap as well as a duplicate.
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(indexes, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
}

// EnsureLoaded reads once for a database and then leaves the pictures alone; Refresh reads again.
// Code that changes the table by another route has to call Refresh for the change to be seen.
TEST_F(IconPicker, PicturesAreReadOncePerDatabaseAndAgainWhenAsked)
{
    TNoteIconImages &images = TNoteIconImages::Shared();
    images.Clear();
    images.EnsureLoaded(fresh.get());
    // The count covers the user's pictures; the five built-in icons have none stored.
    EXPECT_EQ(images.PictureCount(), 3);
    EXPECT_EQ(pictureColour(user[1]), QColor(Qt::green));
    // The row is removed by SQL, past the icon list and the shared pictures, so nothing tells them
    // about it.
    fresh->ExecWriteSQL(1, QStringLiteral("delete from NoteIcons where idNoteIcon=:P0"), user[1], false);
    images.EnsureLoaded(fresh.get());
    EXPECT_TRUE(images.HasPicture(user[1]));
    images.Refresh(fresh.get());
    EXPECT_FALSE(images.HasPicture(user[1]));
    EXPECT_EQ(pictureColour(user[0]), QColor(Qt::red));
    EXPECT_EQ(pictureColour(user[2]), QColor(Qt::blue));
}

// The order runs from 0 1 2 3 4 red green blue to blue 0 1 2 3 4 red green with the first drag,
// and to 0 1 2 blue 3 4 red green with the second. The third drag is refused and the fourth is
// broken off, so that last order is the one stored.
TEST_F(IconPicker, DraggedIconsTakeTheirNewPlacesWithOK)
{
    TNoteIconList icons(fresh.get());
    icons.LoadAll();
    qint32 id = -1;
    int refusedTarget = 0;
    onNextModal<TSelIconDialog>([&](TSelIconDialog *d) {
        const CloseOnFailure guard{d};
        TIconsListView *lv = d->IconsLV;
        // Without a recent group the item numbers equal the places in the order, which the fixed
        // item numbers below depend on.
        ASSERT_EQ(lv->RecentCount(), 0);
        // The last icon before the first, then the first after the third.
        dragItem(lv, itemOf(d, user[2]), itemOf(d, 0), true);
        // The selection follows the dragged icon to its new place.
        EXPECT_EQ(lv->Selected(), 0);
        dragItem(lv, itemOf(d, user[2]), itemOf(d, 2), false);
        EXPECT_EQ(lv->Item(lv->Selected()).idIcon, user[2]);
        // Held over the item after it, in its left half: the order would not change.
        const QRect from = lv->ItemRect(itemOf(d, 1));
        const QRect next = lv->ItemRect(itemOf(d, 2));
        sendMouse(lv->viewport(), QEvent::MouseButtonPress, from.center(), Qt::LeftButton);
        sendMouse(lv->viewport(), QEvent::MouseMove, from.center() + QPoint(0, 12), Qt::LeftButton);
        sendMouse(lv->viewport(), QEvent::MouseMove, QPoint(next.left() + 3, next.center().y()),
                  Qt::LeftButton);
        // Read while the button is still held, since it describes the drop under way; -1 says that
        // a release here would do nothing.
        refusedTarget = lv->DropTarget();
        sendMouse(lv->viewport(), QEvent::MouseButtonRelease, QPoint(next.left() + 3, next.center().y()),
                  Qt::NoButton);
        // Held after the fifth icon: the blue line at its right edge; Escape ends the drag unmoved.
        const QRect fifth = lv->ItemRect(4);
        sendMouse(lv->viewport(), QEvent::MouseButtonPress, lv->ItemRect(0).center(), Qt::LeftButton);
        sendMouse(lv->viewport(), QEvent::MouseMove, lv->ItemRect(0).center() + QPoint(0, 12),
                  Qt::LeftButton);
        sendMouse(lv->viewport(), QEvent::MouseMove, QPoint(fifth.right() - 3, fifth.center().y()),
                  Qt::LeftButton);
        EXPECT_EQ(lv->DropTarget(), 4);
        EXPECT_FALSE(lv->DropBefore());
        // The grabbed image is in device pixels while the rectangles are in logical ones, so both
        // coordinates are multiplied by the ratio. The sample lies one pixel past the item's right
        // edge, where the line is drawn.
        const QImage shot = lv->viewport()->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        EXPECT_EQ(shot.pixelColor(int((fifth.right() + 1) * ratio), int(fifth.center().y() * ratio)),
                  QColor(0x00, 0x78, 0xD7));
        qrvltest::saveScreenshot(d, QStringLiteral("icon_picker_drop"));
        QTest::keyClick(lv, Qt::Key_Escape);
        EXPECT_FALSE(lv->Dragging());
        // The release after Escape still arrives, as the button was down, and it must not complete
        // the drag that has ended.
        sendMouse(lv->viewport(), QEvent::MouseButtonRelease, QPoint(fifth.right() - 3, fifth.center().y()),
                  Qt::NoButton);
        click(d->OKBtn);
    });
    ASSERT_TRUE(PickIcon(icons, id, false, false, false));
    EXPECT_EQ(refusedTarget, -1);
    EXPECT_EQ(storedOrder(), (QList<qint32>{0, 1, 2, user[2], 3, 4, user[0], user[1]}));
    // The last press chose its icon.
    EXPECT_EQ(id, 0);
}

// Eight icons from the fixture and eight new ones make sixteen. The last two stay unused, which
// leaves fourteen with a date, two more than the recent group can show.
TEST_F(IconPicker, RecentGroupShowsTwelveNewestAndSelectsTheChosenIconThere)
{
    // Eight more user icons so that fourteen were chosen before.
    TNoteIconList icons(fresh.get());
    icons.LoadAll();
    for (int i = 0; i < 8; ++i) {
        TNoteIcon *icon = icons.AddNew();
        icon->SetIcon(pngOf(solid(16, 16, QColor::fromHsv(i * 40, 200, 230))));
        // The new icon is already in the list, so Count - 1 is its own position and it goes to the
        // end.
        icon->SetIndex(icons.Count() - 1);
    }
    QList<qint32> byAge;
    for (int i = 0; i < icons.Count() - 2; ++i) {
        icons.Get(i)->SetLastUsed(45000.0 + i); // the last two never chosen
        // Dates rise with the position, so prepending gives the ids from newest to oldest, the
        // order the recent group should have.
        byAge.prepend(icons.Get(i)->idNoteIcon());
    }
    icons.Store(false);
    // This form takes the pictures from the list at hand instead of reading the database.
    TNoteIconImages::Shared().Refresh(icons);
    // The fourth newest icon is item 3 of the recent group. It also stands among all icons, so the
    // test tells which of the two items gets selected.
    const qint32 chosen = byAge[3];
    qint32 id = chosen;
    QList<qint32> recent;
    int selected = -1, selectedGroup = -1;
    bool allHeader = false;
    onNextModal<TSelIconDialog>([&](TSelIconDialog *d) {
        const CloseOnFailure guard{d};
        for (int i = 0; i < d->IconsLV->RecentCount(); ++i)
            recent.append(d->IconsLV->Item(i).idIcon);
        selected = d->IconsLV->Selected();
        selectedGroup = d->IconsLV->Item(selected).Group;
        allHeader = d->IconsLV->AllHeaderShown();
        EXPECT_TRUE(d->DefaultCB->isVisible());
        EXPECT_FALSE(d->FavIconBtn->isVisible());
        qrvltest::saveScreenshot(d, QStringLiteral("icon_picker"));
        // Arrow keys go to the icon straight above or below, across the header between groups.
        TIconsListView *lv = d->IconsLV;
        lv->setFocus();
        lv->SetSelected(0);
        const int column = lv->ItemRect(0).left();
        int presses = 0;
        // The limit of 20 presses and the ASSERT inside both keep a selection that is stuck from
        // looping forever.
        while (lv->Item(lv->Selected()).Group == 0 && presses++ < 20) {
            const int before = lv->Selected();
            QTest::keyClick(lv, Qt::Key_Down);
            ASSERT_NE(lv->Selected(), before);
            // The same left edge and a greater top mean the selection went straight down, also
            // where a row is followed by the other group's header.
            EXPECT_EQ(lv->ItemRect(lv->Selected()).left(), column);
            EXPECT_GT(lv->ItemRect(lv->Selected()).top(), lv->ItemRect(before).top());
        }
        EXPECT_EQ(lv->Item(lv->Selected()).Group, 1);
        QTest::keyClick(lv, Qt::Key_Up);
        EXPECT_EQ(lv->Item(lv->Selected()).Group, 0);
        EXPECT_EQ(lv->ItemRect(lv->Selected()).left(), column);
        QTest::keyClick(lv, Qt::Key_End);
        // Right on the last item has nowhere to go and must leave the selection there instead of
        // starting over at the front.
        QTest::keyClick(lv, Qt::Key_Right);
        EXPECT_EQ(lv->Selected(), lv->Count() - 1);
        QTest::keyClick(lv, Qt::Key_Home);
        EXPECT_EQ(lv->Selected(), 0);
        click(d->CancelBtn);
    });
    EXPECT_FALSE(PickIcon(icons, id, true, false, false));
    // Twelve of the fourteen dated icons are left, newest first.
    EXPECT_EQ(recent, byAge.mid(0, MaxRecentIcons));
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(selectedGroup, 0);
    EXPECT_TRUE(allHeader);
}

TEST_F(IconPicker, AllIconsHeaderHiddenWhileNoIconWasChosen)
{
    TNoteIconList icons(fresh.get());
    icons.LoadAll();
    qint32 id = user[0];
    // Both results start with values the test doesn't expect, so it fails if the handler never
    // runs.
    bool allHeader = true;
    int recent = -1;
    onNextModal<TSelIconDialog>([&](TSelIconDialog *d) {
        allHeader = d->IconsLV->AllHeaderShown();
        recent = d->IconsLV->RecentCount();
        EXPECT_TRUE(d->IconsLV->HeaderRect(1).isNull());
        click(d->CancelBtn);
    });
    EXPECT_FALSE(PickIcon(icons, id, false, false, false));
    EXPECT_FALSE(allHeader);
    EXPECT_EQ(recent, 0);
}

// The default is one stored number: from -1 up a fixed icon, below that -3 minus the icon chosen
// last. The steps build on each other through this setting and through id, so their order matters.
TEST_F(IconPicker, ChoosingTheIconChosenLastAsDefaultFollowsEveryPick)
{
    TNoteIconList icons(fresh.get());
    icons.LoadAll();
    Settings::Notes.IconIndex = 0;
    // Entry 1 of the default choice, checked by choosing it; a double click picks the icon.
    qint32 id = -1;
    onNextModal<TSelIconDialog>([&](TSelIconDialog *d) {
        EXPECT_FALSE(d->DefaultCB->isChecked());
        d->DefaultChoiceCB->setCurrentIndex(1);
        // QComboBox sends activated for a choice by the user and not for setCurrentIndex, so it is
        // sent by hand to run the dialog's reaction that ticks the box.
        emit d->DefaultChoiceCB->activated(1);
        EXPECT_TRUE(d->DefaultCB->isChecked());
        const QRect r = d->IconsLV->ItemRect(itemOf(d, user[0]));
        QTest::mouseClick(d->IconsLV->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(d->IconsLV->viewport(), Qt::LeftButton, {}, r.center());
    });
    ASSERT_TRUE(PickIcon(icons, id, true, false, false));
    EXPECT_EQ(id, user[0]);
    // The icon's id is folded into the setting, which is how a later note can find it without
    // asking the picker.
    EXPECT_EQ(Settings::Notes.IconIndex, -3 - user[0]);
    {
        // The note has no database and gets no icon from the test, so its icon can only come from
        // the setting.
        TNote note(nullptr);
        EXPECT_EQ(note.IconIndex(), user[0]);
    }

    // A pick from a window without the default controls still becomes the next note's icon.
    id = user[2];
    onNextModal<TSelIconDialog>([&](TSelIconDialog *d) {
        EXPECT_FALSE(d->DefaultCB->isVisible());
        click(d->OKBtn);
    });
    // The default controls are hidden here, yet the setting moves on from red to blue, because
    // following the last pick is a state of the setting and not of the visible controls.
    ASSERT_TRUE(PickIcon(icons, id, false, false, false));
    EXPECT_EQ(Settings::Notes.IconIndex, -3 - user[2]);

    // No icon: new notes get none.
    onNextModal<TSelIconDialog>([&](TSelIconDialog *d) {
        // The controls open from the stored value, which is below -1 after the last pick, so the
        // box is ticked and entry 1 is shown.
        EXPECT_TRUE(d->DefaultCB->isChecked());
        EXPECT_EQ(d->DefaultChoiceCB->currentIndex(), 1);
        click(d->NoIconBtn);
        EXPECT_EQ(d->IconsLV->Selected(), -1);
        click(d->OKBtn);
    });
    ASSERT_TRUE(PickIcon(icons, id, true, false, false));
    EXPECT_EQ(id, -1);
    // No icon is -1, and -3 - (-1) = -2. This still means the icon chosen last, unlike a plain -1,
    // which would be a fixed default of none.
    EXPECT_EQ(Settings::Notes.IconIndex, -2);
    {
        TNote note(nullptr);
        EXPECT_EQ(note.IconIndex(), -1);
    }

    // Unchecked: the icon chosen last stays as the fixed default.
    Settings::Notes.IconIndex = -3 - user[1];
    id = user[0];
    onNextModal<TSelIconDialog>([&](TSelIconDialog *d) {
        // Entry 1 stays selected while the box is cleared. The default then freezes at green, the
        // last choice before this dialog, and not at red, which is being picked now.
        d->DefaultCB->setChecked(false);
        click(d->OKBtn);
    });
    ASSERT_TRUE(PickIcon(icons, id, true, false, false));
    EXPECT_EQ(Settings::Notes.IconIndex, user[1]);

    // The fixed choice, checked: the pick becomes the default.
    onNextModal<TSelIconDialog>([&](TSelIconDialog *d) {
        EXPECT_FALSE(d->DefaultCB->isChecked());
        EXPECT_EQ(d->DefaultChoiceCB->currentIndex(), 0);
        d->DefaultCB->setChecked(true);
        click(d->OKBtn);
    });
    // The id is still red from the pick before, so OK alone picks red again and makes it the fixed
    // default.
    ASSERT_TRUE(PickIcon(icons, id, true, false, false));
    EXPECT_EQ(Settings::Notes.IconIndex, user[0]);
}

// The button closes the picker with the same false result as Cancel. FaviconRequested is what
// tells the two apart, so a caller has to ask it after a false.
TEST_F(IconPicker, FaviconButtonLeavesThePickerUnchosen)
{
    TNoteIconList icons(fresh.get());
    icons.LoadAll();
    qint32 id = user[0];
    const auto before = storedRows();
    onNextModal<TSelIconDialog>([&](TSelIconDialog *d) {
        EXPECT_TRUE(d->FavIconBtn->isVisible());
        EXPECT_TRUE(d->FavIconBtn->isEnabled());
        EXPECT_FALSE(d->DefaultCB->isVisible());
        // Another icon is selected first to show that leaving by this button drops the selection:
        // neither the id nor a stamp may follow from it.
        d->IconsLV->SetSelected(itemOf(d, user[2]));
        click(d->FavIconBtn);
    });
    // Of the last three arguments the first shows the default controls, the second shows the
    // favicon button and the third enables it.
    EXPECT_FALSE(PickIcon(icons, id, false, true, true));
    EXPECT_TRUE(FaviconRequested());
    EXPECT_EQ(id, user[0]);
    EXPECT_EQ(storedRows(), before);

    onNextModal<TSelIconDialog>([&](TSelIconDialog *d) {
        EXPECT_FALSE(d->FavIconBtn->isEnabled());
        click(d->CancelBtn);
    });
    EXPECT_FALSE(PickIcon(icons, id, false, true, false));
    // The request from the previous call must not linger, or a cancelled picker would look like a
    // wish for the favicon.
    EXPECT_FALSE(FaviconRequested());
}

// The flag is set before the picker opens, and it limits what is stored, not what can be chosen:
// OK still gives back the selected icon.
TEST_F(IconPicker, UsersWhoMayNotChangeIconsPickButWriteNothing)
{
    const auto before = storedRows();
    NoteIconsReadOnly = true;
    TNoteIconList icons(fresh.get());
    icons.LoadAll();
    qint32 id = user[0];
    onNextModal<TSelIconDialog>([&](TSelIconDialog *d) {
        EXPECT_FALSE(d->AddBtn->isEnabled());
        EXPECT_FALSE(d->DeleteBtn->isEnabled());
        d->IconsLV->SetSelected(itemOf(d, user[1]));
        // Checked a second time because a selection change updates the button, and green is one of
        // the user's own icons.
        EXPECT_FALSE(d->DeleteBtn->isEnabled());
        dragItem(d->IconsLV, itemOf(d, user[1]), itemOf(d, 0), true);
        click(d->OKBtn);
    });
    ASSERT_TRUE(PickIcon(icons, id, false, false, false));
    EXPECT_EQ(id, user[1]);
    // Neither the attempted drag nor the date that OK would normally stamp may show up in the
    // rows.
    EXPECT_EQ(storedRows(), before);
}

// The mark 1.0 is stored first, then the icon is picked by OK alone as it is already selected. The
// exact comparison works because 1.0 has to come back unchanged.
TEST_F(IconPicker, IconMarkedNeverToBeStampedKeepsItsLastUse)
{
    TNoteIconList icons(fresh.get());
    icons.LoadAll();
    icons.FindIcon(user[0])->SetLastUsed(1.0);
    icons.Store(false);
    qint32 id = user[0];
    onNextModal<TSelIconDialog>([&](TSelIconDialog *d) { click(d->OKBtn); });
    ASSERT_TRUE(PickIcon(icons, id, false, false, false));
    EXPECT_EQ(storedRows().at(user[0]).lastUsed, 1.0);
}

} // namespace

namespace {

// Runs without the fixture and without a database, handing pictures to the shared object directly.
// The object outlives the test, so it is emptied at both ends.
TEST(NoteIconImages, PicturesAreKeptByIconIdAndBuiltInIdsDrawTheirSheets)
{
    TNoteIconImages &images = TNoteIconImages::Shared();
    images.Clear();
    int changes = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&images, &TNoteIconImages::Changed, [&changes] { ++changes; });
    images.SetPicture(500, pngOf(solid(8, 8, Qt::red)));
    images.SetPicture(600, pngOf(solid(40, 20, Qt::blue)));
    // One signal for each picture that was set.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(pictureColour(500), QColor(Qt::red));
    // A wide picture is centred, keeping its shape: above and below it stays clear.
    const QImage wide = NoteIconPixmap(600, 16).toImage();
    EXPECT_EQ(wide.pixelColor(wide.width() / 2, wide.height() / 2), QColor(Qt::blue));
    EXPECT_EQ(wide.pixelColor(wide.width() / 2, 1).alpha(), 0);

    // Dropping one picture leaves the other where it was; the dropped id shows a sheet again.
    images.DropPicture(500);
    EXPECT_FALSE(images.HasPicture(500));
    EXPECT_EQ(NoteIconPixmap(600, 16).toImage().pixelColor(wide.width() / 2, wide.height() / 2),
              QColor(Qt::blue));
    // An id without a picture falls back to one of eight sheets by its remainder: 500 % 8 = 4, so
    // it looks like icon 4.
    EXPECT_EQ(NoteIconPixmap(500, 16).toImage(), NoteIconPixmap(500 % 8, 16).toImage());

    // Built-in ids never take a picture; their sheets differ by number and by background.
    images.SetPicture(3, pngOf(solid(8, 8, Qt::red)));
    EXPECT_FALSE(images.HasPicture(3));
    EXPECT_NE(NoteIconPixmap(1, 16).toImage(), NoteIconPixmap(2, 16).toImage());
    EXPECT_NE(NoteIconPixmap(1, 16, false).toImage(), NoteIconPixmap(1, 16, true).toImage());
    // The size is compared in logical pixels, so the check also holds on a screen with a higher
    // pixel ratio.
    EXPECT_EQ(NoteIconPixmap(1, 24).deviceIndependentSize().toSize(), QSize(24, 24));

    // Bytes that are no picture, or claim an absurd size, are not kept.
    QByteArray huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    char size[8];
    // Again a bare header with an oversized claim, 50000 pixels each way, this time given to the
    // shared pictures without passing through the file reading.
    qToBigEndian<quint32>(50000, size);
    qToBigEndian<quint32>(50000, size + 4);
    huge += QByteArray(size, 8) + QByteArray("\x08\x06\0\0\0\0\0\0\0", 9);
    images.SetPicture(700, huge);
    images.SetPicture(701, "no picture");
    EXPECT_FALSE(images.HasPicture(700));
    EXPECT_FALSE(images.HasPicture(701));
    // What remains is 600: picture 500 was dropped, and 3, 700 and 701 were not accepted.
    EXPECT_EQ(images.PictureCount(), 1);
    // The connected function refers to a local counter, while the shared object lives on, so the
    // connection has to end before the test does.
    QObject::disconnect(counted);
    images.Clear();
}

} // namespace
