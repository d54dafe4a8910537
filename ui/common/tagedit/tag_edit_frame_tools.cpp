// The tag-text frame's tools: the context menu's spelling and link items, find and replace, canned
// responses and the two zones that decide whether dropped files become copies or links.

#include "ui/common/tagedit/tag_edit_frame.h"

#include "ui/common/tagedit/tag_edit_logic.h"
#include "ui/common/tagedit/tag_edit_services.h"

#include "ui/common/attachments_frame.h"
#include "ui/common/pop_list_form.h"
#include "ui/richtext/document/html_import.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/rich_linkify.h"
#include "ui/richtext/editor/rich_links.h"
#include "ui/richtext/spelling/live/frame_spelling.h"
#include "ui/richtext/spelling/live/live_spell.h"

#include "app/core/language.h"
#include "app/tagtext/url_scan.h"
#include "app/widgets/language_form.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// The least find dialog: what to find, what to put in its place, the three choices and the
// search buttons; every button writes the choices into the frame and runs its search.
class TTagFindDialog : public QDialog
{
public:
    // The fields start with the choices kept in the frame's FFind, so a reopened dialog shows the
    // last search. UpCB holds the opposite of Down, here and in search.
    explicit TTagFindDialog(TTagEditFrame &Frame) : QDialog(&Frame), F(Frame)
    {
        setObjectName(QStringLiteral("FindDialog"));
        setWindowTitle(LangText(513));
        auto *grid = new QGridLayout(this);
        FindEdit = new QLineEdit(F.FFind.FindText, this);
        FindEdit->setObjectName(QStringLiteral("FindEdit"));
        ReplaceEdit = new QLineEdit(F.FFind.ReplaceText, this);
        ReplaceEdit->setObjectName(QStringLiteral("ReplaceEdit"));
        MatchCaseCB = new QCheckBox(LangText(19947), this);
        WholeWordCB = new QCheckBox(LangText(19948), this);
        UpCB = new QCheckBox(LangText(19951), this);
        grid->addWidget(new QLabel(LangText(19946), this), 0, 0);
        grid->addWidget(FindEdit, 0, 1);
        grid->addWidget(new QLabel(LangText(19945), this), 1, 0);
        grid->addWidget(ReplaceEdit, 1, 1);
        grid->addWidget(MatchCaseCB, 2, 0, 1, 2);
        grid->addWidget(WholeWordCB, 3, 0, 1, 2);
        grid->addWidget(UpCB, 4, 0, 1, 2);
        // One row per search button: its text number and the two flags it passes to search. The
        // text number also forms the object name, for example "Button509".
        const struct
        {
            int TextNo;
            bool Replace, All;
        } buttons[] = {{509, false, false}, {19950, true, false}, {19949, true, true}};
        auto *row = new QHBoxLayout;
        for (const auto &b : buttons) {
            auto *button = new QPushButton(LangText(b.TextNo), this);
            button->setObjectName(QStringLiteral("Button%1").arg(b.TextNo));
            // b is captured by value because the table ends with the constructor, while the button
            // can be clicked long after.
            connect(button, &QPushButton::clicked, this, [this, b] { search(b.Replace, b.All); });
            row->addWidget(button);
        }
        auto *close = new QPushButton(LangText(41), this);
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        row->addWidget(close);
        grid->addLayout(row, 5, 0, 1, 2);
        MatchCaseCB->setChecked(F.FFind.MatchCase);
        WholeWordCB->setChecked(F.FFind.WholeWord);
        UpCB->setChecked(!F.FFind.Down);
        // 140 is the height at 96 dpi and grows with the resolution: at 144 dpi it becomes 210.
        setMinimumHeight(qRound(140 * logicalDpiY() / 96.0));
    }

private:
    // Copies all fields before SearchNext, which takes its input from FFind alone.
    void search(bool Replace, bool All)
    {
        F.FFind.FindText = FindEdit->text();
        F.FFind.ReplaceText = ReplaceEdit->text();
        F.FFind.MatchCase = MatchCaseCB->isChecked();
        F.FFind.WholeWord = WholeWordCB->isChecked();
        F.FFind.Down = !UpCB->isChecked();
        F.FFind.Replace = Replace;
        F.FFind.ReplaceAll = All;
        F.SearchNext();
    }

    TTagEditFrame &F;
    QLineEdit *FindEdit;
    QLineEdit *ReplaceEdit;
    QCheckBox *MatchCaseCB;
    QCheckBox *WholeWordCB;
    QCheckBox *UpCB;
};

// Uses the Inform service when one is set and a plain message box otherwise; both get the same
// text and caption.
void inform(QWidget *Owner, const QString &Text)
{
    if (TagEditServices().Inform)
        TagEditServices().Inform(Owner, Text, LangText(83));
    else
        QMessageBox::information(Owner, LangText(83), Text);
}

// Keeps only addresses of local files, so a drag of web links or text gives an empty list, as null
// data does. dragEvent takes an empty list as "not a file drag".
QStringList localFiles(const QMimeData *Data)
{
    QStringList files;
    if (!Data || !Data->hasUrls())
        return files;
    for (const QUrl &url : Data->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}

} // namespace

// --- spelling and the context menu ---------------------------------------------------------------

void TTagEditFrame::SetLiveSpelling(bool On)
{
    if (FLiveSpelling == On)
        return;
    FLiveSpelling = On;
    FSpelling->LiveSpell().SetLiveSpelling(On);
}

bool TTagEditFrame::CheckSpelling()
{
    // The result is kept before the restart, so renewing the live marks after the dialog's
    // corrections can't affect what is returned.
    const bool done = FSpelling->LiveSpell().CheckSpelling();
    if (FLiveSpelling)
        FSpelling->RestartLiveSpelling();
    return done;
}

void TTagEditFrame::EditPMPopup()
{
    FSpelling->EditPMPopup();
    QString target;
    const int caret = RichViewEdit->textCursor().position();
    const bool atLink = linkAt(caret, target) || linkAt(caret - 1, target);
    QAction *hyperlink = Action(QStringLiteral("Hyperlink"));
    hyperlink->setText(LangText(atLink ? 447 : 426));
    SetTag(hyperlink, atLink ? -447 : -426);
    FollowLinkMI->setVisible(atLink);
    bool removable = false;
    if (atLink) {
        const TLinkRun run = linkRunAt(linkAt(caret, target) ? caret : caret - 1);
        // A link whose visible text is itself a web or mail address gets no remove item; only
        // links with a text of their own do.
        removable = !LooksLikeEmail(run.Text) && !LooksLikeURL(run.Text);
    }
    RemoveLinkMI->setVisible(removable);
    CannedRespSMI->menuAction()->setVisible(objectName() != QLatin1String("QREditEd"));
    updateActions();
}

// --- find and replace ----------------------------------------------------------------------------

void TTagEditFrame::FindExecute()
{
    // Forgets the last hit, so the first Replace after opening the dialog only finds and selects;
    // the next one replaces that selection.
    FFoundState = false;
    if (TagEditServices().ShowFindDialog) {
        TagEditServices().ShowFindDialog(*this);
        return;
    }
    TTagFindDialog dialog(*this);
    dialog.exec();
}

void TTagEditFrame::FindNextExecute()
{
    if (!FFind.FindText.isEmpty())
        SearchNext();
}

// Replace-all runs over the whole document and returns early. Otherwise a replacement of the
// current hit, if due, comes first, then one search from the caret that goes round once at the end
// of the text. An empty search text returns false without a message.
bool TTagEditFrame::SearchNext()
{
    if (FFind.FindText.isEmpty())
        return false;
    QTextDocument *doc = RichViewEdit->document();
    QTextDocument::FindFlags flags;
    if (!FFind.Down)
        flags |= QTextDocument::FindBackward;
    if (FFind.MatchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (FFind.WholeWord)
        flags |= QTextDocument::FindWholeWords;
    const bool writable = !RichViewEdit->isReadOnly();
    if (FFind.ReplaceAll) {
        int count = 0;
        if (writable) {
            // The group makes all replacements one undo step. Its block ends before inform is
            // called, so the step is closed while the message is shown.
            QTextCursor group(doc);
            TRVUndoGroup undo(group);
            QTextCursor at(doc);
            while (true) {
                // Replace-all goes from the start downwards whatever direction is chosen, so the
                // backward flag is masked out.
                QTextCursor hit = doc->find(FFind.FindText, at, flags & ~QTextDocument::FindBackward);
                if (hit.isNull())
                    break;
                hit.insertText(FFind.ReplaceText);
                // After insertText the cursor stands behind the new text, and the search goes on
                // from there. Replacing "a" by "aa" therefore ends: the inserted letters are not
                // searched again.
                at = hit;
                ++count;
            }
        }
        // In a read-only editor the loop is skipped and the count reported is 0.
        inform(this, ReplaceAllResultText(count));
        FFoundState = count > 0;
        return count > 0;
    }
    QTextCursor cursor = RichViewEdit->textCursor();
    if (FFoundState && FFind.Replace && writable && cursor.hasSelection()) {
        cursor.insertText(FFind.ReplaceText);
        // insertText leaves the cursor behind the replacement. Searching upwards, it is put back
        // to its start, so the new text isn't found next: a replacement of 3 characters ending at
        // 10 gives 7.
        if (!FFind.Down)
            cursor.setPosition(cursor.position() - int(FFind.ReplaceText.size()));
    }
    // With a selection, QTextDocument::find starts behind it, or before it when searching
    // backwards, so the current hit isn't returned again.
    QTextCursor hit = doc->find(FFind.FindText, cursor, flags);
    if (hit.isNull()) {
        // Nothing was left in this direction, so the search goes round: from the start, or from
        // the end when searching upwards. The second pass covers the part already passed, so only
        // a text without any match reports failure.
        QTextCursor from(doc);
        if (!FFind.Down)
            from.movePosition(QTextCursor::End);
        hit = doc->find(FFind.FindText, from, flags);
    }
    FFoundState = !hit.isNull();
    if (!FFoundState) {
        inform(this, LangText(411));
        return false;
    }
    RichViewEdit->setTextCursor(hit);
    return true;
}

// --- canned responses ----------------------------------------------------------------------------

void TTagEditFrame::fillCannedResponses()
{
    // The last three actions are the menu's fixed part and stay: of 5 actions, those at 0 and 1
    // are removed. The loop runs over a copy of the list, so removing actions doesn't shift the
    // indexes.
    const QList<QAction *> actions = CannedRespSMI->actions();
    for (int i = 0; i + 3 < actions.size(); ++i) {
        CannedRespSMI->removeAction(actions.at(i));
        actions.at(i)->deleteLater();
    }
    if (!TagEditServices().CannedResponses)
        return;
    // The first fixed action, so responses go above it in the order given. With an empty menu it
    // is null, and insertAction then appends.
    QAction *before = CannedRespSMI->actions().value(0);
    for (const TTagCannedResponse &response : TagEditServices().CannedResponses()) {
        auto *item = new QAction(response.Name, CannedRespSMI);
        item->setData(response.Id);
        connect(item, &QAction::triggered, this,
                [this, name = response.Name, html = response.Html] { InsertCannedResponse(name, html); });
        CannedRespSMI->insertAction(before, item);
    }
}

// Puts the response into paragraphs of its own: a selection is replaced, text before the caret
// stays in its paragraph, and text behind it is moved to a new one. All of this is one undo step.
void TTagEditFrame::InsertCannedResponse(const QString &Name, const QString &Html)
{
    if (RichViewEdit->isReadOnly())
        return;
    Q_UNUSED(Name); // the undo step carries no name in this editor
    const QString tagText = CannedResponseTagText(Html);
    TRVDocument &doc = Document();
    QTextCursor cursor = RichViewEdit->textCursor();
    TRVUndoGroup group(cursor);
    if (cursor.selectionStart() != cursor.block().position() || cursor.hasSelection()) {
        cursor.removeSelectedText();
        // Tested again after the removal, because a selection that began at the start of a
        // paragraph leaves the cursor there, and a new block would add an empty line.
        if (cursor.position() != cursor.block().position())
            cursor.insertBlock();
    }
    if (PlainText)
        cursor.insertText(TagTextPlainText(tagText));
    else {
        InsertHTMLIntoEditor(doc, cursor, TagTextToEditorHtml(tagText, !FMultiLineNow), true, false);
        // Ends the link style, so that text typed behind a response that closes with a link
        // doesn't join the link.
        EndLinkStyleAtCaret(doc, cursor, true);
    }
    if (!cursor.atBlockEnd())
        cursor.insertBlock();
    RichViewEdit->setTextCursor(cursor);
}

void TTagEditFrame::SaveAsResponseExecute()
{
    if (!TagEditServices().EditCannedResponses)
        return;
    const QFont f = font();
    TagEditServices().EditCannedResponses(this, ResponseHtmlOf(SaveTagText(), f.family(), f.pointSize()));
}

// --- file drops ----------------------------------------------------------------------------------

void TTagEditFrame::createDropZones()
{
    // Each row holds the address of a member, so the loop can fill both. ShowDropZones,
    // HideDropZones and DropFiles use the labels without a null test, so this must have run before
    // them.
    const struct
    {
        QLabel **Zone;
        const char *Name;
        int TextNo;
    } zones[] = {{&DropZone1, "DropZone1", 6641}, {&DropZone2, "DropZone2", 6642}};
    for (const auto &z : zones) {
        // The labels are children of the viewport, so rectangles computed from the viewport's own
        // rect can be set on them directly.
        auto *zone = new QLabel(LangText(z.TextNo), RichViewEdit->viewport());
        zone->setObjectName(QLatin1String(z.Name));
        SetTag(zone, -z.TextNo);
        zone->setAlignment(Qt::AlignCenter);
        zone->setWordWrap(true);
        zone->setAutoFillBackground(true);
        zone->setFrameShape(QFrame::Box);
        zone->setLineWidth(2);
        zone->setAttribute(Qt::WA_TransparentForMouseEvents);
        zone->hide();
        *z.Zone = zone;
    }
}

// Called for each drag move as well, so the zones follow a change of the editor's size. Simple
// mode offers a single zone.
void TTagEditFrame::ShowDropZones()
{
    const TDropZoneRects rects =
        TagDropZoneRects(RichViewEdit->viewport()->rect(), SimpleMode, logicalDpiY() / 96.0);
    DropZone1->setGeometry(rects.Zone1);
    DropZone1->show();
    DropZone1->raise();
    if (SimpleMode) {
        DropZone2->hide();
        return;
    }
    DropZone2->setGeometry(rects.Zone2);
    DropZone2->show();
    DropZone2->raise();
}

void TTagEditFrame::HideDropZones()
{
    DropZone1->hide();
    DropZone2->hide();
}

void TTagEditFrame::DropFiles(const QStringList &Files, const QPoint &Point)
{
    // Computed from the same viewport, mode and scale as in ShowDropZones, so the point is judged
    // against the zones as the user saw them.
    const TDropZoneRects rects =
        TagDropZoneRects(RichViewEdit->viewport()->rect(), SimpleMode, logicalDpiY() / 96.0);
    const int forceLink = DropForceLinkAt(rects, Point, SimpleMode);
    HideDropZones();
    if (Files.isEmpty())
        return;
    TAttachmentsFrame *target = Attachments;
    // A frame set in Attachments wins. Otherwise the parents are asked from the nearest outwards
    // and the first attachments frame found is used; with none, no file is added.
    for (QWidget *owner = parentWidget(); !target && owner; owner = owner->parentWidget())
        target = LocateAttachmentsFrame(owner);
    if (target)
        target->AddFiles(Files, forceLink, true);
}

// True means the event was dealt with here. Drags without local files return false and are left to
// the other handling, such as the frame's paste of dropped text.
bool TTagEditFrame::dragEvent(QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Valid for both cases, as QDragEnterEvent derives from QDragMoveEvent.
        auto *drag = static_cast<QDragMoveEvent *>(Event);
        if (localFiles(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        ShowDropZones();
        return true;
    }
    case QEvent::DragLeave:
        // A leave event can come while the pointer is still over the frame, so the real pointer
        // position decides; hiding at once would make the zones flicker.
        if (!rect().contains(mapFromGlobal(QCursor::pos())))
            HideDropZones();
        return DropZone1->isVisible();
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(Event);
        const QStringList files = localFiles(drop->mimeData());
        if (files.isEmpty())
            return false;
        drop->acceptProposedAction();
        DropFiles(files, drop->position().toPoint());
        return true;
    }
    default:
        return false;
    }
}
