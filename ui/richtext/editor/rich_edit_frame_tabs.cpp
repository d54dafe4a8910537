// The commands of the page tabs: add, rename, delete, colour, access status, read-only, reorder and
// copy by dragging, paste pages from the clipboard, send a page by mail.

#include "ui/richtext/editor/rich_edit_frame.h"

#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/editor/page_tabs.h"

#include "ui/richtext/document/rv_document.h"

#include "app/core/language.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/mail_handoff.h"
#include "app/widgets/menu_builders.h"
#include "db/db_connection.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_services.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QColorDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>

namespace {
bool shiftHeld()
{
    if (EditorFrameServices().ShiftHeld)
        return EditorFrameServices().ShiftHeld();
    return QApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

bool clipboardHasNotes()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && !NoteClipboardFormat.isEmpty() && data->hasFormat(NoteClipboardFormat);
}
} // namespace

int TRichEditFrame::pageCountForMenu()
{
    // A filtered strip shows only some pages: ask the database how many the note has.
    if (!FLoadedSearchTextNow.isEmpty() && FNoteList)
        return FNoteList->DB()->ReadFieldAsInteger(
            QStringLiteral("select count(idNoteTab) from NoteTabEditView where idNote=:P0"), FNote->idItem());
    return TabsTC->Tabs().Count();
}

void TRichEditFrame::TabsTCMouseUp(Qt::MouseButton Button, QPoint Pos)
{
    if (Button != Qt::RightButton || TabsTC->TabAtPos(10, Pos.y()) < 0)
        return;
    TabPM->popup(TabsTC->mapToGlobal(Pos));
}

void TRichEditFrame::TabPMPopup()
{
    TNoteTab *page = CurrentPage();
    TTabMenuInput in;
    in.HasPage = page != nullptr;
    if (page) {
        in.PageReadOnly = page->ReadOnly();
        in.NetworkReadOnly = page->NetworkReadOnly();
        in.StatusReadOnly = page->StatusReadOnly();
        in.PageCount = pageCountForMenu();
    }
    in.ClipboardHasNotes = clipboardHasNotes();
    in.EditorCanPaste = m_editor->canPaste();
    const TTabMenuState s = TabMenuState(in);
    TabRenameMI->setEnabled(s.RenameEnabled);
    TabColorMI->menuAction()->setEnabled(s.ColorEnabled);
    TabDeleteMI->setEnabled(s.DeleteEnabled);
    TabPasteMI->setEnabled(s.PasteEnabled);
    TabStatusMI->menuAction()->setVisible(s.StatusVisible);
    TabStatusMI->menuAction()->setEnabled(s.StatusEnabled);
    ReadOnlyMI->setEnabled(s.ReadOnlyEnabled);
    ReadOnlyMI->setChecked(s.ReadOnlyChecked);
    TabAddMI->setEnabled(FNote && !FNote->ReadOnly());
    TabSendMailMI->setEnabled(page != nullptr);
    if (page && s.StatusVisible) {
        TStatusMenuDatabase database;
        database.MultiUser = ItemUserRights().NetworkMode;
        database.DefaultAccessCustom =
            ItemUserRights().NewItemAccess != AccessEverybody && ItemUserRights().NewItemAccess != 0;
        database.UserCount = database.MultiUser ? 2 : 1;
        BuildStatusMenu(
            TabStatusMI, [this](QAction *a) { TabStatusMIClick(int(MenuItemTag(a))); },
            TStatusMenuItem{int(page->Status()), page->ReadOnly()}, s.StatusEnabled, database);
    }
}

void TRichEditFrame::TabRenameMIClick()
{
    TNoteTab *page = CurrentPage();
    if (page && !page->ReadOnly())
        TabsTC->EditTab(TabsTC->TabIndex());
}

void TRichEditFrame::TabEditDone()
{
    TNoteTab *page = CurrentPage();
    const int index = TabsTC->TabIndex();
    if (!page || index < 0 || index >= TabsTC->Tabs().Count())
        return;
    page->SetName(TabsTC->Tabs().Items(index)->Caption());
    page->Store(false);
}

void TRichEditFrame::TabAddMIClick()
{
    if (!FNote || FNote->ReadOnly())
        return;
    SaveTab(false);
    TNoteTab *page = FNote->Tabs().AddNew();
    // The new page shares the note's readers but is always writable.
    page->SetAccess(FNote->ReadAccess());
    page->SetStatusReadOnly(false);
    page->Store(false);
    addTabForPage(page, true);
    UpdateControlState();
    m_editor->setFocus();
}

void TRichEditFrame::TabDeleteMIClick()
{
    const bool forGood = shiftHeld(); // the state at the click, before any question
    TNoteTab *page = CurrentPage();
    if (!page || page->ReadOnly() || pageCountForMenu() <= 1)
        return;
    SaveTab(false);
    if (!PlainText().isEmpty()) {
        const auto &ask = EditorFrameServices().MessageBox;
        const QString text = LangText(422);
        const QString caption = LangText(82);
        const int answer = ask ? ask(this, text, caption, MB_YESNO | MB_ICONQUESTION)
                               : ShowWindowMessageBox(this, text, caption, MB_YESNO | MB_ICONQUESTION);
        if (answer != IDYES)
            return;
    }
    DropCurrentPage(!forGood);
}

void TRichEditFrame::DropCurrentPage(bool ToTrash)
{
    TNoteTab *page = CurrentPage();
    if (!page)
        return;
    const int index = FNote->Tabs().IndexOfItem(page);
    FNote->Tabs().DeleteItem(page, ToTrash, false);
    if (!FLoadedSearchTextNow.isEmpty())
        FNote->Store(false);
    m_pageID = 0;
    TabsTC->Tabs().Delete(index);
    TabsTCChange();
}

void TRichEditFrame::TabColorMIPopup()
{
    TNoteTab *page = CurrentPage();
    TabColorMI->clear();
    if (!page)
        return;
    BuildTextColorMenu(
        TabColorMI, [this](QAction *a) { SetTabColor(TColor(MenuItemTag(a))); }, clNone,
        page->Color() == NoColor ? clNone : TColor(page->Color()));
}

void TRichEditFrame::SetTabColor(TColor Color)
{
    TNoteTab *page = CurrentPage();
    if (!page)
        return;
    if (Color == TColor(-1)) {
        TColor chosen = clNone;
        const auto &choose = EditorFrameServices().ChooseColor;
        if (choose) {
            if (!choose(this, chosen))
                return;
        } else {
            const QColor c = QColorDialog::getColor(Qt::white, this);
            if (!c.isValid())
                return;
            chosen = TColor(c.red() | (c.green() << 8) | (c.blue() << 16));
        }
        Color = chosen;
    }
    page->SetColor(Color == clNone ? NoColor : qint32(Color));
    page->Store(false);
    updateTab(TabsTC->TabIndex());
}

void TRichEditFrame::TabStatusMIClick(int Entry)
{
    TNoteTab *page = CurrentPage();
    if (!page || page->NetworkReadOnly())
        return;
    SaveNote();
    const TItemStatus oldStatus = page->Status();
    if (Entry == 2)
        page->SetAccess(ItemUserRights().NewItemAccess);
    else
        page->SetStatus(Entry == 0 ? isPublic : isPrivate);
    SaveNote();
    page->Store(false);
    if (Entry == 0)
        for (int i = 0; i < FNote->Tabs().Count(); ++i) {
            TNoteTab *other = FNote->Tabs().Items(i);
            if (other->Status() != isPublic) {
                other->SetModified(true);
                other->Store(false);
            }
        }
    if (oldStatus != isPublic || page->Status() == isPublic)
        updateTab(TabsTC->TabIndex());
    else
        ReloadTabs(); // private pages may be hidden
}

void TRichEditFrame::ReadOnlyMIClick()
{
    TNoteTab *page = CurrentPage();
    // Only the user's own flag is toggled; rights of a shared database are not the user's to change.
    if (!page || page->NetworkReadOnly())
        return;
    page->SetStatusReadOnly(!page->StatusReadOnly());
    page->Store(false);
    updateTab(TabsTC->TabIndex());
    UpdateControlState();
}

void TRichEditFrame::TabsTCTabOrderChange(int OldIndex, int NewIndex)
{
    if (!FNote)
        return;
    TNoteTabList &pages = FNote->Tabs();
    if (OldIndex < 0 || OldIndex >= pages.Count() || NewIndex < 0 || NewIndex >= pages.Count())
        return;
    std::vector<int> order;
    for (int i = 0; i < pages.Count(); ++i)
        if (i != OldIndex)
            order.push_back(i);
    order.insert(order.begin() + NewIndex, OldIndex);
    pages.Reorder(order);
    // The strip selects the moved tab next; it is the page already loaded.
    TabsTC->SetTabIndexWithoutProtocol(NewIndex);
    QList<int> indexes;
    for (int i = 0; i < pages.Count(); ++i)
        indexes << pages.Items(i)->Index();
    const QList<int> renumbered = RenumberedPageIndexes(indexes, NewIndex);
    for (int i = 0; i < pages.Count(); ++i)
        pages.Items(i)->SetIndex(renumbered[i]);
    pages.Store(false);
}

void TRichEditFrame::setDragIndicator(int Pos)
{
    TabsTC->SetDragIndicatorPos(Pos);
}

bool TRichEditFrame::TabsTCDragOver(bool FromThisStrip, int Target, bool Ctrl, bool Leaving)
{
    const TTabDragOver s =
        TabDragOverState(FromThisStrip, Target, TabsTC->TabIndex(), TabsTC->Tabs().Count(), Ctrl, Leaving);
    setDragIndicator(s.IndicatorPos);
    return s.Accept && !Leaving;
}

TNoteTab *TRichEditFrame::appendPageCopy(TNoteTab &Source)
{
    TNoteTab *copy = FNote->Tabs().AddNew();
    const qint32 index = copy->Index();
    copy->Assign(Source, false);
    copy->SetIndex(index);
    copy->Store(false);
    return copy;
}

void TRichEditFrame::TabsTCDragDrop(bool Ctrl)
{
    TNoteTab *page = CurrentPage();
    if (Ctrl && page && FNote && !FNote->ReadOnly()) {
        SaveTab(false);
        addTabForPage(appendPageCopy(*page), true);
    }
    setDragIndicator(-1);
}

void TRichEditFrame::TabPasteMIClick()
{
    if (!FNote)
        return;
    SaveNote();
    QByteArray stream;
    if (!clipboardHasNotes() || !GetClipboardStream(stream, NoteClipboardFormat)) {
        if (!m_editor->isReadOnly())
            m_editor->paste();
        return;
    }
    // Another program's bytes: read them whole into a list of our own first, so that a truncated
    // or oversized stream adds nothing.
    TNoteList pasted(FNoteList->DB(), false);
    try {
        QBuffer buffer(&stream);
        buffer.open(QIODevice::ReadOnly);
        pasted.LoadFromStream(buffer);
        // Bytes after the notes mean the stream is not what it claims to be.
        if (!buffer.atEnd())
            return;
    } catch (const Exception &) {
        return;
    }
    TNoteTab *last = nullptr;
    for (int n = 0; n < pasted.Count(); ++n)
        for (int p = 0; p < pasted.Items(n)->Tabs().Count(); ++p)
            last = appendPageCopy(*pasted.Items(n)->Tabs().Items(p));
    if (!last)
        return;
    FNote->SetSelectedTab(last->idItem());
    FNote->Store(false);
    ReloadTabs();
}

void TRichEditFrame::TabSendMailMIClick()
{
    TNoteTab *page = CurrentPage();
    if (!page)
        return;
    SaveTab(false);
    TDB *db = FNoteList->DB();
    const auto &render = EditorFrameServices().NotesToMailBody;
    const QString noteID = QString::number(FNote->idItem());
    const QString pageID = QString::number(page->idItem());
    const auto &hasAccount_ = EditorFrameServices().HasDefaultMailAccount;
    const bool hasAccount = hasAccount_ && hasAccount_(db);
    QString body;
    TAttachmentList pictures(db, 0);
    if (render)
        body = render(db, noteID, pageID, hasAccount, &pictures);
    else
        body = page->Text();
    const TMailAttachmentFiles files = MailPictureFiles(pictures);
    SendMailThroughMAPI(db, FNote->Title(), body, files.isEmpty() ? nullptr : &files, QString(), false,
                        render && hasAccount);
}

TMailAttachmentFiles MailPictureFiles(TAttachmentList &Pictures)
{
    TMailAttachmentFiles files;
    for (int i = 0; i < Pictures.Count(); ++i) {
        TAttachment *picture = Pictures.Get(i);
        if (!picture->HasData() && picture->idAttachment() == 0)
            continue; // nothing to send: neither bytes nor a stored row
        const QByteArray data = picture->HasData() ? picture->Data() : AttachmentData(*picture);
        files.append({QFileInfo(picture->FileName()).fileName(), data, picture->CID()});
    }
    return files;
}
