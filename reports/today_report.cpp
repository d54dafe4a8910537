// The Today report: up to three columns side by side on one page (the schedule of the coming days,
// the to-dos and the mail folders with their unread counts), each a subreport, and the contact
// anniversaries under the last column; with the callbacks its objects name.

#include "reports/today_report.h"

#include "app/core/colors.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/widgets/colors.h"
#include "items/modules/contact_dates.h"
#include "items/modules/todo_lists.h"
#include "items/views/task_view.h"
#include "items/views/todo_view.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "reports/engine/report.h"
#include "reports/engine/report_engine.h"
#include "reports/layout_tags.h"
#include "reports/page_setup.h"
#include "reports/report_cells.h"
#include "reports/report_pictures.h"
#include "reports/reports_dm.h"
#include "reports/todo_report.h"

#include <QDateTime>
#include <QHash>

#include <memory>

namespace {

const QColor kTodayTitleColor(224, 224, 224);
const QColor kTodayRowLineColor(205, 205, 205);
const QColor kTodayFirstDayLineColor(167, 167, 167);
const QColor kTodayTreeLineColor(194, 194, 194);
const QColor kTodaySectionColor(229, 229, 229);
const QColor kTodayGrey(0x80, 0x80, 0x80);

// Column widths in percent by column count.
const int kTodayWidths[3][3] = {{100, 0, 0}, {60, 40, 0}, {45, 30, 25}};

// The moment is a date-time number, so it compares directly with values such as CalendarEndTime
// and ET. It is read anew at each call, so rows printed later are measured against a later time.
TDateTime todayNow()
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

// A layout tag from its format: each "%d" takes the next of A and B, "%%" gives "%".
QString todayTag(const char *format, int a, int b = 0)
{
    // Both numbers are passed even when the format has a single "%d"; the spare one is ignored.
    // "L=%d%%+11;W=%d%%-21" with 60 and 40 gives "L=60%+11;W=40%-21". A third "%d" would read an
    // argument that was not passed.
    return QString::asprintf(format, a, b);
}

// What the columns' page holds besides its bands: the font every column's texts use.
TReportPage *todayColumnPage(TReport &report)
{
    // The font has to be on the page before objects are added, because todayMemo copies it from
    // the page when it creates a memo.
    TReportPage *page = report.AddSubreportPage();
    page->Font = QFont(QStringLiteral("Tahoma"));
    return page;
}

// The subreport of a column page. It spans the printable width: its objects' layout tags measure
// the page, and the engine gives them the subreport's width as the page's.
TSubreportView *todaySubreport(TReportBand &band, TReportPage &page, double width, double top, double height)
{
    auto *sub = band.Add<TSubreportView>();
    sub->Name = band.Page->Report->UniqueName(QStringLiteral("Subreport"));
    sub->Page = &page;
    sub->Top = top;
    sub->Width = width;
    sub->Height = height;
    return sub;
}

// An object of kind T on Band at the designed place, named after Base.
template <class T>
T *todayPlace(TReportBand &band, const char *base, double left, double top, double width, double height)
{
    T *object = band.Add<T>();
    object->Name = band.Page->Report->UniqueName(QLatin1String(base));
    object->Left = left;
    object->Top = top;
    object->Width = width;
    object->Height = height;
    return object;
}

// The memo gets its own copy of the page's font, so the size and weight set here leave the page
// and the other memos as they are.
TMemoView *todayMemo(TReportBand &band, double left, double top, double width, double height, int size,
                     bool bold = false)
{
    auto *memo = todayPlace<TMemoView>(band, "Memo", left, top, width, height);
    memo->Font = band.Page->Font;
    memo->Font.setPointSize(size);
    memo->Font.setBold(bold);
    return memo;
}

// The memo takes over the data set the band has at this moment, so the band's DataSet must be
// assigned before its fields are added.
TMemoView *todayField(TReportBand &band, double left, double top, double width, double height, int size,
                      const QString &field, bool bold = false)
{
    TMemoView *memo = todayMemo(band, left, top, width, height, size, bold);
    memo->DataSet = band.DataSet;
    memo->DataField = field;
    memo->StretchToText = true;
    return memo;
}

// A width of 0 makes the line vertical, a height of 0 makes it horizontal.
TLineView *todayLine(TReportBand &band, double left, double top, double width, double height,
                     const QColor &color)
{
    auto *line = todayPlace<TLineView>(band, "Line", left, top, width, height);
    line->Frame.Color = color;
    return line;
}

TPictureView *todayPicture(TReportBand &band, double left, double top, double width, double height,
                           const QString &fileLink)
{
    auto *picture = todayPlace<TPictureView>(band, "Picture", left, top, width, height);
    picture->FileLink = fileLink;
    picture->Stretched = false;
    return picture;
}

// The place and size here are only a start: the event settles the width and colour for the row,
// then applies the tag.
TShapeView *todaySquare(TReportBand &band, double left, const QString &tag, const QString &event)
{
    auto *square = todayPlace<TShapeView>(band, "Shape", left, 4, 12, 12);
    square->TagStr = tag;
    square->Events.OnAfterData = event;
    return square;
}

// The name is given as it stands, not through UniqueName, because the height callbacks find the
// shape by exactly this name.
void todayHiddenShape(TReportBand &band, const QString &name)
{
    auto *shape = band.Add<TShapeView>();
    shape->Name = name;
    shape->Visible = false;
}

// The header band of a column page with its grey title.
TMemoView *todayTitle(TReportPage &page, double height, double left, double width, const QString &caption,
                      const QString &tag, TReportBand *&header)
{
    // The new band goes back to the caller through the reference, since it still has to be linked
    // as the HeaderBand of the column's master band. The returned memo lets the caller attach the
    // event that applies the tag.
    header = page.AddBand(TBandKind::Header);
    header->Height = height;
    TMemoView *title = todayMemo(*header, left, 0, width, 18, 10, true);
    title->Text = QStringLiteral("[Captions.\"") + caption + QStringLiteral("\"]");
    title->Color = kTodayTitleColor;
    title->GapX = 6;
    title->TagStr = tag;
    return title;
}

// The band a column page prints once, under its title, holding the column's rows as details.
TReportBand *todayOnceBand(TReportPage &page, TReportBand *header)
{
    TReportBand *once = page.AddBand(TBandKind::MasterData);
    once->HeaderBand = header;
    return once;
}

// Setting FooterBand ties the footer to the master band given. Its height of 50 holds the
// anniversaries subreport, which is placed at 20 and is 25 high.
TReportBand *todayFooter(TReportPage &page, TReportBand &master)
{
    TReportBand *footer = page.AddBand(TBandKind::Footer);
    footer->Height = 50;
    master.FooterBand = footer;
    return footer;
}

// The left edge is a percentage of the page width: 60 gives the tag "L=60%;H=100%". The designed
// left of 200 and height of 100 give way to it when the OnAfterData callback runs.
void todaySeparator(TReportBand &main, int left)
{
    TLineView *line = todayLine(main, 200, 0, 0, 100, kTodayTreeLineColor);
    line->TagStr = todayTag("L=%d%%;H=100%%", left);
    line->Events.OnAfterData = QStringLiteral("OnAfterData");
}

// Columns count from 1 and skip the disabled types; 0 means the type has no column. With tasks
// disabled and the other two enabled, itTask gives 0, itToDo 1 and itMessage 2. The types listed
// here must stay the same as those TodayColumnCount adds up, or the widths no longer fit the
// columns.
int todayModuleColumn(TItemType type)
{
    static const TItemType order[] = {itTask, itToDo, itMessage};
    int column = 0;
    for (const TItemType t : order) {
        if (IsItemTypeEnabled(t))
            ++column;
        if (t == type)
            return IsItemTypeEnabled(t) ? column : 0;
    }
    return 0;
}

// The callbacks of one report share this state through a shared pointer. It carries what a row
// must know about the rows printed before it: whether the arrow has been used, and the heights and
// ids the tree lines are measured from.
struct TodayScriptState
{
    bool arrowShowed = false;
    // The height and the to-do id of each printed to-do row, by the engine's row number.
    QHash<int, double> toDoHeights;
    QHash<int, qint64> toDoIds;
    // The designed left edge of each object a callback moves that its tag does not place.
    QHash<const TReportObject *, double> designLeft;
};

// The window colour stands for "no category colour": the square then gets no width and the text
// beside it takes the room.
bool todayIsWindowColor(const QVariant &color)
{
    return TColor(color.toUInt()) == clWindow;
}

} // namespace

// The result runs from 0 to 3. It selects the row of kTodayWidths, so a further column type would
// need another row and another entry in that table.
int TodayColumnCount()
{
    return int(IsItemTypeEnabled(itTask)) + int(IsItemTypeEnabled(itToDo)) +
           int(IsItemTypeEnabled(itMessage));
}

// The width is in percent: column 2 is 40 of two columns but 30 of three. A column outside the
// range gives -1. The same test protects the table index, because with a count of 0 no column
// passes it.
int TodayColumnWidth(int Column)
{
    const int count = TodayColumnCount();
    if (Column < 1 || Column > count)
        return -1;
    return kTodayWidths[count - 1][Column - 1];
}

// Adds the widths of the columns to the left: column 3 of three starts at 45 + 30 = 75, column 1
// at 0. The max keeps the -1 of a column that doesn't exist from pulling the sum down.
int TodayColumnLeft(int Column)
{
    int left = 0;
    for (int c = 1; c < Column; ++c)
        left += std::max(0, TodayColumnWidth(c));
    return left;
}

void RegisterTodayScripts(TReport &Report, TReportsDM &DM)
{
    auto state = std::make_shared<TodayScriptState>();
    TUserDataSet *days = &DM.Days;
    TUserDataSet *tasks = &DM.DayTasks;
    TUserDataSet *todos = &DM.ToDos;
    TUserDataSet *folders = &DM.Folders;
    // The due-date sections' callbacks are the to-do report's; the rest is this report's own.
    RegisterToDosScript(Report, DM);
    // Most callbacks below build on this one. The tag puts the object back to its laid-out place,
    // so anything that shifts or widens the object relative to that place has to come after it.
    const TReportCallback afterData = [days](TReportCallbackArgs &args) {
        ApplyOwnLayoutTag(args);
        // The day's date is a date-time value: it prints as the date.
        auto *memo = dynamic_cast<TMemoView *>(args.Object);
        if (memo && memo->DataSet == days && memo->DataField == QLatin1String("Day"))
            memo->PrintText =
                FormatDateTimePicture(ProgramShortDateFormat(), days->GetValue(memo->DataField).toDouble());
    };
    Report.SetCallback(QStringLiteral("OnAfterData"), afterData);
    // The main band fires this before its columns print, so a repeated run starts with the arrow
    // unused and no rows recorded. designLeft is deliberately kept: by now the callbacks may have
    // moved the objects, and recording them again would take a moved edge for the designed one.
    Report.SetCallback(QStringLiteral("TodayOnBeforePrint"), [state](TReportCallbackArgs &) {
        state->arrowShowed = false;
        state->toDoHeights.clear();
        state->toDoIds.clear();
    });

    // The arrow marks one event only, the first in print order that has a time and has not ended.
    // At 10:00, with events ending at 9:00, 11:00 and 12:00, the second gets it; arrowShowed then
    // holds it back from the third. All-day events are passed over and don't use it up.
    Report.SetCallback(QStringLiteral("ArrowOnBeforePrint"), [state, tasks](TReportCallbackArgs &args) {
        const bool timed = !tasks->GetValue(QStringLiteral("AllDay")).toBool();
        const bool notEnded = tasks->GetValue(QStringLiteral("CalendarEndTime")).toDouble() >= todayNow();
        const bool show = !state->arrowShowed && timed && notEnded;
        state->arrowShowed = state->arrowShowed || show;
        // A picture of no width would still be drawn at its own size: hide it as well.
        args.Object->Width = show ? 6 : 0;
        args.Object->Visible = show;
    });
    // Both rules under a day use this callback, so they change colour together. The colour is set
    // in either case because the same line object prints for the following days too.
    Report.SetCallback(QStringLiteral("LineOnAfterData"), [days, afterData](TReportCallbackArgs &args) {
        args.Object->Frame.Color = days->GetValue(QStringLiteral("DayNo")).toInt() == 0
                                       ? kTodayFirstDayLineColor
                                       : kTodayRowLineColor;
        afterData(args);
    });
    // One memo prints many rows, so colour and strike-out are set in both directions; otherwise a
    // finished event would leave its look on the next one. An event that has ended turns grey, but
    // only a completed one is struck out, and not when its DontStrike is 1.
    const TReportCallback taskText = [tasks](TReportCallbackArgs &args) {
        auto *memo = dynamic_cast<TMemoView *>(args.Object);
        if (!memo)
            return;
        const bool done = tasks->GetValue(QStringLiteral("Completion")).toString() == QLatin1String("100%");
        const bool ended = tasks->GetValue(QStringLiteral("CalendarEndTime")).toDouble() < todayNow();
        memo->FontColor = ended || done ? kTodayGrey : QColor(Qt::black);
        memo->Font.setStrikeOut(done && tasks->GetValue(QStringLiteral("DontStrike")).toInt() != 1);
    };
    Report.SetCallback(QStringLiteral("TaskOnAfterData"), taskText);
    // Makes the square's callback for either data set. Colour and width are settled first, then
    // the given callback places the square. The width is written in both cases, so a square hidden
    // on one row comes back on the next that has a category.
    const auto categorySquare = [](TUserDataSet *set, const TReportCallback &then) {
        return [set, then](TReportCallbackArgs &args) {
            const QVariant color = set->GetValue(QStringLiteral("Category.Color"));
            args.Object->Color = ToQColor(TColor(color.toUInt()));
            args.Object->Width = todayIsWindowColor(color) ? 0 : 12;
            then(args);
        };
    };
    Report.SetCallback(QStringLiteral("TaskCategoryOnAfterData"), categorySquare(tasks, afterData));
    // Without a priority picture the text takes its room; without a category square, the square's.
    const auto widenText = [](TUserDataSet *set, TReportCallbackArgs &args) {
        // Moving left by 13 and widening by 13 leaves the right edge where it was: a text at 148
        // starts at 135, over the empty picture's place.
        if (set->GetValue(QStringLiteral("Priority.Img")).isNull()) {
            args.Object->Left -= 13;
            args.Object->Width += 13;
        }
        // Here only the width grows, so the text reaches 13 further right. With both picture and
        // square missing it is 26 wider. These are relative changes, so the tag must have set the
        // width again before this runs.
        if (todayIsWindowColor(set->GetValue(QStringLiteral("Category.Color"))))
            args.Object->Width += 13;
    };
    // The order matters: the left edge is restored, the tag sets the width afresh, and only then
    // does widenText change both for this row.
    Report.SetCallback(QStringLiteral("TaskTextOnAfterData"),
                       [state, tasks, taskText, afterData, widenText](TReportCallbackArgs &args) {
                           // The tag sets the width only: each row starts from the designed left,
                           // or the move for a missing priority picture would add up row by row.
                           const auto left = state->designLeft.constFind(args.Object);
                           // The first call meets the object still at its designed left and
                           // records it. With 148 recorded, two rows in a row without a priority
                           // picture both print at 135; without the record the second would slide
                           // to 122.
                           if (left == state->designLeft.constEnd())
                               state->designLeft.insert(args.Object, args.Object->Left);
                           else
                               args.Object->Left = *left;
                           taskText(args);
                           afterData(args);
                           widenText(tasks, args);
                       });
    Report.SetCallback(QStringLiteral("TasksDetailAfterCalcHeight"), [](TReportCallbackArgs &args) {
        for (const auto &object : args.Band->Objects())
            if (object->Name == QLatin1String("Gradient1"))
                object->Height = args.Band->Height;
    });
    Report.SetCallback(QStringLiteral("TaskBackgroundOnAfterData"), [tasks,
                                                                     afterData](TReportCallbackArgs &args) {
        args.Object->Color = ToQColor(TColor(tasks->GetValue(QStringLiteral("BackgroundColor")).toUInt()));
        afterData(args);
    });

    const auto level = [todos] { return todos->GetValue(QStringLiteral("Level")).toInt(); };
    // The tag sets the left edge outright and the indent of 10 per level is added to it, so a
    // level 2 row stands 20 further right. Swapped, the tag would wipe out the indent.
    const TReportCallback toDoPlace = [afterData, level](TReportCallbackArgs &args) {
        afterData(args);
        args.Object->Left += level() * 10;
    };
    Report.SetCallback(QStringLiteral("ToDoOnAfterData"), toDoPlace);
    // Only a sub-to-do has a branch line; on the top level the width becomes 0. The width is
    // written for both cases, since the row before may have been of the other kind.
    Report.SetCallback(QStringLiteral("ToDoHTreeLineOnAfterData"),
                       [toDoPlace, level](TReportCallbackArgs &args) {
                           toDoPlace(args);
                           args.Object->Width = level() > 0 ? 10 : 0;
                       });
    Report.SetCallback(QStringLiteral("ToDoVCTreeLineOnAfterData"),
                       [state, todos, toDoPlace, level](TReportCallbackArgs &args) {
                           toDoPlace(args);
                           // A top-level row has no parent to reach, so the line is folded to
                           // nothing and the walk is skipped.
                           if (level() <= 0) {
                               args.Object->Height = 0;
                               return;
                           }
                           // Back up row by row to the parent's row, adding the rows' heights.
                           const qint64 parent = todos->GetValue(QStringLiteral("idParent")).toLongLong();
                           // The sum starts at 12, the height in this row at which the branch line
                           // meets the vertical one.
                           double height = 12;
                           // The parent's own height is added before the loop stops at it. If no
                           // row has the parent's id, the walk goes on to row 1 and the line
                           // reaches up to the first recorded row.
                           for (int row = args.Engine->Line() - 1; row > 0; --row) {
                               height += state->toDoHeights.value(row);
                               if (state->toDoIds.value(row) == parent)
                                   break;
                           }
                           args.Object->Height = height - 18;
                           args.Object->Top = 12 - args.Object->Height;
                       });
    Report.SetCallback(QStringLiteral("ToDoCategoryOnAfterData"), categorySquare(todos, afterData));
    // The tag and indent come first, then the room of a missing picture or square. The indent is
    // taken off the width again, so at level 2 the text starts 20 further right and is 20
    // narrower, and its right edge stays in line with the other rows.
    Report.SetCallback(QStringLiteral("ToDoTextOnAfterData"), [todos, toDoPlace, level,
                                                               widenText](TReportCallbackArgs &args) {
        toDoPlace(args);
        widenText(todos, args);
        args.Object->Width -= level() * 10;
        auto *memo = dynamic_cast<TMemoView *>(args.Object);
        if (!memo)
            return;
        // The memo reads HTML tags, so the plain time text is escaped before it goes in. The line
        // break is added only when both parts have text, which avoids an empty line above or below
        // a lone one.
        const QString time = todos->GetValue(QStringLiteral("TimeStr")).toString().toHtmlEscaped();
        const QString subject = todos->GetValue(QStringLiteral("Subject")).toString();
        memo->PrintText =
            time + (!time.isEmpty() && !subject.isEmpty() ? QStringLiteral("<br>") : QString()) + subject;
        const bool done = todos->GetValue(QStringLiteral("Completion")).toString() == QLatin1String("100%");
        const double end = todos->GetValue(QStringLiteral("ET")).toDouble();
        // An end of 0 means there is none, and without this test it would count as long past. A
        // completed to-do is never overdue, so a late but finished one prints grey, not red.
        const bool overdue = !done && end != 0 && end < todayNow();
        memo->Font.setStrikeOut(done && todos->GetValue(QStringLiteral("DontStrike")).toInt() != 1);
        memo->FontColor = done ? kTodayGrey : overdue ? QColor(Qt::red) : QColor(Qt::black);
    });
    Report.SetCallback(QStringLiteral("ToDosDetailAfterCalcHeight"),
                       [state, todos](TReportCallbackArgs &args) {
                           for (const auto &object : args.Band->Objects())
                               if (object->Name == QLatin1String("Gradient2"))
                                   object->Height = args.Band->Height;
                           const int row = args.Engine->Line();
                           state->toDoHeights[row] = args.Band->Height;
                           state->toDoIds[row] = todos->GetValue(QStringLiteral("idToDo")).toLongLong();
                       });
    // A to-do left out of its section takes no room: its row is recorded as empty, so the tree
    // line of a later sub-to-do does not count the height of a row printed before.
    const TReportCallback *sectionFilter = Report.FindCallback(QStringLiteral("ToDosOnBeforePrint"));
    // The function is copied, not kept by pointer, because the SetCallback below puts the new
    // callback under the same name, and calling through the pointer could then end in the wrapper
    // itself. When nothing is registered, the copy stays empty and is tested before the call.
    const TReportCallback filter = sectionFilter ? *sectionFilter : TReportCallback();
    Report.SetCallback(QStringLiteral("ToDosOnBeforePrint"),
                       [state, todos, filter](TReportCallbackArgs &args) {
                           // The row is recorded before the section filter runs, so the entry is
                           // there whatever the filter decides about the band.
                           const int row = args.Engine->Line();
                           state->toDoHeights[row] = 0;
                           state->toDoIds[row] = todos->GetValue(QStringLiteral("idToDo")).toLongLong();
                           if (filter)
                               filter(args);
                       });
    Report.SetCallback(QStringLiteral("ToDoBackgroundOnAfterData"), [todos, toDoPlace,
                                                                     level](TReportCallbackArgs &args) {
        args.Object->Color = ToQColor(TColor(todos->GetValue(QStringLiteral("BackgroundColor")).toUInt()));
        toDoPlace(args);
        args.Object->Width -= level() * 10;
    });

    // Indents the name by 10 per level and narrows it by the same amount, so the line under it
    // ends at the same right edge on all levels. The tag has to be applied first, as it sets left
    // and width anew for the row.
    Report.SetCallback(QStringLiteral("FolderOnAfterData"), [folders, afterData](TReportCallbackArgs &args) {
        afterData(args);
        const double x = folders->GetValue(QStringLiteral("Level")).toInt() * 10;
        args.Object->Left += x;
        args.Object->Width -= x;
    });
    // The weight is set for both cases because the same memo prints the next folder as well: a
    // count of 0 has to turn the bold off again.
    Report.SetCallback(QStringLiteral("UnreadOnAfterData"), [folders, afterData](TReportCallbackArgs &args) {
        afterData(args);
        if (auto *memo = dynamic_cast<TMemoView *>(args.Object))
            memo->Font.setBold(folders->GetValue(QStringLiteral("UnreadCount")).toInt() != 0);
    });
    // Hides the whole row of a folder not marked for the report. The flag is written for each
    // folder, so the band shows again at the next marked one.
    Report.SetCallback(QStringLiteral("SubdetailData1OnBeforePrint"), [folders](TReportCallbackArgs &args) {
        if (args.Band)
            args.Band->Visible = folders->GetValue(QStringLiteral("InToday")).toBool();
    });
}

// Lays out the report; the values come later, when the data sets are asked during printing. The
// views and the contact list are kept as plain pointers and must therefore live until the printing
// is over. The to-do view, the mail view and the contact list may be null, which gives their data
// sets a count of 0.
void TReportsDM::BuildTodayReport(TReport &Report, TTaskView *TaskView, TToDoView *ToDoView,
                                  TMailFolderView *AccountsView, TContactDateList *ContactDates,
                                  bool OrgLayout)
{
    FViewMode = -1;
    FTaskView = TaskView;
    FToDoView = ToDoView;
    FAccountsView = AccountsView;
    FContactDates = ContactDates;
    PrepareReport(Report);
    RegisterTodayScripts(Report, *this);

    // Both settings add up to one run of days: 1 and 7 give 8 rows. DayTasks gets no count here,
    // and neither does Folders, whose end depends on the account being printed.
    Days.RangeEndCount = Settings::Today.TasksPreviewPrior + Settings::Today.TasksPreview;
    this->ToDos.RangeEndCount = ToDoView ? ToDoView->ToDos().Count() : 0;
    Accounts.RangeEndCount = AccountsView ? AccountsView->Accounts().Count() : 0;
    // The parameter hides the data set of the same name, so the member has to be reached through
    // this.
    this->ContactDates.RangeEndCount = ContactDates ? ContactDates->Count() : 0;

    TReportPage *page = Report.AddPage();
    ApplyPageSettings(*page, 0);
    const double width = page->PrintableWidth();
    // The columns' subreports all sit on this one band at the same top and over the full page
    // width. What puts them side by side is the percentages in their objects' tags, not the
    // subreports' own places.
    TReportBand *mainBand = page->AddBand(TBandKind::MasterData);
    mainBand->Name = QStringLiteral("MasterData1");
    mainBand->Height = 40;
    mainBand->Events.OnBeforePrint = QStringLiteral("TodayOnBeforePrint");

    const int count = TodayColumnCount();
    const bool contacts = IsItemTypeEnabled(itContact);
    // At most one column sets this, the last one, so the anniversaries appear once. It stays null
    // when contacts are disabled or there is no column at all.
    TReportBand *anniversariesFooter = nullptr;

    // Tasks come first in the column order, so this column, when present, begins at the page's
    // left edge. That is why its tags carry no left percentage and it draws no separator.
    if (const int column = todayModuleColumn(itTask); column > 0) {
        const int w = TodayColumnWidth(column);
        TReportPage *sub = todayColumnPage(Report);
        todaySubreport(*mainBand, *sub, width, 0, 40);
        TReportBand *header = nullptr;
        todayTitle(*sub, 18, 0, 300, QStringLiteral("Shedule"), todayTag("W=%d%%-10", w), header)
            ->Events.OnBeforePrint = QStringLiteral("OnAfterData");

        TReportBand *day = sub->AddBand(TBandKind::MasterData);
        day->DataSet = &Days;
        day->HeaderBand = header;
        day->Height = 38;
        todayField(*day, 10, 14, 100, 18, 8, QStringLiteral("Date"), true);
        TMemoView *dayName = todayField(*day, 120, 14, 80, 18, 8, QStringLiteral("Day"), true);
        dayName->Alignment = Qt::AlignRight | Qt::AlignTop;
        dayName->TagStr = todayTag("R=%d%%", w);
        dayName->Events.OnAfterData = QStringLiteral("OnAfterData");
        todayLine(*day, 10, 34, 100, 0, kTodayRowLineColor)->Events.OnAfterData =
            QStringLiteral("LineOnAfterData");
        // The second rule begins at 120, which leaves a gap of 10 after the first and parts the
        // times from the titles. Its tag ends it 15 short of the column's right edge.
        TLineView *rule = todayLine(*day, 120, 34, 100, 0, kTodayRowLineColor);
        rule->TagStr = todayTag("W=%d%%-135", w);
        rule->Events.OnAfterData = QStringLiteral("LineOnAfterData");
        // With a single column in the report, this one is also the last.
        if (contacts && count == 1)
            anniversariesFooter = todayFooter(*sub, *day);

        // As a detail of the day band, this band runs through DayTasks once for each day row.
        TReportBand *events = sub->AddBand(TBandKind::DetailData);
        events->DataSet = &DayTasks;
        events->Height = 20;
        events->Stretched = true;
        events->Events.OnAfterCalcHeight = QStringLiteral("TasksDetailAfterCalcHeight");
        day->Details.push_back(events);
        todayHiddenShape(*events, QStringLiteral("Gradient1"));
        TPictureView *arrow = todayPicture(*events, 3, 7, 6, 7, QString());
        // The arrow is the same on every row, so its picture is loaded once here; the callback
        // only shows or hides it.
        arrow->Picture = QImage(SaveReportPicture(1, 7, clWindow));
        arrow->Events.OnBeforePrint = QStringLiteral("ArrowOnBeforePrint");
        todayField(*events, 10, 2, 100, 18, 8, QStringLiteral("TimeStr"))->Events.OnAfterData =
            QStringLiteral("TaskOnAfterData");
        todayPicture(*events, 121, 4, 12, 12, QStringLiteral("[DayTasks.\"Completion.Img.2\"]"));
        // The two pictures stand 13 apart, 12 wide with a gap of 1. This step is the 13 that
        // widenText gives back to the title when there is no priority picture, so the numbers must
        // change together.
        todayPicture(*events, 134, 3, 12, 16, QStringLiteral("[DayTasks.\"Priority.Img\"]"));
        todaySquare(*events, 200, todayTag("R=%d%%-17", w), QStringLiteral("TaskCategoryOnAfterData"));
        TMemoView *title = todayField(*events, 148, 2, 100, 18, 8, QStringLiteral("Title"));
        title->HtmlTags = true;
        title->TagStr = todayTag("W=%d%%-175", w);
        title->Events.OnAfterData = QStringLiteral("TaskTextOnAfterData");
    } else {
        // The callbacks look the shape up by name whether the column is there or not.
        todayHiddenShape(*mainBand, QStringLiteral("Gradient1"));
    }

    if (const int column = todayModuleColumn(itToDo); column > 0) {
        const int p = TodayColumnLeft(column), w = TodayColumnWidth(column);
        // Sections are used only with a view whose date mode is not 0. They are collected before
        // the layout, since the section band below runs over them.
        const bool sections = ToDoView && ToDoView->DateMode() != 0;
        if (sections)
            CollectDueDateSections(ToDoView);
        if (column > 1)
            todaySeparator(*mainBand, p);
        TReportPage *sub = todayColumnPage(Report);
        todaySubreport(*mainBand, *sub, width, 0, 40);
        TReportBand *header = nullptr;
        todayTitle(*sub, 28, 10, 200, QStringLiteral("ToDos"), todayTag("L=%d%%+11;W=%d%%-21", p, w), header)
            ->Events.OnAfterData = QStringLiteral("OnAfterData");
        TReportBand *once = todayOnceBand(*sub, header);
        // Without the mail column, the to-dos are the last one, whether or not tasks stand before
        // them.
        if (contacts && !IsItemTypeEnabled(itMessage))
            anniversariesFooter = todayFooter(*sub, *once);

        // With sections the bands nest three deep: the once band, the sections, the to-dos.
        // Without them the to-dos hang directly on the once band, so the kind of the rows' band
        // changes from subdetail to detail.
        TReportBand *rows = nullptr;
        if (sections) {
            TReportBand *section = sub->AddBand(TBandKind::DetailData);
            section->DataSet = &DueDateSections;
            section->Height = 18;
            section->Stretched = true;
            section->Events.OnBeforePrint = QStringLiteral("DueDateSectionOnBeforePrint");
            once->Details.push_back(section);
            TMemoView *name =
                AddCellMemo(*section, 10, todayTag("L=%d%%+14;W=%d%%-27", p, w), QStringLiteral("Name"));
            // This memo comes from AddCellMemo and not from todayMemo, so the column's font is
            // given to it here.
            name->Font = sub->Font;
            name->Font.setPointSize(8);
            name->Font.setBold(true);
            name->Color = kTodaySectionColor;
            // White bars above and below part the grey titles from the rows round them.
            name->Frame.Sides = fsTop | fsBottom;
            name->Frame.Width = 4;
            name->Frame.Color = Qt::white;
            name->StretchToText = true;
            rows = sub->AddBand(TBandKind::SubdetailData);
            // Only the sectioned layout needs the filter: the whole to-do list runs again under
            // each section, and the filter leaves out the rows that don't belong there.
            rows->Events.OnBeforePrint = QStringLiteral("ToDosOnBeforePrint");
            section->Details.push_back(rows);
        } else {
            rows = sub->AddBand(TBandKind::DetailData);
            once->Details.push_back(rows);
        }
        rows->DataSet = &this->ToDos;
        rows->Height = 22;
        rows->Stretched = true;
        // The tree lines depend on this event: without it the heights of the printed rows would be
        // missing from their sums.
        rows->Events.OnAfterCalcHeight = QStringLiteral("ToDosDetailAfterCalcHeight");
        todayHiddenShape(*rows, QStringLiteral("Gradient2"));
        // Both tree lines share this tag and the same indent, so the branch and the vertical line
        // meet at one left edge.
        const QString treeTag = todayTag("L=%d%%+13", p);
        TLineView *across = todayLine(*rows, 0, 12, 7, 0, kTodayTreeLineColor);
        across->TagStr = treeTag;
        across->Events.OnAfterData = QStringLiteral("ToDoHTreeLineOnAfterData");
        // The designed top and height are placeholders; the callback works out both from the rows
        // above.
        TLineView *down = todayLine(*rows, 0, -18, 0, 500, kTodayTreeLineColor);
        down->TagStr = treeTag;
        down->Events.OnAfterData = QStringLiteral("ToDoVCTreeLineOnAfterData");
        TPictureView *completion =
            todayPicture(*rows, 20, 6, 12, 12, QStringLiteral("[ToDos.\"Completion.Img\"]"));
        completion->TagStr = todayTag("L=%d%%+18", p);
        completion->Events.OnAfterData = QStringLiteral("ToDoOnAfterData");
        TPictureView *priority =
            todayPicture(*rows, 45, 6, 12, 12, QStringLiteral("[ToDos.\"Priority.Img\"]"));
        priority->TagStr = todayTag("L=%d%%+32", p);
        priority->Events.OnAfterData = QStringLiteral("ToDoOnAfterData");
        // The right edge is measured from the page, so the column's left and width are added: 60
        // and 40 give "R=100%-13".
        todaySquare(*rows, 200, todayTag("R=%d%%-13", p + w), QStringLiteral("ToDoCategoryOnAfterData"));
        // No field is bound to this memo: the callback joins time and subject and writes them as
        // its text.
        TMemoView *text = todayMemo(*rows, 50, 4, 140, 18, 8);
        text->StretchToText = true;
        text->HtmlTags = true;
        text->TagStr = todayTag("L=%d%%+45;W=%d%%-73", p, w);
        text->Events.OnAfterData = QStringLiteral("ToDoTextOnAfterData");
    } else {
        todayHiddenShape(*mainBand, QStringLiteral("Gradient2"));
    }

    // Mail is last in the column order, so when it is enabled the anniversaries go under it
    // without a further test.
    if (const int column = todayModuleColumn(itMessage); column > 0) {
        const int p = TodayColumnLeft(column), w = TodayColumnWidth(column);
        if (column > 1)
            todaySeparator(*mainBand, p);
        TReportPage *sub = todayColumnPage(Report);
        todaySubreport(*mainBand, *sub, width, 0, 40);
        TReportBand *header = nullptr;
        todayTitle(*sub, 21, 10, 300, QStringLiteral("Messages"), todayTag("L=%d%%+11;W=%d%%-10", p, w),
                   header)
            ->Events.OnAfterData = QStringLiteral("OnAfterData");
        TReportBand *once = todayOnceBand(*sub, header);
        if (contacts)
            anniversariesFooter = todayFooter(*sub, *once);

        TReportBand *accounts = sub->AddBand(TBandKind::DetailData);
        accounts->DataSet = &Accounts;
        accounts->Height = 29;
        accounts->Stretched = true;
        once->Details.push_back(accounts);
        TMemoView *account = todayField(*accounts, 18, 11, 164, 18, 8, QStringLiteral("Name"), true);
        account->TagStr = todayTag("L=%d%%+18;W=%d%%-26", p, w);
        account->Events.OnAfterData = QStringLiteral("OnAfterData");

        // The folder rows belong to the account band above them. Folders reads the account at the
        // cursor of Accounts, so the rows follow whichever account is being printed.
        TReportBand *folderRows = sub->AddBand(TBandKind::SubdetailData);
        folderRows->DataSet = &Folders;
        folderRows->Height = 20;
        folderRows->Stretched = true;
        folderRows->Events.OnBeforePrint = QStringLiteral("SubdetailData1OnBeforePrint");
        accounts->Details.push_back(folderRows);
        TMemoView *folder = todayField(*folderRows, 34, 2, 148, 18, 8, QStringLiteral("Name"));
        folder->Frame.Sides = fsBottom;
        folder->Frame.Color = kTodayRowLineColor;
        folder->TagStr = todayTag("L=%d%%+26;W=%d%%-34", p, w);
        folder->Events.OnAfterData = QStringLiteral("FolderOnAfterData");
        TMemoView *unread = todayField(*folderRows, 144, 2, 24, 18, 8, QStringLiteral("UnreadCount"));
        unread->Alignment = Qt::AlignRight | Qt::AlignTop;
        // Always at the page's right edge, whichever column the mail takes.
        unread->TagStr = QStringLiteral("L=100%-48;W=38");
        unread->Events.OnAfterData = QStringLiteral("UnreadOnAfterData");
    }

    if (anniversariesFooter) {
        // The last column's place and width are taken again here, so the anniversaries line up
        // with the column above them: with three columns they start at 75 percent and are 25
        // percent wide.
        const int p = TodayColumnLeft(count), w = TodayColumnWidth(count);
        TReportPage *sub = todayColumnPage(Report);
        // Starting at 20 leaves a gap between the column's last row and the title of the
        // anniversaries.
        todaySubreport(*anniversariesFooter, *sub, width, 20, 25);
        TReportBand *header = nullptr;
        todayTitle(*sub, 28, 10, 300, QStringLiteral("Anniversaries"), todayTag("L=%d%%+11;W=%d%%-10", p, w),
                   header)
            ->Events.OnAfterData = QStringLiteral("OnAfterData");
        TReportBand *dates = sub->AddBand(TBandKind::MasterData);
        dates->DataSet = &this->ContactDates;
        dates->HeaderBand = header;
        dates->Height = 22;
        dates->Stretched = true;
        TMemoView *text = todayField(*dates, 18, 4, 164, 18, 8, QStringLiteral("Text"));
        text->Frame.Sides = fsBottom;
        text->Frame.Color = kTodayRowLineColor;
        text->TagStr = todayTag("L=%d%%+18;W=%d%%-26", p, w);
        text->Events.OnAfterData = QStringLiteral("OnAfterData");
    }

    AddPageNumberAndDate(Report, OrgLayout, Settings::Today.PrintDate, Settings::Today.PrintPageNum);
}
