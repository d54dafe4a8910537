#include "modules/notes/notes_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "modules/notes/core/note_tree_rules.h"
#include "ui/common/tagedit/tag_text_inplace_edit.h"

#include <QColor>
#include <QFocusEvent>
#include <QTimer>

#include <algorithm>

namespace {

const int textQuickAddPrompt = 500;

} // namespace

void TNotesForm::setupQuickAdd()
{
    // The bar's one row shows its prompt in grey; a click or the keyboard focus opens the editor.
    // While a title is typed the row shows nothing of its own.
    AddNewModel->setCellData([this](const TTreeNode &Node, int, int Role) -> QVariant {
        if (Node.kind != Notes::nrkAddNewIdle || NotesAddNewVT->IsEditing())
            return {};
        if (Role == Qt::DisplayRole)
            return LangText(textQuickAddPrompt);
        if (Role == Qt::ForegroundRole)
            return QColor(0x99, 0x99, 0x99);
        return {};
    });
    NotesAddNewVT->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NotesAddNewVT->OnCreateEditor = [this](const QModelIndex &, int Column) -> IVTEditLink * {
        if (Column != 0)
            return nullptr;
        auto *editor = new TVTTagTextEdit(QString(), [this](TListTreeView *, const QString &Text) {
            // The note is made once the editor has gone, as its end may come from the tree's own
            // handling of the key.
            QMetaObject::invokeMethod(
                this, [this, Text] { QuickAddNote(Text); }, Qt::QueuedConnection);
        });
        // The editor covers the bar from the prompt's start, however short the text is.
        const QRect area = NotesAddNewVT->viewport()->rect();
        editor->SetDisplayRect(QRect(20, 0, std::max(48, area.width() - 20), area.height()));
        editor->FAddNewRow = true;
        // The row's text comes and goes with the editor: screen readers hear of both.
        connect(
            editor, &QObject::destroyed, this, [this] { quickAddRowChanged(); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            this, [this] { quickAddRowChanged(); }, Qt::QueuedConnection);
        return editor;
    };
    connect(NotesAddNewVT, &QAbstractItemView::clicked, this, [this] { startQuickAdd(); });
    connect(NotesAddNewVT, &QAbstractItemView::activated, this, [this] { startQuickAdd(); });
}

void TNotesForm::quickAddRowChanged()
{
    if (AddNewModel->root()->childCount() == 0)
        return;
    const QModelIndex row = AddNewModel->indexOf(AddNewModel->root()->child(0));
    emit AddNewModel->dataChanged(row, row);
}

void TNotesForm::startQuickAdd()
{
    if (AddNewModel->root()->childCount() == 0 || NotesAddNewVT->IsEditing())
        return;
    const QModelIndex row = AddNewModel->indexOf(AddNewModel->root()->child(0));
    NotesAddNewVT->setFocus();
    NotesAddNewVT->setCurrentIndex(row);
    NotesAddNewVT->EditNode(row);
}

qint64 TNotesForm::QuickAddNote(const QString &TitleHTML)
{
    if (TitleHTML.trimmed().isEmpty())
        return 0;
    TNote *note = Notes().AddNew();
    note->SetTitleHTML(TitleHTML);
    note->SetidTree(TreeForNewNote());
    if (Settings::Notes.FilterType == Notes::nqfFavorites)
        note->SetFavorite(true);
    note->Store(false);
    TNoteTab *page = note->Tabs().AddNew();
    page->Store(false);
    const qint64 id = note->idItem();
    FFocusEditor = 1;
    RebuildNoteTree(Settings::Notes.FilterType != Notes::nqfViewed, QString::number(id));
    return id;
}
