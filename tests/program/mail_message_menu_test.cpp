// The mail window's Message menu in the main window's menu bar: there while the mail module is
// shown, gone with another module, and filled with the list's commands when it opens.

#include "tests/ui/main/main_form_fixture.h"

#include "mail/model/mail_services.h"
#include "modules/mail/mail_form.h"
#include "program/mail_module_setup.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/items/english_texts.h"

#include <QMenu>
#include <QMenuBar>

namespace {

class MailMessageMenuTest : public MainFormTest
{
protected:
    // The menu's captions come from the language tables; without them the screenshot shows blanks.
    EnglishTexts english;
    void SetUp() override
    {
        MainFormTest::SetUp();
        MailServices::OfflineMode = true;
        InstallMailModuleServices();
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        MailServices::OfflineMode = false;
    }
};

TEST_F(MailMessageMenuTest, TheMessageMenuStandsInTheMenuBarWhileTheMailModuleShows)
{
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    form->setViewMode(5);
    auto *mail = qobject_cast<TMailForm *>(form->ActiveForm());
    ASSERT_NE(mail, nullptr);
    QMenu *message = form->TopMenu(QStringLiteral("MessageMI"));
    ASSERT_NE(message, nullptr) << "merged into the main menu bar";
    EXPECT_EQ(message, mail->MessageMenu());
    EXPECT_TRUE(message->menuAction()->isVisible());
    // After the main window's own menus.
    const QList<QAction *> tops = form->menuBar()->actions();
    EXPECT_GT(tops.indexOf(message->menuAction()),
              tops.indexOf(form->TopMenu(QStringLiteral("GoMI"))->menuAction()));
    emit message->aboutToShow();
    QStringList names;
    for (QAction *action : message->actions())
        if (!action->isSeparator())
            names << action->objectName();
    EXPECT_TRUE(names.contains(QStringLiteral("OpenMI")));
    EXPECT_TRUE(names.contains(QStringLiteral("MoveToSMI")));
    EXPECT_FALSE(names.contains(QStringLiteral("GrCollapseMI")));
    message->popup(form->mapToGlobal(QPoint(200, 20)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return message->isVisible(); }));
    qrvltest::saveScreenshot(message, QStringLiteral("mail_message_menu"));
    message->hide();

    form->setViewMode(0);
    EXPECT_FALSE(message->menuAction()->isVisible());
    form->setViewMode(5);
    EXPECT_TRUE(message->menuAction()->isVisible());
}

} // namespace
