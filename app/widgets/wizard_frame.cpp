/*
 * Builds the widgets of a wizard's frame and arranges them in nested box layouts. A wizard creates
 * its step list and headings first, then passes the list, its pages and its buttons to
 * LayOutWizard. With a CurrentPage callback, the list gets a delegate that asks for the current
 * step at each paint, so no copy of it has to be kept in step.
 */
#include "app/widgets/wizard_frame.h"

#include "app/widgets/colors.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

class TWizardStepsDelegate : public QStyledItemDelegate
{
public:
    // Being a child of the list, the delegate is deleted with it, so m_list stays valid;
    // setItemDelegate itself takes no ownership.
    TWizardStepsDelegate(QListWidget *List, std::function<int()> CurrentPage)
        : QStyledItemDelegate(List), m_list(List), m_currentPage(std::move(CurrentPage))
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        DrawWizardStepItem(m_list, *painter, index.row(), m_currentPage(), option.rect);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The font's height plus 13 pixels: a 16-pixel font gives rows of 29.
        return QSize(option.rect.width(), option.fontMetrics.height() + 13);
    }

private:
    QListWidget *m_list;
    // Called during painting, so whatever it captures must live as long as the list can paint. A
    // page change shows once the list is repainted.
    std::function<int()> m_currentPage;
};

} // namespace

QListWidget *NewWizardStepList(QWidget *Parent, int Width)
{
    auto *steps = new QListWidget(Parent);
    steps->setObjectName(QStringLiteral("StepsLB"));
    // Disabling blocks mouse and keyboard alike. The colours below are set for all palette groups,
    // so the disabled list shows them too.
    steps->setEnabled(false);
    steps->setFrameShape(QFrame::NoFrame);
    steps->setFixedWidth(Width);
    QPalette pal = steps->palette();
    pal.setColor(QPalette::Base, QColor(240, 240, 240));
    pal.setColor(QPalette::Text, Qt::black);
    steps->setPalette(pal);
    return steps;
}

QListWidget *NewWizardStepList(QWidget *Parent, int Width, std::function<int()> CurrentPage)
{
    QListWidget *steps = NewWizardStepList(Parent, Width);
    steps->setItemDelegate(new TWizardStepsDelegate(steps, std::move(CurrentPage)));
    return steps;
}

QLabel *NewWizardHeading(const QString &Text, QWidget *Parent)
{
    auto *label = new QLabel(Text, Parent);
    QFont font = label->font();
    font.setBold(true);
    // Scales from the label's own font: 10 points become 13.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    label->setFont(font);
    return label;
}

void LayOutWizard(QDialog *Wizard, QListWidget *Steps, QWidget *Pages, QPushButton *Back, QPushButton *Next,
                  QPushButton *Cancel)
{
    auto *buttons = new QHBoxLayout;
    // The leading stretch takes the spare width and pushes the buttons to the right.
    buttons->addStretch();
    buttons->addWidget(Back);
    buttons->addWidget(Next);
    buttons->addSpacing(12);
    buttons->addWidget(Cancel);
    auto *right = new QVBoxLayout;
    right->addWidget(Pages, 1);
    right->addLayout(buttons);
    // Constructing this layout on the wizard installs it, so the wizard must not have a layout
    // yet.
    auto *top = new QHBoxLayout(Wizard);
    // No margin at the left and top lets the step list reach the wizard's edges.
    top->setContentsMargins(0, 0, 10, 10);
    top->addWidget(Steps);
    top->addLayout(right, 1);
}
