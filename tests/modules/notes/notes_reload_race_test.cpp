// A background reload that is still pending while the window adds a note or while the user types
// into a note just added: the merge must leave the window's notes and the typed text alone.

#include "notes_form_fixture.h"

#include "db/db_connection.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>

namespace {

class NotesReloadRaceTest : public NotesFormTest
{
protected:
    QString storedPageText(qint64 Note) const
    {
        return db->ReadFieldAsString(
            QStringLiteral("select first 1 Text from NoteTabEditView where idNote=:P0 and Status=0"), Note);
    }
    // Starts a reload as the window's own change notice does and waits until its result is ready,
    // without letting the window take it.
    void reloadReadyNotMerged()
    {
        form->HandleNotesDBEvent(QStringLiteral("NOTE"));
        ASSERT_TRUE(WaitViewLoadThreadsIdle(20000));
        ASSERT_TRUE(ViewLoadPending(&form->Notes()));
    }
};

// The reload was started while the properties dialog of a new sub-note was open (its list then
// held the unstored note, so its result counts the note as gone). Its result reaches the window
// while the dialog is still open, or in the store after OK, which runs the event loop. The note
// stays, is stored under its parent and is focused.
TEST_F(NotesReloadRaceTest, ANewSubNoteSurvivesAReloadPendingWhileItIsAdded)
{
    const qint32 home = makeNotebook("Home");
    const qint64 parent = storeNote(home, "Parent", 0, {"text"});
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    for (const bool arrivesInDialog : {false, true}) {
        SCOPED_TRACE(arrivesInDialog ? "arrives while the dialog is open" : "arrives in the store");
        ASSERT_NO_FATAL_FAILURE(focusNote(parent));
        qint64 child = 0;
        bool hookRan = false;
        form->NotePropertiesHook = [&](TNote *Note) {
            hookRan = true;
            child = Note->idItem();
            int arrived = 0;
            QObject::connect(form.get(), &TNotesForm::reloadArrived, form.get(), [&arrived] { ++arrived; });
            reloadReadyNotMerged();
            if (arrivesInDialog)
                EXPECT_TRUE(qrvltest::waitUntil([&] { return arrived > 0; }));
            QObject::disconnect(form.get(), &TNotesForm::reloadArrived, form.get(), nullptr);
            // The window's note is still the one the dialog edits (were it freed, what follows
            // would read freed memory).
            if (form->Notes().FindItem(child) != Note)
                ADD_FAILURE() << "the merge freed the note the dialog edits";
            Note->SetTitle(QStringLiteral("Child"));
            return true;
        };
        // The notices of the window's own stores stay away: a reload they start would replace the
        // pending one, and which comes first is up to the engine.
        db->SetLocked(true);
        auto unlock = qScopeGuard([&] { db->SetLocked(false); });
        const int mergesBefore = merges;
        form->UpdateCommands();
        form->AddMIClick();
        ASSERT_TRUE(hookRan);
        ASSERT_TRUE(waitMerges(mergesBefore + 1));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !ViewLoadPending(&form->Notes()); }));
        unlock.dismiss();
        db->SetLocked(false);
        auto *inList = static_cast<TNote *>(form->Notes().FindItem(child));
        ASSERT_NE(inList, nullptr) << "the merge dropped the new note";
        EXPECT_EQ(inList->idParent(), parent);
        EXPECT_NE(noteNode(child), nullptr);
        ASSERT_NE(form->FocusedNote(), nullptr);
        EXPECT_EQ(form->FocusedNote()->idItem(), child) << "the merge moved the focus back to the parent";
        EXPECT_EQ(
            db->ReadFieldAsInt64(
                QStringLiteral("select idParent from NoteEditView where idNote=:P0 and Status=0"), child),
            parent);
        form->NotePropertiesHook = nullptr;
    }
}

// Text typed into a note just added by its title is stored when the user leaves the note (another
// note focused, or the window saving its data): with no reload in between, and with a reload that
// brings a newer copy of the note (another connection renamed it) merged after the typing, its
// list read before or after the first key.
TEST_F(NotesReloadRaceTest, TextTypedIntoAQuickAddedNoteIsStoredOnLeaving)
{
    enum class Leave { OtherNote, SaveData };
    enum class Reload { None, BeforeTyping, AfterTyping };
    const struct
    {
        Reload When;
        Leave How;
    } cases[] = {
        {Reload::None, Leave::OtherNote},         {Reload::None, Leave::SaveData},
        {Reload::BeforeTyping, Leave::OtherNote}, {Reload::AfterTyping, Leave::OtherNote},
        {Reload::BeforeTyping, Leave::SaveData},  {Reload::AfterTyping, Leave::SaveData},
    };
    const qint32 home = makeNotebook("Home");
    const qint64 other = storeNote(home, "Other", 0, {"other text"});
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    QApplication::setActiveWindow(form.get());
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << n);
        const QString typed = QStringLiteral("Typed %1").arg(n++);
        const qint64 added = form->QuickAddNote(QStringLiteral("Quick %1").arg(n));
        ASSERT_NE(added, 0);
        ASSERT_TRUE(qrvltest::waitUntil(
            [&] { return form->RichEditFrame1->Note() && form->RichEditFrame1->Note()->idItem() == added; }));
        const int mergesBefore = merges;
        if (c.When != Reload::None) {
            std::unique_ptr<TDB> second = CloneDBConnection(*db);
            TNoteList list(second.get(), false);
            list.Load(QString::number(added));
            ASSERT_EQ(list.Count(), 1);
            list.Items(0)->SetTitle(QStringLiteral("Renamed %1").arg(n));
            list.Items(0)->SetLastChanged(list.Items(0)->LastChanged() + 1.0 / 24);
            list.Items(0)->Store(false);
        }
        if (c.When == Reload::BeforeTyping) {
            ASSERT_NO_FATAL_FAILURE(reloadReadyNotMerged());
        }
        TRVEditor *editor = form->RichEditFrame1->ActiveEditor();
        editor->setFocus();
        QTest::keyClicks(editor, typed);
        ASSERT_TRUE(editor->Modified());
        if (c.When == Reload::AfterTyping) {
            ASSERT_NO_FATAL_FAILURE(reloadReadyNotMerged());
        }
        if (c.When != Reload::None) {
            ASSERT_TRUE(waitMerges(mergesBefore + 1));
        }
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !ViewLoadPending(&form->Notes()); }));
        if (c.How == Leave::OtherNote) {
            ASSERT_NO_FATAL_FAILURE(focusNote(other));
        } else {
            form->SaveData();
        }
        EXPECT_EQ(storedPageText(added), typed);
        // Whatever the window stores next keeps the text too.
        form->SaveData();
        EXPECT_EQ(storedPageText(added), typed);
    }
}

} // namespace
