#pragma once

// THTMLEditFrame: a small HTML editor (a format bar over TWebBrowser in edit mode) for short
// texts stored apart from messages: the HTML signatures of identities and the canned responses.
// Pictures of the text are inline parts ("cid:") of an attachment list the host hands over and
// keeps; the frame only registers it with the "cid:" handler while bound (Init .. Done).
//
// The browser answers asynchronously: SetHTML is queued in the browser's write order, and GetHTML
// and IsEmpty hand their result to a callback (never run after the frame is gone).
// UI thread only.

#include "app/core/colors.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QMenu;
class QToolBar;
class QToolButton;
class TAttachmentList;
class TWebBrowser;

// The fragment that shows an emoji of the shared set (its name "NNNN_hhhhh" ends in the code point
// in hexadecimal) in the colour emoji font; empty when the name carries no code point.
QString EmojiHTMLFromName(const QString &Name);

class THTMLEditFrame : public QWidget
{
    Q_OBJECT
public:
    explicit THTMLEditFrame(QWidget *Parent = nullptr);
    ~THTMLEditFrame() override;

    // Binds the frame to the inline parts of the next text (not owned; null: none).
    void Init(TAttachmentList *Attachments);
    // Shows Html (empty: one DIV in the default mail font holding a zero-width space); the
    // change it causes does not reach OnChange. Done runs once the text stands in the editor.
    void SetHTML(const QString &Html, std::function<void()> Done = {});
    // The body's inner HTML, its pictures made inline parts of the bound list first (unused
    // parts dropped).
    void GetHTML(std::function<void(const QString &Html)> Done);
    // True when the text keeps no picture and its text is blank.
    void IsEmpty(std::function<void(bool Empty)> Done);
    // Unbinds the list from the "cid:" handler; the host calls it before it frees the list.
    void Done();
    // The user changed the text since the last SetHTML or SetModified(false).
    bool Modified() const;
    void SetModified(bool Value);
    // Hidden without a colour emoji font, disabled until the emoji set is loaded.
    void UpdateEmojiItem();
    // The body of an empty text: one DIV in the default mail font holding a zero-width space.
    QString DefaultHTML() const;
    // Inserts emoji Index of the shared set at the caret in the colour emoji font.
    void EmojiClick(int Index);
    // The commands' states from the editor (also run on every display change).
    void UpdateActions();
    // The more-colours choice of the font colour menu: asks for a colour starting at Initial and
    // hands it to Take (not called on Cancel). Unset: the colour dialog.
    std::function<void(TColor Initial, std::function<void(TColor Chosen)> Take)> OnPickColor;

    // The colour of an empty text and of the font colour button's default entry.
    TColor FDefaultColor = clWindowText;
    TColor FFontColor = clWindowText;
    // A user change of the document (not one made by SetHTML).
    std::function<void(QObject *Sender)> OnChange;

    // ---- controls and actions (public for the hosts and tests)
    QToolBar *FormatTB = nullptr;
    QComboBox *FontsCB = nullptr, *FontSizeCB = nullptr;
    QToolButton *FontColorMI = nullptr;
    QAction *EmojiSMI = nullptr;
    TWebBrowser *HTMLEd = nullptr;
    QMenu *EditPM = nullptr; // the browser's context menu
    QAction *Bold = nullptr, *Italic = nullptr, *Underline = nullptr, *Left = nullptr, *Center = nullptr,
            *Right = nullptr, *InsertImage = nullptr, *InsertHyperlink = nullptr, *InsertSymbol = nullptr,
            *Undo = nullptr, *Redo = nullptr, *Cut = nullptr, *Copy = nullptr, *Paste = nullptr,
            *PastePlain = nullptr, *SelectAll = nullptr;

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    void buildFormatBar();
    void arrangeFormatBar();
    void nameControls();
    void buildActions();
    void HTMLEdChange();
    void HTMLEdDisplayChanged();
    void FontsCBChange();
    void FontSizeCBChange();
    void FontColorPopup(QMenu *Menu);
    void PickFontColor(TColor Color);
    void RefreshColorIcon();
    void InsertImageClick();
    void InsertSymbolClick();
    bool editorFocused() const;

    TAttachmentList *FAttachments = nullptr;
    bool FEmojiHooked = false;
    QToolBar *FFormatRow2 = nullptr;    // the bar's second row when the frame is narrow
    QList<QList<QAction *>> FBarGroups; // the bar's items by group, each after its separator
    QAction *FEmojiPlaced = nullptr;
    bool FUserChanged = false; // a user change since SetHTML or SetModified
    bool FLoading = false;
    bool FSuppressChange = false;
};
