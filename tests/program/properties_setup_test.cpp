// The item properties box as start-up installs it, in the main window on a real database: a
// contact's last mails are the newest messages from and to any of its addresses, and Preview on
// the history page opens the earlier version in the editor of the item's kind.

#include "tests/ui/main/main_form_fixture.h"

#include "program/properties_setup.h"

#include "app/core/language.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/database_params.h"
#include "items/modules/contact_field_ids.h"
#include "items/modules/contacts.h"
#include "items/modules/event_list.h"
#include "items/modules/notes.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/message_list.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/items/core/bookkeeping_rows.h"
#include "tests/ui/common/modal_helper.h"
#include "ui/common/properties_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using bookkeeping::exec;

// Keeps two pieces of program-wide state in step with the test's life: a module switch and the
// properties box's hooks. Each test starts on an open database with the window shown, and the mail
// account is made only if a test stores a message.
class PropertiesSetupTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        InstallPropertiesServices();
        // The switch is global, so its old value is kept before it is forced on; without that,
        // later tests in the same process would inherit this setting.
        mailEnabled = ModuleEnabled[5];
        ModuleEnabled[5] = true;
        form->resize(900, 600);
        form->show();
        ASSERT_TRUE(form->DBOpen(file, true, 0));
    }
    void TearDown() override
    {
        ModuleEnabled[5] = mailEnabled;
        MainFormTest::TearDown();
        // Emptied only after the base tear-down has run, so the hooks are still installed for
        // anything the window does on its way out.
        PropertiesDialogHooks() = {};
    }
    TDB &db() { return form->Database(); }
    // Made on first use and then reused, so that all messages of a test share one account. Account
    // and folders are both stored before the reference is handed out, because storeMessage reads
    // the account's id and its folder ids. The list owns the account, so the reference lasts as
    // long as the fixture.
    TMailAccount &account()
    {
        if (!accounts) {
            accounts = std::make_unique<TMailAccountList>(&db());
            TMailAccount *a = accounts->AddNew();
            a->SetName(QStringLiteral("Home"));
            a->CreateDefaultFolders();
            a->Store(false);
            a->StoreFolders(false);
        }
        return *accounts->Get(0);
    }
    qint64 storeMessage(int FolderType, const QByteArray &From, const QByteArray &To, TDateTime When)
    {
        TMessageList messages(&db());
        TMessage *m = messages.AddNew();
        m->SetidFolder(account().GetSpecialFolders(FolderType));
        m->SetidAccount(account().idAccount());
        // The Date header is the same in each message and can't tell them apart. The order the
        // test relies on comes from When, which is set after the source text as both the received
        // and the sent time.
        m->SetSourceText("From: " + From + "\r\nTo: " + To +
                         "\r\nSubject: s\r\nDate: Mon, 3 Feb 2025 10:00:00 +0000\r\n\r\nbody\r\n");
        m->SetReceived(When);
        m->SetSent(When);
        messages.Store(false);
        // Read after the store, and returned as a number because the list and its message end with
        // this call.
        return m->idItem();
    }
    bool mailEnabled = true;
    std::unique_ptr<TMailAccountList> accounts;
};

// A TDateTime counts in days, so an hour is a 24th: 48 * Hour is two days.
constexpr double Hour = 1.0 / 24;

// The link label's target and its text, as the box shows them.
QString linkTarget(const QLabel *Link)
{
    const QString text = Link->text();
    // A missing href gives -1 + 6 = 5, while a match at the very start gives 6, so anything below
    // 6 means no link. In <a href="42"> the match is at 3, from is 9, the closing quote is at 11,
    // and the two characters between them are the target.
    const qsizetype from = text.indexOf(QLatin1String("href=\"")) + 6;
    return from < 6 ? QString() : text.mid(from, text.indexOf(u'"', from) - from);
}

} // namespace

// Two addresses of one contact, mail from and to each: the box links the newest received and the
// newest written message over all of them; another person's mail does not count.
TEST_F(PropertiesSetupTest, AContactsLastMailsAreTheNewestFromAndToAnyOfItsAddresses)
{
    // Noon on 1 March 2025; the half is half a day.
    const TDateTime t = qrvl::DateToDateTime(QDate(2025, 3, 1)) + 0.5;
    storeMessage(mftInbox, "Ann <ann@example.org>", "me@example.org", t - 48 * Hour);
    const qint64 newestFrom = storeMessage(mftInbox, "ann.lee@work.example", "me@example.org", t - 5 * Hour);
    // Later than all of Ann's mail, so a lookup that ignored the sender would pick this one and
    // fail.
    storeMessage(mftInbox, "Bert <bert@example.org>", "me@example.org", t);
    // The address is in capitals here and in small letters on the contact, so the match must
    // ignore case.
    const qint64 newestTo =
        storeMessage(mftSentItems, "me@example.org", "Ann <ANN@example.org>", t - 2 * Hour);
    // Stored after the newest written message but 28 hours older, so picking the highest id
    // instead of the latest time would fail.
    storeMessage(mftSentItems, "me@example.org", "ann.lee@work.example", t - 30 * Hour);

    TContactList contacts(&db(), false, false, false);
    TContact *ann = contacts.AddNew();
    ann->SetFieldByID(ContactField::FirstName, QStringLiteral("Ann"));
    ann->SetFieldByID(ContactField::EMail, QStringLiteral("ann@example.org"));
    ann->SetFieldByID(ContactField::BusinessEMail, QStringLiteral("ann.lee@work.example"));
    ann->Store(false);

    QString received, sent, receivedText;
    bool receivedShown = false, sentShown = false;
    // Armed before the box opens, because ShowItemProperties returns only once the box is closed.
    // Visibility is read inside, while the box is still on screen.
    qrvltest::onNextModal<TPropertiesDialog>([&](TPropertiesDialog *d) {
        receivedShown = d->RecDateLB->isVisible();
        sentShown = d->SentDateLB->isVisible();
        received = linkTarget(d->RecDateLB);
        sent = linkTarget(d->SentDateLB);
        receivedText = d->RecDateLB->text();
        qrvltest::saveScreenshot(d, QStringLiteral("properties_contact_last_mails"));
        d->OKBtn->click();
    });
    ShowItemProperties(form.get(), ann);
    EXPECT_TRUE(receivedShown);
    EXPECT_TRUE(sentShown);
    EXPECT_EQ(received, QString::number(newestFrom)) << "the newest message from either address";
    EXPECT_EQ(sent, QString::number(newestTo)) << "the newest message to either address";
    // The label holds HTML, so the expected date is escaped the same way before the search.
    EXPECT_TRUE(receivedText.contains(PropertiesDateTimeText(t - 5 * Hour).toHtmlEscaped()))
        << receivedText.toStdString();

    // A contact nobody wrote to or heard from shows no mail rows.
    TContact *stranger = contacts.AddNew();
    stranger->SetFieldByID(ContactField::FirstName, QStringLiteral("Carl"));
    stranger->SetFieldByID(ContactField::EMail, QStringLiteral("carl@example.org"));
    stranger->Store(false);
    // Starts true, so the test also fails if the box never opens and the handler never runs.
    bool anyShown = true;
    qrvltest::onNextModal<TPropertiesDialog>([&](TPropertiesDialog *d) {
        anyShown = d->RecDateLB->isVisible() || d->SentDateLB->isVisible() || d->Label3->isVisible();
        d->OKBtn->click();
    });
    ShowItemProperties(form.get(), stranger);
    EXPECT_FALSE(anyShown);
}

// Each kind with an editor: the item is stored, then renamed, and Preview on the history page opens
// the version before the rename, read-only, in that kind's modal editor; the item stays as it is.
TEST_F(PropertiesSetupTest, PreviewOpensTheEarlierVersionInTheEditorOfItsKind)
{
    // Stored ahead of the cases because the to-do needs an existing list's id.
    const qint32 toDoList = [&] {
        TToDoListInfoList lists(&db());
        TTreeInfo *list = lists.AddNew();
        list->SetName(QStringLiteral("Errands"));
        list->SetidAccount(1);
        list->Store(false);
        return qint32(list->idTree());
    }();
    const struct
    {
        const char *Name;
        // Stores the item as Old, renames it to New; its id.
        std::function<qint64(TDB &, const QString &Old, const QString &New)> Make;
        std::function<std::unique_ptr<TQRVLItemList>(TDB &)> List;
    } cases[] = {
        {"contact",
         [](TDB &DB, const QString &Old, const QString &New) {
             const qint64 id = bookkeeping::contact(DB, Old);
             // Contact, note and event are renamed by SQL through their edit views; the group and
             // the to-do by a second Store of the same object.
             exec(DB, QStringLiteral("update ContactEditView set Subject=:P0 where idContact=:P1"),
                  {New, id});
             return id;
         },
         [](TDB &DB) { return std::make_unique<TContactList>(&DB, false, false, false); }},
        {"contact group",
         [](TDB &DB, const QString &Old, const QString &New) {
             // The first flag is true here and false for plain contacts; List below must pass the
             // same one to load the group again.
             TContactList groups(&DB, true, false, false);
             TContact *group = groups.AddNew();
             group->SetFieldByID(ContactField::GroupName, Old);
             group->Store(false);
             group->SetFieldByID(ContactField::GroupName, New);
             group->Store(false);
             return group->idItem();
         },
         [](TDB &DB) { return std::make_unique<TContactList>(&DB, true, false, false); }},
        {"note",
         [](TDB &DB, const QString &Old, const QString &New) {
             const qint64 id = bookkeeping::note(DB, Old);
             exec(DB, QStringLiteral("update NoteEditView set Title=:P0 where idNote=:P1"), {New, id});
             return id;
         },
         [](TDB &DB) { return std::make_unique<TNoteList>(&DB, false); }},
        {"event",
         [](TDB &DB, const QString &Old, const QString &New) {
             const qint64 id = bookkeeping::event(DB, bookkeeping::calendar(DB), Old);
             exec(DB, QStringLiteral("update TaskEditView set Title=:P0 where idTask=:P1"), {New, id});
             return id;
         },
         [](TDB &DB) { return std::make_unique<TTaskList>(&DB, false); }},
        {"to-do",
         [toDoList](TDB &DB, const QString &Old, const QString &New) {
             TToDoList list(&DB, false);
             TToDo *toDo = list.AddNew();
             toDo->SetTitle(Old);
             toDo->SetidList(toDoList);
             toDo->Store(false);
             toDo->SetTitle(New);
             toDo->Store(false);
             return toDo->idItem();
         },
         [](TDB &DB) { return std::make_unique<TToDoList>(&DB, false); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString oldName = QStringLiteral("Old %1").arg(QLatin1String(c.Name));
        const QString newName = QStringLiteral("New %1").arg(QLatin1String(c.Name));
        const qint64 id = c.Make(db(), oldName, newName);
        std::unique_ptr<TQRVLItemList> list = c.List(db());
        list->Load(QString::number(id));
        ASSERT_EQ(list->Count(), 1);

        QString editorTitle;
        bool versionListed = false;
        qrvltest::onNextModal<TPropertiesDialog>([&](TPropertiesDialog *d) {
            d->PageControl1->setCurrentWidget(d->HistoryTS);
            QAbstractItemModel *model = d->HistoryVT->model();
            for (int row = 0; row < model->rowCount(); ++row)
                if (model->index(row, 0).data().toString().contains(oldName)) {
                    d->HistoryVT->setCurrentIndex(model->index(row, 0));
                    versionListed = true;
                }
            // Without the old version there is nothing to preview. The box is closed all the same,
            // so that ShowItemProperties returns and the assertion after it can report the
            // failure.
            if (!versionListed) {
                d->OKBtn->click();
                return;
            }
            // The editor comes up modal over the box; it is read and closed from the event loop.
            QPointer<TPropertiesDialog> box = d;
            // The click on Preview doesn't return while the editor is open, so the timer must
            // already be running to read and close it.
            auto *poll = new QTimer(d);
            QObject::connect(poll, &QTimer::timeout, d, [&, poll, box] {
                QWidget *editor = QApplication::activeModalWidget();
                // Until the editor is up, the active modal widget is still the box itself; such
                // ticks are passed over.
                if (!editor || editor == box || !editor->isVisible())
                    return;
                // Stopped before the close, so no later tick can act on an editor that is already
                // closing.
                poll->stop();
                editorTitle = editor->windowTitle();
                editor->close();
            });
            poll->start(5);
            d->PreviewBtn->click();
            // Still running if Preview opened no editor; the title then stays empty and the check
            // below fails.
            poll->stop();
            d->OKBtn->click();
        });
        ShowItemProperties(form.get(), list->Get(0));
        ASSERT_TRUE(versionListed) << "the history page lists the version before the rename";
        EXPECT_TRUE(editorTitle.contains(oldName)) << "the editor shows: " << editorTitle.toStdString();
        // Loaded into a new list, so the name comes from the database and not from the object the
        // box was given.
        std::unique_ptr<TQRVLItemList> stored = c.List(db());
        stored->Load(QString::number(id));
        ASSERT_EQ(stored->Count(), 1);
        EXPECT_EQ(stored->Get(0)->Subject(), newName) << "a preview changes nothing";
    }
}
