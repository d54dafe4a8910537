#pragma once

// TTagEditFrame: one tag text (item subject, description, list cell, custom field) edited in a
// small rich-text editor. The owner loads a tag text with LoadTagText, the user edits it with
// formatting, links, lists, spelling and typing aids, and the owner reads it back with SaveTagText.
// An unmodified editor gives back exactly the text that was loaded; a modified one is written as
// XHTML and read back as tag text, so any typed text survives unchanged.
//
// Split by concern: tag_edit_frame.cpp (composition, loading, saving, pasting, style and link
// commands, highlight words, prompt), tag_edit_frame_aids.cpp (keys, pop-up lists, typed tags),
// tag_edit_frame_tools.cpp (spelling menu, find and replace, canned responses, file drops).
// What it decides without widgets is in tag_edit_logic.h; what it needs of higher windows comes
// through tag_edit_services.h. User-interface thread only.

#include "ui/common/pop_list_form.h"
#include "ui/common/pop_list_state.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QKeyEvent;
class QMimeData;
class QMouseEvent;
class QLabel;
class QTextCursor;
class TAttachmentsFrame;
class TFrameSpelling;
class TPopListForm;
class TQRVLSearchInfoList;
class TRVDocument;
class TRVEditor;

// The find dialog's choices; the frame keeps them between searches.
struct TTagFindOptions
{
    QString FindText;
    QString ReplaceText;
    bool Down = true;
    bool MatchCase = false;
    bool WholeWord = false;
    bool Replace = false;    // replace mode: a found text is replaced before the next search
    bool ReplaceAll = false; // the next search replaces every occurrence from the start
};

class TTagEditFrame : public QWidget
{
public:
    explicit TTagEditFrame(QWidget *Parent = nullptr);
    ~TTagEditFrame() override;

    void LoadTagText(const QString &TagText);
    // The tag text, or with PlainText the plain text.
    QString SaveTagText();
    // A grey text shown while the editor is empty and not focused.
    void SetPromptText(const QString &Text);
    QString PromptText() const { return FPromptText; }
    // Words, split at "|", highlighted (any case) when a text is loaded; entering the editor
    // removes the highlight and keeps the modified flag.
    void SetHighlightWords(const QString &Text);
    QString GetHighlightWords() const;
    bool HighlightApplied() const { return FHighlighted; }
    void SetLiveSpelling(bool On);
    bool LiveSpelling() const { return FLiveSpelling; }
    // The dialog spell check; true when no misspelling remains.
    bool CheckSpelling();

    bool NoAutoLinks = false;
    bool PlainText = false;
    bool NoColors = false;
    bool Capitalize = false;
    bool SimpleMode = false;
    bool SingleClickLinks = false;
    bool MultiLine = false;
    bool KeepFontOnPaste = false;
    TAttachmentsFrame *Attachments = nullptr;
    // Sees every key first; a key set to 0 is swallowed.
    std::function<void(QWidget *Editor, int &Key, Qt::KeyboardModifiers Shift)> OnEditorKeyDown;
    std::function<void(TTagEditFrame *Frame, const QString &Tag)> OnTagSelected;
    std::function<void(TTagEditFrame *Frame)> OnLinkInserted;
    // Fills the pop-up list offered for the first character typed into an empty editor.
    std::function<void(const QString &Typed, QVector<TPopListState::Entry> &Items)> ListItemsProvider;
    QString LastLinkURL;

    TRVEditor *RichViewEdit = nullptr;
    QMenu *EditPM = nullptr;
    QAction *Action(const QString &Name) const;
    TRVDocument &Document() const;
    // The editor wraps lines; otherwise Enter is refused and line breaks become blanks.
    bool IsMultiLine() const { return FMultiLineNow; }
    bool Modified() const;

    // Commands (the actions call them; tests may too).
    void ApplyStyleCode(int Code);
    void ToggleStyle(int Bit, int Code);
    void SetTextColor(const QColor &Color);
    void SetBackColor(const QColor &Color);
    // Fills Menu with the colour list of the text (or background) colour: the default, the palette
    // and "More...", each applying its colour at the caret.
    void BuildColorMenu(QMenu *Menu, bool Background);
    // The text (or background) colour of the style at the caret; invalid for no background.
    QColor CaretColor(bool Background) const;
    void BulletsListExecute();
    void NumberingListExecute();
    void HyperlinkExecute();
    void RemoveLinkMIClick();
    void FollowLinkMIClick();
    void InsertDateTime(bool ShowDialog);
    // The frame's paste of clipboard or dropped data.
    void PasteMimeData(const QMimeData *Source);
    void PastePlainExecute();
    // Reports the tags typed in a pasted text to OnTagSelected.
    void ReportTypedTags(const QString &Text);
    // The link at the caret got the text NewText: its target follows where it was the text.
    void SetLinkTextAtCaret(const QString &NewText);

    // Context menu: shows and hides its items for the caret, as before it opens.
    void EditPMPopup();
    TFrameSpelling *Spelling() const { return FSpelling; }

    // Find and replace.
    TTagFindOptions FFind;
    void FindExecute();
    // One search (or replace-all) with FFind; false when nothing was found.
    bool SearchNext();
    void FindNextExecute();

    // Canned responses: the submenu is rebuilt when the menu opens.
    void InsertCannedResponse(const QString &Name, const QString &Html);
    void SaveAsResponseExecute();
    QMenu *CannedRespSMI = nullptr;
    QMenu *FontColorMI = nullptr;
    QMenu *FontBackColorMI = nullptr;
    QAction *FollowLinkMI = nullptr;
    QAction *RemoveLinkMI = nullptr;

    // File drops: zone 1 stores copies, zone 2 links.
    QLabel *DropZone1 = nullptr;
    QLabel *DropZone2 = nullptr;
    // Places and shows the zones for a drag of files over the editor.
    void ShowDropZones();
    void HideDropZones();
    // Hands dropped files to the attachments: ForceLink from the point (editor coordinates).
    void DropFiles(const QStringList &Files, const QPoint &Point);

    // The open pop-up list, if any.
    TPopListForm *PopList() const { return FPopList.data(); }
    QString PendingTag() const { return FPendingTag; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;

private:
    // One link as the user sees it: neighbouring runs with one target.
    struct TLinkRun
    {
        int Start = -1;
        int End = -1;
        QString Text;
        QString Target;
    };
    TLinkRun linkRunAt(int Position) const;
    void followLinkText(const TLinkRun &Before);
    bool linkAt(int Position, QString &Target) const;
    // The document position of the character under a viewport point; -1 where there is none.
    int characterAt(const QPoint &ViewportPoint) const;
    void linkHover(QMouseEvent *Event);
    // Opens the link at Position; false when there is none.
    bool followLinkAt(int Position);
    bool editorKeyPress(QKeyEvent *Event);
    bool chooseColor(QColor &Color);
    void applyList(bool Numbered);
    void createActions();
    void createMenu();
    void updateActions();
    void applyLines();
    void applyHighlightWords();
    void removeHighlight();
    void paintPrompt();
    void insertTagTextHtml(QTextCursor &Cursor, const QString &EditorHtml);
    bool formattingAllowed() const;
    int styleConversion(int StyleNo, int Code);

    // Typing aids.
    bool keyBefore(QKeyEvent *Event);
    void keyAfter(QKeyEvent *Event);
    void openPopList(char16_t Trigger);
    void popListSelected(int Index, const QString &Typed);
    void popListClosed();
    void fillItemLinkList(const QString &Typed, QVector<TPopListState::Entry> &Items);
    void caretMoved();
    void reportPendingTag();

    // Tools.
    void createDropZones();
    bool dragEvent(QEvent *Event);
    void fillCannedResponses();

    QLabel *FPromptLbl = nullptr;
    TLinkRun FLinkBefore;
    QString FLastSaved;
    QString FPromptText;
    QStringList FHighlightWords;
    bool FHighlighted = false;
    bool FMultiLineNow = true;
    bool FLiveSpelling = false;
    bool FNoCapitalize = false;
    int FCurStyle = 0;
    QColor FTextColor;
    QColor FBackColor;
    QHash<QString, QAction *> FActions;
    TFrameSpelling *FSpelling = nullptr;
    QPointer<TPopListForm> FPopList;
    std::unique_ptr<TQRVLSearchInfoList> FSearchResults;
    QString FPendingTag;
    bool FHashPending = false;
    bool FInPopSelect = false;
    bool FFoundState = false;
};

// Removes every link with that target (any case) from a tag text, keeping the link texts; true when
// anything was removed.
bool StripLinkFromTagText(const QString &Target, QString &TagText);
// The size in bytes of the editor's text as UTF-16 plain text; 0 for an empty editor.
int EditorTextLength(TTagEditFrame *Frame);
