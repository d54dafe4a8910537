// The mail engine's questions to the user reach the program's own dialogs once the program's
// services are installed.

#include "mail/model/mail_services.h"
#include "program/program_services.h"
#include "tests/ui/common/modal_helper.h"
#include "ui/common/choice_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

TEST(MailProgramHooks, AnAccountWithoutItsPasswordAsksInTheLoginDialog)
{
    MailServices::ResetMailServices();
    InstallProgramServices();
    QString title, group;
    qrvltest::onNextModal<TLoginDialog>([&](TLoginDialog *dialog) {
        title = dialog->windowTitle();
        group = dialog->GroupBox1->title();
        EXPECT_EQ(dialog->LoginEd->text(), QStringLiteral("anna"));
        dialog->PasswordEd->setText(QStringLiteral("typed"));
        dialog->RemembCB->setChecked(true);
        dialog->accept();
    });
    QString login = QStringLiteral("anna"), password;
    bool remember = false;
    ASSERT_TRUE(MailServices::AskLogin(QStringLiteral("Log in to Home"), login, password, remember));
    EXPECT_EQ(group, QStringLiteral("Log in to Home"));
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(password, QStringLiteral("typed"));
    EXPECT_TRUE(remember);

    qrvltest::onNextModal<TLoginDialog>([](TLoginDialog *dialog) { dialog->reject(); });
    password.clear();
    EXPECT_FALSE(MailServices::AskLogin(QStringLiteral("Log in to Home"), login, password, remember));
    EXPECT_TRUE(password.isEmpty()) << "a cancelled prompt changes nothing";
    MailServices::ResetMailServices();
}
