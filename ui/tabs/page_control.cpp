/*
 * Keeps a list of child pages and builds one tab record for each page whose tab is visible, so
 * page index and tab index differ once a tab is hidden. Page setters store their value and ask for
 * a new layout, which rebuilds the records and selects the active page's tab again. A tab
 * selection arrives in DoChanging, where changeActivePage swaps the shown page. Page and control
 * point at each other, so joining and leaving go through insertPage and removePage. While Loaded
 * runs, FInitActivePage holds back the change events. For a docked form, eventFilter carries title
 * and visibility over to its tab.
 */
#include "ui/tabs/page_control.h"

#include "app/widgets/colors.h"
#include "app/widgets/exception_report.h"
#include "ui/tabs/tab_colors.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

// %1 takes the refused value and %2 the last valid index: asking for 5 among 3 pages reads "5 is
// an invalid PageIndex value. PageIndex must be between 0 and 2".
const char *const SPageIndexError = "%1 is an invalid PageIndex value. PageIndex must be between 0 and %2";
const char *const SCantSetVisible = "You cannot change the Visible property of a page";

namespace {

// An event handler's failure is reported and does not stop the page switch.
void fireSafely(const std::function<void(TQRVLTabSheet *)> &handler, TQRVLTabSheet *page)
{
    if (!handler)
        return;
    // The handlers run inside Qt's show and hide events, and Qt does not support exceptions that
    // leave an event handler.
    try {
        handler(page);
    } catch (...) {
        ApplicationExceptionHandler(std::current_exception());
    }
}

QWidget *firstFocusableChild(QWidget *page)
{
    // The search covers nested children too and goes by the object tree, not by the tab order.
    // isVisibleTo(page) ignores whether the page itself is on screen. Qt::StrongFocus passes the
    // mask, Qt::ClickFocus does not.
    for (QWidget *child : page->findChildren<QWidget *>())
        if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(page) && child->isEnabled())
            return child;
    return nullptr;
}

QString firstLine(const QString &text)
{
    // A title "Report\r\nDraft" gives "Report"; a text that begins with a line break gives an
    // empty caption.
    const qsizetype cut = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return cut < 0 ? text : text.left(cut);
}

} // namespace

// --- pages --------------------------------------------------------------------------------------

TQRVLTabSheet::TQRVLTabSheet(TQRVLPageControl *pageControl) : QWidget(nullptr)
{
    // Qt does not erase the widget before painting, so paintEvent has to cover the whole page, or
    // OnPaintBackground must when it sets handled.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // An explicit hide keeps the page hidden when its parent is shown; otherwise Qt would show it
    // along with the control.
    QWidget::setVisible(false);
    if (pageControl)
        SetPageControl(pageControl);
}

TQRVLTabSheet::~TQRVLTabSheet()
{
    if (FPageControl)
        FPageControl->removePage(this);
}

void TQRVLTabSheet::relayout()
{
    if (FPageControl)
        FPageControl->RequestLayout();
}

void TQRVLTabSheet::SetCaption(const QString &value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    relayout();
}

void TQRVLTabSheet::SetDisabledIndex(int value)
{
    if (value == FDisabledIndex)
        return;
    FDisabledIndex = value;
    relayout();
}

void TQRVLTabSheet::SetImageIndex(int value)
{
    if (value == FImageIndex)
        return;
    FImageIndex = value;
    relayout();
}

void TQRVLTabSheet::SetTabEnabled(bool value)
{
    if (value == FTabEnabled)
        return;
    FTabEnabled = value;
    relayout();
}

void TQRVLTabSheet::SetTabVisible(bool value)
{
    if (value == FTabVisible)
        return;
    FTabVisible = value;
    relayout();
}

void TQRVLTabSheet::SetColor(TColor value)
{
    if (value == FColor)
        return;
    if (FPageControl) {
        // A page of its own colour needs coloured tabs; without them only the control's colour fits.
        if (!FPageControl->UseColoredTabs() && value != FPageControl->Color())
            FPageControl->SetUseColoredTabs(true);
        // The setter is virtual and may leave the tabs uncoloured, so the condition is tested
        // again; if it still holds, the page keeps its old colour.
        if (!FPageControl->UseColoredTabs() && value != FPageControl->Color())
            return;
    }
    FColor = value;
    update();
    relayout();
}

void TQRVLTabSheet::SetPageControl(TQRVLPageControl *value)
{
    if (value == FPageControl)
        return;
    // The old control lets go first, because insertPage does not look for an earlier owner. With a
    // null value the page leaves the list but keeps its Qt parent, so the old control still frees
    // it.
    if (FPageControl)
        FPageControl->removePage(this);
    if (value)
        value->insertPage(this);
}

int TQRVLTabSheet::PageIndex() const
{
    if (!FPageControl)
        return -1;
    const auto &pages = FPageControl->FPages;
    return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TQRVLTabSheet::SetPageIndex(int value)
{
    if (!FPageControl)
        return;
    const int last = FPageControl->PageCount() - 1;
    // A negative index would fall outside the page list as much as one past its end.
    if (value > last || value < 0)
        throw EQRVLTabControlError(QString::fromLatin1(SPageIndexError).arg(value).arg(last));
    FPageControl->movePage(this, value);
}

int TQRVLTabSheet::TabIndex() const
{
    if (!FTabVisible || !FPageControl)
        return -1;
    // With pages A, B and C and the tab of B hidden, A has tab index 0, B has -1 and C has 1,
    // although C's page index is 2.
    int index = 0;
    for (TQRVLTabSheet *page : FPageControl->FPages) {
        if (page == this)
            return index;
        if (page->FTabVisible)
            ++index;
    }
    return -1;
}

void TQRVLTabSheet::SetVisible(bool)
{
    throw EQRVLTabControlError(QString::fromLatin1(SCantSetVisible));
}

void TQRVLTabSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    bool handled = false;
    if (OnPaintBackground)
        OnPaintBackground(this, painter, QRect(0, 0, width(), height()), handled);
    if (!handled)
        painter.fillRect(rect(), ToQColor(ResolveTabColor(FColor)));
}

void TQRVLTabSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // This follows the real visibility of the widget: showing the window around the active page
    // fires OnShow as well, not only a page switch. OnHide behaves the same way.
    fireSafely(OnShow, this);
}

void TQRVLTabSheet::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    fireSafely(OnHide, this);
}

// --- page control -------------------------------------------------------------------------------

TQRVLPageControl::TQRVLPageControl(QWidget *parent) : TQRVLCustomTabControl(parent)
{
    resize(width(), 150);
    SetUseColoredTabs(false);
    // Ctrl+Tab walks the pages wherever the focus is inside the control.
    auto walk = [this](QKeySequence keys, bool forward) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, this, [this, forward] { SelectNextPage(forward); });
    };
    walk(QKeySequence(Qt::CTRL | Qt::Key_Tab), true);
    // With Shift held, Qt commonly reports the Tab key as Key_Backtab, so walking back is bound to
    // both forms.
    walk(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), false);
    walk(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), false);
}

TQRVLPageControl::~TQRVLPageControl()
{
    // The pages are child widgets, deleted by QWidget's destructor after the members here are
    // gone. Clearing their back pointers first keeps ~TQRVLTabSheet from calling removePage on a
    // half-destroyed control.
    m_destroying = true;
    for (TQRVLTabSheet *page : FPages)
        page->FPageControl = nullptr;
    FPages.clear();
    FActivePage = nullptr;
}

void TQRVLPageControl::insertPage(TQRVLTabSheet *page)
{
    page->setParent(this);
    page->QWidget::setVisible(false);
    page->FPageControl = this;
    FPages.push_back(page);
    placePage(page);
    RequestLayout();
}

void TQRVLPageControl::removePage(TQRVLTabSheet *page)
{
    if (m_destroying)
        return;
    // The page is hidden and FActivePage cleared while the page is still in the list, so the
    // layout below cannot select through it. No successor is chosen here; DeleteSelectedTab and
    // UndockForm do that themselves.
    if (page == FActivePage)
        changeActivePage(nullptr);
    if (page == FActivePageDefault)
        FActivePageDefault = nullptr;
    FPages.erase(std::remove(FPages.begin(), FPages.end(), page), FPages.end());
    page->FPageControl = nullptr;
    RequestLayout();
}

void TQRVLPageControl::movePage(TQRVLTabSheet *page, int newIndex)
{
    // Read before the erase, since PageIndex searches the list. SetPageIndex has checked newIndex,
    // which is the final position: moving C to 0 in A B C gives C A B and reports 2 and 0.
    const int old = page->PageIndex();
    FPages.erase(FPages.begin() + old);
    FPages.insert(FPages.begin() + newIndex, page);
    RequestLayout();
    if (OnTabOrderChange)
        OnTabOrderChange(this, old, newIndex);
}

void TQRVLPageControl::placePage(TQRVLTabSheet *page)
{
    // Until AlignChildren has run there is no card area, and the page keeps its geometry.
    if (!m_pageRect.isEmpty())
        page->setGeometry(m_pageRect);
}

void TQRVLPageControl::AlignChildren(const EdgeRect &interior)
{
    EdgeRect r = interior;
    if (!NewLook())
        r.Inflate(-3, -3);
    m_pageRect = r.ToQRect();
    // Hidden pages are placed too, so they already have the right size when they are shown.
    for (TQRVLTabSheet *page : FPages)
        placePage(page);
}

void TQRVLPageControl::RequestLayout()
{
    TQRVLTabDataList &records = Tabs();
    records.Clear();
    for (TQRVLTabSheet *page : FPages) {
        // Hidden pages get no record, which keeps the record numbers equal to
        // TQRVLTabSheet::TabIndex().
        if (!page->FTabVisible)
            continue;
        auto tab = std::make_unique<TQRVLTabData>();
        tab->Caption = page->FCaption;
        tab->Color = page->FColor;
        tab->Enabled = page->FTabEnabled;
        tab->Visible = true;
        tab->Hint = toolTip();
        tab->ImageIndex = page->FImageIndex;
        tab->DisabledIndex = page->FDisabledIndex;
        records.Add(std::move(tab));
    }
    // The records changed under the layout: select against fresh rows.
    SetCalcNeeded(true);
    // The active page may have a new tab number. With A, B and C and C active on tab 2, hiding the
    // tab of A moves C to tab 1. When DoChanging is asked about tab 1, PageForTab finds C again
    // and changeActivePage returns at once.
    if (FActivePage) {
        const int t = FActivePage->TabIndex();
        if (t >= 0 && t != TabIndex())
            SetTabIndex(t);
        else if (t < 0)
            SetTabIndex(-1);
    }
    TQRVLCustomTabControl::RequestLayout();
    PageChange();
}

void TQRVLPageControl::DoChanging(int newIndex, bool &allowChange)
{
    // During loading the base step is skipped but the page is still swapped. Otherwise the base
    // may clear allowChange, and the old page then stays.
    if (!FInitActivePage)
        TQRVLCustomTabControl::DoChanging(newIndex, allowChange);
    if (allowChange)
        changeActivePage(PageForTab(newIndex));
}

void TQRVLPageControl::Change()
{
    if (!FInitActivePage)
        TQRVLCustomTabControl::Change();
}

void TQRVLPageControl::PageChange()
{
    if (!FInitActivePage)
        TQRVLCustomTabControl::PageChange();
}

void TQRVLPageControl::changeActivePage(TQRVLTabSheet *page)
{
    if (page == FActivePage)
        return;
    // The focus is read before anything is hidden, because Qt moves it away from a widget that
    // disappears.
    QWidget *focus = QApplication::focusWidget();
    const bool focusInCurrent = FActivePage && focus && FActivePage->isAncestorOf(focus);
    // The new page is shown before the old one is hidden, so the card is not empty in between.
    // FActivePage changes after both, so OnShow and OnHide handlers run during the swap still see
    // the old page as active.
    if (page) {
        placePage(page);
        page->raise();
        page->showPage(true);
    }
    if (FActivePage)
        FActivePage->showPage(false);
    FActivePage = page;
    if (focusInCurrent) {
        // The focus stays in the card: the first child of the new page that takes it, else the strip.
        QWidget *target = page ? firstFocusableChild(page) : nullptr;
        (target ? target : static_cast<QWidget *>(this))->setFocus(Qt::OtherFocusReason);
    }
}

void TQRVLPageControl::SetActivePage(TQRVLTabSheet *page)
{
    if (page && page->FPageControl != this)
        return;
    // While loading, the page is only remembered; Loaded shows it later.
    if (IsLoading()) {
        FActivePage = page;
        return;
    }
    // A page with a hidden tab has no tab number to switch through, so it is made active directly,
    // as is null.
    const int t = page ? page->TabIndex() : -1;
    if (t < 0) {
        changeActivePage(page);
        PageChange();
    }
    SetTabIndex(t);
}

int TQRVLPageControl::ActivePageIndex() const
{
    return FActivePage ? FActivePage->PageIndex() : -1;
}

void TQRVLPageControl::SetActivePageIndex(int value)
{
    // The value counts pages, hidden tabs included. Out of range it clears the selection, where
    // SetPageIndex raises.
    if (value < 0 || value >= PageCount())
        SetTabIndex(-1);
    else
        SetActivePage(FPages[std::size_t(value)]);
}

TQRVLTabSheet *TQRVLPageControl::FindNextPage(TQRVLTabSheet *curPage, bool goForward,
                                              bool checkTabVisible) const
{
    const int n = PageCount();
    if (n == 0)
        return nullptr;
    auto found = std::find(FPages.begin(), FPages.end(), curPage);
    // An unknown or null curPage starts so that the first step lands on an end of the list: with 3
    // pages, forward from 2 gives (2 + 1) % 3 = 0 and backward from 0 gives (0 + 3 - 1) % 3 = 2.
    // The start page is tried last, so it is returned when no other page fits.
    int start = found != FPages.end() ? int(found - FPages.begin()) : (goForward ? n - 1 : 0);
    int i = start;
    do {
        i = goForward ? (i + 1) % n : (i + n - 1) % n;
        TQRVLTabSheet *page = FPages[std::size_t(i)];
        if (!checkTabVisible || page->FTabVisible)
            return page;
    } while (i != start);
    return nullptr;
}

void TQRVLPageControl::SelectNextPage(bool goForward)
{
    if (TQRVLTabSheet *page = FindNextPage(FActivePage, goForward, true))
        SetActivePage(page);
}

TQRVLTabSheet *TQRVLPageControl::PageForTab(int tabIndex) const
{
    // Hidden pages report -1, so without this test a negative index would match the first of them.
    if (tabIndex < 0)
        return nullptr;
    for (TQRVLTabSheet *page : FPages)
        if (page->TabIndex() == tabIndex)
            return page;
    return nullptr;
}

void TQRVLPageControl::HideAllTabs()
{
    for (TQRVLTabSheet *page : FPages)
        page->SetTabVisible(false);
}

void TQRVLPageControl::ShowAllTabs()
{
    for (TQRVLTabSheet *page : FPages)
        page->SetTabVisible(true);
}

void TQRVLPageControl::DeleteSelectedTab()
{
    if (!FActivePage)
        return;
    // Taken before the page goes: tab 2 gives 1, while tab 0 stays 0 and so means the tab that
    // followed.
    const int index = std::max(0, TabIndex() - 1);
    delete FActivePage;
    // The tab left with its page: select the one before it afresh, even at the same index.
    StoreTabIndex(-1);
    SetTabIndex(index);
}

void TQRVLPageControl::MoveSelectedTab(int newIndex)
{
    if (FActivePage)
        FActivePage->SetPageIndex(newIndex);
}

void TQRVLPageControl::Loaded()
{
    FInitActivePage = true;
    // A scope guard: the flag is cleared on return and also when a step below throws.
    struct Clear
    {
        bool &flag;
        ~Clear() { flag = false; }
    } clear{FInitActivePage};
    TQRVLCustomTabControl::Loaded();
    UpdateLayout();
    SetTabIndex(-1);
    TQRVLTabSheet *chosen = FActivePage;
    // The default page wins over the stored one.
    if (FActivePageDefault && FActivePageDefault != FActivePage) {
        if (FActivePage)
            FActivePage->showPage(false);
        chosen = FActivePageDefault;
    }
    // SetActivePage only stored the pointer while loading. Without this reset, changeActivePage
    // would find the page already active and never show it. IsLoading() has to be false by now, or
    // the page would only be stored again.
    FActivePage = nullptr;
    RequestLayout();
    SetActivePage(chosen);
}

void TQRVLPageControl::SetColor(TColor value)
{
    TQRVLCustomTabControl::SetColor(value);
    // Without coloured tabs the pages share the control's colour. The field is written directly
    // because the page's SetColor would ask for a layout per page.
    if (!UseColoredTabs())
        for (TQRVLTabSheet *page : FPages) {
            page->FColor = value;
            page->update();
        }
    RequestLayout();
}

void TQRVLPageControl::SetUseColoredTabs(bool value)
{
    TQRVLCustomTabControl::SetUseColoredTabs(value);
    if (value)
        return;
    // The pages' own colours are overwritten here; turning coloured tabs on again does not bring
    // them back.
    for (TQRVLTabSheet *page : FPages) {
        page->FColor = Color();
        page->update();
    }
    RequestLayout();
}

void TQRVLPageControl::DoPaintCardBackground(QPainter &canvas, int row, const QRect &rect, bool &handled)
{
    TQRVLCustomTabControl::DoPaintCardBackground(canvas, row, rect, handled);
    // Only row 0 takes the active page's colour, and only if the base has not painted it already.
    if (handled || row != 0 || TabIndex() < 0 || !FActivePage)
        return;
    canvas.fillRect(rect, ToQColor(ResolveTabColor(FActivePage->FColor)));
    handled = true;
}

void TQRVLPageControl::focusInEvent(QFocusEvent *event)
{
    TQRVLCustomTabControl::focusInEvent(event);
    // The active page has no tab in the strip, so the focus is handed on to its content.
    if (FActivePage && !FActivePage->FTabVisible)
        if (QWidget *child = firstFocusableChild(FActivePage))
            child->setFocus(Qt::OtherFocusReason);
}

// --- docking ------------------------------------------------------------------------------------

TQRVLTabSheet *TQRVLPageControl::DockForm(QWidget *form)
{
    // Docking a form twice returns its existing page.
    for (TQRVLTabSheet *page : FPages)
        if (DockedForm(page) == form)
            return page;
    // Read first, because setParent hides the form. A form hidden at this point gets a page with a
    // hidden tab, which is not made active.
    const bool wasVisible = form->isVisible();
    auto *page = new TQRVLTabSheet(this);
    try {
        page->SetCaption(firstLine(form->windowTitle()));
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        form->setParent(page, Qt::Widget);
        page->setProperty("qrvlDockedForm", QVariant::fromValue(static_cast<QObject *>(form)));
        layout->addWidget(form);
        page->SetTabVisible(wasVisible);
        if (wasVisible) {
            form->show();
            SetActivePage(page);
        }
        form->installEventFilter(this);
    } catch (...) {
        delete page;
        throw;
    }
    return page;
}

QWidget *TQRVLPageControl::DockedForm(TQRVLTabSheet *page) const
{
    if (!page)
        return nullptr;
    auto *form = qobject_cast<QWidget *>(page->property("qrvlDockedForm").value<QObject *>());
    // The property stays on the page when the form moves elsewhere, so the parent decides whether
    // it is still docked.
    return form && form->parentWidget() == page ? form : nullptr;
}

void TQRVLPageControl::UndockForm(QWidget *form)
{
    TQRVLTabSheet *page = nullptr;
    for (TQRVLTabSheet *candidate : FPages)
        if (DockedForm(candidate) == form)
            page = candidate;
    if (!page)
        return;
    form->removeEventFilter(this);
    // Reparenting hides the form; while this is set, eventFilter ignores that and does not touch
    // the tab.
    FUndockingPage = page;
    // The screen position has to be taken while the form still sits in the page.
    const QPoint at = form->mapToGlobal(QPoint(0, 0));
    form->setParent(nullptr, Qt::Window);
    form->move(at);
    form->show();
    // The next page is chosen while this one is still in the list, as FindNextPage starts from it.
    if (page == FActivePage)
        SelectNextPage(true);
    FUndockingPage = nullptr;
    if (!m_destroying)
        delete page;
}

bool TQRVLPageControl::eventFilter(QObject *watched, QEvent *event)
{
    // The strip filters every object's events (its accelerators): only these three concern a
    // docked form, and the object is looked at only for them. Other objects may be of classes
    // whose type cannot be asked at all (those of the browser engine).
    const QEvent::Type type = event->type();
    const bool formEvent =
        type == QEvent::WindowTitleChange || type == QEvent::ShowToParent || type == QEvent::HideToParent;
    auto *form = formEvent && FUndockingPage == nullptr ? qobject_cast<QWidget *>(watched) : nullptr;
    if (form && form->parentWidget()) {
        // TQRVLTabSheet has no Q_OBJECT, so qobject_cast cannot be used for it. The owner is
        // compared as well, because the form may sit in a page of another control.
        auto *page = dynamic_cast<TQRVLTabSheet *>(form->parentWidget());
        if (page && page->FPageControl == this && DockedForm(page) == form) {
            switch (event->type()) {
            case QEvent::WindowTitleChange:
                page->SetCaption(firstLine(form->windowTitle()));
                break;
            // These two events follow the form's own show and hide. Plain Show and Hide also come
            // with a page switch and would make the tab vanish whenever another page is selected.
            case QEvent::ShowToParent:
                page->SetTabVisible(true);
                break;
            case QEvent::HideToParent:
                page->SetTabVisible(false);
                break;
            default:
                break;
            }
        }
    }
    return TQRVLCustomTabControl::eventFilter(watched, event);
}

void TQRVLPageControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    TQRVLCustomTabControl::mouseDoubleClickEvent(event);
    const QPoint p = event->position().toPoint();
    if (!DblClickUndocks)
        return;
    // A negative tab index gives a null page and then a null form, so a double click beside the
    // tabs does nothing here. UndockForm frees the page.
    if (QWidget *form = DockedForm(PageForTab(TabAtPos(p.x(), p.y()))))
        UndockForm(form);
}
