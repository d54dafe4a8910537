#pragma once

// The saved views of a module window (templates of one kind) as its customized-view bar offers
// them, shared by the calendar and the to-do window: the bar's list refilled, a view stored under
// a name, and the name asked. Templates is the window's own list, made on first use and kept.
// User-interface thread only.

#include "items/core/templates.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QWidget;
class TDB;

// Refills Combo: DefaultText first, then the views of Kind in their order with the one of
// TemplateID chosen, and ManageText last while there is any view. Without a connected database
// only the first entry shows. True when there is a saved view.
bool FillSavedViewList(QComboBox *Combo, TDB *DB, std::shared_ptr<TTemplateList> &Templates,
                       TTemplateType Kind, const QString &DefaultText, const QString &ManageText,
                       int TemplateID);

// Stores Text as the view Name of Kind; one of the same name is replaced, a new one goes last.
// The view's template id.
int StoreSavedView(TDB &DB, std::shared_ptr<TTemplateList> &Templates, TTemplateType Kind,
                   const QString &Name, const QStringList &Text);

// The name of a view to save, trimmed: through Hook when set (tests), else the program's text
// prompt. False when cancelled or blank.
bool AskSavedViewName(QWidget *Owner, const std::function<bool(QString &Name)> &Hook, QString &Name);
