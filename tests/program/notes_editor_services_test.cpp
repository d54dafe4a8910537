// What start-up gives the notes' text editor: mail bodies rendered from the stored notes, no
// composer without a default mail account, private pages hidden with the notes module's private
// items, and the item pictures of its link lists.

#include "tests/program/notes_program_fixture.h"

#include "app/start/settings.h"
#include "items/core/attachments.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "ui/richtext/editor/editor_services.h"

namespace {

class NotesEditorServicesTest : public NotesProgramTest
{
};

TEST_F(NotesEditorServicesTest, TheEditorsServicesReachTheStoredNotes)
{
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    TDB *db = &form->Database();
    TEditorFrameServices &services = EditorFrameServices();
    ASSERT_TRUE(services.NotesToMailBody && services.HasDefaultMailAccount && services.HidePrivateNotes &&
                services.ItemListPictures);

    TNoteList list(db, false);
    TNote *note = list.AddNew();
    note->SetTitle(QStringLiteral("Harbour"));
    note->Store(false);
    TNoteTab *page = note->Tabs().AddNew();
    page->SetText(QStringLiteral("Boats leave at nine"));
    page->Store(false);

    TAttachmentList attachments(db, 0);
    const QString body =
        services.NotesToMailBody(db, QString::number(note->idItem()), QString(), false, &attachments);
    EXPECT_TRUE(body.contains(QStringLiteral("Boats leave at nine"))) << body.toStdString();
    // Without a list of its own the caller still gets the body.
    EXPECT_EQ(services.NotesToMailBody(db, QString::number(note->idItem()), QString(), false, nullptr), body);
    EXPECT_FALSE(services.HasDefaultMailAccount(db)) << "a fresh database has no mail account";
    EXPECT_FALSE(services.HasDefaultMailAccount(nullptr));

    const bool hidden = PrivateHiddenInModule[3];
    PrivateHiddenInModule[3] = true;
    EXPECT_TRUE(services.HidePrivateNotes());
    PrivateHiddenInModule[3] = false;
    EXPECT_FALSE(services.HidePrivateNotes());
    PrivateHiddenInModule[3] = hidden;

    // The pictures are numbered as the item pictures: a note's and an event's are there.
    const QVector<QImage> pictures = services.ItemListPictures();
    ASSERT_GT(pictures.size(), 24);
    EXPECT_FALSE(pictures[21].isNull()) << "the event picture";
}

} // namespace
