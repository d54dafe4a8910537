/*
 * A formatting bar that works on one tag editor of its form at a time. Focus changes and the bar's
 * own show, hide and enable events lead to BindEditor, which sets FEditor and its links; the
 * editor's changes then come back through syncItem, applyState and UpdateColorBars. A click
 * travels the other way, through runEditorAction to the editor's own command. Items that do not
 * fit move to LastMoreMenu, and RelayoutToolbar puts them all back before it measures again.
 */
#include "ui/common/tagedit/tag_toolbar_frame.h"

#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_toolbar_logic.h"

#include "ui/common/attachments_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include "app/core/language.h"
#include "app/widgets/format_icons.h"
#include "app/widgets/language_form.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int tagBarIconSize = 16;

// The picture in the window's text colour, and greyed as the palette greys disabled text: the
// generated disabled picture of a light glyph hardly differs on the dark look.
QIcon tagBarIcon(TFormatGlyph Glyph, const QPalette &Palette)
{
    QIcon icon = FormatGlyphIcon(Glyph, Palette.color(QPalette::WindowText));
    const QIcon grey = FormatGlyphIcon(Glyph, Palette.color(QPalette::Disabled, QPalette::WindowText));
    icon.addPixmap(grey.pixmap(QSize(tagBarIconSize, tagBarIconSize), 2.0), QIcon::Disabled);
    return icon;
}

// The colour buttons' picture: the glyph above a bar in the current colour, or only the bar's grey
// outline where a filled bar would say nothing.
QIcon tagBarColorIcon(TFormatGlyph Glyph, const QColor &Ink, const QColor &Bar, const QColor &WindowColor)
{
    QIcon icon;
    for (const bool enabled : {true, false}) {
        // 32 device pixels at a ratio of 2 give a drawing area of 16 units, so all coordinates
        // below are in icon units.
        QPixmap pixmap(2 * tagBarIconSize, 2 * tagBarIconSize);
        pixmap.setDevicePixelRatio(2);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The glyph squeezed into the upper part, the bar under it.
        painter.save();
        // 12 / 16 squeezes the glyph into the upper 12 units; the bar starts at 13, which leaves a
        // gap of one.
        painter.scale(1.0, 12.0 / tagBarIconSize);
        DrawFormatGlyph(painter, Glyph, enabled ? Ink : QColor(160, 160, 160));
        painter.restore();
        // The bar lies on whole units and would get blurred edges with antialiasing.
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QRect bar(2, 13, tagBarIconSize - 4, 2);
        if (ColorBarFilled(enabled, Bar, WindowColor)) {
            painter.setPen(Bar);
            painter.setBrush(Bar);
        } else {
            painter.setPen(QColor(160, 160, 160));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawRect(bar);
        // The painter has to let go of the pixmap before the icon takes its copy.
        painter.end();
        icon.addPixmap(pixmap, enabled ? QIcon::Normal : QIcon::Disabled);
    }
    return icon;
}

// Item name, caption text (its hint is text 10000 + caption), the bound editor's command, picture,
// shown from the start, and a hint text of its own where 10000 + caption says something else in
// the language files. A null name is a separator.
struct TTagBarItemDef
{
    const char *Name;
    int TextNo;
    // Null for an item that has no command in the editor: its click is handled elsewhere and
    // syncItem leaves it alone.
    const char *EditorAction;
    TFormatGlyph Glyph;
    // Only the first state: applyState later shows or hides the attachment and assignee items.
    bool Shown;
    int HintNo = 0;
};

// The order here is the order on the bar, separators included. createItems looks its members up by
// these names, so a renamed entry must be renamed there too.
const TTagBarItemDef TagBarItemDefs[] = {
    {"BoldBtn", 450, "Bold", TFormatGlyph::Bold, true},
    {"ItalicBtn", 451, "Italic", TFormatGlyph::Italic, true},
    {"UnderlineBtn", 452, "Underline", TFormatGlyph::Underline, true},
    {"StrikeBtn", 475, "Strike", TFormatGlyph::Strike, true},
    {nullptr, 0, nullptr, TFormatGlyph::More, true},
    {"FontColorBtn", 455, "FontColor", TFormatGlyph::TextColor, true},
    {"FontBackColorBtn", 456, "FontBgColor", TFormatGlyph::BackColor, true},
    {nullptr, 0, nullptr, TFormatGlyph::More, true},
    {"BulletsBtn", 466, "BulletsList", TFormatGlyph::Bullets, true},
    {"NumberingBtn", 465, "NumberingList", TFormatGlyph::Numbering, true},
    {nullptr, 0, nullptr, TFormatGlyph::More, true},
    {"SelectTagsBtn", 3229, nullptr, TFormatGlyph::Tags, false},
    // 10470 and 10476 name the item picker and the quick-add line: these two keep their captions.
    {"HyperlinkBtn", 470, "Hyperlink", TFormatGlyph::Link, true, 470},
    {"InsDateTimeBtn", 476, "InsDateTime", TFormatGlyph::DateTime, true, 476},
    {"AttachFileBtn", 2322, nullptr, TFormatGlyph::Attach, false},
    {"AssigneeBtn", 2317, nullptr, TFormatGlyph::Person, false},
};

// These are dynamic properties of the actions, so the values travel with an item between the bar
// and the overflow menu, where its button does not.
constexpr char tagBarOwnCaption[] = "qrvlBarCaption";
constexpr char tagBarAccessibleName[] = "qrvlBarAccessibleName";
constexpr char tagBarHintNo[] = "qrvlHintNo";
constexpr char tagBarTextNo[] = "qrvlBarTextNo";

// The caption text of an item: its tag's, or for an item with a hint of its own the number kept
// beside it (untagged, so that an owner's translation does not give it text 10000 + caption).
int tagBarCaptionNo(const QAction *Item)
{
    const QVariant own = Item->property(tagBarTextNo);
    if (own.isValid())
        return own.toInt();
    // Caption numbers are kept as negative tags: 450 is stored as -450. Any other tag gives 0,
    // which means the item has no numbered caption.
    return Tag(Item) < 0 ? -Tag(Item) : 0;
}

// The hint of an item, which is also its caption inside the overflow submenu.
QString tagBarHint(const QAction *Item)
{
    const int caption = tagBarCaptionNo(Item);
    if (!caption)
        return QString();
    const QVariant own = Item->property(tagBarHintNo);
    // Bold with caption 450 takes hint 10450, while an item with a number of its own, such as 470,
    // takes that text.
    return LangText(own.isValid() ? own.toInt() : 10000 + caption);
}

} // namespace

TTagToolBarFrame::TTagToolBarFrame(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("TagToolBarFrame"));
    setMinimumWidth(240);
    // The owner decides the width; the bar fits its items into it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    TBXToolbar1 = new QToolBar(this);
    TBXToolbar1->setObjectName(QStringLiteral("TBXToolbar1"));
    TBXToolbar1->setMovable(false);
    TBXToolbar1->setFloatable(false);
    TBXToolbar1->setIconSize(QSize(tagBarIconSize, tagBarIconSize));
    TBXToolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto *shape = new QWidget(this);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setFixedHeight(1);
    shape->setAutoFillBackground(true);
    shape->setBackgroundRole(QPalette::Mid);
    // The bar keeps its margins; the line under it runs the frame's full width.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QVBoxLayout;
    bar->setContentsMargins(8, 9, 0, 9);
    bar->addWidget(TBXToolbar1);
    column->addLayout(bar);
    column->addWidget(shape);
    // Comes before the connection below, because FollowFocus ends in BindEditor, which uses the
    // items and the overflow entry.
    createItems();
    connect(qApp, &QApplication::focusChanged, this, [this] { FollowFocus(); });
}

TTagToolBarFrame::~TTagToolBarFrame() = default;

QAction *TTagToolBarFrame::addItem(const char *Name, int TextNo, const char *EditorAction)
{
    auto *item = new QAction(LangText(TextNo), this);
    item->setObjectName(QLatin1String(Name));
    // Set before the tool tip, as tagBarHint works out the hint from this tag.
    SetTag(item, -TextNo);
    item->setToolTip(tagBarHint(item));
    TBXToolbar1->addAction(item);
    FItems.append({item, EditorAction});
    // The lambda keeps the pointer, not a copy of the name, so EditorAction must outlive the
    // frame, as the literals in the table do.
    if (EditorAction)
        connect(item, &QAction::triggered, this, [this, EditorAction] { runEditorAction(EditorAction); });
    return item;
}

void TTagToolBarFrame::createItems()
{
    for (const TTagBarItemDef &def : TagBarItemDefs) {
        if (!def.Name) {
            TBXToolbar1->addSeparator();
            continue;
        }
        QAction *item = addItem(def.Name, def.TextNo, def.EditorAction);
        if (def.HintNo) {
            // addItem has already tagged the item and given it hint 10000 + caption. The
            // properties take over from the tag, and the tool tip is made again from them.
            item->setProperty(tagBarHintNo, def.HintNo);
            item->setProperty(tagBarTextNo, def.TextNo);
            SetTag(item, 0);
            item->setToolTip(tagBarHint(item));
        }
        item->setIcon(tagBarIcon(def.Glyph, palette()));
        item->setVisible(def.Shown);
    }
    // The members found here are used below without a test for null, so each name must exist in
    // the table.
    const auto find = [this](const char *Name) { return findChild<QAction *>(QLatin1String(Name)); };
    BoldBtn = find("BoldBtn");
    ItalicBtn = find("ItalicBtn");
    UnderlineBtn = find("UnderlineBtn");
    StrikeBtn = find("StrikeBtn");
    FontColorBtn = find("FontColorBtn");
    FontBackColorBtn = find("FontBackColorBtn");
    BulletsBtn = find("BulletsBtn");
    NumberingBtn = find("NumberingBtn");
    SelectTagsBtn = find("SelectTagsBtn");
    HyperlinkBtn = find("HyperlinkBtn");
    InsDateTimeBtn = find("InsDateTimeBtn");
    AttachFileBtn = find("AttachFileBtn");
    AssigneeBtn = find("AssigneeBtn");
    connect(AttachFileBtn, &QAction::triggered, this, [this] { AttachFileBtnClick(); });
    connect(AssigneeBtn, &QAction::triggered, this, [this] {
        // Tested at each click, so the handler can be set, replaced or taken away after the items
        // were made.
        if (FAssigneeHandler)
            FAssigneeHandler();
    });

    FontColorMenu = new QMenu(this);
    FontColorMenu->setObjectName(QStringLiteral("FontColorMenu"));
    // The menu is filled each time it opens, so it comes from the editor bound at that moment.
    connect(FontColorMenu, &QMenu::aboutToShow, this, [this] { FontColorBtnPopup(); });
    FontBackColorMenu = new QMenu(this);
    FontBackColorMenu->setObjectName(QStringLiteral("FontBackColorMenu"));
    connect(FontBackColorMenu, &QMenu::aboutToShow, this, [this] { FontBackColorBtnPopup(); });
    for (const auto &[button, menu] :
         {std::pair{FontColorBtn, FontColorMenu}, {FontBackColorBtn, FontBackColorMenu}}) {
        button->setMenu(menu);
        // The button runs the command and its arrow opens the menu. This mode belongs to the
        // button, not to the action, so restoreOverflow has to set it again.
        if (auto *tool = qobject_cast<QToolButton *>(TBXToolbar1->widgetForAction(button)))
            tool->setPopupMode(QToolButton::MenuButtonPopup);
    }

    LastMoreMenu = new QMenu(this);
    LastMoreMenu->setObjectName(QStringLiteral("LastMoreMenu"));
    LastMoreSMI = LastMoreMenu->menuAction();
    LastMoreSMI->setObjectName(QStringLiteral("LastMoreSMI"));
    LastMoreSMI->setIcon(tagBarIcon(TFormatGlyph::More, palette()));
    SetTag(LastMoreSMI, -548);
    LastMoreSMI->setText(LangText(548));
    LastMoreSMI->setToolTip(LangText(10548));
    connect(LastMoreMenu, &QMenu::aboutToShow, this, [this] { LastMoreSMIPopup(); });
    TBXToolbar1->addAction(LastMoreSMI);
    // Only the glyph: its caption under it would take half of a narrow bar's room.
    if (auto *more = qobject_cast<QToolButton *>(TBXToolbar1->widgetForAction(LastMoreSMI))) {
        more->setPopupMode(QToolButton::InstantPopup);
        more->setAccessibleName(LangText(548));
    }
    // Stays hidden until RelayoutToolbar finds that something does not fit.
    LastMoreSMI->setVisible(false);
    for (const TItem &item : std::as_const(FItems))
        nameButton(item.Action);
    UpdateColorBars();
    // Must stay last: it can call RelayoutToolbar, which needs the color buttons and the overflow
    // entry.
    applyState();
}

void TTagToolBarFrame::AddItem(QAction *Item)
{
    // Behind the overflowed items, not between the bar's and the submenu's.
    restoreOverflow();
    // The item does not enter FItems, so applyState does not change whether it is enabled or
    // visible; that remains with the owner.
    TBXToolbar1->insertAction(LastMoreSMI, Item);
    RelayoutToolbar();
}

void TTagToolBarFrame::SetAssigneeHandler(std::function<void()> Handler)
{
    FAssigneeHandler = std::move(Handler);
    // Shows or hides the assignee item to suit the new handler, before the bar is measured.
    applyState();
    RelayoutToolbar();
}

void TTagToolBarFrame::runEditorAction(const char *Name)
{
    if (!FEditor)
        return;
    if (QAction *command = FEditor->Action(QLatin1String(Name)))
        command->trigger();
    // Clicking a checkable item has already toggled its own check mark. If the command did not
    // change, it sends no signal, and without this pass the bar would show the wrong state.
    for (const TItem &item : std::as_const(FItems))
        syncItem(item);
}

void TTagToolBarFrame::syncItem(const TItem &Item)
{
    // Without an editor the command is null, and the item below becomes disabled and unchecked.
    QAction *command =
        FEditor && Item.EditorAction ? FEditor->Action(QLatin1String(Item.EditorAction)) : nullptr;
    if (!Item.EditorAction)
        return;
    // Every editor command changes the text: none applies to a read-only one, even before the
    // editor has refreshed its own commands.
    Item.Action->setEnabled(command && command->isEnabled() && !FEditor->RichViewEdit->isReadOnly());
    // Goes before setChecked, since a check mark has a meaning only on a checkable action.
    Item.Action->setCheckable(command && command->isCheckable());
    Item.Action->setChecked(command && command->isChecked());
}

void TTagToolBarFrame::BindEditor(TTagEditFrame *Editor)
{
    // Binding the same editor again keeps its links. A null Editor goes through even when FEditor
    // is already null, which the handler for a destroyed editor depends on.
    if (Editor != FEditor || !Editor) {
        for (const QMetaObject::Connection &link : std::as_const(FEditorLinks))
            disconnect(link);
        FEditorLinks.clear();
        if (FEditor)
            FEditor->RichViewEdit->removeEventFilter(this);
        FEditor = Editor;
        if (Editor) {
            // An owner locking the editor says so only by this event.
            Editor->RichViewEdit->installEventFilter(this);
            for (const TItem &item : std::as_const(FItems))
                if (item.EditorAction)
                    if (QAction *command = Editor->Action(QLatin1String(item.EditorAction)))
                        FEditorLinks.append(
                            connect(command, &QAction::changed, this, [this, item] { syncItem(item); }));
            FEditorLinks.append(connect(Editor->RichViewEdit, &QTextEdit::cursorPositionChanged, this,
                                        [this] { UpdateColorBars(); }));
            FEditorLinks.append(
                connect(Editor->RichViewEdit, &QTextEdit::textChanged, this, [this] { UpdateColorBars(); }));
            // Sent while the editor is half destroyed: it is let go without being touched.
            FEditorLinks.append(connect(Editor, &QObject::destroyed, this, [this] {
                // With FEditor null, BindEditor does not call removeEventFilter on the dying
                // editor, yet it still drops the links and disables the items.
                FEditor = nullptr;
                BindEditor(nullptr);
            }));
        }
        LanguageChanged();
    }
    // Done even when the editor is the same, because its state, the attachments or the caret's
    // colours may have changed since the last call.
    applyState();
    UpdateColorBars();
}

void TTagToolBarFrame::applyState()
{
    QWidget *form = ownerForm();
    // Looked up anew on each call, so an attachments frame created or removed later is noticed at
    // the next one.
    TAttachmentsFrame *attachments = form ? LocateAttachmentsFrame(form) : nullptr;
    TTagToolbarInput input;
    input.HasEditor = FEditor;
    input.EditorEnabled = FEditor && FEditor->isEnabled();
    input.EditorReadOnly = FEditor && FEditor->RichViewEdit->isReadOnly();
    input.HasAttachments = attachments;
    input.AttachmentsReadOnly = attachments && attachments->IsReadOnly();
    input.HasAssigneeHandler = bool(FAssigneeHandler);
    const TTagToolbarState state = TagToolbarState(input);
    for (const TItem &item : std::as_const(FItems)) {
        // This item's enabled state is not decided here. Items with an editor command take theirs
        // from that command, the others from the common flag.
        if (item.Action == SelectTagsBtn)
            continue;
        if (item.EditorAction)
            syncItem(item);
        else
            item.Action->setEnabled(state.ItemsEnabled);
    }
    // Has to be worked out before the calls below change the visibility. The relayout runs only on
    // a difference, as it takes the overflow apart and builds it again.
    const bool visibilityChanged = AttachFileBtn->isVisible() != state.AttachVisible ||
                                   AssigneeBtn->isVisible() != state.AssigneeVisible;
    AttachFileBtn->setVisible(state.AttachVisible);
    // Overrides the common flag that the loop above has just given this item; the same goes for
    // the assignee item.
    AttachFileBtn->setEnabled(state.AttachEnabled);
    AssigneeBtn->setVisible(state.AssigneeVisible);
    AssigneeBtn->setEnabled(state.AssigneeEnabled);
    if (visibilityChanged)
        RelayoutToolbar();
}

QWidget *TTagToolBarFrame::ownerForm() const
{
    // A module window embedded in the main window is a form of its own: its editors, not every
    // module's, are the ones to follow.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget())
        if (up->isWindow() || dynamic_cast<TLanguageForm *>(up) || qobject_cast<QDialog *>(up))
            return up;
    return nullptr;
}

void TTagToolBarFrame::FollowFocus()
{
    QWidget *form = ownerForm();
    // A bar that is hidden or disabled, or whose form is, holds no editor, so it does not react to
    // typing it cannot serve.
    if (!isVisible() || !isEnabled() || !form || !form->isVisible() || !form->isEnabled()) {
        BindEditor(nullptr);
        return;
    }
    // If the focus is in a field that is no tag editor, the form's first tag editor is bound; null
    // when it has none, which unbinds.
    BindEditor(FindTagEditFrame(form));
}

void TTagToolBarFrame::captionItem(QAction *Item, bool InSubmenu)
{
    // A numbered item shows its short caption on the bar and its longer hint in the submenu.
    if (const int caption = tagBarCaptionNo(Item)) {
        Item->setText(InSubmenu ? tagBarHint(Item) : LangText(caption));
        return;
    }
    // An owner's untagged item keeps its own caption on the bar.
    if (InSubmenu && !Item->property(tagBarOwnCaption).isValid())
        Item->setProperty(tagBarOwnCaption, Item->text());
    else if (!InSubmenu && Item->property(tagBarOwnCaption).isValid()) {
        Item->setText(Item->property(tagBarOwnCaption).toString());
        // An invalid QVariant removes the property, so the next move to the submenu saves the
        // caption afresh.
        Item->setProperty(tagBarOwnCaption, QVariant());
    }
}

void TTagToolBarFrame::SetItemAccessibleName(QAction *Item, const QString &Name)
{
    // Kept on the action because the bar makes a new button whenever the item returns from the
    // overflow. An empty Name counts as set too.
    Item->setProperty(tagBarAccessibleName, Name);
    nameButton(Item);
}

void TTagToolBarFrame::nameButton(QAction *Item)
{
    QWidget *button = TBXToolbar1->widgetForAction(Item);
    // An item in the overflow menu has no button; restoreOverflow names it when it comes back.
    if (!button)
        return;
    const QVariant own = Item->property(tagBarAccessibleName);
    button->setAccessibleName(own.isValid() ? own.toString() : Item->text());
}

void TTagToolBarFrame::LanguageChanged()
{
    // Items with no caption number are passed over, so an owner's own text is not touched.
    for (QAction *item : TBXToolbar1->actions())
        if (item != LastMoreSMI && !item->isSeparator() && tagBarCaptionNo(item)) {
            captionItem(item, false);
            item->setToolTip(tagBarHint(item));
        }
    // Overflowed items are not among the bar's actions, so their captions are renewed through the
    // menu.
    LastMoreSMIPopup();
    LastMoreSMI->setText(LangText(548));
}

void TTagToolBarFrame::LastMoreSMIPopup()
{
    for (QAction *item : LastMoreMenu->actions())
        if (!item->isSeparator())
            captionItem(item, true);
}

void TTagToolBarFrame::restoreOverflow()
{
    // The loop runs over a copy of the list, so items can be removed on the way. Each goes in just
    // before the overflow entry, which keeps the order: A, B on the bar and C, D in the menu give
    // A, B, C, D.
    for (QAction *item : LastMoreMenu->actions()) {
        LastMoreMenu->removeAction(item);
        TBXToolbar1->insertAction(LastMoreSMI, item);
        captionItem(item, false);
        // The bar made a new button for the item, which knows nothing of the old one's name.
        nameButton(item);
    }
    // Buttons made again by the bar lose their drop-down style.
    for (QAction *colored : {FontColorBtn, FontBackColorBtn})
        if (auto *tool = qobject_cast<QToolButton *>(TBXToolbar1->widgetForAction(colored)))
            tool->setPopupMode(QToolButton::MenuButtonPopup);
    LastMoreSMI->setVisible(false);
}

void TTagToolBarFrame::RelayoutToolbar()
{
    if (!TBXToolbar1 || !LastMoreSMI)
        return;
    // Every item needs a button to be measured, and a bar that has grown must be able to take
    // items back.
    restoreOverflow();
    // Before the frame shows, its bar has no width of its own yet; showing lays it out.
    if (!isVisible() || !parentWidget() || parentWidget()->contentsRect().width() <= 1)
        return;
    QList<QAction *> items = TBXToolbar1->actions();
    items.removeAll(LastMoreSMI);
    QVector<int> widths;
    for (QAction *item : std::as_const(items)) {
        QWidget *button = TBXToolbar1->widgetForAction(item);
        // A hidden item counts as 0 instead of being left out, so that widths and items keep the
        // same indexes.
        widths.append(item->isVisible() && button ? button->sizeHint().width() : 0);
    }
    QWidget *more = TBXToolbar1->widgetForAction(LastMoreSMI);
    const QMargins margins = TBXToolbar1->layout()->contentsMargins();
    // The width inside the layout's margins, with 5 pixels held back.
    const int room = TBXToolbar1->contentsRect().width() - margins.left() - margins.right() - 5;
    // The answer is used as the number of items, from the left, that stay on the bar. If all stay,
    // the overflow entry remains hidden, as restoreOverflow left it.
    const int kept = ToolbarItemsThatFit(widths, TBXToolbar1->layout()->spacing(),
                                         more ? more->sizeHint().width() : 0, room);
    if (kept == int(items.size()))
        return;
    LastMoreSMI->setVisible(true);
    // Goes from the last item down and puts each in front of the menu's first, which keeps the
    // order: with five items and three kept, item 4 goes in, then item 3 before it. Separators
    // move along like the rest.
    for (int i = int(items.size()) - 1; i >= kept; --i) {
        QAction *item = items.at(i);
        TBXToolbar1->removeAction(item);
        captionItem(item, true);
        const QList<QAction *> inMenu = LastMoreMenu->actions();
        LastMoreMenu->insertAction(inMenu.isEmpty() ? nullptr : inMenu.first(), item);
    }
}

void TTagToolBarFrame::buildColorMenu(QMenu *Menu, bool Background)
{
    // The same menu is filled at each opening, so the old entries must go first. Without an editor
    // it stays empty.
    Menu->clear();
    if (FEditor)
        FEditor->BuildColorMenu(Menu, Background);
}

void TTagToolBarFrame::FontColorBtnPopup()
{
    buildColorMenu(FontColorMenu, false);
}

void TTagToolBarFrame::FontBackColorBtnPopup()
{
    buildColorMenu(FontBackColorMenu, true);
}

void TTagToolBarFrame::UpdateColorBars()
{
    const QColor ink = palette().color(QPalette::WindowText);
    // The bar's colour is compared with the background the text stands on, which is the editor's
    // Base and not the bar's own.
    const QColor windowColor =
        FEditor ? FEditor->RichViewEdit->palette().color(QPalette::Base) : palette().color(QPalette::Base);
    FontColorBtn->setIcon(tagBarColorIcon(TFormatGlyph::TextColor, ink,
                                          FEditor ? FEditor->CaretColor(false) : QColor(), windowColor));
    FontBackColorBtn->setIcon(tagBarColorIcon(TFormatGlyph::BackColor, ink,
                                              FEditor ? FEditor->CaretColor(true) : QColor(), windowColor));
}

void TTagToolBarFrame::AttachFileBtnClick()
{
    QWidget *form = ownerForm();
    // Searched for at the click and not remembered, so there is no pointer to go stale when the
    // form changes its frames.
    if (TAttachmentsFrame *attachments = form ? LocateAttachmentsFrame(form) : nullptr)
        attachments->AddBtnClick();
}

void TTagToolBarFrame::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    RelayoutToolbar();
}

void TTagToolBarFrame::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    // FollowFocus binds only when the bar is visible, so this is where a shown bar gets its
    // editor. It goes before the relayout because binding may change which items are visible.
    FollowFocus();
    RelayoutToolbar();
}

void TTagToolBarFrame::hideEvent(QHideEvent *Event)
{
    QWidget::hideEvent(Event);
    // Drops the links, so typing in the editor does not redraw the icons of a hidden bar.
    BindEditor(nullptr);
}

bool TTagToolBarFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // Only watches: the event still goes on to the editor.
    if (FEditor && Watched == FEditor->RichViewEdit &&
        (Event->type() == QEvent::ReadOnlyChange || Event->type() == QEvent::EnabledChange))
        applyState();
    return QWidget::eventFilter(Watched, Event);
}

void TTagToolBarFrame::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    // Disabling the bar or one of its parents unbinds the editor, and enabling it again binds one.
    if (Event->type() == QEvent::EnabledChange)
        FollowFocus();
}

namespace {

// Searches depth first in the order of the children. With Focused set, an editor whose text field
// lacks the focus is passed over, but its own children are still searched.
TTagEditFrame *tagBarFindEditor(QWidget *Parent, bool Focused)
{
    for (QObject *child : Parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // A child that is a window of its own, such as a dialog, is skipped with everything inside
        // it.
        if (!widget || widget->isWindow())
            continue;
        if (auto *editor = dynamic_cast<TTagEditFrame *>(widget))
            if (!Focused || editor->RichViewEdit->hasFocus())
                return editor;
        if (TTagEditFrame *inner = tagBarFindEditor(widget, Focused))
            return inner;
    }
    return nullptr;
}

} // namespace

TTagEditFrame *FindTagEditFrame(QWidget *Form)
{
    if (!Form)
        return nullptr;
    // The whole form is searched for the focused editor first; in a single pass an unfocused
    // editor earlier in the order would win over it.
    if (TTagEditFrame *focused = tagBarFindEditor(Form, true))
        return focused;
    return tagBarFindEditor(Form, false);
}
