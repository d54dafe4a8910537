// The to-do reports: the list (flat or as the tree) and the one grouped by due-date sections, the
// ToDos, ToDoFields and DueDateSections data sets they read, and the callbacks of their cells.

#include "reports/todo_report.h"

#include "app/core/colors.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/widgets/colors.h"
#include "items/core/categories.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_sections.h"
#include "items/views/todo_view.h"
#include "reports/engine/report.h"
#include "reports/engine/report_engine.h"
#include "reports/layout_tags.h"
#include "reports/page_setup.h"
#include "reports/report_cells.h"
#include "reports/report_pictures.h"
#include "reports/report_services.h"
#include "reports/reports_dm.h"
#include "ui/richtext/document/html_import.h"

#include <QDate>
#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace {

using qrvl::DateOf;

const struct
{
    int id;
    const char *name;
} kTodoFieldNames[] = {
    {303, "Category.Name"}, {304, "StartTime"}, {305, "DueDate"},      {306, "Subject"}, {307, "Completion"},
    {308, "Assignee"},      {311, "Location"},  {312, "Duration"},     {313, "Created"}, {314, "LastChanged"},
    {315, "Completed"},     {318, "ShowInSch"}, {319, "ListOfOrigin"}, {320, "Tags"},    {321, "Floating"},
};

// Default widths by field id 302 to 321; 0 is a flexible column.
const int kTodoColumnWidths[] = {16, 18,  156, 156, 0,  36, 0,  16, 16, 0,
                                 80, 122, 122, 122, 18, 16, 30, 80, 0,  30};

const struct
{
    int field;
    const char *caption;
    const char *cell;
} kTodoPictureColumns[] = {
    {302, "[Captions.\"Priority.Img\"]", "[ToDos.\"Priority.Img\"]"},
    {309, "[Captions.\"Attachments.Img\"]", "[ToDos.\"Attachments.Img\"]"},
    {310, "[Captions.\"Private.Img\"]", "[ToDos.\"Private.Img\"]"},
    {316, "[Captions.\"Reminder.Img\"]", "[ToDos.\"Reminder.Img\"]"},
    {317, "[Captions.\"Repeating.Img\"]", "[ToDos.\"Repeating.Img\"]"},
};

// The judging moment of the last grouping: every to-do of one report against the same now.
TToDoSectionDays gTodoSectionDays;

TDateTime todoNow()
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

// Priority 0 gives -1, which the data set turns into an empty value, so no picture prints.
// Positive priorities count down from 10 and negative ones count up from 11: 1 gives 10, 5 gives
// 6, -1 gives 11 and -5 gives 15.
int todoPriorityImage(int priority)
{
    return priority == 0 ? -1 : (priority > 0 ? 11 - priority : 10 - priority);
}

bool todoIs(const QString &field, const char *name)
{
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The data set hands colours over as numbers in a variant; an empty variant reads as 0.
QColor todoColor(const QVariant &value)
{
    return ToQColor(TColor(value.toUInt()));
}

// The columns the view shows, in its order.
std::vector<int> todoVisibleIds(TToDoView &view, bool &notesShown)
{
    std::vector<int> ids;
    notesShown = false;
    for (int i = 0; i < view.Fields().Count(); ++i) {
        const TField *field = view.Fields().Get(i);
        if (!field->Visible())
            continue;
        ids.push_back(field->idField());
        notesShown = notesShown || field->idField() == 399;
    }
    return ids;
}

// A column is fixed when it has a default width of its own. Id 398, ids above 1000 and ids whose
// table entry is 0 are flexible: 302 is fixed at 16, while 306 is flexible.
bool todoFixed(int id)
{
    return id <= 1000 && id != 398 && ToDoColumnDefaultWidth(id) != 0;
}

// Step 7 of both to-do builders: a caption on Header and the cells on Data for every column.
void todoAddColumns(TReportsDM &dm, TToDoView &view, TReportBand &header, TReportBand &data,
                    bool squareAtColumnEdge, int &position, int &percent)
{
    bool notesShown = false;
    const std::vector<int> ids = todoVisibleIds(view, notesShown);
    const TToDoReportColumns columns = ToDoReportColumns(ids, data.Page->PrintableWidth());
    const QString text = QStringLiteral("TextMemOnAfterData");
    for (size_t c = 0; c < columns.Fields.size(); ++c) {
        const int id = columns.Fields[c];
        const int width = columns.Widths[c];
        QString tag;
        MakeLayoutTag(tag, position, percent, width, columns.Fixed, columns.Flexible);
        const auto picture = std::find_if(std::begin(kTodoPictureColumns), std::end(kTodoPictureColumns),
                                          [id](const auto &p) { return p.field == id; });
        if (picture != std::end(kTodoPictureColumns)) {
            AddCaptionPicture(header, width, tag, QString::fromLatin1(picture->caption));
            AddCellPicture(data, width, tag, QString::fromLatin1(picture->cell), text);
        } else if (id == 303) {
            // The category cell is an empty memo that carries the row's frame and, over it, a
            // small square memo that carries the colour.
            AddCaptionPicture(header, width, tag, QStringLiteral("[Captions.\"Category.Img\"]"));
            AddCellMemo(data, width, tag, QString(), text);
            TMemoView *square =
                AddCellMemo(data, 12, QString(), QString(), QStringLiteral("CategoryOnAfterData"));
            // The square is kept from growing with the row; otherwise a wrapped subject would
            // stretch it into a bar.
            square->Left = square->Top = 3;
            square->Height = 12;
            square->StretchToMax = false;
            square->Frame.Sides = fsNone;
            square->Frame.Color = Qt::transparent;
            // The grouped report places the square with the column's own tag. The plain list gives
            // it only a left edge, 14 units back from the running position that MakeLayoutTag has
            // just moved on.
            square->TagStr =
                squareAtColumnEdge ? tag : QStringLiteral("L=") + PositionToText(position - 14, percent);
        } else if (id == 306) {
            ReportFontName = AddCaptionMemo(header, width, tag, QStringLiteral("Subject"))->Font.family();
            // An empty memo fills the column beneath the text object. It keeps the full column
            // width and the row's frame while the text above it is shifted and narrowed by the
            // to-do's level.
            AddCellMemo(data, width, tag, QString(), text);
            if (notesShown) {
                // With notes shown, subject and notes print as one rich text whose marks for done
                // and overdue come with its content, so its callback sets no font or colour.
                TRichTextView *rich =
                    AddCellRichText(data, width, tag, QStringLiteral("FormattedSubjectAndNotes"),
                                    QStringLiteral("SubjectOnAfterData3"), -6);
                rich->Frame.Sides = fsNone;
                // The text keeps its place a little below the cell's top line.
                rich->GapY = 2;
            } else {
                // No field is named here, since SubjectOnAfterData2 puts the subject into the memo
                // itself for each row.
                TMemoView *subject =
                    AddCellMemo(data, width, tag, QString(), QStringLiteral("SubjectOnAfterData2"));
                subject->Frame.Sides = fsNone;
                subject->HtmlTags = true;
            }
        } else if (id == 307) {
            AddCaptionMemo(header, width, tag, QStringLiteral("Completion"));
            AddCellMemo(data, width, tag, QStringLiteral("Completion"), text)->Alignment =
                Qt::AlignRight | Qt::AlignTop;
        } else if (id == 398 || !ToDoReportFieldName(id).isEmpty()) {
            const QString field = id == 398 ? QStringLiteral("Path") : ToDoReportFieldName(id);
            AddCaptionMemo(header, width, tag, field);
            AddCellMemo(data, width, tag, field, text);
        } else {
            TMemoView *caption = AddCaptionMemo(header, width, tag, QString::number(id));
            caption->DataSet = &dm.ToDoFields;
            caption->StretchToMax = true;
            AddCellMemo(data, width, tag, QString::number(id), text);
        }
    }
    // Long texts wrap: each text cell grows with its lines and the row with its tallest cell.
    for (const auto &object : data.Objects())
        if ((object->Kind == TObjectKind::Memo || object->Kind == TObjectKind::RichText) &&
            object->Events.OnAfterData != QLatin1String("CategoryOnAfterData"))
            object->StretchToText = true;
}

void todoColumnFooter(TReportPage &page, int position, int percent);

// Steps 8 and 9 shared by both builders: bold captions that the header band grows to hold, the
// closing line, the organiser footer.
void todoFinishTable(TReportPage &page, TReportBand &header, int position, int percent, int layout)
{
    // Picture captions are passed over: bold type, growing with the text and the rotation of
    // CaptionOnAfterData make sense for memos alone.
    for (const auto &object : header.Objects())
        if (auto *memo = dynamic_cast<TMemoView *>(object.get())) {
            memo->Font.setBold(true);
            memo->StretchToText = true;
            memo->Events.OnAfterData = QStringLiteral("CaptionOnAfterData");
        }
    todoColumnFooter(page, position, percent);
    if (layout == 1 || layout == 2)
        AddOrganiserPageFooter(page);
}

void todoColumnFooter(TReportPage &page, int position, int percent)
{
    TReportBand *footer = page.AddBand(TBandKind::ColumnFooter);
    footer->Height = 1;
    auto *line = footer->Add<TLineView>();
    line->Name = page.Report->UniqueName(QStringLiteral("Line"));
    line->Frame.Width = 0.5;
    line->TagStr = QStringLiteral("W=") + PositionToText(position, percent);
    // For an object that is not a memo, the OnAfterData callback stops after applying the layout
    // tag, so here it does no more than size the line.
    line->Events.OnBeforePrint = QStringLiteral("OnAfterData");
}

// Steps 1 and 2 of both builders: the view sorted and trimmed, the state and the data sets.
void todoPrepare(TReportsDM &dm, TReport &report, TToDoView &view)
{
    // Sorting and hiding change the view itself, so both come before its columns are read and its
    // rows are counted.
    view.Sort();
    if (!Settings::ToDos.PrintEmptyFields)
        view.HideEmptyFields();
    // The data sets answer from this pointer, so the view must stay alive until the report has
    // been prepared.
    dm.FToDoView = &view;
    // The events of an earlier printout may be gone: this one prints none.
    dm.FTaskView = nullptr;
    dm.PrepareReport(report);
    RegisterToDosScript(report, dm);
    // One row for each to-do in the view. The grouped report uses the same range and hides the
    // rows that do not belong to the current section.
    dm.ToDos.RangeEndCount = view.ToDos().Count();
    gTodoSectionDays = ToDoSectionDays(todoNow(), false);
}

// The line is returned so that the caller can attach more events, as the grouped report does to
// hide it above children.
TLineView *todoFullWidthLine(TReportBand &band, double top)
{
    auto *line = band.Add<TLineView>();
    line->Name = band.Page->Report->UniqueName(QStringLiteral("Line"));
    line->Top = top;
    line->Frame.Width = 0.5;
    line->TagStr = QStringLiteral("W=100%");
    line->Events.OnAfterData = QStringLiteral("OnAfterData");
    return line;
}

TReportPage *todoStartPage(TReport &report, int layout)
{
    TReportPage *page = report.AddPage();
    ApplyPageSettings(*page, layout);
    if (layout == 1 || layout == 2)
        AddOrganiserPageHeader(*page);
    return page;
}

// The header comes back on each new page, and its 20 units are a starting height: it stretches
// because captions may wrap or stand upright.
TReportBand *todoHeaderBand(TReportPage &page)
{
    TReportBand *header = page.AddBand(TBandKind::Header);
    header->Height = 20;
    header->ReprintOnNewPage = true;
    header->Stretched = true;
    return header;
}

} // namespace

QString ToDoReportFieldName(int ColumnId)
{
    for (const auto &f : kTodoFieldNames)
        if (f.id == ColumnId)
            return QString::fromLatin1(f.name);
    return {};
}

// The range test guards the table index: 302 reads entry 0 and 321 reads entry 19. Any other id
// gives 0, which makes the column flexible.
int ToDoColumnDefaultWidth(int FieldId)
{
    return FieldId >= 302 && FieldId <= 321 ? kTodoColumnWidths[FieldId - 302] : 0;
}

// Fits the columns to the page in three steps: sum the fixed widths, shrink them if the flexible
// columns would get too little, then round each and sum again. On a page of 700, the ids 304, 305,
// 313, 314, 315 and 306 have 678 fixed and one flexible column claiming 70. The scale is 630 /
// 678, about 0.929, which gives widths of 145, 145, 113, 113, 113 and 0, and Fixed ends as 629.
TToDoReportColumns ToDoReportColumns(const std::vector<int> &VisibleIds, double PrintableWidth)
{
    TToDoReportColumns out;
    for (const int id : VisibleIds) {
        // Notes print inside the subject cell, and the category column appears only when DisplCat
        // is 1. Skipping them here keeps them out of the widths too.
        if (id == 399 || (id == 303 && Settings::ToDos.DisplCat != 1))
            continue;
        out.Fields.push_back(id);
        if (todoFixed(id))
            out.Fixed += ToDoColumnDefaultWidth(id);
        else
            ++out.Flexible;
    }
    const double width = PrintableWidth;
    // Each flexible column is to get a tenth of the page; ten or more of them would leave the fixed
    // ones nothing (or less than nothing), so together they never claim more than nine tenths.
    const double flexible = std::min(out.Flexible * width / 10, width * 0.9);
    // The test for a positive sum avoids a division by zero when there are no fixed columns.
    // Columns that fit keep their default widths, and the flexible ones then share more than their
    // tenth each.
    if (out.Fixed > 0 && out.Fixed + flexible > width) {
        out.Scale = float((width - flexible) / out.Fixed);
        out.Fixed = int(std::nearbyint(out.Fixed * out.Scale));
    }
    // A scaled fixed width may round to nothing; such a column keeps one unit.
    int fixed = 0;
    for (const int id : out.Fields) {
        const bool isFixed = todoFixed(id);
        // A width of 0 marks a flexible column, whose share is worked out later from the layout
        // tag; this is why a fixed column must not be allowed to round down to 0.
        const int w = isFixed && id <= 321 ? std::max(1, ToDoColumnWidth(id, out.Scale)) : 0;
        out.Widths.push_back(w);
        fixed += isFixed ? w : 0;
    }
    // The flexible columns share what the rounded widths leave, so the row never overlaps.
    out.Fixed = fixed;
    return out;
}

int ToDoColumnWidth(int FieldId, float Scale)
{
    return int(std::nearbyint(ToDoColumnDefaultWidth(FieldId) * Scale));
}

// Builds the fragment for the rich text cell: the subject, then the notes, with the to-do's state
// put in front as HTML comments. Now is passed in, so the overdue test depends on the caller's
// moment.
QString FormattedSubjectAndNotesHtml(TToDo &ToDo, TToDoView &View, TDateTime Now)
{
    // A field the view does not have counts as hidden.
    const auto shown = [&View](int id) {
        const TField *field = View.Fields().FindField(id);
        return field && field->Visible();
    };
    QString s;
    if (shown(306) && !ToDo.Title().isEmpty())
        s = StripTagTextLinks(ToDo.SubjectHTML());
    if (shown(399) && !ToDo.Text().isEmpty()) {
        const QString text = StripTagTextLinks(ToDo.TextHTML());
        // Notes are set in italics on a new line only when they follow a subject; standing alone,
        // they print upright without a leading break.
        s = s.isEmpty() ? text : s + QStringLiteral("<br><i>") + text + QStringLiteral("</i>");
    }
    // Each mark is prepended, so a done to-do that is not to be struck through begins with the
    // done mark followed by the dontstrike mark. A completed to-do is not marked overdue, and an
    // end time of 0 means there is no due date.
    if (ToDo.Completion() == 100) {
        if (Settings::ToDos.DontStrike)
            s.prepend(QStringLiteral("<!--dontstrike-->"));
        s.prepend(QStringLiteral("<!--done-->"));
    } else if (ToDo.EndTime() != 0 && Now > ToDo.EndTime()) {
        s.prepend(QStringLiteral("<!--overdue-->"));
    }
    return s;
}

// Registers the callbacks that the builders name as strings in the objects' events. The callbacks
// keep pointers to the data module's data sets, so the module must outlive the report's use of
// them. They depend on the current row of those sets at the time they run.
void RegisterToDosScript(TReport &Report, TReportsDM &DM)
{
    TUserDataSet *todos = &DM.ToDos;
    TUserDataSet *sections = &DM.DueDateSections;
    RegisterLayoutCallbacks(Report);
    // The common last step for cells: it applies the object's layout tag and then, for memos on
    // data bands, settles the horizontal lines of the row.
    Report.SetCallback(QStringLiteral("OnAfterData"), [todos](TReportCallbackArgs &args) {
        ApplyOwnLayoutTag(args);
        auto *memo = dynamic_cast<TMemoView *>(args.Object);
        if (!memo || !args.Band || !args.Band->IsData())
            return;
        // A filled cell gets a line both above and below, so the coloured area is closed whatever
        // the neighbouring rows draw.
        if (memo->Color.isValid() && memo->Color.alpha() != 0) {
            memo->Frame.Sides |= fsTop | fsBottom;
            return;
        }
        // An unfilled cell draws its top line alone, since the next row's top line closes it; two
        // lines on the same edge would look heavier.
        memo->Frame.Sides = (memo->Frame.Sides & ~unsigned(fsBottom)) | fsTop;
        // Children lose the top line as well, so they read as one block with their parent. The
        // data set is compared because HasParent describes the current to-do and means nothing for
        // a section row.
        if (args.Band->DataSet == todos && todos->GetValue(QStringLiteral("HasParent")).toBool())
            memo->Frame.Sides &= ~unsigned(fsTop);
    });
    // The callback is copied, because the lambdas below call it long after this method has
    // returned. The lookup has to follow the registration of OnAfterData above.
    const TReportCallback *onAfterData = Report.FindCallback(QStringLiteral("OnAfterData"));
    const TReportCallback afterData = *onAfterData;
    // A caption with a word wider than its column (a long heading over a column of "Yes" and "No")
    // reads from bottom to top, as tall as the caption is long: broken letter by letter it would be
    // unreadable.
    Report.SetCallback(QStringLiteral("CaptionOnAfterData"), [afterData](TReportCallbackArgs &args) {
        // The layout tag goes first, as the widths below are compared with the width it gives the
        // caption.
        afterData(args);
        auto *memo = dynamic_cast<TMemoView *>(args.Object);
        if (!memo)
            return;
        const QFontMetricsF metrics(memo->Font, ReportMeasureDevice());
        double widest = 0;
        for (const QString &word : memo->PrintText.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
        // The memo's side gaps do not count as room for text. With a width of 30 and gaps of 2, 26
        // units remain, so a longest word of 40 turns the caption while one of 20 leaves it level.
        memo->Rotation = widest > memo->Width - 2 * memo->GapX ? 90 : 0;
        // Once turned, the text's length needs height instead of width. The height is raised to
        // fit the whole caption and never lowered.
        if (memo->Rotation == 90)
            memo->Height = std::max(
                memo->Height, std::ceil(metrics.horizontalAdvance(memo->PrintText) + 2 * memo->GapX + 6));
    });
    // Styles a cell by the state of the current to-do and then applies the common layout. Picture
    // cells use it too; they are not memos, so they get the layout alone.
    const TReportCallback textMem = [todos, afterData](TReportCallbackArgs &args) {
        if (auto *memo = dynamic_cast<TMemoView *>(args.Object)) {
            // Completion arrives as the view's text and not as a number, so it is compared with
            // "100%".
            const bool done =
                todos->GetValue(QStringLiteral("Completion")).toString() == QLatin1String("100%");
            const double end = todos->GetValue(QStringLiteral("ET")).toDouble();
            // Overdue as the to-do module judges it: a whole-day due date is the midnight that
            // ends the day, so the to-do is late from then on, like a timed one after its moment.
            const bool overdue = !done && end != 0 && end < todoNow();
            // Strike-out and colour are set afresh for each row, because the same memo prints the
            // whole column and would otherwise carry one to-do's look into the next.
            memo->Font.setStrikeOut(done && todos->GetValue(QStringLiteral("DontStrike")).toInt() != 1);
            memo->FontColor = done ? QColor(0x80, 0x80, 0x80) : overdue ? QColor(Qt::red) : QColor(Qt::black);
        }
        afterData(args);
    };
    Report.SetCallback(QStringLiteral("TextMemOnAfterData"), textMem);
    Report.SetCallback(QStringLiteral("CategoryOnAfterData"), [todos, textMem](TReportCallbackArgs &args) {
        const QVariant color = todos->GetValue(QStringLiteral("Category.Color"));
        args.Object->Color = todoColor(color);
        // A category with the plain window colour gets a width of 0 instead of 12, as a square in
        // that colour would say nothing.
        args.Object->Width = TColor(color.toUInt()) == clWindow ? 0 : 12;
        textMem(args);
        // The square stays a square whatever the row's frame rules did to its sides.
        args.Object->Frame.Sides = fsNone;
    });
    // Every row prints with the same objects, and a layout tag without "L=" (the first column's)
    // leaves an object's left where the row before left it: a shift counts from the place the tag
    // gave the object in the first row, or each row would move on from the last one's.
    const auto placed = std::make_shared<std::unordered_map<const TReportObject *, QRectF>>();
    // Moves an object relative to its place in the first row it printed. If that was left 100 and
    // width 200, a shift of 24 gives 124 and 176, and a later row with no shift returns to 100 and
    // 200.
    const auto shift = [placed](TReportObject &object, double dx, double narrower) {
        // try_emplace stores the place on the first call and leaves an existing entry alone, so
        // later rows read the original place. The callbacks must therefore apply the layout tag
        // before they shift.
        const QRectF first = placed->try_emplace(&object, object.Left, 0, object.Width, 0).first->second;
        object.Left = first.left() + dx;
        object.Width = first.width() - narrower;
    };
    Report.SetCallback(QStringLiteral("PictureOnAfterData"),
                       [todos, afterData, shift](TReportCallbackArgs &args) {
                           // The layout comes before the shift, and the picture's ground takes the
                           // to-do's background colour so that it blends into the row.
                           afterData(args);
                           shift(*args.Object, 1, 0);
                           args.Object->Color = todoColor(todos->GetValue(QStringLiteral("BackgroundColor")));
                       });
    const auto indent = [todos, shift](TReportCallbackArgs &args) {
        // Each level indents by 12 units. The same amount is taken off the width, so the right
        // edge stays inside the column: level 2 moves the text by 24 and narrows it by 24.
        const double x = todos->GetValue(QStringLiteral("Level")).toInt() * 12;
        shift(*args.Object, x, x);
    };
    Report.SetCallback(QStringLiteral("SubjectOnAfterData2"),
                       [todos, textMem, indent](TReportCallbackArgs &args) {
                           textMem(args);
                           indent(args);
                           if (auto *memo = dynamic_cast<TMemoView *>(args.Object)) {
                               memo->PrintText = todos->GetValue(QStringLiteral("Subject")).toString();
                               // Most subjects carry no markup: those print as plain lines, without a
                               // document each.
                               memo->HtmlTags = memo->PrintText.contains(QLatin1Char('<')) ||
                                                memo->PrintText.contains(QLatin1Char('&'));
                           }
                       });
    // No font or colour is set here: the rich text brings its own formatting from
    // FormattedSubjectAndNotesHtml.
    Report.SetCallback(QStringLiteral("SubjectOnAfterData3"), [afterData, indent](TReportCallbackArgs &args) {
        afterData(args);
        indent(args);
    });
    Report.SetCallback(QStringLiteral("SubjectOnAfterData"),
                       [todos, textMem, indent](TReportCallbackArgs &args) {
                           textMem(args);
                           indent(args);
                           auto *memo = dynamic_cast<TMemoView *>(args.Object);
                           if (!memo)
                               return;
                           const QString subject = todos->GetValue(QStringLiteral("Subject")).toString();
                           const QString text = todos->GetValue(QStringLiteral("Text")).toString();
                           // Takes just the first line of the subject. Notes after a subject
                           // follow in italics on a new line; without a subject they stand alone,
                           // and without notes the subject is left as it is.
                           memo->PrintText = subject.section(QLatin1Char('\n'), 0, 0) +
                                             (!subject.isEmpty() && !text.isEmpty()
                                                  ? QStringLiteral("<br><i>") + text + QStringLiteral("</i>")
                                                  : text);
                       });
    // Only shapes are filled with the to-do's background; other objects using this callback just
    // get the common layout.
    Report.SetCallback(
        QStringLiteral("BackgroundOnAfterData"), [todos, afterData](TReportCallbackArgs &args) {
            if (args.Object->Kind == TObjectKind::Shape)
                args.Object->Color = todoColor(todos->GetValue(QStringLiteral("BackgroundColor")));
            afterData(args);
        });
    // Sections without a to-do are left out together with their heading. The count is worked out
    // for the section the data set currently stands on.
    Report.SetCallback(QStringLiteral("DueDateSectionOnBeforePrint"), [sections](TReportCallbackArgs &args) {
        if (args.Band)
            args.Band->Visible = sections->GetValue(QStringLiteral("Count")).toInt() > 0;
    });
    // The detail band runs through all to-dos under each section, and this hides those that do not
    // fall in it.
    Report.SetCallback(QStringLiteral("ToDosOnBeforePrint"), [todos](TReportCallbackArgs &args) {
        if (args.Band)
            args.Band->Visible = todos->GetValue(QStringLiteral("Visible")).toBool();
    });
    // The separating line is drawn above top-level rows alone, so children stay joined to the row
    // above them.
    Report.SetCallback(QStringLiteral("DueDateLineOnBeforePrint"), [todos](TReportCallbackArgs &args) {
        if (args.Object)
            args.Object->Visible = todos->GetValue(QStringLiteral("Level")).toInt() == 0;
    });
}

void TReportsDM::InitItemDataSets()
{
    ToDos.OnGetValue = [this](const QString &name) { return ToDosGetValue(name); };
    // A single row is enough: the set holds one value for each field id, used as column captions.
    ToDoFields.RangeEndCount = 1;
    ToDoFields.OnGetValue = [this](const QString &name) -> QVariant {
        bool number = false;
        const int id = name.toInt(&number);
        // A name that is not a number, an id the view does not have or a missing view gives an
        // empty value.
        const TField *field = number && FToDoView ? FToDoView->Fields().FindField(id) : nullptr;
        return field ? QVariant(field->Name()) : QVariant();
    };
    DueDateSections.OnGetValue = [this](const QString &name) { return DueDateSectionsGetValue(name); };
    InitContactDataSets();
    InitNoteDataSets();
    InitTodayDataSets();
}

// Answers one named value for the current row, trying the field names first, then numbers as
// custom field ids, then the special names. An unknown name gives an empty value. Level and
// Visible also depend on the current row of DueDateSections.
QVariant TReportsDM::ToDosGetValue(const QString &VarName)
{
    // Asked before the to-do is taken: the setting does not depend on it.
    if (todoIs(VarName, "DontStrike"))
        return Settings::ToDos.DontStrike ? 1 : 0;
    // Without a view, or with the row outside its to-dos, the value is empty. This must come
    // before the to-do is fetched by index.
    if (!FToDoView || ToDos.RecNo() < 0 || ToDos.RecNo() >= FToDoView->ToDos().Count())
        return {};
    TToDo *t = FToDoView->ToDos().Get(ToDos.RecNo());
    for (const auto &f : kTodoFieldNames)
        if (VarName == QLatin1String(f.name)) {
            // The subject is taken with its markup, which the memo needs for formatted titles; the
            // other listed fields use the view's plain field text.
            if (f.id == 306)
                return StripTagTextLinks(t->TitleHTML());
            return FToDoView->GetFieldText(t, f.id, false);
        }
    if (VarName == QLatin1String("Path"))
        return FToDoView->GetFieldText(t, 398, false);
    bool number = false;
    const int custom = VarName.toInt(&number);
    if (number)
        return t->GetFieldByID(custom);
    // Pictures are made for this background, the same colour the row reports as BackgroundColor,
    // so both stay in step.
    const TColor background = ToDoPrintBackground(TColor(t->Color()));
    const auto picture = [background](int kind, int index) -> QVariant {
        return index < 0 ? QVariant() : QVariant(ReportPicture(kind, index, background));
    };
    if (todoIs(VarName, "Private"))
        return int(t->Status());
    if (todoIs(VarName, "Private.Img"))
        return t->Status() == isPrivate ? picture(2, 14) : QVariant();
    if (todoIs(VarName, "Text"))
        return StripTagTextLinks(t->TextHTML());
    if (todoIs(VarName, "Priority"))
        return int(t->Priority());
    if (todoIs(VarName, "Priority.Img"))
        return picture(2, todoPriorityImage(t->Priority()));
    // With categories displayed in some form, the category's colour is used; with DisplCat 0, the
    // calendar colour takes its place.
    if (todoIs(VarName, "Category.Color"))
        return Settings::ToDos.DisplCat != 0 ? QVariant(t->Category().Color()) : QVariant(t->CalendarColor());
    if (todoIs(VarName, "Completion.Img"))
        return picture(2, t->Completion() == 100 ? 4 : 3);
    if (todoIs(VarName, "Attachments.Img"))
        return t->AttachmentNames().isEmpty() ? QVariant() : picture(2, 5);
    if (todoIs(VarName, "TimeStr"))
        return FormatPeriod(t->StartTime(), t->EndTime(),
                            ProgramShortDateFormat() + QLatin1Char(' ') + ProgramShortTimeFormat());
    if (todoIs(VarName, "idToDo"))
        return t->idItem();
    if (todoIs(VarName, "Level")) {
        // View mode 0 is the flat list, where nothing is indented even if a to-do has a parent.
        if (FToDoView->ViewMode() == 0)
            return 0;
        if (FToDoView->DateMode() == 0)
            return t->Level();
        // Within a section only ancestors that fall in the same section count. If the parent
        // prints elsewhere but the grandparent prints here, the to-do has level 1; if neither
        // prints here, it stands at the left edge.
        int level = 0;
        for (TQRVLItem *p = t->Parent(); p; p = p->Parent())
            if (auto *parent = dynamic_cast<TToDo *>(p);
                parent && ToDoInDueDateSection(parent, DueDateSections.RecNo()))
                ++level;
        return level;
    }
    if (todoIs(VarName, "HasParent"))
        return t->Parent() != nullptr;
    if (todoIs(VarName, "BackgroundColor"))
        return background;
    if (todoIs(VarName, "ChildCount"))
        return t->ItemCount();
    if (todoIs(VarName, "idParent"))
        return t->idParent();
    if (todoIs(VarName, "Reminder.Img"))
        return t->Reminder().Time() != 0 ? picture(2, 19) : QVariant();
    if (todoIs(VarName, "Repeating.Img"))
        return t->IsRepeating() ? picture(3, 8) : QVariant();
    if (todoIs(VarName, "ST"))
        return t->StartTime();
    if (todoIs(VarName, "ET"))
        return t->EndTime();
    // Without grouping every row shows; with it, the row must belong to the section being printed.
    if (todoIs(VarName, "Visible"))
        return FToDoView->DateMode() == 0 || ToDoInDueDateSection(t, DueDateSections.RecNo());
    if (todoIs(VarName, "FormattedSubjectAndNotes")) {
        QByteArray rtf;
        ConvertHtmlFragmentToRtf(FormattedSubjectAndNotesHtml(*t, *FToDoView, todoNow()), rtf, ReportFontName,
                                 9);
        return rtf;
    }
    return {};
}

// Decides whether a to-do belongs to a section row. Modes 1 and 3 have fixed sections, where the
// row number is the section kind. Modes 2 and 4 have one row per collected day: with k days, row 0
// comes first, rows 1 to k are the days, k + 1 is for to-dos without a date and k + 2 for
// completed ones.
bool TReportsDM::ToDoInDueDateSection(TToDo *ToDo, int Row)
{
    if (!FToDoView || !ToDo)
        return false;
    const int dm = FToDoView->DateMode();
    const int k = int(FSectionDates.size());
    if (dm == 1 || dm == 3)
        return ToDoFallsInSectionKind(*ToDo, Row, dm == 3, gTodoSectionDays);
    // Row 0 exists in mode 4 to keep the numbering the same as in mode 2, but nothing falls in it,
    // so its heading is not printed.
    if (Row == 0)
        return dm != 4 && ToDoFallsInSectionKind(*ToDo, 0, false, gTodoSectionDays);
    if (Row == k + 1)
        return ToDoFallsInSectionKind(*ToDo, tdskNoDate, dm == 4, gTodoSectionDays);
    if (Row == k + 2)
        return ToDoFallsInSectionKind(*ToDo, tdskCompleted, dm == 4, gTodoSectionDays);
    if (Row < 1 || Row > k)
        return false;
    // Day rows start at 1 while the list starts at 0. The list must come from
    // CollectDueDateSections for the same view.
    return ToDoFallsOnSectionDate(*ToDo, FSectionDates[size_t(Row - 1)], dm == 4, gTodoSectionDays);
}

void TReportsDM::CollectDueDateSections(TToDoView *View)
{
    FSectionDates.clear();
    // The moment is taken once here and kept for the later section tests, so a to-do cannot change
    // sections while the report is being prepared.
    gTodoSectionDays = ToDoSectionDays(todoNow(), false);
    const int dm = View ? View->DateMode() : 0;
    if (dm == 2 || dm == 4) {
        const TDateTime now = gTodoSectionDays.Now;
        // The distinct days at once, in ascending order: the same list as picking the earliest
        // day not yet taken over and over, without a pass over the to-dos per day.
        for (int i = 0; i < View->ToDos().Count(); ++i) {
            TToDo *t = View->ToDos().Get(i);
            // Completed to-dos have a section of their own, so they must not create a day.
            if (t->Completion() == 100)
                continue;
            TDateTime candidate = 0;
            if (dm == 2 && t->EndTime() != 0 && t->EndTime() >= now)
                candidate = qrvl::TimeOf(t->EndTime()) != QTime(0, 0) ? t->EndTime() : t->EndTime() - 1;
            else if (dm == 4 && t->StartTime() != 0)
                candidate = t->StartTime();
            else
                continue;
            FSectionDates.push_back(int(std::floor(candidate)));
        }
        // unique removes only neighbouring duplicates, so the days have to be sorted first; the
        // order is also the order of the sections.
        std::sort(FSectionDates.begin(), FSectionDates.end());
        FSectionDates.erase(std::unique(FSectionDates.begin(), FSectionDates.end()), FSectionDates.end());
    }
    // The fixed modes have 10 rows. The modes by day add three to the days, for row 0, no date and
    // completed, so 4 days make 7 rows. Without grouping there are none.
    DueDateSections.RangeEndCount = dm == 1 || dm == 3   ? 10
                                    : dm == 2 || dm == 4 ? int(FSectionDates.size()) + 3
                                                         : 0;
}

// Goes through all to-dos of the view for each call, using the same test as the Visible value, so
// a heading prints exactly when it has a to-do to show.
int TReportsDM::DueDateSectionCount(int Row)
{
    if (!FToDoView)
        return 0;
    int count = 0;
    for (int i = 0; i < FToDoView->ToDos().Count(); ++i)
        count += ToDoInDueDateSection(FToDoView->ToDos().Get(i), Row);
    return count;
}

QVariant TReportsDM::DueDateSectionsGetValue(const QString &VarName)
{
    const int n = DueDateSections.RecNo();
    if (VarName == QLatin1String("Count"))
        return DueDateSectionCount(n);
    if (VarName != QLatin1String("Name") || !FToDoView)
        return {};
    const int dm = FToDoView->DateMode();
    const int k = int(FSectionDates.size());
    const auto piece = [](int i) { return LangTextPart(1962, i); };
    QString title;
    // The order of these cases matters: the exceptions of modes 3 and 4 must be caught before the
    // general rule that the row number picks the text piece. Row 8 in mode 3, for example, takes
    // piece 10 and not piece 8.
    if (dm == 3 && n == 0)
        title = piece(11);
    else if ((dm == 3 && n == 8) || (dm == 4 && n == k + 1))
        title = piece(10);
    else if (dm == 1 || dm == 3 || n == 0)
        title = piece(n);
    else if (dm == 2 && n == k + 1)
        title = piece(8);
    else if ((dm == 2 || dm == 4) && n == k + 2)
        title = piece(9);
    else if (n >= 1 && n <= k) {
        // The remaining rows are collected days, titled with weekday and date in the current
        // locale. Yesterday, today and tomorrow get a word in front, and the year is added when it
        // is not the current one.
        const QDate d = DateOf(FSectionDates[size_t(n - 1)]);
        const QDate today = QDate::currentDate();
        title = QLocale().toString(d, QStringLiteral("dddd, MMMM d"));
        if (d == today.addDays(-1))
            title = LangText(2204) + QStringLiteral(", ") + title;
        else if (d == today)
            title = piece(1) + QStringLiteral(", ") + title;
        else if (d == today.addDays(1))
            title = piece(2) + QStringLiteral(", ") + title;
        if (d.year() != today.year())
            title += QStringLiteral(", ") + QString::number(d.year());
    }
    // The three spaces set the heading in from the left edge of its full-width bar.
    return (QStringLiteral("   ") + title).toUpper();
}

void TReportsDM::BuildToDosReport(TReport &Report, TToDoView *View, int Layout)
{
    if (!View)
        return;
    // Any grouping is handed over before anything is prepared, so the view is sorted and the
    // callbacks are registered once, by the method that builds the report.
    if (View->DateMode() != 0) {
        BuildDueDateToDosReport(Report, View, Layout);
        return;
    }
    todoPrepare(*this, Report, *View);
    const bool organiser = Layout == 1 || Layout == 2;
    TReportPage *page = todoStartPage(Report, Layout);

    TReportBand *header = todoHeaderBand(*page);
    header->Events.OnAfterCalcHeight = QStringLiteral("HeaderOnAfterCalcHeight");
    TReportBand *data = page->AddBand(TBandKind::MasterData);
    data->DataSet = &ToDos;
    // Tying the header to the data band makes the captions belong to these rows.
    data->HeaderBand = header;
    data->Height = 18;
    data->Stretched = true;

    int position = 0, percent = 0;
    todoAddColumns(*this, *View, *header, *data, false, position, percent);
    todoFinishTable(*page, *header, position, percent, Layout);
    AddPageNumberAndDate(Report, organiser, Settings::ToDos.PrintDate, Settings::ToDos.PrintPageNum);
}

void TReportsDM::BuildDueDateToDosReport(TReport &Report, TToDoView *View, int Layout)
{
    if (!View)
        return;
    todoPrepare(*this, Report, *View);
    CollectDueDateSections(View);
    TReportPage *page = todoStartPage(Report, Layout);

    TReportBand *header = todoHeaderBand(*page);
    TReportBand *section = page->AddBand(TBandKind::MasterData);
    section->DataSet = &DueDateSections;
    section->HeaderBand = header;
    section->Height = 18;
    section->Stretched = true;
    section->Events.OnBeforePrint = QStringLiteral("DueDateSectionOnBeforePrint");
    // The heading spans the page, and its fill makes OnAfterData treat it as a coloured cell
    // wherever that callback is applied to it.
    TMemoView *name = AddCellMemo(*section, 60, QStringLiteral("W=100%"), QStringLiteral("Name"));
    name->Font.setBold(true);
    name->Color = QColor(229, 229, 229);
    todoFullWidthLine(*section, 18);

    TReportBand *data = page->AddBand(TBandKind::DetailData);
    data->DataSet = &ToDos;
    data->Height = 18;
    data->Stretched = true;
    data->Events.OnBeforePrint = QStringLiteral("ToDosOnBeforePrint");
    // This link makes the to-do band run once under each section row; the band's own event then
    // picks the to-dos of that section.
    section->Details.push_back(data);
    // The line keeps its OnAfterData event for the width and gains a second one that hides it
    // above children.
    todoFullWidthLine(*data, 0)->Events.OnBeforePrint = QStringLiteral("DueDateLineOnBeforePrint");

    int position = 0, percent = 0;
    todoAddColumns(*this, *View, *header, *data, true, position, percent);
    todoFinishTable(*page, *header, position, percent, Layout);
}
