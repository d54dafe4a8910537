// The attachments as start-up wires them, on the main window's database: a file added to or
// deleted from a note's strip stores the note's unsaved text first; a ".pgp" file that gpg
// enciphered and signed for a key of the database opens decrypted, with its signer named; a
// message's calendar file written by Python's iCalendar library becomes an event through the event
// editor instead of going to another program; and an attachment that cannot be opened says why.

#include "tests/program/notes_program_fixture.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "exchange/importexport/icalendar/ical_import.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_types.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/note_pages.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/pgp/pgp_keyring.h"
#include "mail/pgp/pgp_reader.h"
#include "mail/pgp/pgp_store.h"
#include "modules/calendar/editor/task_dialog.h"
#include "program/attachments_setup.h"
#include "program/event_editor_setup.h"
#include "program/pgp_setup.h"
#include "tests/common/message_box_answer.h"
#include "tests/common/peer_process.h"
#include "tests/mail/pgp/pgp_peers.h"
#include "tests/ui/common/modal_helper.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/file_run_thread.h"
#include "ui/common/password_dialog.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/editor_services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMutex>
#include <QProcess>
#include <QPushButton>

#include <unistd.h>

namespace {

// What the desktop's opener was handed: each file with its bytes as they stood then. The watchers
// call it from their own threads.
class TOpenedFiles
{
public:
    bool add(const QString &File)
    {
        QFile file(File);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        QMutexLocker lock(&m_mutex);
        m_files.append({File, bytes});
        return true;
    }
    int count() const
    {
        QMutexLocker lock(&m_mutex);
        return int(m_files.size());
    }
    QPair<QString, QByteArray> first() const
    {
        QMutexLocker lock(&m_mutex);
        return m_files.value(0);
    }

private:
    mutable QMutex m_mutex;
    QList<QPair<QString, QByteArray>> m_files;
};

// Writes a calendar of one event with Python's iCalendar library: argv path, then the summary.
const char *const invitationWriter = R"(
import sys
from datetime import datetime
from icalendar import Calendar, Event
cal = Calendar()
cal.add('prodid', '-//Quorvantelix Mail tests//attached calendars//EN')
cal.add('version', '2.0')
cal.add('method', 'PUBLISH')
event = Event()
event.add('uid', 'harbour-walk@attachments.test')
event.add('summary', sys.argv[2])
event.add('dtstart', datetime(2031, 5, 14, 10, 0))
event.add('dtend', datetime(2031, 5, 14, 11, 30))
cal.add_component(event)
with open(sys.argv[1], 'wb') as f:
    f.write(cal.to_ical())
)";

const QString Owner = QStringLiteral("Olga Owner <olga@example.org>");

class AttachmentsSetupTest : public NotesProgramTest
{
protected:
    void SetUp() override
    {
        NotesProgramTest::SetUp();
        m_frames = AttachmentsFrameHooks;
        m_taskEditor = ShowTaskEditorModalHook();
        m_temp = TempFolder;
        TempFolder = dir.path() + QStringLiteral("/Temp/");
        QDir().mkpath(TempFolder);
        ResetAttachmentWatchers();
        ShellOpenFile = [this](const QString &File) { return opened.add(File); };
        InstallAttachmentServices();
        InstallPGPServices();
        form->resize(1100, 700);
        form->show();
        ASSERT_TRUE(form->DBOpen(file, true, 0));
    }
    void TearDown() override
    {
        StopAttachmentWatchers();
        EXPECT_TRUE(qrvltest::waitUntil([] { return RunningAttachmentWatchers() == 0; }));
        ResetAttachmentWatchers();
        ShellOpenFile = XdgOpenFile;
        SetPGPPromptHooks({});
        NotesProgramTest::TearDown();
        AttachmentsFrameHooks = m_frames;
        EditorFrameServices().CreateAttachmentStrip = nullptr;
        ShowTaskEditorModalHook() = m_taskEditor;
        TempFolder = m_temp;
    }

    TDB &db() { return form->Database(); }
    QString writeFile(const QString &Name, const QByteArray &Bytes)
    {
        const QString path = dir.path() + QStringLiteral("/files/") + Name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(Bytes);
        return path;
    }
    qint64 storedNote(const QString &Title)
    {
        TNoteList list(&db(), false);
        TNote *note = list.AddNew();
        note->SetTitle(Title);
        note->Store(false);
        return note->idItem();
    }
    // A received message of a new account's inbox.
    qint64 storedMessage(const QString &Subject)
    {
        TMailAccountList accounts(&db());
        TMailAccount *account = accounts.AddNew();
        account->SetName(QStringLiteral("Home"));
        account->CreateDefaultFolders();
        account->Store(false);
        account->StoreFolders(false);
        TMessageList list(&db());
        TMessage *message = list.AddNew();
        message->SetSourceText("From: ann@example.org\r\nTo: me@example.org\r\nSubject: " + Subject.toUtf8() +
                               "\r\n\r\nSee the attachment.\r\n");
        message->SetidAccount(account->idAccount());
        message->SetidFolder(account->GetSpecialFolders(mftInbox));
        message->SetStatus(msNew);
        list.Store(false);
        return message->idItem();
    }
    void storeAttachment(qint64 Parent, const QString &Name, const QByteArray &Bytes)
    {
        TAttachmentList list(&db(), Parent);
        TAttachment *attachment = list.AddNew();
        attachment->SetidParent(Parent);
        attachment->SetFileName(Name);
        attachment->SetLastChanged(NowDateTime());
        attachment->SetData(Bytes);
        StoreAttachment(*attachment, false);
    }
    QStringList storedFiles(qint64 Parent)
    {
        TAttachmentList list(&db(), Parent);
        LoadAttachments(list, false);
        QStringList names;
        for (int i = 0; i < list.Count(); ++i)
            names << list.Get(i)->FileName();
        names.sort();
        return names;
    }
    // A strip on the main window showing Parent's files, as a message window or editor shows it.
    std::unique_ptr<TAttachmFrame2> stripFor(qint64 Parent, bool Received)
    {
        auto strip = std::make_unique<TAttachmFrame2>(form.get());
        strip->Load(&db(), Parent, Received, Received);
        return strip;
    }

    TOpenedFiles opened;

private:
    TAttachmentsFrameHooks m_frames;
    TItemEditorHook m_taskEditor;
    QString m_temp;
};

} // namespace

// Text typed into a page and not stored yet, then a file added to or deleted from the page's strip:
// the text is in the database before the file change is, so the module never writes its older
// copy of the note over it.
TEST_F(AttachmentsSetupTest, TheNotesUnsavedTextIsStoredBeforeAFileIsAddedOrDeleted)
{
    notes = openNotes();
    ASSERT_NE(notes, nullptr);
    QApplication::setActiveWindow(form.get());
    const QString tickets = writeFile(QStringLiteral("tickets.txt"), "Seats 12 and 13");
    const QString map = writeFile(QStringLiteral("map.txt"), "North is up");
    const struct
    {
        const char *Title;
        bool Deleting;
        QStringList FilesAfter;
    } cases[] = {
        {"Trip", false, {QStringLiteral("map.txt")}},
        {"Return trip", true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Title);
        ASSERT_NO_FATAL_FAILURE(quickAdd(QString::fromLatin1(c.Title)));
        const qint64 id = notes->FocusedNote()->idItem();
        auto *strip = qobject_cast<TAttachmFrame2 *>(notes->RichEditFrame1->AttachmFilesFrame1);
        ASSERT_NE(strip, nullptr) << "the page has the program's attachment strip";
        if (c.Deleting) {
            strip->AddFiles(QStringList{tickets}, 0, false);
            ASSERT_EQ(storedFiles(id), QStringList{QStringLiteral("tickets.txt")});
        }
        QTest::keyClicks(notes->RichEditFrame1->ActiveEditor(), QStringLiteral("Packing list"));
        ASSERT_FALSE(storedPageTexts(id).contains(QStringLiteral("Packing list"))) << "not stored yet";
        if (c.Deleting) {
            int questions = 0;
            qrvltest::onNextModal<QMessageBox>(
                [](QMessageBox *Box) { Box->button(QMessageBox::Yes)->click(); }, &questions);
            strip->DeleteExecute(0);
            EXPECT_EQ(questions, 1) << "the delete asks first";
        } else {
            strip->AddFiles(QStringList{map}, 0, false);
        }
        EXPECT_EQ(storedFiles(id), c.FilesAfter);
        EXPECT_TRUE(storedPageTexts(id).contains(QStringLiteral("Packing list")))
            << storedPageTexts(id).toStdString();
    }
}

// The key's owner signed and enciphered the file with gpg; opening it asks the key's passphrase in
// the program's prompt and hands the plain file, named without ".pgp", to the desktop's opener,
// with the signature's report; a cancelled prompt opens nothing and says nothing.
TEST_F(AttachmentsSetupTest, AnEncipheredFileOpensDecryptedWithTheDatabasesKey)
{
    const TPGPKeyPair &pair = pgptest::SmallKeyPair(Owner);
    TPGPKeyList keys(&db());
    pgptest::StorePGPKey(keys, pair, true);
    pgptest::Gpg gpg;
    ASSERT_TRUE(gpg.Available()) << "gpg runs";
    gpg.Run({QStringLiteral("--import")}, pair.PublicData);
    ASSERT_TRUE(gpg.LastError.isEmpty()) << gpg.LastError.toStdString();
    const QString passphrase = QString::fromLatin1(pgptest::Passphrase);
    gpg.Run({QStringLiteral("--passphrase"), passphrase, QStringLiteral("--import")}, pair.SecretData);
    ASSERT_TRUE(gpg.LastError.isEmpty()) << gpg.LastError.toStdString();
    const QByteArray plain = "Budget 2031: 12,500 EUR for the harbour walk\n";
    const QString key = QStringLiteral("0x") + PGPIntToKeyID(pair.idKey);
    const QByteArray cipher =
        gpg.Run({QStringLiteral("--trust-model"), QStringLiteral("always"), QStringLiteral("--passphrase"),
                 passphrase, QStringLiteral("--local-user"), key, QStringLiteral("--recipient"), key,
                 QStringLiteral("--sign"), QStringLiteral("--encrypt")},
                plain);
    ASSERT_FALSE(cipher.isEmpty()) << gpg.LastError.toStdString();
    ASSERT_FALSE(cipher.contains("Budget")) << "the stored file holds no plain text";
    const qint64 note = storedNote(QStringLiteral("Budget"));
    storeAttachment(note, QStringLiteral("budget.txt.pgp"), cipher);

    const struct
    {
        const char *Name;
        bool GivePassphrase;
    } cases[] = {{"the passphrase is given", true}, {"the prompt is cancelled", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto strip = stripFor(note, false);
        ASSERT_EQ(strip->FileButtons().size(), 1u);
        int prompts = 0;
        qrvltest::onNextModal<TPasswordDialog>(
            [&](TPasswordDialog *Dialog) {
                if (c.GivePassphrase) {
                    Dialog->PasswordEd->setText(passphrase);
                    Dialog->OKBtn->click();
                } else {
                    Dialog->CancelBtn->click();
                }
            },
            &prompts);
        const std::vector<qrvltest::TShownBox> boxes =
            qrvltest::AnswerMessageBoxes([&] { strip->OpenMIClick(0); });
        EXPECT_EQ(prompts, 1) << "the passphrase is asked in the program's prompt";
        if (!c.GivePassphrase) {
            EXPECT_TRUE(boxes.empty()) << "a cancel is no error";
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << "the signature's report";
        EXPECT_EQ(boxes[0].Caption, LangText(83));
        EXPECT_TRUE(boxes[0].Text.contains(QStringLiteral("Olga Owner"))) << boxes[0].Text.toStdString();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return opened.count() == 1; })) << "the opener starts the file";
        EXPECT_EQ(opened.first().second, plain);
        EXPECT_EQ(QFileInfo(opened.first().first).fileName(), QStringLiteral("budget.txt"));
    }
    EXPECT_EQ(opened.count(), 1) << "the cancelled open started nothing";
    EXPECT_EQ(QDir(TempFolder + QStringLiteral("att-%1").arg(::getuid())).entryList(QDir::Files),
              QStringList{QStringLiteral("budget.txt")})
        << "the cancelled open left no copy behind";
}

// An attachments alert while the open's question is up: the strip keeps the attachment the open
// holds (a reload would free it under the open) and reads its list again once the open is done.
TEST_F(AttachmentsSetupTest, AListChangeDuringAnOpensQuestionWaitsForTheOpen)
{
    const qint64 note = storedNote(QStringLiteral("Tools"));
    storeAttachment(note, QStringLiteral("tool.sh"), "echo hi\n");
    auto strip = stripFor(note, false);
    ASSERT_EQ(strip->GetAttachments().Count(), 1);
    // Only the list in memory carries this mark: a reload reads the attachment anew.
    strip->GetAttachments().Get(0)->SetCID(QStringLiteral("held"));
    QString during;
    int boxes = 0;
    qrvltest::onNextModal<QMessageBox>(
        [&](QMessageBox *Box) {
            QCoreApplication::postEvent(strip.get(), new QEvent(QEvent::Type(WM_ATTACHMENTSCHANGED)));
            QCoreApplication::sendPostedEvents(strip.get());
            during = strip->GetAttachments().Get(0)->CID();
            Box->reject();
        },
        &boxes);
    strip->OpenMIClick(0);
    ASSERT_EQ(boxes, 1) << "a shell script asks before it runs";
    EXPECT_EQ(during, QStringLiteral("held"));
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return strip->GetAttachments().Count() == 1 && strip->GetAttachments().Get(0)->CID().isEmpty();
    })) << "the list is read again after the open";
    EXPECT_EQ(opened.count(), 0) << "the declined script did not run";
}

// A calendar file attached to a received message goes into the calendar: the event opens in the
// program's editor, and OK there keeps it. No other program is started for it.
TEST_F(AttachmentsSetupTest, AMessagesCalendarFileBecomesAnEvent)
{
    InstallEventEditorServices();
    const QString path = dir.path() + QStringLiteral("/files/harbour.ics");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QProcess python;
    python.start(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(invitationWriter), path,
                                  QStringLiteral("Harbour walk")});
    ASSERT_TRUE(python.waitForStarted()) << "python3 starts";
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const qint64 message = storedMessage(QStringLiteral("Walk on Wednesday"));
    storeAttachment(message, QStringLiteral("harbour.ics"), written.readAll());

    auto strip = stripFor(message, true);
    ASSERT_EQ(strip->FileButtons().size(), 1u);
    QString editorTitle;
    int editors = 0;
    qrvltest::onNextModal<TTaskDialog>(
        [&](TTaskDialog *Dialog) {
            editorTitle = Dialog->TitleEd->SaveTagText();
            Dialog->OKBtn->click();
        },
        &editors);
    const std::vector<qrvltest::TShownBox> boxes =
        qrvltest::AnswerMessageBoxes([&] { strip->OpenMIClick(0); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(editors, 1) << "the event opens in the editor";
    EXPECT_TRUE(editorTitle.contains(QStringLiteral("Harbour walk"))) << editorTitle.toStdString();

    TTaskList events(&db(), false);
    events.Load(ScheduleEvents);
    QStringList titles;
    TTask *walk = nullptr;
    for (int i = 0; i < events.Count(); ++i) {
        titles << events.Get(i)->Title();
        if (events.Get(i)->Title() == QStringLiteral("Harbour walk"))
            walk = events.Get(i);
    }
    ASSERT_NE(walk, nullptr) << titles.join(u',').toStdString();
    EXPECT_EQ(qrvl::DateTimeToQDateTime(walk->StartTime()), QDateTime(QDate(2031, 5, 14), QTime(10, 0)));
    EXPECT_EQ(opened.count(), 0) << "the file went to the calendar, not to another program";
}

// An opener that fails says why, over the strip; one that asks for the attachment's removal has it
// deleted without a further question.
TEST_F(AttachmentsSetupTest, AnAttachmentThatCannotBeOpenedSaysWhy)
{
    // Another user's file where the private folder of the copies belongs.
    QFile blocker(TempFolder + QStringLiteral("att-%1").arg(::getuid()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const qint64 note = storedNote(QStringLiteral("Receipts"));
    storeAttachment(note, QStringLiteral("receipt.txt"), "Paid");
    auto strip = stripFor(note, false);
    const std::vector<qrvltest::TShownBox> boxes =
        qrvltest::AnswerMessageBoxes([&] { strip->OpenMIClick(0); });
    ASSERT_EQ(boxes.size(), 1u) << "the failure is shown";
    EXPECT_EQ(boxes[0].Caption, LangText(80));
    EXPECT_TRUE(boxes[0].Text.contains(QStringLiteral("not a private folder")))
        << boxes[0].Text.toStdString();
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(storedFiles(note), QStringList{QStringLiteral("receipt.txt")}) << "the attachment stays";

    // The message window's opener of a stored mail may find it gone and ask for its removal.
    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    AttachmentsFrameHooks.ShowMessageWindow = [](TAttachment &) -> bool {
        throw Exception(QStringLiteral("remove"));
    };
    storeAttachment(note, QStringLiteral("forwarded.eml"), "Subject: gone\r\n\r\n");
    strip = stripFor(note, false);
    int index = -1;
    for (int i = 0; i < strip->GetAttachments().Count(); ++i)
        if (strip->GetAttachments().Get(i)->FileName() == QStringLiteral("forwarded.eml"))
            index = i;
    ASSERT_GE(index, 0);
    const std::vector<qrvltest::TShownBox> none =
        qrvltest::AnswerMessageBoxes([&] { strip->OpenMIClick(index); });
    EXPECT_TRUE(none.empty()) << "no question and no error";
    EXPECT_EQ(storedFiles(note), QStringList{QStringLiteral("receipt.txt")});
}
