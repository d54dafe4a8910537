/*
 * Turns the messages of a mail list into table cells and puts the rows in order. A column id picks
 * the caption, the cell text and the sort value, the last through sortText or sortNumber. Sort
 * works out these values once for the whole list, while CompareItem builds them anew for one pair;
 * both end in compareKeys, so a rule changed there changes both. Load and Store carry the grouping
 * mode as an extra last entry among the sort fields and the category filter as a database
 * parameter.
 */
#include "mail/model/message_view.h"

#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_lookups.h"
#include "mail/model/mail_utils.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include "items/core/categories.h"
#include "items/core/database_params.h"
#include "items/core/item_types.h"
#include "items/core/tags.h"
#include "items/views/item_view_texts.h"

#include "app/core/language.h"
#include "app/start/settings.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace {

// A sort key is one of these ids, negated for descending order, so an id has to stay positive:
// -707 sorts colReceived from newest to oldest.
enum : qint32 {
    colPriority = 701,
    colAttachments = 702,
    colStatus = 703,
    colFrom = 704,
    colRecipient = 705,
    colSubject = 706,
    colReceived = 707,
    colSent = 708,
    colSize = 709,
    colCreated = 710,
    colAccount = 711,
    colFlagged = 712,
    colTags = 713,
    colCategory = 714,
    colFolder = 790,
    colFollowUp = 797,
    colBody = 799,
};

constexpr TColumnCaption Captions[] = {
    {colPriority, 1915}, {colAttachments, 2304}, {colStatus, 242}, {colFrom, 6001},     {colRecipient, 6002},
    {colSubject, 1902},  {colReceived, 6003},    {colSent, 6004},  {colSize, 6005},     {colCreated, 2505},
    {colAccount, 6402},  {colFlagged, 6081},     {colTags, 225},   {colCategory, 1916}, {colFolder, 6696},
    {colFollowUp, 4700}, {colBody, 6010},
};

const QString ShowCategoriesParam = QStringLiteral("MessagesShowCategories");
constexpr int PriorityLinesText = 865;
constexpr int CompletedText = 1914;
constexpr int FollowUpNone = -2;
constexpr int FollowUpCompleted = 100;

// The void pointer is that of the TQRVLItem base. It has to return to that type first, so that the
// cast down to TMessage can adjust the address if the base does not lie at the start of the
// object.
TMessage &messageOf(void *Item)
{
    return *static_cast<TMessage *>(static_cast<TQRVLItem *>(Item));
}

// Gives the list one settled form, so that two filters with the same names compare equal. Blank
// names fall out, but the others keep their outer spaces, and letter case counts: "Work", "Home",
// "Work", "work" becomes "Home", "Work", "work".
QStringList sortedCategories(const QStringList &Names)
{
    QStringList list;
    for (const QString &name : Names)
        if (!name.trimmed().isEmpty())
            list.append(name);
    list.sort();
    list.removeDuplicates();
    return list;
}

int compareTimes(TDateTime A, TDateTime B)
{
    return A < B ? -1 : A > B ? 1 : 0;
}

// What decides between two messages besides their column values: replies of a thread by time,
// then the low id.
struct TMessageKeys
{
    // One value for each flat column, at the column's index. It stays empty for a reply in thread
    // view, and in Sort, which keeps the values in a table of its own.
    std::vector<TSortValue> Values;
    TDateTime Created = 0;
    bool Reply = false;
    qint32 LowID = 0;
};

// CompareColumn(c) compares the two messages on flat column c, ascending.
template <class ColumnCompare>
int compareKeys(const TMessageKeys &A, const TMessageKeys &B, const std::vector<qint32> &Columns,
                bool Threads, bool NewestRepliesFirst, ColumnCompare CompareColumn)
{
    // Replies stay in time order whatever the list is sorted by.
    if (Threads && (A.Reply || B.Reply)) {
        // Equal times fall through to the low id. As a pair with a reply in it never reaches the
        // columns here, callers may leave a reply's column values unset.
        if (const int r = compareTimes(A.Created, B.Created))
            return NewestRepliesFirst ? -r : r;
    } else {
        for (size_t c = 0; c < Columns.size(); ++c)
            if (const int r = CompareColumn(c))
                return Columns[c] < 0 ? -r : r;
    }
    // The id counts upwards even behind a descending column, so messages with equal values keep a
    // fixed order from one sort to the next.
    return A.LowID < B.LowID ? -1 : A.LowID > B.LowID ? 1 : 0;
}

int compareNumbers(qint64 A, qint64 B)
{
    return A < B ? -1 : A > B ? 1 : 0;
}

// A TDateTime counts days, so half a day, 0.5, becomes 43200000. Rounding to whole milliseconds
// makes two times equal that differ only by floating-point noise.
qint64 timeNumber(TDateTime Value)
{
    // As TSortValue::Time: milliseconds.
    return std::llround(Value * 86400000.0);
}

// The ranks of Texts in collation order: texts whose collation keys are equal share a rank. A
// folder repeats its senders and subjects, so each distinct text gets its key once and the sort
// itself compares numbers.
std::vector<qint64> collationRanks(const std::vector<QString> &Texts)
{
    std::vector<TSortValue> keys;
    keys.reserve(Texts.size());
    for (const QString &text : Texts)
        keys.push_back(TSortValue::Text(text));
    std::vector<int> order(Texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return keys[size_t(a)].Compare(keys[size_t(b)]) < 0; });
    std::vector<qint64> ranks(Texts.size());
    qint64 rank = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        // Neighbours in the sorted order are enough to tell where a new rank starts. If of three
        // texts the second comes first and the other two have equal keys, order is 1, 0, 2 and the
        // ranks are 1, 0, 1.
        if (k > 0 && keys[size_t(order[k - 1])].Compare(keys[size_t(order[k])]) != 0)
            ++rank;
        ranks[size_t(order[k])] = rank;
    }
    return ranks;
}

} // namespace

TMessageView::TMessageView(TDB *DB)
    : TItemListView(DB, ViewNumber), FMessages(std::make_unique<TMessageList>(DB))
{
}

TMessageView::~TMessageView() = default;

TQRVLItemList &TMessageView::DataList() const
{
    return *FMessages;
}

void TMessageView::SetGroupBy(int Value)
{
    if (FGroupBy == Value)
        return;
    FGroupBy = Value;
    FModified = true;
}

void TMessageView::SetShowCategories(const QStringList &Value)
{
    // Compared after sorting, so the same names in another order do not mark the view modified.
    const QStringList list = sortedCategories(Value);
    if (list == FShowCategories)
        return;
    FShowCategories = list;
    FModified = true;
}

void TMessageView::AddShowCategory(const QString &Name)
{
    SetShowCategories(FShowCategories + QStringList{Name});
}

void TMessageView::RemoveShowCategory(const QString &Name)
{
    QStringList list = FShowCategories;
    list.removeAll(Name);
    SetShowCategories(list);
}

QString TMessageView::ShowCategoriesText() const
{
    return TagListToCommaText(FShowCategories);
}

QString TMessageView::GetFieldName(qint32 idField)
{
    QString text;
    FindColumnCaption(Captions, idField, text);
    return text;
}

QString TMessageView::FolderText(TMessage &Message)
{
    // The cached text is taken even when no folder view is set. An empty one counts as not cached
    // yet, so a folder that could not be found is looked up again at the next call.
    if (!Message.FolderPathCache().isEmpty())
        return Message.FolderPathCache();
    if (!FFolderView)
        return QString();
    TMailFolder *folder = FFolderView->Accounts().FindFolder(Message.idFolder());
    if (!folder)
        return QString();
    // The names the reader knows from the folder tree, not the stored path with its separators.
    const QString text = folder->ShownPath();
    Message.SetFolderPathCache(text);
    return text;
}

int TMessageView::AccountIndex(TMessage &Message) const
{
    return FFolderView ? FFolderView->Accounts().IndexOfAccount(Message.idAccount()) : -1;
}

QString TMessageView::GetFieldText(void *Item, qint32 idField, bool ExportFormat)
{
    Q_UNUSED(ExportFormat);
    if (!Item)
        return QString();
    TMessage &message = messageOf(Item);
    switch (idField) {
    case colPriority:
        // The text's parts run against the priority: priority 3 takes part 0, priority 1 takes
        // part 2.
        return LangTextPart(PriorityLinesText, 3 - message.Priority());
    case colAttachments:
        return message.AttachmentNames().isEmpty() ? QString() : LangText(2304);
    case colFrom:
        return message.From();
    case colRecipient:
        return message.Recipient();
    case colSubject:
        return message.Subject();
    case colReceived:
        // A received time of 0 means there is none. Only a message whose folder reports mftInbox
        // then shows its creation time instead; otherwise the cell stays empty, as it does when
        // the folder is unknown.
        if (message.Received() != 0)
            return ViewDateTimeText(message.Received());
        if (FFolderView) {
            TMailFolder *folder = FFolderView->Accounts().FindFolder(message.idFolder());
            if (folder && folder->HighFolderType() == mftInbox)
                return ViewDateTimeText(message.Created());
        }
        return QString();
    case colSent:
        return ViewDateTimeTextOrEmpty(message.Sent());
    case colSize:
        // Rounded to whole KB but never below 1: 300 bytes give 0.29, rounded to 0 and raised to
        // 1KB, and 2600 bytes give 2.54 and so 3KB.
        return QString::number(std::max(1LL, std::llrint(message.Size() / 1024.0))) + QStringLiteral("KB");
    case colCreated:
        return ViewDateTimeText(message.Created());
    case colAccount:
        if (FFolderView)
            if (TMailAccount *account = FFolderView->Accounts().FindAccount(message.idAccount()))
                return account->Name();
        return QString();
    case colFlagged:
        return message.Flagged() ? LangText(6081) : QString();
    case colTags:
        return message.Tags();
    case colCategory:
        return message.Category().idCategory() != 0 ? message.Category().Name() : QString();
    case colFolder:
        return FolderText(message);
    case colFollowUp:
        if (message.FollowUp() == FollowUpNone)
            return QString();
        return LangText(message.FollowUp() == FollowUpCompleted ? CompletedText : 4700);
    case colBody:
        return message.BodyText();
    default:
        return QString();
    }
}

TMessage &TMessageView::threadDateItem(TMessage &Message) const
{
    // A message without replies stands for itself, and so does each one in a flat list. The view
    // mode must therefore be set before sorting.
    if (FViewMode != 0)
        if (TMessage *last = Message.LastChild())
            return *last;
    return Message;
}

std::optional<QString> TMessageView::sortText(TMessage &Message, qint32 idField)
{
    switch (idField) {
    case colAttachments:
        return Message.AttachmentNames();
    case colFrom:
        return Message.From();
    case colRecipient:
        return Message.Recipient();
    case colTags:
        return Message.Tags();
    case colBody:
        return Message.BodyText();
    case colFolder:
        return FolderText(Message);
    // Listed one by one because the default below takes an id it does not know for the subject: a
    // new column that sorts by number has to be added here as well as in sortNumber.
    case colPriority:
    case colStatus:
    case colReceived:
    case colSent:
    case colCreated:
    case colSize:
    case colAccount:
    case colFlagged:
    case colCategory:
    case colFollowUp:
        return std::nullopt;
    default:
        return MakeReplySubject(Message.Subject(), true);
    }
}

qint64 TMessageView::sortNumber(TMessage &Message, qint32 idField)
{
    switch (idField) {
    case colPriority:
        return Message.Priority();
    // An unread message with status 3 gets 3 and a read one with status 0 gets 16, which keeps the
    // two groups apart as long as a status stays below 16.
    case colStatus:
        // Unread first, then by status.
        return (Message.Unread() ? 0 : 16) + int(Message.Status());
    case colReceived:
        return timeNumber(MessageDate(threadDateItem(Message)));
    case colSent:
        return timeNumber(threadDateItem(Message).Sent());
    case colCreated:
        return timeNumber(threadDateItem(Message).Created());
    case colSize:
        return Message.Size();
    case colAccount:
        return AccountIndex(Message);
    case colFlagged:
        return Message.Flagged() ? 0 : 1;
    case colCategory:
        return Message.Category().Index();
    case colFollowUp:
        // Negated so that ascending order starts with the highest value: completed gives -100 and
        // no follow-up gives 2, which puts it behind values above -2.
        return -qint64(Message.FollowUp());
    default:
        return 0;
    }
}

TSortValue TMessageView::SortValue(void *Item, qint32 idField)
{
    TMessage &message = messageOf(Item);
    if (const std::optional<QString> text = sortText(message, idField))
        return TSortValue::Text(*text);
    return TSortValue::Number(sortNumber(message, idField));
}

std::vector<qint32> TMessageView::flatColumns() const
{
    std::vector<qint32> columns = SortKeys();
    // Breaks ties between the view's own keys: sort key 706 alone becomes 706, -710, so messages
    // with one subject run from newest to oldest.
    columns.push_back(-colCreated);
    return columns;
}

int TMessageView::CompareItem(void *Item1, void *Item2)
{
    if (Item1 == Item2)
        return 0;
    const std::vector<qint32> columns = flatColumns();
    const bool threads = FViewMode != 0;
    auto keysOf = [&](TQRVLItem *Item) {
        TMessageKeys keys;
        TMessage &message = messageOf(Item);
        keys.Reply = message.idParent() > 0;
        keys.Created = message.Created();
        // Keeps the low 32 bits and reads them as signed: id 4294967298 gives 2. Sort must cut the
        // id the same way, or the two would order ties differently.
        keys.LowID = qint32(quint32(quint64(message.idItem())));
        if (!(threads && keys.Reply))
            for (qint32 column : columns)
                keys.Values.push_back(SortValue(Item, std::abs(column)));
        return keys;
    };
    auto *a = static_cast<TQRVLItem *>(Item1);
    auto *b = static_cast<TQRVLItem *>(Item2);
    const auto compare = [&](TQRVLItem *X, TQRVLItem *Y, bool Threads) {
        const TMessageKeys x = keysOf(X);
        const TMessageKeys y = keysOf(Y);
        return compareKeys(x, y, columns, Threads, FMessages->ReverseThreads,
                           [&](size_t c) { return x.Values[c].Compare(y.Values[c]); });
    };
    if (!threads)
        return compare(a, b, false);
    const int levelA = a->Level();
    const int levelB = b->Level();
    // Depth counts before the keys, so the result says nothing about where a reply is drawn under
    // its parent. Sort does the same with the chain lengths.
    if (levelA != levelB)
        return levelA < levelB ? -1 : 1;
    // Goes from the thread tops down and lets the first pair of different ancestors decide.
    // Replies of two threads thus follow the column values of their tops, while two replies to one
    // message share the levels above and are compared by their own times.
    for (int level = 0; level <= levelA; ++level) {
        TQRVLItem *x = AncestorAtLevel(a, level);
        TQRVLItem *y = AncestorAtLevel(b, level);
        if (x == y)
            continue;
        if (const int r = compare(x, y, true))
            return r;
    }
    return 0;
}

void TMessageView::Sort()
{
    const int count = DataCount();
    if (count < 2)
        return;
    const std::vector<qint32> columns = flatColumns();
    const size_t width = columns.size();
    const bool threads = FViewMode != 0;
    if (std::any_of(columns.begin(), columns.end(),
                    [](qint32 c) { return std::abs(c) == colFrom || std::abs(c) == colRecipient; }))
        FMessages->LoadAddresses();
    std::vector<TMessageKeys> keys(static_cast<size_t>(count));
    // Column c of message i at i * width + c: a number, or the rank of the text among the texts of
    // that column.
    std::vector<qint64> values(size_t(count) * width, 0);
    std::unordered_map<TQRVLItem *, int> positions;
    positions.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto *item = static_cast<TQRVLItem *>(DataItem(i));
        TMessage &message = messageOf(item);
        TMessageKeys &k = keys[size_t(i)];
        k.Reply = message.idParent() > 0;
        k.Created = message.Created();
        k.LowID = qint32(quint32(quint64(message.idItem())));
        positions.emplace(item, i);
    }
    for (size_t c = 0; c < width; ++c) {
        const qint32 field = std::abs(columns[c]);
        QHash<QString, int> textIndex;
        std::vector<QString> texts;
        std::vector<int> textOf(static_cast<size_t>(count), -1);
        for (int i = 0; i < count; ++i) {
            // compareKeys orders replies by time, so their places in values keep 0 and are not
            // read.
            if (threads && keys[size_t(i)].Reply)
                continue;
            TMessage &message = messageOf(DataItem(i));
            std::optional<QString> text = sortText(message, field);
            if (!text) {
                values[size_t(i) * width + c] = sortNumber(message, field);
                continue;
            }
            // Only the first message with a given text adds it to texts. Subjects b, a, b give
            // textOf 0, 1, 0 and texts b, a; their ranks 1, 0 then put 1, 0, 1 into values.
            const auto found = textIndex.constFind(*text);
            if (found != textIndex.cend()) {
                textOf[size_t(i)] = found.value();
                continue;
            }
            textOf[size_t(i)] = int(texts.size());
            textIndex.insert(*text, int(texts.size()));
            texts.push_back(std::move(*text));
        }
        if (texts.empty())
            continue;
        const std::vector<qint64> ranks = collationRanks(texts);
        for (int i = 0; i < count; ++i)
            if (textOf[size_t(i)] >= 0)
                values[size_t(i) * width + c] = ranks[size_t(textOf[size_t(i)])];
    }
    const auto compareAt = [&](int A, int B, bool Threads) {
        return compareKeys(
            keys[size_t(A)], keys[size_t(B)], columns, Threads, FMessages->ReverseThreads, [&](size_t c) {
                return compareNumbers(values[size_t(A) * width + c], values[size_t(B) * width + c]);
            });
    };
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    if (!threads) {
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return compareAt(a, b, false) < 0; });
    } else {
        // Each message's chain of ancestors from its thread top down to itself, as positions.
        std::vector<std::vector<int>> chains(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            std::vector<int> &chain = chains[size_t(i)];
            for (TQRVLItem *p = static_cast<TQRVLItem *>(DataItem(i)); p; p = p->Parent()) {
                const auto found = positions.find(p);
                // A parent that is not in this list ends the chain, so the reply is then placed at
                // the first level. The length test ends the walk if parents ever form a circle.
                if (found == positions.end() || chain.size() > size_t(count))
                    break;
                chain.push_back(found->second);
            }
            std::reverse(chain.begin(), chain.end());
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const std::vector<int> &ca = chains[size_t(a)];
            const std::vector<int> &cb = chains[size_t(b)];
            if (ca.size() != cb.size())
                return ca.size() < cb.size();
            for (size_t l = 0; l < ca.size(); ++l) {
                if (ca[l] == cb[l])
                    continue;
                if (const int r = compareAt(ca[l], cb[l], true))
                    return r < 0;
            }
            return false;
        });
    }
    ReorderData(order);
}

void TMessageView::Load(qint64 idParent)
{
    TView::Load(idParent);
    FGroupBy = Settings::Mail.GroupBy;
    // The stored entry wins over the setting: "~2" gives 2, while "~" with something unreadable
    // gives 0 and not the setting's value. It must leave FSortFields, which otherwise holds sort
    // columns.
    if (!FSortFields.isEmpty() && FSortFields.last().startsWith(u'~')) {
        bool ok = false;
        const int value = FSortFields.last().mid(1).toInt(&ok);
        FGroupBy = ok ? value : 0;
        FSortFields.removeLast();
    }
    FShowCategories = sortedCategories(SplitCommaText(ReadDatabaseParam(*FDB, ShowCategoriesParam, 0)));
    FModified = false;
}

void TMessageView::Store()
{
    if (FModified) {
        WriteDatabaseParam(*FDB, ShowCategoriesParam, ShowCategoriesText(), 0);
        FSortFields.append(u'~' + QString::number(FGroupBy));
    }
    auto dropGroupEntry = [this] {
        if (!FSortFields.isEmpty() && FSortFields.last().startsWith(u'~'))
            FSortFields.removeLast();
    };
    // The grouping entry is in memory only while the base class writes. It comes off on failure
    // too, before the exception goes on, or a second Store would add another one behind it.
    try {
        TView::Store();
    } catch (...) {
        dropGroupEntry();
        throw;
    }
    dropGroupEntry();
}
