// The canned responses dialog.

#include "modules/message/canned_resp_dialog.h"

#include "modules/message/core/canned_logic.h"
#include "modules/message/html_edit_frame.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/window_look.h"
#include "db/db_connection.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/templates.h"
#include "ui/common/dialog_buttons.h"
#include "ui/richtext/html/web_browser.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSet>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr int txtCannCaption = 6227, txtCannList = 6229, txtCannText = 6230, txtCannAdd = 625,
              txtCannDelete = 13, txtCannUp = 43, txtCannDown = 44, txtCannConfirm = 6228,
              txtCannConfirmCaption = 82, txtCannUnnamed = 410, txtCannError = 80;
// Lengths in pixels at 96 DPI; Qt scales for the screen.
constexpr int cannTopMin = 155, cannBottomMin = 150;
// A row holds the id of its template, not a pointer or an index, so dragging or moving rows never
// breaks the link. RowTemplate goes from row to template and RowOf goes back.
constexpr int IdRole = Qt::UserRole;

// Must use the same separator as cannSetText, or a text would not survive being stored as lines
// and joined again. A lone line feed is no separator and stays inside its line.
QString cannJoined(const TTemplate &Template)
{
    return Template.Text().join(QStringLiteral("\r\n"));
}

void cannSetText(TTemplate &Template, const QString &Html)
{
    Template.SetText(Html.split(QStringLiteral("\r\n")));
}

} // namespace

// The function object is created on the first call and returned by reference, so assigning to the
// result installs the hook that EditCannedResponses looks for.
std::function<int(TCannedRespDialog &)> &CannedRespDialogShowHook()
{
    static std::function<int(TCannedRespDialog &)> hook;
    return hook;
}

// Builds the widgets, the connections and the geometry but loads no templates; FormShow does that
// on the first show. The list's signals are live from here on, so code that changes rows itself
// has to raise FFilling, or its changes would be taken for the user's.
TCannedRespDialog::TCannedRespDialog(TDB *DB, QWidget *Owner) : TParentModalForm(Owner), FDB(DB)
{
    setObjectName(QStringLiteral("TCannedRespDialog"));
    SetTag(this, -txtCannCaption);
    setMinimumSize(320, 360);
    FTemplates = std::make_unique<TTemplateList>(DB);

    TopPan = new QWidget(this);
    TopPan->setObjectName(QStringLiteral("TopPan"));
    TopPan->setMinimumHeight(ScaleToDPI(cannTopMin));
    Label1 = new QLabel(TopPan);
    Label1->setObjectName(QStringLiteral("Label1"));
    SetTag(Label1, -txtCannList);
    ListSG = new QListWidget(TopPan);
    ListSG->setObjectName(QStringLiteral("ListSG"));
    ListSG->setAccessibleName(LangText(txtCannList));
    Label1->setBuddy(ListSG);
    // Names are edited in place; rows are reordered by dragging.
    ListSG->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    ListSG->setDragDropMode(QAbstractItemView::InternalMove);
    ListSG->setDefaultDropAction(Qt::MoveAction);
    ListSG->setSelectionMode(QAbstractItemView::SingleSelection);
    ListSG->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const auto button = [this](const char *Name, int Text) {
        auto *b = new QPushButton(TopPan);
        b->setObjectName(QLatin1String(Name));
        SetTag(b, -Text);
        b->setText(LangText(Text));
        // Otherwise Enter could press one of these side buttons instead of OK.
        b->setAutoDefault(false);
        return b;
    };
    AddBtn = button("AddBtn", txtCannAdd);
    DeleteBtn = button("DeleteBtn", txtCannDelete);
    MoveUpBtn = button("MoveUpBtn", txtCannUp);
    MoveDownBtn = button("MoveDownBtn", txtCannDown);
    auto *side = new QVBoxLayout;
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(AddBtn);
    side->addWidget(DeleteBtn);
    side->addSpacing(8);
    side->addWidget(MoveUpBtn);
    side->addWidget(MoveDownBtn);
    side->addStretch(1);
    auto *listRow = new QHBoxLayout;
    listRow->setContentsMargins(0, 0, 0, 0);
    listRow->addWidget(ListSG, 1);
    listRow->addLayout(side);
    auto *topLayout = new QVBoxLayout(TopPan);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(Label1);
    topLayout->addLayout(listRow, 1);

    BottomPan = new QWidget(this);
    BottomPan->setObjectName(QStringLiteral("BottomPan"));
    BottomPan->setMinimumHeight(ScaleToDPI(cannBottomMin));
    Label2 = new QLabel(BottomPan);
    Label2->setObjectName(QStringLiteral("Label2"));
    SetTag(Label2, -txtCannText);
    HTMLEditFrame1 = new THTMLEditFrame(BottomPan);
    HTMLEditFrame1->setObjectName(QStringLiteral("HTMLEditFrame1"));
    HTMLEditFrame1->setAccessibleName(LangText(txtCannText));
    HTMLEditFrame1->FDefaultColor = clBlack;
    Label2->setBuddy(HTMLEditFrame1);
    auto *bottomLayout = new QVBoxLayout(BottomPan);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(Label2);
    bottomLayout->addWidget(HTMLEditFrame1, 1);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(TopPan);
    Splitter1->addWidget(BottomPan);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);

    CreateOKCancel(this, OKBtn, CancelBtn);
    // OK closes only once the editor's last text is in and stored.
    disconnect(OKBtn, nullptr, this, nullptr);
    connect(OKBtn, &QPushButton::clicked, this, &TCannedRespDialog::OKBtnClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Splitter1, 1);
    layout->addLayout(buttons);

    connect(AddBtn, &QPushButton::clicked, this, &TCannedRespDialog::AddBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TCannedRespDialog::DeleteBtnClick);
    connect(MoveUpBtn, &QPushButton::clicked, this, [this] { MoveBtnClick(true); });
    connect(MoveDownBtn, &QPushButton::clicked, this, [this] { MoveBtnClick(false); });
    connect(ListSG, &QListWidget::itemChanged, this, &TCannedRespDialog::ListSGChanged);
    // While FFilling is set the current row may only be passing through, so the editor is left
    // alone; the buttons are brought up to date either way.
    connect(ListSG, &QListWidget::currentRowChanged, this, [this](int Row) {
        if (!FFilling)
            ShowResponse(Row);
        UpdateButtons();
    });
    // A row dragged elsewhere keeps its template; the buttons follow its new place.
    connect(ListSG->model(), &QAbstractItemModel::rowsMoved, this, [this] { UpdateButtons(); });
    // A row added below the current one can make moving down possible although the current row
    // stays the same.
    connect(ListSG->model(), &QAbstractItemModel::rowsInserted, this, [this] { UpdateButtons(); });

    // The saved rectangle (centred by default), fitted into the desktop.
    const QRect saved = Settings::MainForm.CannResp;
    // A saved size below the minimum is raised first: 200 x 200 becomes 320 x 360. An empty
    // rectangle means nothing was saved yet.
    if (saved.width() > 0 && saved.height() > 0)
        setGeometry(FitRectToDesktop(QRect(saved.topLeft(), saved.size().expandedTo(minimumSize()))));
    else
        resize(475, 420);
    // The list pane gets at least its minimum and the editor the rest: in a height of 420 with a
    // top of 155, the editor is given 265. The lower bound of 1 keeps the second size positive
    // when the saved top is taller than the dialog.
    const int top = std::max(Settings::MainForm.CannRespTopHeight, ScaleToDPI(cannTopMin));
    Splitter1->setSizes({top, std::max(1, height() - top)});
    TranslateComponent(this);
}

TCannedRespDialog::~TCannedRespDialog()
{
    // The frame goes before the lists it may still name. The focus leaves it first, so that its
    // focus watch never sees it half destroyed.
    if (HTMLEditFrame1) {
        HTMLEditFrame1->Done();
        if (QWidget *focus = QApplication::focusWidget(); focus && HTMLEditFrame1->isAncestorOf(focus))
            focus->clearFocus();
    }
    // Left to the parent, the frame would be destroyed by the base class, after this class's own
    // members are gone.
    delete HTMLEditFrame1;
    HTMLEditFrame1 = nullptr;
}

QString TCannedRespDialog::ResponseTitle(const QString &Html)
{
    return CannedResponses::ResponseTitle(Html);
}

// Null for a row out of range, including -1 for no current row. ShowResponse and DeleteBtnClick
// rely on this instead of checking the row themselves.
TTemplate *TCannedRespDialog::RowTemplate(int Row) const
{
    const QListWidgetItem *item = ListSG->item(Row);
    return item ? FTemplates->FindTemplate(item->data(IdRole).toInt()) : nullptr;
}

// Rows can be reordered while FTemplates keeps its own order, so the position has to be searched
// for; -1 when no row holds the id.
int TCannedRespDialog::RowOf(qint32 idTemplate) const
{
    for (int row = 0; row < ListSG->count(); ++row)
        if (ListSG->item(row)->data(IdRole).toInt() == idTemplate)
            return row;
    return -1;
}

// The name wins, then a title taken from the text, then the text for unnamed responses.
// ListSGChanged compares with this result to tell a real rename from an unchanged row.
QString TCannedRespDialog::RowText(const TTemplate &Template) const
{
    if (!Template.Name().isEmpty())
        return Template.Name();
    const QString title = ResponseTitle(cannJoined(Template));
    return title.isEmpty() ? LangText(txtCannUnnamed) : title;
}

// Fills the row, or creates it when Row is not there yet; passing the current count therefore
// appends. The earlier FFilling is put back rather than cleared, because FormShow calls this in a
// loop with the flag already set.
void TCannedRespDialog::SetRow(int Row, TTemplate *Template)
{
    const bool filling = FFilling;
    FFilling = true;
    QListWidgetItem *item = ListSG->item(Row);
    if (!item) {
        item = new QListWidgetItem;
        ListSG->insertItem(Row, item);
    }
    // Without the drop flag on a row, a dragged row can only land between others, not on top of
    // one and replace it.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
    item->setData(IdRole, Template ? Template->idTemplate() : 0);
    item->setText(Template ? RowText(*Template) : QString());
    FFilling = filling;
}

// Finds the list of the template's attachments or creates it on first use and keeps it. The vector
// owns the lists through pointers, so a reference handed out, such as the one the editor is bound
// to, stays valid when the vector grows.
TAttachmentList &TCannedRespDialog::AttachmentsOfTemplate(qint32 idTemplate)
{
    for (const auto &list : FAttachmentLists)
        if (list->idParent() == idTemplate)
            return *list;
    auto list = std::make_unique<TAttachmentList>(FDB, idTemplate);
    // The pictures' bytes stay in the database until the editor shows them.
    if (FDB)
        LoadAttachments(*list, false);
    FAttachmentLists.push_back(std::move(list));
    return *FAttachmentLists.back();
}

void TCannedRespDialog::showEvent(QShowEvent *Event)
{
    TParentModalForm::showEvent(Event);
    FormShow();
}

// Runs its work once, although show events can come repeatedly; a second load would throw away the
// user's edits. FNewText and FNewAttachments must be set before the dialog is shown, since they
// are read only here.
void TCannedRespDialog::FormShow()
{
    if (FShownOnce)
        return;
    FShownOnce = true;
    QPointer<TCannedRespDialog> self(this);
    HTMLEditFrame1->FDefaultColor = clBlack;
    HTMLEditFrame1->OnChange = [self](QObject *) {
        if (self)
            self->EditorChanged();
    };
    FTemplates->Load(ttCannedResponse);
    TTemplate *added = nullptr;
    if (!FNewText.isEmpty()) {
        added = FTemplates->AddNew();
        added->SetTemplateType(ttCannedResponse);
        added->SetName(ResponseTitle(FNewText));
        cannSetText(*added, FNewText);
        // The new response takes over the inline parts of the text it came from.
        if (FNewAttachments) {
            TAttachmentList &parts = AttachmentsOfTemplate(added->idTemplate());
            for (int i = 0; i < FNewAttachments->Count(); ++i) {
                const TAttachment *source = FNewAttachments->Get(i);
                // Parts without a content id are ordinary attachments, which the text cannot refer
                // to as inline pictures, so they are not taken over.
                if (source->CID().isEmpty())
                    continue;
                TAttachment *copy = parts.AddNew();
                copy->Assign(*source, false);
                if (!source->HasData())
                    StoreAttachmentDataTo(*source, *copy);
            }
        }
    }
    // Clearing and refilling the list would otherwise load responses into the editor while the
    // rows are still incomplete.
    FFilling = true;
    ListSG->clear();
    for (int i = 0; i < FTemplates->Count(); ++i)
        SetRow(i, FTemplates->Get(i));
    FFilling = false;
    const bool any = FTemplates->Count() > 0;
    ListSG->setEnabled(any);
    HTMLEditFrame1->setEnabled(any);
    if (added) {
        // The new template is expected at the end of FTemplates, and the rows were just filled in
        // that order.
        const int row = ListSG->count() - 1;
        ListSG->setCurrentRow(row);
        // Named at once: the in-place editor opens with the derived name selected, once the
        // editor has loaded the text (a loading document may take the focus).
        QPointer<QListWidget> list(ListSG);
        ShowResponse(row, [list, row] {
            if (!list || list->currentRow() != row)
                return;
            list->setFocus();
            list->editItem(list->item(row));
        });
    } else if (any) {
        ListSG->setCurrentRow(0);
        ShowResponse(0);
        ListSG->setFocus();
    } else {
        // An empty list: the editor stays bound to nothing, with an empty text.
        HTMLEditFrame1->Init(nullptr);
        HTMLEditFrame1->SetHTML(QString());
    }
    PrepareEditor();
    UpdateButtons();
}

void TCannedRespDialog::PrepareEditor()
{
    if (TWebBrowser *editor = HTMLEditFrame1->HTMLEd)
        editor->SetBgColor(clWhite);
}

// Binds the editor to the response of the row, or to nothing when the row has none: the id is then
// 0, the attachment list null and the text empty.
void TCannedRespDialog::ShowResponse(int Row, std::function<void()> Shown)
{
    TTemplate *shown = RowTemplate(Row);
    const qint32 id = shown ? shown->idTemplate() : 0;
    // Choosing a row already gets here through currentRowChanged, and callers often call again
    // themselves. The second call finds the same id and only runs Shown, so the editor is not
    // loaded twice.
    if (id == FShownId) {
        if (Shown)
            Shown();
        return;
    }
    HTMLEditFrame1->Done();
    // Changed only after Done, so that a change reported from within Done would still be credited
    // to the response being left.
    FShownId = id;
    HTMLEditFrame1->Init(shown ? &AttachmentsOfTemplate(id) : nullptr);
    HTMLEditFrame1->SetHTML(shown ? cannJoined(*shown) : QString(), std::move(Shown));
}

// Copies the editor's text into the template in memory; the database is not touched before OK. The
// id is captured now because the text arrives in a callback, by which time another row may be
// shown.
void TCannedRespDialog::EditorChanged()
{
    const qint32 id = FShownId;
    if (!id)
        return;
    QPointer<TCannedRespDialog> self(this);
    // Counts reads whose text has not arrived. OKBtnClick looks at it, since the template is out
    // of date until the callback has run.
    ++FPendingReads;
    HTMLEditFrame1->GetHTML([self, id](const QString &Html) {
        if (!self)
            return;
        --self->FPendingReads;
        TTemplate *changed = self->FTemplates->FindTemplate(id);
        if (!changed)
            return; // deleted meanwhile
        cannSetText(*changed, Html);
        // Only an unnamed row takes its title from the text, so only that one needs refreshing.
        if (changed->Name().isEmpty()) {
            const int row = self->RowOf(id);
            // A deleted row's template stays in FTemplates until OK, so there may be a template
            // but no row; calling SetRow with -1 would try to create one.
            if (row >= 0)
                self->SetRow(row, changed);
        }
    });
}

void TCannedRespDialog::ListSGChanged(QListWidgetItem *Item)
{
    if (FFilling || !Item)
        return;
    TTemplate *renamed = FTemplates->FindTemplate(Item->data(IdRole).toInt());
    // Closing the in-place editor without a change must not turn a title derived from the text
    // into a fixed name, so text equal to the present row text is ignored.
    if (!renamed || Item->text() == RowText(*renamed))
        return;
    renamed->SetName(Item->text().trimmed());
    // A name cleared shows what the row would show without one.
    if (renamed->Name().isEmpty())
        SetRow(ListSG->row(Item), renamed);
}

void TCannedRespDialog::AddBtnClick()
{
    TTemplate *added = FTemplates->AddNew();
    added->SetTemplateType(ttCannedResponse);
    // Both are disabled while the list is empty, and a disabled widget cannot take the focus asked
    // for below.
    ListSG->setEnabled(true);
    HTMLEditFrame1->setEnabled(true);
    // The count before the insertion is the index of the new row, which SetRow then creates.
    const int row = ListSG->count();
    SetRow(row, added);
    ListSG->setCurrentRow(row);
    ShowResponse(row);
    PrepareEditor();
    // The keyboard goes to the new text once it stands in the editor, with the caret at its start:
    // a caret asked for while the empty text still loads lands in the document that goes, and
    // what the user then types went nowhere.
    if (TWebBrowser *editor = HTMLEditFrame1->HTMLEd) {
        editor->setFocus();
        editor->WhenIdle([editor = QPointer<TWebBrowser>(editor)] {
            if (!editor)
                return;
            editor->setFocus();
            editor->SetSel(0, 0);
        });
    }
    UpdateButtons();
}

void TCannedRespDialog::DeleteBtnClick()
{
    const int row = ListSG->currentRow();
    if (!RowTemplate(row))
        return;
    const QString text = LangText(txtCannConfirm), caption = LangText(txtCannConfirmCaption);
    // AskDelete, when set, answers in place of the message box.
    const bool yes = AskDelete
                         ? AskDelete(text, caption)
                         : ShowWindowMessageBox(this, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
    if (!yes)
        return;
    // The template stays in the list until OK, which deletes what no row holds any more.
    FFilling = true;
    // takeItem hands the item over to the caller, so it has to be deleted here. With FFilling set,
    // the list's own choice of a new current row does not load the editor.
    delete ListSG->takeItem(row);
    FFilling = false;
    if (ListSG->count() == 0) {
        ListSG->setCurrentRow(-1);
        ShowResponse(-1);
        HTMLEditFrame1->setEnabled(false);
        ListSG->setEnabled(false);
    } else {
        // The row that moved up takes the place, or the new last one: deleting row 2 of three
        // gives min(2, 1) = 1, deleting row 0 shows the new row 0.
        const int next = std::min(row, ListSG->count() - 1);
        FFilling = true;
        ListSG->setCurrentRow(next);
        FFilling = false;
        ShowResponse(next);
        ListSG->setFocus();
    }
    UpdateButtons();
}

// Moves the same item, with its template id, one place up or down. The shown response does not
// change, so FFilling keeps the editor from being reloaded, and text being typed stays. At either
// end of the list nothing happens.
void TCannedRespDialog::MoveBtnClick(bool Up)
{
    const int row = ListSG->currentRow();
    const int other = Up ? row - 1 : row + 1;
    if (row < 0 || other < 0 || other >= ListSG->count())
        return;
    FFilling = true;
    QListWidgetItem *item = ListSG->takeItem(row);
    ListSG->insertItem(other, item);
    ListSG->setCurrentRow(other);
    FFilling = false;
    ListSG->setFocus();
    UpdateButtons();
}

void TCannedRespDialog::UpdateButtons()
{
    const int row = ListSG->currentRow();
    DeleteBtn->setEnabled(RowTemplate(row) != nullptr);
    MoveUpBtn->setEnabled(row > 0);
    // The last row has no place below it: with three rows, row 2 fails 2 < 2. No current row is -1
    // and disables all three buttons.
    MoveDownBtn->setEnabled(row >= 0 && row < ListSG->count() - 1);
}

// Stores directly when the templates are known to be current, otherwise after a last read of the
// editor. FStoring blocks a second click while that read is under way.
void TCannedRespDialog::OKBtnClick()
{
    if (FStoring)
        return;
    FStoring = true;
    OKBtn->setEnabled(false);
    // An open name edit is taken as it stands.
    if (QListWidgetItem *item = ListSG->currentItem(); item && ListSG->isPersistentEditorOpen(item))
        ListSG->closePersistentEditor(item);
    ListSG->setFocus();
    // The button is enabled again before storing, so the user can retry when StoreAll fails and
    // the dialog stays open. The closure uses a plain this, which is why the callback below checks
    // self before calling it.
    const auto finish = [this] {
        FStoring = false;
        OKBtn->setEnabled(true);
        if (StoreAll())
            accept();
    };
    const qint32 id = FShownId;
    // Nothing shown, or no change and no read outstanding, means the templates already hold the
    // final text.
    if (!id || (!HTMLEditFrame1->Modified() && FPendingReads == 0)) {
        finish();
        return;
    }
    // The editor's text as it stands now (its change report may still be on the way).
    QPointer<TCannedRespDialog> self(this);
    HTMLEditFrame1->GetHTML([self, id, finish](const QString &Html) {
        if (!self)
            return;
        if (TTemplate *shown = self->FTemplates->FindTemplate(id))
            cannSetText(*shown, Html);
        finish();
    });
}

// Writes deletions, names, order, pictures and texts in one transaction, so they take effect
// together at Commit. Returns true without a database, which lets the dialog close; false keeps it
// open.
bool TCannedRespDialog::StoreAll()
{
    if (!FDB)
        return true;
    try {
        TWriteTransaction transaction(*FDB, 1);
        // Templates no row holds any more go, with their pictures (also those never shown).
        QSet<qint32> kept;
        for (int row = ListSG->count() - 1; row >= 0; --row)
            if (TTemplate *t = RowTemplate(row))
                kept.insert(t->idTemplate());
        // Runs backwards because DeleteTemplate takes entries out of the list being walked; going
        // forwards would skip the one after each deletion.
        for (int i = FTemplates->Count() - 1; i >= 0; --i) {
            const qint32 id = FTemplates->Get(i)->idTemplate();
            if (kept.contains(id))
                continue;
            TAttachmentList &parts = AttachmentsOfTemplate(id);
            for (int p = parts.Count() - 1; p >= 0; --p) {
                // Stored pictures have to be deleted from the database; those added since exist
                // only in the list and are just dropped from it.
                if (AttachmentIsStored(*parts.Get(p)))
                    DeleteAttachment(parts, p, true);
                else
                    parts.Delete(p);
            }
            FTemplates->DeleteTemplate(id, true);
        }
        for (int row = 0; row < ListSG->count(); ++row)
            if (TTemplate *t = RowTemplate(row)) {
                // The text shown in the row becomes the name, also where it was derived from the
                // response's text, and the row number becomes the order. This is where dragging
                // and moving take effect on the templates.
                t->SetName(ListSG->item(row)->text());
                t->SetIndex(row);
            }
        // Lists of templates deleted above are still held here, so those without a template are
        // skipped.
        for (const auto &parts : FAttachmentLists)
            if (FTemplates->FindTemplate(qint32(parts->idParent())))
                StoreAttachments(*parts, true);
        FTemplates->Store(true);
        transaction.Commit();
        return true;
    } catch (const Exception &e) {
        // Nothing was written; the dialog stays open with the user's changes.
        if (ShowError)
            ShowError(e.message());
        else
            ShowWindowMessageBox(this, e.message(), LangText(txtCannError), MB_OK | MB_ICONERROR);
        return false;
    }
}

void TCannedRespDialog::resizeEvent(QResizeEvent *Event)
{
    TParentModalForm::resizeEvent(Event);
    // Sizes set while the dialog is being built are not the user's and must not replace the saved
    // rectangle.
    if (!isVisible())
        return;
    const QRect screen = this->screen() ? this->screen()->availableVirtualGeometry() : QRect();
    const QSize size = Event->size();
    // Up to 6 pixels beyond the desktop are tolerated: on a width of 1920, 1926 is still saved and
    // 1927 is not. Without a screen the limits are 6 x 6, so no usable size is saved.
    if (size.width() <= screen.width() + 6 && size.height() <= screen.height() + 6)
        Settings::MainForm.CannResp = QRect(geometry().topLeft(), size);
}

// OK, Cancel and closing the window all pass through here, so the height of the list pane is
// remembered even when the changes are dropped.
void TCannedRespDialog::done(int Result)
{
    if (TopPan)
        Settings::MainForm.CannRespTopHeight = TopPan->height();
    if (HTMLEditFrame1)
        HTMLEditFrame1->Done();
    // With no response shown, EditorChanged ignores a change reported after the dialog has closed.
    FShownId = 0;
    TParentModalForm::done(Result);
}

// NewAttachments is only borrowed and is read while the dialog is being shown, so it must live
// until this returns; null is allowed.
void EditCannedResponses(TDB *DB, QWidget *Owner, const QString &NewText, TAttachmentList *NewAttachments)
{
    TCannedRespDialog dialog(DB, Owner);
    dialog.FNewText = NewText;
    dialog.FNewAttachments = NewAttachments;
    // With a hook installed the dialog is shown without a modal loop and the hook drives it. If
    // the hook leaves it open, it is rejected so that done still runs.
    if (auto &hook = CannedRespDialogShowHook()) {
        dialog.show();
        hook(dialog);
        if (dialog.isVisible())
            dialog.reject();
        return;
    }
    dialog.ShowParentModal(true);
}
