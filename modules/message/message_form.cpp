/*
 * Builds and runs the window that shows one mail message, with its menus, headers, follow-up
 * banner, body and attachments. The constructor makes the data lists and then the controls over
 * them, but the message is loaded only at the first showEvent. LoadMessage fills headers and
 * attachments at once and leaves the body to a short timer. FMessage points into FMessages, so the
 * views must let go of it before that list is cleared. An empty FRegistryKey means that the list
 * is shown as it already stands and no stored item is looked up. Closing stores the quick reply
 * draft and asks about a changed subject.
 */
#include "modules/message/message_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/core/follow_up_logic.h"
#include "modules/mail/follow_up_banner.h"
#include "modules/mail/mail_form.h"
#include "modules/mail/message_body_view.h"
#include "modules/message/core/message_window_logic.h"
#include "modules/message/message_header_panel.h"
#include "modules/message/message_window_bounds.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/main_window_services.h"
#include "ui/tabs/page_control.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

// Text numbers for LangText. The menus and the two tab sheets also carry their number negated as a
// tag, so FileMenu has -19400.
constexpr int msgWinTxtFile = 19400, msgWinTxtEdit = 19414, msgWinTxtView = 19407, msgWinTxtOptions = 1400,
              msgWinTxtMessageText = 6010, msgWinTxtAttachments = 7206, msgWinTxtSaveChanges = 6210,
              msgWinTxtConfirm = 82, msgWinTxtButtons = 19412;
// The mail module's number in the attachment view setting.
constexpr int msgWinMailModule = 5;
// The folder kinds whose messages the header shows as sent ones.
constexpr int msgWinFolderOutbox = 1, msgWinFolderSent = 2;

QFrame *msgWinLine(QWidget *Parent, const char *Name)
{
    auto *line = new QFrame(Parent);
    line->setObjectName(QLatin1String(Name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A wheel turned over a view scrolls that view; it must not pull the focus along.
void msgWinDropWheelFocus(QWidget *Root)
{
    // The whole mask is compared because WheelFocus contains all the bits of StrongFocus: a plain
    // "not zero" test would also match widgets that take focus by Tab or click only. The search
    // covers all descendants, but just those that exist now, so LoadMessage runs it again.
    for (QWidget *widget : Root->findChildren<QWidget *>())
        if ((widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
}

} // namespace

// Held through a shared pointer, so the type can stay out of the header. It has to be created
// before createControls, which puts the zoom shortcut into it.
struct TMessageForm::TWindowState
{
    QShortcut *ZoomResetKey = nullptr;
    // The wheel's fallback scrolls this control while it is being served (no re-entry).
    QPointer<QWidget> WheelTarget;
};

// Loads no message. The order matters: createControls writes into m_window, and UpdateColors and
// the focus pass come last so that they reach the finished controls.
TMessageForm::TMessageForm(TDB *DB, QWidget *Owner) : TAppWindowForm(Owner), FDB(DB)
{
    setObjectName(QStringLiteral("MessageForm"));
    // An accepted close destroys the window, so it must be created with new and no plain pointer
    // to it may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 570);
    m_window = std::make_shared<TWindowState>();
    FFollowUps = std::make_unique<TToDoList>(DB, false);
    FMessages = std::make_unique<TMessageList>(DB);
    FAccounts = std::make_unique<TMailAccountList>(DB);
    FAccounts->LoadAll();
    FCategories = std::make_unique<TCategoryList>(DB);
    createControls();
    createBodyControls();
    createCommands();
    createCompanions();
    msgWinDropWheelFocus(this);
    UpdateColors();
}

// The window takes itself out of the registries first, then removes its direct children by hand.
// Left to the QWidget destructor, the children would die only after the members they still refer
// to.
TMessageForm::~TMessageForm()
{
    ShowBodyTimer.stop();
    // A window that was never shown has no state of its own and would overwrite the remembered one
    // with "not maximized".
    if (FShownOnce)
        Settings::MainForm.MsgEditMaximized = isMaximized();
    ForgetMessageWindow(this);
    if (MainWindowServices().DeleteItemWindow)
        MainWindowServices().DeleteItemWindow(this);
    if (AttachmFilesFrame1)
        AttachmFilesFrame1->Done();
    if (AttachmFilesFrame2)
        AttachmFilesFrame2->Done();
    // The views refer to the message and its attachment lists, which go with the members below:
    // they go first.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete child;
}

// The order in which widgets join the layout is their order on screen, from top to bottom.
// PageControl1 alone gets a stretch factor there, so it takes the spare height when the window
// grows.
void TMessageForm::createControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("TopPan"));
    layout->setMenuBar(MenuBar);
    const auto menu = [this](const char *Name, int Text) {
        QMenu *item = MenuBar->addMenu(LangText(Text));
        item->setObjectName(QLatin1String(Name));
        SetTag(item->menuAction(), -Text);
        return item;
    };
    FileMenu = menu("FileMenu", msgWinTxtFile);
    EditMenu = menu("EditMenu", msgWinTxtEdit);
    ViewMenu = menu("ViewMenu", msgWinTxtView);
    OptionsMenu = menu("OptionsMenu", msgWinTxtOptions);
    layout->addWidget(msgWinLine(this, "Shape1"));

    // The buttons bar with its line, shown or hidden together.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    ButtonsTB = new QToolBar(Panel1);
    ButtonsTB->setObjectName(QStringLiteral("ButtonsTB"));
    ButtonsTB->setAccessibleName(LangText(msgWinTxtButtons).remove(QLatin1Char('&')));
    panelLayout->addWidget(ButtonsTB);
    panelLayout->addWidget(msgWinLine(Panel1, "Shape2"));
    Panel1->setVisible(Settings::MsgView.ShowButtons);
    layout->addWidget(Panel1);

    AllHeadersPan = new TMessageHeaderPanel(this);
    AllHeadersPan->setObjectName(QStringLiteral("AllHeadersPan"));
    layout->addWidget(AllHeadersPan);

    // Stays empty here and only holds the place between the headers and the follow-up banner.
    BannerLayout = new QVBoxLayout;
    BannerLayout->setContentsMargins(0, 0, 0, 0);
    BannerLayout->setSpacing(2);
    layout->addLayout(BannerLayout);
    FollowPan = new TFollowUpBanner(this);
    FollowPan->setObjectName(QStringLiteral("FollowPan"));
    // A hidden widget takes no room in the layout, so there is no gap before any follow-ups have
    // been read.
    FollowPan->hide();
    layout->addWidget(FollowPan);

    PageControl1 = new TQRVLPageControl(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->DblClickUndocks = false;
    TextTS = new TQRVLTabSheet(PageControl1);
    TextTS->setObjectName(QStringLiteral("TextTS"));
    SetTag(TextTS, -msgWinTxtMessageText);
    TextTS->SetCaption(LangText(msgWinTxtMessageText));
    auto *textLayout = new QVBoxLayout(TextTS);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(2);
    Body = new TMessageBodyView(FDB, TextTS);
    Body->setObjectName(QStringLiteral("Body"));
    textLayout->addWidget(Body, 1);
    AttachmFilesFrame1 = new TAttachmFrame2(TextTS);
    AttachmFilesFrame1->setObjectName(QStringLiteral("AttachmFilesFrame1"));
    AttachmFilesFrame1->setAccessibleName(LangText(msgWinTxtAttachments));
    textLayout->addWidget(AttachmFilesFrame1);
    AttachmTS = new TQRVLTabSheet(PageControl1);
    AttachmTS->setObjectName(QStringLiteral("AttachmTS"));
    SetTag(AttachmTS, -msgWinTxtAttachments);
    AttachmTS->SetCaption(LangText(msgWinTxtAttachments));
    auto *filesLayout = new QVBoxLayout(AttachmTS);
    filesLayout->setContentsMargins(0, 0, 0, 0);
    AttachmFilesFrame2 = new TAttachmFilesFrame(AttachmTS);
    AttachmFilesFrame2->setObjectName(QStringLiteral("AttachmFilesFrame2"));
    AttachmFilesFrame2->setAccessibleName(LangText(msgWinTxtAttachments));
    filesLayout->addWidget(AttachmFilesFrame2);
    PageControl1->SetActivePage(TextTS);
    layout->addWidget(PageControl1, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);

    SelectAttachmentsView(this, msgWinMailModule, true);
    AttachmFilesFrame1->OnDelete = [this] { AttachmentsDeleted(); };
    AttachmFilesFrame2->OnDelete = [this] { AttachmentsDeleted(); };

    // Each start begins the 100 ms anew. Three loads 40 ms apart therefore lead to a single tick,
    // 100 ms after the last one, and the messages passed over cost no body display.
    ShowBodyTimer.setSingleShot(true);
    ShowBodyTimer.setInterval(100);
    connect(&ShowBodyTimer, &QTimer::timeout, this, &TMessageForm::ShowBodyTimerTimer, Qt::UniqueConnection);

    // A window shortcut: no other program's key is taken while the window is inactive.
    m_window->ZoomResetKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0), this);
    m_window->ZoomResetKey->setContext(Qt::WindowShortcut);
    connect(m_window->ZoomResetKey, &QShortcut::activated, this, [this] { ZoomResetMIClick(); });

    // A size of 0 means no size of its own: the window then keeps the font it has.
    if (const int size = MessageWindowLogic::MessageWindowFontSize(Settings::MainForm.FontSize)) {
        QFont font = this->font();
        font.setPointSize(size);
        setFont(font);
    }
}

// An id of 0 in FidAccount means that no account was set, and the default one is read from the
// database at each call.
qint32 TMessageForm::AccountId()
{
    return FidAccount != 0 ? FidAccount : ReadDefaultMailAccountId(FDB);
}

// Loads the account at the first call and keeps it; a later change of FidAccount has no effect
// while FAccountList stands. The result belongs to that list and is null when there is no id or
// nothing was loaded, so callers must test it.
TMailAccount *TMessageForm::Account()
{
    if (!FAccountList) {
        FAccountList = std::make_unique<TMailAccountList>(FDB);
        if (const qint32 id = AccountId())
            FAccountList->Load(id, true);
    }
    return FAccountList->Count() > 0 ? FAccountList->Get(0) : nullptr;
}

void TMessageForm::LoadMessage()
{
    // A tick still pending from the previous message must not come after this load has ended
    // without a message.
    ShowBodyTimer.stop();
    // Has to happen before the list is cleared, since the message goes with it. At the first load
    // with a key FMessage is still null and there is nothing to store.
    if (FMessage && !FRegistryKey.isEmpty())
        FMessage->StoreTranslations();
    if (!FRegistryKey.isEmpty()) {
        // Nothing may point into the old message while the list reloads.
        Body->Clear();
        AttachmFilesFrame1->Load(FDB, 0, false, true);
        AttachmFilesFrame2->Load(FDB, 0, false, true);
        FMessage = nullptr;
        FMessages->Clear();
        FMessages->Load(FRegistryKey);
    }
    if (FMessages->Count() == 0) {
        FMessage = nullptr;
        AllHeadersPan->Clear();
        // Queued, because this can run inside showEvent: the window closes once the running event
        // is done, not in the middle of it. Neither the body timer nor messageLoaded is started on
        // this path.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // Keeps the window from painting half old and half new content. Any return added before
    // updates are switched on again would leave the window frozen.
    setUpdatesEnabled(false);
    FMessage = FMessages->Get(0);
    FMessage->LoadTranslations();
    // "[*]" in a subject is words, not the modified-mark placeholder.
    setWindowTitle(QString(FMessage->Subject()).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
    if (!FRegistryKey.isEmpty() && MainWindowServices().AddItemWindow) {
        // Previous and next change the shown message: the item registry follows.
        if (MainWindowServices().DeleteItemWindow)
            MainWindowServices().DeleteItemWindow(this);
        MainWindowServices().AddItemWindow(FMessage->idItem(), this);
    }
    // Without a registry key the type is 0, which matches neither the outbox (1) nor the sent
    // folder (2). Such a message is not shown as sent, and the account is not loaded for it.
    const int folderType =
        FRegistryKey.isEmpty() ? 0 : TMailForm::FolderHighTypeInAccount(Account(), FMessage->idFolder());
    AllHeadersPan->ShowMessage(*FMessage, folderType == msgWinFolderOutbox || folderType == msgWinFolderSent);

    AttachmFilesFrame1->Load(FMessage, false, true);
    AttachmFilesFrame1->RevokeDragDropTargets();
    AttachmFilesFrame2->Load(FMessage, false, true);
    AttachmFilesFrame2->RevokeDragDropTargets();
    // isHidden tells whether the frame itself was hidden. isVisible would also be false just
    // because its page is not the active one.
    if (!AttachmFilesFrame2->isHidden()) {
        // The list on a page of its own: tabs only while there is something on it.
        const bool tabs = AttachmFilesFrame2->GetAttachments().Count() > 0;
        TextTS->SetTabVisible(tabs);
        AttachmTS->SetTabVisible(tabs);
        // The user may have left the previous message on the attachments page, whose tab can be
        // gone now.
        PageControl1->SetActivePage(TextTS);
    }
    setUpdatesEnabled(true);
    update();
    msgWinDropWheelFocus(this);
    ShowBodyTimer.start();
    // Headers and attachments are in place at this point, but the body is not: it waits for the
    // timer. Receivers must not count on its text.
    emit messageLoaded();
}

// Reads the follow-ups afresh. Without a stored message the banner gets an empty list, so nothing
// of the previous message remains. UpdateFollowUpMenuChecks uses the same list and needs this to
// have run for the current message.
void TMessageForm::UpdateFollowUpBanner()
{
    FFollowUps->Clear();
    if (FMessage && !FRegistryKey.isEmpty())
        FFollowUps->LoadFollowUpFor(FMessage->idItem());
    FollowPan->ShowFollowUps(*FFollowUps);
}

// Clears the ticks of all tagged items, then ticks the one that fits the first follow-up. Items
// with tag 0 are left alone. With tags 0, 11 and 12 the choice is made from 11 and 12; an answer
// of 12 ticks the third item, an answer of 0 ticks none.
void TMessageForm::UpdateFollowUpMenuChecks(QMenu *Menu)
{
    if (!Menu)
        return;
    std::vector<int> tags;
    for (QAction *item : Menu->actions())
        if (const int tag = Tag(item)) {
            item->setChecked(false);
            tags.push_back(tag);
        }
    TToDo *toDo = FFollowUps->Count() > 0 ? FFollowUps->Get(0) : nullptr;
    // Today, when set, replaces the clock, which makes the choice repeatable.
    const TDateTime today = Today ? Today() : qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    const int ticked = MessageWindowLogic::FollowUpTickedTag(
        tags, toDo != nullptr, toDo ? toDo->DueDate() : 0, toDo ? toDo->Completion() : 0, today);
    if (ticked == 0)
        return;
    for (QAction *item : Menu->actions())
        if (Tag(item) == ticked) {
            // An action that is not checkable shows no tick, so this must come with setChecked.
            item->setCheckable(true);
            item->setChecked(true);
            return;
        }
}

// The controls are tested for null, so a call is harmless where one has not been made. The body is
// not redrawn directly but through the same timer as after a load.
void TMessageForm::LanguageChanged()
{
    TAppWindowForm::LanguageChanged();
    if (ButtonsTB)
        ButtonsTB->setAccessibleName(LangText(msgWinTxtButtons).remove(QLatin1Char('&')));
    if (AttachmFilesFrame1)
        AttachmFilesFrame1->setAccessibleName(LangText(msgWinTxtAttachments));
    if (AttachmFilesFrame2)
        AttachmFilesFrame2->setAccessibleName(LangText(msgWinTxtAttachments));
    if (FollowPan)
        FollowPan->LanguageChanged();
    if (AllHeadersPan)
        AllHeadersPan->LanguageChanged();
    bodyLanguageChanged();
    commandsLanguageChanged();
    companionsLanguageChanged();
    // The body's texts (its bars, a text without a subject) come in the new language.
    if (FMessage && FShownOnce)
        ShowBodyTimer.start();
}

void TMessageForm::UpdateColors()
{
    if (AllHeadersPan)
        AllHeadersPan->UpdateColors();
    if (Body)
        Body->UpdateColors();
}

// Qt sends this event again whenever the window is shown anew; bounds, message and subject font
// are dealt with the first time only.
void TMessageForm::showEvent(QShowEvent *Event)
{
    TAppWindowForm::showEvent(Event);
    if (FShownOnce)
        return;
    FShownOnce = true;
    RestoreMessageWindowBounds(*this);
    LoadMessage();
    if (AllHeadersPan->SubjectEd) {
        QFont font = AllHeadersPan->SubjectEd->font();
        // The subject is two points larger than the base, scaled by the screen's resolution. With
        // a base of 9 it gets 11 at 96 dpi, and at 144 dpi the scale is 1.5, which adds 3 and
        // gives 12.
        const int base = Settings::MainForm.FontSize > 0 ? Settings::MainForm.FontSize : font.pointSize();
        const qreal scale = screen() ? screen()->logicalDotsPerInch() / 96.0 : 1.0;
        font.setPointSize(base + int(std::lround(2 * scale)));
        AllHeadersPan->SubjectEd->setFont(font);
    }
}

void TMessageForm::closeEvent(QCloseEvent *Event)
{
    // The typed answer is kept for the message, whether the window goes or stays.
    StoreQuickReplyDraft();
    QLineEdit *subject = AllHeadersPan ? AllHeadersPan->SubjectEd : nullptr;
    if (FMessage && subject && subject->text() != FMessage->Subject()) {
        const QString text = LangText(msgWinTxtSaveChanges).replace(QStringLiteral("%s"), subject->text());
        int answer;
        // Answers are 1 for save, 0 for discard and negative for staying open. AskSaveSubject,
        // when set, takes the place of the message box.
        if (AskSaveSubject)
            answer = AskSaveSubject(text);
        else
            switch (ShowWindowMessageBox(this, text, LangText(msgWinTxtConfirm),
                                         MB_YESNOCANCEL | MB_ICONQUESTION)) {
            case IDYES:
                answer = 1;
                break;
            case IDNO:
                answer = 0;
                break;
            // Cancel and anything else that is not a clear yes or no keeps the window open, so the
            // changed subject is not lost.
            default:
                answer = -1;
            }
        if (answer < 0) {
            // An ignored close also stops the deletion that WA_DeleteOnClose would bring.
            Event->ignore();
            return;
        }
        if (answer > 0)
            SaveExecute();
    }
    TAppWindowForm::closeEvent(Event);
}

void TMessageForm::keyPressEvent(QKeyEvent *Event)
{
    const bool ctrl = Event->modifiers() & Qt::ControlModifier;
    const bool keypad = Event->modifiers() & Qt::KeypadModifier;
    // The keypad bit is masked out, so Escape counts with or without it, while Shift+Escape goes
    // on to the base class.
    if (Event->key() == Qt::Key_Escape && !(Event->modifiers() & ~Qt::KeypadModifier)) {
        Event->accept();
        close();
        return;
    }
    // Only the keypad's plus and minus are handled here; Ctrl with the same signs from the main
    // keys is passed on.
    if (ctrl && keypad && Event->key() == Qt::Key_Plus) {
        Event->accept();
        ZoomInMIClick();
        return;
    }
    if (ctrl && keypad && Event->key() == Qt::Key_Minus) {
        Event->accept();
        ZoomOutMIClick();
        return;
    }
    TAppWindowForm::keyPressEvent(Event);
}

// Views take the wheel under the pointer themselves; what reaches the window moves the nearest
// scrolling area under the pointer.
void TMessageForm::wheelEvent(QWheelEvent *Event)
{
    QWidget *under = childAt(Event->position().toPoint());
    if (!under || m_window->WheelTarget) {
        TAppWindowForm::wheelEvent(Event);
        return;
    }
    QAbstractScrollArea *area = nullptr;
    // Climbs from the innermost widget towards the window and stops at the first scrolling area,
    // so of two nested areas the inner one moves.
    for (QWidget *walk = under; walk && walk != this && !area; walk = walk->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(walk);
    const int delta = Event->angleDelta().y();
    if (!area || delta == 0) {
        TAppWindowForm::wheelEvent(Event);
        return;
    }
    m_window->WheelTarget = area;
    QScrollBar *bar = area->verticalScrollBar();
    const int before = bar->value();
    // A fixed step of 16, whatever the size of the turn. The bar clamps the value: from 10, with a
    // minimum of 0, a turn upwards ends at 0.
    bar->setValue(before + (delta > 0 ? -16 : 16));
    m_window->WheelTarget = nullptr;
    // At the end of its range the bar does not move, and the event goes on to the base class
    // instead of being swallowed.
    if (bar->value() != before)
        Event->accept();
    else
        TAppWindowForm::wheelEvent(Event);
}

void TMessageForm::changeEvent(QEvent *Event)
{
    TAppWindowForm::changeEvent(Event);
    if (Event->type() == QEvent::PaletteChange || Event->type() == QEvent::StyleChange)
        UpdateColors();
}

void TMessageForm::moveEvent(QMoveEvent *Event)
{
    TAppWindowForm::moveEvent(Event);
    // Moves before the first show are not the user's and must not replace the remembered bounds.
    if (FShownOnce)
        KeepMessageWindowBounds(*this);
}

void TMessageForm::resizeEvent(QResizeEvent *Event)
{
    TAppWindowForm::resizeEvent(Event);
    // The constructor's 760 by 570 reaches this handler before the first showEvent, and without
    // the test it would be kept as the user's size.
    if (FShownOnce)
        KeepMessageWindowBounds(*this);
}
