// The new-entry line on a real database: a title typed and Enter stores an entry with a generated
// password and lists it selected, Esc drops what was typed, Tab walks the columns the line edits
// (wrapping, skipping the pseudo columns and the notes), the card layout's line takes the title,
// and a click on the list stores a pending line first.

#include "tests/modules/passwords/passwords_form_fixture.h"

#include "db/db_connection.h"
#include "modules/passwords/core/pass_list_rules.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

namespace {

using namespace Passwords;

// Adds to the shared fixture what these tests need of the new-entry line: its only node, a way to
// open an editor in it by mouse, and the stored titles to compare with.
class PasswordsNewEntryTest : public PasswordsFormTest
{
protected:
    TTreeNode *line() const { return form->AddNewModel->root()->child(0); }
    // Clicks the line's cell of the field and waits for its editor.
    QWidget *clickLine(qint32 Field)
    {
        // The line is a tree of its own, but its columns are numbered as in the entry list, so the
        // form's field-to-column lookup serves both.
        const int column = form->ColumnOfField(Field);
        const QRect rect = form->PassEntriesAddNewVT->visualRect(form->AddNewModel->indexOf(line(), column));
        QTest::mouseClick(form->PassEntriesAddNewVT->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rect.left() + 10, rect.center().y()));
        // Null means no editor opened in time. Callers check for it, since typing into a null
        // widget would bring the test down instead of failing it.
        if (!qrvltest::waitUntil([&] { return form->PassEntriesAddNewVT->IsEditing(); }))
            return nullptr;
        return QApplication::focusWidget();
    }
    // Asked for anew at each use, because moving to another cell may bring another editor widget.
    QWidget *editorWidget() const { return QApplication::focusWidget(); }
    qint32 editedField() const { return form->ColumnField(form->PassEntriesAddNewVT->EditedCell().column()); }
    QStringList storedTitles() const
    {
        // Reads through a fresh list and sorts the titles, so the result depends neither on the
        // window's memory nor on the order of storage.
        TPassEntryList list(db.get(), false);
        list.LoadAll();
        QStringList titles;
        for (int i = 0; i < list.Count(); ++i)
            titles << list.Get(i)->GetFieldByID(pfTitle);
        titles.sort();
        return titles;
    }
};

// Whether the password has the length and a character of every class the generator's settings ask for.
bool meetsCoverage(const QString &Password)
{
    // A class that is switched off in the settings asks for nothing: the "not wanted, or present"
    // form makes its condition true at once. Special characters are looked up in the user's own
    // set, so a change of that set is followed.
    const auto has = [&](auto Test) { return std::any_of(Password.begin(), Password.end(), Test); };
    return Password.size() == Settings::PassGen.Length &&
           (!Settings::PassGen.Upper || has([](QChar C) { return C >= u'A' && C <= u'Z'; })) &&
           (!Settings::PassGen.Lower || has([](QChar C) { return C >= u'a' && C <= u'z'; })) &&
           (!Settings::PassGen.Numbers || has([](QChar C) { return C.isDigit(); })) &&
           (!Settings::PassGen.Special ||
            has([](QChar C) { return Settings::Passwords.SpecChars.contains(C); }));
}

// The password is there before the user types anything. The test keeps a copy of it and follows it
// through the store to the new entry, then makes sure that the line has drawn a different one.
TEST_F(PasswordsNewEntryTest, ATitleAndEnterStoreAnEntryWithAGeneratedPassword)
{
    addEntry({{pfTitle, QStringLiteral("Bank")}});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(form->PassEntriesAddNewVT->isVisible());
    EXPECT_EQ(line()->kind, prNewEntry);
    const QString firstPassword = form->NewEntryList().Get(0)->GetFieldByID(pfPassword);
    // On failure only the length is printed, not the password.
    EXPECT_TRUE(meetsCoverage(firstPassword)) << firstPassword.size();
    EXPECT_FALSE(form->NewEntryList().Get(0)->Modified()) << "the generated password alone is no change";

    QWidget *editor = clickLine(pfTitle);
    ASSERT_NE(editor, nullptr);
    // The node's kind marks the edit: prNewEntryEditing while an editor is open, prNewEntry again
    // once the line has been stored.
    EXPECT_EQ(line()->kind, prNewEntryEditing);
    QTest::keyClicks(editor, QStringLiteral("Webmail"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The entry reaches the list some time after Enter, so the title is polled for. What follows
    // reads the result without waiting again.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return shownTitles().contains(QStringLiteral("Webmail")); }));
    EXPECT_EQ(storedTitles(), (QStringList{"Bank", "Webmail"}));
    ASSERT_NE(form->FocusedEntry(), nullptr);
    EXPECT_EQ(form->FocusedEntry()->GetFieldByID(pfTitle), QStringLiteral("Webmail"))
        << "the new entry is selected";
    const QString stored = form->FocusedEntry()->GetFieldByID(pfPassword);
    EXPECT_EQ(stored, firstPassword) << "the line's password went with it";
    EXPECT_TRUE(meetsCoverage(stored));
    EXPECT_EQ(line()->kind, prNewEntry) << "the line is empty again";
    const QString next = form->NewEntryList().Get(0)->GetFieldByID(pfPassword);
    EXPECT_TRUE(meetsCoverage(next));
    EXPECT_NE(next, firstPassword) << "the next entry gets a password of its own";
    // Bank and Webmail: the placeholder row at the top of the list is not counted as an entry.
    EXPECT_EQ(form->EntryCount(), 2);
}

// The user name is used and not the title, so the test also covers a line that has no title yet.
TEST_F(PasswordsNewEntryTest, EscapeDropsWhatWasTyped)
{
    ASSERT_NO_FATAL_FAILURE(open());
    QWidget *editor = clickLine(pfUserName);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("anna"));
    QTest::keyClick(editor, Qt::Key_Escape);
    // Both conditions are needed: the editor must be closed and no load may still be running, or
    // the checks below would pass only because a wrong store had not shown yet. The short wait
    // after it leaves room for work queued last.
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return !form->PassEntriesAddNewVT->IsEditing() && !form->Loading(); }));
    QTest::qWait(20);
    EXPECT_TRUE(storedTitles().isEmpty());
    EXPECT_EQ(form->EntryCount(), 0);
    EXPECT_EQ(line()->kind, prNewEntry);
    EXPECT_TRUE(form->NewEntryList().Get(0)->GetFieldByID(pfUserName).isEmpty());
}

// Expected and visited fields are gathered separately: the first from the header and the rule
// NewEntryCellEditable, the second by really pressing Tab.
TEST_F(PasswordsNewEntryTest, TabWalksTheEditableColumnsAndWraps)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // Every column shown, so the ones the line skips are in the way.
    for (int c = 0; c < form->EntriesModel->columnCount(); ++c)
        form->PassEntriesVT->setColumnHidden(c, form->ColumnField(c) == pfSecondPassword);
    const QHeaderView *header = form->PassEntriesVT->header();
    QList<qint32> editable;
    // Walks the header by visual position, since Tab follows the columns as the user sees them.
    // logicalIndex turns the position into the column number that the other calls expect.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!form->PassEntriesVT->isColumnHidden(logical) && NewEntryCellEditable(form->ColumnField(logical)))
            editable << form->ColumnField(logical);
    }
    // With fewer than three columns, stepping forward and wrapping back could not be told apart.
    ASSERT_GE(editable.size(), 3);
    ASSERT_NE(clickLine(editable.first()), nullptr);
    QList<qint32> visited{editedField()};
    // One Tab per editable column gives one more visit than there are columns. With fields A, B
    // and C the visits are A, B, C, A: the first three must match the expected order and the last
    // one shows the wrap.
    for (int i = 0; i < editable.size(); ++i) {
        QTest::keyClick(editorWidget(), Qt::Key_Tab);
        ASSERT_TRUE(form->PassEntriesAddNewVT->IsEditing());
        visited << editedField();
    }
    EXPECT_EQ(visited.mid(0, editable.size()), editable);
    EXPECT_EQ(visited.last(), editable.first()) << "Tab after the last column wraps";
    for (qint32 field : visited)
        EXPECT_TRUE(NewEntryCellEditable(field)) << field;
    QTest::keyClick(editorWidget(), Qt::Key_Backtab);
    EXPECT_EQ(editedField(), editable.last()) << "Shift+Tab from the first column wraps back";
    QTest::keyClick(editorWidget(), Qt::Key_Escape);
}

TEST_F(PasswordsNewEntryTest, TheCardLayoutsLineTakesTheTitle)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    // The card layout has a single column, so the index is column 0 and the middle of the cell is
    // a fair place to click.
    const QRect rect = form->PassEntriesAddNewVT->visualRect(form->AddNewModel->indexOf(line(), 0));
    QTest::mouseClick(form->PassEntriesAddNewVT->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->PassEntriesAddNewVT->IsEditing(); }));
    auto *editor = qobject_cast<QLineEdit *>(editorWidget());
    ASSERT_NE(editor, nullptr);
    // The editor must start blank. Any prompt text the line paints for the user must not end up in
    // the title.
    EXPECT_TRUE(editor->text().isEmpty());
    QTest::keyClicks(editor, QStringLiteral("Router <admin>"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->EntryCount() == 1; }));
    // Titles can hold HTML, so "<admin>" would vanish if the typed text were taken for markup.
    EXPECT_EQ(shownTitles(), QStringList{"Router <admin>"}) << "typed as plain text";
}

// The line is left by mouse with no Enter and no Esc, so the click itself has to trigger the
// store.
TEST_F(PasswordsNewEntryTest, AClickOnTheListStoresAPendingLineFirst)
{
    const qint64 bank = addEntry({{pfTitle, QStringLiteral("Bank")}});
    ASSERT_NO_FATAL_FAILURE(open());
    QWidget *editor = clickLine(pfTitle);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Shop"));
    const QRect rect = form->PassEntriesVT->visualRect(cellOf(bank, pfTitle));
    QTest::mouseClick(form->PassEntriesVT->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rect.left() + 30, rect.center().y()));
    // The database is checked first and the list after it, as the list shows the new entry only
    // once it has been read again.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return storedTitles().size() == 2; }));
    EXPECT_EQ(storedTitles(), (QStringList{"Bank", "Shop"}));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->EntryCount() == 2; }));
}

// With the setting off the list starts with a real entry at child 0, not with the placeholder, so
// code that skips the first row must not do so here.
TEST_F(PasswordsNewEntryTest, WithoutQuickAddThereIsNoLineAndNoPlaceholder)
{
    Settings::Passwords.QuickAdd = false;
    addEntry({{pfTitle, QStringLiteral("Bank")}});
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_FALSE(form->PassEntriesAddNewVT->isVisible());
    ASSERT_EQ(form->EntriesModel->root()->childCount(), 1);
    EXPECT_EQ(form->EntriesModel->root()->child(0)->kind, prEntry);
    // Asking for a commit when there is no line must store nothing, not even an empty entry.
    form->CommitNewEntry(false);
    EXPECT_EQ(storedTitles(), QStringList{"Bank"});
}

// Entries stored elsewhere reach the list while the new-entry line is open: an empty line the user
// never typed in lets them in at once (it used to hold a window's first lists back until the user
// left it), a line with typing keeps them waiting until the edit ends, its text untouched.
TEST_F(PasswordsNewEntryTest, ArrivalsWaitOnlyForALineTypedIn)
{
    addEntry({{pfTitle, QStringLiteral("Bank")}});
    ASSERT_NO_FATAL_FAILURE(open());
    // A second connection to the same database stands for another window or program that stores
    // entries while this one is open.
    auto other = CloneDBConnection(*db);

    ASSERT_NE(clickLine(pfTitle), nullptr);
    // The counter is read before the entry is stored. Read afterwards, it could already include
    // the merge and the wait would run out.
    int before = merges;
    addEntry({{pfTitle, QStringLiteral("Mail")}}, other.get());
    ASSERT_TRUE(waitForMerge(before)) << "an untouched line holds nothing back";
    EXPECT_EQ(shownTitles(), (QStringList{"Bank", "Mail"}));

    // The line is clicked again to get an editor that is surely open after the merge, and this
    // time something is typed.
    QWidget *editor = clickLine(pfTitle);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Shop"));
    before = merges;
    addEntry({{pfTitle, QStringLiteral("Post")}}, other.get());
    // The arrival's load is done and its notice delivered: it must still wait.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return WaitViewLoadThreadsIdle(100); }));
    // Work finished on a loader thread comes back as a posted event. Delivering those events now
    // gives a merge that failed to wait its chance to happen before the counter is compared.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(merges, before);
    ASSERT_TRUE(form->PassEntriesAddNewVT->IsEditing());
    EXPECT_EQ(shownTitles(), (QStringList{"Bank", "Mail"}));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The counter still holds the value from before Post was stored, so this is the merge that was
    // held back, let in by the end of the edit.
    ASSERT_TRUE(waitForMerge(before));
    EXPECT_EQ(storedTitles(), (QStringList{"Bank", "Mail", "Post", "Shop"})) << "the typed entry was kept";
    EXPECT_TRUE(shownTitles().contains(QStringLiteral("Post")));
}

} // namespace
