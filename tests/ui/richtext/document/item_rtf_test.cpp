#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_item_rtf.h"
#include "ui/richtext/document/rv_rtf.h"

#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

// The picture group of the first \pict of Rtf, decoded.
QImage firstPicture(const QByteArray &Rtf, QByteArray *Kind = nullptr)
{
    const qsizetype at = Rtf.indexOf("{\\pict");
    const qsizetype nl = Rtf.indexOf('\n', at);
    const qsizetype end = Rtf.indexOf('}', nl);
    if (Kind)
        *Kind = Rtf.mid(at, nl - at);
    return QImage::fromData(QByteArray::fromHex(Rtf.mid(nl + 1, end - nl - 1)));
}

} // namespace

// The two check-box pictures are fixed bytes: golden hashes of the exact RTF text.
TEST(CheckBoxPictures, GoldenBytes)
{
    const QByteArray head = "{\\plain \\pict\\dibitmap0\\wbmwidthbytes48\\picw12\\pich12\\picwgoal180\\pichgoal180 ";
    for (const bool checked : {false, true}) {
        const QByteArray rtf = CheckBoxPictureRTF(checked);
        ASSERT_TRUE(rtf.startsWith(head));
        EXPECT_EQ(rtf.size() - head.size() - 1, 1232);
        EXPECT_TRUE(rtf.endsWith('}'));
    }
    const QByteArray unchecked = CheckBoxDib(false);
    // Header: size 40, width 12, height 12, one plane, 32 bits, image size 576.
    EXPECT_EQ(unchecked.left(40).toHex(),
              QByteArray("280000000c0000000c0000000100200000000000400200000000000000000000"
                         "0000000000000000"));
    // Bottom-left pixel is ring (1B), the one beside it inside the ring white.
    EXPECT_EQ(unchecked.mid(40, 4).toHex(), QByteArray("1b1b1bff"));
    EXPECT_EQ(unchecked.mid(44 + 48, 4).toHex(), QByteArray("ffffffff"));
    const QByteArray checked = CheckBoxDib(true);
    EXPECT_EQ(checked.mid(40, 4).toHex(), QByteArray("373a3aff"));
    // Row 10 from the top, column 5 is the tick's lowest pixel: bottom-up row 3, index 4.
    EXPECT_EQ(checked.mid(40 + (2 * 12 + 4) * 4, 4).toHex(), QByteArray("000000ff"));
}

// Boxes written by the page hook read back as boxes with their state; pictures of the boxes
// stored another way (PNG) are recognised; a 12 x 12 picture with other content is no box.
TEST(CheckBoxPictures, RecognisedBackThroughIsCheckBoxItem)
{
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    QTextCursor c(doc.Document());
    doc.InsertCheckBox(c, true);
    doc.InsertText(c, QStringLiteral("done "), 0);
    doc.InsertCheckBox(c, false);
    doc.InsertText(c, QStringLiteral("open"), 0);
    const QByteArray rtf = SaveRTFToStream(doc, PageRTFWriteOptions());
    EXPECT_EQ(rtf.count(CheckBoxPictureRTF(true)), 1);
    EXPECT_EQ(rtf.count(CheckBoxPictureRTF(false)), 1);
    EXPECT_EQ(rtf.count("\\pict"), 2);

    TRVDocument back(TRVStyle::NoteEditorStyle());
    ASSERT_EQ(LoadRTFFromStream(back, rtf), rvrtfOK);
    QList<bool> states;
    for (const TRVItem &item : back.Items()) {
        bool checked = false;
        if (IsCheckBoxItem(back, item, &checked))
            states << checked;
    }
    EXPECT_EQ(states, (QList<bool>{true, false}));

    TRVDocument pictures(TRVStyle::NoteEditorStyle());
    QTextCursor p(pictures.Document());
    const QImage box = PictureImage(CheckBoxDib(true), "dib");
    pictures.InsertPicture(p, encoded(box, "PNG"), "png", 12, 12);
    QImage other = box;
    other.setPixelColor(5, 5, Qt::red);
    pictures.InsertPicture(p, encoded(other, "PNG"), "png", 12, 12);
    pictures.InsertPicture(p, encoded(box.scaled(16, 16), "PNG"), "png", 16, 16);
    const QList<TRVItem> items = pictures.Items();
    ASSERT_EQ(items.size(), 3);
    bool checked = false;
    EXPECT_TRUE(IsCheckBoxItem(pictures, items[0], &checked));
    EXPECT_TRUE(checked);
    EXPECT_FALSE(IsCheckBoxItem(pictures, items[1]));
    EXPECT_FALSE(IsCheckBoxItem(pictures, items[2]));
    EXPECT_EQ(RefreshCheckBoxes(pictures), 1);
    EXPECT_EQ(pictures.Items().at(0).Kind, rvikCheckBox);
    EXPECT_EQ(pictures.Items().at(0).Tag, QStringLiteral("CHECKED"));
}

// Only the written copy of a large picture is reduced; the format and the alpha stay.
TEST(LargePictures, WrittenReducedToFourThousand)
{
    struct Case
    {
        QSize size;
        const char *format;
        QSize written; // empty: left to the writer unchanged
    };
    const Case cases[] = {
        {{8000, 2000}, "jpeg", {4000, 1000}},
        {{2000, 8000}, "png", {1000, 4000}},
        {{4000, 4000}, "png", {}},
        {{4001, 10}, "jpeg", {4000, 10}},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.format);
        QImage image(t.size, QImage::Format_ARGB32);
        image.fill(QColor(10, 200, 30, 128));
        const QByteArray data = encoded(image, t.format == QByteArray("jpeg") ? "JPEG" : "PNG");
        TRVDocument doc(TRVStyle::NoteEditorStyle());
        QTextCursor c(doc.Document());
        doc.InsertPicture(c, data, t.format, 400, 100);
        const QByteArray rtf = SaveRTFToStream(doc, PageRTFWriteOptions());
        QByteArray kind;
        const QImage written = firstPicture(rtf, &kind);
        if (t.written.isEmpty()) {
            EXPECT_EQ(written.size(), t.size);
        } else {
            EXPECT_EQ(written.size(), t.written);
            EXPECT_TRUE(kind.contains(t.format == QByteArray("jpeg") ? "\\jpegblip" : "\\pngblip"));
            EXPECT_TRUE(kind.contains("\\picwgoal6000"));
            if (t.format == QByteArray("png")) {
                EXPECT_EQ(written.pixelColor(5, 5).alpha(), 128);
            }
        }
        // The document keeps the full picture.
        QTextCursor at(doc.Document());
        at.setPosition(1);
        EXPECT_EQ(at.charFormat().property(rvpPictureData).toByteArray(), data);
    }
}

// A checkpoint on a hooked item is still written as its bookmark.
TEST(LargePictures, CheckpointOfAHookedItemIsKept)
{
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    QTextCursor c(doc.Document());
    doc.InsertCheckBox(c, false, {QStringLiteral("top"), QStringLiteral("7")});
    const QByteArray rtf = SaveRTFToStream(doc, PageRTFWriteOptions());
    TRVDocument back(TRVStyle::NoteEditorStyle());
    LoadRTFFromStream(back, rtf);
    ASSERT_FALSE(back.Items().isEmpty());
    EXPECT_EQ(back.Items().at(0).Checkpoint.Name, QStringLiteral("top"));
}
