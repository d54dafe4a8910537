/*
 * Stateless rules that turn a text, tab, scope, sender or stored number into the answer the dialog
 * applies to its controls.
 */
#include "ui/common/find_dialog_logic.h"

TFindButtons FindButtonsFor(const QString &FindText)
{
    const bool any = !FindText.isEmpty();
    return {any, any, any, any};
}

TFindTabParts FindTabPartsFor(int Tab)
{
    // Any index other than 1, even -1 for no tab, counts as finding.
    const bool replace = Tab == 1;
    return {replace, !replace};
}

TFindOptionRule FindOptionRuleFor(int Scope, int Option)
{
    if (Scope == fscSelLeaf)
        return {false, false, fopTextOnly};
    return {true, true, Option};
}

TFindRequest FindRequestFor(TFindSender Sender)
{
    static const struct
    {
        TFindSender Sender;
        TFindRequest Request;
    } table[] = {
        {TFindSender::FindBtn, {faFind, true}},       {TFindSender::FindPrevBtn, {faFind, false}},
        {TFindSender::ReplaceBtn, {faReplace, true}}, {TFindSender::ReplaceAllBtn, {faReplaceAll, true}},
        {TFindSender::Dialog, {faFind, true}},
    };
    for (const auto &row : table)
        if (row.Sender == Sender)
            return row.Request;
    return {};
}

bool F3Finds(int Key, Qt::KeyboardModifiers Modifiers, const QString &FindText)
{
    // The keypad flag is ignored, but Shift, Ctrl or Alt with F3 is refused.
    return Key == Qt::Key_F3 && (Modifiers & ~Qt::KeypadModifier) == Qt::NoModifier && !FindText.isEmpty();
}

bool AddFindHistory(QStringList &History, const QString &Text)
{
    if (Text.isEmpty())
        return false;
    // The comparison is case-sensitive, so Note and note stay separate entries.
    History.removeAll(Text);
    History.prepend(Text);
    return true;
}

int FindScopeFromSetting(int FindScope)
{
    // Stored 3 stays 3; 7 or -1 becomes fscAll, which keeps the result usable as an array index.
    return FindScope >= fscDisplayed && FindScope <= fscSelLeaf ? FindScope : fscAll;
}

int FindOptionFromSetting(int FindOptions)
{
    return FindOptions == fopTextOnly || FindOptions == fopTitlesOnly ? FindOptions : fopTitlesAndText;
}
