#pragma once

// The paragraph dialog: alignment, indents, first line, spacing before and after, and line
// spacing, with a preview at half scale. ShowParagraphDialog applies it to the selected paragraphs
// of a document as one undo step; EditParagraphStyle edits one paragraph style (the text-style
// dialog uses it). User-interface thread.

#include "ui/richtext/document/rv_style.h"

#include "app/widgets/base_forms.h"

#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextCursor;
class QTextEdit;
class TRVDocument;

// The dialog's values at full scale (pixels at 96 DPI; line spacing in percent).
struct TParaDialogValues
{
    int Alignment = rvaLeft;
    int LeftIndent = 0;
    int RightIndent = 0;
    bool Hanging = false;
    int FirstAmount = 0;
    int SpaceBefore = 0;
    int SpaceAfter = 0;
    int LineSpacing = 100;
};

// Puts the values into a paragraph style; a bordered paragraph keeps its text clear of the border.
void ApplyParaDialogValues(TParaInfo &Style, const TParaDialogValues &Values);
// The line-spacing preset of a percentage: 0 single, 1 one and a half, 2 double, 3 custom.
int LineSpacingPreset(int Percent);

class TRVParaDialog : public TParentModalForm
{
public:
    explicit TRVParaDialog(QWidget *Owner = nullptr);
    ~TRVParaDialog() override;

    // Fills the dialog from a style; MinLeft/MinRight are how far the indents may go below zero
    // (an editor's margins); the preview's margins are half of them.
    void Init(const TParaInfo &Style, int MinLeft = 0, int MinRight = 0);
    TParaDialogValues Values() const;
    void UpdateParaPreview();

    QComboBox *AlignmentCB, *FirstLineCB, *LineSpasingCB;
    QSpinBox *IndLeftUD, *IndRightUD, *FistLineUD, *SpBeforeUD, *SpAfterUD, *LineSpacingUD;
    QLineEdit *LineSpacingEd;
    QGroupBox *GroupBox2, *GroupBox3, *GroupBox4;
    QTextEdit *RV;
    QPushButton *OKBtn, *CancelBtn;

private:
    void leftChanged();
    void firstLineChanged();
    void presetChanged();
    void spacingValueChanged();
    void spacingTextEdited();

    std::unique_ptr<TRVDocument> m_preview;
    bool m_updating = false;
};

// On OK the selected paragraphs take the dialog's values (protected styles stay); true on OK.
bool ShowParagraphDialog(QWidget *Owner, TRVDocument &Doc, QTextCursor &Selection, int EditorLeftMargin = 0,
                         int EditorRightMargin = 0);
// On OK the style takes the dialog's values; true on OK.
bool EditParagraphStyle(QWidget *Owner, TParaInfo &Style);

// The preview sheet both style dialogs show: grey surrounding text (style 0) and the paragraph
// being edited (style 1), with a sample made of text 3615.
void FillStylePreview(TRVDocument &Preview, int RepeatBefore, int RepeatMain, int RepeatAfter);
