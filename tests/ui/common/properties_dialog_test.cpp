// The item properties box driven offscreen on a real database: times, the last mails with a
// contact, a message's size, the history page with its sort and restore, trash entries, and the
// live count of mail folders and accounts.

#include "ui/common/properties_dialog.h"
#include "ui/common/properties_logic.h"
#include "ui/common/properties_mail.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/file_utils.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/trash.h"
#include "items/modules/contacts.h"
#include "mail/model/message_list.h"
#include "modal_helper.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/items/core/bookkeeping_rows.h"
#include "tests/items/fresh_database.h"
#include "ui/common/main_window_services.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

using bookkeeping::exec;
using qrvltest::onNextModal;
using qrvltest::waitUntil;

// Each test hands onNextModal a callback, then calls ShowItemProperties or
// ShowDeletedItemProperties, which shows the box and returns once it has closed. The callback
// drives the live widgets and copies what it sees into locals, and the expectations after the call
// compare those locals with the database, the hooks or the fake mail object. The callback
// therefore has to be registered before the call, and has to do something that closes the box. The
// fixtures swap process-wide services, hooks and options for the length of a test and put them
// back afterwards. Times are TDateTime values counted in days, so an hour is 1/24.
constexpr double Hour = 1.0 / 24;

// A page that is not in the tab widget counts as not shown too: indexOf then gives -1, and
// isTabVisible answers false for an index out of range.
bool tabShown(TPropertiesDialog *d, QWidget *page)
{
    return d->PageControl1->isTabVisible(d->PageControl1->indexOf(page));
}

// Reads column 0 of the top-level rows in model order, so the returned list shows the current sort
// order as well as the content.
QStringList historyNames(TPropertiesDialog *d)
{
    QStringList names;
    QAbstractItemModel *model = d->HistoryVT->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

// Base for all tests here: it keeps copies of the global state the box depends on, so that a test
// may overwrite hooks, services and options freely without cleaning up itself.
class PropertiesDialogStore : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        m_services = MainWindowServices();
        m_hooks = PropertiesDialogHooks();
        m_options = Settings::Options;
        // Ninety days keep versions that are a few hours old out of reach of the pruning done on
        // opening. The pruning test lowers this value to 1.
        Settings::Options.PrevVersionsDays = 90;
        Settings::Options.PrevVersionsSteps = 0;
        // The closure holds this fixture and asks for the database at each call. It must not
        // outlive the test object, which is why TearDown puts the saved services back.
        MainWindowServices().Database = [this] { return fresh.get(); };
        // Index 5 is the mail module, the same number the link test expects as the mode passed to
        // SelectRecord.
        m_mailEnabled = ModuleEnabled[5];
        ModuleEnabled[5] = true;
    }
    // Undoes SetUp in reverse: the globals go back first, while the fixture and its database still
    // exist, and the base class comes last.
    void TearDown() override
    {
        MainWindowServices() = m_services;
        PropertiesDialogHooks() = m_hooks;
        Settings::Options = m_options;
        ModuleEnabled[5] = m_mailEnabled;
        FreshDatabaseTest::TearDown();
    }
    // Takes the time from the database instead of the local clock, so that offsets computed from
    // it agree with rows written with current_timestamp.
    TDateTime now()
    {
        return fresh->ReadFieldAsDateTime(QStringLiteral("select current_timestamp from rdb$database"));
    }
    // A contact made three hours ago and renamed twice since; its versions, "Ann" and "Ann Lee", are
    // dated an hour apart.
    qint64 contactWithHistory()
    {
        // The id is drawn before the insert because the later updates, the history rows and the
        // caller all refer to the contact by it.
        const qint64 id = NewItemID(itContact);
        const TDateTime t = now();
        exec(*fresh,
             QStringLiteral("insert into ContactEditView (idContact,idAccount,ReadAccess,WriteAccess,Created,"
                            "LastChanged,Subject) values(:P0,1,-1,-1,:P1,:P1,'Ann')"),
             {id, t - 3 * Hour});
        // Each rename leaves the previous name behind in HistContacts. After both updates the
        // history holds "Ann" and "Ann Lee", while "Ann B. Lee" is the live row and no version.
        exec(*fresh,
             QStringLiteral(
                 "update ContactEditView set Subject='Ann Lee',LastChanged=:P0 where idContact=:P1"),
             {t - 2 * Hour, id});
        exec(*fresh,
             QStringLiteral(
                 "update ContactEditView set Subject='Ann B. Lee',LastChanged=:P0 where idContact=:P1"),
             {t - 1 * Hour, id});
        // Dates the two history rows by name, which gives a sort by date exactly one right answer:
        // "Ann" at t-3h, "Ann Lee" at t-2h, with the live contact at t-1h.
        exec(*fresh,
             QStringLiteral("update HistContacts set LastChanged=:P0 where idContact=:P1 and Subject='Ann'"),
             {t - 3 * Hour, id});
        exec(*fresh,
             QStringLiteral(
                 "update HistContacts set LastChanged=:P0 where idContact=:P1 and Subject='Ann Lee'"),
             {t - 2 * Hour, id});
        return id;
    }
    // Asks the table itself and not the loaded list, so a test sees what was really stored after
    // the box closed.
    QString subject(qint64 id)
    {
        return fresh->ReadFieldAsUTF8String(
            QStringLiteral("select Subject from Contacts where idContact=:P0"), id);
    }
    TMainWindowServices m_services;
    TPropertiesDialogHooks m_hooks;
    Settings::TOptionsSection m_options;
    bool m_mailEnabled = true;
};

// Walks the history page through its sort states and then restores the oldest version. The steps
// build on each other, since each click starts from the sort state left by the one before.
TEST_F(PropertiesDialogStore, ContactHistoryNewestFirstSortsByHeaderAndRestores)
{
    const qint64 id = contactWithHistory();
    TContactList contacts(fresh.get(), false, false, false);
    contacts.Load(QString::number(id));
    ASSERT_EQ(contacts.Count(), 1);
    QString caption, updated;
    // The starting values are the opposite of what is expected below, so a callback that never ran
    // makes the test fail.
    bool historyTab = false, userHidden = false, buttonsBefore = true, buttonsAfter = false,
         noHistShown = true;
    QStringList newestFirst, afterDateClick, afterNameClick, afterSecondNameClick;
    int stateAfterDateClick = 0, stateAfterNameClick = 0, stateFresh = 0;
    onNextModal<TPropertiesDialog>([&](TPropertiesDialog *d) {
        caption = d->windowTitle();
        updated = d->UpdatedLab->text();
        historyTab = tabShown(d, d->HistoryTS);
        userHidden = d->HistoryVT->isColumnHidden(2);
        noHistShown = d->NoHistLab->isVisible();
        // Read before any click. The state is the column number plus one, negative for descending,
        // so -2 stands for the date column with the newest first.
        stateFresh = d->HistorySort();
        newestFirst = historyNames(d);
        buttonsBefore = d->RestoreBtn->isEnabled() || d->PreviewBtn->isEnabled();
        // The page has to be in front before the clicks, because the header needs its real layout
        // for the positions computed below.
        d->PageControl1->setCurrentWidget(d->HistoryTS);
        QHeaderView *header = d->HistoryVT->header();
        // Sends a real mouse click to the header's viewport. Ten pixels into the section stays
        // clear of its border, where a press would take hold of the resize handle.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
        stateAfterDateClick = d->HistorySort();
        afterDateClick = historyNames(d);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
        stateAfterNameClick = d->HistorySort();
        afterNameClick = historyNames(d);
        // Calls the click handler directly for the column already sorted, which flips ascending 1
        // to descending -1 and turns the rows into "Ann Lee", "Ann".
        d->HistoryVTHeaderClick(0);
        afterSecondNameClick = historyNames(d);
        // Focus the oldest version ("Ann"), look at the page, restore it.
        const int row = afterSecondNameClick.indexOf("Ann");
        // The row is looked up by name because the sorting has moved it: "Ann" is now row 1.
        // indexOf compares whole strings, so "Ann Lee" does not match.
        d->HistoryVT->setCurrentIndex(d->HistoryVT->model()->index(row, 0));
        buttonsAfter = d->RestoreBtn->isEnabled() && d->PreviewBtn->isEnabled();
        qrvltest::saveScreenshot(d, QStringLiteral("item_properties_history"));
        // Nothing is clicked after this, so a successful restore has to close the box by itself
        // for ShowItemProperties to return.
        d->RestoreBtn->click();
    });
    ShowItemProperties(nullptr, contacts.Get(0));
    // The caption carries the live name, not that of a version, followed by a translated text.
    EXPECT_EQ(caption, "Ann B. Lee " + LangText(184));
    // Text 189 replaces the time when an item has not changed since its creation. Here creation
    // and last change lie two hours apart, so a real time must appear.
    EXPECT_NE(updated, LangText(189));
    EXPECT_FALSE(updated.isEmpty());
    EXPECT_TRUE(historyTab);
    EXPECT_TRUE(userHidden) << "a single-user database hides the user column";
    EXPECT_FALSE(noHistShown);
    EXPECT_EQ(stateFresh, -2);
    EXPECT_EQ(newestFirst, QStringList({"Ann Lee", "Ann"})) << "newest first";
    EXPECT_FALSE(buttonsBefore) << "no focused row, nothing to restore";
    EXPECT_EQ(stateAfterDateClick, 2);
    EXPECT_EQ(afterDateClick, QStringList({"Ann", "Ann Lee"})) << "oldest first";
    EXPECT_EQ(stateAfterNameClick, 1);
    EXPECT_EQ(afterNameClick, QStringList({"Ann", "Ann Lee"}));
    EXPECT_EQ(afterSecondNameClick, QStringList({"Ann Lee", "Ann"}));
    EXPECT_TRUE(buttonsAfter);
    EXPECT_EQ(subject(id), "Ann") << "the restored version is the live item again";
}

// Covers a contact without versions or mails, and the way from the settings button to the options
// page.
TEST_F(PropertiesDialogStore, ItemChangedRightAfterCreationAndPreviewAndSettings)
{
    const qint64 id = bookkeeping::contact(*fresh, QStringLiteral("Bert"));
    TContactList contacts(fresh.get(), false, false, false);
    contacts.Load(QString::number(id));
    ASSERT_EQ(contacts.Count(), 1);
    QString updated;
    bool noHistShown = false, linksHidden = false;
    QString openedPage;
    // The hook stands in for the options dialog and records the page it is asked for, so no second
    // window opens.
    PropertiesDialogHooks().OpenOptionsDialog = [&](const QString &page) { openedPage = page; };
    onNextModal<TPropertiesDialog>([&](TPropertiesDialog *d) {
        updated = d->UpdatedLab->text();
        // isVisible is true only for a widget whose page is in front, so the history page must be
        // chosen before the label is read.
        d->PageControl1->setCurrentWidget(d->HistoryTS);
        noHistShown = d->NoHistLab->isVisible();
        // isHidden looks at the label's own flag and does not depend on which page is in front,
        // whereas isVisible would be false for anything on a page at the back.
        linksHidden = d->RecDateLB->isHidden() && d->SentDateLB->isHidden() && d->Label3->isHidden();
        qrvltest::saveScreenshot(d, QStringLiteral("item_properties_no_history"));
        // The button closes the box as well, so the callback needs no click on OK.
        d->SettingsBtn->click();
    });
    ShowItemProperties(nullptr, contacts.Get(0));
    EXPECT_EQ(updated, LangText(189)) << "changed within 10 seconds of its creation";
    EXPECT_TRUE(noHistShown);
    EXPECT_TRUE(linksHidden) << "no mail known for the contact";
    EXPECT_EQ(openedPage, "PrevVersionsTS") << "the options open after the box closed";
}

// Checks that the preview passes on the kind, the live item's id and the version's id, and that it
// writes nothing.
TEST_F(PropertiesDialogStore, PreviewOpensTheVersionInTheKindsEditor)
{
    const qint64 id = contactWithHistory();
    TContactList contacts(fresh.get(), false, false, false);
    contacts.Load(QString::number(id));
    ASSERT_EQ(contacts.Count(), 1);
    // Starts as a kind that the contact cannot have, so the check on the kind fails if the hook is
    // never called.
    TItemType kind = itMessage;
    qint64 item = 0;
    qint32 version = 0, expected = 0;
    PropertiesDialogHooks().ShowVersion = [&](QWidget *, TItemType k, qint64 i, qint32 h) {
        kind = k;
        item = i;
        version = h;
    };
    onNextModal<TPropertiesDialog>([&](TPropertiesDialog *d) {
        const QModelIndex first = d->HistoryVT->model()->index(0, 0);
        d->HistoryVT->setCurrentIndex(first);
        // The version id comes from the tree node behind the row: there idItem identifies the
        // version and not the contact. It is narrowed to qint32, the type in which the hook
        // receives it.
        expected = qint32(TreeModelOf(d->HistoryVT)->nodeOf(first)->item->idItem());
        d->PreviewBtn->click();
        // Preview leaves the box open, so it still has to be closed here.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    ShowItemProperties(nullptr, contacts.Get(0));
    EXPECT_EQ(kind, itContact);
    EXPECT_EQ(item, id);
    EXPECT_NE(version, 0);
    EXPECT_EQ(version, expected);
    EXPECT_EQ(subject(id), "Ann B. Lee") << "preview changes nothing";
}

// Takes the write rights away while the box is open, so the restore fails in the database and not
// through a button disabled beforehand.
TEST_F(PropertiesDialogStore, RefusedRestoreKeepsTheBoxOpenAndTheItem)
{
    const qint64 id = contactWithHistory();
    TContactList contacts(fresh.get(), false, false, false);
    contacts.Load(QString::number(id));
    ASSERT_EQ(contacts.Count(), 1);
    QString error;
    bool openAfterError = false;
    onNextModal<TPropertiesDialog>([&](TPropertiesDialog *d) {
        d->HistoryVT->setCurrentIndex(d->HistoryVT->model()->index(0, 0));
        // The user becomes read-only: the schema refuses the write.
        exec(*fresh,
             QStringLiteral("update Users set FullAccess=0,WriteAccessMask=0 where idUser=1 /*$NoCr*/"), {});
        // Registered before the click on Restore, because that click does not return until the
        // error box has been answered.
        onNextModal<QMessageBox>([&, d](QMessageBox *box) {
            error = box->text();
            box->accept();
            // The zero timer runs from the event loop after the error box has been accepted. Only
            // then does isVisible tell whether the refused restore left the properties box open;
            // OK closes it afterwards.
            QTimer::singleShot(0, d, [&, d] {
                openAfterError = d->isVisible();
                d->OKBtn->click();
            });
        });
        d->RestoreBtn->click();
    });
    ShowItemProperties(nullptr, contacts.Get(0));
    // The rights come back before the expectations run, so the row is set right whatever they
    // find.
    exec(*fresh, QStringLiteral("update Users set FullAccess=1,WriteAccessMask=1 where idUser=1 /*$NoCr*/"),
         {});
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(openAfterError);
    // A refused write must not leave transaction 1 open, or the changes that follow would end up
    // inside it.
    EXPECT_FALSE(fresh->InTransaction(1));
    EXPECT_EQ(subject(id), "Ann B. Lee");
}

// Checks that versions past the age limit leave both the list and the table as soon as the box
// opens.
TEST_F(PropertiesDialogStore, OpeningPrunesVersionsAsTheSettingsSay)
{
    const qint64 id = contactWithHistory();
    // Versions older than a day go when the box opens.
    Settings::Options.PrevVersionsDays = 1;
    // Five days is well past the limit of one day, while "Ann Lee", two hours old, stays within
    // it. Exactly one of the two versions should go.
    exec(*fresh,
         QStringLiteral("update HistContacts set LastChanged=dateadd(-5 day to current_timestamp) where "
                        "idContact=:P0 and Subject='Ann'"),
         {id});
    TContactList contacts(fresh.get(), false, false, false);
    contacts.Load(QString::number(id));
    ASSERT_EQ(contacts.Count(), 1);
    QStringList versions;
    onNextModal<TPropertiesDialog>([&](TPropertiesDialog *d) {
        versions = historyNames(d);
        d->OKBtn->click();
    });
    ShowItemProperties(nullptr, contacts.Get(0));
    EXPECT_EQ(versions, QStringList({"Ann Lee"}));
    // Counting in the table shows that the old version was deleted and not merely left out of the
    // list.
    EXPECT_EQ(fresh->ReadFieldAsInteger(
                  QStringLiteral("select count(*) from HistContacts where idContact=:P0"), id),
              1);
}

// Opens the box twice for the same contact: first with a sent and a received mail, then with only
// the sent one, to check the links and how the rows close up.
TEST_F(PropertiesDialogStore, ContactsLastMailsAreLinks)
{
    const qint64 id = bookkeeping::contact(*fresh, QStringLiteral("Carl"));
    TContactList contacts(fresh.get(), false, false, false);
    contacts.Load(QString::number(id));
    ASSERT_EQ(contacts.Count(), 1);
    const TDateTime t = now();
    bool withReceived = true;
    // Supplies the dates and ids in place of a search through real mail. It holds withReceived by
    // reference, so clearing that flag later changes the answer for the second opening. Fields it
    // leaves alone mean that no such mail is known.
    PropertiesDialogHooks().LastContactDate = [&](TDB &, TQRVLItem &c, TDateTime &sent, TDateTime &received,
                                                  qint64 &sentId, qint64 &receivedId) {
        EXPECT_EQ(c.idItem(), id);
        sent = t - Hour;
        sentId = 7001;
        if (withReceived) {
            received = t - 2 * Hour;
            receivedId = 7002;
        }
    };
    // Both lists hold pairs: for a selection the mode and the id, for an edit a fixed 0 and the
    // id.
    std::vector<std::pair<int, qint64>> selected, edited;
    MainWindowServices().SelectRecord = [&](int mode, qint64 i, const QString &) {
        selected.emplace_back(mode, i);
    };
    MainWindowServices().EditItem = [&](qint64 i, int, bool, const QString &, TUndoStack *) {
        edited.emplace_back(0, i);
    };
    // The two start values differ, so the later comparison of the rows cannot succeed on positions
    // that were never read.
    int receivedRowY = -1, sentOnlyY = -2;
    QString receivedText;
    onNextModal<TPropertiesDialog>([&](TPropertiesDialog *d) {
        receivedRowY = d->RecDateLB->y();
        receivedText = d->RecDateLB->text();
        qrvltest::saveScreenshot(d, QStringLiteral("item_properties_contact"));
        // A click on the link label itself.
        const QPoint link = d->RecDateLB->rect().center();
        // Clicks 4 pixels from the left edge at half height, where the link text begins; the
        // middle of the label may lie beyond the end of a short text. A plain click opens message
        // 7002 through EditItem.
        QTest::mouseClick(d->RecDateLB, Qt::LeftButton, {}, QPoint(4, link.y()));
        // The second argument takes the other route: true leads to SelectRecord with mode 5 and
        // not to EditItem, so each list ends up with exactly one entry.
        d->OpenLastMail(QStringLiteral("7001"), true);
        d->OKBtn->click();
    });
    ShowItemProperties(nullptr, contacts.Get(0));
    EXPECT_TRUE(receivedText.contains("href=\"7002\"")) << receivedText.toStdString();
    // The label holds HTML, so the expected time is escaped in the same way before it is searched
    // for.
    EXPECT_TRUE(receivedText.contains(PropertiesDateTimeText(t - 2 * Hour).toHtmlEscaped()));
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0].second, 7002);
    ASSERT_EQ(selected.size(), 1u) << "Alt selects the message in the mail module";
    EXPECT_EQ(selected[0], std::make_pair(5, qint64(7001)));

    // The second opening reuses the loaded contact, and only the hook's answer differs.
    withReceived = false;
    bool receivedHidden = false;
    onNextModal<TPropertiesDialog>([&](TPropertiesDialog *d) {
        receivedHidden = d->RecDateLB->isHidden() && d->Label3->isHidden();
        sentOnlyY = d->SentDateLB->y();
        d->OKBtn->click();
    });
    ShowItemProperties(nullptr, contacts.Get(0));
    EXPECT_TRUE(receivedHidden);
    EXPECT_EQ(sentOnlyY, receivedRowY) << "the sent mail moves up to the first link row";
}

// Stores a message from its source text and checks that the box shows the size the message itself
// reports.
TEST_F(PropertiesDialogStore, MessageShowsItsSizeAndNoHistory)
{
    // Account 101 and folder 10 are put in first because the message below refers to both.
    fresh->ExecSQLStrings(
        1,
        QStringLiteral(
            "insert into MailAccountView (idAccount, Name, InboxFolder) values (101, 'A', 10);"
            "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (10, 0, 101, 'INBOX');"),
        false, false);
    TMessageList list(fresh.get());
    TMessage *m = list.AddNew();
    m->SetidFolder(10);
    m->SetidAccount(101);
    // The body alone is 3000 bytes, so with headers and line ends the size has to come out above
    // 3000.
    m->SetSourceText("From: a@example.org\r\nSubject: Sized\r\n\r\n" + QByteArray(3000, 'x') + "\r\n");
    m->Store(false);
    QString sizeCaption, sizeText;
    bool history = true;
    onNextModal<TPropertiesDialog>([&](TPropertiesDialog *d) {
        // A hidden caption is recorded as an empty string, so the comparison below also proves
        // that it was visible.
        sizeCaption = d->Label5->isVisible() ? d->Label5->text() : QString();
        // DeletedLab is shared: it shows the size for a message, a folder or an account, and the
        // deletion time for a trash entry. Label5 holds the caption that belongs to it.
        sizeText = d->DeletedLab->text();
        history = tabShown(d, d->HistoryTS);
        qrvltest::saveScreenshot(d, QStringLiteral("item_properties_message"));
        d->OKBtn->click();
    });
    ShowItemProperties(nullptr, m);
    EXPECT_EQ(sizeCaption, LangText(6148));
    EXPECT_GT(m->Size(), 3000);
    EXPECT_EQ(sizeText, FormatByteSize(m->Size()));
    EXPECT_FALSE(history);
}

// Opens the box through the entry point for trash entries, which takes a deleted item in place of
// a live one.
TEST_F(PropertiesDialogStore, TrashEntryShowsItsDeletionTimeAndHistory)
{
    const qint64 id = contactWithHistory();
    bookkeeping::trash(*fresh, id, 2);
    // The list is filled by the contact's id, so one entry is expected for the single deletion.
    TDeletedItemList trash(fresh.get());
    trash.Load(id);
    ASSERT_EQ(trash.Count(), 1);
    QString deleted, deletedCaption, updated;
    QStringList versions;
    bool history = false;
    onNextModal<TPropertiesDialog>([&](TPropertiesDialog *d) {
        deletedCaption = d->Label5->isVisible() ? d->Label5->text() : QString();
        deleted = d->DeletedLab->text();
        updated = d->UpdatedLab->text();
        history = tabShown(d, d->HistoryTS);
        versions = historyNames(d);
        qrvltest::saveScreenshot(d, QStringLiteral("item_properties_trash_entry"));
        d->OKBtn->click();
    });
    ShowDeletedItemProperties(nullptr, trash.Get(0));
    EXPECT_EQ(deletedCaption, LangText(187));
    // The expected texts are formatted from the loaded entry's own dates, so the check does not
    // depend on when the test runs.
    EXPECT_EQ(deleted, PropertiesDateTimeText(trash.Get(0)->Deleted()));
    EXPECT_EQ(updated, PropertiesDateTimeText(trash.Get(0)->LastChanged()));
    EXPECT_TRUE(history);
    // Asks only that both names are present; the order and any further version are left open.
    EXPECT_TRUE(versions.contains("Ann Lee") && versions.contains("Ann")) << versions.join('|').toStdString();
}

// A folder or account as the mail windows hand it over, over rows of the test database; it
// records what the box writes.
class TTestMailObject : public TMailPropertiesObject
{
public:
    TDB *db = nullptr;
    bool account = false;
    qint64 id = 0;
    QString name;
    int folderType = -1;
    qint64 quotaUsage = 0, quotaLimit = 0;
    int deleteDays = 0;
    bool autoArchive = true;
    bool showUnread = false;
    QList<bool> children;
    QList<qint64> subfolders;
    // Empty until SetShowUnread is called. That separates "nothing stored" from "stored as false",
    // the difference a grayed box makes.
    std::optional<bool> storedShowUnread;
    // Counters and not flags, so that storing twice would be noticed.
    int storedFolders = 0, storedAccount = 0;

    TDB *DB() const override { return db; }
    bool IsAccount() const override { return account; }
    qint64 Id() const override { return id; }
    QString Name() const override { return name; }
    qint64 QuotaUsage() const override { return quotaUsage; }
    qint64 QuotaLimit() const override { return quotaLimit; }
    int FolderType() const override { return folderType; }
    int DeleteDays() const override { return deleteDays; }
    void SetDeleteDays(int v) override { deleteDays = v; }
    bool AutoArchive() const override { return autoArchive; }
    void SetAutoArchive(bool v) override { autoArchive = v; }
    bool ShowUnread() const override { return showUnread; }
    // Records the value without touching showUnread. An object opened a second time therefore
    // starts from the same tick state, which the spam test relies on.
    void SetShowUnread(bool v) override { storedShowUnread = v; }
    QList<bool> ChildrenShowUnread() const override { return children; }
    QList<qint64> SubfolderIds() const override { return subfolders; }
    void StoreAccount() override { ++storedAccount; }
    void StoreFolders() override { ++storedFolders; }
};

// Adds a small folder tree: in account 101 INBOX (10) holds Lists (11), which holds Old (12), with
// Spam (13) beside them. Account 102 has just folder 20, which must never enter the totals of 101.
class PropertiesDialogMail : public PropertiesDialogStore
{
protected:
    void SetUp() override
    {
        // The base comes first because the inserts need its database.
        PropertiesDialogStore::SetUp();
        fresh->ExecSQLStrings(
            1,
            QStringLiteral(
                "insert into MailAccountView (idAccount, Name, InboxFolder, SpamFolder) values (101, 'Home', "
                "10, 13);"
                "insert into MailAccountView (idAccount, Name, InboxFolder) values (102, 'Other', 20);"
                "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (10, 0, 101, "
                "'INBOX');"
                "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (11, 10, 101, "
                "'Lists');"
                "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (12, 11, 101, "
                "'Old');"
                "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (13, 0, 101, "
                "'Spam');"
                "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (20, 0, 102, "
                "'INBOX');"),
            false, false);
    }
    // A message whose stored headers and bodies are exactly Length bytes long together.
    qint64 message(qint32 folder, qint32 account, int headers, int body, int text)
    {
        // The id is returned so that attachments can be hung on the message.
        const qint64 id = NewItemID(itMessage);
        exec(*fresh,
             QStringLiteral(
                 "insert into MessageView (idMessage,idFolder,idAccount,Created,LastChanged,Headers,Body,"
                 "BodyText) values(:P0,:P1,:P2,current_timestamp,current_timestamp,:P3,:P4,:P5)"),
             {id, folder, account, QByteArray(headers, 'h'), QByteArray(body, 'b'), QByteArray(text, 't')});
        return id;
    }
    // Adds a file of exactly size bytes to a message. The expected totals include these bytes but
    // no flat amount for the attachment.
    void attachment(qint64 message, int size)
    {
        exec(*fresh,
             QStringLiteral(
                 "insert into Attachments (idAttachment,idParent,FileName,Data) values(:P0,:P1,'a.bin',:P2)"),
             {NewItemID(itAttachment), message, QByteArray(size, 'a')});
    }
    // Gives an object tied to the test database with every other field at its default. It serves
    // for accounts too, once the caller sets the account flag.
    TTestMailObject folder(qint64 id, const QString &name)
    {
        TTestMailObject f;
        f.db = fresh.get();
        f.id = id;
        f.name = name;
        return f;
    }
};

// Checks the totals of a folder with nested subfolders, then chooses auto archive and deletion and
// looks at what OK hands back.
TEST_F(PropertiesDialogMail, FolderCountsItselfAndItsSubfolders)
{
    const qint64 a = message(10, 101, 100, 200, 50);
    message(10, 101, 10, 20, 30);
    attachment(a, 5000);
    const qint64 b = message(11, 101, 1, 2, 3);
    attachment(b, 700);
    message(12, 101, 40, 1, 1);
    message(20, 102, 999, 999, 999); // another account's folder
    TTestMailObject inbox = folder(10, QStringLiteral("INBOX"));
    inbox.folderType = MailFolderInbox;
    // The box is given the whole subtree as a flat list: 12 is a child of 11 and is named here all
    // the same.
    inbox.subfolders = {11, 12};
    inbox.showUnread = true;
    inbox.children = {true};
    inbox.deleteDays = 0;
    inbox.quotaUsage = 1024;
    inbox.quotaLimit = 4096;
    // Each message counts 2000 bytes on top of its stored data. The folder's own two give 4000 +
    // 350 + 60 + 5000 = 9410.
    const qint64 ownSize = 2 * 2000 + 350 + 60 + 5000;
    // The subfolders' two messages give 4000 + 6 + 700 + 42 = 4748, so the total including them is
    // 14158 bytes.
    const qint64 subSize = 2 * 2000 + 6 + 700 + 42;
    QString caption, name, count, size, quota;
    bool archiveTab = false, unreadTicked = false, quotaShown = false, daysEmpty = false, actionsOff = false;
    int quotaBar = -1;
    onNextModal<TPropertiesDialog>([&](TPropertiesDialog *d) {
        // Counting runs beside the dialog, so the labels are read only when no count is active and
        // a result stands there. Counting alone could not tell a finished count from one that had
        // not begun.
        EXPECT_TRUE(waitUntil([d] { return !d->Counting() && !d->UpdatedLab->text().isEmpty(); }));
        caption = d->windowTitle();
        name = d->CreatedLab->text();
        count = d->UpdatedLab->text();
        size = d->DeletedLab->text();
        archiveTab = tabShown(d, d->AutoArchiveTS);
        unreadTicked = d->ShowUnreadCB->isVisible() && d->ShowUnreadCB->checkState() == Qt::Checked;
        quotaShown = d->QuotaGB->isVisible();
        quota = d->QuotaLab->text();
        quotaBar = d->QuotaPB->value();
        qrvltest::saveScreenshot(d, QStringLiteral("item_properties_folder"));
        d->PageControl1->setCurrentWidget(d->AutoArchiveTS);
        // With 0 days the box starts on "do not archive" and leaves the day field blank, and the
        // choice between moving and deleting is disabled.
        daysEmpty = d->NotAtchiveRB->isChecked() && d->AutoDelUD->text().trimmed().isEmpty();
        actionsOff = !d->MoveArchiveRB->isEnabled() && !d->DeleteRB->isEnabled();
        // Choosing to archive fills in the days and enables the two actions, so this click has to
        // come before the one on DeleteRB.
        d->ArchiveRB->click();
        qrvltest::saveScreenshot(d, QStringLiteral("item_properties_auto_archive"));
        d->DeleteRB->click();
        d->OKBtn->click();
    });
    ShowItemProperties(nullptr, &inbox);
    EXPECT_EQ(caption, LangText(6147));
    EXPECT_EQ(name, "Inbox");
    // Two messages of its own and two below it: the text reads 2 plus a total of 4.
    EXPECT_EQ(count, CountWithSubfolders(2, 2));
    EXPECT_EQ(size, SizeWithSubfolders(ownSize, subSize));
    EXPECT_TRUE(archiveTab);
    EXPECT_TRUE(unreadTicked);
    EXPECT_TRUE(quotaShown);
    EXPECT_EQ(quota, QuotaText(1024, 4096));
    // The bar runs in thousandths: 1024 of 4096 is a quarter, hence 250.
    EXPECT_EQ(quotaBar, 250);
    EXPECT_TRUE(daysEmpty);
    EXPECT_TRUE(actionsOff);
    EXPECT_EQ(inbox.deleteDays, 30) << "choosing to archive proposes 30 days";
    EXPECT_FALSE(inbox.autoArchive);
    // A ticked box is written back on OK even though the user did not touch it.
    EXPECT_EQ(inbox.storedShowUnread, std::optional<bool>(true));
    EXPECT_EQ(inbox.storedFolders, 1);
    EXPECT_EQ(inbox.storedAccount, 0);
}

// Opens the Spam folder twice: once left alone and closed with Escape, once with the grayed box
// clicked.
TEST_F(PropertiesDialogMail, GrayedShowUnreadChangesNothingOnEscapeAndSpamStoresItsAccount)
{
    message(13, 101, 10, 10, 10);
    TTestMailObject spam = folder(13, QStringLiteral("Spam"));
    spam.folderType = MailFolderSpam;
    spam.showUnread = true;
    // The folder says true while one of its subfolders says false; this disagreement makes the box
    // grayed.
    spam.children = {true, false};
    spam.deleteDays = 14;
    bool grayed = false, archiveSelected = false;
    QString count;
    onNextModal<TPropertiesDialog>([&](TPropertiesDialog *d) {
        EXPECT_TRUE(waitUntil([d] { return !d->Counting() && !d->UpdatedLab->text().isEmpty(); }));
        grayed = d->ShowUnreadCB->checkState() == Qt::PartiallyChecked;
        archiveSelected = d->ArchiveRB->isChecked() && d->AutoDelUD->value() == 14;
        count = d->UpdatedLab->text();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    ShowItemProperties(nullptr, &spam);
    EXPECT_TRUE(grayed);
    EXPECT_TRUE(archiveSelected);
    EXPECT_EQ(count, "1") << "no subfolders, no total";
    EXPECT_EQ(spam.storedShowUnread, std::nullopt) << "a box left grayed leaves the subfolders alone";
    EXPECT_EQ(spam.storedFolders, 1) << "Escape is OK: the settings are stored";
    EXPECT_EQ(spam.storedAccount, 1) << "the Spam folder's keep days live in its account";
    EXPECT_EQ(spam.deleteDays, 14);

    // A click on the grayed box makes it a plain one, which is stored for all subfolders.
    onNextModal<TPropertiesDialog>([&](TPropertiesDialog *d) {
        // The two clicks lead from grayed to unticked, so OK now stores false where the first
        // opening stored nothing.
        d->ShowUnreadCB->click();
        d->ShowUnreadCB->click();
        d->OKBtn->click();
    });
    ShowItemProperties(nullptr, &spam);
    EXPECT_EQ(spam.storedShowUnread, std::optional<bool>(false));
}

// Two openings that each lack something: Templates has no auto archive page, and an account has
// neither that page nor the tick box nor the quota group.
TEST_F(PropertiesDialogMail, TemplatesHaveNoAutoArchiveAndAccountsCountAllTheirFolders)
{
    TTestMailObject templates = folder(12, QStringLiteral("Templates"));
    templates.folderType = MailFolderTemplates;
    bool archiveTab = true;
    onNextModal<TPropertiesDialog>([&](TPropertiesDialog *d) {
        archiveTab = tabShown(d, d->AutoArchiveTS);
        EXPECT_TRUE(waitUntil([d] { return !d->Counting() && !d->UpdatedLab->text().isEmpty(); }));
        d->OKBtn->click();
    });
    ShowItemProperties(nullptr, &templates);
    EXPECT_FALSE(archiveTab);

    message(10, 101, 5, 5, 5);
    const qint64 m = message(12, 101, 1, 1, 1);
    attachment(m, 100);
    message(20, 102, 7, 7, 7);
    // For an account the id is the account's own, 101, and the subfolder list stays empty; the
    // count still has to find every folder of that account.
    TTestMailObject account = folder(101, QStringLiteral("Home"));
    account.account = true;
    QString label, count, size;
    bool unreadHidden = false, quotaHidden = false;
    onNextModal<TPropertiesDialog>([&](TPropertiesDialog *d) {
        EXPECT_TRUE(waitUntil([d] { return !d->Counting() && !d->UpdatedLab->text().isEmpty(); }));
        label = d->Label1->text();
        count = d->UpdatedLab->text();
        size = d->DeletedLab->text();
        unreadHidden = d->ShowUnreadCB->isHidden() && !tabShown(d, d->AutoArchiveTS);
        quotaHidden = d->QuotaGB->isHidden();
        qrvltest::saveScreenshot(d, QStringLiteral("item_properties_account"));
        d->OKBtn->click();
    });
    ShowItemProperties(nullptr, &account);
    EXPECT_EQ(label, LangText(6403));
    // The messages in folders 10 and 12 make 2, and the one in account 102 is left out. No
    // subfolder total follows the number.
    EXPECT_EQ(count, "2");
    // 4000 flat, 15 and 3 bytes of data and a 100 byte attachment make 4118 bytes.
    EXPECT_EQ(size, FormatByteSize(2 * 2000 + 15 + 3 + 100));
    EXPECT_TRUE(unreadHidden);
    EXPECT_TRUE(quotaHidden);
    EXPECT_EQ(account.storedFolders, 0) << "an account stores nothing";
}

// Closes the box early and expects it to store its settings as usual.
TEST_F(PropertiesDialogMail, ClosingWhileCountingStopsTheCount)
{
    // A single transaction holds all 400 inserts, which spares a commit per row.
    fresh->StartTransaction(1);
    for (int i = 0; i < 400; ++i)
        fresh->ExecWriteSQL(
            1,
            QStringLiteral(
                "insert into MessageView (idMessage,idFolder,idAccount,Created,LastChanged,Headers) "
                "values(:P0,10,101,current_timestamp,current_timestamp,'x')"),
            NewItemID(itMessage), true);
    // The count reads over a connection of its own, so the rows must be committed before the box
    // opens or it would not see them.
    fresh->CommitTransaction(1);
    TTestMailObject inbox = folder(10, QStringLiteral("INBOX"));
    inbox.subfolders = {11, 12};
    // Closed as soon as it shows: the count stops at its next row and the box goes without error.
    onNextModal<TPropertiesDialog>(
        [&](TPropertiesDialog *d) { QTimer::singleShot(0, d, [d] { d->OKBtn->click(); }); });
    ShowItemProperties(nullptr, &inbox);
    EXPECT_EQ(inbox.storedFolders, 1);
}

// Shows that activation starts a new count only as long as the folder was found empty.
TEST_F(PropertiesDialogMail, EmptyFolderIsCountedAgainOnTheNextActivation)
{
    TTestMailObject lists = folder(11, QStringLiteral("Lists"));
    QString before, after, counted;
    onNextModal<TPropertiesDialog>([&](TPropertiesDialog *d) {
        EXPECT_TRUE(waitUntil([d] { return !d->Counting() && !d->UpdatedLab->text().isEmpty(); }));
        before = d->UpdatedLab->text();
        // Arrives while the box is open, after the first count has already shown 0.
        message(11, 101, 3, 3, 3);
        // Each activation of a box whose folder came out empty counts it again (a count already
        // running when the message arrived is followed by the next one).
        EXPECT_TRUE(waitUntil([d] {
            // Activation is repeated inside the polling, so a count that ran too early to see the
            // message is followed by another until "1" appears.
            d->FormActivate();
            return !d->Counting() && d->UpdatedLab->text() == "1";
        }));
        after = d->UpdatedLab->text();
        // Once it holds something it is not counted again.
        message(11, 101, 3, 3, 3);
        d->FormActivate();
        // With two messages now stored, a new count would either be running, reported as "again",
        // or show "2". Only an untouched label gives "1".
        counted = d->Counting() ? QStringLiteral("again") : d->UpdatedLab->text();
        d->OKBtn->click();
    });
    ShowItemProperties(nullptr, &lists);
    EXPECT_EQ(before, "0");
    EXPECT_EQ(after, "1");
    EXPECT_EQ(counted, "1");
}

// Lets the background count fail and checks that the box still reaches a finished state that can
// be closed.
TEST_F(PropertiesDialogMail, FailedCountShowsTheErrorInsteadOfTotals)
{
    // A database object without a file: the worker cannot open a connection of its own.
    TDB gone;
    // Only a user name is set and no database, so opening a second connection from these
    // parameters has to fail.
    gone.SetDBParams({QStringLiteral("user_name=SYSDBA")});
    TTestMailObject inbox = folder(10, QStringLiteral("INBOX"));
    inbox.db = &gone;
    QString count, size;
    onNextModal<TPropertiesDialog>([&](TPropertiesDialog *d) {
        EXPECT_TRUE(waitUntil([d] { return !d->Counting() && !d->UpdatedLab->text().isEmpty(); }));
        count = d->UpdatedLab->text();
        size = d->DeletedLab->text();
        d->OKBtn->click();
    });
    ShowItemProperties(nullptr, &inbox);
    EXPECT_NE(count, "0");
    // Text 6144 is the mark shown while counting goes on. It must be gone, so the count label
    // holds the error alone and the size label stays empty.
    EXPECT_FALSE(count.contains(LangText(6144))) << "the count ended";
    EXPECT_TRUE(size.isEmpty());
}

} // namespace
