// Notes sent by mail from the notes window on a real database: without a default mail account the
// desktop's mail client is started (a stand-in "xdg-email" first on PATH records what it was
// given); with one the composer receives the same message and its attachments.

#include "tests/modules/notes/notes_form_fixture.h"

#include "app/widgets/mail_handoff.h"
#include "exchange/importexport/notes_html/note_export.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/modules/note_pages.h"
#include "ui/richtext/editor/editor_services.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Drives the window's mail command against faked ends and checks what comes out at each. SetUp
// puts a recording shell script at the head of PATH and replaces two process-wide editor services;
// TearDown puts PATH and those services back. The tests store notes and files in the database,
// open the window, choose the notebook, select rows and trigger SendMail, in that order. The
// account field picks the route: zero leads to the script, whose arguments are read back from a
// file, while any other value leads to the message editor callback a test installs.
class NotesMailTest : public NotesFormTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NotesFormTest::SetUp());
        ASSERT_TRUE(shimDir.isValid());
        // The stand-in client writes its arguments, each ended by a NUL, then moves the file into
        // place: the test sees a call whole or not at all.
        QFile script(shimDir.filePath(QStringLiteral("xdg-email")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "out=\"$(dirname \"$0\")/call\"\n"
                     ": > \"$out.part\"\n"
                     "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$out.part\"; done\n"
                     "mv \"$out.part\" \"$out\"\n");
        script.close();
        // Set after the close, since a newly created file has no execute permission and could not
        // be started as a program.
        ASSERT_TRUE(
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        savedPath = qgetenv("PATH");
        // The old PATH stays behind the new folder because the script itself needs dirname and mv
        // from it.
        qputenv("PATH", QFile::encodeName(shimDir.path()) + ':' + savedPath);
        SetDesktopMailHandler(nullptr);

        TEditorFrameServices &services = EditorFrameServices();
        // The services object is reached by reference and outlives the test, so its two members
        // are kept for TearDown to put back.
        savedBody = services.NotesToMailBody;
        savedHasAccount = services.HasDefaultMailAccount;
        // The program's own rendering of notes into a mail body.
        services.NotesToMailBody = [](TDB *DB, const QString &NoteIDs, const QString &PageIDs, bool AsHTML,
                                      TAttachmentList *Attachments) {
            // The caller may pass no list, but the rendering takes a reference. A throwaway list
            // takes whatever it adds and is dropped on return.
            TAttachmentList none(DB, 0);
            return NotesToMailBody(DB, NoteIDs, PageIDs, AsHTML, Attachments ? *Attachments : none, false);
        };
        // Reads the field at each call, so a test may set the account after SetUp has run. The
        // captured fixture must outlive this function, hence its replacement in TearDown.
        services.HasDefaultMailAccount = [this](TDB *) { return account != 0; };
    }
    void TearDown() override
    {
        qputenv("PATH", savedPath);
        // Drops the callbacks a test installed: they hold references to that test's local
        // variables, which are gone by now.
        SetMailHandoffServices({});
        EditorFrameServices().NotesToMailBody = savedBody;
        EditorFrameServices().HasDefaultMailAccount = savedHasAccount;
        NotesFormTest::TearDown();
    }

    // Writes straight to the database under the note's id, so the note must be stored first. The
    // tests call it before the window opens.
    void storeFile(qint64 Note, const QString &Name, const QByteArray &Data)
    {
        TAttachmentList files(db.get(), Note);
        TAttachment *file = files.AddNew();
        file->SetFileName(Name);
        file->SetData(Data);
        StoreAttachments(files, false);
    }
    // Leaves exactly the given notes selected, with the first one focused. The list must not be
    // empty.
    void selectNotes(const QList<qint64> &IDs)
    {
        // A note that already has the focus is selected directly, and ClearAndSelect drops rows
        // left from an earlier selection. After the case {b, a}, the case {b} takes this branch
        // and a is deselected.
        if (TNote *focused = form->FocusedNote(); focused && focused->idItem() == IDs.first())
            form->NotesVT->selectionModel()->select(form->NotesModel->indexOf(noteNode(IDs.first())),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
        else
            ASSERT_NO_FATAL_FAILURE(focusNote(IDs.first()));
        for (qint64 id : IDs.mid(1))
            form->NotesVT->selectionModel()->select(form->NotesModel->indexOf(noteNode(id)),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ASSERT_EQ(form->GetSelection(false).split(u',').size(), IDs.size());
    }
    // The arguments of the stand-in client's call, once it has been made.
    QStringList waitForCall()
    {
        const QString path = shimDir.filePath(QStringLiteral("call"));
        // An empty result means that no call arrived in time or that its file could not be opened;
        // callers assert on it.
        if (!qrvltest::waitUntil([&] { return QFileInfo::exists(path); }))
            return {};
        QFile call(path);
        if (!call.open(QIODevice::ReadOnly))
            return {};
        QStringList args = QString::fromUtf8(call.readAll()).split(QChar(0));
        // The NUL after the last argument yields one empty piece too many: "--subject", NUL,
        // "Budget", NUL splits into three. Only one piece is removed, so an argument that is
        // itself empty at the end is kept.
        if (!args.isEmpty() && args.last().isEmpty())
            args.removeLast();
        call.close();
        // Removed so that the next wait sees a new call and not this one.
        QFile::remove(path);
        return args;
    }
    // Gives an empty string both for a missing option and for one with no value after it; a caller
    // that must tell an absent option from an empty value checks the list too.
    static QString valueAfter(const QStringList &Args, const QString &Option)
    {
        const qsizetype at = Args.indexOf(Option);
        return at >= 0 && at + 1 < Args.size() ? Args[at + 1] : QString();
    }

    QTemporaryDir shimDir;
    QByteArray savedPath;
    decltype(TEditorFrameServices::NotesToMailBody) savedBody;
    decltype(TEditorFrameServices::HasDefaultMailAccount) savedHasAccount;
    // Zero stands for no default account. Both the account check and the id handed to the composer
    // come from this field, so they agree.
    qint64 account = 0;
};

TEST_F(NotesMailTest, WithoutAnAccountTheDesktopClientGetsSubjectBodyAndFiles)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    // The quotes and the ampersand must arrive unchanged as one argument; a subject passed through
    // a shell unquoted would lose them.
    const qint64 a =
        storeNote(book, QStringLiteral("Trip \"north\" & back"), 0, {QStringLiteral("pack the boots")});
    const qint64 b = storeNote(book, QStringLiteral("Budget"), 0, {QStringLiteral("four hundred")});
    storeFile(a, QStringLiteral("route.txt"), QByteArrayLiteral("left, then right"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));

    const struct
    {
        const char *Name;
        QList<qint64> Notes;
        QString Subject;
        QStringList BodyHas;
        QStringList Files; // the attached files' names and contents
    } cases[] = {
        {"one note",
         {a},
         QStringLiteral("Trip \"north\" & back"),
         {QStringLiteral("pack the boots")},
         {QStringLiteral("route.txt"), QStringLiteral("left, then right")}},
        {"two notes",
         {b, a},
         QString(),
         {QStringLiteral("pack the boots"), QStringLiteral("four hundred")},
         {QStringLiteral("route.txt"), QStringLiteral("left, then right")}},
        {"a note without files", {b}, QStringLiteral("Budget"), {QStringLiteral("four hundred")}, {}},
    };
    // The cases share one window and its selection, so their order decides which branch
    // selectNotes takes.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(selectNotes(c.Notes));
        // Triggering a disabled action does nothing, and the test would then only fail after the
        // full wait.
        ASSERT_TRUE(form->SendMail->isEnabled());
        form->SendMail->trigger();
        const QStringList args = waitForCall();
        ASSERT_FALSE(args.isEmpty()) << "the desktop's client was not started";
        EXPECT_EQ(valueAfter(args, QStringLiteral("--subject")), c.Subject);
        // With two notes the option must be left out altogether, which an empty value from
        // valueAfter cannot show.
        EXPECT_EQ(args.contains(QStringLiteral("--subject")), !c.Subject.isEmpty());
        const QString body = valueAfter(args, QStringLiteral("--body"));
        for (const QString &text : c.BodyHas)
            EXPECT_TRUE(body.contains(text)) << body.toStdString();
        QStringList files;
        // Stops one short of the end, as each option is read together with the argument after it.
        for (qsizetype i = 0; i + 1 < args.size(); ++i)
            if (args[i] == QLatin1String("--attach")) {
                // The script records only paths, so opening the file here also proves that it
                // still exists after the client has ended.
                QFile file(args[i + 1]);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << args[i + 1].toStdString();
                files << QFileInfo(file).fileName() << QString::fromUtf8(file.readAll());
            }
        EXPECT_EQ(files, c.Files);
    }
}

TEST_F(NotesMailTest, WithAnAccountTheComposerGetsAnHtmlBodyAndTheFiles)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    // The angle brackets show whether note text is escaped on its way into HTML: they must come
    // out as entities, not as a tag.
    const qint64 a = storeNote(book, QStringLiteral("Minutes"), 0, {QStringLiteral("agreed on <nothing>")});
    storeFile(a, QStringLiteral("slides.pdf"), QByteArrayLiteral("%PDF-1.4 tiny"));
    account = 7;
    struct TComposed
    {
        qint64 Account = 0;
        QString Subject, Body;
        TMailAttachmentFiles Files;
        bool Html = false;
    };
    std::vector<TComposed> composed;
    TMailHandoffServices handoff;
    handoff.ReadDefaultMailAccountId = [this](TDB *) { return account; };
    handoff.ShowNewMessageEditor = [&composed](qint64 Account, const QString &Subject, const QString &Body,
                                               const TMailAttachmentFiles *Files, const QString &, bool,
                                               bool Html) {
        // The files are copied because the pointer belongs to the caller; null is recorded as an
        // empty list.
        composed.push_back({Account, Subject, Body, Files ? *Files : TMailAttachmentFiles(), Html});
    };
    SetMailHandoffServices(handoff);
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a}));

    form->SendMail->trigger();
    // Exactly one message per trigger. The check is fatal because the lines below index the first
    // entry.
    ASSERT_EQ(composed.size(), 1u);
    EXPECT_EQ(composed[0].Account, 7);
    EXPECT_EQ(composed[0].Subject, QStringLiteral("Minutes"));
    EXPECT_TRUE(composed[0].Body.contains(QStringLiteral("<html"), Qt::CaseInsensitive))
        << composed[0].Body.toStdString();
    EXPECT_TRUE(composed[0].Html) << "the composer is told the body is HTML, or it shows the markup as text";
    EXPECT_TRUE(composed[0].Body.contains(QStringLiteral("agreed on &lt;nothing&gt;")))
        << composed[0].Body.toStdString();
    ASSERT_EQ(composed[0].Files.size(), 1);
    // Kept in memory, so named without a folder.
    EXPECT_EQ(composed[0].Files[0].FileName, QStringLiteral("slides.pdf"));
    EXPECT_EQ(composed[0].Files[0].Data, QByteArrayLiteral("%PDF-1.4 tiny"));
}

TEST_F(NotesMailTest, APagesPictureReachesTheComposerAsAnAttachment)
{
    QImage image(6, 3, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    // These encoded bytes are the reference for the end of the test: the picture must come out
    // byte for byte as it went in, not encoded anew.
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    qint64 id = 0;
    {
        TNoteList list(db.get(), false);
        TNote *note = list.AddNew();
        note->SetTitle(QStringLiteral("Holiday"));
        note->SetidTree(book);
        TNoteTab *page = note->Tabs().AddNew();
        // The plain text first: setting it drops the formatted text.
        page->SetText(QStringLiteral("the view "));
        // RTF carries picture data as hex digits, so the leading PNG byte 0x89 is written as "89".
        // The space after pngblip ends the control word and is not part of the data.
        page->SetFormatedText(QByteArrayLiteral("{\\rtf1\\ansi the view {\\pict\\pngblip ") + png.toHex() +
                              QByteArrayLiteral("}}"));
        list.Store(false);
        id = note->idItem();
    }
    account = 3;
    // One entry per call of the editor, so its size also counts the messages.
    std::vector<TMailAttachmentFiles> handed;
    QString body;
    TMailHandoffServices handoff;
    handoff.ReadDefaultMailAccountId = [this](TDB *) { return account; };
    handoff.ShowNewMessageEditor = [&handed, &body](qint64, const QString &, const QString &Body,
                                                    const TMailAttachmentFiles *Files, const QString &, bool,
                                                    bool) {
        handed.push_back(Files ? *Files : TMailAttachmentFiles());
        body = Body;
    };
    SetMailHandoffServices(handoff);
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({id}));

    form->SendMail->trigger();
    ASSERT_EQ(handed.size(), 1u);
    // The picture must be the only file, as nothing was attached to the note itself.
    ASSERT_EQ(handed[0].size(), 1);
    EXPECT_TRUE(handed[0][0].FileName.endsWith(QStringLiteral(".png")))
        << handed[0][0].FileName.toStdString();
    EXPECT_FALSE(handed[0][0].FileName.contains(u'/'));
    EXPECT_EQ(handed[0][0].Data, png);
    // The body shows the picture by the "cid:" address it travels with.
    ASSERT_TRUE(handed[0][0].ContentID.startsWith(QStringLiteral("cid:")));
    // ContentID already includes the "cid:" prefix and goes into the src attribute as it is: an id
    // of "cid:x" must appear as src="cid:x".
    EXPECT_TRUE(body.contains(QStringLiteral("src=\"") + handed[0][0].ContentID + u'"')) << body.toStdString();
}

} // namespace
