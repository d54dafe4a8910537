/*
 * Lists mail accounts and their folders as a flat vector of rows, mirrored by a tree model whose
 * items carry just an index into that vector. UpdateData rebuilds both together, and the delegate,
 * the height sum and the click handler all go back through the index, so model and vector must
 * change as a pair. New mail takes another path: while the pane is shown an event queues the
 * folder id, and a single-shot timer takes the queue step by step, either recounting a known
 * folder or rebuilding the pane.
 */
#include "modules/crossviews/today_messages_pane.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/row_metrics.h"
#include "db/db_connection.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_folders.h"
#include "ui/common/main_window_services.h"

#include <QHideEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Holds the item's index into Rows(); the delegate and the click handler use it unchecked, so each
// model item must have it set.
constexpr int todayMessagesRowRole = Qt::UserRole + 1;
constexpr int todayMessagesMailModule = 5;

// Paints the rows as the Today page shows them: account names bold with room above, folder names
// indented by level with their unread count right-aligned in bold, the hot row tinted.
class TodayMessagesDelegate : public QStyledItemDelegate
{
public:
    TodayMessagesDelegate(TMessagesSubForm *Pane) : QStyledItemDelegate(Pane), m_pane(Pane) {}

    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const int row = Index.data(todayMessagesRowRole).toInt();
        // The height depends on the row's place in the list as well as its kind. RowsHeight sums
        // the same function, so the window's sizing agrees with what is drawn.
        return {Option.rect.width(), TodayMailRowHeight(m_pane->Rows(), row, ListRowHeight)};
    }

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const TTodayMailRow &r = m_pane->Rows()[size_t(Index.data(todayMessagesRowRole).toInt())];
        Painter->save();
        const QRect cell = Option.rect.adjusted(4, 0, -4, 0);
        const bool hot = Option.state & QStyle::State_MouseOver;
        Painter->fillRect(cell, hot ? (UseDarkTheme() ? QColor(0x38, 0x38, 0x38) : QColor(0xE6, 0xF2, 0xFA))
                                    : Option.palette.base().color());
        QRect text = Option.rect.adjusted(12, 0, -12, 0);
        QFont bold = Option.font;
        bold.setBold(true);
        Painter->setPen(Option.palette.text().color());
        const int flags = Qt::AlignBottom | Qt::TextSingleLine;
        if (!r.Folder) {
            // Text is aligned to the bottom, so this lifts the name 7 pixels and leaves the rest
            // of the row's height as room above it.
            text.adjust(0, 0, 0, -7);
            Painter->setFont(bold);
            Painter->drawText(text, flags | Qt::AlignLeft, r.Account->Name());
        } else {
            // The tree's own indentation is 0, so the level is drawn here: level 1 starts at the
            // margin, level 3 starts 20 pixels further right.
            text.adjust((r.Level - 1) * 10, 0, 0, -5);
            if (r.Folder->UnreadCount() != 0) {
                Painter->setFont(bold);
                Painter->drawText(text, flags | Qt::AlignRight, QString::number(r.Folder->UnreadCount()));
            }
            Painter->setFont(Option.font);
            Painter->drawText(text, flags | Qt::AlignLeft, r.Folder->Name());
        }
        Painter->restore();
    }

private:
    TMessagesSubForm *m_pane;
};

} // namespace

TMessagesSubForm::TMessagesSubForm(QWidget *Parent, TDB &DB)
    : TSyncForm(Parent), FDB(DB), FFolderView(std::make_unique<TMailFolderView>(&DB))
{
    setObjectName(QStringLiteral("MessagesSubForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *captionPan = new QWidget(this);
    captionPan->setObjectName(QStringLiteral("MessagesCaptionPan"));
    captionPan->setFixedHeight(30);
    auto *captionLayout = new QHBoxLayout(captionPan);
    captionLayout->setContentsMargins(12, 0, 0, 0);
    MessagesCaptionLbl = new QLabel(captionPan);
    MessagesCaptionLbl->setObjectName(QStringLiteral("MessagesCaptionLbl"));
    QFont captionFont = MessagesCaptionLbl->font();
    captionFont.setPixelSize(16);
    MessagesCaptionLbl->setFont(captionFont);
    captionLayout->addWidget(MessagesCaptionLbl);
    layout->addWidget(captionPan);

    MessVT = new QTreeView(this);
    MessVT->setObjectName(QStringLiteral("MessVT"));
    MessVT->setHeaderHidden(true);
    MessVT->setRootIsDecorated(false);
    MessVT->setIndentation(0);
    MessVT->setFrameShape(QFrame::NoFrame);
    MessVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    MessVT->setSelectionBehavior(QAbstractItemView::SelectRows);
    MessVT->setMouseTracking(true);
    // Account and folder rows may differ in height, so the view has to ask sizeHint for each row.
    MessVT->setUniformRowHeights(false);
    MessVT->setItemDelegate(new TodayMessagesDelegate(this));
    FModel = new QStandardItemModel(this);
    MessVT->setModel(FModel);
    auto *listLayout = new QHBoxLayout;
    listLayout->setContentsMargins(12, 0, 0, 0);
    listLayout->addWidget(MessVT);
    layout->addLayout(listLayout, 1);
    MessVT->setCursor(Qt::PointingHandCursor);
    connect(MessVT, &QTreeView::clicked, this, &TMessagesSubForm::MessVTMouseUp);

    UpdateMessagesTimer = new QTimer(this);
    UpdateMessagesTimer->setObjectName(QStringLiteral("UpdateMessagesTimer"));
    UpdateMessagesTimer->setInterval(200);
    UpdateMessagesTimer->setSingleShot(true);
    connect(UpdateMessagesTimer, &QTimer::timeout, this, &TMessagesSubForm::UpdateMessagesTimerTimer);
    LanguageChanged();
}

TMessagesSubForm::~TMessagesSubForm()
{
    // The registered lambda holds this, so the registration must end with the pane even if no hide
    // event came first.
    TMailEvents::Instance().ClearReceiver(TMailEventKind::meTodayNewMail, this);
}

void TMessagesSubForm::LanguageChanged()
{
    MessagesCaptionLbl->setText(LangText(2206).toUpper());
}

void TMessagesSubForm::UpdateData()
{
    // The full reload below counts every listed folder again, so recounts still waiting are no
    // longer needed.
    FPendingFolders.Clear();
    QFont font = MessVT->font();
    font.setPointSize(Settings::MainForm.FontSize);
    MessVT->setFont(font);
    // The model goes before the rows, since its items index into them. The rows go before the
    // accounts load, since they point at accounts and folders.
    FModel->clear();
    FRows.clear();
    TMailAccountList &accounts = FFolderView->Accounts();
    accounts.LoadAll();
    accounts.LoadFolders();
    FFolderView->Sort();
    FRows = TodayMailRows(accounts);
    // Maps a row's index to its item, so that children find their parent. It relies on a parent
    // standing before its children in FRows: a row with Parent 0 is appended to items[0], which
    // must be set by then.
    std::vector<QStandardItem *> items(FRows.size(), nullptr);
    for (size_t i = 0; i < FRows.size(); ++i) {
        TTodayMailRow &r = FRows[i];
        if (r.Folder)
            r.Account->UpdateUnreadCount(r.Folder->idItem());
        auto *item = new QStandardItem;
        item->setEditable(false);
        item->setData(int(i), todayMessagesRowRole);
        item->setData(r.Folder ? r.Folder->Name() : r.Account->Name(), Qt::AccessibleTextRole);
        items[i] = item;
        if (r.Parent < 0)
            FModel->appendRow(item);
        else
            items[size_t(r.Parent)]->appendRow(item);
    }
    MessVT->expandAll();
}

int TMessagesSubForm::RowsHeight() const
{
    int height = 0;
    for (size_t i = 0; i < FRows.size(); ++i)
        height += TodayMailRowHeight(FRows, int(i), ListRowHeight);
    return height;
}

void TMessagesSubForm::WMTodayNewMail(qint64 idFolder)
{
    FPendingFolders.Add(idFolder);
    // Starting a running timer begins its 200 ms again, so during a burst the tick comes 200 ms
    // after the latest report.
    UpdateMessagesTimer->start();
}

void TMessagesSubForm::UpdateMessagesTimerTimer()
{
    UpdateMessagesTimer->stop();
    TMailAccountList &accounts = FFolderView->Accounts();
    qint64 id = 0;
    // Take chooses the next step from the connection state and from whether the folder is in the
    // loaded accounts, and writes the folder's id to id. The Recount branch uses FindFolder(id)
    // without a null test, so it relies on Recount being answered just for folders the predicate
    // found.
    switch (FPendingFolders.Take(
        FDB.Connected(), [&](qint64 i) { return accounts.FindFolder(i) != nullptr; }, id)) {
    case TTodayPendingFolders::TAction::Recount:
        accounts.FindFolder(id)->Account()->UpdateUnreadCount(id);
        // The delegate reads the count from the folder while painting, so a repaint is enough and
        // the model stays untouched.
        MessVT->viewport()->update();
        emit FolderRecounted(id);
        break;
    case TTodayPendingFolders::TAction::Rebuild:
        UpdateData();
        emit Rebuilt();
        break;
    case TTodayPendingFolders::TAction::None:
        break;
    }
    // One step is done per tick: with three known folders waiting, the recounts follow 200 ms
    // apart. After a rebuild the queue is already cleared, so the timer rests.
    if (!FPendingFolders.IsEmpty())
        UpdateMessagesTimer->start();
}

void TMessagesSubForm::MessVTMouseUp(const QModelIndex &Index)
{
    // SelectRecord may be empty when no main window has supplied it; a click then does nothing.
    if (!Index.isValid() || !MainWindowServices().SelectRecord)
        return;
    const TTodayMailRow &r = FRows[size_t(Index.data(todayMessagesRowRole).toInt())];
    MainWindowServices().SelectRecord(todayMessagesMailModule,
                                      r.Folder ? r.Folder->idItem() : r.Account->idAccount(), QString());
}

void TMessagesSubForm::showEvent(QShowEvent *Event)
{
    TSyncForm::showEvent(Event);
    TMailEvents::Instance().SetReceiver(TMailEventKind::meTodayNewMail, this,
                                        [this](const TMailEvent &E) { WMTodayNewMail(E.B); });
}

void TMessagesSubForm::hideEvent(QHideEvent *Event)
{
    // Stops new reports only. A timer already running for queued folders may still fire while the
    // pane is hidden.
    TMailEvents::Instance().ClearReceiver(TMailEventKind::meTodayNewMail, this);
    TSyncForm::hideEvent(Event);
}
