#include "modules/contacts/dialogs/radio_choice_dialog.h"

bool AskRadioChoice(const QString &Caption, const QString &Text, const QString &Options, int &Choice,
                    bool ShowApplyToAll)
{
    Q_UNUSED(Caption);
    Q_UNUSED(Text);
    Q_UNUSED(Options);
    Q_UNUSED(Choice);
    Q_UNUSED(ShowApplyToAll);
    return false;
}
