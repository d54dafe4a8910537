#pragma once

// The dialog check over an editor's lines of text, shared by every editor kind: it walks the words
// line by line, asks about each misspelt one with the spelling form and acts on the answer through
// the editor's own selection and replacement. Positions are the editor's character positions;
// the lines are taken as they were at the start, and what the check itself replaced is counted in.

#include <QList>
#include <QString>

#include <functional>

class QWidget;
class TREHunSpell;

struct TCheckLine
{
    int Position = 0; // of the line's first character
    QString Text;
};

struct TCheckTarget
{
    // Shows the word about to be asked about (the range Start..End).
    std::function<void(int AStart, int AEnd)> Select;
    // Puts AText in place of the range Start..End.
    std::function<void(int AStart, int AEnd, const QString &AText)> Replace;
};

// Runs the check for AOwner (its checker, engine, OnSpellAction and Cancelled); the form is a
// child of AFormOwner. False when the user cancelled.
bool RunDialogCheck(TREHunSpell &AOwner, QWidget *AFormOwner, const QList<TCheckLine> &ALines,
                    const TCheckTarget &ATarget);
