// The small HTML editor offscreen on the real browser engine and a real database: the empty text
// and its default paragraph, pictures as inline parts, an emptied text taking the default font,
// the size box over mixed sizes, emoji codes and the format commands.

#include "modules/message/html_edit_frame.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/items/fresh_database.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/window_look.h"
#include "items/core/attachments.h"
#include "ui/richtext/dialogs/emoji_list.h"
#include "ui/richtext/html/web_browser.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// Fixture that runs each test on a shown THTMLEditFrame backed by an attachment list in a database
// of its own. The editor answers through callbacks, so setHTML, getHTML, isEmpty and idle turn
// those calls into waits, and a test reads as a plain sequence: load a text, focus the page,
// select, act, go idle, read back. Skipping an idle between an action and its check would compare
// against a state the editor may not have reached yet.
class HtmlEditFrameTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        ResetSettings();
        FreshDatabaseTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the failure is
        // looked up here before its database is used.
        if (HasFatalFailure())
            return;
        // The frame gets the list as a bare pointer, so the list has to exist first and outlive
        // the frame.
        list = std::make_unique<TAttachmentList>(fresh.get(), 0);
        frame = std::make_unique<THTMLEditFrame>();
        frame->resize(560, 260);
        frame->Init(list.get());
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, in which case there may be
        // no frame yet.
        if (frame)
            frame->Done();
        // Taken down in the reverse order of SetUp: the frame holds a pointer to the list, and the
        // list was built on the database that the base TearDown gives up.
        frame.reset();
        list.reset();
        FreshDatabaseTest::TearDown();
        ResetSettings();
    }

    // Loads a text and waits for the editor to report it. The ASSERT ends this helper but not the
    // calling test, which goes on with the failure recorded.
    void setHTML(const QString &Html)
    {
        // The flag is shared with the callback, so a callback arriving after the wait has timed
        // out still writes to live memory and not to a dead stack variable. The other helpers do
        // the same.
        auto done = std::make_shared<bool>(false);
        frame->SetHTML(Html, [done] { *done = true; });
        ASSERT_TRUE(qrvltest::waitUntil([done] { return *done; })) << "the text never stood in the editor";
    }
    QString getHTML()
    {
        // The optional tells "no answer yet" from an answer that is an empty string. After a
        // timeout the caller gets an empty string and the test is already marked as failed.
        auto html = std::make_shared<std::optional<QString>>();
        frame->GetHTML([html](const QString &Html) { *html = Html; });
        EXPECT_TRUE(qrvltest::waitUntil([html] { return html->has_value(); })) << "no HTML came back";
        return html->value_or(QString());
    }
    // Returns an empty optional when no answer came. The tests compare with a filled optional, so
    // a timeout matches neither true nor false.
    std::optional<bool> isEmpty()
    {
        auto empty = std::make_shared<std::optional<bool>>();
        frame->IsEmpty([empty](bool Empty) { *empty = Empty; });
        EXPECT_TRUE(qrvltest::waitUntil([empty] { return empty->has_value(); })) << "no answer came back";
        return *empty;
    }
    // Waits until the editor reports itself idle, so that a selection or command given before has
    // been worked off when the next line looks at its result.
    void idle()
    {
        auto done = std::make_shared<bool>(false);
        frame->HTMLEd->WhenIdle([done] { *done = true; });
        ASSERT_TRUE(qrvltest::waitUntil([done] { return *done; }));
    }
    // The editor's document window, with the keyboard.
    QWidget *page()
    {
        QWidget *document = frame->HTMLEd->DocumentWidget();
        if (!document)
            return nullptr;
        // A real click near the top of the page gives it the keyboard. It also moves the caret, so
        // tests set their selection after calling page() and not before.
        QTest::mouseClick(document, Qt::LeftButton, {}, QPoint(document->width() / 2, 10));
        idle();
        return document;
    }
    // Builds a tiny red PNG in memory and returns it as a data URI, so the picture tests need
    // neither a file nor the network.
    static QString pngDataUri()
    {
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    }

    // Members are destroyed in reverse order of declaration, so even without TearDown the frame
    // would go before the list it points to.
    std::unique_ptr<TAttachmentList> list;
    std::unique_ptr<THTMLEditFrame> frame;
};

TEST_F(HtmlEditFrameTest, EmptyTextIsTheDefaultParagraphHoldingOnlyALineBreak)
{
    setHTML(QString());
    const QString html = getHTML();
    // The colour may be any six hex digits, because the default text colour is not the point here;
    // the dark look test pins it to black. The anchors make sure nothing stands before or after
    // the one paragraph.
    static const QRegularExpression expected(
        QStringLiteral("^<div style=\"COLOR:#[0-9A-F]{6};FONT-SIZE:12pt;FONT-FAMILY:'Arial'\"><br></div>$"),
        QRegularExpression::CaseInsensitiveOption);
    EXPECT_TRUE(expected.match(html).hasMatch()) << html.toStdString();
    EXPECT_EQ(isEmpty(), std::optional<bool>(true));
    // Loading the text is no user change.
    EXPECT_FALSE(frame->Modified());
}

TEST_F(HtmlEditFrameTest, EmptinessLooksAtTextAndPictures)
{
    // Blanks, no-break spaces, line breaks and the zero-width space (8203) count as nothing. One
    // visible letter or one picture is enough to make the text count as filled, even when a blank
    // bold run comes first.
    const struct
    {
        const char *Html;
        bool Empty;
    } cases[] = {
        {"<div>   </div>", true},
        {"<div>&nbsp;<br></div><div>&#8203;</div>", true},
        {"<div>x</div>", false},
        {"<div><b> </b>signed</div>", false},
        {"<img src=\"https://example.org/logo.png\">", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Html);
        setHTML(QString::fromLatin1(c.Html));
        EXPECT_EQ(isEmpty(), std::optional<bool>(c.Empty));
    }
}

TEST_F(HtmlEditFrameTest, APictureAloneIsNotEmptyAndBecomesOneInlinePart)
{
    setHTML(QStringLiteral("<img src=\"%1\">").arg(pngDataUri()));
    EXPECT_EQ(isEmpty(), std::optional<bool>(false));
    // The part exists as soon as the text is loaded and asked about, before any HTML has been read
    // back.
    ASSERT_EQ(list->Count(), 1);
    // CID() already carries the "cid:" prefix, so it can be compared with the src attribute as it
    // is.
    const QString cid = list->Get(0)->CID();
    EXPECT_TRUE(cid.startsWith(QLatin1String("cid:"))) << cid.toStdString();
    EXPECT_FALSE(list->Get(0)->Data().isEmpty());
    // The stored text names the part; reading again makes no second part.
    const QString html = getHTML();
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"%1\"").arg(cid))) << html.toStdString();
    EXPECT_EQ(list->Count(), 1);
    // A text without the picture drops the part.
    setHTML(QStringLiteral("<div>no picture</div>"));
    // Read for its effect, not its result: the list is checked after the text has been read back,
    // when the part with no picture left must be gone.
    getHTML();
    EXPECT_EQ(list->Count(), 0);
}

TEST_F(HtmlEditFrameTest, EmptiedTextTakesTheDefaultFontAndReportsTheChange)
{
    int changes = 0;
    // Set before the text is loaded, so that a change wrongly reported by the loading would be
    // counted and show up in the check for zero below.
    frame->OnChange = [&changes](QObject *) { ++changes; };
    setHTML(QStringLiteral("<div>old text</div>"));
    QWidget *document = page();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(changes, 0) << "loading the text is no change";
    frame->HTMLEd->SelectAll();
    idle();
    QTest::keyClick(document, Qt::Key_Delete);
    // Unlike the paragraph of a text loaded empty, this one has no COLOR, just size and font. The
    // line break inside is optional, as the engine may or may not keep one.
    static const QRegularExpression restyled(
        QStringLiteral("^<div style=\"FONT-SIZE:12pt;FONT-FAMILY:'Arial'\">(<br>)?</div>$"),
        QRegularExpression::CaseInsensitiveOption);
    QString html;
    // The restyling follows the key press at some later moment, so the text is read again and
    // again until it fits. The last reading stays in html for the failure message.
    EXPECT_TRUE(qrvltest::waitUntil([&] {
        html = getHTML();
        return restyled.match(html).hasMatch();
    })) << html.toStdString();
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(frame->Modified());
    // Typing goes on in the restyled paragraph, from its start.
    QTest::keyClicks(document, QStringLiteral("Hi"));
    idle();
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^<div style=\"FONT-SIZE:12pt;FONT-FAMILY:'Arial'\">Hi(<br>)?</div>$"),
                    QRegularExpression::CaseInsensitiveOption)
                    .match(getHTML())
                    .hasMatch())
        << getHTML().toStdString();
}

TEST_F(HtmlEditFrameTest, SizeBoxShowsNoRowOverMixedSizes)
{
    setHTML(QStringLiteral("<div><font size=\"2\">small</font><font size=\"5\">large</font></div>"));
    ASSERT_NE(page(), nullptr);
    // Positions 0 to 3 cover "sma", which lies wholly in the size 2 run. Rows count from zero, so
    // HTML size 2 is row 1, shown as 10.
    frame->HTMLEd->SetSel(0, 3);
    idle();
    EXPECT_TRUE(qrvltest::waitUntil([&] { return frame->FontSizeCB->currentIndex() == 1; }))
        << frame->FontSizeCB->currentIndex();
    EXPECT_EQ(frame->FontSizeCB->currentText(), QStringLiteral("10"));
    frame->HTMLEd->SelectAll();
    idle();
    // With both runs selected there is no common size, and index -1 is how a combo box shows no
    // row.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return frame->FontSizeCB->currentIndex() == -1; }))
        << frame->FontSizeCB->currentIndex();
    // Choosing a row sizes the whole selection.
    frame->FontSizeCB->setCurrentIndex(6);
    // setCurrentIndex does not emit activated, which Qt sends for a choice made by the user, so
    // the signal is sent by hand.
    emit frame->FontSizeCB->activated(6);
    idle();
    const QString html = getHTML();
    // Row 6 is HTML size 7. Exactly one occurrence means a single element covers both words, with
    // no separate one left for each old run.
    EXPECT_EQ(html.count(QStringLiteral("size=\"7\"")), 1) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("size=\"2\""))) << html.toStdString();
}

// The colour menu: its default entry, a Cancel of the colour dialog that changes nothing, a colour
// taken from the dialog for the selection, and the button applying the remembered colour later.
TEST_F(HtmlEditFrameTest, FontColourFromMoreColoursIsAppliedAndRemembered)
{
    setHTML(QStringLiteral("<div>paint me now</div>"));
    ASSERT_NE(page(), nullptr);
    frame->HTMLEd->SetSel(0, 5);
    idle();
    // Called directly so that the button's enabled state belongs to the selection just made and
    // does not depend on when the next update would come.
    frame->UpdateActions();
    ASSERT_TRUE(frame->FontColorMI->isEnabled());
    QMenu *menu = frame->FontColorMI->menu();
    // Stands for opening the menu without showing it; its entries are looked at after this signal,
    // as a user would see them.
    emit menu->aboutToShow();
    ASSERT_GE(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().first()->text(), LangText(3714));
    EXPECT_EQ(menu->actions().last()->text(), LangText(1437));

    std::optional<TColor> offered;
    // The handler takes the place of the colour dialog. It notes the colour offered at first and
    // drops the callback without calling it, which is what a Cancel amounts to.
    frame->OnPickColor = [&offered](TColor Initial, std::function<void(TColor)>) { offered = Initial; };
    menu->actions().last()->trigger();
    idle();
    EXPECT_EQ(offered, std::optional<TColor>(frame->FDefaultColor));
    EXPECT_EQ(frame->FFontColor, frame->FDefaultColor);
    EXPECT_FALSE(getHTML().contains(QStringLiteral("ff0000"), Qt::CaseInsensitive));

    // The low byte is red, so 0x0000FF here is written as ff0000 in HTML. Swapping the two forms
    // would paint the text blue.
    const TColor red = 0x0000FF; // blue, green, red from the high byte down
    frame->OnPickColor = [red](TColor, std::function<void(TColor)> Take) { Take(red); };
    // The signal is sent again and the last entry looked up afresh, so the test does not rely on
    // entries from the first opening still being there.
    emit menu->aboutToShow();
    menu->actions().last()->trigger();
    idle();
    EXPECT_EQ(frame->FFontColor, red);
    // The engine may write the colour as a font element or as a styled span. The " me" after the
    // closing tag shows that the colour stops at the end of the selection.
    static const QRegularExpression painted(
        QStringLiteral(
            "<(font color=\"#ff0000\"|span style=\"color: rgb\\(255, 0, 0\\);\")>paint</(font|span)> me"),
        QRegularExpression::CaseInsensitiveOption);
    QString html = getHTML();
    EXPECT_TRUE(painted.match(html).hasMatch()) << html.toStdString();

    // In "paint me now" the last word runs from position 9 up to 12. Clicking the button itself,
    // without its menu, must use the colour taken before.
    frame->HTMLEd->SetSel(9, 12);
    idle();
    frame->FontColorMI->click();
    idle();
    html = getHTML();
    // Any attributes are accepted here; what counts is that the word got an element of its own
    // around it.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("<(font|span)[^>]*>now</(font|span)>")).match(html).hasMatch())
        << html.toStdString();
}

// A font picked in the box replaces the fonts inside the selection.
TEST_F(HtmlEditFrameTest, FontFromTheBoxReplacesTheSelectionsFonts)
{
    // One font comes from a font element and one from a span's style, as both forms occur in HTML
    // and both have to give way to the new one.
    setHTML(QStringLiteral("<div><font face=\"Courier New\">mono</font> and <span style=\"font-family: "
                           "Georgia\">serif</span></div>"));
    ASSERT_NE(page(), nullptr);
    ASSERT_GT(frame->FontsCB->count(), 0);
    // The name is taken from the box, since the fonts it lists depend on the machine the test runs
    // on.
    const QString chosen = frame->FontsCB->itemText(0);
    frame->HTMLEd->SelectAll();
    idle();
    frame->FontsCB->setCurrentIndex(0);
    emit frame->FontsCB->activated(0);
    idle();
    const QString html = getHTML();
    EXPECT_FALSE(html.contains(QStringLiteral("Courier New"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("Georgia"))) << html.toStdString();
    EXPECT_TRUE(html.contains(chosen)) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("mono"))) << html.toStdString();
}

// The edit commands act on the editor's text: they are off while another control has the keyboard.
TEST_F(HtmlEditFrameTest, EditCommandsFollowTheEditorsFocus)
{
    // The frame is the parent and deletes the field, so the bare pointer needs no clean-up.
    auto *other = new QLineEdit(frame.get());
    frame->layout()->addWidget(other);
    setHTML(QStringLiteral("<div>some text</div>"));
    QWidget *document = page();
    ASSERT_NE(document, nullptr);
    frame->HTMLEd->SelectAll();
    idle();
    // The commands follow focus and selection with a delay, hence the waits here and after the
    // focus has moved.
    EXPECT_TRUE(
        qrvltest::waitUntil([&] { return frame->Copy->isEnabled() && frame->SelectAll->isEnabled(); }));
    other->setFocus();
    EXPECT_TRUE(qrvltest::waitUntil([&] { return !frame->Copy->isEnabled(); }));
    EXPECT_FALSE(frame->SelectAll->isEnabled());
    EXPECT_FALSE(frame->Paste->isEnabled());
    // Checks that the command is on the context menu, whatever its enabled state is at this
    // moment.
    EXPECT_TRUE(frame->EditPM->actions().contains(frame->PastePlain));
}

// A narrow frame wraps its bar onto a second row, group by group; a wide one keeps one row.
TEST_F(HtmlEditFrameTest, NarrowFrameWrapsItsBar)
{
    setHTML(QStringLiteral("<div>Regards</div>"));
    // Tells on which row a button sits by looking at its parent toolbar. The result is null when
    // there is no such button or when its parent is no toolbar.
    const auto rowOf = [&](const char *Button) {
        auto *b = frame->findChild<QToolButton *>(QLatin1String(Button));
        return b ? qobject_cast<QToolBar *>(b->parentWidget()) : nullptr;
    };
    auto *second = frame->findChild<QToolBar *>(QStringLiteral("FormatTBRow2"));
    ASSERT_NE(second, nullptr);
    // At 320 pixels the groups do not fit in one row. The font box has to stay on the first row
    // while the insert buttons move to the second.
    frame->resize(320, 260);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return second->isVisible(); }));
    EXPECT_EQ(frame->FontsCB->parentWidget(), frame->FormatTB);
    EXPECT_EQ(rowOf("InsertImageBtn"), second);
    EXPECT_EQ(rowOf("InsertSymbolBtn"), second);
    // Every item stays reachable: none lies beyond its row's right edge.
    for (QToolBar *row : {frame->FormatTB, second})
        for (QWidget *w : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && qobject_cast<QToolButton *>(w) &&
                w->objectName().endsWith(QLatin1String("Btn")))
                EXPECT_LE(w->geometry().right(), row->width()) << w->objectName().toStdString();
    qrvltest::saveScreenshot(frame.get(), QStringLiteral("html_edit_frame_narrow"));
    frame->resize(760, 260);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !second->isVisible(); }));
    EXPECT_EQ(rowOf("InsertImageBtn"), frame->FormatTB);
    // Two null results would compare equal as well, but the line before has already tied the
    // picture button to FormatTB, so the bold button must be found there too.
    EXPECT_EQ(rowOf("InsertImageBtn"), rowOf("BoldBtn"));
}

// Every control of the bar is named for a screen reader, and the context menu names its commands.
TEST_F(HtmlEditFrameTest, EveryBarControlIsNamed)
{
    for (QWidget *w : frame->findChildren<QWidget *>()) {
        auto *button = qobject_cast<QToolButton *>(w);
        if (!button && !qobject_cast<QComboBox *>(w))
            continue;
        if (w->objectName() == QLatin1String("qt_toolbar_ext_button"))
            continue; // the toolbars' own overflow buttons
        // A tool button without an accessible name may fall back on its text. A combo box has no
        // such text, so it needs the name itself.
        const QString name = w->accessibleName().isEmpty() && button ? button->text() : w->accessibleName();
        EXPECT_FALSE(name.isEmpty()) << w->objectName().toStdString();
    }
    for (QAction *a : frame->EditPM->actions())
        EXPECT_TRUE(a->isSeparator() || !a->text().isEmpty());
    EXPECT_EQ(frame->FontsCB->accessibleName(), LangText(453));
    EXPECT_EQ(frame->Bold->text(), LangText(450));
}

// In the dark look the editor still shows black on white: an empty text's paragraph is black, not
// the window's light text colour.
TEST_F(HtmlEditFrameTest, EmptyTextInTheDarkLookIsWrittenBlack)
{
    // Switches the look for the length of the test and back in its destructor, so the light look
    // returns even if the test is left early. The frame was built in SetUp, so the look changes
    // under a frame already on show.
    struct DarkLook
    {
        DarkLook()
        {
            // The theme is stored before the look is applied, and put back in the same order.
            Settings::Options.Theme = 1;
            ApplyProgramLook(true);
        }
        ~DarkLook()
        {
            Settings::Options.Theme = 0;
            ApplyProgramLook(false);
        }
    } dark;
    setHTML(QString());
    const QString html = getHTML();
    EXPECT_TRUE(html.startsWith(QStringLiteral("<div style=\"COLOR:#000000;"))) << html.toStdString();
}

TEST(HtmlEditFrameEmoji, CodePointFromTheNameEvenWithAnOddNumberOfDigits)
{
    // The code point is the hex number after the underscore: 1f600 gives 128512 although it has
    // five digits, and a9 gives 169 with two. A second underscore, digits that are not hex or a
    // missing underscore give an empty string.
    const struct
    {
        const char *Name;
        const char *Html;
    } cases[] = {
        {"0001_1f600", "<font face=\"Noto Color Emoji\">&#128512;</font>"},
        {"0012_2764", "<font face=\"Noto Color Emoji\">&#10084;</font>"},
        {"0013_a9", "<font face=\"Noto Color Emoji\">&#169;</font>"},
        {"0014_1f1e6_extra", ""},
        {"0015_zz", ""},
        {"nounderscore", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(EmojiHTMLFromName(QString::fromLatin1(c.Name)), QString::fromLatin1(c.Html));
    }
}

TEST_F(HtmlEditFrameTest, EmojiGoesInAtTheCaretInTheColourEmojiFont)
{
    TEmojiDialog &emoji = TEmojiDialog::Instance();
    // The set loads in the background, so the test waits for it before it expects the button to be
    // enabled or asks for an emoji.
    emoji.StartLoading();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return emoji.Loaded(); })) << "the emoji set never loaded";
    EXPECT_TRUE(frame->EmojiSMI->isEnabled());
    setHTML(QStringLiteral("<div>smile</div>"));
    ASSERT_NE(page(), nullptr);
    // "smile" has five letters, so position 5 puts the caret right behind the last one.
    frame->HTMLEd->SetSelStart(5);
    idle();
    frame->EmojiClick(0);
    idle();
    const QString expected = EmojiHTMLFromName(emoji.Emoji(0).Name);
    ASSERT_FALSE(expected.isEmpty());
    // Cuts the decimal number out of the expected markup: from "&#128512;" the part between the
    // first "#" and the following ";" is 128512. The editor hands back the character itself and
    // not its numeric code, so the pattern needs the character.
    const char32_t code = expected.section(QLatin1Char('#'), 1).section(QLatin1Char(';'), 0, 0).toUInt();
    // The engine may write the font element as a styled span.
    const QRegularExpression inserted(
        QStringLiteral("smile<(font face=\"Noto Color Emoji\"|span style=\"font-family: "
                       "&quot;Noto Color Emoji&quot;;\")>%1</(font|span)>")
            .arg(QString::fromUcs4(&code, 1)));
    const QString html = getHTML();
    EXPECT_TRUE(inserted.match(html).hasMatch()) << html.toStdString();
}

TEST_F(HtmlEditFrameTest, BoldAppliesThroughTheActionAndShowsChecked)
{
    setHTML(QStringLiteral("<div>plain word</div>"));
    ASSERT_NE(page(), nullptr);
    // In "plain word" positions 6 to 10 are the second word, so "plain" must stay outside the bold
    // element.
    frame->HTMLEd->SetSel(6, 10);
    idle();
    frame->UpdateActions();
    ASSERT_TRUE(frame->Bold->isEnabled());
    EXPECT_FALSE(frame->Bold->isChecked());
    frame->Bold->trigger();
    idle();
    // The button's checked state follows the text after a while; trigger() on its own does not
    // prove that the editor took the command.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return frame->Bold->isChecked(); }));
    const QString html = getHTML();
    EXPECT_TRUE(html.contains(QStringLiteral("plain <b>word</b>"))) << html.toStdString();
    EXPECT_TRUE(frame->Modified());
    // Centred through its action, which then reads as checked and the others not.
    frame->Center->trigger();
    idle();
    EXPECT_TRUE(qrvltest::waitUntil([&] { return frame->Center->isChecked(); }));
    EXPECT_FALSE(frame->Left->isChecked());
    EXPECT_TRUE(getHTML().contains(QStringLiteral("center"))) << getHTML().toStdString();
    // Its key makes the other word bold once (the engine does not toggle it back).
    frame->HTMLEd->SetSel(0, 5);
    idle();
    // Sent to the document window, which has the keyboard, and not to the frame.
    QTest::keyClick(frame->HTMLEd->DocumentWidget(), Qt::Key_B, Qt::ControlModifier);
    idle();
    const QString keyed = getHTML();
    // Three ways of nesting the bold elements show the same thing, so each is accepted as long as
    // both words are bold.
    EXPECT_TRUE(keyed.contains(QStringLiteral("<b>plain</b> <b>word</b>")) ||
                keyed.contains(QStringLiteral("<b>plain word</b>")) ||
                keyed.contains(QStringLiteral("<b>plain <b>word</b></b>")))
        << keyed.toStdString();
}

TEST_F(HtmlEditFrameTest, Screenshot)
{
    setHTML(
        QStringLiteral("<div style=\"font-family:Arial;font-size:12pt\">Kind regards,<br><b>Ann Example</b>"
                       "<br><i>Quorvantelix support</i></div>"));
    ASSERT_NE(page(), nullptr);
    // "Kind regards," fills positions 0 to 13 and the line break takes one more, so the bold name
    // runs from 14 to 25.
    frame->HTMLEd->SetSel(14, 25);
    idle();
    // Waiting for the bold button makes sure the bar in the picture matches the selection.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return frame->Bold->isChecked(); }));
    qrvltest::saveScreenshot(frame.get(), QStringLiteral("html_edit_frame"));
}

} // namespace
