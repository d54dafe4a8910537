// The sync's link handling on our RTF reader and writer: item links written with blanks, web links
// untouched, tags equal to targets after reading, check boxes written as their pictures.

#include "ui/richtext/document/hyperlink_converter.h"

#include "tests/mail/mime/print_qstring.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_style.h"

#include <gtest/gtest.h>

#include <QTextCursor>

namespace {

TEST(HyperlinkConverter, ItemLinksLoseTheirEscapedBlanksOnly)
{
    const struct
    {
        const char *tag, *written;
    } cases[] = {
        {"qrvl://note/7?name=My%20Note", "qrvl://note/7?name=My Note"},
        {"QRVL://task/3?name=a%20b%20c", "QRVL://task/3?name=a b c"},
        {"https://a.example/My%20Page", "https://a.example/My%20Page"},
        {"mailto:jo@example.org?subject=a%20b", "mailto:jo@example.org?subject=a%20b"},
        {"qrvl:/not/an%20item", "qrvl:/not/an%20item"},
    };
    for (const auto &c : cases) {
        TRVDocument doc(TRVStyle::NoteEditorStyle());
        doc.AddText(QStringLiteral("link"), 4, QString::fromLatin1(c.tag));
        const QByteArray rtf = SaveRTFToStream(doc, THyperlinkConverter::WriteOptions());
        EXPECT_TRUE(rtf.contains("HYPERLINK \"" + QByteArray(c.written) + "\"")) << c.tag << "\n" << rtf.constData();
        // Read back, each link's tag is its target as written.
        TRVDocument back(TRVStyle::NoteEditorStyle());
        ASSERT_EQ(LoadRTFFromStream(back, rtf, THyperlinkConverter::ReadOptions()), rvrtfOK);
        QString tag;
        for (const TRVItem &item : back.Items())
            if (item.Text == u"link")
                tag = item.Tag;
        // The tag is compared with the written form, not the one put in: the first item link comes
        // back as My Note, with a plain blank.
        EXPECT_EQ(tag, QString::fromLatin1(c.written)) << c.tag;
    }
}

// The hook is tried on each item by itself, then through a full write. It must return true for
// check boxes alone, since true means that its bytes stand in for the item.
TEST(HyperlinkConverter, CheckBoxesBecomePictures)
{
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    QTextCursor cursor(doc.Document());
    doc.InsertCheckBox(cursor, true);
    doc.InsertText(cursor, QStringLiteral(" done "), 0);
    doc.InsertCheckBox(cursor, false);
    int boxes = 0;
    for (const TRVItem &item : doc.Items()) {
        QByteArray out;
        const bool written = THyperlinkConverter::SaveItemToFile(doc, item, out);
        EXPECT_EQ(written, item.Kind == rvikCheckBox) << item.Text.toStdString();
        if (item.Kind == rvikCheckBox) {
            // The checked box was inserted first, so it is the one met while boxes is still 0.
            EXPECT_EQ(out, CheckBoxPictureRTF(boxes == 0));
            ++boxes;
        }
    }
    EXPECT_EQ(boxes, 2);
    const QByteArray rtf = SaveRTFToStream(doc, THyperlinkConverter::WriteOptions());
    EXPECT_TRUE(rtf.contains(CheckBoxPictureRTF(true)));
    EXPECT_TRUE(rtf.contains(CheckBoxPictureRTF(false)));
}

} // namespace
