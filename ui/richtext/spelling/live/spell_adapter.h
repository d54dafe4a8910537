#pragma once

// Live spelling of an editor that is no text edit (so no highlighter can mark it): the HTML editor
// and the line edit. TREHunSpell makes one when attached to such an editor and forwards to it.

#include <QObject>
#include <QPoint>
#include <QString>

class TLiveSpellAdapter : public QObject
{
public:
    virtual bool ReadOnly() const = 0;
    // Checks the text and lays the marks again; ARecheck first forgets earlier verdicts.
    virtual void Refresh(bool ARecheck) = 0;
    virtual bool MisspellingAt(int APosition, int &AStart, int &AEnd, QString &AWord) const = 0;
    // A context-menu request at a point of the control, or with AKeyboard at the caret: raises the
    // owner's OnWordPopup on a misspelt word there; false when there is none.
    virtual bool ContextMenu(QPoint APos, bool AKeyboard) = 0;
    // The dialog check over the editor's text.
    virtual bool CheckSpelling() = 0;
};
