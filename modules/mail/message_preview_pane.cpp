/*
 * Builds the reading area of the mail window and fills it from whatever message the FocusedMessage
 * callback returns at that moment. Requests to show a message go to m_timers, which calls back
 * into display when the time has come; display fills header, subject, body and attachment views
 * and then arms the read timer. m_shownId ties the parts together: it lets display skip a message
 * already on show and stops the subject box from writing its text into another message. Work that
 * belongs to the owner, such as storing an edited subject, leaves through std::function members
 * that may be unset and are tested before the call.
 */
#include "modules/mail/message_preview_pane.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "db/db_connection.h"
#include "items/core/attachment_store.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "modules/mail/core/message_images.h"
#include "modules/mail/core/preview_commands.h"
#include "modules/mail/core/preview_logic.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/preview_header_panel.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/main_window_services.h"
#include "ui/tabs/page_control.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr int txtNewMessage = 6200;
constexpr int txtSubject = 6203;
constexpr int txtMessageText = 6010;
constexpr int txtAttachments = 7206;
constexpr int MailModule = 5;
constexpr int FolderOutbox = 1;
constexpr int FolderSent = 2;

// Read-only it reads as a heading, on the window's colour; editable it is a field. The base colour
// is set on the box, so it no longer follows the application's palette by itself.
void ApplySubjectBase(QLineEdit &Box)
{
    QPalette palette = Box.palette();
    palette.setBrush(QPalette::Base,
                     QGuiApplication::palette().brush(Box.isReadOnly() ? QPalette::Window : QPalette::Base));
    Box.setPalette(palette);
}

// The subject as a heading line that the user may edit: Enter commits, Esc takes the message's
// subject back, leaving the box commits.
class TPreviewSubjectEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // Both may be empty, and the key or focus change then gets the plain QLineEdit handling. The
    // pane empties OnExit in its destructor.
    std::function<void()> OnExit, OnRestore;

protected:
    void keyPressEvent(QKeyEvent *Event) override
    {
        // Enter is consumed here, so QLineEdit does not see it while OnExit is set. It also
        // arrives with the box read-only; SubjectEdExit turns that case away itself.
        const int key = Event->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && OnExit) {
            OnExit();
            return;
        }
        // In a read-only box there is nothing to restore, so Esc goes on to the base class.
        if (key == Qt::Key_Escape && !isReadOnly() && OnRestore) {
            OnRestore();
            return;
        }
        QLineEdit::keyPressEvent(Event);
    }
    void focusOutEvent(QFocusEvent *Event) override
    {
        // The base class finishes its own focus handling first, because the commit below may run
        // owner code that changes the box.
        QLineEdit::focusOutEvent(Event);
        // Another application or a menu taking the keyboard does not leave the box; a closing
        // window deactivates while its owner is already being torn down.
        const Qt::FocusReason reason = Event->reason();
        if (OnExit && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            OnExit();
    }
};

// The read-only flag has to be set before ApplySubjectBase, which reads it back to choose between
// the window colour and the field colour.
void SetSubjectReadOnly(QLineEdit &Box, bool ReadOnly)
{
    Box.setReadOnly(ReadOnly);
    Box.setFrame(!ReadOnly);
    ApplySubjectBase(Box);
}

} // namespace

// The timers keep using the clock they are built on. m_clock is declared before m_timers in the
// class, so it is destroyed after them; keep that order.
TMessagePreviewPane::TMessagePreviewPane(TDB *DB, QWidget *Parent, std::unique_ptr<TPreviewClock> Clock)
    : QWidget(Parent), m_db(DB), m_clock(Clock ? std::move(Clock) : MakePreviewClock(this))
{
    setObjectName(QStringLiteral("MessagePan"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    auto *headerStrip = new QHBoxLayout;
    headerStrip->setContentsMargins(0, 0, 0, 0);
    headerStrip->setSpacing(6);
    auto *picture = new TSenderPicture(this);
    // 32 pixels at 96 dpi, scaled with the screen: 144 dpi gives 32 * 144 / 96 = 48.
    const int side = qRound(32 * logicalDpiX() / 96.0);
    picture->setFixedSize(side, side);
    m_picture = picture;
    headerStrip->addWidget(picture, 0, Qt::AlignTop);
    m_header = new TPreviewHeaderPanel(this);
    headerStrip->addWidget(m_header, 1);
    layout->addLayout(headerStrip);
    auto *subject = new TPreviewSubjectEdit(this);
    subject->OnExit = [this] { SubjectEdExit(); };
    subject->OnRestore = [this] {
        // The focus may already be on another message while the box still shows the earlier one,
        // so the subject is taken back only when the ids agree.
        if (TMessage *message = FocusedMessage ? FocusedMessage() : nullptr;
            message && message->idItem() == m_shownId)
            m_subject->setText(message->Subject());
    };
    m_subject = subject;
    m_subject->setObjectName(QStringLiteral("SubjectEd"));
    m_subject->setAccessibleName(LangText(txtSubject));
    SetSubjectReadOnly(*m_subject, true);
    QFont font = m_subject->font();
    font.setWeight(QFont::DemiBold);
    font.setPointSizeF(font.pointSizeF() + 1.5);
    m_subject->setFont(font);
    layout->addWidget(m_subject);
    m_pages = new TQRVLPageControl(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->DblClickUndocks = false;
    m_textPage = new TQRVLTabSheet(m_pages);
    m_textPage->setObjectName(QStringLiteral("TextTS"));
    m_textPage->SetCaption(LangText(txtMessageText));
    auto *textLayout = new QVBoxLayout(m_textPage);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(2);
    // Banners get a layout of their own, so AddBanner can count positions from 0 without stepping
    // over the body and the strip.
    m_bannerLayout = new QVBoxLayout;
    m_bannerLayout->setContentsMargins(0, 0, 0, 0);
    m_bannerLayout->setSpacing(2);
    textLayout->addLayout(m_bannerLayout);
    m_body = new TMessageBodyView(DB, m_textPage);
    textLayout->addWidget(m_body, 1);
    m_strip = new TAttachmFrame2(m_textPage);
    m_strip->setObjectName(QStringLiteral("AttachmFilesFrame1"));
    textLayout->addWidget(m_strip);
    m_attachmentPage = new TQRVLTabSheet(m_pages);
    m_attachmentPage->setObjectName(QStringLiteral("AttachmTS"));
    m_attachmentPage->SetCaption(LangText(txtAttachments));
    auto *filesLayout = new QVBoxLayout(m_attachmentPage);
    filesLayout->setContentsMargins(0, 0, 0, 0);
    m_files = new TAttachmFilesFrame(m_attachmentPage);
    m_files->setObjectName(QStringLiteral("AttachmFilesFrame2"));
    filesLayout->addWidget(m_files);
    m_pages->SetActivePage(m_textPage);
    m_quickReplySplitter = new QSplitter(Qt::Vertical, this);
    m_quickReplySplitter->setObjectName(QStringLiteral("QuickReplySpl"));
    // The quick reply may be dragged shut, the pages may not. The exception for index 0 can be set
    // only once m_pages has been added, since the index must exist.
    m_quickReplySplitter->setChildrenCollapsible(true);
    m_quickReplySplitter->addWidget(m_pages);
    m_quickReplySplitter->setCollapsible(0, false);
    layout->addWidget(m_quickReplySplitter, 1);
    // OnAttachmentDeleted is looked up when a file is deleted, not now, so the owner can assign it
    // after construction. The strip and the list share this handler.
    const auto deleted = [this] {
        if (OnAttachmentDeleted)
            OnAttachmentDeleted();
    };
    m_strip->OnDelete = deleted;
    m_files->OnDelete = deleted;

    m_timers = std::make_unique<TPreviewTimers>(*m_clock);
    m_timers->OnShow = [this](bool Force) { display(Force); };
    m_timers->OnMarkRead = [this](qint64 Id) { MarkShownMessageRead(Id); };
    m_timers->MainWindowActive = [this] {
        if (MainWindowActive)
            return MainWindowActive();
        return PreviewMainWindowActive(window()->isActiveWindow(), m_windowEverActive);
    };
    // Without a window manager the main window may never become active; only once it was does
    // its losing the activation mean the user looks elsewhere.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *Focus) {
        // The window has no handle until it is created, and Focus is null when no window has the
        // focus. Without the first test the two nulls would match and count as an activation.
        if (Focus && Focus == window()->windowHandle())
            m_windowEverActive = true;
    });
    m_header->IsContact = [this](const QString &Address) { return AddressKnownAsContact(m_db, Address); };
    m_header->OnAddToContacts = [this](const QString &Address) { AddressButtonAddContact(Address); };
    m_header->OnAddressMenu = [this](QToolButton *Button, const QString &Address, bool FromRow,
                                     bool Outgoing) {
        AddressButtonPopup(Button, Address, FromRow, Outgoing);
    };
}

TMessagePreviewPane::~TMessagePreviewPane()
{
    // The child widgets are destroyed later, by the QWidget destructor. A subject box losing the
    // focus then would call SubjectEdExit on a pane whose members are gone. The cast holds because
    // the constructor puts a TPreviewSubjectEdit there.
    static_cast<TPreviewSubjectEdit *>(m_subject)->OnExit = nullptr;
    m_timers->Stop();
}

// Keeps the banners sorted by the order number stored on each widget, whatever sequence they are
// added in. With 0 and 2 in place, adding 1 passes the 0, stops at the 2 and inserts at index 1.
// An equal number goes after those already there.
void TMessagePreviewPane::AddBanner(QWidget *Banner, int Order)
{
    Banner->setProperty("qrvlBannerOrder", Order);
    int at = 0;
    while (at < m_bannerLayout->count()) {
        QWidget *other = m_bannerLayout->itemAt(at)->widget();
        if (other && other->property("qrvlBannerOrder").toInt() > Order)
            break;
        ++at;
    }
    m_bannerLayout->insertWidget(at, Banner);
}

// Expects the pages at index 0 and the panel at index 1. The factors give extra height to the
// pages, and the panel keeps its size when the window grows.
void TMessagePreviewPane::SetQuickReplyPanel(QWidget *Panel)
{
    m_quickReplySplitter->addWidget(Panel);
    m_quickReplySplitter->setStretchFactor(0, 1);
    m_quickReplySplitter->setStretchFactor(1, 0);
}

void TMessagePreviewPane::FocusChanged()
{
    m_timers->FocusChanged();
}

void TMessagePreviewPane::ShowFocusedMessage(bool Force)
{
    m_timers->RequestShow(Force);
}

void TMessagePreviewPane::ReadStateToggled()
{
    m_timers->ReadToggled();
}

void TMessagePreviewPane::Stop()
{
    m_timers->Stop();
    // With no id recorded, the next display cannot take the message for one already on show and
    // rebuilds it without Force.
    m_shownId = 0;
}

// Runs from the timers, not directly from the owner. Every way out after BeginShow passes an
// EndShow; a new early return needs one as well.
void TMessagePreviewPane::display(bool Force)
{
    m_timers->BeginShow();
    // A hidden preview loads nothing; it rebuilds once it shows again.
    if (!Settings::Mail.ShowPreview) {
        m_shownId = 0;
        m_timers->EndShow();
        return;
    }
    TMessage *message = FocusedMessage ? FocusedMessage() : nullptr;
    // The attachment view is chosen before the check for an unchanged message, so a switch of the
    // attachment mode takes effect even when the same message stays on show.
    const bool fullList = SelectAttachmentsView(this, MailModule, false) == m_files;
    showAttachmentTabs(fullList);
    // With message 7 shown and 7 focused, a plain request ends here, while Force goes on and
    // rebuilds it. Without a message the pane is cleared below.
    if (message && message->idItem() == m_shownId && !Force) {
        m_timers->EndShow();
        return;
    }
    // Painting stays off until the parts are filled, so the user does not see the new header over
    // the old body.
    setUpdatesEnabled(false);
    if (!message) {
        m_shownId = 0;
        m_header->hide();
        setSenderPicture(QString(), QString());
        m_subject->clear();
        m_subject->hide();
        SetSubjectReadOnly(*m_subject, true);
        // The body lets go of the attachment list before the list is destroyed on the next line.
        m_body->Clear();
        m_attachments.reset();
        m_strip->Load(m_db, 0, false, true);
        m_files->Load(m_db, 0, false, true);
    } else {
        // Recorded before the parts are filled, so code called from them that asks for the shown
        // id gets the new message.
        m_shownId = message->idItem();
        const int folderType = FolderTypeOf ? FolderTypeOf(*message) : 0;
        m_header->show();
        setSenderPicture(message->FromAddress(), message->From());
        m_header->SetOutgoingFolder(folderType == FolderOutbox || folderType == FolderSent);
        m_header->AddHeaderRow(TPreviewHeaderPanel::hrFrom, LangText(6001), message->FromFull());
        m_header->AddHeaderRow(TPreviewHeaderPanel::hrTo, LangText(6002), message->RecipientFull());
        m_header->AddHeaderRow(TPreviewHeaderPanel::hrCc, LangText(6006), message->CC());
        m_header->AddHeaderRow(TPreviewHeaderPanel::hrBcc, LangText(6007), message->BCC());
        m_header->SetHeaderDate(message->Sent(), message->Created());
        m_subject->setText(message->Subject());
        // setText leaves the cursor at the end, which would scroll a long subject to its last
        // words.
        m_subject->setCursorPosition(0);
        m_subject->show();
        // Editing needs both the setting and a fully loaded message; either one missing makes the
        // subject a heading.
        SetSubjectReadOnly(*m_subject, !Settings::Mail.EditSubject || !message->FullLoaded());
        // The body view refers to the parts while it shows them: the old list goes after it let go.
        auto attachments = std::make_unique<TAttachmentList>(m_db, message->idItem());
        // Without a connection the list stays empty but still exists, so the body view is given a
        // valid pointer either way.
        if (m_db && m_db->Connected())
            LoadAttachments(*attachments, false);
        TMessageBodyView::TShowOptions options;
        options.FolderType = folderType;
        options.ShowImagesInline = Settings::Mail.ShowImagesInline;
        options.Attachments = attachments.get();
        m_body->ShowMessage(*message, options);
        m_attachments = std::move(attachments);
        // Received files are opened, saved or deleted here; new ones are added in the composer.
        m_strip->Load(m_db, message->idItem(), false, true);
        m_files->Load(m_db, message->idItem(), false, true);
        // The read timer is armed when text is on show or the message is fully loaded. A message
        // of which neither holds has not been readable yet and stays unread.
        if (m_body->Shown() == TMessageBodyView::TShown::Text || message->FullLoaded())
            m_timers->MessageShown(message->idItem(), message->Unread(), Settings::Mail.MarkReadAfter);
    }
    // The tabs depend on the number of files in m_files, which the loading above has just changed;
    // the first call still counted the earlier message's files.
    showAttachmentTabs(fullList);
    setUpdatesEnabled(true);
    m_timers->EndShow();
    // Called after EndShow, when this display is closed. The early returns above do not report, as
    // they put nothing new on show.
    if (OnDisplayed)
        OnDisplayed();
}

// Without tabs the body's page is the one shown.
void TMessagePreviewPane::showAttachmentTabs(bool FullList)
{
    const bool tabs = FullList && m_files->GetAttachments().Count() > 0;
    m_textPage->SetTabVisible(tabs);
    m_attachmentPage->SetTabVisible(tabs);
    // Going back to the text page matters when the attachment page was open: with the tabs hidden
    // the user could not leave it.
    if (!tabs)
        m_pages->SetActivePage(m_textPage);
}

void TMessagePreviewPane::MarkShownMessageRead(qint64 Id)
{
    if (m_db && m_db->InTransaction(1))
        return; // stays unread until the next display starts the timer again
    // The focus is asked for again because the timer may fire late. If it was started for message
    // 42 and 43 has the focus by now, nothing is marked; Id 0 skips this comparison.
    TMessage *message = FocusedMessage ? FocusedMessage() : nullptr;
    if (!message || (Id != 0 && Id != message->idItem()) || !message->Unread())
        return;
    message->SetUnread(false);
    message->Store(false);
    // Reported after Store, so the owner's handler works on a message whose new state is already
    // saved.
    if (OnMarkedRead)
        OnMarkedRead(*message);
}

// Enter commits and leaves the focus in the box, so leaving it later runs this a second time. The
// comparison with the message's subject keeps an unchanged text from being reported.
void TMessagePreviewPane::SubjectEdExit()
{
    if (!isVisible() || m_subject->isReadOnly())
        return;
    TMessage *message = FocusedMessage ? FocusedMessage() : nullptr;
    // The display lags behind the focus. With 7 still shown and 8 focused, the text in the box
    // belongs to 7, and going on would give it to 8.
    if (!message || message->idItem() != m_shownId)
        return;
    const QString text = m_subject->text();
    if (text != message->Subject() && OnSubjectEdited)
        OnSubjectEdited(*message, text);
}

void TMessagePreviewPane::AddressButtonAddContact(const QString &Address)
{
    m_header->AddAddressToContacts(Address);
}

void TMessagePreviewPane::AddressButtonPopup(QToolButton *Button, const QString &Address, bool FromRow,
                                             bool Outgoing)
{
    const auto &menuFor = MainWindowServices().AddressMenu;
    // The two flags travel as bits: 1 for an address from a header row, 2 for an outgoing message,
    // so 3 means both.
    QMenu *menu = menuFor ? menuFor(Button, (FromRow ? 1 : 0) | (Outgoing ? 2 : 0)) : nullptr;
    if (!menu)
        return;
    // The menu is the main window's: the entry that writes to this address lives only while it shows.
    auto *compose = new QAction(LangText(txtNewMessage), menu);
    compose->setObjectName(QStringLiteral("AddrNewMessageMI"));
    // Addresses in a row may carry the comma that separates them: "a, " is trimmed to "a," and
    // then cut to "a".
    QString to = Address.trimmed();
    if (to.endsWith(u','))
        to.chop(1);
    // The connection belongs to the menu, which may outlive the pane; the guard turns null when
    // the pane is destroyed.
    QPointer<TMessagePreviewPane> guard(this);
    connect(compose, &QAction::triggered, menu, [guard, to] {
        if (guard)
            guard->AddressButtonNewMessage(to);
    });
    // The entry goes right after the first separator. With [A, separator, B] the index after it is
    // 2, so it is inserted before B. If the separator is last or there is none, before stays null
    // and insertAction appends.
    QAction *before = nullptr;
    for (QAction *action : menu->actions())
        if (action->isSeparator()) {
            const qsizetype next = menu->actions().indexOf(action) + 1;
            before = menu->actions().value(next);
            break;
        }
    menu->insertAction(before, compose);
    // Qt hides a menu before it triggers the chosen action. deleteLater keeps the entry alive
    // until control is back in the event loop, so its click still arrives.
    connect(menu, &QMenu::aboutToHide, compose, &QObject::deleteLater);
    menu->popup(Button->mapToGlobal(QPoint(0, Button->height())));
}

void TMessagePreviewPane::AddressButtonNewMessage(const QString &Address)
{
    if (!MailServices::ShowMessageEditor)
        return;
    qint32 account = CurrentAccountId ? CurrentAccountId() : 0;
    try {
        // An account of 0 or less means none was given, and the default is read. Reading it stands
        // inside the try, so a failure there also ends quietly.
        if (account <= 0 && m_db && m_db->Connected())
            account = ReadDefaultMailAccountId(m_db);
        MailServices::ShowMessageEditor(account, window(), 0, 0, Address);
    } catch (const Exception &) {
        // A program without the composer: the entry does nothing.
    }
}

void TMessagePreviewPane::UpdateColors()
{
    m_body->UpdateColors();
    // A look switched while the pane is open: the subject's text takes the new colours by itself,
    // its base, set on the box, does not.
    ApplySubjectBase(*m_subject);
}

void TMessagePreviewPane::setSenderPicture(const QString &EMail, const QString &Name)
{
    auto *picture = static_cast<TSenderPicture *>(m_picture);
    picture->SetSender(EMail, Name);
    // Either part is enough to show the picture: a sender with a name but no address keeps it, and
    // the two empty strings passed when no message is shown hide it.
    picture->setVisible(!EMail.isEmpty() || !Name.isEmpty());
}
