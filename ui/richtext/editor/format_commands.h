#pragma once

// The frame's formatting commands: bold, italic, underline, strike-out, sub- and superscript, font
// and size, the four colour buttons with their submenus, alignment, indents, the paragraph dialog
// and the page colour with its own steps in the editor's undo order. Every command converts the
// styles of the selection through one channel (ApplyTextCode / ApplyParaCode) as one undo step;
// the toolbar follows the style at the caret. Attached to every frame when it is made.
// User-interface thread.

#include "ui/richtext/editor/color_button_icon.h"
#include "ui/richtext/editor/format_logic.h"

#include "app/core/colors.h"

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QToolButton;
class TRichEditFrame;

class TFormatCommands : public QObject
{
public:
    explicit TFormatCommands(TRichEditFrame &Frame);

    TFormatState State;
    QList<TColor> FPageColorUndo;
    QList<TColor> FPageColorRedo;
    bool FUpdatingFontControls = false;

    // The conversion handlers: the style number that replaces text (paragraph) style StyleNo under
    // Code, found in the document's tables or added to them.
    int RichViewEditStyleConversion(int StyleNo, int Code);
    int RichViewEditParaStyleConversion(int StyleNo, int Code);
    // The conversion channel: the selection's styles (the caret's style without a selection).
    void ApplyTextCode(int Code);
    void ApplyParaCode(int Code);

    void FontStyleBtnClick(int Code);
    void FontsCBChange();
    // A font name the user typed: a listed font passes; any other name is replaced by the line of
    // the last listed font (FFontIndex), so a name that is not installed never reaches the text.
    // Answers whether NewText (possibly replaced) is accepted.
    bool FontsCBAcceptText(QString &NewText);
    int FFontIndex = -1;
    QString FShownFontName; // the caret's font name as the combo last showed it
    void FontSizeCBChange();
    void ParaStyleBtnClick(int Code);
    void ParaColorBtnClick();
    void PageColorMIClick();
    // A choice in one of the colour submenus (-1: ask the colour dialog).
    void FontColorChosen(TColor Color);
    void BackColorChosen(TColor Color);
    void ParaColorChosen(TColor Color);
    void PageColorChosen(TColor Color);
    void FontColorMIPopup();
    void BackColorMIPopup();
    void ParaColorMIPopup();
    void PageColorMIPopup();
    void ParagraphDialogExecute();
    // The editor's undo and redo with the page colour steps.
    void Undo();
    void Redo();
    // The toolbar follows the caret.
    void RichViewEditCurTextStyleChanged();
    void RichViewEditCurParaStyleChanged();
    // The style combo shows the style template of the text at the caret.
    void ShowCaretStyleLine();
    void RefreshColorButtons();

    QAction *SubscriptBtn = nullptr;
    QAction *SuperscriptBtn = nullptr;
    QAction *LeftBtn = nullptr;
    QAction *CenterBtn = nullptr;
    QAction *RightBtn = nullptr;
    QAction *JustifyBtn = nullptr;
    QAction *IndentLeftTBI = nullptr;
    QAction *IndentRightTBI = nullptr;
    QAction *ParagraphMI = nullptr;
    QToolButton *FontColorMI = nullptr;
    QToolButton *BackColorMI = nullptr;
    QToolButton *ParaColorMI = nullptr;
    QToolButton *PageColorMI = nullptr;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    bool writable() const;
    bool chooseColor(TColor &Color, const QColor &Start);
    QToolButton *colorButton(const char *Name, int TextNo, const QString &Glyph,
                             void (TFormatCommands::*Click)(), void (TFormatCommands::*Popup)());
    void clickFontColor() { ApplyTextCode(fcFontColor); }
    void clickBackColor() { ApplyTextCode(fcBackColor); }
    void setPageColorOfPage(TColor Color);

    TRichEditFrame &F;
};

void AttachFormatCommands(TRichEditFrame &Frame);
// The frame's formatting commands (made by AttachFormatCommands).
TFormatCommands *FormatCommands(TRichEditFrame &Frame);

// The colour of the first selected (or edited) cell of the caret's table; invalid when none.
class QTextCursor;
QColor SelectedCellsColor(const QTextCursor &Cursor);
