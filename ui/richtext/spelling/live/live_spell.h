#pragma once

// Live spelling for QTextEdit and QPlainTextEdit: a highlighter lays a red spell-check underline
// over every misspelt word of the blocks an edit changes, in the blocks' layouts only, so the
// document, its undo stack and its modified flag are never touched. Blocks without misspelt words
// that had none before are not touched at all. A right-click on a
// misspelt word raises OnWordPopup in place of the editor's own menu. The HTML editor
// (TWebBrowser in edit mode) is taken too: its marks are laid by THtmlLiveSpell (html_spelling.h).

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class QTextDocument;
class QTextBlock;
class TSpell;
class TMainParsingEngine;
class TSpellHighlighter;
class TQRVLSpellFrm;
class TStringParser;
class THtmlLiveSpell;
class TLiveSpellAdapter;

// A misspelt word of a block: 0-based offset of its first character and the offset just past it.
struct TMisspelling
{
    int Start = 0;
    int End = 0;
    bool operator==(const TMisspelling &) const = default;
};

class TREHunSpell : public QObject
{
    Q_OBJECT
public:
    explicit TREHunSpell(QObject *AParent = nullptr);
    ~TREHunSpell() override;

    // The editor to check (a QTextEdit, QPlainTextEdit, QLineEdit or TWebBrowser; anything else or
    // nullptr detaches). A TWebBrowser counts as read-only in browse mode.
    void AttachControl(QWidget *AControl);
    QWidget *Control() const { return m_control; }
    // The live spelling of an attached HTML editor; null for other editors.
    THtmlLiveSpell *HtmlSpelling() const;
    // The live spelling of an attached editor that is no text edit (HTML editor, line edit).
    TLiveSpellAdapter *Adapter() const { return m_html.get(); }
    void SetLiveSpelling(bool AValue);
    bool LiveSpelling() const { return m_liveSpelling; }
    // Read-only editors show no underlines unless this is on.
    void SetCheckReadOnly(bool AValue);
    // The checker that judges words; SpellChecker() when none is set.
    void SetChecker(TSpell *AChecker);
    TSpell *Checker() const;
    TMainParsingEngine &Engine();

    // Live spelling is in force: switched on, attached and not read-only (unless allowed).
    bool Active() const { return m_active; }
    // Forgets every verdict and checks all blocks again (after dictionaries or word lists changed).
    void RecheckAll();

    // The misspelt words of a block that the last pass found.
    QList<TMisspelling> Misspellings(const QTextBlock &ABlock) const;
    // The misspelt word at a document position; false when there is none. For the HTML editor:
    // among the words its last check found on the shown lines.
    bool MisspellingAt(int APosition, int &AStart, int &AEnd, QString &AWord);

    // Control, lower-left corner of the word in screen coordinates, the word (the handler may put
    // a replacement there) and the result: 0 nothing, 1 the word was accepted (check everything
    // again), 2 replace the word by the returned text.
    std::function<void(QWidget *AControl, QPoint AAt, QString &AWord, int &AResult)> OnWordPopup;

    // The last word on live marks: AMisspelled comes in as the checker's verdict and the handler may
    // clear it (an owner that marks something else in the text keeps the two apart). Unset, the
    // checker's verdict stands. The dialog check does not ask it.
    std::function<void(TREHunSpell *ASender, const QString &AWord, bool &AMisspelled)> OnSpellingCheck;

    // Handles a context-menu request at a viewport point; true when a misspelt word was there.
    bool ContextMenu(QPoint AViewportPos);

    // The dialog check: walks the attached editor from its start, selects every misspelt word and
    // asks about it with the spelling form. False when the user cancelled; what was changed up
    // to then stays changed.
    bool CheckSpelling();
    bool Cancelled = false;
    // The word, the form's replacement text and the action: 0 ignore, 1 ignore all, 2 change,
    // 3 change all, 4 add.
    std::function<void(TREHunSpell *ASender, const QString &AWord, const QString &AReplacement, int AAction)>
        OnSpellAction;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    friend class TSpellHighlighter;
    void updateActive();
    bool isReadOnly() const;
    // The live verdict: the checker's, then OnSpellingCheck's.
    bool isMisspelt(const QString &AWord);
    bool hasFocus() const;
    int caretPosition() const;
    QTextDocument *document() const;
    // The misspelt words of a text (the live verdict), in order.
    QList<TMisspelling> misspeltWords(const QString &AText);
    void checkBlockText(const QString &AText, int ABlockPosition, QList<TMisspelling> &ARanges,
                        bool &ATypedWordSkipped);
    // AForce: the focus left; otherwise only when the caret left the word being typed.
    void recheckPending(bool AForce = false);
    // Takes a TWebBrowser or a QLineEdit; false for any other control.
    bool attachHtml(QWidget *AControl);
    friend class THtmlLiveSpell;
    friend class TLineEditLiveSpell;

    QWidget *m_control = nullptr;
    QWidget *m_viewport = nullptr;
    TSpell *m_checker = nullptr;
    std::unique_ptr<TMainParsingEngine> m_engine;
    TSpellHighlighter *m_highlighter = nullptr;
    bool m_liveSpelling = true;
    bool m_checkReadOnly = false;
    bool m_active = false;
    // Blocks that held the word being typed; they are checked again once the caret leaves it.
    QList<int> m_pendingBlocks;
    // The checker's verdicts (true: correct) of words met since the last full recheck: each key
    // rechecks its whole paragraph, and most of its words were judged a key before.
    QHash<QString, bool> m_verdicts;
    int m_pendingCaret = -1;
    QList<QMetaObject::Connection> m_connections;
    std::unique_ptr<TLiveSpellAdapter> m_html;
};

// The default pop-up on a misspelt word: the checker's suggestions, then add to the dictionary
// (442) and ignore (443). Fits TREHunSpell::OnWordPopup; AChoose picks the action instead of
// showing the menu (tests), returning nullptr for "none".
class QMenu;
class QAction;
void SpellingWordPopup(TSpell *AChecker, QWidget *AControl, QPoint AAt, QString &AWord, int &AResult,
                       const std::function<QAction *(QMenu &)> &AChoose = {});
