#pragma once

// The HTML view and editor: the mail preview and the message window show a message in it (browse
// mode), the composer edits its body in it (edit mode). The document lives in the browser engine,
// which answers asynchronously; everything the program reads at once (selection, formats, command
// states, the modified flag, the display lines) comes from a mirror that the document's helper
// keeps current, and every write runs in order in one queue, which waits while a document loads.
// Received HTML runs no script or plugin, reads no local file and loads nothing remote unless
// allowed. UI thread only.

#include "app/core/colors.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class QCursor;
class QPageLayout;
class QRect;
struct TWebBrowserPrivate;

enum TJustify { JustifyNone, JustifyLeft, JustifyCenter, JustifyRight, JustifyFull };
using THTMLFontSize = quint8; // 0: no single size; 1..7: the HTML font sizes

// What a "cid:" link of the document stands for: the part's bytes and MIME type; false when the
// message has no such part.
using TCidResolver = std::function<bool(const QString &ContentId, QByteArray &Data, QString &MimeType)>;

class TWebBrowser : public QWidget
{
public:
    explicit TWebBrowser(QWidget *parent = nullptr);
    ~TWebBrowser() override;

    // --- Document and mode --------------------------------------------------------------------
    // A document is loading: reads answer their neutral value, writes wait in the queue.
    bool Busy() const;
    bool BrowseMode() const;
    void SetBrowseMode(bool Value);
    bool Modified() const;
    void SetModified(bool Value);
    // Replaces the document. With ForcedBWColors, "color:windowtext" in any case, also with a blank
    // after the colon, is written as "color:black".
    void SetSource(const QString &HTML);
    // The document as HTML, without what the view adds of its own; clears Modified.
    void Source(std::function<void(const QString &HTML)> Done);
    QString Text() const;
    TColor BgColor() const;
    void SetBgColor(TColor Color);
    QString Background() const;
    void SetBackground(const QString &Value);
    bool ForcedBWColors() const;
    void SetForcedBWColors(bool Value);
    // With ForcedBWColors: a page without a colour, or with the dark one "#262626", turns white.
    void CheckColor();
    // Links clicked in a viewed message load in the view (http and https only) instead of opening
    // outside. Remote content stays blocked unless allowed.
    bool DisableShellExecuteOnURL() const;
    void SetDisableShellExecuteOnURL(bool Value);
    bool AllowRemoteContent() const;
    void SetAllowRemoteContent(bool Value);
    void SetCidResolver(TCidResolver Resolver);
    // Remote loads of the current document the gate refused since it began to load (pictures,
    // style sheets, fonts, backgrounds of a message whose pictures are not allowed).
    int RefusedRemoteLoads() const;

    // --- The helper's own functions (browse and edit mode) ----------------------------------------
    // Runs one of the helper's functions for the owner: "highlight" (a list of words; the number of
    // marks), "clearHighlight", "hiddenImageCount" (pictures whose src carries the blocking prefix),
    // "showImages" (a blocked src, or empty for all; the number still blocked), "contextAt" (x, y:
    // a map with "image", "link" and "selection"), "togglePicture" (x, y: "natural", "fitted" or
    // empty). Done gets whether the function ran and its value; it is not called when the document
    // was replaced before the answer came.
    void CallHelper(const QString &Name, const QVariantList &Args,
                    std::function<void(bool Ok, const QVariant &Value)> Done = {});
    // Marks every occurrence of the words (letter case ignored), scrolls to the first; Done gets
    // the number of marks. Marks are not content: Source never sees them.
    void HighlightWords(const QStringList &Words, std::function<void(int Count)> Done = {});
    void ClearHighlight();

    // --- Selection and content ----------------------------------------------------------------
    int SelStart() const; // -1 while busy or with an image, table or rule selected
    void SetSelStart(int Value);
    int SelLength() const;
    void SetSelLength(int Value);
    void SetSel(int Start, int End);
    // Scrolls a selection that lies out of sight to the middle of the view.
    void CenterSelection();
    QString SelText() const;
    void SetSelText(const QString &Value);
    void SelHTML(std::function<void(const QString &HTML)> Done);
    void SetSelHTML(const QString &Value);
    bool CanInsertHTML() const;
    // Inserts the fragment at the selection as one undo step; Done gets whether it was inserted.
    void InsertHTML(const QString &HTML, std::function<void(bool)> Done = {});
    // The link under a point of the view (a file link as its path), empty when none; the source of
    // the image under the point, null when there is no image.
    void HrefAtPoint(const QPoint &Point, std::function<void(const QString &)> Done);
    void ImgAtPoint(const QPoint &Point, std::function<void(const QString &)> Done);

    // --- View -----------------------------------------------------------------------------------
    int GetCurrentScale() const;
    int ScaleSet(int Percent);
    void ScaleReset();
    // Any cursor but the arrow overrides the document's own cursors until the arrow comes back.
    void SetCursor(const QCursor &Cursor);
    // The widget that takes the keyboard and the mouse (the document's window); null before the
    // first document.
    QWidget *DocumentWidget() const;
    // Runs Done once everything queued so far has run and the mirror holds its result.
    void WhenIdle(std::function<void()> Done);

    // --- Printing -------------------------------------------------------------------------------
    // Loads HTML as the document, under the view's remote-content switch and "cid:" resolver (the
    // document's own scripts never run), and prints it to PDF in that page layout once it has
    // loaded. Done gets the PDF, empty when the engine could not print it; it is not called when
    // the view is gone or another document replaced this one before.
    void PrintToPdf(const QString &HTML, const QPageLayout &Layout,
                    std::function<void(const QByteArray &Pdf)> Done);

    // --- Editing commands -----------------------------------------------------------------------
    bool CanSelectAll() const;
    bool SelectAll();
    bool CanCut() const;
    bool CanCopy() const;
    bool CanPaste() const;
    // Copy and cut put the selection on the clipboard with the blank line between two paragraphs
    // made one line break in its plain text.
    bool CutToClipboard();
    bool CopyToClipboard();
    bool PasteFromClipboard();
    bool CanIncreaseIndentation() const;
    bool CanDecreaseIndentation() const;
    bool IncreaseIndentation();
    bool DecreaseIndentation();
    bool CanSetFontName() const;
    QString FontName() const; // empty over several fonts
    void SetFontName(const QString &Value);
    bool CanSetFontHTMLSize() const;
    THTMLFontSize FontHTMLSize() const; // 0 over several sizes
    void SetFontHTMLSize(THTMLFontSize Value);
    TColor ForeColor() const;
    void SetForeColor(TColor Value); // clNone, clDefault and clWindowText remove the colour
    TColor BackColor() const;
    void SetBackColor(TColor Value);
    // True only when the whole selection has the format.
    bool Bold() const;
    bool Italic() const;
    bool Underline() const;
    bool StrikeOut() const;
    // Toggle until the format reads as wanted, at most twice, and not at all while disabled.
    void SetBold(bool Value);
    void SetItalic(bool Value);
    void SetUnderline(bool Value);
    void SetStrikeOut(bool Value);
    bool CanToggleBold() const;
    bool CanToggleItalic() const;
    bool CanToggleUnderline() const;
    bool CanToggleStrikeOut() const;
    bool ToggleBold();
    bool ToggleItalic();
    bool ToggleUnderline();
    bool ToggleStrikeOut();
    bool Bullets() const;
    bool Numbering() const;
    void SetBullets(bool Value);
    void SetNumbering(bool Value);
    bool CanToggleBullets() const;
    bool CanToggleNumbering() const;
    bool ToggleBullets();
    bool ToggleNumbering();
    TJustify Justify() const;
    void SetJustify(TJustify Value);
    bool CanJustifyLeft() const;
    bool CanJustifyCenter() const;
    bool CanJustifyRight() const;
    bool CanJustifyFull() const;
    bool CanUndo() const;
    bool CanRedo() const;
    bool Undo();
    bool Redo();
    bool CanClearUndo() const;
    // Empties the undo history; the caret and the selection stay where they were.
    bool ClearUndo();
    bool CanInsertImage() const;
    bool CanFind() const;

    // --- Lines and misspelling marks for live spelling --------------------------------------------
    // Keeps display lines (wrapped lines included) in the mirror while on: those of the text the
    // view shows (with the whole paragraphs at its edges), or with WholeDocument
    // every line of the document, which costs a measure of all of it on every change. Line numbers
    // count from the first line the mirror holds; the positions are the document's.
    void SetLineMirror(bool On, bool WholeDocument = false);
    int GetLineCount() const;
    int LineIndex(int Line) const; // -1 when the line does not exist
    QString GetLine(int Line) const;
    int LineFromChar(int Position) const;
    int GetFirstVisibleLine() const;
    void PosFromChar(int Position, std::function<void(const QPoint &)> Done);
    void CharFromPos(const QPoint &Point, std::function<void(int)> Done);
    // A red wavy line under the text from Start to End. Marks are not content: Source, the undo
    // history and Modified never see them. Every edit, scroll or resize removes them all and then
    // calls OnSpellRepaint, so the speller lays them again.
    void AddSpellingMark(int Start, int End);
    void ClearSpellingMarks();
    int SpellingMarkCount() const;
    // The speller's marks in one call, in place of those shown: every range is measured, and marked
    // when Draw is set. Done gets each range's box in view coordinates, empty when it has none.
    struct TSpellingRange
    {
        int Start = 0;
        int End = 0;
        bool Draw = true;
    };
    void SetSpellingMarks(const QList<TSpellingRange> &Ranges,
                          std::function<void(const QList<QRect> &Boxes)> Done = {});

    // --- Events for the owner -------------------------------------------------------------------
    // The user or a command changed the document: told at once, with the selection's place and
    // Modified in the mirror; the formats, command states and lines follow with OnDisplayChanged.
    std::function<void()> OnChange;
    std::function<void()> OnDisplayChanged; // the selection or the formats at it changed
    std::function<void()> OnScroll;
    // Also after a new document is ready and after the browse mode was switched.
    std::function<void()> OnSpellRepaint;
    // Key handlers may change the key, or set it to 0 to swallow it.
    std::function<void(int &Key, Qt::KeyboardModifiers Modifiers)> OnKeyDown;
    std::function<void(QString &Text)> OnKeyPress;
    std::function<void(int &Key, Qt::KeyboardModifiers Modifiers)> OnKeyUp;
    std::function<void(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, const QPoint &Point)>
        OnMouseDown;
    std::function<void(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, const QPoint &Point)>
        OnMouseUp;
    std::function<void(Qt::KeyboardModifiers Modifiers, const QPoint &Point)> OnMouseMove;
    // Messages the helper posts from the page: "key" with the key code of a key pressed in a viewed
    // message (browse mode).
    std::function<void(const QString &Kind, const QVariant &Data)> OnHelperMessage;
    // A right click in the document, with what lies under it.
    struct TContextTarget
    {
        QPoint Point; // in the view
        QPoint GlobalPoint;
        bool HasSelection = false;
        QString ImageSource; // the src as written, blocked ones with their prefix
        QString Link;
    };
    std::function<void(const TContextTarget &Target)> OnContextMenu;
    // The link under the pointer, empty once it left the link.
    std::function<void(const QString &Link)> OnLinkHovered;
    // A user's click on a link that leaves the document. True: the owner took it; unset or false:
    // the program's link rules open it. Nothing but a user's click ever gets here, and "data:" and
    // script addresses never do.
    std::function<bool(const QString &Url)> OnNavigationRequest;
    // The gate refused a remote load of the current document; Count is RefusedRemoteLoads().
    std::function<void(int Count)> OnRemoteRefused;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    std::unique_ptr<TWebBrowserPrivate> d;
    friend struct TWebBrowserPrivate;
};

// The engine needs its schemes before it starts: the program calls this early at start-up; the
// first view calls it too. As root the engine's sandbox cannot start, so it is switched off there.
void PrepareHtmlEngine();
