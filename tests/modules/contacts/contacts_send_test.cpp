// The contacts window's mail, e-mail, conversion and dialling commands on a real database: the
// desktop's mail client is replaced by a catcher, so what a message would carry (its recipients,
// subject, body and the vCards, read back by python3-vobject) is checked as it leaves; the
// conversion hooks and the "tel:" handler are the test's own.

#include "contacts_form_fixture.h"

#include "dialogs/tel_link_catcher.h"

#include "tests/common/message_box_answer.h"

#include "app/widgets/mail_handoff.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item.h"
#include "items/modules/contact_fields.h"
#include "modules/contacts/core/contact_send_rules.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>

#include <vector>

namespace {

// A message as it reached the desktop's client, with the bytes of its files read at once.
struct TCaughtMail
{
    TDesktopMailMessage Message;
    // Pairs of file name without its directory and content, in the order of Message.Files. A file
    // that can't be opened is kept with empty bytes, so the number of pairs still equals the
    // number of paths.
    std::vector<std::pair<QString, QByteArray>> Files;
};

// A conversion hook's call.
struct TConvertCall
{
    QString Title;
    QString Text;
    // One string per attachment in the form "name=content", for instance "cv.txt=CV", so name and
    // bytes are compared in one go.
    QStringList Attachments;
    // Id of the item being converted; 0 when the hook got no source item.
    qint64 Source = 0;
    bool Silent = false;
};

// Fixture for commands that leave the window. A test stores its contacts and attachments, calls
// open(), selects rows and runs a command on form; what the command hands to the mail client lands
// in mails. Both the mail handler and the conversion hooks are shared outside the fixture, so the
// handler is set and cleared around each test.
class ContactsSendTest : public ContactsFormTest
{
protected:
    void SetUp() override
    {
        ContactsFormTest::SetUp();
        SetDesktopMailHandler([this](const TDesktopMailMessage &Message) {
            TCaughtMail mail{Message, {}};
            for (const QString &path : Message.Files) {
                QFile file(path);
                // The content is taken while the handler runs, so later checks don't depend on the
                // files still being on disk.
                mail.Files.emplace_back(QFileInfo(path).fileName(),
                                        file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
            }
            mails.push_back(mail);
            return true;
        });
    }
    void TearDown() override
    {
        // The handler holds a pointer to this fixture, so it has to go before the fixture is
        // destroyed.
        SetDesktopMailHandler(nullptr);
        ContactsFormTest::TearDown();
    }

    // Records each call of a conversion hook into Calls.
    static auto recorder(std::vector<TConvertCall> &Calls)
    {
        // The returned function keeps a reference to Calls, so the vector has to live as long as
        // the hook can be called. One signature fits the appointment, to-do and note hooks.
        return [&Calls](TDB &, const QString &Title, const QString &Text, TAttachmentList *Attachments,
                        TQRVLItem *Source, bool Silent) {
            // Only values are kept, with the source item as its id, so a call can be checked after
            // the command has finished with its objects.
            TConvertCall call{Title, Text, {}, Source ? Source->idItem() : 0, Silent};
            // A null list and an empty list both leave call.Attachments empty.
            if (Attachments)
                for (int i = 0; i < Attachments->Count(); ++i)
                    call.Attachments << Attachments->Get(i)->FileName() + u'=' +
                                            QString::fromUtf8(AttachmentData(*Attachments->Get(i)));
            Calls.push_back(call);
        };
    }
    // The boxes a command shows, as "caption|text".
    static QStringList answerBoxes(const std::function<void()> &Command)
    {
        // AnswerMessageBoxes runs Command and reports the boxes it met. An empty result therefore
        // means that the command ran without showing one.
        QStringList texts;
        for (const qrvltest::TShownBox &box : qrvltest::AnswerMessageBoxes(Command))
            texts << box.Caption + u'|' + box.Text;
        return texts;
    }
    // Stores a file as the contact's attachment.
    void addAttachment(qint64 ID, const QString &Name, const QByteArray &Data)
    {
        // Works on its own list, apart from the window's, so the tests call it after addContact
        // has given an id and before open() loads the contacts.
        TContactList list(db.get(), false, false, false);
        list.Load(QString::number(ID));
        // A fatal failure leaves only this helper, not the test. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop there too.
        ASSERT_EQ(list.Count(), 1);
        TAttachment *file = list.Get(0)->Attachments().AddNew();
        file->SetFileName(Name);
        file->SetData(Data);
        StoreAttachments(list.Get(0)->Attachments(), false);
    }
    // The window's own object for the contact, not a fresh load, so it's usable only after open()
    // and for an id that the window has loaded.
    TContact *shown(qint64 ID) const { return static_cast<TContact *>(form->ContactList().FindItem(ID)); }
    // The field's caption comes from the window's field list, so expectations don't hard-code its
    // wording. The result of FindField is used unchecked: ID must be a field of that list.
    QString fieldName(qint32 ID) const { return form->ContactList().Fields().FindField(ID)->Name(); }

    // The vCards' names, numbers and addresses as python3-vobject reads the files.
    QJsonArray readVCards(const std::vector<std::pair<QString, QByteArray>> &Files)
    {
        // Gives one JSON object per .vcf file, in the order of Files; other attachments are
        // skipped. On failure the array holds a single string with the error text instead. Such an
        // element turns into an empty object, so the checks of its names and numbers fail, and the
        // callers print the array when its size is wrong.
        QStringList paths;
        for (const auto &[name, bytes] : Files) {
            if (!name.endsWith(QStringLiteral(".vcf")))
                continue;
            // The copy goes to the test's directory, "Ann Lee.vcf" as "sent-Ann Lee.vcf". The
            // QFile ends with each turn of the loop, which flushes and closes it before python3
            // opens the path.
            QFile file(dir.filePath(QStringLiteral("sent-") + name));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return {QStringLiteral("cannot write ") + file.fileName()};
            paths << file.fileName();
        }
        // With "-c" the paths begin at sys.argv[1]. Numbers and addresses are sorted, so their
        // order in the card doesn't matter, and a card without them gives empty lists. A card that
        // lacks a name raises an exception, which shows up as a non-zero exit code.
        static const char script[] = R"(
import json, sys, vobject
out = []
for path in sys.argv[1:]:
    c = vobject.readOne(open(path, encoding='utf-8').read())
    out.append({'fn': c.fn.value, 'family': c.n.value.family, 'given': c.n.value.given,
                'tel': sorted(t.value for t in c.contents.get('tel', [])),
                'email': sorted(e.value for e in c.contents.get('email', []))})
print(json.dumps(out))
)";
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     QStringList{QStringLiteral("-c"), QString::fromLatin1(script)} + paths);
        // waitForFinished is also false when the program could not be started, so that case ends
        // here as well as a timeout or a script error.
        if (!python.waitForFinished(60000) || python.exitCode() != 0)
            return {QString::fromUtf8(python.readAllStandardError())};
        return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    }

    // Messages in the order they were handed over; a count that stays the same proves that a
    // command sent nothing.
    std::vector<TCaughtMail> mails;
};

TEST_F(ContactsSendTest, EMailFieldsOfTheSelectionFocusedFirstEachOnce)
{
    // Ann's address sits in the WebPage field on purpose: a field counts by the address in its
    // value. In the expected lists 5 is EMail and 14 is WebPage.
    const qint64 ann =
        addContact({{ContactField::FirstName, "Ann"}, {ContactField::WebPage, "ann@work.example"}});
    const qint64 bo = addContact({{ContactField::FirstName, "Bo"},
                                  {ContactField::EMail, "bo@example.org"},
                                  {ContactField::WebPage, "bo@work.example"}});
    const qint64 cy = addContact({{ContactField::FirstName, "Cy"}, {ContactField::EMail, "cy@example.org"}});
    // Di has a phone number but no address, so she adds no field to any case.
    const qint64 di =
        addContact({{ContactField::FirstName, "Di"}, {ContactField::MobilePhone, "+1 555 0100"}});
    ASSERT_NO_FATAL_FAILURE(open());
    // The order of the two fields is taken from the window's field list, so the last case holds
    // whichever of them comes first there.
    const bool emailFirst = form->ContactList().Fields().IndexOfField(ContactField::EMail, true) <
                            form->ContactList().Fields().IndexOfField(ContactField::WebPage, true);
    struct Case
    {
        const char *what;
        QList<qint64> selection; // the first one focused
        // The expected field ids as a comma list; empty when no selected contact has an address.
        QString ids;
    };
    // With {ann, cy} Ann gives 14 and Cy then adds 5, so "14,5"; the other way round it is "5,14".
    // In the last case Bo already brings both fields, so Ann and Cy add nothing new and Di has
    // nothing to add.
    const Case cases[] = {
        {"no address", {di}, ""},
        {"one field", {cy, di}, "5"},
        {"the focused contact's field first", {ann, cy}, "14,5"},
        {"the focused contact's field first, the other way", {cy, ann}, "5,14"},
        {"each once, one contact's fields in their order", {bo, ann, cy, di}, emailFirst ? "5,14" : "14,5"},
    };
    for (const Case &c : cases) {
        selectContacts(c.selection);
        EXPECT_EQ(form->GetEMailFieldIDs(), c.ids) << c.what;
    }
}

TEST_F(ContactsSendTest, WriteEMailThroughTheOnlyFieldOrTheChosenOne)
{
    // The comma in the name would split the recipient in two if the name were not quoted.
    const qint64 ann =
        addContact({{ContactField::FirstName, "Berg, Ann"}, {ContactField::EMail, "ann@example.org"}});
    const qint64 bo = addContact({{ContactField::FirstName, "Bo"},
                                  {ContactField::LastName, "Lund"},
                                  {ContactField::EMail, "bo@example.org"}});
    // The name looks like it holds an address in angle brackets, while the real one is in the
    // WebPage field. Cy has no EMail value, which makes the selection with Di use two fields.
    const qint64 cy =
        addContact({{ContactField::FirstName, "Cy <boss>"}, {ContactField::WebPage, "cy@work.example"}});
    const qint64 di = addContact({{ContactField::FirstName, "Di"},
                                  {ContactField::EMail, "di@example.org"},
                                  {ContactField::WebPage, "di@work.example"}});
    ASSERT_NO_FATAL_FAILURE(open());

    // One field in use: the message goes to every selected address of it, a comma in a name
    // adding no recipient.
    selectContacts({ann, bo});
    // The command sends directly only when exactly one field is in use, so this is the condition
    // for the next step.
    ASSERT_EQ(form->GetEMailFieldIDs(), QStringLiteral("5"));
    // The recipient text joins "name <address>" entries with commas. Only the name that itself
    // holds a comma is quoted; Bo Lund stays plain.
    EXPECT_EQ(form->GetEMailRecipients(ContactField::EMail),
              QStringLiteral("\"Berg, Ann\" <ann@example.org>, Bo Lund <bo@example.org>"));
    form->SendEmailMIClick();
    ASSERT_EQ(mails.size(), 1u);
    // The message carries bare addresses: two contacts give two recipients, although the text
    // above contains two commas.
    EXPECT_EQ(mails[0].Message.Recipients, (QStringList{"ann@example.org", "bo@example.org"}));
    EXPECT_TRUE(mails[0].Message.Subject.isEmpty());
    EXPECT_TRUE(mails[0].Files.empty());

    // Two fields in use: the command itself sends nothing, the submenu names both.
    selectContacts({cy, di});
    // Cy is focused and has only 14; Di then adds 5.
    ASSERT_EQ(form->GetEMailFieldIDs(), QStringLiteral("14,5"));
    form->SendEmailMIClick();
    EXPECT_EQ(mails.size(), 1u) << "no single field to write through";
    QMenu menu;
    form->SendMailSMIPopup(&menu);
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), fieldName(ContactField::WebPage))
        << "Cy, focused, has only the second field";
    // The entry carries its field id as data, apart from the caption, which changes with the
    // number of selected contacts.
    EXPECT_EQ(menu.actions()[0]->data().toInt(), ContactField::WebPage);
    EXPECT_EQ(menu.actions()[1]->text(), fieldName(ContactField::EMail));
    menu.actions()[0]->trigger();
    ASSERT_EQ(mails.size(), 2u);
    // The chosen field applies to the whole selection: Di is reached at her WebPage address, and
    // her EMail address is left out.
    EXPECT_EQ(mails[1].Message.Recipients, (QStringList{"cy@work.example", "di@work.example"}))
        << "the angle brackets in Cy's name hold no address";

    // One contact: the entries show its values; the menu is filled anew each time it opens.
    selectContacts({di});
    // The same menu still holds two entries from the last opening. Two captions, not four, show
    // that they were replaced.
    form->SendMailSMIPopup(&menu);
    QStringList captions;
    for (QAction *action : menu.actions())
        captions << action->text();
    // Both lists are sorted because only the captions matter here; the order of the fields has its
    // own test.
    captions.sort();
    QStringList expected{fieldName(ContactField::EMail) + QStringLiteral(": di@example.org"),
                         fieldName(ContactField::WebPage) + QStringLiteral(": di@work.example")};
    expected.sort();
    EXPECT_EQ(captions, expected);
}

TEST_F(ContactsSendTest, SendViaMailAttachesTheSelectedContactsAsVCards)
{
    const qint64 ann = addContact({{ContactField::FirstName, "Ann"},
                                   {ContactField::LastName, "Lee"},
                                   {ContactField::MobilePhone, "+1 555 0100"},
                                   {ContactField::EMail, "ann@example.org"}});
    const qint64 bo = addContact({{ContactField::FirstName, "Bo"},
                                  {ContactField::LastName, "Lund"},
                                  {ContactField::HomePhone, "030 1234"}});
    // Gives Ann a file of her own, which should travel next to her vCard.
    ASSERT_NO_FATAL_FAILURE(addAttachment(ann, QStringLiteral("cv.txt"), "Ann's CV"));
    ASSERT_NO_FATAL_FAILURE(open());

    selectContacts({ann});
    form->SendMailMIClick();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].Message.Subject, QStringLiteral("Ann Lee")) << "one contact names the message";
    EXPECT_TRUE(mails[0].Message.Recipients.isEmpty());
    EXPECT_TRUE(mails[0].Message.Body.contains(QStringLiteral("ann@example.org")))
        << qPrintable(mails[0].Message.Body);
    // One vCard and one attachment: the card comes first, then the contact's own file.
    ASSERT_EQ(mails[0].Files.size(), 2u);
    EXPECT_EQ(mails[0].Files[0].first, QStringLiteral("Ann Lee.vcf"));
    EXPECT_EQ(mails[0].Files[1].first, QStringLiteral("cv.txt"));
    EXPECT_EQ(mails[0].Files[1].second, QByteArray("Ann's CV")) << "the contact's own file with its bytes";
    // readVCards passes over cv.txt, so one card is expected from the two files.
    QJsonArray cards = readVCards(mails[0].Files);
    ASSERT_EQ(cards.size(), 1) << QJsonDocument(cards).toJson().constData();
    QJsonObject card = cards[0].toObject();
    EXPECT_EQ(card["fn"].toString(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(card["given"].toString(), QStringLiteral("Ann"));
    EXPECT_EQ(card["family"].toString(), QStringLiteral("Lee"));
    EXPECT_EQ(card["tel"].toArray(), QJsonArray({"+1 555 0100"}));
    EXPECT_EQ(card["email"].toArray(), QJsonArray({"ann@example.org"}));

    // Bo is focused, but the checks below don't rely on the order of the cards.
    selectContacts({bo, ann});
    form->SendMailMIClick();
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_TRUE(mails[1].Message.Subject.isEmpty()) << "several contacts leave the subject empty";
    cards = readVCards(mails[1].Files);
    ASSERT_EQ(cards.size(), 2) << QJsonDocument(cards).toJson().constData();
    QStringList names;
    QStringList numbers;
    // Names and numbers are collected over both cards and sorted before comparing; "+1 555 0100"
    // sorts before "030 1234" because '+' comes before the digits.
    for (const QJsonValue &value : cards) {
        names << value.toObject()["fn"].toString();
        for (const QJsonValue &tel : value.toObject()["tel"].toArray())
            numbers << tel.toString();
    }
    names.sort();
    numbers.sort();
    EXPECT_EQ(names, (QStringList{"Ann Lee", "Bo Lund"}));
    EXPECT_EQ(numbers, (QStringList{"+1 555 0100", "030 1234"}));
}

TEST_F(ContactsSendTest, ConvertOneContactOpensItsEditorSeveralAreStoredWithASummary)
{
    const qint64 ann = addContact({{ContactField::FirstName, "Ann"},
                                   {ContactField::LastName, "Lee"},
                                   {ContactField::MobilePhone, "+1 555 0100"}});
    // The ampersand shows whether the name is escaped in the HTML title.
    const qint64 bo = addContact({{ContactField::FirstName, "Bo & Co"}});
    const qint64 cy = addContact({{ContactField::FirstName, "Cy"}});
    ASSERT_NO_FATAL_FAILURE(addAttachment(ann, QStringLiteral("cv.txt"), "CV"));
    std::vector<TConvertCall> events, todos, notes;
    // Mind the hook names: the appointment command calls CreateTaskFromItem, and the task command
    // calls CreateToDoFromItem. The vectors are named after what the window's commands create.
    ContactsServices().CreateTaskFromItem = recorder(events);
    ContactsServices().CreateToDoFromItem = recorder(todos);
    ContactsServices().CreateNoteFromItem = recorder(notes);
    ASSERT_NO_FATAL_FAILURE(open());

    selectContacts({ann});
    QStringList boxes = answerBoxes([this] { form->ConvertToAppointmentExecute(); });
    EXPECT_TRUE(boxes.isEmpty()) << "no summary for one";
    ASSERT_EQ(events.size(), 1u);
    // The title is a link back to the contact with the name as its text.
    EXPECT_EQ(events[0].Title, Contacts::ConvertTitleHTML(shown(ann)->Link(), QStringLiteral("Ann Lee")));
    EXPECT_TRUE(events[0].Title.startsWith(QStringLiteral("<a href=\""))) << qPrintable(events[0].Title);
    EXPECT_TRUE(events[0].Text.isEmpty());
    EXPECT_EQ(events[0].Source, ann);
    // A single item is not silent; compare the several to-dos below, which are.
    EXPECT_FALSE(events[0].Silent);

    boxes = answerBoxes([this] { form->ConvertToNoteExecute(); });
    EXPECT_TRUE(boxes.isEmpty());
    ASSERT_EQ(notes.size(), 1u);
    // A note gets the contact's text, and also its attachments, whereas the appointment above had
    // no text.
    EXPECT_EQ(notes[0].Text, shown(ann)->ForNoteText());
    EXPECT_TRUE(notes[0].Text.contains(QStringLiteral("+1 555 0100")));
    EXPECT_EQ(notes[0].Attachments, QStringList{QStringLiteral("cv.txt=CV")});

    // The order differs from the order in which the contacts were stored, so the check of sources
    // can tell selection order from id order.
    selectContacts({cy, ann, bo});
    boxes = answerBoxes([this] { form->ConvertToTaskExecute(); });
    ASSERT_EQ(todos.size(), 3u);
    QList<qint64> sources;
    for (const TConvertCall &call : todos) {
        sources << call.Source;
        EXPECT_TRUE(call.Silent) << "several are stored unseen";
    }
    EXPECT_EQ(sources, (QList<qint64>{cy, ann, bo})) << "in selection order";
    // Index 2 is Bo, the last one selected. "Bo & Co" has to appear as "Bo &amp; Co" inside the
    // link.
    EXPECT_TRUE(todos[2].Title.endsWith(QStringLiteral(">Bo &amp; Co</a>"))) << qPrintable(todos[2].Title);
    ASSERT_EQ(boxes.size(), 1);
    // Caption and text are joined by '|' in answerBoxes; the count in the text matches the three
    // recorded calls.
    EXPECT_EQ(boxes[0], QStringLiteral("Information|The new items were stored.\nCreated: 3 to-dos"));

    // Without an editor to take them nothing is converted and nothing shown.
    ContactsServices().CreateTaskFromItem = {};
    // The three contacts are still selected, so the missing hook is the only reason for nothing to
    // happen. The count of 1 is the call from the first step.
    boxes = answerBoxes([this] { form->ConvertToAppointmentExecute(); });
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ContactsSendTest, TheDialMenuListsTheCurrentContactsEnabledPhoneNumbers)
{
    // Ann has two numbers that belong in the menu, a fax number and an e-mail address that don't.
    const qint64 ann = addContact({{ContactField::FirstName, "Ann"},
                                   {ContactField::MobilePhone, "+1 555 0100"},
                                   {ContactField::HomePhone, "030 1234"},
                                   {ContactField::GroupFax, "999"},
                                   {ContactField::EMail, "ann@example.org"}});
    const qint64 bo = addContact({{ContactField::FirstName, "Bo"}, {ContactField::EMail, "bo@example.org"}});
    const qint64 cy = addContact({{ContactField::FirstName, "Cy"}, {ContactField::MobilePhone, "AT&T 0800"}});
    ASSERT_NO_FATAL_FAILURE(open());
    const TContactFieldList &fields = form->ContactList().Fields();
    // The condition for the fax case: the contact has a GroupFax value, 999, but the field is not
    // found in the list, so the menu must leave it out.
    ASSERT_LT(fields.IndexOfField(ContactField::GroupFax, true), 0);
    // The entries follow the order of the window's field list; the expected captions are swapped
    // below if HomePhone comes first.
    const bool phoneFirst = fields.IndexOfField(ContactField::MobilePhone, true) <
                            fields.IndexOfField(ContactField::HomePhone, true);

    selectContacts({ann});
    EXPECT_TRUE(form->HasPhoneNumber());
    QMenu menu;
    form->DialSMIPopup(&menu);
    QStringList captions;
    for (QAction *action : menu.actions())
        captions << action->text();
    QStringList expected{fieldName(ContactField::MobilePhone) + QStringLiteral(": +1 555 0100"),
                         fieldName(ContactField::HomePhone) + QStringLiteral(": 030 1234")};
    if (!phoneFirst)
        expected.swapItemsAt(0, 1);
    EXPECT_EQ(captions, expected);

    // The catcher has to exist before an entry is triggered, or it would miss the link.
    TelLinkCatcher catcher;
    for (QAction *action : menu.actions())
        if (action->data().toInt() == ContactField::HomePhone)
            action->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !catcher.Links.isEmpty(); }));
    // The blank is dropped from the number: "030 1234" becomes "tel:0301234".
    EXPECT_EQ(catcher.Links, QStringList{QStringLiteral("tel:0301234")}) << "the number of the entry's field";

    // The same menu is filled again for another contact; one entry means that Ann's two are gone.
    selectContacts({cy});
    form->DialSMIPopup(&menu);
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(),
              fieldName(ContactField::MobilePhone) + QStringLiteral(": AT&&T 0800"))
        << "the ampersand shows, it marks no accelerator";

    selectContacts({bo});
    EXPECT_FALSE(form->HasPhoneNumber());
    // The menu still holds Cy's entry at this point, so an empty menu proves that it's cleared
    // even when there is nothing to add.
    form->DialSMIPopup(&menu);
    EXPECT_TRUE(menu.actions().isEmpty()) << "the old entries go";
}

} // namespace
