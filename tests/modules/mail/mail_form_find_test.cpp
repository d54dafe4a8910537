// The find box of the mail window on a real database: typed queries filter the list and count the
// hits beside the box, the field menu, the history, the pin that keeps the text across folders,
// and the marks in the plain-text preview.

#include "tests/common/screenshot.h"
#include "tests/modules/mail/mail_form_fixture.h"

#include "mail/model/message.h"
#include "modules/mail/core/message_search.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_preview_pane.h"
#include "ui/common/search_edit.h"

#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QTextBrowser>

namespace {

class MailFindTest : public mailviewtest::MailFormTest
{
protected:
    void SetUp() override
    {
        MailFormTest::SetUp();
        m_hooks = MailModuleHooks();
        TMailAccount &a = *accounts->FindAccount(idA);
        invoice42 = storedMessage(a, work, QStringLiteral("Invoice 42 for March"), true);
        invoicePaid = storedMessage(a, work, QStringLiteral("Invoice 43 paid"), false);
        lunch = storedMessage(a, work, QStringLiteral("Lunch on Friday"), false);
    }
    void TearDown() override
    {
        MailModuleHooks() = m_hooks;
        MailFormTest::TearDown();
    }
    // Puts the text into the box as typed and waits for the list that answers it.
    bool findText(const QString &Text, bool Type = false)
    {
        const int before = loads;
        if (Type) {
            form->FindCB->setFocus();
            form->FindCB->clear();
            QTest::keyClicks(form->FindCB, Text);
        } else {
            form->FindCB->setText(Text);
        }
        return qrvltest::waitUntil(
            [&] { return loads > before && !form->Loading() && !form->FillRunning(); });
    }
    bool chooseField(int MenuPos)
    {
        const int before = loads;
        form->FindPopupClick(MenuPos);
        if (form->FindCB->text().trimmed().isEmpty())
            return true;
        return qrvltest::waitUntil(
            [&] { return loads > before && !form->Loading() && !form->FillRunning(); });
    }

    qint64 invoice42 = 0, invoicePaid = 0, lunch = 0;

private:
    TMailModuleHooks m_hooks;
};

} // namespace

TEST_F(MailFindTest, TypedQueriesListTheMatchingRowsAndCountThem)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    const QColor green(0x00, 0x80, 0x00), red(0xE0, 0x00, 0x00);
    const struct
    {
        const char *Find;
        int MenuPos; // 4 subject, 8 message text, 3 all, 2 the headers
        QStringList Listed;
        const char *Label;
    } cases[] = {
        {"invoice NOT paid", 4, {"Invoice 42 for March"}, "1 found"},
        {"invoice", 4, {"Invoice 42 for March", "Invoice 43 paid"}, "2 found"},
        {"\"42 for\"", 4, {"Invoice 42 for March"}, "1 found"},
        {"march OR friday", 4, {"Invoice 42 for March", "Lunch on Friday"}, "2 found"},
        {"zebra", 4, {}, "Not found"},
        // The body is searched only where the field names it.
        {"\"message lunch\"", 4, {}, "Not found"},
        {"\"message lunch\"", 8, {"Lunch on Friday"}, "1 found"},
        {"\"message lunch\"", 3, {"Lunch on Friday"}, "1 found"},
        // The headers: the sender's address is in every message of the folder.
        {"sender@example",
         2,
         {"Invoice 42 for March", "Invoice 43 paid", "Lunch on Friday", "first", "second", "third"},
         "6 found"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(chooseField(c.MenuPos));
        ASSERT_TRUE(findText(QString::fromUtf8(c.Find), true)) << c.Find;
        EXPECT_EQ(listedSubjects(), c.Listed) << c.Find;
        EXPECT_TRUE(form->FindLbl->isVisibleTo(form.get())) << c.Find;
        EXPECT_EQ(form->FindLbl->text(), QString::fromUtf8(c.Label)) << c.Find;
        EXPECT_EQ(form->FindLbl->palette().color(QPalette::WindowText), c.Listed.isEmpty() ? red : green)
            << c.Find;
    }
    // An empty box lists the whole folder and hides the label.
    ASSERT_TRUE(findText(QString()));
    EXPECT_EQ(listedSubjects().size(), 6);
    EXPECT_FALSE(form->FindLbl->isVisibleTo(form.get()));
}

TEST_F(MailFindTest, ASearchWithNoHitsShowsTheRedLabelAndAnEmptyList)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    ASSERT_TRUE(chooseField(4));
    ASSERT_TRUE(findText(QStringLiteral("quarterly report"), true));
    EXPECT_EQ(form->MessageNodeCount(), 0);
    EXPECT_EQ(form->FindLbl->text(), QStringLiteral("Not found"));
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_find_no_hits"));

    // The main window shows the bar inside its own toolbar: the count keeps its red there.
    auto *strip = new QToolBar(form.get());
    QWidget *bar = form->findChild<QWidget *>(QStringLiteral("TopPan"));
    ASSERT_NE(bar, nullptr);
    strip->addWidget(bar);
    bar->show();
    strip->show();
    const QImage drawn = form->FindLbl->grab().toImage();
    int red = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (const QColor c = drawn.pixelColor(x, y); c.red() > 150 && c.green() < 90 && c.blue() < 90)
                ++red;
    EXPECT_GT(red, 0);
}

TEST_F(MailFindTest, KeepFindDecidesWhetherAnotherFolderEmptiesTheBox)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    ASSERT_TRUE(chooseField(4));
    // The pin inside the box flips the setting; the box paints it first, so its place is known.
    form->FindCB->grab();
    const QRect glyph = form->FindGlyphRect();
    ASSERT_FALSE(glyph.isEmpty());
    ASSERT_TRUE(form->FindCB->AdditionalRect().contains(glyph.center()));
    Settings::Mail.KeepFind = false;
    QTest::mouseClick(form->FindCB, Qt::LeftButton, {}, glyph.center());
    EXPECT_TRUE(Settings::Mail.KeepFind);
    QTest::mouseClick(form->FindCB, Qt::LeftButton, {}, glyph.center());
    EXPECT_FALSE(Settings::Mail.KeepFind);
    // A click in the text is no toggle.
    QTest::mouseClick(form->FindCB, Qt::LeftButton, {}, form->FindCB->TextRect().center());
    EXPECT_FALSE(Settings::Mail.KeepFind);

    const struct
    {
        bool Keep;
        const char *Box;
        QStringList Inbox;
    } cases[] = {
        {false, "", {"welcome"}},
        {true, "first", {}},
    };
    for (const auto &c : cases) {
        Settings::Mail.KeepFind = c.Keep;
        ASSERT_TRUE(focusFolder(work));
        ASSERT_TRUE(findText(QStringLiteral("first")));
        ASSERT_EQ(listedSubjects(), QStringList{QStringLiteral("first")});
        ASSERT_TRUE(focusFolder(inboxA));
        EXPECT_EQ(form->FindCB->text(), QString::fromUtf8(c.Box)) << c.Keep;
        EXPECT_EQ(listedSubjects(), c.Inbox) << c.Keep;
        EXPECT_EQ(form->FindLbl->isVisibleTo(form.get()), c.Keep) << c.Keep;
        EXPECT_EQ(form->FindWords().isEmpty(), !c.Keep) << c.Keep;
    }
    // Leaving the window empties the box even with the pin; back again, the list is whole.
    ASSERT_EQ(form->FindCB->text(), QStringLiteral("first"));
    form->hide();
    EXPECT_TRUE(form->FindCB->text().isEmpty());
    EXPECT_TRUE(form->FindWords().isEmpty());
    form->show();
    form->UpdateData();
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(listedSubjects(), QStringList{QStringLiteral("welcome")});
    EXPECT_FALSE(form->FindLbl->isVisibleTo(form.get()));
}

TEST_F(MailFindTest, TheFieldMenuChoosesThePromptAndTheStoredField)
{
    open();
    QMenu *menu = form->FindFieldsPM();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(form->FindCB->Popup(), menu);
    for (const MailView::TFindFieldEntry &entry : MailView::FindFieldEntries()) {
        form->FindPopupClick(entry.MenuPos);
        EXPECT_EQ(Settings::Mail.FindField, entry.FindField);
        EXPECT_TRUE(form->FindCB->GrayText().startsWith(LangText(209) + u' ' + LangText(entry.CaptionText)))
            << form->FindCB->GrayText().toStdString();
        form->FindFieldsPMPopup();
        const QList<QAction *> items = menu->actions();
        for (int pos = 2; pos <= 9; ++pos)
            EXPECT_EQ(items[pos]->isChecked(), pos == entry.MenuPos) << pos;
        EXPECT_FALSE(items[entry.MenuPos]->text().isEmpty());
    }
    // Advanced search is offered only when the main window has it.
    QAction *advanced = menu->actions().back();
    form->FindFieldsPMPopup();
    EXPECT_FALSE(advanced->isEnabled());
    int searches = 0;
    MailModuleHooks().AdvancedSearch = [&] { ++searches; };
    form->FindFieldsPMPopup();
    EXPECT_TRUE(advanced->isEnabled());
    advanced->trigger();
    EXPECT_EQ(searches, 1);

    form->FindPopupClick(3);
    menu->popup(form->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return menu->isVisible(); }));
    qrvltest::saveScreenshot(menu, QStringLiteral("mail_find_field_menu"));
    menu->hide();
}

TEST_F(MailFindTest, LeavingTheBoxKeepsTheSearchInTheHistory)
{
    Settings::MailFind = {QStringLiteral("older")};
    open();
    ASSERT_TRUE(focusFolder(work));
    QMenu recent;
    form->RecentSMIPopup(&recent);
    ASSERT_EQ(recent.actions().size(), 1);
    EXPECT_EQ(recent.actions()[0]->text(), QStringLiteral("older"));

    ASSERT_TRUE(findText(QStringLiteral("lunch")));
    form->FindCBExit();
    EXPECT_EQ(Settings::MailFind, (QStringList{"lunch", "older"}));
    EXPECT_EQ(form->FindCB->ListItems(), (QStringList{"lunch", "older"}));
    // Leaving the window keeps the text searched last too.
    ASSERT_TRUE(findText(QStringLiteral("invoice")));
    form->SaveData();
    EXPECT_EQ(Settings::MailFind, (QStringList{"invoice", "lunch", "older"}));
    // A blank box adds nothing.
    ASSERT_TRUE(findText(QStringLiteral("  ")));
    form->FindCBExit();
    EXPECT_EQ(Settings::MailFind.size(), 3);

    // A recent entry goes back into the box, to the top of the history, and is searched.
    const int before = loads;
    form->RecentSearchClick(2);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return loads > before && !form->FillRunning(); }));
    EXPECT_EQ(form->FindCB->text(), QStringLiteral("older"));
    EXPECT_EQ(Settings::MailFind, (QStringList{"older", "invoice", "lunch"}));
    EXPECT_EQ(form->MessageNodeCount(), 0);

    Settings::MailFind.clear();
    form->RecentSMIPopup(&recent);
    ASSERT_EQ(recent.actions().size(), 1);
    EXPECT_FALSE(recent.actions()[0]->isEnabled());
}

TEST_F(MailFindTest, MarksInThePlainTextPreviewFollowTheFindField)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    TMessage *first = nullptr;
    for (TMessage *message : form->MessageModel->messages())
        if (message->idItem() == msg1)
            first = message;
    ASSERT_NE(first, nullptr);
    form->MessagesVT->setCurrentIndex(form->MessageModel->indexOf(first, 0));
    TMessageBodyView *body = form->PreviewPane->Body();
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return form->PreviewPane->ShownMessageId() == msg1 && body->Shown() == TMessageBodyView::TShown::Text;
    }));
    ASSERT_TRUE(body->TextView()->toPlainText().contains(QLatin1String("message first")));
    // "first" stands in the subject and once in the body of the focused message.
    const struct
    {
        int MenuPos;
        int Marks;
    } cases[] = {{8, 1}, {4, 0}, {3, 1}, {2, 0}};
    ASSERT_TRUE(findText(QStringLiteral("first")));
    for (const auto &c : cases) {
        ASSERT_TRUE(chooseField(c.MenuPos));
        ASSERT_EQ(form->FocusedMessage() ? form->FocusedMessage()->idItem() : 0, msg1) << c.MenuPos;
        EXPECT_EQ(body->TextView()->extraSelections().size(), c.Marks) << c.MenuPos;
        EXPECT_EQ(form->HighlightedId(), c.Marks > 0 ? msg1 : 0) << c.MenuPos;
    }
    // An emptied box takes the marks away.
    ASSERT_TRUE(chooseField(8));
    ASSERT_EQ(body->TextView()->extraSelections().size(), 1);
    ASSERT_TRUE(findText(QString()));
    EXPECT_EQ(body->TextView()->extraSelections().size(), 0);
}
