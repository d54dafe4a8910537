#include "modules/notes/notes_form.h"

void TNotesForm::BuildTagButtons()
{
}
void TNotesForm::UpdatePathBar()
{
}
void TNotesForm::LayoutTabButtons()
{
}
void TNotesForm::UpdateNavButtons()
{
}
void TNotesForm::UpdateFindLabel()
{
}
void TNotesForm::UpdateStatusCounts()
{
}
void TNotesForm::ShowWordCounts(int Words, int SelectedWords)
{
    Q_UNUSED(Words);
    Q_UNUSED(SelectedWords);
}
void TNotesForm::UpdateCustomizedPnl()
{
}
void TNotesForm::setupHeader()
{
}
void TNotesForm::headerLanguageChanged()
{
}
void TNotesForm::removeStatusPanels()
{
}
