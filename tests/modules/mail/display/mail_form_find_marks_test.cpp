// The find box's words marked in the HTML preview of the mail window: a word holding a double
// quote and a backslash reaches the page as typed.

#include "tests/modules/mail/mail_form_fixture.h"

#include "mail/model/message_list.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_preview_pane.h"
#include "ui/common/search_edit.h"
#include "ui/richtext/html/web_browser.h"

namespace {

constexpr int FindMarksWaitMs = 60000; // the engine starts a renderer per view on a loaded machine

class MailFindMarksTest : public mailviewtest::MailFormTest
{
protected:
    qint64 storedHtml(const QByteArray &Subject, const QByteArray &Html)
    {
        TMessageList list(fresh.get());
        TMessage *message = list.AddNew();
        message->SetSourceText("From: quotes@example.org\r\nTo: me@example.org\r\nSubject: " + Subject +
                               "\r\nMessage-ID: <" + Subject +
                               "@example.org>\r\nMIME-Version: 1.0\r\n"
                               "Content-Type: text/html; charset=utf-8\r\n\r\n" +
                               Html + "\r\n");
        message->SetidAccount(idA);
        message->SetidFolder(qint32(work));
        message->SetStatus(msNew);
        list.Store(false);
        return message->idItem();
    }
    // The marks the page holds now; they are taken away by the count.
    int marksOnPage()
    {
        int count = -1;
        form->PreviewPane->Body()->Browser()->CallHelper(
            QStringLiteral("clearHighlight"), {},
            [&](bool, const QVariant &value) { count = value.toInt(); });
        return qrvltest::waitUntil([&] { return count >= 0; }, FindMarksWaitMs) ? count : -1;
    }
};

} // namespace

TEST_F(MailFindMarksTest, AWordWithAQuoteAndABackslashIsMarkedAsTyped)
{
    const qint64 id = storedHtml("paths", "<p>Copy it to C:\\temp\\\"new\" today.</p><p>C:\\temp alone.</p>");
    open();
    ASSERT_TRUE(focusFolder(work));
    TMessageBodyView *body = form->PreviewPane->Body();
    bool loaded = false;
    body->OnPageLoaded = [&] { loaded = true; };
    TMessage *message = nullptr;
    for (TMessage *m : form->MessageModel->messages())
        if (m->idItem() == id)
            message = m;
    ASSERT_NE(message, nullptr);
    form->MessagesVT->setCurrentIndex(form->MessageModel->indexOf(message, 0));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return loaded && body->Shown() == TMessageBodyView::TShown::Html; },
                                    FindMarksWaitMs));
    // All fields: the message text is searched, so its words are marked.
    form->FindPopupClick(3);
    const struct
    {
        const char *Typed;
        QStringList Words;
        int Marks;
    } cases[] = {
        // A doubled quote inside a quoted phrase stands for one quote.
        {"\"C:\\temp\\\"\"new\"\"\"", {"C:\\TEMP\\\"NEW\""}, 1},
        {"C:\\temp", {"C:\\TEMP"}, 2},
        {"\"\\\"\"new\"", {"\\\"NEW"}, 1},
    };
    for (const auto &c : cases) {
        const int before = loads;
        form->FindCB->setText(QString::fromUtf8(c.Typed));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return loads > before && !form->FillRunning(); })) << c.Typed;
        ASSERT_EQ(form->FocusedMessage(), message) << c.Typed;
        EXPECT_EQ(form->FindWords(), c.Words) << c.Typed;
        EXPECT_EQ(form->HighlightedId(), id) << c.Typed;
        EXPECT_EQ(marksOnPage(), c.Marks) << c.Typed;
    }
}
