// The least events and to-do panes, standing in while program/ hands in no pane of the calendar
// or to-do module, and the Today services that hold those factories.

#include "modules/crossviews/today_form.h"
#include "modules/crossviews/today_services.h"

#include "app/core/item_kind.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "db/db_connection.h"
#include "items/core/item_types.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/task_view.h"
#include "items/views/todo_view.h"

#include <QDate>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <cmath>

// Built on the first call and shared by all callers. Its members start empty, so a caller tests
// one before calling it, as PrepareReport does.
TTodayServices &TodayServices()
{
    static TTodayServices services;
    return services;
}

namespace {

// A caption over a one-line-per-item list; Fill lists the lines anew.
class TodayLeastPane : public TSyncForm
{
public:
    // Ends by calling LanguageChanged, which needs both the label and the list to exist. The list
    // stays empty until UpdateData runs Fill.
    TodayLeastPane(QWidget *Parent, int CaptionNo, std::function<QStringList()> Fill)
        : TSyncForm(Parent), m_captionNo(CaptionNo), m_fill(std::move(Fill))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 6, 6, 0);
        m_caption = new QLabel(this);
        QFont font = m_caption->font();
        font.setPixelSize(16);
        m_caption->setFont(font);
        layout->addWidget(m_caption);
        m_list = new QListWidget(this);
        m_list->setObjectName(QStringLiteral("LeastPaneList"));
        m_list->setFrameShape(QFrame::NoFrame);
        layout->addWidget(m_list, 1);
        LanguageChanged();
    }

    void LanguageChanged() override
    {
        m_caption->setText(LangText(m_captionNo).toUpper());
        m_list->setAccessibleName(LangText(m_captionNo));
    }

    void UpdateData() override
    {
        // addItems appends, so without the clear a second update would show the old lines again
        // above the new ones.
        m_list->clear();
        m_list->addItems(m_fill());
    }

private:
    int m_captionNo;
    std::function<QStringList()> m_fill;
    QLabel *m_caption = nullptr;
    QListWidget *m_list = nullptr;
};

TDateTime todayFormPanesToday()
{
    return qrvl::DateToDateTime(QDate::currentDate());
}

} // namespace

// The fill lambda keeps a reference to DB, so the database object must outlive the pane.
TSyncForm *CreateTodayLeastTasksPane(QWidget *Parent, TDB &DB)
{
    // The calendar's caption (module 1).
    return new TodayLeastPane(Parent, 121, [&DB] {
        // The view lives for one fill only. The task pointers end with it, and just the finished
        // strings leave the lambda.
        TTaskView view(&DB);
        const TDateTime today = todayFormPanesToday();
        // A preview of 0 or less still spans one day: 0 gives today to today + 1, while 7 gives
        // today to today + 7.
        view.Tasks().LoadTimeInterval(today, today + std::max(1, Settings::Today.TasksPreview),
                                      TItemTypes{itTask});
        QStringList lines;
        for (int i = 0; i < view.Tasks().Count(); ++i) {
            TTask *task = view.Tasks().Get(i);
            // Tasks at 100 percent are dropped only while the setting hides completed ones; at 99
            // a task is listed either way.
            if (Settings::Today.TasksHideCompl && task->Completion() == 100)
                continue;
            lines << FormatItemPeriod(task->StartTime(), task->EndTime()) + QStringLiteral("  ") +
                         task->Title();
        }
        return lines;
    });
}

// Visible is copied into the lambda, because the pane calls it on later updates, when the caller's
// reference may be gone. DB is held by reference and must outlive the pane.
TSyncForm *CreateTodayLeastToDosPane(QWidget *Parent, TDB &DB, const std::function<bool(TToDo &)> &Visible)
{
    // The to-do module's caption (module 2).
    return new TodayLeastPane(Parent, 122, [&DB, Visible] {
        TToDoView view(&DB, TToDoView::TodayView);
        // The live to-dos the user may read, in one comma list from the database.
        const QString ids =
            DB.ReadFieldAsString(QStringLiteral("select list(idToDo, ',') from ToDoEditView"));
        QStringList lines;
        // Load takes an empty id list as a request for every to-do, so an empty answer from the
        // database has to end the fill here.
        if (ids.isEmpty())
            return lines;
        view.ToDos().Load(ids);
        for (int i = 0; i < view.ToDos().Count(); ++i) {
            TToDo *todo = view.ToDos().Get(i);
            // The query does not know the window's filter, so each loaded to-do is put to Visible
            // before its title is listed.
            if (Visible(*todo))
                lines << todo->Title();
        }
        return lines;
    });
}
