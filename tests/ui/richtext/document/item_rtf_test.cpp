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

// A 12 x 12 check-box picture as the RTF writer must store it: a 40-byte bitmap header, then BGRA
// pixels from the bottom row up. Rows read from the top: 'o' the ring, '.' white, 'X' black.
QByteArray expectedDib(const char *const (&Rows)[12], const QByteArray &Ring)
{
    QByteArray dib;
    const auto put32 = [&dib](quint32 v) {
        for (int i = 0; i < 4; ++i)
            dib += char((v >> (8 * i)) & 0xFF);
    };
    put32(40);
    put32(12);
    put32(12);
    dib += QByteArray::fromHex("01002000"); // one plane, 32 bits
    put32(0);                               // no compression
    put32(576);
    for (int i = 0; i < 4; ++i)
        put32(0);
    for (int row = 11; row >= 0; --row) {
        EXPECT_EQ(qstrlen(Rows[row]), 12u) << row;
        for (int col = 0; col < 12; ++col) {
            const char c = Rows[row][col];
            dib += c == 'o' ? Ring : QByteArray::fromHex(c == 'X' ? "000000" : "FFFFFF");
            dib += char(0xFF);
        }
    }
    return dib;
}

} // namespace

// The two check-box pictures are fixed bytes: every byte of the picture and of its RTF text.
TEST(CheckBoxPictures, GoldenBytes)
{
    const char *const unchecked[12] = {
        "oooooooooooo", "o..........o", "o..........o", "o..........o", "o..........o", "o..........o",
        "o..........o", "o..........o", "o..........o", "o..........o", "o..........o", "oooooooooooo",
    };
    const char *const checked[12] = {
        "oooooooooooo", "o..........o", "o........X.o", "o.......XX.o", "o......XXX.o", "o.X...XXX..o",
        "o.XX.XXX...o", "o.XXXXX....o", "o..XXX.....o", "o...X......o", "o..........o", "oooooooooooo",
    };
    const struct
    {
        bool Checked;
        QByteArray Dib;
    } cases[] = {{false, expectedDib(unchecked, QByteArray::fromHex("1B1B1B"))},
                 {true, expectedDib(checked, QByteArray::fromHex("373A3A"))}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.Checked);
        ASSERT_EQ(k.Dib.size(), 40 + 576);
        EXPECT_EQ(CheckBoxDib(k.Checked).toHex().toStdString(), k.Dib.toHex().toStdString());
        EXPECT_EQ(CheckBoxPictureRTF(k.Checked).toStdString(),
                  ("{\\plain \\pict\\dibitmap0\\wbmwidthbytes48\\picw12\\pich12\\picwgoal180\\pichgoal180 " +
                   k.Dib.toHex().toUpper() + '}')
                      .toStdString());
    }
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
