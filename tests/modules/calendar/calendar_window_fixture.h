#pragma once

// The calendar module window on a database of its own (a copy of the schema's new file opened as a
// TDatabase, so database alerts reach it), with the default calendar made and the settings reset.
// The window counts as the main window's active module, so alerts start loads. Beside it: files
// dragged in from outside the program, and the answers to the modal dialogs a drop leads to.

#include "modules/calendar/tasks_form.h"
#include "modules/calendar/tasks_table_view.h"
#include "tests/modules/calendar/calendar_database.h"
#include "tests/common/wait_until.h"
#include "tests/db/db_test_support.h"

#include "app/core/datetime.h"
#include "app/start/settings.h"
#include "controls/planner/base_planner.h"
#include "controls/planner/plan_source.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "ui/common/main_window_services.h"
#include "ui/common/view_load_threads.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QMap>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace calendartest {

// A day of May 2031 with an optional time of day; 2031-05-12 is a Monday.
inline TDateTime mayDay(int Day, int Hour = 0, int Minute = 0)
{
    return qrvl::EncodeDate(2031, 5, Day) + qrvl::EncodeTime(Hour, Minute);
}

// Drags Files from outside the program onto Target's middle and drops them when the drag was
// accepted; true when it was. The events go through the application as a desktop drag's do, so
// a target that refuses passes them to the parents that take drops.
inline bool dropFilesFromOutside(QWidget *Target, const QStringList &Files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &f : Files)
        urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    const QPointF at(Target->width() / 2.0, Target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &move);
    if (!move.isAccepted() || move.dropAction() != Qt::CopyAction) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(Target, &leave);
        return false;
    }
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &drop);
    return drop.isAccepted();
}

// Answers the modal dialogs that open while it lives, each once it is the active modal widget:
// a dialog of a class given to on() gets that answer, a message box is closed with OK and its
// text kept. The answer runs from the dialog's own loop, so it may open the next dialog. A dialog
// of another class, or one still open a while after it showed, fails the test and is rejected: a
// question nobody answers cannot hang the run.
class DialogAnswers
{
public:
    explicit DialogAnswers(int MaxOpenMs = 30000) : m_maxOpenMs(MaxOpenMs)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { look(); });
        m_poll.start(5);
    }
    DialogAnswers(const DialogAnswers &) = delete;
    DialogAnswers &operator=(const DialogAnswers &) = delete;

    template <class TDialogClass> void on(std::function<void(TDialogClass *)> Answer)
    {
        m_answers.push_back([Answer](QWidget *Modal) {
            auto *dialog = qobject_cast<TDialogClass *>(Modal);
            if (dialog)
                Answer(dialog);
            return dialog != nullptr;
        });
    }

    // The class names of the dialogs in the order they showed.
    QStringList Shown;
    // The texts of the message boxes.
    QStringList Messages;

private:
    struct Seen
    {
        QPointer<QWidget> Dialog;
        QDeadlineTimer Due;
        bool Failed;
    };

    void look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        for (Seen &seen : m_seen)
            if (seen.Dialog == modal) {
                if (seen.Due.hasExpired() && !seen.Failed) {
                    seen.Failed = true;
                    ADD_FAILURE() << modal->metaObject()->className() << " stayed open unanswered";
                    rejectLater(modal);
                }
                return;
            }
        m_seen.push_back({modal, QDeadlineTimer(m_maxOpenMs), false});
        Shown << QString::fromLatin1(modal->metaObject()->className());
        QPointer<QWidget> guard(modal);
        // Run from the dialog's loop, not from this timer: an answer that opens the next dialog
        // would otherwise keep the timer from seeing it.
        QTimer::singleShot(0, modal, [this, guard] {
            if (guard && guard->isVisible())
                answer(guard);
        });
    }
    void answer(QWidget *Modal)
    {
        if (auto *box = qobject_cast<QMessageBox *>(Modal)) {
            Messages << box->text();
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            if (ok)
                ok->click();
            else
                box->reject();
            return;
        }
        for (const auto &answer : m_answers)
            if (answer(Modal))
                return;
        ADD_FAILURE() << "an unexpected " << Modal->metaObject()->className();
        rejectLater(Modal);
    }
    static void rejectLater(QWidget *Modal)
    {
        QTimer::singleShot(0, Modal, [Modal] {
            if (auto *dialog = qobject_cast<QDialog *>(Modal))
                dialog->reject();
            else
                Modal->close();
        });
    }

    int m_maxOpenMs;
    QTimer m_poll;
    std::vector<std::function<bool(QWidget *)>> m_answers;
    std::vector<Seen> m_seen;
};

class CalendarWindowTest : public ::testing::Test, public CalendarDatabase
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openDatabase(QStringLiteral("calendar.qrvl")));
        MainWindowServices() = {};
        MainWindowServices().Database = [this] { return static_cast<TDB *>(db.get()); };
        MainWindowServices().CurrentModuleWindow = [this]() -> TSyncForm * { return form.get(); };
        resetModuleState();
    }
    void TearDown() override
    {
        form.reset();
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(60000));
        QCoreApplication::processEvents();
        TTasksForm::FreeCalendarUndoStack();
        MainWindowServices() = {};
        ResetSettings();
        resetModuleState();
        db.reset();
    }
    // The module's process-wide state as at program start.
    static void resetModuleState()
    {
        CalendarCurrentDate = 0;
        LoadedFrom = 0;
        LoadedTo = 0;
        TasksChanged = false;
        CategoriesChanged = false;
        PendingPlannerDate = 0;
        SavedPlannerTopRow = -1;
        SavedTableOffset = QPoint();
    }

    // The window shown at the current date D, its first load merged.
    void open(TDateTime D, int Width = 1100, int Height = 700)
    {
        CalendarCurrentDate = D;
        form = std::make_unique<TTasksForm>(db.get(), nullptr);
        QObject::connect(form.get(), &TTasksForm::viewRebuilt, [this] { ++rebuilds; });
        QObject::connect(form.get(), &TTasksForm::dataMerged, [this] { ++merges; });
        form->resize(Width, Height);
        form->show();
        form->UpdateData();
        waitIdle();
    }
    // Waits until no load runs and every posted event was handled.
    void waitIdle()
    {
        EXPECT_TRUE(qrvltest::waitUntil([] { return ViewLoadThreadCount() == 0; }));
        QCoreApplication::processEvents();
    }

    // Today's midnight: a new window's day view starts there.
    static TDateTime today() { return std::floor(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime())); }

    // A second connection to the same database, as another program would have.
    std::unique_ptr<TDB> otherConnection() { return CloneDBConnection(*db); }

    // Waits until N merges happened in all, then until no load runs; false when they did not come.
    bool waitMerges(int N)
    {
        const bool came = qrvltest::waitUntil([&] { return merges >= N; });
        waitIdle();
        return came;
    }

    // Loads the event through Connection, lets Change edit it and stores it there.
    void editEvent(qint64 ID, TDB *Connection, const std::function<void(TTask &)> &Change)
    {
        TTaskList list(Connection ? Connection : db.get(), false);
        list.Load(QString::number(ID));
        ASSERT_EQ(list.Count(), 1);
        Change(*list.Get(0));
        list.Get(0)->Store(false);
    }

    // The window's plan item of an event or to-do, null when none shows it.
    TSPPlanItem *planItemOf(qint64 ID) const
    {
        for (int i = 0; i < form->TasksSource->Count(); ++i) {
            TSPPlanItem *item = form->TasksSource->Items(i);
            const TBaseTask *event = form->PlanItemEvent(item);
            if (event && event->idItem() == ID)
                return item;
        }
        return nullptr;
    }
    // Selects the plan items of the events in the active planner, and only them.
    void select(const QList<qint64> &IDs)
    {
        form->ActivePlanner()->ClearSelected();
        for (qint64 id : IDs) {
            TSPPlanItem *item = planItemOf(id);
            ASSERT_NE(item, nullptr) << id;
            form->ActivePlanner()->AddToSelected(item);
        }
    }
    // The table lists every date in one list, without the add-new row.
    static void plainTableSettings()
    {
        Settings::Tasks.FilterType = 0;
        Settings::Tasks.QuickAdd = false;
        Settings::Tasks.InGroups = false;
    }
    // The open item windows are kept by item id in windows, as the main window keeps them.
    void trackItemWindows()
    {
        MainWindowServices().AddItemWindow = [this](qint64 id, QWidget *w) { windows.insert(id, w); };
        MainWindowServices().DeleteItemWindow = [this](QWidget *w) {
            for (auto it = windows.begin(); it != windows.end();)
                it = it.value() == w ? windows.erase(it) : std::next(it);
        };
        MainWindowServices().FindItemWindow = [this](qint64 id) -> QWidget * { return windows.value(id); };
    }
    // The titles of the plan items in source order.
    QStringList shownTitles() const
    {
        QStringList titles;
        for (int i = 0; i < form->TasksSource->Count(); ++i)
            titles << form->TasksSource->Items(i)->Title();
        return titles;
    }

    std::unique_ptr<TTasksForm> form;
    QMap<qint64, QWidget *> windows;
    int rebuilds = 0;
    int merges = 0;
};

} // namespace calendartest
