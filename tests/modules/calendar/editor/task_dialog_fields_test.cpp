// The event editor's custom-field page on a real database: a value typed in the grid reaches the
// event's row on OK (and not on cancel), shows again when the event is opened anew, reaches the
// unchanged dates of a series edited whole, and a field added here becomes an event field. The
// page's picture for a person to look at.

#include "tests/modules/calendar/editor/task_dialog_window_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/modules/calendar/editor/custom_field_typing.h"
#include "tests/common/test_support.h"

#include "modules/calendar/editor/custom_field_grid.h"
#include "modules/calendar/editor/custom_field_page.h"

#include "app/core/language.h"
#include "app/tagtext/text_tags.h"
#include "app/widgets/window_look.h"
#include "items/core/task_fields.h"
#include "items/modules/event_series.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {

using editortest::TaskDialogWindowTest;

// Drives the event editor's custom-field page against a real database and reads the results back
// through fresh lists, so a value held in memory alone cannot pass. Fields are defined before the
// editor opens, as its grid shows one row per field in the order of definition; one test instead
// adds its field from inside the page. The usual path is define, store an event, open it on the
// page, type, close with OK or Cancel, then read the row again. A shared flag and the program's
// look are changed for these tests and put back in TearDown.
class EventFieldsTest : public TaskDialogWindowTest
{
protected:
    void SetUp() override
    {
        TaskDialogWindowTest::SetUp();
        ActivateLanguage(RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
        // The fixture's user may change field definitions, as the owner of a local file does.
        ContactFieldsReadOnly = false;
    }
    void TearDown() override
    {
        TaskDialogWindowTest::TearDown();
        ContactFieldsReadOnly = true;
        // The dark screenshot run changes the look of the whole program; without this the tests
        // after it would run dark.
        ApplyProgramLook(false);
    }

    // Event fields in this order; their ids.
    QList<qint32> define(const QList<std::pair<QString, TFieldType>> &Defs)
    {
        // The list is made for itTask, so the fields belong to events and not to to-dos.
        TTaskFieldList list(db.get(), itTask);
        QList<qint32> ids;
        for (const auto &[name, type] : Defs) {
            // AddField gives an index into the list, not an id, so the field has to be fetched by
            // Get before its type can be set.
            TBaseField *field = list.Get(list.AddField(name, 0));
            field->SetFieldType(type);
            // The id is taken before the list is stored. The tests later look values up by it, so
            // they rely on Store leaving it unchanged.
            ids << field->idField();
        }
        list.Store(false);
        return ids;
    }

    // The editor of a stored event, loaded, on its custom-field page.
    QPointer<TTaskDialog> openOnFields(qint64 Id, bool EditSeries = true)
    {
        // The id and the series flag must be set before show(), because showing the editor is what
        // starts the loading. The editor frees itself on close, so callers hold it by a guarded
        // pointer and can see it go.
        auto *editor = new TTaskDialog;
        editor->FidItem = Id;
        editor->FEditSeries = EditSeries;
        editor->show();
        // A task that is no longer null marks the end of loading; a click on the page button
        // before that would meet an editor without an event. EXPECT is used because ASSERT cannot
        // stand in a function that returns a value.
        EXPECT_TRUE(
            qrvltest::waitUntil([editor] { return editor->isVisible() && editor->Task() != nullptr; }));
        editor->CustomBtn->click();
        QApplication::processEvents();
        return editor;
    }

    // Leaves the cell's text editor open with the text in it. Callers wrap this in
    // ASSERT_NO_FATAL_FAILURE, since a fatal failure inside a helper ends the helper and not the
    // test.
    static void typeInTextRow(TTaskDialog *Dialog, int Row, const QString &Text)
    {
        fieldgridtest::TypeInTextRow(Dialog->UserFieldsSG, Row, Text);
    }

    // The value as a new list reads it from the database.
    QString storedValue(qint64 Id, qint32 idField)
    {
        TTaskList list(db.get(), false);
        list.Load(QString::number(Id));
        // A missing event gives "<gone>" and not an empty string, so a lost row cannot pass for an
        // event without a value. The tags are stripped and the ends trimmed, because the field is
        // stored as tag text.
        return list.Count() == 1 ? TagTextToPlainText(list.Get(0)->GetFieldByIDHTML(idField)).trimmed()
                                 : QStringLiteral("<gone>");
    }
};

// Runs the same typing twice, once closed with OK and once with Cancel, on a new event each time.
// The expected values turn on the one flag: stored and shown again for OK, empty for Cancel.
TEST_F(EventFieldsTest, ValueTypedInTheGridIsStoredOnOkAndShownAgain)
{
    const QList<qint32> ids =
        define({{QStringLiteral("Room"), ftText}, {QStringLiteral("Catering"), ftCheckBox}});
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        const qint64 id = storeEvent(QStringLiteral("Board meeting"), at(2027, 4, 5, 9), at(2027, 4, 5, 11));
        QPointer<TTaskDialog> editor = openOnFields(id);
        ASSERT_TRUE(editor);
        ASSERT_EQ(editor->PageControl1->currentWidget(), editor->UserFieldsTS);
        ASSERT_TRUE(editor->UserFieldsSG->isVisible());
        ASSERT_EQ(editor->UserFieldsSG->rowCount(), 2);
        auto *box = qobject_cast<QCheckBox *>(editor->UserFieldsSG->ValueEditor(1));
        ASSERT_NE(box, nullptr);
        // The box is clicked before the text is typed, so that the text row is the one still being
        // edited when the editor is closed.
        box->click();
        ASSERT_NO_FATAL_FAILURE(typeInTextRow(editor, 0, QStringLiteral("Room 4")));
        if (ok) {
            // Still in the text editor: OK takes what it holds.
            editor->OKBtn->click();
        } else {
            // The answer must be arranged before the click, because the question is modal and
            // would block the test. No discards the typed values.
            int asked = 0;
            qrvltest::onNextModal<QMessageBox>(
                [](QMessageBox *Box) { Box->button(QMessageBox::No)->click(); }, &asked);
            editor->CancelBtn->click();
            // The wait also ends when the editor goes without asking; the count below then reports
            // the missing question instead of a plain timeout.
            ASSERT_TRUE(qrvltest::waitUntil([&] { return asked == 1 || editor.isNull(); }));
            EXPECT_EQ(asked, 1) << "a typed value is a change the close asks about";
        }
        ASSERT_TRUE(gone(editor));
        EXPECT_EQ(storedValue(id, ids[0]), ok ? QStringLiteral("Room 4") : QString());
        // For the check box it matters just whether a value exists: after OK isEmpty() must be
        // false, after Cancel true, which is !ok in both rounds.
        EXPECT_EQ(storedValue(id, ids[1]).isEmpty(), !ok);

        // Opened again, the editor shows what the database holds.
        QPointer<TTaskDialog> again = openOnFields(id);
        ASSERT_TRUE(again);
        EXPECT_EQ(TagTextToPlainText(again->UserFieldsSG->RowValue(0)).trimmed(),
                  ok ? QStringLiteral("Room 4") : QString());
        auto *shown = qobject_cast<QCheckBox *>(again->UserFieldsSG->ValueEditor(1));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->isChecked(), ok);
        again->CancelBtn->click();
        ASSERT_TRUE(gone(again)) << "nothing changed: no question";
    }
}

// A weekly series of three from 3 May 2027 falls on 3, 10 and 17 May. The value is typed with the
// second date opened for the whole series and must then be found on all three rows.
TEST_F(EventFieldsTest, ValueOfASeriesEditedWholeReachesItsUnchangedDates)
{
    const QList<qint32> ids = define({{QStringLiteral("Room"), ftText}});
    qint64 head = 0;
    {
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(QStringLiteral("Choir"));
        event->SetidCalendar(calendar);
        event->SetStartTime(at(2027, 5, 3, 18));
        event->SetEndTime(at(2027, 5, 3, 20));
        TTaskRepeatInfo &rule = event->RepeatInfo();
        rule.SetStartDate(at(2027, 5, 3));
        rule.SetRepeatType(rtWeekly);
        rule.SetRepeatEndType(retOccurrence);
        rule.SetOccurCount(3);
        // Storing the rule is the one store call here; it writes the event and its dates, as the
        // three rows loaded below show.
        rule.Store(*db, false);
        head = event->idItem();
    }
    TTaskList before(db.get(), false);
    before.LoadSerie(head);
    ASSERT_EQ(before.Count(), 3);
    // Opened from its second date, for the whole series.
    QPointer<TTaskDialog> editor = openOnFields(before.Get(1)->idItem(), true);
    ASSERT_TRUE(editor);
    ASSERT_NO_FATAL_FAILURE(typeInTextRow(editor, 0, QStringLiteral("Hall B")));
    editor->OKBtn->click();
    ASSERT_TRUE(gone(editor));
    // A second list is loaded because the first still holds the rows as they were before the edit.
    TTaskList after(db.get(), false);
    after.LoadSerie(head);
    ASSERT_EQ(after.Count(), 3);
    for (int i = 0; i < after.Count(); ++i)
        EXPECT_EQ(TagTextToPlainText(after.Get(i)->GetFieldByIDHTML(ids[0])).trimmed(),
                  QStringLiteral("Hall B"))
            << i;
}

TEST_F(EventFieldsTest, FieldAddedHereBecomesAnEventFieldWithTheValue)
{
    const qint64 id = storeEvent(QStringLiteral("Trip"), at(2027, 6, 1, 8), at(2027, 6, 1, 18));
    QPointer<TTaskDialog> editor = openOnFields(id);
    ASSERT_TRUE(editor);
    TCustomFieldPage *page = editor->FieldPage();
    EXPECT_FALSE(editor->UserFieldsSG->isVisible()) << "no field: no grid";
    ASSERT_TRUE(page->AddField->isEnabled());
    // Replaces the dialog that asks for a new field by one that adds "Bus" at once. Index tells
    // the page which field was made, and true means the dialog was accepted.
    page->DefineFieldDialog = [](QWidget *, TBaseFieldList &Fields, int &Index) {
        Index = Fields.AddField(QStringLiteral("Bus"), 0);
        return true;
    };
    page->AddField->trigger();
    ASSERT_TRUE(editor->UserFieldsSG->isVisible());
    ASSERT_NO_FATAL_FAILURE(typeInTextRow(editor, 0, QStringLiteral("Line 7")));
    editor->OKBtn->click();
    ASSERT_TRUE(gone(editor));

    // The definitions are read from the database after the editor has gone. The same id must be
    // absent from the to-do list, where IndexOfField gives -1 for a field it does not have.
    TTaskFieldList events(db.get(), itTask);
    ASSERT_EQ(events.EnabledCount(), 1);
    EXPECT_EQ(events.Get(0)->Name(), QStringLiteral("Bus"));
    EXPECT_EQ(TTaskFieldList(db.get(), itToDo).IndexOfField(events.Get(0)->idField(), false), -1)
        << "not a to-do field";
    EXPECT_EQ(storedValue(id, events.Get(0)->idField()), QStringLiteral("Line 7"));
}

TEST_F(EventFieldsTest, ReadOnlyBoxLocksTheGridAndTheFieldCommands)
{
    define({{QStringLiteral("Room"), ftText}});
    const qint64 id = storeEvent(QStringLiteral("Locked"), at(2027, 7, 1, 9), at(2027, 7, 1, 10));
    QPointer<TTaskDialog> editor = openOnFields(id);
    ASSERT_TRUE(editor);
    TCustomFieldPage *page = editor->FieldPage();
    // The unlocked state is asserted first, so that the checks after the click prove a change and
    // not a grid that was locked from the start.
    ASSERT_FALSE(editor->UserFieldsSG->IsReadOnly());
    ASSERT_TRUE(page->AddField->isEnabled());
    editor->ReadOnlyCB->click();
    EXPECT_TRUE(editor->UserFieldsSG->IsReadOnly());
    EXPECT_FALSE(page->AddField->isEnabled());
    EXPECT_FALSE(page->EditFields->isEnabled());
    editor->ReadOnlyCB->click();
    EXPECT_FALSE(editor->UserFieldsSG->IsReadOnly());
    EXPECT_TRUE(page->AddField->isEnabled());
}

// The parameter is the look: true for dark, false for light.
class EventFieldsScreenshot : public EventFieldsTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(EventFieldsScreenshot, FieldPage)
{
    const bool dark = GetParam();
    // The look and the window's rectangle are set before the editor is made, so that it is built
    // with them. The settings are reset by the fixture at the end.
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    Settings::MainForm.TaskEd = QRect(0, 0, 920, 640);
    const QList<qint32> ids = define({{QStringLiteral("Room"), ftText},
                                      {QStringLiteral("Catering"), ftCheckBox},
                                      {QStringLiteral("Contact phone"), ftPhone}});
    const qint64 id = storeEvent(QStringLiteral("Quarterly review"), at(2027, 4, 5, 9), at(2027, 4, 5, 11));
    {
        // The values go in through a list, not by typing, and Catering (ids[1]) gets none, so the
        // picture also has a row without a value.
        TTaskList list(db.get(), false);
        list.Load(QString::number(id));
        list.Get(0)->SetFieldByID(ids[0], QStringLiteral("Room 4, second floor"));
        list.Get(0)->SetFieldByID(ids[2], QStringLiteral("+49 30 1234"));
        list.Get(0)->Store(false);
    }
    QPointer<TTaskDialog> editor = openOnFields(id);
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->UserFieldsSG->rowCount(), 3);
    EXPECT_FALSE(editor->CustomBtn->text().isEmpty());
    EXPECT_FALSE(editor->FieldPage()->AddField->text().isEmpty());
    EXPECT_EQ(TagTextToPlainText(editor->UserFieldsSG->RowValue(0)).trimmed(),
              QStringLiteral("Room 4, second floor"));
    QApplication::processEvents();
    qrvltest::saveScreenshot(editor, QStringLiteral("event_editor_fields%1").arg(dark ? "_dark" : ""));
}

// Bool() gives false and then true, so the two runs are named Light and Dark. Names of
// parameterized tests may hold letters and digits but no spaces.
INSTANTIATE_TEST_SUITE_P(Looks, EventFieldsScreenshot, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
