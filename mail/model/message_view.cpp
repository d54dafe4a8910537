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

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace {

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

TMessage &messageOf(void *Item)
{
    return *static_cast<TMessage *>(static_cast<TQRVLItem *>(Item));
}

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

// What one message sorts by, computed once: the values of the flat columns, and what decides
// between replies of a thread.
struct TMessageKeys
{
    std::vector<TSortValue> Values;
    TDateTime Created = 0;
    bool Reply = false;
    qint32 LowID = 0;
};

int compareKeys(const TMessageKeys &A, const TMessageKeys &B, const std::vector<qint32> &Columns,
                bool Threads)
{
    // Replies stay in time order whatever the list is sorted by.
    if (Threads && (A.Reply || B.Reply)) {
        if (const int r = compareTimes(A.Created, B.Created))
            return r;
    } else {
        for (size_t c = 0; c < Columns.size(); ++c)
            if (const int r = A.Values[c].Compare(B.Values[c]))
                return Columns[c] < 0 ? -r : r;
    }
    return A.LowID < B.LowID ? -1 : A.LowID > B.LowID ? 1 : 0;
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
    if (!Message.FolderPathCache().isEmpty())
        return Message.FolderPathCache();
    if (!FFolderView)
        return QString();
    TMailFolder *folder = FFolderView->Accounts().FindFolder(Message.idFolder());
    if (!folder)
        return QString();
    static const QRegularExpression gmail(QStringLiteral("\\\\\\[gmail\\]"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString text = folder->Path() + folder->Name();
    text.remove(gmail);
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
    if (FViewMode != 0 && !FMessages->ReverseThreads)
        if (TMessage *last = Message.LastChild())
            return *last;
    return Message;
}

TSortValue TMessageView::SortValue(void *Item, qint32 idField)
{
    TMessage &message = messageOf(Item);
    switch (idField) {
    case colPriority:
        return TSortValue::Number(message.Priority());
    case colAttachments:
        return TSortValue::Text(message.AttachmentNames());
    case colStatus:
        // Unread first, then by status.
        return TSortValue::Number((message.Unread() ? 0 : 16) + int(message.Status()));
    case colFrom:
        return TSortValue::Text(message.From());
    case colRecipient:
        return TSortValue::Text(message.Recipient());
    case colTags:
        return TSortValue::Text(message.Tags());
    case colBody:
        return TSortValue::Text(message.BodyText());
    case colFolder:
        return TSortValue::Text(FolderText(message));
    case colReceived:
        return TSortValue::Time(MessageDate(threadDateItem(message)));
    case colSent:
        return TSortValue::Time(threadDateItem(message).Sent());
    case colCreated:
        return TSortValue::Time(threadDateItem(message).Created());
    case colSize:
        return TSortValue::Number(message.Size());
    case colAccount:
        return TSortValue::Number(AccountIndex(message));
    case colFlagged:
        return TSortValue::Number(message.Flagged() ? 0 : 1);
    case colCategory:
        return TSortValue::Number(message.Category().Index());
    case colFollowUp:
        return TSortValue::Number(-qint64(message.FollowUp()));
    default:
        return TSortValue::Text(MakeReplySubject(message.Subject(), true));
    }
}

std::vector<qint32> TMessageView::flatColumns() const
{
    std::vector<qint32> columns = SortKeys();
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
        keys.LowID = qint32(quint32(quint64(message.idItem())));
        if (!(threads && keys.Reply))
            for (qint32 column : columns)
                keys.Values.push_back(SortValue(Item, std::abs(column)));
        return keys;
    };
    auto *a = static_cast<TQRVLItem *>(Item1);
    auto *b = static_cast<TQRVLItem *>(Item2);
    if (!threads)
        return compareKeys(keysOf(a), keysOf(b), columns, false);
    const int levelA = a->Level();
    const int levelB = b->Level();
    if (levelA != levelB)
        return levelA < levelB ? -1 : 1;
    for (int level = 0; level <= levelA; ++level) {
        TQRVLItem *x = AncestorAtLevel(a, level);
        TQRVLItem *y = AncestorAtLevel(b, level);
        if (x == y)
            continue;
        if (const int r = compareKeys(keysOf(x), keysOf(y), columns, true))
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
    const bool threads = FViewMode != 0;
    std::vector<TMessageKeys> keys(static_cast<size_t>(count));
    std::unordered_map<TQRVLItem *, int> positions;
    positions.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto *item = static_cast<TQRVLItem *>(DataItem(i));
        TMessage &message = messageOf(item);
        TMessageKeys &k = keys[size_t(i)];
        k.Reply = message.idParent() > 0;
        k.Created = message.Created();
        k.LowID = qint32(quint32(quint64(message.idItem())));
        if (!(threads && k.Reply)) {
            k.Values.reserve(columns.size());
            for (qint32 column : columns)
                k.Values.push_back(SortValue(item, std::abs(column)));
        }
        positions.emplace(item, i);
    }
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    if (!threads) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return compareKeys(keys[size_t(a)], keys[size_t(b)], columns, false) < 0;
        });
    } else {
        // Each message's chain of ancestors from its thread top down to itself, as positions.
        std::vector<std::vector<int>> chains(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            std::vector<int> &chain = chains[size_t(i)];
            for (TQRVLItem *p = static_cast<TQRVLItem *>(DataItem(i)); p; p = p->Parent()) {
                const auto found = positions.find(p);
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
                if (const int r = compareKeys(keys[size_t(ca[l])], keys[size_t(cb[l])], columns, true))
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
    try {
        TView::Store();
    } catch (...) {
        dropGroupEntry();
        throw;
    }
    dropGroupEntry();
}
