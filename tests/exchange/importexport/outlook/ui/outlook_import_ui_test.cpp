// The Outlook import's options dialog and its File > Import command, driven as a user would on a
// real database, with the dialog's screenshot.
#include "exchange/importexport/outlook/ui/outlook_import_command.h"
#include "exchange/importexport/outlook/ui/outlook_options_dialog.h"

#include "exchange/importexport/commands/impexp_commands.h"
#include "exchange/importexport/outlook/outlook_import_run.h"
#include "tests/common/screenshot.h"
#include "tests/exchange/importexport/commands/commands_fixture.h"
#include "tests/exchange/importexport/outlook/sample_file.h"
#include "tests/exchange/importexport/outlook/stored_items.h"
#include "tests/ui/common/modal_helper.h"

#include "app/core/language.h"
#include "db/database.h"
#include "items/modules/contact_field_ids.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message_list.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using OutlookImportUi = CommandsTest;

// The File menu with its Import submenu and the Outlook row's command: the row, null without one.
QAction *OutlookImportRow(QMenu &File, QWidget &Owner)
{
    AttachImportExportMenus(&File, nullptr, nullptr);
    if (!RegisterOutlookImportCommand(&File, &Owner))
        return nullptr;
    return File.findChild<QAction *>(QStringLiteral("FileImpOutlMI"));
}

TEST_F(OutlookImportUi, DialogShowsItsTextsAndEnablesOKAndDatesByTheKinds)
{
    TExpImpDialog Dialog;
    Dialog.show();
    EXPECT_EQ(Dialog.windowTitle(), LangText(1650));
    EXPECT_EQ(Dialog.Label1->text(), LangText(842));
    EXPECT_EQ(Dialog.ContactsCB->text(), LangText(124));
    EXPECT_EQ(Dialog.OKBtn->text(), LangText(10));
    EXPECT_EQ(Dialog.FromDateDTP->date(), QDate::currentDate().addMonths(-1));
    EXPECT_EQ(Dialog.ToDateDTP->date(), QDate::currentDate().addMonths(24));
    qrvltest::saveScreenshot(&Dialog, QStringLiteral("outlook_import_options_dialog"));

    // Clicks in order; after each: OK enabled, dates enabled.
    const struct
    {
        QCheckBox *TExpImpDialog::*Box;
        bool ok, dates;
    } Steps[] = {
        {&TExpImpDialog::TasksCB, true, false}, {&TExpImpDialog::ContactsCB, true, false},
        {&TExpImpDialog::NotesCB, true, false}, {&TExpImpDialog::ToDosCB, true, false},
        {&TExpImpDialog::TasksCB, true, true},  {&TExpImpDialog::TasksCB, false, false},
    };
    for (const auto &Step : Steps) {
        QTest::mouseClick(Dialog.*Step.Box, Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_EQ(Dialog.OKBtn->isEnabled(), Step.ok) << (Dialog.*Step.Box)->objectName().toStdString();
        EXPECT_EQ(Dialog.FromDateDTP->isEnabled(), Step.dates);
        EXPECT_EQ(Dialog.ToDateDTP->isEnabled(), Step.dates);
    }
    // The to-do box has no handler of its own: taking the last kind away there left OK as it was;
    // the next click on another box brought it to the truth.
    EXPECT_FALSE(Dialog.ToDosCB->isChecked());
}

TEST_F(OutlookImportUi, OptionsComeBackOnOKAndStayOnCancel)
{
    int Flags = -1;
    TDateTime From = 7, To = 8;
    qint32 Account = -1;
    qrvltest::onNextModal<TExpImpDialog>(
        [](TExpImpDialog *D) { QTest::mouseClick(D->CancelBtn, Qt::LeftButton); });
    EXPECT_FALSE(RunOutlookOptionsDialog(nullptr, Flags, From, To, Account));
    EXPECT_EQ(Flags, -1);
    EXPECT_EQ(From, 7);

    qrvltest::onNextModal<TExpImpDialog>([](TExpImpDialog *D) {
        QTest::mouseClick(D->NotesCB, Qt::LeftButton, {}, QPoint(4, 4));
        D->FromDateDTP->setDate(QDate(2031, 1, 1));
        D->ToDateDTP->setDate(QDate(2031, 1, 31));
        QTest::mouseClick(D->OKBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(RunOutlookOptionsDialog(nullptr, Flags, From, To, Account));
    EXPECT_EQ(Flags, OutlookContacts | OutlookEvents | OutlookToDos);
    EXPECT_EQ(From, qrvl::EncodeDate(2031, 1, 1));
    EXPECT_EQ(To, qrvl::EncodeDate(2031, 1, 31));
}

TEST_F(OutlookImportUi, MailIsOfferedOnlyWithAnAccountAndTheNoteSaysWhy)
{
    TExpImpDialog Without;
    Without.show();
    EXPECT_EQ(Without.MessagesCB->text(), LangText(127));
    EXPECT_FALSE(Without.MessagesCB->isEnabled());
    EXPECT_FALSE(Without.MessagesCB->isChecked());
    EXPECT_FALSE(Without.AccountsCB->isVisible());
    EXPECT_TRUE(Without.Label3->isVisible());
    EXPECT_EQ(Without.Label3->text(), LangText(1732));
    qrvltest::saveScreenshot(&Without, QStringLiteral("outlook_import_options_no_mail_account"));

    TExpImpDialog With;
    With.FillAccounts({{1, "Global folders"}, {101, "Home"}, {102, "Work"}}, 102);
    With.show();
    ASSERT_EQ(With.AccountsCB->count(), 2) << "the global folders' account is no choice";
    EXPECT_EQ(With.AccountsCB->currentText(), QStringLiteral("Work"));
    EXPECT_TRUE(With.MessagesCB->isEnabled());
    EXPECT_TRUE(With.MessagesCB->isChecked());
    EXPECT_TRUE(With.AccountsCB->isVisible());
    EXPECT_TRUE(With.AccountsCB->isEnabled());
    EXPECT_FALSE(With.Label3->isVisible());
    qrvltest::saveScreenshot(&With, QStringLiteral("outlook_import_options_mail_account"));

    // Clicks in order; after each: OK enabled, account list enabled.
    const struct
    {
        QCheckBox *TExpImpDialog::*Box;
        bool ok, accounts;
    } Steps[] = {
        {&TExpImpDialog::ContactsCB, true, true},   {&TExpImpDialog::TasksCB, true, true},
        {&TExpImpDialog::NotesCB, true, true},      {&TExpImpDialog::ToDosCB, true, true},
        {&TExpImpDialog::MessagesCB, false, false}, {&TExpImpDialog::MessagesCB, true, true},
    };
    for (const auto &Step : Steps) {
        QTest::mouseClick(With.*Step.Box, Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_EQ(With.OKBtn->isEnabled(), Step.ok) << (With.*Step.Box)->objectName().toStdString();
        EXPECT_EQ(With.AccountsCB->isEnabled(), Step.accounts);
    }

    // No default account: nothing to choose from.
    TExpImpDialog NoDefault;
    NoDefault.FillAccounts({{101, "Home"}}, 0);
    EXPECT_EQ(NoDefault.AccountsCB->count(), 0);
    EXPECT_FALSE(NoDefault.MessagesCB->isEnabled());
}

TEST_F(OutlookImportUi, TheChosenAccountOfTheDatabaseComesBackOnOK)
{
    qint32 Home = 0;
    {
        TMailAccountList Accounts(fresh.get());
        for (const char *Name : {"Home", "Work"}) {
            TMailAccount *Account = Accounts.AddNew();
            Account->SetName(QLatin1String(Name));
            Account->Store(false);
            if (!Home)
                Home = Account->idAccount();
        }
    }
    int Flags = 0;
    TDateTime From = 0, To = 0;
    qint32 Account = -1;
    qrvltest::onNextModal<TExpImpDialog>([](TExpImpDialog *D) {
        ASSERT_EQ(D->AccountsCB->count(), 2);
        for (QCheckBox *Box : {D->ContactsCB, D->TasksCB, D->NotesCB, D->ToDosCB})
            QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(4, 4));
        D->AccountsCB->setCurrentIndex(D->AccountsCB->findText(QStringLiteral("Home")));
        QTest::mouseClick(D->OKBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(RunOutlookOptionsDialog(nullptr, Flags, From, To, Account, fresh.get()));
    EXPECT_EQ(Flags, OutlookMail);
    EXPECT_EQ(Account, Home);
}

TEST_F(OutlookImportUi, MenuRowRunsTheCommandAndAnUnreadableFileIsReportedWithNothingImported)
{
    QMenu File;
    QWidget Owner;
    QAction *Row = OutlookImportRow(File, Owner);
    ASSERT_NE(Row, nullptr);
    QMenu *Import = File.findChild<QMenu *>(QStringLiteral("FileImpMI"));
    ASSERT_NE(Import, nullptr);
    FileImpExpMIPopup(Import);
    EXPECT_TRUE(Row->isVisible()) << "a row with its command is shown";

    openAnswer = {}; // the file question cancelled: nothing more is asked
    Row->trigger();
    ASSERT_EQ(openCalls.size(), 1u);
    EXPECT_EQ(openCalls.back().Suffix, QStringLiteral(".pst"));
    EXPECT_TRUE(messages.isEmpty());

    QTemporaryDir Dir;
    const struct
    {
        const char *name;
        QByteArray bytes;
        int text;
    } Cases[] = {{"gone.pst", {}, 1737}, {"text.ost", "not a data file", 1736}};
    for (const auto &C : Cases) {
        const QString Path = Dir.filePath(C.name);
        if (C.text != 1737) {
            QFile F(Path);
            ASSERT_TRUE(F.open(QIODevice::WriteOnly));
            F.write(C.bytes);
        }
        openAnswer = {Path};
        messages.clear();
        int Shown = 0;
        qrvltest::onNextModal<TExpImpDialog>(
            [](TExpImpDialog *D) { QTest::mouseClick(D->OKBtn, Qt::LeftButton); }, &Shown);
        Row->trigger();
        EXPECT_EQ(Shown, 1);
        ASSERT_EQ(messages.size(), 1) << C.name;
        EXPECT_TRUE(messages.first().startsWith(LangText(C.text).replace("%s", Path).section('\n', 0, 0)))
            << messages.first().toStdString();
        EXPECT_TRUE(messages.first().endsWith(LangText(1738)));
    }
}

// The subjects of the mail in an account's folder at Path ("\Inbox").
QStringList SubjectsIn(TDB &DB, qint32 idAccount, const QString &Path)
{
    TMailAccountList Accounts(&DB);
    Accounts.Load(idAccount, true);
    Accounts.LoadFolders();
    QStringList Subjects;
    if (Accounts.Count() == 0)
        return Subjects;
    TMailFolder *Folder = Accounts.Get(0)->FindFolder(Path, u'\\', false, QString(), nullptr);
    if (!Folder)
        return Subjects;
    TMessageList Messages(&DB);
    Messages.LoadFromFolder(qint32(Folder->idItem()), false);
    for (int i = 0; i < Messages.Count(); ++i)
        Subjects << Messages.Get(i)->Subject();
    return Subjects;
}

// As a new user would: File > Import > Outlook, the sample file picked, the options answered with
// mail on into the account chosen and the range around the file's events; every kind is stored.
TEST_F(OutlookImportUi, MenuRowImportsTheSampleFileWithItsMailIntoTheChosenAccount)
{
    const QString Python = SampleFilePython();
    if (Python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir Dir;
    const QString Sample = Dir.filePath(QStringLiteral("sample.pst"));
    QByteArray Output;
    ASSERT_EQ(WriteSampleFile(Python, Sample, {}, &Output), 0) << Output.toStdString();
    std::map<QString, qint32> Account;
    {
        TMailAccountList Accounts(fresh.get());
        for (const char *Name : {"Home", "Work"}) {
            TMailAccount *One = Accounts.AddNew();
            One->SetName(QLatin1String(Name));
            One->CreateDefaultFolders();
            One->Store(false);
            One->StoreFolders(false);
            Account[QLatin1String(Name)] = One->idAccount();
        }
    }
    QMenu File;
    QWidget Owner;
    QAction *Row = OutlookImportRow(File, Owner);
    ASSERT_NE(Row, nullptr);
    // The file's contact names two groups: the database's owner may add them.
    const bool CategoriesWereReadOnly = CategoriesReadOnly;
    CategoriesReadOnly = false;
    openAnswer = {Sample};
    int Shown = 0;
    qrvltest::onNextModal<TExpImpDialog>(
        [](TExpImpDialog *D) {
            EXPECT_TRUE(D->MessagesCB->isChecked()) << "mail is on when there is an account";
            D->AccountsCB->setCurrentIndex(D->AccountsCB->findText(QStringLiteral("Work")));
            D->FromDateDTP->setDate(QDate(2031, 1, 1));
            D->ToDateDTP->setDate(QDate(2031, 1, 31));
            qrvltest::saveScreenshot(D, QStringLiteral("outlook_import_options_sample_file"));
            QTest::mouseClick(D->OKBtn, Qt::LeftButton);
        },
        &Shown);
    Row->trigger();
    CategoriesReadOnly = CategoriesWereReadOnly;
    EXPECT_EQ(Shown, 1);
    EXPECT_EQ(messages, QStringList{LangText(1704)});

    EXPECT_EQ(SubjectsIn(*fresh, Account["Work"], QStringLiteral("\\Inbox")),
              QStringList{QStringLiteral("Quarterly report")});
    EXPECT_EQ(SubjectsIn(*fresh, Account["Work"], QStringLiteral("\\Drafts")),
              QStringList{QStringLiteral("Budget draft")});
    EXPECT_TRUE(SubjectsIn(*fresh, Account["Home"], QStringLiteral("\\Inbox")).isEmpty())
        << "only the chosen account gets the mail";

    const auto Names = [](int Count, auto At) {
        QStringList Out;
        for (int i = 0; i < Count; ++i)
            Out << At(i);
        return Out;
    };
    StoredItems Stored(fresh.get());
    TContactList &Contacts = Stored.Contacts;
    TTaskList &Events = Stored.Events;
    TToDoList &ToDos = Stored.ToDos;
    TNoteList &Notes = Stored.Notes;
    const struct
    {
        QStringList stored;
        const char *imported;
    } Kinds[] = {
        {Names(Contacts.Count(),
               [&](int i) { return Contacts.Get(i)->GetFieldByID(ContactField::LastName); }),
         "Hopper"},
        {Names(Events.Count(), [&](int i) { return Events.Get(i)->Subject(); }), "Team meeting"},
        {Names(ToDos.Count(), [&](int i) { return ToDos.Get(i)->Title(); }), "File the taxes"},
        {Names(Notes.Count(), [&](int i) { return Notes.Items(i)->Title(); }), "Shopping"},
    };
    for (const auto &Kind : Kinds)
        EXPECT_TRUE(Kind.stored.contains(QLatin1String(Kind.imported)))
            << Kind.stored.join(", ").toStdString();
}

} // namespace
