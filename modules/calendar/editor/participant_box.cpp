/*
 * Runs the participant part of an item editor: an address field with completions, a contact
 * picker, a scrolling row for each participant, and the mail round around storing a meeting.
 * TParticipantBox edits the item's own participant list; the rows are only a picture of it,
 * rebuilt after people are added or removed, and their handlers find participants by index.
 * Deleted people who are owed a notice collect in the Removed list. When storing,
 * TInvitationRound::Prepare settles links, organizer, flags and questions first, and SendReplies
 * or SendAll later mails what it left behind.
 */
#include "modules/calendar/editor/participant_box.h"

#include "modules/calendar/core/participant_rules.h"
#include "modules/calendar/editor/calendar_services.h"

#include "app/core/language.h"
#include "app/tagtext/url_scan.h"
#include "app/widgets/calendar_mail.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/message_dialog.h"
#include "items/core/links.h"
#include "items/modules/base_task.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/participants.h"
#include "items/views/contact_views.h"
#include "mail/mime/email_address.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_lookups.h"
#include "mail/model/mail_services.h"
#include "ui/common/ac_edit.h"
#include "ui/common/main_window_services.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int particTxtHint = 1081, particTxtPicker = 1978, particTxtRequired = 945, particTxtOptional = 946,
              particTxtStatus = 947, particTxtMeeting = 948, particTxtRemove = 632, particTxtNoAccount = 1732,
              particTxtWarning = 81, particTxtName = 1082;
// The meeting text's parts: the caption, and the question to answer the organizer (the update and
// invitation questions are picked by the rules).
constexpr int particPartCaption = 0, particPartReply = 4, particPartReplyStandIn = 2;
// Six statuses means the values 0 to 5 are offered. The list grows by 30 pixels a row up to 150,
// so five rows fit and a sixth brings the scroll bar.
constexpr int particRowHeight = 30, particListMaxHeight = 150, particStatusCount = 6;

// The name and address of a row, cut with an ellipsis when the row is narrow.
class particElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // QLabel asks for the width of its whole text, which would keep the row from getting narrow
    // enough for the ellipsis. The width is cut to 20 and the label's own height is kept.
    QSize minimumSizeHint() const override { return QSize(20, QLabel::minimumSizeHint().height()); }

protected:
    // QLabel's painting is bypassed, so the colour for a disabled label has to be picked here. The
    // text is shortened for each paint, while text() keeps the full string that the tooltip is
    // taken from.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        const QRect area = contentsRect();
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

// Out-of-range values are pulled to the nearest known status: 7 shows the text of 5, and -1 that
// of 0.
QString particStatusText(int Status)
{
    return LangTextPart(particTxtStatus, qBound(0, Status, particStatusCount - 1));
}

// A name as it may stand in a recipient entry: on one line.
QString particOneLine(const QString &Text)
{
    // Control characters and the Unicode line and paragraph separators become spaces first;
    // simplified() then trims the ends and joins runs, so "A", CR, LF, "B" comes out as "A B". A
    // line break left in would split the recipient entry.
    QString result = Text;
    for (QChar &c : result)
        if (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029))
            c = u' ';
    return result.simplified();
}

// Tab focus without click focus: the buttons can be reached by keyboard, but a click on one leaves
// the focus, and text being typed in the address field, where it is.
void particStyleRowButton(QToolButton *Button)
{
    Button->setAutoRaise(true);
    Button->setFocusPolicy(Qt::TabFocus);
}

} // namespace

// Builds one recipient string through the address list class, so that names holding commas or
// quotes are written by the same code that PickClicked later uses to read them back.
QString ParticipantRecipientText(const std::vector<std::pair<QString, QString>> &People)
{
    TIdEMailAddressList list;
    for (const auto &[name, address] : People) {
        TIdEMailAddressItem *item = list.Add();
        item->Address = particOneLine(address);
        // A name that only repeats the address is left out: the entry is the address alone.
        const QString shown = particOneLine(name);
        if (shown.compare(item->Address, Qt::CaseInsensitive) != 0)
            item->Name = shown;
    }
    return list.EMailAddresses();
}

// Asks the first source that is set: the main window's check, then the notice hook, then the
// global offline switch. The last two report being offline, so their answer is turned round.
bool MeetingMailOnline(QWidget *Window)
{
    if (MainWindowServices().CheckOnline)
        return MainWindowServices().CheckOnline(Window);
    if (MeetingNoticeHooks().WorkOffline)
        return !MeetingNoticeHooks().WorkOffline();
    return !MailServices::OfflineMode;
}

void LinkParticipantContacts(TDB &DB, TBaseTask &Item)
{
    TParticipantList &list = Item.Participants();
    // Leaving here spares loading all contacts for an item without participants.
    if (list.Count() == 0)
        return;
    TContactList contacts(&DB, false, false, false);
    contacts.LoadAll();
    // A stored item's links are read first: storing the list rewrites all of its rows.
    if (Item.IsStored() && !Item.HasNonTextLinks())
        Item.NonTextLinks().Load();
    for (int i = 0; i < list.Count(); ++i) {
        const QString address = list.Items(i)->Email().trimmed();
        if (address.isEmpty())
            continue;
        const int found = contacts.FindText(address);
        if (found < 0)
            continue;
        // The whole id at the link's end: contact 5 is not linked by a link to contact 55.
        const QString link = QStringLiteral("/contacts/") + QString::number(contacts.Get(found)->idItem());
        // The links are searched afresh for each participant, so two participants who lead to the
        // same contact get one link: the second finds the one just added.
        TLinkList &links = Item.NonTextLinks();
        bool linked = false;
        for (int k = 0; k < links.Count() && !linked; ++k)
            linked = links.Get(k)->Link().endsWith(link);
        if (!linked)
            links.AddNew()->SetLink(link);
    }
}

// Decides whether invitations go out and to whom. It returns true on yes and fills Recipients with
// the new invitees only; with nobody unasked and nobody removed it returns false without a
// question and leaves Recipients untouched. After a yes caused by removals alone, Recipients may
// hold nobody, and SendAll then mails just the cancellations.
bool AskParticipantInvitations(TParticipantList &List, bool HaveRemoved, bool ItemStored, bool Modified,
                               const QString &Title, int &Remembered, QString &Recipients)
{
    bool ask = HaveRemoved;
    for (int i = 0; i < List.Count() && !ask; ++i)
        ask = !List.Items(i)->InviteAsked();
    if (!ask)
        return false;
    const bool offline = MeetingNoticeHooks().WorkOffline ? MeetingNoticeHooks().WorkOffline()
                                                          : bool(MailServices::OfflineMode);
    bool yes = false;
    // The remembered answer and the offline state are weighed by the rules first; the dialog opens
    // only when they leave the matter undecided.
    switch (CalendarView::InviteQuestionAnswer(Remembered, offline)) {
    case CalendarView::iqYes:
        yes = true;
        break;
    case CalendarView::iqNo:
        break;
    case CalendarView::iqAsk: {
        const QString question =
            LangTextPart(particTxtMeeting, CalendarView::InviteQuestionPart(ItemStored, Modified)).arg(Title);
        bool show = true;
        // show comes back false when the user does not want the question again. The answer is then
        // kept in the caller's Remembered as 1 for yes or -1 for no, and passed to the rules next
        // time.
        yes = ShowMessageDialogCheck(question, show, true, 0);
        if (!show)
            Remembered = yes ? 1 : -1;
        break;
    }
    }
    if (yes) {
        std::vector<std::pair<QString, QString>> people;
        for (int i = 0; i < List.Count(); ++i) {
            TParticipant &participant = *List.Items(i);
            // Of three people, one already asked about, one already sent an invitation and one
            // with neither flag, just the third is mailed. The sent flag is set before any mail
            // leaves, which is why Prepare keeps a copy of the flags to go back to.
            if (participant.InviteAsked() || participant.InviteSent())
                continue;
            people.emplace_back(participant.Name(), participant.Email());
            participant.SetInviteSent(true);
        }
        Recipients = ParticipantRecipientText(people);
    }
    // Set after the recipients are collected, because the loop above skips whoever is already
    // marked as asked. It is done for a no as well, so a declined question does not return at the
    // next store unless a flag is reset.
    for (int i = 0; i < List.Count(); ++i)
        List.Items(i)->SetInviteAsked(true);
    return yes;
}

// Builds the widgets inside Panel, which owns them, while the box itself belongs to Window. No
// participants or translated texts are put in here: Load fills the rows and LanguageChanged sets
// the texts, so both have to be called. The callbacks capture this and rely on the box living as
// long as its widgets are in use.
TParticipantBox::TParticipantBox(QWidget *Window, QWidget *Panel) : QObject(Window), FWindow(Window)
{
    auto *lay = new QVBoxLayout(Panel);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    auto *entry = new QHBoxLayout;
    entry->setSpacing(2);
    Edit = new TACEdit(Panel);
    Edit->setObjectName(QStringLiteral("ParticEd"));
    Edit->SetMaxLines(4);
    // Tab moves to the next control instead of typing a tab character. While the completion list
    // is open, KeyFilter takes the key first.
    Edit->setTabChangesFocus(true);
    Edit->UseScreenBounds = true;
    Edit->OnGetStrings = [this](TACEdit *, const QString &Typed, QStringList &Strings) {
        Strings = Completions(Typed);
    };
    Edit->OnSelect = [this](TACEdit *Sender, int Index, const QString &Text) { Add(Sender, Index, Text); };
    PickBtn = new QToolButton(Panel);
    PickBtn->setObjectName(QStringLiteral("ParticBtn"));
    PickBtn->setAutoRaise(true);
    PickBtn->setText(QStringLiteral("+"));
    // The picker is a window of the contacts module; without it the button has nothing to open.
    PickBtn->setVisible(bool(CalendarServices().ChooseRecipientsFromContacts));
    connect(PickBtn, &QToolButton::clicked, this, [this] { PickClicked(); });
    entry->addWidget(Edit, 1);
    entry->addWidget(PickBtn, 0, Qt::AlignTop);
    lay->addLayout(entry);

    Rows = new QScrollArea(Panel);
    Rows->setObjectName(QStringLiteral("ParticSB"));
    Rows->setFrameShape(QFrame::NoFrame);
    Rows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Rows->setWidgetResizable(true);
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("ParticRows"));
    auto *rowsLay = new QVBoxLayout(rows);
    rowsLay->setContentsMargins(0, 0, 0, 0);
    rowsLay->setSpacing(0);
    // The stretch stays the last entry of the layout. RebuildRows inserts row i at position i, in
    // front of it, so that rows keep to the top.
    rowsLay->addStretch(1);
    Rows->setWidget(rows);
    Rows->setFixedHeight(1);
    {
        QFont small = Rows->font();
        small.setPixelSize(12);
        Rows->setFont(small);
    }
    lay->addWidget(Rows);
}

TParticipantBox::~TParticipantBox() = default;

// Looked up at each use and not kept, since the item behind the callback can change. Null when
// there is no callback or no item, which each caller has to check.
TParticipantList *TParticipantBox::list() const
{
    TBaseTask *item = Item ? Item() : nullptr;
    return item ? &item->Participants() : nullptr;
}

void TParticipantBox::LanguageChanged()
{
    Edit->setPlaceholderText(LangText(particTxtHint));
    Edit->setAccessibleName(LangText(particTxtName));
    Rows->setAccessibleName(LangText(particTxtName));
    PickBtn->setToolTip(LangText(particTxtPicker));
    // The field is made at least as tall as the picker button, so that the two line up on one line
    // of text.
    Edit->setFixedHeight(qMax(Edit->HeightForLines(1), PickBtn->sizeHint().height()));
    Edit->SetAutoVSize(true);
    if (list())
        RebuildRows();
}

void TParticipantBox::Load(bool Enabled)
{
    // The parent is the whole panel, so this one call switches the field, the picker and the rows
    // together.
    Edit->parentWidget()->setEnabled(Enabled);
    PickBtn->setVisible(bool(CalendarServices().ChooseRecipientsFromContacts));
    RebuildRows();
}

// Tells the window whether a key belongs to the address field. An open completion list counts as
// owning it wherever the focus is; otherwise the focus must be in the field or one of its
// children.
bool TParticipantBox::OwnsKey() const
{
    if (Edit->DropDown())
        return true;
    const QWidget *focus = QApplication::focusWidget();
    // When the application's focus is nowhere or in another window, the widget this window last
    // had focused is used instead.
    if (!focus || focus->window() != FWindow)
        focus = FWindow->focusWidget();
    return focus && (focus == Edit || Edit->isAncestorOf(focus));
}

// Returning true consumes the key, false lets the field handle it. With the completion list open,
// Escape and Enter are left to the list.
bool TParticipantBox::KeyFilter(QObject *Watched, QEvent *Event)
{
    if (Watched != Edit || Event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(Event);
    switch (key->key()) {
    case Qt::Key_Escape:
        if (Edit->DropDown())
            return false; // the list closes
        // Escape works in steps: a first press empties a filled field, and a press in an empty one
        // closes the window.
        if (!Edit->Text().isEmpty())
            Edit->clear();
        else
            FWindow->close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (Edit->DropDown())
            return false; // the chosen entry comes through OnSelect
        QTextCursor cursor = Edit->textCursor();
        cursor.movePosition(QTextCursor::End);
        Edit->setTextCursor(cursor);
        const QString text = Edit->Text().trimmed();
        // Text that is not yet an address stays in the field for correction. Enter is consumed
        // either way, so it neither adds a line break nor reaches the window. Index -1 says the
        // text was typed and belongs to no completion.
        if (LooksLikeEmailWithName(text))
            Add(Edit, -1, text);
        return true;
    }
    case Qt::Key_Tab:
        // Tab takes the highlighted completion, whereas Shift+Tab keeps its usual meaning of going
        // back.
        if (Edit->DropDown() && !(key->modifiers() & Qt::ShiftModifier)) {
            Edit->ApplyCompletion(true);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Throws all rows away and makes them anew from the list. The handlers capture the index i, which
// holds just as long as the list keeps its order, so code that inserts or deletes participants
// must call this afterwards.
void TParticipantBox::RebuildRows()
{
    QWidget *holder = Rows->widget();
    auto *lay = static_cast<QVBoxLayout *>(holder->layout());
    // Later: the row's own button may be the one whose click rebuilds.
    for (auto it = FRows.rbegin(); it != FRows.rend(); ++it) {
        lay->removeWidget(it->Row);
        it->Row->hide();
        it->Row->deleteLater();
    }
    FRows.clear();
    TParticipantList *participants = list();
    if (!participants) {
        Rows->setFixedHeight(1);
        return;
    }
    for (int i = 0; i < participants->Count(); ++i) {
        const TParticipant &participant = *participants->Items(i);
        TRow row;
        row.Row = new QWidget(holder);
        row.Row->setObjectName(QStringLiteral("ParticRow%1").arg(i));
        row.Row->setFixedHeight(particRowHeight);
        auto *rowLay = new QHBoxLayout(row.Row);
        rowLay->setContentsMargins(20, 0, 12, 0);
        rowLay->setSpacing(4);
        row.NameLbl = new particElidedLabel(row.Row);
        row.NameLbl->setObjectName(QStringLiteral("ParticNameLbl"));
        row.NameLbl->setText(participant.Name() + QStringLiteral(" <") + participant.Email() + u'>');
        row.NameLbl->setToolTip(row.NameLbl->text());
        rowLay->addWidget(row.NameLbl, 1);

        row.StatusBtn = new QToolButton(row.Row);
        row.StatusBtn->setObjectName(QStringLiteral("ParticStatusBtn"));
        particStyleRowButton(row.StatusBtn);
        row.StatusBtn->setText(particStatusText(participant.Status()));
        row.StatusBtn->setPopupMode(QToolButton::InstantPopup);
        auto *statusMenu = new QMenu(row.StatusBtn);
        statusMenu->setObjectName(QStringLiteral("ParticStatPM"));
        row.StatusBtn->setMenu(statusMenu);
        // Built on popup, so it always shows the participant's status of the moment.
        connect(statusMenu, &QMenu::aboutToShow, this, [this, statusMenu, i] {
            statusMenu->clear();
            TParticipantList *now = list();
            // The menu looks the participant up again when it opens, and an index past the end of
            // a list that has since become shorter leaves it empty.
            if (!now || i >= now->Count())
                return;
            const int current = now->Items(i)->Status();
            for (int status = 0; status < particStatusCount; ++status) {
                QAction *item = statusMenu->addAction(particStatusText(status));
                item->setCheckable(true);
                item->setChecked(status == current);
                connect(item, &QAction::triggered, this, [this, i, status] { SetStatus(i, status); });
            }
        });
        rowLay->addWidget(row.StatusBtn);

        row.AttendBtn = new QToolButton(row.Row);
        row.AttendBtn->setObjectName(QStringLiteral("ParticAttendBtn"));
        particStyleRowButton(row.AttendBtn);
        row.AttendBtn->setFixedWidth(30);
        row.AttendBtn->setPopupMode(QToolButton::InstantPopup);
        auto *attendMenu = new QMenu(row.AttendBtn);
        attendMenu->setObjectName(QStringLiteral("ParticPM"));
        QAction *required = attendMenu->addAction(LangText(particTxtRequired));
        required->setObjectName(QStringLiteral("ParticReqMI"));
        QAction *optional = attendMenu->addAction(LangText(particTxtOptional));
        optional->setObjectName(QStringLiteral("ParticOptMI"));
        required->setCheckable(true);
        optional->setCheckable(true);
        connect(attendMenu, &QMenu::aboutToShow, this, [this, i, required, optional] {
            TParticipantList *now = list();
            const bool isOptional = now && i < now->Count() && now->Items(i)->Optional();
            required->setChecked(!isOptional);
            optional->setChecked(isOptional);
        });
        connect(required, &QAction::triggered, this, [this, i] { SetOptional(i, false); });
        connect(optional, &QAction::triggered, this, [this, i] { SetOptional(i, true); });
        row.AttendBtn->setMenu(attendMenu);
        rowLay->addWidget(row.AttendBtn);

        row.DelBtn = new QToolButton(row.Row);
        row.DelBtn->setObjectName(QStringLiteral("ParticDelBtn"));
        particStyleRowButton(row.DelBtn);
        row.DelBtn->setIcon(FWindow->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        row.DelBtn->setFixedWidth(qMax(16, row.DelBtn->sizeHint().width()));
        // The text is shared with menus, where an ampersand marks the shortcut letter; a tooltip
        // would show it as it is.
        row.DelBtn->setToolTip(LangText(particTxtRemove).remove(u'&'));
        connect(row.DelBtn, &QToolButton::clicked, this, [this, i] { Remove(i); });
        rowLay->addWidget(row.DelBtn);

        lay->insertWidget(i, row.Row);
        // The row has to be in FRows before SetOptional runs, because that method finds the button
        // to draw through FRows.
        FRows.push_back(row);
        SetOptional(i, participant.Optional()); // the button's look; the value stays
    }
    const int height = int(FRows.size()) * particRowHeight;
    Rows->setFixedHeight(height == 0 ? 1 : qMin(height, particListMaxHeight));
    Rows->setVerticalScrollBarPolicy(height > particListMaxHeight ? Qt::ScrollBarAlwaysOn
                                                                  : Qt::ScrollBarAlwaysOff);
    if (OnRowsRebuilt)
        OnRowsRebuilt();
}

// The box's own callback decides if set, then the notice hook, and last the presence of a mail
// account in the database. Without a database the answer is no.
bool TParticipantBox::CanSendMail() const
{
    if (CanSend)
        return CanSend();
    if (MeetingNoticeHooks().CanSendMail)
        return MeetingNoticeHooks().CanSendMail();
    TDB *database = Database ? Database() : nullptr;
    return database && HasMailAccount(database, true);
}

void TParticipantBox::warnWithoutAccount()
{
    if (CalendarView::MissingMailAccountWarned() || CanSendMail())
        return;
    // The flag is set before the box opens, so that another call arriving while it is on screen
    // does not open a second one.
    CalendarView::MissingMailAccountWarned() = true;
    ShowAppMessageBox(LangText(particTxtNoAccount), LangText(particTxtWarning), MB_ICONWARNING);
}

// Puts one person at the front of the list. Sender is null for calls from PickClicked, which has
// given the account warning already. Index points into FCompletionIDs when a completion was
// chosen, and is -1 for other text.
void TParticipantBox::Add(QObject *Sender, int Index, const QString &Text)
{
    TParticipantList *participants = list();
    if (!participants)
        return;
    if (Sender)
        warnWithoutAccount();
    // The field is emptied before the checks, so a duplicate disappears from it too. A text
    // without an address, or one whose address is already in the list, changes nothing else.
    Edit->clear();
    const TIdEMailAddressItem parsed(Text.trimmed());
    const QString address = parsed.Address.trimmed();
    if (address.isEmpty() || participants->FindByAddress(address))
        return;
    // The new one goes first: the list is laid out again with it in front, every other
    // participant keeping its id and flags.
    TParticipantList before(nullptr);
    before.Assign(*participants, true);
    participants->Clear();
    TParticipant *added = participants->AddNew();
    const QString name = particOneLine(parsed.Name);
    // Someone entered without a name gets the address as name. ParticipantRecipientText drops such
    // a name again when it writes the entry.
    added->SetName(name.isEmpty() ? address : name);
    added->SetEmail(address);
    // The contact id comes from the completions last offered, whose positions match the entries
    // shown. Any index outside that range leaves the contact unset.
    if (Index >= 0 && size_t(Index) < FCompletionIDs.size())
        added->SetidContact(FCompletionIDs[size_t(Index)]);
    for (int i = 0; i < before.Count(); ++i)
        participants->AddNew()->Assign(*before.Items(i), true);
    participants->SetModified(true);
    // Added again: the notice waiting for that address is dropped.
    for (int i = Removed ? Removed->Count() - 1 : -1; i >= 0; --i)
        if (Removed->Items(i)->Email().compare(address, Qt::CaseInsensitive) == 0)
            Removed->Delete(i);
    if (OnModified)
        OnModified();
    RebuildRows();
    if (OnAdded)
        OnAdded();
}

// Returns the entries matching the typed text and keeps their contact ids at the same positions
// for Add. The ids are cleared first, so that without a database no earlier ids remain.
QStringList TParticipantBox::Completions(const QString &Typed)
{
    FCompletionIDs.clear();
    TDB *database = Database ? Database() : nullptr;
    if (!database)
        return {};
    // The address book is built at the first request and reused for later keystrokes, because
    // reading all contacts each time would be slow. Contacts changed afterwards do not show up
    // while FBook is kept.
    if (!FBook) {
        FBook = std::make_unique<CalendarView::TParticipantAddressBook>();
        QString converted;
        {
            TContactView view(database, false, false);
            view.Load(0);
            TContactList &contacts = view.Contacts();
            contacts.LoadAll();
            for (int i = 0; i < contacts.Count(); ++i) {
                TContact &contact = *contacts.Get(i);
                const QString name = contact.Subject().trimmed();
                if (name.isEmpty())
                    continue;
                for (int f = 0; f < contact.Fields().Count(); ++f) {
                    const QString value = contact.ShownField(f, converted).trimmed();
                    // The first pass skips an address the book already mentions, so when two
                    // contacts share one, the contact loaded first gives the name and id.
                    if (value.contains(u'@') && LooksLikeEmail(value) && !FBook->Mentions(value))
                        FBook->Add(CalendarView::ParticipantAddressEntry(name, value), contact.idItem());
                }
            }
        }
        TContactList collected(database, false, true, false);
        collected.LoadAll();
        for (int i = 0; i < collected.Count(); ++i) {
            TContact &contact = *collected.Get(i);
            for (int f = 0; f < contact.Fields().Count(); ++f) {
                const QString value = contact.ShownField(f, converted).trimmed();
                if (value.contains(u'@') && LooksLikeEmail(value))
                    FBook->Add(CalendarView::ParticipantAddressEntry(contact.Subject(), value),
                               contact.idItem());
            }
        }
    }
    CalendarView::TParticipantCompletion completion = CalendarView::ParticipantCompletions(*FBook, Typed);
    FCompletionIDs = std::move(completion.IDs);
    return completion.Entries;
}

void TParticipantBox::PickClicked()
{
    TParticipantList *participants = list();
    if (!participants || !CalendarServices().ChooseRecipientsFromContacts)
        return;
    warnWithoutAccount();
    std::vector<std::pair<QString, QString>> people;
    for (int i = 0; i < participants->Count(); ++i)
        people.emplace_back(participants->Items(i)->Name(), participants->Items(i)->Email());
    QString recipients = ParticipantRecipientText(people);
    // The picker changes the string in place. If it is cancelled, the return here leaves the
    // participants as they were.
    if (!CalendarServices().ChooseRecipientsFromContacts(FWindow, recipients))
        return;
    // Read as a header is read: a quoted name may hold commas and angle brackets.
    TIdEMailAddressList chosen;
    chosen.SetEMailAddresses(recipients);
    QStringList addresses;
    // Lower case on both sides, so that an address whose capitals the picker changed does not
    // count as removed.
    for (qsizetype i = 0; i < chosen.Count(); ++i)
        addresses << chosen[i]->Address.trimmed().toLower();
    // Left out in the picker: gone without a notice.
    for (int i = participants->Count() - 1; i >= 0; --i)
        if (!addresses.contains(participants->Items(i)->Email().toLower()))
            participants->Delete(i);
    // Runs backwards because Add puts each person in front. With A present and A, B, C chosen, C
    // is added, then B, giving B, C, A, so the new ones keep their chosen order. A is skipped by
    // Add as a duplicate.
    for (qsizetype i = chosen.Count() - 1; i >= 0; --i) {
        const QString text = chosen[i]->Text();
        if (LooksLikeEmailWithName(chosen[i]->Address))
            Add(nullptr, -1, text);
    }
    // Add reports and redraws only for people it really adds. A pick that just left someone out
    // would otherwise go unreported and keep its old rows.
    if (OnModified)
        OnModified();
    RebuildRows();
}

void TParticipantBox::Remove(int Index)
{
    TParticipantList *participants = list();
    if (!participants || Index < 0 || Index >= participants->Count())
        return;
    const TParticipant &participant = *participants->Items(Index);
    // The copy for the notice must be made before Delete, since participant refers to the entry
    // being deleted. Item() can be called unchecked because list() has just returned a list from
    // it.
    if (Removed && OwesNotice && OwesNotice(participant, Item()->IsStored()))
        Removed->AddNew()->Assign(participant, false);
    participants->Delete(Index);
    if (OnModified)
        OnModified();
    RebuildRows();
}

void TParticipantBox::SetStatus(int Index, int Status)
{
    TParticipantList *participants = list();
    if (!participants || Index < 0 || Index >= participants->Count())
        return;
    TParticipant &participant = *participants->Items(Index);
    // A status set by hand also replaces both invitation flags, which decide whether
    // AskParticipantInvitations asks again and whether this person is among the recipients.
    const CalendarView::TParticipantInviteFlags flags = CalendarView::InviteFlagsForStatus(Status);
    participant.SetInviteAsked(flags.InviteAsked);
    participant.SetInviteSent(flags.InviteSent);
    participant.SetStatus(TParticipantStatus(Status));
    if (size_t(Index) < FRows.size())
        FRows[size_t(Index)].StatusBtn->setText(particStatusText(Status));
}

void TParticipantBox::SetOptional(int Index, bool Optional)
{
    TParticipantList *participants = list();
    if (!participants || Index < 0 || Index >= participants->Count())
        return;
    TParticipant &participant = *participants->Items(Index);
    // Written only on a real change, so that RebuildRows can call this merely to draw the button
    // without touching the participant.
    if (participant.Optional() != Optional)
        participant.SetOptional(Optional);
    if (size_t(Index) < FRows.size()) {
        QToolButton *button = FRows[size_t(Index)].AttendBtn;
        // A filled mark for required attendance, an open one for optional.
        button->setText(Optional ? QStringLiteral("\u25CB") : QStringLiteral("\u25CF"));
        button->setToolTip(LangText(Optional ? particTxtOptional : particTxtRequired));
    }
}

// Runs before the item is stored and returns whether to store, delete or cancel. It mails nothing
// itself: Send, Recipients and Replies hold the outcome for the sending methods. A cancel leaves
// FPending set, so the next call first puts the invitation flags back.
TInvitationRound::TResult TInvitationRound::Prepare(const TInput &Input)
{
    TBaseTask &item = *Input.Item;
    TParticipantList &list = item.Participants();
    // A store that did not happen left its flags behind: this one starts from the flags the user
    // saw, so nobody counts as invited by an invitation that never went.
    if (FPending)
        for (const TFlags &flags : FFlagsBefore)
            if (TParticipant *participant = list.FindByAddress(flags.Address)) {
                participant->SetInviteAsked(flags.Asked);
                participant->SetInviteSent(flags.Sent);
            }
    // The copy is taken after the restore above and before flags are changed below, so it holds
    // the state from before this attempt. Addresses identify the entries, as people may have been
    // added or removed by the next attempt.
    FFlagsBefore.clear();
    for (int i = 0; i < list.Count(); ++i)
        FFlagsBefore.push_back(
            {list.Items(i)->Email(), list.Items(i)->InviteAsked(), list.Items(i)->InviteSent()});
    FPending = true;
    Send = false;
    Recipients.clear();
    Replies.clear();

    LinkParticipantContacts(*Input.DB, item);
    // For a changed item that was stored before, the rules pick participants to be asked about
    // again. Clearing both flags makes AskParticipantInvitations treat them as new.
    if (item.IsStored() && Input.Modified)
        for (int i = 0; i < list.Count(); ++i) {
            TParticipant &participant = *list.Items(i);
            if (CalendarView::ParticipantOfferedAgain(participant.Status(), participant.InviteSent())) {
                participant.SetInviteAsked(false);
                participant.SetInviteSent(false);
            }
        }
    if (!Input.CanSend)
        return irStore;
    // A meeting needs its organizer; an item nobody is invited to stays without one, so it is
    // never sent as a meeting.
    if (item.OrganizerEMail().isEmpty() && list.Count() > 0)
        if (const std::unique_ptr<TIdEMailAddressItem> own = DefaultOrganizerAddress(*Input.DB)) {
            item.SetOrganizerName(own->Name);
            item.SetOrganizerEMail(own->Address);
        }

    const bool foreign =
        !item.OrganizerEMail().isEmpty() &&
        (MeetingNoticeHooks().IsForeignOrganizer ? MeetingNoticeHooks().IsForeignOrganizer(item)
                                                 : IsForeignOrganizer(item));
    // Somebody else's meeting: the user's own changed answers go to the organizer, and the method
    // returns before the invitation question, so the other participants are not mailed.
    if (foreign) {
        std::vector<CalendarView::TOwnParticipant> loaded, current;
        for (const QString &entry : Input.OwnLoaded) {
            // Each entry is address=status. It is split at the last equals sign because an address
            // may contain one itself: "x=y=2" gives "x=y" and 2.
            const qsizetype equals = entry.lastIndexOf(u'=');
            loaded.push_back({entry.left(equals), entry.mid(equals + 1).toInt()});
        }
        for (int i = 0; i < list.Count(); ++i)
            current.push_back({list.Items(i)->Email(), int(list.Items(i)->Status())});
        const CalendarView::TOwnReplies replies =
            CalendarView::OwnRepliesToSend(loaded, current, Input.Silent);
        if (!replies.Replies.empty()) {
            // A silent round sends the replies without asking. Otherwise No stores the item
            // without telling the organizer, and Cancel gives up the store.
            int answer = IDYES;
            if (!Input.Silent) {
                QString question = LangTextPart(particTxtMeeting, particPartReply);
                if (question.isEmpty())
                    question = LangTextPart(particTxtMeeting, particPartReplyStandIn);
                answer = ShowWindowMessageBox(Input.Window, question.arg(item.Title()),
                                              LangTextPart(particTxtMeeting, particPartCaption),
                                              MB_YESNOCANCEL | MB_ICONQUESTION);
            }
            if (answer == IDCANCEL)
                return irCancel;
            if (answer == IDYES)
                Replies = replies.Replies;
        }
        if (replies.DeleteEvent) {
            // The item is to go, so there are no flags to restore later. Replies stay filled and
            // can still be sent through SendReplies.
            FPending = false;
            return irDeleteItem;
        }
        return irStore;
    }
    Send = AskParticipantInvitations(list, Input.HaveRemoved, item.IsStored(), Input.Modified, item.Title(),
                                     *Input.Remembered, Recipients);
    return irStore;
}

void TInvitationRound::SendReplies(qint64 idItem, bool SingleOccurrence)
{
    // The list is emptied before the first reply is sent, so a repeated or nested call cannot send
    // the same answers twice.
    const std::vector<CalendarView::TOwnParticipant> replies = std::exchange(Replies, {});
    for (const CalendarView::TOwnParticipant &reply : replies)
        SendMeetingResponse(idItem, reply.Address, TPartStat(reply.Status), SingleOccurrence);
}

// Sends what Prepare left: replies in any case, then, if the question was answered with yes,
// cancellations to the removed people and invitations to Recipients. Each part is emptied as it is
// used, so a second call without a new Prepare mails nothing.
void TInvitationRound::SendAll(qint64 idItem, TParticipantList &Removed, bool SingleOccurrence)
{
    SendReplies(idItem, SingleOccurrence);
    if (!std::exchange(Send, false))
        return;
    const QString id = QString::number(idItem);
    // A non-null Cancelled makes the mail a cancellation, and null makes it an invitation. The
    // hook receives the participant list itself, the built-in mailer just the addresses.
    const auto mail = [&](const QString &To, const TParticipantList *Cancelled) {
        if (MeetingNoticeHooks().MailCalendarItems) {
            MeetingNoticeHooks().MailCalendarItems(id, To, Cancelled != nullptr, Cancelled, SingleOccurrence,
                                                   false);
            return;
        }
        QStringList cancelled;
        for (int i = 0; Cancelled && i < Cancelled->Count(); ++i)
            cancelled << Cancelled->Items(i)->Email();
        MailCalendarItems(id, To, true, Cancelled ? &cancelled : nullptr, SingleOccurrence);
    };
    if (Removed.Count() > 0) {
        std::vector<std::pair<QString, QString>> people;
        for (int i = 0; i < Removed.Count(); ++i)
            people.emplace_back(Removed.Items(i)->Name(), Removed.Items(i)->Email());
        mail(ParticipantRecipientText(people), &Removed);
        // Told once: a later store of this window does not tell again.
        Removed.Clear();
    }
    if (!Recipients.isEmpty())
        mail(std::exchange(Recipients, QString()), nullptr);
}
