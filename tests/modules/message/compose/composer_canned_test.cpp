// Canned responses and the emoji palette in the composer, offscreen on the real browser engine and
// a real database: the menus refilled on each opening, a response in a plain or HTML body, the
// body saved as a response, and the palette's emoji with its font.

#include "tests/modules/message/compose/composer_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "app/core/language.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/templates.h"
#include "modules/message/canned_resp_dialog.h"
#include "ui/richtext/dialogs/emoji_list.h"
#include "ui/richtext/editor/emoji_palette.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/html/web_browser.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>

namespace composertest {
namespace {

// Drives a real composer window through its canned-response menus, its save-as-response command
// and its emoji palette, then checks the body, the attachments and the database rows that result.
// A test normally stores responses through storedResponse, opens a composer with openReady,
// triggers a menu entry or command, and waits for the editor before it reads anything back. The
// HTML editor works asynchronously, so idle stands between an edit and the check that depends on
// it. Dialogs are answered by a global hook that the test sets before triggering the command and
// TearDown clears.
class ComposerCannedTest : public ComposerTest
{
protected:
    void TearDown() override
    {
        // The hooks set here capture locals of the test body by reference, so one left in place
        // would point at dead variables when the next test opens the dialog.
        CannedRespDialogShowHook() = nullptr;
        ComposerTest::TearDown();
    }
    // Writes one canned response straight to the database, without any composer. The id is read
    // only after Store, and callers use it to attach parts to the response or to derive an id that
    // does not exist.
    qint32 storedResponse(const QString &Name, const QString &Html, int Index)
    {
        TTemplateList list(fresh.get());
        TTemplate *t = list.AddNew();
        t->SetTemplateType(ttCannedResponse);
        t->SetName(Name);
        t->SetText({Html});
        t->SetIndex(Index);
        list.Store(false);
        return t->idTemplate();
    }
    // A composer set up and shown, plain or HTML, with the caret in its body.
    TMessageEditForm *openReady(bool Plain)
    {
        // The format has to be set before open, because the new composer takes its mode from this
        // setting; the check on FPlainText below confirms that it did.
        Settings::Mail.DefTextFormat = Plain;
        TMessageEditForm *form = open(0, 0, memNew);
        if (!form) {
            ADD_FAILURE() << "no composer";
            return nullptr;
        }
        // Setup finishes from the event loop after open has returned. The checks here are EXPECT
        // because ASSERT cannot be used in a function that returns a value, so a failed wait is
        // recorded and the form is still returned.
        EXPECT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
        EXPECT_EQ(form->FPlainText, Plain);
        form->activateWindow();
        // Keyboard focus only lands in an active window, so activation is awaited before either
        // editor asks for it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        if (Plain) {
            form->TextEd->setFocus();
            EXPECT_TRUE(qrvltest::waitUntil([form] { return form->TextEd->hasFocus(); }));
        } else {
            form->HTMLEd->setFocus();
            EXPECT_TRUE(qrvltest::waitUntil([form] { return form->HTMLEditorFocused(); }));
        }
        return form;
    }
    // Waits until the HTML editor reports that its queued work is done. A failed ASSERT leaves
    // only this helper, not the calling test.
    static void idle(TMessageEditForm *Form)
    {
        // The flag is shared with the callback rather than kept on the stack: if the wait times
        // out, the callback may still run after this function has returned.
        auto done = std::make_shared<bool>(false);
        Form->HTMLEd->WhenIdle([done] { *done = true; });
        ASSERT_TRUE(qrvltest::waitUntil([done] { return *done; }));
    }
    // The entries of a canned-responses menu as it opens.
    static QStringList opened(QMenu *Menu)
    {
        // Emitting the signal by hand runs the refill without popping the menu up, so no popup
        // grabs the input. Separators are written as "-" to make their place in the list
        // comparable.
        emit Menu->aboutToShow();
        QStringList texts;
        for (QAction *a : Menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    }
    // Refills the menu before searching, so a caller should ask again for each use rather than
    // keep an action across openings. Text must match the action's text exactly, with any
    // ampersand doubled. The first match wins; with none the test fails and null is returned.
    static QAction *entry(QMenu *Menu, const QString &Text)
    {
        emit Menu->aboutToShow();
        for (QAction *a : Menu->actions())
            if (a->text() == Text)
                return a;
        ADD_FAILURE() << "no entry " << Text.toStdString();
        return nullptr;
    }
    // Counts matches instead of answering yes or no, so that a picture attached twice is told
    // apart from one attached once.
    int partsWithCid(TMessageEditForm *Form, const QString &Cid)
    {
        int count = 0;
        for (int i = 0; i < Form->Attachments().Count(); ++i)
            count += Form->Attachments().Get(i)->CID() == Cid;
        return count;
    }
};

TEST_F(ComposerCannedTest, MenusListEachResponseOnceOnEveryOpening)
{
    storedResponse(QStringLiteral("Thanks"), QStringLiteral("<div>Thanks!</div>"), 0);
    storedResponse(QStringLiteral("Q & A"), QStringLiteral("<div>Answers</div>"), 1);
    TMessageEditForm *form = openReady(false);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->CannedRespSMI, nullptr);
    ASSERT_NE(form->CannedRespTBI, nullptr);
    EXPECT_TRUE(form->StdBB->isAncestorOf(form->CannedRespTBI));
    auto *insertMenu = form->findChild<QMenu *>(QStringLiteral("InsertMenu"));
    ASSERT_NE(insertMenu, nullptr);
    EXPECT_TRUE(insertMenu->actions().contains(form->CannedRespSMI->menuAction()));
    EXPECT_EQ(form->CannedRespSMI->menuAction()->text(), LangText(6224));
    const QStringList fixed = {QStringLiteral("-"), LangText(6225), LangText(6226)};
    // The ampersand in the name is doubled in the action's text, since Qt would otherwise take a
    // single one as the mark of a keyboard shortcut and not show it.
    const QStringList expected = QStringList{QStringLiteral("Thanks"), QStringLiteral("Q && A")} + fixed;
    for (QMenu *menu : {form->CannedRespSMI, form->CannedRespTBI->menu()}) {
        EXPECT_EQ(opened(menu), expected);
        // The second opening is the point of the loop: a refill that appended without clearing
        // would pass the first check and list everything twice here.
        EXPECT_EQ(opened(menu), expected);
    }
    // A response stored meanwhile shows at the next opening; none at all leaves the fixed three.
    storedResponse(QStringLiteral("Later"), QStringLiteral("<div>later</div>"), 2);
    // Three responses plus the separator and the two fixed commands make six.
    EXPECT_EQ(opened(form->CannedRespSMI).size(), 6);
    TTemplateList all(fresh.get());
    all.Load(ttCannedResponse);
    // Deletes the first entry until the list is empty, which relies on DeleteTemplate also taking
    // the entry out of this list.
    while (all.Count() > 0)
        all.DeleteTemplate(all.Get(0)->idTemplate(), false);
    EXPECT_EQ(opened(form->CannedRespSMI), fixed);
    EXPECT_EQ(opened(form->CannedRespTBI->menu()), fixed);
}

TEST_F(ComposerCannedTest, PlainInsertStandsOnLinesOfItsOwn)
{
    const qint32 id =
        storedResponse(QStringLiteral("Sig"), QStringLiteral("<div>Best <b>wishes</b></div>"), 0);
    TMessageEditForm *form = openReady(true);
    ASSERT_NE(form, nullptr);
    const struct
    {
        // The caret counts characters from the start of the body. In the first case position 6
        // lies after the space, so "Hello " keeps its trailing space on the first line and "world"
        // moves to the third. The response's bold markup is dropped, as the body is plain text.
        const char *before;
        int caret;
        const char *after;
    } cases[] = {
        {"Hello world", 6, "Hello \r\nBest wishes\r\nworld"}, // mid-line: broken before and after
        {"", 0, "Best wishes"},                               // an empty paragraph: no break before
        {"Hello", 5, "Hello\r\nBest wishes"},                 // at the end: none after
    };
    for (const auto &c : cases) {
        form->TextEd->setPlainText(QString::fromUtf8(c.before));
        QTextCursor cursor = form->TextEd->textCursor();
        cursor.setPosition(c.caret);
        form->TextEd->setTextCursor(cursor);
        entry(form->CannedRespSMI, QStringLiteral("Sig"))->trigger();
        QString body = form->GetPlainBody();
        // Line breaks at the very end are cut off before comparing, so the cases check where the
        // response stands and not how the body is terminated.
        while (body.endsWith(QStringLiteral("\r\n")))
            body.chop(2);
        EXPECT_EQ(body, QString::fromUtf8(c.after)) << c.before;
        // One undo step takes it all back.
        form->TextEd->undo();
        body = form->GetPlainBody();
        while (body.endsWith(QStringLiteral("\r\n")))
            body.chop(2);
        EXPECT_EQ(body, QString::fromUtf8(c.before)) << c.before;
    }
    // A response that is gone inserts nothing.
    form->TextEd->setPlainText(QStringLiteral("x"));
    // The only response stored by this test has the id itself, so id + 1000 names none. The call
    // goes past the menu, as a menu opened now would not offer such an entry.
    form->InsertCannedResponse(id + 1000);
    EXPECT_EQ(form->TextEd->toPlainText(), QStringLiteral("x"));
    // Its pictures stay out of a plain message.
    EXPECT_EQ(form->Attachments().Count(), 0);
}

TEST_F(ComposerCannedTest, HtmlInsertCopiesAPictureOnlyOnce)
{
    // The markup ends in a line break, a space and a tab after the closing div, so the insertion
    // also has to cope with trailing white space.
    const qint32 id = storedResponse(QStringLiteral("Logo"),
                                     QStringLiteral("<div>Our logo <img src=\"cid:logo7\"></div>\r\n \t"), 0);
    {
        // The list is bound to the response's id, which is why the response must be stored first.
        // The CID carries the same "cid:" prefix as the image source, and that equality links the
        // two.
        TAttachmentList parts(fresh.get(), id);
        TAttachment *part = parts.AddNew();
        part->SetFileName(QStringLiteral("logo7.png"));
        part->SetCID(QStringLiteral("cid:logo7"));
        part->SetData("logo bytes");
        StoreAttachments(parts, false);
    }
    TMessageEditForm *form = openReady(false);
    ASSERT_NE(form, nullptr);
    QAction *logo = entry(form->CannedRespTBI->menu(), QStringLiteral("Logo"));
    ASSERT_NE(logo, nullptr);
    logo->trigger();
    idle(form);
    EXPECT_EQ(partsWithCid(form, QStringLiteral("cid:logo7")), 1);
    entry(form->CannedRespTBI->menu(), QStringLiteral("Logo"))->trigger();
    idle(form);
    // The second insertion adds the text and the image reference again, giving two of each in the
    // source, but finds the CID already among the message's parts and adds no second part.
    EXPECT_EQ(partsWithCid(form, QStringLiteral("cid:logo7")), 1);
    const QString html = editorSource(form);
    EXPECT_EQ(html.count(QStringLiteral("Our logo")), 2) << html.toStdString();
    EXPECT_EQ(html.count(QStringLiteral("cid:logo7")), 2) << html.toStdString();
    // The copy carries the bytes, so the message sends the picture.
    for (int i = 0; i < form->Attachments().Count(); ++i)
        if (form->Attachments().Get(i)->CID() == QStringLiteral("cid:logo7"))
            EXPECT_EQ(AttachmentData(*form->Attachments().Get(i)), QByteArray("logo bytes"));
}

TEST_F(ComposerCannedTest, SavingAPlainBodyMakesOneDivInTheDefaultFont)
{
    // Both values reappear in the markup expected below: the size as 10pt, the name in lower case
    // with a generic family after it.
    Settings::MailDefFont.Name = QStringLiteral("Arial");
    Settings::MailDefFont.Size = 10;
    TMessageEditForm *form = openReady(true);
    ASSERT_NE(form, nullptr);
    form->TextEd->setPlainText(QStringLiteral("See you <soon>"));
    QString offered;
    QStringList rows;
    int shown = 0;
    // The hook acts as the user: it notes what the dialog offers, presses OK and returns the
    // result. It waits for the dialog to close first, because the result is only settled then.
    CannedRespDialogShowHook() = [&](TCannedRespDialog &Dialog) {
        ++shown;
        offered = Dialog.FNewText;
        for (int row = 0; row < Dialog.ListSG->count(); ++row)
            rows << Dialog.ListSG->item(row)->text();
        Dialog.OKBtn->click();
        EXPECT_TRUE(qrvltest::waitUntil([&Dialog] { return !Dialog.isVisible(); }));
        return Dialog.result();
    };
    form->SaveAsResponse->trigger();
    // The dialog may open after trigger has returned, so the test waits for the hook to have run
    // before it looks at what was collected.
    ASSERT_TRUE(qrvltest::waitUntil([&shown] { return shown == 1; }));
    EXPECT_EQ(offered,
              QStringLiteral("<DIV style=\"COLOR:black;FONT-SIZE:10pt;FONT-FAMILY:arial, sans-serif\">"
                             "See you &lt;soon&gt;</DIV>"));
    // The name comes from the text and not from the markup: the row shows real angle brackets,
    // while the stored body holds them escaped.
    EXPECT_EQ(rows, QStringList{QStringLiteral("See you <soon>")});
    TTemplateList stored(fresh.get());
    stored.Load(ttCannedResponse);
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Get(0)->Name(), QStringLiteral("See you <soon>"));
    EXPECT_TRUE(stored.Get(0)->Text().join(QString()).contains(QStringLiteral("See you &lt;soon&gt;")));
}

TEST_F(ComposerCannedTest, SavingAnHtmlBodyTakesItsPictures)
{
    TMessageEditForm *form = openReady(false);
    ASSERT_NE(form, nullptr);
    // The picture is put among the message's parts under the CID that the body refers to, so that
    // saving has a part to match with the image.
    TAttachment *picture = form->Attachments().AddNew();
    picture->SetFileName(QStringLiteral("dot.png"));
    picture->SetCID(QStringLiteral("cid:dot3"));
    picture->SetData("dot bytes");
    form->HTMLEd->SetSource(QStringLiteral("<html><head></head><body><div>Cheers</div>"
                                           "<div><img src=\"cid:dot3\"></div></body></html>"));
    idle(form);
    QString offered;
    // Minus one means the hook has not run. A count of zero ends the wait as well, and the check
    // further down then reports it as a wrong count instead of a timeout.
    int parts = -1;
    CannedRespDialogShowHook() = [&](TCannedRespDialog &Dialog) {
        offered = Dialog.FNewText;
        // The new response is the last in the dialog's list. Its parts are counted before Cancel
        // is pressed, while the dialog still holds them.
        const TTemplate *added = Dialog.Templates().Get(Dialog.Templates().Count() - 1);
        parts = Dialog.AttachmentsOfTemplate(added->idTemplate()).Count();
        Dialog.CancelBtn->click();
        return Dialog.result();
    };
    form->SaveAsResponse->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([&parts] { return parts >= 0; }));
    EXPECT_FALSE(offered.contains(QStringLiteral("<body"), Qt::CaseInsensitive)) << offered.toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("Cheers"))) << offered.toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("cid:dot3"))) << offered.toStdString();
    EXPECT_EQ(parts, 1);
    // Cancel stored nothing.
    TTemplateList stored(fresh.get());
    stored.Load(ttCannedResponse);
    EXPECT_EQ(stored.Count(), 0);
}

TEST_F(ComposerCannedTest, PaletteEmojiGoesInInTheEmojiFont)
{
    TMessageEditForm *form = openReady(false);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->EmojiSMI, nullptr);
    TEmojiDialog &set = TEmojiDialog::Instance();
    // The emoji set loads in the background, and its indexes can be searched only once it is
    // complete.
    ASSERT_TRUE(qrvltest::waitUntil([&set] { return set.Loaded(); }));
    int grinning = -1;
    // Finds the emoji by the code point at the end of its name, so the test does not depend on its
    // position in the set. The index found serves both the direct call and the palette's cell.
    for (int i = 0; i < set.Count(); ++i)
        if (set.Emoji(i).Name.endsWith(QStringLiteral("_1f600")))
            grinning = i;
    ASSERT_GE(grinning, 0);
    form->HTMLEd->SetSource(QStringLiteral("<html><head></head><body><div>Hi </div></body></html>"));
    idle(form);
    // An empty selection at 3 puts the caret right after "Hi ", with no text selected that the
    // emoji could replace.
    form->HTMLEd->SetSel(3, 3);
    idle(form);
    // Remembered to show at the end that the emoji's font stays with the emoji and does not become
    // the font at the caret.
    const QString box = form->FontsCB->currentText();

    // Not while the font boxes are being refreshed.
    form->FUpdatingFontBoxes = true;
    form->EmojiTPCellClick(grinning);
    form->FUpdatingFontBoxes = false;
    idle(form);
    EXPECT_FALSE(editorSource(form).contains(QStringLiteral("Noto Color Emoji")));

    // A click on the palette's cell, its menu open under the button.
    auto *button = form->findChild<QToolButton *>(QStringLiteral("EmojiSMI"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->menu()->objectName(), QStringLiteral("EmojiSMIMenu"));
    QMenu *menu = button->menu();
    auto *palette = menu->findChild<TEmojiPalette *>();
    ASSERT_NE(palette, nullptr);
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    ASSERT_TRUE(qrvltest::waitUntil([palette] { return palette->isVisible(); }));
    qrvltest::saveScreenshot(menu, QStringLiteral("composer_emoji_palette"));
    // The click goes to the centre of the cell's rectangle, in the palette's own coordinates, so
    // the palette must already be visible. The menu is expected to close within the click itself,
    // hence no wait.
    QTest::mouseClick(palette, Qt::LeftButton, {}, TEmojiPalette::CellRect(grinning).center());
    EXPECT_FALSE(menu->isVisible());
    idle(form);
    // This code point lies beyond 16 bits, so the string holds two QChars for one character.
    const QString grin = QString::fromUcs4(U"\U0001F600", 1);
    QString html;
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        // Looks for the font name inside a tag, then the end of that tag, the emoji directly after
        // it and a closing tag. An example that matches is a span whose style names the font and
        // whose whole content is the emoji. Excluding angle brackets keeps the match from running
        // on into a later element.
        html = editorSource(form);
        // The engine may write the font element as a styled span.
        return QRegularExpression(QStringLiteral("Noto Color Emoji[^<>]*>") + grin + QStringLiteral("</"))
            .match(html)
            .hasMatch();
    })) << html.toStdString();
    EXPECT_EQ(form->FontsCB->currentText(), box);
}

TEST_F(ComposerCannedTest, PaletteNeedsTheFontTheHtmlEditorAndTheSet)
{
    TMessageEditForm *form = openReady(false);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->EmojiSMI, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([] { return TEmojiDialog::Instance().Loaded(); }));
    form->HTMLEd->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->HTMLEditorFocused(); }));
    // Replacing the form's font list makes the result independent of the fonts installed on the
    // machine.
    form->FontFamilies = [] {
        return QStringList{QStringLiteral("Arial"), QStringLiteral("Noto Color Emoji")};
    };
    form->UpdateEmojiMenu();
    EXPECT_TRUE(form->EmojiSMI->isVisible());
    EXPECT_TRUE(form->EmojiSMI->isEnabled());
    qrvltest::saveScreenshot(form, QStringLiteral("composer_emoji_item"));
    // Away from the editor it is off.
    form->SubjectCB->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([form] { return !form->EmojiSMI->isEnabled(); }));
    // Without the font it is hidden.
    form->FontFamilies = [] { return QStringList{QStringLiteral("Arial")}; };
    // The focus goes back to the editor first, so that the missing font is the only reason left
    // for the item to be hidden and disabled.
    form->HTMLEd->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->HTMLEditorFocused(); }));
    form->UpdateEmojiMenu();
    EXPECT_FALSE(form->EmojiSMI->isVisible());
    EXPECT_FALSE(form->EmojiSMI->isEnabled());
}

TEST_F(ComposerCannedTest, PaletteIsOffInAPlainBody)
{
    TMessageEditForm *form = openReady(true);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->EmojiSMI, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([] { return TEmojiDialog::Instance().Loaded(); }));
    // The font and the loaded set are both in place, which leaves the plain body as the reason for
    // the item being off.
    form->FontFamilies = [] { return QStringList{QStringLiteral("Noto Color Emoji")}; };
    form->UpdateEmojiMenu();
    EXPECT_FALSE(form->EmojiSMI->isEnabled());
}

// The subject box's own painting draws an emoji in colour (through the system's font fallback),
// with and without the focus.
TEST_F(ComposerCannedTest, SubjectShowsEmojiInColour)
{
    // This test looks at pixels actually drawn, so a replaced font list would not help: without
    // the real font it is skipped.
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji")))
        GTEST_SKIP() << "no colour emoji font installed";
    TMessageEditForm *form = openReady(false);
    ASSERT_NE(form, nullptr);
    // Counts the clearly coloured pixels of the box as it paints itself. Black, white and grey
    // have a saturation of 0 on a scale to 255, so ordinary text and its smoothed edges stay below
    // the limit of 120.
    const auto coloured = [form] {
        const QImage shot = form->SubjectCB->grab().toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += QColor(shot.pixel(x, y)).hsvSaturation() > 120;
        return count;
    };
    form->SetSubject(QStringLiteral("Plain subject"));
    // The baseline: with plain text nothing in the box is coloured, so the pixels counted after
    // the next change come from the emoji.
    EXPECT_EQ(coloured(), 0);
    form->SetSubject(QStringLiteral("Party ") + QString::fromUcs4(U"\U0001F389", 1));
    EXPECT_GT(coloured(), 20);
    qrvltest::saveScreenshot(form->SubjectCB, QStringLiteral("composer_subject_emoji"));
    form->SubjectCB->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->SubjectCB->hasFocus(); }));
    EXPECT_GT(coloured(), 20);
}

} // namespace
} // namespace composertest
