/*
 * Checks live spelling in QTextEdit and QPlainTextEdit from two sides: the words the checker
 * object reports for a block, and the underlines found in that block's layout. A typical test
 * fills an editor, gives a TREHunSpell the shared checker, attaches it, and compares both after
 * edits, focus changes or switched settings. The pop-up tests send context menu events or call
 * SpellingWordPopup with a function that chooses the menu entry. Word list changes belong to the
 * shared checker and may reach an editor later, so those tests wait for the marks to change.
 */
#include "ui/richtext/spelling/live/live_spell.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "ui/richtext/spelling/spell.h"
#include "ui/richtext/spelling/spell_library.h"

#include "en_us_fixture.h"
#include "spell_test_support.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

using LiveSpellTest = EnUsSpellTest;

// The marked words of a block, as text.
QStringList marked(TREHunSpell &live, const QTextBlock &block)
{
    // End is one past the last character, so End - Start is the length that mid needs.
    QStringList out;
    for (const TMisspelling &m : live.Misspellings(block))
        out << block.text().mid(m.Start, m.End - m.Start);
    return out;
}

// The words the layout actually draws with the spell-check underline.
QStringList drawnUnderlines(const QTextBlock &block)
{
    // These formats belong to the layout and not to the document's own text formats, which is why
    // underlines can come and go without an undo step or a modified flag.
    QStringList out;
    for (const QTextLayout::FormatRange &r : block.layout()->formats())
        if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            out << block.text().mid(r.start, r.length);
    return out;
}

// Expects one of the two editor kinds: whatever is not a QTextEdit is cast to QPlainTextEdit
// unchecked.
QTextDocument *documentOf(QWidget *w)
{
    if (auto *e = qobject_cast<QTextEdit *>(w))
        return e->document();
    return static_cast<QPlainTextEdit *>(w)->document();
}

// Has the same precondition as documentOf. setPlainText also resets the undo history, so later
// undo checks start from nothing.
void setText(QWidget *w, const QString &text)
{
    if (auto *e = qobject_cast<QTextEdit *>(w))
        e->setPlainText(text);
    else
        static_cast<QPlainTextEdit *>(w)->setPlainText(text);
}

} // namespace

TEST_F(LiveSpellTest, MisspeltWordsAreUnderlinedInBothEditorKindsWithoutTouchingTheDocument)
{
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "QPlainTextEdit" : "QTextEdit");
        // The casts give both branches the common type QWidget *, without which the conditional
        // expression would not compile.
        std::unique_ptr<QWidget> editor(plain ? static_cast<QWidget *>(new QPlainTextEdit)
                                              : static_cast<QWidget *>(new QTextEdit));
        setText(editor.get(), "The quikc brown fox, e.g. Monday's jumpd.\nIt's a www.exmaple.com addres.\n");
        QTextDocument *doc = documentOf(editor.get());
        TREHunSpell live;
        live.SetChecker(m_spell.get());
        live.AttachControl(editor.get());
        ASSERT_TRUE(live.Active());
        const QTextBlock first = doc->firstBlock();
        // The abbreviation "e.g.", the possessive "Monday's" and, in the next block, the web
        // address must all stay unmarked.
        EXPECT_EQ(marked(live, first), QStringList({"quikc", "jumpd"}));
        EXPECT_EQ(drawnUnderlines(first), QStringList({"quikc", "jumpd"}));
        EXPECT_EQ(marked(live, first.next()), QStringList({"addres"}));
        EXPECT_FALSE(doc->isModified());
        EXPECT_FALSE(doc->isUndoAvailable());

        // Only the edited block changes its marks.
        QTextCursor c(first.next());
        // One step left of the block's end is the place before the full stop, so the "s" turns
        // "addres." into "address.".
        c.movePosition(QTextCursor::EndOfBlock);
        c.movePosition(QTextCursor::Left);
        c.insertText("s");
        EXPECT_EQ(marked(live, doc->firstBlock().next()), QStringList());
        EXPECT_EQ(marked(live, doc->firstBlock()), QStringList({"quikc", "jumpd"}));

        // Detaching has to take the underlines out of the layout, as the editor lives on without
        // the checker.
        live.AttachControl(nullptr);
        EXPECT_EQ(drawnUnderlines(doc->firstBlock()), QStringList());
    }
}

TEST_F(LiveSpellTest, TheWordBeingTypedIsMarkedOnlyWhenTheCaretOrTheFocusLeavesIt)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *editor = new QTextEdit;
    auto *other = new QLineEdit;
    layout->addWidget(editor);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    // The focus checks below need an active window, since hasFocus is false in any other.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TREHunSpell live;
    live.SetChecker(m_spell.get());
    live.AttachControl(editor);
    editor->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->hasFocus(); }));

    // The caret still touches "wrold", so the word is not reported yet although it is misspelt.
    QTest::keyClicks(editor, "hello wrold");
    const QTextBlock block = editor->document()->firstBlock();
    EXPECT_EQ(marked(live, block), QStringList());
    // The space ends "wrold", which is now marked, and "agian" takes its place as the word that
    // waits.
    QTest::keyClicks(editor, " agian");
    EXPECT_EQ(marked(live, block), QStringList({"wrold"}));
    QTest::keyClick(editor, Qt::Key_Home);
    EXPECT_EQ(marked(live, block), QStringList({"wrold", "agian"}));

    // Back at the end, the caret touches "agian" until the space is typed; by the time of the
    // check "mispelt" is the only word waiting.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, " mispelt");
    EXPECT_EQ(marked(live, block), QStringList({"wrold", "agian"}));
    other->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return other->hasFocus(); }));
    EXPECT_EQ(marked(live, block), QStringList({"wrold", "agian", "mispelt"}));
    EXPECT_EQ(drawnUnderlines(block), QStringList({"wrold", "agian", "mispelt"}));
}

// Edits that move, split, join, mend and bring back misspelt words: after each, every block draws
// exactly the words found misspelt in it, at their new places, in both editor kinds.
TEST_F(LiveSpellTest, TheDrawnMarksFollowEveryKindOfEdit)
{
    using Edit = std::function<void(QTextDocument *)>;
    // Makes a cursor at From, or one that selects From up to To when To is given. It is separate
    // from the editor's own caret, so the edits reach the document from outside the widget.
    const auto at = [](QTextDocument *Doc, int From, int To = -1) {
        QTextCursor c(Doc);
        c.setPosition(From);
        if (To >= 0)
            c.setPosition(To, QTextCursor::KeepAnchor);
        return c;
    };
    // Positions refer to "The quikc fox\nwent homme": "quikc" is 4 to 9, the first block ends at
    // 13, and the second starts at 14. Removing 13 to 14 therefore deletes just the block break
    // and joins "fox" and "went" into the misspelt "foxwent".
    const struct
    {
        const char *Name;
        Edit Change;
        // Holds one list for each block, an empty one where nothing is misspelt, so a wrong number
        // of blocks fails the comparison too.
        QList<QStringList> Expected; // per block
    } cases[] = {
        {"text before a mark moves it", [&](QTextDocument *d) { at(d, 0).insertText("Big "); },
         {{"quikc"}, {"homme"}}},
        {"text after a mark leaves it", [&](QTextDocument *d) { at(d, 13).insertText(" ran"); },
         {{"quikc"}, {"homme"}}},
        {"a split puts the mark in the second block",
         [&](QTextDocument *d) { at(d, 4).insertBlock(); }, {{}, {"quikc"}, {"homme"}}},
        {"a join carries the second block's mark over",
         [&](QTextDocument *d) { at(d, 13, 14).removeSelectedText(); }, {{"quikc", "foxwent", "homme"}}},
        {"a mended word loses its mark", [&](QTextDocument *d) { at(d, 4, 9).insertText("quick"); },
         {{}, {"homme"}}},
        {"undoing the mend brings it back",
         [&](QTextDocument *d) {
             // Inserting over a selection removes and inserts as one undo step, so a single undo
             // restores "quikc".
             at(d, 4, 9).insertText("quick");
             d->undo();
         },
         {{"quikc"}, {"homme"}}},
        {"a new misspelt word is marked", [&](QTextDocument *d) { at(d, 0).insertText("Teh "); },
         {{"Teh", "quikc"}, {"homme"}}},
        {"an emptied block keeps nothing", [&](QTextDocument *d) { at(d, 0, 13).removeSelectedText(); },
         {{}, {"homme"}}},
    };
    for (bool plain : {false, true})
        for (const auto &test : cases) {
            SCOPED_TRACE(std::string(plain ? "QPlainTextEdit: " : "QTextEdit: ") + test.Name);
            // Each case gets a fresh editor and checker object, as the positions hold only for the
            // untouched text.
            std::unique_ptr<QWidget> editor(plain ? static_cast<QWidget *>(new QPlainTextEdit)
                                                  : static_cast<QWidget *>(new QTextEdit));
            setText(editor.get(), "The quikc fox\nwent homme");
            TREHunSpell live;
            live.SetChecker(m_spell.get());
            live.AttachControl(editor.get());
            QTextDocument *doc = documentOf(editor.get());
            test.Change(doc);
            // Both lists are compared with the same expectation: `found` shows what the checker
            // object reports, `drawn` whether the layout kept up. An underline left at an old
            // place would differ in `drawn` alone.
            QList<QStringList> drawn, found;
            for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
                drawn << drawnUnderlines(b);
                found << marked(live, b);
            }
            EXPECT_EQ(found, test.Expected);
            EXPECT_EQ(drawn, test.Expected);
        }
}

TEST_F(LiveSpellTest, AReadOnlyEditorShowsNoMarksAndSwitchingItChangesThemAtOnce)
{
    QTextEdit editor;
    editor.setPlainText("A tpyo here.");
    editor.setReadOnly(true);
    TREHunSpell live;
    live.SetChecker(m_spell.get());
    live.AttachControl(&editor);
    EXPECT_FALSE(live.Active());
    EXPECT_EQ(drawnUnderlines(editor.document()->firstBlock()), QStringList());
    // Nothing is attached again and no event loop runs between the switch and the checks, so the
    // marks must follow within the call itself.
    editor.setReadOnly(false);
    EXPECT_TRUE(live.Active());
    EXPECT_EQ(drawnUnderlines(editor.document()->firstBlock()), QStringList({"tpyo"}));
    editor.setReadOnly(true);
    EXPECT_EQ(drawnUnderlines(editor.document()->firstBlock()), QStringList());
    // The editor is still read-only, so this setting alone brings the mark back.
    live.SetCheckReadOnly(true);
    EXPECT_EQ(drawnUnderlines(editor.document()->firstBlock()), QStringList({"tpyo"}));
    // Switching live spelling off outweighs the permission to check read-only editors given just
    // before.
    live.SetLiveSpelling(false);
    EXPECT_EQ(drawnUnderlines(editor.document()->firstBlock()), QStringList());
}

TEST_F(LiveSpellTest, AnEditorDestroyedWhileAttachedLeavesTheCheckerDetached)
{
    TREHunSpell live;
    live.SetChecker(m_spell.get());
    {
        // Destroyed at the end of the inner block while still attached; `live` outlives it and
        // must let go of it by itself.
        QPlainTextEdit editor;
        editor.setPlainText("A tpyo here.");
        live.AttachControl(&editor);
        ASSERT_TRUE(live.Active());
    }
    EXPECT_EQ(live.Control(), nullptr);
    EXPECT_FALSE(live.Active());
    // A word list change afterwards must not reach the editor that is gone.
    m_spell->IgnoreList().Add("tpyo");
    // Gives anything the word list change has queued a chance to run while no editor is attached.
    QCoreApplication::processEvents();
    // Declared after `live`, so it is also destroyed first, again while attached.
    QTextEdit next;
    next.setPlainText("A tpyo here.");
    live.AttachControl(&next);
    EXPECT_EQ(drawnUnderlines(next.document()->firstBlock()), QStringList());
}

TEST_F(LiveSpellTest, TheOwnersVerdictDecidesTheMarksAndThePopUp)
{
    QTextEdit editor;
    editor.setPlainText("good quikc jumpd bad");
    TREHunSpell live;
    live.SetChecker(m_spell.get());
    // Records each question, with "!" after a word the checker had judged misspelt before the
    // handler could change the verdict.
    QStringList asked;
    // The handler sees the checker's verdict and keeps only "jumpd" marked.
    live.OnSpellingCheck = [&](TREHunSpell *sender, const QString &word, bool &misspelt) {
        EXPECT_EQ(sender, &live);
        asked << word + (misspelt ? "!" : "");
        misspelt = misspelt && word != "quikc";
    };
    // The handler is set before attaching, so it already decides the first check.
    live.AttachControl(&editor);
    const QTextBlock block = editor.document()->firstBlock();
    // Correct words are put to the handler as well, so an owner could also mark a word that the
    // checker accepts.
    EXPECT_EQ(asked, QStringList({"good", "quikc!", "jumpd!", "bad"}));
    EXPECT_EQ(marked(live, block), QStringList({"jumpd"}));
    EXPECT_EQ(drawnUnderlines(block), QStringList({"jumpd"}));
    int start = 0, end = 0;
    QString word;
    // Position 7 lies in "quikc" (5 to 10), which the handler cleared, and 12 in "jumpd" (11 to
    // 16). The lookup behind the pop-up has to follow the same verdict as the marks.
    EXPECT_FALSE(live.MisspellingAt(7, start, end, word));
    ASSERT_TRUE(live.MisspellingAt(12, start, end, word));
    EXPECT_EQ(word, QStringLiteral("jumpd"));
    // Cleared, the checker's verdict stands again.
    live.OnSpellingCheck = {};
    // Has the text judged again now that the handler is gone.
    live.RecheckAll();
    EXPECT_EQ(marked(live, editor.document()->firstBlock()), QStringList({"quikc", "jumpd"}));
}

TEST_F(LiveSpellTest, RightClickingAMisspeltWordRaisesThePopUpAndReplacesExactlyThatWord)
{
    QTextEdit editor;
    editor.resize(400, 200);
    editor.setPlainText("one tpyo two tpyo three");
    editor.show();
    // The click positions below are taken from the laid-out text, so the editor has to be on
    // screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    TREHunSpell live;
    live.SetChecker(m_spell.get());
    live.AttachControl(&editor);
    QStringList asked;
    QPoint at;
    // Plays an owner that answers at once without a menu: result 2 asks to replace the word by
    // what `word` now holds.
    live.OnWordPopup = [&](QWidget *control, QPoint point, QString &word, int &result) {
        EXPECT_EQ(control, &editor);
        asked << word;
        at = point;
        word = "typo";
        result = 2;
    };
    // Right-click inside the second "tpyo" (characters 13..17).
    QTextCursor second(editor.document());
    second.setPosition(15);
    // cursorRect gives viewport coordinates, so the event is sent to the viewport and mapped to
    // the screen from there.
    const QPoint inside = editor.cursorRect(second).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, inside, editor.viewport()->mapToGlobal(inside));
    EXPECT_TRUE(QApplication::sendEvent(editor.viewport(), &click));
    EXPECT_EQ(asked, QStringList({"tpyo"}));
    // The replacement began at 13 and left the text before it alone, so this still gives the place
    // where the word started.
    second.setPosition(13);
    const QRect start = editor.cursorRect(second);
    // The pop-up is placed at the lower left of the word's start, not at the point clicked.
    EXPECT_EQ(at, editor.viewport()->mapToGlobal(QPoint(start.left(), start.bottom())));
    EXPECT_EQ(editor.toPlainText(), "one tpyo two typo three");
    // The caret ends up after the new word: 13 plus the four letters of "typo" is 17.
    EXPECT_EQ(editor.textCursor().position(), 17);
    EXPECT_FALSE(editor.textCursor().hasSelection());
    // The same misspelling at 4 to 8 was not clicked and must keep its mark.
    EXPECT_EQ(marked(live, editor.document()->firstBlock()), QStringList({"tpyo"}));
    // One undo step puts the word back.
    editor.undo();
    EXPECT_EQ(editor.toPlainText(), "one tpyo two tpyo three");

    // A correct word: no pop-up of ours, the editor's own menu opens.
    second.setPosition(1);
    const QPoint onCorrect = editor.cursorRect(second).center();
    QContextMenuEvent other(QContextMenuEvent::Mouse, onCorrect, editor.viewport()->mapToGlobal(onCorrect));
    QApplication::sendEvent(editor.viewport(), &other);
    EXPECT_EQ(asked.size(), 1);
    // The editor's menu opens without blocking, so it can be looked up here. It is closed below,
    // or it would stay open after the test.
    QWidget *popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(qobject_cast<QMenu *>(popup), nullptr);
    popup->close();
}

TEST_F(LiveSpellTest, ThePopUpOffersTheSuggestionsAndAnAddedWordReachesEveryEditor)
{
    QTextEdit first, second;
    first.setPlainText("Quorvantelix is wrtten here.");
    second.setPlainText("Quorvantelix again.");
    // Two separate objects share one checker, which is how a word added through one editor can
    // clear marks in the other.
    TREHunSpell liveA, liveB;
    for (auto [live, editor] : {std::pair{&liveA, &first}, std::pair{&liveB, &second}}) {
        live->SetChecker(m_spell.get());
        live->AttachControl(editor);
    }
    EXPECT_EQ(marked(liveA, first.document()->firstBlock()), QStringList({"Quorvantelix", "wrtten"}));
    EXPECT_EQ(marked(liveB, second.document()->firstBlock()), QStringList({"Quorvantelix"}));

    // The suggestions come first, in the checker's order; picking one asks for a replacement.
    QStringList expected;
    // Asking the checker for the list keeps the test from depending on the exact suggestions of
    // the dictionary.
    m_spell->GetDictionaries().GetSuggestions("wrtten", expected);
    ASSERT_FALSE(expected.isEmpty());
    QString word = "wrtten";
    // Starts at a value that is none of the expected results, so the call has to set it.
    int result = -1;
    QStringList shown;
    // The function gets the finished menu, and the action it returns counts as the user's choice.
    SpellingWordPopup(m_spell.get(), &first, {}, word, result, [&](QMenu &menu) {
        for (QAction *a : menu.actions())
            shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return menu.actions().first();
    });
    // After the suggestions come a separator, the entry that adds the word and the entry that
    // ignores it.
    EXPECT_EQ(shown, expected + QStringList({"-", LangText(442), LangText(443)}));
    EXPECT_EQ(result, 2);
    EXPECT_EQ(word, expected.first());

    // Adding the word: the popup says "accepted" and the change reaches the other editor too.
    word = "Quorvantelix";
    SpellingWordPopup(m_spell.get(), &first, {}, word, result, [](QMenu &menu) {
        for (QAction *a : menu.actions())
            if (a->text() == LangText(442))
                return a;
        // A bare nullptr would have another type than `a`, and the lambda's return type could not
        // be deduced.
        return static_cast<QAction *>(nullptr);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(m_spell->GetUserWords().Contains("Quorvantelix"));
    // The other editor is told through the shared checker and may follow later, hence the wait.
    EXPECT_TRUE(
        qrvltest::waitUntil([&] { return marked(liveB, second.document()->firstBlock()).isEmpty(); }));
    EXPECT_EQ(marked(liveA, first.document()->firstBlock()), QStringList({"wrtten"}));

    // Ignoring works the same way; no choice changes nothing.
    word = "wrtten";
    // The last entry is the one that ignores the word. It also gives result 1, but the word goes
    // to the ignore list and not to the user's words.
    SpellingWordPopup(m_spell.get(), &first, {}, word, result,
                      [](QMenu &menu) { return menu.actions().last(); });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(m_spell->IgnoreList().Contains("wrtten"));
    EXPECT_TRUE(qrvltest::waitUntil([&] { return marked(liveA, first.document()->firstBlock()).isEmpty(); }));
    // Returning null stands for a menu closed without a choice: the result changes from 1 to 0 and
    // the word stays as it was.
    SpellingWordPopup(m_spell.get(), &first, {}, word, result, [](QMenu &) { return nullptr; });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(word, "wrtten");
}

TEST_F(LiveSpellTest, APageWithUnderlinedWords)
{
    QTextEdit editor;
    editor.resize(420, 160);
    editor.setPlainText("Dear Anna,\nthank you for the leter. I will recieve the parcel tomorow.\n"
                        "Best regards");
    TREHunSpell live;
    live.SetChecker(m_spell.get());
    live.AttachControl(&editor);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // The misspelt words are all in the second block; checking them first ties the screenshot to
    // underlines known to be in the layout.
    EXPECT_EQ(drawnUnderlines(editor.document()->firstBlock().next()),
              QStringList({"leter", "recieve", "tomorow"}));
    qrvltest::saveScreenshot(&editor, "live_spelling");
}
