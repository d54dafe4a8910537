#pragma once

// What the find and replace dialog decides without widgets: which buttons a find text allows,
// which parts each tab shows, how the selected-page scope narrows the options, what each button
// asks of the owner's handler, the find history and the stored settings. TFindDialog
// (find_dialog.h) wires these to its controls.

#include <QString>
#include <QStringList>

#include <Qt>

// Where the owner searches: all notes, the notes shown, the selected notes, the selected page.
enum TFindScope { fscAll = 0, fscDisplayed = 1, fscSelected = 2, fscSelLeaf = 3 };

// Where in a note: titles and text, text only, titles only.
enum TFindOption { fopTitlesAndText = 0, fopTextOnly = 1, fopTitlesOnly = 2 };

// What the last button asked (the dialog's FAction).
enum TFindAction : quint8 { faFind = 0, faReplace = 1, faReplaceAll = 2 };

// The control that started a request: one of the four buttons, or the dialog itself (F3).
enum class TFindSender { FindBtn, FindPrevBtn, ReplaceBtn, ReplaceAllBtn, Dialog };

struct TFindButtons
{
    bool Find = false;
    bool FindPrev = false;
    bool Replace = false;
    bool ReplaceAll = false;
};
// All four action buttons need something to find.
TFindButtons FindButtonsFor(const QString &FindText);

struct TFindTabParts
{
    bool ReplaceParts = false; // the replace label and box, Replace and Replace all
    bool FindPrev = false;
};
// Tab 0 finds, tab 1 replaces.
TFindTabParts FindTabPartsFor(int Tab);

struct TFindOptionRule
{
    bool Option0Enabled = true;
    bool Option2Enabled = true;
    int Option = fopTitlesAndText;
};
// A page has text only: with the selected-page scope only the text option can be chosen. Leaving
// that scope enables the others again and keeps the choice.
TFindOptionRule FindOptionRuleFor(int Scope, int Option);

struct TFindRequest
{
    quint8 Action = faFind;
    bool Forward = true;
};
TFindRequest FindRequestFor(TFindSender Sender);

// F3 repeats a forward find while there is something to find.
bool F3Finds(int Key, Qt::KeyboardModifiers Modifiers, const QString &FindText);

// Puts a non-empty Text at the top of History, moving it there when it is already listed; the
// list has no length limit. False (History unchanged) for an empty text.
bool AddFindHistory(QStringList &History, const QString &Text);

// The stored [Notes] values read back into a scope and an option button; values the dialog does
// not know choose the first button.
int FindScopeFromSetting(int FindScope);
int FindOptionFromSetting(int FindOptions);
