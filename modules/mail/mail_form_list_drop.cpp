// The pointer over the message list: hints over rows and card icons, ".eml" files dropped onto the
// list (imported into the folder shown) and the scrolling while a drag rests near an edge.

#include "modules/mail/mail_form.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/window_utils.h"
#include "db/db_connection.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_list_model.h"
#include "ui/common/popup_hints.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int txtMarkRead = 6022;
constexpr int txtMarkUnread = 6023;
constexpr int txtClearFlag = 6175;
constexpr int txtSetFlag = 6113;
constexpr int txtFollowUp = 4700;
constexpr int txtFollowUpComplete = 4715;
constexpr int txtDeleteIcon = 34;
// A row's hint shows the start of the message, not all of it.
constexpr int MaxHintLength = 1000;
// No follow-up flag (-2), and the completion of a finished one.
constexpr int NoFollowUp = -2;
constexpr int FollowUpDone = 100;

// Watches the list's viewport for the pointer: hints, drops and the edge scrolling of a drag.
class TMailListPointerFilter : public QObject
{
public:
    TMailListPointerFilter(TMailForm &Form) : QObject(&Form), m_form(Form)
    {
        m_scroll.setInterval(25);
        connect(&m_scroll, &QTimer::timeout, this, [this] { scrollStep(); });
    }

    bool eventFilter(QObject *, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            const QString text = m_form.MessagesVTHintAt(mouse->position().toPoint());
            if (text.isEmpty())
                HidePopupHint();
            else
                ShowPopupHint(mouse->globalPosition().toPoint() + QPoint(8, 16), text);
            break;
        }
        case QEvent::Leave:
            HidePopupHint();
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(Event);
            if (TMailForm::DroppedEmlFiles(drag->mimeData()).isEmpty() || !MailModuleHooks().ImportEmlFiles) {
                drag->setDropAction(Qt::IgnoreAction);
                drag->ignore();
                m_scroll.stop();
            } else {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
                followEdge(drag->position().toPoint());
            }
            return true;
        }
        case QEvent::DragLeave:
            m_scroll.stop();
            return true;
        case QEvent::Drop: {
            m_scroll.stop();
            auto *drop = static_cast<QDropEvent *>(Event);
            const QStringList files = TMailForm::DroppedEmlFiles(drop->mimeData());
            if (files.isEmpty() || !MailModuleHooks().ImportEmlFiles) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            m_form.MessagesVTDragDrop(files);
            return true;
        }
        default:
            break;
        }
        return false;
    }

private:
    // Near the top or bottom edge the list scrolls towards it while the drag rests there.
    void followEdge(const QPoint &Pos)
    {
        QWidget *viewport = m_form.MessagesVT->viewport();
        const int row =
            std::max(m_form.MessagesVT->sizeHintForRow(0), m_form.MessagesVT->fontMetrics().height());
        const int band = std::min(row, viewport->height() / 3);
        m_pos = Pos;
        m_direction = Pos.y() >= viewport->height() - band ? 1 : Pos.y() < band ? -1 : 0;
        if (m_direction == 0)
            m_scroll.stop();
        else if (!m_scroll.isActive())
            m_scroll.start();
    }
    void scrollStep()
    {
        TListTreeView *list = m_form.MessagesVT;
        const QModelIndex under = list->indexAt(m_pos);
        const QModelIndex next = m_direction > 0 ? list->indexBelow(under) : list->indexAbove(under);
        if (next.isValid())
            list->scrollTo(next);
        else
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() +
                                                m_direction * list->verticalScrollBar()->singleStep());
    }

    TMailForm &m_form;
    QTimer m_scroll;
    QPoint m_pos;
    int m_direction = 0;
};

} // namespace

void TMailForm::installListPointerFilter()
{
    MessagesVT->setMouseTracking(true);
    MessagesVT->viewport()->setAcceptDrops(true);
    MessagesVT->viewport()->installEventFilter(new TMailListPointerFilter(*this));
}

QString TMailForm::MessagesVTHintAt(const QPoint &Pos)
{
    if (Settings::Options.DisableTooltips)
        return QString();
    const QModelIndex row = MessagesVT->indexAt(Pos);
    TMessage *message = MessageModel->messageAt(row);
    if (!message)
        return QString();
    const TListHoverIcon icon =
        Settings::Mail.View == 3 && HoverIconAt ? HoverIconAt(row, Pos) : TListHoverIcon::None;
    switch (icon) {
    case TListHoverIcon::Read:
        return LangText(message->Unread() ? txtMarkRead : txtMarkUnread);
    case TListHoverIcon::Flag:
        return LangText(message->Flagged() ? txtClearFlag : txtSetFlag);
    case TListHoverIcon::FollowUp: {
        const int followUp = message->FollowUp();
        return followUp == NoFollowUp || followUp == FollowUpDone
                   ? LangText(txtFollowUp)
                   : LangText(txtFollowUpComplete).remove(u'&');
    }
    case TListHoverIcon::Delete:
        return LangText(txtDeleteIcon);
    case TListHoverIcon::None:
        break;
    }
    return message->FullText().left(MaxHintLength);
}

QStringList TMailForm::DroppedEmlFiles(const QMimeData *Data)
{
    QStringList files;
    // The list's own messages dragged out come with their files: no copies of them are imported.
    if (Data && Data->hasFormat(QString::fromLatin1(MailMessageIdsMime)))
        return files;
    if (Data)
        FileNamesFromDataObject(Data, files);
    for (const QString &file : files)
        if (!file.toLower().endsWith(QLatin1String(".eml")))
            return {};
    return files;
}

void TMailForm::MessagesVTDragDrop(const QStringList &Files)
{
    if (!FDB || !MailModuleHooks().ImportEmlFiles)
        return;
    // Into the folder shown; a list of a whole account or All Inboxes has none, and its files go to
    // the account's Inbox.
    qint64 target = 0;
    if (TMailFolder *folder = CurrentFolder())
        target = folder->idItem();
    else if (TMailAccount *account = CurrentAccount())
        target = account->GetSpecialFolders(mftInbox);
    try {
        MailModuleHooks().ImportEmlFiles(*FDB, Files, target);
    } catch (const Exception &e) {
        // A file too large stops the import before anything is stored.
        if (ShowErrorBox)
            ShowErrorBox(e.message());
        return;
    }
    LoadMessages(true, QString(), false, false);
    UpdateUnreadCounts(0);
}
