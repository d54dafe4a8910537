/*
 * Reads and writes the templates that a module window offers as its saved views. Filling the combo
 * and storing a view share the caller's template list: whichever runs first makes it, and both
 * load the wanted kind anew before using it. A name that was asked for can go straight to storing,
 * and the id returned there, given to the next filling, selects the stored view.
 */
#include "modules/calendar/editor/saved_view_list.h"

#include "app/core/language.h"
#include "db/database.h"
#include "modules/calendar/core/view_templates.h"
#include "ui/common/input_text_dialog.h"

#include <QComboBox>

namespace {

constexpr int savedViewTxtSave = 1303;     // "Save as template"
constexpr int savedViewTxtViewName = 6601; // "Name:"

} // namespace

bool FillSavedViewList(QComboBox *Combo, TDB *DB, std::shared_ptr<TTemplateList> &Templates,
                       TTemplateType Kind, const QString &DefaultText, const QString &ManageText,
                       int TemplateID)
{
    std::vector<std::pair<int, QString>> views;
    if (DB && DB->Connected()) {
        if (!Templates)
            Templates = std::make_shared<TTemplateList>(DB);
        Templates->Load(Kind);
        for (int i = 0; i < Templates->Count(); ++i)
            views.emplace_back(Templates->Get(i)->idTemplate(), Templates->Get(i)->Name());
    }
    const CalendarView::TViewTemplateEntries entries =
        CalendarView::ViewTemplateEntries(DefaultText, ManageText, views, TemplateID);
    Combo->setUpdatesEnabled(false);
    Combo->clear();
    for (const CalendarView::TViewTemplateEntry &e : entries.Entries)
        Combo->addItem(e.Text, e.Data);
    Combo->setCurrentIndex(entries.Selected);
    Combo->setUpdatesEnabled(true);
    return !views.empty();
}

int StoreSavedView(TDB &DB, std::shared_ptr<TTemplateList> &Templates, TTemplateType Kind,
                   const QString &Name, const QStringList &Text)
{
    if (!Templates)
        Templates = std::make_shared<TTemplateList>(&DB);
    Templates->Load(Kind);
    // Asked before FindTemplate, which with true yields a template even for an unknown name and
    // would hide that it is new.
    const bool isNew = Templates->IndexOfTemplate(Name) < 0;
    TTemplate *saved = Templates->FindTemplate(Name, true);
    saved->SetTemplateType(Kind);
    // With the new view counted, a third one gets index 2; a replaced view keeps its place.
    if (isNew)
        saved->SetIndex(Templates->Count() - 1);
    saved->SetText(Text);
    saved->Store(false);
    return saved->idTemplate();
}

bool AskSavedViewName(QWidget *Owner, const std::function<bool(QString &Name)> &Hook, QString &Name)
{
    const bool named = Hook ? Hook(Name)
                            : AskText(Owner, LangText(savedViewTxtSave), LangText(savedViewTxtViewName), Name, true);
    // Trimmed whichever way the name came, so one of spaces alone is refused like a cancel.
    Name = Name.trimmed();
    return named && !Name.isEmpty();
}
