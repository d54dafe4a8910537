#pragma once

// Live spelling over the HTML editor (TWebBrowser). The editor answers asynchronously, so the words
// are read from the display lines its mirror holds, and the marks are laid, and the words' boxes
// measured, in one call each time the editor asks for them again: after every edit, scroll or
// resize, a new document or a change of mode. Only lines whose text changed are checked again.
// TREHunSpell makes one when it is attached to a TWebBrowser and forwards to it. UI thread only.

#include "ui/richtext/spelling/live/live_spell.h"
#include "ui/richtext/spelling/live/spell_adapter.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>

class TWebBrowser;

class THtmlLiveSpell : public TLiveSpellAdapter
{
public:
    // Takes over the browser's OnSpellRepaint and chains its OnDisplayChanged (so the owner sets
    // its own handler before attaching); both are given back when this object goes.
    THtmlLiveSpell(TREHunSpell &AOwner, TWebBrowser *ABrowser);
    ~THtmlLiveSpell() override;

    // A viewed message (browse mode) cannot be edited.
    bool ReadOnly() const override;
    // Checks the shown lines and lays the marks; ARecheck first forgets what the lines held.
    void Refresh(bool ARecheck) override;

    // A misspelt word of the lines last checked, the one being typed included.
    struct TFound
    {
        int Start = 0;
        int End = 0;
        QString Word;
        bool Typed = false; // at the caret: not marked until the caret or the focus leaves it
        QRect Box;          // in view coordinates, once measured
    };
    const QList<TFound> &Found() const { return m_found; }
    bool MisspellingAt(int APosition, int &AStart, int &AEnd, QString &AWord) const override;
    // A context-menu request at a view point, or with AKeyboard at the caret: raises the owner's
    // OnWordPopup on a misspelt word there; false when there is none.
    bool ContextMenu(QPoint AViewPos, bool AKeyboard) override;
    // The dialog check over the editor's lines (edit mode only).
    bool CheckSpelling() override;
    void EditorDestroyed() override;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    struct TLine
    {
        QString Text;
        QList<TMisspelling> Ranges;
        int TypedStart = -1, TypedEnd = -1; // the word being typed, skipped
        bool Dirty = true;
    };
    TWebBrowser *browser() const;
    bool hasFocus() const;
    void watchProxy();
    // ALeft: the focus left, so the word being typed is judged too.
    void relay(bool ALeft = false);
    void checkLine(TLine &ALine, const QString &AText, int AStart, int ACaret);
    void popup(const TFound &AWord);

    TREHunSpell &m_owner;
    QPointer<QWidget> m_browser;
    QPointer<QWidget> m_proxy;
    std::function<void()> m_ownersDisplayChanged;
    QList<TLine> m_lines;
    QList<TFound> m_found;
    int m_typedCaret = -1;
    int m_request = 0;
    bool m_laid = false;
};
