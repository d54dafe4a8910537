// Conversation threads in the mail window's list: the Threads command and the thread mode a
// folder takes, the thread run between the list's load and its fill (in slices, so a folder
// change stops it), replies placed under the messages they answer, and the conversations the
// user closed, remembered while the program runs.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/tree_view.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/core/thread_parents.h"
#include "modules/mail/message_list_model.h"

#include <QAction>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>

namespace {

constexpr int txtThreads = 6084;
// The run lets the event loop in no more often than every this many messages with a reply header.
constexpr int ThreadRunBatch = 50;
// How far a reply stands in from the message it answers.
constexpr int ThreadIndent = 14;

TMessage *threadParentOf(TMessage *Message)
{
    return static_cast<TMessage *>(Message->Parent());
}

// Sees the list's keys before the list does (and before the window's own filter).
class TThreadKeysFilter : public QObject
{
public:
    TThreadKeysFilter(QObject *Parent, std::function<bool(const QKeyEvent &)> Key)
        : QObject(Parent), m_key(std::move(Key))
    {
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::KeyPress && m_key(*static_cast<QKeyEvent *>(Event)))
            return true;
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<bool(const QKeyEvent &)> m_key;
};

} // namespace

QSet<qint64> &TMailForm::CollapsedThreads()
{
    static QSet<qint64> ids;
    return ids;
}

void TMailForm::createThreadControls()
{
    m_threadsAction = new QAction(this);
    m_threadsAction->setObjectName(QStringLiteral("Threads"));
    m_threadsAction->setCheckable(true);
    connect(m_threadsAction, &QAction::triggered, this, &TMailForm::ThreadsBtnClick);
    // The command joins the window's View menu, which the main window merges into its own.
    if (QMenu *view = ViewMenu()) {
        m_threadsAction->setProperty("groupIndex", view->menuAction()->property("groupIndex"));
        view->addAction(m_threadsAction);
    }
    m_threadTimer.setSingleShot(true);
    m_threadTimer.setInterval(0);
    connect(&m_threadTimer, &QTimer::timeout, this, &TMailForm::threadSlice);
    connect(MessagesVT, &QTreeView::expanded, this,
            [this](const QModelIndex &i) { threadExpanded(i, true); });
    connect(MessagesVT, &QTreeView::collapsed, this,
            [this](const QModelIndex &i) { threadExpanded(i, false); });
    MessagesVT->installEventFilter(new TThreadKeysFilter(this, [this](const QKeyEvent &Key) {
        return Key.modifiers() == Qt::NoModifier && Key.key() == Qt::Key_Left && threadLeftKey();
    }));
    ThreadsUpdate();
}

bool TMailForm::threadLeftKey()
{
    const QModelIndex current = MessagesVT->currentIndex();
    const QModelIndex row = current.siblingAtColumn(0);
    // An open conversation closes, as the list does it.
    if (!MessageModel->messageAt(row) || (MessageModel->rowCount(row) > 0 && MessagesVT->isExpanded(row)))
        return false;
    // A reply goes to the message it answers; the keyboard never lands on a section row.
    const QModelIndex above = row.parent();
    if (MessageModel->messageAt(above))
        MessagesVT->selectionModel()->setCurrentIndex(above.siblingAtColumn(current.column()),
                                                      QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    return above.isValid();
}

bool TMailForm::ThreadsShown()
{
    // Special folders other than the Inbox list flat whatever the mode says.
    return FMessageView->ViewMode() != 0 && CurrentFolderType() < 1;
}

void TMailForm::ThreadsBtnClick()
{
    // Off, newest replies first, oldest replies first, off again.
    const int mode = FMessageView->ViewMode();
    FMessageView->SetViewMode(mode == 0 ? 1 : mode == 1 ? -1 : 0);
    ThreadsUpdate();
    LoadMessages(true, QString(), false, true);
}

void TMailForm::ThreadsUpdate()
{
    if (!m_threadsAction)
        return;
    const int mode = FMessageView->ViewMode();
    m_threadsAction->setVisible(CurrentFolderType() <= 0);
    m_threadsAction->setChecked(mode != 0);
    m_threadsAction->setText(LangText(txtThreads) + (mode == 1    ? QStringLiteral(" \u2191")
                                                     : mode == -1 ? QStringLiteral(" \u2193")
                                                                  : QString()));
}

void TMailForm::FolderThreadMode(TTreeNode *Left)
{
    // The mode of an Inbox or an ordinary folder left becomes the default of the next one.
    if (TMailFolder *folder = FolderOfRow(Left); folder && folder->HighFolderType() <= 0)
        Settings::Mail.Threads = FMessageView->ViewMode();
    FMessageView->SetViewMode(CurrentFolderType() > 0 ? 0 : Settings::Mail.Threads);
    ThreadsUpdate();
}

bool TMailForm::startThreadRun(bool Rethread)
{
    TMessageList &messages = FMessageView->Messages();
    if (FMessageView->ViewMode() == 0) {
        messages.ReverseThreads = false;
        return false;
    }
    if (!Rethread)
        return false;
    if (!MailView::MarkUnthreadedMessages(messages)) {
        messages.ReverseThreads = FMessageView->ViewMode() > 0;
        return false;
    }
    m_threadRun = std::make_shared<MailView::TThreadParentsRun>(messages);
    m_fillRunning = true;
    threadSlice();
    return true;
}

void TMailForm::threadSlice()
{
    if (!m_threadRun)
        return;
    // Another folder or a new find text came while the event loop ran: that load starts afresh.
    if (FReloadPending) {
        m_threadRun.reset();
        finishLoad(true);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    int asked = 0;
    const bool done =
        m_threadRun->Resume([&] { return ++asked % ThreadRunBatch == 0 && clock.elapsed() >= FillSliceMs; });
    if (!done) {
        m_threadTimer.start();
        return;
    }
    m_threadRun.reset();
    TMessageList &messages = FMessageView->Messages();
    // The next load of this list brings the replies that live in other folders along.
    if (TMailFolder *folder = CurrentFolder())
        messages.StoreConversations(qint32(folder->idItem()));
    else if (AllInboxesFocused())
        messages.StoreConversations(AllInboxesAccountID);
    messages.ReverseThreads = FMessageView->ViewMode() > 0;
    fillFromList();
}

bool TMailForm::prepareThreads()
{
    const bool threads = ThreadsShown();
    MessageModel->ThreadParent = threads ? threadParentOf : std::function<TMessage *(TMessage *)>();
    // A reply in another date section than its parent starts a row there; other sections take
    // the whole conversation where its parent stands.
    MessageModel->RepliesJoinParentSection = ListGrouping() != MailView::GroupByDate;
    return threads;
}

void TMailForm::showThreads()
{
    const bool threads = MessageModel->ThreadParent != nullptr;
    ThreadsUpdate();
    MessagesVT->setRootIsDecorated(threads && !MessageModel->grouped());
    int subject = -1;
    for (int column = 0; threads && column < MessageModel->columnCount(); ++column)
        if (MessageModel->fieldOf(column) == MailView::mfSubject)
            subject = column;
    // The conversation's steps stand in the subject column, where the reader follows it.
    MessagesVT->setTreePosition(subject);
    if (!threads)
        return;
    MessagesVT->setIndentation(ThreadIndent);
    const std::vector<int> parents = MessageModel->threadParents();
    // The model was just reset, so the list lays its rows out once, later: opening a row now only
    // notes it (opening the whole tree at once would shift the laid out rows for every parent).
    for (int position : parents) {
        TMessage *message = MessageModel->messageAt(position);
        if (CollapsedThreads().contains(message->idItem()))
            MessageModel->setThreadCollapsed(position, true);
        else
            MessagesVT->expand(MessageModel->indexOf(message));
    }
}

void TMailForm::threadExpanded(const QModelIndex &Index, bool Expanded)
{
    TMessage *message = MessageModel->messageAt(Index);
    if (!message)
        return;
    MessageModel->setThreadCollapsed(MessageModel->rowOf(message), !Expanded);
    // The fill's own closing restores what is remembered; it changes nothing.
    if (Loading())
        return;
    if (Expanded)
        CollapsedThreads().remove(message->idItem());
    else
        CollapsedThreads().insert(message->idItem());
}

QString TMailForm::listInfoSQL(qint64 idFolder)
{
    // In thread mode the list also holds the replies linked into the folder's conversations.
    const bool threads = FMessageView->ViewMode() != 0;
    if (idFolder != 0)
        return threads ? QStringLiteral(
                             "select idMessage,LastChanged,idParent from MessageView where idFolder=%1 "
                             "union select idMessage,LastChanged,M.idParent from IndexView I left join "
                             "MessageView M on idItem=idMessage where I.idParent=%1")
                             .arg(idFolder)
                       : QStringLiteral(
                             "select idMessage,LastChanged,idParent from MessageView where idFolder=%1")
                             .arg(idFolder);
    const QString select = QStringLiteral("select idMessage,LastChanged,idParent from MessageView where ");
    if (AllInboxesFocused())
        return select + (threads
                             ? QStringLiteral("idFolder=any(select InboxFolder from MailAccountView) or "
                                              "idMessage>0 and idMessage=any(select idItem from IndexView "
                                              "where idParent=2)")
                             : QStringLiteral("idFolder=any(select InboxFolder from MailAccountView)"));
    if (TMailAccount *account = CurrentAccount())
        return select + QStringLiteral("idAccount=%1").arg(account->idAccount());
    return QString();
}
