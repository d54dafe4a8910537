// The References page of the notes window and of the note editor, with the list start-up makes:
// it lists the links of the note shown, follows the focused note while its page shows, holds no
// note while another page shows, and reads the links again each time its page is shown.

#include "tests/program/notes_program_fixture.h"

#include "items/core/item_url.h"
#include "items/core/links.h"
#include "items/modules/notes.h"
#include "modules/crossviews/core/links_frame_rules.h"
#include "modules/crossviews/links_frame.h"
#include "modules/notes/note_edit_form.h"
#include "program/links_frame_setup.h"
#include "tests/common/wait_until.h"

#include "modules/calendar/editor/calendar_services.h"
#include "modules/contacts/contacts_services.h"

#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

class NotesReferencesTest : public NoteEditorsProgramTest
{
protected:
    void SetUp() override
    {
        NoteEditorsProgramTest::SetUp();
        InstallLinksFrameServices();
        form->resize(1100, 700);
        form->show();
        ASSERT_TRUE(form->DBOpen(file, true, 0));
    }
    void TearDown() override
    {
        NoteEditorsProgramTest::TearDown();
        ContactsServices().CreateLinksFrame = nullptr;
        CalendarServices().CreateLinksFrame = nullptr;
    }
    qint64 storeNote(const QString &Title, qint32 Tree)
    {
        TNoteList list(&form->Database(), false);
        TNote *note = list.AddNew();
        note->SetTitle(Title);
        note->SetidTree(Tree);
        note->Store(false);
        return note->idItem();
    }
    // From gets a stored References link to the note To.
    void linkNotes(qint64 From, qint64 To)
    {
        TNoteList list(&form->Database(), false);
        list.Load(QString::number(From));
        ASSERT_EQ(list.Count(), 1);
        TNote *note = list.Items(0);
        note->NonTextLinks().Load();
        note->NonTextLinks().AddNew()->SetLink(MakeItemURL(&form->Database(), itNote, To, 0));
        note->Store(false);
    }
    // Waits until the frame is bound to the note and its fill has ended.
    static bool waitBound(TLinksFrame &Frame, qint64 Note)
    {
        return qrvltest::waitUntil(
            [&] { return Frame.Item() && Frame.Item()->idItem() == Note && !Frame.Busy(); });
    }
};

TEST_F(NotesReferencesTest, TheWindowsPageListsTheFocusedNotesLinks)
{
    notes = openNotes();
    ASSERT_NE(notes, nullptr);
    ASSERT_NO_FATAL_FAILURE(settle());
    auto *frame = qobject_cast<TLinksFrame *>(notes->LinksFrame1);
    ASSERT_NE(frame, nullptr) << "the window has its References list";

    const qint32 tree = notes->TreeForNewNote();
    const qint64 lighthouse = storeNote(QStringLiteral("Lighthouse"), tree);
    const qint64 ferry = storeNote(QStringLiteral("Ferry"), tree);
    const qint64 harbour = storeNote(QStringLiteral("Harbour"), tree);
    const qint64 quay = storeNote(QStringLiteral("Quay"), tree);
    ASSERT_NO_FATAL_FAILURE(linkNotes(harbour, lighthouse));
    ASSERT_NO_FATAL_FAILURE(linkNotes(quay, ferry));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return noteRow(QStringLiteral("Quay")) != nullptr; }))
        << shownTitles().join(u',').toStdString();

    ASSERT_NO_FATAL_FAILURE(clickNote(QStringLiteral("Harbour")));
    EXPECT_EQ(frame->Item(), nullptr) << "the hidden page reads no links";
    QTest::mouseClick(notes->ReferencesTabBtn, Qt::LeftButton);
    ASSERT_EQ(notes->PageControl1->currentWidget(), notes->ReferencesTS);

    // While the page shows, each note clicked is listed with its own links: the ones it holds and
    // the ones that point at it.
    const struct
    {
        const char *Clicked;
        qint64 Shown, Listed, NotListed;
    } steps[] = {
        {"Harbour", harbour, lighthouse, ferry},
        {"Quay", quay, ferry, lighthouse},
        {"Lighthouse", lighthouse, harbour, quay},
    };
    for (const auto &step : steps) {
        ASSERT_NO_FATAL_FAILURE(clickNote(QString::fromLatin1(step.Clicked)));
        ASSERT_TRUE(waitBound(*frame, step.Shown)) << step.Clicked;
        EXPECT_NE(frame->FindItemNode(step.Listed), nullptr) << step.Clicked;
        EXPECT_EQ(frame->FindItemNode(step.NotListed), nullptr) << step.Clicked;
        EXPECT_EQ(frame->Count(0), 1) << step.Clicked;
    }

    QTest::mouseClick(notes->MainTabBtn, Qt::LeftButton);
    EXPECT_EQ(frame->Item(), nullptr) << "the text page shown, the list lets go of the note";
    EXPECT_EQ(frame->FindItemNode(harbour), nullptr);
}

TEST_F(NotesReferencesTest, TheEditorsPageReadsTheLinksEachTimeItShows)
{
    notes = openNotes();
    ASSERT_NE(notes, nullptr);
    const qint32 tree = notes->TreeForNewNote();
    const qint64 lighthouse = storeNote(QStringLiteral("Lighthouse"), tree);
    const qint64 ferry = storeNote(QStringLiteral("Ferry"), tree);
    const qint64 harbour = storeNote(QStringLiteral("Harbour"), tree);
    ASSERT_NO_FATAL_FAILURE(linkNotes(harbour, lighthouse));

    ShowNoteEditor(harbour, 0, false, QString(), nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editorOf(harbour) != nullptr; }));
    QPointer<TNoteEditForm> editor = editorOf(harbour);
    auto *frame = qobject_cast<TLinksFrame *>(editor->LinksFrame1);
    ASSERT_NE(frame, nullptr) << "the editor has its References list";
    ASSERT_TRUE(editor->ReferencesTabBtn->isVisible());
    EXPECT_EQ(frame->Item(), nullptr) << "the text page shows first";

    QTest::mouseClick(editor->ReferencesTabBtn, Qt::LeftButton);
    ASSERT_TRUE(waitBound(*frame, harbour));
    EXPECT_EQ(frame->Item(), editor->Note()) << "bound to the editor's own copy";
    EXPECT_NE(frame->FindItemNode(lighthouse), nullptr);
    EXPECT_EQ(frame->FindItemNode(ferry), nullptr);

    // A link that another note stored meanwhile is there when the page shows again.
    ASSERT_NO_FATAL_FAILURE(linkNotes(ferry, harbour));
    QTest::mouseClick(editor->MainTabBtn, Qt::LeftButton);
    QTest::mouseClick(editor->ReferencesTabBtn, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !frame->Busy() && frame->FindItemNode(ferry) != nullptr; }));
    EXPECT_EQ(frame->Count(0), 2);
    EXPECT_EQ(frame->LinkKind(ferry), lkBackLink);

    // Closed with the page shown, the editor goes without touching the freed note.
    editor->close();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor.isNull() || !editor->isVisible(); }));
}

} // namespace
