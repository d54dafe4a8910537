#include "items/views/schedule_view.h"

#include "items/views/item_view_texts.h"

#include "items/core/categories.h"
#include "items/modules/base_task.h"
#include "items/modules/base_task_list.h"

#include <algorithm>

namespace {

// Shared columns by id modulo 100.
enum : qint32 {
    colPriority = 2,
    colCategory = 3,
    colCompletion = 7,
    colAttachments = 9,
    colStatus = 10,
    colLocation = 11,
    colCreated = 13,
    colChanged = 14,
    colCompleted = 15,
    colReminder = 16,
    colNotes = 99,
};

QString categoryText(TBaseTask &Task)
{
    return Task.Category().idCategory() != 0 ? Task.Category().Name() : QString();
}

QStringList normalisedCategories(const QStringList &Value)
{
    QStringList list;
    for (const QString &entry : Value)
        if (!entry.trimmed().isEmpty())
            list << entry.trimmed();
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

} // namespace

void TScheduleView::SetShowCategories(const QStringList &Value)
{
    const QStringList list = normalisedCategories(Value);
    if (list == FShowCategories)
        return;
    FShowCategories = list;
    FModified = true;
}

void TScheduleView::SetShowCategoriesText(const QString &CommaText)
{
    SetShowCategories(SplitCommaText(CommaText));
}

QString TScheduleView::ShowCategoriesText() const
{
    return FShowCategories.join(u',');
}

void TScheduleView::LoadShowCategories(const QString &CommaText)
{
    FShowCategories = normalisedCategories(SplitCommaText(CommaText));
}

int TScheduleView::CompareItem(void *Item1, void *Item2)
{
    return !Item1 || !Item2 ? 0 : TView::CompareItem(Item1, Item2);
}

TBaseTaskList &TScheduleView::TaskList() const
{
    return static_cast<TBaseTaskList &>(DataList());
}

void TScheduleView::DeleteCategories()
{
    if (FShowCategories.isEmpty())
        return;
    TBaseTaskList &list = TaskList();
    for (int i = list.Count() - 1; i >= 0; --i) {
        const QString id = QString::number(list.Get(i)->Category().idCategory());
        if (!std::binary_search(FShowCategories.begin(), FShowCategories.end(), id))
            list.Delete(i);
    }
}

bool TScheduleView::SharedCellText(TBaseTask &Task, qint32 Column, QString &Text)
{
    switch (Column % 100) {
    case colPriority:
        Text = Task.Priority() != 0 ? QString::number(Task.Priority()) : QString();
        return true;
    case colCategory:
        Text = categoryText(Task);
        return true;
    case colCompletion:
        Text = Task.Completion() >= 0 ? QString::number(Task.Completion()) + u'%' : QString();
        return true;
    case colAttachments:
        Text = Task.AttachmentNames();
        return true;
    case colStatus:
        Text = Task.Status() != isPublic ? QString::number(int(Task.Status())) : QString();
        return true;
    case colLocation:
        Text = Task.Location();
        return true;
    case colCreated:
        Text = ViewDateTimeText(Task.Created());
        return true;
    case colChanged:
        Text = ViewDateTimeText(Task.LastChanged());
        return true;
    case colCompleted:
        Text = ViewDateTimeTextOrEmpty(Task.Completed());
        return true;
    case colReminder:
        Text = ViewDateTimeTextOrEmpty(Task.Reminder().Time());
        return true;
    case colNotes:
        Text = Task.Text();
        return true;
    default:
        return false;
    }
}

bool TScheduleView::SharedSortValue(TBaseTask &Task, qint32 Column, TSortValue &Value)
{
    switch (Column % 100) {
    case colPriority:
        Value = TSortValue::Number(Task.Priority());
        return true;
    case colCategory:
        Value = TSortValue::Text(categoryText(Task));
        return true;
    case colCompletion:
        Value = TSortValue::Number(Task.Completion());
        return true;
    case colAttachments:
        Value = TSortValue::Text(Task.AttachmentNames());
        return true;
    case colStatus:
        Value = TSortValue::Number(int(Task.Status()));
        return true;
    case colLocation:
        Value = TSortValue::Text(Task.Location());
        return true;
    case colCreated:
        Value = TSortValue::Time(Task.Created());
        return true;
    case colChanged:
        Value = TSortValue::Time(Task.LastChanged());
        return true;
    case colCompleted:
        Value = TSortValue::Time(Task.Completed());
        return true;
    case colReminder:
        Value = TSortValue::Time(Task.Reminder().Time());
        return true;
    case colNotes:
        Value = TSortValue::Text(Task.Text());
        return true;
    default:
        return false;
    }
}
