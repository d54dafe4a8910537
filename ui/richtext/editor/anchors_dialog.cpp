#include "ui/richtext/editor/anchors_dialog.h"

#include "ui/richtext/editor/page_anchors.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/rich_links.h"

#include "ui/richtext/document/rv_document.h"

#include "app/core/language.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/language_form.h"
#include "app/widgets/link_opening.h"
#include "items/core/anchors.h"
#include "items/core/item_url.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

namespace {

constexpr int W = 520;
constexpr int H = 380;
constexpr int M = 8;
constexpr int BtnW = 96;
constexpr int AnchorRole = Qt::UserRole + 1;

QPushButton *button(QWidget *parent, const char *name, int text, int y)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    SetTag(b, -text);
    b->setGeometry(W - M - BtnW, y, BtnW, 25);
    return b;
}

TDB *frameDB(TRichEditFrame *frame)
{
    TNoteTab *page = frame ? frame->CurrentPage() : nullptr;
    return page ? page->Anchors().DB() : nullptr;
}

} // namespace

bool TAnchorsDialog::ValidAnchorName(const QString &Name)
{
    if (Name.trimmed().isEmpty())
        return false;
    for (const QChar ch : Name)
        if (!ch.isLetterOrNumber() && ch != u'_' && ch != u' ')
            return false;
    return true;
}

QString SuggestedAnchorName(const QTextCursor &Cursor)
{
    QString name = Cursor.selectedText().trimmed();
    if (name.isEmpty()) {
        QTextCursor word(Cursor);
        word.clearSelection();
        word.select(QTextCursor::WordUnderCursor);
        name = word.selectedText().trimmed();
    }
    if (name.isEmpty()) {
        QTextCursor line(Cursor);
        line.clearSelection();
        line.select(QTextCursor::BlockUnderCursor);
        name = line.selectedText().trimmed();
    }
    name.remove(QChar::ObjectReplacementCharacter);
    name.replace(QChar::ParagraphSeparator, u' ');
    return MakeRTFBookmarkNameStr(name.trimmed());
}

TAnchorsDialog::TAnchorsDialog(QWidget *Owner, TRichEditFrame *Frame, qint64 PageID)
    : TParentModalForm(Owner), FFrame(Frame), FPageID(PageID),
      FAnchors(std::make_unique<TAnchorList>(frameDB(Frame), 0))
{
    setObjectName(QStringLiteral("TAnchorsDialog"));
    SetTag(this, -19369);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    SetTag(Label1, -19367);
    Label1->setGeometry(M, M, 200, 18);
    NameEd = new QLineEdit(this);
    NameEd->setObjectName(QStringLiteral("NameEd"));
    NameEd->setGeometry(M, 26, W - 3 * M - BtnW, 24);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    SetTag(Label2, -19368);
    Label2->setGeometry(M, 58, 60, 22);
    FindCB = new QLineEdit(this);
    FindCB->setObjectName(QStringLiteral("FindCB"));
    FindCB->setGeometry(M + 64, 58, 180, 22);
    OnlyNoteCB = new QCheckBox(this);
    OnlyNoteCB->setObjectName(QStringLiteral("OnlyNoteCB"));
    SetTag(OnlyNoteCB, -19362);
    OnlyNoteCB->setGeometry(M + 256, 58, W - 3 * M - BtnW - 256, 22);
    AnchorsVT = new QTreeWidget(this);
    AnchorsVT->setObjectName(QStringLiteral("AnchorsVT"));
    AnchorsVT->setGeometry(M, 88, W - 3 * M - BtnW, H - 88 - M);
    AnchorsVT->setColumnCount(2);
    AnchorsVT->setRootIsDecorated(false);
    AnchorsVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AnchorsVT->setHeaderLabels({LangText(19360), LangText(19361)});
    AnchorsVT->headerItem()->setToolTip(0, LangText(2320).replace(QLatin1String("%s"), LangText(19360)));
    AnchorsVT->headerItem()->setToolTip(1, LangText(2320).replace(QLatin1String("%s"), LangText(19361)));
    AnchorsVT->setColumnWidth(0, 180);
    AnchorsVT->setSortingEnabled(true);
    AnchorsVT->sortByColumn(0, Qt::AscendingOrder);
    AddBtn = button(this, "AddBtn", 19363, 26);
    RenameBtn = button(this, "RenameBtn", 19364, 88);
    DeleteBtn = button(this, "DeleteBtn", 19365, 118);
    GoToBtn = button(this, "GoToBtn", 19366, 148);
    CopyLinkBtn = button(this, "CopyLinkBtn", 499, 178);
    CancelBtn = button(this, "CancelBtn", 11, H - M - 25);
    setFixedSize(W, H);
    TranslateComponent(this);

    connect(AddBtn, &QPushButton::clicked, this, &TAnchorsDialog::AddBtnClick);
    connect(RenameBtn, &QPushButton::clicked, this, &TAnchorsDialog::RenameBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TAnchorsDialog::DeleteBtnClick);
    connect(GoToBtn, &QPushButton::clicked, this, &TAnchorsDialog::GoToBtnClick);
    connect(CopyLinkBtn, &QPushButton::clicked, this, &TAnchorsDialog::CopyLinkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(NameEd, &QLineEdit::textChanged, this, &TAnchorsDialog::UpdateButtons);
    connect(FindCB, &QLineEdit::textChanged, this, &TAnchorsDialog::FillList);
    connect(OnlyNoteCB, &QCheckBox::toggled, this, &TAnchorsDialog::FillList);
    connect(AnchorsVT, &QTreeWidget::itemSelectionChanged, this, &TAnchorsDialog::UpdateButtons);
    connect(AnchorsVT, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *row) {
        if (row)
            NameEd->setText(row->text(0));
    });
    connect(AnchorsVT, &QTreeWidget::itemDoubleClicked, this, &TAnchorsDialog::GoToBtnClick);

    if (FFrame && FFrame->ActiveEditor())
        NameEd->setText(SuggestedAnchorName(FFrame->ActiveEditor()->textCursor()));
    FillList();
}

TAnchorsDialog::~TAnchorsDialog() = default;

TAnchor *TAnchorsDialog::anchorOf(QTreeWidgetItem *Row) const
{
    if (!Row)
        return nullptr;
    const int index = Row->data(0, AnchorRole).toInt();
    return index >= 0 && index < FAnchors->Count() ? FAnchors->Get(index) : nullptr;
}

bool TAnchorsDialog::isOwnPage(const TAnchor *Anchor) const
{
    return Anchor && Anchor->idParent() == FPageID;
}

TNoteTab *TAnchorsDialog::writablePage(const TAnchor *Anchor, std::unique_ptr<TNoteList> &Notes) const
{
    // The page is read through its note: the note by the anchor's link, the page by its id.
    Notes = std::make_unique<TNoteList>(FAnchors->DB(), false);
    Notes->Load(QString::number(ItemURLItemID(Anchor->Link())));
    if (Notes->Count() != 1)
        return nullptr;
    TNote *note = Notes->Items(0);
    note->LoadTabs(true);
    for (int i = 0; i < note->Tabs().Count(); ++i) {
        TNoteTab *page = note->Tabs().Items(i);
        if (page->idItem() == Anchor->idParent())
            return page->NetworkReadOnly() ? nullptr : page;
    }
    return nullptr;
}

void TAnchorsDialog::FillList()
{
    const TAnchor *focused = anchorOf(AnchorsVT->currentItem());
    const qint32 focusedId = focused ? focused->idAnchor() : 0;
    FAnchors->Clear();
    if (!OnlyNoteCB->isChecked() && FAnchors->DB())
        FAnchors->LoadAll();
    const QString filter = FindCB->text();
    AnchorsVT->setUpdatesEnabled(false);
    AnchorsVT->setSortingEnabled(false);
    AnchorsVT->clear();
    QTreeWidgetItem *current = nullptr;
    auto addRow = [&](int index) {
        TAnchor *a = FAnchors->Get(index);
        if (!filter.isEmpty() && !a->Name().contains(filter, Qt::CaseInsensitive))
            return;
        auto *row = new QTreeWidgetItem(AnchorsVT, {a->Name(), isOwnPage(a) ? QString() : a->Path()});
        row->setData(0, AnchorRole, index);
        if (focusedId != 0 && a->idAnchor() == focusedId)
            current = row;
    };
    const int stored = FAnchors->Count();
    for (int i = 0; i < stored; ++i)
        if (FAnchors->Get(i)->idParent() != FPageID)
            addRow(i);
    // This page's anchors as its text has them now, saved or not.
    if (FFrame)
        for (const TPageCheckpoint &cp : PageCheckpoints(FFrame->Document())) {
            TAnchor *a = FAnchors->AddNew();
            a->SetidAnchor(cp.Tag.toInt());
            a->SetidParent(FPageID);
            a->SetName(cp.Name);
            a->SetItemNo(cp.Position); // the position in the text, for going to it
            addRow(FAnchors->Count() - 1);
        }
    AnchorsVT->setSortingEnabled(true);
    AnchorsVT->setUpdatesEnabled(true);
    if (current) {
        AnchorsVT->setCurrentItem(current);
        current->setSelected(true);
    }
    UpdateButtons();
}

void TAnchorsDialog::UpdateButtons()
{
    const bool focused = AnchorsVT->currentItem() != nullptr;
    const bool one = focused && AnchorsVT->selectedItems().size() == 1;
    AddBtn->setEnabled(ValidAnchorName(NameEd->text()) && FFrame && !FFrame->ActiveEditor()->isReadOnly());
    DeleteBtn->setEnabled(focused);
    GoToBtn->setEnabled(one);
    CopyLinkBtn->setEnabled(one);
    RenameBtn->setEnabled(one);
}

void TAnchorsDialog::AddBtnClick()
{
    if (!ValidAnchorName(NameEd->text()))
        return;
    const QString name = MakeRTFBookmarkNameStr(NameEd->text().trimmed());
    TRVDocument &doc = FFrame->Document();
    for (const TPageCheckpoint &cp : PageCheckpoints(doc))
        if (cp.Name == name)
            SetCheckpointAt(doc, cp.Position, cp.Length, {}, {});
    QTextCursor caret = FFrame->ActiveEditor()->textCursor();
    caret.clearSelection();
    int at = caret.position();
    const QTextBlock block = caret.block();
    // A checkpoint sits on a character: at the end of a paragraph it takes the one before the
    // caret; an empty paragraph gets a blank to carry it.
    if (block.length() <= 1) {
        caret.insertText(QStringLiteral(" "));
        at = caret.position() - 1;
    } else if (at >= block.position() + block.length() - 1) {
        at -= 1;
    }
    SetCheckpointAt(doc, at, 1, name, {});
    FFrame->ActiveEditor()->document()->setModified(true);
    reject(); // added, not gone to
}

void TAnchorsDialog::DeleteBtnClick()
{
    const QList<QTreeWidgetItem *> rows = AnchorsVT->selectedItems();
    for (QTreeWidgetItem *row : rows) {
        TAnchor *a = anchorOf(row);
        if (!a)
            continue;
        if (isOwnPage(a)) {
            for (const TPageCheckpoint &cp : PageCheckpoints(FFrame->Document()))
                if (cp.Name == a->Name())
                    SetCheckpointAt(FFrame->Document(), cp.Position, cp.Length, {}, {});
        } else {
            std::unique_ptr<TNoteList> notes;
            if (!writablePage(a, notes))
                continue; // another user's page that this user may not change
            FAnchors->DeleteAnchor(a->idAnchor(), false);
        }
    }
    qDeleteAll(rows);
    NameEd->clear();
    CancelBtn->setText(LangText(41));
    FillList();
}

void TAnchorsDialog::RenameBtnClick()
{
    TAnchor *a = anchorOf(AnchorsVT->currentItem());
    if (!a)
        return;
    QString entered = MakeRTFBookmarkNameStr(NameEd->text());
    const bool ok = AskName ? AskName(this, entered)
                            : [&] {
                                  bool accepted = false;
                                  entered = QInputDialog::getText(this, LangText(35), LangText(6094),
                                                                  QLineEdit::Normal, entered, &accepted);
                                  return accepted;
                              }();
    if (!ok || entered == NameEd->text() || !ValidAnchorName(entered))
        return;
    const QString newName = MakeRTFBookmarkNameStr(entered);
    const QString oldName = a->Name();
    if (isOwnPage(a)) {
        for (const TPageCheckpoint &cp : PageCheckpoints(FFrame->Document()))
            if (cp.Name == oldName)
                SetCheckpointAt(FFrame->Document(), cp.Position, cp.Length, newName, cp.Tag);
        FFrame->ActiveEditor()->document()->setModified(true);
        FFrame->SaveNote();
        a->SetName(newName);
        a->CheckLinks(oldName);
    } else {
        std::unique_ptr<TNoteList> notes;
        TNoteTab *page = writablePage(a, notes);
        if (!page || !RenameStoredAnchor(*page, *a, newName))
            return;
    }
    NameEd->setText(newName);
    FillList();
}

void TAnchorsDialog::GoToBtnClick()
{
    TAnchor *a = anchorOf(AnchorsVT->currentItem());
    if (!a)
        return;
    if (isOwnPage(a)) {
        QTextCursor c = FFrame->ActiveEditor()->textCursor();
        c.setPosition(a->ItemNo());
        FFrame->ActiveEditor()->setTextCursor(c);
        FFrame->ActiveEditor()->ensureCursorVisible();
    } else {
        OpenLinkTarget(a->Link());
    }
    accept();
}

void TAnchorsDialog::CopyLinkBtnClick()
{
    TAnchor *a = anchorOf(AnchorsVT->currentItem());
    if (!a)
        return;
    PutStreamOnClipboard(LinkRecordStream(a->Link(), a->Name()), LinkClipboardFormat, true);
    PutTextOnClipboard(a->Link(), false);
    CopyLinkBtn->setToolTip(LangText(496));
}

bool ShowAnchorsDialog(QWidget *Owner, TRichEditFrame *Frame, qint64 PageID)
{
    TAnchorsDialog dialog(Owner, Frame, PageID);
    return dialog.ShowParentModal() == QDialog::Accepted;
}
