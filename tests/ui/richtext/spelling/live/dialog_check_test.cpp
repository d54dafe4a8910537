/*
 * Runs the modal spelling check over a QTextEdit while a scripted user answers each form, then
 * compares the words asked about, the resulting text and what the checker remembered. A User has
 * to exist before CheckSpelling is called, because the answers are given while that call is still
 * running. It records each form in seen, and its look hook inspects the form while it is open. The
 * fixture ties one editor to one TREHunSpell, which works with the dictionary-backed checker of
 * the base fixture.
 */
#include "ui/richtext/spelling/live/live_spell.h"
#include "ui/richtext/spelling/live/frame_spelling.h"
#include "ui/richtext/spelling/live/spell_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "ui/richtext/spelling/spell.h"
#include "ui/richtext/spelling/spell_library.h"

#include "en_us_fixture.h"
#include "spell_test_support.h"
#include "spelling_user.h"
#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

namespace {

// The user of a text editor, whose selection is read at once.
class User : public SpellingUser
{
public:
    // The lambda keeps the bare editor pointer, so the editor must outlive the User. Answers are
    // used up in order, one for each time the form asks.
    User(QTextEdit *editor, QList<Answer> answers)
        : SpellingUser([editor] { return editor->textCursor().selectedText(); }, std::move(answers))
    {
    }
};

class DialogCheckTest : public EnUsSpellTest
{
protected:
    void SetUp() override
    {
        EnUsSpellTest::SetUp();
        // The form's place lives in global settings. Zero makes the first form centre itself, and
        // the old values are put back in TearDown so that no case inherits a place from another.
        m_savedLeft = std::exchange(Settings::MainForm.SpellFormLeft, 0);
        m_savedTop = std::exchange(Settings::MainForm.SpellFormTop, 0);
        m_live.SetChecker(m_spell.get());
        m_editor.resize(400, 200);
        m_live.AttachControl(&m_editor);
    }
    void TearDown() override
    {
        // Detaches while both the editor and the base fixture's checker still exist.
        m_live.AttachControl(nullptr);
        Settings::MainForm.SpellFormLeft = m_savedLeft;
        Settings::MainForm.SpellFormTop = m_savedTop;
        EnUsSpellTest::TearDown();
    }

    int m_savedLeft = 0, m_savedTop = 0;
    // Declared before m_live, so it is destroyed after it.
    QTextEdit m_editor;
    TREHunSpell m_live;
};

using F = TQRVLSpellFrm;

} // namespace

TEST_F(DialogCheckTest, EachAnswerOfTheUserActsOnTheWordAndTheWalkGoesOn)
{
    m_editor.setPlainText("Teh cat and teh dog.\nA wrold of wrold, a wrold.\n"
                          "Zorblax met Zorblax; recieve or recieve.\nNo mistaeks at all.");
    // Six answers serve ten misspelled words: wrold occurs three times, Zorblax and recieve twice
    // each, and their repeats must not ask again.
    User user(&m_editor, {{&F::btnIgnore, {}},    // Teh: once
                          {&F::btnChange, "the"}, // teh: changed to a typed word
                          {&F::btnIgnoreAll, {}}, // wrold: never asked again
                          {&F::btnAdd, {}},       // Zorblax: into the user words
                          {&F::btnChangeAll, {}}, // recieve: first suggestion, every time
                          {&F::btnCancel, {}}});  // mistaeks: stop
    QList<int> actions;
    m_live.OnSpellAction = [&](TREHunSpell *, const QString &, const QString &, int action) {
        actions << action;
    };
    // False means the walk was cancelled, here by the last answer; a walk that reaches the end of
    // the text returns true.
    EXPECT_FALSE(m_live.CheckSpelling());
    EXPECT_TRUE(m_live.Cancelled);

    QStringList words;
    for (const Seen &s : user.seen)
        words << s.word;
    EXPECT_EQ(words, QStringList({"Teh", "teh", "wrold", "Zorblax", "recieve", "mistaeks"}));
    for (const Seen &s : user.seen)
        EXPECT_EQ(s.selected, s.word) << "the word is selected while the form asks";
    EXPECT_EQ(user.seen.at(4).firstSuggestion, "receive");
    // One code per answer, in order: 0 ignore, 2 change, 1 ignore all, 4 add, 3 change all. Cancel
    // reports nothing, and neither do the repeats handled without asking.
    EXPECT_EQ(actions, QList<int>({0, 2, 1, 4, 3}));
    EXPECT_EQ(m_editor.toPlainText(), "Teh cat and the dog.\nA wrold of wrold, a wrold.\n"
                                      "Zorblax met Zorblax; receive or receive.\nNo mistaeks at all.");
    EXPECT_TRUE(m_spell->IgnoreList().Contains("wrold"));
    EXPECT_TRUE(m_spell->GetUserWords().Contains("Zorblax"));
    // Only Change All leaves a replacement pair behind; the single change of "teh" does not.
    EXPECT_EQ(m_spell->ReplaceFrom, QStringList({"recieve"}));
}

TEST_F(DialogCheckTest, IgnoreOnceAsksAgainAndAReplacementOfAnotherLengthKeepsTheWalkInStep)
{
    m_editor.setPlainText("xq xq ab zzyzx zzyzx end");
    // "ab" is replaced without a form and shifts the rest by three: the first zzyzx moves from
    // position 9 to 12. Changing that one to "z" then pulls the second from 18 back to 14, so
    // stale positions would select the wrong text.
    m_spell->AddAutoReplace("ab", "about");
    User user(
        &m_editor,
        {{&F::btnIgnore, {}}, {&F::btnIgnore, {}}, {&F::btnChange, "z"}, {&F::btnChange, "longer words"}});
    EXPECT_TRUE(m_live.CheckSpelling());
    QStringList words;
    for (const Seen &s : user.seen)
        words << s.word;
    EXPECT_EQ(words, QStringList({"xq", "xq", "zzyzx", "zzyzx"}));
    EXPECT_EQ(m_editor.toPlainText(), "xq xq about z longer words end");
}

TEST_F(DialogCheckTest, TheFormShowsTheWordAndTheSuggestionsAndRemembersWhereItWas)
{
    QWidget main;
    main.setGeometry(100, 100, 800, 600);
    m_editor.setParent(&main);
    main.show();
    m_editor.setPlainText("Please recieve it.");
    QRect firstPlace;
    User user(&m_editor, {{&F::btnCancel, {}}});
    user.look = [&](TQRVLSpellFrm &form) {
        EXPECT_EQ(form.windowTitle(), LangText(720));
        EXPECT_EQ(form.lblTxt->text(), LangText(727));
        EXPECT_EQ(form.lblCmb->text(), LangText(728));
        EXPECT_EQ(form.btnIgnore->text(), LangText(721));
        EXPECT_EQ(form.btnAdd->text(), LangText(12));
        EXPECT_EQ(form.btnCancel->text(), LangText(11));
        EXPECT_EQ(form.btnDicts->text(), LangText(731));
        EXPECT_TRUE(form.btnIgnore->isDefault());
        EXPECT_EQ(form.txtWrongWord->text(), "recieve");
        ASSERT_GT(form.cmbList->count(), 0);
        EXPECT_EQ(form.cmbList->item(0)->text(), "receive");
        firstPlace = form.frameGeometry();
        qrvltest::saveScreenshot(&form, "spelling_form");
    };
    EXPECT_FALSE(m_live.CheckSpelling());
    // Without a form, firstPlace would still be empty and the comparisons below would mean
    // nothing.
    ASSERT_EQ(user.seen.size(), 1);
    // Centred on the main window the first time; the place is stored when the form closes.
    EXPECT_LE(std::abs(firstPlace.center().x() - main.frameGeometry().center().x()), 2);
    EXPECT_LE(std::abs(firstPlace.center().y() - main.frameGeometry().center().y()), 2);
    EXPECT_EQ(Settings::MainForm.SpellFormLeft, firstPlace.x());
    EXPECT_EQ(Settings::MainForm.SpellFormTop, firstPlace.y());

    // The next check shows it where it was left.
    Settings::MainForm.SpellFormLeft = 130;
    Settings::MainForm.SpellFormTop = 120;
    QPoint secondPlace;
    User again(&m_editor, {{&F::btnCancel, {}}});
    again.look = [&](TQRVLSpellFrm &form) { secondPlace = form.pos(); };
    EXPECT_FALSE(m_live.CheckSpelling());
    EXPECT_EQ(secondPlace, QPoint(130, 120));
    // A QWidget deletes its children, and m_editor is a member of the fixture, so it must leave
    // main before main goes out of scope.
    m_editor.setParent(nullptr);
}

TEST_F(DialogCheckTest, DoubleClickingASuggestionChangesTheWordAndEscapeCancels)
{
    TQRVLSpellFrm form;
    form.SetWord("recieve", {"receive", "relieve"});
    EXPECT_EQ(form.CmbText(), "receive");
    form.cmbList->setCurrentRow(1);
    EXPECT_EQ(form.CmbText(), "relieve");
    int result = -1;
    QObject::connect(&form, &QDialog::finished, [&](int r) { result = r; });
    form.show();
    // Emitting the signal stands in for the mouse; finished arrives before the next line runs.
    emit form.cmbList->itemDoubleClicked(form.cmbList->item(1));
    EXPECT_EQ(result, mrYes);
    form.show();
    // QDialog calls reject when Escape is pressed.
    form.reject();
    EXPECT_EQ(result, mrCancel);
}

TEST_F(DialogCheckTest, TheDictionariesButtonOpensTheSpellingOptionsAndLaterWordsFollowThem)
{
    m_editor.setPlainText("Zorblax and wrold.");
    // Without an options window to open, the button cannot be pressed.
    {
        User user(&m_editor, {{&F::btnCancel, {}}});
        // Starts as true so that the check below also fails if the form never appeared.
        bool enabled = true;
        user.look = [&](TQRVLSpellFrm &form) { enabled = form.btnDicts->isEnabled(); };
        EXPECT_FALSE(m_live.CheckSpelling());
        EXPECT_FALSE(enabled);
    }
    // The options window adds a word; the walk goes on with the list as it is now.
    bool overTheForm = false;
    SpellOptionsOpener = [&](QWidget *owner) {
        overTheForm = qobject_cast<TQRVLSpellFrm *>(owner) != nullptr;
        m_spell->GetUserWords().Add("wrold");
    };
    // Zorblax is asked twice, since the form returns to the same word after the options close. By
    // then wrold is a user word, so the walk ends and the Cancel answer stays unused.
    User user(&m_editor, {{&F::btnDicts, {}}, {&F::btnIgnore, {}}, {&F::btnCancel, {}}});
    const bool finished = m_live.CheckSpelling();
    // The opener captures locals of this test by reference, so it is cleared before they go.
    SpellOptionsOpener = {};
    EXPECT_TRUE(finished);
    EXPECT_TRUE(overTheForm);
    QStringList words;
    for (const Seen &s : user.seen)
        words << s.word;
    EXPECT_EQ(words, QStringList({"Zorblax", "Zorblax"}));
}
