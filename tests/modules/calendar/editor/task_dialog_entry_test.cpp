// The ways into the editor: one window per stored event, new events always in a window of their
// own, the occurrence-or-series question, the modal editor's answer and the silent creation.

#include "tests/modules/calendar/editor/task_dialog_window_fixture.h"

#include "modules/contacts/dialogs/radio_choice_dialog.h"

#include "app/core/language.h"
#include "items/modules/event_series.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

using editortest::TaskDialogWindowTest;
using qrvltest::ModalCounter;
using qrvltest::onNextModal;

class TaskDialogEntry : public TaskDialogWindowTest
{
protected:
    // A daily series of three; the ids of its rows, the head first.
    QList<qint64> storeSeriesRows()
    {
        TTaskList list(db.get(), false);
        TTask *head = list.AddNew();
        head->SetTitle(QStringLiteral("Yoga"));
        head->SetidCalendar(calendar);
        head->SetStartTime(at(2026, 5, 11, 7));
        head->SetEndTime(at(2026, 5, 11, 8));
        TTaskRepeatInfo &rule = head->RepeatInfo();
        rule.SetStartDate(at(2026, 5, 11));
        rule.SetRepeatType(rtDaily);
        rule.SetOccurCount(3);
        rule.Store(*db, false);
        TTaskList serie(db.get(), false);
        serie.LoadSerie(head->idItem());
        QList<qint64> ids;
        for (int i = 0; i < serie.Count(); ++i)
            ids << serie.Get(i)->idItem();
        return ids;
    }

    // The stored occurrence as the views hand it over.
    std::unique_ptr<TTaskList> loaded(qint64 id)
    {
        auto list = std::make_unique<TTaskList>(db.get(), false);
        list->Load(QString::number(id));
        return list;
    }
};

TEST_F(TaskDialogEntry, AStoredEventHasOneWindowWhichASecondOpeningRestores)
{
    const qint64 id = storeEvent(QStringLiteral("Once"), at(2026, 5, 1, 9), at(2026, 5, 1, 10));
    ShowTaskEditor(id, nullptr, true, false, 0);
    ASSERT_EQ(openEditors().size(), 1);
    TTaskDialog *first = openEditors().first();
    first->showMinimized();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return first->isMinimized(); }, 5000));

    ShowTaskEditor(id, nullptr, true, false, 0);
    EXPECT_EQ(openEditors().size(), 1) << "no second window";
    EXPECT_EQ(openEditors().first(), first);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return !first->isMinimized(); }, 5000)) << "restored";
}

TEST_F(TaskDialogEntry, NewEventsAlwaysOpenAWindowOfTheirOwn)
{
    ShowNewTaskEditor(at(2026, 5, 2, 9), at(2026, 5, 2, 10), false, 0, nullptr);
    ShowNewTaskEditor(at(2026, 5, 2, 9), at(2026, 5, 2, 10), false, 0, nullptr);
    ShowTaskEditor(0, nullptr, true, false, 0);
    ASSERT_EQ(openEditors().size(), 3);
    EXPECT_NE(openEditors().at(0)->Task()->idItem(), openEditors().at(1)->Task()->idItem());
}

TEST_F(TaskDialogEntry, RepeatingEventAsksOccurrenceOrSeries)
{
    const QList<qint64> rows = storeSeriesRows();
    ASSERT_EQ(rows.size(), 3);
    auto list = loaded(rows.at(1));
    ASSERT_EQ(list->Count(), 1);
    TTask &occurrence = *list->Get(0);
    ASSERT_GT(occurrence.Repeating(), 0);

    // Cancel opens nothing; the first answer is preselected and the texts are the question's.
    bool preselected = false;
    QString caption, prompt;
    int shown = 0;
    onNextModal<TRBDialog2>(
        [&](TRBDialog2 *d) {
            preselected = d->RadioButton1->isChecked();
            caption = d->windowTitle();
            prompt = d->Label1->text();
            d->reject();
        },
        &shown);
    ShowTaskEditorForItem(occurrence, nullptr, false);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(preselected);
    EXPECT_EQ(caption, LangText(950));
    EXPECT_EQ(prompt, LangText(951));
    EXPECT_TRUE(openEditors().isEmpty());

    // The whole series: the head is edited.
    onNextModal<TRBDialog2>([](TRBDialog2 *d) {
        d->RadioButton2->setChecked(true);
        d->OKBtn->click();
    });
    ShowTaskEditorForItem(occurrence, nullptr, false);
    ASSERT_EQ(openEditors().size(), 1);
    EXPECT_EQ(openEditors().first()->Task()->idItem(), rows.first());
    freeEditors();

    // This occurrence: the occurrence itself, its rule out of reach.
    onNextModal<TRBDialog2>([](TRBDialog2 *d) { d->OKBtn->click(); });
    ShowTaskEditorForItem(occurrence, nullptr, false);
    ASSERT_EQ(openEditors().size(), 1);
    EXPECT_EQ(openEditors().first()->Task()->idItem(), rows.at(1));
}

TEST_F(TaskDialogEntry, SingleEventOpensWithoutAQuestion)
{
    const qint64 id = storeEvent(QStringLiteral("Plain"), at(2026, 5, 3, 9), at(2026, 5, 3, 10));
    auto list = loaded(id);
    ASSERT_EQ(list->Count(), 1);
    ModalCounter boxes;
    ShowTaskEditorForItem(*list->Get(0), nullptr, false);
    EXPECT_EQ(boxes.count(), 0);
    ASSERT_EQ(openEditors().size(), 1);
    EXPECT_EQ(openEditors().first()->Task()->idItem(), id);
}

TEST_F(TaskDialogEntry, ModalEditorAnswersWhetherItWasStored)
{
    const qint64 id = storeEvent(QStringLiteral("Modal"), at(2026, 5, 4, 9), at(2026, 5, 4, 10));
    const struct
    {
        bool PressOK;
        bool Result;
    } cases[] = {{true, true}, {false, false}};
    for (const auto &c : cases) {
        bool wasModal = false;
        onNextModal<TTaskDialog>([&](TTaskDialog *d) {
            wasModal = d->isModal();
            d->LocationCB->setEditText(c.PressOK ? QStringLiteral("Stored") : QStringLiteral("Dropped"));
            if (c.PressOK) {
                d->OKBtn->click();
            } else {
                onNextModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::No)->click(); });
                d->CancelBtn->click();
            }
        });
        EXPECT_EQ(ShowTaskEditorModal(id, false, true, false, false), c.Result) << c.PressOK;
        EXPECT_TRUE(wasModal);
        EXPECT_TRUE(openEditors().isEmpty()) << "the window is gone when the call returns";
        EXPECT_EQ(storedText(QStringLiteral("Location"), id), QStringLiteral("Stored")) << c.PressOK;
    }
}

TEST_F(TaskDialogEntry, SilentCreationStoresWithoutShowingAWindow)
{
    ModalCounter boxes;
    CreateTaskFromItem(QStringLiteral("From a message"), QStringLiteral("Body text"), nullptr, nullptr, true);
    EXPECT_TRUE(openEditors().isEmpty());
    TTaskList all(db.get(), false);
    all.Load(ScheduleEvents);
    int found = 0;
    for (int i = 0; i < all.Count(); ++i)
        if (all.Get(i)->Title() == QStringLiteral("From a message"))
            ++found;
    EXPECT_EQ(found, 1);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return windows.isEmpty(); }, 5000))
        << "the window went after storing";
}

TEST_F(TaskDialogEntry, CancelledScopeQuestionReportsFalse)
{
    onNextModal<TRBDialog2>([](TRBDialog2 *d) { d->CancelBtn->click(); });
    bool whole = true;
    EXPECT_FALSE(AskRecurrenceEditScope(whole));
    EXPECT_TRUE(whole) << "left alone on cancel";
    onNextModal<TRBDialog2>([](TRBDialog2 *d) {
        d->RadioButton2->setChecked(true);
        d->OKBtn->click();
    });
    whole = false;
    EXPECT_TRUE(AskRecurrenceEditScope(whole));
    EXPECT_TRUE(whole);
}

} // namespace
