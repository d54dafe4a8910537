#pragma once

// The list commands of the note editor: bullets, numbering and the bullets-and-numbering dialog.
// A button that shows the caret's kind of list takes the list off the selected paragraphs;
// otherwise the selected paragraphs become that kind of list. One undo step each.
// User-interface thread.

#include "app/widgets/base_forms.h"

class QComboBox;
class QPushButton;
class QSpinBox;
class QTextCursor;
class TRVDocument;
class TRichEditFrame;

// The caret paragraph's list: 0 none, 1 bullets (no level numbered), 2 numbering (every level
// numbered), 3 a mixed list.
int CaretListKind(const TRVDocument &Doc, const QTextCursor &Cursor);
// The selected paragraphs take list type Type (TRVListType) at Level, or lose their lists when
// Type is below 0. One undo step.
void ApplyListToSelection(TRVDocument &Doc, QTextCursor &Cursor, int Type, int Level);

void BulletsBtnClick(TRichEditFrame &Frame);
void NumberingBtnClick(TRichEditFrame &Frame);
void BulNumMIClick(TRichEditFrame &Frame);

// The bullets-and-numbering dialog: the list type (entry 0: no list, then bullets and the five
// numberings) and the level.
class TListDialog : public TParentModalForm
{
public:
    explicit TListDialog(QWidget *Owner = nullptr);
    QComboBox *ListTypeCB;
    QSpinBox *LevelUD;
    QPushButton *OKBtn, *CancelBtn;
};

void AttachListCommands(TRichEditFrame &Frame);
