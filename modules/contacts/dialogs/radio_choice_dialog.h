#pragma once

// A question with two or three exclusive answers (one per line of Options) and an optional
// apply-to-all box. Choice comes in as the preselected answer (0, 1 or 2) and goes out as the
// chosen one, plus 100 when the apply-to-all box was ticked. True on OK; Choice is left alone on
// cancel. Modal to the whole program. User-interface thread only.

#include <QString>

bool AskRadioChoice(const QString &Caption, const QString &Text, const QString &Options, int &Choice,
                    bool ShowApplyToAll);
