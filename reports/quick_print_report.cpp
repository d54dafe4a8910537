// The quick print: every item of a module's list printed as a block of rich text, one block after
// the other, with the data set QPItems that makes each block's text. Titles and notes are the
// items' own HTML; every plain text put beside them (column texts, captions, tags, times) is
// escaped first, so a "<" or "&" in a location or a tag prints as itself and breaks no markup.

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "items/modules/base_task.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/pass_entries.h"
#include "items/modules/reminders.h"
#include "items/views/contact_views.h"
#include "items/views/task_view.h"
#include "items/views/todo_view.h"
#include "reports/engine/report.h"
#include "reports/layout_tags.h"
#include "reports/page_setup.h"
#include "reports/report_cells.h"
#include "reports/report_services.h"
#include "reports/reports_dm.h"
#include "ui/richtext/document/html_import.h"

#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// These columns are skipped in the loop over the view's fields. The priority and reminder columns,
// 202 and 216, are absent on purpose: qpTaskText gives each its own form there.
const qint32 kQpEventsLeftOut[] = {201, 204, 205, 206, 210, 213, 214, 217, 299};
const qint32 kQpToDosLeftOut[] = {304, 305, 306, 310, 313, 314, 317, 318, 319, 399};
// Tags and notes are left out of the field loop because qpContactText adds them after it; without
// these entries they would print twice.
const qint32 kQpContactsLeftOut[] = {ContactField::Access, ContactField::Created, ContactField::LastChanged,
                                     ContactField::Tags,   ContactField::Photo,   ContactNotesFieldID};
const qint32 kQpPassLeftOut[] = {891, 893, 894, 895, 899};

// The array comes by reference, so its length is deduced and a list above can grow without a count
// to keep in step.
template <size_t N> bool qpLeftOut(const qint32 (&ids)[N], qint32 id)
{
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// The result is markup, so it must be appended unescaped. Zero and values outside -3 to 3 give an
// empty string, which the caller takes as no line at all.
QString qpPrioritySign(int priority)
{
    switch (priority) {
    case 3:
        return QStringLiteral("<b><font color=red>!!</font></b>");
    case 2:
        return QStringLiteral("<b><font color=red>!</font></b>");
    case 1:
        return QStringLiteral("<b><font color=blue>~</font></b>");
    case -1:
        return QStringLiteral("<b><font color=green>\u2193</font></b>");
    case -2:
        return QStringLiteral("<b><font color=green>\u2193\u2193</font></b>");
    case -3:
        return QStringLiteral("<b><font color=gray>?</font></b>");
    default:
        return {};
    }
}

// Colours the whole of s: every span that ends goes on in the colour, and a span that sets its own
// colour by number is closed before it so the colour tags stay balanced.
QString qpColored(QString s, const QString &color)
{
    // With gray, a<font color="#0000FF">b</font>c first becomes a<font
    // color="#0000FF">b</font><font color=gray>c. The next step puts </font> before the numbered
    // tag, and the final wrap opens gray before a and closes it after c, so each of the three
    // letters has its own closed span.
    s.replace(QStringLiteral("</font>"), QStringLiteral("</font><font color=") + color + QLatin1Char('>'),
              Qt::CaseInsensitive);
    static const QRegularExpression numbered(QStringLiteral("<font color=\"#"),
                                             QRegularExpression::CaseInsensitiveOption);
    s.replace(numbered, QStringLiteral("</font><font color=\"#"));
    return QStringLiteral("<font color=") + color + QLatin1Char('>') + s + QStringLiteral("</font>");
}

// Both arguments are escaped here, so pass plain text only: markup given to it would print as
// visible tags.
QString qpLine(const QString &caption, const QString &text)
{
    return caption.toHtmlEscaped() + QStringLiteral(": ") + text.toHtmlEscaped() + QStringLiteral("<br>");
}

QString qpTaskText(TView &view, TBaseTask &x, bool toDo)
{
    QString s = StripTagTextLinks(x.TitleHTML());
    const bool completed = x.Completion() == 100;
    if (completed) {
        s = qpColored(s, QStringLiteral("gray"));
        const bool dontStrike = toDo ? Settings::ToDos.DontStrike : Settings::Tasks.DontStrike;
        if (!dontStrike) {
            // The title's own strike tags go first, so that one pair encloses the whole title,
            // colour spans included. When striking is switched off, they stay as they are.
            s.remove(QStringLiteral("<s>"), Qt::CaseInsensitive);
            s.remove(QStringLiteral("</s>"), Qt::CaseInsensitive);
            s = QStringLiteral("<s>") + s + QStringLiteral("</s>");
        }
    }
    const TDateTime now = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    // An end time of 0 means none is set and is never overdue. Completed items are excluded, so a
    // title is coloured gray or red, not both.
    if (toDo && !completed && x.EndTime() != 0 && x.EndTime() < now)
        s = qpColored(s, QStringLiteral("red"));
    // The whole title is put in one bold pair below; a </b> left inside would end the bold early.
    s.remove(QStringLiteral("<b>"), Qt::CaseInsensitive);
    s.remove(QStringLiteral("</b>"), Qt::CaseInsensitive);
    QString out = QStringLiteral("<b>") + s + QStringLiteral("</b><br>");

    const QString period = FormatPeriod(
        x.StartTime(), x.EndTime(), ProgramShortDateFormat() + QLatin1Char(' ') + ProgramShortTimeFormat());
    // An event gets its period line even when the text is empty; a to-do without a period gets
    // none.
    if (!toDo || !period.trimmed().isEmpty())
        out += qpLine(LangTextPart(848, 0), period);

    const qint32 priorityColumn = toDo ? 302 : 202;
    const qint32 remindersColumn = toDo ? 316 : 216;
    for (int i = 0; i < view.Fields().Count(); ++i) {
        const qint32 id = view.Fields().Get(i)->idField();
        if (toDo ? qpLeftOut(kQpToDosLeftOut, id) : qpLeftOut(kQpEventsLeftOut, id))
            continue;
        const QString caption = view.GetFieldName(id);
        // Handled before the column's text is asked for: each reminder gets its own line under the
        // same caption, and an item without reminders gets none. A to-do shows the date and time
        // of the reminder, an event the interval to its start.
        if (id == remindersColumn) {
            TReminderList &reminders = x.Reminders();
            for (int r = 0; r < reminders.Count(); ++r) {
                const TDateTime time = reminders.Get(r)->Time();
                const QString text =
                    toDo ? QLocale().toString(qrvl::DateTimeToQDateTime(time), QLocale::ShortFormat)
                         : IntervalToText(time, x.StartTime(), false);
                out += qpLine(caption, text);
            }
            continue;
        }
        const QString text = view.GetFieldText(&x, id, false);
        if (text.trimmed().isEmpty())
            continue;
        // Text that is no number converts to 0 and so has no sign. The line is put together by
        // hand because qpLine would escape the sign's tags, and the continue applies without a
        // sign too, so the bare number is not printed.
        if (id == priorityColumn) {
            const QString sign = qpPrioritySign(text.trimmed().toInt());
            if (!sign.isEmpty())
                out += caption.toHtmlEscaped() + QStringLiteral(": ") + sign + QStringLiteral("<br>");
            continue;
        }
        out += qpLine(caption, text);
    }
    // The plain text decides whether there are notes, since HTML can hold tags and still show
    // nothing.
    if (!x.Text().trimmed().isEmpty())
        out += LangText(123).toHtmlEscaped() + QStringLiteral(":<br>") + StripTagTextLinks(x.TextHTML()) +
               QStringLiteral("<br>");
    return out;
}

QString qpTagsLine(const QString &tags)
{
    return tags.trimmed().isEmpty() ? QString() : qpLine(LangText(225), tags);
}

// Takes the notes in both forms: the plain one only tests for content, the HTML one is printed
// unescaped.
QString qpNotesLines(const QString &plain, const QString &html)
{
    if (plain.trimmed().isEmpty())
        return {};
    return LangText(123).toHtmlEscaped() + QStringLiteral(":<br>") + StripTagTextLinks(html) +
           QStringLiteral("<br>");
}

// Walks the contact's own fields, not the view's columns as the other item kinds do; the view only
// supplies the text.
QString qpContactText(TContactView &view, TContact &c)
{
    QString out;
    QSet<qint32> handledGroups;
    TContactFieldList &fields = c.Fields();
    const auto line = [&](TBaseField *field) {
        const QString text = view.GetFieldText(&c, field->idField(), false);
        if (!text.trimmed().isEmpty())
            out += qpLine(field->Name(), text);
    };
    for (int i = 0; i < fields.Count(); ++i) {
        auto *field = static_cast<TContactField *>(fields.Get(i));
        if (qpLeftOut(kQpContactsLeftOut, field->idField()))
            continue;
        if (field->FieldType() != ftAddress) {
            line(field);
            continue;
        }
        // An address prints as one block where its group first appears.
        const qint32 group = field->idParent();
        if (handledGroups.contains(group))
            continue;
        handledGroups.insert(group);
        // The search starts at i, as no earlier field can belong to a group first met here. With
        // parts of one group at 2, 4 and 6, all three print at 2, and the outer loop skips 4 and 6
        // because the group is already in the set.
        for (int j = i; j < fields.Count(); ++j) {
            auto *part = static_cast<TContactField *>(fields.Get(j));
            if (part->FieldType() == ftAddress && part->idParent() == group &&
                !qpLeftOut(kQpContactsLeftOut, part->idField()))
                line(part);
        }
    }
    out += qpTagsLine(c.Tags());
    out += qpNotesLines(c.GetFieldByID(ContactNotesFieldID), c.NotesHTML());
    return out;
}

QString qpPassEntryText(TPassEntryView &view, TPassEntry &p)
{
    QString out;
    for (int i = 0; i < view.Fields().Count(); ++i) {
        const qint32 id = view.Fields().Get(i)->idField();
        if (qpLeftOut(kQpPassLeftOut, id))
            continue;
        const QString text = view.GetFieldText(&p, id, false);
        if (!text.trimmed().isEmpty())
            out += qpLine(view.GetFieldName(id), text);
    }
    out += qpTagsLine(p.Tags());
    out += qpNotesLines(p.GetFieldByID(PassNotesFieldID), p.NotesHTML());
    return out;
}

// A null view gives false, as dynamic_cast passes null through. The callers rely on that before
// they use the view.
bool qpPrintable(TView *view)
{
    return dynamic_cast<TTaskView *>(view) || dynamic_cast<TToDoView *>(view) ||
           dynamic_cast<TContactView *>(view) || dynamic_cast<TPassEntryView *>(view);
}

} // namespace

QString TReportsDM::QuickPrintItemText(TView *View, int Index)
{
    if (!qpPrintable(View) || Index < 0 || Index >= View->DataCount())
        return {};
    // The static casts below rest on the qpPrintable test: a view that is neither contacts nor
    // pass entries must be tasks or to-dos here. A new kind of view needs a branch of its own
    // before it is admitted there.
    auto *item = static_cast<TQRVLItem *>(View->DataItem(Index));
    QString text;
    if (auto *contacts = dynamic_cast<TContactView *>(View))
        text = qpContactText(*contacts, *static_cast<TContact *>(item));
    else if (auto *entries = dynamic_cast<TPassEntryView *>(View))
        text = qpPassEntryText(*entries, *static_cast<TPassEntry *>(item));
    else
        text = qpTaskText(*View, *static_cast<TBaseTask *>(item), dynamic_cast<TToDoView *>(View) != nullptr);
    return text + QStringLiteral("<br><br>");
}

void TReportsDM::SetUpQuickPrintDataSets()
{
    // Record numbers count from 0: with five items, records 0 to 4 print and 5 ends the data. Both
    // callbacks read FQuickPrintView when they are called, so the view must outlive the preparing
    // of the report.
    QPItems.OnCheckEOF = [this] {
        return !qpPrintable(FQuickPrintView) || QPItems.RecNo() >= FQuickPrintView->DataCount();
    };
    QPItems.OnGetValue = [this](const QString &name) -> QVariant {
        if (name.compare(QLatin1String("Content"), Qt::CaseInsensitive) != 0)
            return {};
        // A valid item's text at least holds its closing line breaks, so an empty string means
        // that the view or the index was refused.
        const QString html = QuickPrintItemText(FQuickPrintView, QPItems.RecNo());
        if (html.isEmpty())
            return {};
        QByteArray rtf;
        ConvertHtmlFragmentToRtf(html, rtf, FQuickPrintFontName, FQuickPrintFontSize);
        return rtf;
    };
}

void TReportsDM::BuildContentReport(TReport &Report, TView *View)
{
    FQuickPrintView = View;
    // The events of an earlier printout may be gone: this one prints none.
    FTaskView = nullptr;
    PrepareReport(Report);
    RegisterLayoutCallbacks(Report);
    // A default QFont is the application's font. Its point size is -1 when the font was set in
    // pixels, and 10 is used then.
    const QFont font;
    FQuickPrintFontName = font.family();
    FQuickPrintFontSize = font.pointSize() > 0 ? font.pointSize() : 10;

    TReportPage *page = Report.AddPage();
    ApplyPageSettings(*page, 0);
    TReportBand *band = page->AddBand(TBandKind::MasterData);
    band->DataSet = &QPItems;
    band->Height = 40;
    band->Stretched = true;
    band->AllowSplit = true;
    auto *rich = band->Add<TRichTextView>();
    rich->Name = Report.UniqueName(QStringLiteral("Rich"));
    rich->Height = 20;
    rich->TagStr = QStringLiteral("W=100%");
    rich->DataSet = &QPItems;
    // Must match the name that the OnGetValue callback of QPItems answers to, letter case aside;
    // any other name yields an empty value.
    rich->DataField = QStringLiteral("Content");
    rich->StretchToText = true;
    rich->Events.OnAfterData = QStringLiteral("OnAfterData");
    AddPageNumberAndDate(Report, false, false, true);
}
