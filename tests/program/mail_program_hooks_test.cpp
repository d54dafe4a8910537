// The questions of the mail engine and of the database reach the program's own dialogs once the
// program's services are installed.

#include "db/database.h"
#include "mail/model/mail_services.h"
#include "program/program_services.h"
#include "tests/ui/common/modal_helper.h"
#include "ui/common/choice_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>

// The dialogs here are modal and block the call that opens them, so each test registers a handler
// with onNextModal first; the handler reads and answers the dialog, and the results are checked
// once the call returns. The login test goes through the MailServices::AskLogin hook, which
// InstallProgramServices has to connect to TLoginDialog. The message test calls
// ShowDatabaseMessage directly with different flags.
TEST(MailProgramHooks, AnAccountWithoutItsPasswordAsksInTheLoginDialog)
{
    // Clears hooks left by earlier tests, so the answer comes from what the next line installs.
    MailServices::ResetMailServices();
    InstallProgramServices();
    QString title, group;
    qrvltest::onNextModal<TLoginDialog>([&](TLoginDialog *dialog) {
        title = dialog->windowTitle();
        group = dialog->GroupBox1->title();
        // The login passed in has to stand in the field already; only the password is typed.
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
    // The first prompt left "typed" here. Emptied, it shows whether the cancelled prompt wrote
    // anything.
    password.clear();
    EXPECT_FALSE(MailServices::AskLogin(QStringLiteral("Log in to Home"), login, password, remember));
    EXPECT_TRUE(password.isEmpty()) << "a cancelled prompt changes nothing";
    MailServices::ResetMailServices();
}

// The database's questions keep their choice on screen: the repair of a file is asked Yes or No,
// and Escape answers No.
TEST(DatabaseMessages, QuestionsShowTheirButtonsAndEscapeAnswersNo)
{
    struct Case
    {
        int flags;
        QMessageBox::StandardButtons buttons;
        // Escape gives the refusing answer where there is one. With OK as the only button it gives
        // omaOK.
        int escapeAnswer;
    } cases[] = {
        {omYesNo, QMessageBox::Yes | QMessageBox::No, omaNo},
        {omOKCancel, QMessageBox::Ok | QMessageBox::Cancel, omaCancel},
        {omError, QMessageBox::Ok, omaOK},
    };
    for (const Case &c : cases) {
        // Starts with no buttons set, so the comparison below also fails if the handler never ran.
        QMessageBox::StandardButtons shown;
        qrvltest::onNextModal<QMessageBox>([&](QMessageBox *box) {
            shown = box->standardButtons();
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // sendEvent delivers at once and does not take ownership, so the event can live on the
            // stack.
            QApplication::sendEvent(box, &escape);
        });
        EXPECT_EQ(ShowDatabaseMessage(QStringLiteral("Repair?"), QStringLiteral("Database"), c.flags),
                  c.escapeAnswer)
            << c.flags;
        EXPECT_EQ(shown, c.buttons) << c.flags;
    }
    // The opposite answer shows that omYesNo does not simply return omaNo every time.
    qrvltest::onNextModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
    EXPECT_EQ(ShowDatabaseMessage(QStringLiteral("Repair?"), QStringLiteral("Database"), omYesNo), omaYes);
}
