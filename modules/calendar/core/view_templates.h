#pragma once

// The calendar window's saved views: what the text of a view template holds and how loading reads
// it, the customized-view bar's label, visibility, pin and entries. QtCore only.

#include <QString>
#include <QStringList>

#include <vector>

namespace CalendarView {

// The view a template carries. The filter lines are what is left of the text once the keys are
// read: the table's column filter lines.
struct TViewTemplateState
{
    bool HideCompleted = false;
    bool HidePrivate = false;
    QString ShowCategories; // comma text of category ids; empty: no category filter
    QString SortFields;
    QString Fields; // "id=width" pairs in column order, negative widths hidden
    int InGroups = 1;
    QStringList FilterLines;
    bool operator==(const TViewTemplateState &) const = default;
};

// Reads a template's text. Each key is taken from its first line (names without regard to letter
// case) and that line removed; "HideCategories" goes unread. A number that is none takes the
// key's default. The rest, without blank lines around it, are the filter lines.
TViewTemplateState ParseViewTemplate(const QStringList &Text);

// The text a saved view is stored as: the keys, then the filter lines (only while the filter row
// is on).
QStringList ViewTemplateText(const TViewTemplateState &State);

// One column of the table for the saved view's "Fields" key.
struct TViewTemplateColumn
{
    qint32 Field = 0;
    bool Visible = true;
    int Width = 0;
    int Index = 0; // position in the header
};
// The columns in header order; a shown column keeps a width of at least 1 (0 would hide it).
QString ViewTemplateFieldsText(std::vector<TViewTemplateColumn> Columns);

// What the bar reports.
struct TCustomizedViewState
{
    bool Filtered = false;   // the filter row holds a line
    bool Categories = false; // the category filter is not empty
    bool PrivateHidden = false;
    bool HideCompleted = false;
    int TemplateID = 0; // 0 default view, -1 customized without a template, else the loaded one
};

// The tag filter does not count.
bool ViewIsCustomizedRule(const TCustomizedViewState &State);
// The template id after a refill: 0 for the default view, -1 for a customized one that had none.
int CustomizedTemplateID(bool Customized, int TemplateID);

// The bar's visibility after a refill. A visible bar stays while the refill follows the template
// manager; a bar the user hid stays hidden; else pinned or customized shows it.
bool CustomizedBarVisible(bool VisibleNow, bool KeepVisible, bool HiddenByUser, bool Pinned, bool Customized);

// The label's links in their order: name (the link's address) and the text number shown.
struct TCustomizedLink
{
    QString Name;
    int Text = 0;
    bool operator==(const TCustomizedLink &) const = default;
};
std::vector<TCustomizedLink> CustomizedLinks(const TCustomizedViewState &State);
// The label: Title alone without links, else Title, ": " and the links joined by ", ". Texts
// are HTML-escaped.
QString CustomizedLabelHtml(const QString &Title, const std::vector<std::pair<QString, QString>> &Links);

// The undo entry of the bar's menu for a link ("" for an unknown link).
QString CustomizedMenuEntry(const QString &Link);

// The entries of the templates box: the default view first, the templates, the manager last
// when there is a template.
inline constexpr int ViewTemplatesManageEntry = -3;
struct TViewTemplateEntry
{
    QString Text;
    int Data = 0; // 0 the default view, a template's id, or ViewTemplatesManageEntry
    bool operator==(const TViewTemplateEntry &) const = default;
};
struct TViewTemplateEntries
{
    std::vector<TViewTemplateEntry> Entries;
    int Selected = 0;
};
TViewTemplateEntries ViewTemplateEntries(const QString &DefaultText, const QString &ManageText,
                                         const std::vector<std::pair<int, QString>> &Templates,
                                         int TemplateID);

// What a choice in the templates box does.
enum class TViewTemplateChoice { None, Default, Load, Manage };
TViewTemplateChoice ViewTemplateChoiceOf(int Index, int Data);

} // namespace CalendarView
