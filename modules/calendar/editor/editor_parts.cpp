/*
 * Builds the widgets an editor window is made of and decides what its key presses do. The builders
 * give each widget a Qt parent, which owns it, and leave captions and most behaviour to the
 * caller. Key handling is split in two: RouteControlKey and TakeWindowPress unpack Qt events and
 * pass them to callbacks, while TakeColumnShortcut and TakeWindowKey work out the meaning of a key
 * with its modifiers and act on it. A key that is passed by reference and comes back as 0 has been
 * used up. The functions keep no state of their own; they read the shared settings and the current
 * language's texts.
 */
#include "modules/calendar/editor/editor_parts.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "modules/calendar/core/editor_option_rules.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/date_edit.h"
#include "ui/common/main_window_services.h"
#include "ui/common/tagedit/tag_edit_frame.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace EditorParts {

namespace {

// Text numbers for LangText. The category, priority and location captions also supply the
// accelerator letters that partsShortcutOf matches.
constexpr int partsTxtConfirm = 82, partsTxtCategory = 877, partsTxtPriority = 861, partsTxtLocation = 1974,
              partsTxtSpellDone = 733, partsTxtSpelling = 720;

bool partsMatches(int Key, const QString &Caption)
{
    // Qt's codes for letter keys equal the Unicode value of the capital, so an accelerator 'C'
    // (0x43) matches Qt::Key_C. A caption without an accelerator gives a null character, which
    // must not match a key of 0.
    const QChar accel = CalendarView::AcceleratorChar(Caption);
    return !accel.isNull() && Key == int(accel.unicode());
}

bool partsIsEnter(int Key)
{
    return Key == Qt::Key_Return || Key == Qt::Key_Enter;
}

enum class TShortcut { None, Completion, Category, Priority, Location };

// The order decides when translated captions share a letter: completion wins first, then the first
// control that can take the focus. With category and priority both on 'P' and category disabled,
// the key goes to priority.
TShortcut partsShortcutOf(int Key, const TColumnShortcuts &Shortcuts)
{
    if (partsMatches(Key, Shortcuts.CompletionCaption))
        return TShortcut::Completion;
    if (partsMatches(Key, LangText(partsTxtCategory)) && CanFocus(Shortcuts.Category))
        return TShortcut::Category;
    if (partsMatches(Key, LangText(partsTxtPriority)) && CanFocus(Shortcuts.Priority))
        return TShortcut::Priority;
    if (partsMatches(Key, LangText(partsTxtLocation)) && CanFocus(Shortcuts.Location))
        return TShortcut::Location;
    return TShortcut::None;
}

} // namespace

// The label has no text yet; once it gets a caption with an ampersand, Qt's mnemonic moves the
// focus to Buddy.
QLabel *BuddyLabel(QWidget *Parent, const char *Name, QWidget *Buddy)
{
    auto *label = new QLabel(Parent);
    label->setObjectName(QLatin1String(Name));
    label->setBuddy(Buddy);
    return label;
}

QComboBox *ListCombo(QWidget *Parent, const char *Name)
{
    auto *combo = new QComboBox(Parent);
    combo->setObjectName(QLatin1String(Name));
    // The width hint comes from the eight-character minimum below instead of the longest entry, so
    // one long name cannot widen the whole column.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(8);
    return combo;
}

QDateEdit *DatePicker(QWidget *Parent, const char *Name)
{
    auto *picker = new TDateEdit(Parent);
    picker->setObjectName(QLatin1String(Name));
    picker->setCalendarPopup(true);
    return picker;
}

QComboBox *LocationCombo(QWidget *Parent)
{
    QComboBox *combo = ListCombo(Parent, "LocationCB");
    combo->setEditable(true);
    // Text typed into the box stays in the edit line; Enter does not add it to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QToolButton *MapButton(QWidget *Parent)
{
    auto *button = new QToolButton(Parent);
    button->setObjectName(QStringLiteral("LocationBtn"));
    button->setAutoRaise(true);
    button->setEnabled(false);
    return button;
}

QPushButton *PlainButton(QWidget *Parent, const char *Name)
{
    auto *button = new QPushButton(Parent);
    button->setObjectName(QLatin1String(Name));
    // In a dialog, push buttons are auto-default and would take Enter for themselves; here Enter
    // is left to WindowKeyOf.
    button->setAutoDefault(false);
    return button;
}

QFont SetWindowFont(QWidget *Window)
{
    QFont windowFont = Window->font();
    // The configured size applies only when positive, and the result is capped at 12 points: a
    // setting of 14 gives 12, a setting of 0 keeps the window's own size up to the cap.
    windowFont.setPointSize(
        qMin(Settings::MainForm.FontSize > 0 ? Settings::MainForm.FontSize : windowFont.pointSize(), 12));
    Window->setFont(windowFont);
    return windowFont;
}

TPans CreatePans(QWidget *Window, QVBoxLayout *Root)
{
    TPans pans;
    pans.Main = new QWidget(Window);
    pans.Main->setObjectName(QStringLiteral("MainPan"));
    pans.MainLay = new QVBoxLayout(pans.Main);
    pans.MainLay->setContentsMargins(0, 0, 0, 0);
    pans.MainLay->setSpacing(6);
    Root->addWidget(pans.Main, 1);
    pans.Second = new QWidget(Window);
    pans.Second->setObjectName(QStringLiteral("SecondPan"));
    auto *secondLay = new QVBoxLayout(pans.Second);
    secondLay->setContentsMargins(0, 0, 0, 0);
    // A hidden widget takes no room in the layout, so the main pane fills the window until the
    // second one is shown.
    pans.Second->hide();
    Root->addWidget(pans.Second, 1);
    return pans;
}

TTagEditFrame *CreateTitleEdit(QWidget *Parent, int WindowPointSize)
{
    auto *title = new TTagEditFrame(Parent);
    title->setObjectName(QStringLiteral("TitleEd"));
    title->MultiLine = false;
    QFont titleFont = title->font();
    titleFont.setPointSize(WindowPointSize + 2);
    title->setFont(titleFont);
    // The height is fixed from the enlarged font, so a later font change on the title needs the
    // height set again.
    title->setFixedHeight(QFontMetrics(titleFont).height() + 16);
    return title;
}

TTagEditFrame *CreateNotesEdit(QWidget *Parent)
{
    auto *notes = new TTagEditFrame(Parent);
    notes->setObjectName(QStringLiteral("TextMem"));
    notes->MultiLine = true;
    return notes;
}

void WireTextEdits(TTagEditFrame *Title, TTagEditFrame *Notes,
                   const std::function<void(const QString &)> &TagAdded, int SpellModule)
{
    for (TTagEditFrame *edit : {Title, Notes}) {
        // The callback is captured by value because it outlives this call, and with it the
        // TagAdded reference.
        edit->OnTagSelected = [TagAdded](TTagEditFrame *, const QString &Tag) { TagAdded(Tag); };
        edit->OnLinkInserted = [](TTagEditFrame *) {};
        edit->Capitalize = Settings::Options.CapitalizeFirstLetter;
    }
    // SpellModule is a bit mask tested against the modules enabled in the settings. They are read
    // only here, so a later change does not reach edits already wired.
    if (Settings::Options.SpellCheckModules & SpellModule) {
        Title->SetLiveSpelling(true);
        Notes->SetLiveSpelling(true);
    }
}

void CreateBottomButtons(QWidget *Parent, QVBoxLayout *Lay, QWidget *&Panel, QPushButton *&Delete,
                         QPushButton *&SaveAndNew, QPushButton *&OK, QPushButton *&Cancel)
{
    Panel = new QWidget(Parent);
    Panel->setObjectName(QStringLiteral("Panel2"));
    auto *buttons = new QHBoxLayout(Panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    Delete = PlainButton(Panel, "DeleteBtn");
    buttons->addWidget(Delete);
    // The stretch keeps Delete at the left edge and pushes the other three buttons to the right.
    buttons->addStretch(1);
    SaveAndNew = PlainButton(Panel, "SaveAndNewBtn");
    OK = PlainButton(Panel, "OKBtn");
    OK->setDefault(false);
    Cancel = PlainButton(Panel, "CancelBtn");
    buttons->addWidget(SaveAndNew);
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);
    Lay->addWidget(Panel);
}

// The column must already have its widget set. Room for the vertical scroll bar is always counted,
// so its appearance does not cut off the content: 200 for the content, 17 for the bar and no frame
// make 217.
void FitColumnWidth(QScrollArea *Column)
{
    const int width = Column->widget()->minimumSizeHint().width() +
                      Column->verticalScrollBar()->sizeHint().width() + 2 * Column->frameWidth();
    if (Column->minimumWidth() != width)
        Column->setMinimumWidth(width);
}

// True means the window may close. Yes passes on the result of Store, so a failed store keeps it
// open; any answer other than Yes or No counts as cancel.
bool MayCloseChanged(QWidget *Window, int QuestionText, const std::function<bool()> &Store)
{
    switch (ShowWindowMessageBox(Window, LangText(QuestionText), LangText(partsTxtConfirm),
                                 MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        return Store();
    case IDNO:
        return true;
    default:
        return false;
    }
}

std::optional<QRect> RememberedRect(const QWidget *Window, int NewWidth, int NewHeight)
{
    // A maximized window's size is not its own: the flag is kept apart and the rectangle stays the
    // one to restore to.
    if (Window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return std::nullopt;
    const QScreen *screen = Window->screen() ? Window->screen() : QGuiApplication::primaryScreen();
    const QSize desktop = screen ? screen->size() : QSize(NewWidth, NewHeight);
    // Up to 6 pixels beyond the screen are tolerated: on a 1920 wide screen 1926 is remembered and
    // 1927 is not. With no screen at all, the size is compared with itself and passes.
    if (NewWidth > desktop.width() + 6 || NewHeight > desktop.height() + 6)
        return std::nullopt;
    return QRect(Window->geometry().left(), Window->geometry().top(), NewWidth, NewHeight);
}

bool AltOnly(Qt::KeyboardModifiers Shift)
{
    // AltGr arrives as Ctrl+Alt or as the group switch, depending on the platform, and must stay
    // free for typing characters. Shift together with Alt is accepted.
    return (Shift & Qt::AltModifier) && !(Shift & (Qt::ControlModifier | Qt::GroupSwitchModifier));
}

bool CanFocus(const QWidget *Widget)
{
    // Visibility is asked relative to the window, so a control on a shown page counts even before
    // the window itself is visible, while one inside a hidden parent does not. Null gives false.
    return Widget && Widget->isVisibleTo(Widget->window()) && Widget->isEnabled() &&
           Widget->focusPolicy() != Qt::NoFocus;
}

bool IsColumnShortcut(int Key, const TColumnShortcuts &Shortcuts)
{
    // Looks at the key alone; the modifiers are for the caller to check, for instance with
    // AltOnly.
    return partsShortcutOf(Key, Shortcuts) != TShortcut::None;
}

bool TakeColumnShortcut(int Key, Qt::KeyboardModifiers Shift, const TColumnShortcuts &Shortcuts)
{
    // A key of 0 was already used by an earlier handler.
    if (Key == 0 || !AltOnly(Shift))
        return false;
    QWidget *target = nullptr;
    switch (partsShortcutOf(Key, Shortcuts)) {
    case TShortcut::None:
        return false;
    case TShortcut::Completion:
        Shortcuts.ToggleCompletion();
        return true;
    case TShortcut::Category:
        target = Shortcuts.Category;
        break;
    case TShortcut::Priority:
        target = Shortcuts.Priority;
        break;
    case TShortcut::Location:
        target = Shortcuts.Location;
        break;
    }
    // The target cannot be null here: partsShortcutOf names a control only after CanFocus accepted
    // it.
    target->setFocus(Qt::ShortcutFocusReason);
    return true;
}

TWindowKey WindowKeyOf(int Key, Qt::KeyboardModifiers Shift, bool NotesFocused, bool LocationListOpen)
{
    // Plain Enter in the notes stays a line break; there only Ctrl+Enter stores.
    if (partsIsEnter(Key) && ((Shift & Qt::ControlModifier) || !NotesFocused))
        return TWindowKey::Store;
    // While the location list is open, Escape is left alone so that it can close the list instead
    // of the window.
    if (Key == Qt::Key_Escape && !LocationListOpen)
        return TWindowKey::Cancel;
    if (Key == Qt::Key_F7)
        return TWindowKey::Spelling;
    // The modifiers must be exactly Ctrl, so Ctrl+Shift+F is not taken.
    if (Key == Qt::Key_F && (Shift & Qt::KeyboardModifierMask) == Qt::ControlModifier)
        return TWindowKey::Find;
    return TWindowKey::None;
}

void CheckSpelling(TTagEditFrame *Title, TTagEditFrame *Notes)
{
    // The notes are checked only if the title's check returned true, and the closing message needs
    // both.
    if (Title->CheckSpelling() && Notes->CheckSpelling())
        ShowAppMessageBox(LangText(partsTxtSpellDone), LangText(partsTxtSpelling),
                          MB_OK | MB_ICONINFORMATION);
}

bool TakeWindowPress(QKeyEvent *Event, const std::function<void(int &Key, Qt::KeyboardModifiers Shift)> &Down)
{
    int key = Event->key();
    Down(key, Event->modifiers());
    // Down reports a used key by setting it to 0; otherwise the event is left as it was for the
    // caller to pass on.
    if (key != 0)
        return false;
    Event->accept();
    return true;
}

TAttachmFilesFrame *CreateAttachmentsPage(QWidget *Page)
{
    auto *lay = new QVBoxLayout(Page);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *files = new TAttachmFilesFrame(Page);
    files->setObjectName(QStringLiteral("AttachmFilesFrame2"));
    lay->addWidget(files);
    return files;
}

QHBoxLayout *CreatePageBody(QWidget *Page)
{
    auto *body = new QHBoxLayout(Page);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(10);
    return body;
}

QScrollArea *CreateColumnArea(QWidget *Page)
{
    auto *area = new QScrollArea(Page);
    area->setObjectName(QStringLiteral("Panel1"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // With no horizontal bar, content wider than the column would be out of reach; FitColumnWidth
    // sets the minimum width that prevents this.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

void TakeWindowKey(int &Key, Qt::KeyboardModifiers Shift, const TWindowKeyActions &Actions)
{
    const TWindowKey windowKey = WindowKeyOf(Key, Shift, Actions.NotesFocused, Actions.LocationListOpen);
    if (windowKey == TWindowKey::None)
        return;
    // Cleared before the action runs, so the key is already marked as used whatever the action
    // does, and Key is not touched afterwards.
    Key = 0;
    switch (windowKey) {
    case TWindowKey::Store:
        Actions.Store();
        break;
    case TWindowKey::Cancel:
        Actions.Cancel();
        break;
    case TWindowKey::Spelling:
        CheckSpelling(Actions.Title, Actions.Notes);
        break;
    case TWindowKey::Find:
        Actions.Notes->FindExecute();
        break;
    case TWindowKey::None:
        break;
    }
}

// Event must be a key event, as the cast is unchecked. A value is the final answer for the caller
// to return; nullopt means the key was not used here and the caller goes on with its own handling.
std::optional<bool> RouteControlKey(QEvent *Event, const TKeyRoute &Route)
{
    auto *keyEvent = static_cast<QKeyEvent *>(Event);
    const Qt::KeyboardModifiers shift = keyEvent->modifiers();
    if (keyEvent->key() == Qt::Key_Tab || keyEvent->key() == Qt::Key_Backtab) {
        if (Event->type() == QEvent::ShortcutOverride)
            return false;
        // Shift+Tab may come as Backtab or as Tab with Shift. Both become Backtab with Shift, and
        // a forward Tab loses its modifiers, so Route.Tab sees just two forms.
        const bool back = keyEvent->key() == Qt::Key_Backtab || (shift & Qt::ShiftModifier);
        return Route.Tab(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    }
    if (Event->type() == QEvent::ShortcutOverride) {
        // The label shortcuts and the controls' own must not take a key the window uses.
        if (Route.Wanted(keyEvent->key(), shift))
            Event->accept();
        // Accepting the override makes Qt send the key as an ordinary press, which then reaches
        // Route.Down; nothing is carried out at this stage.
        return false;
    }
    if (Route.Down(keyEvent->key(), shift))
        return true;
    return std::nullopt;
}

} // namespace EditorParts
