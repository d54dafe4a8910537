/*
 * Runs HTML through the importer and checks the resulting TRVDocument by walking its items. Report
 * fragments are turned into RTF and read back with the RTF reader; other fragments go straight
 * into a document at a QTextCursor, or come in by one of the two clipboard paste calls. An item's
 * StyleNo and ListNo are places in the tables of its own document's Style(), so a check on looks
 * goes through that document. The tests share no state.
 */
#include "ui/richtext/document/html_import.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {

// One report fragment and what the run holding its word must look like. The colour is written as
// QColor::name() gives it, lower-case #rrggbb, because the comparison is between strings.
struct MarkerCase
{
    const char *html;
    const char *word;    // the run looked at
    const char *colour;  // its colour after conversion
    bool struck;
};

class ReportMarkers : public ::testing::TestWithParam<MarkerCase>
{
};

TEST_P(ReportMarkers, ColourAndStrikeOut)
{
    const MarkerCase &mc = GetParam();
    QByteArray rtf;
    ConvertHtmlFragmentToRtf(QString::fromUtf8(mc.html), rtf, QStringLiteral("Tahoma"), 9);
    TRVDocument doc;
    ASSERT_EQ(LoadRTFFromStream(doc, rtf), rvrtfOK) << rtf.constData();
    // Without this flag a conversion that lost the word would pass, because the checks in the loop
    // would not run.
    bool found = false;
    for (const TRVItem &it : doc.Items()) {
        if (!it.Text.contains(QString::fromUtf8(mc.word)))
            continue;
        found = true;
        const TFontInfo &f = doc.Style().TextStyles.at(it.StyleNo);
        EXPECT_EQ(f.Color.name().toStdString(), mc.colour) << mc.html;
        EXPECT_EQ(bool(f.Style & fsStrikeOut), mc.struck) << mc.html;
        EXPECT_EQ(f.FontName, QStringLiteral("Tahoma"));
        EXPECT_EQ(f.Size, 9);
    }
    EXPECT_TRUE(found) << mc.html << " / " << rtf.constData();
}

// What the cases pin down: a done marker greys and strikes the text, and a colour set in the HTML
// wins over the marker's, except black, which becomes #808080. The dontstrike marker ends the
// striking but leaves the grey. A marker counts when it opens the fragment, so the one after a
// blank does nothing, and of two in a row the first, overdue, decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportMarkers,
    ::testing::Values(
        MarkerCase{"<!--done-->plain text", "plain", "#808080", true},
        MarkerCase{"<!--done-->x <span style=\"color:#00ff00\">green</span>", "green", "#00ff00", true},
        MarkerCase{"<!--done-->x <span style=\"color:#000000\">black</span>", "black", "#808080", true},
        MarkerCase{"<!--done--><p>a</p><!--dontstrike--><p>later</p>", "later", "#808080", false},
        MarkerCase{"<!--overdue-->due", "due", "#ff0000", false},
        MarkerCase{"<!--overdue-->x <span style=\"color:#0000ff\">blue</span>", "blue", "#0000ff", false},
        MarkerCase{" <!--done-->late marker", "late", "#000000", false},
        MarkerCase{"<!--overdue--><!--done-->both", "both", "#ff0000", false},
        MarkerCase{"<p>no marker</p><!--dontstrike-->", "no marker", "#000000", false}));

TEST(HTMLImport, ReportConversionDropsTabComments)
{
    QByteArray rtf;
    // In this conversion the Tab comment leaves nothing behind; inserted into an editor the same
    // comment becomes a tab character, as the next test shows.
    ConvertHtmlFragmentToRtf(QStringLiteral("a<!--Tab-->b"), rtf, {}, 0);
    TRVDocument doc;
    LoadRTFFromStream(doc, rtf);
    EXPECT_EQ(doc.SaveText(), QStringLiteral("ab"));
    QByteArray empty;
    ConvertHtmlFragmentToRtf(QString(), empty, {}, 0);
    // No HTML gives no bytes at all, not an RTF shell around an empty page.
    EXPECT_TRUE(empty.isEmpty());
}

TEST(HTMLImport, InsertIntoEditor)
{
    // Block content brings its own paragraph breaks: two paragraphs get one break between them,
    // while a table gets one before and after it as well as between its cells. With fragment marks
    // in the HTML, the text outside them is left out.
    const struct
    {
        const char *html;
        const char *text; // the editor's plain text after inserting into "[]" between the brackets
    } cases[] = {
        {"a<!--Tab-->b", "[a\tb]"},
        {"<p>before<!--StartFragment-->mid<!--EndFragment-->after</p>", "[mid]"},
        {"", "[]"},
        {"<p>one</p><p>two</p>", "[one\r\ntwo]"},
        {"<table><tr><td>c1</td><td>c2</td></tr></table>", "[\r\nc1\r\nc2\r\n]"},
    };
    for (const auto &tc : cases) {
        TRVDocument editor(TRVStyle::NoteEditorStyle());
        editor.AddText(QStringLiteral("[]"), 0);
        QTextCursor c(editor.Document());
        c.setPosition(1);
        InsertHTMLIntoEditor(editor, c, QString::fromUtf8(tc.html), true, false);
        EXPECT_EQ(editor.SaveText().toStdString(), QString::fromUtf8(tc.text).toStdString()) << tc.html;
        if (editor.SaveText() == QLatin1String("[]"))
            continue; // nothing inserted, so nothing to undo
        // One undo has to take back the whole insertion, however many runs and blocks it made.
        editor.Document()->undo();
        EXPECT_EQ(editor.SaveText(), QStringLiteral("[]")) << tc.html;
    }
}

TEST(HTMLImport, LinksTakeTagsAndEditorDefaults)
{
    TRVDocument editor(TRVStyle::NoteEditorStyle());
    QTextCursor c(editor.Document());
    InsertHTMLIntoEditor(editor, c, QStringLiteral("plain <a href=\"https://example.org/x\">site</a>"), true, false);
    const QList<TRVItem> items = editor.Items();
    ASSERT_EQ(items.size(), 2);
    const TFontInfo &plain = editor.Style().TextStyles.at(items.at(0).StyleNo);
    EXPECT_EQ(plain.FontName, QStringLiteral("Arial"));
    EXPECT_EQ(plain.Size, 12);
    EXPECT_EQ(plain.Color, QColor(0x66, 0x66, 0x66)); // the editor's colour
    const TFontInfo &link = editor.Style().TextStyles.at(items.at(1).StyleNo);
    EXPECT_TRUE(link.Jump);
    EXPECT_EQ(items.at(1).Tag, QStringLiteral("https://example.org/x"));
}

TEST(HTMLImport, PicturesOnlyThroughTheCallback)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    const QString html = QStringLiteral("<img src=\"file:///etc/hostname\"><img src=\"https://img.example/a.png\">");
    TRVDocument blocked;
    QTextCursor c(blocked.Document());
    InsertHTMLIntoEditor(blocked, c, html + QStringLiteral("x"), false, false);
    for (const TRVItem &it : blocked.Items())
        EXPECT_NE(it.Kind, rvikPicture);

    QStringList asked;
    // The importer asks here for a picture's bytes. Returning false refuses the picture; before
    // returning true the callback fills data and format. The address is noted before the decision,
    // so the refused one can be checked too.
    const TImportPicture allowRemote = [&](const QUrl &url, QByteArray &data, QByteArray &format) {
        asked.append(url.toString());
        if (url.scheme() != QLatin1String("https"))
            return false;
        data = png;
        format = "png";
        return true;
    };
    TRVDocument allowed;
    QTextCursor a(allowed.Document());
    InsertHTMLIntoEditor(allowed, a, html, false, false, allowRemote);
    int pictures = 0;
    for (const TRVItem &it : allowed.Items())
        pictures += it.Kind == rvikPicture;
    EXPECT_EQ(pictures, 1);
    EXPECT_TRUE(asked.contains(QStringLiteral("file:///etc/hostname")));
    EXPECT_TRUE(asked.contains(QStringLiteral("https://img.example/a.png")));
    EXPECT_TRUE(SaveRTFToStream(allowed).contains("\\pngblip"));
}

TEST(HTMLImport, ClipboardPasteBothWays)
{
    for (bool asRtf : {true, false}) {
        TRVDocument editor;
        editor.AddText(QStringLiteral("<>"), 0);
        QTextCursor c(editor.Document());
        c.setPosition(1);
        const QString html = QStringLiteral("<b>bold</b> and <i>italic</i>");
        if (asRtf)
            PasteClipboardHTMLAsRTF(editor, c, html);
        else
            PasteClipboardHTMLAsRVF(editor, c, html);
        EXPECT_EQ(editor.SaveText(), QStringLiteral("<bold and italic>"));
        bool bold = false;
        // The match is on the whole text, so the flag also stays false when the bold word was
        // joined to its neighbours.
        for (const TRVItem &it : editor.Items())
            if (it.Text == QLatin1String("bold"))
                bold = editor.Style().TextStyles.at(it.StyleNo).Style & fsBold;
        EXPECT_TRUE(bold) << asRtf;
    }
}

TEST(HTMLImport, ListsBecomeListStyles)
{
    TRVDocument editor;
    QTextCursor c(editor.Document());
    InsertHTMLIntoEditor(editor, c, QStringLiteral("<ol><li>one</li><li>two</li></ol><ul><li>dot</li></ul><p>plain</p>"),
                         false, false);
    QStringList marks;
    // One mark for each paragraph, taken from its first item: the list type of its level, or a
    // dash outside lists.
    for (const TRVItem &it : editor.Items())
        if (it.NewPara)
            marks.append(it.ListNo < 0 ? QStringLiteral("-")
                                       : QString::number(editor.Style().ListStyles.at(it.ListNo).Levels.at(it.ListLevel).ListType));
    EXPECT_EQ(marks, (QStringList{QString::number(rvlstDecimal), QString::number(rvlstDecimal),
                                  QString::number(rvlstBullet), QStringLiteral("-")}));
    // And they survive our RTF.
    TRVDocument back;
    LoadRTFFromStream(back, SaveRTFToStream(editor));
    EXPECT_EQ(back.Items().at(1).ListNo, back.Items().at(0).ListNo);
    // Equality alone would also hold if both items had lost their list and carried the same
    // negative number.
    EXPECT_GE(back.Items().at(1).ListNo, 0);
}

TEST(HTMLImport, NormalizeJoinsRunsOfOneStyle)
{
    TRVDocument doc;
    QTextCursor c(doc.Document());
    doc.InsertText(c, QStringLiteral("ab"), 0);
    QTextCharFormat odd = doc.CharFormat(0);
    // The extra property makes the two formats differ, so Qt keeps two fragments though both have
    // style 0. Normalizing must bring them back to one.
    odd.setProperty(QTextFormat::UserProperty + 99, 1); // something an import left behind
    c.insertText(QStringLiteral("cd"), odd);
    ASSERT_EQ(doc.Items().size(), 2);
    NormalizeImportedDocument(doc);
    ASSERT_EQ(doc.Items().size(), 1);
    EXPECT_EQ(doc.Items().at(0).Text, QStringLiteral("abcd"));
}

} // namespace
