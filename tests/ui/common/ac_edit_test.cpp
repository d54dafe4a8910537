/*
 * Tests a text field that completes names, from its pure helper functions up to its behaviour
 * under typed keys, clicks and pasted text, and last its look. The fixture shows a form with the
 * field and a plain line edit. It answers the field's requests from a fixed list of names and
 * notes the words asked for. Typing opens or refills the drop-down through that handler, and the
 * tests then compare the field's text, its list and its height. The look test builds its own form
 * and saves pictures in both looks.
 */
#include "ui/common/ac_edit.h"

#include "app/widgets/window_look.h"
#include "tests/common/screenshot.h"
#include "ui/common/ac_edit_logic.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

TEST(ACEditLogic, WordBeforeTheCaret)
{
    // No word and an empty word are different results: "Anna," at 5 gives none, while "Anna, " at
    // 6 gives a word of no letters starting at 6. A word also runs on past the caret to the end of
    // the text, so caret 3 in "Anna, jo" yields the whole string from 0.
    struct Case
    {
        QString text;
        int caret;
        bool none;
        int start;
        QString word;
    } cases[] = {
        {"Anna, jo", 8, false, 6, "jo"}, // the blank after the comma is skipped
        {"Anna,jo", 7, false, 5, "jo"},
        {"jo", 2, false, 0, "jo"},
        {"Anna,", 5, true, 0, ""},   // a comma just typed opens nothing
        {"Anna, ", 6, false, 6, ""}, // empty word: the list closes
        {"Anna, jo", 3, false, 0, "Anna, jo"},
        {" x", 2, false, 1, "x"},
    };
    for (const Case &c : cases) {
        const auto w = ACWordAt(c.text, c.caret, u',');
        ASSERT_EQ(!w.has_value(), c.none) << c.text.toStdString();
        if (w) {
            EXPECT_EQ(w->Start, c.start) << c.text.toStdString();
            EXPECT_EQ(w->Word, c.word) << c.text.toStdString();
        }
    }
    // The text from the given start is replaced, and a separator and a blank follow, ready for the
    // next name.
    EXPECT_EQ(ACInsertCompletion("Anna, jo", 6, "John Smith", u','), "Anna, John Smith, ");
    EXPECT_EQ(ACRemoveLineBreaks("one\r\ntwo\nthree"), "onetwothree");
    // Height is 18 per row plus 4, so 3 rows give 58. Width is 100 plus 8.
    EXPECT_EQ(ACListSize(100, 3, 18, 16), QSize(108, 58));
    EXPECT_EQ(ACListSize(100, 7, 18, 16), QSize(124, 94)); // five rows plus the scroll bar width
    // The line count is held between 1 and the given maximum: 0 becomes 1, 6 becomes 4, and 2
    // stays.
    EXPECT_EQ(ACVisibleLines(0, 4), 1);
    EXPECT_EQ(ACVisibleLines(6, 4), 4);
    EXPECT_EQ(ACVisibleLines(2, 4), 2);
}

class ACEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&m_form);
        m_edit = new TACEdit(&m_form);
        m_other = new QLineEdit(&m_form);
        layout->addWidget(m_edit);
        layout->addWidget(m_other);
        layout->addStretch();
        // Matches come in the order of names, and the tests count on that order for row numbers.
        m_edit->OnGetStrings = [this](TACEdit *, const QString &word, QStringList &out) {
            asked.append(word);
            for (const QString &n : names)
                if (n.startsWith(word, Qt::CaseInsensitive))
                    out.append(n);
        };
        m_form.resize(360, 240);
        m_form.show();
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can count on a
        // shown, focused field.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_form));
        m_edit->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_edit->hasFocus(); }));
    }

    // Six of the seven start with "jo", one more than the list shows at once. Only one starts with
    // "joh", and only one with "an".
    QStringList names = {"John Smith", "Joan Baker", "Jonas Berg", "Jolene Park",
                         "Josh Gray",  "Jody Kim",   "Anna Lee"};
    QStringList asked;
    // Declared after names and asked and so destroyed before them, as the handler held by its
    // child field uses both.
    QWidget m_form;
    TACEdit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
};

TEST_F(ACEditTest, CompletesTheWordAfterTheComma)
{
    QTest::keyClicks(m_edit, "Anna, jo");
    EXPECT_EQ(asked.last(), "jo");
    ASSERT_NE(m_edit->DropDown(), nullptr);
    QListWidget *list = m_edit->DropDown();
    EXPECT_EQ(list->count(), 6);
    // More than five: five rows and a scroll bar, wider by its width.
    EXPECT_EQ(list->height(), 5 * list->sizeHintForRow(0) + 4);
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(m_edit->hasFocus());
    QTest::keyClicks(m_edit, "h");
    ASSERT_NE(m_edit->DropDown(), nullptr);
    EXPECT_EQ(m_edit->DropDown()->count(), 1);
    EXPECT_EQ(m_edit->DropDown()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Return without a Down before it takes the first row.
    QTest::keyClick(m_edit, Qt::Key_Return);
    EXPECT_EQ(m_edit->Text(), "Anna, John Smith, ");
    EXPECT_EQ(m_edit->textCursor().position(), m_edit->Text().size());
    EXPECT_EQ(m_edit->DropDown(), nullptr);
}

TEST_F(ACEditTest, CommaClosesWithoutReopening)
{
    QTest::keyClicks(m_edit, "jo");
    ASSERT_NE(m_edit->DropDown(), nullptr);
    // After "jo," there is no word at the caret, so the list stays closed and the keys below have
    // nothing to apply.
    QTest::keyClicks(m_edit, ",");
    EXPECT_EQ(m_edit->DropDown(), nullptr);
    EXPECT_EQ(m_edit->Text(), "jo,");
    QTest::keyClick(m_edit, Qt::Key_Return); // no line break
    QTest::keyClick(m_edit, Qt::Key_Escape);
    EXPECT_EQ(m_edit->Text(), "jo,");
}

TEST_F(ACEditTest, OnSelectLeavesTheTextAlone)
{
    // Neither a row number nor the usual -1, so a handler that never ran shows up in the check.
    int index = -2;
    QString chosen;
    // With OnSelect set, choosing a row only reports it. Down moves from row 0 to row 1, which is
    // "Joan Baker" in the handler's order.
    m_edit->OnSelect = [&](TACEdit *, int i, const QString &s) {
        index = i;
        chosen = s;
    };
    QTest::keyClicks(m_edit, "jo");
    QTest::keyClick(m_edit, Qt::Key_Down);
    QTest::keyClick(m_edit, Qt::Key_Return);
    EXPECT_EQ(m_edit->Text(), "jo");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(chosen, "Joan Baker");
}

TEST_F(ACEditTest, ClickInListAppliesAndClickOutsideCloses)
{
    QTest::keyClicks(m_edit, "an");
    ASSERT_NE(m_edit->DropDown(), nullptr);
    QListWidget *list = m_edit->DropDown();
    const QPoint first = list->visualItemRect(list->item(0)).center();
    QTest::mouseMove(list->viewport(), first);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_edit->DropDown() == nullptr; }));
    EXPECT_EQ(m_edit->Text(), "Anna Lee, ");
    EXPECT_TRUE(m_edit->hasFocus());
    QTest::keyClicks(m_edit, "jo");
    ASSERT_NE(m_edit->DropDown(), nullptr);
    QTest::mouseClick(m_other, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_edit->DropDown() == nullptr; }));
    // Leaving by a click elsewhere applies nothing: the typed "jo" stays as it was.
    EXPECT_EQ(m_edit->Text(), "Anna Lee, jo");
}

TEST_F(ACEditTest, PastedLineBreaksAndAutomaticHeight)
{
    const int oneLine = m_edit->HeightForLines(1);
    EXPECT_EQ(m_edit->height(), oneLine);
    QApplication::clipboard()->setText("Anna\r\nLee");
    m_edit->paste();
    EXPECT_EQ(m_edit->Text(), "AnnaLee");
    // Nine characters were pasted and the two of the line break dropped, so the caret stands
    // behind the seventh.
    EXPECT_EQ(m_edit->textCursor().position(), 7);
    m_edit->ApplyCompletion(false);

    int resizes = 0;
    QObject::connect(m_edit, &TACEdit::OnResize, [&] { ++resizes; });
    QString longText;
    // The text has no line breaks, so lines come only from wrapping. Adding names until there are
    // six passes the maximum of four whatever the font.
    while (m_edit->LineCount() < 6) {
        longText += "Someone Longname, ";
        m_edit->setPlainText(longText);
        m_edit->ApplyCompletion(false);
    }
    EXPECT_EQ(m_edit->height(), m_edit->HeightForLines(4));
    EXPECT_EQ(m_edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_GT(resizes, 0);
    m_edit->clear();
    EXPECT_EQ(m_edit->height(), oneLine);
    EXPECT_EQ(m_edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

class ACEditLookTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(ACEditLookTest, Screenshots)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *edit = new TACEdit(&form);
    layout->addWidget(edit);
    layout->addStretch();
    edit->OnGetStrings = [](TACEdit *, const QString &, QStringList &out) {
        // The typed word is ignored, so the pictures show the same three rows each time.
        out = {"John Smith <john@example.org>", "Joan Baker", "Jonas Berg"};
    };
    form.resize(360, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));
    QTest::keyClicks(edit, "Anna Lee, Jo");
    ASSERT_NE(edit->DropDown(), nullptr);
    const QString suffix = dark ? "_dark" : "_light";
    qrvltest::saveScreenshot(&form, "ac_edit" + suffix);
    qrvltest::saveScreenshot(edit->DropDown(), "ac_edit_list" + suffix);
    EXPECT_EQ(edit->DropDown()->count(), 3);
    // The look belongs to the whole program, so tests that run later would inherit the dark one.
    ApplyProgramLook(false);
}

INSTANTIATE_TEST_SUITE_P(Looks, ACEditLookTest, ::testing::Values(false, true));

} // namespace
