// The categories mode of the list editor: rows for the categories of the open database, with
// colour swatches, mixed ticks for several items, and the database written on OK.

#include "ui/common/category_dialog.h"

#include "app/core/language.h"
#include "items/core/item_services.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "db/db_connection.h"
#include "items/core/categories.h"
#include "items/modules/category_deletion.h"
#include "ui/common/main_window_services.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTreeWidget>

namespace {

constexpr int txtConfirmCaption = 82;
constexpr int txtDeleteWithItems = 2014;

// The category id of a row; the tick as last seen lives in Qt::UserRole.
constexpr int CategoryIdRole = Qt::UserRole + 1;

int randomBelow(int bound)
{
    return int(QRandomGenerator::global()->bounded(bound));
}

} // namespace

// Builds the row from the category that FCategories holds under ID; an ID it does not hold gives a
// row with an empty name and no swatch. The id is stored before showCategoryColor runs, which
// reads it back from the row.
QTreeWidgetItem *TCategoryDialog::newCategoryRow(qint32 ID, int At)
{
    const TCategory *category = FCategories->FindCategory(ID);
    QTreeWidgetItem *item = newRow(category ? category->Name() : QString(), At);
    item->setData(0, CategoryIdRole, ID);
    showCategoryColor(item);
    return item;
}

// Redraws the row's icon from the category's present colour, so it serves new rows and recoloured
// ones alike. A font height of 16 gives a box size of 14 on a pixmap 16 wide and 14 high.
void TCategoryDialog::showCategoryColor(QTreeWidgetItem *item)
{
    const TCategory *category = FCategories->FindCategory(item->data(0, CategoryIdRole).toInt());
    if (!category)
        return;
    const int size = CategoriesVT->fontMetrics().height() - 2;
    QPixmap swatch(size + 2, size);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    DrawCategoryBox(painter, 0, 0, size, TColor(category->Color()));
    // The painter must let go of the pixmap before the icon takes it.
    painter.end();
    item->setIcon(0, QIcon(swatch));
}

// FSelected and FItemCategoryIds must be set beforehand, as they decide the ticks. With item
// categories 3 and 7 both rows come up mixed, and FSelected is made the current row without a full
// tick; with one id or none, the FSelected row is ticked.
void TCategoryDialog::LoadCategories(TDB *DB)
{
    FCategories = std::make_unique<TCategoryList>(DB);
    FCategories->Load(TCategoryTypes{ctCategory});
    const QList<qint32> itemIds = CategoryIdsOfItems(FItemCategoryIds);
    // Items of several categories show each of them mixed; one item shows its category ticked.
    const bool mixed = itemIds.size() >= 2;
    FLoading = true;
    CategoriesVT->clear();
    for (int i = 0; i < FCategories->Count(); ++i) {
        const qint32 id = FCategories->Get(i)->idCategory();
        QTreeWidgetItem *item = newCategoryRow(id, i);
        if (mixed && itemIds.contains(id)) {
            item->setCheckState(0, Qt::PartiallyChecked);
        } else if (!mixed && id == FSelected) {
            item->setCheckState(0, Qt::Checked);
            item->setData(0, Qt::UserRole, true);
        }
        if (id == FSelected)
            CategoriesVT->setCurrentItem(item);
    }
    FLoading = false;
}

// The new category gets its colour before the row is built, because newCategoryRow draws the
// swatch at once. With FCheckNew the tick is set after FLoading is lowered, unlike the ticks in
// LoadCategories.
void TCategoryDialog::addCategory()
{
    TCategory *category = FCategories->AddNew();
    category->SetColor(qint32(LightCategoryColor(randomBelow)));
    FLoading = true;
    QTreeWidgetItem *item = newCategoryRow(category->idCategory(), CategoriesVT->topLevelItemCount());
    CategoriesVT->setCurrentItem(item);
    FLoading = false;
    if (FCheckNew)
        item->setCheckState(0, Qt::Checked);
    afterRowChange();
}

// Answers whether the row may go. Nothing is deleted here: Yes notes the id in FDeleteItemsOf for
// StoreCategories, No lets the category go without that note, and Cancel keeps the row. A category
// without items, or a list without a database, raises no question.
bool TCategoryDialog::askDeleteCategory(QTreeWidgetItem *item)
{
    const qint32 id = item->data(0, CategoryIdRole).toInt();
    if (!FCategories->DB() || CountItemsOfCategory(*FCategories->DB(), id) == 0)
        return true;
    switch (ShowWindowMessageBox(this, LangText(txtDeleteWithItems), LangText(txtConfirmCaption),
                                 MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        FDeleteItemsOf << id;
        return true;
    case IDNO:
        return true;
    default:
        return false;
    }
}

void TCategoryDialog::ColorBtnClick()
{
    if (m_mode == TListEditorMode::ToDoLists) {
        chooseListColor();
        return;
    }
    QTreeWidgetItem *item = CategoriesVT->currentItem();
    TCategory *category =
        item && FCategories ? FCategories->FindCategory(item->data(0, CategoryIdRole).toInt()) : nullptr;
    if (!category)
        return;
    const TColor color = TColor(category->Color());
    // The colour dialog opens on grey when the category has no colour or one equal to the window
    // background; ColorToRGB makes a system colour comparable with a plain one.
    const QColor start = color == clNone || ColorToRGB(color) == ColorToRGB(clWindow) ? QColor(192, 192, 192)
                                                                                      : ToQColor(color);
    const QColor picked = QColorDialog::getColor(start, this);
    if (!picked.isValid())
        return;
    category->SetColor(qint32(FromQColor(picked)));
    showCategoryColor(item);
}

// Works from the difference between the rows and the loaded categories: with categories 1, 2 and 3
// and rows 3, 1, category 2 is deleted, 3 gets index 0 and 1 gets index 1.
void TCategoryDialog::StoreCategories()
{
    if (!FCategories || !FCategories->DB())
        return;
    TDB &db = *FCategories->DB();
    QList<qint32> shown;
    for (int i = 0; i < CategoriesVT->topLevelItemCount(); ++i)
        shown << CategoriesVT->topLevelItem(i)->data(0, CategoryIdRole).toInt();
    // Collected in full first, so that FCategories is not being walked while DeleteCategory works
    // on it.
    QList<qint32> gone;
    for (int i = 0; i < FCategories->Count(); ++i)
        if (!shown.contains(FCategories->Get(i)->idCategory()))
            gone << FCategories->Get(i)->idCategory();
    // The items first, each kind in a transaction of its own, while the category still names them.
    for (qint32 id : gone)
        if (FDeleteItemsOf.contains(id))
            DeleteTasksOfCategory(db, id, ItemModelSettings().TrashEnabled);
    db.StartTransaction(1);
    try {
        for (qint32 id : gone)
            FCategories->DeleteCategory(id, true);
        for (int i = 0; i < CategoriesVT->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = CategoriesVT->topLevelItem(i);
            TCategory *category = FCategories->FindCategory(shown[i]);
            if (!category)
                continue;
            category->SetIndex(i);
            if (category->Name() != item->text(0))
                category->SetName(item->text(0));
            // A mixed tick does not count as Checked, so with no row fully ticked FSelected keeps
            // the value the caller passed in.
            if (item->checkState(0) == Qt::Checked)
                FSelected = category->idCategory();
        }
        FCategories->Store(true);
        db.CommitTransaction(1);
    } catch (...) {
        db.RollbackTransaction(1);
        // Thrown on so that ShowCategoriesDialog ends before it hands back an id.
        throw;
    }
}

// idCategory is written only after OK and a store that did not throw; without a database the
// dialog does not open.
bool ShowCategoriesDialog(QWidget *Owner, qint32 &idCategory, const QString &ItemCategoryIds, bool CheckNew)
{
    TDB *db = MainWindowServices().Database ? MainWindowServices().Database() : nullptr;
    if (!db)
        return false;
    TCategoryDialog dialog(TListEditorMode::Categories, Owner);
    dialog.FSelected = idCategory;
    dialog.FItemCategoryIds = ItemCategoryIds;
    dialog.FCheckNew = CheckNew;
    dialog.LoadCategories(db);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    // An edit still open counts as typed.
    dialog.CategoriesVT->setCurrentItem(nullptr);
    dialog.StoreCategories();
    idCategory = dialog.FSelected;
    return true;
}
