// The contact photo's files: which files load as a photo (ImageMagick's files of every kind, and
// damaged ones the decoder alone would show half), the message naming a file that cannot be
// read, and saving the photo in its own format only.

#include "modules/contacts/dialogs/photo_files.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "modules/contacts/dialogs/picture_crop_rules.h"
#include "tests/modules/contacts/dialogs/photo_test_pictures.h"
#include "tests/ui/common/modal_helper.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// Computes the CRC-32 that PNG chunks carry, bit by bit in the reflected form, starting from all
// ones and inverted at the end. A plain loop is enough for the few hundred bytes hashed here.
quint32 photoFilesCrc(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // The cast to quint8 matters where char is signed: the first byte of a value like 0x89
        // would otherwise be sign-extended and flip the upper 24 bits of the sum too.
        crc ^= quint8(c);
        // Subtracting the low bit from zero gives a mask of all ones when the bit is 1 and of
        // zeros when it is 0, so the polynomial is mixed in just for a 1 bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// Lays out one PNG chunk: big-endian length, four-letter type, data, checksum. The length counts
// the data alone, while the checksum covers type and data but not the length. Empty data is valid:
// IEND gets length 0 and a checksum over its type.
QByteArray photoFilesChunk(const char *type, const QByteArray &data)
{
    QByteArray typed = QByteArray(type) + data;
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(photoFilesCrc(typed), crc.data());
    return chunk + typed + crc;
}

// A PNG of a few hundred bytes whose header declares Width x Height RGB pixels, with a correct
// checksum so that the decoder believes it; the pixel data holds only the first rows.
QByteArray photoFilesDeclaredPng(quint32 width, quint32 height)
{
    // The last three header bytes stay 0, which in PNG means deflate compression, the standard
    // filters and no interlacing.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8; // bits per sample
    header[9] = 2; // RGB
    // A zlib stream of a few empty rows (qCompress puts the length before it).
    const QByteArray rows = qCompress(QByteArray(4096, '\0')).mid(4);
    // The signature is given its length of 8 and the chunks follow in the order PNG demands:
    // header first, end last.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + photoFilesChunk("IHDR", header) +
           photoFilesChunk("IDAT", rows) + photoFilesChunk("IEND", QByteArray());
}

// Tells whether Qt's decoder by itself yields a picture, as the yardstick for what
// ReadContactPhotoFile adds. The buffer has no file name, so the format is found from the bytes.
bool photoFilesQtAloneReads(const QByteArray &bytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImage image;
    return QImageReader(&buffer).read(&image) && !image.isNull();
}

class PhotoFilesTest : public ::testing::Test
{
protected:
    // The two hooks are globals, and the tests put lambdas in them that hold references to their
    // own local variables. Left set, they would refer to dead variables in the next test. TearDown
    // also runs after a failed ASSERT.
    void TearDown() override
    {
        AskPhotoFileToOpen = nullptr;
        AskPhotoFileToSave = nullptr;
    }
    // The suffix of Name decides the file type ImageMagick writes. A failure is recorded with
    // EXPECT, since ASSERT cannot be used in a function that returns a value; the caller then goes
    // on with the path of a file that may not exist.
    QString made(const QString &Name, int Width, int Height)
    {
        const QString file = dir.filePath(Name);
        EXPECT_TRUE(phototest::makeTestPicture(file, Width, Height)) << Name.toStdString();
        return file;
    }
    // Opening with WriteOnly empties an existing file, so a name can be reused from case to case.
    // The file is closed when the function returns, so the bytes are on disk before the caller
    // reads them.
    QString written(const QString &Name, const QByteArray &Bytes)
    {
        const QString file = dir.filePath(Name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(Bytes);
        return file;
    }
    QTemporaryDir dir;
};

TEST_F(PhotoFilesTest, EveryKindOfPictureFileLoadsWithItsBytesKept)
{
    const struct
    {
        const char *Name;
        QSize Size;
        TPictureKind Kind;
    } cases[] = {
        {"photo.png", {120, 80}, TPictureKind::PNG},  {"photo.gif", {120, 80}, TPictureKind::GIF},
        {"photo.jpg", {120, 80}, TPictureKind::JPEG}, {"photo.bmp", {120, 80}, TPictureKind::Bitmap},
        {"photo.ico", {48, 32}, TPictureKind::Icon},  {"tall.jpeg", {60, 90}, TPictureKind::JPEG},
    };
    // The kind is asked of the bytes that came back, not of the name, so this also catches a
    // picture that was converted while loading.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = made(QString::fromLatin1(c.Name), c.Size.width(), c.Size.height());
        QByteArray pictureFile;
        QImage image;
        ASSERT_TRUE(ReadContactPhotoFile(file, pictureFile, image));
        EXPECT_EQ(pictureFile, phototest::fileBytes(file)) << "the file as it was chosen";
        EXPECT_EQ(PictureKindOf(pictureFile), c.Kind);
        EXPECT_EQ(image.size(), c.Size);
    }
}

TEST_F(PhotoFilesTest, DamagedOrForeignFilesAreRefused)
{
    const QByteArray jpeg = phototest::fileBytes(made("whole.jpg", 160, 120));
    const QByteArray gif = phototest::fileBytes(made("whole.gif", 160, 120));
    const QByteArray bmp = phototest::fileBytes(made("whole.bmp", 160, 120));
    const QByteArray png = phototest::fileBytes(made("whole.png", 160, 120));
    // Needs whole.png from the line before as its source. The result is a sound picture that Qt
    // can read, but of a kind not allowed as a photo.
    ASSERT_TRUE(phototest::convert({dir.filePath("whole.png"), dir.filePath("netpbm.ppm")}));
    // A row of 50000 RGB pixels takes 1 + 3 * 50000 = 150001 bytes before compression, against the
    // 4096 zeros supplied. Decoded at four bytes a pixel, the picture would need about 10 GB.
    const QByteArray huge = photoFilesDeclaredPng(50000, 50000);
    ASSERT_LT(huge.size(), 1024) << "the big picture stays small on disk";
    {
        QByteArray data = huge;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        // Asking for the size reads the header without decoding pixels. This makes sure the case
        // below is about the declared size and not about a header the decoder rejects.
        ASSERT_EQ(QImageReader(&buffer).size(), QSize(50000, 50000)) << "the decoder believes the header";
    }

    const struct
    {
        const char *What;
        QByteArray Bytes;
        bool QtAloneReadsIt; // the decoder shows it without an error: our check must refuse it
    } cases[] = {
        {"a JPEG cut to three quarters", jpeg.left(jpeg.size() * 3 / 4), true},
        {"a JPEG without its last two bytes", jpeg.left(jpeg.size() - 2), true},
        {"a GIF cut to half", gif.left(gif.size() / 2), true},
        {"a bitmap cut to half", bmp.left(bmp.size() / 2), true},
        {"a PNG cut to half", png.left(png.size() / 2), false},
        {"a PNG declaring 50000 x 50000 pixels", huge, false},
        {"a picture of a kind no photo may be, named .png", phototest::fileBytes(dir.filePath("netpbm.ppm")),
         true},
        {"text", QByteArray("These are not the pixels you are looking for.\n"), false},
        {"an empty file", QByteArray(), false},
    };
    // Qt's own verdict is checked first: where it is true, the refusal that follows must come from
    // ReadContactPhotoFile's own checks. Each case is written as case.png, so the name never hints
    // at the real content.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(photoFilesQtAloneReads(c.Bytes), c.QtAloneReadsIt);
        const QString file = written(QStringLiteral("case.png"), c.Bytes);
        // Both outputs start filled, so finding them empty afterwards shows that a refusal clears
        // them and leaves no earlier photo behind.
        QByteArray pictureFile("left from before");
        QImage image(4, 4, QImage::Format_RGB32);
        EXPECT_FALSE(ReadContactPhotoFile(file, pictureFile, image));
        EXPECT_TRUE(pictureFile.isEmpty());
        EXPECT_TRUE(image.isNull());
    }
    QByteArray pictureFile;
    QImage image;
    EXPECT_FALSE(ReadContactPhotoFile(dir.filePath("no such file.jpg"), pictureFile, image));
}

TEST_F(PhotoFilesTest, TheMessageNamesTheFile)
{
    // The name holds a %s on purpose: it must appear in the message as it stands and not be taken
    // for a placeholder.
    const QString name = QStringLiteral("/home/ann/Pictures/holiday %s 2025.jpg");
    EXPECT_EQ(PhotoFileErrorText(name),
              QStringLiteral("The picture file \"/home/ann/Pictures/holiday %s 2025.jpg\" cannot be read."));
    QString shown;
    int boxes = 0;
    // Set up before the error is shown, because the box waits for an answer. The text is copied
    // before the click that closes the box.
    qrvltest::onNextModal<QMessageBox>(
        [&](QMessageBox *box) {
            shown = box->text();
            box->button(QMessageBox::Ok)->click();
        },
        &boxes);
    ShowPhotoFileError(nullptr, name);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(shown, PhotoFileErrorText(name));
}

TEST_F(PhotoFilesTest, TheOpenDialogGetsTheFilterOfAllPictureKinds)
{
    QString filter;
    AskPhotoFileToOpen = [&](QWidget *, const QString &Filter) {
        filter = Filter;
        return QStringLiteral("/tmp/chosen.png");
    };
    // The path comes back as the hook gave it, although this test never creates such a file:
    // choosing does not look at the disk.
    EXPECT_EQ(ChooseContactPhotoFile(nullptr), QStringLiteral("/tmp/chosen.png"));
    EXPECT_EQ(filter, PhotoOpenFilter());
}

TEST_F(PhotoFilesTest, SavingOffersOnlyThePicturesTypeAndWritesItsBytes)
{
    const struct
    {
        const char *Name;
        const char *Filter;
        const char *Suffix;
    } cases[] = {
        {"s.jpg", "JPEG Image File (*.jpg *.jpeg)", "jpg"},
        {"s.png", "Portable network graphic images (*.png)", "png"},
        {"s.gif", "GIF Image (*.gif)", "gif"},
        {"s.bmp", "Bitmaps (*.bmp)", "bmp"},
        {"s.ico", "Icons (*.ico)", "ico"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray picture = phototest::fileBytes(made(QString::fromLatin1(c.Name), 48, 32));
        QString filter, suffix;
        // The target has a name of its own beside the source, so the comparison at the end cannot
        // succeed by reading the source file again.
        const QString target = dir.filePath(QStringLiteral("saved ") + QLatin1String(c.Name));
        AskPhotoFileToSave = [&](QWidget *, const QString &Filter, const QString &DefaultSuffix) {
            filter = Filter;
            suffix = DefaultSuffix;
            return target;
        };
        EXPECT_TRUE(SaveContactPhotoFile(nullptr, picture));
        EXPECT_EQ(filter, QString::fromLatin1(c.Filter));
        EXPECT_EQ(suffix, QString::fromLatin1(c.Suffix));
        // Comparing bytes rather than pixels rules out decoding and encoding again, which would
        // change a JPEG even if it looked the same.
        EXPECT_EQ(phototest::fileBytes(target), picture) << "the picture file unchanged";
    }
}

TEST_F(PhotoFilesTest, CancelWritesNothingAndAFailedWriteSaysWhy)
{
    const QByteArray picture = phototest::fileBytes(made("c.png", 48, 32));
    int asked = 0;
    // A null answer is what the hook gives for a cancelled dialog. The lambda holds a reference,
    // so assigning a path later changes what the same hook returns.
    QString answer;
    AskPhotoFileToSave = [&](QWidget *, const QString &, const QString &) {
        ++asked;
        return answer;
    };
    EXPECT_FALSE(SaveContactPhotoFile(nullptr, picture));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(SaveContactPhotoFile(nullptr, QByteArray())) << "no picture, nothing to save";
    EXPECT_EQ(asked, 1) << "no dialog without a picture";

    // The folder does not exist, so the file cannot be opened for writing. Unlike a cancel, which
    // returns false, this must throw, and the message must hold the full path.
    answer = dir.filePath(QStringLiteral("no such folder/photo.png"));
    try {
        SaveContactPhotoFile(nullptr, picture);
        ADD_FAILURE() << "a file that cannot be written passed silently";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.message().contains(answer)) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(answer));
}

} // namespace
