#include "modules/calendar/editor/task_dialog.h"

#include "modules/calendar/editor/location_box.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

// The location field: the history, place suggestions while typing, the history editor and the map,
// all done by the location box the to-do editor shares.

void TTaskDialog::createLocation()
{
    FLocationBox = new TLocationBox(this, LocationCB, LocationBtn, LocationTimer, LocBugTimer);
    FLocationBox->Database = [this] { return FDatabase; };
    FLocationBox->OnTyped = [this] {
        FModified = true;
        FLocationModified = true;
    };
    FLocationBox->OnListEdited = [this] { FLocationModified = true; };
}

bool TTaskDialog::LocationSuggesting() const
{
    return FLocationBox && FLocationBox->Suggesting();
}

void TTaskDialog::locationLanguageChanged()
{
    FLocationBox->LanguageChanged();
}

void TTaskDialog::loadLocation()
{
    // The load filled the history and the text already.
    FLocationBox->Session = FPlacesSession;
    FLocationBox->Load();
}

void TTaskDialog::LocationCBChange()
{
    FLocationBox->Changed();
}

void TTaskDialog::LocationTimerTimer()
{
    FLocationBox->Session = FPlacesSession;
    FLocationBox->TimerFired();
}

void TTaskDialog::LocationSuggestionsReceived(const QString &Query, const QString &Result)
{
    FLocationBox->SuggestionsReceived(Query, Result);
}

void TTaskDialog::LocationCBDropDown()
{
    FLocationBox->DropDown();
}

void TTaskDialog::LocationCBCloseUp()
{
    FLocationBox->CloseUp();
}

void TTaskDialog::LocBugTimerTimer()
{
    FLocationBox->BugTimerFired();
}

void TTaskDialog::LocationBtnClick()
{
    FLocationBox->MapClicked();
}
