/*
 * Builds the print preview window around a TReportPreview and runs it modally for one report.
 * Toolbar, context menu and keys end in the same click slots, which pass the work to the preview;
 * its PageChanged signal comes back to PreviewPageChanged, which refreshes the status bar, page
 * box, Cancel and Print. Whether a preparation is running is asked of the preview each time and
 * not stored here. Position and maximised state go to Settings::MainForm, and full screen is kept
 * out of both. PreviewReportModal ties the lifetimes of engine and window together.
 */
#include "reports/preview/preview_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "app/widgets/window_look.h"
#include "reports/engine/report_engine.h"
#include "reports/page_setup.h"
#include "reports/preview/preview_logic.h"
#include "reports/preview/report_preview.h"
#include "reports/report_pictures.h"
#include "app/widgets/teardown.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// An index outside the picture list gives an empty icon; Cancel relies on this by passing -1.
QIcon previewIcon(int index)
{
    const auto &images = PrintPreviewImages();
    return index >= 0 && index < int(images.size()) ? QIcon(QPixmap::fromImage(images[size_t(index)]))
                                                    : QIcon();
}

} // namespace

TPreviewForm::TPreviewForm(QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("PreviewForm"));
    FormCreate();
}

// FormDestroy has usually run from done() already and then returns at once; the call here covers a
// window destroyed without being closed. The application-wide filter is removed before the
// children go.
TPreviewForm::~TPreviewForm()
{
    FormDestroy();
    qApp->removeEventFilter(this);
    DetachFromChildren(this);
}

// The action starts without a caption. Its language number is stored negated as the tag, and the
// text is expected to be there after TranslateComponent has run in FormCreate.
QAction *TPreviewForm::addButton(const char *name, int image, int text, void (TPreviewForm::*slot)())
{
    QAction *action = ToolBar->addAction(previewIcon(image), QString());
    action->setObjectName(QString::fromLatin1(name));
    SetTag(action, -text);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

// Order matters here: the widgets come first, then the geometry, the translation, the tooltips
// taken from the translated texts, and last the zoom list and the application filter.
void TPreviewForm::FormCreate()
{
    SetTag(this, -3500);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(3, 3, 3, 3);
    ToolBar = new QToolBar(Panel1);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setIconSize(QSize(16, 16));
    panelLayout->addWidget(ToolBar);
    layout->addWidget(Panel1);

    PageSetupBtn = addButton("PageSetupBtn", 5, 3506, &TPreviewForm::PageSetupBtnClick);
    ThumbBtn = addButton("ThumbBtn", 4, 3505, &TPreviewForm::ThumbBtnClick);
    ThumbBtn->setCheckable(true);
    ToolBar->addSeparator();
    ZoomInBtn = addButton("ZoomInBtn", 1, 3502, &TPreviewForm::ZoomInBtnClick);
    ZoomCB = new QComboBox(ToolBar);
    ZoomCB->setObjectName(QStringLiteral("ZoomCB"));
    ZoomCB->setAccessibleName(QStringLiteral("Zoom"));
    ZoomCB->setEditable(true);
    ZoomCB->setInsertPolicy(QComboBox::NoInsert);
    ZoomCB->setMinimumWidth(73 + 24);
    ToolBar->addWidget(ZoomCB);
    ZoomOutBtn = addButton("ZoomOutBtn", 2, 3503, &TPreviewForm::ZoomOutBtnClick);
    FullScreenBtn = addButton("FullScreenBtn", 3, 3504, &TPreviewForm::FullScreenBtnClick);
    ToolBar->addSeparator();
    FirstBtn = addButton("FirstBtn", 6, 3507, &TPreviewForm::FirstBtnClick);
    PriorBtn = addButton("PriorBtn", 7, 3508, &TPreviewForm::PriorBtnClick);
    PageEd = new QLineEdit(QStringLiteral("1"), ToolBar);
    PageEd->setObjectName(QStringLiteral("PageEd"));
    PageEd->setAccessibleName(QStringLiteral("Page"));
    PageEd->setFrame(false);
    PageEd->setFixedWidth(32);
    PageEd->setAlignment(Qt::AlignCenter);
    PageEd->installEventFilter(this);
    ToolBar->addWidget(PageEd);
    NextBtn = addButton("NextBtn", 8, 3509, &TPreviewForm::NextBtnClick);
    LastBtn = addButton("LastBtn", 9, 3510, &TPreviewForm::LastBtnClick);
    ToolBar->addSeparator();
    PrintBtn = addButton("PrintBtn", 0, 3501, &TPreviewForm::PrintBtnClick);
    ToolBar->addSeparator();
    CancelBtn = addButton("CancelBtn", -1, 11, &TPreviewForm::CancelBtnClick);
    // Print shows its icon with the caption, while Cancel has no icon and shows text alone.
    for (QAction *wide : {PrintBtn, CancelBtn})
        if (auto *button = qobject_cast<QToolButton *>(ToolBar->widgetForAction(wide))) {
            button->setToolButtonStyle(wide == PrintBtn ? Qt::ToolButtonTextBesideIcon
                                                        : Qt::ToolButtonTextOnly);
            button->setMinimumWidth(75);
        }

    Preview = new TReportPreview(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    layout->addWidget(Preview, 1);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    layout->addWidget(StatusBar);
    connect(Preview, &TReportPreview::PageChanged, this, &TPreviewForm::PreviewPageChanged);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const struct
    {
        int image, text;
        void (TPreviewForm::*slot)();
    } entries[] = {{0, 3501, &TPreviewForm::PrintBtnClick},
                   {-1, 0, nullptr},
                   {1, 3502, &TPreviewForm::ZoomInBtnClick},
                   {2, 3503, &TPreviewForm::ZoomOutBtnClick},
                   {3, 3504, &TPreviewForm::FullScreenBtnClick}};
    for (const auto &entry : entries) {
        // An entry without a slot stands for a separator line.
        if (!entry.slot) {
            PopupMenu1->addSeparator();
            continue;
        }
        QAction *action = PopupMenu1->addAction(previewIcon(entry.image), QString());
        SetTag(action, -entry.text);
        connect(action, &QAction::triggered, this, entry.slot);
    }
    Preview->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives a position inside the preview, but a popup menu wants screen coordinates.
    connect(Preview, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(Preview->mapToGlobal(at)); });

    const QRect stored = Settings::MainForm.Preview;
    // Without a valid stored rectangle the window opens at 800 by 600, centred on the free area of
    // the primary screen.
    if (stored.isValid()) {
        setGeometry(FitRectToDesktop(stored));
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect centred(QPoint(0, 0), QSize(800, 600));
        centred.moveCenter(screen->availableGeometry().center());
        setGeometry(centred);
    }
    // Set after the geometry, so that leaving the maximised state returns to the rectangle chosen
    // above.
    if (Settings::MainForm.PreviewMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);

    TranslateComponent(this);
    // Runs after the translation, because before it the captions are empty and no tooltip would be
    // set.
    for (QAction *action : ToolBar->actions())
        if (!action->text().isEmpty())
            action->setToolTip(action->text());
    PageEd->setToolTip(QString());

    const QStringList zooms = {QStringLiteral("25%"),  QStringLiteral("50%"),  QStringLiteral("75%"),
                               QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")};
    ZoomCB->addItems(zooms);
    // The six percentages take indexes 0 to 5, so the first two language texts land on 6 and 7.
    // ZoomCBChange tests these indexes, so a new percentage in the list means changing them there
    // as well.
    ZoomCB->addItems(LangText(3511).split(QLatin1Char('|')));
    connect(ZoomCB, &QComboBox::activated, this, &TPreviewForm::ZoomCBChange);
    connect(ZoomCB->lineEdit(), &QLineEdit::editingFinished, this, &TPreviewForm::ZoomCBChange);
    UpdateZoomText();

    qApp->installEventFilter(this);
    Preview->setFocus();
    // Sets the first state by hand while no engine is attached: page 1 of 0, with Print disabled.
    PreviewPageChanged(1);
}

void TPreviewForm::SetEngine(TReportEngine *Engine)
{
    m_engine = Engine;
    Preview->SetEngine(Engine);
}

// Remembers the normal window rectangle after a move or resize. An empty zoom list means
// FormCreate is not done yet; maximised, full screen and hidden states are left out so that they
// don't overwrite the size to return to.
void TPreviewForm::FormCanResize()
{
    if (ZoomCB->count() == 0 || FFullScreen || isMaximized() || isFullScreen() || !isVisible())
        return;
    const QScreen *screen = this->screen();
    if (screen && !PreviewSizeRemembered(size(), screen->size()))
        return;
    Settings::MainForm.Preview = geometry();
}

void TPreviewForm::resizeEvent(QResizeEvent *event)
{
    TParentModalForm::resizeEvent(event);
    FormCanResize();
}

void TPreviewForm::moveEvent(QMoveEvent *event)
{
    TParentModalForm::moveEvent(event);
    FormCanResize();
}

// Saves the maximised state once. The flag keeps the later call from the destructor from reading
// the state of a window that is already closed.
void TPreviewForm::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    // Full screen is a state of this window only: what is kept is whether it was maximised.
    Settings::MainForm.PreviewMaximized =
        FFullScreen ? bool(FSavedWindowState & Qt::WindowMaximized) : isMaximized();
}

// The state is saved before the base class closes the window.
void TPreviewForm::done(int result)
{
    FormDestroy();
    TParentModalForm::done(result);
}

void TPreviewForm::reject()
{
    CancelBtnClick();
}

// Returns true when the key was used, which tells eventFilter to swallow it.
bool TPreviewForm::FormKeyDown(int Key)
{
    if (Key == Qt::Key_Escape) {
        CancelBtnClick();
        return true;
    }
    if (Key == Qt::Key_F11) {
        ToggleFullScreen();
        return true;
    }
    return false;
}

// Serves the page box and, through the application-wide filter, the keys of the whole window.
// Returning true stops the event from reaching its widget.
bool TPreviewForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PageEd) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_F11)
                return FormKeyDown(key->key());
            // A letter returns true and is dropped. The arrows, Delete, Tab and Backtab are no
            // digits either but pass, so the box can still be edited and left.
            const QString text = key->text();
            // Only digits reach the box; Backspace and Enter included, the rest is dropped.
            if (text.isEmpty() || !PageBoxAccepts(text.front()))
                return key->key() != Qt::Key_Left && key->key() != Qt::Key_Right &&
                       key->key() != Qt::Key_Delete && key->key() != Qt::Key_Tab &&
                       key->key() != Qt::Key_Backtab;
            return false;
        }
        // Releasing the mouse in the box goes to the page number in it; false lets the box handle
        // the click as well.
        if (event->type() == QEvent::MouseButtonRelease) {
            PageEdClick();
            return false;
        }
    }
    // The window sees Esc and F11 before its controls.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        // The filter sees events of the whole application, so the window() test above leaves Esc
        // and F11 in other windows, such as a print dialog, alone.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Escape || key == Qt::Key_F11) && FormKeyDown(key))
            return true;
    }
    return TParentModalForm::eventFilter(watched, event);
}

// Writes the factor the preview really uses, which may differ from the one asked for because of
// the lower limit of 25%.
void TPreviewForm::UpdateZoomText()
{
    ZoomCB->setEditText(ZoomText(Preview->Zoom()));
}

void TPreviewForm::ZoomInBtnClick()
{
    Preview->SetZoom(ZoomStep(Preview->Zoom(), true));
    UpdateZoomText();
}

void TPreviewForm::ZoomOutBtnClick()
{
    Preview->SetZoom(ZoomStep(Preview->Zoom(), false));
    UpdateZoomText();
}

// Runs for a picked entry and for finished typing, which includes losing the focus. The result
// depends on the text alone, so running twice for one change sets the same zoom again.
void TPreviewForm::ZoomCBChange()
{
    Preview->setFocus();
    const int index = ZoomCB->findText(ZoomCB->currentText());
    // Indexes 6 and 7 are the two fitting modes that FormCreate appends after the percentages. An
    // entry such as 75% has index 2 and is read as a number below, giving 0.75.
    if (index == 6) {
        Preview->SetZoomMode(TZoomMode::zmPageWidth);
        return;
    }
    if (index == 7) {
        Preview->SetZoomMode(TZoomMode::zmWholePage);
        return;
    }
    // Text that is no number leaves the zoom as it was.
    if (const std::optional<double> zoom =
            ZoomFromText(ZoomCB->currentText(), QLocale().decimalPoint().front()))
        Preview->SetZoom(*zoom);
}

// Full screen here is a frameless, maximised window without toolbar and status bar. The old state
// is saved before it is changed, for the way back and for FormDestroy.
void TPreviewForm::ToggleFullScreen()
{
    if (!FFullScreen) {
        StatusBar->hide();
        Panel1->hide();
        FSavedWindowState = windowState();
        setWindowFlag(Qt::FramelessWindowHint, true);
        setWindowState(Qt::WindowMaximized);
        // Changing a window flag hides the window in Qt, so it has to be shown again, here and on
        // the way back.
        show();
        FFullScreen = true;
    } else {
        setWindowFlag(Qt::FramelessWindowHint, false);
        setWindowState(FSavedWindowState);
        show();
        FFullScreen = false;
        StatusBar->show();
        Panel1->show();
    }
}

void TPreviewForm::FullScreenBtnClick()
{
    ToggleFullScreen();
}

void TPreviewForm::ThumbBtnClick()
{
    Preview->SetThumbnailVisible(ThumbBtn->isChecked());
}

void TPreviewForm::PageSetupBtnClick()
{
    // Without pages the upper bound of the clamp would be 0, below its lower bound of 1, which
    // std::clamp does not allow.
    if (!m_engine || m_engine->Pages().empty())
        return;
    // Page numbers start at 1 and the vector at 0: page 3 of 5 gives index 2.
    const int index = std::clamp(Preview->PageNo(), 1, int(m_engine->Pages().size())) - 1;
    RunPageSetup(m_engine->Pages()[size_t(index)].Source, m_engine, this);
}

void TPreviewForm::FirstBtnClick()
{
    Preview->First();
}

void TPreviewForm::PriorBtnClick()
{
    Preview->Prior();
}

// SetPageNo limits the number and reports the page reached, so typing 99 in a report of 12 pages
// shows page 12 and puts 12 in the box.
void TPreviewForm::PageEdClick()
{
    // A box without a number leaves the page shown.
    if (const std::optional<int> page = PageFromText(PageEd->text()))
        Preview->SetPageNo(*page);
    Preview->setFocus();
}

void TPreviewForm::NextBtnClick()
{
    Preview->Next();
}

void TPreviewForm::LastBtnClick()
{
    Preview->Last();
}

void TPreviewForm::PrintBtnClick()
{
    Preview->Print();
}

// The first press during a preparation stops it and keeps the window with the pages made so far;
// the next one closes it.
void TPreviewForm::CancelBtnClick()
{
    if (Preview->Running()) {
        Preview->Cancel();
        return;
    }
    // The base method is named outright, because this class's own reject() calls CancelBtnClick
    // and would recurse without end.
    TParentModalForm::reject();
}

void TPreviewForm::PreviewPageChanged(int Page)
{
    const bool running = Preview->Running();
    StatusBar->showMessage(FormatNumbers(LangText(3512), Page, Preview->PageCount()));
    PageEd->setText(QString::number(Page));
    // Text and tag change together, so that the tag still names the caption shown.
    CancelBtn->setText(LangText(running ? 11 : 41));
    SetTag(CancelBtn, -(running ? 11 : 41));
    // Printing waits for the whole report and needs at least one page.
    PrintBtn->setEnabled(!running && Preview->PageCount() > 0);
}

// The form is declared after the engine and so is destroyed first, also when an exception passes;
// its preview does not outlive the engine it shows.
void PreviewReportModal(TReport &Report, QWidget *Owner)
{
    TReportEngine engine(Report);
    TPreviewForm form(Owner);
    form.SetEngine(&engine);
    // The last page change of a preparation that ended sets the Cancel button to Close.
    QObject::connect(&engine, &TReportEngine::finished, &form,
                     [&form] { form.PreviewPageChanged(form.Preview->PageNo()); });
    engine.StartPrepare();
    form.ShowParentModal(true);
    // Closing the window can leave a preparation running, so it is stopped before the two objects
    // go.
    engine.Cancel();
}
