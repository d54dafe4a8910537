/*
 * Checks a search box that offers earlier searches in a drop-down list: first the functions for
 * matching, flattening and layout, then the live widget through simulated keys and clicks, then
 * screenshots and the advanced-search menu entry. Typing filters the entries given to
 * SetListItems, and DropDown() is null whenever no list is open. The list leaves keyboard focus in
 * the edit, so the same widget receives letters, arrows, Enter and Escape. The owner listens
 * through the KeyDown and Change signals.
 */
#include "ui/common/search_edit.h"

#include "app/core/language.h"
#include "app/widgets/colors.h"
#include "app/widgets/window_look.h"
#include "tests/common/accessible_tree.h"
#include "tests/common/screenshot.h"
#include "ui/common/search_edit_logic.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

TEST(SearchEditLogic, PrefixMatchingIgnoresCase)
{
    const QStringList entries = {"Invoice", "inbox", "Final invoice", "INternal", "Ink", "x"};
    // Matches keep the order and spelling of the given list; "Final invoice" drops out because the
    // text must stand at its beginning.
    EXPECT_EQ(FilterSearchEntries(entries, "in"), QStringList({"Invoice", "inbox", "INternal", "Ink"}));
    EXPECT_EQ(FilterSearchEntries(entries, "INV"), QStringList({"Invoice"}));
    EXPECT_TRUE(FilterSearchEntries(entries, "voice").isEmpty());
    EXPECT_EQ(SearchListRows(3), 3);
    EXPECT_EQ(SearchListRows(5), 5);
    // The list grows with its entries up to five rows: 3 stay 3, and 9 become 5.
    EXPECT_EQ(SearchListRows(9), 5);
    // Each pair of carriage return and line feed becomes one blank, not two.
    EXPECT_EQ(FlattenSearchText("one\r\ntwo\r\nthree"), "one two three");
    EXPECT_EQ(FlattenSearchText("plain"), "plain");
}

TEST(SearchEditLogic, Rects)
{
    struct Case
    {
        bool popup, right, hasText;
        int aw;
        QRect button;
        int textLeft, textRight, cancelLeft;
    } cases[] = {
        // no pop-up menu: no button, text from S(4) to the cross's left - S(4)
        {false, false, false, 0, QRect(), 4, 200 - 8 - 10 - 4, 200 - 8 - 10},
        {true, false, false, 0, QRect(2, 0, 23 + 8 - 2, 24), 29 + 8, 200 - 18 - 3, 200 - 18},
        {true, false, false, 10, QRect(12, 0, 29, 24), 29 + 8 + 10, 200 - 18 - 3, 200 - 18},
        {true, true, false, 0, QRect(200 - 23 - 8, 0, 31, 24), 8, 200 - 8 - 16 - 3, 200 - 8 - 16},
        {true, true, true, 0, QRect(200 - 5 - 8, 0, 13, 24), 8, 200 - 8 - 16 - 3, 200 - 8 - 16},
    };
    // In a box 200 wide with the button on the left, the text runs from 29 + 8 = 37 to 179 and the
    // cross starts at 182. An extra 10 on the left moves the button from 2 to 12 and the text to
    // 47 but leaves the right side alone. With the button on the right, holding text narrows it
    // from 31 to 13, which frees the place of the cross at 176.
    for (const Case &c : cases) {
        const TSearchEditRects r =
            AdjustSearchEditRects(200, 24, 3, 23, c.aw, 8, c.popup, c.right, c.hasText);
        EXPECT_EQ(r.Button, c.button);
        EXPECT_EQ(r.Text.left(), c.textLeft);
        // QRect::right() is left + width - 1, so the edge is computed from the width here.
        EXPECT_EQ(r.Text.left() + r.Text.width(), c.textRight);
        EXPECT_EQ(r.Cancel.left(), c.cancelLeft);
        // The extra strip takes the left edge at full height and has no width when aw is 0.
        EXPECT_EQ(r.Additional, QRect(0, 0, c.aw, 24));
    }
}

// Puts the search box and a plain line edit into a real window; m_other is the place to click
// outside the box. Both are children of m_form and are deleted with it.
class SearchEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&m_form);
        m_edit = new TMySearchEdit(&m_form);
        m_other = new QLineEdit(&m_form);
        layout->addWidget(m_edit);
        layout->addWidget(m_other);
        layout->addStretch();
        // Six of the eight entries start with "al", one more than the list shows without
        // scrolling.
        m_edit->SetListItems({"Alpha", "alpine", "ALPS", "Alpaca", "alto", "Alps two", "beta", "my alpha"});
        m_edit->SetGrayText("Search contacts");
        m_form.resize(320, 240);
        m_form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_form));
        m_edit->setFocus();
        // Focus arrives through the event loop, so it is waited for; if it fails, the fatal
        // failure keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_edit->hasFocus(); }));
    }

    QWidget m_form;
    TMySearchEdit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
};

TEST_F(SearchEditTest, TypingOffersEarlierSearchesAndEnterApplies)
{
    int keyDowns = 0;
    QObject::connect(m_edit, &TMySearchEdit::KeyDown, [&] { ++keyDowns; });
    QTest::keyClicks(m_edit, "al");
    ASSERT_NE(m_edit->DropDown(), nullptr);
    EXPECT_EQ(m_edit->DropDown()->count(), 6); // "my alpha" only contains it
    // At most five rows show; the sixth scrolls.
    const int row = m_edit->DropDown()->sizeHintForRow(0);
    // The height is the visible rows plus 2 pixels; the one-row list further down shows that the 2
    // does not grow with the rows.
    EXPECT_EQ(m_edit->DropDown()->height(), 5 * row + 2);
    EXPECT_TRUE(m_edit->hasFocus());
    QTest::keyClicks(m_edit, "pa");
    ASSERT_NE(m_edit->DropDown(), nullptr);
    // "alpa" leaves only "Alpaca", since "Alpha" differs at the fourth letter.
    EXPECT_EQ(m_edit->DropDown()->count(), 1);
    EXPECT_EQ(m_edit->DropDown()->height(), row + 2);
    QTest::keyClick(m_edit, Qt::Key_Down);
    QTest::keyClick(m_edit, Qt::Key_Return);
    EXPECT_EQ(m_edit->text(), "Alpaca");
    EXPECT_EQ(m_edit->DropDown(), nullptr); // the applied entry does not reopen the list
    EXPECT_EQ(m_edit->selectedText(), "Alpaca");
    // The next typed character reopens it with the new matches.
    QTest::keyClick(m_edit, Qt::Key_End);
    // The applied text was selected as a whole. End has removed the selection, so Backspace
    // deletes one letter and leaves "Alpac"; otherwise it would empty the box.
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    ASSERT_NE(m_edit->DropDown(), nullptr);
    EXPECT_EQ(m_edit->DropDown()->count(), 1);
    // Escape with a list only closes it; without one it clears the box. Neither reaches the owner.
    keyDowns = 0;
    QTest::keyClick(m_edit, Qt::Key_Escape);
    EXPECT_EQ(m_edit->DropDown(), nullptr);
    EXPECT_EQ(m_edit->text(), "Alpac");
    QTest::keyClick(m_edit, Qt::Key_Escape);
    EXPECT_TRUE(m_edit->text().isEmpty());
    // Even with an empty box and no list, Escape is kept from the owner.
    QTest::keyClick(m_edit, Qt::Key_Escape);
    EXPECT_TRUE(m_edit->text().isEmpty());
    // Read before the Return below, so the count covers just the three Escapes.
    EXPECT_EQ(keyDowns, 0);
    QTest::keyClick(m_edit, Qt::Key_Return);
    EXPECT_TRUE(m_edit->text().isEmpty()); // no line break
}

TEST_F(SearchEditTest, ClickInListKeepsFocusAndClickOutsideCloses)
{
    QTest::keyClicks(m_edit, "alp");
    ASSERT_NE(m_edit->DropDown(), nullptr);
    QListWidget *list = m_edit->DropDown();
    // "alp" keeps the order of the entries, so index 1 is "alpine". The position is taken now,
    // because the click closes the list.
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseMove(list->viewport(), second.center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    // The list may close only after the click has been handled, so the test lets events run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_edit->DropDown() == nullptr; }));
    EXPECT_EQ(m_edit->text(), "alpine");
    EXPECT_TRUE(m_edit->hasFocus());

    QTest::keyClick(m_edit, Qt::Key_End);
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    ASSERT_NE(m_edit->DropDown(), nullptr);
    QTest::mouseClick(m_other, Qt::LeftButton);
    EXPECT_EQ(m_edit->DropDown(), nullptr);
    // Closing by a click elsewhere applies no entry: the typed text stays, although "alpine" was
    // on offer.
    EXPECT_EQ(m_edit->text(), "alpin");
}

TEST_F(SearchEditTest, PastedLineBreaksBecomeBlanks)
{
    int changes = 0;
    QObject::connect(m_edit, &TMySearchEdit::Change, [&] { ++changes; });
    // Setting the text takes the place of a paste here and has to pass through the same
    // flattening.
    m_edit->setText("first\r\nsecond\r\nthird");
    EXPECT_EQ(m_edit->text(), "first second third");
    EXPECT_EQ(changes, 1); // the owner hears only the flattened text
}

TEST_F(SearchEditTest, ButtonCancelCrossAndFrame)
{
    // No pop-up menu: no button and the text starts at S(4).
    EXPECT_FALSE(m_edit->SearchButton()->isVisible());
    EXPECT_EQ(m_edit->TextRect().left(), ScaleToDPI(4));
    QMenu menu;
    menu.addAction("Name");
    m_edit->SetPopup(&menu);
    EXPECT_TRUE(m_edit->SearchButton()->isVisible());
    EXPECT_GT(m_edit->TextRect().left(), m_edit->SearchButton()->geometry().right());

    // No frame with clNone, with or without text; a red one while it holds text.
    m_edit->setText("x");
    m_edit->HideList(false);
    // TColor keeps red in its lowest byte, so 0x0000FF equals QColor(255, 0, 0) and not blue.
    const TColor red = 0x0000FF;
    // Samples the leftmost pixel at half height, where a frame would run, from a fresh rendering
    // of the box.
    auto corner = [&] { return m_edit->grab().toImage().pixelColor(0, m_edit->height() / 2); };
    EXPECT_NE(corner(), QColor(255, 0, 0));
    m_edit->SetHasTextBorderColor(red);
    EXPECT_EQ(corner(), QColor(255, 0, 0));
    m_edit->clear();
    EXPECT_NE(corner(), QColor(255, 0, 0));

    // A click on the cancel cross clears the box.
    m_edit->setText("abc");
    m_edit->HideList(false);
    // The cross has no widget of its own in this test: the click goes to the edit at the rectangle
    // it reports.
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, m_edit->CancelRect().center());
    EXPECT_TRUE(m_edit->text().isEmpty());
}

// The search button drops down the owner's menu: a screen reader names it by the owner's tip for
// it, or as the search options while the owner gives none.
TEST_F(SearchEditTest, TheSearchButtonIsNamedForAScreenReader)
{
    QMenu menu;
    menu.addAction("Name");
    m_edit->SetPopup(&menu);
    ASSERT_TRUE(m_edit->SearchButton()->isVisible());
    // Each use also searches the whole form for buttons without a name, then returns the name of
    // the search button.
    const auto spoken = [&] {
        const QStringList unnamed = qrvltest::unnamedButtons(QAccessible::queryAccessibleInterface(&m_form));
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
        return QAccessible::queryAccessibleInterface(m_edit->SearchButton())->text(QAccessible::Name);
    };
    EXPECT_EQ(spoken(), LangText(8569));
    m_edit->SetButtonHintText(QStringLiteral("Find in all fields"));
    EXPECT_EQ(spoken().toStdString(), "Find in all fields");
    EXPECT_EQ(m_edit->SearchButton()->toolTip().toStdString(), "Find in all fields");
    // An empty tip has to bring back the default name and not leave the button nameless.
    m_edit->SetButtonHintText(QString());
    EXPECT_EQ(spoken(), LangText(8569));
    // If this text were empty, the comparisons with it could hold without any name being given.
    EXPECT_FALSE(LangText(8569).isEmpty());
}

// The parameter chooses the dark look when true.
class SearchEditLookTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(SearchEditLookTest, Screenshots)
{
    const bool dark = GetParam();
    // The look is set before the widgets are created, so they are built under it.
    ApplyProgramLook(dark);
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *empty = new TMySearchEdit(&form);
    auto *edit = new TMySearchEdit(&form);
    QMenu menu;
    menu.addAction("Name");
    // Two boxes share the picture: one stays empty and shows its gray text, the other has its
    // button on the right and gets typed text and a list.
    for (TMySearchEdit *e : {empty, edit}) {
        e->SetPopup(&menu);
        e->SetGrayText("Search contacts");
        e->SetHasTextBorderColor(FromQColor(form.palette().color(QPalette::Highlight)));
        layout->addWidget(e);
    }
    edit->SetButtonToTheRight(true);
    layout->addStretch();
    edit->SetListItems({"Alpha", "alpine", "ALPS", "Alpaca", "alto", "Alps two"});
    form.resize(300, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));
    QTest::keyClicks(edit, "al");
    ASSERT_NE(edit->DropDown(), nullptr);
    QTest::keyClick(edit, Qt::Key_Down);
    const QString suffix = dark ? "_dark" : "_light";
    qrvltest::saveScreenshot(&form, "search_edit" + suffix);
    qrvltest::saveScreenshot(edit->DropDown(), "search_edit_list" + suffix);
    // Neither the open list nor the arrow key may have taken the focus.
    EXPECT_TRUE(edit->hasFocus());
    // The look applies to the whole program, so the light one is put back for the tests that
    // follow.
    ApplyProgramLook(false);
}

INSTANTIATE_TEST_SUITE_P(Looks, SearchEditLookTest, ::testing::Values(false, true));

} // namespace

// The find menus' advanced-search entry follows what the program installed.
TEST_F(SearchEditTest, AdvancedSearchEntryOpensWhatTheProgramInstalled)
{
    // The services are shared by the program and are saved whole. They are restored at the end,
    // because the installed lambda refers to the local counter.
    const TSearchEditServices saved = SearchEditServices();
    SearchEditServices().AdvancedSearch = nullptr;
    QMenu menu;
    QAction *without = AddAdvancedSearchEntry(&menu);
    EXPECT_FALSE(without->isEnabled()) << "nothing to open";
    int opened = 0;
    SearchEditServices().AdvancedSearch = [&opened] { ++opened; };
    // The entry is added again after the service has been installed, and this one must be enabled.
    QAction *with = AddAdvancedSearchEntry(&menu);
    EXPECT_EQ(with->objectName(), QStringLiteral("AdvSearchMI"));
    ASSERT_TRUE(with->isEnabled());
    with->trigger();
    EXPECT_EQ(opened, 1);
    SearchEditServices() = saved;
}
