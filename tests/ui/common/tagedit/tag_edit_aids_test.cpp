/*
 * Exercises the tag editor frame as a user would: hash lists, automatic links, canned responses,
 * find and replace, dropped files, menus and clicks on links. A typical test loads a text with
 * LoadTagText, focuses the editor, plays a key script and then compares editorText(), the plain
 * text, or SaveTagText(), the text with its markup. Reported tags collect in tags and messages in
 * informed, so both are cleared where one test runs several cases. Services of the surrounding
 * program are replaced by lambdas that supply data or record the call.
 */
#include "tests/ui/common/tagedit/tag_edit_fixture.h"

#include "tests/common/screenshot.h"

#include "ui/common/pop_list_form.h"
#include "ui/richtext/spelling/live/frame_spelling.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"
#include "app/widgets/link_opening.h"

#include <QDialog>
#include <QDropEvent>
#include <QPushButton>
#include <QTimer>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// A key script: plain characters are typed; "{Enter}", "{Down}", "{Esc}" and "{Space}" are keys.
void play(TTagEditFrame *Frame, const QString &Script)
{
    // This table decides what counts as a key. A name in braces that is not listed here is typed
    // out as plain characters, brace first.
    static const struct
    {
        const char *Name;
        Qt::Key Key;
    } keys[] = {{"{Enter}", Qt::Key_Return},
                {"{Down}", Qt::Key_Down},
                {"{Esc}", Qt::Key_Escape},
                {"{Left}", Qt::Key_Left}};
    QString rest = Script;
    while (!rest.isEmpty()) {
        bool matched = false;
        // The scan goes on after a match, so "{Down}{Esc}" is used up in one pass while
        // "{Down}{Enter}" takes two; the keys are sent in script order either way.
        for (const auto &k : keys)
            if (rest.startsWith(QLatin1String(k.Name))) {
                QTest::keyClick(Frame->RichViewEdit, k.Key);
                rest.remove(0, int(strlen(k.Name)));
                matched = true;
            }
        // Each pass takes at least a key name or one character off the front, so the loop ends for
        // any script.
        if (!matched) {
            QTest::keyClicks(Frame->RichViewEdit, rest.left(1));
            rest.remove(0, 1);
        }
    }
}

} // namespace

// Follows a typed tag from the hash to the report. In "#pr{Down}{Enter}" the list offers "project"
// and "private"; the choice replaces "#pr" and is reported without its hash. In "#ho{Esc}{Left}"
// Escape closes the list, but the tag stays pending until the caret moves away.
TEST_F(TagEditFrameTest, TypingAidKeySequences)
{
    EditorFrameServices().KnownTagNames = [] {
        return QStringList{QStringLiteral("project"), QStringLiteral("private"), QStringLiteral("home")};
    };
    const struct
    {
        const char *Name;
        bool DontDetect;
        const char *Keys;
        bool ListOpen;    // a "#" list exists after the keys
        const char *Text; // the editor's text
        QStringList Tags; // reported to OnTagSelected
    } cases[] = {
        {"hash opens the list", false, "#pro", true, "#pro", {}},
        {"DontDetect types a single hash", true, "#", false, "#", {}},
        {"DontDetect opens on a double hash", true, "##pr", true, "##pr", {}},
        {"hash inside a word opens nothing", false, "a#pro", false, "a#pro", {}},
        {"choosing replaces the typed text", false, "#pr{Down}{Enter}", false, "#private", {"private"}},
        {"a blank closes and reports the typed text", false, "#newtag x", false, "#newtag x", {"newtag"}},
        {"a blank after a shown list reports too", false, "#pro y", false, "#pro y", {"pro"}},
        {"moving away reports a pending tag", false, "#ho{Esc}{Left}", false, "#ho", {"ho"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Settings::Tags.DontDetect = c.DontDetect;
        // Reports add up in this list, so it is emptied before each case, and the editor starts
        // from an empty text.
        tags.clear();
        frame->LoadTagText(QString());
        focusEditor();
        play(frame, QString::fromUtf8(c.Keys));
        // The list object counts, not its visibility: PopList() is null when no list is open.
        EXPECT_EQ(frame->PopList() != nullptr, c.ListOpen);
        EXPECT_EQ(editorText(), QString::fromUtf8(c.Text));
        EXPECT_EQ(tags, c.Tags);
    }
}

TEST_F(TagEditFrameTest, AnAddressBecomesALinkWhenFinishedAndTheCommaStaysPlain)
{
    const struct
    {
        const char *Keys;
        bool NoAutoLinks;
        const char *Saved;
    } cases[] = {
        {"mail ann@example.com, bob", false,
         "mail <a href=\"mailto:ann@example.com\">ann@example.com</a>, bob"},
        {"www.example.org and", false, "<a href=\"https://www.example.org\">www.example.org</a> and"},
        {"ann@example.com, bob", true, "ann@example.com, bob"},
    };
    for (const auto &c : cases) {
        frame->NoAutoLinks = c.NoAutoLinks;
        frame->LoadTagText(QString());
        focusEditor();
        play(frame, QString::fromUtf8(c.Keys));
        EXPECT_EQ(frame->SaveTagText(), QString::fromUtf8(c.Saved)) << c.Keys;
    }
}

TEST_F(TagEditFrameTest, AnEnterRightAfterAnAddressOnlyMakesTheLink)
{
    frame->MultiLine = true;
    frame->LoadTagText(QString());
    focusEditor();
    play(frame, QStringLiteral("www.example.org{Enter}"));
    // Still one block: the first Enter was used up by making the link and broke no line. MultiLine
    // is on, so the second Enter can.
    EXPECT_EQ(frame->Document().Document()->blockCount(), 1);
    play(frame, QStringLiteral("{Enter}x"));
    // Canonical tag text: the line break goes out inside the link's tags, the "x" after them.
    EXPECT_EQ(frame->SaveTagText(),
              QStringLiteral("<a href=\"https://www.example.org\">www.example.org\r\n</a>x"));
}

TEST_F(TagEditFrameTest, TagsInPastedTextAreReported)
{
    frame->LoadTagText(QString());
    QMimeData data;
    data.setText(QStringLiteral("#alpha, #beta and mid#word"));
    frame->PasteMimeData(&data);
    // The comma ends the first tag and is not part of it, and the hash inside "mid#word" starts
    // none.
    EXPECT_EQ(tags, QStringList({QStringLiteral("alpha"), QStringLiteral("beta")}));
    // The same data pasted again must report nothing once detection is off, so the setting covers
    // pasting as well as typing.
    Settings::Tags.DontDetect = true;
    tags.clear();
    frame->PasteMimeData(&data);
    EXPECT_TRUE(tags.isEmpty());
}

TEST_F(TagEditFrameTest, TheOwnersListOpensForTheFirstCharacterOfAnEmptyEditor)
{
    QStringList asked;
    // The provider receives what was typed and fills the entries through the reference; asked
    // records each request.
    frame->ListItemsProvider = [&](const QString &Typed, QVector<TPopListState::Entry> &Items) {
        asked << Typed;
        Items = {{QStringLiteral("Berlin")}, {QStringLiteral("Bern")}};
    };
    frame->LoadTagText(QString());
    focusEditor();
    play(frame, QStringLiteral("b"));
    ASSERT_NE(frame->PopList(), nullptr);
    // Compared before more is typed, so it shows that the first character alone asked the owner
    // exactly once.
    EXPECT_EQ(asked, QStringList({QStringLiteral("b")}));
    // Here the list serves the whole content of the editor: the chosen "Bern" replaces the typed
    // "be", with no hash involved.
    play(frame, QStringLiteral("e{Down}{Enter}"));
    EXPECT_EQ(editorText(), QStringLiteral("Bern"));
    // Elsewhere than at the start no list opens.
    frame->LoadTagText(QStringLiteral("x"));
    QTextCursor cursor = frame->RichViewEdit->textCursor();
    cursor.movePosition(QTextCursor::End);
    // textCursor() returns a copy, so the caret moves only when the copy is handed back.
    frame->RichViewEdit->setTextCursor(cursor);
    play(frame, QStringLiteral("y"));
    EXPECT_EQ(frame->PopList(), nullptr);
}

TEST_F(TagEditFrameTest, ReplaceAllCountsOrSaysNothingWasFound)
{
    // Loaded once, so the cases build on each other and their order matters. The first changes the
    // two exact whole words; the second then finds "Cat" and the "cat" inside "concatenate", again
    // 2; the third finds nothing and leaves the text alone.
    frame->LoadTagText(QStringLiteral("cat, Cat and concatenate cat"));
    const struct
    {
        const char *Find;
        bool MatchCase, WholeWord;
        const char *Text;
        QString Message;
    } cases[] = {
        {"cat", true, true, "dog, Cat and concatenate dog", LangText(512).arg(2)},
        {"cat", false, false, "dog, dog and condogenate dog", LangText(512).arg(2)},
        {"mouse", false, false, "dog, dog and condogenate dog", LangText(411)},
    };
    for (const auto &c : cases) {
        informed.clear();
        // A fresh search record keeps options of the previous case from carrying over.
        frame->FFind = {};
        frame->FFind.FindText = QString::fromUtf8(c.Find);
        frame->FFind.ReplaceText = QStringLiteral("dog");
        frame->FFind.MatchCase = c.MatchCase;
        frame->FFind.WholeWord = c.WholeWord;
        frame->FFind.ReplaceAll = true;
        // With ReplaceAll set, one call handles the whole text instead of stepping to the next
        // match.
        frame->SearchNext();
        EXPECT_EQ(editorText(), QString::fromUtf8(c.Text)) << c.Find;
        // A message is recorded as two parts joined by a bar; comparing the whole list also rules
        // out a second message.
        EXPECT_EQ(informed, QStringList(c.Message + u'|' + LangText(83))) << c.Find;
    }
}

TEST_F(TagEditFrameTest, FindNextWrapsAroundAndReplacesWhatItFound)
{
    frame->LoadTagText(QStringLiteral("one two one"));
    QTextCursor cursor = frame->RichViewEdit->textCursor();
    // Position 5 lies inside "two", so the next "one" is the one at 8, and the search after that
    // has to wrap round to 0.
    cursor.setPosition(5);
    frame->RichViewEdit->setTextCursor(cursor);
    frame->FFind.FindText = QStringLiteral("one");
    ASSERT_TRUE(frame->SearchNext());
    EXPECT_EQ(frame->RichViewEdit->textCursor().selectionStart(), 8);
    ASSERT_TRUE(frame->SearchNext()); // again from the start
    EXPECT_EQ(frame->RichViewEdit->textCursor().selectionStart(), 0);
    // The "one" at 0 is still selected, and that is what gets replaced. "1" is two characters
    // shorter, so the next match moves from 8 to 6.
    frame->FFind.Replace = true;
    frame->FFind.ReplaceText = QStringLiteral("1");
    ASSERT_TRUE(frame->SearchNext());
    EXPECT_EQ(editorText(), QStringLiteral("1 two one"));
    EXPECT_EQ(frame->RichViewEdit->textCursor().selectionStart(), 6);
    frame->FFind.FindText = QStringLiteral("three");
    EXPECT_FALSE(frame->SearchNext());
    EXPECT_EQ(informed, QStringList(LangText(411) + u'|' + LangText(83)));
}

TEST_F(TagEditFrameTest, DroppedFilesBecomeCopiesLinksOrAQuestionByZone)
{
    RecordingAttachments attachments;
    frame->Attachments = &attachments;
    frame->LoadTagText(QString());
    QWidget *viewport = frame->RichViewEdit->viewport();
    // One name holds a blank, which a URL carries in encoded form; the attachments must receive
    // the plain path.
    const QStringList files{QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b c.pdf")};
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(files[0]), QUrl::fromLocalFile(files[1])});
    // Sends the enter event and then the drop, in the order Qt delivers them. The zones have to
    // appear on the first and be gone after the second.
    const auto drop = [&](QPoint At) {
        QDragEnterEvent enter(At, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_TRUE(frame->DropZone1->isVisible());
        QDropEvent dropped(QPointF(At), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &dropped);
        EXPECT_FALSE(frame->DropZone1->isVisible());
    };
    // The zones are shown once to read their places, then hidden again so that each drop has to
    // bring them up itself.
    frame->ShowDropZones();
    const QPoint zone1 = frame->DropZone1->geometry().center();
    const QPoint zone2 = frame->DropZone2->geometry().center();
    const QPoint outside(2, viewport->height() - 2);
    frame->HideDropZones();
    drop(zone1);
    drop(zone2);
    drop(outside);
    frame->SimpleMode = true;
    drop(outside);
    ASSERT_EQ(attachments.Calls.size(), 4u);
    // The first zone forces a copy, 0, the second a link, 1, and a drop outside both leaves it
    // open, -1. In simple mode the same place outside means a copy, so the last value is 0.
    const int expected[] = {0, 1, -1, 0};
    for (size_t i = 0; i < 4; ++i) {
        // Both files arrive together: four drops make four calls, not eight.
        EXPECT_EQ(attachments.Calls[i].Files, files);
        EXPECT_EQ(attachments.Calls[i].ForceLink, expected[i]) << i;
    }
    // A drop goes to the attachments only and must not put paths into the text.
    EXPECT_TRUE(editorText().isEmpty());
}

TEST_F(TagEditFrameTest, ContextMenuOffersTheLinkCommandsThatFitTheCaret)
{
    frame->LoadTagText(
        QStringLiteral("<a href=\"http://x.org\">Home</a> and <a href=\"http://www.y.org\">www.y.org</a> "
                       "plain"));
    focusEditor();
    const struct
    {
        int Position;
        bool AtLink, Removable;
    } cases[] = {{2, true, true}, {12, true, false}, {21, false, false}};
    // The plain text reads "Home and", the www name, then "plain", so position 2 is in the first
    // link, 12 in the second and 21 in plain words. The second link can be followed but not
    // removed; its text is the address itself.
    for (const auto &c : cases) {
        QTextCursor cursor = frame->RichViewEdit->textCursor();
        cursor.setPosition(c.Position);
        frame->RichViewEdit->setTextCursor(cursor);
        // Adapts the menu entries to the caret, so it has to run after each move of the caret.
        frame->EditPMPopup();
        EXPECT_EQ(frame->Action(QStringLiteral("Hyperlink"))->text(), LangText(c.AtLink ? 447 : 426))
            << c.Position;
        EXPECT_EQ(frame->FollowLinkMI->isVisible(), c.AtLink) << c.Position;
        EXPECT_EQ(frame->RemoveLinkMI->isVisible(), c.Removable) << c.Position;
    }
    QTextCursor cursor = frame->RichViewEdit->textCursor();
    cursor.setPosition(2);
    frame->RichViewEdit->setTextCursor(cursor);
    // Only the link at the caret goes: its word "Home" stays as plain text and the other link
    // keeps its markup.
    frame->RemoveLinkMIClick();
    EXPECT_EQ(frame->SaveTagText(),
              QStringLiteral("Home and <a href=\"http://www.y.org\">www.y.org</a> plain"));
    EXPECT_TRUE(frame->CannedRespSMI->menuAction()->isVisible());
    // The frame's own object name has an effect: under this one the canned responses are no longer
    // offered, once the menu has been prepared again.
    frame->setObjectName(QStringLiteral("QREditEd"));
    frame->EditPMPopup();
    EXPECT_FALSE(frame->CannedRespSMI->menuAction()->isVisible());
}

TEST_F(TagEditFrameTest, CannedResponsesAreListedAndInsertedOnALineOfTheirOwn)
{
    // A start value that cannot be mistaken for markup, so a service that was not called shows in
    // the failure message.
    QString managed = QStringLiteral("(not opened)");
    // The response comes wrapped in a paragraph and ends in a zero-width space and a blank; none
    // of the three may turn up in the inserted text.
    TagEditServices().CannedResponses = [] {
        return std::vector<TTagCannedResponse>{
            {7, QStringLiteral("Thanks"), QStringLiteral("<p>Thank you, <b>Ann</b>\u200B </p>")}};
    };
    TagEditServices().EditCannedResponses = [&](QWidget *, const QString &Html) { managed = Html; };
    frame->MultiLine = true;
    frame->LoadTagText(QStringLiteral("Hello"));
    caretToEnd();
    // Emitting the signal by hand fills the submenu as opening it would.
    emit frame->CannedRespSMI->aboutToShow();
    const QList<QAction *> items = frame->CannedRespSMI->actions();
    // One response and three further entries make 4; the response comes first and carries its id
    // as the action's data.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Thanks"));
    EXPECT_EQ(items[0]->data().toLongLong(), 7);
    items[0]->trigger();
    // The text did not end in a line break, so one is put in front and the response starts on a
    // line of its own.
    EXPECT_EQ(frame->SaveTagText(), QStringLiteral("Hello\r\nThank you, <b>Ann</b>"));
    frame->Action(QStringLiteral("SaveAsResponse"))->trigger();
    // The whole text is handed over as HTML: the font is given in an enclosing DIV, and the line
    // break becomes a br element.
    EXPECT_TRUE(managed.startsWith(QLatin1String("<DIV style=\"font-family: ")));
    EXPECT_TRUE(managed.endsWith(QLatin1String(">Hello<br>Thank you, <b>Ann</b></DIV>")));
}

TEST_F(TagEditFrameTest, ScreenshotOfTheOpenTagList)
{
    EditorFrameServices().KnownTagNames = [] {
        return QStringList{QStringLiteral("project"), QStringLiteral("private"), QStringLiteral("priority")};
    };
    // The blank at the end matters: a hash directly after a letter would open no list.
    frame->LoadTagText(QStringLiteral("Plan "));
    focusEditor();
    caretToEnd();
    play(frame, QStringLiteral("#pr"));
    ASSERT_NE(frame->PopList(), nullptr);
    // The list object exists before it is on screen, and a screenshot needs it visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->PopList()->isVisible(); }));
    EXPECT_EQ(frame->PopList()->ListLB()->count(), 3);
    const QString path =
        qrvltest::saveScreenshot(frame->PopList(), QStringLiteral("tag_edit_frame_hash_list"));
    // Loading the saved file again proves that a readable picture was written.
    EXPECT_FALSE(QImage(path).isNull());
    qrvltest::saveScreenshot(host.get(), QStringLiteral("tag_edit_frame_hash_list_editor"));
}

TEST_F(TagEditFrameTest, ScreenshotOfTheDropZones)
{
    frame->LoadTagText(QStringLiteral("Drop files here"));
    frame->ShowDropZones();
    EXPECT_EQ(frame->DropZone1->text(), LangText(6641));
    EXPECT_EQ(frame->DropZone2->text(), LangText(6642));
    EXPECT_TRUE(frame->DropZone2->isVisible());
    const QString path = qrvltest::saveScreenshot(host.get(), QStringLiteral("tag_edit_frame_drop_zones"));
    EXPECT_FALSE(QImage(path).isNull());
    // Simple mode has no zone for links, so showing the zones again must leave the second one
    // hidden.
    frame->SimpleMode = true;
    frame->ShowDropZones();
    EXPECT_FALSE(frame->DropZone2->isVisible());
}

TEST_F(TagEditFrameTest, ClicksFollowLinksWithCtrlOrAltOrWhenSingleClickLinks)
{
    QStringList opened;
    // The handler applies program-wide and refers to the local list, so it is taken out again at
    // the end of the test.
    SetOpenLinkTargetHandler([&](const QString &Url) { opened << Url; });
    frame->LoadTagText(QStringLiteral("go <a href=\"http://x.org/\">there</a> now"));
    QWidget *viewport = frame->RichViewEdit->viewport();
    QTextCursor onLink(frame->Document().Document());
    // "there" covers positions 3 to 8, so 5 is inside the link and 0 is in the plain word before
    // it.
    onLink.setPosition(5);
    // cursorRect() is a thin bar at the edge of a character; 2 pixels to the right hit the
    // character itself.
    const QPoint link = frame->RichViewEdit->cursorRect(onLink).center() + QPoint(2, 0);
    onLink.setPosition(0);
    const QPoint plain = frame->RichViewEdit->cursorRect(onLink).center() + QPoint(2, 0);
    const struct
    {
        QPoint At;
        Qt::MouseButton Button;
        Qt::KeyboardModifiers Modifiers;
        bool SingleClick;
        bool Opens;
    } clicks[] = {
        {link, Qt::LeftButton, Qt::NoModifier, false, false},
        {link, Qt::LeftButton, Qt::ControlModifier, false, true},
        {link, Qt::LeftButton, Qt::AltModifier, false, true},
        {link, Qt::LeftButton, Qt::NoModifier, true, true},
        {link, Qt::MiddleButton, Qt::NoModifier, false, true},
        {plain, Qt::LeftButton, Qt::ControlModifier, false, false},
    };
    // On a link, Ctrl, Alt or the middle button is enough, and a bare left click only with
    // SingleClickLinks. Ctrl beside the link opens nothing, so the modifier alone does not count.
    for (const auto &c : clicks) {
        opened.clear();
        frame->SingleClickLinks = c.SingleClick;
        QTest::mouseClick(viewport, c.Button, c.Modifiers, c.At);
        EXPECT_EQ(opened, c.Opens ? QStringList(QStringLiteral("http://x.org/")) : QStringList())
            << c.Button << " " << int(c.Modifiers) << " " << c.SingleClick;
    }
    SetOpenLinkTargetHandler(nullptr);
}

TEST_F(TagEditFrameTest, CtrlFOpensTheFindDialog)
{
    int shown = 0;
    // Replacing the service keeps a real modal dialog from holding up the test, and it checks that
    // the calling frame passes itself.
    TagEditServices().ShowFindDialog = [&](TTagEditFrame &Frame) {
        EXPECT_EQ(&Frame, frame);
        ++shown;
    };
    frame->LoadTagText(QStringLiteral("text"));
    focusEditor();
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(shown, 1);
    // The shortcut must not type its letter into the text as well.
    EXPECT_EQ(editorText(), QStringLiteral("text"));
}

TEST_F(TagEditFrameTest, TheOwnFindDialogReplacesAllAndIsShownOnScreen)
{
    frame->LoadTagText(QStringLiteral("red, Red and red"));
    QString shotPath;
    // The dialog runs modally: the test plays the user once its event loop is running.
    QTimer::singleShot(0, frame, [&] {
        // Found by object name among the children of the frame, so the dialog has to be created
        // with the frame as its ancestor.
        auto *dialog = frame->findChild<QDialog *>(QStringLiteral("FindDialog"));
        ASSERT_NE(dialog, nullptr); // then FindExecute did not get as far as its dialog
        EXPECT_EQ(QApplication::activeModalWidget(), dialog);
        dialog->findChild<QLineEdit *>(QStringLiteral("FindEdit"))->setText(QStringLiteral("red"));
        dialog->findChild<QLineEdit *>(QStringLiteral("ReplaceEdit"))->setText(QStringLiteral("blue"));
        shotPath = qrvltest::saveScreenshot(dialog, QStringLiteral("tag_edit_find_dialog"));
        dialog->findChild<QPushButton *>(QStringLiteral("Button19949"))->click();
        // Ends the modal loop, so that FindExecute() returns and the checks below can run.
        dialog->reject();
    });
    frame->FindExecute();
    EXPECT_FALSE(QImage(shotPath).isNull());
    EXPECT_EQ(editorText(), QStringLiteral("blue, blue and blue"));
    // Match case was left alone, so "Red" counts too and the message gives 3.
    EXPECT_EQ(informed, QStringList(LangText(512).arg(3) + u'|' + LangText(83)));
    // What was chosen in the dialog stays in FFind after it has closed.
    EXPECT_TRUE(frame->FFind.ReplaceAll);
}

TEST_F(TagEditFrameTest, SentenceStartsAreCapitalisedOnlyWhereAskedAndNotRightAfterBackspace)
{
    const struct
    {
        bool FrameAllows, SettingOn;
        const char *Keys;
        const char *Text;
    } cases[] = {
        {true, true, "hello. world", "Hello. World"},
        {true, false, "hello. world", "hello. world"},
        {false, true, "hello. world", "hello. world"},
        {true, true, "e.g. this", "E.g. This"},
    };
    // Both the frame and the program setting have to allow it. A capital needs a full stop and a
    // blank before it: in "e.g. this" the "g" stays small, but "this" becomes "This" even after
    // the abbreviation.
    for (const auto &c : cases) {
        frame->Capitalize = c.FrameAllows;
        Settings::Options.CapitalizeFirstLetter = c.SettingOn;
        frame->LoadTagText(QString());
        play(frame, QString::fromUtf8(c.Keys));
        EXPECT_EQ(editorText(), QString::fromUtf8(c.Text)) << c.Keys;
    }
    // A letter typed again after Backspace stays as typed.
    frame->Capitalize = true;
    Settings::Options.CapitalizeFirstLetter = true;
    frame->LoadTagText(QString());
    play(frame, QStringLiteral("x"));
    // The first "x" stood at a sentence start and was open to capitalisation; after this key the
    // second one must be left alone, so a user can get a small letter there.
    key(Qt::Key_Backspace);
    play(frame, QStringLiteral("x"));
    EXPECT_EQ(editorText(), QStringLiteral("x"));
}

TEST_F(TagEditFrameTest, TheOwnersKeyHandlerSeesKeysFirstAndCanSwallowThem)
{
    QList<int> seen;
    // The key is passed by reference, and setting it to 0 swallows it: the editor then gets only
    // "a" and "b".
    frame->OnEditorKeyDown = [&](QWidget *Editor, int &Key, Qt::KeyboardModifiers) {
        EXPECT_EQ(Editor, frame->RichViewEdit);
        // Recorded before the key is cleared, so the list shows that X reached the handler as
        // well.
        seen << Key;
        if (Key == Qt::Key_X)
            Key = 0;
    };
    frame->LoadTagText(QString());
    play(frame, QStringLiteral("axb"));
    EXPECT_EQ(seen, QList<int>({Qt::Key_A, Qt::Key_X, Qt::Key_B}));
    EXPECT_EQ(editorText(), QStringLiteral("ab"));
}

TEST_F(TagEditFrameTest, EveryCommandShowsItsLanguageText)
{
    QList<QAction *> actions = frame->actions() + frame->EditPM->actions() + frame->CannedRespSMI->actions();
    int checked = 0;
    for (QAction *action : actions) {
        // Separators have no text, and the spelling submenu is left out of this check.
        if (action->isSeparator() || action->menu() == frame->Spelling()->SpellCheckSMI)
            continue;
        SCOPED_TRACE(action->objectName().toStdString());
        // A command carries the number of its language text as a negative tag, so the sign is
        // turned before the lookup.
        ASSERT_LT(Tag(action), 0);
        EXPECT_FALSE(LangText(-Tag(action)).isEmpty());
        EXPECT_EQ(action->text(), LangText(-Tag(action)));
        ++checked;
    }
    // Without a lower bound, an empty action list would pass the loop with nothing checked.
    EXPECT_GT(checked, 20);
    // Further texts are checked by number here, among them the search messages and the two drop
    // zones.
    for (const int textNo : {411, 512, 6641, 6642, 19945, 19946, 19947, 19948, 19949, 19950, 19951})
        EXPECT_FALSE(LangText(textNo).isEmpty()) << textNo;
}

TEST_F(TagEditFrameTest, TheLinkCursorShowsWhereAClickWouldFollowTheLink)
{
    frame->LoadTagText(QStringLiteral("go <a href=\"http://x.org/\">there</a> now"));
    QWidget *viewport = frame->RichViewEdit->viewport();
    QTextCursor at(frame->Document().Document());
    at.setPosition(5);
    const QPoint link = frame->RichViewEdit->cursorRect(at).center() + QPoint(2, 0);
    at.setPosition(0);
    const QPoint plain = frame->RichViewEdit->cursorRect(at).center() + QPoint(2, 0);
    // The event is built by hand because QTest::mouseMove takes no modifiers; the result is the
    // cursor shape the viewport has afterwards.
    const auto move = [&](QPoint Point, Qt::KeyboardModifiers Modifiers) {
        QMouseEvent event(QEvent::MouseMove, Point, viewport->mapToGlobal(Point), Qt::NoButton, Qt::NoButton,
                          Modifiers);
        QApplication::sendEvent(viewport, &event);
        return viewport->cursor().shape();
    };
    EXPECT_EQ(move(link, Qt::ControlModifier), Qt::PointingHandCursor);
    // The pointer is still on the link, so only letting go of Ctrl can have brought back the text
    // cursor.
    EXPECT_EQ(move(link, Qt::NoModifier), Qt::IBeamCursor);
    EXPECT_EQ(move(plain, Qt::ControlModifier), Qt::IBeamCursor);
    // With single-click links the hand appears without a modifier, just as a bare click then
    // follows the link.
    frame->SingleClickLinks = true;
    EXPECT_EQ(move(link, Qt::NoModifier), Qt::PointingHandCursor);
}
