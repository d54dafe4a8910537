/*
 * Runs a TTagEditFrame over a tree cell through the base class's edit cycle. PrepareEdit builds
 * and loads the hidden frame, BeginEdit selects its text, fitToText resizes it on each text
 * change, and ReportChange hands the saved text to the callback. The base class holds the frame in
 * FEdit, so the methods fetch it through Frame() and test it for null before use.
 */
#include "ui/common/tagedit/tag_text_inplace_edit.h"

#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_edit_logic.h"

#include "ui/common/inplace_logic.h"
#include "ui/common/pop_list_form.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include "app/widgets/language_form.h"

#include <QTextDocument>
#include <QTextFrame>

TVTTagTextEdit::TVTTagTextEdit(const QString &TagText, TVTChangeEvent<const QString &> OnChange,
                               bool LiveSpelling, bool NoLinks, bool Capitalize, bool AlwaysReport,
                               bool NoBorder)
    : FTagText(TagText), FOnChange(std::move(OnChange)), FLiveSpelling(LiveSpelling), FNoLinks(NoLinks),
      FCapitalize(Capitalize), FAlwaysReport(AlwaysReport), FNoBorder(NoBorder)
{
}

TTagEditFrame *TVTTagTextEdit::Frame() const
{
    // Null both when no editor is set and when the one set is not a tag-text frame.
    return dynamic_cast<TTagEditFrame *>(FEdit.data());
}

bool TVTTagTextEdit::PrepareEdit(TListTreeView *Tree, const QModelIndex &Node, int Column)
{
    TVTCustomEditor::PrepareEdit(Tree, Node, Column);
    auto *frame = new TTagEditFrame(EditParent());
    frame->setObjectName(QStringLiteral("VTTagTextEdit"));
    frame->hide();
    // No links while the text goes in; the constructor's choice applies afterwards.
    frame->NoAutoLinks = true;
    frame->Capitalize = FCapitalize;
    TRVEditor *editor = frame->RichViewEdit;
    if (FNoBorder)
        editor->setFrameShape(QFrame::NoFrame);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The font's height is the lower limit, for a row whose visualRect is empty or very flat.
    frame->setFixedHeight(std::max(Tree->visualRect(Node).height(), frame->fontMetrics().height()));
    SetEditControl(frame);
    InstallKeyHandler(editor);
    frame->LoadTagText(FTagText);
    // The text starts 3 pixels in, without space above or below, like the cell's own text.
    QTextDocument *document = editor->document();
    // Has to come before the left margin is set: setDocumentMargin rewrites all margins of the
    // root frame.
    document->setDocumentMargin(0);
    QTextFrameFormat margins = document->rootFrame()->frameFormat();
    margins.setLeftMargin(3);
    document->rootFrame()->setFrameFormat(margins);
    // Loading the text and setting the margin must not count as the user's edits, or an undo could
    // take the cell's text away.
    frame->Document().ClearUndo();
    editor->SetModified(false);
    frame->SetLiveSpelling(FLiveSpelling);
    frame->NoAutoLinks = FNoLinks;
    // Connected last, so that loading the text above does not resize the frame.
    QObject::connect(editor, &QTextEdit::textChanged, this, [this] { fitToText(); });
    return true;
}

int TVTTagTextEdit::textWidth() const
{
    TTagEditFrame *frame = Frame();
    if (!frame || !FTree)
        return 0;
    // Measured with the tree's font, with the tree's text margin added on both sides.
    return TagTextLineWidth(frame->SaveTagText(), FTree->font()) + 2 * TreeTextMargin;
}

void TVTTagTextEdit::fitToText()
{
    TTagEditFrame *frame = Frame();
    if (!frame || !FTree || FFixedBounds)
        return;
    // The 3 pixels match the left margin from PrepareEdit. A total of 16 or less becomes 20, so an
    // empty text still leaves an editor to see.
    const int width = textWidth() + 3;
    frame->resize(width <= 16 ? 20 : width, frame->height());
    // The view must not stay scrolled sideways once the frame is wide enough.
    TRVEditor *editor = frame->RichViewEdit;
    editor->setTextCursor(editor->textCursor());
}

void TVTTagTextEdit::SetBounds(QRect R)
{
    if (FFixedBounds || !Frame()) {
        TVTCustomEditor::SetBounds(R);
        return;
    }
    R.translate(-1, -1);
    // The width comes from the text, not from R, so the frame may be narrower or wider than the
    // cell. The 2 extra pixels make up for the shift by one.
    R.setWidth(textWidth() + 2);
    FEdit->setGeometry(R);
}

bool TVTTagTextEdit::BeginEdit()
{
    if (!TVTCustomEditor::BeginEdit())
        return false;
    if (TTagEditFrame *frame = Frame()) {
        SetTag(frame->RichViewEdit, 999);
        // With FTabToForm set, the Tab key is not used by the text editor to move the focus.
        frame->RichViewEdit->setTabChangesFocus(!FTabToForm);
        frame->RichViewEdit->selectAll();
    }
    return true;
}

bool TVTTagTextEdit::ReportChange()
{
    TTagEditFrame *frame = Frame();
    if (!frame || frame->isHidden())
        return false;
    // Compared with the text given to the constructor. The result is true even when nothing
    // changed and no callback ran; false means there was no visible frame to read.
    const QString text = frame->SaveTagText();
    if (FAlwaysReport || text != FTagText)
        DoChange([&] {
            if (FOnChange)
                FOnChange(FTree, text);
        });
    return true;
}
