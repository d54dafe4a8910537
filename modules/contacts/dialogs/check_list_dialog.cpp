/*
 * Builds a list of checkable items from a comma text and turns the ticks back into a text. Fill
 * splits the choices and asks the custom field rules which are ticked; Value reads the widgets and
 * hands items and ticks to the same rules. The list widget is the only store between the two, so
 * Value reflects whatever the user has changed since Fill.
 */
#include "modules/contacts/dialogs/check_list_dialog.h"

#include "modules/contacts/dialogs/custom_field_rules.h"

#include "app/core/language.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/language_form.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int checkListTxtOK = 10;
constexpr int checkListTxtCancel = 11;
constexpr int checkListWidth = 280;
constexpr int checkListRows = 10;

} // namespace

TCheckListDialog::TCheckListDialog(QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TCheckListDialog"));
    ListCLB = new QListWidget(this);
    ListCLB->setObjectName(QStringLiteral("ListCLB"));
    ListCLB->setMinimumHeight(ListCLB->fontMetrics().height() * checkListRows);
    OKBtn = new QPushButton(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    SetTag(OKBtn, -checkListTxtOK);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    SetTag(CancelBtn, -checkListTxtCancel);
    // Runs after the tags are set and before the captions are read for the accessible names below.
    TranslateComponent(this);
    for (QPushButton *button : {OKBtn, CancelBtn})
        button->setAccessibleName(AccessibleCaption(button->text()));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListCLB, 1);
    layout->addLayout(buttons);
    setMinimumWidth(checkListWidth);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TCheckListDialog::Fill(const QString &Values, const QString &Value)
{
    // A second Fill replaces the earlier choices instead of adding to them.
    ListCLB->clear();
    const QStringList items = SplitStrictCommaText(Values);
    // Parallel to items: the loop reads ticks[i] for each item.
    const QList<bool> ticks = CheckListTicks(items, Value);
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Passing the list as parent appends the item and gives the list its ownership.
        auto *item = new QListWidgetItem(items[i], ListCLB);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(ticks[i] ? Qt::Checked : Qt::Unchecked);
    }
    if (ListCLB->count() > 0)
        ListCLB->setCurrentRow(0);
    // Takes the title as it is now, so the caller sets the window title before Fill.
    ListCLB->setAccessibleName(windowTitle());
}

QString TCheckListDialog::Value() const
{
    QStringList items;
    QList<bool> ticks;
    for (int i = 0; i < ListCLB->count(); ++i) {
        items << ListCLB->item(i)->text();
        ticks << (ListCLB->item(i)->checkState() == Qt::Checked);
    }
    // Unticked items are passed too, so both lists keep equal length and match by position.
    return CheckListValue(items, ticks);
}
