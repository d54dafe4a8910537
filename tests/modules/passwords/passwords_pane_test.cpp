// The passwords window's details pane on a real database: which fields get a row, the secrets'
// mask shared by every password edit of the shown entry and never carried to another, copies through the main
// window's secret clipboard, edits stored at once, the tag strip and its tag picker, the groups button, the
// header's icon and linked title, the attachments and references pages, the notes editor grown to its text,
// and the second column of a wide pane.

#include "tests/modules/passwords/passwords_form_fixture.h"
#include "tests/ui/common/tagedit/qstring_print.h"

#include "items/core/field_definitions.h"
#include "items/core/item_url.h"
#include "items/modules/item_texts.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/tab_text_button.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/search_edit.h"
#include "modules/passwords/core/pass_list_rules.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

using namespace Passwords;

// Finds the pane's parts as they are built at run time: rows, edits and buttons are told apart by
// object name and by the field number in their "qrvlField" property. Because a rebuild may replace
// these widgets, pointers from the lookups should not be kept across one.
class PasswordsPaneTest : public PasswordsFormTest
{
protected:
    qint32 addDefinition(const QString &Name, bool Masked)
    {
        TPassEntryFieldList defs(db.get());
        defs.LoadAll();
        const int index = defs.AddField(Name, 0);
        // EXPECT and not ASSERT: the fatal form contains a bare return, which does not compile in
        // a function with a result.
        EXPECT_GE(index, 0);
        defs.Get(index)->SetMasked(Masked);
        defs.Store(false);
        return defs.Get(index)->idField();
    }
    // Focuses the entry in the list and waits until the pane shows it.
    void showEntry(qint64 ID)
    {
        focusCell(cellOf(ID, pfTitle));
        // The pane follows the focus after a delay, so the focus alone is not enough. The timer
        // must have run out and the header must carry this entry's title, or the checks that
        // follow would look at the previous entry's rows.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            TPassEntry *entry = form->FocusedEntry();
            return entry && entry->idItem() == ID && !form->ShowPassEntryTimer->isActive() &&
                   form->PassNewLbl->text() == entry->Subject().trimmed();
        })) << "the pane shows entry "
            << ID;
    }
    // Gives the field numbers in the order in which the rows were added, so comparing the list
    // checks the order of the rows too.
    QList<qint32> rowFields() const
    {
        QList<qint32> fields;
        for (QWidget *row : form->PassNewAdditPan->findChildren<QWidget *>(QStringLiteral("PassNewRow")))
            fields << row->property("qrvlField").toInt();
        return fields;
    }
    // Only lines built as secret edits carry the name "PassEdit". Null therefore also means that
    // the field is shown in another kind of editor, which one test uses as its check.
    QLineEdit *secretEdit(qint32 Field) const
    {
        for (QLineEdit *edit : form->PassNewAdditPan->findChildren<QLineEdit *>(QStringLiteral("PassEdit")))
            if (edit->property("qrvlField").toInt() == Field)
                return edit;
        return nullptr;
    }
    // Null covers two cases, no row for the field and a row without that button, so a test that
    // expects no button should know that the row is there.
    QToolButton *rowButton(qint32 Field, const QString &Name) const
    {
        for (QWidget *row : form->PassNewAdditPan->findChildren<QWidget *>(QStringLiteral("PassNewRow")))
            if (row->property("qrvlField").toInt() == Field)
                return row->findChild<QToolButton *>(Name);
        return nullptr;
    }
    QString storedValue(qint64 Entry, qint32 Field)
    {
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(Entry));
        // The text for a missing entry differs from an empty field, so a failed comparison tells
        // which of the two it was.
        return list.Count() == 1 ? list.Get(0)->GetFieldByID(Field) : QStringLiteral("<no entry>");
    }
    // Changes the stored entry before the window reads it.
    void changeStored(qint64 Entry, const std::function<void(TPassEntry &)> &Change)
    {
        // Works on a list of its own and stores at once. An open window does not learn of the
        // change from this call, which is why most callers make it before open().
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(Entry));
        ASSERT_EQ(list.Count(), 1);
        Change(*list.Get(0));
        list.Get(0)->Store(false);
    }
};

// Empty expected rows mean that the whole panel is hidden. A title alone makes no row worth
// showing, and neither do the second password and the notes, which have no row of their own; an
// address of blanks counts as not filled.
TEST_F(PasswordsPaneTest, RowsForTheFilledFieldsOnly)
{
    const struct
    {
        const char *name;
        std::initializer_list<std::pair<qint32, QString>> values;
        QList<qint32> rows;
    } cases[] = {
        {"title only", {{pfTitle, "Alpha"}}, {}},
        {"title with second password and notes",
         {{pfTitle, "Bravo"}, {pfSecondPassword, "backup-secret"}, {pfNotes, "some notes"}},
         {}},
        {"user name and password",
         {{pfTitle, "Charlie"}, {pfUserName, "carl"}, {pfPassword, "pw-c"}, {pfSecondPassword, "pw-2"}},
         {pfTitle, pfUserName, pfPassword}},
        {"a blank address has no row",
         {{pfTitle, "Delta"}, {pfURL, "   "}, {pfUserName, "dan"}},
         {pfTitle, pfUserName}},
    };
    // The entries are stored in the order of the cases, so ids[i] belongs to cases[i] when one
    // window goes through them.
    std::vector<qint64> ids;
    for (const auto &c : cases)
        ids.push_back(addEntry(c.values));
    ASSERT_NO_FATAL_FAILURE(open());
    for (size_t i = 0; i < ids.size(); ++i) {
        const auto &c = cases[i];
        ASSERT_NO_FATAL_FAILURE(showEntry(ids[i]));
        // A lone title row is not shown at all: the header carries the title.
        const QList<qint32> expected = c.rows;
        const QList<qint32> built = rowFields();
        if (expected.isEmpty()) {
            EXPECT_TRUE(form->PassNewAdditPan->isHidden()) << c.name;
            // The title's row may have been built even though its panel is hidden, so one row is
            // allowed here but no more.
            EXPECT_LE(built.size(), 1) << c.name;
        } else {
            EXPECT_FALSE(form->PassNewAdditPan->isHidden()) << c.name;
            EXPECT_EQ(built, expected) << c.name;
        }
        EXPECT_FALSE(built.contains(pfSecondPassword)) << c.name;
        EXPECT_FALSE(built.contains(pfNotes)) << c.name;
        // The notes panel stays, notes or not, so that there is a place to write the first one.
        EXPECT_FALSE(form->PassNewNotesPan->isHidden()) << c.name;
    }
}

// A masked field of the user's own, the PIN, has to follow the password's button, while a plain
// one stays out of it. One button on the password row serves the whole entry.
TEST_F(PasswordsPaneTest, TheMaskButtonTogglesEverySecretOfTheShownEntry)
{
    // The definitions are stored before the entry is made, because their ids are what the entry's
    // values are filed under.
    const qint32 pin = addDefinition(QStringLiteral("PIN"), true);
    const qint32 plainField = addDefinition(QStringLiteral("Customer number"), false);
    TPassEntryList list(db.get(), false);
    TPassEntry *entry = list.AddNew();
    entry->SetFieldByID(pfTitle, QStringLiteral("Bank"));
    entry->SetFieldByID(pfPassword, QStringLiteral("pw-secret"));
    entry->SetFieldByID(pin, QStringLiteral("4711"));
    entry->SetFieldByID(plainField, QStringLiteral("C-99"));
    entry->Store(false);
    const qint64 id = entry->idItem();
    Settings::Passwords.ShowPassword = false;
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showEntry(id));

    QLineEdit *password = secretEdit(pfPassword);
    QLineEdit *pinEdit = secretEdit(pin);
    ASSERT_NE(password, nullptr);
    ASSERT_NE(pinEdit, nullptr);
    EXPECT_EQ(secretEdit(plainField), nullptr) << "an unmasked field is no secret line";
    // text() gives the real value whatever the echo mode: masking changes only what is drawn, so
    // the value is there to be edited and copied.
    EXPECT_EQ(password->text(), QStringLiteral("pw-secret"));
    EXPECT_EQ(pinEdit->text(), QStringLiteral("4711"));
    QToolButton *mask = rowButton(pfPassword, QStringLiteral("MaskBtn"));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(rowButton(pin, QStringLiteral("MaskBtn")), nullptr) << "one mask button, on the password row";
    // Every pass checks the state and then clicks for the next one. Masked, shown and masked are
    // checked, and the third click leaves the secrets shown, which the rebuild further down starts
    // from.
    for (bool shown : {false, true, false}) {
        const QLineEdit::EchoMode mode = shown ? QLineEdit::Normal : QLineEdit::Password;
        EXPECT_EQ(password->echoMode(), mode) << "shown " << shown;
        EXPECT_EQ(pinEdit->echoMode(), mode) << "shown " << shown;
        EXPECT_EQ(mask->isChecked(), shown);
        QTest::mouseClick(mask, Qt::LeftButton);
    }
    EXPECT_FALSE(Settings::Passwords.ShowPassword) << "a look at one entry is not stored for all";

    // Rebuilt while the entry stays focused (an edit, a reload), the pane keeps it shown.
    ASSERT_EQ(password->echoMode(), QLineEdit::Normal);
    // The argument true forces a rebuild, so the earlier pointers may be stale and the edit is
    // looked up again.
    form->ShowFocusedEntry(true);
    ASSERT_NE(secretEdit(pfPassword), nullptr);
    EXPECT_EQ(secretEdit(pfPassword)->echoMode(), QLineEdit::Normal);
}

// The reveal belongs to one entry and one stay on it. The test leaves that entry in three ways:
// for another entry, for no entry at all, and by hiding the window. Each time the secret has to be
// masked on return. With ShowPassField on, the passwords are in clear from the start and there is
// nothing to reveal.
TEST_F(PasswordsPaneTest, ARevealStaysWithItsEntryAndThisView)
{
    const QString bullets(8, QChar(0x2022));
    const qint64 alpha = addEntry({{pfTitle, QStringLiteral("Alpha")},
                                   {pfUserName, QStringLiteral("al")},
                                   {pfPassword, QStringLiteral("alpha-secret")}});
    const qint64 bravo = addEntry({{pfTitle, QStringLiteral("Bravo")},
                                   {pfUserName, QStringLiteral("bo")},
                                   {pfPassword, QStringLiteral("bravo-secret")}});
    // What a person and a screen reader get of the shown password.
    const auto seen = [this] {
        QLineEdit *edit = secretEdit(pfPassword);
        if (!edit)
            return QStringLiteral("<no password row>");
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(edit);
        const QString value = spoken ? spoken->text(QAccessible::Value) : QStringLiteral("<not accessible>");
        return edit->displayText() + QStringLiteral(" | ") + value;
    };
    const auto inClear = [](const QString &Password) { return Password + QStringLiteral(" | ") + Password; };
    // The rows of an entry built a moment ago are kept when the focus comes back to it.
    const std::function<qint64()> tick = [] { return qint64(1000); };
    // The button toggles, so this shows the password only when it is masked at the time of the
    // call. The uses below each follow a check that it is.
    const auto reveal = [this] {
        QToolButton *mask = rowButton(pfPassword, QStringLiteral("MaskBtn"));
        ASSERT_NE(mask, nullptr);
        QTest::mouseClick(mask, Qt::LeftButton);
    };

    for (const bool showPassField : {false, true}) {
        SCOPED_TRACE(showPassField ? "ShowPassField on" : "ShowPassField off");
        Settings::Passwords.ShowPassField = showPassField;
        ASSERT_NO_FATAL_FAILURE(open());
        form->PaneTick = tick;
        ASSERT_NO_FATAL_FAILURE(showEntry(alpha));
        if (showPassField) {
            // The user asked for every password in clear: the list and the pane show them.
            EXPECT_EQ(seen(), inClear(QStringLiteral("alpha-secret")));
            // The entry list is checked beside the pane, and for the entry that is not focused,
            // since the setting holds for all of them.
            EXPECT_EQ(cellOf(bravo, pfPassword).data(Qt::DisplayRole).toString(),
                      QStringLiteral("bravo-secret"));
            ASSERT_NO_FATAL_FAILURE(showEntry(bravo));
            EXPECT_EQ(seen(), inClear(QStringLiteral("bravo-secret")));
            form.reset();
            continue;
        }
        EXPECT_FALSE(seen().contains(QLatin1String("alpha-secret"))) << seen().toStdString();
        ASSERT_NO_FATAL_FAILURE(reveal());
        EXPECT_EQ(seen(), inClear(QStringLiteral("alpha-secret")));

        // Another entry: masked in the pane and in the list.
        ASSERT_NO_FATAL_FAILURE(showEntry(bravo));
        EXPECT_FALSE(seen().contains(QLatin1String("bravo-secret"))) << seen().toStdString();
        EXPECT_EQ(secretEdit(pfPassword)->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(rowButton(pfPassword, QStringLiteral("MaskBtn"))->isChecked());
        // Both cells stay masked: a reveal in the pane has no effect on the list, not even for the
        // entry that was revealed.
        EXPECT_EQ(cellOf(bravo, pfPassword).data(Qt::DisplayRole).toString(), bullets);
        EXPECT_EQ(cellOf(alpha, pfPassword).data(Qt::DisplayRole).toString(), bullets);

        // Back to the revealed entry, rebuilt: masked.
        ASSERT_NO_FATAL_FAILURE(showEntry(alpha));
        EXPECT_FALSE(seen().contains(QLatin1String("alpha-secret"))) << seen().toStdString();

        // Revealed, left for no entry and focused again: its rows are kept, masked.
        ASSERT_NO_FATAL_FAILURE(reveal());
        ASSERT_EQ(seen(), inClear(QStringLiteral("alpha-secret")));
        // Counting the builds tells the two ways of masking apart. Here the rows are reused, so
        // the mask has to be put back on existing widgets and does not come from building new
        // ones.
        const int builds = form->DetailBuilds();
        form->PassEntriesVT->selectionModel()->clearCurrentIndex();
        // Read without any wait: the secret must go at the moment the focus leaves, not when the
        // pane's timer fires later.
        EXPECT_FALSE(seen().contains(QLatin1String("alpha-secret")))
            << "masked as soon as the focus leaves the entry: " << seen().toStdString();
        // The timer has to run out on "no entry" first. Otherwise the focus would be back before
        // the pane had dealt with leaving.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->ShowPassEntryTimer->isActive(); }));
        ASSERT_NO_FATAL_FAILURE(showEntry(alpha));
        EXPECT_EQ(form->DetailBuilds(), builds) << "the kept rows are shown";
        EXPECT_FALSE(seen().contains(QLatin1String("alpha-secret"))) << seen().toStdString();

        // Revealed, the window hidden (another module) and shown again: masked.
        ASSERT_NO_FATAL_FAILURE(reveal());
        ASSERT_EQ(seen(), inClear(QStringLiteral("alpha-secret")));
        // Hiding, refreshing and showing again is what a change of module and back does to the
        // window. The focus stays on the same entry throughout, so the mask cannot depend on a
        // change of entry.
        form->hide();
        form->UpdateData();
        form->show();
        EXPECT_FALSE(seen().contains(QLatin1String("alpha-secret"))) << seen().toStdString();
        EXPECT_FALSE(Settings::Passwords.ShowPassword);
        form.reset();
    }
}

// The password is copied before the user name, against the order of the rows, so the recorded list
// shows that each button hands over its own field.
TEST_F(PasswordsPaneTest, CopyButtonsHandTheValuesToTheSecretClipboard)
{
    const qint64 id = addEntry({{pfTitle, QStringLiteral("Mail")},
                                {pfUserName, QStringLiteral("anna")},
                                {pfPassword, QStringLiteral("pw-mail")},
                                {pfURL, QStringLiteral("mail.example")}});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showEntry(id));
    // The address has a row but no copy button.
    EXPECT_EQ(rowButton(pfURL, QStringLiteral("CopyBtn")), nullptr);
    EXPECT_NE(rowButton(pfPassword, QStringLiteral("PassGenBtn")), nullptr)
        << "a writable entry can generate";
    QToolButton *user = rowButton(pfUserName, QStringLiteral("CopyBtn"));
    QToolButton *password = rowButton(pfPassword, QStringLiteral("CopyBtn"));
    ASSERT_NE(user, nullptr);
    ASSERT_NE(password, nullptr);
    QTest::mouseClick(password, Qt::LeftButton);
    QTest::mouseClick(user, Qt::LeftButton);
    EXPECT_EQ(copied, (QStringList{"pw-mail", "anna"}));
}

// Leaving the editor is the only trigger here: no Enter is pressed, the focus just moves to the
// list.
TEST_F(PasswordsPaneTest, EditsAreStoredWhenTheEditorIsLeft)
{
    const qint64 id = addEntry({{pfTitle, QStringLiteral("Shop")},
                                {pfUserName, QStringLiteral("sam")},
                                {pfPassword, QStringLiteral("old-pw")}});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showEntry(id));
    QLineEdit *password = secretEdit(pfPassword);
    ASSERT_NE(password, nullptr);
    password->setFocus();
    password->setText(QStringLiteral("new-pw"));
    form->PassEntriesVT->setFocus();
    // The first check reads the database, the next one the entry held by the window. Both must
    // have the new value, or a later store from the window would bring the old one back.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return storedValue(id, pfPassword) == QLatin1String("new-pw"); }))
        << storedValue(id, pfPassword).toStdString();
    EXPECT_EQ(shownEntry(id)->GetFieldByID(pfPassword), QStringLiteral("new-pw"));
    EXPECT_EQ(storedValue(id, pfUserName), QStringLiteral("sam"));
}

// Selecting the whole note first makes the typed text replace it, so the old note must be gone and
// not just have something added.
TEST_F(PasswordsPaneTest, NotesAreStoredWhenTheirEditorIsLeft)
{
    const qint64 id = addEntry({{pfTitle, QStringLiteral("Router")},
                                {pfUserName, QStringLiteral("admin")},
                                {pfNotes, QStringLiteral("first note")}});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showEntry(id));
    TTagEditFrame *notes = form->PassNewNotesTEF;
    ASSERT_NE(notes->RichViewEdit, nullptr);
    EXPECT_EQ(notes->RichViewEdit->toPlainText(), QStringLiteral("first note"));
    notes->RichViewEdit->setFocus();
    notes->RichViewEdit->selectAll();
    QTest::keyClicks(notes->RichViewEdit, QStringLiteral("behind the shelf"));
    form->PassEntriesVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        // Looks for the typed words inside the stored value and does not compare it whole, which
        // leaves room for what the rich text editor adds around them.
        return storedValue(id, pfNotes).contains(QLatin1String("behind the shelf"));
    })) << storedValue(id, pfNotes).toStdString();
    EXPECT_FALSE(storedValue(id, pfNotes).contains(QLatin1String("first note")));
}

TEST_F(PasswordsPaneTest, SaveDataStoresTheEditStillOpenInThePane)
{
    // The main window calls SaveData before it switches the module or closes; the pane's editor
    // keeps the focus until then, so nothing but SaveData can store what was typed.
    enum class TEditor { Password, Field, Notes };
    enum class TLeave { Switch, Close };
    // The three editors are different kinds of widget and each must be reached by SaveData. What
    // comes after it, hiding or destroying the window, must neither lose the value nor write an
    // old one over it.
    const struct
    {
        const char *name;
        TEditor editor;
        qint32 field;
        TLeave leave;
    } cases[] = {
        {"password line, module switched", TEditor::Password, pfPassword, TLeave::Switch},
        {"user name editor, module switched", TEditor::Field, pfUserName, TLeave::Switch},
        {"notes, module switched", TEditor::Notes, pfNotes, TLeave::Switch},
        {"password line, program closed", TEditor::Password, pfPassword, TLeave::Close},
        {"notes, program closed", TEditor::Notes, pfNotes, TLeave::Close},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = addEntry({{pfTitle, QStringLiteral("Router")},
                                    {pfUserName, QStringLiteral("admin")},
                                    {pfPassword, QStringLiteral("old-pw")},
                                    {pfNotes, QStringLiteral("old notes")}});
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(showEntry(id));
        QWidget *editor = nullptr;
        if (c.editor == TEditor::Password) {
            editor = secretEdit(pfPassword);
        } else if (c.editor == TEditor::Notes) {
            editor = form->PassNewNotesTEF->RichViewEdit;
        } else {
            // The editors of ordinary fields share one object name, so the right one is found by
            // its field number. The text widget inside the frame is what takes the focus and the
            // keys.
            for (auto *frame :
                 form->PassNewAdditPan->findChildren<TTagEditFrame *>(QStringLiteral("PassNewFieldTEF")))
                if (frame->property("qrvlField").toInt() == c.field)
                    editor = frame->RichViewEdit;
        }
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->hasFocus(); }));
        // Called by name, since QWidget has no selectAll while the line edit and the rich text
        // editor both have it as a slot. The assertion fails if some editor does not.
        ASSERT_TRUE(QMetaObject::invokeMethod(editor, "selectAll"));
        // The number comes from the kind of editor: 0 for the password line, 1 for a field, 2 for
        // the notes. The password case types "typed 0".
        const QString typed = QStringLiteral("typed %1").arg(int(c.editor));
        QTest::keyClicks(editor, typed);
        ASSERT_TRUE(editor->hasFocus()) << "the editor was never left";
        // Makes sure of the starting point. If leaving or typing had stored the value already, the
        // check after SaveData would prove nothing.
        ASSERT_FALSE(storedValue(id, c.field).contains(typed)) << "nothing is stored before SaveData";

        form->SaveData();
        // There is no wait here on purpose: the caller goes on to switch or close at once, so the
        // value must be in the database when SaveData returns.
        EXPECT_EQ(storedValue(id, c.field).trimmed(), typed);
        EXPECT_EQ(shownEntry(id)->GetFieldByID(c.field).trimmed(), typed);
        if (c.leave == TLeave::Switch)
            form->hide();
        else
            form.reset();
        // Read again after the window was hidden or destroyed, for leaving may trigger a store of
        // its own and that must not undo the first.
        EXPECT_EQ(storedValue(id, c.field).trimmed(), typed);
        EXPECT_EQ(storedValue(id, pfTitle), QStringLiteral("Router")) << "the other fields stay";
        form.reset();
    }
}

// The tags are stored as "work" first and the long one second, but shown sorted, so first and last
// button do not match the stored order.
TEST_F(PasswordsPaneTest, TheTagStripShowsShortenedTagsAndRemovesOne)
{
    const qint64 id = addEntry({{pfTitle, QStringLiteral("Tagged")}, {pfUserName, QStringLiteral("tim")}});
    ASSERT_NO_FATAL_FAILURE(
        changeStored(id, [](TPassEntry &E) { E.SetTags(QStringLiteral("work, averyveryverylongtagname")); }));
    Settings::Tags.Sort = true;
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showEntry(id));
    QStringList captions;
    for (QToolButton *tag : form->TagsPnl->findChildren<QToolButton *>(QStringLiteral("TagBtn")))
        captions << tag->text();
    // The long tag has 24 letters and its caption keeps the first 15, "averyveryverylo", followed
    // by three dots. The full name has to be kept beside the caption, as the checks below need it.
    EXPECT_EQ(captions, (QStringList{"averyveryverylo...", "work"}));
    // A tag button opens the tag explorer with the entry's tags and the tag, unshortened.
    QStringList explored;
    // Records both arguments one after the other, so one click adds two strings: the entry's tags
    // and the tag clicked.
    PasswordsServices().OpenTagExplorer = [&explored](const QString &Tags, const QString &Tag) {
        explored << Tags << Tag;
    };
    QTest::mouseClick(form->TagsPnl->findChildren<QToolButton *>(QStringLiteral("TagBtn")).first(),
                      Qt::LeftButton);
    // The entry's tags come in stored order, without the blank that was typed after the comma.
    EXPECT_EQ(explored, (QStringList{"work,averyveryverylongtagname", "averyveryverylongtagname"}));
    const QList<QToolButton *> removes =
        form->TagsPnl->findChildren<QToolButton *>(QStringLiteral("TagRemoveBtn"));
    ASSERT_EQ(removes.size(), 2);
    // In the sorted strip the last remove button belongs to "work". Taking the button's position
    // for a position in the stored list would delete the long tag instead.
    QTest::mouseClick(removes.last(), Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(id));
        return list.Count() == 1 && list.Get(0)->Tags() == QLatin1String("averyveryverylongtagname");
    }));
}

// Only the notes move between the columns; the fields stay in the first. The widths go up and back
// down, since moving the notes back is a step of its own.
TEST_F(PasswordsPaneTest, AWidePaneUsesTwoColumns)
{
    const qint64 id = addEntry({{pfTitle, QStringLiteral("Wide")},
                                {pfUserName, QStringLiteral("wendy")},
                                {pfPassword, QStringLiteral("pw-w")},
                                {pfNotes, QStringLiteral("notes of the wide entry")}});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showEntry(id));
    ASSERT_FALSE(Settings::Passwords.VerticalSplit) << "the pane lies below the table";
    for (int width : {700, 1300, 700}) {
        // The extra 40 pixels make up for what surrounds the pane. The limit is 800: 700 lies
        // below it with one column, 1300 above it with two.
        form->resize(width + 40, 600);
        const bool two = width > 800;
        // A resize works its way through the layouts later, so the pane's real width and the
        // column state are polled together. Either one alone could be true for a moment with the
        // other still behind.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return (form->PassNewSB->width() > 800) == two && form->DetailTwoColumnsShown() == two;
        })) << "width "
            << width << " pane " << form->PassNewSB->width();
        // Compares parents, not positions: the notes panel is one widget that is given a new
        // parent, so what is typed in it survives the change.
        EXPECT_EQ(form->PassNewNotesPan->parentWidget(), two ? form->PassNewCol2Pan : form->PassNewCol1Pan);
        EXPECT_EQ(form->PassNewAdditPan->parentWidget(), form->PassNewCol1Pan);
    }
}

// One setting decides where files show: on a page with a tab button, or in a strip on the fields
// page. The test checks both and the switch from one to the other.
TEST_F(PasswordsPaneTest, TheAttachmentsPageListsTheShownEntrysFiles)
{
    const qint64 first =
        addEntry({{pfTitle, QStringLiteral("With a file")}, {pfUserName, QStringLiteral("f")}});
    const qint64 second = addEntry({{pfTitle, QStringLiteral("Without")}, {pfUserName, QStringLiteral("w")}});
    const QString file = dir.filePath(QStringLiteral("recovery-codes.txt"));
    {
        // The inner scope closes the file, which writes it out, before it is added as an
        // attachment.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("1234-5678\n");
    }
    // The module's setting: the files list on a page of its own.
    AttachmentFilesViewModules[PasswordsModule] = true;
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showEntry(first));
    EXPECT_FALSE(form->AttachmTabBtn->isHidden());
    EXPECT_TRUE(form->AttachmFilesFrame1->isHidden()) << "no strip beside the page";
    QTest::mouseClick(form->AttachmTabBtn, Qt::LeftButton);
    ASSERT_EQ(form->PassEntryEditPC->currentWidget(), form->AttachmTS);
    EXPECT_TRUE(form->AttachmTabBtn->isChecked());
    EXPECT_FALSE(form->MainTabBtn->isChecked());
    form->AttachmFilesFrame2->AddFiles(QStringList{file}, 0, false);
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return form->AttachmFilesFrame2->ShownAttachments().size() == 1; }));

    // Each entry shows its own files, from the database; the page stays chosen.
    ASSERT_NO_FATAL_FAILURE(showEntry(second));
    // The chosen page outlives the change of entry, so a user can look through the files of
    // several entries without choosing the page each time.
    EXPECT_EQ(form->PassEntryEditPC->currentWidget(), form->AttachmTS);
    EXPECT_TRUE(form->AttachmFilesFrame2->ShownAttachments().empty());
    ASSERT_NO_FATAL_FAILURE(showEntry(first));
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return form->AttachmFilesFrame2->ShownAttachments().size() == 1; }));
    {
        // Reads the attachments through a separate list made for the entry's id. This shows that
        // the file was stored under the entry and is not merely held by the frame.
        TAttachmentList stored(db.get(), first);
        LoadAttachments(stored, false);
        ASSERT_EQ(stored.Count(), 1) << "the file is the entry's in the database";
    }

    // With the strip the fields page carries the files and the page's button goes.
    AttachmentFilesViewModules[PasswordsModule] = false;
    // The setting is looked at when the pane is built, so a forced rebuild brings it in.
    form->ShowFocusedEntry(true);
    EXPECT_TRUE(form->AttachmTabBtn->isHidden());
    // The attachments page was the chosen one. With its button gone the user could not leave it by
    // the tabs as before, so the pane falls back to the fields page.
    EXPECT_EQ(form->PassEntryEditPC->currentWidget(), form->AllNewTS);
    EXPECT_FALSE(form->AttachmFilesFrame1->isHidden());
    EXPECT_EQ(form->AttachmFilesFrame1->GetAttachments().Count(), 1);
}

// The pane does not know the references list itself; it asks a service to make one for the entry
// shown and has to replace it when the entry changes.
TEST_F(PasswordsPaneTest, TheReferencesPageIsMadeForEachEntryShown)
{
    const qint64 first =
        addEntry({{pfTitle, QStringLiteral("Router")}, {pfUserName, QStringLiteral("admin")}});
    const qint64 second =
        addEntry({{pfTitle, QStringLiteral("Printer")}, {pfUserName, QStringLiteral("lp")}});
    // What the program makes: here a list naming the entry it was made for.
    QList<qint64> madeFor;
    // The new widget is made a child of the parent passed in, so Qt deletes it with the page
    // unless the pane removes it earlier.
    PasswordsServices().CreateLinksFrame = [&madeFor](QWidget *Parent, TDB &, TQRVLItem *Item) -> QWidget * {
        madeFor << Item->idItem();
        return new QLabel(QStringLiteral("links of %1").arg(Item->idItem()), Parent);
    };
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showEntry(first));
    ASSERT_TRUE(form->ReferencesTabBtn->isEnabled());
    QTest::mouseClick(form->ReferencesTabBtn, Qt::LeftButton);
    ASSERT_EQ(form->PassEntryEditPC->currentWidget(), form->ReferencesTS);
    EXPECT_TRUE(form->ReferencesTabBtn->isChecked());
    auto *links = qobject_cast<QLabel *>(form->LinksFrame1);
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->parentWidget(), form->ReferencesTS);
    EXPECT_EQ(links->text(), QStringLiteral("links of %1").arg(first));

    ASSERT_NO_FATAL_FAILURE(showEntry(second));
    EXPECT_EQ(form->PassEntryEditPC->currentWidget(), form->ReferencesTS);
    // The frame is read again because the label from the first entry has been replaced; the old
    // pointer must not be used.
    links = qobject_cast<QLabel *>(form->LinksFrame1);
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->text(), QStringLiteral("links of %1").arg(second));
    EXPECT_EQ(form->ReferencesTS->findChildren<QLabel *>().size(), 1) << "the first entry's list is gone";
    // Exactly one call per entry: the list is neither built twice for one showing nor reused for
    // the other entry.
    EXPECT_EQ(madeFor, (QList<qint64>{first, second}));

    // Without the program's list the page cannot be chosen.
    PasswordsServices().CreateLinksFrame = nullptr;
    form->ShowFocusedEntry(true);
    EXPECT_EQ(form->LinksFrame1, nullptr);
    EXPECT_FALSE(form->ReferencesTabBtn->isEnabled());
    EXPECT_EQ(form->PassEntryEditPC->currentWidget(), form->AllNewTS);
    // The button is disabled, but code can still ask for the page directly. That request has to be
    // refused too, or an empty page would show.
    form->ShowDetailPage(form->ReferencesTS);
    EXPECT_EQ(form->PassEntryEditPC->currentWidget(), form->AllNewTS);
}

// A link in the title can point to an entry of this database, to one that does not exist, or into
// another database. What the hint shows differs for the three, and the short form in which links
// are stored must act like the long one.
TEST_F(PasswordsPaneTest, TheTitlesHintShowsTheTextOfALinkedItemOfThisDatabase)
{
    const qint64 bank = addEntry({{pfTitle, QStringLiteral("Bank")}, {pfUserName, QStringLiteral("ann")}});
    const QString bankURL = MakeItemURL(db.get(), itPassEntry, bank, 0);
    // An id that no entry of this test has: the address is well formed but leads nowhere.
    const QString goneURL = MakeItemURL(db.get(), itPassEntry, 987654, 0);
    // Uses the id of the real entry under another database's path. A lookup by id alone would
    // wrongly show Bank's text.
    const QString otherURL = MakeItemURL(QStringLiteral("/elsewhere/other.qrvl"), itPassEntry, bank, 0);
    const QString full = ItemFullTextByURL(*db, bankURL);
    ASSERT_TRUE(full.contains(QStringLiteral("ann"))) << "the linked entry has a text";
    // Text of the item for both forms of a good link, an empty hint for a missing item, and the
    // address itself for a foreign database, whose items are not read.
    const struct
    {
        QString link;
        QString hint;
    } cases[] = {
        {bankURL, full},
        {ItemLinkToStored(bankURL, db->DatabaseName()), full}, // the stored short form
        {goneURL, QString()},
        {otherURL, otherURL},
    };
    QList<qint64> entries;
    for (const auto &c : cases) {
        const qint64 id = addEntry({{pfUserName, QStringLiteral("x")}});
        ASSERT_NO_FATAL_FAILURE(changeStored(id, [&c](TPassEntry &E) {
            // The title is set as HTML, so the word "Bank" is the link and " login" after it is
            // plain text.
            E.SetFieldByIDHTML(pfTitle, QStringLiteral(R"(<a href="%1">Bank</a> login)").arg(c.link));
        }));
        entries << id;
    }
    QStringList hints;
    ASSERT_NO_FATAL_FAILURE(open());
    // The hook catches the hint text, so the test does not depend on a tooltip window.
    form->PopupHintHook = [&hints](QPoint, const QString &Text) { hints << Text; };
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.link.toStdString());
        ASSERT_NO_FATAL_FAILURE(showEntry(entries.at(i)));
        // The spot is worked out from the font: the width of "Ba" from the left edge falls inside
        // the linked word "Bank", whatever the font size.
        const QRect title = form->PassNewLbl->contentsRect();
        const QFontMetrics metrics(form->PassNewLbl->font());
        // From off the title, so that the move onto the link is a move (the pointer may be there).
        QTest::mouseMove(form->PassNewLbl, QPoint(1, 1));
        // Drops what the first move may have reported, so the wait below ends on the hint of the
        // move onto the link. A missing item still ends it, as an empty string is recorded like
        // any other.
        hints.clear();
        QTest::mouseMove(
            form->PassNewLbl,
            QPoint(title.left() + metrics.horizontalAdvance(QStringLiteral("Ba")), title.center().y() + 4));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !hints.isEmpty(); }));
        EXPECT_EQ(hints.last().toStdString(), c.hint.toStdString());
    }
}

// Only the word "Bank" is linked. Two points on the same line, one inside that word and one past
// it, show that cursor, hint and click go by the character under the mouse and not by the label as
// a whole.
TEST_F(PasswordsPaneTest, TheHeaderShowsTheIconAndOpensTheTitlesLink)
{
    const qint64 id = addEntry({{pfUserName, QStringLiteral("sam")}});
    ASSERT_NO_FATAL_FAILURE(changeStored(id, [](TPassEntry &E) {
        E.SetFieldByIDHTML(pfTitle,
                           QStringLiteral(R"(<a href="https://bank.example.invalid/">Bank</a> login)"));
        E.SetIconIndex(12);
    }));
    const qint64 plain = addEntry({{pfTitle, QStringLiteral("Plain")}, {pfUserName, QStringLiteral("p")}});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showEntry(id));
    EXPECT_EQ(form->PassNewLbl->text(), QStringLiteral("Bank login"));
    EXPECT_FALSE(form->PassAvaPB->isHidden());
    // The picture is kept as an image to be compared later, once another entry without an icon has
    // taken its place in the same widget.
    const QImage withIcon = form->PassAvaPB->grab().toImage();

    // Over the linked word the mouse shows a hand and the link as its hint; over the rest not.
    const QRect title = form->PassNewLbl->contentsRect();
    const QFontMetrics metrics(form->PassNewLbl->font());
    const QPoint onLink(title.left() + metrics.horizontalAdvance(QStringLiteral("Ba")),
                        title.center().y() + 4);
    // The width of "Bank lo" ends inside the second word, well clear of the link.
    const QPoint offLink(title.left() + metrics.horizontalAdvance(QStringLiteral("Bank lo")),
                         title.center().y() + 4);
    QStringList hints;
    form->PopupHintHook = [&hints](QPoint, const QString &Text) { hints << Text; };
    // Starts beside the link, so the next move crosses onto it.
    QTest::mouseMove(form->PassNewLbl, offLink);
    QTest::mouseMove(form->PassNewLbl, onLink);
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return form->PassNewLbl->cursor().shape() == Qt::PointingHandCursor; }));
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_EQ(hints.last(), QStringLiteral("https://bank.example.invalid/"));
    QTest::mouseMove(form->PassNewLbl, offLink);
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return form->PassNewLbl->cursor().shape() != Qt::PointingHandCursor; }));
    // The hint is taken away by sending an empty text, so the last recorded string is empty; no
    // separate call is made for it.
    EXPECT_TRUE(hints.last().isEmpty()) << "the hint goes";
    // A click opens the link under the mouse and nothing elsewhere.
    QStringList opened;
    SetOpenLinkTargetHandler([&opened](const QString &Link) { opened << Link; });
    // The handler refers to a local list. The guard takes it back on every way out of the test,
    // also when an assertion returns early.
    const auto resetHandler = qScopeGuard([] { SetOpenLinkTargetHandler(nullptr); });
    // The click beside the link comes first, while the list is still empty; after a good click an
    // extra entry would be harder to place.
    QTest::mouseClick(form->PassNewLbl, Qt::LeftButton, Qt::NoModifier, offLink);
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseClick(form->PassNewLbl, Qt::LeftButton, Qt::NoModifier, onLink);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://bank.example.invalid/")});

    // An entry without an icon shows the stand-in, a different picture.
    ASSERT_NO_FATAL_FAILURE(showEntry(plain));
    const QImage standIn = form->PassAvaPB->grab().toImage();
    EXPECT_NE(withIcon, standIn);
    QImage blank(standIn.size(), standIn.format());
    blank.fill(form->PassAvaPB->palette().color(QPalette::Window));
    EXPECT_NE(standIn, blank) << "the stand-in draws something";
}

// The add button depends on a service that opens the picker: without it there is no button, with
// it the chosen tags go from the item to the strip and the database.
TEST_F(PasswordsPaneTest, TheAddButtonPicksTagsThatTheListAndStripShow)
{
    const qint64 id = addEntry({{pfTitle, QStringLiteral("Shop")}, {pfUserName, QStringLiteral("s")}});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showEntry(id));
    EXPECT_EQ(form->TagsPnl->findChild<QToolButton *>(QStringLiteral("TagAddBtn")), nullptr)
        << "no picker, no add button";

    // The picker as the program's: the chosen tags set on the item and stored.
    int asked = 0;
    // Like the real picker it changes and stores the item itself. The result true tells the pane
    // that something changed.
    PasswordsServices().ChooseItemTags = [&asked](QWidget *, const QPoint &, TQRVLItem *Item) {
        ++asked;
        Item->SetTags(QStringLiteral("shopping, family"));
        Item->Store(false);
        return true;
    };
    // The button is made while the pane is built, so a service set later shows only after a forced
    // rebuild.
    form->ShowFocusedEntry(true);
    QToolButton *add = form->TagsPnl->findChild<QToolButton *>(QStringLiteral("TagAddBtn"));
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    // The strip is built again after the picker returns, so the buttons are counted until both
    // tags are there.
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return form->TagsPnl->findChildren<QToolButton *>(QStringLiteral("TagBtn")).size() == 2; }));
    QStringList captions;
    for (QToolButton *tag : form->TagsPnl->findChildren<QToolButton *>(QStringLiteral("TagBtn")))
        captions << tag->text();
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"family", "shopping"}));
    ASSERT_NE(form->FocusedEntry(), nullptr);
    EXPECT_EQ(form->FocusedEntry()->idItem(), id) << "the pane stays on the entry";
    TPassEntryList stored(db.get(), false);
    stored.Load(QString::number(id));
    ASSERT_EQ(stored.Count(), 1);
    // Storage keeps the text as the picker set it, "shopping, family"; the captions above were
    // sorted by the test.
    EXPECT_EQ(stored.Get(0)->Tags(), QStringLiteral("shopping, family"));
}

// The dialog changes the member rows in the database and hands back only yes or no. On yes the
// window has to read the groups again, on no it must leave everything alone.
TEST_F(PasswordsPaneTest, TheGroupsButtonHandsTheNewGroupsBackToTheWindow)
{
    const qint64 id = addEntry({{pfTitle, QStringLiteral("Mail server")}, {pfUserName, QStringLiteral("m")}});
    addGroup(QStringLiteral("Work"), {QString::number(id)});
    const qint64 home = addGroup(QStringLiteral("Home"));
    // The membership dialog as the program's: it writes the entry's member rows itself; the
    // second time the user cancels it.
    int asked = 0;
    // The first call adds the entry to Home and returns true. The second call returns false before
    // it touches the database, as a cancelled dialog does.
    PasswordsServices().ChooseGroupMembership = [this, home, &asked](QWidget *, qint64 Entry) {
        if (++asked > 1)
            return false;
        TPassGroupList groups(db.get(), false);
        groups.Load(QString::number(home));
        if (groups.Count() != 1)
            return false;
        groups.Get(0)->SetPassEntries({QString::number(Entry)});
        return true;
    };
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showEntry(id));
    EXPECT_EQ(form->PassNewMembLbl->text(), QStringLiteral("Work"));
    ASSERT_FALSE(form->PassMembBtn->isHidden());

    QTest::mouseClick(form->PassMembBtn, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return form->PassNewMembLbl->text().contains(QStringLiteral("Home"));
    })) << form->PassNewMembLbl->text().toStdString();
    // The old group must still be named: joining Home does not take the entry out of Work.
    EXPECT_TRUE(form->PassNewMembLbl->text().contains(QStringLiteral("Work")));
    ASSERT_NE(form->FocusedEntry(), nullptr) << "the pane stays on the entry";
    EXPECT_EQ(form->FocusedEntry()->idItem(), id);
    EXPECT_TRUE(form->FocusedEntry()->GroupNames().contains(QStringLiteral("Home")));

    // Cancelled, nothing is read again.
    const int before = reloads;
    const QString shown = form->PassNewMembLbl->text();
    QTest::mouseClick(form->PassMembBtn, Qt::LeftButton);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(reloads, before);
    EXPECT_EQ(form->PassNewMembLbl->text(), shown);

    // Without the program's dialog the button is left out.
    PasswordsServices().ChooseGroupMembership = nullptr;
    // As with the other services, the change shows once the pane is built again.
    form->ShowFocusedEntry(true);
    EXPECT_TRUE(form->PassMembBtn->isHidden());
}

// The notes editor has no scrolling of its own; it takes the height of its text and the page
// around it scrolls. Two scroll bars inside each other would fight over the mouse wheel.
TEST_F(PasswordsPaneTest, TheNotesEditorGrowsWithItsTextAndThePageScrolls)
{
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << QStringLiteral("line %1 of the recovery notes").arg(i);
    const qint64 longNotes = addEntry(
        {{pfTitle, QStringLiteral("Long")}, {pfUserName, QStringLiteral("l")}, {pfNotes, lines.join(u'\n')}});
    const qint64 shortNotes = addEntry({{pfTitle, QStringLiteral("Short")},
                                        {pfUserName, QStringLiteral("s")},
                                        {pfNotes, QStringLiteral("one line")}});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showEntry(longNotes));
    TRVEditor *edit = form->PassNewNotesTEF->RichViewEdit;
    ASSERT_NE(edit, nullptr);
    // The whole note shows in the editor and the page's scroll bar reaches its end.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return edit->document()->size().height() > 600 &&
               edit->viewport()->height() >= int(edit->document()->size().height()) &&
               form->PassNewSB->verticalScrollBar()->maximum() > 0;
    })) << "editor "
        << edit->viewport()->height() << " content " << edit->document()->size().height();
    EXPECT_EQ(edit->verticalScrollBar()->maximum(), 0) << "the editor itself never scrolls";

    ASSERT_NO_FATAL_FAILURE(showEntry(shortNotes));
    // One line needs far less than the editor's least height, so it shrinks from the long note's
    // size to that minimum of 100, scaled to the screen.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return form->PassNewNotesTEF->minimumHeight() == ScaleToDPI(100);
    })) << form->PassNewNotesTEF->minimumHeight();

    // Typing more lines grows it again.
    edit->setFocus();
    // The lines are inserted through a cursor and not key by key. That changes the document like
    // typing does, and growing must follow the document, not the keys.
    QTextCursor end(edit->document());
    end.movePosition(QTextCursor::End);
    for (int i = 0; i < 40; ++i)
        end.insertText(QStringLiteral("\nanother typed line"));
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return edit->viewport()->height() >= int(edit->document()->size().height()) &&
               form->PassNewNotesTEF->minimumHeight() > ScaleToDPI(300);
    })) << form->PassNewNotesTEF->minimumHeight();
    EXPECT_EQ(edit->verticalScrollBar()->maximum(), 0);
}

// Six tags compete for a third of the header. The room is shared by narrowing the tags, so the add
// button beside them never gets pushed out.
TEST_F(PasswordsPaneTest, TagsThatDoNotFitShrinkAndTheAddButtonStaysInSight)
{
    const qint64 id = addEntry({{pfTitle, QStringLiteral("Club")}, {pfUserName, QStringLiteral("c")}});
    ASSERT_NO_FATAL_FAILURE(changeStored(id, [](TPassEntry &E) {
        E.SetTags(QStringLiteral("sports, membership, family, weekend, discounts, renewals"));
    }));
    // The picker is never used here; it only has to exist, because the add button is left out
    // without it.
    PasswordsServices().ChooseItemTags = [](QWidget *, const QPoint &, TQRVLItem *) { return false; };
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showEntry(id));
    for (int width : {760, 1200}) {
        form->resize(width, 560);
        QToolButton *add = nullptr;
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            // Looked up again on each try, as a resize may rebuild the strip and leave an earlier
            // pointer dangling.
            add = form->TagsPnl->findChild<QToolButton *>(QStringLiteral("TagAddBtn"));
            return add && form->PassNewPnl->width() > width - 60 && add->isVisible();
        }));
        // The whole strip lies inside a third of the header, its add button too.
        const QRect strip(form->TagsPnl->mapTo(form->PassNewPnl, QPoint()), form->TagsPnl->size());
        // Two pixels are allowed for rounding: in a header of 700 the third is 233, so up to 235
        // passes.
        EXPECT_LE(strip.width(), form->PassNewPnl->width() / 3 + 2) << "header " << form->PassNewPnl->width();
        EXPECT_LE(strip.right(), form->PassNewPnl->width());
        EXPECT_LE(add->geometry().right(), form->TagsPnl->width()) << "header " << form->PassNewPnl->width();
        const QList<QToolButton *> tags =
            form->TagsPnl->findChildren<QToolButton *>(QStringLiteral("TagBtn"));
        ASSERT_EQ(tags.size(), 6);
        int shrunk = 0;
        for (QToolButton *tag : tags)
            shrunk += tag->width() < tag->fontMetrics().horizontalAdvance(tag->text()) + ScaleToDPI(12);
        EXPECT_EQ(shrunk, 6) << "every tag gives up its share, header " << form->PassNewPnl->width();
    }
}

// A "#word" typed in an editor of the pane becomes a tag of the entry. Two editors report one
// after the other, so the second must add to the tags and not replace the first one's.
TEST_F(PasswordsPaneTest, ATagTypedIntoThePanesEditorsJoinsTheEntrysTags)
{
    const qint64 id = addEntry({{pfTitle, QStringLiteral("Garage door")},
                                {pfUserName, QStringLiteral("g")},
                                {pfURL, QStringLiteral("opener.example")}});
    const qint64 readOnly =
        addEntry({{pfTitle, QStringLiteral("Shared")}, {pfUserName, QStringLiteral("r")}});
    ASSERT_NO_FATAL_FAILURE(changeStored(readOnly, [](TPassEntry &E) { E.SetStatusReadOnly(true); }));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showEntry(id));
    // The notes editor and a field's editor report typed tags alike.
    form->PassNewNotesTEF->ReportTypedTags(QStringLiteral("code changed #house today"));
    TTagEditFrame *urlEditor = nullptr;
    for (QWidget *editor : form->PassNewAdditPan->findChildren<QWidget *>(QStringLiteral("PassNewFieldTEF")))
        if (editor->property("qrvlField").toInt() == pfURL)
            urlEditor = dynamic_cast<TTagEditFrame *>(editor);
    ASSERT_NE(urlEditor, nullptr);
    urlEditor->ReportTypedTags(QStringLiteral("#remote "));
    QStringList captions;
    for (QToolButton *tag : form->TagsPnl->findChildren<QToolButton *>(QStringLiteral("TagBtn")))
        captions << tag->text();
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"house", "remote"}));
    QStringList stored;
    // The helper serves for reading here: the change takes a copy of the tags and leaves the entry
    // as it is.
    ASSERT_NO_FATAL_FAILURE(changeStored(
        id, [&stored](TPassEntry &E) { stored = E.Tags().split(QLatin1Char(','), Qt::SkipEmptyParts); }));
    // The stored text may have blanks after its commas, so they are trimmed before the comparison.
    for (QString &tag : stored)
        tag = tag.trimmed();
    stored.sort();
    EXPECT_EQ(stored, (QStringList{"house", "remote"}));

    // A read-only entry takes no tag from the pane.
    ASSERT_NO_FATAL_FAILURE(showEntry(readOnly));
    ASSERT_TRUE(form->FocusedEntry()->ReadOnly());
    // The report reaches the pane all the same. It is the entry's read-only state that has to keep
    // the tag out of both the entry and the strip.
    form->PassNewNotesTEF->ReportTypedTags(QStringLiteral("#never"));
    EXPECT_TRUE(form->FocusedEntry()->Tags().isEmpty());
    EXPECT_TRUE(form->TagsPnl->findChildren<QToolButton *>(QStringLiteral("TagBtn")).isEmpty());
}

// Coming back to the entry just shown reuses its rows for two seconds, which spares a needless
// rebuild. The test tells reuse from rebuild in two ways, by the build counter and by the password
// on show, which stays "pw-old" when the rows are reused.
TEST_F(PasswordsPaneTest, TheSameEntryIsNotRebuiltWithinTwoSecondsUnlessForcedOrSearching)
{
    using TShow = TPasswordsForm::TPaneShow;
    const qint64 id = addEntry({{pfTitle, QStringLiteral("Mail")}, {pfPassword, QStringLiteral("pw-old")}});
    qint64 now = 100000;
    ASSERT_NO_FATAL_FAILURE(open());
    // The pane reads its time from this hook and the lambda refers to the variable, so the test
    // moves the clock forward by adding to it and needs no real waiting.
    form->PaneTick = [&now] { return now; };
    ASSERT_NO_FATAL_FAILURE(showEntry(id));
    // The limit is exact: 1999 ms after the last build the rows are kept, 2000 ms after it they
    // are built again. The last three cases all lie well within the pause, so their rebuild can
    // only come from the condition each one names.
    const struct
    {
        const char *what;
        qint64 after; // ms since the last build
        TShow how;
        bool searchFocused;
        bool languageChanged;
        bool rebuilt;
    } cases[] = {
        {"the focus back soon after", 500, TShow::Again, false, false, false},
        {"the focus back just before the pause ends", 1999, TShow::Again, false, false, false},
        {"the focus back once the pause is over", 2000, TShow::Again, false, false, true},
        {"while the search box has the focus", 500, TShow::Again, true, false, true},
        {"forced: the entry changed", 500, TShow::Changed, false, false, true},
        {"after a language change", 500, TShow::Again, false, true, true},
    };
    for (const auto &c : cases) {
        // Every case starts from a build just now.
        form->ShowFocusedEntry(TShow::Changed);
        TPassEntry *entry = form->FocusedEntry();
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->idItem(), id);
        entry->SetFieldByID(pfPassword, QStringLiteral("pw-old"));
        form->ShowFocusedEntry(TShow::Changed);
        ASSERT_NE(secretEdit(pfPassword), nullptr) << c.what;
        ASSERT_EQ(secretEdit(pfPassword)->text(), QStringLiteral("pw-old")) << c.what;
        const int builds = form->DetailBuilds();
        // What the entry holds changes behind the pane's back.
        entry->SetFieldByID(pfPassword, QStringLiteral("pw-new"));
        if (c.searchFocused) {
            // A widget gets the keyboard focus only in an active window, so the window is
            // activated before the search box is focused.
            QApplication::setActiveWindow(form->window());
            form->FindCB->setFocus();
            ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FindCB->hasFocus(); })) << c.what;
        }
        if (c.languageChanged)
            form->LanguageChanged();
        now += c.after;
        // The language change reads the entries again: the pane looks at the entry read now.
        ASSERT_NE(form->FocusedEntry(), nullptr) << c.what;
        // Reading the entries again replaced the object changed above, and "pw-new" was never
        // stored. It is set once more on the new object, or the rebuilt row would show the old
        // password.
        if (c.languageChanged)
            form->FocusedEntry()->SetFieldByID(pfPassword, QStringLiteral("pw-new"));
        form->ShowFocusedEntry(c.how);
        EXPECT_EQ(form->DetailBuilds(), builds + (c.rebuilt ? 1 : 0)) << c.what;
        ASSERT_NE(secretEdit(pfPassword), nullptr) << c.what;
        EXPECT_EQ(secretEdit(pfPassword)->text(),
                  c.rebuilt ? QStringLiteral("pw-new") : QStringLiteral("pw-old"))
            << c.what;
        // The search box must lose the focus again, or the cases after this one would rebuild for
        // the wrong reason.
        if (c.searchFocused)
            form->PassEntriesVT->setFocus();
    }
}

} // namespace
