/*
 * Drives the contact picker and the recipient picker against a scratch database and checks what
 * the user would see and get back. Contacts and groups are written through the fixture's helpers,
 * then a picker is either built directly and inspected, or run through PickContacts or
 * ChooseRecipientsFromContacts. In the second way a handler has to be registered first, because
 * the call returns only after the handler has closed the dialog. Handlers copy what they see into
 * locals, which the test checks afterwards. Recipient lists are also parsed by Python's mail
 * library as an independent judge, and a parameterized suite at the end takes screenshots.
 */
#include "modules/contacts/dialogs/contact_pickers.h"

#include "modules/contacts/dialogs/sel_cont_dialog.h"
#include "modules/contacts/dialogs/sel_cont_email_dialog.h"

#include "custom_field_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/ui/common/modal_helper.h"

#include "app/start/settings.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

// Address lines, not e-mail fields: the pickers offer any field that holds an e-mail address.

class ContactPickersTest : public CustomFieldDbTest
{
protected:
    void SetUp() override
    {
        CustomFieldDbTest::SetUp();
        // The window settings outlive a single test, so they are put back to a fixed state here. A
        // dialog opened by an earlier test could otherwise hand its geometry on to the next one.
        Settings::MainForm.MailSelContRect = QRect();
        Settings::MainForm.MailSelContWidth = 305;
    }
    void TearDown() override
    {
        // The hooks are global and may hold a lambda that captured this fixture, as the NewContact
        // hook below does. They are cleared before the base class tears down what such a lambda
        // uses.
        ContactPickerServices() = {};
        CustomFieldDbTest::TearDown();
    }

    // Values by field id; field 1 is the first name.
    qint64 addContact(const QString &Name, const QList<QPair<qint32, QString>> &Values = {},
                      bool Collected = false)
    {
        // Collected goes into the list itself, not into the contact: the list a contact is created
        // in decides whether it counts as a collected address or as an address book entry.
        TContactList list(fresh.get(), false, Collected, false);
        TContact *contact = list.AddNew();
        contact->SetFieldByID(ContactField::FirstName, Name);
        for (const auto &[field, value] : Values)
            contact->SetFieldByID(field, value);
        // Stored before the id is handed out, so callers can use the id at once in a group or in a
        // picker that reads the database.
        contact->Store(false);
        return contact->idItem();
    }
    // Members are contact ids as decimal text, in the form id() returns, so the contacts have to
    // be stored before their group.
    qint64 addGroup(const QString &Name, const QStringList &Members)
    {
        TContactList list(fresh.get(), true, false, false);
        // The cast is unchecked and depends on the second constructor argument above being true,
        // which makes this a list of groups.
        auto *group = static_cast<TContactGroup *>(list.AddNew());
        group->SetFieldByID(ContactField::GroupName, Name);
        group->Store(false);
        group->SetContacts(Members);
        return group->idItem();
    }
    static QString id(qint64 ID) { return QString::number(ID); }

    // The tree's rows as "name|value".
    static QStringList treeRows(TSelContEmailDialog &Dialog)
    {
        // Walks top-level rows only. Column 0 holds the contact or group name, column 1 the
        // address or, on a group row, the name of the field.
        QStringList rows;
        for (int r = 0; r < Dialog.ContactsModel->rowCount(); ++r)
            rows << Dialog.ContactsModel->index(r, 0).data().toString() + u'|' +
                        Dialog.ContactsModel->index(r, 1).data().toString();
        return rows;
    }
    static QStringList entries(QListWidget *List)
    {
        QStringList texts;
        for (int i = 0; i < List->count(); ++i)
            texts << List->item(i)->text();
        return texts;
    }
    // Replaces the selection. Row numbers count the rows shown at that moment, so they shift when
    // the filter or the chosen address book changes.
    static void selectRows(TSelContEmailDialog &Dialog, const std::vector<int> &Rows)
    {
        Dialog.ContactsVT->selectionModel()->clearSelection();
        for (const int r : Rows)
            Dialog.ContactsVT->selectionModel()->select(
                Dialog.ContactsModel->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

// A vanished id, and a contact chosen twice.
TEST_F(ContactPickersTest, PickContactsKeepsStoredContactsOnceInOrder)
{
    const qint64 ann = addContact(QStringLiteral("Ann"));
    const qint64 bob = addContact(QStringLiteral("Bob"));
    const qint64 gone = addContact(QStringLiteral("Gone"));
    {
        // Load narrows the list to the one contact before it is deleted, which leaves an id in the
        // caller's list that no stored contact answers to.
        TContactList list(fresh.get(), false, false, false);
        list.Load(id(gone));
        list.DeleteItems(id(gone), false, false);
    }
    // In is the id list passed to the picker, PickTwice the names chosen one after another in the
    // dialog, Out the id list expected after OK.
    struct Case
    {
        const char *Name;
        QString In;
        QStringList PickTwice;
        QString Out;
    };
    // In the first case "bob,gone,ann" becomes "bob,ann", so the given order wins over the
    // alphabet. In the second Ann is already chosen and Bob is chosen twice: three picks add only
    // one id, giving "ann,bob".
    const Case cases[] = {
        {"vanished id dropped", id(bob) + u',' + id(gone) + u',' + id(ann), {}, id(bob) + u',' + id(ann)},
        {"chosen twice kept once",
         id(ann),
         {QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Bob")},
         id(ann) + u',' + id(bob)},
    };
    for (const Case &c : cases) {
        QString ids = c.In;
        // Registered before PickContacts is called, since that call blocks in the dialog until
        // this handler clicks OK.
        onNextDialog<TSelContDialog>([&](TSelContDialog *dialog) {
            for (const QString &name : c.PickTwice) {
                const QList<QListWidgetItem *> found =
                    dialog->AllContactsLB->findItems(name, Qt::MatchExactly);
                // Bob is looked up again after he was chosen, so this also requires a chosen
                // contact to stay in the left list exactly once. A failing ASSERT here leaves the
                // lambda only, not the test.
                ASSERT_EQ(found.size(), 1) << c.Name;
                dialog->AllContactsLB->clearSelection();
                found.front()->setSelected(true);
                QTest::mouseClick(dialog->SelectBtn, Qt::LeftButton);
            }
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        });
        ASSERT_TRUE(PickContacts(nullptr, *fresh, QStringLiteral("Pick"), ids)) << c.Name;
        // Compared as std::string so that a mismatch prints readable text.
        EXPECT_EQ(ids.toStdString(), c.Out.toStdString()) << c.Name;
    }
}

// The user types part of a name, picks the one contact left with "->" and takes it with OK; the
// contacts are read once however much is typed.
TEST_F(ContactPickersTest, PickContactsSearchFiltersWithoutReadingAgain)
{
    // The text typed below occurs in Bob's address but in none of the names, so a match proves
    // that the search covers the e-mail field too.
    addContact(QStringLiteral("Ann"), {{ContactField::EMail, QStringLiteral("ann@example.org")}});
    const qint64 bob =
        addContact(QStringLiteral("Bob"), {{ContactField::EMail, QStringLiteral("bob@example.org")}});
    addContact(QStringLiteral("Carl"));
    QString ids;
    // Starts at a value that cannot be right, so the test fails if the handler does not run.
    int loads = -1;
    QStringList shown;
    onNextDialog<TSelContDialog>([&](TSelContDialog *dialog) {
        dialog->FindEd->setFocus();
        // Seven separate key strokes, so the filter gets seven chances to read the contacts again.
        // The load count taken below still has to be 1.
        QTest::keyClicks(dialog->FindEd, QStringLiteral("bob@exa"));
        for (int i = 0; i < dialog->AllContactsLB->count(); ++i)
            shown << dialog->AllContactsLB->item(i)->text();
        // After filtering, row 0 is the only row left. The filter stays in place while "->" is
        // clicked, so the row must be mapped to the right contact and not to the first one loaded.
        dialog->AllContactsLB->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        QTest::mouseClick(dialog->SelectBtn, Qt::LeftButton);
        loads = dialog->ContactLoads();
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(PickContacts(nullptr, *fresh, QStringLiteral("Pick"), ids));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Bob")});
    EXPECT_EQ(ids, id(bob));
    EXPECT_EQ(loads, 1);
}

// The mark depends on what the field holds, not on whether it is filled: Carl's e-mail field has
// text in it, but no address.
TEST_F(ContactPickersTest, PickContactsMarksContactsWithoutEmail)
{
    addContact(QStringLiteral("Ann"), {{ContactField::EMail, QStringLiteral("ann@example.org")}});
    addContact(QStringLiteral("Carl"), {{ContactField::EMail, QStringLiteral("no address")}});
    TSelContDialog dialog(nullptr, *fresh, false, true);
    // The dialog is not run here, so the lists are filled by hand. The items come sorted by name,
    // Ann at 0 and Carl at 1.
    dialog.FillLists();
    ASSERT_EQ(dialog.AllContactsLB->count(), 2);
    EXPECT_TRUE(dialog.AllContactsLB->item(0)->data(TSelContDialog::HasEmailRole).toBool());
    EXPECT_FALSE(dialog.AllContactsLB->item(1)->data(TSelContDialog::HasEmailRole).toBool());
}

// An add through the editor's hook reads the contacts again and selects the new one.
TEST_F(ContactPickersTest, PickContactsAddReadsAgainAndSelectsTheNewContact)
{
    addContact(QStringLiteral("Ann"));
    // Stands in for the contact editor: it stores a contact, reports its id through ID and returns
    // true for a confirmed edit. The dialog can learn of Zed only by reading the database again.
    ContactPickerServices().NewContact = [this](QWidget *, TDB &, qint64 &ID) {
        ID = addContact(QStringLiteral("Zed"));
        return true;
    };
    TSelContDialog dialog(nullptr, *fresh, false, false);
    dialog.FillLists();
    // Calls the menu's popup step by hand for the left list, as opening the context menu would,
    // before the state of the add entry is checked.
    dialog.SelContPMPopup(dialog.AllContactsLB);
    ASSERT_TRUE(dialog.AddMI->isEnabled());
    dialog.AddMI->trigger();
    // One load from FillLists and one after the add.
    EXPECT_EQ(dialog.ContactLoads(), 2);
    ASSERT_EQ(dialog.AllContactsLB->selectedItems().size(), 1);
    EXPECT_EQ(dialog.AllContactsLB->selectedItems().front()->text(), QStringLiteral("Zed"));
}

// Checks the recipient tree for each kind of entry in the address book box and for filters, then
// checks what choosing rows puts into To. The one dialog serves all cases, so the load count at
// the end covers them together.
TEST_F(ContactPickersTest, RecipientTreeRows)
{
    // Ann has three addresses, two of them in postal address fields. Each has to get a row of its
    // own.
    const qint64 ann =
        addContact(QStringLiteral("Ann"), {{ContactField::EMail, QStringLiteral("ann@a.org")},
                                           {ContactField::HomeStreet, QStringLiteral("ann@b.org")},
                                           {ContactField::HomeCity, QStringLiteral("ann@c.org")}});
    const qint64 bob =
        addContact(QStringLiteral("Bob"), {{ContactField::HomeStreet, QStringLiteral("bob@b.org")}});
    const qint64 carl =
        addContact(QStringLiteral("Carl"), {{ContactField::EMail, QStringLiteral("carl@a.org")}});
    // Bob's address is in the street field and Carl's in the e-mail field, so the group gets two
    // rows, one per field. There is none for the city field, because only Ann uses it and she is
    // not a member.
    addGroup(QStringLiteral("Team"), {id(bob), id(carl)});
    addContact(QStringLiteral("col@x.org"), {{ContactField::EMail, QStringLiteral("col@x.org")}}, true);
    Q_UNUSED(ann);
    TSelContEmailDialog dialog(nullptr, *fresh, false);
    // The field names are read from a contact list instead of being written out, so the expected
    // rows follow whatever the fields are called.
    const QString emailName =
        TContactList(fresh.get(), false, false, false).Fields().FindField(ContactField::EMail)->Name();
    const QString email2Name =
        TContactList(fresh.get(), false, false, false).Fields().FindField(ContactField::HomeStreet)->Name();
    struct Case
    {
        const char *Name;
        int Entry;
        QString Filter;
        QStringList Rows;
    };
    // Entry is an index into the address book box: 0 shows everything, 2 the group Team, 3 the
    // collected addresses. "an" matches the name Ann and so keeps all three of her rows, while
    // "@c.o" matches no name and keeps only the row whose address contains it.
    const Case cases[] = {
        {"a group per field, a row per address, a collected address once",
         0,
         {},
         {QStringLiteral("Team|") + emailName, QStringLiteral("Team|") + email2Name,
          QStringLiteral("Ann|ann@a.org"), QStringLiteral("Ann|ann@b.org"), QStringLiteral("Ann|ann@c.org"),
          QStringLiteral("Bob|bob@b.org"), QStringLiteral("Carl|carl@a.org"),
          QStringLiteral("col@x.org|col@x.org")}},
        {"part of a name shows all its addresses",
         0,
         QStringLiteral("an"),
         {QStringLiteral("Ann|ann@a.org"), QStringLiteral("Ann|ann@b.org"), QStringLiteral("Ann|ann@c.org")}},
        {"part of one address shows that one", 0, QStringLiteral("@c.o"), {QStringLiteral("Ann|ann@c.org")}},
        {"collected addresses only", 3, {}, {QStringLiteral("col@x.org|col@x.org")}},
        {"one group and its members",
         2,
         {},
         {QStringLiteral("Team|") + emailName, QStringLiteral("Team|") + email2Name,
          QStringLiteral("Bob|bob@b.org"), QStringLiteral("Carl|carl@a.org")}},
    };
    for (const Case &c : cases) {
        // Cleared before the entry changes, so the filter of the case before does not act on the
        // new entry.
        dialog.FindEd->clear();
        dialog.AddrBookCB->setCurrentIndex(c.Entry);
        dialog.FindEd->setText(c.Filter);
        EXPECT_EQ(treeRows(dialog), c.Rows) << c.Name;
    }
    // Five cases changed the entry and the filter, and the contacts were still read once: both
    // work on what is already loaded.
    EXPECT_EQ(dialog.ContactLoads(), 1);

    // Choosing a group row adds the members with an address in its field only; all three of
    // Ann's rows give three entries.
    dialog.AddrBookCB->setCurrentIndex(0);
    dialog.FindEd->clear();
    // Row 0 is Team with the e-mail field, row 1 Team with the street field, rows 2 to 4 are Ann's
    // addresses. Row 1 adds Bob alone, since Carl has nothing in the street field, so 1 + 3
    // entries result.
    selectRows(dialog, {1, 2, 3, 4});
    dialog.SelBtnClick(1);
    EXPECT_EQ(entries(dialog.ToLB),
              (QStringList{QStringLiteral("Bob <bob@b.org>"), QStringLiteral("Ann <ann@a.org>"),
                           QStringLiteral("Ann <ann@b.org>"), QStringLiteral("Ann <ann@c.org>")}));
    // The same rows are still selected, so the second click offers the same four entries again.
    dialog.SelBtnClick(1);
    EXPECT_EQ(dialog.ToLB->count(), 4) << "an entry already there is not added again";
}

// The participants list edits To only; Cc and Bcc come back as given.
// Delete in the recipient tree's menu: after Yes the contact goes to the trash and its rows leave
// the tree; No keeps it.
TEST_F(ContactPickersTest, DeleteInTheRecipientTreeTrashesTheContactAfterTheQuestion)
{
    const qint64 ann =
        addContact(QStringLiteral("Ann"), {{ContactField::EMail, QStringLiteral("ann@a.org")}});
    addContact(QStringLiteral("Bob"), {{ContactField::EMail, QStringLiteral("bob@b.org")}});
    TSelContEmailDialog dialog(nullptr, *fresh, false);
    // No has to come first: the contact must survive that pass to be deleted in the next one.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        // On the second pass this also proves that answering No left the tree as it was.
        ASSERT_EQ(treeRows(dialog).size(), 2);
        // The menu acts on the current row, and Ann sorts first.
        dialog.ContactsVT->setCurrentIndex(dialog.ContactsModel->index(0, 0));
        int asked = 0;
        // Registered before DeleteMIClick, which waits in the message box. The counter proves that
        // the question was asked exactly once.
        qrvltest::onNextModal<QMessageBox>(
            [yes](QMessageBox *Box) { Box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click(); },
            &asked);
        dialog.DeleteMIClick();
        EXPECT_EQ(asked, 1);
        // Read straight from the database, past the dialog and its model: 1 means the contact is
        // in the trash, 0 that it is not.
        const int status = fresh->ReadFieldAsInteger(
            QStringLiteral("select Status from ContactEditView where idContact=:P0"), ann);
        EXPECT_EQ(status, yes ? 1 : 0);
        if (yes) {
            const QStringList rows = treeRows(dialog);
            ASSERT_EQ(rows.size(), 1);
            EXPECT_TRUE(rows[0].startsWith(QStringLiteral("Bob")));
        }
    }
}

TEST_F(ContactPickersTest, SingleListLeavesCcAndBccAlone)
{
    addContact(QStringLiteral("Ann"), {{ContactField::EMail, QStringLiteral("ann@a.org")}});
    QString to = QStringLiteral("x@y.org");
    // Both texts would change if they were split into recipients and joined again: the empty piece
    // and the trailing comma would be lost. Getting them back unchanged shows they were passed
    // through untouched.
    QString cc = QStringLiteral("a, , b");
    QString bcc = QStringLiteral("\"odd, name\" <q@r.org>,");
    // Starts as true, so the check below fails if the handler does not run.
    bool ccShown = true;
    qrvltest::onNextModal<TSelContEmailDialog>([&](TSelContEmailDialog *dialog) {
        ccShown = dialog->CcLB->isVisible() || dialog->BccLB->isVisible();
        selectRows(*dialog, {0});
        QTest::mouseClick(dialog->SelToBtn, Qt::LeftButton);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ChooseRecipientsFromContacts(nullptr, *fresh, to, cc, bcc, true));
    EXPECT_FALSE(ccShown);
    // The recipient given at the start stays in front and the new one is joined to it with a comma
    // and a space.
    EXPECT_EQ(to, QStringLiteral("x@y.org, Ann <ann@a.org>"));
    EXPECT_EQ(cc, QStringLiteral("a, , b"));
    EXPECT_EQ(bcc, QStringLiteral("\"odd, name\" <q@r.org>,"));
}

// The addresses of a recipient list as python's own header reader splits them.
QStringList pkOracle(const QString &Header)
{
    QProcess python;
    // The header goes through standard input, so its quotes and backslashes need no escaping for a
    // command line.
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"), QStringLiteral("import sys, email.utils\n"
                                              "for n, a in email.utils.getaddresses([sys.stdin.read()]):\n"
                                              "    print(n + '\\t' + a)\n")});
    python.write(Header.toUtf8());
    // The script reads until end of input, so without this it would wait until the timeout.
    python.closeWriteChannel();
    // Also taken when Python cannot be started. The text is returned as a list entry, so the
    // caller's comparison fails and shows the reason.
    if (!python.waitForFinished(20000))
        return {QStringLiteral("python3 did not finish")};
    // One line per recipient, name and address separated by a tab. A bare address has an empty
    // name, so its line begins with the tab and is not skipped as empty.
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Names with a comma, quotes or angle brackets stay one recipient each, going in and coming out.
TEST_F(ContactPickersTest, QuotedRecipientsSurviveAsOne)
{
    struct Person
    {
        QString Name;
        QString Address;
    };
    const Person people[] = {
        {QStringLiteral("Doe, Jane"), QStringLiteral("jane@d.org")},
        {QStringLiteral("Al \"Big\" Smith"), QStringLiteral("al@s.org")},
        {QStringLiteral("Eve <boss>"), QStringLiteral("eve@e.org")},
        {QStringLiteral("Plain Name"), QStringLiteral("plain@p.org")},
    };
    for (const Person &p : people)
        addContact(p.Name, {{ContactField::EMail, p.Address}});
    // Three commas outside the quotes' rules would mean several pieces, but only two recipients
    // count: the quoted comma belongs to the name, and the piece between the next two commas is
    // empty.
    QString to = QStringLiteral("\"Kept, Given\" <kept@k.org>, , other@o.org");
    QString cc;
    QString bcc = QStringLiteral("\"Old \\\"Q\\\"\" <old@q.org>");
    qrvltest::onNextModal<TSelContEmailDialog>([&](TSelContEmailDialog *dialog) {
        EXPECT_EQ(dialog->ToLB->count(), 2) << "a quoted comma splits nothing; empty pieces are skipped";
        const int rows = dialog->ContactsModel->rowCount();
        std::vector<int> all;
        for (int r = 0; r < rows; ++r)
            all.push_back(r);
        selectRows(*dialog, all);
        QTest::mouseClick(dialog->SelCcBtn, Qt::LeftButton);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ChooseRecipientsFromContacts(nullptr, *fresh, to, cc, bcc, false));
    // The text is judged by its parsed recipients, so the quoting style may differ as long as a
    // mail reader gets the same names and addresses.
    EXPECT_EQ(pkOracle(to),
              (QStringList{QStringLiteral("Kept, Given\tkept@k.org"), QStringLiteral("\tother@o.org")}))
        << qPrintable(to);
    // Al, Doe, Eve and Plain are people 1, 0, 2 and 3. Cc receives them in tree order, not in the
    // order they were stored.
    QStringList expected;
    // The tree is sorted by the first name.
    for (const int i : {1, 0, 2, 3})
        expected << people[i].Name + u'\t' + people[i].Address;
    EXPECT_EQ(pkOracle(cc), expected) << qPrintable(cc);
    EXPECT_EQ(pkOracle(bcc), QStringList{QStringLiteral("Old \"Q\"\told@q.org")}) << qPrintable(bcc);
}

// More contacts than 16 bits can count: the last one's row still names the last one.
TEST_F(ContactPickersTest, SeventyThousandContactsPickTheLastOne)
{
    // The last row is 69999. Cut to 16 bits it would be 69999 - 65536 = 4463 and would name
    // P004463 instead.
    constexpr int count = 70000;
    QElapsedTimer timer;
    timer.start();
    {
        TContactList list(fresh.get(), false, false, false);
        // One transaction around all the stores, so the database does not have to commit 70000
        // times.
        fresh->StartTransaction(1);
        for (int i = 0; i < count; ++i) {
            TContact *contact = list.AddNew();
            // Padded to six digits so that sorting by text matches sorting by number. Unpadded,
            // P9999 would sort after P69999 and the last row would be another contact.
            contact->SetFieldByID(ContactField::FirstName,
                                  QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
            contact->SetFieldByID(ContactField::EMail, QStringLiteral("p%1@example.org").arg(i));
            contact->Store(true);
            // Takes the contact just stored out of the list in memory, so the list does not grow
            // to 70000 objects. The stored contact remains, as the row count below confirms.
            list.Delete(list.Count() - 1);
        }
        fresh->CommitTransaction(1);
    }
    // Returns the time spent storing and starts the clock again for opening the dialog.
    const qint64 stored = timer.restart();
    TSelContEmailDialog dialog(nullptr, *fresh, false);
    const qint64 opened = timer.elapsed();
    ASSERT_EQ(dialog.ContactsModel->rowCount(), count);
    const int last = count - 1;
    EXPECT_EQ(dialog.ContactsModel->index(last, 0).data().toString(), QStringLiteral("P069999"));
    selectRows(dialog, {last});
    dialog.SelBtnClick(1);
    EXPECT_EQ(entries(dialog.ToLB), QStringList{QStringLiteral("P069999 <p69999@example.org>")});
    // The times are only recorded in the test report. No limit is checked, so a slow machine does
    // not fail the test.
    RecordProperty("store_ms", int(stored));
    RecordProperty("open_ms", int(opened));
}

// Recipients chooses which of the two pickers is shown. Single has a meaning only for the
// recipient picker.
struct PickerShot
{
    bool Recipients;
    bool Single;
    bool Dark;
};

class ContactPickersScreenshotTest : public ContactPickersTest,
                                     public ::testing::WithParamInterface<PickerShot>
{
};

TEST_P(ContactPickersScreenshotTest, BothPickers)
{
    const PickerShot shot = GetParam();
    // Set before any dialog exists, so the picker is built with the look under test.
    ApplyProgramLook(shot.Dark);
    const qint64 ann =
        addContact(QStringLiteral("Ann"), {{ContactField::EMail, QStringLiteral("ann@example.org")},
                                           {ContactField::HomeStreet, QStringLiteral("ann@home.example")}});
    const qint64 bob =
        addContact(QStringLiteral("Bob"), {{ContactField::EMail, QStringLiteral("bob@example.org")}});
    const qint64 carl = addContact(QStringLiteral("Carl"));
    addGroup(QStringLiteral("Team"), {id(ann), id(bob)});
    addContact(QStringLiteral("someone@collected.example"),
               {{ContactField::EMail, QStringLiteral("someone@collected.example")}}, true);
    QImage image;
    QString path;
    // For example, all three flags set give contact_picker_recipients_single_dark.
    const QString name = QStringLiteral("contact_picker_") +
                         (shot.Recipients ? (shot.Single ? "recipients_single" : "recipients") : "contacts") +
                         (shot.Dark ? "_dark" : "");
    const auto grab = [&](QWidget *Dialog) {
        // A fixed size keeps the pictures comparable. The events are then processed so that the
        // resize and the layout have taken effect before the picture is taken.
        Dialog->resize(640, 560);
        QApplication::processEvents();
        image = Dialog->grab().toImage();
        path = qrvltest::saveScreenshot(Dialog, name);
    };
    if (shot.Recipients) {
        qrvltest::onNextModal<TSelContEmailDialog>([&](TSelContEmailDialog *dialog) {
            // Row 0 is the group's e-mail row and row 2 Ann's first address, as group rows come
            // before contacts, so the picture shows both kinds of row selected.
            selectRows(*dialog, {0, 2});
            dialog->SelBtnClick(1);
            grab(dialog);
            // Ends the modal call below. The answer is of no interest here, so its result is
            // ignored.
            dialog->reject();
        });
        QString to = QStringLiteral("\"Doe, Jane\" <jane@d.org>");
        QString cc;
        QString bcc;
        ChooseRecipientsFromContacts(nullptr, *fresh, to, cc, bcc, shot.Single);
    } else {
        onNextDialog<TSelContDialog>([&](TSelContDialog *dialog) {
            dialog->AllContactsLB->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
            grab(dialog);
            dialog->reject();
        });
        // Carl is passed as already chosen, so the right-hand list is not empty in the picture.
        QString ids = id(carl);
        PickContacts(nullptr, *fresh, LangText(640), ids, true, true);
    }
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(QFile::exists(path));
    // Checks the pixels and not the setting, so a look that did not reach the dialog is noticed.
    EXPECT_EQ(qrvltest::mostlyDark(image), shot.Dark);
}

// Six combinations, not eight, because Single does not apply to the contact picker.
INSTANTIATE_TEST_SUITE_P(Looks, ContactPickersScreenshotTest,
                         ::testing::Values(PickerShot{false, false, false}, PickerShot{false, false, true},
                                           PickerShot{true, false, false}, PickerShot{true, false, true},
                                           PickerShot{true, true, false}, PickerShot{true, true, true}),
                         [](const auto &info) {
                             // Test names must be unique and alphanumeric; these run from
                             // ContactsLight to SingleDark.
                             return std::string(info.param.Recipients
                                                    ? (info.param.Single ? "Single" : "Recipients")
                                                    : "Contacts") +
                                    (info.param.Dark ? "Dark" : "Light");
                         });

} // namespace
