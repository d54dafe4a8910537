/*
 * Maps the fields of the module views into one shared column id space and produces header columns,
 * cell texts, locations and sort results for lists that mix items of several modules. Constant
 * tables answer what needs no database; CrossModuleColumns answers the rest through module views
 * it creates and loads on demand with the host's layout parent. A column id is resolved to a
 * module first by its range, then through the field definitions, and a module column is filled
 * only for items of that module. CompareItems runs the all-items view's sort keys over the same
 * lookups. Views, container lists and sort keys are cached in the object, so even reading a text
 * can change its state.
 */
#include "modules/crossviews/core/crossmodule_columns.h"

#include "modules/crossviews/core/link_picker_data.h"

#include "items/core/categories.h"
#include "items/core/field_definitions.h"
#include "items/core/item.h"
#include "items/core/item_types.h"
#include "items/core/task_fields.h"
#include "items/modules/base_task.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/item_containers.h"
#include "items/modules/notes.h"
#include "items/core/anchors.h"
#include "items/modules/note_pages.h"
#include "items/modules/pass_entries.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/contact_views.h"
#include "items/views/item_view_texts.h"
#include "items/views/task_view.h"
#include "items/views/todo_view.h"
#include "items/views/trash_views.h"
#include "items/views/tree_views.h"
#include "items/views/view.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_view.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/tagtext/text_tags.h"
#include "app/utils/tag_filter.h"
#include "app/utils/text_utils.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Added to a view's field id to form the shared id and subtracted to get it back: event field 204
// becomes column 2304, contact field 15 becomes 2115.
constexpr int cmcFirstModuleColumn = 2100;

// Indexed by the enum's number in CrossModuleHostTraits, so the rows must stand in the order of
// TCrossModuleHost; a new host needs its row at the same position.
constexpr TCrossModuleHostTraits cmcHostTraits[] = {
    {LinksFrameLayout, false, {18, 28, 28}, 13}, // References
    {-5, false, {18, 28, 28}, 13},               // tag explorer
    {-3, false, {18, 34, 44}, 11},               // link picker
    {0, true, {18, 28, 28}, 11},                 // global search, all modules
    {-10, true, {18, 28, 28}, 11},               // global search, one module
};

// One field of a module's view that is shown in a general column instead of at field + 2100.
struct CmcFieldMap
{
    int Module;
    // The id in the module view's own numbering, not the shared one.
    int Field;
    int Column;
};

// One table for every host. Message field 203 is no message field, so nothing maps it to the
// category column; message categories stay their own column 2814.
constexpr CmcFieldMap cmcFieldMaps[] = {
    {cmEvents, 201, 1001},    {cmEvents, 203, 1005},    {cmEvents, 206, 1002},    {cmEvents, 209, 1006},
    {cmEvents, 213, 1003},    {cmEvents, 214, 1008},    {cmEvents, 218, 1010},    {cmToDos, 303, 1005},
    {cmToDos, 306, 1002},     {cmToDos, 309, 1006},     {cmToDos, 313, 1003},     {cmToDos, 314, 1008},
    {cmToDos, 320, 1010},     {cmNotes, 501, 1001},     {cmNotes, 506, 1002},     {cmNotes, 511, 1004},
    {cmNotes, 513, 1003},     {cmNotes, 514, 1008},     {cmNotes, 520, 1010},     {cmContacts, 92, 1006},
    {cmContacts, 93, 1003},   {cmContacts, 94, 1008},   {cmContacts, 95, 1010},   {cmMail, 702, 1006},
    {cmMail, 706, 1002},      {cmMail, 710, 1003},      {cmMail, 713, 1010},      {cmPasswords, 801, 1002},
    {cmPasswords, 892, 1006}, {cmPasswords, 893, 1003}, {cmPasswords, 894, 1008}, {cmPasswords, 895, 1010},
};

// A run of column ids that share a default width; both ends belong to the run.
struct CmcWidth
{
    int First;
    int Last;
    int Width;
};

// Searched from the top, first match wins. Columns in no run, such as 1003 or 1008, get the 100
// that DefaultColumnWidth falls back to.
constexpr CmcWidth cmcWidths[] = {
    {1001, 1001, 28},  {1006, 1006, 28},  {2191, 2192, 28},  {2302, 2302, 28},  {2310, 2310, 28},
    {2316, 2317, 28},  {2402, 2402, 28},  {2410, 2410, 28},  {2416, 2418, 28},  {2801, 2801, 28},
    {2803, 2803, 28},  {2812, 2812, 28},  {2991, 2991, 28},  {1002, 1002, 200}, {2804, 2805, 200},
    {1004, 1004, 120}, {2101, 2114, 120}, {2121, 2132, 120}, {2190, 2190, 120}, {2902, 2903, 120},
    {2905, 2905, 120}, {2990, 2990, 120}, {2193, 2194, 110}, {2304, 2305, 110}, {2312, 2312, 110},
    {2315, 2315, 110}, {2404, 2405, 110}, {2412, 2412, 110}, {2415, 2415, 110}, {2807, 2808, 110},
    {2811, 2811, 110}, {1005, 1005, 90},  {2115, 2115, 80},  {2307, 2307, 70},  {2407, 2407, 70},
    {2419, 2419, 60},  {2809, 2809, 48},
};

// Column holds either a module view's own field id or a shared column id. The two number ranges do
// not meet in the table (own ids stay below 1000), so one lookup serves both kinds of list.
struct CmcImage
{
    int Column;
    int Image;
};

// Header images of the module views' own ids and of the shared ids.
constexpr CmcImage cmcImages[] = {
    {91, 1},   {92, 0},   {201, 4},  {202, 5},   {209, 0},  {210, 1},  {216, 14},  {217, 6},   {302, 5},
    {309, 0},  {310, 1},  {316, 14}, {317, 6},   {401, 4},  {501, 4},  {701, 5},   {702, 0},   {703, 31},
    {712, 32}, {891, 1},  {892, 0},  {1001, 4},  {1006, 0}, {2191, 1}, {2302, 5},  {2310, 1},  {2316, 14},
    {2317, 6}, {2402, 5}, {2410, 1}, {2416, 14}, {2417, 6}, {2801, 5}, {2803, 31}, {2812, 32}, {2991, 1},
};

// The References tab and the tag explorer draw the message state and flag columns with the
// pictures of their own lists.
constexpr CmcImage cmcLinksImages[] = {{2803, 4}, {2812, 9}};

// A field in the module view's own numbering, before 2100 is added.
struct CmcExclusion
{
    int Module;
    int Field;
};

// Fields the chooser does not offer as module columns: they stand as general columns already,
// or (804, 899) never show as a column of their own.
constexpr CmcExclusion cmcNotOffered[] = {
    {cmEvents, 201},    {cmEvents, 203},    {cmEvents, 206},    {cmEvents, 209},    {cmEvents, 213},
    {cmEvents, 214},    {cmToDos, 301},     {cmToDos, 303},     {cmToDos, 306},     {cmToDos, 309},
    {cmToDos, 313},     {cmToDos, 314},     {cmContacts, 92},   {cmContacts, 93},   {cmContacts, 94},
    {cmMail, 702},      {cmMail, 706},      {cmMail, 710},      {cmMail, 713},      {cmPasswords, 801},
    {cmPasswords, 804}, {cmPasswords, 892}, {cmPasswords, 893}, {cmPasswords, 894}, {cmPasswords, 899},
};

bool cmcIsGeneral(int ColumnID)
{
    return ColumnID >= 1000 && ColumnID <= 1099;
}

// Columns whose text is a whole body, description or note rather than a view field. plainText
// fills them and CompareModuleColumn sorts them by that text, so a new one needs a case in
// plainText too.
bool cmcIsTextColumn(int ColumnID)
{
    switch (ColumnID) {
    case 2199:
    case 2399:
    case 2499:
    case 2699:
    case 2899:
    case 2999:
        return true;
    default:
        return false;
    }
}

// Removes one backslash at most: "\A\B\" becomes "\A\B", and a path that is just "\" becomes
// empty.
QString cmcWithoutTrailingDelimiter(QString Path)
{
    if (Path.endsWith(u'\\'))
        Path.chop(1);
    return Path;
}

// A subclass only to reach the all-items view's sort values one column at a time.
class CmcAllItemsView : public TSearchView
{
public:
    using TSearchView::TSearchView;
    // Compares in ascending order only; CompareItems turns the result round for a descending key.
    int CompareBy(TQRVLItem &A, TQRVLItem &B, int ColumnID)
    {
        return SortValue(&A, ColumnID).Compare(SortValue(&B, ColumnID));
    }
};

} // namespace

const TCrossModuleHostTraits &CrossModuleHostTraits(TCrossModuleHost Host)
{
    return cmcHostTraits[int(Host)];
}

// Attachments and calendars are sorted out before the table lookup, so they match no module column
// and their module cells stay empty.
int ItemColumnModule(const TQRVLItem &Item)
{
    const TItemType kind = ItemTypeOfID(Item.idItem());
    if (kind == itAttachment || kind == itCalendar)
        return cmNone;
    return ItemKindModules[kind];
}

// The tests mix two notations for the same kind of range: field is the id less 2100, so field
// 300..399 means columns 2400..2499 and field 800..899 means 2900..2999. Ids between the ranges,
// 2250 for example, yield cmNone and are left to CrossModuleColumns::ColumnModule.
int ColumnModuleByRange(int ColumnID)
{
    if (cmcIsGeneral(ColumnID))
        return cmGeneral;
    const int field = ColumnID - cmcFirstModuleColumn;
    if (field >= 0 && field <= 99)
        return cmContacts;
    if (ColumnID >= 2300 && ColumnID <= 2399)
        return cmEvents;
    if (field >= 300 && field <= 399)
        return cmToDos;
    if (ColumnID >= 2600 && ColumnID <= 2699)
        return cmNotes;
    if (ColumnID >= 2800 && ColumnID <= 2899)
        return cmMail;
    if (field >= 800 && field <= 899)
        return cmPasswords;
    return cmNone;
}

// The map goes before the plain offset. Event field 213 gives the general column 1003, event field
// 204 is not mapped and gives 2304, and note field 502 gives 0 because unmapped note fields have
// no cell.
int ViewFieldToColumn(int Module, int FieldID)
{
    if (Module == cmGeneral)
        return FieldID;
    for (const CmcFieldMap &m : cmcFieldMaps)
        if (m.Module == Module && m.Field == FieldID)
            return m.Column;
    // The note view has no fields beyond the mapped ones.
    return Module == cmNotes ? 0 : FieldID + cmcFirstModuleColumn;
}

int DefaultColumnWidth(int ColumnID)
{
    for (const CmcWidth &w : cmcWidths)
        if (ColumnID >= w.First && ColumnID <= w.Last)
            return w.Width;
    return 100;
}

// The hosts with pictures of their own are asked first, so column 2803 gives 4 in the References
// tab and 31 in the link picker. Those overrides are keyed by shared ids; a module list that
// passes its own id 703 gets 31 in any host.
int HeaderImageIndex(TCrossModuleHost Host, int ColumnID)
{
    if (Host == TCrossModuleHost::References || Host == TCrossModuleHost::TagExplorer)
        for (const CmcImage &i : cmcLinksImages)
            if (i.Column == ColumnID)
                return i.Image;
    for (const CmcImage &i : cmcImages)
        if (i.Column == ColumnID)
            return i.Image;
    return -1;
}

bool IndentsSubject(TCrossModuleHost Host, int Module, bool RowsHaveChildren)
{
    switch (Host) {
    case TCrossModuleHost::References:
    case TCrossModuleHost::TagExplorer:
        return Module == cmGeneral || Module == cmEvents;
    case TCrossModuleHost::LinkPicker:
        return Module == cmGeneral || Module == cmEvents || Module == cmNotes;
    case TCrossModuleHost::SearchAll:
    case TCrossModuleHost::SearchModule:
        return RowsHaveChildren;
    }
    return false;
}

// Depths outside 0..2 are clamped to the three stored steps: in the link picker depth 0 gives 18,
// depth 1 gives 34, and depth 2 or 7 gives 44.
int SubjectIndent(TCrossModuleHost Host, int Depth)
{
    return CrossModuleHostTraits(Host).Indents[std::clamp(Depth, 0, 2)];
}

// A text 50 pixels wide asks for 56, or for 72 in the category column 1005. The two picture
// columns ignore the text width.
int NodeWidth(int ColumnID, int TextWidth)
{
    if (ColumnID == 1001 || ColumnID == 1006)
        return 20;
    return TextWidth + (ColumnID == 1005 ? 22 : 6);
}

QString LinearizeText(const QString &TagText)
{
    // Trimmed before the replacement, so breaks at either end vanish instead of turning into
    // blanks. Inside the text each character is replaced by itself: a "\r\n" pair leaves two
    // blanks.
    QString text = TagTextToPlainText(TagText).trimmed();
    for (QChar &c : text)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    return EllipsizeText(text, 255);
}

// The mask has a fixed length, so it does not tell how long the value is. An empty value stays
// empty, which lets the list show that nothing is stored.
QString MaskedColumnText(int ColumnID, const QString &Text)
{
    if ((ColumnID == 2903 || ColumnID == 2904) && !Text.isEmpty())
        return QStringLiteral("********");
    return Text;
}

// Removes the part together with the backslash before it, in any letter case: "\Home\[Gmail]\Sent"
// becomes "\Home\Sent". The expression is static so that it is built once and not for each cell.
QString WithoutGmailPart(const QString &Path)
{
    static const QRegularExpression gmail(QStringLiteral("\\\\\\[gmail\\]"),
                                          QRegularExpression::CaseInsensitiveOption);
    return QString(Path).remove(gmail);
}

QString HostLocationText(TCrossModuleHost Host, const QString &BackslashPath)
{
    if (!CrossModuleHostTraits(Host).ArrowLocations || BackslashPath.isEmpty())
        return BackslashPath;
    // The leading backslash goes first, otherwise the text would begin with an arrow:
    // "\Work\Plans" reads "Work > Plans".
    QString text = BackslashPath.startsWith(u'\\') ? BackslashPath.mid(1) : BackslashPath;
    return text.replace(u'\\', QStringLiteral(" > "));
}

bool IsOfferedModuleField(int Module, int FieldID)
{
    return std::none_of(std::begin(cmcNotOffered), std::end(cmcNotOffered),
                        [&](const CmcExclusion &e) { return e.Module == Module && e.Field == FieldID; });
}

QList<int> GeneralColumns()
{
    return {1001, 1002, 1003, 1004, 1005, 1006, 1008, 1010};
}

QList<int> DefaultAllItemsColumns()
{
    return {1001, 1002, 1003, 1004, 1005};
}

// Works in three passes: drop or hide what was not chosen, add or show what was, then number the
// fields. With fields 1001, 1002, 1003, 2304 and the choice 1002, 2313, field 2304 is removed,
// 1001 and 1003 are hidden, 2313 is added, and the final order is 1002, 2313, 1001, 1003.
void ApplyChosenColumns(TFieldList &Fields, const QList<int> &Chosen)
{
    auto isChoosableGeneral = [](int id) { return id >= 1001 && id <= 1010; };
    // Runs from the end because removing a field moves the later ones down; the indexes still to
    // be visited stay right.
    for (int i = Fields.Count() - 1; i >= 0; --i) {
        TField *field = Fields.Get(i);
        if (Chosen.contains(field->idField()))
            continue;
        if (isChoosableGeneral(field->idField()))
            field->SetVisible(false);
        else {
            // A column added in this session has no stored row for DeleteField to remove.
            Fields.DeleteField(i);
            if (i < Fields.Count() && Fields.Get(i) == field)
                Fields.Remove(i);
        }
    }
    for (int i = 0; i < Chosen.size(); ++i) {
        const int id = Chosen[i];
        const int at = Fields.IndexOfField(id);
        if (at < 0) {
            // The position is capped at the field count, since the choice can be longer than the
            // list is at this moment. The final order comes from the numbering below, not from
            // this position.
            TField *field = Fields.InsertNew(std::min(i, Fields.Count()));
            field->SetidField(id);
            field->SetVisible(true);
            field->SetWidth(DefaultColumnWidth(id));
        } else if (isChoosableGeneral(id)) {
            // A field that is already there keeps its width; the default width is set for newly
            // added ones only.
            Fields.Get(at)->SetVisible(true);
        }
    }
    // Chosen columns in the chosen order, the hidden general ones after them.
    std::vector<TField *> order;
    for (int id : Chosen)
        if (TField *field = Fields.FindField(id))
            order.push_back(field);
    for (int i = 0; i < Fields.Count(); ++i)
        if (std::find(order.begin(), order.end(), Fields.Get(i)) == order.end())
            order.push_back(Fields.Get(i));
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->SetIndex(int(i));
}

// An index outside the list gives false, a hidden field gives true, and a visible field needs a
// second visible one beside it, so the header cannot lose its last column.
bool CanToggleField(const TFieldList &Fields, int Index)
{
    if (Index < 0 || Index >= Fields.Count() || !Fields.Get(Index)->Visible())
        return Index >= 0 && Index < Fields.Count();
    int visible = 0;
    for (int i = 0; i < Fields.Count(); ++i)
        visible += Fields.Get(i)->Visible() ? 1 : 0;
    return visible > 1;
}

// --- CrossModuleColumns ---

CrossModuleColumns::CrossModuleColumns(TDB *DB, TCrossModuleHost Host) : m_db(DB), m_host(Host)
{
}

// Defined here and not in the header, where the view classes held by the unique_ptr members are
// only declared; deleting them needs the full types.
CrossModuleColumns::~CrossModuleColumns() = default;

TSearchView &CrossModuleColumns::AllItemsView()
{
    if (!m_allItems) {
        // Must stay a CmcAllItemsView: CompareItems casts the view down to that class without a
        // check.
        m_allItems = std::make_unique<CmcAllItemsView>(m_db);
        m_allItems->Load(Traits().LayoutParent);
        if (m_host == TCrossModuleHost::LinkPicker)
            addEventStartColumn(m_allItems->Fields());
    }
    return *m_allItems;
}

// Links are mostly made to events, so the picker shows their start while its layout still is the
// default one (the third column read from no stored row of its own).
void CrossModuleColumns::addEventStartColumn(TFieldList &Fields)
{
    constexpr int eventStart = 2304;
    // Leaves the layout alone when there is no third field, when that field comes from a stored
    // row, or when it already is the start column. The count is tested first because Get(2) relies
    // on it.
    if (Fields.Count() <= 2 || Fields.Get(2)->idParent() != 0 || Fields.Get(2)->idField() == eventStart)
        return;
    TField *field = Fields.InsertNew(2);
    field->SetidField(eventStart);
    field->SetVisible(true);
    field->SetWidth(DefaultColumnWidth(eventStart));
    // The insertion moved the later fields, so all get their index from the list order before the
    // layout is stored.
    for (int i = 0; i < Fields.Count(); ++i)
        Fields.Get(i)->SetIndex(i);
    m_allItems->Store();
}

// The view object itself is kept and loaded anew, so references from AllItemsView still point to
// it. CompareItems notices a changed sort order by comparing the key texts.
void CrossModuleColumns::ResetAllItemsLayout()
{
    TSearchView &view = AllItemsView();
    view.Fields().Reset();
    view.Load(Traits().LayoutParent);
}

TView &CrossModuleColumns::ModuleView(int Module)
{
    const qint64 parent = Traits().LayoutParent;
    // Creates and loads the view on the first call and returns the same object afterwards. Make
    // runs only when the pointer is still empty.
    auto loaded = [parent](auto &View, auto Make) -> TView & {
        if (!View) {
            View = Make();
            View->Load(parent);
        }
        return *View;
    };
    switch (Module) {
    case cmEvents:
        return loaded(m_events, [this] { return std::make_unique<TTaskView>(m_db); });
    case cmToDos:
        return loaded(m_todos, [this] { return std::make_unique<TToDoView>(m_db, TToDoView::ModuleView); });
    case cmNotes:
        // The outer test limits the icon check to the moment the view is created. Later calls
        // return the view as it is, so an icon column removed in the meantime does not come back.
        if (!m_notes) {
            TView &notes = loaded(m_notes, [this] { return std::make_unique<TNoteView>(m_db, false); });
            // The picker shows each note's icon, which the notes window's own layout may leave out.
            constexpr int noteIcon = 501;
            // Added to the loaded fields only; unlike addEventStartColumn, no Store follows.
            if (m_host == TCrossModuleHost::LinkPicker && !notes.Fields().FindField(noteIcon)) {
                TField *field = notes.Fields().InsertNew(0);
                field->SetidField(noteIcon);
                field->SetVisible(true);
                field->SetWidth(28);
                for (int i = 0; i < notes.Fields().Count(); ++i)
                    notes.Fields().Get(i)->SetIndex(i);
            }
        }
        return *m_notes;
    case cmContacts:
        return loaded(m_contacts, [this] { return std::make_unique<TContactView>(m_db, false, false); });
    case cmMail:
        // The folder view comes before the message view, which gets a plain pointer to it while
        // m_folders keeps the ownership. Accounts are loaded before their folders.
        if (!m_folders) {
            m_folders = std::make_unique<TMailFolderView>(m_db);
            m_folders->Accounts().LoadAll();
            m_folders->Accounts().LoadFolders();
        }
        return loaded(m_messages, [this] {
            auto view = std::make_unique<TMessageView>(m_db);
            view->SetFolderView(m_folders.get());
            return view;
        });
    case cmPasswords:
        return loaded(m_passEntries, [this] { return std::make_unique<TPassEntryView>(m_db); });
    default:
        // Reached for cmGeneral and cmNone as well. CellText and CompareModuleColumn turn these
        // away beforehand, and ColumnCaption also catches the exception.
        throw Exception(QStringLiteral("No item list for module %1").arg(Module));
    }
}

bool CrossModuleColumns::viewHasField(int Module, int FieldID)
{
    TView &view = ModuleView(Module);
    // Contacts, to-dos and password entries also have field definitions apart from the view's own
    // list, so a field that is in no layout can still be found. For other modules the pointer
    // stays null and the view's fields decide alone.
    TBaseFieldList *definitions = nullptr;
    if (Module == cmContacts)
        definitions = &m_contacts->Contacts().Fields();
    else if (Module == cmToDos)
        definitions = &m_todos->ToDos().Fields();
    else if (Module == cmPasswords)
        definitions = &m_passEntries->PassEntries().Fields();
    if (definitions && definitions->Count() == 0)
        definitions->LoadAll();
    return view.Fields().FindField(FieldID) || (definitions && definitions->FindField(FieldID));
}

// The range test costs nothing, while the second step may create and load up to three module
// views. The modules are tried in the written order, and the first one that knows the field gets
// the column.
int CrossModuleColumns::ColumnModule(int ColumnID)
{
    const int byRange = ColumnModuleByRange(ColumnID);
    if (byRange != cmNone)
        return byRange;
    const int field = ColumnID - cmcFirstModuleColumn;
    for (int module : {cmContacts, cmToDos, cmPasswords})
        if (viewHasField(module, field))
            return module;
    return cmNone;
}

QString CrossModuleColumns::ColumnCaption(int ColumnID)
{
    try {
        // These columns are not captioned from a view field, so they get fixed language texts and
        // are handled before any view is loaded.
        switch (ColumnID) {
        case 2199:
        case 2399:
        case 2499:
        case 2999:
            return LangText(123);
        case 2610:
        case 2813:
            return LangText(225);
        case 2699:
            return LangText(8552);
        case 2899:
            return LangText(6010);
        default:
            break;
        }
        const int module = ColumnModule(ColumnID);
        if (module == cmGeneral)
            return AllItemsView().GetFieldName(ColumnID);
        if (module == cmNone || module == cmNotes)
            return QString();
        return ModuleView(module).GetFieldName(ColumnID - cmcFirstModuleColumn);
    } catch (const Exception &) {
        // A definition that cannot be read names no column.
        return QString();
    }
}

// "\" + the container's name + the item's path without its trailing delimiter; the containers
// are read whole once, on first use.
template <class TList>
QString CrossModuleColumns::containerPath(std::unique_ptr<TList> &List, qint64 idContainer, TQRVLItem &Item)
{
    // A container added after this first read is not found here, and its name part stays empty.
    // For a container "Work" and an item path "\Plans\" the result is "\Work\Plans".
    if (!List) {
        List = std::make_unique<TList>(m_db);
        List->Load();
    }
    TQRVLItem *container = List->FindItem(idContainer);
    return u'\\' + (container ? container->Subject() : QString()) + cmcWithoutTrailingDelimiter(Item.Path());
}

// Notes, to-dos, note pages and messages build a backslash path that HostLocationText turns into
// the host's form at the end. Contacts, groups and anchors return early, so their texts keep their
// own form in every host. A failed cast leaves the path empty or returns an empty text.
QString CrossModuleColumns::LocationText(TQRVLItem &Item)
{
    QString path;
    switch (ItemTypeOfID(Item.idItem())) {
    case itContact:
        if (auto *contact = dynamic_cast<TContact *>(&Item))
            return contact->GroupNames();
        return QString();
    case itContGroup:
        if (TQRVLItem *parent = Item.Parent())
            return parent->Subject();
        return QString();
    case itNote:
        if (auto *note = dynamic_cast<TNote *>(&Item))
            path = containerPath(m_noteTrees, note->idTree(), Item);
        break;
    case itToDo:
        if (auto *todo = dynamic_cast<TToDo *>(&Item))
            path = containerPath(m_todoLists, todo->idList(), Item);
        break;
    case itNoteTab:
        if (auto *page = dynamic_cast<TNoteTab *>(&Item)) {
            TNote *note = page->Note();
            path = containerPath(m_noteTrees, note ? note->idTree() : 0, Item);
        }
        break;
    case itAnchor:
        if (auto *anchor = dynamic_cast<TLinkAnchorItem *>(&Item))
            return anchor->Anchor().Path();
        return QString();
    // Joins account name, folder path and folder name, then drops the "[gmail]" part before the
    // host's form is applied. A message whose folder is not among the loaded accounts has no
    // location.
    case itMessage:
        if (auto *message = dynamic_cast<TMessage *>(&Item)) {
            TMailFolder *folder = FolderOf(*message);
            if (!folder)
                return QString();
            TMailAccount *account = folder->Account();
            path = WithoutGmailPart(u'\\' + (account ? account->Name() : QString()) + folder->Path() +
                                    folder->Name());
        }
        break;
    default:
        return QString();
    }
    return HostLocationText(m_host, path);
}

std::vector<TCrossModuleHeaderColumn> CrossModuleColumns::HeaderColumns(TView &View, int Module)
{
    std::vector<TCrossModuleHeaderColumn> columns;
    for (int i = 0; i < View.Fields().Count(); ++i) {
        const TField *field = View.Fields().Get(i);
        TCrossModuleHeaderColumn entry;
        entry.FieldID = field->idField();
        entry.ColumnID = ViewFieldToColumn(Module, entry.FieldID);
        // The all-items names go through ColumnCaption because such a list can hold columns of
        // several modules, each named by its own view. A caption that cannot be read comes back
        // empty there instead of ending the whole header.
        const QString name = Module == cmGeneral ? ColumnCaption(entry.FieldID) : field->Name();
        // Module views show their own header pictures; the shared ids name the all-items ones.
        entry.Image = HeaderImageIndex(m_host, Module == cmGeneral ? entry.ColumnID : entry.FieldID);
        // A column with a picture keeps an empty caption; its name still reaches the user through
        // the hint.
        if (entry.Image < 0)
            entry.Caption = name.toUpper();
        entry.Hint = LangText(2320).replace(QLatin1String("%s"), name);
        entry.Width = field->Width();
        entry.Visible = field->Visible();
        columns.push_back(entry);
    }
    return columns;
}

int CrossModuleColumns::MainColumn(const std::vector<TCrossModuleHeaderColumn> &Columns)
{
    for (size_t i = 0; i < Columns.size(); ++i)
        if (Columns[i].ColumnID == 1002)
            return int(i);
    return -1;
}

TMailFolder *CrossModuleColumns::FolderOf(const TMessage &Message)
{
    // Called for its side effect: it makes sure that m_folders exists and its accounts are loaded
    // before the next line uses it.
    ModuleView(cmMail);
    return m_folders->Accounts().FindFolder(Message.idFolder());
}

// Serves both the cells and the comparison of text columns. An item of another class than the
// column expects fails the cast and yields an empty text.
QString CrossModuleColumns::plainText(TQRVLItem &Item, int ColumnID)
{
    switch (ColumnID) {
    case 2199:
        if (auto *contact = dynamic_cast<TContact *>(&Item))
            return LinearizeText(contact->NotesHTML());
        break;
    case 2399:
    case 2499:
        if (auto *task = dynamic_cast<TBaseTask *>(&Item))
            return LinearizeText(task->TextHTML());
        break;
    case 2699:
        if (auto *note = dynamic_cast<TNote *>(&Item)) {
            // The pages have to be loaded before the loop reads them; their texts are then joined
            // by blanks and shortened as one text.
            note->LoadTabs(false);
            QStringList pages;
            for (int i = 0; i < note->Tabs().Count(); ++i)
                pages << static_cast<TNoteTab *>(note->Tabs().Get(i))->Text();
            return LinearizeText(pages.join(u' '));
        }
        break;
    case 2899:
        if (auto *message = dynamic_cast<TMessage *>(&Item))
            return LinearizeText(message->BodyText());
        break;
    case 2999:
        if (auto *entry = dynamic_cast<TPassEntry *>(&Item))
            return LinearizeText(entry->NotesHTML());
        break;
    default:
        break;
    }
    return QString();
}

// Expects that CellText has already matched the item's module to the column's. Text columns, note
// tags and the mail folder and account are answered here, the rest by the module view's
// GetFieldText.
QString CrossModuleColumns::moduleCellText(TQRVLItem &Item, int Module, int ColumnID)
{
    if (cmcIsTextColumn(ColumnID))
        return plainText(Item, ColumnID);
    const int field = ColumnID - cmcFirstModuleColumn;
    switch (Module) {
    case cmNotes:
        return ColumnID == 2610 ? Item.TagsHTML() : QString();
    case cmMail:
        if (ColumnID == 2890 || ColumnID == 2811) {
            auto *message = dynamic_cast<TMessage *>(&Item);
            TMailFolder *folder = message ? FolderOf(*message) : nullptr;
            if (!folder)
                return QString();
            if (ColumnID == 2890)
                return folder->Name();
            return folder->Account() ? folder->Account()->Name() : QString();
        }
        break;
    case cmPasswords:
        // Whatever the view returns for columns 2903 and 2904 leaves here as the mask or as an
        // empty text, so neither a cell nor a print shows the value.
        return MaskedColumnText(
            ColumnID,
            ModuleView(cmPasswords).GetFieldText(&Item, field, ColumnID == 2903 || ColumnID == 2904));
    default:
        break;
    }
    return ModuleView(Module).GetFieldText(&Item, field, false);
}

QString CrossModuleColumns::CellText(TQRVLItem &Item, int ColumnID)
{
    const int itemModule = ItemColumnModule(Item);
    const TItemType kind = ItemTypeOfID(Item.idItem());
    switch (ColumnID) {
    case 1002:
        // A contact or group whose subject is blank falls back to its short text, so that the row
        // does not stand without a name.
        if (itemModule == cmContacts && Item.Subject().trimmed().isEmpty())
            return Item.ShortText();
        if (auto *task = dynamic_cast<TBaseTask *>(&Item))
            return task->Title();
        if (auto *message = dynamic_cast<TMessage *>(&Item))
            return message->Subject();
        return Item.Subject();
    case 1003:
        return kind == itAnchor ? QString() : ViewDateTimeTextOrEmpty(Item.Created());
    case 1008:
        return kind == itAnchor ? QString() : ViewDateTimeTextOrEmpty(Item.LastChanged());
    case 1004:
        return LocationText(Item);
    case 1005:
        // Only events and to-dos, which are TBaseTask items, have a category here, and an id of 0
        // or less counts as none.
        if (auto *task = dynamic_cast<TBaseTask *>(&Item))
            return task->Category().idCategory() > 0 ? task->Category().Name() : QString();
        return QString();
    case 1006:
        return Item.AttachmentNames();
    case 1010:
        return kind == itAnchor ? QString() : Item.TagsHTML();
    default:
        break;
    }
    const int columnModule = ColumnModule(ColumnID);
    // Stops before a module view is asked for a field of an item that belongs to another module.
    // General ids without a case above end here as empty too.
    if (columnModule == cmNone || columnModule == cmGeneral || columnModule != itemModule)
        return QString();
    return moduleCellText(Item, columnModule, ColumnID);
}

int CrossModuleColumns::CompareModuleColumn(TQRVLItem &A, TQRVLItem &B, int SignedColumnID)
{
    const int column = std::abs(SignedColumnID);
    const int module = ColumnModule(column);
    if (module == cmNone || module == cmGeneral)
        return 0;
    const bool inA = ItemColumnModule(A) == module;
    const bool inB = ItemColumnModule(B) == module;
    int result = 0;
    // With one item inside the module and one outside, the inside one comes first; a negative id
    // turns this round as well, so descending order puts the outside items first.
    if (inA != inB)
        result = inA ? -1 : 1;
    else if (!inA)
        return 0;
    else if (cmcIsTextColumn(column) || module == cmNotes)
        result = qrvl::CompareTextNoCase(plainText(A, module == cmNotes ? 2699 : column),
                                         plainText(B, module == cmNotes ? 2699 : column));
    else {
        TView &view = ModuleView(module);
        // Sets the sort field of the shared module view for this comparison and leaves it set. The
        // field is passed without a sign; the direction is applied once, at the end.
        view.SetSortField(column - cmcFirstModuleColumn);
        result = view.CompareItem(&A, &B);
    }
    // Reduced to -1, 0 or 1 first, so that the negation below cannot overflow.
    result = result < 0 ? -1 : (result > 0 ? 1 : 0);
    return SignedColumnID < 0 ? -result : result;
}

int CrossModuleColumns::CompareItems(TQRVLItem &A, TQRVLItem &B)
{
    auto &view = static_cast<CmcAllItemsView &>(AllItemsView());
    const QStringList &keys = view.SortFields();
    // Read once per sort order, not for every pair a sort of thousands of rows compares.
    if (m_sortKeys.empty() || keys != m_sortKeyTexts) {
        m_sortKeyTexts = keys;
        m_sortKeys.clear();
        for (const QString &key : keys)
            m_sortKeys.push_back(key.toInt());
        if (m_sortKeys.empty())
            m_sortKeys.push_back(1001);
    }
    // The first key that tells the items apart decides. With keys -1003 and 1002, items are
    // ordered by 1003 descending, and those equal there by 1002 ascending.
    for (const int id : m_sortKeys) {
        const int column = std::abs(id);
        int result = 0;
        // Locations are compared as the cells show them, so this goes before the general case,
        // which would take the all-items view's own sort value.
        if (column == 1004)
            result = qrvl::CompareTextNoCase(LocationText(A), LocationText(B));
        else if (cmcIsGeneral(column))
            result = view.CompareBy(A, B, column);
        else
            result = CompareModuleColumn(A, B, id);
        // General columns are turned round here. CompareModuleColumn got the signed id and has
        // already done it, so a second negation would undo the descending order.
        if (cmcIsGeneral(column) && id < 0)
            result = -result;
        if (result != 0)
            return result < 0 ? -1 : 1;
    }
    return 0;
}
