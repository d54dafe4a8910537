// Dates and times typed into the date-time frame's fields, in every date format the options offer:
// a whole date over the selected one, one section, digits with and without separators; and the
// in-place date editor ending on Enter with what was typed.

#include "ui/common/date_time_frame.h"

#include "app/utils/date_texts.h"
#include "app/widgets/tree_model.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "ui/common/inplace_editors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The formats of the options' list, and the named month of the desktop's medium forms.
const char *const dateEditFormats[] = {"M/d/yyyy", "dd/MM/yyyy", "yyyy-MM-dd", "MM-dd-yyyy",
                                       "M-d-yyyy", "dd.MM.yyyy", "d.M.yyyy",   "d MMM yyyy"};

class DateEditTyping : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // DisplayFormats is shared by everything in the test program, so a copy is kept here and
        // put back in TearDown, which gtest runs even when an assertion in SetUp fails.
        saved = DisplayFormats;
        DisplayFormats.UseSystem = false;
        DisplayFormats.TimeFormat = QStringLiteral("HH:mm");
        // The window owns the frame, the line edit and the layout as Qt children and, being a
        // member, deletes them along with the fixture.
        frame = new TDateTimeFrame(&window);
        frame->EnableCB->setHidden(true);
        // A second place for the focus to go: moving it here ends the typing in a field without a
        // key press.
        other = new QLineEdit(&window);
        auto *lay = new QVBoxLayout(&window);
        lay->addWidget(frame);
        lay->addWidget(other);
        window.resize(360, 90);
        window.show();
        window.activateWindow();
        // A widget has the focus only while its window is active, so the hasFocus waits in the
        // tests would time out without this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override { DisplayFormats = saved; }

    // The frame on 19 March 2026 10:00 in Format, the date field focused.
    void showIn(const char *Format)
    {
        // The format is set before the value because SetDateTime is what carries it into the
        // field, as the next check confirms. A failed assertion here leaves just this helper, so
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        DisplayFormats.ShortDateFormat = QString::fromLatin1(Format);
        frame->SetDateTime(qrvl::DateTimeFromParts(QDate(2026, 3, 19), QTime(10, 0)));
        ASSERT_EQ(frame->DateDTP->displayFormat(), QString::fromLatin1(Format));
        frame->DateDTP->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return frame->DateDTP->hasFocus(); }));
    }

    // The edit box inside a date or time field, taken as its first QLineEdit descendant. The tests
    // read the selection, the half-typed text and the character positions from it.
    QLineEdit *line(QWidget *Field) const { return Field->findChild<QLineEdit *>(); }

    // A click into the field's text at the given character.
    void clickAt(QWidget *Field, int Character)
    {
        QLineEdit *e = line(Field);
        // Walks right pixel by pixel along the middle of the box until the caret would land at
        // Character or later. Character 0 stops at once with x = 0; a text that is too short runs
        // to the box's width and fails the check below.
        int x = 0;
        while (x < e->width() && e->cursorPositionAt(QPoint(x, e->height() / 2)) < Character)
            ++x;
        ASSERT_EQ(e->cursorPositionAt(QPoint(x, e->height() / 2)), Character);
        QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, QPoint(x, e->height() / 2));
    }

    TDisplayFormats saved;
    QWidget window;
    TDateTimeFrame *frame = nullptr;
    QLineEdit *other = nullptr;
};

TEST_F(DateEditTyping, AWholeDateTypedOverTheSelectedOneIsThatDate)
{
    // Differs in day, month and year from the 19 March 2026 that showIn sets, so a section left
    // untouched shows up as a wrong date. Day and month have one digit, which makes padded and
    // unpadded typing differ.
    const QDate want(2027, 1, 4);
    for (const char *f : dateEditFormats) {
        const QString format = QString::fromLatin1(f);
        const QString written = QLocale().toString(want, format);
        // Padded sections without separators: "04012027", "04Jan2027".
        QString bare = QLocale().toString(want, QString(format)
                                                    .replace(QRegularExpression("\\bd\\b"), "dd")
                                                    .replace(QRegularExpression("\\bM\\b"), "MM"));
        // The word boundaries above double just a lone d or M, so MMM still gives a month name.
        // With MM-dd-yyyy, 01-04-2027 becomes 01042027 here.
        bare.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
        QString shortYear = written;
        // In yyyy-MM-dd this gives 27-01-04, so a short year is also tried as the first section,
        // where a separator ends it.
        shortYear.replace(QStringLiteral("2027"), QStringLiteral("27"));
        struct Case
        {
            const char *Name;
            QString Typed;
            Qt::Key End; // how the typing ends when the last section leaves it open
        };
        const Case cases[] = {
            {"with separators", written, Qt::Key_Tab},
            {"without separators", bare, Qt::Key_Tab},
            {"two-digit year, Enter", shortYear, Qt::Key_Return},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(f) + " " + c.Name + " " + c.Typed.toStdString());
            ASSERT_NO_FATAL_FAILURE(showIn(f));
            // Created after showIn, so that going back to 19 March between the cases is not
            // counted as a change.
            QSignalSpy changes(frame->DateDTP, &QDateEdit::dateChanged);
            QTest::keyClick(frame->DateDTP, Qt::Key_A, Qt::ControlModifier);
            // Without the whole text selected, the typing would start in whichever section was
            // current and the case would test something else.
            ASSERT_EQ(line(frame->DateDTP)->selectedText(), line(frame->DateDTP)->text());
            QTest::keyClicks(frame->DateDTP, c.Typed);
            QTest::keyClick(frame->DateDTP, c.End);
            EXPECT_EQ(frame->DateDTP->date(), want);
            // The field writes the date anew in its own format, however it was typed: 04Jan2027
            // ends up as 4 Jan 2027, and a year typed as 27 as 2027.
            EXPECT_EQ(frame->DateDTP->text(), written);
            EXPECT_EQ(qrvl::DateTimeToQDateTime(frame->GetDateTime()), QDateTime(want, QTime(10, 0)));
            // No date on the way is reported (Enter reports the field's date once more, as Qt's does).
            ASSERT_GE(changes.count(), 1);
            for (const QList<QVariant> &change : changes)
                EXPECT_EQ(change.at(0).toDate(), want);
        }
    }
}

// A click puts the caret inside a section without selecting it. What is typed then replaces that
// section's value instead of being inserted at the caret, and sections not typed into keep their
// part of 19 March 2026.
TEST_F(DateEditTyping, TypingIntoOneSectionReplacesIt)
{
    struct Case
    {
        const char *Format;
        int Character; // where the click puts the caret
        const char *Typed;
        QDate Want;
    };
    // With 19/03/2026 shown, caret 1 lies between the 1 and the 9, and typing 4 must give the 4th,
    // not the 14th. Caret 4 is inside the month and caret 8 inside the year. The cases "4 jun" and
    // "4.1" run on into the next section at the separator.
    const Case cases[] = {
        {"dd/MM/yyyy", 1, "4", QDate(2026, 3, 4)},     {"dd/MM/yyyy", 1, "25", QDate(2026, 3, 25)},
        {"dd/MM/yyyy", 4, "1", QDate(2026, 1, 19)},    {"dd/MM/yyyy", 8, "2027", QDate(2027, 3, 19)},
        {"dd/MM/yyyy", 8, "27", QDate(2027, 3, 19)},   {"M/d/yyyy", 3, "4", QDate(2026, 3, 4)},
        {"yyyy-MM-dd", 9, "4", QDate(2026, 3, 4)},     {"d MMM yyyy", 4, "ja", QDate(2026, 1, 19)},
        {"d MMM yyyy", 0, "4 jun", QDate(2026, 6, 4)}, {"d.M.yyyy", 0, "4.1", QDate(2026, 1, 4)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Format) + " at " + std::to_string(c.Character) + " " + c.Typed);
        ASSERT_NO_FATAL_FAILURE(showIn(c.Format));
        clickAt(frame->DateDTP, c.Character);
        QTest::keyClicks(frame->DateDTP, QString::fromLatin1(c.Typed));
        // Tab ends a section that could still take more: a month typed as 1 might go on to 10, 11
        // or 12.
        QTest::keyClick(frame->DateDTP, Qt::Key_Tab);
        EXPECT_EQ(frame->DateDTP->date(), c.Want);
    }
}

TEST_F(DateEditTyping, TheValueChangesWhenTheTypingEndsNotOnTheWay)
{
    // An end date field that may not go before 10 March: 4 April typed section by section passes
    // 4 March on the way, which the field's minimum would have turned into 10 March.
    ASSERT_NO_FATAL_FAILURE(showIn("dd/MM/yyyy"));
    // The minimum lies before the 19 March shown, so setting it leaves the date alone.
    frame->DateDTP->setMinimumDate(QDate(2026, 3, 10));
    QSignalSpy changes(frame->DateDTP, &QDateEdit::dateChanged);
    QTest::keyClick(frame->DateDTP, Qt::Key_A, Qt::ControlModifier);
    // Stops after the first digit of the year: day and month are complete, but the typing as a
    // whole is still open.
    QTest::keyClicks(frame->DateDTP, QStringLiteral("04/04/2"));
    EXPECT_EQ(line(frame->DateDTP)->text(), QStringLiteral("04/04/2")) << "the typed digits show";
    qrvltest::saveScreenshot(&window, QStringLiteral("date_field_typing"));
    EXPECT_EQ(frame->DateDTP->date(), QDate(2026, 3, 19)) << "nothing taken yet";
    EXPECT_EQ(changes.count(), 0);
    QTest::keyClicks(frame->DateDTP, QStringLiteral("026"));
    // The fourth digit fills the year, so the date is taken without Tab, Enter or a change of
    // focus, and reported once.
    EXPECT_EQ(frame->DateDTP->date(), QDate(2026, 4, 4)) << "the last section ends the typing";
    EXPECT_EQ(changes.count(), 1);
    // Up steps the section typed last, as Qt's own field does.
    QTest::keyClick(frame->DateDTP, Qt::Key_Up);
    EXPECT_EQ(frame->DateDTP->date(), QDate(2027, 4, 4));

    // Below the minimum once typed: the minimum.
    QTest::keyClick(frame->DateDTP, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(frame->DateDTP, QStringLiteral("01/03/2026"));
    // 1 March lies before the minimum of 10 March. The limit is applied to the finished date, not
    // to the sections on the way.
    EXPECT_EQ(frame->DateDTP->date(), QDate(2026, 3, 10));

    // Escape drops what is typed.
    QTest::keyClick(frame->DateDTP, Qt::Key_A, Qt::ControlModifier);
    // A 2 could still become 20 to 29, so the day stays open and Escape has something to drop.
    QTest::keyClicks(frame->DateDTP, QStringLiteral("2"));
    QTest::keyClick(frame->DateDTP, Qt::Key_Escape);
    EXPECT_EQ(frame->DateDTP->date(), QDate(2026, 3, 10));
    EXPECT_EQ(line(frame->DateDTP)->text(), QStringLiteral("10/03/2026"));
}

TEST_F(DateEditTyping, ATimeTypedOverTheSelectedOne)
{
    struct Case
    {
        const char *Name;
        const char *Typed;
        QTime Want;
    };
    // The hour 9 closes after one digit, since no hour from 90 to 99 exists; 14 closes after two,
    // so 1419 needs no separator.
    const Case cases[] = {
        {"with separator", "14:19", QTime(14, 19)},
        {"without separator", "1419", QTime(14, 19)},
        {"an hour that cannot take a second digit", "9:05", QTime(9, 5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(showIn("dd/MM/yyyy"));
        frame->TimeDTP->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return frame->TimeDTP->hasFocus(); }));
        QTest::keyClick(frame->TimeDTP, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(frame->TimeDTP, QString::fromLatin1(c.Typed));
        // Here the typing is ended by the focus leaving the field, not by a key.
        other->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return other->hasFocus(); }));
        EXPECT_EQ(qrvl::DateTimeToQDateTime(frame->GetDateTime()), QDateTime(QDate(2026, 3, 19), c.Want));
    }
}

// The list cell's editor sees Enter before the field does: it still reports the typed date.
TEST(DateEditInPlace, EnterReportsTheTypedDateAndTime)
{
    // Puts the shared formats back when the test ends, also when an ASSERT returns early. It
    // copies them as it is created, so it has to stand before the first change to DisplayFormats.
    struct TKept
    {
        TDisplayFormats Formats = DisplayFormats;
        ~TKept() { DisplayFormats = Formats; }
    } kept;
    DisplayFormats.UseSystem = false;
    DisplayFormats.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    DisplayFormats.TimeFormat = QStringLiteral("HH:mm");
    QWidget window;
    TTreeModel model{1};
    model.setCellData([](const TTreeNode &, int, int role) -> QVariant {
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("due")) : QVariant();
    });
    model.addRow(model.root(), rkItem);
    auto *tree = new TListTreeView(&window);
    tree->setModel(&model);
    auto *lay = new QVBoxLayout(&window);
    lay->addWidget(tree);
    window.resize(400, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Case
    {
        const char *Name;
        bool TimeField;
        const char *Typed; // the last section left open: Enter ends the typing
        QDateTime Want;
    };
    // Both start from 14 December 2026 09:30. 04/01 leaves the year untouched, so 2026 stays; 14:5
    // leaves a minute that could go on to 50 to 59, and Enter takes it as 14:05. The part not
    // typed into keeps its value.
    const Case cases[] = {
        {"date", false, "04/01", QDateTime(QDate(2026, 1, 4), QTime(9, 30))},
        {"time", true, "14:5", QDateTime(QDate(2026, 12, 14), QTime(14, 5))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        int reports = 0;
        TDateTime reported = 0;
        auto *editor = new TVTDateTimeEdit(
            qrvl::DateTimeFromParts(QDate(2026, 12, 14), QTime(9, 30)),
            [&](TListTreeView *, TDateTime v) {
                ++reports;
                reported = v;
            },
            false, true);
        // The tree asks this hook for the editor of the cell. It is cleared right after EditNode,
        // so this round's pointer cannot be handed out again later.
        tree->OnCreateEditor = [editor](const QModelIndex &, int) -> IVTEditLink * { return editor; };
        ASSERT_TRUE(tree->EditNode(model.index(0, 0)));
        tree->OnCreateEditor = nullptr;
        TDateTimeFrame *frame = editor->Frame();
        ASSERT_NE(frame, nullptr);
        // The cast gives the two branches of the conditional a common type.
        QWidget *field = c.TimeField ? static_cast<QWidget *>(frame->TimeDTP) : frame->DateDTP;
        field->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return field->hasFocus(); }));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QString::fromLatin1(c.Typed));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(tree->IsEditing());
        // Enter closes the editor, which also takes the focus from the field; together they must
        // report the value just once.
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(qrvl::DateTimeToQDateTime(reported), c.Want);
    }
}

} // namespace
