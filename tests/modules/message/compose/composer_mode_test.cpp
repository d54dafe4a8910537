// The composer's switch between an HTML and a plain-text body on a real database, with the
// browser engine as the HTML body: the signature stays once through the switch and back, a switch
// to the mode shown changes nothing, and the plain editor's typing aids (links made from typed
// addresses, opened by Ctrl+click, and first-letter capitals that Backspace and Delete hold back).

#include "tests/modules/message/compose/composer_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "app/start/settings.h"
#include "app/widgets/link_opening.h"
#include "modules/message/core/compose_setup.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/html/web_browser.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QStackedLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>

namespace composertest {
namespace {

const QString modeSigHTML = QStringLiteral("<p>Signed Test</p>");

QByteArray modePlainSource()
{
    return QByteArrayLiteral(
        "From: Ann <ann@example.net>\r\nTo: Test <test@example.org>\r\nSubject: Plans\r\n"
        "Date: Tue, 15 Dec 2026 10:00:00 +0000\r\nMessage-ID: <mode-1@example.net>\r\n"
        "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n"
        "The quoted line.\r\n");
}

class ComposerModeTest : public ComposerTest
{
protected:
    void modeSignature()
    {
        TMailIdentity *identity = account->DefIdentity();
        identity->SetSignature(true);
        identity->SetSignatureHTML(modeSigHTML);
        identity->Store(false);
    }
    // A new message with Body in the mode asked for, its body set up.
    TMessageEditForm *modeOpenNew(bool Plain, const QString &Body = QString())
    {
        Settings::Mail.DefTextFormat = Plain;
        const QList<TMessageEditForm *> before = composers();
        ShowNewMessageEditor(fresh.get(), nullptr, account->idAccount(), QStringLiteral("Mode"), Body,
                             nullptr, QStringLiteral("bob@example.net"), false, false);
        TMessageEditForm *form = nullptr;
        for (TMessageEditForm *open : composers())
            if (!before.contains(open))
                form = open;
        if (form) {
            EXPECT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
            EXPECT_EQ(form->FPlainText, Plain);
        }
        return form;
    }
    static QString modeHTML(TMessageEditForm *Form) { return editorSource(Form); }
    // The plain body with CR LF breaks, as the signature blocks are written.
    static QString modeText(TMessageEditForm *Form)
    {
        return Form->TextEd->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    }
    // Runs the command of the mode's menu item and waits until the switch is over.
    static bool modeSwitch(TMessageEditForm *Form, bool ToPlain)
    {
        (ToPlain ? Form->PlainText : Form->RichText)->trigger();
        return qrvltest::waitUntil(
            [Form, ToPlain] { return !Form->FModeSwitching && Form->FPlainText == ToPlain; });
    }
    static QWidget *modeShown(TMessageEditForm *Form)
    {
        return static_cast<QStackedLayout *>(Form->BodyPan->layout())->currentWidget();
    }
    // Shows the window with the keyboard in the plain body.
    static bool modeFocusText(TMessageEditForm *Form)
    {
        Form->show();
        Form->activateWindow();
        if (!qrvltest::waitUntil([Form] { return Form->isActiveWindow(); }))
            return false;
        Form->TextEd->setFocus();
        return qrvltest::waitUntil([Form] { return Form->TextEd->hasFocus(); });
    }
    // The links of the plain body: text and target of each, neighbouring pieces of one target joined.
    static QList<QPair<QString, QString>> modeLinks(TMessageEditForm *Form)
    {
        QList<QPair<QString, QString>> links;
        bool inLink = false;
        for (QTextBlock block = Form->TextEd->document()->begin(); block.isValid(); block = block.next()) {
            inLink = false;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (!format.isAnchor()) {
                    inLink = false;
                    continue;
                }
                if (inLink && links.last().second == format.anchorHref())
                    links.last().first += it.fragment().text();
                else
                    links.append({it.fragment().text(), format.anchorHref()});
                inLink = true;
            }
        }
        return links;
    }
};

// The two items open the Format menu, named and told apart by their texts' numbers.
TEST_F(ComposerModeTest, ModeItemsOpenTheFormatMenu)
{
    TMessageEditForm *form = modeOpenNew(false);
    ASSERT_NE(form, nullptr);
    auto *menu = form->findChild<QMenu *>(QStringLiteral("FormatMenu"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction *> items = menu->actions();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[0], form->findChild<QAction *>(QStringLiteral("RichText")));
    EXPECT_EQ(items[1], form->findChild<QAction *>(QStringLiteral("PlainText")));
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(Tag(form->RichText), -6220);
    EXPECT_EQ(Tag(form->PlainText), -6221);
    EXPECT_EQ(form->RichText->text(), QStringLiteral("Rich text (HTML)"));
    EXPECT_EQ(form->PlainText->text(), QStringLiteral("Plain text"));
    EXPECT_TRUE(form->RichText->isCheckable() && form->PlainText->isCheckable());
}

TEST_F(ComposerModeTest, SwitchingToTheShownModeChangesNothing)
{
    modeSignature();
    for (const bool plain : {true, false}) {
        TMessageEditForm *form = modeOpenNew(plain, QStringLiteral("Hello"));
        ASSERT_NE(form, nullptr);
        const auto body = [form, plain] { return plain ? modeText(form) : modeHTML(form); };
        const QString before = body();
        ASSERT_EQ(before.count(QStringLiteral("Signed Test")), 1) << plain;
        // The items show the mode the first show chose, as soon as the window is idle.
        EXPECT_TRUE(qrvltest::waitUntil([form, plain] {
            return form->PlainText->isChecked() == plain && form->RichText->isChecked() != plain;
        })) << plain;
        (plain ? form->PlainText : form->RichText)->trigger();
        EXPECT_FALSE(form->FModeSwitching) << plain;
        // Whatever the editor may still do has run.
        if (form->HTMLEd) {
            bool idle = false;
            form->HTMLEd->WhenIdle([&idle] { idle = true; });
            ASSERT_TRUE(qrvltest::waitUntil([&idle] { return idle; }));
        }
        EXPECT_EQ(form->FPlainText, plain);
        EXPECT_EQ(body(), before) << plain;
        EXPECT_EQ(form->PlainText->isChecked(), plain);
        EXPECT_EQ(form->RichText->isChecked(), !plain);
        EXPECT_FALSE(form->FModified) << plain;
        delete form;
    }
}

// A new HTML message with a signature: in plain text it reads as a new plain message would, the
// "--" signature once; back in HTML the block stands once between its comments; and again in plain
// text nothing has changed.
TEST_F(ComposerModeTest, SignatureStaysOnceThroughTheSwitch)
{
    modeSignature();
    Settings::MsgEdit.ShowFormBar = true;
    TMessageEditForm *form = modeOpenNew(false, QStringLiteral("Hello there"));
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->FormatTB, nullptr);
    EXPECT_TRUE(qrvltest::waitUntil([form] { return form->FormatTB->isVisibleTo(form); }));
    const QString plainSignature = form->BuildSignatureBlock(true);
    ASSERT_TRUE(plainSignature.startsWith(QStringLiteral("\r\n\r\n--\r\n")));

    ASSERT_TRUE(modeSwitch(form, true));
    EXPECT_EQ(modeShown(form), form->TextEd);
    EXPECT_FALSE(form->FormatTB->isVisibleTo(form));
    EXPECT_TRUE(form->PlainText->isChecked());
    EXPECT_FALSE(form->RichText->isChecked());
    const QString text = modeText(form);
    EXPECT_EQ(text, QStringLiteral("Hello there") + plainSignature);
    EXPECT_EQ(text.count(QStringLiteral("\r\n--\r\nSigned Test\r\n")), 1);
    // The footer's address is a link in the plain editor too.
    EXPECT_TRUE(modeLinks(form).contains(
        qMakePair(QString(ComposeSetup::MakerSite), QString(ComposeSetup::MakerSite))));

    ASSERT_TRUE(modeSwitch(form, false));
    EXPECT_EQ(modeShown(form), form->HTMLEd);
    EXPECT_TRUE(form->FormatTB->isVisibleTo(form));
    EXPECT_TRUE(form->RichText->isChecked());
    const QString html = modeHTML(form);
    EXPECT_EQ(html.count(QString(ComposeSetup::SignatureStart)), 1);
    EXPECT_EQ(html.count(QString(ComposeSetup::SignatureEnd)), 1);
    EXPECT_EQ(html.count(QStringLiteral("Signed Test")), 1);
    EXPECT_EQ(html.count(QStringLiteral("Mail created using")), 1);
    EXPECT_FALSE(html.contains(QString(ComposeSetup::SignaturePlaceholder)));
    EXPECT_LT(html.indexOf(QStringLiteral("Hello there")),
              html.indexOf(QString(ComposeSetup::SignatureStart)));

    ASSERT_TRUE(modeSwitch(form, true));
    EXPECT_EQ(modeText(form), text);
    const QString path = qrvltest::saveScreenshot(form, QStringLiteral("composer_mode_plain"));
    EXPECT_FALSE(path.isEmpty());
}

// Switches asked for while one runs (the HTML side answers later) follow it in turn: the last one
// wins, and the signature stands once.
TEST_F(ComposerModeTest, SwitchesAskedMeanwhileFollow)
{
    modeSignature();
    const struct
    {
        const char *name;
        QList<bool> toPlain;
    } cases[] = {
        {"to plain and straight back", {true, false}},
        {"to plain twice", {true, true}},
        {"there, back and there again", {true, false, true}},
    };
    for (const auto &c : cases) {
        TMessageEditForm *form = modeOpenNew(false, QStringLiteral("Hello there"));
        ASSERT_NE(form, nullptr);
        for (const bool toPlain : c.toPlain)
            (toPlain ? form->PlainText : form->RichText)->trigger();
        const bool plain = c.toPlain.last();
        ASSERT_TRUE(qrvltest::waitUntil([form, plain] {
            return !form->FModeSwitching && form->FModeQueued < 0 && form->FPlainText == plain;
        })) << c.name;
        EXPECT_EQ(modeShown(form), plain ? static_cast<QWidget *>(form->TextEd) : form->HTMLEd) << c.name;
        EXPECT_EQ(form->PlainText->isChecked(), plain) << c.name;
        const QString body = plain ? modeText(form) : modeHTML(form);
        EXPECT_EQ(body.count(QStringLiteral("Hello there")), 1) << c.name;
        EXPECT_EQ(body.count(QStringLiteral("Signed Test")), 1) << c.name;
        EXPECT_FALSE(body.contains(QString(ComposeSetup::SignaturePlaceholder))) << c.name;
        if (plain) {
            EXPECT_EQ(body, QStringLiteral("Hello there") + form->BuildSignatureBlock(true)) << c.name;
        } else {
            EXPECT_EQ(body.count(QString(ComposeSetup::SignatureStart)), 1) << c.name;
        }
        delete form;
    }
}

// A plain reply has its signature above the quote header; through HTML and back the text, the
// signature and the header's place come out as they went in. Without a signature the blank line
// above the header collapses as every blank line of rendered text does, to one break.
TEST_F(ComposerModeTest, PlainReplyComesBackThroughHtml)
{
    for (const bool signs : {false, true}) {
        if (signs)
            modeSignature();
        const qint64 source = storedMessage(*account, folderOf(*account, mftInbox), modePlainSource());
        TMessageEditForm *form = open(0, source, memReply);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
        ASSERT_TRUE(form->FPlainText);
        ASSERT_FALSE(form->FQuoteHeader.isEmpty());
        const QString before = modeText(form);
        ASSERT_EQ(before.count(QStringLiteral("Signed Test")), signs ? 1 : 0);

        ASSERT_TRUE(modeSwitch(form, false)) << signs;
        const QString html = modeHTML(form);
        EXPECT_EQ(html.count(QStringLiteral("Signed Test")), signs ? 1 : 0);
        EXPECT_FALSE(html.contains(QString(ComposeSetup::SignaturePlaceholder)));
        EXPECT_TRUE(html.contains(QStringLiteral("&gt; The quoted line."))) << html.toStdString();
        EXPECT_EQ(form->HTMLEd->Text().count(form->FQuoteHeader), 1);

        ASSERT_TRUE(modeSwitch(form, true)) << signs;
        if (signs) {
            EXPECT_EQ(modeText(form), before);
        } else {
            ASSERT_TRUE(before.startsWith(QStringLiteral("\r\n\r\n") + form->FQuoteHeader));
            EXPECT_EQ(modeText(form), before.mid(2));
        }
        delete form;
    }
}

// An HTML reply becomes plain text with the signature above the header on a line of its own.
TEST_F(ComposerModeTest, HtmlReplyKeepsTheSignatureAboveTheQuote)
{
    modeSignature();
    QByteArray source = modePlainSource();
    source.replace("text/plain", "text/html");
    source.replace("The quoted line.", "<p>The quoted line.</p>");
    TMessageEditForm *form = open(0, storedMessage(*account, folderOf(*account, mftInbox), source), memReply);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
    ASSERT_FALSE(form->FPlainText);

    ASSERT_TRUE(modeSwitch(form, true));
    const QString text = modeText(form);
    const QString signature = form->BuildSignatureBlock(true);
    EXPECT_TRUE(text.startsWith(signature + QStringLiteral("\r\n") + form->FQuoteHeader))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nThe quoted line."))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Signed Test")), 1);
}

TEST_F(ComposerModeTest, TypedAddressesBecomeLinks)
{
    const struct
    {
        const char *name;
        Qt::Key key;
        QString typed;
        QString link; // empty: no link
        QString target;
    } cases[] = {
        {"blank after a web address", Qt::Key_Space, QStringLiteral("https://example.com/a"),
         QStringLiteral("https://example.com/a"), QStringLiteral("https://example.com/a")},
        {"comma", Qt::Key_Comma, QStringLiteral("www.example.com"), QStringLiteral("www.example.com"),
         QStringLiteral("https://www.example.com")},
        {"semicolon after a mail address", Qt::Key_Semicolon, QStringLiteral("bob@example.net"),
         QStringLiteral("bob@example.net"), QStringLiteral("mailto:bob@example.net")},
        {"tab", Qt::Key_Tab, QStringLiteral("https://example.com/t"), QStringLiteral("https://example.com/t"),
         QStringLiteral("https://example.com/t")},
        {"Enter", Qt::Key_Return, QStringLiteral("https://example.com/e"),
         QStringLiteral("https://example.com/e"), QStringLiteral("https://example.com/e")},
        {"a full stop makes no link", Qt::Key_Period, QStringLiteral("https://example.com/p"), QString(),
         QString()},
        {"a blank after a plain word", Qt::Key_Space, QStringLiteral("example"), QString(), QString()},
    };
    Settings::Options.CapitalizeFirstLetter = false;
    for (const auto &c : cases) {
        TMessageEditForm *form = modeOpenNew(true);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(modeFocusText(form)) << c.name;
        QTest::keyClicks(form->TextEd, QStringLiteral("see ") + c.typed);
        QTest::keyClick(form->TextEd, c.key);
        QTest::keyClicks(form->TextEd, QStringLiteral("next"));
        EXPECT_TRUE(form->TextEd->toPlainText().startsWith(QStringLiteral("see ") + c.typed)) << c.name;
        EXPECT_TRUE(form->TextEd->toPlainText().contains(QStringLiteral("next"))) << c.name;
        const auto links = modeLinks(form);
        if (c.link.isEmpty()) {
            EXPECT_TRUE(links.isEmpty()) << c.name;
        } else {
            // Exactly the address: neither the key nor what is typed after it joins the link.
            ASSERT_EQ(links.size(), 1) << c.name;
            EXPECT_EQ(links[0].first, c.link) << c.name;
            EXPECT_EQ(links[0].second, c.target) << c.name;
        }
        delete form;
    }
}

TEST_F(ComposerModeTest, CtrlClickOpensTheLink)
{
    QStringList opened;
    SetOpenLinkTargetHandler([&opened](const QString &Url) { opened.append(Url); });
    const struct
    {
        QString typed, url;
    } cases[] = {
        {QStringLiteral("https://example.com/open"), QStringLiteral("https://example.com/open")},
        {QStringLiteral("ann@example.net"), QStringLiteral("mailto:ann@example.net")},
    };
    Settings::Options.CapitalizeFirstLetter = false;
    for (const auto &c : cases) {
        opened.clear();
        TMessageEditForm *form = modeOpenNew(true);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(modeFocusText(form));
        QTest::keyClicks(form->TextEd, QStringLiteral("go ") + c.typed + QStringLiteral(" now"));
        ASSERT_EQ(modeLinks(form).size(), 1) << c.url.toStdString();
        QTextCursor inLink(form->TextEd->document());
        inLink.setPosition(6);
        const QPoint point = form->TextEd->cursorRect(inLink).center();
        // A click without Ctrl only places the caret.
        QTest::mouseClick(form->TextEd->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseClick(form->TextEd->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
        EXPECT_TRUE(qrvltest::waitUntil([&] { return !opened.isEmpty(); })) << c.url.toStdString();
        EXPECT_EQ(opened, QStringList{c.url});
        delete form;
    }
    SetOpenLinkTargetHandler(nullptr);
}

TEST_F(ComposerModeTest, FirstLetterCapitalsExceptAfterDeleting)
{
    const struct
    {
        const char *name;
        bool setting;
        QList<QVariant> keys; // text typed, or a key clicked
        QString text;
    } cases[] = {
        {"a sentence start", true, {QStringLiteral("hello. next one")}, QStringLiteral("Hello. Next one")},
        {"setting off", false, {QStringLiteral("hello. next")}, QStringLiteral("hello. next")},
        {"right after Backspace",
         true,
         {QStringLiteral("x"), int(Qt::Key_Backspace), QStringLiteral("ab")},
         QStringLiteral("ab")},
        {"right after Delete",
         true,
         {QStringLiteral("x"), int(Qt::Key_Left), int(Qt::Key_Delete), QStringLiteral("ab")},
         QStringLiteral("ab")},
        {"a key typed after Backspace lets the next start capitalise",
         true,
         {QStringLiteral("x"), int(Qt::Key_Backspace), QStringLiteral(". a")},
         QStringLiteral(". A")},
    };
    for (const auto &c : cases) {
        Settings::Options.CapitalizeFirstLetter = c.setting;
        TMessageEditForm *form = modeOpenNew(true);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(modeFocusText(form)) << c.name;
        for (const QVariant &key : c.keys) {
            if (key.typeId() == QMetaType::QString)
                QTest::keyClicks(form->TextEd, key.toString());
            else
                QTest::keyClick(form->TextEd, Qt::Key(key.toInt()));
        }
        EXPECT_EQ(form->TextEd->toPlainText(), c.text) << c.name;
        delete form;
    }
}

// What the engine renders of paragraphs becomes lines: paragraphs with margins lose their blank
// lines, empty line paragraphs and the composer's own empty paragraphs stay empty lines.
TEST_F(ComposerModeTest, ParagraphsBecomeLines)
{
    const struct
    {
        const char *name;
        QString body;
        QString text;
    } cases[] = {
        {"paragraphs with margins", QStringLiteral("<p>a</p><p>b</p>"), QStringLiteral("a\nb")},
        {"two empty paragraphs: one break", QStringLiteral("<p>a</p><p></p><p></p><p>b</p>"),
         QStringLiteral("a\nb")},
        {"two empty lines", QStringLiteral("<div>a</div><div><br></div><div><br></div><div>b</div>"),
         QStringLiteral("a\n\n\nb")},
        {"one empty line", QStringLiteral("<div>a</div><div><br></div><div>b</div>"),
         QStringLiteral("a\n\nb")},
        {"the composer's paragraphs", QStringLiteral("<DIV>a</DIV><DIV><br></DIV><DIV>b</DIV>"),
         QStringLiteral("a\n\nb")},
        {"an older composer's paragraphs",
         QStringLiteral("<DIV>a&#8203;</DIV><DIV>&#8203;</DIV><DIV>b&#8203;</DIV>"),
         QStringLiteral("a\n\nb")},
        {"markup goes, characters stay", QStringLiteral("<div><b>x</b> &lt;y&gt; &amp; z</div>"),
         QStringLiteral("x <y> & z")},
    };
    for (const auto &c : cases) {
        TMessageEditForm *form = modeOpenNew(false);
        ASSERT_NE(form, nullptr);
        form->HTMLEd->SetSource(ComposeSetup::HTMLDocument(c.body, QString()));
        ASSERT_TRUE(modeSwitch(form, true)) << c.name;
        EXPECT_EQ(form->TextEd->toPlainText(), c.text) << c.name;
        delete form;
    }
}

} // namespace
} // namespace composertest
