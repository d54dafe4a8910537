// Mail rules on a real database: stored rows with their name flags, the rule-set stream, validity,
// and rules applied to real messages, folders and attachments.

#include "mail/model/mail_rules.h"

#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "tests/mail/model/mail_account_fixture.h"
#include "tests/mail/model/message_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using mailmodeltest::crlf;

// The standard mail of these tests, and several of them depend on its details: the mixed-case
// subject, the sender name that differs from the address, the message id, and the absence of a CC
// line. Line ends are plain "\n" until newMessage converts them.
const QByteArray PlainMail =
    "From: Yvonne <y@example.org>\nTo: me@example.org\nSubject: Hello X world\n"
    "Message-ID: <abc@example.org>\nDate: Mon, 3 Feb 2025 10:00:00 +0000\n\nbody text\n";

// Returns a two-part mail whose attachment decodes to exactly "size" bytes. The size checks count
// decoded bytes, not the longer base64 text. The file name goes into both headers as given, so a
// test can pass path parts in it.
QByteArray mailWithAttachment(const QByteArray &fileName, int size)
{
    const QByteArray data(size, 'a');
    return "From: y@example.org\nTo: me@example.org\nSubject: files\nMessage-ID: <att@example.org>\n"
           "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b1\"\n\n--b1\n"
           "Content-Type: text/plain\n\nsee file\n--b1\nContent-Type: application/octet-stream; name=\"" +
           fileName + "\"\nContent-Disposition: attachment; filename=\"" + fileName +
           "\"\nContent-Transfer-Encoding: base64\n\n" + data.toBase64() + "\n--b1--\n";
}

// Gives each test one account, a plain target folder, an empty rule list and an empty message list
// on the same database. A test usually adds a rule with ruleWith, a mail with newMessage, and
// hands the mail to one of the Process methods of the list.
class MailRulesTest : public mailmodeltest::MailAccountTest
{
protected:
    // The base class goes first because it provides the database; the folder row needs the account
    // id, so the account follows before the insert.
    void SetUp() override
    {
        MailAccountTest::SetUp();
        TMailAccount &account = storedAccount(QStringLiteral("A"));
        idAccount = account.idAccount();
        inbox = account.GetSpecialFolders(mftInbox);
        sent = account.GetSpecialFolders(mftSentItems);
        deleted = account.GetSpecialFolders(mftDeletedItems);
        // A folder of its own as the usual target of moves and copies.
        archive = 9100;
        // Written directly as a row with parent 0, so the folder is not below the deleted items,
        // where it would be no valid target for a move.
        execWrite(
            QStringLiteral(
                "insert into MailFolderView (idFolder,idParent,idAccount,Name) values(9100,0,%1,'Kept')")
                .arg(idAccount),
            {});
        rules = std::make_unique<TMailRuleList>(fresh.get());
        messages = std::make_unique<TMessageList>(fresh.get());
    }
    // Both lists were built on the fixture's database, so they are released before the base class
    // tears down.
    void TearDown() override
    {
        messages.reset();
        rules.reset();
        MailAccountTest::TearDown();
    }

    // The message sits in the inbox of the account but is not stored here. Where a test later
    // finds a row for it, the rule run has written it, unless the test called Store itself. The
    // reference belongs to the list "messages" and stays usable through the test.
    TMessage &newMessage(const QByteArray &source)
    {
        TMessage *m = messages->AddNew();
        m->SetidFolder(inbox);
        m->SetidAccount(idAccount);
        m->SetSourceText(crlf(source));
        return *m;
    }
    // Adds a rule with one condition and one action and returns it so that a test can add more.
    // Without further settings such a rule is enabled, applies to incoming mail and runs in the
    // pass with the spam flag set. Rules pile up in the list, so a test with several cases calls
    // Clear between them, which also ends the use of earlier references.
    TMailRule &ruleWith(int field, int check, const QString &text, int action, qint32 folder = 0,
                        const QString &actionText = QString())
    {
        TMailRule *rule = rules->AddNew();
        TMailRuleCondition *c = rule->AddNewCondition();
        c->Field = field;
        c->Check = check;
        c->Text = text;
        TMailRuleAction *a = rule->AddNewAction();
        a->Action = action;
        a->idFolder = folder;
        a->Text = actionText;
        return *rule;
    }
    int countRows(const QString &sql) { return fresh->ReadFieldAsInteger(sql); }

    qint32 idAccount = 0, inbox = 0, sent = 0, deleted = 0, archive = 0;
    std::unique_ptr<TMailRuleList> rules;
    std::unique_ptr<TMessageList> messages;
};

TEST_P(MailRulesTest, NameFlagsStoreAndReadBack)
{
    // Two flags have no column of their own and are kept as a prefix of the stored name: "^^^^^"
    // for outgoing mail and "~~~~~" for a rule left out of the spam pass. With both, the outgoing
    // mark comes first, giving "^^^^^~~~~~R".
    struct Case
    {
        bool out, spamPass;
        const char *stored;
    } cases[] = {
        {false, true, "R"}, {true, true, "^^^^^R"}, {false, false, "~~~~~R"}, {true, false, "^^^^^~~~~~R"}};
    for (const Case &c : cases) {
        rules->Clear();
        TMailRule *rule = rules->AddNew();
        // A new rule does not count as modified until something is set.
        EXPECT_FALSE(rule->Modified());
        rule->SetName(QStringLiteral("R"));
        rule->SetApplyToOutMessages(c.out);
        rule->SetApplySpamFilter(c.spamPass);
        rules->Store(false);
        EXPECT_EQ(fresh->ReadFieldAsUTF8String(
                      QStringLiteral("select Name from MailRuleView where idRule=:P0"), rule->idRule()),
                  QString::fromLatin1(c.stored));
        // A second list reads the row back, so the result comes from the database and not from the
        // object just stored. The name must come back as plain "R", with the marks turned into
        // flags again.
        TMailRuleList loaded(fresh.get());
        loaded.Load(QString::number(rule->idRule()));
        ASSERT_EQ(loaded.Count(), 1);
        EXPECT_EQ(loaded.Get(0)->Name(), u"R");
        EXPECT_EQ(loaded.Get(0)->ApplyToOutMessages(), c.out);
        EXPECT_EQ(loaded.Get(0)->ApplySpamFilter(), c.spamPass);
        // Removes the row as well, so that the counts after the loop see just the two rows
        // inserted there.
        rules->DeleteRule(rule->idRule(), false);
    }
    // Enabled reads true only for 1; the order is RuleIndex.
    execWrite(QStringLiteral(
                  "insert into MailRuleView (idRule,Name,Enabled,ApplyAll,RuleIndex) values(500,'b',2,1,5)"),
              {});
    // This rule has the higher id but the lower index, 1 against 5, so ordering by id would put it
    // second.
    execWrite(QStringLiteral(
                  "insert into MailRuleView (idRule,Name,Enabled,ApplyAll,RuleIndex) values(501,'a',0,0,1)"),
              {});
    rules->LoadAll();
    ASSERT_EQ(rules->Count(), 2);
    EXPECT_EQ(rules->Get(0)->idRule(), 501);
    EXPECT_FALSE(rules->Get(1)->Enabled());
    EXPECT_TRUE(rules->Get(1)->ApplyAll());
    // Rule 500 has the stored value 2: its Enabled() reads false, yet LoadEnabled still returns
    // it, while the 0 of rule 501 is left out. The two tests of "enabled" are thus not the same.
    rules->LoadEnabled();
    ASSERT_EQ(rules->Count(), 1);
    EXPECT_EQ(rules->Get(0)->idRule(), 500);
    // The id list is taken apart and parts that are not numbers are dropped. Of the rest, 501
    // exists and 7 has no row, so one rule is loaded.
    rules->Load(QStringLiteral("501, x; drop table Users, 7"));
    ASSERT_EQ(rules->Count(), 1);
    // An empty id list means no rules, not all rules, and the earlier content goes.
    rules->Load(QString());
    EXPECT_EQ(rules->Count(), 0);
}

TEST_P(MailRulesTest, ConditionsAndActionsKeepOrderAndGoWithTheRule)
{
    TMailRule &rule = ruleWith(rfSubject, rcContains, QStringLiteral("Grüße"), raMove, archive);
    // The second condition and action exist to show the order; their other fields keep the
    // defaults.
    rule.AddNewCondition()->Text = QStringLiteral("second");
    rule.AddNewAction()->Action = raMarkRead;
    rule.SetName(QStringLiteral("r"));
    // The rules are written first, then their conditions and actions in a separate call.
    rules->Store(false);
    rules->StoreCondActions(false);
    rules->StoreCondActions(false); // stored twice: the rows are replaced, not doubled
    TMailRuleList loaded(fresh.get());
    loaded.LoadAll();
    // Load brings the rules alone; conditions and actions need this second step.
    loaded.LoadCondActions();
    ASSERT_EQ(loaded.Count(), 1);
    TMailRule &back = *loaded.Get(0);
    ASSERT_EQ(back.ConditionsCount(), 2);
    ASSERT_EQ(back.ActionsCount(), 2);
    EXPECT_EQ(back.GetCondition(0)->Text, u"Grüße");
    // The ids given in memory are the ones stored, so a condition keeps its identity over a store
    // and load.
    EXPECT_EQ(back.GetCondition(0)->idCondition, rule.GetCondition(0)->idCondition);
    EXPECT_EQ(back.GetCondition(1)->Text, u"second");
    EXPECT_EQ(back.GetAction(0)->idFolder, archive);
    EXPECT_EQ(back.GetAction(1)->Action, raMarkRead);
    // After this call "back" must not be used any more, since the rule has left the list. The two
    // counts can expect 0 because this was the only rule in the database.
    loaded.DeleteRule(back.idRule(), false);
    EXPECT_EQ(loaded.Count(), 0);
    EXPECT_EQ(countRows(QStringLiteral("select count(*) from MailRuleConditionView")), 0);
    EXPECT_EQ(countRows(QStringLiteral("select count(*) from MailRuleActionView")), 0);
}

TEST_P(MailRulesTest, RuleSetStreamRoundTrip)
{
    for (int i = 0; i < 2; ++i) {
        // For a header condition the text holds both name and value, joined by "&!&!&":
        // "X-A&!&!&v1" means the value "v1" in the header "X-A". The two rules get opposite flags,
        // so swapped flags would be noticed.
        TMailRule &rule = ruleWith(rfHeader, rcEquals, QStringLiteral("X-A&!&!&v%1").arg(i), raCopy, archive,
                                   QStringLiteral("t"));
        rule.SetName(QStringLiteral("rule %1").arg(i));
        rule.SetApplyToOutMessages(i == 1);
        rule.SetApplySpamFilter(i == 0);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    rules->StoreToStream(buffer);
    // Count, then per rule: id, name "rule 0" (6 units), flags, index ...
    const QByteArray bytes = buffer.data();
    // Fixes the byte layout, since a round trip alone would still pass if writer and reader
    // changed together. Numbers take 4 bytes, low byte first: the count 2 at offset 0, the id at
    // 4, the name length at 8, the name from 12 on.
    EXPECT_EQ(bytes.left(4), QByteArray("\x02\0\0\0", 4));
    EXPECT_EQ(bytes.mid(8, 4), QByteArray("\x06\0\0\0", 4));
    // Two bytes per character, so 6 units make 12 bytes. The literal is split before the digit
    // because "\0" followed directly by "0" would be read as one longer octal escape and lose a
    // character.
    EXPECT_EQ(bytes.mid(12, 12), QByteArray("r\0u\0l\0e\0 \0"
                                            "0\0",
                                            12));

    // Without new ids the rules and conditions keep the ones in the stream; with new ids both must
    // differ from the source. Everything else has to be equal in both rounds.
    for (bool newIds : {false, true}) {
        TMailRuleList read(fresh.get());
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        read.LoadFromStream(in, newIds);
        ASSERT_EQ(read.Count(), 2);
        for (int i = 0; i < 2; ++i) {
            TMailRule &a = *rules->Get(i), &b = *read.Get(i);
            // Rules from a stream have no row yet, so they must count as modified for the store
            // below to write them.
            EXPECT_TRUE(b.Modified());
            EXPECT_EQ(b.Name(), a.Name());
            EXPECT_EQ(b.ApplyToOutMessages(), a.ApplyToOutMessages());
            EXPECT_EQ(b.ApplySpamFilter(), a.ApplySpamFilter());
            EXPECT_EQ(b.Index(), a.Index());
            ASSERT_EQ(b.ConditionsCount(), 1);
            EXPECT_EQ(b.GetCondition(0)->Text, a.GetCondition(0)->Text);
            EXPECT_EQ(b.GetAction(0)->idFolder, archive);
            EXPECT_EQ(b.GetAction(0)->Text, u"t");
            EXPECT_EQ(b.idRule() == a.idRule(), !newIds);
            EXPECT_EQ(b.GetCondition(0)->idCondition == a.GetCondition(0)->idCondition, !newIds);
        }
        // Here Store alone is enough: the conditions are found again from the database without a
        // call to StoreCondActions.
        read.Store(false);
        TMailRuleList stored(fresh.get());
        stored.Load(QString::number(read.Get(1)->idRule()));
        stored.LoadCondActions();
        ASSERT_EQ(stored.Count(), 1);
        EXPECT_EQ(stored.Get(0)->GetCondition(0)->GetCustomHeaderName(), u"X-A");
        EXPECT_EQ(stored.Get(0)->GetCondition(0)->GetCustomHeaderText(), u"v1");
        // Deletes index 0 twice because the list shrinks with each call; using "i" would miss a
        // rule. This also removes the rows before the next round.
        for (int i = 0; i < 2; ++i)
            read.DeleteRule(read.Get(0)->idRule(), false);
    }
    // A stream cut short or claiming a huge text is refused, not read past its end.
    for (const QByteArray &broken : {bytes.left(30), bytes.left(8) + QByteArray("\xff\xff\xff\x7f", 4)}) {
        TMailRuleList read(fresh.get());
        QBuffer in;
        in.setData(broken);
        in.open(QIODevice::ReadOnly);
        EXPECT_THROW(read.LoadFromStream(in, false), Exception);
    }
    // Without the separator neither half can be told, so name and value both come back empty.
    TMailRuleCondition plain;
    plain.Text = QStringLiteral("no separator");
    EXPECT_EQ(plain.GetCustomHeaderName(), QString());
    EXPECT_EQ(plain.GetCustomHeaderText(), QString());
}

TEST_P(MailRulesTest, ValidityFollowsTheTargetFolders)
{
    // Two subfolders for the table: 9001 below the deleted items and 9002 below the ordinary
    // target folder.
    execWrite(QStringLiteral(
                  "insert into MailFolderView (idFolder,idParent,idAccount,Name) values(9001,%1,%2,'in del')")
                  .arg(deleted)
                  .arg(idAccount),
              {});
    execWrite(QStringLiteral(
                  "insert into MailFolderView (idFolder,idParent,idAccount,Name) values(9002,%1,%2,'sub')")
                  .arg(archive)
                  .arg(idAccount),
              {});
    // A copy or move needs an existing folder, so 0 and 777 fail. The deleted items folder itself
    // is a valid target, but a folder inside it is not. Marking as read has no target, and its 0
    // does no harm.
    struct Case
    {
        int action;
        qint32 folder;
        bool valid;
    } cases[] = {{raCopy, 0, false},      {raCopy, 777, false},  {raMove, 9001, false},  {raMove, 9002, true},
                 {raCopy, archive, true}, {raMarkRead, 0, true}, {raMove, deleted, true}};
    for (const Case &c : cases) {
        TMailRule &rule = ruleWith(rfSubject, rcContains, QStringLiteral("x"), c.action, c.folder);
        EXPECT_EQ(rule.IsValid(), c.valid) << c.action << " " << c.folder;
    }
    // A rule without conditions and actions is not valid either.
    TMailRule *empty = rules->AddNew();
    EXPECT_FALSE(empty->IsValid());
}

TEST_P(MailRulesTest, ConditionChecksAsTable)
{
    // The comparisons ignore case. An empty text does not match "contains", so a half-filled
    // condition can't hit every mail. "hello" is not equal to the subject although it is part of
    // it. A missing CC line or header does not match "contains".
    struct Case
    {
        int field, check;
        const char *text;
        bool matches;
    } cases[] = {
        {rfSubject, rcContains, "x world", true},
        {rfSubject, rcContains, "", false},
        {rfSubject, rcNotContains, "zzz", true},
        {rfSubject, rcEquals, "HELLO X WORLD", true},
        {rfSubject, rcNotEquals, "hello", true},
        {rfFrom, rcContains, "y@EXAMPLE", true},
        {rfTo, rcContains, "me@", true},
        {rfBody, rcContains, "BODY", true},
        {rfCC, rcContains, "a", false},
        {rfHeader, rcContains, "message-id&!&!&ABC@", true},
        {rfHeader, rcContains, "X-None&!&!&a", false},
    };
    for (const Case &c : cases) {
        // Without this, the rules of earlier cases would still run and could set the flag that the
        // case checks.
        rules->Clear();
        ruleWith(c.field, c.check, QString::fromUtf8(c.text), raFlag);
        TMessage &m = newMessage(PlainMail);
        // The second argument selects the spam pass and the third limits the run to saving
        // attachments. The return value tells whether a rule matched, and the flag on the message
        // shows that its action ran too.
        EXPECT_EQ(rules->ProcessMessage(m, true, false), c.matches)
            << c.field << " " << c.check << " " << c.text;
        EXPECT_EQ(m.Flagged(), c.matches);
    }
    // The account field compares the decimal id.
    rules->Clear();
    // Check 0 means the mail belongs to this account, and check 1 is the opposite, so the same id
    // must fail there.
    ruleWith(rfAccount, 0, QString::number(idAccount), raFlag);
    EXPECT_TRUE(rules->ProcessMessage(newMessage(PlainMail), true, false));
    rules->Clear();
    ruleWith(rfAccount, 1, QString::number(idAccount), raFlag);
    EXPECT_FALSE(rules->ProcessMessage(newMessage(PlainMail), true, false));
}

TEST_P(MailRulesTest, AnyAndAllConditions)
{
    TMailRule &rule = ruleWith(rfSubject, rcContains, QStringLiteral("x"), raFlag);
    // The subject condition matches in all three runs, so this sender condition decides the
    // outcome once all conditions are required.
    TMailRuleCondition *from = rule.AddNewCondition();
    from->Field = rfFrom;
    from->Check = rcContains;
    from->Text = QStringLiteral("nobody");
    EXPECT_TRUE(rules->ProcessMessage(newMessage(PlainMail), true, false));
    // The switch takes effect on the list in memory; nothing has to be stored or loaded in
    // between.
    rule.SetApplyAll(true);
    EXPECT_FALSE(rules->ProcessMessage(newMessage(PlainMail), true, false));
    // "yvonne" occurs in the display name and not in the address, so the sender check has to cover
    // the name as well.
    from->Text = QStringLiteral("yvonne");
    EXPECT_TRUE(rules->ProcessMessage(newMessage(PlainMail), true, false));
}

TEST_P(MailRulesTest, PassesAndDirections)
{
    TMailRule &before = ruleWith(rfSubject, rcContains, QStringLiteral("x"), raFlag);
    // Taken out of the spam pass, this rule runs when ProcessMessage gets false as its second
    // argument. The two rules have different actions, flag and mark read, so the message shows
    // which of them ran.
    before.SetApplySpamFilter(false);
    TMailRule &out = ruleWith(rfSubject, rcContains, QStringLiteral("x"), raMarkRead);
    out.SetApplyToOutMessages(true);
    TMessage &m = newMessage(PlainMail);
    m.SetUnread(true);
    // Nothing matches here: one rule belongs to the other pass, the other to outgoing mail.
    EXPECT_FALSE(rules->ProcessMessage(m, true, false));
    EXPECT_TRUE(rules->ProcessMessage(m, false, false));
    EXPECT_TRUE(m.Flagged());
    // Still unread, which proves that the outgoing rule stayed out of the incoming run.
    EXPECT_TRUE(m.Unread());
    EXPECT_TRUE(rules->ProcessOutMessage(m));
    EXPECT_FALSE(m.Unread());
    before.SetEnabled(false);
    out.SetEnabled(false);
    // With both rules switched off, the call for either direction finds nothing to do either.
    EXPECT_FALSE(rules->ProcessInOutMessage(m));
}

TEST_P(MailRulesTest, AttachmentSizeAndNameChecks)
{
    // Checks 0 and 1 test the file name, 2 and 3 the size, with the text as a number of 1024
    // bytes. "10" is 10240 bytes: 10241 is larger, 10240 is not, and 10239 is smaller. Text that
    // is no number matches neither size check. "4194304" times 1024 is 2 to the power of 32, which
    // would wrap to 0 in 32 bits and make a 10-byte file count as larger.
    struct Case
    {
        int check;
        const char *text;
        int size;
        bool matches;
    } cases[] = {{2, "10", 10241, true}, {2, "10", 10240, false}, {2, "abc", 10241, false},
                 {3, "abc", 10, false},  {3, "10", 10239, true},  {2, "4194304", 10, false},
                 {0, "REPORT", 5, true}, {1, "report", 5, false}, {1, "other", 5, true}};
    for (const Case &c : cases) {
        rules->Clear();
        ruleWith(rfAttachments, c.check, QString::fromUtf8(c.text), raFlag);
        TMessage &m = newMessage(mailWithAttachment("Report.pdf", c.size));
        EXPECT_EQ(rules->ProcessMessage(m, true, false), c.matches)
            << c.check << " " << c.text << " " << c.size;
    }
}

TEST_P(MailRulesTest, MovesCopiesAndDeletes)
{
    int moved = 0, deletedEvents = 0, copied = 0;
    qint32 movedTo = 0;
    // The handlers stay set for the whole test and the counters run on through its three sections,
    // so each expected number includes the sections before it.
    rules->OnMoveMessage = [&](TMessage *, qint32, qint32 to) {
        ++moved;
        movedTo = to;
    };
    rules->OnDeleteMessage = [&](TMessage *) { ++deletedEvents; };
    rules->OnCopyMessage = [&](TMessage *, qint32 from, qint32 to) {
        ++copied;
        EXPECT_EQ(from, inbox);
        EXPECT_EQ(to, archive);
    };

    // Two moves: the later wins, once, after the other actions; with a delete it only moves.
    TMailRule &rule = ruleWith(rfSubject, rcContains, QStringLiteral("hello"), raMove, sent);
    rule.AddNewAction()->Action = raDelete;
    TMailRuleAction *second = rule.AddNewAction();
    second->Action = raMove;
    second->idFolder = archive;
    rule.AddNewAction()->Action = raFlag;
    TMessage &m = newMessage(PlainMail);
    EXPECT_TRUE(rules->ProcessMessage(m, true, false));
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(movedTo, archive);
    EXPECT_EQ(deletedEvents, 0);
    EXPECT_EQ(m.idFolder(), archive);
    EXPECT_TRUE(m.Flagged());
    // The message was not stored before, so this row shows that the rule run itself wrote it, in
    // its final folder.
    EXPECT_EQ(readInt(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), m.idItem()),
              archive);

    // A copy: a second stored message with "<__" in front of the id; the source stays.
    rules->Clear();
    ruleWith(rfSubject, rcContains, QStringLiteral("hello"), raCopy, archive);
    TMessage &source = newMessage(PlainMail);
    // Counted after the source was added, so an unchanged count shows that the copy did not join
    // the list being worked on.
    const int before = messages->Count();
    EXPECT_TRUE(rules->ProcessMessage(source, true, false));
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(messages->Count(), before);
    EXPECT_EQ(source.idFolder(), inbox);
    TMessageList archived(fresh.get());
    archived.LoadFromFolder(archive, false);
    bool found = false;
    for (int i = 0; i < archived.Count(); ++i)
        found = found || archived.Get(i)->MessageID() == u"__abc@example.org";
    EXPECT_TRUE(found);
    // A source without the header: the copy still gets an id of its own in that form.
    QByteArray noId = PlainMail;
    // Works on the "\n" form; after the conversion in newMessage this text would no longer be
    // found.
    noId.replace("Message-ID: <abc@example.org>\n", "");
    TMessage &anonymous = newMessage(noId);
    anonymous.Store(false, true, false);
    EXPECT_TRUE(rules->ProcessMessage(anonymous, true, false));
    archived.LoadFromFolder(archive, false);
    int prefixed = 0;
    // The expected id is built from what the source itself reports after the run, since no fixed
    // value is known. Exactly one message may have it.
    for (int i = 0; i < archived.Count(); ++i)
        prefixed += archived.Get(i)->MessageID() == QStringLiteral("__") + anonymous.MessageID();
    EXPECT_EQ(prefixed, 1) << anonymous.MessageID().toStdString();

    // A delete rule leaves the deletion to the handler and marks the message read.
    rules->Clear();
    ruleWith(rfSubject, rcContains, QStringLiteral("hello"), raDelete);
    TMessage &doomed = newMessage(PlainMail);
    doomed.SetUnread(true);
    EXPECT_TRUE(rules->ProcessMessage(doomed, true, false));
    EXPECT_EQ(deletedEvents, 1);
    EXPECT_FALSE(doomed.Unread());
}

TEST_P(MailRulesTest, TagsCategoryPriorityAndSubject)
{
    // Both ";" and "," separate tags. "Home" is already on the message and the second "work" is a
    // repeat, so one tag is added to "Home,Old".
    TMailRule &rule = ruleWith(rfSubject, rcContains, QStringLiteral("hello"), raAddTags, 0,
                               QStringLiteral("work; Home,work"));
    TMailRuleAction *category = rule.AddNewAction();
    category->Action = raCategory;
    category->Text = QStringLiteral("42");
    TMailRuleAction *prefix = rule.AddNewAction();
    prefix->Action = raSubjectPrefix;
    prefix->Text = QStringLiteral("[list] ");
    // 9 lies beyond the scale and is limited to the lowest priority, which the stored source shows
    // as "X-Priority: 5".
    TMailRuleAction *priority = rule.AddNewAction();
    priority->Action = raPriority;
    priority->Text = QStringLiteral("9");
    rule.AddNewAction()->Action = raNoNotice;
    int tagged = 0, changed = 0;
    rules->OnTagMessage = [&](TMessage *) { ++tagged; };
    rules->OnChangedMessage = [&](TMessage *) { ++changed; };
    TMessage &m = newMessage(PlainMail);
    m.SetTags(QStringLiteral("Home,Old"));
    EXPECT_TRUE(rules->ProcessMessage(m, true, false));
    EXPECT_EQ(m.TagsRaw().split(u','),
              QStringList({QStringLiteral("Home"), QStringLiteral("Old"), QStringLiteral("work")}));
    EXPECT_EQ(tagged, 1);
    // One changed event for the whole rule, although several of its actions alter the message.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(m.Category().idCategory(), 42);
    EXPECT_EQ(m.Msg().Subject, u"[list] Hello X world");
    EXPECT_EQ(m.Msg().Priority, mpLowest);
    EXPECT_TRUE(m.DoNotNotify());
    // Stored as it came but for those two headers; a rule's change is not the user's edit here.
    {
        TMessageList stored(fresh.get());
        stored.Load(QString::number(m.idItem()));
        ASSERT_EQ(stored.Count(), 1);
        // Compares the complete source: the subject is replaced in its place, the priority line is
        // added at the end of the header, and the rest is unchanged.
        EXPECT_EQ(
            stored.Get(0)->Source().Text(),
            crlf("From: Yvonne <y@example.org>\nTo: me@example.org\nSubject: [list] Hello X world\n"
                 "Message-ID: <abc@example.org>\nDate: Mon, 3 Feb 2025 10:00:00 +0000\nX-Priority: 5\n\n"
                 "body text\n"));
        EXPECT_FALSE(stored.Get(0)->ChangedHere());
    }
    // Nothing new to add: no tag event.
    EXPECT_TRUE(rules->ProcessMessage(m, true, false));
    EXPECT_EQ(tagged, 1);
}

TEST_P(MailRulesTest, SilentForwardIsNotForwardedByOutgoingRules)
{
    QStringList forwarded;
    rules->OnForwardMessage = [&](TMessage *, const QString &to) { forwarded << to; };
    TMailRule &rule =
        ruleWith(rfSubject, rcContains, QStringLiteral("hello"), raForward, 0, QStringLiteral("b@x.org"));
    rule.SetApplyToOutMessages(true);
    // The rule matches and the result is true; it is just the forward that the header in the mail
    // suppresses. The same mail without that line is forwarded, so the header alone makes the
    // difference.
    EXPECT_TRUE(rules->ProcessOutMessage(newMessage("X-QRVL-SILENT-FORWARD: 1\n" + PlainMail)));
    EXPECT_TRUE(forwarded.isEmpty());
    EXPECT_TRUE(rules->ProcessOutMessage(newMessage(PlainMail)));
    EXPECT_EQ(forwarded, QStringList{QStringLiteral("b@x.org")});
}

TEST_P(MailRulesTest, ContactChecks)
{
    TContactList contacts(fresh.get(), false, false, false);
    const int mail = contacts.Fields().AddField(QStringLiteral("Mail"), ftText);
    contacts.AddNew()->SetField(mail, QStringLiteral("Y@Example.org"));
    // The lookup goes to the database, so the contact must be stored before the rule runs.
    contacts.Store(false);
    ruleWith(rfFrom, rcInContacts, QString(), raFlag);
    EXPECT_TRUE(rules->ProcessMessage(newMessage(PlainMail), true, false));
    rules->Clear();
    ruleWith(rfTo, rcInContacts, QString(), raFlag);
    EXPECT_FALSE(rules->ProcessMessage(newMessage(PlainMail), true, false));
    rules->Clear();
    // The recipient is not a contact, so the same mail that failed the check before passes the
    // opposite one.
    ruleWith(rfTo, rcNotInContacts, QString(), raFlag);
    EXPECT_TRUE(rules->ProcessMessage(newMessage(PlainMail), true, false));
    EXPECT_TRUE(IsAddressInContacts(*fresh, QStringLiteral("y@example.ORG")));
    EXPECT_FALSE(IsAddressInContacts(*fresh, QStringLiteral("me@example.org")));
    // "Y" begins the stored address but is not all of it; a partial match does not count.
    EXPECT_FALSE(IsAddressInContacts(*fresh, QStringLiteral("Y")));
}

TEST_P(MailRulesTest, SavedAttachmentsStayInsideTheChosenFolder)
{
    // The target is one level below this folder. A name such as "../escape.txt" that was used as
    // given would end up here, where the listing below would show it.
    QTemporaryDir outer;
    const QString folder = outer.path() + QStringLiteral("/saved/");
    QDir().mkpath(folder);
    ruleWith(rfSubject, rcContains, QStringLiteral("files"), raSaveAttachments, 0, folder);
    // The names contain parent steps with both kinds of slash, an absolute path, a bare "..", and
    // one name twice. The second "plain.txt" has to become "plain-1.txt" and not replace the
    // first.
    const char *names[] = {"../escape.txt", "/tmp/abs.txt", "..\\win.txt", "..", "plain.txt", "plain.txt"};
    for (const char *name : names)
        EXPECT_TRUE(rules->ProcessMessage(newMessage(mailWithAttachment(name, 10)), true, true)) << name;
    // Every file lies in the chosen folder under its last name component; "-N" keeps names unique.
    const QStringList saved = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const char *name : {"abs.txt", "escape.txt", "plain.txt", "plain-1.txt"})
        EXPECT_TRUE(saved.contains(QString::fromLatin1(name)))
            << name << " " << saved.join(u' ').toStdString();
    // Nothing but the target folder itself may lie in the outer folder.
    EXPECT_EQ(QDir(outer.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("saved")});
    // The file holds the ten decoded bytes, not the base64 text.
    QFile file(folder + QStringLiteral("plain.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(10, 'a'));
}

// Saving attachments only limits the actions; the rule's move, delete or store still follow.
TEST_P(MailRulesTest, SavingAttachmentsOnlyStillMovesDeletesOrStores)
{
    // The last action of the rule, and whether a move or a delete event must follow. With the flag
    // neither does, but the message still has to be stored.
    const struct
    {
        int last;
        bool moves, deletes;
    } cases[] = {{raMove, true, false}, {raDelete, false, true}, {raFlag, false, false}};
    for (const auto &c : cases) {
        // A new folder for each case, so that "kept.txt" can't be left over from the one before.
        QTemporaryDir folder;
        int moved = 0, deletedEvents = 0;
        rules->Clear();
        // The counters are new in each round, so the handlers that refer to them are set again as
        // well.
        rules->OnMoveMessage = [&](TMessage *, qint32, qint32) { ++moved; };
        rules->OnDeleteMessage = [&](TMessage *) { ++deletedEvents; };
        TMailRule &rule = ruleWith(rfSubject, rcContains, QStringLiteral("files"), raSaveAttachments, 0,
                                   folder.path() + u'/');
        TMailRuleAction *last = rule.AddNewAction();
        last->Action = c.last;
        last->idFolder = c.last == raMove ? archive : 0;
        TMessage &m = newMessage(mailWithAttachment("kept.txt", 4));
        // The third argument turns on the limited run, in which other actions such as the flag are
        // skipped.
        EXPECT_TRUE(rules->ProcessMessage(m, true, true)) << c.last;
        EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("/kept.txt"))) << c.last;
        EXPECT_EQ(moved, c.moves ? 1 : 0) << c.last;
        EXPECT_EQ(deletedEvents, c.deletes ? 1 : 0) << c.last;
        EXPECT_FALSE(m.Flagged()) << "only the save action runs: " << c.last;
        // After a delete, what happens to the message is up to the handler, so its row is not
        // checked. In the other cases it must be stored: in the target folder after a move, else
        // still in the inbox.
        if (!c.deletes) {
            EXPECT_TRUE(m.IsStored()) << c.last;
            EXPECT_EQ(
                readInt(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), m.idItem()),
                c.moves ? archive : inbox)
                << c.last;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Plain, MailRulesTest, ::testing::Values(""));

} // namespace
