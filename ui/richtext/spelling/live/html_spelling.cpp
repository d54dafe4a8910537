/*
 * Binds TREHunSpell to a web browser or a single-line edit and carries out live spelling for the
 * browser. Repaint requests, focus loss and refreshes lead to relay, which reads the shown lines,
 * has checkLine examine new or changed ones and rebuilds the list of found words. The ranges go to
 * the browser in the order of that list, and its later answer fills in the boxes by index.
 * MisspellingAt and ContextMenu search only that list, so they know just the lines of the last
 * pass. CheckSpelling ignores it and walks the whole text.
 */
#include "ui/richtext/spelling/live/html_spelling.h"

#include "ui/richtext/html/web_browser.h"
#include "ui/richtext/spelling/live/dialog_check.h"
#include "ui/richtext/spelling/live/line_edit_spelling.h"
#include "ui/richtext/spelling/parsing_engine.h"
#include "ui/richtext/spelling/spell.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLineEdit>

namespace {

// A paint of the old editor examined lines for at most this long; the lines past it wait for the
// next edit or scroll.
constexpr qint64 MaxCheckMs = 2000;
// Enough for every line a screen can show.
constexpr int MaxShownLines = 400;

} // namespace

// Returns false for a control of another kind, before any member has changed.
bool TREHunSpell::attachHtml(QWidget *AControl)
{
    auto *browser = dynamic_cast<TWebBrowser *>(AControl);
    auto *lineEdit = qobject_cast<QLineEdit *>(AControl);
    if (!browser && !lineEdit)
        return false;
    Engine();
    m_control = AControl;
    // EditorDestroyed comes before the reset: it clears the adapter's pointer, so the adapter's
    // destructor does not call into a widget that is already being torn down.
    m_connections << connect(m_control, &QObject::destroyed, this, [this] {
        if (m_html)
            m_html->EditorDestroyed();
        m_html.reset();
        m_control = nullptr;
        m_active = false;
    });
    m_connections << connect(Checker(), &TSpell::SpellDictChanged, this, &TREHunSpell::RecheckAll);
    if (browser)
        m_html = std::make_unique<THtmlLiveSpell>(*this, browser);
    else
        m_html = std::make_unique<TLineEditLiveSpell>(*this, lineEdit);
    updateActive();
    return true;
}

// Null when nothing is attached or when the adapter serves a line edit.
THtmlLiveSpell *TREHunSpell::HtmlSpelling() const
{
    return dynamic_cast<THtmlLiveSpell *>(m_html.get());
}

THtmlLiveSpell::THtmlLiveSpell(TREHunSpell &AOwner, TWebBrowser *ABrowser)
    : m_owner(AOwner), m_browser(ABrowser)
{
    m_ownersDisplayChanged = ABrowser->OnDisplayChanged;
    // The destructor takes back the two hooks but cannot withdraw the idle callback or a pending
    // answer with boxes, so the callbacks test this guarded pointer before they touch the object.
    QPointer<THtmlLiveSpell> self(this);
    ABrowser->OnSpellRepaint = [self] {
        if (self)
            self->relay();
    };
    ABrowser->OnDisplayChanged = [self, owners = m_ownersDisplayChanged] {
        if (owners)
            owners();
        // The caret left the word being typed: it is judged now.
        if (self && self->m_typedCaret >= 0 && self->browser() &&
            (!self->hasFocus() || self->browser()->SelStart() != self->m_typedCaret))
            self->relay();
    };
    ABrowser->installEventFilter(this);
    ABrowser->SetLineMirror(true);
    watchProxy();
    // The mirror holds no lines yet: the browser asks again once it has them.
    ABrowser->WhenIdle([self] {
        if (self)
            self->relay();
    });
}

THtmlLiveSpell::~THtmlLiveSpell()
{
    TWebBrowser *b = browser();
    if (!b)
        return;
    b->removeEventFilter(this);
    if (m_proxy)
        m_proxy->removeEventFilter(this);
    // Both hooks go before the marks are cleared, so nothing the last two calls set off can reach
    // relay. The guarded pointer would not stop it, as it is still set while this destructor runs.
    b->OnSpellRepaint = nullptr;
    b->OnDisplayChanged = m_ownersDisplayChanged;
    b->SetSpellingMarks({});
    b->SetLineMirror(false);
}

void THtmlLiveSpell::EditorDestroyed()
{
    m_browser = nullptr;
    m_proxy = nullptr;
}

TWebBrowser *THtmlLiveSpell::browser() const
{
    return static_cast<TWebBrowser *>(m_browser.data());
}

bool THtmlLiveSpell::ReadOnly() const
{
    return !browser() || browser()->BrowseMode();
}

bool THtmlLiveSpell::hasFocus() const
{
    const QWidget *f = QApplication::focusWidget();
    // The focus may sit on the document's own window inside the browser, so descendants count too.
    return f && browser() && (f == browser() || browser()->isAncestorOf(f));
}

// The document's window is made with the first document and again after the renderer restarted.
void THtmlLiveSpell::watchProxy()
{
    QWidget *current = browser() ? browser()->DocumentWidget() : nullptr;
    if (current == m_proxy)
        return;
    // A window that has already been deleted reads as null here and needs no removal.
    if (m_proxy)
        m_proxy->removeEventFilter(this);
    m_proxy = current;
    if (m_proxy)
        m_proxy->installEventFilter(this);
}

void THtmlLiveSpell::Refresh(bool ARecheck)
{
    // Fresh entries start dirty, so relay checks them even where the text is the same, as after a
    // dictionary change.
    if (ARecheck)
        m_lines.clear();
    relay();
}

// Ranges are kept relative to the line, so a line that only moves in the document needs no new
// check. With "teh wrld" at AStart 100, both words misspelt and the caret at 108, the range 4 to 8
// ends at 100 + 8 and becomes the typed word, while 0 to 3 goes into Ranges. A caret inside a word
// does not spare it.
void THtmlLiveSpell::checkLine(TLine &ALine, const QString &AText, int AStart, int ACaret)
{
    ALine.Text = AText;
    ALine.Ranges.clear();
    ALine.TypedStart = ALine.TypedEnd = -1;
    for (const TMisspelling &word : m_owner.misspeltWords(AText)) {
        if (ACaret >= 0 && AStart + word.End == ACaret) {
            ALine.TypedStart = word.Start;
            ALine.TypedEnd = word.End;
            continue;
        }
        ALine.Ranges << word;
    }
    // A line holding the word being typed is checked again once the caret leaves the word.
    ALine.Dirty = ALine.TypedStart >= 0;
}

void THtmlLiveSpell::relay(bool ALeft)
{
    TWebBrowser *b = browser();
    if (!b)
        return;
    watchProxy();
    const bool active = m_owner.m_liveSpelling && (m_owner.m_checkReadOnly || !ReadOnly());
    if (active != m_owner.m_active) {
        m_owner.updateActive(); // which refreshes
        return;
    }
    // The new number makes answers to earlier requests void. Otherwise their boxes would land on
    // whatever words now hold the same indexes.
    ++m_request;
    m_found.clear();
    m_typedCaret = -1;
    if (!active) {
        m_lines.clear();
        if (m_laid)
            b->SetSpellingMarks({});
        m_laid = false;
        return;
    }
    if (b->Busy())
        return; // the new document asks once it is there
    // With -1 no word is spared, so a word held back earlier gets its mark in this pass.
    const int caret = !ALeft && hasFocus() ? b->SelStart() : -1;
    const int count = b->GetLineCount();
    const int first = qBound(0, b->GetFirstVisibleLine(), count);
    // The list never shrinks here. Entries go by line number, so after a line is inserted the text
    // comparison below finds the shifted lines and checks them again.
    while (m_lines.size() < count)
        m_lines.append(TLine());
    QList<TWebBrowser::TSpellingRange> ranges;
    QElapsedTimer clock;
    clock.start();
    // With 50 as the first line, 50 to 449 are visited at most. The clock is read between lines,
    // so one slow line can run past the limit.
    for (int i = first; i < count && i < first + MaxShownLines && clock.elapsed() <= MaxCheckMs; ++i) {
        const QString text = b->GetLine(i);
        const int start = b->LineIndex(i);
        TLine &line = m_lines[i];
        if (line.Dirty || line.Text != text)
            checkLine(line, text, start, caret);
        // Each word is added to both lists together, which keeps their indexes equal for the
        // boxes. A range 4 to 8 in a line starting at 100 becomes 104 to 108.
        for (const TMisspelling &r : std::as_const(line.Ranges)) {
            m_found << TFound{start + r.Start, start + r.End, text.mid(r.Start, r.End - r.Start), false, {}};
            ranges << TWebBrowser::TSpellingRange{start + r.Start, start + r.End, true};
        }
        // A line with a typed word stays dirty and was therefore checked again just now, so the
        // typed word belongs to the present caret. It is sent with false: measured for the menu,
        // but not underlined.
        if (line.TypedStart >= 0) {
            m_typedCaret = caret;
            m_found << TFound{start + line.TypedStart,
                              start + line.TypedEnd,
                              text.mid(line.TypedStart, line.TypedEnd - line.TypedStart),
                              true,
                              {}};
            ranges << TWebBrowser::TSpellingRange{start + line.TypedStart, start + line.TypedEnd, false};
        }
    }
    m_laid = true;
    QPointer<THtmlLiveSpell> self(this);
    const int request = m_request;
    b->SetSpellingMarks(ranges, [self, request](const QList<QRect> &ABoxes) {
        if (!self || request != self->m_request)
            return; // a later check replaced these words
        for (int i = 0; i < ABoxes.size() && i < self->m_found.size(); ++i)
            self->m_found[i].Box = ABoxes.at(i);
    });
}

bool THtmlLiveSpell::MisspellingAt(int APosition, int &AStart, int &AEnd, QString &AWord) const
{
    if (!m_owner.Active())
        return false;
    for (const TFound &f : m_found) {
        // The end counts as a hit, so a caret right behind the last letter still finds the word.
        // The output arguments stay untouched when nothing matches.
        if (APosition >= f.Start && APosition <= f.End) {
            AStart = f.Start;
            AEnd = f.End;
            AWord = f.Word;
            return true;
        }
    }
    return false;
}

bool THtmlLiveSpell::ContextMenu(QPoint AViewPos, bool AKeyboard)
{
    TWebBrowser *b = browser();
    if (!m_owner.Active() || !b)
        return false;
    for (const TFound &f : std::as_const(m_found)) {
        // A box not yet measured is skipped, because growing an empty rectangle by a pixel would
        // make it hit the view's top left corner.
        const bool hit = AKeyboard ? b->SelStart() >= f.Start && b->SelStart() <= f.End
                                   : !f.Box.isEmpty() && f.Box.adjusted(-1, -1, 1, 1).contains(AViewPos);
        if (hit) {
            popup(TFound(f)); // the menu's own events may check the lines again
            return true;
        }
    }
    return false;
}

void THtmlLiveSpell::popup(const TFound &AWord)
{
    TWebBrowser *b = browser();
    const QPoint at = b->mapToGlobal(QPoint(AWord.Box.left(), AWord.Box.bottom()));
    // The answer replaces the range and the caret goes behind it: a five-letter answer at 104
    // leaves the caret at 109.
    RunWordPopup(m_owner, b, at, AWord.Word,
                 [b, start = AWord.Start, end = AWord.End](const QString &AAnswer) {
                     b->SetSel(start, end);
                     b->SetSelText(AAnswer);
                     b->SetSelStart(start + int(AAnswer.size()));
                 });
}

bool THtmlLiveSpell::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == m_proxy && AEvent->type() == QEvent::FocusOut) {
        // The word at the caret gets its mark once the user leaves the editor.
        if (m_typedCaret >= 0)
            relay(true);
    } else if ((AWatched == m_proxy || AWatched == m_browser) && AEvent->type() == QEvent::ContextMenu) {
        auto *menu = static_cast<QContextMenuEvent *>(AEvent);
        // Boxes are in the browser's coordinates, so a position reported by the document's window
        // is mapped first.
        const QPoint pos = AWatched == m_browser ? menu->pos() : m_proxy->mapTo(browser(), menu->pos());
        if (ContextMenu(pos, menu->reason() == QContextMenuEvent::Keyboard)) {
            // Qt stops handing a context-menu event on to the parent widget only when it is both
            // handled and accepted. With no misspelt word there, the event takes its normal
            // course.
            menu->accept();
            return true;
        }
    }
    return QObject::eventFilter(AWatched, AEvent);
}

bool THtmlLiveSpell::CheckSpelling()
{
    // Reset before the early return, so a check with nothing to do does not keep an earlier
    // cancellation.
    m_owner.Cancelled = false;
    TWebBrowser *b = browser();
    // Nothing to walk: no document yet, a viewed message (nothing there can change) or no lines.
    if (!b || b->Busy() || b->BrowseMode() || b->GetLineCount() == 0)
        return true;
    // Takes all lines with their start positions, without the line and time limits of the live
    // check.
    QList<TCheckLine> lines;
    for (int i = 0; i < b->GetLineCount(); ++i)
        lines << TCheckLine{b->LineIndex(i), b->GetLine(i)};
    TCheckTarget target;
    target.Select = [b](int AStart, int AEnd) {
        b->SetSel(AStart, AEnd);
        b->CenterSelection();
    };
    target.Replace = [b](int AStart, int AEnd, const QString &AText) {
        b->SetSel(AStart, AEnd);
        b->SetSelText(AText);
    };
    return RunDialogCheck(m_owner, b->window(), lines, target);
}
