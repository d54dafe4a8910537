/*
 * Runs the life of an editor window from its first show to its closing result, and offers building
 * blocks for the controls inside it. Each close goes through closeEvent, which lets the window go
 * when finish has set FClosing or when FormCloseQuery agrees. FModalResult carries the outcome:
 * mrNone and mrCancel lead to the question about unsaved changes, other values skip it, so a
 * failed or refused store has to put mrNone back. The derived editor supplies the loading, the
 * change test and the store, and calls StoreAndClose to write and leave. RunItemEditorModal waits
 * for the window's destruction and reads the result that the destructor left behind.
 */
#include "modules/contacts/item_editor_window.h"

#include "modules/contacts/field_grid.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tab_text_button.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/window_look.h"
#include "app/utils/tag_strip_rules.h"
#include "app/widgets/colors.h"
#include "app/widgets/window_utils.h"
#include "db/database.h"
#include "items/core/item.h"
#include "items/core/item_services.h"
#include "items/modules/module_item.h"
#include "ui/common/calendar_logic.h"
#include "ui/common/last_edited_item_link.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "ui/common/main_window_services.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_toolbar_frame.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// Numbers of language texts, to be passed to LangText. The status text is several entries in one,
// which FillStatusBox splits.
enum : int {
    iewTxtQuestion = 82,
    iewTxtSpellTitle = 720,
    iewTxtSpellDone = 733,
    iewTxtDelete = 13,
    iewTxtMoveUp = 43,
    iewTxtMoveDown = 44,
    iewTxtStatus = 239,
    iewTxtNotesTooLong = 628,
    iewTxtMultiUserStatus = 3464,
};

// The notes column holds this many bytes of UTF-8.
constexpr int iewNotesLimit = 65535;

// Parent must already have a layout, since the button is added to it. Without focus of its own, a
// click on the button leaves the keyboard focus where it was.
QToolButton *iewRowButton(QWidget *Parent, const char *Name, int Text, QStyle::StandardPixmap Icon, int Side)
{
    auto *button = new QToolButton(Parent);
    button->setObjectName(QLatin1String(Name));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(Parent->style()->standardIcon(Icon));
    button->setAccessibleName(LangText(Text));
    button->setToolTip(LangText(Text));
    button->setFixedSize(Side, Side);
    Parent->layout()->addWidget(button);
    return button;
}

} // namespace

TItemEditorWindow::TItemEditorWindow(QWidget *Owner) : TAppWindowForm(Owner)
{
    // Closing also deletes the window, so a caller must not keep a plain pointer to it past the
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    // The window sees the keys of all its controls first, as a key preview does.
    qApp->installEventFilter(this);
}

// The result is written here, before QObject announces destroyed, so RunItemEditorModal finds it
// in place when its loop ends. The target must outlive the window.
TItemEditorWindow::~TItemEditorWindow()
{
    qApp->removeEventFilter(this);
    if (FModalResultTarget)
        *FModalResultTarget = FModalResult;
}

int TItemEditorWindow::Ask(const QString &Text, int Buttons)
{
    // AskQuestion gets only the text; it has to know by itself which buttons the question allows.
    if (AskQuestion)
        return AskQuestion(Text);
    return ShowWindowMessageBox(this, Text, LangText(iewTxtQuestion), Buttons | MB_ICONQUESTION);
}

// Sends the focused control a focus-out event without moving the focus, so that an editor which
// commits its text on losing focus does so now. A focus in another window is left alone.
void TItemEditorWindow::handOverFocusedEditor()
{
    if (QWidget *focus = QApplication::focusWidget(); focus && focus->window() == this) {
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(focus, &out);
    }
}

bool TItemEditorWindow::FormCloseQuery()
{
    // A result such as mrOk or mrNo means that a button has already decided. Without a loaded item
    // there is nothing to lose, so the window closes unasked too.
    if ((FModalResult != mrNone && FModalResult != mrCancel) || !ItemLoaded())
        return true;
    // Must come before HasChanges, or text still being typed would not count as a change and would
    // be lost without a question.
    handOverFocusedEditor();
    if (!HasChanges())
        return true;
    const int answer = Ask(SaveChangesQuestion(), MB_YESNOCANCEL);
    if (answer == IDCANCEL)
        return false;
    // Yes stores as the OK button does. When OKBtnClick gives false and the window is still
    // visible, the close is refused and closeEvent resets the result.
    if (answer == IDYES) {
        FModalResult = mrOk;
        return OKBtnClick() || !isVisible();
    }
    return true;
}

void TItemEditorWindow::finish(int Result)
{
    // Both fields are set before close, because closeEvent runs inside that call and reads
    // FClosing to skip the question.
    FModalResult = Result;
    FClosing = true;
    close();
}

// The commit sits inside the try, so a failing commit is handled like a failing write. Restore
// runs after the rollback, when the database is back at its old state, and the rethrow tells the
// caller that nothing was stored.
void TItemEditorWindow::WriteInOneTransaction(TDB &DB, const std::function<void()> &Write,
                                              const std::function<void()> &Restore)
{
    DB.StartTransaction(1);
    try {
        Write();
        if (BeforeStoreCommit)
            BeforeStoreCommit();
        DB.CommitTransaction(1);
    } catch (...) {
        DB.RollbackTransaction(1);
        Restore();
        throw;
    }
}

std::tuple<QAction *, QAction *, QComboBox *, QCheckBox *>
TItemEditorWindow::AddFieldBarItems(TTagToolBarFrame *Bar, const char *EditFieldName,
                                    const TFieldBarHandlers &Handlers)
{
    // The window owns these actions, and the bar is only given them to show.
    const auto own = [this, Bar](const char *Name) {
        auto *item = new QAction(this);
        item->setObjectName(QLatin1String(Name));
        Bar->AddItem(item);
        return item;
    };
    const auto gap = [this, Bar] {
        auto *item = new QAction(this);
        item->setSeparator(true);
        Bar->AddItem(item);
    };
    gap();
    QAction *add = own("AddField");
    QAction *edit = own(EditFieldName);
    gap();
    // The action owns the panel; the bar or its overflow menu only shows it.
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel2"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(ScaleToDPI(4), 0, ScaleToDPI(4), 0);
    row->setSpacing(ScaleToDPI(6));
    auto *status = new QComboBox(panel);
    status->setObjectName(QStringLiteral("StatusCB"));
    row->addWidget(status);
    auto *readOnly = new QCheckBox(panel);
    readOnly->setObjectName(QStringLiteral("ReadOnlyCB"));
    row->addWidget(readOnly);
    auto *holder = new QWidgetAction(this);
    holder->setObjectName(QStringLiteral("Panel2Item"));
    holder->setDefaultWidget(panel);
    Bar->AddItem(holder);
    // The handlers are copied into the connections, so the caller's struct may be temporary. The
    // lambdas also drop the checked flag that these signals carry.
    connect(add, &QAction::triggered, this, [run = Handlers.AddField] { run(); });
    connect(edit, &QAction::triggered, this, [run = Handlers.EditField] { run(); });
    // activated and clicked fire for the user's choices only, so filling the box or setting the
    // check mark from code does not call the handlers.
    connect(status, &QComboBox::activated, this, Handlers.StatusChange);
    connect(readOnly, &QCheckBox::clicked, this, [run = Handlers.ReadOnlyClick] { run(); });
    return {add, edit, status, readOnly};
}

void TItemEditorWindow::CreateButtonRow(QBoxLayout *Main)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(ScaleToDPI(8), ScaleToDPI(6), ScaleToDPI(8), ScaleToDPI(8));
    const auto button = [this, row](const char *Name) {
        auto *made = new QPushButton(this);
        made->setObjectName(QLatin1String(Name));
        row->addWidget(made);
        return made;
    };
    DeleteBtn = button("DeleteBtn");
    // The stretch takes the spare width and so keeps the delete button apart from the three on the
    // right.
    row->addStretch(1);
    SaveAndNewBtn = button("SaveAndNewBtn");
    OKBtn = button("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = button("CancelBtn");
    Main->addLayout(row);
    // The buttons close with their own result, so none of them asks the closing question.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // Set before the store, so that a close during it asks nothing. StoreAndClose and
        // NotesMayBeStored put mrNone back when the store does not go through.
        FModalResult = mrOk;
        OKBtnClick();
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(SaveAndNewBtn, &QPushButton::clicked, this, [this] { SaveAndNewBtnClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this,
            [this] { DeleteBtnClick(QApplication::keyboardModifiers() & Qt::ShiftModifier); });
}

void TItemEditorWindow::FillStatusBox(QComboBox *Box, const TQRVLItem &Item)
{
    const TItemStatusValues &values = ItemStatusValues();
    // The language file's "|" reaches the text as line breaks.
    const QStringList lines = LangText(iewTxtStatus).split(QRegularExpression(QStringLiteral("\r\n?|\n")));
    const qint64 custom = qint64(ItemUserRights().NewItemAccess);
    // A user mask given before: neither nobody's, private nor everybody's.
    const qint64 lastCustom = custom != 0 && custom != -1 && quint64(custom) != ItemUserRights().UserMask
                                  ? custom
                                  : values.LastCustomAccess;
    const QStringList entries =
        StatusEntries(lines, lastCustom, Item.Status() == isCustom, ItemUserRights().NetworkMode,
                      Item.NetworkReadOnly(), LangText(iewTxtMultiUserStatus));
    Box->clear();
    Box->addItems(entries);
    // The status doubles as the entry's index. It is capped because the list can be shorter than
    // the range of statuses: status 3 in a box of three entries selects index 2.
    Box->setCurrentIndex(std::min(int(Item.Status()), Box->count() - 1));
}

bool TItemEditorWindow::NotesMayBeStored(const QString &NotesTagText)
{
    // The limit counts bytes, not characters: 30000 characters of three bytes each make 90000 and
    // bring the question, while 30000 plain Latin letters do not.
    if (NotesTagText.toUtf8().size() <= iewNotesLimit || Ask(LangText(iewTxtNotesTooLong), MB_YESNO) == IDYES)
        return true;
    // Clears the mrOk set before the store, so that a later close asks about the changes again.
    FModalResult = mrNone;
    return false;
}

void TItemEditorWindow::ApplyStatusChoice(TQRVLItem &Item, int StatusIndex, bool ReadOnlyChecked,
                                          bool RememberDefaults)
{
    // Other indexes leave the item's status as it is; only the read-only choice below still
    // applies to them.
    if (StatusIndex == int(isPublic) || StatusIndex == int(isPrivate)) {
        Item.SetStatus(TItemStatus(StatusIndex));
        if (RememberDefaults) {
            // Read back after SetStatus, so the default for new items is the access mask that
            // belongs to the chosen status.
            ItemUserRights().NewItemAccess = Item.ReadAccess();
            ItemUserRights().NewItemReadOnly = ReadOnlyChecked;
        }
    }
    Item.SetStatusReadOnly(ReadOnlyChecked);
}

bool TItemEditorWindow::StoreAndClose(TQRVLItem &Item, const std::function<void()> &Store)
{
    try {
        Store();
    } catch (...) {
        // With mrOk left standing, the next close would pass FormCloseQuery unasked and drop the
        // unsaved changes.
        FModalResult = mrNone;
        throw;
    }
    if (UpdateReferringLinkTextsHook)
        UpdateReferringLinkTextsHook(Item);
    // From here on the store has succeeded. The link is kept and stored is emitted while the
    // window is still open, so listeners can still query it.
    LastEditedItemLink() = Item.Link();
    emit stored();
    finish(mrOk);
    return true;
}

void TItemEditorWindow::CancelBtnClick()
{
    // mrNo passes without a question, so Cancel discards changes at once, whereas Esc closes with
    // mrCancel and asks.
    finish(mrNo);
}

void TItemEditorWindow::showEvent(QShowEvent *Event)
{
    TAppWindowForm::showEvent(Event);
    // A softer black on the light look; the dark look keeps its own text colour.
    if (UseDarkTheme()) {
        // An empty palette removes the colour set by an earlier show on the light look, so the
        // inherited colours apply again.
        setPalette(QPalette());
    } else {
        QPalette colours = QApplication::palette();
        colours.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
        setPalette(colours);
    }
    if (!FFirstShown) {
        // Set before FormShow, so that another show event arriving while the item loads does not
        // load it twice. Later shows only refresh the palette.
        FFirstShown = true;
        FormShow();
    }
}

void TItemEditorWindow::closeEvent(QCloseEvent *Event)
{
    if (FClosing || FormCloseQuery()) {
        Event->accept();
        return;
    }
    // A refused close must not leave the mrCancel of Esc or the mrOk of a failed store behind, as
    // the window lives on.
    FModalResult = mrNone;
    Event->ignore();
}

void TItemEditorWindow::keyPressEvent(QKeyEvent *Event)
{
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Event->modifiers() & Qt::ControlModifier) {
            FModalResult = mrOk;
            OKBtnClick();
            return;
        }
        // Enter without Ctrl goes on to the base class.
        break;
    case Qt::Key_Escape:
        FModalResult = mrCancel;
        close();
        return;
    case Qt::Key_F7:
        // The closing message appears only when CheckSpelling returns true. F7 is used up even if
        // the editor has no notes.
        if (TTagEditFrame *notes = NotesEditor(); notes && notes->CheckSpelling())
            ShowWindowMessageBox(this, LangText(iewTxtSpellDone), LangText(iewTxtSpellTitle),
                                 MB_OK | MB_ICONINFORMATION);
        return;
    default:
        break;
    }
    TAppWindowForm::keyPressEvent(Event);
}

bool TItemEditorWindow::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress) {
        // Ctrl+Enter, Esc and F7 reach the window from every control, as its key preview would.
        auto *key = static_cast<QKeyEvent *>(Event);
        auto *widget = qobject_cast<QWidget *>(Watched);
        // The filter sits on the whole application, so keys of other windows are let through here;
        // a message box or a drop-down list is a window of its own and keeps its Esc. The window
        // itself is left out because it gets keyPressEvent in the normal way and would otherwise
        // handle the key twice.
        if (widget && widget != this && widget->window() == this &&
            ((key->key() == Qt::Key_Return && (key->modifiers() & Qt::ControlModifier)) ||
             key->key() == Qt::Key_Escape || key->key() == Qt::Key_F7)) {
            keyPressEvent(key);
            // Stops the key here, so the focused control does not act on it as well.
            return true;
        }
    }
    return TAppWindowForm::eventFilter(Watched, Event);
}

void TItemEditorWindow::resizeEvent(QResizeEvent *Event)
{
    TAppWindowForm::resizeEvent(Event);
    // Resizes before the item is loaded come from building the window and must not overwrite the
    // kept rectangle.
    if (!ItemLoaded())
        return;
    // Kept while it fits the screen, so that the next window opens as this one was.
    const QScreen *screen = this->screen();
    const QRect desktop = screen ? screen->availableGeometry() : QRect();
    // Six pixels of excess are tolerated: on a desktop 1920 wide, a window of 1926 is kept and one
    // of 1927 is not. A maximized size is never kept, and with no screen known the size is kept
    // unchecked.
    if (!isMaximized() &&
        (desktop.isNull() || (desktop.width() >= width() - 6 && desktop.height() >= height() - 6)))
        GeometrySetting() = geometry();
}

bool RunItemEditorModal(TItemEditorWindow *Editor)
{
    // The window frees itself when it closes; the result is kept here before it goes.
    int result = TItemEditorWindow::mrNone;
    Editor->FModalResultTarget = &result;
    Editor->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(Editor, &QObject::destroyed, &loop, &QEventLoop::quit);
    QPointer<TItemEditorWindow> guard(Editor);
    Editor->Show();
    // If the editor was already destroyed during Show, its destroyed signal has passed and the
    // loop would never be told to quit.
    if (guard)
        loop.exec();
    return result == TItemEditorWindow::mrOk;
}

QWidget *AddStackPage(QStackedWidget *Stack, const char *Name)
{
    auto *page = new QWidget(Stack);
    page->setObjectName(QString::fromLatin1(Name));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Stack->addWidget(page);
    return page;
}

TFieldRowButtons MakeFieldRowButtons(TFieldGrid *Grid)
{
    TFieldRowButtons made;
    made.Panel = new QWidget(Grid->viewport());
    made.Panel->setObjectName(QStringLiteral("FieldsBtnPan"));
    auto *row = new QHBoxLayout(made.Panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Four pixels less than a row, so a row of 24 gives buttons of 20 and a panel of 60 by 20.
    const int side = Grid->DefaultRowHeight() - 4;
    made.MoveUp = iewRowButton(made.Panel, "MoveUpBtn", iewTxtMoveUp, QStyle::SP_ArrowUp, side);
    made.MoveDown = iewRowButton(made.Panel, "MoveDownBtn", iewTxtMoveDown, QStyle::SP_ArrowDown, side);
    made.Delete = iewRowButton(made.Panel, "DelFieldBtn", iewTxtDelete, QStyle::SP_DialogDiscardButton, side);
    made.Panel->setFixedSize(3 * side, side);
    made.Panel->hide();
    Grid->ButtonPanel = made.Panel;
    return made;
}

bool NoItemHoldsField(TDB *DB, bool Groups, qint32 idField)
{
    TContactList items(DB, Groups, false, false);
    const int index = items.Fields().IndexOfField(idField, true);
    // A field without an index cannot hold values, so the costly loading of all items is spared.
    if (index < 0)
        return true;
    items.LoadAll();
    for (int i = 0; i < items.Count(); ++i)
        if (!items.Get(i)->GetFieldHTML(index).isEmpty())
            return false;
    return true;
}

void ConnectPageButtons(QStackedWidget *Stack,
                        const std::vector<std::pair<QAbstractButton *, QWidget *>> &Pages,
                        const std::function<void(QWidget *Page)> &Show)
{
    // The lambda holds its own copy of Pages, because the signals come long after this call. Stack
    // is the context object, so the connections end with it.
    for (const auto &[button, page] : Pages)
        QObject::connect(button, &QAbstractButton::toggled, Stack,
                         [Stack, Pages, Show, page = page](bool On) {
                             if (On && Stack->currentWidget() != page)
                                 Show(page);
                             // Runs for switching off too: a click on the button of the page shown
                             // turns it off, and this loop turns it on again. The buttons follow
                             // the page that is really current, so they stay right even if Show
                             // does not change it. Blocked signals keep setChecked from entering
                             // this handler again.
                             for (const auto &[other, shown] : Pages) {
                                 const QSignalBlocker quiet(other);
                                 other->setChecked(Stack->currentWidget() == shown);
                             }
                         });
}

void CaptionPageButtons(std::initializer_list<TPageCaption> Pages)
{
    for (const TPageCaption &page : Pages) {
        page.Button->setText(LangText(page.Text));
        page.Button->setAccessibleName(page.Button->text());
        page.Button->setFixedWidth(page.Button->fontMetrics().horizontalAdvance(page.Button->text()) +
                                   ScaleToDPI(20));
    }
}

QWidget *AddTagStripRow(QWidget *Parent, QBoxLayout *Column)
{
    auto *strip = new QHBoxLayout;
    strip->setContentsMargins(ScaleToDPI(4), ScaleToDPI(2), ScaleToDPI(4), ScaleToDPI(2));
    auto *panel = new QWidget(Parent);
    panel->setObjectName(QStringLiteral("TagsPnl"));
    // The height is fixed here because FillEditorTagStrip derives the chip height from it. The
    // width starts at zero, as there are no chips yet.
    panel->setFixedSize(0, ScaleToDPI(26));
    strip->addWidget(panel);
    strip->addStretch(1);
    Column->addLayout(strip);
    return panel;
}

void FillEditorTagStrip(QWidget *Panel, const QStringList &Tags, bool ReadOnly, int Room,
                        const TTagChipActions &Actions)
{
    QFont font = Panel->font();
    font.setPixelSize(ScaleToDPI(11));
    const QFontMetrics metrics(font);
    const int buttonHeight = Panel->height() - 4;
    // Measures with the same font that the chips are drawn in, or captions would not fit their
    // chips. Room is raised to at least 100 scaled pixels, so a narrow or not yet laid out window
    // still gets a usable strip.
    TTagStripLayout strip = LayTagStrip(
        Tags, ReadOnly, buttonHeight, std::max(ScaleToDPI(100), Room),
        [&metrics](const QString &Text) { return metrics.horizontalAdvance(Text); }, &ShortenTagName);
    // The layout has counted the add button into its width, so its share is taken off: 200 with an
    // AddWidth of 24 leaves 176.
    if (strip.HasAddButton) {
        strip.HasAddButton = false;
        strip.Width -= strip.AddWidth;
    }
    FillTagChips(Panel, strip, font, buttonHeight, Actions);
}

void BindSelectTagsButton(TTagToolBarFrame *Bar, QAction *SelectTags)
{
    QAction *button = Bar->SelectTagsBtn;
    button->setVisible(true);
    // Copied once at the start, since the changed signal below reports only later changes.
    button->setEnabled(SelectTags->isEnabled());
    QObject::connect(button, &QAction::triggered, SelectTags, &QAction::trigger);
    QObject::connect(SelectTags, &QAction::changed, button,
                     [SelectTags, button] { button->setEnabled(SelectTags->isEnabled()); });
}
