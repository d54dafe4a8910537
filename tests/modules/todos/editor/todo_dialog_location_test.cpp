// The to-do editor's location box on a real database: canned place suggestions merged after the
// history entries that begin with the typed text, an answer that comes after the user typed on
// dropped, no request while the program works offline, the edit-the-list entry cancelled leaving
// the box empty, a suggestion chosen written back selected, a stored location joining the
// history once; and a screenshot with participants and the suggestion list open.

#include "tests/modules/todos/editor/todo_dialog_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/modules/calendar/editor/location_test_support.h"

#include "app/core/language.h"
#include "app/utils/web_download.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/window_look.h"
#include "items/core/database_params.h"
#include "items/modules/default_calendars.h"
#include "mail/model/mail_services.h"
#include "ui/common/category_dialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <map>
#include <vector>

namespace {

using qrvltest::waitUntil;
using todoeditortest::ToDoDialogTest;

// Types into the editor's location box while a recorder takes the place requests. Each request
// lands in asked and is answered only when the test calls answer, so an answer that comes too late
// is a matter of call order and not of timing. openWithHistory writes the history to the database
// before it opens the editor, which fills the box from it. The tests then follow the box from
// typed text through the merged list to the chosen entry, the stored to-do and the stored history.
class ToDoDialogLocation : public ToDoDialogTest
{
protected:
    void SetUp() override
    {
        ToDoDialogTest::SetUp();
        places.install();
    }
    void TearDown() override
    {
        // The offline flag is global and the base class does not reset it, so it would carry over
        // into the next test.
        MailServices::OfflineMode = false;
        ToDoDialogTest::TearDown();
    }

    // Answers request Index with the canned suggestions of its query.
    void answer(size_t Index)
    {
        ASSERT_LT(Index, asked.size());
        // Looked up by the exact text that was asked for; a query with no canned answer fails and
        // is named in the message.
        const auto canned = suggestions.find(asked[Index].Query);
        ASSERT_NE(canned, suggestions.end()) << asked[Index].Query.toStdString();
        places.answer(Index, canned->second);
    }

    TToDoDialog *openWithHistory(const QStringList &History, qint64 Id = 0)
    {
        // Has to be stored before the editor opens, as the box is filled from it on opening.
        SaveLocationList(*static_cast<TDB *>(db.get()), History);
        TToDoDialog *dialog = openEditor(Id);
        if (!dialog)
            return nullptr;
        dialog->activateWindow();
        dialog->LocationCB->lineEdit()->setFocus();
        return dialog;
    }

    static QStringList entries(const TToDoDialog *Dialog)
    {
        return locationtest::BoxEntries(Dialog->LocationCB);
    }
    static bool listOpen(const TToDoDialog *Dialog) { return locationtest::BoxListOpen(Dialog->LocationCB); }
    static QLineEdit *edit(const TToDoDialog *Dialog) { return Dialog->LocationCB->lineEdit(); }

    // Types Text and waits for the request the pause after it brings.
    void typeUntilAsked(TToDoDialog *Dialog, const QString &Text, size_t Count)
    {
        // Count is the number of requests since the test began, not of new ones, so a second call
        // passes 2. The keys follow each other without a pause, so "har" brings one request for
        // the whole text and not one for each letter.
        QTest::keyClicks(edit(Dialog), Text);
        ASSERT_TRUE(waitUntil([&] { return asked.size() == Count; }, 5000)) << "requests: " << asked.size();
    }

    static void clickEntry(TToDoDialog *Dialog, int Row)
    {
        locationtest::ClickBoxEntry(Dialog->LocationCB, Row);
    }

    QStringList storedHistory() { return locationtest::StoredHistory(*static_cast<TDB *>(db.get())); }

    // "Charlton" contains "har" but does not begin with it, so it shows that only beginnings
    // match. "Harrow" matches "har" but no longer "harb".
    const QStringList history{QStringLiteral("Harbour office"), QStringLiteral("Harrow"),
                              QStringLiteral("Charlton")};
    // Suggestions are separated by line breaks. The second answer ends with one, which must not
    // become an empty entry, and has a comma inside a place name, which must not split it.
    const std::map<QString, QString> suggestions{
        {QStringLiteral("har"), QStringLiteral("Harbour Bridge\nHarlem")},
        {QStringLiteral("harb"), QStringLiteral("Harbour Bridge\nHarbin, Heilongjiang\n")},
    };
    locationtest::TPlacesRecorder places;
    // Refers to the recorder's own vector, so it has to be declared after places, from which it is
    // initialised.
    std::vector<locationtest::TPlacesRecorder::TRequest> &asked = places.Requests;
};

TEST_F(ToDoDialogLocation, SuggestionsFollowTheHistoryAndALateAnswerIsDropped)
{
    TToDoDialog *dialog = openWithHistory(history);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(entries(dialog), history);
    EXPECT_FALSE(dialog->LocationBtn->isEnabled()) << "nothing to show on a map";

    ASSERT_NO_FATAL_FAILURE(typeUntilAsked(dialog, QStringLiteral("har"), 1));
    EXPECT_TRUE(dialog->LocationSuggesting());
    EXPECT_TRUE(listOpen(dialog));
    // Three letters typed, so the caret stands at offset 3.
    EXPECT_EQ(asked[0].Offset, 3) << "the caret";
    EXPECT_FALSE(asked[0].Session.isEmpty());
    // The user typed on before the answer for "har" came.
    ASSERT_NO_FATAL_FAILURE(typeUntilAsked(dialog, QStringLiteral("b"), 2));
    EXPECT_EQ(asked[1].Session, asked[0].Session) << "one session per window";
    // The box says "harb" by now while this answer belongs to "har". "Harlem" occurs only in the
    // answer for "har", so its absence proves the drop.
    answer(0);
    EXPECT_EQ(entries(dialog).value(0), QStringLiteral("harb"));
    EXPECT_FALSE(entries(dialog).contains(QStringLiteral("Harlem"))) << "the answer for har is dropped";
    answer(1);
    // Of the history only "Harbour office" begins with "harb", regardless of case. The two
    // suggestions come after it, with no empty entry at the end.
    EXPECT_EQ(entries(dialog),
              (QStringList{"harb", "Harbour office", "Harbour Bridge", "Harbin, Heilongjiang"}))
        << "the typed text, the history entries beginning with it, then the suggestions";
    EXPECT_EQ(dialog->LocationCB->currentText(), QStringLiteral("harb"));
    // Refilling the list must leave the caret behind the fourth letter, or the next key would go
    // in at another place.
    EXPECT_EQ(edit(dialog)->cursorPosition(), 4) << "typing goes on where it was";
    EXPECT_TRUE(dialog->LocationBtn->isEnabled());
    EXPECT_TRUE(dialog->Modified());
}

TEST_F(ToDoDialogLocation, ChosenSuggestionIsWrittenBackSelectedAndJoinsTheHistoryOnce)
{
    const qint64 id = storeToDo(QStringLiteral("Inspect the boats"));
    TToDoDialog *dialog = openWithHistory(history, id);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(typeUntilAsked(dialog, QStringLiteral("har"), 1));
    answer(0);
    // Row 0 is the typed text, rows 1 and 2 come from the history, rows 3 and 4 are the
    // suggestions.
    ASSERT_EQ(entries(dialog), (QStringList{"har", "Harbour office", "Harrow", "Harbour Bridge", "Harlem"}));
    ASSERT_TRUE(listOpen(dialog));
    clickEntry(dialog, 3);
    // The choice is not finished with the click: the list has to be closed, LocBugTimer idle, and
    // the text back in the box and selected. All three are polled together, because any one of
    // them may come first.
    ASSERT_TRUE(waitUntil(
        [&] {
            return !listOpen(dialog) && !dialog->LocBugTimer->isActive() &&
                   edit(dialog)->selectedText() == QStringLiteral("Harbour Bridge");
        },
        5000))
        << dialog->LocationCB->currentText().toStdString();
    EXPECT_FALSE(dialog->LocationSuggesting());
    EXPECT_EQ(entries(dialog), history) << "the history is back";

    QPointer<TToDoDialog> guard(dialog);
    QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(gone(guard));
    std::unique_ptr<TToDoList> holder;
    TToDo *todo = stored(holder, id);
    ASSERT_NE(todo, nullptr);
    EXPECT_EQ(todo->Location(), QStringLiteral("Harbour Bridge"));
    // One new entry in front of the three old ones; the typed "har" has not become an entry.
    EXPECT_EQ(storedHistory(), QStringList{"Harbour Bridge"} + history) << "on top of the history";

    // Stored again with the same place: the history does not grow.
    dialog = openWithHistory(storedHistory(), id);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->LocationCB->currentText(), QStringLiteral("Harbour Bridge"));
    EXPECT_TRUE(dialog->LocationBtn->isEnabled());
    // Gives OK a change to store while the place stays the same. A repeated "Harbour Bridge" would
    // make the history five entries long.
    typeTitle(dialog, QStringLiteral("Inspect the boats again"));
    // The guard became null with the first window and now watches the second.
    guard = dialog;
    QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(gone(guard));
    EXPECT_EQ(storedHistory(), QStringList{"Harbour Bridge"} + history);
}

TEST_F(ToDoDialogLocation, ClosingTheListWithASuggestionSelectedPutsItInTheBox)
{
    TToDoDialog *dialog = openWithHistory(history);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(typeUntilAsked(dialog, QStringLiteral("harb"), 1));
    answer(0);
    ASSERT_EQ(entries(dialog),
              (QStringList{"harb", "Harbour office", "Harbour Bridge", "Harbin, Heilongjiang"}));
    QAbstractItemView *view = dialog->LocationCB->view();
    ASSERT_TRUE(view->isVisible());
    // The selection starts on row 0, the typed text, so three steps down reach row 3, the last
    // suggestion. The keys go to the view, as the open list is a window of its own.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    ASSERT_EQ(view->currentIndex().row(), 3);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(waitUntil(
        [&] {
            return !listOpen(dialog) && !dialog->LocBugTimer->isActive() &&
                   edit(dialog)->selectedText() == QStringLiteral("Harbin, Heilongjiang");
        },
        5000))
        << dialog->LocationCB->currentText().toStdString();
    // The merged entries last only while suggestions are shown; after the choice the box offers
    // the plain history again.
    EXPECT_EQ(entries(dialog), history);
    EXPECT_TRUE(dialog->LocationBtn->isEnabled());
}

TEST_F(ToDoDialogLocation, MapButtonOpensTheMapOfTheTextAndStaysOffWhileBlank)
{
    QStringList opened;
    // Takes the address that would otherwise be opened. The handler refers to the local list, so
    // it is taken out again below, before that list goes out of scope.
    SetOpenLinkTargetHandler([&opened](const QString &Url) { opened << Url; });
    TToDoDialog *dialog = openWithHistory(history);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->LocationBtn->isEnabled());
    // The read-only switch enables the whole column again: the map of nothing stays off.
    dialog->ReadOnlyCB->setChecked(true);
    dialog->ReadOnlyCB->setChecked(false);
    EXPECT_FALSE(dialog->LocationBtn->isEnabled());
    MailServices::OfflineMode = true; // the box keeps to its history, no list in the way
    QTest::keyClicks(edit(dialog), QStringLiteral("Dock 9"));
    ASSERT_TRUE(dialog->LocationBtn->isEnabled());
    dialog->LocationBtn->click();
    SetOpenLinkTargetHandler(nullptr);
    // The expected address comes from MapSearchURL itself, so the check is about which text is
    // passed on and not about the form of the address.
    EXPECT_EQ(opened, QStringList{MapSearchURL(QStringLiteral("Dock 9"))});
}

TEST_F(ToDoDialogLocation, NoPlaceRequestWhileOffline)
{
    MailServices::OfflineMode = true;
    TToDoDialog *dialog = openWithHistory(history);
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(edit(dialog), QStringLiteral("har"));
    EXPECT_FALSE(dialog->LocationSuggesting()) << "the box keeps to its history";
    // Offline, typing does not even start the pause timer, so there is nothing to wait for yet.
    EXPECT_FALSE(dialog->LocationTimer->isActive());
    // A timer started before the program went offline asks nothing either.
    dialog->LocationTimer->start();
    // The timer has to run out first, and the events after it are processed, so that a request it
    // brought would have been recorded before the list is found empty.
    ASSERT_TRUE(waitUntil([&] { return !dialog->LocationTimer->isActive(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(dialog->LocationCB->currentText(), QStringLiteral("har"));
    EXPECT_TRUE(dialog->LocationBtn->isEnabled());

    // Back online, typing asks again.
    MailServices::OfflineMode = false;
    // The count is 1 because nothing was asked while offline. The request carries the whole text,
    // "har" and the new "b", not just the new letter.
    ASSERT_NO_FATAL_FAILURE(typeUntilAsked(dialog, QStringLiteral("b"), 1));
    EXPECT_EQ(asked[0].Query, QStringLiteral("harb"));
}

TEST_F(ToDoDialogLocation, EditTheListEntryCancelledLeavesTheBoxEmpty)
{
    TToDoDialog *dialog = openWithHistory(history);
    ASSERT_NE(dialog, nullptr);
    dialog->LocationCB->setEditText(QStringLiteral("Harrow"));
    // F4 is Qt's key for opening a combo box's list. The text was set without typing, so the list
    // shows the whole history and not suggestions.
    QTest::keyClick(edit(dialog), Qt::Key_F4);
    ASSERT_TRUE(listOpen(dialog));
    ASSERT_EQ(entries(dialog), history + QStringList{LangText(2012)});
    int shown = 0;
    qrvltest::onNextModal<TCategoryDialog>([](TCategoryDialog *Editor) { Editor->CancelBtn->click(); },
                                           &shown);
    // The rows count from 0, so with three history entries row 3 is the one added at the end for
    // editing the list.
    clickEntry(dialog, history.size());
    // That extra entry is there only while the list is open, so the entries equal to the history
    // again show that the closing is complete.
    ASSERT_TRUE(
        waitUntil([&] { return shown == 1 && !listOpen(dialog) && entries(dialog) == history; }, 5000))
        << entries(dialog).join(u'|').toStdString();
    // "Harrow" does not come back after the cancel, and with no text there is no map to open.
    EXPECT_TRUE(dialog->LocationCB->currentText().isEmpty());
    EXPECT_FALSE(dialog->LocationBtn->isEnabled());
    EXPECT_EQ(storedHistory(), history) << "cancelled: the history is as it was";
}

TEST_F(ToDoDialogLocation, ScreenshotWithParticipantsAndSuggestions)
{
    Settings::MainForm.ToDoEd = QRect(0, 0, 900, 680);
    Settings::ToDos.MoreExpanded = true; // the participants show in the unfolded part
    const qint64 id = storeToDo(QStringLiteral("Plan the harbour festival"));
    {
        TToDoList list(db.get(), false);
        list.Load(QString::number(id));
        ASSERT_EQ(list.Count(), 1);
        TToDo *todo = list.Get(0);
        todo->SetTags(QStringLiteral("Events, Harbour"));
        for (const auto &[name, address] :
             {std::pair{"Ann Lee", "ann@example.org"}, std::pair{"Bob Stone", "bob@example.org"}}) {
            TParticipant *p = todo->Participants().AddNew();
            p->SetName(QString::fromLatin1(name));
            p->SetEmail(QString::fromLatin1(address));
        }
        list.Store(false);
    }
    TToDoDialog *dialog = openWithHistory(history, id);
    ASSERT_NE(dialog, nullptr);
    // Both participants must have come back from the database, since the next line reaches for the
    // second row by index 1.
    ASSERT_EQ(dialog->ParticipantRowCount(), 2);
    ASSERT_TRUE(waitUntil([&] { return dialog->ParticipantRow(1).Row->isVisible(); }, 5000));
    ASSERT_NO_FATAL_FAILURE(typeUntilAsked(dialog, QStringLiteral("har"), 1));
    answer(0);
    ASSERT_TRUE(listOpen(dialog));
    QApplication::processEvents();

    // The list is a window of its own: it is painted onto the editor's picture where it stands.
    QWidget *list = dialog->LocationCB->view()->parentWidget();
    // The view's parent is the window of the open list. Its corner is turned into the editor's
    // coordinates by way of the screen's.
    const QPoint offset = dialog->mapFromGlobal(list->mapToGlobal(QPoint()));
    // Grows the picture where the list reaches past the editor: for an editor of 900 by 680 and a
    // list of 250 by 240 at (600, 500) it becomes 900 by 740.
    QPixmap picture(
        dialog->size().expandedTo(QSize(offset.x() + list->width(), offset.y() + list->height())));
    picture.fill(Qt::darkGray);
    QPainter painter(&picture);
    // The editor is drawn first, so the list ends up on top of it as on the screen.
    dialog->render(&painter);
    list->render(&painter, offset);
    // Painting has to be finished before the picture is handed to the label.
    painter.end();
    // saveScreenshot takes a widget, so the joined picture is shown in a label of the same size.
    QLabel shot;
    shot.setPixmap(picture);
    shot.resize(picture.size());
    shot.show();
    qrvltest::saveScreenshot(&shot, QStringLiteral("todo_editor_participants_and_places"));
}

} // namespace
