#include "modules/calendar/editor/task_dialog.h"

#include "modules/calendar/editor/calendar_services.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/url_scan.h"
#include "app/widgets/calendar_mail.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/message_dialog.h"
#include "items/core/links.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_list.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/participants.h"
#include "items/views/contact_views.h"
#include "mail/mime/email_address.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_lookups.h"
#include "ui/common/ac_edit.h"
#include "ui/common/main_window_services.h"
#include "ui/common/tagedit/tag_edit_frame.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Participants and invitations: the rows, adding by address or from contacts, attendance and
// status, and the invitation and sending steps around the store.

namespace {

constexpr int particTxtHint = 1081, particTxtPicker = 1978, particTxtRequired = 945, particTxtOptional = 946,
              particTxtStatus = 947, particTxtMeeting = 948, particTxtRemove = 632, particTxtNoAccount = 1732,
              particTxtWarning = 81;
// The meeting text's parts: the caption, and the question to answer the organizer (the update and
// invitation questions are picked by the rules).
constexpr int particPartCaption = 0, particPartReply = 4, particPartReplyStandIn = 2;
constexpr int particRowHeight = 30, particListMaxHeight = 150, particStatusCount = 6;

// The name and address of a row, cut with an ellipsis when the row is narrow.
class particElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return QSize(20, QLabel::minimumSizeHint().height()); }

protected:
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

QString particStatusText(int Status)
{
    return LangTextPart(particTxtStatus, qBound(0, Status, particStatusCount - 1));
}

// A name as it may stand in a recipient entry: on one line.
QString particOneLine(const QString &Text)
{
    QString result = Text;
    for (QChar &c : result)
        if (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029))
            c = u' ';
    return result.simplified();
}

// Recipient entries as a header writes them: names quoted where needed, so a comma or an angle
// bracket in a name never splits or ends an entry.
QString particRecipientText(const std::vector<std::pair<QString, QString>> &People)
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

void particStyleRowButton(QToolButton *Button)
{
    Button->setAutoRaise(true);
    Button->setFocusPolicy(Qt::TabFocus);
}

} // namespace

void TTaskDialog::createParticipants()
{
    FRemovedParticipants = std::make_unique<TParticipantList>(nullptr);
    auto *lay = new QVBoxLayout(ParticPan);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    auto *entry = new QHBoxLayout;
    entry->setSpacing(2);
    ParticEd = new TACEdit(ParticPan);
    ParticEd->setObjectName(QStringLiteral("ParticEd"));
    ParticEd->SetMaxLines(4);
    ParticEd->setTabChangesFocus(true);
    ParticEd->UseScreenBounds = true;
    ParticEd->OnGetStrings = [this](TACEdit *, const QString &Typed, QStringList &Strings) {
        Strings = ParticEdGetStrings(Typed);
    };
    ParticEd->OnSelect = [this](TACEdit *Sender, int Index, const QString &Text) {
        AddParticipant(Sender, Index, Text);
    };
    ParticBtn = new QToolButton(ParticPan);
    ParticBtn->setObjectName(QStringLiteral("ParticBtn"));
    ParticBtn->setAutoRaise(true);
    ParticBtn->setText(QStringLiteral("+"));
    // The picker is a window of the contacts module; without it the button has nothing to open.
    ParticBtn->setVisible(bool(CalendarServices().ChooseRecipientsFromContacts));
    connect(ParticBtn, &QToolButton::clicked, this, [this] { ParticLabClick(); });
    entry->addWidget(ParticEd, 1);
    entry->addWidget(ParticBtn, 0, Qt::AlignTop);
    lay->addLayout(entry);

    ParticSB = new QScrollArea(ParticPan);
    ParticSB->setObjectName(QStringLiteral("ParticSB"));
    ParticSB->setFrameShape(QFrame::NoFrame);
    ParticSB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ParticSB->setWidgetResizable(true);
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("ParticRows"));
    auto *rowsLay = new QVBoxLayout(rows);
    rowsLay->setContentsMargins(0, 0, 0, 0);
    rowsLay->setSpacing(0);
    rowsLay->addStretch(1);
    ParticSB->setWidget(rows);
    ParticSB->setFixedHeight(1);
    {
        QFont small = ParticSB->font();
        small.setPixelSize(12);
        ParticSB->setFont(small);
    }
    lay->addWidget(ParticSB);
}

void TTaskDialog::participantsLanguageChanged()
{
    ParticEd->setPlaceholderText(LangText(particTxtHint));
    ParticBtn->setToolTip(LangText(particTxtPicker));
    ParticEd->setFixedHeight(qMax(ParticEd->HeightForLines(1), ParticBtn->sizeHint().height()));
    ParticEd->SetAutoVSize(true);
    if (FTask)
        RebuildParticipantRows();
}

void TTaskDialog::loadParticipants()
{
    ParticPan->setEnabled(!FDeleted);
    ParticBtn->setVisible(bool(CalendarServices().ChooseRecipientsFromContacts));
    RebuildParticipantRows();
}

bool TTaskDialog::participantsOwnKey() const
{
    return ParticEd && (ParticEd->DropDown() || focusIn(ParticEd));
}

bool TTaskDialog::participantsKeyFilter(QObject *Watched, QEvent *Event)
{
    if (Watched != ParticEd || Event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(Event);
    switch (key->key()) {
    case Qt::Key_Escape:
        if (ParticEd->DropDown())
            return false; // the list closes
        if (!ParticEd->Text().isEmpty())
            ParticEd->clear();
        else
            close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (ParticEd->DropDown())
            return false; // the chosen entry comes through OnSelect
        QTextCursor cursor = ParticEd->textCursor();
        cursor.movePosition(QTextCursor::End);
        ParticEd->setTextCursor(cursor);
        const QString text = ParticEd->Text().trimmed();
        if (LooksLikeEmailWithName(text))
            AddParticipant(ParticEd, -1, text);
        return true;
    }
    case Qt::Key_Tab:
        if (ParticEd->DropDown() && !(key->modifiers() & Qt::ShiftModifier)) {
            ParticEd->ApplyCompletion(true);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void TTaskDialog::RebuildParticipantRows()
{
    QWidget *holder = ParticSB->widget();
    auto *lay = static_cast<QVBoxLayout *>(holder->layout());
    // Later: the row's own button may be the one whose click rebuilds.
    for (auto it = FParticRows.rbegin(); it != FParticRows.rend(); ++it) {
        lay->removeWidget(it->Row);
        it->Row->hide();
        it->Row->deleteLater();
    }
    FParticRows.clear();
    if (!FTask) {
        ParticSB->setFixedHeight(1);
        return;
    }
    TParticipantList &list = FTask->Participants();
    for (int i = 0; i < list.Count(); ++i) {
        const TParticipant &participant = *list.Items(i);
        TParticipantRowWidgets row;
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
            if (!FTask || i >= FTask->Participants().Count())
                return;
            const int current = FTask->Participants().Items(i)->Status();
            for (int status = 0; status < particStatusCount; ++status) {
                QAction *item = statusMenu->addAction(particStatusText(status));
                item->setCheckable(true);
                item->setChecked(status == current);
                connect(item, &QAction::triggered, this,
                        [this, i, status] { ParticStatusItemClick(i, status); });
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
            const bool isOptional =
                FTask && i < FTask->Participants().Count() && FTask->Participants().Items(i)->Optional();
            required->setChecked(!isOptional);
            optional->setChecked(isOptional);
        });
        connect(required, &QAction::triggered, this, [this, i] { ParticReqMIClick(i, false); });
        connect(optional, &QAction::triggered, this, [this, i] { ParticReqMIClick(i, true); });
        row.AttendBtn->setMenu(attendMenu);
        rowLay->addWidget(row.AttendBtn);

        row.DelBtn = new QToolButton(row.Row);
        row.DelBtn->setObjectName(QStringLiteral("ParticDelBtn"));
        particStyleRowButton(row.DelBtn);
        row.DelBtn->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        row.DelBtn->setFixedWidth(qMax(16, row.DelBtn->sizeHint().width()));
        row.DelBtn->setToolTip(LangText(particTxtRemove).remove(u'&'));
        connect(row.DelBtn, &QToolButton::clicked, this, [this, i] { ParticDelBtnClick(i); });
        rowLay->addWidget(row.DelBtn);

        lay->insertWidget(i, row.Row);
        FParticRows.push_back(row);
        ParticReqMIClick(i, participant.Optional()); // the button's look; the value stays
    }
    const int height = int(FParticRows.size()) * particRowHeight;
    ParticSB->setFixedHeight(height == 0 ? 1 : qMin(height, particListMaxHeight));
    ParticSB->setVerticalScrollBarPolicy(height > particListMaxHeight ? Qt::ScrollBarAlwaysOn
                                                                      : Qt::ScrollBarAlwaysOff);
}

void TTaskDialog::AddParticipant(QObject *Sender, int Index, const QString &Text)
{
    if (!FTask)
        return;
    if (Sender && !CalendarView::MissingMailAccountWarned() && !participantsCanSend()) {
        CalendarView::MissingMailAccountWarned() = true;
        ShowAppMessageBox(LangText(particTxtNoAccount), LangText(particTxtWarning), MB_ICONWARNING);
    }
    ParticEd->clear();
    const TIdEMailAddressItem parsed(Text.trimmed());
    const QString address = parsed.Address.trimmed();
    TParticipantList &list = FTask->Participants();
    if (address.isEmpty() || list.FindByAddress(address))
        return;
    // The new one goes first: the list is laid out again with it in front, every other
    // participant keeping its id and flags.
    TParticipantList before(nullptr);
    before.Assign(list, true);
    list.Clear();
    TParticipant *added = list.AddNew();
    const QString name = particOneLine(parsed.Name);
    added->SetName(name.isEmpty() ? address : name);
    added->SetEmail(address);
    if (Index >= 0 && size_t(Index) < FCompletionIDs.size())
        added->SetidContact(FCompletionIDs[size_t(Index)]);
    for (int i = 0; i < before.Count(); ++i)
        list.AddNew()->Assign(*before.Items(i), true);
    list.SetModified(true);
    // Added again: the cancellation waiting for that address is dropped.
    for (int i = FRemovedParticipants->Count() - 1; i >= 0; --i)
        if (FRemovedParticipants->Items(i)->Email().compare(address, Qt::CaseInsensitive) == 0)
            FRemovedParticipants->Delete(i);
    FModified = true;
    RebuildParticipantRows();
    if (UsageEvent())
        UsageEvent()(QStringLiteral("TaskDlg"), QStringLiteral("Participants"));
}

QStringList TTaskDialog::ParticEdGetStrings(const QString &Typed)
{
    FCompletionIDs.clear();
    if (!FDatabase)
        return {};
    if (!FContactAddresses) {
        FContactAddresses = std::make_unique<CalendarView::TParticipantAddressBook>();
        QString converted;
        {
            TContactView view(FDatabase, false, false);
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
                    if (value.contains(u'@') && LooksLikeEmail(value) && !FContactAddresses->Mentions(value))
                        FContactAddresses->Add(CalendarView::ParticipantAddressEntry(name, value),
                                               contact.idItem());
                }
            }
        }
        TContactList collected(FDatabase, false, true, false);
        collected.LoadAll();
        for (int i = 0; i < collected.Count(); ++i) {
            TContact &contact = *collected.Get(i);
            for (int f = 0; f < contact.Fields().Count(); ++f) {
                const QString value = contact.ShownField(f, converted).trimmed();
                if (value.contains(u'@') && LooksLikeEmail(value))
                    FContactAddresses->Add(CalendarView::ParticipantAddressEntry(contact.Subject(), value),
                                           contact.idItem());
            }
        }
    }
    CalendarView::TParticipantCompletion list =
        CalendarView::ParticipantCompletions(*FContactAddresses, Typed);
    FCompletionIDs = std::move(list.IDs);
    return list.Entries;
}

void TTaskDialog::ParticLabClick()
{
    if (!FTask || !CalendarServices().ChooseRecipientsFromContacts)
        return;
    if (!CalendarView::MissingMailAccountWarned() && !participantsCanSend()) {
        CalendarView::MissingMailAccountWarned() = true;
        ShowAppMessageBox(LangText(particTxtNoAccount), LangText(particTxtWarning), MB_ICONWARNING);
    }
    TParticipantList &list = FTask->Participants();
    std::vector<std::pair<QString, QString>> people;
    for (int i = 0; i < list.Count(); ++i)
        people.emplace_back(list.Items(i)->Name(), list.Items(i)->Email());
    QString recipients = particRecipientText(people);
    if (!CalendarServices().ChooseRecipientsFromContacts(this, recipients))
        return;
    // Read as a header is read: a quoted name may hold commas and angle brackets.
    TIdEMailAddressList chosen;
    chosen.SetEMailAddresses(recipients);
    QStringList addresses;
    for (qsizetype i = 0; i < chosen.Count(); ++i)
        addresses << chosen[i]->Address.trimmed().toLower();
    // Left out in the picker: gone without a cancellation.
    for (int i = list.Count() - 1; i >= 0; --i)
        if (!addresses.contains(list.Items(i)->Email().toLower()))
            list.Delete(i);
    for (qsizetype i = chosen.Count() - 1; i >= 0; --i) {
        const QString text = chosen[i]->Text();
        if (LooksLikeEmailWithName(chosen[i]->Address))
            AddParticipant(nullptr, -1, text);
    }
    FModified = true;
    RebuildParticipantRows();
}

void TTaskDialog::ParticDelBtnClick(int Index)
{
    if (!FTask || Index < 0 || Index >= FTask->Participants().Count())
        return;
    TParticipantList &list = FTask->Participants();
    const TParticipant &participant = *list.Items(Index);
    if (CalendarView::ParticipantNeedsCancellation(FTask->IsStored(), participant.Status(),
                                                   participant.InviteSent()))
        FRemovedParticipants->AddNew()->Assign(participant, false);
    list.Delete(Index);
    FModified = true;
    RebuildParticipantRows();
}

void TTaskDialog::ParticStatusItemClick(int Index, int Status)
{
    if (!FTask || Index < 0 || Index >= FTask->Participants().Count())
        return;
    TParticipant &participant = *FTask->Participants().Items(Index);
    const CalendarView::TParticipantInviteFlags flags = CalendarView::InviteFlagsForStatus(Status);
    participant.SetInviteAsked(flags.InviteAsked);
    participant.SetInviteSent(flags.InviteSent);
    participant.SetStatus(TParticipantStatus(Status));
    if (size_t(Index) < FParticRows.size())
        FParticRows[size_t(Index)].StatusBtn->setText(particStatusText(Status));
}

void TTaskDialog::ParticReqMIClick(int Index, bool Optional)
{
    if (!FTask || Index < 0 || Index >= FTask->Participants().Count())
        return;
    TParticipant &participant = *FTask->Participants().Items(Index);
    if (participant.Optional() != Optional)
        participant.SetOptional(Optional);
    if (size_t(Index) < FParticRows.size()) {
        QToolButton *button = FParticRows[size_t(Index)].AttendBtn;
        // A filled mark for required attendance, an open one for optional.
        button->setText(Optional ? QStringLiteral("\u25CB") : QStringLiteral("\u25CF"));
        button->setToolTip(LangText(Optional ? particTxtOptional : particTxtRequired));
    }
}

bool TTaskDialog::participantsCanSend() const
{
    if (MeetingNoticeHooks().CanSendMail)
        return MeetingNoticeHooks().CanSendMail();
    return FDatabase && HasMailAccount(FDatabase, true);
}

bool TTaskDialog::participantsOnline()
{
    if (MainWindowServices().CheckOnline)
        return MainWindowServices().CheckOnline(this);
    return !(MeetingNoticeHooks().WorkOffline && MeetingNoticeHooks().WorkOffline());
}

void TTaskDialog::participantsLinkContacts()
{
    TParticipantList &list = FTask->Participants();
    if (list.Count() == 0)
        return;
    TContactList contacts(FDatabase, false, false, false);
    contacts.LoadAll();
    // A stored event's links are read first: storing the list rewrites all of its rows.
    if (FTask->IsStored() && !FTask->HasNonTextLinks())
        FTask->NonTextLinks().Load();
    for (int i = 0; i < list.Count(); ++i) {
        const QString address = list.Items(i)->Email().trimmed();
        if (address.isEmpty())
            continue;
        const int found = contacts.FindText(address);
        if (found < 0)
            continue;
        // The whole id at the link's end: contact 5 is not linked by a link to contact 55.
        const QString link = QStringLiteral("/contacts/") + QString::number(contacts.Get(found)->idItem());
        TLinkList &links = FTask->NonTextLinks();
        bool linked = false;
        for (int k = 0; k < links.Count() && !linked; ++k)
            linked = links.Get(k)->Link().endsWith(link);
        if (!linked)
            links.AddNew()->SetLink(link);
    }
}

void TTaskDialog::participantsSendReplies()
{
    const std::vector<CalendarView::TOwnParticipant> replies = std::exchange(FParticReplies, {});
    for (const CalendarView::TOwnParticipant &reply : replies)
        SendMeetingResponse(FTask->idItem(), reply.Address, TPartStat(reply.Status), !FEditSeries);
}

void TTaskDialog::participantsDeleteDeclined()
{
    // Answered first: the answer is written from the stored event.
    if (participantsOnline())
        participantsSendReplies();
    FParticReplies.clear();
    FTask->Participants().Clear();
    if (FTask->IsStored()) {
        FTask->SetStatusReadOnly(false);
        DeleteTaskOrSeries(FTask, FEditSeries && FTask->Repeating() == 1, true, false);
    }
    // Closed once OK has returned; nothing is left to store, so nothing is asked.
    QTimer::singleShot(0, this, [this] {
        FModalResult = mrOK;
        close();
    });
}

bool TTaskDialog::invitationStep()
{
    if (!FTask)
        return true;
    TParticipantList &list = FTask->Participants();
    // An OK whose store did not happen left its flags behind: this OK starts from the flags the
    // user saw, so nobody counts as invited by an invitation that never went.
    if (FParticStepPending)
        for (const TParticFlags &flags : FParticFlagsBefore)
            if (TParticipant *participant = list.FindByAddress(flags.Address)) {
                participant->SetInviteAsked(flags.Asked);
                participant->SetInviteSent(flags.Sent);
            }
    FParticFlagsBefore.clear();
    for (int i = 0; i < list.Count(); ++i)
        FParticFlagsBefore.push_back(
            {list.Items(i)->Email(), list.Items(i)->InviteAsked(), list.Items(i)->InviteSent()});
    FParticStepPending = true;
    FParticSend = false;
    FParticRecipients.clear();
    FParticReplies.clear();

    participantsLinkContacts();
    const bool editorModified = FModified || TitleEd->Modified() || TextMem->Modified();
    if (FTask->IsStored() && editorModified)
        for (int i = 0; i < list.Count(); ++i) {
            TParticipant &participant = *list.Items(i);
            if (CalendarView::ParticipantOfferedAgain(participant.Status(), participant.InviteSent())) {
                participant.SetInviteAsked(false);
                participant.SetInviteSent(false);
            }
        }
    if (!participantsCanSend())
        return true;
    // A meeting needs its organizer; an event nobody is invited to stays without one, so it is
    // never sent as a meeting.
    if (FTask->OrganizerEMail().isEmpty() && list.Count() > 0)
        if (const std::unique_ptr<TIdEMailAddressItem> own = DefaultOrganizerAddress(*FDatabase)) {
            FTask->SetOrganizerName(own->Name);
            FTask->SetOrganizerEMail(own->Address);
        }

    const bool foreign =
        !FTask->OrganizerEMail().isEmpty() &&
        (MeetingNoticeHooks().IsForeignOrganizer ? MeetingNoticeHooks().IsForeignOrganizer(*FTask)
                                                 : IsForeignOrganizer(*FTask));
    if (foreign) {
        std::vector<CalendarView::TOwnParticipant> loaded, current;
        for (const QString &entry : FOwnReplies) {
            const qsizetype equals = entry.lastIndexOf(u'=');
            loaded.push_back({entry.left(equals), entry.mid(equals + 1).toInt()});
        }
        for (int i = 0; i < list.Count(); ++i)
            current.push_back({list.Items(i)->Email(), int(list.Items(i)->Status())});
        const CalendarView::TOwnReplies replies =
            CalendarView::OwnRepliesToSend(loaded, current, FReplySilently);
        if (!replies.Replies.empty()) {
            int answer = IDYES;
            if (!FReplySilently) {
                QString question = LangTextPart(particTxtMeeting, particPartReply);
                if (question.isEmpty())
                    question = LangTextPart(particTxtMeeting, particPartReplyStandIn);
                answer = ShowWindowMessageBox(this, question.arg(FTask->Title()),
                                              LangTextPart(particTxtMeeting, particPartCaption),
                                              MB_YESNOCANCEL | MB_ICONQUESTION);
            }
            if (answer == IDCANCEL)
                return false;
            if (answer == IDYES)
                FParticReplies = replies.Replies;
        }
        if (replies.DeleteEvent) {
            FParticStepPending = false;
            participantsDeleteDeclined();
            return false;
        }
        return true;
    }

    bool ask = FRemovedParticipants->Count() > 0;
    for (int i = 0; i < list.Count() && !ask; ++i)
        ask = !list.Items(i)->InviteAsked();
    if (!ask)
        return true;
    const bool offline = MeetingNoticeHooks().WorkOffline && MeetingNoticeHooks().WorkOffline();
    bool yes = false;
    switch (CalendarView::InviteQuestionAnswer(Settings::Tasks.DontAskForPartItems, offline)) {
    case CalendarView::iqYes:
        yes = true;
        break;
    case CalendarView::iqNo:
        break;
    case CalendarView::iqAsk: {
        const QString question =
            LangTextPart(particTxtMeeting,
                         CalendarView::InviteQuestionPart(FTask->IsStored(), editorModified))
                .arg(FTask->Title());
        bool show = true;
        yes = ShowMessageDialogCheck(question, show, true, 0);
        if (!show)
            Settings::Tasks.DontAskForPartItems = yes ? 1 : -1;
        break;
    }
    }
    FParticSend = yes;
    if (yes) {
        std::vector<std::pair<QString, QString>> people;
        for (int i = 0; i < list.Count(); ++i) {
            TParticipant &participant = *list.Items(i);
            if (participant.InviteAsked() || participant.InviteSent())
                continue;
            people.emplace_back(participant.Name(), participant.Email());
            participant.SetInviteSent(true);
        }
        FParticRecipients = particRecipientText(people);
    }
    for (int i = 0; i < list.Count(); ++i)
        list.Items(i)->SetInviteAsked(true);
    return true;
}

void TTaskDialog::sendingStep()
{
    FParticStepPending = false;
    if (!FTask)
        return;
    if (FParticReplies.empty() && !FParticSend)
        return;
    if (!participantsOnline()) {
        FParticReplies.clear();
        return;
    }
    participantsSendReplies();
    if (!FParticSend)
        return;
    FParticSend = false;
    const QString id = QString::number(FTask->idItem());
    const auto mail = [&](const QString &Recipients, const TParticipantList *Cancelled) {
        if (MeetingNoticeHooks().MailCalendarItems) {
            MeetingNoticeHooks().MailCalendarItems(id, Recipients, Cancelled != nullptr, Cancelled,
                                                   !FEditSeries, false);
            return;
        }
        QStringList cancelled;
        for (int i = 0; Cancelled && i < Cancelled->Count(); ++i)
            cancelled << Cancelled->Items(i)->Email();
        MailCalendarItems(id, Recipients, true, Cancelled ? &cancelled : nullptr, !FEditSeries);
    };
    if (FRemovedParticipants->Count() > 0) {
        std::vector<std::pair<QString, QString>> people;
        for (int i = 0; i < FRemovedParticipants->Count(); ++i)
            people.emplace_back(FRemovedParticipants->Items(i)->Name(),
                                FRemovedParticipants->Items(i)->Email());
        mail(particRecipientText(people), FRemovedParticipants.get());
        // Told once: a later OK of this window does not cancel again.
        FRemovedParticipants->Clear();
    }
    if (!FParticRecipients.isEmpty())
        mail(std::exchange(FParticRecipients, QString()), nullptr);
}
