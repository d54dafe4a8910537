/*
 * Converts a saved view between its key lines and TViewTemplateState, and works out the bar and
 * the templates box that go with it. ParseViewTemplate takes the known keys out of the lines until
 * the filter lines are left, and ViewTemplateText writes the keys back in front of them. The link
 * names made by CustomizedLinks are the ones CustomizedMenuEntry compares with, so both have to
 * change together.
 */
#include "modules/calendar/core/view_templates.h"

#include "app/utils/text_utils.h"

#include <algorithm>

namespace CalendarView {

TViewTemplateState ParseViewTemplate(const QStringList &Text)
{
    // A copy, because taking a key also removes its line and the caller's list must stay whole.
    QStringList lines = Text;
    TViewTemplateState s;
    // Just the low byte counts here: 256 reads as false and 257 as true, whereas HidePrivate
    // accepts any number but 0.
    s.HideCompleted = (TakeKeyLineInt(lines, QLatin1String("HideCompleted")).value_or(0) & 0xFF) != 0;
    s.HidePrivate = TakeKeyLineInt(lines, QLatin1String("HidePrivate")).value_or(0) != 0;
    QString unused;
    // Taken out and dropped; left in place, the line would end up among the filter lines.
    TakeKeyLine(lines, QLatin1String("HideCategories"), unused);
    TakeKeyLine(lines, QLatin1String("ShowCategories"), s.ShowCategories);
    TakeKeyLine(lines, QLatin1String("SortFields"), s.SortFields);
    TakeKeyLine(lines, QLatin1String("Fields"), s.Fields);
    s.InGroups = TakeKeyLineInt(lines, QLatin1String("InGroups")).value_or(1);
    // The rest as one text, trimmed: blank lines around the filter lines go.
    const QString rest = lines.join(u'\n').trimmed();
    // Splitting an empty text would give a list with one empty string, which is not the same as no
    // filter lines.
    if (!rest.isEmpty())
        s.FilterLines = rest.split(u'\n');
    return s;
}

QStringList ViewTemplateText(const TViewTemplateState &State)
{
    QStringList lines{
        QStringLiteral("HideCompleted=%1").arg(State.HideCompleted ? 1 : 0),
        QStringLiteral("HidePrivate=%1").arg(State.HidePrivate ? 1 : 0),
        QStringLiteral("ShowCategories=") + State.ShowCategories,
        QStringLiteral("SortFields=") + State.SortFields,
        QStringLiteral("Fields=") + State.Fields,
        QStringLiteral("InGroups=%1").arg(State.InGroups),
    };
    lines += State.FilterLines;
    return lines;
}

QString ViewTemplateFieldsText(std::vector<TViewTemplateColumn> Columns)
{
    // Columns with the same Index keep the order they were passed in. Columns is the function's
    // own copy, so sorting leaves the caller's order alone.
    std::stable_sort(
        Columns.begin(), Columns.end(),
        [](const TViewTemplateColumn &A, const TViewTemplateColumn &B) { return A.Index < B.Index; });
    QStringList pairs;
    for (const TViewTemplateColumn &c : Columns) {
        const int width = std::abs(c.Width);
        // The sign carries the visibility: a width of 80 is written as 80 when shown and -80 when
        // hidden. A shown width of 0 becomes 1, because 0 has no sign to tell the two apart.
        pairs << QStringLiteral("%1=%2").arg(c.Field).arg(c.Visible ? std::max(width, 1) : -width);
    }
    return pairs.join(u',');
}

bool ViewIsCustomizedRule(const TCustomizedViewState &State)
{
    // A loaded template counts as customized even if it hides nothing; an id of -1 does not count
    // by itself.
    return State.Filtered || State.HideCompleted || State.Categories || State.PrivateHidden ||
           State.TemplateID >= 1;
}

int CustomizedTemplateID(bool Customized, int TemplateID)
{
    if (!Customized)
        return 0;
    // Only 0 is replaced: a template's id survives further changes to the view, and -1 stays -1.
    return TemplateID == 0 ? -1 : TemplateID;
}

bool CustomizedBarVisible(bool VisibleNow, bool KeepVisible, bool HiddenByUser, bool Pinned, bool Customized)
{
    // Has to come before the HiddenByUser test, which would otherwise close a bar that is to stay
    // open.
    if (VisibleNow && KeepVisible)
        return true;
    if (HiddenByUser)
        return false;
    return Pinned || Customized;
}

// A view that is customized by its TemplateID alone yields no links, so its label is the bare
// title.
std::vector<TCustomizedLink> CustomizedLinks(const TCustomizedViewState &State)
{
    std::vector<TCustomizedLink> links;
    if (State.Filtered)
        links.push_back({QStringLiteral("filtered"), 2010});
    if (State.Categories)
        links.push_back({QStringLiteral("categories"), 2005});
    if (State.PrivateHidden)
        links.push_back({QStringLiteral("private"), 2006});
    if (State.HideCompleted)
        links.push_back({QStringLiteral("completed"), 2007});
    return links;
}

QString CustomizedLabelHtml(const QString &Title, const std::vector<std::pair<QString, QString>> &Links)
{
    QString list;
    // Names and texts are escaped before they go between the tags, since escaping the finished
    // string would turn the tags into text. Both go into one arg call, so a "%2" inside a name is
    // not replaced.
    for (const auto &[name, text] : Links)
        list += QStringLiteral(", <a href=\"%1\">%2</a>").arg(name.toHtmlEscaped(), text.toHtmlEscaped());
    const QString title = Title.toHtmlEscaped();
    if (list.isEmpty())
        return title;
    // The list without its leading comma: one blank stays after the colon.
    return title + QStringLiteral(":") + list.mid(1);
}

QString CustomizedMenuEntry(const QString &Link)
{
    if (Link == QLatin1String("categories"))
        return QStringLiteral("CustomizedClearMI");
    if (Link == QLatin1String("private"))
        return QStringLiteral("CustomizedShowMI");
    if (Link == QLatin1String("completed"))
        return QStringLiteral("CustomizedShowComplMI");
    if (Link == QLatin1String("filtered"))
        return QStringLiteral("CustomizedClearFilterMI");
    return QString();
}

TViewTemplateEntries ViewTemplateEntries(const QString &DefaultText, const QString &ManageText,
                                         const std::vector<std::pair<int, QString>> &Templates,
                                         int TemplateID)
{
    TViewTemplateEntries r;
    r.Entries.push_back({DefaultText, 0});
    for (const auto &[id, name] : Templates) {
        // The size before the append is the index this entry gets, 1 for the first template. An id
        // that is not in the list, such as -1, leaves the default view selected.
        if (id == TemplateID)
            r.Selected = int(r.Entries.size());
        r.Entries.push_back({name, id});
    }
    if (!Templates.empty())
        r.Entries.push_back({ManageText, ViewTemplatesManageEntry});
    return r;
}

TViewTemplateChoice ViewTemplateChoiceOf(int Index, int Data)
{
    if (Index < 0)
        return TViewTemplateChoice::None;
    // Recognised by its data, as its index depends on the number of templates; it must be tested
    // before the index decides.
    if (Data == ViewTemplatesManageEntry)
        return TViewTemplateChoice::Manage;
    return Index == 0 ? TViewTemplateChoice::Default : TViewTemplateChoice::Load;
}

} // namespace CalendarView
