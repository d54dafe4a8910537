#pragma once

// What a window hands the rule editor, read back as text: each condition as "field check text",
// a single move action as "move to <folder>, <rule name>", and the rule's flags and run folder.

#include "mail/model/mail_rules.h"
#include "modules/mail/mail_module_hooks.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace mailviewtest {

struct TShownRule
{
    QStringList Conditions;
    bool Outgoing = false;
    bool ApplyAll = false;
    qint32 RunFolder = 0;
};

// The program's rule editor stands in as a recorder of the last rule shown into Shown; the test
// empties the hook again.
inline void recordRuleEditor(TShownRule &Shown)
{
    MailModuleHooks().ShowMailRuleEditor = [&Shown](TMailRule *Rule, std::unique_ptr<TMailRuleList> Rules,
                                                    qint32 RunFolder) {
        EXPECT_GE(Rules->IndexOfRule(Rule->idRule()), 0);
        Shown = {};
        for (int i = 0; i < Rule->ConditionsCount(); ++i) {
            const TMailRuleCondition *c = Rule->GetCondition(i);
            Shown.Conditions << QStringLiteral("%1 %2 %3").arg(c->Field).arg(c->Check).arg(c->Text);
        }
        if (Rule->ActionsCount() == 1)
            Shown.Conditions
                << QStringLiteral("move to %1, %2").arg(Rule->GetAction(0)->idFolder).arg(Rule->Name());
        Shown.Outgoing = Rule->ApplyToOutMessages();
        Shown.ApplyAll = Rule->ApplyAll();
        Shown.RunFolder = RunFolder;
    };
}

} // namespace mailviewtest
