/*
 * Drives the password and login prompts as a user would, over a copy of a template database.
 * InstallDatabasePrompts fills the global DatabaseHooks, opening a database asks through them, and
 * handlers queued with onNextModal type into the dialogs that appear. A refused password comes
 * back through ShowMessage, where the tests queue the answer for the next dialog, so the whole
 * retry loop runs inside a single call to Open. Hooks and remembered passwords outlive a test and
 * are cleared in TearDown.
 */
#include "ui/common/database_prompts.h"

#include "db/column_cipher.h"
#include "db/database.h"
#include "db/db_events.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "modal_helper.h"
#include "tests/db/db_test_support.h"
#include "ui/common/choice_dialogs.h"
#include "ui/common/password_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

using qrvltest::onNextModal;

class DatabasePromptsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dbtest::PrepareQuietOpen();
        file = dir.path() + QStringLiteral("/locked.qrvl");
        ASSERT_TRUE(QFile::copy(dbtest::NewDatabaseTemplate(), file));
        // A copy takes over the permissions of its source, so a read-only template would otherwise
        // give a file that cannot be written.
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override
    {
        // The hooks hold lambdas that refer to locals of the finished test, so none may stay for
        // the next one.
        DatabaseHooks = {};
        ClearRememberedPasswords();
    }

    // Gives the file a data password as a password change leaves it: digest and cipher stored.
    void setDataPassword(const QString &Password)
    {
        DatabaseHooks.ShowMessage = [](const QString &Text, const QString &, int) {
            ADD_FAILURE() << Text.toStdString();
            return int(omaOK);
        };
        TDatabase db;
        ASSERT_TRUE(db.Open(file, QString()));
        db.StartTransaction(1);
        TSQL *s =
            db.PrepareWriteSQL(1, QStringLiteral("update DBParams set PasswordHash=:P0, CryptoAlg=:P1"));
        s->Params()[0].SetAsInt64(PasswordHash(Password));
        s->Params()[1].SetAsInteger(craRijndael_128);
        s->ExecQuery();
        db.CommitTransaction(1);
    }

    QTemporaryDir dir;
    QString file;
};

TEST_F(DatabasePromptsTest, OpeningAProtectedDatabaseAsksInThePasswordDialog)
{
    setDataPassword(QStringLiteral("Geheim!"));
    // Comes before the test sets ShowMessage, so that the test's own hook is the one in force
    // during Open.
    InstallDatabasePrompts();
    QStringList messages;
    DatabaseHooks.ShowMessage = [&](const QString &Text, const QString &, int) {
        messages << Text;
        return int(omaOK);
    };
    QStringList captions;
    auto answer = [&](const QString &Typed) {
        // Typed is copied because the handler runs after answer has returned; captions lives in
        // the test and can be held by reference.
        onNextModal<TPasswordDialog>([&captions, Typed](TPasswordDialog *d) {
            captions << d->windowTitle();
            QTest::keyClicks(d->PasswordEd, Typed);
            d->OKBtn->click();
        });
    };
    answer(QStringLiteral("wrong"));
    TDatabase db;
    // The wrong password is reported and the dialog comes again.
    DatabaseHooks.ShowMessage = [&](const QString &Text, const QString &, int) {
        messages << Text;
        if (messages.size() == 1)
            answer(QStringLiteral("Geheim!"));
        else // the right password was refused: cancel instead of asking forever
            onNextModal<TPasswordDialog>([](TPasswordDialog *d) { d->CancelBtn->click(); });
        return int(omaOK);
    };
    ASSERT_TRUE(db.Open(file, QString()));
    EXPECT_EQ(captions, (QStringList{file, file}));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(db.Password(), QByteArray("Geheim!"));
    db.Close();

    // Cancel: not opened.
    int shown = 0;
    // The count of 1 checked below shows that Cancel ends the asking instead of bringing the
    // dialog back.
    onNextModal<TPasswordDialog>([](TPasswordDialog *d) { d->CancelBtn->click(); }, &shown);
    TDatabase again;
    EXPECT_FALSE(again.Open(file, QString()));
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(again.Connected());
}

// Typed as a user types, never clearing the box: a refused password is not in it at the next try,
// so three wrong ones do not spoil the right one.
TEST_F(DatabasePromptsTest, ARefusedPasswordIsNotInTheBoxAtTheNextTry)
{
    setDataPassword(QStringLiteral("Right-Pass-9"));
    InstallDatabasePrompts();
    const QStringList typed = {"wrong-one-23", "wrong-two-45", "wrong-three", "Right-Pass-9"};
    QStringList inTheBox;
    std::function<void(int)> answer = [&](int Try) {
        onNextModal<TPasswordDialog>([&, Try](TPasswordDialog *d) {
            inTheBox << d->PasswordEd->text();
            QTest::keyClicks(d->PasswordEd, typed[Try]);
            d->OKBtn->click();
        });
    };
    int refused = 0;
    DatabaseHooks.ShowMessage = [&](const QString &, const QString &, int) {
        ++refused;
        // After refusal 1 the next dialog gets typed[1], and after refusal 3 it gets typed[3], the
        // right one. A fourth refusal would index past the end of the list, so it cancels instead.
        if (refused < typed.size())
            answer(refused);
        else // the right password was refused: cancel instead of asking forever
            onNextModal<TPasswordDialog>([](TPasswordDialog *d) { d->CancelBtn->click(); });
        return int(omaOK);
    };
    answer(0);
    TDatabase db;
    // A password given on the command line that is wrong is not shown either.
    ASSERT_TRUE(db.Open(file, QStringLiteral("from-the-command-line")));
    // Three messages for four wrong passwords: the one passed to Open is refused without a
    // message.
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(inTheBox, (QStringList{"", "", "", ""}));
    EXPECT_EQ(db.Password(), QByteArray("Right-Pass-9"));
}

TEST_F(DatabasePromptsTest, LoginDialogAndForgettingOnClose)
{
    InstallDatabasePrompts();
    // An empty hook ends the test here, since calling it below would throw.
    ASSERT_TRUE(DatabaseHooks.AskLogin);
    onNextModal<TLoginDialog>([](TLoginDialog *d) {
        QTest::keyClicks(d->PasswordEd, "pw");
        d->RemembCB->setChecked(true);
        d->OKBtn->click();
    });
    // user goes in filled and must come back unchanged, while password and remember take their
    // values from the dialog.
    QString user = QStringLiteral("ALICE"), password;
    bool remember = false;
    ASSERT_TRUE(DatabaseHooks.AskLogin("srv:/data/mail.qrvl", "Server login", user, password, remember));
    EXPECT_EQ(user, "ALICE");
    EXPECT_EQ(password, "pw");
    EXPECT_TRUE(remember);

    onNextModal<TPasswordDialog>([](TPasswordDialog *d) {
        QTest::keyClicks(d->PasswordEd, "passphrase");
        d->RemembCB->setChecked(true);
        d->OKBtn->click();
    });
    ASSERT_TRUE(AskPasswordFor(QString(), password, QString(), QStringLiteral("1A2B3C4D"), false, QString()));
    ASSERT_EQ(FindRememberedPassword(QStringLiteral("1A2B3C4D")), 0);
    // The event is raised by hand, as this test opens no database. It has to drop the whole list:
    // the pointer itself is null afterwards.
    TDBEvents::DoEvent(dbeAfterClose);
    EXPECT_EQ(RememberedPasswords, nullptr);
}

} // namespace
