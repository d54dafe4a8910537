/*
 * Builds a PDF pane, a toolbar above a page view, and turns its commands into calls on that view.
 * A table drives the creation of the toolbar actions, the constructor places them on buttons, and
 * the click methods forward to PDF. Page and mouse mode are kept by the view; UpdateStatus copies
 * them, with the file name, into the labels and the select action. It runs at construction, on a
 * new file name, after a mode switch and when the view calls OnChangeViewPage.
 */
#include "ui/richtext/dialogs/frame_pdf.h"

#include "ui/richtext/dialogs/pdf_page_view.h"

#include "app/core/language.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The toolbar's commands: the hint's text number and the icon of the standard style that stands
// in for the print-preview pictures.
struct TPdfCommand
{
    // The field of the pane that receives the created action, so the table can fill named members
    // in a loop.
    QAction *TFramePdf::*Member;
    const char *Name;
    int TextNo;
    QStyle::StandardPixmap Icon;
    void (TFramePdf::*Click)();
};

// The order here is only that of creation; the constructor's layout decides where a command
// appears. A new entry also needs a button there to become visible.
const TPdfCommand Commands[] = {
    {&TFramePdf::FirstMI, "FirstMI", 8904, QStyle::SP_MediaSkipBackward, &TFramePdf::FirstMIClick},
    {&TFramePdf::PrevMI, "PrevMI", 8905, QStyle::SP_MediaSeekBackward, &TFramePdf::PrevMIClick},
    {&TFramePdf::NextMI, "NextMI", 8906, QStyle::SP_MediaSeekForward, &TFramePdf::NextMIClick},
    {&TFramePdf::LastMI, "LastMI", 8907, QStyle::SP_MediaSkipForward, &TFramePdf::LastMIClick},
    {&TFramePdf::SelectModeMI, "SelectModeMI", 8903, QStyle::SP_FileDialogDetailedView,
     &TFramePdf::SelectModeMIClick},
    {&TFramePdf::ZoomOutMI, "ZoomOutMI", 8908, QStyle::SP_ArrowDown, &TFramePdf::ZoomOutMIClick},
    {&TFramePdf::ZoomInMI, "ZoomInMI", 8909, QStyle::SP_ArrowUp, &TFramePdf::ZoomInMIClick},
    {&TFramePdf::RotLeftMI, "RotLeftMI", 8901, QStyle::SP_BrowserReload, &TFramePdf::RotLeftMIClick},
    {&TFramePdf::PrintMI, "PrintMI", 8900, QStyle::SP_DialogSaveButton, &TFramePdf::PrintMIClick},
};

QToolButton *toolButton(QWidget *Parent, const char *Name, QAction *Action)
{
    auto *button = new QToolButton(Parent);
    button->setObjectName(QLatin1String(Name));
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    // One command per button: more actions would give it a drop-down arrow.
    button->setDefaultAction(Action);
    return button;
}

// A pane of two buttons shows both commands side by side.
QWidget *buttonPair(QWidget *Parent, const char *Name, QAction *First, QAction *Second, QToolButton *&Holder)
{
    auto *pair = new QWidget(Parent);
    auto *row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Holder = toolButton(pair, Name, First);
    auto *second = toolButton(pair, Name, Second);
    // toolButton gave both buttons the same name, so the second gets a suffix: the pair "ZoomTB"
    // holds "ZoomTB" and "ZoomTB2". Only the first is returned through Holder.
    second->setObjectName(QLatin1String(Name) + QLatin1String("2"));
    row->addWidget(Holder);
    row->addWidget(second);
    return pair;
}

} // namespace

TFramePdf::TFramePdf(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FramePdf"));
    resize(684, 370);
    // The actions must be created before the toolbar, because the buttons below take them from
    // member fields that are null until this loop has run.
    for (const TPdfCommand &command : Commands) {
        auto *action = new QAction(style()->standardIcon(command.Icon), QString(), this);
        action->setObjectName(QLatin1String(command.Name));
        action->setToolTip(LangText(command.TextNo));
        connect(action, &QAction::triggered, this, command.Click);
        this->*command.Member = action;
    }
    SelectModeMI->setCheckable(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    TopPan = new QWidget(this);
    TopPan->setObjectName(QStringLiteral("TopPan"));
    TopPan->setFixedHeight(32);
    auto *top = new QHBoxLayout(TopPan);
    top->setContentsMargins(5, 0, 5, 0);
    top->setSpacing(2);
    top->addWidget(buttonPair(TopPan, "FirstPrevTB", FirstMI, PrevMI, FirstPrevTB));
    PageLbl = new QLabel(QStringLiteral("1 / 99"), TopPan);
    PageLbl->setObjectName(QStringLiteral("PageLbl"));
    PageLbl->setAlignment(Qt::AlignCenter);
    PageLbl->setContentsMargins(10, 0, 10, 0);
    top->addWidget(PageLbl);
    top->addWidget(buttonPair(TopPan, "NextLastTB", NextMI, LastMI, NextLastTB));
    TitlePan = new QLabel(TopPan);
    TitlePan->setObjectName(QStringLiteral("TitlePan"));
    TitlePan->setMinimumWidth(20);
    // With the Ignored policy a long file name does not widen the toolbar; the label takes the
    // width left over, down to its minimum of 20 pixels.
    TitlePan->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(TitlePan, 1);
    SelectTB = toolButton(TopPan, "SelectTB", SelectModeMI);
    top->addWidget(SelectTB);
    top->addWidget(buttonPair(TopPan, "ZoomTB", ZoomOutMI, ZoomInMI, ZoomTB));
    TopTB = toolButton(TopPan, "TopTB", RotLeftMI);
    top->addWidget(TopTB);
    TopTB2 = toolButton(TopPan, "TopTB2", PrintMI);
    top->addWidget(TopTB2);
    layout->addWidget(TopPan);

    PDF = new TPdfPageView(this);
    layout->addWidget(PDF, 1);
    // The page commands do not call UpdateStatus themselves, so the page label relies on this
    // callback.
    PDF->OnChangeViewPage = [this] { UpdateStatus(); };

    EditPM = new QMenu(this);
    EditPM->setObjectName(QStringLiteral("EditPM"));
    CopyMI = EditPM->addAction(LangText(114));
    CopyMI->setObjectName(QStringLiteral("CopyMI"));
    CopyMI->setShortcut(QKeySequence::Copy);
    // The copy key works only while the pane or one of its children has the focus, so it does not
    // compete with the same key in a neighbouring editor. The scope is that of the widget holding
    // the action, hence the addAction on the pane besides the menu.
    CopyMI->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(CopyMI);
    connect(CopyMI, &QAction::triggered, this, &TFramePdf::CopyMIClick);
    connect(EditPM, &QMenu::aboutToShow, this, &TFramePdf::EditPMPopup);
    PDF->viewport()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PDF->viewport(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { EditPM->popup(PDF->viewport()->mapToGlobal(p)); });
    // Replaces the placeholder "1 / 99" and must come after PDF is created, since the status is
    // read from it. It counts too, so StatusUpdates is 1 after construction.
    UpdateStatus();
}

TFramePdf::~TFramePdf() = default;

void TFramePdf::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    QFont f = font();
    // 12 pixels at 96 dpi, scaled to the widget's own resolution at each show: 120 dpi gives 15
    // and 144 gives 18.
    f.setPixelSize(static_cast<int>(std::lround(12 * logicalDpiY() / 96.0)));
    setFont(f);
    PDF->SetBackground(palette().color(QPalette::Window));
}

void TFramePdf::SetFileName(const QString &Value)
{
    // Setting the same name again neither refreshes the labels nor raises the update counter.
    if (Value == m_fileName)
        return;
    m_fileName = Value;
    UpdateStatus();
}

void TFramePdf::UpdateStatus()
{
    ++m_statusUpdates;
    TitlePan->setText(QFileInfo(m_fileName).fileName());
    TitlePan->setToolTip(m_fileName);
    PageLbl->setText(QStringLiteral("%1 / %2").arg(PDF->CurrentPage()).arg(PDF->PageCount()));
    // setChecked does not emit triggered, so copying the mode into the action cannot start
    // SelectModeMIClick again.
    SelectModeMI->setChecked(PDF->MouseMode() == 1);
}

void TFramePdf::FirstMIClick()
{
    PDF->ShowPage(1);
}

void TFramePdf::PrevMIClick()
{
    // Pages count from 1, so on the first page the command does nothing; NextMIClick stops at the
    // page count in the same way.
    if (PDF->CurrentPage() > 1)
        PDF->ShowPage(PDF->CurrentPage() - 1);
}

void TFramePdf::NextMIClick()
{
    if (PDF->CurrentPage() < PDF->PageCount())
        PDF->ShowPage(PDF->CurrentPage() + 1);
}

void TFramePdf::LastMIClick()
{
    PDF->ShowPage(PDF->PageCount());
}

void TFramePdf::SelectModeMIClick()
{
    // Mode 1 switches back to 0, and any other mode goes to 1. The click has already flipped the
    // action's check mark, so UpdateStatus sets it again from the mode the view really has.
    PDF->SetMouseMode(PDF->MouseMode() != 1 ? 1 : 0);
    UpdateStatus();
}

void TFramePdf::RotLeftMIClick()
{
    // Three quarter turns one way equal one quarter turn the other way.
    PDF->RotatePages(270);
}

void TFramePdf::PrintMIClick()
{
    PDF->Print();
}

void TFramePdf::ZoomInMIClick()
{
    PDF->ZoomIn();
}

void TFramePdf::ZoomOutMIClick()
{
    PDF->ZoomOut();
}

void TFramePdf::EditPMPopup()
{
    // Runs from aboutToShow, so the Copy entry matches the selection at the moment the menu opens.
    CopyMI->setEnabled(PDF->HasSelection());
}

void TFramePdf::CopyMIClick()
{
    PDF->CopySelection();
}
