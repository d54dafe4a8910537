// The notes window's layout: tab buttons, page tabs dropped on notes, the title header, the panes'
// arrangement and splitters, the customized-view bar, the tool bar and its customizing, the bar
// switches, the PDF switch, colours and the quick-add bar.

#include "modules/notes/notes_form.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/splitter_handles.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/toolbar_layout.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "items/modules/note_page_moves.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "modules/notes/core/notes_layout_rules.h"
#include "ui/common/main_window_services.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/toolbar_customizer.h"
#include "ui/richtext/editor/page_tabs.h"
#include "ui/richtext/editor/pdf_previews.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QChildEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QPainter>
#include <QSplitter>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

const int layoutTextRemoveFromToolbar = 567;
const int layoutTextCustomizeToolbar = 544;
const int layoutTextErrorTitle = 80;
// Property of the remove entry: the toolbar item it removes.
const char layoutRemoveItemProperty[] = "toolbarItem";

// Changes one colour role and leaves the rest of the palette alone. Filling has to be switched on
// as well, since a plain child widget does not paint its background by itself. A null widget is
// accepted.
void layoutFill(QWidget *W, QPalette::ColorRole Role, const QColor &Color)
{
    if (!W)
        return;
    QPalette palette = W->palette();
    palette.setColor(Role, Color);
    W->setPalette(palette);
    W->setAutoFillBackground(true);
}

// Takes page tabs of another note dropped on the editor's tab strip or the rest of the frame
// before the frame sees them; everything else goes on to the frame.
class LayoutPageTabDrops : public QObject
{
public:
    // The form is both parent and target, so the filter cannot outlive the window it calls.
    explicit LayoutPageTabDrops(TNotesForm *Form) : QObject(Form), m_form(Form) {}

protected:
    // Returning true ends the event here, and false lets the watched widget have it. The form
    // decides which drags count, through RichEditFrame1TabsTCDragOver.
    bool eventFilter(QObject *, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // One cast serves both cases, because QDragEnterEvent derives from QDragMoveEvent.
            auto *drag = static_cast<QDragMoveEvent *>(Event);
            if (!m_form->RichEditFrame1TabsTCDragOver(drag->mimeData()))
                return false;
            // The action is set and then confirmed with accept(); acceptProposedAction() would put
            // the proposed action back in its place.
            drag->setDropAction(Qt::MoveAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(Event);
            // The key counts at the moment of the drop: with Ctrl the page is copied, without it
            // moved. The same choice is reported back as the drop action.
            const bool ctrl = drop->modifiers().testFlag(Qt::ControlModifier);
            if (!m_form->RichEditFrame1TabsTCDragDrop(drop->mimeData(), ctrl))
                return false;
            drop->setDropAction(ctrl ? Qt::CopyAction : Qt::MoveAction);
            drop->accept();
            return true;
        }
        default:
            return false;
        }
    }

private:
    TNotesForm *m_form;
};

// The tool bar's buttons after the add button: the tag the stored layout names each by, its object
// name, the window's command it runs (its words and state follow that command; none: its own), its
// picture. In the default order; a layout leaves out the ones it hides.
struct TToolbarItemRow
{
    int Tag;
    const char *Name;
    const char *Command;
    QStyle::StandardPixmap Icon;
};
// A row without a command needs a branch of its own in fillToolbar. There -6042 gets the layout
// menu and any other such row becomes the find button, so a new row without a command means a new
// branch as well.
const TToolbarItemRow toolbarItemRows[] = {
    {-413, "EditTBI", "Edit", QStyle::SP_FileDialogDetailedView},
    {-415, "DeleteTBI", "DeleteTB", QStyle::SP_TrashIcon},
    {-1922, "RightTBI", "Right", QStyle::SP_ArrowRight},
    {-1923, "LeftTBI", "Left", QStyle::SP_ArrowLeft},
    {-1936, "UpTBI", "Up", QStyle::SP_ArrowUp},
    {-1937, "DownTBI", "Down", QStyle::SP_ArrowDown},
    {-4000, "StickyTBI", "Sticky", QStyle::SP_DialogApplyButton},
    {-527, "ExpandCollapseTBI", "ExpandCollapseAll", QStyle::SP_TitleBarUnshadeButton},
    {-469, "FindTBI", nullptr, QStyle::SP_FileDialogContentsView},
    {-6042, "LayoutTBSMI", nullptr, QStyle::SP_FileDialogListView},
};
const int toolbarTagAdd = -410;
const int toolbarTextFind = 3241;
const int toolbarTextLayout = 6262;

// A button bound to a command speaks with the command's words and is usable when the command is.
void followCommand(QAction *Item, const QAction *Command)
{
    // Copies the command's state to the button. Checkable goes before checked, as only a checkable
    // action can be checked. The accessible name is the text without its shortcut mark, so "&Edit"
    // is read as "Edit".
    Item->setText(Command->text());
    Item->setToolTip(Command->toolTip());
    Item->setCheckable(Command->isCheckable());
    Item->setChecked(Command->isChecked());
    Item->setEnabled(Command->isEnabled());
    // The tool button exists only once the item is on the bar, which is why fillToolbar adds an
    // item before binding it.
    if (auto *bar = qobject_cast<QToolBar *>(Item->parent()))
        if (QWidget *button = bar->widgetForAction(Item))
            button->setAccessibleName(QString(Item->text()).remove(u'&'));
}

// The bar makes a new button whenever an item moves; each one gets its name and drop-down kind.
void decorateToolbar(QToolBar *TopTB)
{
    TopTB->setToolButtonStyle(Settings::Notes.MainToolbarHideText ? Qt::ToolButtonIconOnly
                                                                  : Qt::ToolButtonTextBesideIcon);
    // A separator has a widget that is not a tool button, so the cast leaves it out.
    for (QAction *item : TopTB->actions()) {
        auto *button = qobject_cast<QToolButton *>(TopTB->widgetForAction(item));
        if (!button)
            continue;
        button->setObjectName(item->objectName() + QStringLiteral("Button"));
        button->setAccessibleName(QString(item->text()).remove(u'&'));
        // The add button is split: its face runs the command and its arrow opens the menu. Other
        // items with a menu open it from the whole button.
        if (item->menu())
            button->setPopupMode(item->objectName() == QLatin1String("AddBtn") ? QToolButton::MenuButtonPopup
                                                                               : QToolButton::InstantPopup);
    }
}

// Makes the items in the default order, then lets the stored layout move and hide them, and
// decorates the buttons last. It uses the form's commands and layout switches, so those have to
// exist already.
void fillToolbar(TNotesForm *Form)
{
    QToolBar *TopTB = Form->TopTB;
    TopTB->setIconSize(QSize(16, 16));
    // Ties an item to its command in both directions: changes to the command are copied to the
    // item, and a click on the item triggers the command. Each connection has its receiver as
    // context, so it ends when that object is deleted.
    const auto bind = [](QAction *Item, QAction *Command) {
        followCommand(Item, Command);
        QObject::connect(Command, &QAction::changed, Item, [Item, Command] { followCommand(Item, Command); });
        QObject::connect(Item, &QAction::triggered, Command, [Command] {
            if (Command->isEnabled())
                Command->trigger();
        });
    };

    // The add button and the gap after it stay first whatever the layout says.
    auto *add = new QAction(Form->style()->standardIcon(QStyle::SP_FileIcon), QString(), TopTB);
    add->setObjectName(QStringLiteral("AddBtn"));
    // The stored layout knows items by their tags, not by their names or positions.
    SetMenuItemTag(add, toolbarTagAdd);
    auto *addMenu = new QMenu(Form);
    addMenu->setObjectName(QStringLiteral("AddPM"));
    for (const char *name : {"AddToRoot", "AddAsChild", "AddAsSibling"})
        addMenu->addAction(Form->CommandAction(name));
    add->setMenu(addMenu);
    TopTB->addAction(add);
    // The face of the button does the same as the menu's first entry, and binding also gives the
    // button that command's words.
    bind(add, Form->CommandAction("AddToRoot"));
    // The add button stands at position 0 and this gap at 1, so the items of the table begin at 2.
    TopTB->addSeparator();

    for (const TToolbarItemRow &row : toolbarItemRows) {
        auto *item = new QAction(Form->style()->standardIcon(row.Icon), QString(), TopTB);
        item->setObjectName(QLatin1String(row.Name));
        SetMenuItemTag(item, row.Tag);
        TopTB->addAction(item);
        if (row.Command) {
            bind(item, Form->CommandAction(row.Command));
        } else if (row.Tag == -6042) {
            // The menu holds the form's own actions and no copies, so a check mark changed here
            // also shows in the View menu. A null in the list stands for a separator.
            item->setText(LangText(toolbarTextLayout));
            auto *menu = new QMenu(Form);
            menu->setObjectName(QStringLiteral("LayoutTBPM"));
            for (QAction *entry :
                 {Form->NotesBelowLists, Form->NotesBesideLists, static_cast<QAction *>(nullptr),
                  Form->Navigation, Form->ShowFilter, Form->QuickAddBar, Form->ViewShowPDF})
                if (entry)
                    menu->addAction(entry);
                else
                    menu->addSeparator();
            if (Form->SortMI) {
                menu->addSeparator();
                menu->addMenu(Form->SortMI);
            }
            // The check marks are read from the settings again just before the menu opens.
            QObject::connect(menu, &QMenu::aboutToShow, Form, [Form] { Form->SplitModeUpdate(); });
            item->setMenu(menu);
        } else {
            item->setText(LangText(toolbarTextFind));
            QObject::connect(item, &QAction::triggered, Form, [Form] { Form->FindSBClick(); });
        }
    }
    // The window gives its commands their words again when the language changes; the bar's own
    // items take theirs at the same moment.
    const auto ownWords = [TopTB] {
        for (QAction *item : TopTB->actions()) {
            // Just the two items without a command are renamed here; the others get their words
            // through followCommand. The signal also comes for other changes to the command, and
            // then the same words are set once more.
            const int tag = int(MenuItemTag(item));
            if (tag == -469 || tag == -6042) {
                item->setText(LangText(tag == -469 ? toolbarTextFind : toolbarTextLayout));
                if (QWidget *button = TopTB->widgetForAction(item))
                    button->setAccessibleName(item->text());
            }
        }
    };
    QObject::connect(Form->CommandAction("AddToRoot"), &QAction::changed, TopTB, ownWords);
    // Without a stored order the default layout applies.
    const QString order = Settings::Notes.MainToolbarOrder;
    ApplyToolbarLayout(TopTB, order.isEmpty() ? Notes::notesDefaultToolbarLayout : order, false);
    // Comes after the layout, because moving items has made new buttons that lack their names and
    // popup modes.
    decorateToolbar(TopTB);
}

} // namespace

// Builds the window's switches, menus and handlers and ends by applying the settings to them. One
// filter object watches both the tab strip and the frame around it, so a page can be dropped on
// either.
void TNotesForm::setupLayout()
{
    auto *pageTabDrops = new LayoutPageTabDrops(this);
    RichEditFrame1->TabsTC->installEventFilter(pageTabDrops);
    RichEditFrame1->installEventFilter(pageTabDrops);

    // The two arrangements: checked by the stored setting, each sets it by its tag.
    NotesBelowLists = new QAction(this);
    NotesBelowLists->setObjectName(QStringLiteral("NotesBelowLists"));
    SetTag(NotesBelowLists, Notes::notesSplitModeBelowTag);
    NotesBesideLists = new QAction(this);
    NotesBesideLists->setObjectName(QStringLiteral("NotesBesideLists"));
    SetTag(NotesBesideLists, Notes::notesSplitModeBesideTag);
    for (QAction *a : {NotesBelowLists, NotesBesideLists}) {
        a->setCheckable(true);
        // Both actions share this handler, which tells them apart by the sender.
        connect(a, &QAction::triggered, this, [this, a] { SplitModeClick(a, false); });
    }

    // With the notes below, a resized window grows the note tree; the notebooks pane keeps its
    // stored height to the pixel.
    QSizePolicy notesPolicy = Notes2Pan->sizePolicy();
    notesPolicy.setVerticalStretch(1);
    Notes2Pan->setSizePolicy(notesPolicy);

    // The splitters draw one thin line each instead of the style's handle.
    PaintSplitterHandles(static_cast<QSplitter *>(PreviewPnl->parentWidget()), this,
                         [](QPainter &P, QSplitterHandle *H) {
                             P.fillRect(H->rect(), H->palette().color(QPalette::Window));
                             P.setPen(H->palette().color(QPalette::Mid));
                             P.drawLine(Notes::Splitter1Line(H->rect(), false));
                         });
    PaintSplitterHandles(Splitter1, this, [](QPainter &P, QSplitterHandle *H) {
        P.fillRect(H->rect(), H->palette().color(QPalette::Window));
        P.setPen(H->palette().color(QPalette::Mid));
        P.drawLine(Notes::Splitter1Line(H->rect(), true));
    });
    PaintSplitterHandles(MainSplitter, this, [this](QPainter &P, QSplitterHandle *H) {
        // The arrangement is read from where the notes pane sits now, not from the setting, so the
        // painting fits what is on screen even while the two differ.
        const bool below = Notes2Pan->parentWidget() == Splitter1;
        // The last pixel row of the notebooks tree, converted to the handle's own coordinates. For
        // a tree 400 high at the top of the splitter and a handle at y 0 this gives 399. mapTo
        // needs the splitter to be an ancestor of the tree.
        const int paneBottom =
            TreesVT->mapTo(H->parentWidget(), QPoint(0, TreesVT->height() - 1)).y() - H->y();
        const Notes::TSplitter2Paint paint = Notes::Splitter2Paint(H->rect(), below, paneBottom);
        P.fillRect(H->rect(), TreesVT->viewport()->palette().color(QPalette::Base));
        if (!paint.WindowFill.isNull())
            P.fillRect(paint.WindowFill, H->palette().color(QPalette::Base));
        P.setPen(H->palette().color(QPalette::Mid));
        for (const QLine &line : paint.Lines)
            P.drawLine(line);
    });

    // Every move of a splitter is kept at once, so a crash or another window's save keeps it too.
    auto *pagesSplitter = static_cast<QSplitter *>(PreviewPnl->parentWidget());
    // Both splitters share one method, which picks the size to keep by the arrangement in force.
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { storePaneSize(); });
    connect(pagesSplitter, &QSplitter::splitterMoved, this, [this] { storePaneSize(); });
    connect(MainSplitter, &QSplitter::splitterMoved, this, [this] {
        // The first size is the pane on the left; the fallback is used if the splitter reports no
        // sizes.
        Settings::MainForm.NotesTreesWidth = MainSplitter->sizes().value(0, TreesPan->width());
    });

    // Each switch is a checkable action that runs a method of the form. Qt flips the check mark at
    // the click, but the method changes the setting and SplitModeUpdate then sets the mark from
    // it, so the setting has the last word.
    auto makeSwitch = [this](const char *Name, void (TNotesForm::*Execute)()) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(Name));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, Execute] { (this->*Execute)(); });
        return a;
    };
    Navigation = makeSwitch("Navigation", &TNotesForm::NavigationExecute);
    ShowFilter = makeSwitch("ShowFilter", &TNotesForm::ShowFilterExecute);
    QuickAddBar = makeSwitch("QuickAddBar", &TNotesForm::QuickAddBarExecute);
    ViewShowPDF = makeSwitch("ViewShowPDF", &TNotesForm::ViewShowPDFExecute);

    // The customized-view bar's close button: the bar stays away for the notes module.
    CustHideBtn = new QToolButton(CustomizedPnl);
    CustHideBtn->setObjectName(QStringLiteral("CustHideBtn"));
    CustHideBtn->setAutoRaise(true);
    CustHideBtn->setText(QStringLiteral("\u00D7"));
    CustHideBtn->setAccessibleName(QStringLiteral("\u00D7"));
    // The button goes to the end of the bar's row. It is already a child of the bar, so the layout
    // only has to place it.
    if (auto *box = qobject_cast<QBoxLayout *>(CustomizedPnl->layout()))
        box->addWidget(CustHideBtn);
    connect(CustHideBtn, &QToolButton::clicked, this, &TNotesForm::CustHideBtnClick);

    CustToolbarPM = new QMenu(this);
    CustToolbarPM->setObjectName(QStringLiteral("CustToolbarPM"));
    RemoveTBItemMI = CustToolbarPM->addAction(QString());
    RemoveTBItemMI->setObjectName(QStringLiteral("RemoveTBItemMI"));
    SetTag(RemoveTBItemMI, -layoutTextRemoveFromToolbar);
    connect(RemoveTBItemMI, &QAction::triggered, this, &TNotesForm::RemoveToolbarItemClick);
    CustToolbarMI = CustToolbarPM->addAction(QString());
    CustToolbarMI->setObjectName(QStringLiteral("CustToolbarMI"));
    SetTag(CustToolbarMI, -layoutTextCustomizeToolbar);
    connect(CustToolbarMI, &QAction::triggered, this, &TNotesForm::CustToolbarMIClick);
    RemoveTBItemMI->setText(LangText(layoutTextRemoveFromToolbar));
    CustToolbarMI->setText(LangText(layoutTextCustomizeToolbar));
    TopTB->setContextMenuPolicy(Qt::CustomContextMenu);
    // The preparation has to come before popup(), as it decides whether the remove entry appears
    // and which item it stands for.
    connect(TopTB, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        CustToolbarPMPopup(Pos);
        CustToolbarPM->popup(TopTB->mapToGlobal(Pos));
    });

    if (QTextEdit *title = HeaderTEF->RichViewEdit) {
        // Focus changes of the title editor drive the tag strip and the storing of the title. The
        // filter returns false, so the editor still handles its focus itself.
        title->installEventFilter(new TEventFilterFunction(this, [this](QObject *, QEvent *Event) {
            if (Event->type() == QEvent::FocusIn)
                HeaderTEFRichViewEditEnter();
            else if (Event->type() == QEvent::FocusOut)
                HeaderTEFRichViewEditExit();
            return false;
        }));
        connect(title, &QTextEdit::textChanged, this, &TNotesForm::HeaderTEFRichViewEditChange);
    }
    // The key is passed by reference: the handler sets it to 0 to report it as used.
    HeaderTEF->OnEditorKeyDown = [this](QWidget *, int &Key, Qt::KeyboardModifiers) {
        HeaderTEFRichViewEditKeyDown(Key);
    };

    // A horizontal scroll of the note tree shifts every row's painting.
    connect(NotesVT->horizontalScrollBar(), &QScrollBar::valueChanged, NotesVT->viewport(),
            qOverload<>(&QWidget::update));

    // The order matters from here on. SplitModeUpdate touches all the switches made above, and the
    // menus and the tool bar then take those same actions in; any still null would turn into a
    // separator.
    SplitModeUpdate();
    UpdateColors();
    setupModuleMenus();
    fillToolbar(this);
}

// ---- pane arrangement

void TNotesForm::storePaneSize()
{
    // The size kept depends on the arrangement: the height of the notebooks tree with the notes
    // below, the width of the notes pane with them beside. A size of 0 means a pane that is
    // collapsed or not laid out yet, and it must not replace a good value.
    if (Settings::Notes.BelowLists) {
        if (TreesVT->height() > 0)
            Settings::MainForm.NotesTreesHeight = TreesVT->height();
    } else if (Notes2Pan->width() > 0) {
        Settings::MainForm.NotesWidth = Notes2Pan->width();
    }
}

void TNotesForm::SplitModeClick(QAction *Sender, bool FromMenu)
{
    // Any sender other than NotesBelowLists counts as the beside arrangement. The rule also gets
    // the current setting and FromMenu, so a menu click may be treated differently.
    const int tag =
        Sender == NotesBelowLists ? Notes::notesSplitModeBelowTag : Notes::notesSplitModeBesideTag;
    const bool below = Notes::BelowListsAfterSplitModeClick(FromMenu, tag, Settings::Notes.BelowLists);
    // The arrangement left keeps its size for the way back.
    if (isVisible())
        storePaneSize();
    // Set after storePaneSize, which reads this setting to know which size to keep; the other way
    // round, the size would be stored for the wrong arrangement. ApplyPanesLayout then works with
    // the new value.
    Settings::Notes.BelowLists = below;
    ApplyPanesLayout();
    SplitModeUpdate();
}

void TNotesForm::SplitModeUpdate()
{
    // The view menu's notes entries show while this window is the main window's module.
    const auto &current = MainWindowServices().CurrentModuleWindow;
    // Without a service to ask, this window counts as the current one and its entries stay
    // visible.
    const bool shown = !current || current() == this;
    for (QAction *a : {NotesBelowLists, NotesBesideLists, ViewShowPDF})
        a->setVisible(shown);
    // The marks come from the settings and not from the last click, so this can be called at any
    // time, and the methods that flip a switch end with it.
    NotesBelowLists->setChecked(
        Notes::SplitModeChecked(Notes::notesSplitModeBelowTag, Settings::Notes.BelowLists));
    NotesBesideLists->setChecked(
        Notes::SplitModeChecked(Notes::notesSplitModeBesideTag, Settings::Notes.BelowLists));
    Navigation->setChecked(Settings::Notes.Navigation);
    ShowFilter->setChecked(Settings::Notes.Filter);
    QuickAddBar->setChecked(Settings::Notes.QuickAdd);
    ViewShowPDF->setChecked(Settings::Notes.ShowPDF);
}

// ---- page tabs dropped on the shown note

bool TNotesForm::RichEditFrame1TabsTCDragOver(const QMimeData *Data) const
{
    // Accepts a drag only if its data is the very object noted down when a page tab was picked up.
    // Text or files, or a drag from another program, do not match. A page cannot be dropped on the
    // note it came from.
    const TNote *shown = RichEditFrame1->Note();
    return Data && FDragTabData == static_cast<const QObject *>(Data) && FDragTabID > 0 && shown &&
           shown->idItem() != FDragTabNoteID;
}

bool TNotesForm::RichEditFrame1TabsTCDragDrop(const QMimeData *Data, bool Ctrl)
{
    // The test repeated here also ensures that the editor shows a note, so the pointer below needs
    // no check of its own.
    if (!FDB || !RichEditFrame1TabsTCDragOver(Data))
        return false;
    TNote *shown = RichEditFrame1->Note();
    // The drag's details are copied and cleared before any work starts. What follows can open a
    // message box, and the same drag must not be taken a second time meanwhile.
    const qint64 page = FDragTabID;
    const qint64 from = FDragTabNoteID;
    const qint64 to = shown->idItem();
    FDragTabData = nullptr;
    FDragTabID = FDragTabNoteID = -1;
    FTabDragNoteID = 0;
    // What was typed is saved first, because the editor is loaded again once the page has arrived.
    RichEditFrame1->SaveNote();
    try {
        MoveNotePage(*FDB, page, to, Ctrl ? TNotePageMove::Copy : TNotePageMove::Move);
    } catch (const Exception &E) {
        // A hook, when set, receives the message in place of the message box.
        if (DropsMessageHook)
            DropsMessageHook(E.message(), LangText(layoutTextErrorTitle), MB_OK | MB_ICONERROR);
        else
            ShowWindowMessageBox(this, E.message(), LangText(layoutTextErrorTitle), MB_OK | MB_ICONERROR);
        // The drop counts as handled even though the move failed, so the frame does not try to
        // insert the data itself. The reloading below is left out.
        return true;
    }
    // Both notes' pages as loaded for the search are stale now.
    for (const qint64 id : {from, to})
        if (auto *note = dynamic_cast<TNote *>(Notes().FindItem(id)); note && note->Tabs().Count() > 0)
            note->LoadTabs(false);
    // Loads the editor again so that the new page appears among its tabs.
    ShowFocusedNote(true);
    // The page arrived last: it is the one shown.
    const int count = RichEditFrame1->TabsTC->Tabs().Count();
    // Tabs count from 0, so with four of them the new page has index 3. The note is compared once
    // more, as the tab should change only if the target is still the one shown.
    if (RichEditFrame1->Note() && RichEditFrame1->Note()->idItem() == to && count > 0)
        RichEditFrame1->TabsTC->SetTabIndex(count - 1);
    return true;
}

// ---- title editor

void TNotesForm::HeaderTEFRichViewEditChange()
{
    // Loading a note into the editor changes it too; only typing retitles the note.
    if (!HeaderTEF->RichViewEdit || !HeaderTEF->RichViewEdit->hasFocus())
        return;
    TNote *note = FocusedNote();
    if (!note || note->ReadOnly())
        return;
    const bool hadTags = !note->Tags().isEmpty();
    // Typing changes the note in memory and its row in the tree; it is stored when the title loses
    // the focus. Row heights are worked out at each change only for a note with tags, and for any
    // editable note on leaving.
    note->SetTitleHTML(HeaderTEF->SaveTagText());
    if (hadTags)
        applyRowHeights();
    NotesVT->viewport()->update();
}

void TNotesForm::HeaderTEFRichViewEditEnter()
{
    // The title gets the strip's room while it is edited. As long as the strip is hidden, a
    // resized header leaves it alone.
    TagsPnl->hide();
}

void TNotesForm::HeaderTEFRichViewEditExit()
{
    // Showing comes first, because BuildTagButtons has the final say and hides the strip again if
    // there is nothing to show.
    TagsPnl->show();
    BuildTagButtons();
    TNote *note = FocusedNote();
    if (!note || note->ReadOnly())
        return;
    // Qt also reports a lost focus when another window becomes active, so the title is stored then
    // as well. The path bar comes last, since it shows the new title.
    note->SetTitleHTML(HeaderTEF->SaveTagText());
    note->Store(false);
    applyRowHeights();
    NotesVT->viewport()->update();
    UpdatePathBar();
}

void TNotesForm::HeaderTEFRichViewEditKeyDown(int &Key)
{
    // These keys end the editing of the title and lead into the text. Return is the main key and
    // Enter the one on the number pad, so both are listed.
    if (Key != Qt::Key_Tab && Key != Qt::Key_Return && Key != Qt::Key_Enter && Key != Qt::Key_Escape)
        return;
    QWidget *text = RichEditFrame1->ActiveEditor();
    // If the text cannot take the focus, the key is left to the title editor.
    if (!text || !text->isEnabled() || !text->isVisible())
        return;
    // Moving the focus away also sets off HeaderTEFRichViewEditExit, which stores the title, so
    // nothing has to be saved here.
    text->setFocus(Qt::TabFocusReason);
    Key = 0;
}

// ---- customized-view bar

void TNotesForm::CustHideBtnClick()
{
    // UpdateCustomizedPnl reads this flag, so the next update does not simply bring the bar back.
    CustomizedClosed = true;
    CustomizedPnl->hide();
}

// ---- tool bar

void TNotesForm::CustToolbarPMPopup(const QPoint &Pos)
{
    // Starts by hiding the remove entry and forgetting the item of the last time, so a click on a
    // place without a removable item offers no removal.
    RemoveTBItemMI->setVisible(false);
    FRemoveToolbarItem = nullptr;
    QAction *under = TopTB->actionAt(Pos);
    // An empty part of the bar gives -1. The test of the index stands first in the condition
    // below, so the null item is not touched.
    const int index = under ? int(TopTB->actions().indexOf(under)) : -1;
    if (index < 0 || !Notes::ToolbarItemRemovable(index, under->isSeparator()))
        return;
    FRemoveToolbarItem = under;
    RemoveTBItemMI->setVisible(true);
}

void TNotesForm::RemoveToolbarItemClick()
{
    TToolbarActions toolbar(TopTB);
    // The item is looked up again, as the bar may have changed while the menu was open. If it is
    // gone, nothing is removed.
    const int index = FRemoveToolbarItem ? int(TopTB->actions().indexOf(FRemoveToolbarItem)) : -1;
    FRemoveToolbarItem = nullptr;
    if (index < 0)
        return;
    // The group and the visibility are set while the index still points at the item; the move to
    // the end comes last, because the index means another item after it.
    toolbar.setGroupIndex(index, Notes::HiddenGroupIndex(toolbar.groupIndex(index)));
    toolbar.setVisible(index, false);
    toolbar.move(index, toolbar.count());
    // The order is read back from the bar after the change, so the setting holds what the bar
    // shows. The moved item has a new button, hence the decorating.
    Settings::Notes.MainToolbarOrder = Notes::StoredToolbarLayout(ToolbarLayoutText(TopTB));
    decorateToolbar(TopTB);
}

void TNotesForm::CustToolbarMIClick()
{
    // The dialog gets a copy of this switch and may change it. If it is cancelled, the setting
    // stays as it was.
    bool hideText = Settings::Notes.MainToolbarHideText;
    const bool confirmed = CustomizeToolbarHook
                               ? CustomizeToolbarHook(TopTB, Notes::notesDefaultToolbarLayout, hideText)
                               : ShowToolbarCustomizer(TopTB, Notes::notesDefaultToolbarLayout, hideText);
    if (!confirmed)
        return;
    // Stored before decorateToolbar, which takes the button style from this setting.
    Settings::Notes.MainToolbarHideText = hideText;
    Settings::Notes.MainToolbarOrder = Notes::StoredToolbarLayout(ToolbarLayoutText(TopTB));
    decorateToolbar(TopTB);
}

// ---- bar switches

void TNotesForm::NavigationExecute()
{
    // SaveData runs before UpdateData, so changes not yet saved are written before the window
    // reads its data again. The other two bar switches follow the same steps.
    Settings::Notes.Navigation = !Settings::Notes.Navigation;
    SaveData();
    UpdateData();
    SplitModeUpdate();
}

void TNotesForm::ShowFilterExecute()
{
    Settings::Notes.Filter = !Settings::Notes.Filter;
    SaveData();
    UpdateData();
    SplitModeUpdate();
}

void TNotesForm::QuickAddBarExecute()
{
    Settings::Notes.QuickAdd = !Settings::Notes.QuickAdd;
    SaveData();
    UpdateData();
    SplitModeUpdate();
}

void TNotesForm::ViewNotesFilterExecute()
{
    // Two settings depend on each other here, so the rule gets both and returns both.
    const Notes::TFilterSwitch next =
        Notes::ViewNotesFilterSwitch({Settings::Notes.Filter, Settings::Notes.FiltersHidden});
    Settings::Notes.Filter = next.Filter;
    Settings::Notes.FiltersHidden = next.FiltersHidden;
    UpdateData();
    SplitModeUpdate();
}

void TNotesForm::ViewShowPDFExecute()
{
    // The note is saved and its previews are put away before the setting changes, since loading
    // the note again replaces what the editor holds. There may be no previews object at all.
    RichEditFrame1->SaveNote();
    if (auto *previews = RichEditFrame1->findChild<TPdfPreviews *>())
        previews->HidePdfPreviews(true);
    Settings::Notes.ShowPDF = !Settings::Notes.ShowPDF;
    ShowFocusedNote(true);
    // Switching the display on also runs the handler for a changed tab; switching it off needs
    // just the reload.
    if (Settings::Notes.ShowPDF)
        RichEditFrame1->TabsTCChange();
    SplitModeUpdate();
}

// ---- colours

void TNotesForm::UpdateColors()
{
    const bool dark = UseDarkTheme();
    const QColor pane = ToQColor(Notes::NotesPartColor(Notes::TNotesColorPart::NotebooksPane, dark));
    QPalette palette = TreesVT->palette();
    palette.setColor(QPalette::Base, pane);
    palette.setColor(QPalette::Window, pane);
    TreesVT->setPalette(palette);
    // The viewport is a widget of its own and gets the same palette, so the tree and the area it
    // paints in agree.
    TreesVT->viewport()->setPalette(palette);
    layoutFill(FilterPan, QPalette::Window, pane);
    // The bar is light in both looks: on the dark one its text and link stay dark.
    QPalette bar = QApplication::palette(CustomizedPnl);
    bar.setColor(QPalette::Window,
                 ToQColor(Notes::NotesPartColor(Notes::TNotesColorPart::CustomizedBar, dark)));
    // The bar's palette is fetched from the application at each call and not from the widget.
    // Going back from dark to light therefore drops these dark-look colours instead of keeping
    // them.
    if (dark) {
        bar.setColor(QPalette::WindowText, Qt::black);
        bar.setColor(QPalette::ButtonText, Qt::black);
        bar.setColor(QPalette::Link, QColor(0x00, 0x33, 0x99));
    }
    CustomizedPnl->setPalette(bar);
    CustomizedPnl->setAutoFillBackground(true);
    // The look gives labels a palette of their own, which the bar's does not reach.
    QPalette label = QApplication::palette(CustomizedLbl);
    // Copies the three roles the label uses, so its text and link match the bar around it.
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Link})
        label.setColor(role, bar.color(role));
    CustomizedLbl->setPalette(label);
    layoutFill(PathPnl, QPalette::Window,
               ToQColor(Notes::NotesPartColor(Notes::TNotesColorPart::PathFrame, dark)));
    // Both trees are painted again, so that rows already on screen take the new colours.
    NotesVT->viewport()->update();
    TreesVT->viewport()->update();
}

void TNotesForm::setupModuleMenus()
{
    // The main window merges a module's menus by group: (module + 1) × 256 + the menu's position.
    // The Edit menu stands after Go (a menu of its own); the View entries, after a separator, join
    // the main window's View menu.
    constexpr int notesModule = 3;
    // Worked out: (3 + 1) × 256 + 4 = 1028 for the Edit menu, and 1026 for the View entries below.
    constexpr int editGroup = (notesModule + 1) * 256 + 4;
    constexpr int viewGroup = (notesModule + 1) * 256 + 2;
    constexpr int textEdit = 19414;
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("NotesTBX"));
    // Keeps the bar out of the system's menu bar on platforms that have one. It is hidden as well,
    // since it only carries the menus for the main window to take over.
    bar->setNativeMenuBar(false);
    bar->hide();
    // Fills a menu, with null for a separator, and marks it for merging. The second loop goes over
    // the menu's own list so that the separators, made inside the menu, get the group number too.
    const auto place = [](QMenu *Menu, int Group, std::initializer_list<QAction *> Actions) {
        for (QAction *action : Actions)
            if (action)
                Menu->addAction(action);
            else
                Menu->addSeparator();
        Menu->menuAction()->setProperty("groupIndex", Group);
        for (QAction *action : Menu->actions())
            action->setProperty("groupIndex", Group);
    };
    QMenu *edit = bar->addMenu(LangText(textEdit));
    edit->setObjectName(QStringLiteral("NoteEditMI"));
    SetTag(edit->menuAction(), -textEdit);
    place(edit, editGroup,
          {CommandAction("Undo"), CommandAction("Redo"), nullptr, Cut, Copy, Paste, CommandAction("Delete"),
           CommandAction("SelectAll"), nullptr, CheckSpelling, WordsCount});
    QMenu *view = bar->addMenu(QString());
    view->setObjectName(QStringLiteral("NoteViewMI"));
    // Has to run before the list below is put together: filter actions that did not exist yet
    // would be null and would appear as separators.
    makeFilterActions();
    place(view, viewGroup,
          {nullptr, NotesBelowLists, NotesBesideLists, nullptr, Navigation, ShowFilter, QuickAddBar,
           ViewShowPDF, nullptr, FilterAll, FilterFavorite, FilterViewed, FilterModified, nullptr, WordWrap,
           ZoomInMI, ZoomOutMI, ZoomResetMI});
    // Which editing commands can be used depends on the focus and the selection, so they are
    // checked just before the menu opens.
    connect(edit, &QMenu::aboutToShow, this, [this] {
        UpdateCommands();
        UpdateFormatCommands();
    });
}
