/*
 * Drives live spelling on a QLineEdit in a shown, active window and reads back which words count
 * as misspelt. The fixture gives `live` its checker, while each test sets the text and attaches
 * the edit itself, so the state of the edit at that moment is part of what is tested. Simulated
 * key, focus and context menu events then change the edit, and the words are compared after each
 * step. One test also looks for red pixels under the words, and the last lets a scripted user
 * answer the spelling dialog.
 */
#include "ui/richtext/spelling/live/line_edit_spelling.h"
#include "ui/richtext/spelling/live/live_spell.h"
#include "ui/richtext/spelling/live/spell_form.h"

#include "app/core/language.h"
#include "ui/richtext/spelling/spell.h"

#include "en_us_fixture.h"
#include "spelling_user.h"
#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A line edit with live spelling against the real en_US dictionary, beside another edit that can
// take the focus.
class LineEditSpellingTest : public EnUsSpellTest
{
protected:
    void SetUp() override
    {
        EnUsSpellTest::SetUp();
        // A fatal failure inside the base SetUp returns from that function alone, so without this
        // line the rest would go on with a half-made fixture.
        ASSERT_FALSE(HasFatalFailure());
        auto *layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.resize(360, 90);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The checked edit starts without the focus, so no word waits at its caret.
        window.activateWindow();
        // hasFocus is true only in the active window, so focusEdit relies on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        live.SetChecker(m_spell.get());
    }
    void TearDown() override
    {
        // Detaches while the edit and the base fixture still exist; the base class is torn down
        // after it.
        live.AttachControl(nullptr);
        EnUsSpellTest::TearDown();
    }
    TLineEditLiveSpell *spelling() const { return dynamic_cast<TLineEditLiveSpell *>(live.Adapter()); }
    // The marked words, and the word being typed with a star.
    QStringList marked() const
    {
        QStringList words;
        if (TLineEditLiveSpell *s = spelling())
            for (const TMisspelling &r : s->Marks())
                words << edit->text().mid(r.Start, r.End - r.Start);
        // MisspellingAt also finds a misspelt word that Marks leaves out while it is being typed.
        // With "Thiss is wrng abcq" and the caret at 18, Marks gives the first two and this step
        // adds "abcq*". The comparison is by text, so a word already listed gets no starred entry.
        int start = 0, end = 0;
        QString word;
        if (spelling() && spelling()->MisspellingAt(edit->cursorPosition(), start, end, word) &&
            !words.contains(word))
            words << word + QLatin1Char('*');
        return words;
    }
    void focusEdit()
    {
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
    }

    QWidget window;
    QLineEdit *edit = nullptr;
    QLineEdit *other = nullptr;
    // Declared last and so destroyed first, before `window` deletes the edits it owns.
    TREHunSpell live;
};

} // namespace

TEST_F(LineEditSpellingTest, MisspeltWordsAreMarkedAsTypedAndTheWordAtTheCaretWaits)
{
    edit->setText(QStringLiteral("Thiss is wrng"));
    live.AttachControl(edit);
    ASSERT_NE(spelling(), nullptr);
    EXPECT_TRUE(live.Active());
    // The ranges count from 0 and End is one past the word: "wrng" fills 9 to 12, which gives {9,
    // 13}.
    EXPECT_EQ(spelling()->Marks(), QList<TMisspelling>({{0, 5}, {9, 13}}));
    // setText clears the modified flag and the undo history, so a change seen here could only come
    // from the marking.
    EXPECT_FALSE(edit->isModified());
    EXPECT_FALSE(edit->isUndoAvailable());

    focusEdit();
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral(" abcq"));
    EXPECT_EQ(marked(), QStringList({"Thiss", "wrng", "abcq*"})) << "the word being typed waits";
    QTest::keyClick(edit, Qt::Key_Space);
    EXPECT_EQ(marked(), QStringList({"Thiss", "wrng", "abcq"}));
    QTest::keyClicks(edit, QStringLiteral("qqzv"));
    // Home puts the caret at "Thiss", which is marked already, so marked() adds no star for it.
    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_EQ(marked(), QStringList({"Thiss", "wrng", "abcq", "qqzv"})) << "the caret left the word";
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral(" zzxq"));
    EXPECT_EQ(marked(), QStringList({"Thiss", "wrng", "abcq", "qqzv", "zzxq*"}));
    // The caret stays right after "zzxq"; the loss of focus alone has to turn the waiting word
    // into a marked one.
    other->setFocus();
    EXPECT_EQ(marked(), QStringList({"Thiss", "wrng", "abcq", "qqzv", "zzxq"})) << "the focus left the edit";

    // The marks lie under their words: red below each, none below the correct ones.
    edit->setCursorPosition(0);
    const QImage image = edit->grab().toImage();
    // Searches from the middle of the word's box to two pixels below it, clipped to the image,
    // leaving out the outermost columns. The limits on green and blue keep a white background from
    // counting as red.
    const auto redBelow = [&](int start, int end) {
        const QRect box = spelling()->WordBox(start, end);
        for (int y = box.center().y(); y < qMin(image.height(), box.bottom() + 3); ++y)
            for (int x = box.left() + 1; x < box.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(redBelow(0, 5)) << "Thiss";
    EXPECT_FALSE(redBelow(6, 8)) << "is";
    EXPECT_TRUE(redBelow(9, 13)) << "wrng";
    qrvltest::saveScreenshot(&window, QStringLiteral("line_edit_spelling"));
}

TEST_F(LineEditSpellingTest, ReadOnlyAndPasswordEditsShowNone)
{
    edit->setText(QStringLiteral("Thiss is wrng"));
    edit->setReadOnly(true);
    live.AttachControl(edit);
    EXPECT_FALSE(live.Active());
    EXPECT_EQ(marked(), QStringList());
    edit->setReadOnly(false);
    EXPECT_EQ(marked(), QStringList({"Thiss", "wrng"})) << "switching read-only changes the marks at once";
    edit->setReadOnly(true);
    EXPECT_EQ(marked(), QStringList());
    // The edit is still read-only here, so the marks come back through this setting alone.
    live.SetCheckReadOnly(true);
    EXPECT_EQ(marked(), QStringList({"Thiss", "wrng"}));
    // Checking of read-only edits stays on and the new text is misspelt, so only the echo mode can
    // be what keeps the marks away.
    edit->setEchoMode(QLineEdit::Password);
    edit->setText(QStringLiteral("wrng zzxq"));
    EXPECT_EQ(marked(), QStringList()) << "a password is never checked";
}

TEST_F(LineEditSpellingTest, ThePopUpReplacesExactlyTheWordAndAnAddedWordLosesItsMark)
{
    edit->setText(QStringLiteral("Thiss wrng is"));
    live.AttachControl(edit);
    QString popped, choice, replacement;
    // Runs the real pop-up code, but the last argument picks an action from the finished menu in
    // place of a user. `choice` is captured by reference, so the test can change the pick between
    // two pop-ups.
    live.OnWordPopup = [&](QWidget *AControl, QPoint AAt, QString &AWord, int &AResult) {
        popped = AWord;
        SpellingWordPopup(m_spell.get(), AControl, AAt, AWord, AResult, [&](QMenu &AMenu) -> QAction * {
            for (QAction *a : AMenu.actions())
                if (choice == QLatin1String("first") || a->text() == choice)
                    return a;
            return nullptr;
        });
        // Result 2 asks for a replacement, and AWord then holds the new word instead of the
        // misspelt one.
        if (AResult == 2)
            replacement = AWord;
    };
    const QRect wrng = spelling()->WordBox(6, 10);
    choice = QStringLiteral("first");
    QContextMenuEvent event(QContextMenuEvent::Mouse, wrng.center(), edit->mapToGlobal(wrng.center()));
    EXPECT_TRUE(QApplication::sendEvent(edit, &event));
    EXPECT_EQ(popped, QStringLiteral("wrng"));
    ASSERT_FALSE(replacement.isEmpty());
    EXPECT_EQ(edit->text(), QStringLiteral("Thiss ") + replacement + QStringLiteral(" is"));
    // The word began at 6, so a replacement of five letters would leave the caret at 11.
    EXPECT_EQ(edit->cursorPosition(), 6 + replacement.size()) << "the caret stays after the replacement";
    EXPECT_EQ(marked(), QStringList({"Thiss"}));

    choice = LangText(442);
    popped.clear();
    // Position 2 lies inside "Thiss", the word the keyboard request is expected to offer.
    edit->setCursorPosition(2);
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1), edit->mapToGlobal(QPoint(1, 1)));
    EXPECT_TRUE(QApplication::sendEvent(edit, &key));
    EXPECT_EQ(popped, QStringLiteral("Thiss"));
    EXPECT_TRUE(m_spell->GetUserWords().Contains(QStringLiteral("Thiss")));
    EXPECT_EQ(marked(), QStringList());

    // Emptied so that a pop-up raised by the next call would show.
    popped.clear();
    EXPECT_FALSE(live.ContextMenu(spelling()->WordBox(0, 5).center())) << "no misspelt word is left there";
    EXPECT_TRUE(popped.isEmpty());
}

TEST_F(LineEditSpellingTest, TheDialogCheckActsOnEachAnswer)
{
    using F = TQRVLSpellFrm;
    edit->setText(QStringLiteral("Thiss is wrng and wrng agian"));
    live.AttachControl(edit);
    QLineEdit *e = edit;
    // The user looks once everything the opening form set off has run.
    SpellingUser user([e] { return e->selectedText(); },
                      {{&F::btnChange, QStringLiteral("This")},
                       {&F::btnIgnoreAll, {}},
                       {&F::btnChange, QStringLiteral("again")}},
                      [](std::function<void()> done) { QTimer::singleShot(0, std::move(done)); });
    // The user has to exist before this call: its timer finds the form while the form is open as
    // the active modal widget.
    EXPECT_TRUE(live.CheckSpelling());
    // "wrng" stands twice in the text but is seen once, since the second answer ignores all of
    // them. A form beyond the three answers would be noted as a further word before being
    // cancelled.
    EXPECT_EQ(user.words(), QStringList({"Thiss", "wrng", "agian"}));
    for (const Seen &s : user.seen)
        EXPECT_EQ(s.selected, s.word);
    EXPECT_EQ(edit->text(), QStringLiteral("This is wrng and wrng again"));
}
