#include "modules/calendar/editor/task_dialog.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "items/modules/event.h"
#include "ui/common/attachments_strip.h"

#include <QCheckBox>
#include <QPushButton>

// The read-only switch, the privacy combo, the more-options area with the templates panel, the
// online-meeting controls, to-do mode, delete, save-and-new and cancel.

namespace {

QString optionsPlain(const QString &Caption)
{
    return QString(Caption).remove(u'&');
}

} // namespace

void TTaskDialog::createOptions()
{
}

void TTaskDialog::optionsLanguageChanged()
{
}

void TTaskDialog::loadOptions()
{
}

void TTaskDialog::UpdateMoreOptionsButton()
{
    const bool expanded = Settings::Tasks.MoreExpanded;
    const QString caption = LangTextPart(1967, expanded ? 1 : 0);
    MoreOptBtn->setToolTip(optionsPlain(caption));
    MoreOptBtn->setAccessibleName(optionsPlain(caption));
    MoreOptBtn->setText(caption + (expanded ? QStringLiteral(" -") : QStringLiteral(" +")));
    MoreFieldsPan->setVisible(expanded);
}

void TTaskDialog::MoreOptBtnClick()
{
    Settings::Tasks.MoreExpanded = !Settings::Tasks.MoreExpanded;
    UpdateMoreOptionsButton();
}

void TTaskDialog::ReadOnlyCBClick()
{
    // A series member shows the head's attachments, which the whole series shares.
    if (FTask && FDatabase) {
        const bool readOnly = ReadOnlyCB->isChecked();
        if (FTask->IsStored() && FTask->idParent() != 0)
            AttachmFilesFrame1->Load(FDatabase, FTask->idParent(), readOnly, false);
        else
            AttachmFilesFrame1->Load(FTask, readOnly, false);
    }
    UpdateRepeatPanel();
}
