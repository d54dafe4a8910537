/*
 * Lets the user rename, reorder and delete the templates of one type in a one-column grid. The
 * first show loads them, and from then on the grid holds the pending edits: each row is tied to
 * its template by the id in its cell, not by its position. OKBtnClick compares the grid with the
 * loaded list, carries deletions, order and names over, stores the list and refreshes the main
 * window. In views mode a confirmed deletion takes that path at once instead of waiting for OK.
 */
#include "ui/common/templates_dialog.h"

#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "ui/common/dialog_buttons.h"
#include "ui/common/main_window_services.h"
#include "ui/common/templates_logic.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

constexpr int txtDelete = 13;
constexpr int txtMoveUp = 43;
constexpr int txtMoveDown = 44;
constexpr int txtErrorCaption = 81;
constexpr int txtViews = 1305;
constexpr int txtUnsetDefault = 1306;
constexpr int txtAskDeleteView = 2021;
constexpr int txtSetDefault = 6428;
constexpr int txtDefaultMark = 6429;

// The row's template id; 0 on the empty row.
constexpr int IdRole = Qt::UserRole;
// True on the default template's cell. It is kept in the cell, so the mark moves along when rows
// are swapped.
constexpr int DefaultRole = Qt::UserRole + 1;

// The default template reads "name - default"; the editor still gets the bare name.
class TemplateNameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only the drawn text gets the suffix. The cell's own text stays bare, and that is what
        // OKBtnClick saves as the name.
        if (index.data(DefaultRole).toBool())
            option->text += QStringLiteral(" - ") + LangText(txtDefaultMark);
    }
};

// Places a button in the column right of the grid, the same one the constructor gives OK and
// Cancel; only the top differs between calls. The parent owns the button.
QPushButton *sideButton(QWidget *parent, const char *name, int text, int top)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    SetTag(b, -text);
    b->setGeometry(222, top, 75, 25);
    return b;
}

} // namespace

TTemplatesDialog::TTemplatesDialog(QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TTemplatesDialog"));
    SetTag(this, -txtViews);
    TemplatesSG = new QTableWidget(0, 1, this);
    TemplatesSG->setObjectName(QStringLiteral("TemplatesSG"));
    TemplatesSG->horizontalHeader()->hide();
    TemplatesSG->verticalHeader()->hide();
    TemplatesSG->horizontalHeader()->setStretchLastSection(true);
    TemplatesSG->setShowGrid(false);
    TemplatesSG->setSelectionMode(QAbstractItemView::SingleSelection);
    TemplatesSG->setSelectionBehavior(QAbstractItemView::SelectRows);
    TemplatesSG->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::DoubleClicked);
    // A view does not take ownership of its delegate, so the grid is made its parent to have it
    // freed.
    TemplatesSG->setItemDelegate(new TemplateNameDelegate(TemplatesSG));
    TemplatesSG->setGeometry(8, 8, 206, 214);
    DeleteBtn = sideButton(this, "DeleteBtn", txtDelete, 39);
    MoveUpBtn = sideButton(this, "MoveUpBtn", txtMoveUp, 80);
    MoveDownBtn = sideButton(this, "MoveDownBtn", txtMoveDown, 111);
    SetDefBtn = sideButton(this, "SetDefBtn", txtSetDefault, 8);
    UnsetDefBtn = sideButton(this, "UnsetDefBtn", txtUnsetDefault, 142);
    CreateOKCancel(this, OKBtn, CancelBtn);
    OKBtn->setGeometry(222, 166, 75, 25);
    CancelBtn->setGeometry(222, 197, 75, 25);
    // The children are placed at fixed coordinates without a layout, so the window must not be
    // resizable.
    setFixedSize(306, 230);
    connect(TemplatesSG, &QTableWidget::currentCellChanged, this, &TTemplatesDialog::TemplatesSGClick);
    connect(MoveUpBtn, &QPushButton::clicked, this, &TTemplatesDialog::MoveUpBtnClick);
    connect(MoveDownBtn, &QPushButton::clicked, this, &TTemplatesDialog::MoveUpBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TTemplatesDialog::DeleteBtnClick);
    // Runs before CreateOKCancel's accept, so the stores happen inside the OK click.
    disconnect(OKBtn, nullptr, this, nullptr);
    // Stores first, then closes. The disconnect above has removed the button's earlier connections
    // to this dialog, so nothing can close it before the store.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        accept();
    });
    TranslateComponent(this);
}

TTemplatesDialog::~TTemplatesDialog() = default;

void TTemplatesDialog::showEvent(QShowEvent *event)
{
    TParentModalForm::showEvent(event);
    // Loading waits for the first show so that the creator can still set FTemplateType. A later
    // show skips it, which keeps edits already made in the grid.
    if (!m_loaded)
        load();
    OKBtn->setFocus();
}

void TTemplatesDialog::load()
{
    m_loaded = true;
    TranslateComponent(this);
    TDB *db = MainWindowServices().Database ? MainWindowServices().Database() : nullptr;
    FTemplates = std::make_unique<TTemplateList>(db);
    if (db)
        FTemplates->Load(FTemplateType);
    TemplatesSG->verticalHeader()->setDefaultSectionSize(TemplatesSG->fontMetrics().height() + 3);
    // The grid keeps one row even without a template.
    TemplatesSG->setRowCount(std::max(1, FTemplates->Count()));
    for (int r = 0; r < TemplatesSG->rowCount(); ++r) {
        auto *cell = new QTableWidgetItem;
        if (r < FTemplates->Count()) {
            const TTemplate *t = FTemplates->Get(r);
            cell->setText(t->Name());
            cell->setData(IdRole, t->idTemplate());
            cell->setData(DefaultRole, t->Default());
        } else {
            // Id 0 marks the placeholder row, for which rowTemplate returns null; without flags it
            // can be neither selected nor edited.
            cell->setData(IdRole, 0);
            cell->setFlags(Qt::NoItemFlags);
        }
        TemplatesSG->setItem(r, 0, cell);
    }
    TemplatesSG->setEnabled(FTemplates->Count() > 0);
    // Filling cells does not change the current one, so the buttons are brought up to date by
    // hand.
    TemplatesSGClick();
}

// Looks the template up by id because moved rows no longer match the list's order. Gives null for
// the placeholder row, a missing cell or a list not loaded yet.
TTemplate *TTemplatesDialog::rowTemplate(int Row) const
{
    const QTableWidgetItem *cell = TemplatesSG->item(Row, 0);
    if (!cell || !FTemplates)
        return nullptr;
    const qint32 id = cell->data(IdRole).toInt();
    return id ? FTemplates->FindTemplate(id) : nullptr;
}

void TTemplatesDialog::TemplatesSGClick()
{
    // The row count is at least 1 even without templates, so row 0 is checked for a real one.
    const TTemplatesButtons b =
        TemplatesButtonStates(TemplatesSG->currentRow(), TemplatesSG->rowCount(), rowTemplate(0) != nullptr);
    DeleteBtn->setEnabled(b.Delete);
    MoveUpBtn->setEnabled(b.MoveUp);
    MoveDownBtn->setEnabled(b.MoveDown);
}

void TTemplatesDialog::moveCurrent(int Step)
{
    const int row = TemplatesSG->currentRow(), other = row + Step;
    if (row < 0 || other < 0 || other >= TemplatesSG->rowCount())
        return;
    // Both cells are taken out before either is put back, because setItem deletes an item it
    // replaces. With rows A, B, C and row 2 current, a Step of -1 gives A, C, B.
    QTableWidgetItem *a = TemplatesSG->takeItem(row, 0);
    QTableWidgetItem *b = TemplatesSG->takeItem(other, 0);
    TemplatesSG->setItem(row, 0, b);
    TemplatesSG->setItem(other, 0, a);
    // The selection follows the moved template, so repeated clicks carry it further.
    TemplatesSG->setCurrentCell(other, 0);
    TemplatesSG->setFocus();
    TemplatesSGClick();
}

void TTemplatesDialog::MoveUpBtnClick()
{
    // Both move buttons share this slot. Any caller other than MoveDownBtn moves the row up.
    moveCurrent(sender() == MoveDownBtn ? 1 : -1);
}

void TTemplatesDialog::DeleteBtnClick()
{
    const int row = TemplatesSG->currentRow();
    if (row < 0)
        return;
    // The question is asked only in views mode, where the deletion is stored straight away;
    // otherwise it stays in the grid until OK.
    if (FViewsMode && ShowWindowMessageBox(this, LangText(txtAskDeleteView), LangText(txtErrorCaption),
                                           MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // The last row is blanked into the placeholder instead of removed, so row 0 keeps a cell.
    if (TemplatesSG->rowCount() == 1) {
        QTableWidgetItem *cell = TemplatesSG->item(0, 0);
        cell->setText(QString());
        cell->setData(IdRole, 0);
        cell->setData(DefaultRole, false);
        cell->setFlags(Qt::NoItemFlags);
    } else {
        TemplatesSG->removeRow(row);
    }
    const bool any = rowTemplate(0) != nullptr;
    TemplatesSG->setEnabled(any);
    if (any)
        TemplatesSG->setFocus();
    TemplatesSGClick();
    if (FViewsMode)
        OKBtnClick();
}

void TTemplatesDialog::OKBtnClick()
{
    if (!FTemplates)
        return;
    QList<qint32> shown;
    for (int r = 0; r < TemplatesSG->rowCount(); ++r)
        if (const QTableWidgetItem *cell = TemplatesSG->item(r, 0))
            shown << cell->data(IdRole).toInt();
    // Deletes the templates whose ids have left the grid, counting down so that an entry dropping
    // out of the list would not shift those still to be visited. With 4, 7, 9 loaded and 9, 4 in
    // the grid, 7 goes; then 9 gets index 0 and 4 gets index 1.
    for (int i = FTemplates->Count() - 1; i >= 0; --i) {
        const qint32 id = FTemplates->Get(i)->idTemplate();
        if (!shown.contains(id))
            FTemplates->DeleteTemplate(id, false);
    }
    // The grid is disabled when it holds no template, and then there is nothing to number or
    // rename.
    if (TemplatesSG->isEnabled())
        for (int r = 0; r < TemplatesSG->rowCount(); ++r)
            if (TTemplate *t = rowTemplate(r)) {
                t->SetIndex(r);
                t->SetName(TemplatesSG->item(r, 0)->text());
            }
    FTemplates->Store(false);
    // Both services are optional, and there may be no current module window, so each is checked
    // before use.
    const TMainWindowServices &services = MainWindowServices();
    if (services.CurrentModuleWindow)
        if (TSyncForm *module = services.CurrentModuleWindow())
            module->UpdateData();
    if (services.UpdateSideBar)
        services.UpdateSideBar();
}

bool ManageViewTemplates(TSyncForm *Owner, TTemplateType TemplateType)
{
    TTemplatesDialog dialog(Owner);
    // Must be set before ShowParentModal, whose first show loads the templates of this type.
    dialog.FTemplateType = TemplateType;
    dialog.SetDefBtn->hide();
    dialog.UnsetDefBtn->hide();
    // Moves up from 39 to 7, into the place the hidden SetDefBtn leaves free.
    dialog.DeleteBtn->move(dialog.DeleteBtn->x(), dialog.TemplatesSG->y() - 1);
    SetTag(&dialog, 0);
    dialog.setWindowTitle(LangText(txtViews));
    dialog.FViewsMode = true;
    return dialog.ShowParentModal() == QDialog::Accepted;
}
