// File > Password on a database holding one item of every kind, each edited once so that the
// history tables keep its first texts: afterwards the file's bytes, read with plain file reads,
// give away none of the typed texts, as UTF-8 or as UTF-16LE; likewise after a change of cipher and
// after the password was removed and set again.

#include "tests/ui/main/main_form_fixture.h"

#include "app/core/ansi.h"
#include "db/column_cipher.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/core/links.h"
#include "items/core/tags.h"
#include "items/core/templates.h"
#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/mime/raw_byte_strings.h"
#include "tests/common/file_bytes.h"
#include "tests/ui/common/modal_helper.h"
#include "ui/main/new_pass_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using qrvltest::onNextModal;
using qrvltest::textsInFile;

namespace {

// Every text typed into an item, the first version and the edited one. None repeats a character
// three times in a row: the engine stores such a run in a short form, which would split the text.
const QStringList Typed = {
    "Wren note title 7301",
    "Wren page name 7302",
    "Wren page text 7303",
    "Wren note edited 7304",
    "Wren page edited 7305",
    "Lark7311",
    "Lark job title 7312",
    "Lark street 7313",
    "Lark contact note 7314",
    "Lark job edited 7315",
    "Finch group 7321",
    "Finch group note 7322",
    "Finch group edited 7323",
    "Swift event 7331",
    "Swift event text 7332",
    "Swift place 7336",
    "Swift event edited 7334",
    "Robin todo 7341",
    "Robin todo text 7342",
    "Robin todo edited 7343",
    "Crane group 7351",
    "Crane group edited 7352",
    "Ibis entry 7361",
    "ibis.user.7362",
    "Ibis-Secret-7363",
    "https://ibis7364.example/",
    "Ibis notes 7365",
    "Ibis-Secret-edited-7366",
    "Tern message 7371",
    "tern7372@example.org",
    "wren-attachment-7381.txt",
    "Wren attachment content 7382",
    "Heron template 7391",
    "Heron template text 7392",
    "Egret7393",
    "https://plover7394.example/",
    "Dunlin category 7395",
};

// The message source: its body goes compressed into its blobs, so it is read back, not searched.
const QByteArray MessageSource = "From: Tern <tern7372@example.org>\r\n"
                                 "To: me@example.org\r\n"
                                 "Subject: Tern message 7371\r\n"
                                 "Date: Mon, 2 Mar 2026 10:00:00 +0000\r\n"
                                 "Content-Type: text/plain; charset=us-ascii\r\n\r\n"
                                 "Tern body 7373\r\n";

void createEveryKind(TDB &Db)
{
    TCategoryList categories(&Db);
    TCategory *category = categories.AddNew();
    category->SetName("Dunlin category 7395");
    categories.Store(false);

    TNoteList notes(&Db);
    TNote *note = notes.AddNew();
    note->SetTitle("Wren note title 7301");
    note->SetTags("Egret7393");
    TNoteTab *page = note->Tabs().AddNew();
    page->SetName("Wren page name 7302");
    page->SetText("Wren page text 7303");
    TAttachment *attachment = note->Attachments().AddNew();
    attachment->SetFileName("wren-attachment-7381.txt");
    attachment->SetData("Wren attachment content 7382");
    note->Links().AddNew()->SetLink("https://plover7394.example/");
    notes.Store(false);

    TContactList contacts(&Db, false, false, false);
    TContact *contact = contacts.AddNew();
    contact->SetFieldByID(1, "Lark7311");
    contact->SetFieldByID(22, "Lark job title 7312");
    contact->SetFieldByID(6, "Lark street 7313");
    contact->SetFieldByID(99, "Lark contact note 7314");
    contacts.Store(false);
    TContactList groups(&Db, true, false, false);
    TContact *group = groups.AddNew();
    group->SetFieldByID(80, "Finch group 7321");
    group->SetFieldByID(99, "Finch group note 7322");
    groups.Store(false);

    TTaskList events(&Db, false);
    TTask *event = events.AddNew();
    event->SetStartTime(46000.5);
    event->SetEndTime(46000.6);
    event->SetTitle("Swift event 7331");
    event->SetText("Swift event text 7332");
    event->SetLocation("Swift place 7336");
    events.Store(false);

    TToDoList todos(&Db, false);
    TToDo *todo = todos.AddNew();
    todo->SetTitle("Robin todo 7341");
    todo->SetText("Robin todo text 7342");
    todos.Store(false);

    TPassGroupList passGroups(&Db, false);
    TPassGroup *passGroup = passGroups.AddNew();
    passGroup->SetTitle("Crane group 7351");
    passGroups.Store(false);
    TPassEntryList entries(&Db, false);
    TPassEntry *entry = entries.AddNew();
    entry->SetidParent(passGroup->idItem());
    entry->SetFieldByID(801, "Ibis entry 7361");
    entry->SetFieldByID(802, "ibis.user.7362");
    entry->SetFieldByID(803, "Ibis-Secret-7363");
    entry->SetFieldByID(805, "https://ibis7364.example/");
    entry->SetFieldByID(899, "Ibis notes 7365");
    entries.Store(false);

    TTemplateList templates(&Db);
    TTemplate *pattern = templates.AddNew();
    pattern->SetName("Heron template 7391");
    pattern->SetText({"Heron template text 7392"});
    templates.Store(false);

    Db.ExecSQLStrings(
        1,
        "insert into MailAccountView (idAccount,Name,InboxFolder,SentFolder,DelFolder) values "
        "(101,'A',10,11,12);"
        "insert into MailFolderView (idFolder,idParent,idAccount,Name) values (10,0,101,'Inbox');",
        false, false);
    TMessageList messages(&Db);
    TMessage *message = messages.AddNew();
    message->SetidFolder(10);
    message->SetidAccount(101);
    message->SetSourceText(MessageSource);
    messages.Store(false);
    AssignTagColor(Db, "Egret7393", 0x3366CC);

    // One edit each: the history keeps the first texts.
    note->SetTitle("Wren note edited 7304");
    page->SetText("Wren page edited 7305");
    notes.Store(false);
    contact->SetFieldByID(22, "Lark job edited 7315");
    contacts.Store(false);
    group->SetFieldByID(80, "Finch group edited 7323");
    groups.Store(false);
    event->SetTitle("Swift event edited 7334");
    events.Store(false);
    todo->SetTitle("Robin todo edited 7343");
    todos.Store(false);
    passGroup->SetTitle("Crane group edited 7352");
    passGroups.Store(false);
    entry->SetFieldByID(803, "Ibis-Secret-edited-7366");
    entries.Store(false);
}

// File > Password through the dialog: Password typed twice, the cipher chosen.
void setPassword(TMainForm &Form, const QString &Password, int Cipher)
{
    onNextModal<TNewPassDialog>([&](TNewPassDialog *d) {
        d->ClearBtn->click();
        QTest::keyClicks(d->PasswordEd, Password);
        QTest::keyClicks(d->ConfirmPassEd, Password);
        d->EncryptCB->setCurrentIndex(d->EncryptCB->findData(Cipher));
        ASSERT_GE(d->EncryptCB->currentIndex(), 0);
        d->OKBtn->click();
    });
    Form.Action("FilePassword")->trigger();
}

} // namespace

TEST_F(MainFormTest, APasswordLeavesNoTypedTextReadableInTheFile)
{
    {
        auto raw = dbtest::OpenDB(file);
        // The item classes write categories only for a user who may edit them.
        CategoriesReadOnly = false;
        createEveryKind(*raw);
        ASSERT_GT(raw->ReadFieldAsInteger("select count(*) from HistNotes"), 0);
        ASSERT_GT(raw->ReadFieldAsInteger("select count(*) from HistNoteTabs"), 0);
        ASSERT_GT(raw->ReadFieldAsInteger("select count(*) from HistContacts"), 0);
        ASSERT_GT(raw->ReadFieldAsInteger("select count(*) from HistGroups"), 0);
        ASSERT_GT(raw->ReadFieldAsInteger("select count(*) from HistTasks"), 0);
        ASSERT_GT(raw->ReadFieldAsInteger("select count(*) from HistToDos"), 0);
        ASSERT_GT(raw->ReadFieldAsInteger("select count(*) from HistPassEntries"), 0);
    }
    // Stored plain, every text is there to be found.
    ASSERT_EQ(textsInFile(file, Typed).size(), Typed.size())
        << textsInFile(file, Typed).join(", ").toStdString();

    // The password asked at each open after the first one.
    QString current;
    DatabaseHooks.AskPasswordSimple = [&current](QString &Password, const QString &) {
        Password = current;
        return true;
    };
    struct Change
    {
        const char *Password;
        TABSCryptoAlgorithm Cipher;
    };
    const Change changes[] = {{"Tulip-42", craRijndael_128},
                              {"Tulip-42", craTwofish_256},
                              {"", craRijndael_128},
                              {"Aster-7", craBlowfish}};
    for (const Change &c : changes) {
        SCOPED_TRACE(c.Password);
        ASSERT_TRUE(form->DBOpen(file));
        setPassword(*form, c.Password, c.Cipher);
        EXPECT_TRUE(asked.isEmpty()) << asked.join("\n").toStdString();
        EXPECT_EQ(form->Database().Password(), ToAnsi(c.Password));
        // Read back through the new cipher: a text column, a compressed body and a blob.
        EXPECT_EQ(form->Database().ReadFieldAsString("select first 1 Title from NoteEditView"),
                  "Wren note edited 7304");
        TMessageList messages(&form->Database());
        messages.LoadAll();
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_TRUE(messages.Get(0)->Source().Text().contains("Tern body 7373"));
        form->DBClose();
        current = c.Password;
        const QStringList found = textsInFile(file, Typed);
        if (*c.Password)
            EXPECT_TRUE(found.isEmpty()) << found.join(", ").toStdString();
        else // plain again (where the rebuilt records keep a text in one piece)
            EXPECT_GT(found.size(), Typed.size() / 2);
    }
    DatabaseHooks.AskPasswordSimple = nullptr;
}
