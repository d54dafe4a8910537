/*
 * Checks both ways of putting a date into a note, the quick insert and the dialog. Each test
 * starts from a note that reads "Day:" with the caret at its end, triggers an action by name, then
 * compares the page text and the NotesDTFormats database parameter. A function put into
 * RichDialogShowHook answers for the dialog; it would outlive the test, so TearDown clears it.
 */
#include "editor_fixture.h"

#include "ui/richtext/editor/date_format_commands.h"

#include "ui/richtext/dialogs/date_format_dialog.h"
#include "ui/richtext/dialogs/dialog_show.h"

#include "items/core/database_params.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

class DateInsertTest : public EditorFrameTest
{
protected:
    void SetUp() override
    {
        EditorFrameTest::SetUp();
        // This setting outlives a test, so it is set to 0 each time; the first test counts on that
        // to get the locale's short time, the head of the stored list.
        Settings::Formats.LastDateTimeFormat = 0;
        frame->LoadNote(loaded(makeNote(QStringLiteral("Dates"), {QStringLiteral("Day:")})));
        QTextCursor c = frame->ActiveEditor()->textCursor();
        c.movePosition(QTextCursor::End);
        frame->ActiveEditor()->setTextCursor(c);
    }
    void TearDown() override
    {
        RichDialogShowHook() = {};
        EditorFrameTest::TearDown();
    }
    // The enabled state is refreshed first, because a disabled QAction ignores trigger() and the
    // test would then fail far from the cause.
    void trigger(const char *Name)
    {
        frame->UpdateActions();
        QAction *a = frame->Action(QLatin1String(Name));
        ASSERT_TRUE(a->isEnabled()) << Name;
        a->trigger();
    }
};

} // namespace

TEST_F(DateInsertTest, FirstUseInsertsTheDefaultAndStoresExplicitFormats)
{
    ASSERT_TRUE(ReadDatabaseParam(*fresh, QStringLiteral("NotesDTFormats")).isEmpty());
    bool shown = false;
    RichDialogShowHook() = [&shown](TParentModalForm &) {
        shown = true;
        return int(QDialog::Accepted);
    };
    // The insert reads the clock itself somewhere between these two readings, so either one may
    // match if the minute turns meanwhile.
    const QDateTime before = QDateTime::currentDateTime();
    trigger("InsDateTime");
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_FALSE(shown) << "the quick insert asks nothing";
    const TDateFormatLocale locale = DateFormatLocale();
    // Skips the four characters of "Day:".
    const QString text = editorText().mid(4);
    EXPECT_TRUE(text == FormatDateTimeStored(locale.ShortTime, before, locale) ||
                text == FormatDateTimeStored(locale.ShortTime, after, locale))
        << text.toStdString();
    const QString stored = ReadDatabaseParam(*fresh, QStringLiteral("NotesDTFormats"));
    EXPECT_TRUE(stored.startsWith(locale.ShortTime + u',')) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral(",yyyy-mm-dd,")));
}

TEST_F(DateInsertTest, TheDialogInsertsTheChosenFormatAndKeepsTheList)
{
    QDateTime moment;
    RichDialogShowHook() = [&moment](TParentModalForm &f) {
        auto &d = static_cast<TDateTimeDialog &>(f);
        // The dialog's own moment is kept, so the expected text does not depend on the clock.
        moment = d.Moment();
        EXPECT_EQ(d.FormatsLB->count(), 13);
        d.show();
        // Row 4 is the ISO date. The stored list spells its month "mm", while Qt's toString needs
        // "MM".
        d.FormatsLB->setCurrentRow(4);
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        return d.result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    trigger("InsDateTimeDialog");
    ASSERT_TRUE(moment.isValid());
    EXPECT_EQ(editorText(), QStringLiteral("Day:") + moment.toString(QStringLiteral("yyyy-MM-dd")));
    // Cancelled: nothing goes in and nothing is stored.
    WriteDatabaseParam(*fresh, QStringLiteral("NotesDTFormats"), QStringLiteral("yyyy"));
    RichDialogShowHook() = [](TParentModalForm &f) {
        static_cast<TDateTimeDialog &>(f).ResetMIClick();
        return int(QDialog::Rejected);
    };
    const QString text = editorText();
    trigger("InsDateTimeDialog");
    EXPECT_EQ(editorText(), text);
    EXPECT_EQ(ReadDatabaseParam(*fresh, QStringLiteral("NotesDTFormats")), QStringLiteral("yyyy"));
}
