// The to-do editor's location box: the history, place suggestions while typing, the history
// editor and the map button, all done by the location box the event editor shares.

#include "modules/todos/editor/todo_dialog.h"

#include "modules/calendar/editor/editor_parts.h"
#include "modules/calendar/editor/location_box.h"

#include "app/core/language.h"
#include "items/modules/todo.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace {

constexpr int locationTxtLabel = 1974, locationTxtHint = 1938;

} // namespace

void TToDoDialog::createLocation(QVBoxLayout *Column)
{
    QWidget *parent = Column->parentWidget();
    // A long history entry must not widen the column.
    LocationCB = EditorParts::LocationCombo(parent);
    LocationLbl = EditorParts::BuddyLabel(parent, "LocationLbl", LocationCB);
    LocationBtn = EditorParts::MapButton(parent);
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(LocationLbl);
    row->addWidget(LocationCB, 1);
    row->addWidget(LocationBtn);
    Column->addLayout(row);

    TLocationBox::CreateTimers(this, LocationTimer, LocBugTimer);

    FLocationBox = new TLocationBox(this, LocationCB, LocationBtn, LocationTimer, LocBugTimer);
    FLocationBox->Database = [this] { return FDB.get(); };
    FLocationBox->OnTyped = [this] { LocationCBChange(); };
    FLocationBox->OnListEdited = [this] { FLocationChanged = true; };
}

void TToDoDialog::locationLanguageChanged()
{
    LocationLbl->setText(LangText(locationTxtLabel));
    LocationCB->setToolTip(LangText(locationTxtHint));
    LocationCB->lineEdit()->setPlaceholderText(LangText(locationTxtHint));
    FLocationBox->LanguageChanged();
}

bool TToDoDialog::LocationSuggesting() const
{
    return FLocationBox && FLocationBox->Suggesting();
}

void TToDoDialog::loadLocation()
{
    if (!FToDo || !FDB)
        return;
    if (FPlacesSessionID.isEmpty())
        FPlacesSessionID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        const QSignalBlocker blocker(LocationCB);
        LocationCB->clear();
        LocationCB->addItems(TLocationBox::LoadHistory(*FDB));
        LocationCB->setEditText(FToDo->Location());
    }
    FLocationBox->Session = FPlacesSessionID;
    FLocationBox->Load();
    FLocationChanged = false;
}

void TToDoDialog::LocationCBChange()
{
    // Typed by the user (the box goes on with the suggestions): the window notes the change.
    ToDoChange();
    FLocationChanged = true;
}

void TToDoDialog::LocationSuggestionsReceived(const QString &Query, const QString &Result)
{
    FLocationBox->SuggestionsReceived(Query, Result);
}

void TToDoDialog::storeLocationHistory()
{
    if (FDB)
        FLocationBox->StoreHistory(*FDB, FLocationChanged);
    FLocationChanged = false;
}
