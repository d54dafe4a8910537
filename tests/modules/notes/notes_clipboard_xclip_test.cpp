// The notes window's clipboard with other programs on a real X server: xclip puts note streams
// (another instance's, and damaged or hostile ones) on the clipboard and reads back what the
// window copied; the window is this test program run again on that display.

#include "tests/modules/notes/notes_form_fixture.h"
#include "tests/modules/notes/notes_x_peers.h"

#include "app/core/language.h"
#include "app/widgets/clipboard.h"
#include "items/core/item_stream.h"
#include "items/core/item_types.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

using notesx::report;

// Masks another user's instance may have given its notes and pages; never ours after a paste.
constexpr quint64 StrangersMask = 0x40;

QByteArray listStream(TNoteList &List)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    List.StoreToStream(out);
    return out.data();
}

// Notes as another instance of the program writes them: note ids of its own database, a
// strangers' access, read-only pages and notes, a parent outside the copied notes. Ids may be
// given: another kind's id, or one note's id twice, make a hostile stream.
QByteArray foreignStream(qint64 ParentID = NewItemID(itNote), qint64 ChildID = NewItemID(itNote))
{
    TNoteList list(nullptr);
    const struct
    {
        qint64 ID, Parent;
        const char *Title, *Page;
    } rows[] = {
        {ParentID, 0, "Foreign parent", "parent page"},
        {ChildID, ParentID, "Foreign child", "child page"},
        {NewItemID(itNote), NewItemID(itNote), "Foreign orphan", "orphan page"},
    };
    for (const auto &row : rows) {
        TNote *note = list.AddNew();
        note->SetidItem(row.ID);
        note->SetidParent(row.Parent);
        note->SetTitle(QLatin1String(row.Title));
        note->SetAccess(StrangersMask);
        note->SetStatusReadOnly(true);
        TNoteTab *page = note->Tabs().AddNew();
        page->SetName(QStringLiteral("P"));
        page->SetText(QLatin1String(row.Page));
        page->SetAccess(StrangersMask);
        page->SetStatusReadOnly(true);
    }
    return listStream(list);
}

class NotesXclipPeer : public NotesFormTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NotesFormTest::SetUp());
        RegisterClipboardFormats();
    }
    // The note tree has the window's focus, so the commands act on notes, not on a text field.
    // Without a window manager the window may never become active: then no widget has the
    // keyboard, which the commands take the same way.
    void focusTree()
    {
        form->activateWindow();
        form->NotesVT->setFocus();
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused == nullptr || focused == form->NotesVT) << focused->metaObject()->className();
    }
};

// The notes stored in Tree, other than Except, one line each, by title: title, parent's title, the
// read-only flag, and whether the note's and its pages' masks are those of Own (a note with a
// page the user made there).
QStringList notesIn(TDB &DB, qint32 Tree, qint64 Except, qint64 Own)
{
    const quint64 ownRead = quint64(
        DB.ReadFieldAsInt64(QStringLiteral("select ReadAccess from NoteEditView where idNote=:P0"), Own));
    const quint64 ownWrite = quint64(
        DB.ReadFieldAsInt64(QStringLiteral("select WriteAccess from NoteEditView where idNote=:P0"), Own));
    const quint64 ownPageRead = quint64(
        DB.ReadFieldAsInt64(QStringLiteral("select ReadAccess from NoteTabEditView where idNote=:P0"), Own));
    const quint64 ownPageWrite = quint64(
        DB.ReadFieldAsInt64(QStringLiteral("select WriteAccess from NoteTabEditView where idNote=:P0"), Own));
    TNoteList list(&DB, false);
    list.LoadTree(Tree);
    list.LoadTabs(false);
    QStringList lines;
    for (int i = 0; i < list.Count(); ++i) {
        TNote *note = list.Items(i);
        if (note->idItem() == Except)
            continue;
        const int parent = list.IndexOfItem(note->idParent());
        QStringList pages;
        QString pageMasks = QStringLiteral("own");
        for (int p = 0; p < note->Tabs().Count(); ++p) {
            TNoteTab *page = note->Tabs().Items(p);
            pages << page->Text();
            if (page->ReadAccess() != ownPageRead || page->WriteAccess() != ownPageWrite)
                pageMasks = QStringLiteral("%1/%2 not %3/%4")
                                .arg(page->ReadAccess())
                                .arg(page->WriteAccess())
                                .arg(ownPageRead)
                                .arg(ownPageWrite);
        }
        lines << QStringLiteral("%1|%2|ro=%3|masks=%4|pages=%5|pagemasks=%6")
                     .arg(note->Title(), parent >= 0 ? list.Items(parent)->Title() : QStringLiteral("-"))
                     .arg(note->StatusReadOnly() ? 1 : 0)
                     .arg(note->ReadAccess() == ownRead && note->WriteAccess() == ownWrite
                              ? QStringLiteral("own")
                              : QStringLiteral("other"))
                     .arg(pages.join(u','))
                     .arg(pageMasks);
    }
    lines.sort();
    return lines;
}

} // namespace

// Our side's roles, run only by the tests below.

// Copies a note with a sub-note, both carrying a strangers' access, and keeps the clipboard.
TEST_F(NotesXclipPeer, DISABLED_CopyOut)
{
    const qint32 book = makeNotebook(QStringLiteral("From"));
    const qint64 parent = storeNote(book, QStringLiteral("Parent"), 0, {QStringLiteral("alpha text")});
    storeNote(book, QStringLiteral("Child"), parent, {QStringLiteral("beta text")});
    {
        TNoteList list(db.get(), false);
        list.Load(QString::number(parent));
        ASSERT_EQ(list.Count(), 1);
        list.Items(0)->SetAccess(StrangersMask | 1);
        list.Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(focusNote(parent));
    ASSERT_NO_FATAL_FAILURE(focusTree());
    form->UpdateClipboardCommands();
    ASSERT_TRUE(form->Copy->isEnabled());
    form->Copy->trigger();
    ASSERT_TRUE(qrvltest::waitUntil(
        [] {
            const QMimeData *data = QGuiApplication::clipboard()->mimeData();
            return data && data->hasFormat(NoteClipboardFormat) && data->hasText();
        },
        notesx::WaitMs));
    report(QStringLiteral("copied"));
    qrvltest::serveUntilInputEnds(notesx::WaitMs);
}

// Pastes what another program offers into the notebook "Target" with the window's Paste command
// and reports what was stored; then whether the window's reader rejects the bytes as damaged.
TEST_F(NotesXclipPeer, DISABLED_PasteIn)
{
    const qint32 other = makeNotebook(QStringLiteral("Other"));
    storeNote(other, QStringLiteral("Resident"));
    const qint32 target = makeNotebook(QStringLiteral("Target"));
    const qint64 own = storeNote(target, QStringLiteral("Own"), 0, {QStringLiteral("own page")});
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(target));
    form->NotesVT->selectionModel()->clearSelection();
    ASSERT_TRUE(qrvltest::waitUntil(
        [] {
            const QMimeData *data = QGuiApplication::clipboard()->mimeData();
            return data && data->hasFormat(NoteClipboardFormat);
        },
        notesx::WaitMs));
    ASSERT_NO_FATAL_FAILURE(focusTree());
    form->NotesVT->selectionModel()->clearSelection();
    const int before = db->ReadFieldAsInteger(QStringLiteral("select count(*) from NoteEditView"));
    form->UpdateClipboardCommands();
    report(QStringLiteral("enabled %1").arg(form->Paste->isEnabled() ? 1 : 0));
    form->Paste->trigger();
    report(QStringLiteral("stored %1")
               .arg(db->ReadFieldAsInteger(QStringLiteral("select count(*) from NoteEditView")) - before));
    report(QStringLiteral("notes ") + notesIn(*db, target, own, own).join(QStringLiteral(" ; ")));
    QByteArray bytes;
    ASSERT_TRUE(GetClipboardStream(bytes, NoteClipboardFormat));
    try {
        form->PasteNotesStream(bytes);
        report(QStringLiteral("raises 0"));
    } catch (const EItemStreamError &) {
        report(QStringLiteral("raises 1"));
    } catch (const std::exception &e) {
        report(QStringLiteral("raises other ") + QString::fromLocal8Bit(e.what()));
    }
}

namespace {

std::string said(notesx::Helper &Helper, const char *Word)
{
    const std::optional<QString> rest = Helper.waitFor(QLatin1String(Word));
    return rest ? rest->toStdString() : std::string("(no report)");
}

class NotesClipboardAcrossPrograms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClipboardFormats();
        ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
    }
    // Plants Bytes as our note format with xclip and runs the paste role on them.
    void pasteThroughXclip(const QByteArray &Bytes, const QString &Enabled, const QString &Stored,
                           const QString &Notes, const QString &Raises)
    {
        notesx::XclipIn other(x.display(), NoteClipboardFormat, Bytes);
        ASSERT_TRUE(other.owning()) << other.errors().toStdString();
        notesx::Helper ours(QStringLiteral("NotesXclipPeer.DISABLED_PasteIn"), x.display());
        EXPECT_EQ(said(ours, "enabled"), Enabled.toStdString());
        EXPECT_EQ(said(ours, "stored"), Stored.toStdString());
        EXPECT_EQ(said(ours, "notes"), Notes.toStdString());
        EXPECT_EQ(said(ours, "raises"), Raises.toStdString());
        EXPECT_TRUE(ours.finish()) << "the window's side failed or crashed";
    }
    notesx::XServer x;
};

} // namespace

// Another instance's notes land in the notebook pasted into, the user's own: not read-only, no
// strangers' masks on notes or pages, the sub-note under its pasted parent, the note whose parent
// was not copied at the top.
TEST_F(NotesClipboardAcrossPrograms, AnotherInstancesNotesArePastedAsOurOwn)
{
    pasteThroughXclip(
        foreignStream(), QStringLiteral("1"), QStringLiteral("3"),
        QStringLiteral("Foreign child|Foreign parent|ro=0|masks=own|pages=child page|pagemasks=own ; "
                       "Foreign orphan|-|ro=0|masks=own|pages=orphan page|pagemasks=own ; "
                       "Foreign parent|-|ro=0|masks=own|pages=parent page|pagemasks=own"),
        QStringLiteral("0"));
}

// Damaged and hostile data in our format: nothing is stored, the reader raises its stream error,
// and the window lives on.
TEST_F(NotesClipboardAcrossPrograms, DamagedNoteDataStoresNothing)
{
    const QByteArray good = foreignStream();
    const qint64 twice = NewItemID(itNote);
    QByteArray hugeCount = good;
    hugeCount.replace(0, 4, QByteArray("\xff\xff\xff\x7f", 4));
    // One record whose id and parent are read, then a title claiming two gigabytes.
    QByteArray hugeTitle("\x01\x00\x00\x00", 4);
    hugeTitle += QByteArray(32, '\0') + QByteArray("\xff\xff\xff\x7f", 4) + QByteArray("abc");
    const struct
    {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"half a stream", good.left(good.size() / 2)},
        {"last byte missing", good.chopped(1)},
        {"count of two billion", hugeCount},
        {"title of two gigabytes", hugeTitle},
        {"plain words", QByteArray("not a note at all")},
        {"one note's id twice", foreignStream(twice, twice)},
        {"a task's id", foreignStream(NewItemID(itTask))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(pasteThroughXclip(c.Bytes, QStringLiteral("1"), QStringLiteral("0"),
                                                  QString(), QStringLiteral("1")));
    }
}

// Our copy seen by another program: the chosen note as plain text, and the stream byte for byte,
// which pasted into another window's notebook makes our own notes there.
TEST_F(NotesClipboardAcrossPrograms, OurCopyReachesAnotherProgramAndPastesBack)
{
    QByteArray stream;
    {
        notesx::Helper ours(QStringLiteral("NotesXclipPeer.DISABLED_CopyOut"), x.display());
        ASSERT_EQ(said(ours, "copied"), "");
        const QByteArray targets = notesx::xclipOut(x.display(), QStringLiteral("TARGETS"));
        EXPECT_TRUE(targets.contains(NoteClipboardFormat.toUtf8())) << targets.constData();
        EXPECT_TRUE(targets.contains("text/plain")) << targets.constData();
        const QString text = QString::fromUtf8(notesx::xclipOut(x.display(), QStringLiteral("UTF8_STRING")));
        // The chosen note alone: its title, where it sits, its page; no sub-note.
        EXPECT_EQ(text.toStdString(),
                  "Parent\r\n" + LangText(1966).toStdString() + ": \\\r\nPage 1:\r\nalpha text");
        stream = notesx::xclipOut(x.display(), NoteClipboardFormat);
        EXPECT_TRUE(ours.finish());
    }
    TNoteList copied(nullptr);
    {
        QBuffer buffer(&stream);
        buffer.open(QIODevice::ReadOnly);
        ASSERT_NO_THROW(copied.LoadFromStream(buffer));
    }
    ASSERT_EQ(copied.Count(), 2);
    EXPECT_EQ(copied.Items(0)->Title(), QStringLiteral("Parent"));
    EXPECT_EQ(copied.Items(1)->Title(), QStringLiteral("Child"));
    EXPECT_EQ(copied.Items(1)->idParent(), copied.Items(0)->idItem());
    EXPECT_EQ(copied.Items(0)->ReadAccess(), StrangersMask | 1);

    pasteThroughXclip(stream, QStringLiteral("1"), QStringLiteral("2"),
                      QStringLiteral("Child|Parent|ro=0|masks=own|pages=beta text|pagemasks=own ; "
                                     "Parent|-|ro=0|masks=own|pages=alpha text|pagemasks=own"),
                      QStringLiteral("0"));
}
