#pragma once

// The text-style dialog: edits or creates a named style (a style template of the document): its
// name, base style, font, paragraph format and keyboard shortcut. A new shortcut is checked
// against the program's commands, the tag shortcuts and the other styles; the user may take it
// away from its old owner, which happens only when the dialog is confirmed. User-interface thread.

#include "ui/richtext/document/rv_style.h"

#include "app/widgets/base_forms.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QColor;
class QComboBox;
class QFont;
class QKeySequenceEdit;
class QLineEdit;
class QPushButton;
class QTextEdit;
class TRVDocument;

// One entry of the configurable commands: Id 0 starts a group named by TextNo.
struct TShortcutCommand
{
    int Id = 0;
    int ModuleFlag = 0;
    int TextNo = 0;
    int DefaultShortcut = 0;
};
// The configurable commands in display order. The main window's shortcut catalogue replaces the
// starting table, which holds the rich-text editor's own configurable commands.
QList<TShortcutCommand> &ShortcutCommandTable();

// The text of a stored shortcut, text 899 for none.
QString ShortcutCaption(int ShortCut);

// Messages of the style dialog: an information (Question false) or a Yes/No question; answers
// the button (6 = Yes). Empty: a message box over the dialog. Tests answer it.
using TStyleDialogMessage = std::function<int(QWidget *Owner, const QString &Text, const QString &Caption,
                                              bool Question)>;
TStyleDialogMessage &StyleDialogMessageHook();

// The names list of the style combo: display name and template id per line; its last two lines
// are the modify and new commands.
using TStyleNames = QList<QPair<QString, int>>;

class TRVStyleDialog : public TParentModalForm
{
public:
    TRVStyleDialog(QWidget *Owner, TRVStyle &Style, int StyleId);
    ~TRVStyleDialog() override;

    // The base list from the names (without the two command lines).
    void FillBaseList(const TStyleNames &Names);
    // Preview style 1 (the style being edited) from a text and paragraph style.
    void SetEditedStyle(const TFontInfo &Text, const TParaInfo &Para);
    TFontInfo EditedText() const;
    TParaInfo EditedPara() const;
    int ShortCut() const;
    void SetShortCut(int ShortCut);

    void BaseStyleCBSelect();
    void FontBtnClick();
    void ParBtnClick();
    void RemoveBtnClick();
    void OKBtnClick();
    void ShortCutHKChange();

    QLineEdit *StyleNameEd;
    QComboBox *BaseStyleCB;
    QPushButton *FontBtn, *ParBtn, *RemoveBtn, *OKBtn, *CancelBtn;
    QKeySequenceEdit *ShortCutHK;
    QTextEdit *RV;

    // The font dialog (a test answers it); empty: the font dialog with its colour entry.
    std::function<bool(QWidget *Owner, QFont &Font, QColor &Color)> ChooseFont;

    int FStyleId;
    // Shortcut releases the user agreed to, carried out on OK.
    int FReleaseCommand = -1;
    int FReleaseStyle = -1;
    QString FReleaseTag;

private:
    void refreshPreview();

    TRVStyle &m_style;
    std::unique_ptr<TRVDocument> m_preview;
    int m_shortCut = 0;
    bool m_settingKey = false;
};

// Edits template Id; Name in and out (the display name). A negative Id on return asks the caller
// to remove the template -Id. False (nothing shown) when no template has the id.
bool EditStyleTemplate(QWidget *Owner, TRVStyle &Style, const TStyleNames &Names, int &Id, QString &Name);
// A new template from Base (a template id, or 0 or below: minus a text style number); on OK Base
// is the new id and Name its name.
bool NewStyleTemplate(QWidget *Owner, TRVStyle &Style, const TStyleNames &Names, int &Base, QString &Name);

// The font dialog with its own colour entry: true on OK with the chosen font and colour.
bool ChooseStyleFont(QWidget *Owner, QFont &Font, QColor &Color);
