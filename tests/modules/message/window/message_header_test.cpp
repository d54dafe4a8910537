// The message window's header: the address rows built from a parsed message, the priority row, the
// subject line and the tag actions.

#include "modules/message/message_header_panel.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/items/english_texts.h"
#include "tests/modules/message/window/message_window_fixture.h"

#include "app/core/language.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/message/message_form.h"
#include "modules/mail/preview_header_panel.h"
#include "ui/common/main_window_services.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>
#include <vector>

namespace {

// Members are built top down, so the English texts are loaded before the panel asks for its
// captions. The panel is a child of host and is deleted by it; host in turn goes before the texts,
// because members are destroyed in reverse order. Reordering these members changes both.
struct MessageHeaderTest : ::testing::Test
{
    EnglishTexts english;
    QWidget host;
    TMessageHeaderPanel *header = new TMessageHeaderPanel(&host);

    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(header);
        // The stretch takes the spare height of the 320 pixel host, so the panel keeps the height
        // its rows ask for. Without it a height compared between two messages could reflect the
        // window instead of the rows.
        layout->addStretch(1);
        host.resize(760, 320);
        host.show();
        // Visibility, geometry and mouse clicks are checked on real widgets, so the window has to
        // be on screen first. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // A message parsed from its header lines; extra lines are added as they are.
    static std::unique_ptr<TMessage> parsed(const QString &to, const QString &cc = QString(),
                                            const QString &extra = QString())
    {
        auto message = std::make_unique<TMessage>(nullptr);
        QString source = QStringLiteral("From: \"Doe, Jane\" <jane@example.org>\r\n");
        // An empty argument leaves the header line out altogether instead of writing one with an
        // empty value, so parsed(QString()) gives a message with no To line.
        if (!to.isEmpty())
            source += QStringLiteral("To: ") + to + QStringLiteral("\r\n");
        if (!cc.isEmpty())
            source += QStringLiteral("Cc: ") + cc + QStringLiteral("\r\n");
        // The extra text lands in the middle of the header, so it must end with its own line break
        // and hold no blank line; a blank line would end the header before Subject and Date.
        source += extra;
        source += QStringLiteral("Subject: Budget review\r\nDate: Tue, 15 Dec 2026 09:30:00 +0000\r\n"
                                 "\r\nBody\r\n");
        message->SetSourceText(source.toUtf8());
        return message;
    }
    // Reads the texts back from the panel itself, so what is compared went through both the parser
    // and the row building.
    QStringList row(int index) const { return header->Header1Pan->RowAddresses(index); }
};

TEST_F(MessageHeaderTest, AddressesSplitOnlyAfterAnAddressOutsideQuotes)
{
    const struct
    {
        const char *to;
        QStringList expected;
    } cases[] = {
        // A quoted display name with a comma stays whole.
        {"\"Roe, Rick\" <rick@example.org>, pat@example.org",
         {QStringLiteral("\"Roe, Rick\" <rick@example.org>"), QStringLiteral("pat@example.org")}},
        // A comma before any "@" belongs to the address that follows it.
        {"Roe, Rick <rick@example.org>, Poe <pat@example.org>",
         {QStringLiteral("Roe, Rick <rick@example.org>"), QStringLiteral("Poe <pat@example.org>")}},
        {"a@example.org,b@example.org,c@example.org",
         {QStringLiteral("a@example.org"), QStringLiteral("b@example.org"), QStringLiteral("c@example.org")}},
    };
    // One panel shows the cases in turn, so addresses left over from the message before would also
    // show up as a difference here.
    for (const auto &c : cases) {
        auto message = parsed(QString::fromUtf8(c.to));
        header->ShowMessage(*message, false);
        EXPECT_EQ(row(TPreviewHeaderPanel::hrTo), c.expected) << c.to;
        // The sender has a comma inside quotes as well, so the From row must come out as a single
        // entry whatever the To line holds.
        EXPECT_EQ(row(TPreviewHeaderPanel::hrFrom),
                  QStringList{QStringLiteral("\"Doe, Jane\" <jane@example.org>")});
        EXPECT_EQ(header->SubjectEd->text(), QStringLiteral("Budget review"));
    }
}

TEST_F(MessageHeaderTest, EmptyToReadsNoRecipientsWithoutMenuAndEmptyCcTakesNoRoom)
{
    int menus = 0;
    auto full = parsed(QStringLiteral("rick@example.org"), QStringLiteral("carl@example.org"));
    // The message with a Cc goes first, both to measure a height to compare with and to make sure
    // that the row is really taken away again when the same panel shows a message without one.
    header->ShowMessage(*full, false);
    ASSERT_TRUE(header->Header1Pan->RowVisible(TPreviewHeaderPanel::hrCc));
    const int fullHeight = header->Header1Pan->height();

    auto empty = parsed(QString());
    header->ShowMessage(*empty, false);
    // The words for "no recipients" come back as the row's one entry, so a list of size 1 does not
    // by itself mean that there is an address.
    EXPECT_EQ(row(TPreviewHeaderPanel::hrTo), QStringList{LangText(6185)});
    QToolButton *none = header->Header1Pan->AddressButton(TPreviewHeaderPanel::hrTo, 0);
    ASSERT_NE(none, nullptr);
    header->Header1Pan->OnAddressMenu = [&](QToolButton *, const QString &, bool, bool) { ++menus; };
    // The click lands 4 pixels from the left edge, on the address part of the button. The right
    // end of an address button is the contact mark and does something else.
    QTest::mouseClick(none, Qt::LeftButton, {}, QPoint(4, none->height() / 2));
    EXPECT_EQ(menus, 0) << "the no-recipients button has no address menu";
    EXPECT_FALSE(header->Header1Pan->RowVisible(TPreviewHeaderPanel::hrCc));
    EXPECT_FALSE(header->Header1Pan->RowVisible(TPreviewHeaderPanel::hrBcc));
    // Less or equal, not strictly less: a short Cc may share a line with a short To, and then
    // leaving it out does not lower the panel.
    EXPECT_LE(header->Header1Pan->height(), fullHeight);

    // A real recipient's button does open the menu.
    header->ShowMessage(*full, false);
    // The button is asked for again after ShowMessage, as the earlier pointer was for the row of
    // another message.
    QToolButton *rick = header->Header1Pan->AddressButton(TPreviewHeaderPanel::hrTo, 0);
    ASSERT_NE(rick, nullptr);
    QTest::mouseClick(rick, Qt::LeftButton, {}, QPoint(4, rick->height() / 2));
    // The counter runs over both clicks: 0 from the no-recipients button plus 1 from this one.
    EXPECT_EQ(menus, 1);
}

TEST_F(MessageHeaderTest, AddressMenuKnowsTheSenderRowAndAnOutgoingMessage)
{
    std::vector<int> flags;
    QMenu menu;
    menu.addAction(QStringLiteral("Copy address"));
    // Put back even when a check below gives up early.
    const std::shared_ptr<void> restore(nullptr, [saved = MainWindowServices().AddressMenu](void *) {
        MainWindowServices().AddressMenu = saved;
    });
    MainWindowServices().AddressMenu = [&](QWidget *, int Flags) {
        flags.push_back(Flags);
        return &menu;
    };
    auto message = parsed(QStringLiteral("rick@example.org"));
    // A fatal check inside a lambda leaves only the lambda, and the test goes on. A click that
    // found no button is then still noticed at the end, as its entry is missing from the flags.
    const auto clickRow = [&](int row) {
        QToolButton *button = header->Header1Pan->AddressButton(row, 0);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
        // The menu need not be up yet when the click returns, hence the wait. It is hidden again
        // so that an open popup does not swallow the next click.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return menu.isVisible(); }, 5000));
        menu.hide();
    };
    // The second argument is what marks the message as outgoing; the message itself is the same in
    // both rounds.
    header->ShowMessage(*message, true);
    clickRow(TPreviewHeaderPanel::hrFrom);
    clickRow(TPreviewHeaderPanel::hrTo);
    header->ShowMessage(*message, false);
    clickRow(TPreviewHeaderPanel::hrFrom);
    clickRow(TPreviewHeaderPanel::hrTo);
    // Two bits added together: 1 for the sender row, 2 for an outgoing message. The outgoing round
    // gives 1 + 2 = 3 for From and 2 for To, the incoming one 1 for From and 0 for To.
    EXPECT_EQ(flags, (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(MessageHeaderTest, ContactMarkKeepsTheAddressAmongTheContacts)
{
    QStringList kept;
    // The service is global and outlives the test, so the old handler is put back on leaving the
    // scope, also after a failed ASSERT. The replacement refers to the local list.
    const std::shared_ptr<void> restore(nullptr, [saved = MainWindowServices().AddAddressToContacts](void *) {
        MainWindowServices().AddAddressToContacts = saved;
    });
    MainWindowServices().AddAddressToContacts = [&](const QString &Text) { kept.append(Text); };
    auto message = parsed(QStringLiteral("\"Roe, Rick\" <rick@example.org>"));
    header->ShowMessage(*message, false);
    QToolButton *rick = header->Header1Pan->AddressButton(TPreviewHeaderPanel::hrTo, 0);
    ASSERT_NE(rick, nullptr);
    // 5 pixels in from the right edge is where the contact mark sits; in a button 120 pixels wide
    // the click goes to x = 115.
    QTest::mouseClick(rick, Qt::LeftButton, {}, QPoint(rick->width() - 5, rick->height() / 2));
    // Only the bare address is handed over: the quoted display name and the angle brackets are
    // gone.
    EXPECT_EQ(kept, QStringList{QStringLiteral("rick@example.org")});
}

TEST_F(MessageHeaderTest, ACaptionsChangeOfLanguageReachesTheShownRows)
{
    // The priority line is there to give the panel a priority row, whose caption has to follow the
    // language too.
    auto message = parsed(QStringLiteral("rick@example.org"), QString(), QStringLiteral("X-Priority: 1\r\n"));
    header->ShowMessage(*message, false);
    // Collects the captions now in sight. Addresses are tool buttons and do not turn up among the
    // labels, the date label is left out by hand, and the labels of hidden rows such as Cc fail
    // isVisibleTo. Sorting makes the result independent of the order in which the labels were
    // created.
    const auto captions = [&] {
        QStringList texts;
        for (QLabel *label : header->Header1Pan->findChildren<QLabel *>())
            if (label->isVisibleTo(header->Header1Pan) && label != header->Header1Pan->DateLabel())
                texts.append(label->text());
        texts.sort();
        return texts;
    };
    ASSERT_EQ(captions(), (QStringList{QStringLiteral("From:"), QStringLiteral("To:")}));
    ResetLanguages();
    header->LanguageChanged();
    // With the languages reset a text comes back empty and only the added colon is left, so ":"
    // proves that the caption was read again and not kept from before.
    EXPECT_EQ(captions(), (QStringList{QStringLiteral(":"), QStringLiteral(":")}));
    EXPECT_EQ(header->ReplyAction->text(), QString());
    EXPECT_EQ(header->PriorityRow()->findChild<QLabel *>()->text(), QStringLiteral(":"));
    // The message is not shown a second time, so the addresses have to survive the change of
    // captions.
    EXPECT_EQ(row(TPreviewHeaderPanel::hrTo), QStringList{QStringLiteral("rick@example.org")});
    // Constructing another EnglishTexts loads the texts back; the labels on screen follow only
    // with the LanguageChanged call after it.
    EnglishTexts again;
    header->LanguageChanged();
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("From:"), QStringLiteral("To:")}));
    EXPECT_EQ(header->ReplyAction->text(), QStringLiteral("Reply"));
}

TEST_F(MessageHeaderTest, FromRowShowsItsButtonEvenWhenEmpty)
{
    // Built by hand because parsed() puts a From line into its source in any case.
    auto message = std::make_unique<TMessage>(nullptr);
    message->SetSourceText("To: rick@example.org\r\nSubject: No sender\r\n\r\nBody\r\n");
    header->ShowMessage(*message, false);
    EXPECT_TRUE(header->Header1Pan->RowVisible(TPreviewHeaderPanel::hrFrom));
    QToolButton *from = header->Header1Pan->AddressButton(TPreviewHeaderPanel::hrFrom, 0);
    ASSERT_NE(from, nullptr);
    // Unlike Cc and Bcc, which disappear when empty, the sender row keeps a visible button at
    // index 0 even with nothing to show.
    EXPECT_TRUE(from->isVisible());
    EXPECT_EQ(row(TPreviewHeaderPanel::hrTo), QStringList{QStringLiteral("rick@example.org")});
}

TEST_F(MessageHeaderTest, PriorityRowOnlyForOtherThanNormalAndReplacedOnReload)
{
    // The panel's own scale runs the other way from the header's and is not even: 1 becomes 3, 2
    // becomes 2, 3 becomes 0, 4 becomes -1 and 5 becomes -2. The last case takes the same value
    // from a plain Priority line.
    const struct
    {
        const char *line;
        int priority;
        const char *words;
    } cases[] = {
        {"X-Priority: 1\r\n", 3, "Highest"}, {"X-Priority: 2\r\n", 2, "Very high"},
        {"X-Priority: 4\r\n", -1, "Low"},    {"X-Priority: 5\r\n", -2, "Very low"},
        {"Priority: 1\r\n", 3, "Highest"},
    };
    for (const auto &c : cases) {
        auto message = parsed(QStringLiteral("rick@example.org"), QString(), QString::fromUtf8(c.line));
        // Twice: a reload shows the same row once.
        header->ShowMessage(*message, false);
        header->ShowMessage(*message, false);
        EXPECT_EQ(header->Priority(), c.priority) << c.line;
        ASSERT_NE(header->PriorityRow(), nullptr) << c.line;
        // Counted straight after the second call, with no wait in between. An old row that was
        // merely due for deletion later would still be a child of the panel and make this 2.
        EXPECT_EQ(header->findChildren<QWidget *>(QStringLiteral("PriorPan")).size(), 1) << c.line;
        EXPECT_EQ(header->PriorityRow()->findChildren<QLabel *>().size(), 1) << c.line;
        // Direct children only: the caption label and one more widget beside it. A second filling
        // of the same row would raise the number.
        EXPECT_EQ(
            header->PriorityRow()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 2)
            << c.line;
        EXPECT_EQ(header->PriorityText(), QString::fromUtf8(c.words)) << c.line;
        EXPECT_EQ(header->PriorityRow()->findChild<QLabel *>()->text(), LangText(1915) + QLatin1Char(':'));
        // Below the addresses, above the subject.
        EXPECT_GE(header->PriorityRow()->y(), header->Header1PanPan->geometry().bottom());
        // QRect::bottom() is top + height - 1. A row that starts at 40 and is 20 high has its
        // bottom at 59, so a subject box directly below it at 60 passes.
        EXPECT_LE(header->PriorityRow()->geometry().bottom(), header->SubjectEd->y());
    }
    // The normal message comes last on the same panel, so this also shows that the row of the
    // message before is removed and not just left unfilled.
    auto normal = parsed(QStringLiteral("rick@example.org"), QString(), QStringLiteral("X-Priority: 3\r\n"));
    header->ShowMessage(*normal, false);
    EXPECT_EQ(header->Priority(), 0);
    EXPECT_EQ(header->PriorityRow(), nullptr);
    EXPECT_TRUE(header->PriorityText().isEmpty());
}

TEST_F(MessageHeaderTest, LongToListWrapsThenScrollsWithTheDateInPlace)
{
    QStringList many;
    // arg() replaces both places marked %1 with the same number, so the name and the address of a
    // recipient stay in step.
    for (int i = 1; i <= 30; ++i)
        many.append(QStringLiteral("\"Recipient number %1\" <recipient%1@example.org>").arg(i));
    auto message = parsed(many.join(QStringLiteral(", ")), QStringLiteral("carl@example.org"),
                          QStringLiteral("X-Priority: 1\r\n"));
    header->ShowMessage(*message, false);
    // The row keeps the full list of 30 although only a part of it is in sight; scrolling must not
    // shorten what RowAddresses returns.
    EXPECT_EQ(row(TPreviewHeaderPanel::hrTo).size(), 30);
    const QRect from = header->Header1Pan->RowGeometry(TPreviewHeaderPanel::hrFrom);
    const QRect to = header->Header1Pan->RowGeometry(TPreviewHeaderPanel::hrTo);
    const QRect cc = header->Header1Pan->RowGeometry(TPreviewHeaderPanel::hrCc);
    EXPECT_GE(to.top(), from.bottom());
    // Two lines of buttons at most, the rest scrolls.
    const int line = header->Header1Pan->AddressButton(TPreviewHeaderPanel::hrFrom, 0)->height();
    // The bounds admit two lines but neither one nor three, with room for spacing. For buttons 24
    // pixels high the row must be above 36 and below 72: one line gives 24, two give 48 or a
    // little more, three give at least 72.
    EXPECT_GT(to.height(), line * 3 / 2);
    EXPECT_LT(to.height(), line * 3);
    EXPECT_TRUE(header->Header1Pan->RowScrolls(TPreviewHeaderPanel::hrTo));
    EXPECT_GE(cc.top(), to.bottom()) << "Cc does not fit beside a full To: a line of its own";
    QLabel *date = header->Header1Pan->DateLabel();
    ASSERT_NE(date, nullptr);
    EXPECT_TRUE(date->isVisible());
    EXPECT_LE(date->geometry().right(), header->Header1Pan->width());
    // Rows that ran under the date would hide addresses, so the To row has to end before the date
    // label starts.
    EXPECT_GE(date->x(), to.right()) << "the rows leave room for the date";
    // A button longer than its row is cut short, its whole address in its hint.
    for (int i = 0; i < 2; ++i) {
        QToolButton *button = header->Header1Pan->AddressButton(TPreviewHeaderPanel::hrTo, i);
        ASSERT_NE(button, nullptr);
        // The button's own position is relative to its parent inside the scrolling row, so it is
        // mapped to the panel before being compared with the date label, which is measured in the
        // panel.
        const QRect inRow(button->mapTo(header->Header1Pan, QPoint(0, 0)), button->size());
        EXPECT_LE(inRow.right(), date->x()) << i;
    }
    // The toolbar stays right of the rows.
    EXPECT_GE(header->Header1TB->x(), header->Header1Pan->geometry().right());
    qrvltest::saveScreenshot(&host, QStringLiteral("message_header_priority_many_recipients"));
}

TEST_F(MessageHeaderTest, SubjectFollowsIntoTitleAndReadOnlyUntilMadeEditable)
{
    auto message = parsed(QStringLiteral("rick@example.org"));
    header->ShowMessage(*message, false);
    // The panel writes the subject into the title of the window it sits in, here the plain host
    // widget.
    EXPECT_EQ(host.windowTitle(), QStringLiteral("Budget review"));
    EXPECT_TRUE(header->SubjectEd->isReadOnly());
    EXPECT_FALSE(header->SubjectEd->hasFrame());
    // The policy is a set of bits, so only the Tab bit is tested: the Tab key must not stop at a
    // box that cannot be edited.
    EXPECT_FALSE(header->SubjectEd->focusPolicy() & Qt::TabFocus);
    header->SetSubjectEditable(true);
    EXPECT_FALSE(header->SubjectEd->isReadOnly());
    EXPECT_TRUE(header->SubjectEd->hasFrame());
    // Set on the box itself, the look follows too.
    header->SubjectEd->setReadOnly(true);
    // The frame depends on the box's read-only property and not on SetSubjectEditable having been
    // called, so code that sets the property directly gets the right look as well.
    EXPECT_FALSE(header->SubjectEd->hasFrame());
    header->SubjectEd->setReadOnly(false);
    EXPECT_TRUE(header->SubjectEd->hasFrame());
    header->SubjectEd->setFocus();
    // The cursor goes to the end first, so that the typed text is appended to the subject and not
    // inserted somewhere in it. Typing must update the title just as ShowMessage does.
    QTest::keyClick(header->SubjectEd, Qt::Key_End);
    QTest::keyClicks(header->SubjectEd, QStringLiteral(" 2027"));
    EXPECT_EQ(host.windowTitle(), QStringLiteral("Budget review 2027"));
    // A subject with the window's modified-mark placeholder shows it as written.
    header->SubjectEd->setText(QStringLiteral("Re: [*] notes"));
    // Qt takes a lone "[*]" in a title as the place of the modified mark and leaves it out of the
    // title on screen. windowTitle() would return the text as it was set, so the platform window
    // is asked, which exists because the host has been shown.
    ASSERT_NE(host.windowHandle(), nullptr);
    EXPECT_EQ(host.windowHandle()->title(), QStringLiteral("Re: [*] notes"));
}

TEST_F(MessageHeaderTest, ReplyButtonsShownDisabledUntilTheirCommandsCome)
{
    auto message = parsed(QStringLiteral("rick@example.org"));
    header->ShowMessage(*message, false);
    // The actions and the texts below are parallel lists: an action added to one needs its text at
    // the same index in the other.
    const QList<QAction *> actions{header->ReplyAction, header->ReplyAllAction, header->ForwardAction,
                                   header->MoreAction};
    const QStringList texts{LangText(6018), LangText(6019), LangText(6020), QStringLiteral("...")};
    for (int i = 0; i < actions.size(); ++i) {
        EXPECT_FALSE(actions[i]->isEnabled()) << i;
        EXPECT_EQ(actions[i]->text(), texts[i]);
        // A QToolBar creates the button for an action itself, so its look has to be checked on
        // that widget and not just on the action.
        QWidget *button = header->Header1TB->widgetForAction(actions[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(static_cast<QToolButton *>(button)->text(), texts[i]);
        EXPECT_TRUE(button->isVisible()) << i;
        // Inside the bar and inside the panel: not pushed out of sight.
        const QRect inPanel(button->mapTo(header, QPoint(0, 0)), button->size());
        EXPECT_TRUE(header->rect().contains(inPanel)) << i;
        // A toolbar that is too narrow moves buttons into its extension menu. The action would
        // still be there, so only the geometry tells whether the button can be reached.
        EXPECT_TRUE(header->Header1TB->rect().contains(button->geometry())) << i;
    }
    EXPECT_EQ(header->MoreAction->toolTip(), LangText(3209));
    // A larger font from the window keeps every button in sight.
    QFont larger = host.font();
    // A host font of 10 points becomes 14, which makes the buttons wider while the window keeps
    // its size.
    larger.setPointSizeF(larger.pointSizeF() * 1.4);
    host.setFont(larger);
    // The new font reaches the bar and its layout through events, so the result is waited for.
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] {
            QWidget *more = header->Header1TB->widgetForAction(header->MoreAction);
            return more && more->isVisible() && header->Header1TB->rect().contains(more->geometry());
        },
        5000));
}

TEST_F(MessageHeaderTest, TagActionsStayDisabledWhileUnsetAndRunOnceSet)
{
    auto message = parsed(QStringLiteral("rick@example.org"));
    header->ShowMessage(*message, false);
    header->ShowTags({QStringLiteral("Urgent"), QStringLiteral("Budget")});
    ASSERT_EQ(header->TagsPnl->ChipCount(), 2);
    EXPECT_TRUE(header->TagsPnl->isVisible());
    // No handler has been set yet, so the chips can be read but not used: the tag itself, its
    // remove button and the add button are disabled alike.
    EXPECT_FALSE(header->TagsPnl->Chip(0)->isEnabled());
    EXPECT_FALSE(header->TagsPnl->RemoveButton(1)->isEnabled());
    EXPECT_FALSE(header->TagsPnl->AddButton()->isEnabled());

    QStringList clicked, removed;
    int added = 0;
    header->TagClick = [&](const QString &tag) { clicked.append(tag); };
    header->RemoveTagClick = [&](const QString &tag) { removed.append(tag); };
    header->EditTagsAtCursor = [&] { ++added; };
    // The tags are shown again after the handlers are set, and the enabled state is checked after
    // that call. Code that sets a handler later should not count on chips already shown taking
    // notice.
    header->ShowTags({QStringLiteral("Urgent"), QStringLiteral("Budget")});
    // Still 2 and not 4: showing tags replaces the chips of the call before.
    ASSERT_EQ(header->TagsPnl->ChipCount(), 2);
    // Fatal, since click() on a disabled button does nothing and the checks below would then fail
    // without telling why.
    ASSERT_TRUE(header->TagsPnl->Chip(0)->isEnabled());
    header->TagsPnl->Chip(0)->click();
    header->TagsPnl->RemoveButton(1)->click();
    header->TagsPnl->AddButton()->click();
    // The handlers get the text of the tag and not its index: chip 0 reports "Urgent", remove
    // button 1 reports "Budget", and neither one triggers the other's handler.
    EXPECT_EQ(clicked, QStringList{QStringLiteral("Urgent")});
    EXPECT_EQ(removed, QStringList{QStringLiteral("Budget")});
    EXPECT_EQ(added, 1);

    // After Clear no part of the last message may stay in sight: tags and subject are hidden and
    // the priority row is gone.
    header->Clear();
    EXPECT_FALSE(header->TagsPnl->isVisible());
    EXPECT_FALSE(header->SubjectEd->isVisible());
    EXPECT_EQ(header->PriorityRow(), nullptr);
}

} // namespace

// ---- in the message window, on a stored message

namespace messagewindowtest {
namespace {

// Works on a message read back from the database and shown in a full message window, where the
// window's own font and layout decide what fits, instead of on a bare panel.
class MessageHeaderInWindowTest : public MessageWindowTest
{
protected:
    // A message in "Work" of account A with the given extra header lines and many recipients.
    qint64 storedWithHeaders(const QByteArray &extra)
    {
        TMessageList list(fresh.get());
        TMessage *message = list.AddNew();
        QByteArray to;
        // The separator is put in front from the second recipient on, so the list neither starts
        // nor ends with a comma.
        for (int i = 1; i <= 12; ++i)
            to += (i > 1 ? ", " : "") + QByteArray("\"Colleague ") + QByteArray::number(i) + "\" <colleague" +
                  QByteArray::number(i) + "@example.org>";
        // The extra lines sit between Subject and Message-ID and must end with a line break of
        // their own, or the two headers would run together.
        message->SetSourceText("From: \"Doe, Jane\" <jane@example.org>\r\nTo: " + to +
                               "\r\nCc: carl@example.org\r\nSubject: Quarterly figures\r\n" + extra +
                               "Message-ID: <figures@example.org>\r\n\r\nThe figures.\r\n");
        message->SetidAccount(idA);
        message->SetidFolder(qint32(work));
        message->SetStatus(msNew);
        list.Store(false);
        // The id is read after Store, when the message has its row, and while the local list still
        // holds the message.
        return message->idItem();
    }
};

TEST_F(MessageHeaderInWindowTest, StoredMessageShowsItsRowsPriorityAndTitle)
{
    // The words in brackets after the number must not disturb the parsing: the priority is 2, as
    // for a plain "2".
    const qint64 id = storedWithHeaders("X-Priority: 2 (High)\r\n");
    TMessageForm *window = openWindow(idA, id);
    ASSERT_NE(window, nullptr);
    window->resize(820, 560);
    TMessageHeaderPanel *header = window->AllHeadersPan;
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Header1Pan->RowAddresses(TPreviewHeaderPanel::hrTo).size(), 12);
    EXPECT_EQ(header->Header1Pan->RowAddresses(TPreviewHeaderPanel::hrCc),
              QStringList{QStringLiteral("carl@example.org")});
    EXPECT_FALSE(header->Header1Pan->RowVisible(TPreviewHeaderPanel::hrBcc));
    EXPECT_EQ(header->Priority(), 2);
    ASSERT_NE(header->PriorityRow(), nullptr);
    EXPECT_TRUE(header->PriorityRow()->isVisible());
    QWidget *more = header->Header1TB->widgetForAction(header->MoreAction);
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->isVisible()) << "the bar's buttons fit in the window's font";
    EXPECT_EQ(header->SubjectEd->text(), QStringLiteral("Quarterly figures"));
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("Quarterly figures")))
        << window->windowTitle().toStdString();
    // A window manager may carry out the resize later, so the picture waits until the size has
    // really been reached.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return window->size() == QSize(820, 560); }, 5000));
    qrvltest::saveScreenshot(window, QStringLiteral("message_window_header_priority"));

    // Reloaded the same: still one row.
    window->LoadMessage();
    // The body is shown with a delay through this timer. The rows are counted once it has stopped,
    // so anything the late part of the load does to the header is included.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !window->ShowBodyTimer.isActive(); }, 10000));
    EXPECT_EQ(header->findChildren<QWidget *>(QStringLiteral("PriorPan")).size(), 1);
    EXPECT_EQ(header->PriorityRow()->findChildren<QLabel *>().size(), 1);
}

} // namespace
} // namespace messagewindowtest
