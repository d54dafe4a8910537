#pragma once

// Live spelling of an editor that is no text edit (so no highlighter can mark it): the HTML editor
// and the line edit. TREHunSpell makes one when attached to such an editor and forwards to it.

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QWidget;
class TREHunSpell;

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
    // The editor is being destroyed (the signal comes once its own class is gone, only its QObject
    // part is left): the adapter lets go of it without touching it.
    virtual void EditorDestroyed() = 0;
};

// The word pop-up of every editor kind: raises AOwner's OnWordPopup for AWord (lower-left corner
// AAt) and acts on the answer, checking everything again or handing the replacement to AReplace.
// The owner's handler, and the menu it shows, may close the editor or drop the checker with its
// adapter: each step runs only while what it needs is still there, so AReplace may touch AControl
// and values it captured, never the adapter.
void RunWordPopup(TREHunSpell &AOwner, QWidget *AControl, QPoint AAt, const QString &AWord,
                  const std::function<void(const QString &AReplacement)> &AReplace);
