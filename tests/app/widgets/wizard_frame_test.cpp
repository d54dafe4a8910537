/*
 * Checks the parts a wizard dialog is built from: the step list, the page heading and the
 * arrangement of list, pages and buttons. The step list gets the current page through a callback,
 * so the first test drives its delegate directly and counts the calls. The layout test gives the
 * dialog a fixed size and compares the resulting geometry.
 */
#include "app/widgets/wizard_frame.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleOptionViewItem>

TEST(WizardFrame, StepListIsAFixedLightStripThatAsksForTheCurrentPage)
{
    QDialog wizard;
    int current = 1;
    int asked = 0;
    // Both counters are captured by reference and must outlive the list's use of the callback.
    QListWidget *steps = NewWizardStepList(&wizard, 170, [&] {
        ++asked;
        return current;
    });
    for (const char *caption : {"One", "Two", "Three"})
        new QListWidgetItem(QString::fromLatin1(caption), steps);

    EXPECT_EQ(steps->parentWidget(), &wizard);
    EXPECT_EQ(steps->objectName(), QStringLiteral("StepsLB"));
    EXPECT_FALSE(steps->isEnabled()) << "the user cannot pick a step";
    EXPECT_EQ(steps->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(steps->minimumWidth(), 170);
    EXPECT_EQ(steps->maximumWidth(), 170);
    EXPECT_EQ(steps->palette().color(QPalette::Base), QColor(240, 240, 240));

    QStyleOptionViewItem option;
    option.initFrom(steps);
    // The height of 10 is too small for a row on purpose: the expected hint takes its width from
    // here but its height from the font plus 13.
    option.rect = QRect(0, 0, 170, 10);
    const QModelIndex second = steps->model()->index(1, 0);
    EXPECT_EQ(steps->itemDelegate()->sizeHint(option, second), QSize(170, option.fontMetrics.height() + 13));

    QImage canvas(170, 40, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    option.rect = QRect(0, 0, 170, 40);
    // Painting into an image runs the delegate without showing the dialog; row 1 is also the
    // current page.
    steps->itemDelegate()->paint(&painter, option, second);
    EXPECT_GE(asked, 1) << "each paint looks at the wizard's current page";
}

TEST(WizardFrame, HeadingIsBoldAndLarger)
{
    QWidget page;
    // An untouched label on the same page supplies the base font size, so the 1.3 factor holds
    // under any default font.
    QLabel plain(&page);
    QLabel *heading = NewWizardHeading(QStringLiteral("Incoming mail server"), &page);
    EXPECT_EQ(heading->parentWidget(), &page);
    EXPECT_EQ(heading->text(), QStringLiteral("Incoming mail server"));
    EXPECT_TRUE(heading->font().bold());
    EXPECT_DOUBLE_EQ(heading->font().pointSizeF(), plain.font().pointSizeF() * 1.3);
}

TEST(WizardFrame, ButtonsSitUnderThePagesAtTheRightWithCancelApart)
{
    QDialog wizard;
    QListWidget *steps = NewWizardStepList(&wizard, 170, [] { return 0; });
    auto *pages = new QStackedWidget(&wizard);
    pages->addWidget(new QWidget);
    auto *back = new QPushButton(QStringLiteral("< Back"), &wizard);
    auto *next = new QPushButton(QStringLiteral("Next >"), &wizard);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), &wizard);
    LayOutWizard(&wizard, steps, pages, back, next, cancel);
    wizard.resize(640, 420);
    // The dialog is never shown, so the layout has to be applied by hand before any geometry is
    // read.
    wizard.layout()->activate();

    EXPECT_EQ(steps->geometry().left(), 0);
    EXPECT_EQ(steps->geometry().top(), 0);
    // QRect's bottom() is the last row inside, hence the extra 1: 420 - 10 - 1 = 409.
    EXPECT_EQ(steps->geometry().bottom(), 420 - 10 - 1) << "10 pixels free at the bottom";
    EXPECT_GE(pages->geometry().left(), steps->geometry().right());
    EXPECT_LT(pages->geometry().bottom(), back->geometry().top());
    EXPECT_LT(back->geometry().right(), next->geometry().left());
    // Measured from the last pixel column of one button to the first of the other, so 12 means at
    // least 11 free columns between them.
    EXPECT_GE(cancel->geometry().left() - next->geometry().right(), 12);
    EXPECT_EQ(cancel->geometry().right(), 640 - 10 - 1) << "10 pixels free at the right";
    EXPECT_EQ(back->geometry().top(), cancel->geometry().top());
}
