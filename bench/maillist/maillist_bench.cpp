// qrvl_bench_maillist [messages]: the mail window's message list over a folder of 50,000 messages
// (default) made with the seeded mail corpus, 30 % of them replies whose parents lie in another
// folder. Prints the raw read of the folder's list rows (one select, no objects), the load, sort
// and fill of the list model with its first screen painted offscreen, scrolling the whole list page
// by page, sorting by date, sender and subject (each as a ratio to the raw read), the first thread
// run, grouping by date and by sender, and in the mail window itself 1,000 painted card rows, 50
// folder-changed refreshes and 10,000 messages moved to Deleted Items beside the raw update. The last line
// opens the folder sorted by date beside isql-fb running the same select with the same order on the same
// file, its rows written to the null device.

#include "bench/common/bench_database.h"
#include "bench/common/mail_folder_fill.h"
#include "modules/mail/core/mail_view_logic.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/core/message_sections.h"
#include "modules/mail/core/thread_parents.h"
#include "modules/mail/mail_form.h"
#include "modules/mail/message_list_delegate.h"
#include "modules/mail/message_list_model.h"
#include "modules/mail/core/card_text_cache.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "mail/model/mail_services.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "ui/common/search_edit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <tuple>

namespace {

using MailFolderFill::ArchiveFolder;
using MailFolderFill::InboxFolder;

// The columns of the message list's own load, as one plain select.
const char ListSelect[] =
    "select idMessage,M.idParent,idFolder,idAccount,M.Created,Subject,M.LastChanged,Sent,Received,M.Status,"
    "Unread,MsgSize,CharSet,char_length(Body),Flagged,M.Tags,PGPFlags,MDNSent,idMessageStr,idThread,"
    "M.Category,(select first 1 1 from AttachmentNameView A where A.idParent=idMessage),Sender,Recipients,"
    "Completion "
    "from MessageView M left join ToDoEditView T on FollowUpID=idMessage and T.Status=0 where idFolder=";

double seconds(const QElapsedTimer &Clock)
{
    return double(Clock.nsecsElapsed()) / 1e9;
}

// Rows read and every column taken as the list's load takes it, but no message made.
int rawRead(TDB &DB)
{
    TSQL *sql = DB.PrepareReadSQL(QLatin1String(ListSelect) + QString::number(InboxFolder));
    sql->ExecQuery();
    int rows = 0;
    qint64 sum = 0;
    for (; !sql->Eof(); sql->Next()) {
        sum += sql->Fields(0).AsInt64() + sql->Fields(1).AsInt64() + sql->Fields(2).AsInteger() +
               sql->Fields(3).AsInteger();
        const TDateTime dates = sql->Fields(4).AsDateTime() + sql->Fields(6).AsDateTime() +
                                sql->Fields(7).AsDateTime() + sql->Fields(8).AsDateTime();
        const QString texts = sql->Fields(5).AsUTF8String() + sql->Fields(12).AsString() +
                              sql->Fields(15).AsUTF8String() + sql->Fields(18).AsString() +
                              sql->Fields(19).AsString() + sql->Fields(22).AsUTF8String() +
                              sql->Fields(23).AsUTF8String();
        for (int f : {9, 10, 11, 13, 14, 17, 20, 21})
            sum += sql->Fields(f).AsInteger();
        sum += sql->Fields(16).AsShort() + (sql->Fields(24).IsNull() ? 0 : sql->Fields(24).AsInteger());
        sum += qint64(dates) + texts.size();
        ++rows;
    }
    sql->Close();
    if (sum == 42)
        std::printf(" ");
    return rows;
}

std::vector<TMessage *> messagesOf(TMessageList &List)
{
    std::vector<TMessage *> messages;
    messages.reserve(size_t(List.Count()));
    for (int i = 0; i < List.Count(); ++i)
        messages.push_back(List.Get(i));
    return messages;
}

void paint(QAbstractItemView &Table, QImage &Image)
{
    Image.fill(Qt::white);
    QPainter painter(&Image);
    Table.viewport()->render(&painter);
}

// Runs the event loop until Done or a minute has passed; false on the time-out.
bool runUntil(const std::function<bool()> &Done)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done()) {
        if (clock.elapsed() > 60000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Shows the window and focuses the Inbox; the seconds the Inbox's list took to load.
double openInbox(TMailForm &Form)
{
    auto loads = std::make_shared<int>(0);
    QObject::connect(&Form, &TMailForm::listLoaded, [loads] { ++*loads; });
    Form.resize(1000, 800);
    Form.show();
    Form.UpdateData();
    runUntil([&] { return !Form.Loading() && !Form.FillRunning(); });
    TTreeNode *inbox = Form.FindFolderNode(InboxFolder);
    if (!inbox)
        throw Exception(QStringLiteral("the Inbox is not in the folder tree"));
    QElapsedTimer clock;
    clock.start();
    const int before = *loads;
    Form.FoldersVT->setCurrentIndex(Form.FolderModel->indexOf(inbox));
    if (!runUntil([&] { return *loads > before && !Form.Loading() && !Form.FillRunning(); }))
        throw Exception(QStringLiteral("the Inbox did not load"));
    return seconds(clock);
}

// The mail window itself on the Inbox in the card layout: 1,000 card rows painted page by page
// (the start of each body read with them), then 50 refreshes after folder-changed notices, each
// after one message of the folder changed on another list, as a worker's change arrives.
void windowLines(TDB &DB)
{
    ResetSettings();
    Settings::Mail.View = 3;
    Settings::Mail.ShowPreviewText = true;
    MailServices::OfflineMode = true;
    TMailForm form(&DB, nullptr);
    const double opened = openInbox(form);
    QElapsedTimer clock;
    std::printf("window: the Inbox of %d cards loaded in %.3f s\n", form.MessageNodeCount(), opened);

    auto *list = static_cast<TMessageListView *>(form.MessagesVT);
    QImage image(list->viewport()->size(), QImage::Format_RGB32);
    QScrollBar *bar = list->verticalScrollBar();
    bar->setValue(0);
    const int queries = form.CardTexts().QueryCount();
    const int headerReads = form.CardTexts().OwnHeaderReads();
    int painted = 0;
    int pages = 0;
    clock.restart();
    while (painted < 1000) {
        paint(*list, image);
        ++pages;
        for (QModelIndex row = list->indexAt(QPoint(0, 0));
             row.isValid() && list->visualRect(row).top() < list->viewport()->height();
             row = list->indexBelow(row))
            ++painted;
        if (bar->value() >= bar->maximum())
            break;
        bar->setValue(bar->value() + std::max(1, bar->pageStep()));
    }
    const double cards = seconds(clock);
    std::printf("card rows: %d painted on %d pages in %.3f s (%.2f ms a row), %d body queries, %d header "
                "queries\n",
                painted, pages, cards, cards * 1000 / std::max(1, painted),
                form.CardTexts().QueryCount() - queries, form.CardTexts().OwnHeaderReads() - headerReads);

    TMessageList changed(&DB);
    changed.LoadFromFolder(InboxFolder, false);
    clock.restart();
    for (int i = 0; i < 50; ++i) {
        TMessage *message = changed.Get(i * 97 % changed.Count());
        message->SetFlagged(!message->Flagged());
        message->Store(false);
        form.WMMailFolderChanged(InboxFolder, 0);
        form.UpdateFolderTimerTimer();
    }
    const double refreshes = seconds(clock);
    std::printf("50 folder-changed refreshes: %.3f s, %.1f ms each\n", refreshes, refreshes * 1000 / 50);
}

// Moving 10,000 messages of the Inbox into Deleted Items from the mail window's Move to, in one
// transaction with the rows taken out of the list, beside the same rows moved back by the raw
// update the routine runs (one prepared statement, one transaction).
void moveLines(TDB &DB)
{
    constexpr int Moved = 10000;
    using MailFolderFill::DeletedFolder;
    ResetSettings();
    Settings::Mail.View = 0;
    MailServices::OfflineMode = true;
    TMailForm form(&DB, nullptr);
    openInbox(form);
    const int rows = std::min(Moved, form.MessageNodeCount());
    std::vector<qint64> ids;
    for (int p = 0; p < rows; ++p)
        ids.push_back(form.MessageModel->messageAt(p)->idItem());
    QItemSelectionModel *selection = form.MessagesVT->selectionModel();
    selection->select(QItemSelection(form.MessageModel->indexOf(form.MessageModel->messageAt(0)),
                                     form.MessageModel->indexOf(form.MessageModel->messageAt(rows - 1))),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection->setCurrentIndex(form.MessageModel->indexOf(form.MessageModel->messageAt(0)),
                               QItemSelectionModel::NoUpdate);
    QElapsedTimer clock;
    clock.start();
    form.CopyOrMoveToFolder(form.FolderView().Accounts().FindFolder(DeletedFolder), false);
    const double routine = seconds(clock);
    const int left = form.MessageNodeCount();

    clock.restart();
    DB.StartTransaction(1);
    TSQL *update =
        DB.PrepareWriteSQL(1, QStringLiteral("update MessageView set LastChanged=current_timestamp,"
                                             "idFolder=%1,Unread=0,idParent=-1 where idMessage=:P0")
                                  .arg(InboxFolder));
    for (qint64 id : ids) {
        update->Params()[0].SetAsInt64(id);
        update->ExecQuery();
    }
    DB.CommitTransaction(1);
    const double raw = seconds(clock);
    std::printf(
        "move %d messages: %.3f s (%d rows left in the list), raw update %.3f s, ratio %.2f (budget 2)\n",
        rows, routine, left, raw, routine / raw);
}

// Keystrokes in the mail window's find box over the Inbox's loaded rows: the list filtered
// again from memory (no database read) and refilled with the rows that match, beside the raw read
// of those rows.
void findLines(TDB &DB, double Raw)
{
    ResetSettings();
    Settings::Mail.View = 0;
    MailServices::OfflineMode = true;
    TMailForm form(&DB, nullptr);
    int loads = 0;
    QObject::connect(&form, &TMailForm::listLoaded, [&loads] { ++loads; });
    form.resize(1000, 800);
    form.show();
    form.UpdateData();
    runUntil([&] { return !form.Loading() && !form.FillRunning(); });
    const auto loaded = [&](int Before) {
        return runUntil([&] { return loads > Before && !form.Loading() && !form.FillRunning(); });
    };
    int before = loads;
    form.FoldersVT->setCurrentIndex(form.FolderModel->indexOf(form.FindFolderNode(InboxFolder)));
    if (!loaded(before))
        throw Exception(QStringLiteral("the Inbox did not load"));
    const int rows = form.MessageNodeCount();
    // The default find field: sender, recipients, subject, Cc, Bcc and tags of every row, which
    // the list's rows keep. The first keystroke also upper-cases those texts (once per list); the
    // next one searches the kept texts alone.
    form.FindCB->setFocus();
    const auto keystroke = [&](Qt::Key Key, const QString &Text) {
        QElapsedTimer clock;
        clock.start();
        const int before = loads;
        QKeyEvent key(QEvent::KeyPress, Key, Qt::NoModifier, Text);
        QApplication::sendEvent(form.FindCB, &key);
        if (!loaded(before))
            throw Exception(QStringLiteral("the find did not finish"));
        return seconds(clock);
    };
    const double first = keystroke(Qt::Key_Q, QStringLiteral("q"));
    const int firstRows = form.MessageNodeCount();
    const double next = keystroke(Qt::Key_U, QStringLiteral("u"));
    std::printf("find: first keystroke \"q\" %.3f s (%d of %d rows match, their texts upper-cased); next "
                "keystroke \"qu\" %.3f s (%d rows match), ratio to the raw read %.3f (budget 0.1)\n",
                first, firstRows, rows, next, form.MessageNodeCount(), next / Raw);
}

// The columns an Inbox without a layout of its own shows, as the window fits them.
struct TGridColumns
{
    std::vector<qint32> Fields;
    QStringList Captions;
    std::vector<int> Widths;
};

TGridColumns inboxColumns(TDB &DB)
{
    TMessageView layout(&DB);
    layout.Load(InboxFolder);
    TFieldList &list = layout.Fields();
    std::vector<TField *> fields;
    std::vector<MailView::TMessageColumn> columns;
    for (int i = 0; i < list.Count(); ++i) {
        TField *f = list.Get(i);
        fields.push_back(f);
        columns.push_back({f->idField(), f->Visible(), f->Width(), f->Index()});
    }
    MailView::TColumnPlace place;
    place.FolderType = mftInbox;
    MailView::AdjustMessageColumns(columns, place);
    std::stable_sort(columns.begin(), columns.end(),
                     [](const auto &a, const auto &b) { return a.Index < b.Index; });
    TGridColumns shown;
    for (const MailView::TMessageColumn &c : columns) {
        const auto field =
            std::find_if(fields.begin(), fields.end(), [&c](TField *f) { return f->idField() == c.idField; });
        if (!c.Visible || field == fields.end())
            continue;
        shown.Fields.push_back(c.idField);
        shown.Captions << (*field)->Name().toUpper();
        shown.Widths.push_back(c.Width);
    }
    return shown;
}

// The pictures of a grid row as the window picks them, for a folder that is neither Drafts nor
// Sent Items.
int gridCellIcon(TMessage *Message, qint32 idField)
{
    return MailView::GridIconOf(idField, MailView::GridIconInputOf(*Message, idField));
}

double sortSeconds(TMessageView &View, const QString &Field)
{
    View.SortFields() = QStringList{Field};
    QElapsedTimer clock;
    clock.start();
    View.Sort();
    return seconds(clock);
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(100, std::atoi(argv[1])) : 50000;
    try {
        ActivateLanguage(
            RegisterLanguageFile(QStringLiteral(QRVL_SOURCE_DIR "/resources/languages/English.lng")));
        TBenchDatabase bench;
        TDB &db = bench.DB();
        PrepareMailFolders(db);
        QElapsedTimer clock;
        clock.start();
        FillMailFolders(db, {.Count = count});
        std::printf("set-up: %d messages in the Inbox, %d parents in another folder, stored in %.1f s\n",
                    count,
                    db.ReadFieldAsInteger(
                        QStringLiteral("select count(*) from MessageView where idFolder=:P0"), ArchiveFolder),
                    seconds(clock));

        clock.restart();
        const int rows = rawRead(db);
        const double raw = seconds(clock);
        std::printf("raw read: %d rows in %.3f s, %.0f rows/s\n", rows, raw, rows / raw);

        // Opening the folder sorted by date: load, sort keys and order, the rows handed to the
        // model, the first screen painted.
        TMessageView view(&db);
        TMessageListModel model;
        model.CellText = [&view](TMessage *Message, qint32 Field) {
            return MailView::MessageFieldText(view, Message, Field);
        };
        model.setColumns({MailView::mfSubject, MailView::mfReceived, MailView::mfSize},
                         {QStringLiteral("SUBJECT"), QStringLiteral("RECEIVED"), QStringLiteral("SIZE")});
        QTableView table;
        table.verticalHeader()->hide();
        table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table.verticalHeader()->setDefaultSectionSize(22);
        table.resize(1000, 800);
        table.setModel(&model);
        table.show();
        QImage image(table.viewport()->size(), QImage::Format_RGB32);

        clock.restart();
        view.Messages().LoadFromFolder(InboxFolder, false);
        const double load = seconds(clock);
        view.SortFields() = QStringList{QStringLiteral("-707")};
        clock.restart();
        view.Sort();
        const double sortKeys = seconds(clock);
        clock.restart();
        model.append(messagesOf(view.Messages()));
        paint(table, image);
        const double firstScreen = seconds(clock);
        const double open = load + sortKeys + firstScreen;
        std::printf("open sorted by date: load %.3f s, sort %.3f s, fill and first screen %.3f s\n", load,
                    sortKeys, firstScreen);

        {
            // Scrolled as the mail window paints its grid: its list view and row painting over the
            // list model, with an Inbox's default columns.
            TMessageListModel gridModel;
            gridModel.CellText = model.CellText;
            gridModel.CellIcon = gridCellIcon;
            const TGridColumns columns = inboxColumns(db);
            gridModel.setColumns(columns.Fields, columns.Captions);
            TMessageListView grid;
            // The header lines of each screen's rows read together, as the window reads them.
            const auto headerLines = std::make_shared<TCardTextCache>(&db);
            ReadRowsBeforePaint(grid, headerLines);
            grid.setRootIsDecorated(false);
            grid.resize(1000, 800);
            grid.setModel(&gridModel);
            for (size_t i = 0; i < columns.Widths.size(); ++i)
                if (columns.Widths[i] > 0)
                    grid.header()->resizeSection(int(i), columns.Widths[i]);
            gridModel.append(messagesOf(view.Messages()));
            grid.show();
            QImage gridImage(grid.viewport()->size(), QImage::Format_RGB32);
            QScrollBar *bar = grid.verticalScrollBar();
            QApplication::processEvents();
            const int step = std::max(1, bar->pageStep());
            clock.restart();
            int pages = 0;
            for (int value = 0;; value += step) {
                bar->setValue(value);
                paint(grid, gridImage);
                ++pages;
                if (value >= bar->maximum())
                    break;
            }
            const double scroll = seconds(clock);
            std::printf(
                "scroll: %d pages in %.3f s, ratio to the raw read %.2f (budget 1), %.2f ms a page of "
                "%d columns, %d header queries\n",
                pages, scroll, scroll / raw, scroll * 1000 / std::max(1, pages), gridModel.columnCount(),
                headerLines->QueryCount());
        }

        // Sorted and grouped on a list loaded anew: the first sender sort makes each row's sender
        // text from the text its row keeps, the second finds them made.
        TMessageView sorted(&db);
        sorted.Messages().LoadFromFolder(InboxFolder, false);
        const std::pair<const char *, const char *> sorts[] = {
            {"date", "-707"}, {"sender", "704"}, {"sender again", "704"}, {"subject", "706"}};
        for (const auto &[name, field] : sorts) {
            const double taken = sortSeconds(sorted, QLatin1String(field));
            std::printf("sort by %s: %.3f s, ratio to the raw read %.2f (budget 1)\n", name, taken,
                        taken / raw);
        }

        {
            TMessageList threads(&db);
            threads.LoadFromFolder(InboxFolder, true);
            clock.restart();
            MailView::MarkUnthreadedMessages(threads);
            const MailView::TThreadRunResult run = MailView::FindThreadParents(threads);
            const double threading = seconds(clock);
            clock.restart();
            threads.StoreConversations(InboxFolder);
            std::printf("first thread run: %.3f s, %d parents written, %d parents loaded; conversations "
                        "stored in %.3f s\n",
                        threading, run.Stored, run.Loaded, seconds(clock));
        }

        // Grouping as the window does it: sections made, the rows placed under them in the list
        // model, every section opened and its caption spanning the row, the first screen painted.
        const std::vector<TMessage *> messages = messagesOf(sorted.Messages());
        TMessageListModel groupedModel;
        groupedModel.CellText = model.CellText;
        groupedModel.setColumns(
            {MailView::mfSubject, MailView::mfReceived, MailView::mfSize},
            {QStringLiteral("SUBJECT"), QStringLiteral("RECEIVED"), QStringLiteral("SIZE")});
        QTreeView tree;
        tree.setUniformRowHeights(true);
        tree.setIndentation(0);
        tree.resize(1000, 800);
        tree.setModel(&groupedModel);
        tree.show();
        auto showGrouped = [&](const std::vector<TMessageListSection> &Sections,
                               const std::vector<int> &SectionOf) {
            groupedModel.setGrouped(Sections, messages, SectionOf);
            // As the window opens them: one by one while the view's layout waits, not expandAll,
            // which lays out again per section.
            for (int row = 0; row < groupedModel.sectionCount(); ++row)
                tree.setExpanded(groupedModel.sectionIndex(row), true);
            for (int row = 0; row < groupedModel.sectionCount(); ++row)
                tree.setFirstColumnSpanned(row, {}, true);
            paint(tree, image);
            return groupedModel.sectionCount();
        };
        const MailView::TDateSections dates;
        MailView::TFieldSections senders;
        std::vector<int> sectionOf(messages.size());
        clock.restart();
        std::vector<TMessageListSection> dateSections;
        for (int n = 0; n < MailView::DateSectionCount; ++n)
            dateSections.push_back(
                {MailView::DateSectionNodeKind + n, n,
                 MailView::GroupHeaderCaption(MailView::DateSectionNodeKind + n, n, dates, senders), false});
        for (size_t i = 0; i < messages.size(); ++i)
            sectionOf[i] = dates.SectionOf(*messages[i]);
        const int used = showGrouped(dateSections, sectionOf);
        const double byDate = seconds(clock);
        clock.restart();
        senders.Build(sorted, messages, MailView::mfFrom);
        std::vector<TMessageListSection> senderSections;
        for (int n = 0; n < senders.Count(); ++n)
            senderSections.push_back({MailView::FieldSectionNodeKind, n, senders.Caption(n), false});
        int placed = 0;
        for (size_t i = 0; i < messages.size(); ++i) {
            const int section = senders.IndexOf(sorted, *messages[i]);
            placed += section >= 0 ? 1 : 0;
            sectionOf[i] = std::max(0, section);
        }
        showGrouped(senderSections, sectionOf);
        const double bySender = seconds(clock);
        std::printf(
            "group by date: %d sections in %.3f s; by sender: %d sections, %d rows placed in %.3f s\n", used,
            byDate, senders.Count(), placed, bySender);

        windowLines(db);
        findLines(db, raw);
        moveLines(db);

        const QString peerQuery = QLatin1String(ListSelect) + QString::number(InboxFolder) +
                                  QStringLiteral(" order by M.Received desc, M.Created desc, idMessage;\n");
        const double peer = bench.IsqlSeconds(peerQuery);
        const double ours = rows / open;
        const double theirs = rows / peer;
        std::printf("maillist: ours %.0f rows/s, isql-fb %.0f rows/s, ratio %.2f\n", ours, theirs,
                    ours / theirs);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qrvl_bench_maillist: %s\n", e.what());
        return 1;
    }
    return 0;
}
