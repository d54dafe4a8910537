// The composer's spelling on a real database with the real en_US dictionary (copied into a private
// data folder, so the user's own words stay untouched): live marks in both editors and the setting
// that switches them, the suggestion pop-up of the HTML body and what it answers, the dictionaries
// submenu and the spelling dialog behind F7.

#include "tests/modules/message/compose/composer_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/ui/richtext/spelling/live/spelling_user.h"

#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/html/web_browser.h"
#include "ui/richtext/spelling/live/frame_spelling.h"
#include "ui/richtext/spelling/live/html_spelling.h"
#include "ui/richtext/spelling/live/live_spell.h"
#include "ui/richtext/spelling/live/spell_form.h"
#include "ui/richtext/spelling/parsing_engine.h"
#include "ui/richtext/spelling/spell.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>

namespace composertest {
namespace {

constexpr int spellLiveBit = 0x80;

class ComposerSpellTest : public ComposerTest
{
protected:
    void SetUp() override
    {
        ComposerTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QFile::exists(spellEnUs + ".dic")) << "hunspell-en-us is not installed";
        ASSERT_TRUE(m_dir.isValid());
        // The checker is made again over this test's folders.
        DestroySpellChecker();
        m_savedData = std::exchange(DataFolder, m_dir.path() + u'/');
        m_savedSystem = std::exchange(SystemDictFolder, m_dir.path() + QStringLiteral("/system/"));
        QDir().mkpath(m_dir.path() + QStringLiteral("/Dict"));
        QDir().mkpath(m_dir.path() + QStringLiteral("/system"));
        spellInstall(QStringLiteral("en_US"));
    }
    void TearDown() override
    {
        ComposerTest::TearDown();
        DestroySpellChecker();
        if (!m_savedData.isNull())
            DataFolder = m_savedData;
        if (!m_savedSystem.isNull())
            SystemDictFolder = m_savedSystem;
    }

    // The en_US pair installed under Name (a second dictionary as far as the program can tell).
    void spellInstall(const QString &Name)
    {
        const QString dict = m_dir.path() + QStringLiteral("/Dict/") + Name;
        ASSERT_TRUE(QFile::copy(spellEnUs + ".aff", dict + ".aff"));
        ASSERT_TRUE(QFile::copy(spellEnUs + ".dic", dict + ".dic"));
    }

    // A new message with Body as its text, in the mode asked for, set up and shown active.
    TMessageEditForm *spellOpen(bool Plain, const QString &Body)
    {
        Settings::Mail.DefTextFormat = Plain;
        const QList<TMessageEditForm *> before = composers();
        ShowNewMessageEditor(fresh.get(), nullptr, account->idAccount(), QStringLiteral("Spelling"), Body,
                             nullptr, QStringLiteral("bob@example.net"), false, false);
        TMessageEditForm *form = nullptr;
        for (TMessageEditForm *open : composers())
            if (!before.contains(open))
                form = open;
        if (!form) {
            ADD_FAILURE() << "no composer";
            return nullptr;
        }
        EXPECT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
        EXPECT_EQ(form->FPlainText, Plain);
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return form;
    }

    // The misspelt words the HTML body's live spelling found and measured (typed ones left out).
    static QStringList spellFound(TMessageEditForm *Form)
    {
        QStringList words;
        if (const THtmlLiveSpell *html = Form->FSpeller->HtmlSpelling())
            for (const auto &found : html->Found())
                if (!found.Typed && !found.Box.isEmpty())
                    words << found.Word;
        return words;
    }
    // Waits until the HTML body shows marks under exactly these words.
    static ::testing::AssertionResult spellMarksBecome(TMessageEditForm *Form, const QStringList &Words)
    {
        if (qrvltest::waitUntil([&] {
                return spellFound(Form) == Words && Form->HTMLEd->SpellingMarkCount() == Words.size();
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "found " << spellFound(Form).join(u',').toStdString() << " with "
               << Form->HTMLEd->SpellingMarkCount() << " marks, wanted " << Words.join(u',').toStdString();
    }
    // The words TextEd's live spelling marks.
    static QStringList spellPlainMarks(TMessageEditForm *Form)
    {
        QStringList words;
        for (QTextBlock block = Form->TextEd->document()->begin(); block.isValid(); block = block.next())
            for (const TMisspelling &m : Form->FTextSpeller->Misspellings(block))
                words << block.text().mid(m.Start, m.End - m.Start);
        return words;
    }
    static void spellIdle(TMessageEditForm *Form)
    {
        auto done = std::make_shared<bool>(false);
        Form->HTMLEd->WhenIdle([done] { *done = true; });
        ASSERT_TRUE(qrvltest::waitUntil([done] { return *done; }));
    }
    // The screen point where the speller opens its pop-up for Word (the lower-left corner of its box).
    static QPoint spellWordPoint(TMessageEditForm *Form, const QString &Word)
    {
        for (const auto &found : Form->FSpeller->HtmlSpelling()->Found())
            if (found.Word == Word && !found.Box.isEmpty())
                return Form->HTMLEd->mapToGlobal(QPoint(found.Box.left(), found.Box.bottom()));
        ADD_FAILURE() << "no mark under " << Word.toStdString();
        return {};
    }
    // A right-click on the HTML body's page at a point of the editor.
    static void spellPageRightClick(TMessageEditForm *Form, const QPoint &At)
    {
        QWidget *page = Form->HTMLEd->DocumentWidget();
        ASSERT_TRUE(page);
        const QPoint at = page->mapFrom(Form->HTMLEd, At);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, page->mapToGlobal(at));
        QApplication::sendEvent(page, &event);
    }
    // A right-click on Word in the HTML body.
    static void spellRightClick(TMessageEditForm *Form, const QString &Word)
    {
        for (const auto &found : Form->FSpeller->HtmlSpelling()->Found()) {
            if (found.Word != Word || found.Box.isEmpty())
                continue;
            spellPageRightClick(Form, found.Box.center());
            return;
        }
        ADD_FAILURE() << "no mark under " << Word.toStdString();
    }
    static void spellClick(QMenu *Menu, QAction *Item)
    {
        ASSERT_TRUE(Menu->isVisible());
        ASSERT_TRUE(Item && Item->isVisible());
        const QPoint at = Menu->actionGeometry(Item).center();
        QTest::mouseMove(Menu, at);
        QTest::mouseClick(Menu, Qt::LeftButton, {}, at);
    }
    // The menu's entry with this caption, null when there is none.
    static QAction *spellEntry(QMenu *Menu, const QString &Caption)
    {
        for (QAction *item : Menu->actions())
            if (item->text() == Caption)
                return item;
        return nullptr;
    }
    // Opens the dictionaries submenu the way the menu does (it fills itself as it shows).
    static void spellShowDictionaries(TMessageEditForm *Form)
    {
        Form->SpellCheckSMI->popup(Form->mapToGlobal(QPoint(40, 40)));
        ASSERT_TRUE(qrvltest::waitUntil([Form] { return Form->SpellCheckSMI->isVisible(); }));
        Form->SpellCheckSMI->hide();
    }
    // Whether the edit pop-up offers the dictionaries submenu when it opens.
    static bool spellSubmenuOffered(TMessageEditForm *Form)
    {
        Form->EditPM->popup(Form->mapToGlobal(QPoint(40, 40)));
        const bool offered = Form->SpellCheckSMI->menuAction()->isVisible();
        Form->EditPM->hide();
        return offered;
    }

    const QString spellEnUs = QStringLiteral("/usr/share/hunspell/en_US");
    QTemporaryDir m_dir;
    QString m_savedData, m_savedSystem;
};

// The setting's bit switches the marks of both editors and the dictionaries submenu (there are two
// dictionaries, so only the bit can hide it); F7 runs the dialog check either way.
TEST_F(ComposerSpellTest, LiveSpellingFollowsTheSettingAndF7ChecksEitherWay)
{
    spellInstall(QStringLiteral("en_AU"));
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "live spelling on" : "live spelling off");
        Settings::Options.SpellCheckModules = on ? 0x7FFF : 0x7FFF & ~spellLiveBit;

        TMessageEditForm *form = spellOpen(false, QStringLiteral("The qwzxv house"));
        ASSERT_TRUE(form);
        // The resume waits a second after the last change; with the bit clear it ends at once.
        ASSERT_TRUE(qrvltest::waitUntil([form] { return !form->Timer1->isActive(); }));
        spellIdle(form);
        if (on) {
            EXPECT_TRUE(spellMarksBecome(form, {QStringLiteral("qwzxv")}));
        } else {
            EXPECT_EQ(form->HTMLEd->SpellingMarkCount(), 0);
            EXPECT_FALSE(form->FSpeller->Active());
        }
        EXPECT_EQ(spellSubmenuOffered(form), on);

        SpellingUser user([form] { return form->HTMLEd->SelText(); }, {{&TQRVLSpellFrm::btnIgnore, {}}},
                          [form](std::function<void()> Done) { form->HTMLEd->WhenIdle(std::move(Done)); });
        QTest::keyClick(form->HTMLEd->DocumentWidget(), Qt::Key_F7);
        ASSERT_TRUE(qrvltest::waitUntil([&user] { return !user.seen.isEmpty(); }));
        EXPECT_EQ(user.words(), QStringList{QStringLiteral("qwzxv")});
        EXPECT_EQ(user.seen.value(0).selected, QStringLiteral("qwzxv"));
        // A word was asked about: no "complete" box (the fixture fails on a box nobody expected).
        ASSERT_TRUE(qrvltest::waitUntil([] { return !QApplication::activeModalWidget(); }));
        EXPECT_TRUE(shownBoxes.isEmpty());
        delete form;

        // The plain body follows the same bit.
        TMessageEditForm *plain = spellOpen(true, QStringLiteral("The qwzxv house"));
        ASSERT_TRUE(plain);
        if (on) {
            EXPECT_TRUE(qrvltest::waitUntil([plain] { return !spellPlainMarks(plain).isEmpty(); }));
            EXPECT_EQ(spellPlainMarks(plain), QStringList{QStringLiteral("qwzxv")});
        } else {
            EXPECT_FALSE(plain->FTextSpeller->Active());
            EXPECT_TRUE(spellPlainMarks(plain).isEmpty());
            int start = 0, end = 0;
            QString word;
            EXPECT_FALSE(plain->FTextSpeller->MisspellingAt(5, start, end, word));
        }
        EXPECT_EQ(spellSubmenuOffered(plain), on);
        delete plain;
    }
}

// A letter on its own is never marked, even one the dictionary rejects.
TEST_F(ComposerSpellTest, OneLetterIsNeverMisspeltInPlainText)
{
    const QString letter = QStringLiteral("\u00e9");
    const QString text = letter + QStringLiteral(" qwzxv house");
    TMessageEditForm *form = spellOpen(true, text);
    ASSERT_TRUE(form);
    // The letter is a word of the text, and the dictionary alone would reject it.
    QString parsed = text;
    TStringParser parser;
    parser.Initialize(parsed);
    form->FTextSpeller->Engine().Initialize(&parser, 2);
    ASSERT_EQ(form->FTextSpeller->Engine().NextWord(&parser), letter);
    ASSERT_FALSE(SpellChecker()->GetDictionaries().IsCorrect(letter)) << "the dictionary accepts the letter";

    EXPECT_TRUE(qrvltest::waitUntil([form] { return !spellPlainMarks(form).isEmpty(); }));
    EXPECT_EQ(spellPlainMarks(form), QStringList{QStringLiteral("qwzxv")});
    EXPECT_FALSE(form->TextEdSpellingCheck(letter));
    EXPECT_TRUE(form->TextEdSpellingCheck(QStringLiteral("qwzxv")));
    EXPECT_FALSE(form->TextEdSpellingCheck(QStringLiteral("house")));
}

// The pop-up over a misspelt word of the HTML body: the suggestions bold on top, add and ignore
// shown; what it reports once it closed; afterwards the menu is as before.
TEST_F(ComposerSpellTest, SuggestionPopupReportsTheChosenEntry)
{
    const struct
    {
        const char *name;
        const char *entry; // a suggestion's caption, an object name, or empty for Escape
        int result;
        QString word;
        bool accepted; // the word joins the user's words or the ignore list
    } cases[] = {
        {"suggestion", "receive", 2, QStringLiteral("receive"), false},
        {"add", "AddToDictMI", 1, QStringLiteral("recieve"), true},
        {"ignore", "IgnoreWordMI", 1, QStringLiteral("recieve"), true},
        {"escape", "", 0, QStringLiteral("recieve"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SpellChecker()->GetUserWords().Clear();
        SpellChecker()->IgnoreList().Clear();
        TMessageEditForm *form = spellOpen(false, QStringLiteral("I recieve mail"));
        ASSERT_TRUE(form);
        ASSERT_TRUE(spellMarksBecome(form, {QStringLiteral("recieve")}));

        int result = -1;
        QString word;
        form->ShowSpellMenu(spellWordPoint(form, QStringLiteral("recieve")), QStringLiteral("recieve"),
                            [&](int Result, const QString &Word) {
                                result = Result;
                                word = Word;
                            });
        QMenu *menu = form->EditPM;
        ASSERT_TRUE(menu->isVisible());
        QAction *first = menu->actions().value(0);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->text(), QStringLiteral("receive"));
        EXPECT_TRUE(first->font().bold());
        EXPECT_TRUE(form->AddToDictMI->isVisible());
        EXPECT_TRUE(form->IgnoreWordMI->isVisible());
        if (!*c.entry)
            QTest::keyClick(menu, Qt::Key_Escape);
        else if (QAction *named = menu->findChild<QAction *>(QLatin1String(c.entry));
                 named && !named->isSeparator())
            spellClick(menu, named);
        else
            spellClick(menu, spellEntry(menu, QLatin1String(c.entry)));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return result >= 0; }));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(word, c.word);
        // The entries of this word are gone again.
        EXPECT_TRUE(form->FSuggestionItems.isEmpty());
        EXPECT_FALSE(form->AddToDictMI->isVisible());
        EXPECT_FALSE(form->IgnoreWordMI->isVisible());
        EXPECT_FALSE(spellEntry(menu, QStringLiteral("receive")));
        const bool accepted = SpellChecker()->GetUserWords().Contains(QStringLiteral("recieve")) ||
                              SpellChecker()->IgnoreList().Contains(QStringLiteral("recieve"));
        EXPECT_EQ(accepted, c.accepted);
        if (c.accepted)
            EXPECT_TRUE(spellMarksBecome(form, {})) << "an accepted word keeps no mark";
        delete form;
    }
}

// A right-click on a misspelt word of the HTML body opens the pop-up; a suggestion replaces the word
// and its mark goes.
TEST_F(ComposerSpellTest, RightClickOnAMisspeltWordReplacesItBySuggestion)
{
    TMessageEditForm *form = spellOpen(false, QStringLiteral("I recieve mail"));
    ASSERT_TRUE(form);
    ASSERT_TRUE(spellMarksBecome(form, {QStringLiteral("recieve")}));
    spellRightClick(form, QStringLiteral("recieve"));
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->EditPM->isVisible(); }));
    QAction *suggestion = spellEntry(form->EditPM, QStringLiteral("receive"));
    ASSERT_TRUE(suggestion);
    EXPECT_EQ(form->EditPM->actions().indexOf(suggestion), 0);
    EXPECT_TRUE(form->EditPM->actions().contains(form->findChild<QAction *>(QStringLiteral("Paste"))));
    qrvltest::saveScreenshot(form->EditPM, QStringLiteral("composer_spell_suggestions"));
    spellClick(form->EditPM, suggestion);
    EXPECT_TRUE(qrvltest::waitUntil([form] {
        return form->HTMLEd->Text().contains(QStringLiteral("I receive mail"));
    })) << form->HTMLEd->Text().toStdString();
    EXPECT_TRUE(spellMarksBecome(form, {}));
    EXPECT_TRUE(form->HTMLEd->Modified());
    ASSERT_TRUE(qrvltest::waitUntil([form] { return !form->EditPM->isVisible(); }));

    // Elsewhere the same menu opens without word entries.
    spellPageRightClick(form, QPoint(20, 10));
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->EditPM->isVisible(); }));
    EXPECT_FALSE(form->AddToDictMI->isVisible());
    EXPECT_FALSE(form->IgnoreWordMI->isVisible());
    EXPECT_TRUE(form->FSuggestionItems.isEmpty());
    form->EditPM->hide();
}

// In the plain body the menu of a right-click on a misspelt word carries its suggestions: one
// replaces the word, "add" makes it a word of the user's.
TEST_F(ComposerSpellTest, PlainBodyMenuOffersTheWordAtTheMouse)
{
    for (const bool add : {false, true}) {
        SCOPED_TRACE(add ? "add" : "suggestion");
        SpellChecker()->GetUserWords().Clear();
        TMessageEditForm *form = spellOpen(true, QStringLiteral("I recieve mail"));
        ASSERT_TRUE(form);
        ASSERT_TRUE(qrvltest::waitUntil([form] { return !spellPlainMarks(form).isEmpty(); }));
        // The caret starts elsewhere; the click puts it on the word.
        QTextCursor word(form->TextEd->document());
        word.setPosition(4);
        const QPoint at = form->TextEd->cursorRect(word).center();
        form->TextEd->moveCursor(QTextCursor::End);
        QWidget *view = form->TextEd->viewport();
        QTest::mousePress(view, Qt::RightButton, {}, at);
        QTest::mouseRelease(view, Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &event);
        ASSERT_TRUE(qrvltest::waitUntil([form] { return form->EditPM->isVisible(); }));
        EXPECT_EQ(form->FMisspelling, QStringLiteral("recieve"));
        QAction *suggestion = spellEntry(form->EditPM, QStringLiteral("receive"));
        ASSERT_TRUE(suggestion);
        EXPECT_EQ(form->EditPM->actions().indexOf(suggestion), 0);
        spellClick(form->EditPM, add ? form->AddToDictMI : suggestion);
        if (add) {
            EXPECT_TRUE(qrvltest::waitUntil([form] { return spellPlainMarks(form).isEmpty(); }));
            EXPECT_TRUE(SpellChecker()->GetUserWords().Contains(QStringLiteral("recieve")));
            EXPECT_EQ(form->TextEd->toPlainText(), QStringLiteral("I recieve mail"));
        } else {
            EXPECT_EQ(form->TextEd->toPlainText(), QStringLiteral("I receive mail"));
            EXPECT_TRUE(qrvltest::waitUntil([form] { return spellPlainMarks(form).isEmpty(); }));
        }
        ASSERT_TRUE(qrvltest::waitUntil([form] { return form->FSuggestionItems.isEmpty(); }));
        delete form;
    }
}

// The settings entry opens the options at their spelling page over the window and resumes live
// spelling afterwards.
TEST_F(ComposerSpellTest, SettingsEntryOpensTheSpellingOptions)
{
    spellInstall(QStringLiteral("en_AU"));
    QList<QWidget *> opened;
    const auto saved = std::exchange(SpellOptionsOpener, [&opened](QWidget *Owner) { opened << Owner; });
    const auto restore = qScopeGuard([&saved] { SpellOptionsOpener = saved; });
    TMessageEditForm *form = spellOpen(false, QStringLiteral("Hello qwzxv"));
    ASSERT_TRUE(form);
    ASSERT_TRUE(spellMarksBecome(form, {QStringLiteral("qwzxv")}));
    spellShowDictionaries(form);
    ASSERT_TRUE(form->SpellSettMI->isEnabled());
    form->SpellSettMI->trigger();
    EXPECT_EQ(opened, QList<QWidget *>{form});
    EXPECT_TRUE(form->FSpeller->LiveSpelling());
    EXPECT_TRUE(spellMarksBecome(form, {QStringLiteral("qwzxv")}));
}

// The dictionaries submenu shows only with a choice to make.
TEST_F(ComposerSpellTest, DictionariesSubmenuNeedsTwoDictionaries)
{
    TMessageEditForm *one = spellOpen(false, QStringLiteral("Hello"));
    ASSERT_TRUE(one);
    EXPECT_FALSE(spellSubmenuOffered(one));
    delete one;
    DestroySpellChecker();
    spellInstall(QStringLiteral("en_AU"));
    TMessageEditForm *two = spellOpen(false, QStringLiteral("Hello"));
    ASSERT_TRUE(two);
    EXPECT_TRUE(spellSubmenuOffered(two));
}

// Switching a dictionary off and on again leaves the list of switched-off ones as it was; "all
// active" empties it. The entries show what is in force each time.
TEST_F(ComposerSpellTest, DictionaryOffAndOnRestoresTheSetting)
{
    spellInstall(QStringLiteral("en_AU"));
    const QString before = QStringLiteral("de_DE");
    Settings::Options.SpellNotActiveDict = before;
    TMessageEditForm *form = spellOpen(false, QStringLiteral("Hello qwzxv"));
    ASSERT_TRUE(form);
    ASSERT_TRUE(spellMarksBecome(form, {QStringLiteral("qwzxv")}));
    const QString australia = QStringLiteral("English (Australia)");
    const auto entry = [form, &australia]() -> QAction * {
        for (QAction *item : form->DictionaryItems())
            if (item->text() == australia)
                return item;
        return nullptr;
    };
    const auto loaded = [] {
        TDictionaries &dicts = SpellChecker()->GetDictionaries();
        return dicts.Get(dicts.IndexOfName(QStringLiteral("en_AU")))->IsLoaded();
    };
    spellShowDictionaries(form);
    ASSERT_EQ(form->DictionaryItems().size(), 2);
    ASSERT_TRUE(entry());
    EXPECT_TRUE(entry()->isChecked());
    EXPECT_TRUE(form->AllActiveDictMI->isChecked());
    EXPECT_FALSE(form->AllActiveDictMI->isEnabled());
    // Without a way to the options the settings entry does nothing, so it is not offered.
    EXPECT_FALSE(form->SpellSettMI->isEnabled());

    entry()->trigger();
    EXPECT_EQ(Settings::Options.SpellNotActiveDict, QStringLiteral("de_DE,en_AU"));
    EXPECT_FALSE(loaded());
    spellShowDictionaries(form);
    ASSERT_TRUE(entry());
    EXPECT_FALSE(entry()->isChecked());
    EXPECT_FALSE(form->AllActiveDictMI->isChecked());
    EXPECT_TRUE(form->AllActiveDictMI->isEnabled());

    entry()->trigger();
    EXPECT_EQ(Settings::Options.SpellNotActiveDict, before);
    EXPECT_TRUE(loaded());
    spellShowDictionaries(form);
    EXPECT_TRUE(entry()->isChecked());

    entry()->trigger();
    ASSERT_FALSE(loaded());
    spellShowDictionaries(form);
    ASSERT_TRUE(form->AllActiveDictMI->isEnabled());
    form->AllActiveDictMI->trigger();
    EXPECT_TRUE(Settings::Options.SpellNotActiveDict.isEmpty());
    EXPECT_TRUE(loaded());
    // Live spelling runs again after the switches.
    EXPECT_TRUE(form->FSpeller->LiveSpelling());
    EXPECT_TRUE(spellMarksBecome(form, {QStringLiteral("qwzxv")}));
}

// F7 over a body without mistakes says the check is complete, in both modes.
TEST_F(ComposerSpellTest, F7OnACleanBodySaysTheCheckIsComplete)
{
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain text" : "HTML");
        TMessageEditForm *form = spellOpen(plain, QStringLiteral("All is well here"));
        ASSERT_TRUE(form);
        auto *tools = form->findChild<QMenu *>(QStringLiteral("ToolsMenu"));
        ASSERT_TRUE(tools);
        EXPECT_EQ(tools->actions().value(0), form->CheckSpelling);
        EXPECT_EQ(form->CheckSpelling->shortcut(), QKeySequence(Qt::Key_F7));
        expectBox(QStringLiteral("The spelling check is complete."), IDOK);
        QWidget *editor = plain ? static_cast<QWidget *>(form->TextEd) : form->HTMLEd->DocumentWidget();
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_F7);
        EXPECT_TRUE(qrvltest::waitUntil([this] { return answers.empty(); }));
        EXPECT_EQ(shownBoxes.size(), 1);
        shownBoxes.clear();
        delete form;
    }
}

// A resize pauses the HTML body's live spelling until a second has passed; an edit restarts the wait.
TEST_F(ComposerSpellTest, ResizeAndEditsResumeLiveSpellingAfterTheTimer)
{
    TMessageEditForm *form = spellOpen(false, QStringLiteral("The qwzxv house"));
    ASSERT_TRUE(form);
    ASSERT_TRUE(spellMarksBecome(form, {QStringLiteral("qwzxv")}));
    ASSERT_FALSE(form->Timer1->isActive());
    form->resize(form->width() + 40, form->height());
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_FALSE(form->FSpeller->LiveSpelling());
    EXPECT_TRUE(qrvltest::waitUntil([form] { return form->FSpeller->LiveSpelling(); }));
    EXPECT_TRUE(spellMarksBecome(form, {QStringLiteral("qwzxv")}));

    ASSERT_FALSE(form->Timer1->isActive());
    QWidget *page = form->HTMLEd->DocumentWidget();
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(page->width() / 2, page->height() - 10));
    form->HTMLEd->SetSelStart(0);
    QTest::keyClicks(page, QStringLiteral("So "));
    EXPECT_TRUE(qrvltest::waitUntil([form] { return form->Timer1->isActive(); }));
}

} // namespace
} // namespace composertest
