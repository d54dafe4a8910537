/*
 * Keeps a list's layout between the database and memory and puts the list's items in order.
 * TView::Load sets the container, lets the TFieldList read one TField per row, then reads the sort
 * keys and the selection; setters mark what changed, and Store writes just that. Both sort paths
 * take their columns from CompareColumns: Sort tabulates every cell value and reorders the data
 * list, while SortItems ranks column by column and splits a caller's vector into tied runs. The
 * list copies the view number while TView is still being constructed, so FidView has to stay
 * declared ahead of FFields.
 */
#include "items/views/view.h"

#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/core/item_types.h"
#include "items/core/row_store.h"

#include "app/core/exception.h"
#include "app/utils/sort_keys.h"
#include "app/utils/tag_filter.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// ViewParams.SortFields is VARCHAR(60).
constexpr int SortFieldsLength = 60;

// Runs Work in write transaction 1 of its own; a failure rolls it back and passes on.
template <class F> void inOwnTransaction(TDB &DB, F Work)
{
    // Statements prepared inside Work must name the same transaction number, 1. Commit is reached
    // only when Work returns without throwing.
    TWriteTransaction tr(DB, 1);
    Work();
    tr.Commit();
}

// Blanks around the number are accepted, so " 12 " gives 12. Text with no digits, "1.5" and values
// outside 32 bits such as "3000000000" raise the error, which quotes the text untrimmed.
qint32 convertInteger(const QString &Text)
{
    bool ok = false;
    const qint32 value = Text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Text));
    return value;
}

// All three queries return the same seven columns, because TField::LoadFromSQL reads them by
// position. Here the default columns also fill positions 1 to 3, so a user's stored values are
// never looked at.
const QString LoadDefaultSQL = QStringLiteral(
    "select idField,DefVisible,DefWidth,DefFieldIndex,DefVisible,DefWidth,idParent from FieldFullView "
    "where idTable=:P0 and idParent=0 order by DefFieldIndex");
const QString LoadGeneralSQL =
    QStringLiteral("select idField,Visible,Width,FieldIndex,DefVisible,DefWidth,idParent from FieldFullView "
                   "where idTable=:P0 and idParent=0 order by FieldIndex,DefFieldIndex");
// The first half takes the container's own rows, the second the general rows of fields the
// container has none for. With own rows for field 1 and general rows for fields 1 and 2, the
// result is field 1 from the container and field 2 from the general layout. Table and container
// are bound more than once, in the order the parameters appear.
const QString LoadContainerSQL =
    QStringLiteral("select idField,Visible,Width,FieldIndex,DefVisible,DefWidth,idParent from FieldFullView "
                   "where idTable=:P0 and idParent=:P1 union "
                   "select idField,Visible,Width,FieldIndex,DefVisible,DefWidth,idParent from FieldFullView "
                   "where idTable=:P2 and (idParent is null or idParent=0) and idField not in"
                   "(select idField from FieldFullView where idTable=:P3 and idParent=:P4) order by 4,5");

} // namespace

// --- TField ---

TField::TField(TFieldList *List) : FList(List)
{
}

// Like the other two setters, it returns early on an unchanged value, so that writing back what is
// already there does not make TFieldList::Store open a transaction.
void TField::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    FModified = true;
}

void TField::SetWidth(int Value)
{
    if (FWidth == Value)
        return;
    FWidth = Value;
    FModified = true;
}

void TField::SetIndex(int Value)
{
    if (FIndex == Value)
        return;
    FIndex = Value;
    FModified = true;
}

// The test is for null, not for empty: a caption set to an empty but non-null text is used as it
// is. Otherwise the view's virtual GetFieldName answers on each call; nothing is cached.
QString TField::Name() const
{
    if (!FName.isNull() || !FList || !FList->View())
        return FName;
    return FList->View()->GetFieldName(FidField);
}

// Writes the members directly instead of through the setters and clears the flag last, since a
// TField starts out modified and a freshly read one must not be written back.
void TField::LoadFromSQL(TIBSQL &Query)
{
    FidField = Query.Fields(0).AsInteger();
    // A null means the user stored no value of their own, so the default from position 4 decides;
    // width does the same with position 5. The result counts as visible only when it is exactly 1.
    FVisible = (Query.Fields(1).IsNull() ? Query.Fields(4).AsInteger() : Query.Fields(1).AsInteger()) == 1;
    FWidth = Query.Fields(2).IsNull() ? Query.Fields(5).AsInteger() : Query.Fields(2).AsInteger();
    FIndex = Query.Fields(3).IsNull() ? -1 : Query.Fields(3).AsInteger();
    FidParent = Query.Fields(6).IsNull() ? 0 : Query.Fields(6).AsInt64();
    FModified = false;
}

// The row goes under the view's present container, not under the FidParent the column was read
// with. A column that came from the general layout (0) and is changed while the view shows
// container 42 therefore gets a row for 42, and the general row stays as it was.
void TField::Store()
{
    TView *view = FList->View();
    UpdateElseInsert(
        *view->DB(),
        QStringLiteral("update FieldEditView set Visible=:P0,Width=:P1,FieldIndex=:P2 "
                       "where idField=:P3 and idParent=:P4 and idTable=:P5"),
        QStringLiteral("insert into FieldEditView (Visible,Width,FieldIndex,idField,idParent,idTable) "
                       "values(:P0,:P1,:P2,:P3,:P4,:P5)"),
        [&](TSQL &sql) {
            // One binder serves both statements, which works only because :P0 to :P5 stand for the
            // same columns in the update and in the insert. Change the numbering in both or in
            // neither.
            sql.Params()[0].SetAsInteger(FVisible ? 1 : 0);
            sql.Params()[1].SetAsInteger(FWidth);
            sql.Params()[2].SetAsInteger(FIndex);
            sql.Params()[3].SetAsInteger(FidField);
            sql.Params()[4].SetAsInt64(view->idParent());
            sql.Params()[5].SetAsInteger(FList->idTable());
        });
}

// --- TFieldList ---

TFieldList::TFieldList(TView *View) : FView(View), FidTable(View ? View->idView() : 0)
{
}

TFieldList::~TFieldList() = default;

bool TFieldList::Modified() const
{
    return std::any_of(m_items.begin(), m_items.end(), [](const auto &f) { return f->Modified(); });
}

void TFieldList::SetAllModified(bool Value)
{
    for (const auto &f : m_items)
        f->SetModified(Value);
}

// Clearing first destroys every TField, so pointers got from Get, FindField or AddNew are dead
// after a Load or Reset, and changes not stored are lost.
void TFieldList::Load()
{
    Clear();
    TDB &db = *FView->DB();
    const qint64 parent = FView->idParent();
    TSQL *sql = nullptr;
    // The reserved default layouts have to be picked out before the last branch, which would take
    // their numbers for container ids. LinksFrameLayout (-2) has no case of its own and is read
    // like a real container.
    if (parent == DefaultLayout || parent == DefaultShortLayout) {
        sql = db.PrepareReadSQL(LoadDefaultSQL);
        sql->Params()[0].SetAsInteger(FidTable);
    } else if (parent == 0) {
        sql = db.PrepareReadSQL(LoadGeneralSQL);
        sql->Params()[0].SetAsInteger(FidTable);
    } else {
        sql = db.PrepareReadSQL(LoadContainerSQL);
        sql->Params()[0].SetAsInteger(FidTable);
        sql->Params()[1].SetAsInt64(parent);
        sql->Params()[2].SetAsInteger(FidTable);
        sql->Params()[3].SetAsInteger(FidTable);
        sql->Params()[4].SetAsInt64(parent);
    }
    sql->ExecQuery();
    while (!sql->Eof()) {
        AddNew()->LoadFromSQL(*sql);
        sql->Next();
    }
    sql->Close();
}

void TFieldList::Store()
{
    if (!Modified())
        return;
    // One transaction covers all modified columns, so the stored layout changes as a whole or not
    // at all.
    inOwnTransaction(*FView->DB(), [&] {
        for (const auto &f : m_items)
            if (f->Modified())
                f->Store();
    });
    // Only now: a failure rolls back every column of the transaction, and all stay modified.
    SetAllModified(false);
}

TField *TFieldList::AddNew()
{
    m_items.push_back(std::make_unique<TField>(this));
    return m_items.back().get();
}

// An index outside the list is moved to the nearest end: in a list of 3 columns, -5 inserts at 0
// and 99 at 3. Only the place in the vector is set; the column's own Index() stays 0 until
// SetIndex is called.
TField *TFieldList::InsertNew(int Index)
{
    Index = std::clamp(Index, 0, Count());
    return m_items.insert(m_items.begin() + Index, std::make_unique<TField>(this))->get();
}

// Index must lie in 0 to Count() - 1; it is not checked here.
void TFieldList::Remove(int Index)
{
    m_items.erase(m_items.begin() + Index);
}

void TFieldList::Clear()
{
    m_items.clear();
}

int TFieldList::IndexOfField(qint32 ID) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Get(i)->idField() == ID)
            return i;
    return -1;
}

// Compares Name(), so a column without a caption of its own is matched by the one the view
// supplies.
int TFieldList::IndexOfField(const QString &Name) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Get(i)->Name() == Name)
            return i;
    return -1;
}

TField *TFieldList::FindField(qint32 ID) const
{
    const int i = IndexOfField(ID);
    return i < 0 ? nullptr : Get(i);
}

void TFieldList::DeleteField(int Index)
{
    TDB &db = *FView->DB();
    int deleted = 0;
    inOwnTransaction(db, [&] {
        TSQL *sql = db.PrepareWriteSQL(
            1,
            QStringLiteral("delete from FieldEditView where idField=:P0 and idTable=:P1 and idParent=:P2"));
        sql->Params()[0].SetAsInteger(Get(Index)->idField());
        sql->Params()[1].SetAsInteger(FidTable);
        sql->Params()[2].SetAsInt64(FView->idParent());
        sql->ExecQuery();
        // The count is taken while the statement still holds this result, but used only after the
        // commit: if the transaction fails, the exception passes Remove by and the list still
        // matches the database.
        deleted = sql->RowsAffected();
    });
    if (deleted == 1)
        Remove(Index);
}

void TFieldList::Reset()
{
    TDB &db = *FView->DB();
    inOwnTransaction(db, [&] {
        TSQL *sql = db.PrepareWriteSQL(
            1, QStringLiteral("delete from FieldEditView where idTable=:P0 and idParent=:P1"));
        sql->Params()[0].SetAsInteger(FidTable);
        sql->Params()[1].SetAsInt64(FView->idParent());
        sql->ExecQuery();
    });
    // Reached only after the delete is committed; if that throws, the columns in memory stay as
    // they were. The reload brings back the general or default values the deleted rows had
    // covered.
    Load();
}

// "3=120,7=-80,9" shows column 3 at width 120 in position 0, hides column 7 with width 80 in
// position 1, and hides column 9 with width 0 in position 2. Columns the string does not name keep
// their state, and the order of the vector is not touched.
void TFieldList::LoadFromStr(const QString &Str)
{
    int position = 0;
    for (const QString &entry : SplitCommaText(Str)) {
        const qsizetype eq = entry.indexOf(u'=');
        const qint32 id = convertInteger(eq < 0 ? entry : entry.left(eq));
        TField *field = FindField(id);
        // An unknown id is skipped before its width is parsed, so a malformed width raises an
        // error only for a column the list has.
        if (!field)
            continue;
        // Parsed before any setter runs, so an entry with a bad width leaves its column wholly
        // unchanged.
        const int width = eq < 0 ? 0 : convertInteger(entry.mid(eq + 1));
        field->SetVisible(width > 0);
        field->SetWidth(std::abs(width));
        field->SetIndex(position++);
    }
}

// --- TSortValue ---

TSortValue TSortValue::Number(qint64 Value)
{
    TSortValue v;
    v.m_number = Value;
    return v;
}

TSortValue TSortValue::Time(double Value)
{
    return Number(TimeNumber(Value));
}

// Value counts days, and a day has 86400000 milliseconds: 1.5 becomes 129600000. Rounding to a
// whole number lets two times that differ only by floating-point noise compare equal.
qint64 TSortValue::TimeNumber(double Value)
{
    return std::llround(Value * 86400000.0);
}

TSortValue TSortValue::Text(const QString &Value)
{
    TSortValue v;
    v.m_isText = true;
    v.m_text = Value;
    return v;
}

namespace {
// Collation keys of texts, kept between sorts: a window sorts the same titles again after each
// change to its list, and making a key costs many times more than finding it. Per thread, as the
// collator is; renewed with the collator's locale, and emptied when it grows past a bound.
const QCollatorSortKey &cachedTextSortKey(const QString &Text)
{
    constexpr qsizetype MaxKeys = 20000;
    struct TCache
    {
        const QCollator *collator = nullptr;
        QHash<QString, QCollatorSortKey> keys;
    };
    thread_local TCache cache;
    // The collator is made anew (and the keys change) only when the default locale changes; the new
    // one is made while the old one still exists, so it never has the old one's address.
    const QCollator &collator = qrvl::TextNoCaseCollator();
    // The clearing is done before the lookup, so the reference returned stays valid after this
    // call. It does not outlive the next one, which may empty or regrow the hash; callers have to
    // copy the key.
    if (cache.collator != &collator || cache.keys.size() >= MaxKeys) {
        cache.keys.clear();
        cache.collator = &collator;
    }
    auto found = cache.keys.constFind(Text);
    if (found == cache.keys.constEnd())
        found = cache.keys.insert(Text, collator.sortKey(Text));
    return *found;
}
} // namespace

// Results are exactly -1, 0 or 1, so callers can negate them for a descending column. The mixed
// case needs no values: the side that is a text is the greater one.
int TSortValue::Compare(const TSortValue &Other) const
{
    if (m_isText && Other.m_isText) {
        // Identical texts are settled without a collation key. Texts that differ can still come
        // out as 0 below, for example when only their case differs.
        if (m_text == Other.m_text)
            return 0;
        // The assignment copies the key into this value, which is needed because the second lookup
        // may empty the cache. m_key is mutable, so values kept in a table, as in SortByValues,
        // look their key up once however often they are compared.
        if (!m_key)
            m_key = cachedTextSortKey(m_text);
        if (!Other.m_key)
            Other.m_key = cachedTextSortKey(Other.m_text);
        const int order = m_key->compare(*Other.m_key);
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    if (m_isText || Other.m_isText)
        return m_isText ? 1 : -1;
    return m_number < Other.m_number ? -1 : m_number > Other.m_number ? 1 : 0;
}

// --- TView ---

TView::TView(TDB *DB, int idView) : FDB(DB), FidView(idView), FFields(std::make_unique<TFieldList>(this))
{
}

TView::~TView() = default;

int TView::SortField() const
{
    return PrimarySortKey(FSortFields, FDefSortField);
}

// The view is marked modified only when the helper returns true.
void TView::SetSortField(int Value)
{
    if (SetPrimarySortKey(FSortFields, Value, FDefSortField))
        FModified = true;
}

void TView::SetSelectedID(qint64 Value)
{
    if (FSelectedID == Value)
        return;
    FSelectedID = Value;
    FModified = true;
}

// TField::Store and the list's queries ask the view for the container at the moment they run, so
// this redirects later writes without touching the columns' own FidParent.
void TView::SetidParent(qint64 Value)
{
    if (FidParent == Value)
        return;
    FidParent = Value;
    FModified = true;
    FFields->SetAllModified(true);
}

QStringList &TView::EnsurePersistentWidths()
{
    if (!FPersistentWidths)
        FPersistentWidths = std::make_unique<QStringList>();
    return *FPersistentWidths;
}

QString TView::GetFieldText(void *Item, qint32 idField, bool ExportFormat)
{
    Q_UNUSED(Item);
    Q_UNUSED(idField);
    Q_UNUSED(ExportFormat);
    return QString();
}

// By default a cell sorts by the text it displays, so numbers and dates follow their formatting
// unless a derived view overrides this.
TSortValue TView::SortValue(void *Item, qint32 idField)
{
    return TSortValue::Text(GetFieldText(Item, idField, false));
}

std::vector<qint32> TView::SortKeys() const
{
    std::vector<qint32> keys;
    keys.reserve(size_t(FSortFields.size()));
    for (const QString &key : FSortFields)
        keys.push_back(convertInteger(key));
    return keys;
}

// With sort keys -3,5 and tie-breaks 5,1 the result is -3,5,1: the sign is ignored when looking
// for a repeat. The search runs over the growing list, so a tie-break listed twice is also added
// once. A default key of 0 means there is none.
std::vector<qint32> TView::CompareColumns() const
{
    std::vector<qint32> columns = SortKeys();
    if (columns.empty() && FDefSortField != 0)
        columns.push_back(FDefSortField);
    // A tie-break on a column already compared adds nothing: items equal on it in one direction
    // are equal in the other.
    for (qint32 column : FTieBreaks)
        if (std::none_of(columns.begin(), columns.end(), [&](qint32 c) { return std::abs(c) == column; }))
            columns.push_back(column);
    return columns;
}

// Neither Sort nor SortItems calls this; they work from SortValue, so an override here alone does
// not change how the list is ordered. Columns and values are worked out anew on each call.
int TView::CompareItem(void *Item1, void *Item2)
{
    for (qint32 column : CompareColumns()) {
        const qint32 id = std::abs(column);
        const int order = SortValue(Item1, id).Compare(SortValue(Item2, id));
        if (order != 0)
            return column < 0 ? -order : order;
    }
    return 0;
}

void TView::Load(qint64 idParent)
{
    // The container must be in place before the columns load, because TFieldList::Load reads it
    // back from the view. It is assigned directly, since SetidParent would mark everything
    // modified.
    FidParent = idParent;
    FFields->Load();
    TSQL *sql = FDB->PrepareReadSQL(QStringLiteral(
        "select SortFields,SelectedItem from ViewParamView where idView=:P0 and idParent=:P1"));
    sql->Params()[0].SetAsInteger(FidView);
    sql->Params()[1].SetAsInt64(FidParent);
    sql->ExecQuery();
    // Without a stored row the state of the container shown before has to go; the empty key list
    // then makes CompareColumns fall back to the default key.
    if (sql->Eof()) {
        FSortFields.clear();
        FSelectedID = 0;
    } else {
        FSortFields = SplitCommaText(sql->Fields(0).AsString());
        FSelectedID = sql->Fields(1).AsInt64();
    }
    sql->Close();
    FModified = false;
}

void TView::Store()
{
    // The columns commit in a transaction of their own before the sort list is even checked. If
    // that check or the second write throws, the columns are already stored and FModified stays
    // true, so the next Store tries the sort list and selection again.
    FFields->Store();
    if (!FModified)
        return;
    const QString sortFields = FSortFields.join(u',').trimmed();
    if (sortFields.size() > SortFieldsLength)
        throw EViewError(QStringLiteral("The sort list \"%1\" is longer than %2 characters")
                             .arg(sortFields)
                             .arg(SortFieldsLength));
    inOwnTransaction(*FDB, [&] {
        UpdateElseInsert(
            *FDB,
            QStringLiteral(
                "update ViewParamView set SortFields=:P0,SelectedItem=:P1 where idView=:P2 and idParent=:P3"),
            QStringLiteral("insert into ViewParamView (SortFields,SelectedItem,idView,idParent) "
                           "values(:P0,:P1,:P2,:P3)"),
            [&](TSQL &sql) {
                sql.Params()[0].SetAsString(sortFields);
                sql.Params()[1].SetAsInt64(FSelectedID);
                sql.Params()[2].SetAsInteger(FidView);
                sql.Params()[3].SetAsInt64(FidParent);
            });
    });
    FModified = false;
}

qint32 TView::GetFieldID(int Index) const
{
    if (Index < 0 || Index >= FFields->Count())
        return 0;
    return FFields->Get(Index)->idField();
}

void TView::AddSortFiled(qint32 idField)
{
    FModified = true;
    ToggleSortKey(FSortFields, idField);
}

// With fewer than two items the sort keys are not parsed, so a key that is no number raises
// nothing here.
void TView::Sort()
{
    if (DataCount() < 2)
        return;
    SortByValues(CompareColumns());
}

namespace {

// A run's item as the sort sees it: its rank in the column at hand and its place in the list.
struct TSortRanked
{
    qint64 Rank;
    size_t Item;
};

// One column's values of a run made into ranks: equal values share a rank, a smaller value has a
// smaller one, numbers come before texts. Numbers are their own ranks; a text's rank is decided
// once per distinct text (occurrences of a series share their titles): few texts are compared
// directly, many through a collation key made once each. The scratch space serves every run.
class TSortRanker
{
public:
    // The run's numbers at Ranks[k]; AddText for its texts.
    std::vector<qint64> Ranks;

    // Keeps the vectors' capacity from run to run. The numbers left in Ranks are stale, so the
    // caller has to fill every position, either directly or through AddText.
    void Clear(size_t Length)
    {
        Ranks.resize(Length);
        m_slots.clear();
        m_texts.clear();
    }
    // The text at run position K. A text that is the one before (a shared calendar name, a series'
    // title) is not copied again.
    void AddText(size_t K, const QString &Text)
    {
        // Equal buffer address and length mean the same shared string. m_texts holds its own
        // reference to that buffer, so the address cannot have been reused for another text
        // meanwhile. Equal texts in different buffers are caught later, in RankTexts.
        if (m_texts.empty() || m_texts.back().constData() != Text.constData() ||
            m_texts.back().size() != Text.size())
            m_texts.push_back(Text);
        m_slots.emplace_back(K, m_texts.size() - 1);
    }
    void RankTexts()
    {
        if (m_slots.empty())
            return;
        qint64 first = 0;
        // Fewer text slots than positions means the run holds numbers too. They are compacted so
        // that the texts can be numbered directly after them; in a run of texts alone the ranks
        // start at 0.
        if (m_slots.size() < Ranks.size())
            first = rankNumbersDensely();
        const size_t count = m_texts.size();
        m_distinct.clear();
        m_repOf.resize(count);
        m_firstOfText.clear();
        constexpr size_t scanLimit = 8; // below it a linear scan finds equal texts faster than a hash
        for (size_t t = 0; t < count; ++t) {
            const QString &text = m_texts[t];
            // m_repOf points each text to the first one equal to it, and m_distinct lists those
            // first ones. Only they get an entry in m_repRank, which is why the final loop goes
            // through m_repOf.
            m_repOf[t] = t;
            if (count <= scanLimit) {
                const auto same = std::find_if(m_distinct.begin(), m_distinct.end(),
                                               [&](size_t d) { return m_texts[d] == text; });
                if (same != m_distinct.end()) {
                    m_repOf[t] = *same;
                    continue;
                }
            } else {
                const auto found = m_firstOfText.constFind(text);
                if (found != m_firstOfText.constEnd()) {
                    m_repOf[t] = *found;
                    continue;
                }
                m_firstOfText.insert(text, t);
            }
            m_distinct.push_back(t);
        }
        m_repRank.resize(count);
        constexpr size_t keyedFrom = 48; // from here on a key per text beats comparing texts
        // A single distinct text needs no comparison, so the collator is not even fetched.
        if (m_distinct.size() == 1) {
            m_repRank[m_distinct.front()] = first;
        } else if (m_distinct.size() < keyedFrom) {
            QCollator &collator = this->collator();
            rankDistinct(first, [&](size_t a, size_t b) {
                const int r = collator.compare(m_texts[a], m_texts[b]);
                return r < 0 ? -1 : r > 0 ? 1 : 0;
            });
        } else {
            QCollator &collator = this->collator();
            // Clearing before resizing empties every optional, so no key of an earlier run
            // survives. Only the distinct texts get a key, and rankDistinct compares no others.
            m_keys.clear();
            m_keys.resize(count);
            for (size_t d : m_distinct)
                m_keys[d] = collator.sortKey(m_texts[d]);
            rankDistinct(first, [&](size_t a, size_t b) { return m_keys[a]->compare(*m_keys[b]); });
        }
        for (const auto &[k, t] : m_slots)
            Ranks[k] = m_repRank[m_repOf[t]];
    }

private:
    QCollator &collator()
    {
        if (!m_collator)
            m_collator = &qrvl::TextNoCaseCollator();
        return *m_collator;
    }
    // The numbers of a run that has texts, too, become 0, 1, ...; returns the texts' first rank.
    qint64 rankNumbersDensely()
    {
        std::vector<bool> isText(Ranks.size(), false);
        for (const auto &slot : m_slots)
            isText[slot.first] = true;
        std::vector<qint64> numbers;
        for (size_t k = 0; k < Ranks.size(); ++k)
            if (!isText[k])
                numbers.push_back(Ranks[k]);
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        for (size_t k = 0; k < Ranks.size(); ++k)
            if (!isText[k])
                Ranks[k] = std::lower_bound(numbers.begin(), numbers.end(), Ranks[k]) - numbers.begin();
        return qint64(numbers.size());
    }
    template <typename TCompare> void rankDistinct(qint64 First, TCompare Compare)
    {
        // Texts that differ but collate as equal must share a rank. Take "b", "a", "B": "b" opens
        // group 0, "a" goes before it and moves it to group 1, and "B" matches group 1, so the
        // ranks are First + 1, First and First + 1.
        constexpr size_t groupedUpTo = 8; // few texts: each compared once with each group at most
        if (m_distinct.size() <= groupedUpTo) {
            // Groups of equal texts in order, each by its first text.
            size_t groups[groupedUpTo];
            size_t groupOf[groupedUpTo];
            size_t groupCount = 0;
            for (size_t d = 0; d < m_distinct.size(); ++d) {
                size_t g = 0;
                int order = 1;
                while (g < groupCount && (order = Compare(m_distinct[d], groups[g])) > 0)
                    ++g;
                if (g < groupCount && order == 0) {
                    groupOf[d] = g;
                    continue;
                }
                // Opens a gap at g. There are never more groups than texts handled so far, so the
                // shifted end stays within the array of 8. Texts already placed at g or beyond
                // move up with their group.
                std::copy_backward(groups + g, groups + groupCount, groups + groupCount + 1);
                for (size_t e = 0; e < d; ++e)
                    if (groupOf[e] >= g)
                        ++groupOf[e];
                groups[g] = m_distinct[d];
                groupOf[d] = g;
                ++groupCount;
            }
            for (size_t d = 0; d < m_distinct.size(); ++d)
                m_repRank[m_distinct[d]] = First + qint64(groupOf[d]);
            return;
        }
        std::sort(m_distinct.begin(), m_distinct.end(),
                  [&](size_t a, size_t b) { return Compare(a, b) < 0; });
        qint64 next = First;
        for (size_t d = 0; d < m_distinct.size(); ++d) {
            // After sorting, equal texts are neighbours, so comparing each with the one before is
            // enough to decide whether a new rank begins.
            if (d > 0 && Compare(m_distinct[d - 1], m_distinct[d]) != 0)
                ++next;
            m_repRank[m_distinct[d]] = next;
        }
    }

    QCollator *m_collator = nullptr;
    std::vector<std::pair<size_t, size_t>> m_slots; // run position, text
    std::vector<QString> m_texts;
    std::vector<size_t> m_distinct, m_repOf;
    std::vector<qint64> m_repRank;
    QHash<QString, size_t> m_firstOfText;
    std::vector<std::optional<QCollatorSortKey>> m_keys;
};

// Sorts Ranked by rank, keeping the order of equal ranks: byte by byte from the lowest, the bytes
// all items share skipped. For long runs (a whole list by start time) instead of comparing.
void sortItemsByRadix(std::vector<TSortRanked> &Ranked, bool Descending, std::vector<TSortRanked> &Scratch)
{
    const auto key = [Descending](qint64 Rank) {
        // Flipping the sign bit makes unsigned order match signed order: -1 becomes 0x7FFF...,
        // just below 0 at 0x8000.... Inverting all bits for a descending sort reverses the order
        // of ranks but leaves equal ranks in place, which reversing the result would not.
        const quint64 k = quint64(Rank) ^ (quint64(1) << 63); // negative ranks first
        return Descending ? ~k : k;
    };
    quint64 differing = 0;
    const quint64 first = key(Ranked.front().Rank);
    for (const TSortRanked &r : Ranked)
        differing |= key(r.Rank) ^ first;
    Scratch.resize(Ranked.size());
    for (int shift = 0; shift < 64; shift += 8) {
        if (((differing >> shift) & 0xFF) == 0)
            continue;
        // Counting one slot higher makes the running sum give each byte value its first position.
        // For bytes 2, 0, 2 the sums put 0 at position 0 and 2 at position 1; each placement then
        // advances its slot. The forward pass keeps equal bytes in order, which the later passes
        // rely on.
        size_t counts[257] = {};
        for (const TSortRanked &r : Ranked)
            ++counts[((key(r.Rank) >> shift) & 0xFF) + 1];
        for (int b = 0; b < 256; ++b)
            counts[b + 1] += counts[b];
        for (const TSortRanked &r : Ranked)
            Scratch[counts[(key(r.Rank) >> shift) & 0xFF]++] = r;
        // Swapping after each pass leaves the newest order in Ranked, however many bytes were
        // skipped.
        Ranked.swap(Scratch);
    }
}

} // namespace

// Only SortItems asks this; Sort goes through SortValue. An override that ordered differently from
// SortValue would make the two disagree.
bool TView::SortRanks(void *const *, size_t, qint32, qint64 *)
{
    return false;
}

std::vector<qint64> TView::RankTexts(const std::vector<QString> &Texts)
{
    TSortRanker ranker;
    ranker.Clear(Texts.size());
    for (size_t k = 0; k < Texts.size(); ++k)
        ranker.AddText(k, Texts[k]);
    ranker.RankTexts();
    // A member is not moved out by a plain return, so without std::move the whole vector would be
    // copied.
    return std::move(ranker.Ranks);
}

// order holds places in the original list, and Items is replaced only at the end, so an exception
// on the way leaves the caller's vector as it was. With no columns to compare, the order stays as
// given.
void TView::SortItems(std::vector<void *> &Items)
{
    const size_t count = Items.size();
    if (count < 2)
        return;
    const std::vector<qint32> columns = CompareColumns();
    // Column by column: the first column orders every item, each later one only the runs the
    // columns before it left tied, so most items never need their later values (texts the
    // dearest). A column's values of all tied runs are read in one go. A run keeps the list's
    // order of its items, so ties come out as the list has them.
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t(0));
    TSortRanker ranker;
    std::vector<TSortRanked> ranked, scratch;
    std::vector<void *> batch;
    std::vector<qint64> ranks;
    struct TTiedRun
    {
        size_t Begin, End;
    };
    std::vector<TTiedRun> runs{{0, count}}, nextRuns;
    for (size_t c = 0; c < columns.size() && !runs.empty(); ++c) {
        const qint32 column = columns[c];
        const bool last = c + 1 == columns.size();
        // The first column reads the items as they are; later ones the tied runs' items in a row.
        void *const *values = Items.data();
        size_t valueCount = count;
        // The batch lays the tied runs end to end, and the loops below step through it with at in
        // the same sequence of runs. For the first column the single run covers Items itself, so
        // no copy is needed.
        if (c > 0) {
            batch.clear();
            for (const TTiedRun &run : runs)
                for (size_t i = run.Begin; i < run.End; ++i)
                    batch.push_back(Items[order[i]]);
            values = batch.data();
            valueCount = batch.size();
        }
        ranks.resize(valueCount);
        // On this fallback, ranks are comparable only within one run. That suffices, since the
        // sorting below never compares across runs.
        if (!SortRanks(values, valueCount, std::abs(column), ranks.data())) {
            // Texts are ranked within their run: few of them meet there.
            size_t at = 0;
            for (const TTiedRun &run : runs) {
                const size_t length = run.End - run.Begin;
                ranker.Clear(length);
                for (size_t k = 0; k < length; ++k) {
                    TSortValue value = SortValue(values[at + k], std::abs(column));
                    if (value.IsText())
                        ranker.AddText(k, value.TextValue());
                    else
                        ranker.Ranks[k] = value.NumberValue();
                }
                ranker.RankTexts();
                std::copy(ranker.Ranks.begin(), ranker.Ranks.end(), ranks.begin() + qsizetype(at));
                at += length;
            }
        }
        nextRuns.clear();
        size_t at = 0;
        for (const TTiedRun &run : runs) {
            const size_t length = run.End - run.Begin;
            const qint64 *runRanks = ranks.data() + at;
            at += length;
            // The column tells nothing apart here, so the run goes on whole to the next column and
            // its order is not touched.
            if (std::all_of(runRanks, runRanks + length, [&](qint64 r) { return r == runRanks[0]; })) {
                if (!last)
                    nextRuns.push_back(run);
                continue;
            }
            ranked.resize(length);
            // Within a run the places are still ascending, because ties were always left in list
            // order. The radix sort depends on this for its ties, while the comparing sorts check
            // Item themselves.
            for (size_t k = 0; k < length; ++k)
                ranked[k] = {runRanks[k], order[run.Begin + k]};
            // A run keeps the list's order of its items: equal ranks stay in it.
            constexpr size_t radixFrom = 1024;
            if (length >= radixFrom)
                sortItemsByRadix(ranked, column < 0, scratch);
            else if (column < 0)
                std::sort(ranked.begin(), ranked.end(), [](const TSortRanked &a, const TSortRanked &b) {
                    return a.Rank != b.Rank ? a.Rank > b.Rank : a.Item < b.Item;
                });
            else
                std::sort(ranked.begin(), ranked.end(), [](const TSortRanked &a, const TSortRanked &b) {
                    return a.Rank != b.Rank ? a.Rank < b.Rank : a.Item < b.Item;
                });
            for (size_t k = 0; k < length; ++k)
                order[run.Begin + k] = ranked[k].Item;
            if (last)
                continue;
            // Stretches of equal rank become the next column's runs. Ranks 3, 3, 5, 7, 7 in a run
            // beginning at 10 give the runs 10 to 12 and 13 to 15, ends exclusive; the lone 5 has
            // its final place.
            for (size_t i = 0; i < length;) {
                size_t j = i + 1;
                while (j < length && ranked[j].Rank == ranked[i].Rank)
                    ++j;
                if (j - i > 1)
                    nextRuns.push_back({run.Begin + i, run.Begin + j});
                i = j;
            }
        }
        runs.swap(nextRuns);
    }
    std::vector<void *> sorted(count);
    for (size_t i = 0; i < count; ++i)
        sorted[i] = Items[order[i]];
    Items.swap(sorted);
}

void TView::SortByValues(const std::vector<qint32> &Columns)
{
    const int count = DataCount();
    if (count < 2)
        return;
    const size_t width = Columns.size();
    // One flat table, a row per item: with 3 columns, item 2's value in column 1 is at 2 * 3 + 1 =
    // 7. Sorting indexes rather than rows avoids moving the values about.
    std::vector<TSortValue> values(static_cast<size_t>(count) * width);
    for (int i = 0; i < count; ++i) {
        void *item = DataItem(i);
        for (size_t c = 0; c < width; ++c)
            values[size_t(i) * width + c] = SortValue(item, std::abs(Columns[c]));
    }
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (size_t c = 0; c < width; ++c) {
            const int r = values[size_t(a) * width + c].Compare(values[size_t(b) * width + c]);
            if (r != 0)
                return (Columns[c] < 0 ? -r : r) < 0;
        }
        // Items equal in every column are reported as not less, and the stable sort then keeps
        // them in their present order.
        return false;
    });
    ReorderData(order);
}

// Reading a column stops at its first non-empty cell, so only empty columns are scanned to the
// end. The width is kept, and SetVisible marks the column modified, so the next Store writes it as
// hidden.
void TView::HideEmptyFields()
{
    const int count = DataCount();
    for (int f = 0; f < FFields->Count(); ++f) {
        TField *field = FFields->Get(f);
        if (!field->Visible())
            continue;
        bool empty = true;
        for (int i = 0; i < count && empty; ++i)
            empty = GetFieldText(DataItem(i), field->idField(), false).isEmpty();
        if (empty)
            field->SetVisible(false);
    }
}

// --- TItemListView ---

int TItemListView::DataCount() const
{
    return DataList().Count();
}

void *TItemListView::DataItem(int Index) const
{
    return DataList().Get(Index);
}

void TItemListView::ReorderData(const std::vector<int> &Order)
{
    DataList().Reorder(Order);
}

TQRVLItem *AncestorAtLevel(TQRVLItem *Item, int Level)
{
    if (!Item)
        return nullptr;
    // For an item at level 3 and a wanted level of 1, two steps up reach the ancestor. Should the
    // chain of parents end sooner, the loop stops and the result is null.
    int steps = Item->Level() - Level;
    if (steps < 0)
        return nullptr;
    while (Item && steps-- > 0)
        Item = Item->Parent();
    return Item;
}
