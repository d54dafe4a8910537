#include "program/find_dialog_setup.h"

#include "ui/common/find_dialog.h"
#include "ui/common/find_dialog_logic.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_edit_services.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QTextCursor>

namespace {

// The dialog's choices as the frame's search reads them.
void writeFrameOptions(const TFindDialog &Dialog, TTagFindOptions &Find)
{
    Find.FindText = Dialog.FindCB->currentText();
    Find.ReplaceText = Dialog.ReplaceCB->currentText();
    Find.MatchCase = Dialog.MatchCaseCB->isChecked();
    Find.WholeWord = Dialog.MatchWordCB->isChecked();
    Find.Down = Dialog.FForward;
    Find.Replace = Dialog.FAction == faReplace;
    Find.ReplaceAll = Dialog.FAction == faReplaceAll;
}

void showTagFindDialog(TTagEditFrame &Frame)
{
    auto *dialog = Frame.findChild<TFindDialog *>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog) {
        dialog = new TFindDialog(&Frame);
        dialog->SetGroupsShown(false, false);
    }
    dialog->SearchTC->setCurrentIndex(0);
    // A selection within one line is what the user wants found; otherwise the last search's text.
    const QString selected = Frame.RichViewEdit->textCursor().selectedText();
    const bool oneLine = !selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator) &&
                         !selected.contains(QChar::LineSeparator);
    dialog->FindCB->setEditText(oneLine ? selected : Frame.FFind.FindText);
    dialog->MatchCaseCB->setChecked(Frame.FFind.MatchCase);
    dialog->MatchWordCB->setChecked(Frame.FFind.WholeWord);
    dialog->FOnFind = [&Frame](TFindDialog &Dialog) {
        writeFrameOptions(Dialog, Frame.FFind);
        Dialog.FChanged = false;
        const bool found = Frame.SearchNext();
        Dialog.FFoundText =
            found && !Frame.FFind.ReplaceAll ? Frame.RichViewEdit->textCursor().selectedText() : QString();
    };
    dialog->ShowParentModal();
}

} // namespace

void InstallFindDialogHooks()
{
    TagEditServices().ShowFindDialog = showTagFindDialog;
}
