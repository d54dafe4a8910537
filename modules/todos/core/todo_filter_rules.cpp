/*
 * Chooses for each field between a language-table text, a date cut to its day and the view's own
 * text, fetched through ViewText. An empty string stands for no value, and a field without a case
 * of its own gets the view's text unchanged.
 */
#include "modules/todos/core/todo_filter_rules.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "items/modules/todo.h"
#include "modules/todos/core/todo_tree_rules.h"

#include <cmath>

namespace ToDos {

namespace {

constexpr int filterTextPriorities = 865;
constexpr int filterTextAccess = 239;
constexpr int filterTextAttachments = 2304;
constexpr int filterTextReminder = 8532;
constexpr int filterTextRecurring = 844;
constexpr int filterTextCompleted = 1914;
constexpr int filterTextFollowUp = 4700;

QString dateOnly(TDateTime Date)
{
    // Dropping the time of day makes to-dos of one day read alike: 45000.25 and 45000.75 both
    // print as day 45000.
    return Date == 0 ? QString() : FormatDateTimePicture(ProgramShortDateFormat(), std::floor(Date));
}

} // namespace

QString ToDoColumnFilterValue(const TToDo &ToDo, qint32 FieldID,
                              const std::function<QString(qint32 FieldID)> &ViewText)
{
    switch (FieldID) {
    case tfPriority:
        // The parts run opposite to the priority: 3 picks part 0, 1 picks part 2.
        return LangTextPart(filterTextPriorities, 3 - ToDo.Priority());
    case tfStart:
        return dateOnly(ToDo.StartTime());
    case tfDue: {
        // A whole-day due date is kept as the midnight that ends the day.
        const TDateTime end = ToDo.EndTime();
        // Tested first, because 0 is a whole number too and would turn into -1, which dateOnly
        // prints as a date.
        if (end == 0)
            return QString();
        // An end of 45001 reads as day 45000, and so does 45000.75.
        return dateOnly(end == std::floor(end) ? end - 1 : end);
    }
    case tfAccess:
        return LangTextPart(filterTextAccess, int(ToDo.Status()));
    case tfAttachments:
        return ViewText(FieldID).isEmpty() ? QString() : LangText(filterTextAttachments);
    case tfReminder:
        return ViewText(FieldID).isEmpty() ? QString() : LangText(filterTextReminder).remove(u'&');
    case tfRecurrence:
        return ViewText(FieldID) == QLatin1String("0") ? LangText(filterTextRecurring) : QString();
    case tfFollowUp:
        if (ToDo.FollowUpID() == 0)
            return QString();
        return LangText(ToDo.Completion() == 100 ? filterTextCompleted : filterTextFollowUp);
    case tfNotes: {
        QString text = ViewText(FieldID);
        // Pairs go first, so that one line break leaves one space.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(u'\n', u' ');
        text.replace(u'\r', u' ');
        return text;
    }
    default:
        return ViewText(FieldID);
    }
}

bool ToDoColumnIsDate(qint32 FieldID, bool CustomDateField)
{
    switch (FieldID) {
    case tfStart:
    case tfDue:
    case tfCreated:
    case tfChanged:
    case tfCompleted:
        return true;
    default:
        return CustomDateField;
    }
}

} // namespace ToDos
