// A user's way through the password entry editor on a real database, by keys and clicks: a new
// entry gets a title, a masked field "PIN" with its value, a user name picked from the suggestions
// and a generated password; after OK the editor opens again with every value.

#include "tests/modules/passwords/pass_edit_fixture.h"

#include "modules/passwords/pass_field_dialog.h"
#include "modules/passwords/password_generator_dialog.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_toolbar_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

TEST_F(PassEditTest, ANewEntryWithAMaskedFieldASuggestedUserNameAndAGeneratedPassword)
{
    addEntry({{801, QStringLiteral("Forum")}, {802, QStringLiteral("annabelle")}});
    addEntry({{801, QStringLiteral("Shop")}, {802, QStringLiteral("bob")}});
    QPointer<TPassEditDialog> editor = openEditor(0);
    ASSERT_TRUE(editor);
    const qint64 id = editor->EntryID;

    TTagEditFrame *title = editor->RowEditor(editor->Rows().TitleRow);
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return title->RichViewEdit->hasFocus(); }))
        << "the title takes the keys";
    QTest::keyClicks(title->RichViewEdit, QStringLiteral("Web shop"));

    // A masked field through the tool bar's Add Field and the field dialog.
    onNextDialog<TPassFieldDialog>([](TPassFieldDialog *Dialog) {
        QLineEdit *name = Dialog->NameCB->isVisibleTo(Dialog) ? Dialog->NameCB->lineEdit() : Dialog->NameEd;
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("PIN"));
        Dialog->TypeCB->setFocus();
        QTest::keyClick(Dialog->TypeCB, Qt::Key_Down);
        QTest::mouseClick(Dialog->OKBtn, Qt::LeftButton);
    });
    QWidget *addButton = editor->TagToolBarFrame1->TBXToolbar1->widgetForAction(editor->AddFieldAC);
    ASSERT_NE(addButton, nullptr);
    QTest::mouseClick(addButton, Qt::LeftButton);
    ASSERT_TRUE(allAnswered());
    const int pinRow = editor->Rows().GroupsRow - 1;
    ASSERT_NE(editor->RowDefinition(pinRow), nullptr);
    EXPECT_EQ(editor->RowDefinition(pinRow)->Name(), QStringLiteral("PIN"));
    EXPECT_TRUE(editor->RowDefinition(pinRow)->Masked());
    QLineEdit *cell = nullptr;
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        cell = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        return cell != nullptr;
    })) << "the new row's value is being edited";
    EXPECT_EQ(cell->echoMode(), QLineEdit::Password) << "a masked value is typed unseen";
    QTest::keyClicks(cell, QStringLiteral("4711"));
    QTest::keyClick(cell, Qt::Key_Return);
    // The grid takes the value once the key's commit has run.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return editor->RowValue(pinRow) == QStringLiteral("4711"); }))
        << editor->RowValue(pinRow).toStdString();

    // The user name from the names other entries hold.
    TTagEditFrame *user = editor->RowEditor(editor->Rows().UserNameRow);
    ASSERT_NE(user, nullptr);
    user->RichViewEdit->setFocus();
    QTest::keyClick(user->RichViewEdit, Qt::Key_A);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return user->PopList() != nullptr; })) << "the suggestions open";
    QTest::keyClick(user->RichViewEdit, Qt::Key_Down);
    QTest::keyClick(user->RichViewEdit, Qt::Key_Return);
    EXPECT_EQ(editor->RowValue(editor->Rows().UserNameRow), QStringLiteral("annabelle"));

    // The generator's password replaces the row's value.
    QString generated;
    onNextDialog<TPassGenDlg>([&generated](TPassGenDlg *Dialog) {
        generated = Dialog->PassEd->text();
        QTest::mouseClick(Dialog->OKBtn, Qt::LeftButton);
    });
    QTest::mouseClick(editor->PassGenBtn, Qt::LeftButton);
    ASSERT_TRUE(allAnswered());
    ASSERT_FALSE(generated.isEmpty());
    EXPECT_EQ(editor->RowValue(editor->Rows().PasswordRow), generated);

    ASSERT_TRUE(editor->OKBtn->isEnabled());
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(cardtest::EditorGone(editor));

    editor = openEditor(id);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Web shop"));
    EXPECT_EQ(editor->RowEditor(editor->Rows().TitleRow)->RichViewEdit->toPlainText(),
              QStringLiteral("Web shop"));
    EXPECT_EQ(editor->RowValue(editor->Rows().UserNameRow), QStringLiteral("annabelle"));
    EXPECT_EQ(editor->RowValue(editor->Rows().PasswordRow), generated);
    int pin = -1;
    for (int r = 0; r < editor->Rows().GroupsRow; ++r)
        if (editor->RowDefinition(r)->Name() == QStringLiteral("PIN"))
            pin = r;
    ASSERT_GE(pin, 0) << "the field is there for the entry";
    EXPECT_TRUE(editor->RowDefinition(pin)->Masked());
    EXPECT_EQ(editor->RowValue(pin), QStringLiteral("4711"));
}

} // namespace
