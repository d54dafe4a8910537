/*
 * Shows the text and progress of a running operation and carries the user's wish to stop back to
 * it. ShowFor ties the window to a status object and picks the bar's mode; the setters then update
 * it while the operation runs. The button, the close box and Escape all lead to CancelBtnClick,
 * which only sets a flag: the window stays up, and the operation has to look at the flag itself.
 */
#include "app/widgets/status_form.h"

#include "app/core/language.h"
#include "app/widgets/colors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TStatusForm::TStatusForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("StatusForm"));
    setFixedWidth(ScaleToDPI(257));
    resize(ScaleToDPI(257), ScaleToDPI(100));
    StatusLab = new QLabel(this);
    StatusLab->setObjectName(QStringLiteral("StatusLab"));
    StatusLab->setGeometry(16, 16, 233, 33);
    StatusLab->setWordWrap(true);
    StatusLab->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(16, 40, 225, 16);
    ProgressBar1->setTextVisible(false);
    CancelBtn = new QPushButton(LangText(11), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(88, 65, 80, 26);
    connect(CancelBtn, &QPushButton::clicked, this, &TStatusForm::CancelBtnClick);
    // Other windows of the program stay disabled while the window is up, as with a modal dialog,
    // but the operation keeps running on the caller's stack: no nested loop of our own.
    setWindowModality(Qt::ApplicationModal);
}

void TStatusForm::ShowFor(TStatus &status, bool canCancel)
{
    // Only the address is kept, so the status object must live for as long as a cancel click can
    // arrive.
    m_status = &status;
    m_canCancel = canCancel;
    setWindowTitle(status.Title.isEmpty() ? QApplication::applicationDisplayName() : status.Title);
    StatusLab->setText(status.FText);
    // The first three dots must be the end of the text: "Loading..." has them at 7 of 10
    // characters and gets the moving bar, whatever ProgressCount says. "A...B..." finds them at 1,
    // not 5, and falls through to the count.
    const qsizetype dots = status.FText.indexOf(QLatin1String("..."));
    if (dots >= 0 && dots == status.FText.size() - 3) {
        ProgressBar1->setRange(0, 0); // moving bar without a position
        ProgressBar1->show();
    } else if (status.ProgressCount > 0) {
        // Each item is worth 100 steps, so 5 items give a range of 0 to 500 and a position can lie
        // within an item.
        ProgressBar1->setRange(0, status.ProgressCount * 100);
        ProgressBar1->setValue(0);
        ProgressBar1->show();
    } else {
        ProgressBar1->hide();
        if (status.ProgressCount < 0)
            resize(width(), ScaleToDPI(76));
    }
    placeBar();
    CancelBtn->setVisible(canCancel);
    // Placed after the height is settled: a height of 100 puts the button at 65, one of 76 at 41.
    CancelBtn->move(CancelBtn->x(), height() - 35);
    // Changing a window flag hides a visible window in Qt, so this has to come before show().
    setWindowFlag(Qt::WindowCloseButtonHint, canCancel);
    if (QWidget *active = QApplication::activeWindow(); active && active != this)
        move(active->geometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

void TStatusForm::placeBar()
{
    // Before the window itself is shown the bar is never visible, so isHidden() is what tells a
    // bar that was hidden on purpose from one waiting for its parent.
    if (!ProgressBar1->isVisible() && ProgressBar1->isHidden())
        return;
    const QFontMetrics fm(StatusLab->font());
    const QRect measured = fm.boundingRect(QRect(0, 0, StatusLab->width(), 10000), Qt::TextWordWrap,
                                           StatusLab->text() + QLatin1Char(' '));
    // The bar sits 8 pixels below the wrapped text: a text 16 high gives 16 + 16 + 8 = 40, one 48
    // high gives 72.
    ProgressBar1->move(ProgressBar1->x(), measured.height() + StatusLab->y() + 8);
}

void TStatusForm::SetText(const QString &text)
{
    StatusLab->setText(text);
    // Draws at once; an update() would wait for the event loop, which the running operation may
    // not reach for a while.
    repaint();
}

void TStatusForm::SetBarPosition(int position)
{
    // A maximum of 0 is the moving bar, which has no position. QProgressBar ignores values beyond
    // its range, so 520 of 500 is cut to 500 to show a full bar.
    if (ProgressBar1->maximum() > 0)
        ProgressBar1->setValue(std::min(position, ProgressBar1->maximum()));
}

void TStatusForm::SetBarRange(int maximum)
{
    ProgressBar1->setRange(0, maximum);
    ProgressBar1->show();
    placeBar();
}

void TStatusForm::CancelBtnClick()
{
    if (m_status)
        m_status->Cancel = true;
}

void TStatusForm::closeEvent(QCloseEvent *event)
{
    // The window belongs to the running operation: closing it only asks that operation to stop.
    event->ignore();
    if (m_canCancel)
        CancelBtnClick();
}

void TStatusForm::reject()
{
    // QDialog turns Escape into reject(). The base method is not called, as it would hide the
    // window while the operation still runs.
    if (m_canCancel)
        CancelBtnClick();
}

void InstallStatusWindow()
{
    StatusWindowFactory = [] { return std::unique_ptr<IStatusWindow>(new TStatusForm()); };
}
