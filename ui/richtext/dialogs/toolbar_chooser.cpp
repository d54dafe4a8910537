/*
 * Shows a popup of check boxes for toolbar buttons and reports each click to the caller through
 * FOnChange. PickToolbarButtons closes an earlier chooser, creates a new one, hands it the
 * callback and the row mode, has Fill lay out the boxes and then places and shows it. A shared
 * guarded pointer remembers the open chooser for OpenToolbarChooser.
 */
#include "ui/richtext/dialogs/toolbar_chooser.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"
#include "app/widgets/window_look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int ItemColumns = 3;

// The chooser deletes itself on close, and QPointer then turns null by itself, so no one has to
// reset it.
QPointer<TSelTBItemsDialog> &openChooser()
{
    static QPointer<TSelTBItemsDialog> chooser;
    return chooser;
}

QFrame *line(QWidget *Parent)
{
    auto *l = new QFrame(Parent);
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Plain);
    l->setFixedHeight(1);
    return l;
}

} // namespace

TSelTBItemsDialog::TSelTBItemsDialog(QWidget *Parent) : QFrame(Parent, Qt::Popup)
{
    setObjectName(QStringLiteral("SelTBItemsDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setWindowTitle(LangText(540));
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(LangText(541), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    layout->addWidget(Label1);
    Shape1 = line(this);
    layout->addWidget(Shape1);
    ItemsTB = new QWidget(this);
    ItemsTB->setObjectName(QStringLiteral("ItemsTB"));
    // The grid installs itself as the layout of ItemsTB; Fill relies on finding exactly this type
    // there.
    new QGridLayout(ItemsTB);
    layout->addWidget(ItemsTB);
    Shape2 = line(this);
    layout->addWidget(Shape2);
    Panel1 = new QWidget(this);
    auto *rows = new QHBoxLayout(Panel1);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    Label2 = new QLabel(LangText(553), Panel1);
    NumRowsCB = new QComboBox(Panel1);
    NumRowsCB->setObjectName(QStringLiteral("NumRowsCB"));
    // Of the line-spacing words only the first and the last fit a toolbar: one row, several rows.
    NumRowsCB->addItems({LangTextPart(3612, 0), LangTextPart(3612, 3)});
    Label2->setBuddy(NumRowsCB);
    rows->addWidget(Label2);
    rows->addWidget(NumRowsCB);
    rows->addStretch();
    layout->addWidget(Panel1);
    // activated comes only from the user's choice, so the setCurrentIndex in PickToolbarButtons
    // does not report a change.
    connect(NumRowsCB, &QComboBox::activated, this, [this](int Index) { NumRowsCBClick(Index); });
}

void TSelTBItemsDialog::Fill(const QList<TToolbarChoice> &Items, const QStringList *Hidden)
{
    auto *grid = static_cast<QGridLayout *>(ItemsTB->layout());
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    int column = 0;
    for (const TToolbarChoice &choice : Items) {
        if (choice.Kind == TToolbarChoice::ckSeparator) {
            // A group ends: the next one starts on a row of its own below a line.
            if (column > 0 || row > 0) {
                row += column > 0 ? 1 : 0;
                column = 0;
                grid->addWidget(line(ItemsTB), row++, 0, 1, ItemColumns);
            }
            continue;
        }
        auto *box = new QCheckBox(choice.Caption, ItemsTB);
        box->setIcon(choice.Icon);
        SetTag(box, -choice.Id);
        // A given hidden list overrides Visible; it holds the ids as decimal text.
        box->setChecked(Hidden ? !Hidden->contains(QString::number(choice.Id)) : choice.Visible);
        connect(box, &QCheckBox::clicked, this, [this, box] {
            if (FOnChange)
                FOnChange(box);
        });
        m_items.append(box);
        grid->addWidget(box, row, column);
        if (++column == ItemColumns) {
            column = 0;
            ++row;
        }
    }
}

void TSelTBItemsDialog::NumRowsCBClick(int Index)
{
    // Picking the mode already in force is not reported. Otherwise the new mode is stored before
    // the call, so the callback can read it from its own variable.
    if (!FMultiLine || Index == int(*FMultiLine))
        return;
    *FMultiLine = Index != 0;
    if (FOnChange)
        FOnChange(nullptr);
}

TSelTBItemsDialog *PickToolbarButtons(const QPoint &At, const QList<TToolbarChoice> &Items,
                                      TToolbarPicked Changed, bool *MultiLine, const QStringList *Hidden)
{
    if (openChooser())
        openChooser()->close();
    auto *chooser = new TSelTBItemsDialog;
    chooser->FOnChange = std::move(Changed);
    // Only the pointer is kept, so the caller's variable must live as long as the chooser.
    chooser->FMultiLine = MultiLine;
    chooser->Fill(Items, Hidden);
    chooser->NumRowsCB->setCurrentIndex(MultiLine && *MultiLine ? 1 : 0);
    // The size has to be settled after Fill and before the fitting, which works from size().
    chooser->adjustSize();
    chooser->setGeometry(FitRectToDesktop(QRect(At, chooser->size())));
    // Assigning the new chooser drops the old one from the pointer, so its later deletion cannot
    // clear this entry.
    openChooser() = chooser;
    chooser->show();
    return chooser;
}

TSelTBItemsDialog *OpenToolbarChooser()
{
    return openChooser();
}
