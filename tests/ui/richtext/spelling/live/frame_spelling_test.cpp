/*
 * Drives TFrameSpelling on a plain QTextEdit whose context menu belongs to the test window, with a
 * checker on private dictionaries. Each test sets the text and the options, attaches a frame,
 * opens a menu by a synthetic right-click or a direct popup call, and reads the result from the
 * menu's actions, the global settings and the checker's lists. The settings are process-wide, so
 * the fixture saves the module mask and its base saves the dictionary list. Options that should
 * hold from the start are set before the frame is made.
 */
#include "ui/richtext/spelling/live/frame_spelling.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/text_utils.h"
#include "ui/richtext/spelling/live/live_spell.h"
#include "ui/richtext/spelling/spell.h"

#include "en_us_fixture.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// A frame-like owner: the page editor and its context menu with one item of the frame's own.
class FrameSpellingTest : public EnUsSpellTest
{
protected:
    void SetUp() override
    {
        EnUsSpellTest::SetUp();
        // 0x7FFF sets the fifteen low bits. Tests that want live spelling off clear the bit of
        // value 4, which gives 0x7FFB.
        m_savedModules = std::exchange(Settings::Options.SpellCheckModules, 0x7FFF);
        m_owner.resize(420, 200);
        auto *layout = new QVBoxLayout(&m_owner);
        m_editor = new QTextEdit(&m_owner);
        layout->addWidget(m_editor);
        m_editPM = new QMenu(&m_owner);
        m_undo = m_editPM->addAction("Undo");
        m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
        // With the custom policy Qt emits this signal instead of showing the editor's standard
        // menu. The point is in viewport coordinates, so it is mapped through the viewport.
        QObject::connect(m_editor, &QWidget::customContextMenuRequested, m_editPM,
                         [this](QPoint p) { m_editPM->popup(m_editor->viewport()->mapToGlobal(p)); });
    }
    void TearDown() override
    {
        // A failed ASSERT can leave a test with its menu still open, and an open popup would be
        // taken for the next test's menu.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        Settings::Options.SpellCheckModules = m_savedModules;
        m_frame = nullptr;
        EnUsSpellTest::TearDown();
    }
    void attach(TSpell *checker)
    {
        m_frame = new TFrameSpelling(m_editor, m_editPM, &m_owner, checker);
        m_owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_owner));
    }
    // Right-clicks at a character of the editor; the menu that opened, or nullptr.
    QMenu *rightClick(int position)
    {
        // The position is turned into a point through the cursor's rectangle, in the viewport
        // coordinates that the events need. sendEvent returns after the handlers have run, so the
        // popup can be read at once. The cast gives nullptr both when nothing opened and when the
        // popup is no QMenu.
        QTextCursor c(m_editor->document());
        c.setPosition(position);
        const QPoint at = m_editor->cursorRect(c).center();
        QTest::mousePress(m_editor->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(m_editor->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, m_editor->viewport()->mapToGlobal(at));
        QApplication::sendEvent(m_editor->viewport(), &click);
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }
    // Separators become "-", so that one list comparison checks the order, the texts and the
    // grouping of a menu.
    static QStringList texts(const QList<QAction *> &actions)
    {
        QStringList out;
        for (QAction *a : actions)
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }

    int m_savedModules = 0;
    QWidget m_owner;
    QTextEdit *m_editor = nullptr;
    QMenu *m_editPM = nullptr;
    QAction *m_undo = nullptr;
    TFrameSpelling *m_frame = nullptr;
};

// The copies hold the same words as en_US under another name, so only the handling of names can
// tell them apart. QFile::copy does not overwrite, so a pair that already exists stays as it is.
void copyPair(const QString &folder, const QString &name)
{
    QFile::copy("/usr/share/hunspell/en_US.aff", folder + name + ".aff");
    QFile::copy("/usr/share/hunspell/en_US.dic", folder + name + ".dic");
}

// Sorting makes the comparison independent of the order in which names were put back, while a name
// held twice still shows as a difference. An empty list gives no names.
QStringList sortedNames(const QString &list)
{
    QStringList names = list.split(',', Qt::SkipEmptyParts);
    names.sort();
    return names;
}

} // namespace

TEST_F(FrameSpellingTest, TheContextMenuOfAMisspeltWordOffersItsSuggestionsAddAndIgnore)
{
    m_editor->setPlainText("one wrtten and Quorvantelix here");
    attach(m_spell.get());
    QStringList suggestions;
    m_spell->GetDictionaries().GetSuggestions("wrtten", suggestions);
    ASSERT_FALSE(suggestions.isEmpty());

    // Right-click inside "wrtten": the frame's menu, the suggestions first, the frame's items after.
    QMenu *menu = rightClick(6);
    ASSERT_EQ(menu, m_editPM);
    EXPECT_EQ(m_frame->FMisspelledWord, "wrtten");
    const QStringList shown = texts(m_editPM->actions());
    // The four entries after the suggestions are add, ignore, a separator and the frame's own
    // Undo.
    EXPECT_EQ(shown.mid(0, suggestions.size() + 4),
              suggestions + QStringList({LangText(442), LangText(443), "-", "Undo"}));
    EXPECT_TRUE(shown.contains(LangText(736)));
    // Choosing a suggestion replaces exactly that word, as one undo step.
    m_editPM->actions().first()->trigger();
    menu->close();
    EXPECT_EQ(m_editor->toPlainText(), "one " + suggestions.first() + " and Quorvantelix here");
    m_editor->undo();
    EXPECT_EQ(m_editor->toPlainText(), "one wrtten and Quorvantelix here");

    // A correct word: the menu opens without spelling items, which are gone from the last time.
    menu = rightClick(1);
    ASSERT_EQ(menu, m_editPM);
    EXPECT_TRUE(m_frame->FMisspelledWord.isEmpty());
    EXPECT_EQ(m_editPM->actions().first(), m_undo);
    EXPECT_EQ(m_frame->AddToDictTBI, nullptr);
    menu->close();

    // Add and ignore go to the checker's lists, and the marks go away.
    const int name = int(m_editor->toPlainText().indexOf("Quorvantelix")) + 3;
    ASSERT_EQ(rightClick(name), m_editPM);
    ASSERT_NE(m_frame->AddToDictTBI, nullptr);
    m_frame->AddToDictTBI->trigger();
    m_editPM->close();
    EXPECT_TRUE(m_spell->GetUserWords().Contains("Quorvantelix"));
    ASSERT_EQ(rightClick(6), m_editPM);
    ASSERT_NE(m_frame->IgnoreWordTBI, nullptr);
    m_frame->IgnoreWordTBI->trigger();
    m_editPM->close();
    EXPECT_TRUE(m_spell->IgnoreList().Contains("wrtten"));
    // The marks are polled for, so the test does not depend on the recheck being finished when the
    // menu closes.
    EXPECT_TRUE(qrvltest::waitUntil([&] {
        return m_frame->LiveSpell().Misspellings(m_editor->document()->firstBlock()).isEmpty();
    }));
}

TEST_F(FrameSpellingTest, AReadOnlyPageOrSpellingSwitchedOffOffersNoSuggestions)
{
    m_editor->setPlainText("one wrtten");
    // Set before attach, so the frame starts with live spelling off.
    Settings::Options.SpellCheckModules = 0x7FFF & ~4;
    attach(m_spell.get());
    EXPECT_FALSE(m_frame->LiveSpell().Active());
    // The menu still has to open; only the misspelt word is missing from it.
    ASSERT_EQ(rightClick(6), m_editPM);
    EXPECT_TRUE(m_frame->FMisspelledWord.isEmpty());
    m_editPM->close();
    // Switched on in the options: the restart after the options window takes it up.
    Settings::Options.SpellCheckModules = 0x7FFF;
    m_frame->SpellSettMIClick();
    EXPECT_TRUE(m_frame->LiveSpell().Active());
    m_editor->setReadOnly(true);
    ASSERT_EQ(rightClick(6), m_editPM);
    EXPECT_TRUE(m_frame->FMisspelledWord.isEmpty());
}

TEST_F(FrameSpellingTest, TheDictionariesSubmenuSwitchesDictionariesByWholeName)
{
    // Three dictionaries: "en_US" and "en-US" share one display name, "en" is a prefix of both.
    const QString own = m_dir.path() + "/Dict/";
    copyPair(own, "en-US");
    copyPair(own, "en");
    // fr_FR has no files in the folder. It is the name that switching the others must leave in the
    // list.
    Settings::Options.SpellNotActiveDict = "fr_FR,en_US,en-US";
    // Built now that the folder holds all three pairs and the setting names the inactive ones.
    auto spell = std::make_unique<TSpell>(own);
    attach(spell.get());

    m_frame->SpellCheckSMIPopup();
    const QList<QAction *> items = m_frame->DictionaryItems();
    ASSERT_EQ(items.size(), 3);
    const QString us = DictionaryDisplayName("en_US");
    int english = -1;
    for (int i = 0; i < items.size(); ++i) {
        // Only the two switched-off ones are unticked; "en" is not taken for "en_US".
        EXPECT_EQ(items[i]->isChecked(), items[i]->text() != us) << items[i]->text().toStdString();
        if (items[i]->text() == DictionaryDisplayName("en"))
            english = i;
    }
    ASSERT_GE(english, 0);
    EXPECT_FALSE(m_frame->AllActiveDictMI->isChecked());
    EXPECT_TRUE(m_frame->AllActiveDictMI->isEnabled());

    // One click switches both of that name on, again both off, and on once more: the list keeps
    // the other names and never holds a name twice.
    const auto clickUs = [&] {
        m_frame->SpellCheckSMIPopup();
        for (QAction *a : m_frame->DictionaryItems())
            if (a->text() == us)
                return a->trigger();
    };
    const TDictionaries &dicts = spell->GetDictionaries();
    const auto loaded = [&](const QString &name) { return dicts.Get(dicts.IndexOfName(name))->IsLoaded(); };
    struct Step
    {
        QString List;
        bool Open;
    };
    // The list starts as fr_FR,en_US,en-US, so the first click removes two names, the second puts
    // them back and the third removes them again.
    for (const Step &step : {Step{"fr_FR", true}, Step{"fr_FR,en_US,en-US", false}, Step{"fr_FR", true}}) {
        clickUs();
        EXPECT_EQ(sortedNames(Settings::Options.SpellNotActiveDict), sortedNames(step.List));
        EXPECT_EQ(loaded("en_US"), step.Open);
        EXPECT_EQ(loaded("en-US"), step.Open);
    }
    m_frame->SpellCheckSMIPopup();
    // The list still holds fr_FR here, so this item goes by the dictionaries that are present and
    // not by an empty setting.
    EXPECT_TRUE(m_frame->AllActiveDictMI->isChecked());
    EXPECT_FALSE(m_frame->AllActiveDictMI->isEnabled());

    // "All active" opens every dictionary and empties the list.
    m_frame->DictionaryItems().at(english)->trigger();
    EXPECT_FALSE(loaded("en"));
    // The order is compared as well: a name switched off goes to the end of the list.
    EXPECT_EQ(Settings::Options.SpellNotActiveDict, "fr_FR,en");
    m_frame->SpellCheckSMIPopup();
    ASSERT_TRUE(m_frame->AllActiveDictMI->isEnabled());
    m_frame->AllActiveDictMI->trigger();
    // Unlike the single switches, this also drops fr_FR, the name without files.
    EXPECT_TRUE(Settings::Options.SpellNotActiveDict.isEmpty());
    EXPECT_TRUE(loaded("en") && loaded("en_US") && loaded("en-US"));
}

TEST_F(FrameSpellingTest, TheDictionariesSubmenuShowsOnlyWithLiveSpellingAndAChoiceOfDictionaries)
{
    const QString own = m_dir.path() + "/Dict/";
    struct Case
    {
        const char *extra; // a second dictionary, or none
        int modules;
        bool shown;
    } cases[] = {{"", 0x7FFF, false}, {"en_GB", 0x7FFF, true}, {"en_GB", 0x7FFF & ~4, false}};
    // The order matters, because en_GB stays in the folder once copied. The first case sees en_US
    // alone, the second has two dictionaries, and the third has the same two with live spelling
    // off. Its repeated copy changes nothing.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.extra) + " / " + std::to_string(c.modules));
        if (*c.extra)
            copyPair(own, c.extra);
        Settings::Options.SpellCheckModules = c.modules;
        TSpell spell(own);
        // Declared after the checker, so it is destroyed before it at the end of each round.
        TFrameSpelling frame(m_editor, m_editPM, &m_owner, &spell);
        frame.EditPMPopup();
        EXPECT_EQ(frame.SpellCheckSMI->menuAction()->isVisible(), c.shown);
    }
}

TEST_F(FrameSpellingTest, WithoutDictionariesTheSubmenuHoldsOnlyItsFixedItems)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // The fixture's system folder is empty too, so this checker finds no dictionary at all.
    TSpell spell(empty.path() + "/");
    attach(&spell);
    m_frame->SpellCheckSMIPopup();
    EXPECT_EQ(texts(m_frame->SpellCheckSMI->actions()), QStringList({LangText(737), "-", LangText(47)}));
    // With no dictionary there is none switched off, so the item is ticked and has nothing left to
    // do.
    EXPECT_TRUE(m_frame->AllActiveDictMI->isChecked());
    EXPECT_FALSE(m_frame->AllActiveDictMI->isEnabled());
    // No options window known: its item cannot be chosen.
    EXPECT_FALSE(m_frame->SpellSettMI->isEnabled());
}

TEST_F(FrameSpellingTest, TheSettingsItemOpensTheOptionsOverTheWindowAndRechecks)
{
    m_editor->setPlainText("one wrtten");
    attach(m_spell.get());
    QWidget *openedOver = nullptr;
    // The callback plays the options window and adds a word as its user might. It captures locals
    // of this test, so the global is emptied again before they go out of scope.
    SpellOptionsOpener = [&](QWidget *owner) {
        openedOver = owner;
        m_spell->GetUserWords().Add("wrtten");
    };
    // The refresh comes after the opener is set, and the item is then enabled.
    m_frame->SpellCheckSMIPopup();
    EXPECT_TRUE(m_frame->SpellSettMI->isEnabled());
    m_frame->SpellSettMI->trigger();
    SpellOptionsOpener = {};
    EXPECT_EQ(openedOver, &m_owner);
    // Read without waiting: the recheck has to be complete when the trigger returns.
    EXPECT_TRUE(m_frame->LiveSpell().Misspellings(m_editor->document()->firstBlock()).isEmpty());
}

TEST_F(FrameSpellingTest, TheContextMenuWithSuggestions)
{
    m_editor->setPlainText("thank you for the leter");
    attach(m_spell.get());
    // "leter" covers positions 18 to 22, so 20 is inside it.
    ASSERT_EQ(rightClick(20), m_editPM);
    // Opened at the right edge of the context menu, so that both menus are on screen for the
    // pictures.
    m_frame->SpellCheckSMI->popup(m_editPM->geometry().topRight());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame->SpellCheckSMI));
    EXPECT_EQ(m_frame->FMisspelledWord, "leter");
    qrvltest::saveScreenshot(m_editPM, "frame_spelling_menu");
    qrvltest::saveScreenshot(m_frame->SpellCheckSMI, "frame_spelling_dictionaries");
    m_frame->SpellCheckSMI->close();
}
