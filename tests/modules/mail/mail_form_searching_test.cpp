// The status bar's search indicator while the list fills with a find text.

#include "tests/modules/mail/mail_form_fixture.h"

#include "app/core/language.h"
#include "mail/model/mail_account_list.h"
#include "modules/mail/mail_module_hooks.h"
#include "ui/common/search_edit.h"

namespace {

class MailFormSearchingTest : public mailviewtest::MailFormTest
{
protected:
    void SetUp() override
    {
        MailFormTest::SetUp();
        m_hooks = MailModuleHooks();
        MailModuleHooks().SetStatusText = [this](int Panel, const QString &Text) {
            if (Panel == 3)
                searching << Text;
        };
    }
    void TearDown() override
    {
        MailModuleHooks() = m_hooks;
        MailFormTest::TearDown();
    }
    QStringList searching;

private:
    TMailModuleHooks m_hooks;
};

TEST_F(MailFormSearchingTest, TheStatusBarSaysSearchingWhileAFillWithAFindTextRuns)
{
    // More rows than one slice of the fill takes, so that the fill yields while it runs.
    TMailAccount &a = *accounts->FindAccount(idA);
    for (int i = 0; i < 60; ++i)
        storedMessage(a, work, QStringLiteral("Invoice %1").arg(i), false);
    open();
    ASSERT_TRUE(focusFolder(work));
    form->FillSliceMs = 0;
    bool midFill = false, shownMidFill = false;
    QObject::connect(form->MessageModel, &QAbstractItemModel::rowsInserted, form.get(), [&] {
        if (form->FillRunning()) {
            midFill = true;
            shownMidFill = form->SearchTimer.isActive();
        }
    });
    const struct
    {
        const char *Find;
        bool Indicator;
    } cases[] = {{"Invoice", true}, {"", false}, {"Invoice 4", true}};
    for (const auto &c : cases) {
        searching.clear();
        midFill = shownMidFill = false;
        const int before = loads;
        form->FindCB->setText(QString::fromLatin1(c.Find));
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return loads > before && !form->Loading() && !form->FillRunning();
        })) << c.Find;
        ASSERT_TRUE(midFill) << c.Find << ": the fill did not yield";
        EXPECT_EQ(shownMidFill, c.Indicator) << c.Find;
        EXPECT_FALSE(form->SearchTimer.isActive()) << c.Find << ": stopped with the fill";
        // The panel is emptied when the indicator stops, and left alone when none ran.
        EXPECT_EQ(searching, c.Indicator ? QStringList{QString()} : QStringList()) << c.Find;
    }

    // The dots go on cycling while the main window's own passing text holds the bar.
    bool mainText = false;
    MailModuleHooks().StatusTextRunning = [&] { return mainText; };
    searching.clear();
    for (const bool held : {false, false, true, false, false, false}) {
        mainText = held;
        form->SearchTimerTimer();
    }
    const QString word = LangText(8507);
    EXPECT_EQ(searching, (QStringList{word, word + u'.', word + QStringLiteral("..."), word, word + u'.'}));
}

} // namespace
