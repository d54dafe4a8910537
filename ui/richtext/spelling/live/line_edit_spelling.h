#pragma once

// Live spelling of a single-line edit. A line edit has no document to lay formats on, so the red
// wavy lines are painted by a see-through child laid over it; the words' places come from the
// caret's rectangle and the font's advances (the text of one line is laid out in one run). The
// check runs when the text changes, when the caret leaves the word being typed and when the focus
// leaves the edit. Password edits are never checked. UI thread only.

#include "ui/richtext/spelling/live/live_spell.h"
#include "ui/richtext/spelling/live/spell_adapter.h"

#include <QList>
#include <QPointer>
#include <QRect>

class QLineEdit;
class QPainter;

class TLineEditLiveSpell : public TLiveSpellAdapter
{
public:
    TLineEditLiveSpell(TREHunSpell &AOwner, QLineEdit *AEdit);
    ~TLineEditLiveSpell() override;

    bool ReadOnly() const override;
    void Refresh(bool ARecheck) override;
    bool MisspellingAt(int APosition, int &AStart, int &AEnd, QString &AWord) const override;
    bool ContextMenu(QPoint APos, bool AKeyboard) override;
    bool CheckSpelling() override;
    void EditorDestroyed() override;

    // The words marked now; the word being typed is not among them.
    QList<TMisspelling> Marks() const { return m_ranges; }
    // Where a range of the text lies in the edit.
    QRect WordBox(int AStart, int AEnd) const;
    // Paints the marks (the overlay calls it).
    void PaintMarks(QPainter &APainter) const;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    // ALeft: the focus left, so the word being typed is judged too.
    void check(bool ALeft = false);
    void popup(int AStart, int AEnd);

    TREHunSpell &m_owner;
    QPointer<QLineEdit> m_edit;
    QPointer<QWidget> m_overlay;
    QString m_checkedText;
    QList<TMisspelling> m_ranges;
    TMisspelling m_typed{-1, -1};
    int m_typedCaret = -1;
    QList<QMetaObject::Connection> m_connections;
};
