// The composer's HTML body as a user types into it, offscreen on the real browser engine: Enter in
// a quote splits it (one undo step), Enter elsewhere is the engine's, Tab types spaces, Delete in
// front of a quote takes the quote's first character, typed emoji get the emoji font, an emptied
// body's first paragraph the default font, and links open with Ctrl+click only.

#include "tests/modules/message/compose/composer_fixture.h"

#include "tests/common/wait_until.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/link_opening.h"
#include "items/core/attachments.h"
#include "modules/message/core/font_css.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/html/web_browser.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>
#include <QUrl>

#include <memory>

namespace composertest {
namespace {

class ComposerHtmlKeysTest : public ComposerTest
{
protected:
    void TearDown() override
    {
        SetOpenLinkTargetHandler(nullptr);
        ComposerTest::TearDown();
    }
    // A new message, shown and active, with the composer's editing on for its body.
    TMessageEditForm *openNew()
    {
        TMessageEditForm *form = open(0, 0, memNew);
        if (!form) {
            ADD_FAILURE() << "no composer";
            return nullptr;
        }
        EXPECT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        EXPECT_TRUE(EditingOn(form));
        if (!form->HTMLEd->DocumentWidget()) {
            ADD_FAILURE() << "the body has no document window";
            return nullptr;
        }
        return form;
    }
    // The same with its body replaced by Body (the inside of <body>), once the composer's editing
    // is on for that document.
    TMessageEditForm *openWith(const QString &Body)
    {
        TMessageEditForm *form = openNew();
        if (!form)
            return nullptr;
        form->HTMLEd->SetSource(QStringLiteral("<html><head></head><body>") + Body +
                                QStringLiteral("</body></html>"));
        EXPECT_TRUE(EditingOn(form));
        return form;
    }
    static void idle(TMessageEditForm *Form)
    {
        auto done = std::make_shared<bool>(false);
        Form->HTMLEd->WhenIdle([done] { *done = true; });
        ASSERT_TRUE(qrvltest::waitUntil([done] { return *done; }));
    }
    // The body's inner HTML as the editor stores it.
    static QString body(TMessageEditForm *Form)
    {
        const QString html = editorSource(Form);
        static const QRegularExpression inner(QStringLiteral("<body[^>]*>(.*)</body>"),
                                              QRegularExpression::DotMatchesEverythingOption);
        return inner.match(html).captured(1);
    }
    // Clicks into the body (so it has the keyboard) and puts the caret at a text position.
    static void caretAt(TMessageEditForm *Form, int Position)
    {
        QWidget *page = Form->HTMLEd->DocumentWidget();
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(page->width() / 2, page->height() - 10));
        idle(Form);
        Form->HTMLEd->SetSelStart(Position);
        idle(Form);
        ASSERT_EQ(Form->HTMLEd->SelStart(), Position);
    }
    static void key(TMessageEditForm *Form, Qt::Key Key, Qt::KeyboardModifiers Modifiers = {})
    {
        QTest::keyClick(Form->HTMLEd->DocumentWidget(), Key, Modifiers);
    }
    // Text committed as an input method commits it (how an emoji palette types).
    static void commit(TMessageEditForm *Form, const QString &Text)
    {
        QInputMethodEvent event;
        event.setCommitString(Text);
        QApplication::sendEvent(Form->HTMLEd->DocumentWidget(), &event);
    }
    static QString defaultStyle(TMessageEditForm *Form)
    {
        return ComposerFont::FontToCSSStyle(Settings::MailDefFont,
                                            Form->palette().color(QPalette::WindowText).rgb() & 0xFFFFFF);
    }
};

// Enter in the middle of a quoted line inside a nested quote: the quotes end before the caret, an
// empty paragraph in the default font follows, and quotes of the same nesting hold the rest; what
// is typed at once lands in the new paragraph. One Undo puts the quote back as it was.
TEST_F(ComposerHtmlKeysTest, EnterInAQuoteSplitsItAndOneUndoRestoresIt)
{
    const QString original = QStringLiteral("<div>Top</div><blockquote style=\"margin-left:5px\"><div>First "
                                            "line</div><blockquote><div>Inner text here</div></blockquote>"
                                            "</blockquote><div>After</div>");
    TMessageEditForm *form = openWith(original);
    ASSERT_NE(form, nullptr);
    // "Top", "First line", "Inner " come before the caret.
    caretAt(form, 3 + 10 + 6);
    key(form, Qt::Key_Return);
    QTest::keyClicks(form->HTMLEd->DocumentWidget(), QStringLiteral("New"));
    idle(form);
    const QString split = body(form);
    static const QRegularExpression expected(
        QStringLiteral("^<div>Top</div><blockquote style=\"margin-left:5px\"><div>First "
                       "line</div><blockquote><div>Inner(?: |&nbsp;)"
                       "</div></blockquote></blockquote><div style=\"([^\"]*)\">New</div><blockquote "
                       "style=\"margin-left:5px\"><blockquote><div>text here</div></blockquote></blockquote>"
                       "<div>After</div>$"));
    const QRegularExpressionMatch match = expected.match(split);
    ASSERT_TRUE(match.hasMatch()) << split.toStdString();
    const QString family = ComposerFont::CSSFontFamily(Settings::MailDefFont.Name);
    EXPECT_TRUE(match.captured(1).contains(family, Qt::CaseInsensitive))
        << match.captured(1).toStdString() << " / " << defaultStyle(form).toStdString();

    // The typed word first, then the split, each one step.
    form->HTMLEd->Undo();
    idle(form);
    EXPECT_FALSE(body(form).contains(QStringLiteral("New")));
    EXPECT_TRUE(body(form).contains(QStringLiteral("<br></div><blockquote")));
    form->HTMLEd->Undo();
    idle(form);
    EXPECT_EQ(body(form), original);
}

// Where the quote's rest starts with a line break, the second quote does not start with an empty
// line; a break further in stays. At the quote's very start or end the new paragraph goes before
// or after the whole quote, and no empty quote is left.
TEST_F(ComposerHtmlKeysTest, EnterInAQuoteLeavesNoEmptyLineOrQuote)
{
    const QString quote = QStringLiteral("<blockquote><div>one<br>two<br>three</div></blockquote>");
    const QString paragraph = QStringLiteral("<div style=\"[^\"]*\"><br></div>");
    const struct
    {
        int Caret;
        QString Expected;
    } cases[] = {
        {3, QStringLiteral("<blockquote><div>one(?:<br>)?</div></blockquote>") + paragraph +
                QStringLiteral("<blockquote><div>two<br>three</div></blockquote>")},
        {0, paragraph + QStringLiteral("<blockquote><div>one<br>two<br>three</div></blockquote>")},
        {3 + 1 + 3 + 1 + 5,
         QStringLiteral("<blockquote><div>one<br>two<br>three</div></blockquote>") + paragraph},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Caret);
        TMessageEditForm *form = openWith(quote);
        ASSERT_NE(form, nullptr);
        caretAt(form, c.Caret);
        key(form, Qt::Key_Return);
        idle(form);
        const QString split = body(form);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + c.Expected + QStringLiteral("$"))
                        .match(split)
                        .hasMatch())
            << split.toStdString();
        delete form;
    }
}

// Enter outside a quote is the engine's own: a new paragraph, the quote below untouched.
TEST_F(ComposerHtmlKeysTest, EnterOutsideAQuoteIsTheEngines)
{
    TMessageEditForm *form = openWith(QStringLiteral("<div>abc</div><blockquote><div>q</div></blockquote>"));
    ASSERT_NE(form, nullptr);
    caretAt(form, 1);
    key(form, Qt::Key_Return);
    QTest::keyClicks(form->HTMLEd->DocumentWidget(), QStringLiteral("X"));
    idle(form);
    EXPECT_EQ(body(form), QStringLiteral("<div>a</div><div>Xbc</div><blockquote><div>q</div></blockquote>"));
}

// Tab types three fixed spaces and a blank at the caret and keeps the keyboard in the body; Delete
// right in front of a quote removes the quote's first character, not the quote's boundary, and
// elsewhere deletes as the engine does.
TEST_F(ComposerHtmlKeysTest, TabTypesSpacesAndDeleteBeforeAQuoteKeepsIt)
{
    TMessageEditForm *form =
        openWith(QStringLiteral("<div>ab</div><div>cd</div><blockquote><div>quoted</div></blockquote>"));
    ASSERT_NE(form, nullptr);
    caretAt(form, 1);
    key(form, Qt::Key_Tab);
    idle(form);
    EXPECT_TRUE(form->HTMLEditorFocused());
    EXPECT_EQ(body(form),
              QStringLiteral("<div>a&nbsp;&nbsp;&nbsp; b</div><div>cd</div><blockquote><div>quoted</div>"
                             "</blockquote>"));

    const struct
    {
        int Caret;
        QString After;
    } deletes[] = {
        // At the end of "cd", right in front of the quote.
        {6 + 2, QStringLiteral("<div>a&nbsp;&nbsp;&nbsp; b</div><div>cd</div><blockquote><div>uoted</div>"
                               "</blockquote>")},
        // Inside a line: the engine's delete.
        {6 + 1, QStringLiteral("<div>a&nbsp;&nbsp;&nbsp; b</div><div>c</div><blockquote><div>uoted</div>"
                               "</blockquote>")},
    };
    for (const auto &step : deletes) {
        SCOPED_TRACE(step.Caret);
        caretAt(form, step.Caret);
        key(form, Qt::Key_Delete);
        idle(form);
        EXPECT_EQ(body(form), step.After);
    }
}

// An emoji typed after a word goes alone into the emoji font, the word and what follows stay out
// of it; letters alone get no font.
TEST_F(ComposerHtmlKeysTest, TypedEmojiAloneGetsTheEmojiFont)
{
    // (Two paragraphs: a lone short one would take the default font first.)
    TMessageEditForm *form = openWith(QStringLiteral("<div>x</div><div>second</div>"));
    ASSERT_NE(form, nullptr);
    caretAt(form, 1);
    QTest::keyClicks(form->HTMLEd->DocumentWidget(), QStringLiteral("ab"));
    idle(form);
    EXPECT_EQ(body(form), QStringLiteral("<div>xab</div><div>second</div>"));
    const QString smile = QString::fromUcs4(U"\U0001F600");
    commit(form, smile);
    idle(form);
    QTest::keyClicks(form->HTMLEd->DocumentWidget(), QStringLiteral("cd "));
    const QString heart = QString::fromUcs4(U"\u2764\uFE0F");
    commit(form, heart);
    idle(form);
    const QString wrapped = QStringLiteral("<font face=\"Noto Color Emoji\">%1</font>");
    EXPECT_EQ(body(form).toStdString(),
              (QStringLiteral("<div>xab") + wrapped.arg(smile) + QStringLiteral("cd ") + wrapped.arg(heart) +
               QStringLiteral("</div><div>second</div>"))
                  .toStdString());
}

// An emptied body: the first paragraph typed gets the default font and keeps its letter case and
// the caret; in a body of its own and in the new message's (whose body carries the default font).
TEST_F(ComposerHtmlKeysTest, EmptiedBodyGetsTheDefaultFontParagraph)
{
    for (const bool ownBody : {false, true}) {
        SCOPED_TRACE(ownBody);
        TMessageEditForm *form = ownBody ? openNew() : openWith(QStringLiteral("<div>old text</div>"));
        ASSERT_NE(form, nullptr);
        caretAt(form, 0);
        form->HTMLEd->SelectAll();
        idle(form);
        key(form, Qt::Key_Delete);
        QTest::keyClicks(form->HTMLEd->DocumentWidget(), QStringLiteral("HeLlo"));
        idle(form);
        static const QRegularExpression expected(
            QStringLiteral("^<div style=\"([^\"]+)\">HeLlo(<br>)?</div>$"));
        const QString typed = body(form);
        const QRegularExpressionMatch match = expected.match(typed);
        ASSERT_TRUE(match.hasMatch()) << typed.toStdString();
        EXPECT_TRUE(match.captured(1).contains(ComposerFont::CSSFontFamily(Settings::MailDefFont.Name),
                                               Qt::CaseInsensitive))
            << match.captured(1).toStdString();
        EXPECT_EQ(form->HTMLEd->SelStart(), 5);
        delete form;
    }
}

// Ctrl+click on a link opens it and the caret stays where it was; a plain click only places the
// caret. Over the link the hand shows while Ctrl is held, else its address as a tip.
TEST_F(ComposerHtmlKeysTest, CtrlClickOpensALinkAndAPlainClickDoesNot)
{
    QStringList opened;
    SetOpenLinkTargetHandler([&opened](const QString &Url) { opened.append(Url); });
    TMessageEditForm *form =
        openWith(QStringLiteral("<div>Start text</div><div><a href=\"https://example.org/page\" "
                                "style=\"font-size:40px\">LINK</a></div>"));
    ASSERT_NE(form, nullptr);
    QWidget *page = form->HTMLEd->DocumentWidget();
    // Inside the link's second letter ("Start text" is ten characters).
    QPoint letter;
    auto measured = std::make_shared<bool>(false);
    form->HTMLEd->PosFromChar(11, [&letter, measured](const QPoint &Point) {
        letter = Point;
        *measured = true;
    });
    ASSERT_TRUE(qrvltest::waitUntil([measured] { return *measured; }));
    const QPoint onLink = letter + QPoint(4, -12);

    caretAt(form, 2);
    QTest::mouseClick(page, Qt::LeftButton, {}, onLink);
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->HTMLEd->SelStart() >= 10; }));
    const int caret = form->HTMLEd->SelStart();
    idle(form);
    EXPECT_TRUE(opened.isEmpty());

    caretAt(form, 2);
    QTest::mouseClick(page, Qt::LeftButton, Qt::ControlModifier, onLink);
    ASSERT_TRUE(qrvltest::waitUntil([&opened] { return !opened.isEmpty(); }));
    idle(form);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.org/page")});
    EXPECT_EQ(form->HTMLEd->SelStart(), 2);
    EXPECT_NE(caret, 2);

    for (const QPoint &at : {QPoint(page->width() - 5, page->height() - 5), onLink}) {
        QMouseEvent move(QEvent::MouseMove, at, page->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(page, &move);
    }
    ASSERT_TRUE(qrvltest::waitUntil([form] { return !form->FHoveredLink.isEmpty(); }));
    EXPECT_EQ(form->HTMLEd->toolTip(), QStringLiteral("https://example.org/page\r\n\r\n  ") + LangText(416));
    QTest::keyPress(page, Qt::Key_Control);
    EXPECT_EQ(form->HTMLEd->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(form->HTMLEd->toolTip().isEmpty());
    QTest::keyRelease(page, Qt::Key_Control);
    EXPECT_NE(form->HTMLEd->cursor().shape(), Qt::PointingHandCursor);
}

// The format bar is usable while the body (or the bar) has the keyboard and follows the caret: the
// size box shows the HTML size under it.
TEST_F(ComposerHtmlKeysTest, FormatBarFollowsTheFocusAndTheSizeBoxTheCaret)
{
    TMessageEditForm *form =
        openWith(QStringLiteral("<div>plain</div><div><font size=\"5\">big</font></div>"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->FormatTB && form->FontSizeCB);
    caretAt(form, 2);
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->HTMLEditorFocused(); }));
    EXPECT_TRUE(qrvltest::waitUntil([form] { return form->FormatTB->isEnabled(); }));
    // The mouse-up of the click keeps the boxes still for a moment; that moment is over.
    FontEditQuietUntil = 0;
    form->HTMLEd->SetSelStart(5 + 1);
    EXPECT_TRUE(qrvltest::waitUntil([form] { return form->FontSizeCB->currentIndex() == 4; }))
        << form->FontSizeCB->currentIndex();
    form->HTMLEd->SetSelStart(2);
    EXPECT_TRUE(qrvltest::waitUntil([form] { return form->FontSizeCB->currentIndex() != 4; }));
    EXPECT_EQ(form->FontSizeCB->currentIndex(), form->HTMLEd->FontHTMLSize() - 1);

    // The bar's own font box keeps it usable; the subject does not.
    ASSERT_TRUE(form->FontsCB);
    form->FontsCB->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->FontsCB->hasFocus(); }));
    EXPECT_TRUE(form->FormatTB->isEnabled());
    form->SubjectCB->setFocus();
    EXPECT_TRUE(qrvltest::waitUntil([form] { return !form->FormatTB->isEnabled(); }));
    form->HTMLEd->setFocus();
    EXPECT_TRUE(qrvltest::waitUntil([form] { return form->FormatTB->isEnabled(); }));
}

// The plain body: set with its line breaks (any kind) and its addresses made links, read back with
// CR LF between lines.
TEST_F(ComposerHtmlKeysTest, PlainBodyKeepsItsLinesAndLinksItsAddresses)
{
    TMessageEditForm *form = open(0, 0, memNew);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
    form->SetPlainBody(QStringLiteral("first\nsee https://example.org/x now\r\n\r\nlast"));
    EXPECT_EQ(form->GetPlainBody(), QStringLiteral("first\r\nsee https://example.org/x now\r\n\r\nlast"));
    const QString text = form->TextEd->toPlainText();
    QTextCursor inLink(form->TextEd->document());
    inLink.setPosition(int(text.indexOf(QStringLiteral("https"))) + 2);
    EXPECT_EQ(inLink.charFormat().property(rvpTag).toString(), QStringLiteral("https://example.org/x"));
    QTextCursor plain(form->TextEd->document());
    plain.setPosition(2);
    EXPECT_TRUE(plain.charFormat().property(rvpTag).toString().isEmpty());
}

// A picture's natural size from a part of the message, a data address or a plain local file;
// nothing from what is no picture, is missing, or is no plain file.
TEST_F(ComposerHtmlKeysTest, MeasureImageReadsOnlyPicturesItMayRead)
{
    TMessageEditForm *form = open(0, 0, memNew);
    ASSERT_NE(form, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray png;
    {
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
    }
    const QString file = dir.filePath(QStringLiteral("dot.png"));
    ASSERT_TRUE(picture.save(file, "PNG"));
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile notes(text);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("no picture");
    }
    TAttachment *part = form->Attachments().AddNew();
    part->SetFileName(QStringLiteral("dot.png"));
    part->SetCID(QStringLiteral("0123456789abcdef"));
    part->SetData(png);

    const struct
    {
        QString Source;
        QSize Size;
    } cases[] = {
        {QStringLiteral("cid:0123456789abcdef"), QSize(7, 5)},
        {QStringLiteral("cid:0123456789ABCDEF"), QSize(7, 5)},
        {QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()), QSize(7, 5)},
        {file, QSize(7, 5)},
        {QUrl::fromLocalFile(file).toString(), QSize(7, 5)},
        {QStringLiteral("cid:ffffffffffffffff"), QSize()},
        {text, QSize()},
        {dir.filePath(QStringLiteral("gone.png")), QSize()},
        {QStringLiteral("dot.png"), QSize()},
        {QStringLiteral("/dev/zero"), QSize()},
        {dir.path(), QSize()},
        {QStringLiteral("data:image/png,notbase64"), QSize()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Source.left(60).toStdString());
        EXPECT_EQ(form->MeasureImage(c.Source), c.Size);
    }
}

} // namespace
} // namespace composertest
