// The passwords window's details pane on a real database: which fields get a row, the secrets'
// mask shared by every password edit, copies through the main window's secret clipboard, edits
// stored at once, the tag strip, and the second column of a wide pane.

#include "tests/modules/passwords/passwords_form_fixture.h"

#include "items/core/field_definitions.h"
#include "modules/passwords/core/pass_list_rules.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace Passwords;

class PasswordsPaneTest : public PasswordsFormTest
{
protected:
    qint32 addDefinition(const QString &Name, bool Masked)
    {
        TPassEntryFieldList defs(db.get());
        defs.LoadAll();
        const int index = defs.AddField(Name, 0);
        EXPECT_GE(index, 0);
        defs.Get(index)->SetMasked(Masked);
        defs.Store(false);
        return defs.Get(index)->idField();
    }
    // Focuses the entry in the list and waits until the pane shows it.
    void showEntry(qint64 ID)
    {
        focusCell(cellOf(ID, pfTitle));
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            TPassEntry *entry = form->FocusedEntry();
            return entry && entry->idItem() == ID && !form->ShowPassEntryTimer->isActive() &&
                   form->PassNewLbl->text() == entry->Subject().trimmed();
        })) << "the pane shows entry "
            << ID;
    }
    QList<qint32> rowFields() const
    {
        QList<qint32> fields;
        for (QWidget *row : form->PassNewAdditPan->findChildren<QWidget *>(QStringLiteral("PassNewRow")))
            fields << row->property("qrvlField").toInt();
        return fields;
    }
    QLineEdit *secretEdit(qint32 Field) const
    {
        for (QLineEdit *edit : form->PassNewAdditPan->findChildren<QLineEdit *>(QStringLiteral("PassEdit")))
            if (edit->property("qrvlField").toInt() == Field)
                return edit;
        return nullptr;
    }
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
        return list.Count() == 1 ? list.Get(0)->GetFieldByID(Field) : QStringLiteral("<no entry>");
    }
};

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
            EXPECT_LE(built.size(), 1) << c.name;
        } else {
            EXPECT_FALSE(form->PassNewAdditPan->isHidden()) << c.name;
            EXPECT_EQ(built, expected) << c.name;
        }
        EXPECT_FALSE(built.contains(pfSecondPassword)) << c.name;
        EXPECT_FALSE(built.contains(pfNotes)) << c.name;
        EXPECT_FALSE(form->PassNewNotesPan->isHidden()) << c.name;
    }
}

TEST_F(PasswordsPaneTest, TheMaskButtonTogglesEverySecretAndIsRemembered)
{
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
    EXPECT_EQ(password->text(), QStringLiteral("pw-secret"));
    EXPECT_EQ(pinEdit->text(), QStringLiteral("4711"));
    QToolButton *mask = rowButton(pfPassword, QStringLiteral("MaskBtn"));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(rowButton(pin, QStringLiteral("MaskBtn")), nullptr) << "one mask button, on the password row";
    for (bool shown : {false, true, false}) {
        EXPECT_EQ(Settings::Passwords.ShowPassword, shown);
        const QLineEdit::EchoMode mode = shown ? QLineEdit::Normal : QLineEdit::Password;
        EXPECT_EQ(password->echoMode(), mode) << "shown " << shown;
        EXPECT_EQ(pinEdit->echoMode(), mode) << "shown " << shown;
        QTest::mouseClick(mask, Qt::LeftButton);
    }

    // Left shown, a rebuilt pane starts in clear as well.
    ASSERT_TRUE(Settings::Passwords.ShowPassword);
    form->ShowFocusedEntry(true);
    ASSERT_NE(secretEdit(pfPassword), nullptr);
    EXPECT_EQ(secretEdit(pfPassword)->echoMode(), QLineEdit::Normal);
}

TEST_F(PasswordsPaneTest, CopyButtonsHandTheValuesToTheSecretClipboard)
{
    const qint64 id = addEntry({{pfTitle, QStringLiteral("Mail")},
                                {pfUserName, QStringLiteral("anna")},
                                {pfPassword, QStringLiteral("pw-mail")},
                                {pfURL, QStringLiteral("mail.example")}});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showEntry(id));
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
    ASSERT_TRUE(qrvltest::waitUntil([&] { return storedValue(id, pfPassword) == QLatin1String("new-pw"); }))
        << storedValue(id, pfPassword).toStdString();
    EXPECT_EQ(shownEntry(id)->GetFieldByID(pfPassword), QStringLiteral("new-pw"));
    EXPECT_EQ(storedValue(id, pfUserName), QStringLiteral("sam"));
}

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
        return storedValue(id, pfNotes).contains(QLatin1String("behind the shelf"));
    })) << storedValue(id, pfNotes).toStdString();
    EXPECT_FALSE(storedValue(id, pfNotes).contains(QLatin1String("first note")));
}

TEST_F(PasswordsPaneTest, TheTagStripShowsShortenedTagsAndRemovesOne)
{
    const qint64 id = addEntry({{pfTitle, QStringLiteral("Tagged")}, {pfUserName, QStringLiteral("tim")}});
    {
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(id));
        ASSERT_EQ(list.Count(), 1);
        list.Get(0)->SetTags(QStringLiteral("work, averyveryverylongtagname"));
        list.Get(0)->Store(false);
    }
    Settings::Tags.Sort = true;
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showEntry(id));
    QStringList captions;
    for (QToolButton *tag : form->TagsPnl->findChildren<QToolButton *>(QStringLiteral("TagBtn")))
        captions << tag->text();
    EXPECT_EQ(captions, (QStringList{"averyveryverylo...", "work"}));
    const QList<QToolButton *> removes =
        form->TagsPnl->findChildren<QToolButton *>(QStringLiteral("TagRemoveBtn"));
    ASSERT_EQ(removes.size(), 2);
    QTest::mouseClick(removes.last(), Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(id));
        return list.Count() == 1 && list.Get(0)->Tags() == QLatin1String("averyveryverylongtagname");
    }));
}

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
        form->resize(width + 40, 600);
        const bool two = width > 800;
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return (form->PassNewSB->width() > 800) == two && form->DetailTwoColumnsShown() == two;
        })) << "width "
            << width << " pane " << form->PassNewSB->width();
        EXPECT_EQ(form->PassNewNotesPan->parentWidget(), two ? form->PassNewCol2Pan : form->PassNewCol1Pan);
        EXPECT_EQ(form->PassNewAdditPan->parentWidget(), form->PassNewCol1Pan);
    }
}

} // namespace
