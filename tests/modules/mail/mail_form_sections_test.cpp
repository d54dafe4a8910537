// A grouped message list on a real database: grouped by sender, a section closed and opened by
// its arrow, the arrow keys stepping over section rows, and a screenshot of the grouped list.

#include "tests/modules/mail/mail_form_fixture.h"
#include "tests/common/screenshot.h"

#include "app/start/settings.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/message_list_delegate.h"

#include <QTest>

using namespace mailviewtest;

namespace {

class MailSectionsFormTest : public MailFormTest
{
protected:
    qint64 storedFrom(qint64 folder, const QString &subject, const QByteArray &from)
    {
        TMessageList list(fresh.get());
        TMessage *message = list.AddNew();
        message->SetSourceText("From: " + from + "\r\nTo: me@example.org\r\nSubject: " + subject.toUtf8() +
                               "\r\n\r\nBody.\r\n");
        message->SetidAccount(idA);
        message->SetidFolder(qint32(folder));
        message->SetStatus(msNew);
        list.Store(false);
        return message->idItem();
    }
    bool reloaded(const std::function<void()> &Action)
    {
        const int before = loads;
        Action();
        return qrvltest::waitUntil(
            [&] { return loads > before && !form->Loading() && !form->FillRunning(); });
    }
    QStringList captions() const
    {
        QStringList texts;
        for (int row = 0; row < form->MessageModel->sectionCount(); ++row)
            texts << form->MessageModel->sectionIndex(row).data().toString();
        return texts;
    }
    void clickArrow(int SectionRow)
    {
        const QRect cell = form->MessagesVT->visualRect(form->MessageModel->sectionIndex(SectionRow));
        const QRect row(0, cell.top(), form->MessagesVT->viewport()->width(), cell.height());
        QTest::mouseClick(form->MessagesVT->viewport(), Qt::LeftButton, {}, SectionToggleRect(row).center());
    }
    TMessage *focused() const { return form->MessageModel->messageAt(form->MessagesVT->currentIndex()); }
};

TEST_F(MailSectionsFormTest, GroupedBySenderASectionClosesAndKeysSkipSectionRows)
{
    const qint64 alice1 = storedFrom(work, QStringLiteral("alpha report"), "Alice <alice@example.org>");
    storedFrom(work, QStringLiteral("alpha plan"), "Alice <alice@example.org>");
    const qint64 bob = storedFrom(work, QStringLiteral("bravo"), "Bob <bob@example.org>");
    open();
    ASSERT_TRUE(focusFolder(work));
    // A folder without a grouping of its own lists by date in the default layout.
    ASSERT_TRUE(form->MessageModel->grouped());
    EXPECT_EQ(captions(), QStringList{QStringLiteral("TODAY")});

    ASSERT_TRUE(reloaded([&] { form->GroupByClick(MailView::mfFrom); }));
    ASSERT_TRUE(form->MessageModel->grouped());
    ASSERT_EQ(form->MessageModel->sectionCount(), 3);
    EXPECT_EQ(form->MessageModel->section(0).Caption, QStringLiteral("ALICE"));
    EXPECT_EQ(form->MessageModel->section(1).Caption, QStringLiteral("BOB"));
    EXPECT_EQ(form->MessageModel->sectionSize(0), 2);
    EXPECT_EQ(form->MessageModel->sectionSize(1), 1);
    EXPECT_EQ(form->MessageModel->sectionSize(2), 3);
    EXPECT_EQ(form->MessageModel->indexOf(listed(alice1)).parent().row(), 0);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_list_grouped_by_sender"));

    // The arrow closes the section; its caption counts the hidden rows; the choice is remembered.
    clickArrow(0);
    EXPECT_FALSE(form->MessagesVT->isExpanded(form->MessageModel->sectionIndex(0)));
    EXPECT_EQ(captions().value(0), QStringLiteral("ALICE (2)"));
    EXPECT_TRUE(Settings::MailCollapsedFieldSections.contains(QStringLiteral("704=ALICE")));
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_list_grouped_section_closed"));

    // Down from the last row of a section lands on the next section's first message, Up comes
    // back, and Up with only a closed section above stays put: never on a section row.
    form->MessagesVT->setFocus();
    form->MessagesVT->setCurrentIndex(form->MessageModel->indexOf(listed(bob)));
    QTest::keyClick(form->MessagesVT, Qt::Key_Down);
    ASSERT_NE(focused(), nullptr);
    EXPECT_EQ(form->MessagesVT->currentIndex().parent().row(), 2);
    EXPECT_EQ(form->MessagesVT->currentIndex().row(), 0);
    QTest::keyClick(form->MessagesVT, Qt::Key_Up);
    EXPECT_EQ(focused(), listed(bob));
    QTest::keyClick(form->MessagesVT, Qt::Key_Up);
    EXPECT_EQ(focused(), listed(bob));

    // Listed again, the section stays closed; the arrow opens it and forgets the choice.
    ASSERT_TRUE(reloaded([&] { form->LoadMessages(false, QString(), false, false); }));
    EXPECT_FALSE(form->MessagesVT->isExpanded(form->MessageModel->sectionIndex(0)));
    EXPECT_EQ(captions().value(0), QStringLiteral("ALICE (2)"));
    clickArrow(0);
    EXPECT_TRUE(form->MessagesVT->isExpanded(form->MessageModel->sectionIndex(0)));
    EXPECT_EQ(captions().value(0), QStringLiteral("ALICE"));
    EXPECT_FALSE(Settings::MailCollapsedFieldSections.contains(QStringLiteral("704=ALICE")));

    // No grouping: a flat list again.
    ASSERT_TRUE(reloaded([&] { form->GroupByClick(MailView::GroupNone); }));
    EXPECT_FALSE(form->MessageModel->grouped());
    EXPECT_EQ(form->MessageModel->rowCount(), 6);
}

TEST_F(MailSectionsFormTest, AGroupingChosenWhileTheListFillsIsShownOnceTheFillGivesUp)
{
    for (int i = 0; i < 120; ++i)
        storedFrom(work, QStringLiteral("note %1").arg(i),
                   i % 2 ? "Alice <alice@example.org>" : "Bob <bob@example.org>");
    open();
    ASSERT_TRUE(focusFolder(work));
    ASSERT_TRUE(reloaded([&] { form->GroupByClick(MailView::GroupNone); }));
    ASSERT_FALSE(form->MessageModel->grouped());

    // The fill rests after every few rows; the grouping comes while it rests.
    form->FillSliceMs = 0;
    form->LoadMessages(true, QString(), false, false);
    ASSERT_TRUE(form->FillRunning());
    form->GroupByClick(MailView::mfFrom);
    EXPECT_TRUE(form->ReloadPending());
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return !form->Loading() && !form->FillRunning() && form->MessageModel->grouped();
    })) << "the grouping chosen during the fill was dropped";
    // The fixture's own messages come from a third sender.
    ASSERT_EQ(captions().mid(0, 2), (QStringList{QStringLiteral("ALICE"), QStringLiteral("BOB")}));
    EXPECT_EQ(form->MessageModel->sectionSize(0), 60);
    EXPECT_EQ(form->MessageModel->sectionSize(1), 60);
}

} // namespace
