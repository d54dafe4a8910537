/*
 * Runs TREHunSpell on an editable or viewed page in TWebBrowser and checks the live marks, the
 * pop-up for a misspelt word and the dialog check. The page answers asynchronously, so the tests
 * load, attach the control and then poll until the found words, the mark count or the mirrored
 * lines reach the wanted state. Live results are read from the word list of HtmlSpelling and from
 * the browser's own count of marks. The dialog tests install a scripted SpellingUser before
 * calling CheckSpelling, and its answers drive the form. The live object holds both the browser
 * and the checker, so it is destroyed before either.
 */
#include "ui/richtext/spelling/live/html_spelling.h"
#include "ui/richtext/spelling/live/live_spell.h"
#include "ui/richtext/spelling/live/spell_form.h"

#include "app/core/language.h"
#include "ui/richtext/html/web_browser.h"
#include "ui/richtext/spelling/spell.h"

#include "en_us_fixture.h"
#include "spelling_user.h"
#include "tests/common/screenshot.h"
#include "tests/ui/richtext/html/browser_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The HTML editor with live spelling against the real en_US dictionary, in a window that also has
// a line edit to take the focus away.
class HtmlSpellingTest : public htmltest::BrowserFixture, protected EnUsDictionary
{
protected:
    void SetUp() override
    {
        setUpDictionary();
        // A failed ASSERT inside a called function returns only from that function, so each set-up
        // step is checked before the next one builds on it.
        ASSERT_FALSE(HasFatalFailure());
        BrowserFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        other = new QLineEdit(window.get());
        // The layout makes the browser a child of the window. Destroying the window would delete
        // its children, which is why the tear-down lets the base fixture finish with the browser
        // first.
        layout->addWidget(browser);
        layout->addWidget(other);
        window->resize(640, 440);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        live = std::make_unique<TREHunSpell>();
        live->SetChecker(m_spell.get());
    }
    void TearDown() override
    {
        // Goes first, while the browser and the checker that it was given still exist.
        live.reset();
        BrowserFixture::TearDown();
        window.reset();
        tearDownDictionary();
    }
    // The words the live check found, the one being typed marked with a star.
    QStringList found() const
    {
        QStringList words;
        if (const THtmlLiveSpell *html = live->HtmlSpelling())
            for (const auto &f : html->Found())
                words << (f.Typed ? f.Word + QLatin1Char('*') : f.Word);
        return words;
    }
    // Waits until the live check found these words and laid as many marks as were not typed.
    ::testing::AssertionResult marksBecome(const QStringList &words)
    {
        // A typed word is found but not drawn. For "Thiss", "wrng", "abcq*" that makes three words
        // and two marks.
        const int drawn = int(words.size() - words.filter(QStringLiteral("*")).size());
        // Both conditions must hold in the same poll, since the word list and the marks on the
        // page can change at different moments.
        if (waitUntil([&] { return found() == words && browser->SpellingMarkCount() == drawn; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "found " << found().join(',').toStdString() << " with " << browser->SpellingMarkCount()
               << " marks, wanted " << words.join(',').toStdString() << "; first line \""
               << browser->GetLine(0).toStdString() << "\", caret " << browser->SelStart();
    }
    void focusEditor()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        browser->DocumentWidget()->setFocus();
        ASSERT_TRUE(waitUntil([&] { return browser->DocumentWidget()->hasFocus(); }));
    }
    // The first page of a process on a loaded machine has been seen to drop the keys typed at it
    // (its text and caret unchanged for good): a caret step that arrives shows the page takes keys
    // before the test types. The document's window is asked again each round, focus included.
    void waitForKeys()
    {
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            focusEditor();
            if (HasFatalFailure())
                return;
            // At the start of the text Left would not move the caret, so Right is sent there.
            // Success leaves the caret one place away from where it was, so a test sets its own
            // position afterwards.
            const int caret = browser->SelStart();
            QTest::keyClick(browser->DocumentWidget(), caret > 0 ? Qt::Key_Left : Qt::Key_Right);
            // Each key gets three seconds, then the focus is set again and another key is sent,
            // until the sixty seconds are used up.
            if (QTest::qWaitFor([&] { return browser->SelStart() != caret; }, 3000))
                return;
        }
        FAIL() << "the page never took a key";
    }

    std::unique_ptr<QWidget> window;
    QLineEdit *other = nullptr;
    std::unique_ptr<TREHunSpell> live;
};

} // namespace

namespace {

const QString TwoLines = QStringLiteral("<body><p>Thiss is wrng</p><p>a fine second line</p></body>");

} // namespace

TEST_F(HtmlSpellingTest, MisspeltWordsAreMarkedAsTypedAndTheWordAtTheCaretWaits)
{
    // The second argument chooses the mode: false loads the page for editing, true as a viewed
    // message.
    load(TwoLines, false);
    live->AttachControl(browser);
    EXPECT_EQ(live->Control(), browser);
    ASSERT_TRUE(marksBecome({"Thiss", "wrng"}));
    EXPECT_TRUE(live->Active());
    int start = 0, end = 0;
    QString word;
    // In "Thiss is wrng" the last word covers 9 to 12 and the end is exclusive, so 11 gives 9 and
    // 13. Position 6 is the start of "is".
    ASSERT_TRUE(live->MisspellingAt(11, start, end, word));
    EXPECT_EQ(start, 9);
    EXPECT_EQ(end, 13);
    EXPECT_EQ(word, QStringLiteral("wrng"));
    EXPECT_FALSE(live->MisspellingAt(6, start, end, word)) << "\"is\" is no misspelling";
    // The marks are no content.
    EXPECT_FALSE(browser->Modified());
    EXPECT_FALSE(browser->CanUndo());

    waitForKeys();
    ASSERT_FALSE(HasFatalFailure());
    QWidget *document = browser->DocumentWidget();
    // 13 is the end of the first line, right behind "wrng". The leading space of the typed text
    // keeps the new word apart from it.
    browser->SetSelStart(13);
    // The caret move has to reach the page before the keys do, or they would land at the old
    // place.
    idle();
    QTest::keyClicks(document, QStringLiteral(" abcq"));
    ASSERT_TRUE(marksBecome({"Thiss", "wrng", "abcq*"})) << "the word being typed waits";
    QTest::keyClick(document, Qt::Key_Space);
    ASSERT_TRUE(marksBecome({"Thiss", "wrng", "abcq"})) << "typing on past it judges it";
    QTest::keyClicks(document, QStringLiteral("qqzv"));
    ASSERT_TRUE(marksBecome({"Thiss", "wrng", "abcq", "qqzv*"}));
    // Home moves the caret away without typing anything, so leaving the word is enough to have it
    // judged.
    QTest::keyClick(document, Qt::Key_Home);
    ASSERT_TRUE(marksBecome({"Thiss", "wrng", "abcq", "qqzv"})) << "the caret left the word";
    // The start of the second line plus its length is the end of that line.
    browser->SetSelStart(browser->LineIndex(1) + int(browser->GetLine(1).size()));
    idle();
    QTest::keyClicks(document, QStringLiteral(" zzxq"));
    ASSERT_TRUE(marksBecome({"Thiss", "wrng", "abcq", "qqzv", "zzxq*"}));
    // The caret stays behind "zzxq" here; only the loss of focus ends the typing.
    other->setFocus();
    ASSERT_TRUE(marksBecome({"Thiss", "wrng", "abcq", "qqzv", "zzxq"})) << "the focus left the editor";
    EXPECT_EQ(browser->GetLine(1), QStringLiteral("a fine second line zzxq"));

    qrvltest::saveScreenshot(window.get(), QStringLiteral("html_spelling_page"));
}

TEST_F(HtmlSpellingTest, AViewedMessageShowsNoMarksAndSwitchingTheModeChangesThemAtOnce)
{
    load(TwoLines, true);
    live->AttachControl(browser);
    // Twice: the first round's answer may queue the marks behind it.
    idle();
    idle();
    EXPECT_FALSE(live->Active());
    // Zero is also the count before any check has run, so polling for it would prove nothing. That
    // is why the page is given time first.
    EXPECT_EQ(browser->SpellingMarkCount(), 0);
    EXPECT_EQ(found(), QStringList());

    browser->SetBrowseMode(false);
    ASSERT_TRUE(marksBecome({"Thiss", "wrng"}));
    EXPECT_TRUE(live->Active());
    browser->SetBrowseMode(true);
    ASSERT_TRUE(marksBecome({}));
    EXPECT_FALSE(live->Active());
    // The page is still in browse mode, so this setting alone brings the marks back.
    live->SetCheckReadOnly(true);
    ASSERT_TRUE(marksBecome({"Thiss", "wrng"}));
    live->SetLiveSpelling(false);
    ASSERT_TRUE(marksBecome({}));
    live->SetLiveSpelling(true);
    ASSERT_TRUE(marksBecome({"Thiss", "wrng"}));
    live->AttachControl(nullptr);
    // Only the browser's count is asked, as it shows that the marks have left the page itself.
    ASSERT_TRUE(waitUntil([&] { return browser->SpellingMarkCount() == 0; })) << "detaching takes them away";
}

TEST_F(HtmlSpellingTest, TheWordsPopUpReplacesAddsAndIgnores)
{
    load(QStringLiteral("<body><p>Thiss wrng zzxq qqzv is</p></body>"), false);
    live->AttachControl(browser);
    ASSERT_TRUE(marksBecome({"Thiss", "wrng", "zzxq", "qqzv"}));
    QWidget *document = browser->DocumentWidget();

    QString popped, choice, replacement;
    QPoint poppedAt;
    // The callback takes the place of an owner's handler. The real menu is built, but the inner
    // function picks its action by text, so no user is needed. Returning nullptr stands for
    // closing the menu without a choice.
    live->OnWordPopup = [&](QWidget *AControl, QPoint AAt, QString &AWord, int &AResult) {
        popped = AWord;
        poppedAt = AAt;
        SpellingWordPopup(m_spell.get(), AControl, AAt, AWord, AResult, [&](QMenu &AMenu) -> QAction * {
            const QList<QAction *> actions = AMenu.actions();
            if (choice == QLatin1String("first"))
                return actions.first();
            for (QAction *a : actions)
                if (!choice.isEmpty() && a->text() == choice)
                    return a;
            return nullptr;
        });
        // With result 2 the word passed by reference has become the replacement.
        if (AResult == 2)
            replacement = AWord;
    };
    const struct
    {
        const char *word;
        bool keyboard;
        QString choice; // "first": the first suggestion; otherwise an item's text; empty: none
        QStringList marksAfter;
    } cases[] = {
        {"Thiss", false, QString(), {"Thiss", "wrng", "zzxq", "qqzv"}},
        {"wrng", false, QStringLiteral("first"), {"Thiss", "zzxq", "qqzv"}},
        {"zzxq", false, LangText(442), {"Thiss", "qqzv"}},
        {"qqzv", true, LangText(443), {"Thiss"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        choice = c.choice;
        popped.clear();
        // The boxes are measured once the marks are laid.
        THtmlLiveSpell::TFound word;
        // Looked up afresh in each case, because a replacement can move the words behind it. The
        // entry is copied, so the values stay usable when the list changes later.
        ASSERT_TRUE(waitUntil([&] {
            for (const auto &f : live->HtmlSpelling()->Found())
                if (f.Word == QLatin1String(c.word) && !f.Box.isEmpty())
                    word = f;
            return !word.Box.isEmpty();
        }));
        const int start = word.Start;
        const QRect box = word.Box;
        if (c.keyboard) {
            // Two characters into the word. The keyboard event carries the point (1, 1), so the
            // word must be found by the caret and not by the point.
            browser->SetSelStart(start + 2);
            idle();
        }
        const QPoint point = c.keyboard ? QPoint(1, 1) : box.center();
        QContextMenuEvent event(c.keyboard ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse, point,
                                document->mapToGlobal(point));
        QApplication::sendEvent(document, &event);
        EXPECT_EQ(popped, QLatin1String(c.word));
        // The pop-up belongs at the lower left corner of the word's box, whatever point was
        // clicked.
        EXPECT_EQ(poppedAt, browser->mapToGlobal(QPoint(box.left(), box.bottom())));
        ASSERT_TRUE(marksBecome(c.marksAfter));
        if (c.choice == QLatin1String("first")) {
            ASSERT_FALSE(replacement.isEmpty());
            // One character more than the replacement is compared. The space behind it shows that
            // exactly the old word was taken out.
            EXPECT_EQ(browser->GetLine(0).mid(start, replacement.size() + 1), replacement + QLatin1Char(' '));
            EXPECT_EQ(browser->SelStart(), start + replacement.size())
                << "the caret stays after the replacement";
        }
    }
    EXPECT_TRUE(m_spell->GetUserWords().Contains(QStringLiteral("zzxq")));
    EXPECT_TRUE(m_spell->IgnoreList().Contains(QStringLiteral("qqzv")));
    // Adding and ignoring leave the text alone; only "wrng" was replaced.
    EXPECT_EQ(browser->GetLine(0), QStringLiteral("Thiss ") + replacement + QStringLiteral(" zzxq qqzv is"));

    // Elsewhere than on a misspelt word the editor's own menu is left alone.
    popped.clear();
    // The page has a single line of text, and this point lies well below it.
    QContextMenuEvent elsewhere(QContextMenuEvent::Mouse, QPoint(300, 300),
                                document->mapToGlobal(QPoint(300, 300)));
    QApplication::sendEvent(document, &elsewhere);
    EXPECT_TRUE(popped.isEmpty());
    EXPECT_FALSE(live->ContextMenu(QPoint(300, 300)));
}

TEST_F(HtmlSpellingTest, AddedWordsAndSwitchedDictionariesReachTheEditor)
{
    // A second dictionary that knows one of the words.
    const QString own = m_dir.path() + "/Dict/";
    // A .dic file starts with its word count, so "1" is followed by the only word. Both files are
    // written before the control is attached.
    for (const auto &[name, text] :
         {std::pair{"xx_XX.aff", "SET UTF-8\n"}, std::pair{"xx_XX.dic", "1\nwrng\n"}}) {
        QFile file(own + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    load(TwoLines, false);
    live->AttachControl(browser);
    // A word passes when one loaded dictionary knows it, so xx_XX keeps "wrng" from being marked.
    // Unloading it brings the mark back.
    ASSERT_TRUE(marksBecome({"Thiss"}));
    TDictionaries &dictionaries = m_spell->GetDictionaries();
    const int index = dictionaries.IndexOfName(QStringLiteral("xx_XX"));
    ASSERT_GE(index, 0);
    // As the dictionaries menu does it: switch, then tell every editor.
    dictionaries.Get(index)->Unload();
    emit m_spell->SpellDictChanged();
    ASSERT_TRUE(marksBecome({"Thiss", "wrng"}));
    // A word added from another editor's pop-up.
    m_spell->GetUserWords().Add(QStringLiteral("Thiss"));
    ASSERT_TRUE(marksBecome({"wrng"}));
}

namespace {

// The user of the HTML editor, who answers once the editor has shown the selection.
SpellingUser htmlUser(TWebBrowser *browser, QList<SpellingUser::Answer> answers)
{
    return SpellingUser([browser] { return browser->SelText(); }, std::move(answers),
                        [browser](std::function<void()> done) { browser->WhenIdle(std::move(done)); });
}

} // namespace

TEST_F(HtmlSpellingTest, TheDialogCheckWalksTheLinesAndActsOnEachAnswer)
{
    using F = TQRVLSpellFrm;
    // The expected action codes follow from the answers: ignore is 0, ignore all 1, change 2,
    // change all 3 and add 4. Cancel reports no action and makes the result false. In the second
    // case the repeated "wrng" and "teh" are not asked about again, while plain ignore in the
    // third asks twice for "qqzv".
    const struct
    {
        const char *name;
        QString html;
        QList<SpellingUser::Answer> answers;
        QStringList asked;
        QStringList linesAfter;
        QList<int> actions;
        bool result;
    } cases[] = {
        {"cancel keeps what was done",
         QStringLiteral("<body><p>Thiss is wrng</p><p>teh end</p></body>"),
         {{&F::btnChange, QStringLiteral("This")}, {&F::btnCancel, {}}},
         {"Thiss", "wrng"},
         {"This is wrng", "teh end"},
         {2},
         false},
        {"change, ignore all, change all",
         QStringLiteral("<body><p>Thiss is wrng and wrng agian</p><p>teh end, teh</p></body>"),
         {{&F::btnChange, QStringLiteral("This")},
          {&F::btnIgnoreAll, {}},
          {&F::btnChangeAll, QStringLiteral("again")},
          {&F::btnChangeAll, QStringLiteral("the")}},
         {"Thiss", "wrng", "agian", "teh"},
         {"This is wrng and wrng again", "the end, the"},
         {2, 1, 3, 3},
         true},
        {"ignore asks again, add does not",
         QStringLiteral("<body><p>qqzv qqzv zzxq</p><p>zzxq</p></body>"),
         {{&F::btnIgnore, {}}, {&F::btnIgnore, {}}, {&F::btnAdd, {}}},
         {"qqzv", "qqzv", "zzxq"},
         {"qqzv qqzv zzxq", "zzxq"},
         {0, 0, 4},
         true},
    };
    // The checker is shared by all cases, so ignored and added words carry over. The third case
    // uses words that no earlier case has answered.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The control is detached while the page is exchanged and attached to the new one
        // afterwards.
        live->AttachControl(nullptr);
        load(c.html, false);
        live->AttachControl(browser);
        // The check walks the mirrored lines, so both must have arrived before it starts.
        ASSERT_TRUE(waitUntil([&] { return browser->GetLineCount() == 2; }));
        QList<int> actions;
        live->OnSpellAction = [&](TREHunSpell *, const QString &, const QString &, int AAction) {
            actions << AAction;
        };
        // The user has to exist before the check, which returns only when the form's questions are
        // over.
        SpellingUser user = htmlUser(browser, c.answers);
        EXPECT_EQ(live->CheckSpelling(), c.result);
        EXPECT_EQ(live->Cancelled, !c.result);
        EXPECT_EQ(user.words(), c.asked);
        for (const Seen &s : user.seen)
            EXPECT_EQ(s.selected, s.word) << "each word is selected while the form asks";
        EXPECT_EQ(actions, c.actions);
        // The text is polled for, as the changes may reach the mirrored lines after the check has
        // returned.
        ASSERT_TRUE(waitUntil([&] {
            return browser->GetLineCount() == 2 && browser->GetLine(0) == c.linesAfter.at(0) &&
                   browser->GetLine(1) == c.linesAfter.at(1);
        })) << browser->GetLine(0).toStdString()
            << " / " << browser->GetLine(1).toStdString();
    }
    EXPECT_TRUE(m_spell->GetUserWords().Contains(QStringLiteral("zzxq")));
}

TEST_F(HtmlSpellingTest, TheDialogCheckLeavesAViewedMessageAlone)
{
    load(TwoLines, true);
    live->AttachControl(browser);
    // Waiting for the lines rules out that nothing was asked merely because no text was there yet.
    ASSERT_TRUE(waitUntil([&] { return browser->GetLineCount() == 2; }));
    SpellingUser user = htmlUser(browser, {});
    // True means not cancelled, even though there was nothing to do. The user has no answers, so a
    // question would show up in its word list.
    EXPECT_TRUE(live->CheckSpelling());
    EXPECT_EQ(user.words(), QStringList());
    EXPECT_EQ(browser->GetLine(0), QStringLiteral("Thiss is wrng"));
}

TEST_F(HtmlSpellingTest, TheDialogCheckBringsAWordOutOfSightIntoView)
{
    QString html = QStringLiteral("<body>");
    for (int i = 0; i < 80; ++i)
        html += QStringLiteral("<p>a fine line</p>");
    html += QStringLiteral("<p>the end wrng</p></body>");
    load(html, false);
    live->AttachControl(browser);
    // Live spelling keeps the lines near the view; the dialog check reads every line, which its
    // caller asks for first, as the composer does.
    browser->SetLineMirror(true, true);
    // Eighty filler lines and the one with the misspelling make 81, numbered 0 to 80.
    ASSERT_TRUE(waitUntil([&] { return browser->GetLineCount() == 81; }));
    ASSERT_EQ(browser->GetFirstVisibleLine(), 0);
    // Stays -1 when the form never appears, which fails the comparison at the end.
    int firstVisible = -1;
    SpellingUser user = htmlUser(browser, {{&TQRVLSpellFrm::btnIgnore, {}}});
    // Called while the form is open, so the value shows the scroll position at the moment of
    // asking and not after the check.
    user.look = [&](TQRVLSpellFrm &) { firstVisible = browser->GetFirstVisibleLine(); };
    EXPECT_TRUE(live->CheckSpelling());
    EXPECT_EQ(user.words(), QStringList({"wrng"}));
    EXPECT_GT(firstVisible, 60) << "the last line is in view while the form asks";
}
