// Tags, categories and conversions of the selected messages on a real database: what is stored,
// what is stamped as changed and what goes to the server (read from the account's queued actions,
// held by workers that take nothing); the tag chips beside the preview's subject; messages made
// into to-dos through editors that store them at once.

#include "tests/modules/mail/mail_form_fixture.h"
#include "tests/common/screenshot.h"
#include "tests/mail/engine/scripted_worker.h"
#include "tests/ui/common/category_fixture.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "items/core/categories.h"
#include "items/core/tags.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/message_view.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_preview_pane.h"
#include "modules/mail/preview_header_panel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

using namespace mailviewtest;

const QString OldStamp = QStringLiteral("2020-01-02 03:04:05");

class MailTagsTest : public MailFormTest
{
protected:
    void SetUp() override
    {
        MailFormTest::SetUp();
        holdServerActions({idA});
        m_knownTags = TagTables().KnownTags;
        TagTables().KnownTags = {QStringLiteral("home"), QStringLiteral("travel"), QStringLiteral("work")};
        m_modules = ModuleEnabled;
        // msg1 carries "home" and category 0; every message of Work looks changed long ago.
        exec(QStringLiteral("update MessageView set Tags='home' where idMessage=:P0"), msg1);
        for (qint64 id : {msg1, msg2, msg3})
            exec(QStringLiteral("update MessageView set LastChanged='%1' where idMessage=:P0").arg(OldStamp),
                 id);
    }
    void TearDown() override
    {
        StopAllMailThreads();
        IMAPWorkerFactory = nullptr;
        TagTables().KnownTags = m_knownTags;
        ModuleEnabled = m_modules;
        MailModuleHooks().CreateToDoFromItem = nullptr;
        MailModuleHooks().CreateTaskFromItem = nullptr;
        MailModuleHooks().CreateNoteFromItem = nullptr;
        MailModuleHooks().EditTagProperties = nullptr;
        MailModuleHooks().ChooseTags = nullptr;
        MailModuleHooks().OpenTagExplorer = nullptr;
        MailFormTest::TearDown();
    }

    // The list read again from the database.
    bool reloaded()
    {
        const int before = loads;
        form->LoadMessages(true, QString(), false, false);
        return qrvltest::waitUntil(
            [&] { return loads > before && !form->Loading() && !form->FillRunning(); });
    }
    void exec(const QString &Sql, qint64 Id) { fresh->ExecWriteSQL(1, Sql, Id, false); }
    QString tagsOf(qint64 Id)
    {
        return fresh->ReadFieldAsUTF8String(
            QStringLiteral("select Tags from MessageView where idMessage=:P0"), Id);
    }
    bool stamped(qint64 Id)
    {
        return fresh
                   ->ReadFieldAsString(
                       QStringLiteral("select cast(LastChanged as varchar(30)) from MessageView "
                                      "where idMessage=:P0"),
                       Id)
                   .left(19) != OldStamp;
    }
    // Runs a command with the server reachable; the window's own folder syncs stay out of it.
    void online(const std::function<void()> &Command)
    {
        MailServices::OfflineMode = false;
        Command();
        MailServices::OfflineMode = true;
    }
    // The change-flags actions queued for account A as "message:flags", sorted, once Expected is
    // there (or the wait gave up).
    QStringList flagChanges(const QStringList &Expected)
    {
        QStringList seen;
        QStringList wanted = Expected;
        wanted.sort();
        qrvltest::waitUntil([&] {
            seen.clear();
            if (HasThreadManager(idA))
                for (const TIMAPActionData &a : QueuedAndTakenActions(
                         *AccountManager(*form->FolderView().Accounts().FindAccount(idA), false)))
                    if (a.Action == iaChangeFlags)
                        seen << QStringLiteral("%1:%2:%3").arg(a.Arg1, a.Arg2, a.Arg3);
            seen.sort();
            return seen == wanted;
        });
        return seen;
    }
    static QMenu *opened(QMenu *Menu)
    {
        emit Menu->aboutToShow();
        return Menu;
    }
    static QAction *entry(QMenu *Menu, const QString &Name)
    {
        for (QAction *a : Menu->actions())
            if (a->objectName() == Name || a->text() == Name)
                return a;
        return nullptr;
    }

    // Categories "Travel" (msg1) and "Home" (msg2); msg3 has none.
    std::pair<qint32, qint32> categorized()
    {
        const qint32 travel = StoreTestCategory(fresh.get(), QStringLiteral("Travel"), 0x3366CC);
        const qint32 home = StoreTestCategory(fresh.get(), QStringLiteral("Home"), 0x33AA55);
        exec(QStringLiteral("update MessageView set Category=%1 where idMessage=:P0").arg(travel), msg1);
        exec(QStringLiteral("update MessageView set Category=%1 where idMessage=:P0").arg(home), msg2);
        return {travel, home};
    }

private:
    QStringList m_knownTags;
    TModuleFlags m_modules{};
};

// A tag the message already has and a category it is already in: that message is neither stored
// (its change time stays) nor sent to the server; the other one is.
TEST_F(MailTagsTest, UnchangedTagsAndCategoriesQueueAndStampNothing)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    const QString flags2 = QStringLiteral("%1:home:-1").arg(msg2);

    struct Case
    {
        const char *Name;
        std::function<void()> Run;
    };
    const Case runs[] = {
        // The tag explorer's drop and the tag submenu's item take the same way to the server.
        {"explorer drop", [&] { form->AddTag(QStringLiteral("home")); }},
        {"tag menu item", [&] { entry(opened(form->TagsMenu()), QStringLiteral("home"))->trigger(); }},
    };
    for (const Case &run : runs) {
        SCOPED_TRACE(run.Name);
        exec(QStringLiteral("update MessageView set Tags=null, LastChanged='%1' where idMessage=:P0")
                 .arg(OldStamp),
             msg2);
        ASSERT_TRUE(reloaded());
        selectMessages({msg1, msg2}, msg1);
        online(run.Run);
        EXPECT_EQ(tagsOf(msg1), QStringLiteral("home"));
        EXPECT_EQ(tagsOf(msg2), QStringLiteral("home"));
        EXPECT_FALSE(stamped(msg1));
        EXPECT_TRUE(stamped(msg2));
        // The server is told once per changed message, with the whole flag list.
        const QStringList changes = flagChanges(QStringList(flags2));
        EXPECT_EQ(changes, QStringList(flags2));
        StopAllMailThreads();
    }

    const qint32 travel = StoreTestCategory(fresh.get(), QStringLiteral("Travel"), 0x3366CC);
    ASSERT_GT(travel, 0);
    exec(QStringLiteral("update MessageView set Category=%1, LastChanged='%2' where idMessage=:P0")
             .arg(travel)
             .arg(OldStamp),
         msg1);
    exec(QStringLiteral("update MessageView set LastChanged='%1' where idMessage=:P0").arg(OldStamp), msg2);
    ASSERT_TRUE(reloaded());
    selectMessages({msg1, msg2}, msg1);
    QAction *travelItem = entry(opened(form->CategoryMenu()), QStringLiteral("Travel"));
    ASSERT_NE(travelItem, nullptr);
    EXPECT_TRUE(travelItem->isChecked()) << "the focused message's category is marked";
    QMenu *categoryMenu = form->CategoryMenu();
    categoryMenu->popup(form->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return categoryMenu->isVisible(); }));
    qrvltest::saveScreenshot(categoryMenu, QStringLiteral("mail_category_menu"));
    categoryMenu->hide();
    travelItem = entry(categoryMenu, QStringLiteral("Travel"));
    travelItem->trigger();
    const QString categoryOf = QStringLiteral("select Category from MessageView where idMessage=:P0");
    EXPECT_EQ(readInt(categoryOf, msg1), travel);
    EXPECT_EQ(readInt(categoryOf, msg2), travel);
    EXPECT_FALSE(stamped(msg1));
    EXPECT_TRUE(stamped(msg2));
    // The list learns the new category from the refresh.
    EXPECT_TRUE(
        qrvltest::waitUntil([&] { return listed(msg2) && listed(msg2)->Category().idCategory() == travel; }));
}

// Three messages made into to-dos by an editor that stores them: each once, silently, titled with
// a link to its message and its subject as text; one count message for all. One message alone
// leaves its editor open and says nothing. Without any editor the submenu is not offered.
TEST_F(MailTagsTest, ThreeConversionsWithoutEditorsGiveOneCountMessage)
{
    exec(QStringLiteral("update MessageView set Subject='a < b & c' where idMessage=:P0"), msg2);
    ModuleEnabled[1] = ModuleEnabled[2] = ModuleEnabled[3] = true;
    open();
    ASSERT_TRUE(focusFolder(work));
    selectMessages({msg1, msg2, msg3}, msg1);
    QAction *convert = entry(opened(form->MessagesPM()), QStringLiteral("ConvertToSMI"));
    ASSERT_NE(convert, nullptr);
    EXPECT_FALSE(convert->isVisible()) << "no editor takes the items";

    struct Made
    {
        QString Title, Text;
        qint64 Source;
        bool Silent;
    };
    std::vector<Made> made;
    MailModuleHooks().CreateToDoFromItem = [&](TDB &, const QString &Title, const QString &Text,
                                               TAttachmentList *, TQRVLItem *Source, bool Silent) {
        made.push_back({Title, Text, Source ? Source->idItem() : 0, Silent});
    };
    QStringList boxes;
    form->ShowInfoBox = [&](const QString &Text) { boxes << Text; };
    convert = entry(opened(form->MessagesPM()), QStringLiteral("ConvertToSMI"));
    ASSERT_TRUE(convert->isVisible());
    QMenu *targets = opened(convert->menu());
    EXPECT_FALSE(entry(targets, QStringLiteral("ConvertToAppointment"))->isVisible());
    EXPECT_FALSE(entry(targets, QStringLiteral("ConvertToNote"))->isVisible());
    targets->popup(form->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return targets->isVisible(); }));
    qrvltest::saveScreenshot(targets, QStringLiteral("mail_convert_to_menu"));
    targets->hide();
    entry(targets, QStringLiteral("ConvertToTask"))->trigger();

    ASSERT_EQ(made.size(), 3u);
    std::vector<qint64> sources;
    for (const Made &m : made) {
        sources.push_back(m.Source);
        EXPECT_TRUE(m.Silent);
        EXPECT_TRUE(m.Title.startsWith(QStringLiteral("<a href=\""))) << m.Title.toStdString();
    }
    EXPECT_EQ(sources, (std::vector<qint64>{msg1, msg2, msg3}));
    EXPECT_TRUE(made[1].Title.endsWith(QStringLiteral("\">a &lt; b &amp; c</a>")))
        << made[1].Title.toStdString();
    EXPECT_EQ(made[1].Title.count(u'<'), 2) << "the subject stays text in the title";
    EXPECT_TRUE(made[0].Text.contains(QStringLiteral("The body of the message first")))
        << made[0].Text.toStdString();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0],
              LangText(1972) + u'\n' + LangText(1973) + QStringLiteral(" 3 ") + LangTextPart(1057, 1));

    made.clear();
    boxes.clear();
    selectMessages({msg3}, msg3);
    entry(opened(form->ConvertToMenu()), QStringLiteral("ConvertToTask"))->trigger();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_FALSE(made[0].Silent);
    EXPECT_TRUE(boxes.isEmpty());
}

// The user tags a message through the list's context menu: a right click on its row, Tags, then
// the tag. The stored tags, the server's flag change and the chips beside the subject follow; the
// chip's remove button takes the tag off again.
TEST_F(MailTagsTest, TaggingThroughTheMenusStoresQueuesAndShowsChips)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    const QModelIndex row = form->MessageModel->indexOf(listed(msg3));
    const QRect cell = form->MessagesVT->visualRect(row);
    QTest::mouseClick(form->MessagesVT->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(form->FocusedMessage(), listed(msg3));

    QMenu *menu = form->MessagesPM();
    bool tagged = false;
    QMenu *tagsMenu = nullptr;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!popup || !popup->isVisible() || tagged)
            return;
        if (popup == menu) {
            QAction *tags = entry(menu, QStringLiteral("TagsMI"));
            if (tags && tags->menu() && !tags->menu()->isVisible())
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(tags).center());
        } else if (QAction *work = entry(popup, QStringLiteral("work"))) {
            tagsMenu = popup;
            qrvltest::saveScreenshot(popup, QStringLiteral("mail_tags_menu"));
            tagged = true;
            QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(work).center());
        }
    });
    poll.start();
    online([&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(),
                                form->MessagesVT->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(form->MessagesVT->viewport(), &event);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return tagged && !QApplication::activePopupWidget(); }));
    });
    poll.stop();
    ASSERT_NE(tagsMenu, nullptr);
    EXPECT_EQ(tagsOf(msg3), QStringLiteral("work"));
    // A read message: its "\\Seen" goes along with the tag.
    const QString added = QStringLiteral("%1:\\Seen work:-1").arg(msg3);
    EXPECT_EQ(flagChanges({added}), QStringList(added));
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return form->FocusedMessage() && form->FocusedMessage()->idItem() == msg3; }));

    // The chips: the new tag beside the subject.
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return form->TagsPnl->isVisible() && form->TagsPnl->ChipCount() == 1; }));
    EXPECT_EQ(form->TagsPnl->Tags(), QStringList(QStringLiteral("work")));
    EXPECT_GE(form->TagsPnl->x() + form->TagsPnl->width(), form->SubjectPan->width() - 1);
    EXPECT_EQ(form->TagsPnl->Chip(0)->text(), QStringLiteral("work"));
    EXPECT_FALSE(form->TagsPnl->AddButton()->isEnabled()) << "no tag picker is there";

    online([&] { QTest::mouseClick(form->TagsPnl->RemoveButton(0), Qt::LeftButton); });
    EXPECT_EQ(tagsOf(msg3), QString());
    const QString removed = QStringLiteral("%1:\\Seen:-1").arg(msg3);
    EXPECT_EQ(flagChanges({added, removed}), (QStringList{added, removed}));
    EXPECT_TRUE(qrvltest::waitUntil([&] { return form->TagsPnl->ChipCount() == 0; }));

    // The add button opens the tag picker on the message; its list is stored and sent.
    MailModuleHooks().ChooseTags = [](QWidget *, QPoint, QString &Tags) {
        Tags = QStringLiteral("home,travel");
        return true;
    };
    form->UpdateTagChips();
    ASSERT_TRUE(form->TagsPnl->AddButton()->isEnabled());
    online([&] { QTest::mouseClick(form->TagsPnl->AddButton(), Qt::LeftButton); });
    EXPECT_EQ(tagsOf(msg3), QStringLiteral("home,travel"));
    const QString picked = QStringLiteral("%1:\\Seen home travel:-1").arg(msg3);
    QStringList all{added, removed, picked};
    all.sort();
    EXPECT_EQ(flagChanges(all), all);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return form->TagsPnl->ChipCount() == 2; }));
    // The picker's list unchanged: nothing more goes to the server.
    online([&] { QTest::mouseClick(form->TagsPnl->AddButton(), Qt::LeftButton); });
    EXPECT_EQ(flagChanges(all), all);
}

// The header with chips for a message of three tags, one long and one coloured; with little room the
// chips narrow and the subject keeps its room.
TEST_F(MailTagsTest, TagChipsBesideTheSubject)
{
    exec(QStringLiteral("update MessageView set Tags='home,a rather long tag name here,work', "
                        "Subject='Quarterly plans for the team' where idMessage=:P0"),
         msg1);
    open();
    ASSERT_TRUE(focusFolder(work));
    selectMessages({msg1}, msg1);
    form->MessagesVT->setCurrentIndex(form->MessageModel->indexOf(listed(msg1)));
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return form->PreviewPane->ShownMessageId() == msg1 && form->TagsPnl->ChipCount() == 3; }));
    EXPECT_EQ(form->TagsPnl->Chip(1)->toolTip(), QStringLiteral("a rather long tag name here"));
    const int wide = form->TagsPnl->width();
    EXPECT_LE(wide, form->MessagePan->width() / 3 + 1);
    qrvltest::saveScreenshot(form->PreviewPane, QStringLiteral("mail_preview_tag_chips"));
    // A chip opens the tag explorer with the message's tags and the clicked one.
    QStringList explored;
    MailModuleHooks().OpenTagExplorer = [&](const QString &Tags, const QString &Tag) {
        explored << Tags << Tag;
    };
    QTest::mouseClick(form->TagsPnl->Chip(2), Qt::LeftButton, {},
                      QPoint(4, form->TagsPnl->Chip(2)->height() / 2));
    EXPECT_EQ(explored,
              (QStringList{QStringLiteral("home,a rather long tag name here,work"), QStringLiteral("work")}));

    form->resize(560, 640);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->TagsPnl->width() < wide; }));
    EXPECT_LE(form->TagsPnl->x() + form->TagsPnl->width(), form->SubjectPan->width());
    qrvltest::saveScreenshot(form->PreviewPane, QStringLiteral("mail_preview_tag_chips_narrow"));
}

} // namespace

namespace {

// The View menu's category filter: with every category shown, unchecking one shows the others,
// messages without a category included; checking it again shows it too.
TEST_F(MailTagsTest, CategoryFilterOfTheViewMenu)
{
    const auto [travel, home] = categorized();
    open();
    ASSERT_TRUE(focusFolder(work));
    QMenu *filter = form->ViewMenu()->findChild<QMenu *>(QStringLiteral("ShowCatTBXMI"));
    ASSERT_NE(filter, nullptr);
    const QStringList all{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
    EXPECT_EQ(listedSubjects(), all);

    // The fresh database brings categories of its own: those stay shown throughout.
    const QString t = QString::number(travel), h = QString::number(home), none = QStringLiteral("0");
    struct Step
    {
        const char *Category;
        QStringList Shown, Hidden;
        QStringList Listed;
    };
    const Step steps[] = {
        {"Travel", {none, h}, {t}, {QStringLiteral("second"), QStringLiteral("third")}},
        {"Home", {none}, {t, h}, {QStringLiteral("third")}},
        {"Travel", {none, t}, {h}, {QStringLiteral("first"), QStringLiteral("third")}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.Category);
        QAction *item = entry(opened(filter), QString::fromUtf8(step.Category));
        ASSERT_NE(item, nullptr);
        const int before = loads;
        item->trigger();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return loads > before && !form->FillRunning(); }));
        const QStringList shown = form->MessageView().ShowCategories();
        for (const QString &id : step.Shown)
            EXPECT_TRUE(shown.contains(id)) << id.toStdString();
        for (const QString &id : step.Hidden)
            EXPECT_FALSE(shown.contains(id)) << id.toStdString();
        EXPECT_EQ(listedSubjects(), step.Listed);
    }
    filter->popup(form->mapToGlobal(QPoint(40, 40)));
    emit filter->aboutToShow();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return filter->isVisible(); }));
    qrvltest::saveScreenshot(filter, QStringLiteral("mail_category_filter_menu"));
    filter->hide();
}

// Delete conversation on a parent with two replies takes all three into Deleted Items; the
// command is offered only while replies stand under their parents.
TEST_F(MailTagsTest, DeleteConversationTakesTheParentAndItsReplies)
{
    Settings::Mail.Threads = -1;
    Settings::Mail.View = 0;
    TMessageList list(fresh.get());
    const auto add = [&](const QByteArray &Id, const QByteArray &InReplyTo) {
        TMessage *message = list.AddNew();
        QByteArray source = "From: Ann <ann@example.org>\r\nTo: me@example.org\r\nSubject: About " + Id +
                            "\r\nMessage-ID: <" + Id + ">\r\n";
        if (!InReplyTo.isEmpty())
            source += "In-Reply-To: <" + InReplyTo + ">\r\n";
        message->SetSourceText(source + "\r\nText\r\n");
        message->SetidAccount(idA);
        message->SetidFolder(qint32(work));
        message->SetStatus(msNew);
        return message;
    };
    TMessage *parent = add("p@x", {});
    TMessage *reply1 = add("r1@x", "p@x");
    TMessage *reply2 = add("r2@x", "p@x");
    list.Store(false);
    open();
    ASSERT_TRUE(focusFolder(work));
    ASSERT_TRUE(form->ThreadsShown());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return listed(parent->idItem()) != nullptr; }));
    form->MessagesVT->setFocus();
    // Selected through the selection model: the view's own setCurrentIndex selects by the keyboard
    // modifiers the application last saw, which an earlier test's keys may have left behind.
    selectMessages({parent->idItem()}, parent->idItem());
    ASSERT_EQ(form->MessageModel->rowCount(form->MessagesVT->currentIndex().siblingAtColumn(0)), 2);
    QAction *item = entry(opened(form->MessagesPM()), QStringLiteral("DeleteConversationMI"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(item->isEnabled());

    QTest::keyClick(form->MessagesVT, Qt::Key_Delete, Qt::ControlModifier);
    const QString folderOf = QStringLiteral("select idFolder from MessageView where idMessage=:P0");
    for (qint64 id : {parent->idItem(), reply1->idItem(), reply2->idItem()})
        EXPECT_TRUE(qrvltest::waitUntil([&] { return readInt(folderOf, id) == trashA; })) << id;
    EXPECT_EQ(readInt(folderOf, msg1), work);

    form->ThreadsBtnClick(); // off, from the oldest message on top
    ASSERT_FALSE(form->ThreadsShown());
    item = entry(opened(form->MessagesPM()), QStringLiteral("DeleteConversationMI"));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isVisible());
}

} // namespace

namespace {

// The fixed entries of the Tags submenu on two selected messages (msg1 "home", msg2 none), with
// the tag windows answered by the test: a new tag joins both, the picker's list (started from the
// focused message's tags) replaces both lists, Remove all empties them. Without the windows the
// first two entries are disabled.
TEST_F(MailTagsTest, TheTagsSubmenusOwnEntriesActOnTheWholeSelection)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    selectMessages({msg1, msg2}, msg1);
    QMenu *tags = opened(form->TagsMenu());
    EXPECT_FALSE(entry(tags, QStringLiteral("TagsAddMI"))->isEnabled());
    EXPECT_FALSE(entry(tags, QStringLiteral("TagsEditMI"))->isEnabled());
    EXPECT_TRUE(entry(tags, QStringLiteral("TagsRemoveAllMI"))->isEnabled());

    QString pickerStart;
    MailModuleHooks().EditTagProperties = [](QWidget *, QString &Name) {
        Name = QStringLiteral("urgent");
        return true;
    };
    MailModuleHooks().ChooseTags = [&](QWidget *, QPoint, QString &Tags) {
        pickerStart = Tags;
        Tags = QStringLiteral("travel,work");
        return true;
    };
    struct Case
    {
        const char *Entry;
        const char *Tags1, *Tags2;
    };
    const Case cases[] = {
        {"TagsAddMI", "home,urgent", "urgent"},
        {"TagsEditMI", "travel,work", "travel,work"},
        {"TagsRemoveAllMI", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Entry);
        ASSERT_TRUE(reloaded());
        selectMessages({msg1, msg2}, msg1);
        QAction *item = entry(opened(form->TagsMenu()), QString::fromUtf8(c.Entry));
        ASSERT_TRUE(item->isEnabled());
        online([&] { item->trigger(); });
        EXPECT_EQ(tagsOf(msg1), QString::fromUtf8(c.Tags1));
        EXPECT_EQ(tagsOf(msg2), QString::fromUtf8(c.Tags2));
    }
    EXPECT_EQ(pickerStart, QStringLiteral("home,urgent"))
        << "the picker starts from the focused message's tags";
}

} // namespace

namespace {

// Edit categories from the Category submenu: the dialog starts from the focused message's
// category with the selection's categories (distinct, sorted, none left out), and its choice goes
// to every selected message. Cancelled, nothing changes.
TEST_F(MailTagsTest, EditCategoriesStartsFromTheSelectionAndSetsTheChoice)
{
    // Plain names, not a structured binding: the dialog's stand-in captures them.
    const std::pair<qint32, qint32> categories = categorized();
    const qint32 travel = categories.first;
    const qint32 home = categories.second;
    open();
    ASSERT_TRUE(focusFolder(work));
    selectMessages({msg1, msg2, msg3}, msg1);
    qint32 started = -1;
    QString offered;
    bool ok = false;
    form->AskCategory = [&](qint32 &idCategory, const QString &SelectedIds) {
        started = idCategory;
        offered = SelectedIds;
        idCategory = home;
        return ok;
    };
    const QString categoryOf = QStringLiteral("select Category from MessageView where idMessage=:P0");
    QMenu *menu = opened(form->CategoryMenu());
    entry(menu, LangText(3203))->trigger();
    EXPECT_EQ(started, travel);
    const QString expected = QStringLiteral("%1,%2").arg(std::min(travel, home)).arg(std::max(travel, home));
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(readInt(categoryOf, msg1), travel) << "cancelled";

    ok = true;
    selectMessages({msg1, msg2, msg3}, msg1);
    entry(opened(form->CategoryMenu()), LangText(3203))->trigger();
    for (qint64 id : {msg1, msg2, msg3})
        EXPECT_EQ(readInt(categoryOf, id), home) << id;
}

} // namespace
