// The list's filter: the one test of whether a message row is shown, the column filter's lines
// of the current folder and their saved copies (one mail filter template per folder, named by
// the folder id).

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/toolbar_layout.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "items/core/field_definitions.h"
#include "items/core/templates.h"
#include "items/modules/contacts.h"
#include "mail/model/message.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/core/message_filters.h"
#include "ui/common/filter_lines.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace {

// The column filter keeps its lines sorted, without repeats (case aside), as the include test
// looks values up without regard to case.
QStringList filterLinesSorted(QStringList Lines)
{
    // Sorting without regard to case puts equal values side by side, so comparing each line with
    // the last one kept is enough to drop repeats. The lines "bob", "Al" and "AL" leave two: one
    // spelling of "Al", then "bob".
    Lines.sort(Qt::CaseInsensitive);
    QStringList kept;
    for (const QString &line : Lines)
        if (kept.isEmpty() || kept.last().compare(line, Qt::CaseInsensitive) != 0)
            kept << line;
    return kept;
}

} // namespace

// The templates are loaded on first use and then kept in one list for all folders. Lookups, stores
// and the deletion in switchColumnFilterOff all go through this list, so they see each other's
// changes.
TTemplateList &TMailForm::filterTemplates()
{
    if (!FFilterTemplates) {
        FFilterTemplates = std::make_unique<TTemplateList>(FDB);
        FFilterTemplates->Load(ttMailFilter);
    }
    return *FFilterTemplates;
}

// Looks the template up by the current folder's id written as text. Without AllowAdd a folder that
// has no saved filter gives null, so callers test the result.
TTemplate *TMailForm::folderFilterTemplate(bool AllowAdd)
{
    TTemplate *filter = filterTemplates().FindTemplate(QString::number(CurrentFolderId()), AllowAdd);
    // The lookup gets only a name, so the type is set here, before a caller can store the
    // template.
    if (filter)
        filter->SetTemplateType(ttMailFilter);
    return filter;
}

// FColumnFilter has three states: no value means the filter is off, an empty list means it is on
// without lines, and a filled list holds the folder's lines. A folder without a template therefore
// gets an empty list here; the filter stays on.
void TMailForm::reloadColumnFilter()
{
    if (!FColumnFilter)
        return;
    TTemplate *filter = folderFilterTemplate(false);
    FColumnFilter = filterLinesSorted(filter ? filter->Text() : QStringList());
}

bool TMailForm::ColumnFilterOn() const
{
    return FColumnFilter.has_value();
}

QStringList TMailForm::ColumnFilterLines() const
{
    return FColumnFilter.value_or(QStringList());
}

// Giving FColumnFilter a value also turns the filter on if it was off. The template receives the
// sorted lines, not the caller's, so a later reload yields the same list.
void TMailForm::StoreColumnFilter(const QStringList &Lines)
{
    FColumnFilter = filterLinesSorted(Lines);
    if (TTemplate *filter = folderFilterTemplate(true)) {
        filter->SetText(*FColumnFilter);
        filter->Store(false);
    }
}

// Collects the non-empty field values of all contacts into one set, whichever field they come
// from. The contacts are read again on each call and the old values dropped first, so a deleted or
// edited contact leaves nothing behind.
void TMailForm::reloadFilterContacts()
{
    if (!FFilterContacts)
        FFilterContacts = std::make_unique<TContactList>(FDB, false, false, false);
    FFilterContacts->LoadAll();
    m_filterContactValues.clear();
    const int fields = FFilterContacts->FieldList().Count();
    for (int i = 0; i < FFilterContacts->Count(); ++i) {
        TContact *contact = FFilterContacts->Get(i);
        for (int f = 0; f < fields; ++f) {
            const QString value = contact->GetField(f);
            if (!value.isEmpty())
                m_filterContactValues.insert(value);
        }
    }
}

// Gathers the switches, the column lines and two callbacks into a context and leaves the decision
// to MailView. The context points at members of this window and its callbacks hold Message, so it
// must not outlive the call.
bool TMailForm::MessagePassesFilters(TMessage *Message, const QString &FindText, qint32 SkipField)
{
    if (!Message)
        return false;
    MailView::TListFilterContext context;
    context.HideRead = FHideReadMsg;
    context.Switches = MailView::QuickFilters();
    context.ShowCategories = FMessageView->ShowCategories();
    context.ContactValues = &m_filterContactValues;
    // A null pointer tells the test that the column filter is off. ColumnTest reads the optional
    // without checking it, so it may run only when this pointer is set.
    context.ColumnFilter = FColumnFilter ? &*FColumnFilter : nullptr;
    context.FindText = FindText.trimmed();
    context.FindTest = [this, Message](const QString &Text) { return MessageMatchesFind(Message, Text); };
    context.ColumnTest = [this, Message](qint32 Skip) {
        // A Skip of 0 is handed on as -1, while any other value goes through unchanged: 0 becomes
        // -1, 5 stays 5.
        return ItemPassesFilterLines(*FColumnFilter,
                                     [this, Message](qint32 Field) {
                                         return MailView::MessageFindText(*FMessageView, Message, Field);
                                     },
                                     Message->Tags(), MailView::mfTags, Skip == 0 ? -1 : Skip,
                                     {MailView::mfStatus});
    };
    return MailView::MessagePassesFilters(
        context, MailView::MessageFilterFactsOf(*Message, context.Switches, FColumnFilter.has_value()),
        SkipField);
}

// Has to run before the rows of a folder are tested, because MessagePassesFilters only reads the
// lines and contact values and never refreshes them. Contacts are read only while the Contact
// switch is on, which spares the other loads a pass over every contact field.
void TMailForm::prepareListFilters()
{
    reloadColumnFilter();
    if (MailView::QuickFilters().Contact)
        reloadFilterContacts();
}

// ---- the actions and the quick-filter bar

namespace {

constexpr int txtFilter = 1924;
constexpr int txtHideReadMsg = 2018;
constexpr int txtQFBar = 2019;

struct TQuickFilterButtonDef
{
    MailView::TQuickFilterKind Kind;
    const char *Name;
    int Text;
};
// The row order is the order of the buttons on the bar. m_quickFilterButtons is indexed by Kind
// instead, so rows can be moved without touching the code that looks a button up.
constexpr TQuickFilterButtonDef QuickFilterButtonDefs[] = {
    {MailView::qfPinned, "QFPinBtn", 6079},
    {MailView::qfUnread, "QFUnreadBtn", 6080},
    {MailView::qfCategorized, "QFCategorizedBtn", 6181},
    {MailView::qfStarred, "QFStarredBtn", 6081},
    {MailView::qfContact, "QFContactBtn", 6082},
    {MailView::qfTags, "QFTagsBtn", 6180},
    {MailView::qfAttachment, "QFAttachmentBtn", 6083},
    {MailView::qfFollowUp, "QFFollowUpBtn", 6070},
};

// The toolbar tells the window when its width changed, so the captions can be fitted.
class TQuickFilterToolBar : public QToolBar
{
public:
    using QToolBar::QToolBar;
    // May be empty: events can arrive before the window has set its callbacks, so both handlers
    // test them first.
    std::function<void()> OnResize;
    // The pictures are drawn in the text colour: a new palette (a change of theme) redraws them.
    std::function<void()> OnPaletteChange;

protected:
    void resizeEvent(QResizeEvent *Event) override
    {
        // The base class goes first, so that the toolbar has handled its new size before the
        // captions are fitted to it.
        QToolBar::resizeEvent(Event);
        if (OnResize)
            OnResize();
    }
    void changeEvent(QEvent *Event) override
    {
        QToolBar::changeEvent(Event);
        if (Event->type() == QEvent::PaletteChange && OnPaletteChange)
            OnPaletteChange();
    }
};

// A small drawn picture per button, so the bar reads without its captions.
QIcon quickFilterIcon(MailView::TQuickFilterKind Kind, const QColor &Ink)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Ink, 1.4);
    p.setPen(pen);
    switch (Kind) {
    case MailView::qfPinned: {
        p.setBrush(Ink);
        p.drawEllipse(QPointF(8, 5), 3.5, 3.5);
        p.drawLine(QPointF(8, 8), QPointF(8, 15));
        break;
    }
    case MailView::qfUnread:
        p.setBrush(QColor(0x26, 0x8E, 0xCD));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(8, 8), 5, 5);
        break;
    case MailView::qfCategorized:
        p.setBrush(QColor(0xE0, 0x6C, 0x3C));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
        break;
    case MailView::qfStarred: {
        QPolygonF star;
        // Ten corners, 36 degrees apart, alternate between the outer radius 6.5 and the inner 2.8,
        // starting straight up. The sine is subtracted because y grows downwards: corner 0 lies at
        // (8, 2.1), corner 1 at about (6.35, 6.33).
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 2.8 : 6.5;
            const double a = M_PI / 2 + i * M_PI / 5;
            star << QPointF(8 + r * std::cos(a), 8.6 - r * std::sin(a));
        }
        p.setBrush(QColor(0xE8, 0xB0, 0x20));
        p.setPen(Qt::NoPen);
        p.drawPolygon(star);
        break;
    }
    case MailView::qfContact:
        p.setBrush(Ink);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(8, 5), 3, 3);
        // drawChord counts angles in sixteenths of a degree, so 180 * 16 is a half turn. It fills
        // the upper half of the ellipse, from y 9 to 14.5, as shoulders under the head.
        p.drawChord(QRectF(2.5, 9, 11, 11), 0, 180 * 16);
        break;
    case MailView::qfTags: {
        QPainterPath tag;
        tag.moveTo(2, 3);
        tag.lineTo(9, 3);
        tag.lineTo(14, 8);
        tag.lineTo(9, 13);
        tag.lineTo(2, 13);
        tag.closeSubpath();
        // A path is filled by the odd-even rule unless told otherwise, so this circle inside the
        // outline stays open as a hole.
        tag.addEllipse(QPointF(5, 8), 1.3, 1.3);
        p.setBrush(QColor(0x4C, 0xA8, 0x5A));
        p.setPen(Qt::NoPen);
        p.drawPath(tag);
        break;
    }
    case MailView::qfAttachment: {
        p.setBrush(Qt::NoBrush);
        QPainterPath clip;
        clip.moveTo(10.5, 5);
        clip.lineTo(10.5, 11.5);
        // QPainterPath takes whole degrees, unlike drawChord. The arc starts at (10.5, 11.5),
        // where the line above ended, and the negative sweep leads through the bottom to (5.5,
        // 11.5).
        clip.arcTo(QRectF(5.5, 9, 5, 5), 0, -180);
        clip.lineTo(5.5, 4);
        clip.arcTo(QRectF(5.5, 1.5, 3.5, 3.5), 180, -180);
        clip.lineTo(9, 10.5);
        p.drawPath(clip);
        break;
    }
    case MailView::qfFollowUp:
        p.drawLine(QPointF(4, 2), QPointF(4, 15));
        p.setBrush(QColor(0xD0, 0x3A, 0x30));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(4.7, 2.5), QPointF(13, 5.2), QPointF(4.7, 8.5)}));
        break;
    // Not a button but the number of kinds; it has a case so that the switch names it too, and it
    // would give an empty picture.
    case MailView::qfCount:
        break;
    }
    // Painting has to end before the icon takes its copy of the pixmap.
    p.end();
    return QIcon(pixmap);
}

} // namespace

void TMailForm::createFilterControls()
{
    FilterAction = new QAction(this);
    FilterAction->setObjectName(QStringLiteral("Filter"));
    FilterAction->setCheckable(true);
    // Connected to triggered, not toggled: setChecked does not emit triggered, so FilterUpdate and
    // UpdateQuickFilterButtons can set the check marks without running the commands again.
    connect(FilterAction, &QAction::triggered, this, [this] { FilterExecute(); });
    QFBarAction = new QAction(this);
    QFBarAction->setObjectName(QStringLiteral("QFBar"));
    QFBarAction->setCheckable(true);
    connect(QFBarAction, &QAction::triggered, this, [this] { QFBarExecute(); });
    HideReadMsgAction = new QAction(this);
    HideReadMsgAction->setObjectName(QStringLiteral("HideReadMsg"));
    HideReadMsgAction->setCheckable(true);
    connect(HideReadMsgAction, &QAction::triggered, this, [this] { HideReadMsgMIClick(); });
    // Into the View menu the main window merges, in the group of the window's own entries.
    if (QMenu *menu = ViewMenu())
        for (QAction *action : {HideReadMsgAction, FilterAction, QFBarAction}) {
            action->setProperty("groupIndex", menu->menuAction()->property("groupIndex"));
            menu->addAction(action);
        }

    auto *bar = new TQuickFilterToolBar(this);
    QuickFilterTB = bar;
    bar->setObjectName(QStringLiteral("QuickFilterTB"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    // The bar takes the room beside the grouping; the captions are fitted into it.
    bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    for (const TQuickFilterButtonDef &def : QuickFilterButtonDefs) {
        QAction *action = bar->addAction(QString());
        action->setObjectName(QLatin1String(def.Name));
        action->setCheckable(true);
        const MailView::TQuickFilterKind kind = def.Kind;
        connect(action, &QAction::triggered, this, [this, kind] { QuickFilterBtnClick(kind); });
        m_quickFilterButtons[kind] = action;
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
            button->setToolButtonStyle(kind == MailView::qfPinned ? Qt::ToolButtonIconOnly
                                                                  : Qt::ToolButtonTextBesideIcon);
        if (kind == MailView::qfPinned)
            bar->addSeparator();
    }
    bar->OnResize = [this] { QuickFilterTBResize(); };
    bar->OnPaletteChange = [this] {
        const QColor ink = QuickFilterTB->palette().color(QPalette::WindowText);
        for (const TQuickFilterButtonDef &def : QuickFilterButtonDefs)
            m_quickFilterButtons[def.Kind]->setIcon(quickFilterIcon(def.Kind, ink));
    };
    // Draws the first pictures with the code that a theme change runs. It uses every button
    // without a null test, so it must come after the loop that makes them.
    bar->OnPaletteChange();
    // Beside the sort button of the card layout, before the grouping.
    if (auto *groupBar = MsgListPnl->findChild<QWidget *>(QStringLiteral("GroupByTB")))
        if (auto *layout = qobject_cast<QBoxLayout *>(groupBar->layout()))
            layout->insertWidget(1, bar, 1000);

    // The column filter starts on when any folder has a saved filter.
    if (FDB && FDB->Connected() && filterTemplates().Count() > 0)
        FColumnFilter = QStringList();
    // The order matters: filtersLanguageChanged gives the buttons their first captions, fits them
    // and updates the customized panel, so the buttons and that bar are made before it.
    createCustomizedBar();
    filtersLanguageChanged();
    UpdateQuickFilterButtons();
    FilterUpdate();
    connect(this, &TMailForm::listLoaded, this, [this] {
        UpdateQuickFilterButtons();
        FilterUpdate();
        UpdateCustomizedPnl();
    });
}

void TMailForm::filtersLanguageChanged()
{
    // Nothing to name yet when the language changes before createFilterControls has run. The
    // buttons are made in that same method, so this one test covers them too.
    if (!FilterAction)
        return;
    // A caption and its hint, which is the text 10000 further on.
    const auto texts = [](QAction *Action, int Text) {
        // For the Filter action, the caption is text 1924 and the hint text 11924.
        Action->setText(LangText(Text));
        Action->setToolTip(LangText(10000 + Text));
    };
    texts(FilterAction, txtFilter);
    texts(QFBarAction, txtQFBar);
    texts(HideReadMsgAction, txtHideReadMsg);
    for (const TQuickFilterButtonDef &def : QuickFilterButtonDefs)
        texts(m_quickFilterButtons[def.Kind], def.Text);
    // The link menu is made again in the new language when next asked for.
    delete findChild<QMenu *>(QStringLiteral("CustomizedPM"));
    // Captions differ in width from one language to another, so they are fitted again without
    // waiting for a resize.
    QuickFilterTBResize();
    UpdateCustomizedPnl();
}

QAction *TMailForm::QuickFilterButton(MailView::TQuickFilterKind Kind) const
{
    // qfCount and anything outside the range give null instead of reading past the array.
    return Kind >= 0 && Kind < MailView::qfCount ? m_quickFilterButtons[Kind] : nullptr;
}

void TMailForm::UpdateQuickFilterButtons()
{
    // The check marks are copies. The switches and settings hold the state, and each command
    // changes those first and then comes here.
    MailView::TQuickFilters &switches = MailView::QuickFilters();
    for (int k = 0; k < MailView::qfCount; ++k)
        if (QAction *action = m_quickFilterButtons[k])
            action->setChecked(switches[MailView::TQuickFilterKind(k)]);
    if (QFBarAction)
        QFBarAction->setChecked(Settings::Mail.ShowQFBar);
    if (HideReadMsgAction)
        HideReadMsgAction->setChecked(FHideReadMsg);
}

void TMailForm::QuickFilterBtnClick(MailView::TQuickFilterKind Kind)
{
    MailView::TQuickFilters &switches = MailView::QuickFilters();
    // Qt has already toggled the button by now, but the stored switch is what gets flipped.
    // UpdateQuickFilterButtons then sets the mark from it, so the two cannot drift apart.
    switches[Kind] = !switches[Kind];
    // The pin only decides whether the other switches survive a change of folder, so the list need
    // not be loaded again.
    if (Kind == MailView::qfPinned) {
        UpdateQuickFilterButtons();
        return;
    }
    LoadMessages(false, QString(), false, false);
    UpdateQuickFilterButtons();
}

// Without the pin, the quick filters end with the folder they were set in. No messages are loaded
// here, so the cleared switches take effect at the next load.
void TMailForm::quickFiltersFolderChanged()
{
    MailView::TQuickFilters &switches = MailView::QuickFilters();
    if (!switches.Pinned)
        switches.ClearFilters();
    UpdateQuickFilterButtons();
}

// Captions are taken away from the right and given back from the left, so those shown form one run
// from the left, after the pin. It runs on each resize and after a change of language.
void TMailForm::QuickFilterTBResize()
{
    if (!QuickFilterTB)
        return;
    QToolBar *bar = QuickFilterTB;
    std::vector<QToolButton *> buttons;
    // Separators are not tool buttons and drop out at the cast; hidden actions are left out as
    // well.
    for (QAction *action : bar->actions())
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
            button && action->isVisible())
            buttons.push_back(button);
    // Measured afresh at each step, as every change of style alters the width needed.
    const auto need = [bar] { return ToolbarNeededWidth(bar); };
    const int room = bar->width();
    // Too wide: the rightmost captions go first.
    while (need() > room) {
        auto it = std::find_if(buttons.rbegin(), buttons.rend(), [](QToolButton *b) {
            return b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
        });
        // Every caption is gone already. Without this exit a bar narrower than its icons would
        // loop for ever.
        if (it == buttons.rend())
            break;
        (*it)->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    // Room to spare: the leftmost captions come back while each fits whole; the pin never has one.
    for (;;) {
        // The pin is excluded by its action; being icon-only and leftmost, it would otherwise be
        // picked first.
        auto it = std::find_if(buttons.begin(), buttons.end(), [this](QToolButton *b) {
            return b->toolButtonStyle() == Qt::ToolButtonIconOnly &&
                   b->defaultAction() != m_quickFilterButtons[MailView::qfPinned];
        });
        if (it == buttons.end())
            break;
        // With a room of 300, a need of 250 and a caption 40 wide, 250 + 52 is over 300 and the
        // button stays an icon. The search ends there, even if a shorter caption further right
        // would fit.
        const int caption = (*it)->fontMetrics().horizontalAdvance((*it)->text()) + 12;
        if (need() + caption > room)
            break;
        (*it)->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
}

void TMailForm::QFBarExecute()
{
    // Hiding the bar leaves the switches as they are, so quick filters that are on go on
    // filtering.
    Settings::Mail.ShowQFBar = !Settings::Mail.ShowQFBar;
    ArrangePanes();
    UpdateQuickFilterButtons();
}

void TMailForm::arrangeFilterBars()
{
    if (QuickFilterTB)
        QuickFilterTB->setVisible(Settings::Mail.ShowQFBar);
    // Layout 3 has no column header to filter by.
    if (Settings::Mail.View == 3 && FColumnFilter) {
        // Saved before the filter and FViewTemplateId change, the same order as in FilterExecute.
        saveHeaderLayout();
        switchColumnFilterOff();
        FViewTemplateId = 0;
        if (isVisible())
            LoadMessages(false, QString(), false, false);
    }
    FilterUpdate();
    UpdateQuickFilterButtons();
}

void TMailForm::FilterUpdate()
{
    // arrangeFilterBars may call this before the controls exist.
    if (!FilterAction)
        return;
    FilterAction->setChecked(FColumnFilter.has_value());
    FilterAction->setEnabled(Settings::Mail.View != 3);
}

void TMailForm::switchColumnFilterOff()
{
    // Clearing the member alone would not last: createFilterControls turns the filter on again as
    // soon as it finds one saved template.
    FColumnFilter.reset();
    // Every folder loses its saved filter, not only the one shown.
    filterTemplates().DeleteAllTemplates();
}

void TMailForm::FilterExecute()
{
    saveHeaderLayout();
    if (FColumnFilter) {
        switchColumnFilterOff();
    } else {
        FColumnFilter = QStringList();
        // The empty template is stored on purpose. It marks the filter as on for
        // createFilterControls, which goes by the number of templates and not by their lines.
        if (TTemplate *filter = folderFilterTemplate(true)) {
            filter->SetText({});
            filter->Store(false);
        }
    }
    FViewTemplateId = 0;
    MessagesVT->header()->viewport()->update();
    LoadMessages(false, QString(), false, false);
    FilterUpdate();
    UpdateCustomizedPnl();
}

void TMailForm::HideReadMsgMIClick()
{
    // MessagePassesFilters reads this flag for each row, so the list has to be loaded again before
    // the change shows.
    FHideReadMsg = !FHideReadMsg;
    FViewTemplateId = 0;
    LoadMessages(false, QString(), false, false);
    UpdateQuickFilterButtons();
    UpdateCustomizedPnl();
}
