#include "modules/mail/mail_form.h"

#include "app/core/datetime.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_info_list.h"
#include "items/views/view.h"
#include "mail/engine/new_mail.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/message_list_model.h"
#include "modules/mail/message_preview_pane.h"
#include "ui/common/search_edit.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTextBrowser>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A fill lets the event loop in no more often than every this many rows.
constexpr int FillBatch = 50;

// The sums of the check below, kept in range of the engine's 64-bit sum.
constexpr qint64 CheckSumModulus = 2147483647;
// 2000-01-01 as a day number, and the engine's time units (1/10,000 s) per day.
constexpr double CheckTimeEpoch = 36526;
constexpr double TimeUnitsPerDay = 864000000.0;
// More changed rows than this are not looked up by id: every id is read instead.
constexpr int ChangedRowsLookup = 200;

// A change time as the engine's datediff in milliseconds from 2000-01-01 gives it: the stored
// units cut to whole milliseconds. -1 before 2000.
qint64 checkMilliseconds(TDateTime Value)
{
    const qint64 units = std::llround((Value - CheckTimeEpoch) * TimeUnitsPerDay);
    return units < 0 ? -1 : units / 10;
}

} // namespace

bool TMailForm::readChangedRows(const QString &InfoSQL, TQRVLItemInfoList &Info, TListRowSums &Sums)
{
    const TMessageList &messages = FMessageView->Messages();
    TDateTime newest = 0;
    for (int i = 0; i < messages.Count(); ++i)
        newest = std::max(newest, messages.Get(i)->LastChanged());
    if (newest <= 0)
        return false;
    // One pass over the folder's rows: their count and sums, and the ids of the changed ones.
    TSQL *sql = FDB->PrepareReadSQL(
        QStringLiteral("select count(idMessage),sum(mod(idMessage,%1)),sum(mod(datediff(millisecond from "
                       "timestamp '2000-01-01 00:00' to LastChanged),%1)),list(iif(LastChanged>=:P0,"
                       "idMessage,null)) from (")
            .arg(CheckSumModulus) +
        InfoSQL + QStringLiteral(") R"));
    sql->Params()[0].SetAsDateTime(newest);
    sql->ExecQuery();
    if (sql->Eof()) {
        sql->Close();
        return false;
    }
    Sums.Count = sql->Fields(0).AsInt64();
    Sums.Ids = sql->Fields(1).AsInt64();
    Sums.Times = sql->Fields(2).AsInt64();
    const QString changed = QString::fromLatin1(sql->Fields(3).AsRawByteString());
    sql->Close();
    QStringList ids;
    for (const QString &id : changed.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        id.trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        ids << id.trimmed();
    }
    // Many changed rows: reading every id costs no more than looking these up.
    if (ids.size() > ChangedRowsLookup)
        return false;
    if (!ids.isEmpty())
        Info.Load(FDB, QStringLiteral(
                           "select idMessage,LastChanged,idParent from MessageView where idMessage in (") +
                           ids.join(u',') + u')');
    return true;
}

bool TMailForm::listHasRows(const TListRowSums &Sums) const
{
    const TMessageList &messages = FMessageView->Messages();
    TListRowSums own;
    for (int i = 0; i < messages.Count(); ++i) {
        TMessage *message = messages.Get(i);
        if (message->idItem() <= 0)
            return false;
        ++own.Count;
        own.Ids += message->idItem() % CheckSumModulus;
        // A missing change time reads as 0 and is left out on both sides.
        if (message->LastChanged() == 0)
            continue;
        const qint64 milliseconds = checkMilliseconds(message->LastChanged());
        if (milliseconds < 0)
            return false;
        own.Times += milliseconds % CheckSumModulus;
    }
    return own.Count == Sums.Count && own.Ids == Sums.Ids && own.Times == Sums.Times;
}

void TMailForm::ShowMessagesTimerTimer()
{
    if (!isVisible())
        return;
    if (Loading()) {
        // The running fill gives up at its next break; this timer tries again then.
        FReloadPending = true;
        ShowMessagesTimer.start();
        return;
    }
    LoadMessages(true, QString(), true, false);
}

void TMailForm::LoadMessages(bool FromDatabase, const QString &SelectIds, bool ReloadColumns, bool Rethread)
{
    ShowMessagesTimer.stop();
    if (Loading()) {
        FReloadPending = true;
        return;
    }
    setLoading(true);
    prepareListFilters();
    m_listIncomplete = false;
    m_fillSelect = SelectIds.isEmpty() ? GetSelection(false) : SelectIds;
    if (FromDatabase) {
        MessagesVT->selectionModel()->clearCurrentIndex();
        SubjectPan->clear();
        TextMem->clear();
    }
    if (ReloadColumns || MessageModel->columnCount() == 0)
        LoadColumns();
    ApplyListLayout();
    MessageModel->clear();
    FillMessageList(FromDatabase, Rethread);
}

bool TMailForm::messagePasses(TMessage *Message)
{
    return MessagePassesFilters(Message, FindCB->text(), 0);
}

void TMailForm::FillMessageList(bool FromDatabase, bool Rethread)
{
    FReloadPending = false;
    if (FromDatabase || Rethread)
        m_listOrderKept = false;
    TMessageList &messages = FMessageView->Messages();
    const bool threads = FMessageView->ViewMode() != 0;
    if (FromDatabase) {
        TTreeNode *node = focusedFolderNode();
        if (TMailFolder *folder = CurrentFolder()) {
            messages.LoadFromFolder(qint32(folder->idItem()), threads);
            FRefreshQueue.Remove(folder->idItem());
        } else if (TMailAccount *account = node ? AccountOfRow(node) : nullptr) {
            messages.LoadFromAccount(account->idAccount(), threads);
        } else {
            messages.Clear();
        }
    }
    // The thread run goes on in slices of its own and comes back to the fill.
    if (!startThreadRun(FromDatabase || Rethread))
        fillFromList();
}

void TMailForm::fillFromList()
{
    TMessageList &messages = FMessageView->Messages();
    if (FCategoriesChanged) {
        messages.LoadCategories();
        FCategoriesChanged = false;
    }
    // A find keystroke filters the order the last fill sorted, unless the list changed since.
    if (!std::exchange(m_findRefilter, false) || !m_listOrderKept)
        FMessageView->Sort();
    m_listOrderKept = true;
    m_fillQueue.clear();
    m_fillQueue.reserve(size_t(messages.Count()));
    for (int i = 0; i < messages.Count(); ++i)
        m_fillQueue.push_back(messages.Get(i));
    m_fillPos = 0;
    m_fillRunning = true;
    startSearchIndicator();
    fillSlice();
}

void TMailForm::fillSlice()
{
    if (FReloadPending) {
        finishLoad(true);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const bool templates = CurrentFolderType() == mftTemplates;
    std::vector<TMessage *> batch;
    MessagesVT->setUpdatesEnabled(false);
    while (m_fillPos < m_fillQueue.size()) {
        TMessage *message = m_fillQueue[m_fillPos++];
        if (messagePasses(message)) {
            if (templates && message->Status() != msDraft) {
                message->SetStatus(msDraft);
                message->Store(false);
            }
            message->SetTag(1);
            batch.push_back(message);
        } else {
            message->SetTag(0);
        }
        if (m_fillPos % FillBatch == 0 && clock.elapsed() >= FillSliceMs) {
            MessageModel->append(batch);
            MessagesVT->setUpdatesEnabled(true);
            UpdateStatusText();
            // The rest follows once the event loop has run: a hide or another folder can stop it.
            m_fillTimer.start();
            return;
        }
    }
    MessageModel->append(batch);
    MessagesVT->setUpdatesEnabled(true);
    finishLoad(false);
}

void TMailForm::finishLoad(bool aborted)
{
    m_fillRunning = false;
    m_fillQueue.clear();
    m_fillPos = 0;
    stopSearchIndicator();
    if (aborted) {
        m_listIncomplete = true;
        setLoading(false);
        emit listLoaded();
        // What broke the fill off (a command, a new grouping, another folder) asked for a load of
        // its own, which was refused while this one ran: it comes now, else the command did nothing.
        if (isVisible())
            ShowMessagesTimer.start();
        return;
    }
    // The fill lists the rows flat while it runs; sections and conversations need every row, so
    // they come last.
    const bool threads = prepareThreads();
    if (ListGrouping() != MailView::GroupNone)
        fillSections();
    else if (threads)
        MessageModel->setThreaded(MessageModel->messages());
    showThreads();
    if (!MessagesVT->currentIndex().isValid()) {
        selectMessages(m_fillSelect);
        focusFirstShownMessage();
    }
    if (MessagesVT->currentIndex().isValid())
        MessagesVT->scrollTo(MessagesVT->currentIndex());
    setLoading(false);
    UpdateStatusText();
    MessagesVTFocusChanged();
    emit listLoaded();
}

void TMailForm::focusFirstShownMessage()
{
    if (MessagesVT->currentIndex().isValid() || MessageModel->count() == 0)
        return;
    int row = 0;
    if (FMessageView->SelectedID() != 0)
        if (auto *selected =
                static_cast<TMessage *>(FMessageView->Messages().FindItem(FMessageView->SelectedID())))
            row = qMax(0, MessageModel->rowOf(selected));
    // The focus would open a closed section: it goes to the first message shown instead.
    if (MessageModel->nextVisiblePosition(row - 1, 1) != row)
        row = MessageModel->nextVisiblePosition(-1, 1);
    if (row >= 0)
        MessagesVT->selectionModel()->setCurrentIndex(MessageModel->indexOf(MessageModel->messageAt(row)),
                                                      QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
}

void TMailForm::selectMessages(const QString &Ids)
{
    bool first = true;
    for (const QString &id : Ids.split(u',', Qt::SkipEmptyParts)) {
        auto *message = static_cast<TMessage *>(FMessageView->Messages().FindItem(id.toLongLong()));
        const QModelIndex index = MessageModel->indexOf(message);
        if (!index.isValid())
            continue;
        if (first)
            MessagesVT->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                     QItemSelectionModel::Rows);
        else
            MessagesVT->selectionModel()->select(index,
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        first = false;
    }
}

std::vector<qint64> TMailForm::selectedIds() const
{
    std::vector<qint64> ids;
    const QModelIndex current = MessagesVT->currentIndex();
    TMessage *focused = MessageModel->messageAt(current);
    if (focused && MessagesVT->selectionModel()->isRowSelected(current.row(), current.parent()))
        ids.push_back(focused->idItem());
    for (const QModelIndex &index : MessagesVT->selectionModel()->selectedRows())
        if (TMessage *message = MessageModel->messageAt(index); message && message != focused)
            ids.push_back(message->idItem());
    return ids;
}

int TMailForm::MessageNodeCount() const
{
    return MessageModel->count();
}

QString TMailForm::MessageCellText(TMessage *Message, qint32 idField)
{
    if (!Message)
        return QString();
    // A message that waits for its send time says when it goes.
    if (idField == 710)
        if (TMailAccount *account = FFolderView->Accounts().FindAccount(Message->idAccount());
            account && Message->idFolder() == account->GetSpecialFolders(mftOutbox)) {
            const QString scheduled = MailView::ScheduledSendText(
                Message->Sent(), qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
            if (!scheduled.isEmpty())
                return scheduled;
        }
    return FMessageView->GetFieldText(Message, idField, false);
}

int TMailForm::MessageCellIcon(TMessage *Message, qint32 idField)
{
    if (!Message)
        return MailView::giNone;
    MailView::TGridIconInput row = MailView::GridIconInputOf(*Message, idField);
    row.NewMail = NewMail().HasMessage(Message->idItem());
    if (TMailAccount *account = FFolderView->Accounts().FindAccount(Message->idAccount())) {
        row.InDrafts = Message->idFolder() == account->GetSpecialFolders(mftDrafts);
        row.InSentItems = Message->idFolder() == account->GetSpecialFolders(mftSentItems);
    }
    return MailView::GridIconOf(idField, row);
}

void TMailForm::MessagesVTFocusChanged()
{
    if (Loading())
        return;
    ShowFocusedMessage();
    UpdateStatusText();
}

void TMailForm::ShowFocusedMessage()
{
    // After a find keystroke the message it keeps in focus is on show already.
    PreviewPane->ShowFocusedMessage(!m_findFill);
}

// ---- incremental refresh

void TMailForm::QueueFolderRefresh(qint64 idFolder)
{
    FRefreshQueue.Add(idFolder);
    if (!UpdateFolderTimer.isActive())
        UpdateFolderTimer.start();
}

void TMailForm::UpdateFolderTimerTimer()
{
    if (Loading() || !isVisible() || !FDB || FDB->InTransaction(1))
        return;
    UpdateFolderTimer.stop();
    if (FRefreshQueue.IsEmpty())
        return;
    qint64 id = FRefreshQueue.TakeFirst();
    TMailFolder *current = CurrentFolder();
    if (id == 0 && current)
        id = current->idItem();
    const bool forList = current ? current->idItem() == id : id == 0;
    if (forList)
        refreshListFromInfo(id);
    UpdateUnreadCounts(id);
    if (!FRefreshQueue.IsEmpty())
        UpdateFolderTimer.start();
}

void TMailForm::refreshListFromInfo(qint64 idFolder)
{
    m_listOrderKept = false;
    const QString sql = listInfoSQL(idFolder);
    if (sql.isEmpty())
        return;
    TMessageList &messages = FMessageView->Messages();
    MessagesVT->setUpdatesEnabled(false);
    bool removed = false;
    bool grown = false;
    std::vector<TMessage *> added;
    // Full: Info holds every row the list should hold, and what is not in it leaves the list.
    const auto apply = [&](TQRVLItemInfoList &Info, bool Full) {
        for (int i = messages.Count() - 1; Full && i >= 0; --i) {
            TMessage *message = messages.Get(i);
            if (Info.IndexOfItem(message->idItem()) >= 0)
                continue;
            MessageModel->removeRowOf(message);
            std::erase(added, message);
            messages.Delete(i);
            removed = true;
        }
        for (int i = 0; i < Info.Count(); ++i) {
            const TQRVLItemInfo &entry = *Info.Get(i);
            auto *message = static_cast<TMessage *>(messages.FindItem(entry.idItem));
            if (!message) {
                messages.Load(QString::number(entry.idItem));
                message = static_cast<TMessage *>(messages.FindItem(entry.idItem));
                if (message && messagePasses(message))
                    added.push_back(message);
                grown = true;
                continue;
            }
            if (entry.LastChanged <= message->LastChanged())
                continue;
            const int row = MessageModel->rowOf(message);
            const bool focused = row >= 0 && message == FocusedMessage();
            const int index = messages.IndexOfItem(message);
            const bool wasAdded = std::erase(added, message) > 0;
            messages.Delete(index);
            messages.Load(QString::number(entry.idItem));
            message = static_cast<TMessage *>(messages.FindItem(entry.idItem));
            if (wasAdded && message && messagePasses(message))
                added.push_back(message);
            if (row < 0)
                continue;
            if (message && messagePasses(message)) {
                MessageModel->replace(row, message);
                if (focused)
                    ShowFocusedMessage();
            } else {
                MessageModel->removeRowAt(row);
            }
        }
    };
    TQRVLItemInfoList info;
    TListRowSums sums;
    if (messages.Count() > 0 && readChangedRows(sql, info, sums)) {
        apply(info, false);
        // Rows that left, or changed or came in without a change time as new as the newest the
        // list knows (a writer whose transaction ran long, a clock behind), show in the count and
        // the sums of ids and change times of all rows: only then is every id read.
        if (!listHasRows(sums)) {
            TQRVLItemInfoList all;
            all.Load(FDB, sql);
            apply(all, true);
        }
    } else {
        info.Load(FDB, sql);
        apply(info, true);
    }
    // New rows of a grouped list need their sections, and a conversation that gained or lost a
    // message its threads: the list is listed again.
    const bool threads = FMessageView->ViewMode() != 0;
    const bool rebuild = (grown && MessageModel->grouped()) || ((grown || removed) && threads);
    if (grown && !rebuild) {
        MessageModel->append(added);
        FMessageView->Sort();
        std::vector<TMessage *> order;
        for (int i = 0; i < messages.Count(); ++i)
            if (MessageModel->rowOf(messages.Get(i)) >= 0)
                order.push_back(messages.Get(i));
        MessageModel->reorder(order);
    }
    MessagesVT->setUpdatesEnabled(true);
    // The first mail into an empty list is shown at once, as a load shows its first message.
    if (grown && !rebuild)
        focusFirstShownMessage();
    UpdateStatusText();
    if (rebuild)
        LoadMessages(false, QString(), false, threads);
}

void TMailForm::WMMailMessageChanged(qint64 idMessage)
{
    m_listOrderKept = false;
    TMessageList &messages = FMessageView->Messages();
    auto *message = static_cast<TMessage *>(messages.FindItem(idMessage));
    const int row = MessageModel->rowOf(message);
    if (!message || row < 0)
        return;
    const bool focused = message == FocusedMessage();
    messages.Delete(messages.IndexOfItem(message));
    messages.Load(QString::number(idMessage));
    auto *reloaded = static_cast<TMessage *>(messages.FindItem(idMessage));
    if (!reloaded) {
        MessageModel->removeRowAt(row);
        return;
    }
    MessageModel->replace(row, reloaded);
    if (focused)
        ShowFocusedMessage();
}
