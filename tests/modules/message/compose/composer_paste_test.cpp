// What enters the composer's HTML body, offscreen on the real browser engine and a clipboard the
// test fills: pasted files, bitmaps and HTML, pictures by the 96 % rule, quotes, tables, links,
// find, the drop panels and the picture resizing handles.

#include "app/widgets/font_families.h"
#include "tests/modules/message/compose/composer_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/ui/common/modal_helper.h"

#include "app/core/language.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "modules/message/core/insert_logic.h"
#include "modules/message/html_edit_commands.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/input_text_dialog.h"
#include "ui/richtext/dialogs/date_format_dialog.h"
#include "ui/richtext/dialogs/drop_form.h"
#include "ui/richtext/dialogs/symbol_dialog.h"
#include "ui/richtext/dialogs/hyperlink_dialog.h"
#include "ui/richtext/dialogs/table_dialogs.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/html/web_browser.h"

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFontComboBox>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace composertest {
namespace {

// Drives a live composer window through its paste, insert, find, drop and resize paths and checks
// the result in the body's HTML source and in the message's attachment list. A test usually opens
// a form, places the caret by a text offset, fills the clipboard or arms a handler for the coming
// dialog, and then triggers the command. The engine applies edits in its own time, so the helpers
// either wait until it is idle or poll the source until a pattern matches. The clipboard, the drag
// source id and the default text format are shared by the whole process, so a test sets them
// before the step that reads them.
class ComposerPasteTest : public ComposerTest
{
protected:
    // Both values outlive a single test: DropPanels ends with the drag source id set to its own
    // message, and a left-over bitmap or file list would be there for the next test's paste. They
    // are reset before the base class takes its own part down.
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        AttachmentDragSourceID = 0;
        ComposerTest::TearDown();
    }
    // A new HTML message, shown and active, its body Body with the caret in the editor.
    TMessageEditForm *openWith(const QString &Body)
    {
        TMessageEditForm *form = open(0, 0, memNew);
        // The ASSERT macros return without a value, so they cannot be used in a function that
        // returns a pointer. The failure is recorded here and null goes back, which the tests then
        // check with ASSERT_NE.
        if (!form) {
            ADD_FAILURE() << "no composer";
            return nullptr;
        }
        EXPECT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
        EXPECT_FALSE(form->FPlainText);
        form->activateWindow();
        // The keyboard focus goes to a widget only while its window is the active one, so this
        // wait has to come before setFocus, or the wait for the editor's focus below would run
        // out.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        form->HTMLEd->SetSource(QStringLiteral("<html><head></head><body>") + Body +
                                QStringLiteral("</body></html>"));
        // The new document must have settled before the focus and any selection are set; offsets
        // given by the tests refer to the text of this body, not of the one before it.
        idle(form);
        form->HTMLEd->setFocus();
        EXPECT_TRUE(qrvltest::waitUntil([form] { return form->HTMLEditorFocused(); }));
        return form;
    }
    static void idle(TMessageEditForm *Form)
    {
        // The flag lives on the heap and the callback holds its own reference, because the
        // callback may still arrive after the wait has timed out and this function has returned.
        auto done = std::make_shared<bool>(false);
        Form->HTMLEd->WhenIdle([done] { *done = true; });
        // ASSERT leaves only this function. A caller goes on after a timeout, with the failure
        // already recorded.
        ASSERT_TRUE(qrvltest::waitUntil([done] { return *done; }));
    }
    static QString source(TMessageEditForm *Form)
    {
        // Reading before the engine is idle could give the HTML from before the last edit.
        idle(Form);
        return editorSource(Form);
    }
    // Waits until the body's source matches; the last source read.
    static bool sourceMatches(TMessageEditForm *Form, const QRegularExpression &Pattern,
                              QString *Last = nullptr)
    {
        QString html;
        // One read is not enough, because a command may return before its change is in the
        // document. Every round reads the source afresh, so on success Last holds the very text
        // that matched and later checks look at the same state; on a timeout it holds the text to
        // print.
        const bool found = qrvltest::waitUntil([&] {
            html = source(Form);
            return Pattern.match(html).hasMatch();
        });
        if (Last)
            *Last = html;
        return found;
    }
    static QVariant helper(TMessageEditForm *Form, const QString &Name, const QVariantList &Args = {})
    {
        // Held by shared pointers for the same reason as in idle: an answer that comes late must
        // not write into a stack frame that is gone.
        auto value = std::make_shared<QVariant>();
        auto done = std::make_shared<bool>(false);
        // A failed call gives an invalid QVariant. Its toMap, toList and toInt give empty or zero
        // values, so a polling test simply sees no match yet and asks again.
        Form->HTMLEd->CallHelper(Name, Args, [value, done](bool Ok, const QVariant &Value) {
            *value = Ok ? Value : QVariant();
            *done = true;
        });
        EXPECT_TRUE(qrvltest::waitUntil([done] { return *done; }));
        return *value;
    }
    // Selects by offsets into the body's text; equal values place the caret without selecting
    // anything. Waiting afterwards makes sure that the next command works on this selection.
    static void select(TMessageEditForm *Form, int Start, int End)
    {
        Form->HTMLEd->SetSel(Start, End);
        idle(Form);
    }
    static QString pngFile(const QTemporaryDir &Dir, const QString &Name, int Width, int Height)
    {
        // A QImage made from a size alone has undefined pixels, so it is filled before it is
        // saved.
        QImage image(Width, Height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = Dir.filePath(Name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // A bitmap alone on the clipboard (with Text beside it when given).
    static void putBitmap(int Width, int Height, const QString &Text = QString())
    {
        QImage shot(Width, Height, QImage::Format_RGB32);
        shot.fill(Qt::red);
        auto *data = new QMimeData;
        data->setImageData(shot);
        if (!Text.isEmpty())
            data->setText(Text);
        // The clipboard takes ownership of the data object, which is why it is allocated with new
        // and not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
    }
    static QByteArray pngBytes(int Width, int Height)
    {
        QImage image(Width, Height, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray png;
        // The buffer writes straight into png and keeps a pointer to it, so the array is declared
        // first and outlives the buffer.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, "PNG"));
        return png;
    }
    static QString textFile(const QTemporaryDir &Dir, const QString &Name, const QByteArray &Data)
    {
        const QString path = Dir.filePath(Name);
        QFile file(path);
        // The file is flushed and closed when the QFile goes out of scope at the return, so the
        // data is on disk by the time the caller has the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Data);
        return path;
    }
    static std::unique_ptr<QMimeData> filesData(const QStringList &Files)
    {
        // Returned as a unique_ptr because its users differ: the clipboard takes the object over
        // through release(), while drag and drop events only borrow a pointer and the test must
        // keep the object alive.
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString &file : Files)
            urls << QUrl::fromLocalFile(file);
        data->setUrls(urls);
        return data;
    }
    static QAction *command(TMessageEditForm *Form, const char *Name)
    {
        // The expectation does not stop the test, so a missing command is reported by name and
        // null is returned.
        auto *found = Form->findChild<QAction *>(QLatin1String(Name));
        EXPECT_NE(found, nullptr) << Name;
        return found;
    }
    static TDropForm *panel(TMessageEditForm *Form, const char *Name)
    {
        // Gives null both when no child has this object name and when the child is of another
        // type; dynamic_cast accepts a null pointer.
        return dynamic_cast<TDropForm *>(Form->BodyPan->findChild<QWidget *>(QLatin1String(Name)));
    }
};

// A file list on the clipboard: the picture goes into the text as a part of the message (never by
// its path), the document joins the attachments.
TEST_F(ComposerPasteTest, PastedFilesPutPicturesInlineAndAttachTheRest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = pngFile(dir, QStringLiteral("dot.png"), 40, 20);
    const QString document = textFile(dir, QStringLiteral("report.pdf"), "%PDF-1.4 a report");
    TMessageEditForm *form = openWith(QStringLiteral("<p>Here:</p>"));
    ASSERT_NE(form, nullptr);
    // Offset 5 is the end of "Here:", so the picture lands behind the colon.
    select(form, 5, 5);
    QGuiApplication::clipboard()->setMimeData(filesData({picture, document}).release());
    QAction *paste = command(form, "Paste");
    ASSERT_NE(paste, nullptr);
    paste->trigger();

    // Checked without waiting: both attachments must be there when the command returns, even
    // though the body may still be changing.
    ASSERT_EQ(form->Attachments().Count(), 2);
    // The test does not fix the order of the two attachments. The one with a content id is taken
    // for the picture; if the first has none, the picture is expected second.
    const bool pictureFirst = !form->Attachments().Get(0)->CID().isEmpty();
    const TAttachment *inlined = form->Attachments().Get(pictureFirst ? 0 : 1);
    const TAttachment *attached = form->Attachments().Get(pictureFirst ? 1 : 0);
    EXPECT_EQ(inlined->FileName(), "dot.png");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^cid:[0-9A-F]{16}$")).match(inlined->CID()).hasMatch())
        << inlined->CID().toStdString();
    // QFileInfo drops any directory, so the check holds whether the attachment's name carries the
    // full path or just the file name.
    EXPECT_EQ(QFileInfo(attached->FileName()).fileName(), "report.pdf");
    EXPECT_TRUE(attached->CID().isEmpty());
    QString html;
    EXPECT_TRUE(sourceMatches(
        form, QRegularExpression(QStringLiteral("<img [^>]*src=\"") + inlined->CID() + u'"'), &html))
        << html.toStdString();
    // The temporary directory must not appear in the message: a recipient could not open such a
    // path, and it would tell them about the sender's disk.
    EXPECT_FALSE(html.contains(dir.path())) << html.toStdString();
    EXPECT_TRUE(form->FModified);
}

// A screenshot (a bitmap, no text) becomes a JPEG part named by 16 hexadecimal digits and is shown
// through its "cid:" address; with text beside the bitmap the engine's own paste runs and nothing
// is attached.
TEST_F(ComposerPasteTest, PastedBitmapBecomesAJpegPartUnlessTextComesWithIt)
{
    TMessageEditForm *form = openWith(QStringLiteral("<p>Shot:</p>"));
    ASSERT_NE(form, nullptr);
    select(form, 5, 5);
    putBitmap(30, 10);
    // Called directly instead of through the Paste action, so this test covers the paste routine
    // by itself; CtrlVOverTheBodyRunsTheWindowsPaste covers the way to it from the keyboard.
    PasteIntoHTMLEditor(*form->HTMLEd, form->AttachmFrame);

    ASSERT_EQ(form->Attachments().Count(), 1);
    const TAttachment *part = form->Attachments().Get(0);
    // The 16 digits are captured because the file name and the content id must share them: a part
    // named by some digits plus ".jpg" has the same digits after "cid:".
    const QRegularExpressionMatch name =
        QRegularExpression(QStringLiteral("^([0-9A-F]{16})\\.jpg$")).match(part->FileName());
    ASSERT_TRUE(name.hasMatch()) << part->FileName().toStdString();
    EXPECT_EQ(part->CID(), QStringLiteral("cid:") + name.captured(1));
    // A JPEG stream starts with the bytes FF D8, so this tells the encoding from the data and not
    // from the file extension.
    EXPECT_TRUE(AttachmentData(*const_cast<TAttachment *>(part)).startsWith("\xFF\xD8")) << "not a JPEG";
    EXPECT_TRUE(
        sourceMatches(form, QRegularExpression(QStringLiteral("src=\"cid:") + name.captured(1) + u'"')));

    // The same bitmap now comes with text. Which of the two formats gets pasted is left open by
    // the pattern below, which takes either the words or an embedded image; what counts is that
    // the number of attachments stays at 1.
    putBitmap(30, 10, QStringLiteral("caption words"));
    PasteIntoHTMLEditor(*form->HTMLEd, form->AttachmFrame);
    QString html;
    EXPECT_TRUE(sourceMatches(form, QRegularExpression(QStringLiteral("caption words|data:image")), &html))
        << html.toStdString();
    EXPECT_EQ(form->Attachments().Count(), 1);
}

// HTML on the clipboard goes in as its fragment, the caret after it.
TEST_F(ComposerPasteTest, PastedHtmlKeepsItsMarkup)
{
    TMessageEditForm *form = openWith(QStringLiteral("<p>start end</p>"));
    ASSERT_NE(form, nullptr);
    // Offset 6 lies behind the blank of "start end", right before "end".
    select(form, 6, 6);
    auto *data = new QMimeData;
    data->setHtml(QStringLiteral("<b>bold</b> words "));
    // The plain text is offered as well, as programs usually do. Had it been chosen over the HTML,
    // the bold tag in the pattern would be missing.
    data->setText(QStringLiteral("bold words"));
    QGuiApplication::clipboard()->setMimeData(data);
    PasteIntoHTMLEditor(*form->HTMLEd, form->AttachmFrame);
    QString html;
    // Blanks next to a tag or at the edge of the pasted piece may be written as a plain blank or
    // as &nbsp;, and the last one may be dropped, so the pattern allows for these forms.
    EXPECT_TRUE(sourceMatches(
        form, QRegularExpression(QStringLiteral("start(&nbsp;| )<b>bold</b> words(&nbsp;| )?end")), &html))
        << html.toStdString();
    EXPECT_EQ(form->Attachments().Count(), 0);
    // The caret was at 6 and "bold words" has 10 characters, which gives 16. The blank that ends
    // the fragment is not counted.
    EXPECT_EQ(form->HTMLEd->SelStart(), 16);
}

// A picture as wide as 96 % of the editor (rounded down) is written 96 % wide; one pixel less keeps
// its own width.
TEST_F(ComposerPasteTest, PicturesAsWideAsTheEditorGetNinetySixPercent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TMessageEditForm *form = openWith(QStringLiteral("<p>x</p>"));
    ASSERT_NE(form, nullptr);
    // The cast cuts off the fraction: an editor 610 pixels wide gives 585.6 and so a limit of 585.
    // The wide picture then has 585 pixels and the narrow one 584, one on each side of the rule.
    const int limit = int(0.96 * form->HTMLEd->width());
    const QString wide = pngFile(dir, QStringLiteral("wide.png"), limit, 4);
    const QString narrow = pngFile(dir, QStringLiteral("narrow.png"), limit - 1, 4);
    select(form, 1, 1);
    // Three files go in but two attachments come out: the text file is no picture and is passed
    // over.
    form->InsertPictureFiles({wide, narrow, textFile(dir, QStringLiteral("notes.txt"), "no picture")});
    ASSERT_EQ(form->Attachments().Count(), 2);
    QString html;
    // The attachments follow the order of the file list, so the first belongs to the wide picture
    // and the second to the narrow one.
    const QString wideCid = form->Attachments().Get(0)->CID(), narrowCid = form->Attachments().Get(1)->CID();
    // Waiting for the second picture's id means that both are in the source read here, and the
    // tags can be compared from this one text.
    ASSERT_TRUE(sourceMatches(form, QRegularExpression(narrowCid), &html));
    const QRegularExpression image(QStringLiteral("<img [^>]*>"));
    QStringList images;
    for (auto it = image.globalMatch(html); it.hasNext();)
        images << it.next().captured();
    ASSERT_EQ(images.size(), 2) << html.toStdString();
    EXPECT_TRUE(images[0].contains(wideCid) && images[0].contains(QStringLiteral("width=\"96%\"")))
        << images[0].toStdString();
    // The narrow picture's tag must not mention a width at all, neither in per cent nor in pixels.
    EXPECT_TRUE(images[1].contains(narrowCid) && !images[1].contains(QStringLiteral("width")))
        << images[1].toStdString();
}

// Paste as quote: each plain line with ">" and CR LF in the plain body; in the HTML body the
// clipboard's HTML (or its text, as text) inside the quote bar.
TEST_F(ComposerPasteTest, PasteAsQuote)
{
    // Set before the composer opens, since the new message takes its format from this setting; the
    // check of FPlainText below confirms it.
    Settings::Mail.DefTextFormat = true;
    TMessageEditForm *plain = open(0, 0, memNew);
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([plain] { return plain->FSetupDone; }));
    ASSERT_TRUE(plain->FPlainText);
    plain->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(plain));
    // Emptied so that the whole body can be compared with the quote alone.
    plain->TextEd->setPlainText(QString());
    plain->TextEd->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([plain] { return plain->TextEd->hasFocus(); }));
    // The text has no line break at its end, yet the expected body closes its last line with CR LF
    // too: two lines in, two complete quoted lines out.
    QGuiApplication::clipboard()->setText(QStringLiteral("a\nb"));
    QAction *quote = command(plain, "PasteAsQuote");
    ASSERT_NE(quote, nullptr);
    quote->trigger();
    EXPECT_EQ(plain->GetPlainBody(), QStringLiteral("> a\r\n> b\r\n"));

    // The next new message has to be HTML again. The plain composer stays open beside it.
    Settings::Mail.DefTextFormat = false;
    TMessageEditForm *form = openWith(QStringLiteral("<p>x</p>"));
    ASSERT_NE(form, nullptr);
    select(form, 1, 1);
    auto *data = new QMimeData;
    data->setHtml(QStringLiteral("<i>quoted</i> part"));
    QGuiApplication::clipboard()->setMimeData(data);
    command(form, "PasteAsQuote")->trigger();
    QString html;
    // The dot has to match line breaks as well, because the engine may break lines between the
    // quote's tag and the quoted text; the letter case of tags and styles is left open too.
    EXPECT_TRUE(sourceMatches(
        form,
        QRegularExpression(QStringLiteral("<blockquote [^>]*border-left[^>]*>.*<i>quoted</i> part"),
                           QRegularExpression::CaseInsensitiveOption |
                               QRegularExpression::DotMatchesEverythingOption),
        &html))
        << html.toStdString();

    // The clipboard now holds text only, replacing the HTML from before. The "<" must arrive as
    // &lt;, or the engine would take it for the start of a tag.
    QGuiApplication::clipboard()->setText(QStringLiteral("1 < 2"));
    command(form, "PasteAsQuote")->trigger();
    EXPECT_TRUE(sourceMatches(form, QRegularExpression(QStringLiteral("1 &lt; 2")), &html))
        << html.toStdString();
}

// The table dialog's 2 × 4 at 600 pixels gives a table 600 wide with cells of 150.
TEST_F(ComposerPasteTest, TableOfTwoRowsAndFourColumns)
{
    TMessageEditForm *form = openWith(QStringLiteral("<p>x</p>"));
    ASSERT_NE(form, nullptr);
    select(form, 1, 1);
    int shown = 0;
    // Armed before the command is triggered, because the modal dialog runs its own event loop
    // inside trigger() and nothing after that call would run until the dialog is closed.
    qrvltest::onNextModal<QDialog>(
        [](QDialog *Modal) {
            // The handler is registered for any QDialog, so the type is checked here. Rejecting an
            // unexpected dialog closes it and lets trigger() return, where otherwise the test
            // would hang.
            auto *Dialog = dynamic_cast<TTableParamDialog *>(Modal);
            if (!Dialog) {
                ADD_FAILURE() << "not the table dialog";
                Modal->reject();
                return;
            }
            Dialog->RowCountUD->setValue(2);
            Dialog->ColCountUD->setValue(4);
            Dialog->WidthUD->setValue(600);
            // Entry 1 of the unit list makes the 600 count as pixels, as the expected width
            // attribute shows.
            Dialog->WidthCB->setCurrentIndex(1);
            qrvltest::saveScreenshot(Dialog, QStringLiteral("composer-insert-table"));
            Dialog->OKBtn->click();
        },
        &shown);
    QAction *table = command(form, "InsTable");
    ASSERT_NE(table, nullptr);
    // Triggering a disabled QAction does nothing, so a wrong state is reported here and not later
    // as a missing dialog.
    ASSERT_TRUE(table->isEnabled());
    table->trigger();
    EXPECT_EQ(shown, 1);
    QString html;
    ASSERT_TRUE(sourceMatches(form, QRegularExpression(QStringLiteral("<table[^>]*width=\"?600\"?")), &html))
        << html.toStdString();
    // 600 pixels over 4 columns give 150 for a cell, and 2 rows of 4 make 8 cells. The quotes
    // around attribute values are optional in these patterns.
    EXPECT_EQ(html.count(QRegularExpression(QStringLiteral("<td width=\"?150\"?>"))), 8)
        << html.toStdString();
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), 2) << html.toStdString();
}

// A selected word becomes a link in one undo step; the dialog on the caret inside a link shows its
// text and address, and an empty address removes the link and keeps the text.
TEST_F(ComposerPasteTest, HyperlinkOnAWordAndRemovedFromALink)
{
    TMessageEditForm *form = openWith(QStringLiteral("<p>one two three</p>"));
    ASSERT_NE(form, nullptr);
    // In "one two three" the word "two" covers the offsets 4 up to 7, the end not included.
    select(form, 4, 7);
    QString shownText;
    int shown = 0;
    qrvltest::onNextModal<THyperlinkDialog>(
        [&shownText](THyperlinkDialog *Dialog) {
            // Read before anything is changed: the dialog must open with the selected word already
            // in its text field.
            shownText = Dialog->TextEd->text();
            Dialog->InternetRB->setChecked(true);
            Dialog->IntLinkEd->setText(QStringLiteral("https://example.org/two"));
            qrvltest::saveScreenshot(Dialog, QStringLiteral("composer-hyperlink"));
            Dialog->OKBtn->click();
        },
        &shown);
    QAction *link = command(form, "InsHyperlink");
    ASSERT_NE(link, nullptr);
    link->trigger();
    // Unlike the table's dialog, this one is waited for, so the test does not depend on it having
    // been closed by the time trigger() returns.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return shown == 1; }));
    EXPECT_EQ(shownText, "two");
    QString html;
    ASSERT_TRUE(sourceMatches(
        form,
        QRegularExpression(QStringLiteral("<p>one <a href=\"https://example.org/two\">two</a> three</p>")),
        &html))
        << html.toStdString();
    // A single undo must bring back the bare paragraph. If the link were made in several steps,
    // part of the change would remain and the pattern or the check for "<a " would fail.
    form->HTMLEd->Undo();
    EXPECT_TRUE(sourceMatches(form, QRegularExpression(QStringLiteral("<p>one two three</p>")), &html))
        << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<a "))) << html.toStdString();

    form->HTMLEd->SetSource(QStringLiteral("<html><body><p>see <a href=\"https://example.org/site\">the "
                                           "<b>big</b> site</a> now</p></body></html>"));
    idle(form);
    select(form, 9, 9); // inside "big"
    QString text, address;
    // The handler writes into locals of this test by reference, so the test waits below until it
    // has run. Text and address are stored before the field is cleared, since afterwards they
    // could not be compared.
    qrvltest::onNextModal<THyperlinkDialog>([&](THyperlinkDialog *Dialog) {
        text = Dialog->TextEd->text();
        address = Dialog->IntLinkEd->text();
        Dialog->IntLinkEd->clear();
        Dialog->OKBtn->click();
    });
    EditHyperlinkInHTMLEditor(*form->HTMLEd);
    // A filled address is the sign that the dialog was shown; if it had opened without the link's
    // address, this wait would fail.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !address.isEmpty(); }));
    EXPECT_EQ(text, "the big site");
    EXPECT_EQ(address, "https://example.org/site");
    // Only the link goes. The bold tag that was inside it stays, so the text is not simply put
    // back as plain characters.
    EXPECT_TRUE(
        sourceMatches(form, QRegularExpression(QStringLiteral("<p>see the <b>big</b> site now</p>")), &html))
        << html.toStdString();
}

// A clicked picture in a DIV becomes the content of the new link; an empty address then removes the
// link around it again.
TEST_F(ComposerPasteTest, HyperlinkOnAPicture)
{
    TMessageEditForm *form = openWith(QStringLiteral("<p>x</p>"));
    ASSERT_NE(form, nullptr);
    // The part joins the message before the HTML that refers to it is set, so that the engine
    // finds the data when it asks for the "cid:" address.
    TAttachment *part = form->Attachments().AddNew();
    part->SetFileName(QStringLiteral("pic.png"));
    part->SetData(pngBytes(60, 30));
    part->SetCID(QStringLiteral("cid:00000000000000E3"));
    form->HTMLEd->SetSource(
        QStringLiteral("<html><body><div><img src=\"cid:00000000000000E3\"></div></body></html>"));
    idle(form);
    QVariantList box;
    // A natural width of 60 shows that the picture has been decoded. Only then is the box taken
    // for the click, because the layout can still move while the picture is loading.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        const QVariantMap info = helper(form, QStringLiteral("pictureInfo"), {0}).toMap();
        box = info.value(QStringLiteral("box")).toList();
        return info.value(QStringLiteral("natural")).toList().value(0).toInt() == 60 && box.size() == 4;
    }));
    QWidget *page = form->HTMLEd->DocumentWidget();
    ASSERT_NE(page, nullptr);
    // The box holds left, top, right and bottom in the page widget's coordinates; the middle of it
    // is sure to hit the picture and not its edge.
    const QPoint centre((box[0].toInt() + box[2].toInt()) / 2, (box[1].toInt() + box[3].toInt()) / 2);
    QTest::mouseClick(page, Qt::LeftButton, {}, centre);
    // A start of -1 tells that a picture and not a stretch of text is selected. The link command
    // is called only after that, as it works on the current selection.
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->HTMLEd->SelStart() == -1; }))
        << "no picture selected";
    qrvltest::onNextModal<THyperlinkDialog>([](THyperlinkDialog *Dialog) {
        Dialog->InternetRB->setChecked(true);
        Dialog->IntLinkEd->setText(QStringLiteral("https://example.org/pic"));
        Dialog->OKBtn->click();
    });
    EditHyperlinkInHTMLEditor(*form->HTMLEd);
    QString html;
    EXPECT_TRUE(sourceMatches(
        form,
        QRegularExpression(QStringLiteral(
            "<div><a href=\"https://example.org/pic\"><img src=\"cid:00000000000000E3\"></a></div>")),
        &html))
        << html.toStdString();
}

// Find asks the text and selects its next place in the body, letter case ignored.
TEST_F(ComposerPasteTest, FindSelectsTheNextPlace)
{
    TMessageEditForm *form = openWith(QStringLiteral("<p>Apple pie</p><p>and apple juice</p>"));
    ASSERT_NE(form, nullptr);
    // With the caret at 1 the first "Apple" begins before it, so the search has to go on to the
    // second paragraph.
    select(form, 1, 1);
    qrvltest::onNextModal<TInputTextDialog>([](TInputTextDialog *Dialog) {
        Dialog->TextEd->setText(QStringLiteral("APPLE"));
        Dialog->OKBtn->click();
    });
    QAction *find = command(form, "Find");
    ASSERT_NE(find, nullptr);
    find->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->HTMLEd->SelLength() == 5; }));
    // "Apple pie" has 9 characters and "and " has 4, so the second place starts at 13. The break
    // between the paragraphs does not count in the HTML body's offsets.
    EXPECT_EQ(form->HTMLEd->SelStart(), 13);
    EXPECT_EQ(form->HTMLEd->SelText(), "apple");

    // The plain body: forward from the caret.
    Settings::Mail.DefTextFormat = true;
    TMessageEditForm *plain = open(0, 0, memNew);
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([plain] { return plain->FSetupDone; }));
    plain->TextEd->setPlainText(QStringLiteral("Apple pie\nand apple juice"));
    QTextCursor caret = plain->TextEd->textCursor();
    // Again just past the start of the first word, so the next place is the one on the second
    // line.
    caret.setPosition(2);
    plain->TextEd->setTextCursor(caret);
    int asked = 0;
    qrvltest::onNextModal<TInputTextDialog>(
        [](TInputTextDialog *Dialog) {
            EXPECT_EQ(Dialog->TextEd->text(), "APPLE"); // the last search is offered again
            Dialog->OKBtn->click();
        },
        &asked);
    // The command is polled until it is enabled, since triggering it earlier would have no effect
    // and no dialog would appear.
    ASSERT_TRUE(qrvltest::waitUntil([plain] { return command(plain, "Find")->isEnabled(); }));
    command(plain, "Find")->trigger();
    EXPECT_EQ(asked, 1);
    // One more than in the HTML body for the same words: here the line break counts as a
    // character, 9 + 1 + 4 = 14.
    EXPECT_EQ(plain->TextEd->textCursor().selectionStart(), 14);
    EXPECT_EQ(plain->TextEd->textCursor().selectedText(), "apple");
}

// Files dragged over the HTML body: two pictures show both panels, a drop on the inline one puts
// them into the text and attaches nothing; a picture with a document shows only the attach panel,
// whose drop leaves the files to the caller; the message's own attachments are refused.
TEST_F(ComposerPasteTest, DropPanels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString one = pngFile(dir, QStringLiteral("one.png"), 20, 10);
    const QString two = pngFile(dir, QStringLiteral("two.gif.png"), 20, 10);
    const QString three = pngFile(dir, QStringLiteral("three.png"), 20, 10);
    const QString plan = textFile(dir, QStringLiteral("plan.pdf"), "%PDF-1.4");
    TMessageEditForm *form = openWith(QStringLiteral("<p>x</p>"));
    ASSERT_NE(form, nullptr);
    // Both panels exist from the start as children of the body pane and are merely shown and
    // hidden, so the pointers stay good for the whole test.
    TDropForm *inlinePanel = panel(form, "DropInline"), *filePanel = panel(form, "DropAsFile");
    ASSERT_TRUE(inlinePanel && filePanel);
    EXPECT_FALSE(inlinePanel->accessibleName().isEmpty());

    // Through the watch on the body's widgets, to the document's window as the drag manager
    // delivers it.
    QWidget *page = form->HTMLEd->DocumentWidget();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->acceptDrops());
    // The drag events keep a plain pointer to this object and do not own it, so it has to live as
    // long as the events that use it.
    const std::unique_ptr<QMimeData> pictures = filesData({one, two});
    const QPoint start = page->rect().center();
    QDragEnterEvent enter(start, Qt::CopyAction, pictures.get(), Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so that an accepted event afterwards can only come from the code that handled
    // it.
    enter.ignore();
    QCoreApplication::sendEvent(page, &enter);
    EXPECT_TRUE(enter.isAccepted());
    ASSERT_TRUE(inlinePanel->isVisible());
    ASSERT_TRUE(filePanel->isVisible());
    EXPECT_LT(inlinePanel->geometry().bottom(), filePanel->geometry().top());
    qrvltest::saveScreenshot(form, QStringLiteral("composer-drop-panels"));

    // EditorDragOver and EditorDrop are given screen positions, while the events sent to the page
    // carry positions within the page.
    const QPoint overInline = inlinePanel->mapToGlobal(inlinePanel->rect().center());
    form->EditorDragOver(overInline);
    EXPECT_TRUE(inlinePanel->Hover());
    // A result of 0 means that the drop has been dealt with here; -1, as for the mixed files
    // below, leaves them to the caller.
    EXPECT_EQ(form->EditorDrop(pictures.get(), overInline), 0);
    EXPECT_FALSE(inlinePanel->isVisible());
    EXPECT_FALSE(filePanel->isVisible());
    // The pictures still count as parts of the message, but each has a content id, which marks it
    // as belonging to the text and not as a separate attachment.
    ASSERT_EQ(form->Attachments().Count(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(form->Attachments().Get(i)->CID().isEmpty());
    EXPECT_TRUE(sourceMatches(form, QRegularExpression(form->Attachments().Get(1)->CID())));

    const std::unique_ptr<QMimeData> mixed = filesData({three, plan});
    form->EditorDragEnter(mixed.get(), page->mapToGlobal(start));
    EXPECT_FALSE(inlinePanel->isVisible());
    ASSERT_TRUE(filePanel->isVisible());
    // The panel only reports the choice. The count stays at 2 because this test calls EditorDrop
    // itself and does nothing with the files after the -1.
    EXPECT_EQ(form->EditorDrop(mixed.get(), filePanel->mapToGlobal(filePanel->rect().center())), -1);
    EXPECT_FALSE(filePanel->isVisible());
    EXPECT_EQ(form->Attachments().Count(), 2);

    // A drop on the body outside the inline panel attaches the files.
    QDropEvent drop(start, Qt::CopyAction, mixed.get(), Qt::NoButton, Qt::NoModifier);
    drop.ignore();
    QCoreApplication::sendEvent(page, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(form->Attachments().Count(), 4);
    EXPECT_TRUE(form->Attachments().Get(3)->CID().isEmpty());

    // From here on the drag counts as coming from this very message. Accepting it would attach the
    // message's own files to it a second time.
    AttachmentDragSourceID = form->Message()->idItem();
    QDragEnterEvent own(start, Qt::CopyAction, pictures.get(), Qt::LeftButton, Qt::NoModifier);
    // The event is reported as handled and yet not accepted: no other code should look at it, and
    // the drag is refused.
    EXPECT_TRUE(form->ComposerDropEvent(&own));
    EXPECT_FALSE(own.isAccepted());
    EXPECT_FALSE(inlinePanel->isVisible());
    EXPECT_FALSE(filePanel->isVisible());
    // The same refusal by way of the body's widget, which is a separate path into the composer.
    QDragEnterEvent ownOverBody(start, Qt::CopyAction, pictures.get(), Qt::LeftButton, Qt::NoModifier);
    ownOverBody.ignore();
    QCoreApplication::sendEvent(page, &ownOverBody);
    EXPECT_FALSE(ownOverBody.isAccepted());
    EXPECT_FALSE(inlinePanel->isVisible());
    EXPECT_EQ(form->Attachments().Count(), 4);
}

// A picture keeps its proportions while its handles are dragged: the width, when it moves, gives
// the height, else the height gives the width; one undo takes the size back, and the handles never
// reach the stored HTML.
TEST_F(ComposerPasteTest, PictureResizingKeepsProportions)
{
    const QByteArray png = pngBytes(400, 200);
    // The picture is 400 by 200, so the width is always twice the height. Pulling "e" by -100
    // gives 300 and from it 150; pulling "s" by 100 gives a height of 300 and from it 600; "se"
    // with no sideways move goes by the height, 200 - 50 = 150, and gets 300.
    const struct
    {
        const char *edge;
        int dx, dy, width, height;
    } cases[] = {
        {"e", -100, 0, 300, 150},
        {"s", 0, 100, 600, 300},
        {"se", 40, 500, 440, 220}, // the width moved first: it leads
        {"se", 0, -50, 300, 150},
    };
    TMessageEditForm *form = openWith(QStringLiteral("<p>x<img src=\"cid:00000000000000C1\">y</p>"));
    ASSERT_NE(form, nullptr);
    TAttachment *part = form->Attachments().AddNew();
    part->SetFileName(QStringLiteral("wide.png"));
    part->SetData(png);
    part->SetCID(QStringLiteral("cid:00000000000000C1"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.edge);
        // Every case starts from a fresh body, so neither the size nor the undo steps of the case
        // before carry over.
        form->HTMLEd->SetSource(
            QStringLiteral("<html><body><p>x<img src=\"cid:00000000000000C1\">y</p></body></html>"));
        idle(form);
        // The picture has loaded (through its part) once the engine knows its natural size.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            const QVariantList natural = helper(form, QStringLiteral("pictureInfo"), {0})
                                             .toMap()
                                             .value(QStringLiteral("natural"))
                                             .toList();
            return natural.size() == 2 && natural[0].toInt() == 400 && natural[1].toInt() == 200;
        }));
        // The arguments are the picture's index in the body, the handle, and the distance in each
        // direction; the answer is the new width and height.
        const QVariantList size =
            helper(form, QStringLiteral("resizePicture"), {0, QLatin1String(c.edge), c.dx, c.dy}).toList();
        ASSERT_EQ(size.size(), 2);
        EXPECT_EQ(size[0].toInt(), c.width);
        EXPECT_EQ(size[1].toInt(), c.height);
        QString html;
        // Besides the helper's answer the stored source must hold the same size, as a style on the
        // picture's tag.
        EXPECT_TRUE(sourceMatches(
            form,
            QRegularExpression(
                QStringLiteral("<img [^>]*style=\"width: %1px; height: %2px;\"").arg(c.width).arg(c.height)),
            &html))
            << html.toStdString();
        // The handles must be on screen at this point, otherwise their absence from the source
        // below would prove nothing.
        EXPECT_TRUE(
            helper(form, QStringLiteral("sizerState")).toMap().value(QStringLiteral("shown")).toBool());
        EXPECT_FALSE(html.contains(QStringLiteral("data-edge"))) << html.toStdString();
        EXPECT_FALSE(html.contains(QStringLiteral("data-qrvl"))) << html.toStdString();
        form->HTMLEd->Undo();
        // The tag has to close right after the address, so a style left behind by the undo would
        // keep this from matching.
        EXPECT_TRUE(sourceMatches(
            form, QRegularExpression(QStringLiteral("<img src=\"cid:00000000000000C1\">")), &html))
            << html.toStdString();
    }
}

// Ctrl+V over the HTML body runs the window's paste (the engine would paste a bitmap its own way).
TEST_F(ComposerPasteTest, CtrlVOverTheBodyRunsTheWindowsPaste)
{
    TMessageEditForm *form = openWith(QStringLiteral("<p>x</p>"));
    ASSERT_NE(form, nullptr);
    select(form, 1, 1);
    putBitmap(12, 8);
    QWidget *page = form->HTMLEd->DocumentWidget();
    ASSERT_NE(page, nullptr);
    // The key goes to the engine's own widget, where a user's key press arrives, and not to the
    // form. The composer has to catch it there before the engine handles it.
    QTest::keyClick(page, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->Attachments().Count() == 1; }));
    // The JPEG name marks the composer's own bitmap paste, the same as in
    // PastedBitmapBecomesAJpegPartUnlessTextComesWithIt.
    EXPECT_TRUE(form->Attachments().Get(0)->FileName().endsWith(QStringLiteral(".jpg")));
    EXPECT_TRUE(sourceMatches(
        form, QRegularExpression(QStringLiteral("src=\"") + form->Attachments().Get(0)->CID())));
}

// The commands' enabled states follow the focused control and the clipboard; the insert commands
// of the HTML body are hidden in a plain-text message.
TEST_F(ComposerPasteTest, EditStatesFollowFocusAndClipboard)
{
    TMessageEditForm *form = openWith(QStringLiteral("<p>some words</p>"));
    ASSERT_NE(form, nullptr);
    // Refreshes the states and then writes one digit for each name in the given order, 1 for
    // enabled, so a whole set can be compared as one string.
    const auto states = [form](std::initializer_list<const char *> Names) {
        form->UpdateEditStates();
        QString result;
        for (const char *name : Names)
            result += command(form, name)->isEnabled() ? u'1' : u'0';
        return result;
    };
    // Captions by tag, except paste as quote, whose tag's text is another command's.
    for (const char *name : {"Undo", "Paste", "PastePlain", "InsTable", "InsDateTimeDialog", "Find"})
        EXPECT_EQ(command(form, name)->text(), LangText(-Tag(command(form, name)))) << name;
    EXPECT_EQ(Tag(command(form, "PasteAsQuote")), -499);
    EXPECT_EQ(command(form, "PasteAsQuote")->text(), LangText(6269));
    const auto names = {"Cut", "Copy", "Paste", "PastePlain", "PasteAsQuote", "SelectAll", "InsTable"};
    // Selects "some", so that with text on the clipboard every command in the list has something
    // to work on.
    select(form, 0, 4);
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    EXPECT_EQ(states(names), "1111111");
    QGuiApplication::clipboard()->clear();
    select(form, 2, 2);
    // With a bare caret there is nothing to cut or copy, and with an empty clipboard nothing to
    // paste; SelectAll and InsTable need neither.
    EXPECT_EQ(states(names), "0000011");
    // A bitmap without text is enough to enable Paste.
    putBitmap(4, 4);
    EXPECT_EQ(states({"Paste"}), "1");

    // The subject box has the focus: its own edit states count, the body's paste variants are off.
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    form->SetSubject(QStringLiteral("Lunch"));
    form->SubjectCB->lineEdit()->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->SubjectCB->lineEdit()->hasFocus(); }));
    form->SubjectCB->lineEdit()->selectAll();
    // Cut, Copy and Paste now go by the subject's selected text and the clipboard. PastePlain and
    // PasteAsQuote are off despite the text on the clipboard, while SelectAll and InsTable stay
    // on.
    EXPECT_EQ(states(names), "1110011");

    Settings::Mail.DefTextFormat = true;
    TMessageEditForm *plain = open(0, 0, memNew);
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([plain] { return plain->FSetupDone; }));
    plain->UpdateEditStates();
    for (const char *name : {"InsTable", "InsImage", "InsHyperlink", "InsSymbol"})
        EXPECT_FALSE(command(plain, name)->isVisible()) << name;
    EXPECT_TRUE(command(plain, "Find")->isEnabled());
}

// Files dropped on the plain body are attached; only the attach panel shows over it.
TEST_F(ComposerPasteTest, PlainBodyAttachesDroppedFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = pngFile(dir, QStringLiteral("snap.png"), 10, 10);
    Settings::Mail.DefTextFormat = true;
    TMessageEditForm *form = open(0, 0, memNew);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
    ASSERT_TRUE(form->FPlainText);
    form->TextEd->setPlainText(QStringLiteral("Hello"));
    // A scrolling text editor gets its drag events on the viewport, the child widget that shows
    // the text, so the events are sent there.
    QWidget *viewport = form->TextEd->viewport();
    const std::unique_ptr<QMimeData> files = filesData({picture});
    QDragEnterEvent enter(viewport->rect().center(), Qt::CopyAction, files.get(), Qt::LeftButton,
                          Qt::NoModifier);
    enter.ignore();
    QCoreApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // A plain body cannot hold a picture, so the inline choice is not offered even though the only
    // file is one.
    EXPECT_FALSE(panel(form, "DropInline")->isVisible());
    EXPECT_TRUE(panel(form, "DropAsFile")->isVisible());
    QDropEvent drop(viewport->rect().center(), Qt::CopyAction, files.get(), Qt::NoButton, Qt::NoModifier);
    drop.ignore();
    QCoreApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(panel(form, "DropAsFile")->isVisible());
    ASSERT_EQ(form->Attachments().Count(), 1);
    EXPECT_EQ(QFileInfo(form->Attachments().Get(0)->FileName()).fileName(), "snap.png");
    EXPECT_TRUE(form->Attachments().Get(0)->CID().isEmpty());
    // The text is unchanged: the editor's own drop handling, which could have inserted the file's
    // address as text, did not run.
    EXPECT_EQ(form->GetPlainBody(), "Hello");
}

// A symbol comes in the chosen font; the date and time as text in the last used format.
TEST_F(ComposerPasteTest, SymbolAndDateTime)
{
    TMessageEditForm *form = openWith(QStringLiteral("<p>x</p>"));
    ASSERT_NE(form, nullptr);
    select(form, 1, 1);
    int code = 0;
    QString font;
    // The dialog is found among the windows (it is modal to the composer only).
    QTimer poll;
    poll.setInterval(5);
    // Runs inside the event loop of the open dialog, while trigger() below has not returned yet.
    // It captures the locals by reference, which is sound because they live until the end of the
    // test.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *dialog = dynamic_cast<TfrmRVInsertSymbol *>(window);
            if (!dialog || !dialog->isVisible())
                continue;
            // Stopped before the dialog is touched, so that a further tick cannot enter the
            // handler again while it is being filled in.
            poll.stop();
            // A font unlike the body's: the engine leaves out a font change that changes nothing.
            dialog->SelectSymbolFont(dialog->cmbFont->itemText(dialog->cmbFont->count() - 1));
            dialog->SelectBlock(0);
            dialog->dg->SelectCell(1, 5);
            // The character and the font are read back from the dialog, so the test does not
            // depend on which fonts the machine has.
            code = dialog->dg->SelectedCode();
            font = PlainFontFamily(dialog->cmbFont->currentText());
            dialog->accept();
            return;
        }
    });
    poll.start();
    QAction *symbol = command(form, "InsSymbol");
    ASSERT_NE(symbol, nullptr);
    symbol->trigger();
    // The start value 0 would fail here, so this also proves that the dialog was found. A code
    // above 32 rules out control characters and the blank.
    ASSERT_GT(code, 32);
    QString html;
    // The engine may write the font as a style of its own; a family name with blanks is quoted
    // there, the quotes escaped inside the attribute.
    const QString face = QRegularExpression::escape(font.toHtmlEscaped());
    // Escaped for HTML first and for the pattern second: an "&" stands in the source as "&amp;",
    // and that written form is what the pattern has to match literally.
    const QString character = QRegularExpression::escape(QString(QChar(code)).toHtmlEscaped());
    EXPECT_TRUE(sourceMatches(
        form,
        QRegularExpression(
            QStringLiteral(
                "(<font face=\"%1\">|<span style=\"font-family: (\"|&quot;)?%1(\"|&quot;)?;\">)%2<")
                .arg(face, character),
            QRegularExpression::CaseInsensitiveOption),
        &html))
        << html.toStdString();

    // The text is taken before and after the insertion, because the clock may move on in between;
    // the body must hold one of the two.
    const QString before = PickDateTimeText(nullptr, fresh.get(), false);
    form->InsDateTimeClick(false);
    const QString after = PickDateTimeText(nullptr, fresh.get(), false);
    // An empty text would leave an empty alternative in the pattern, which matches any source, and
    // the check below would pass without proving anything.
    ASSERT_FALSE(before.isEmpty());
    EXPECT_TRUE(sourceMatches(form,
                              QRegularExpression(QRegularExpression::escape(before.toHtmlEscaped()) + u'|' +
                                                 QRegularExpression::escape(after.toHtmlEscaped())),
                              &html))
        << html.toStdString();
}

// The handles follow a click on a picture and resize it with the mouse as the table above says.
TEST_F(ComposerPasteTest, PictureHandlesWorkWithTheMouse)
{
    const QByteArray png = pngBytes(200, 100);
    TMessageEditForm *form = openWith(QStringLiteral("<p>x</p>"));
    ASSERT_NE(form, nullptr);
    TAttachment *part = form->Attachments().AddNew();
    part->SetFileName(QStringLiteral("pic.png"));
    part->SetData(png);
    part->SetCID(QStringLiteral("cid:00000000000000D2"));
    form->HTMLEd->SetSource(
        QStringLiteral("<html><body><p>x<img src=\"cid:00000000000000D2\">y</p></body></html>"));
    idle(form);
    QVariantList box;
    // As in HyperlinkOnAPicture, the box is used only once the natural width of 200 shows that the
    // picture has loaded.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        const QVariantMap info = helper(form, QStringLiteral("pictureInfo"), {0}).toMap();
        box = info.value(QStringLiteral("box")).toList();
        return info.value(QStringLiteral("natural")).toList().value(0).toInt() == 200 && box.size() == 4;
    }));
    QWidget *page = form->HTMLEd->DocumentWidget();
    ASSERT_NE(page, nullptr);
    const int left = box[0].toInt(), top = box[1].toInt(), right = box[2].toInt(), bottom = box[3].toInt();
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint((left + right) / 2, (top + bottom) / 2));
    // The handles appear some time after the click. A press before that would land on the picture
    // or the text and not on a handle.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return helper(form, QStringLiteral("sizerState")).toMap().value(QStringLiteral("shown")).toBool();
    }));
    // The right edge's handle sits on the middle of the edge.
    const QPoint handle(right, (top + bottom) / 2);
    QTest::mousePress(page, Qt::LeftButton, {}, handle);
    // The mouse moves in steps of 10 pixels as a real drag does, and the button is released where
    // the last step ended. The 100 pixels make the width 200 + 100 = 300, and the proportions give
    // a height of 150.
    for (int dx = 10; dx <= 100; dx += 10)
        QTest::mouseMove(page, handle + QPoint(dx, 0));
    QTest::mouseRelease(page, Qt::LeftButton, {}, handle + QPoint(100, 0));
    QString html;
    EXPECT_TRUE(sourceMatches(
        form, QRegularExpression(QStringLiteral("style=\"width: 300px; height: 150px;\"")), &html))
        << html.toStdString();
}

} // namespace
} // namespace composertest
