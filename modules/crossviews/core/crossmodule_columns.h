#pragma once

// The columns of every list that mixes items of several modules: the References tab, the tag
// explorer, the link picker and the global search results. All of them number their columns in one
// id space: 1001..1010 general columns (named by the all-items view TSearchView), 2100 + f field f
// of a module view, and a few extra texts (2199, 2399, 2499, 2999 notes and descriptions, 2610 and
// 2813 tags, 2699 the pages of a note, 2811 account, 2890 folder, 2899 message body). A module
// list keeps its own field ids; ViewFieldToColumn turns them into the shared ids.
//
// The hosts differ only in a few traits (where their layout is stored, how a location reads, how
// deep the subject column indents, a few header images); CrossModuleHostTraits names them.
//
// The plain functions decide without a database. CrossModuleColumns owns the module views the
// texts, captions and comparisons come from, creates each on first use and belongs to the thread
// of its connection.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TContactView;
class TDB;
class TFieldList;
class TMailFolder;
class TMailFolderView;
class TMessage;
class TMessageView;
class TNoteTreeInfoList;
class TPassEntryView;
class TQRVLItem;
class TSearchView;
class TTaskView;
class TToDoListInfoList;
class TToDoView;
class TView;

enum class TCrossModuleHost { References, TagExplorer, LinkPicker, SearchAll, SearchModule };

struct TCrossModuleHostTraits
{
    // The layout parent id of the host's FIELDS rows.
    qint64 LayoutParent;
    // Locations read "\Tree\Path" (false) or "Tree > Path" (true).
    bool ArrowLocations;
    // Indent of the subject column at depth 0, 1 and deeper.
    int Indents[3];
    // Side of the category colour box.
    int CategoryBox;
};
const TCrossModuleHostTraits &CrossModuleHostTraits(TCrossModuleHost Host);

// Modules in the numbering of the module windows: 0 stands for the general columns here.
enum : int {
    cmGeneral = 0,
    cmEvents = 1,
    cmToDos = 2,
    cmNotes = 3,
    cmContacts = 4,
    cmMail = 5,
    cmPasswords = 6,
    cmNone = -1,
};

// The module of an item: contacts and groups 4, notes and their pages and anchors 3, ...; cmNone
// for kinds no mixed list shows.
int ItemColumnModule(const TQRVLItem &Item);
// The module a column id belongs to by its range alone; cmNone for ids whose module only the
// field definitions can tell (user-defined contact, to-do and password-entry fields).
int ColumnModuleByRange(int ColumnID);
// The shared id of field FieldID of a module's own view (cmGeneral: the id itself); 0 when the
// field has no cell in a mixed list.
int ViewFieldToColumn(int Module, int FieldID);
// The width a column gets when the user adds it.
int DefaultColumnWidth(int ColumnID);
// The image index the header shows instead of a caption; -1 for a captioned column.
int HeaderImageIndex(TCrossModuleHost Host, int ColumnID);
// Whether the subject column of a list of Module is indented by depth: the References tab and the
// tag explorer indent their mixed and event lists, the link picker also its notes, the global
// search only while some row has children.
bool IndentsSubject(TCrossModuleHost Host, int Module, bool RowsHaveChildren);
// The left indent of the subject column of a row at Depth (0 = top level).
int SubjectIndent(TCrossModuleHost Host, int Depth);

// The width a cell asks for when its column is sized to its content: fixed for the kind and
// attachment pictures, room for the colour box beside a category.
int NodeWidth(int ColumnID, int TextWidth);

// Tag text as one plain line: line breaks and tabs become blanks, at most 255 characters, a
// longer text keeps its first 252 (trailing blanks removed) followed by "...".
QString LinearizeText(const QString &TagText);
// Password columns show a fixed mask for any value, nothing for none.
QString MaskedColumnText(int ColumnID, const QString &Text);
// A location "\A\B\C" as the host writes it; "[gmail]" parts of mail paths never show.
QString HostLocationText(TCrossModuleHost Host, const QString &BackslashPath);
QString WithoutGmailPart(const QString &Path);

// Whether the column chooser offers a field of a module's view (as field + 2100) for the module:
// the fields that already stand as general columns are not offered twice.
bool IsOfferedModuleField(int Module, int FieldID);
// The general columns the chooser offers, and those a reset leaves.
QList<int> GeneralColumns();
QList<int> DefaultAllItemsColumns();
// The chosen columns applied to the all-items view's fields: general columns missing from Chosen
// are hidden, other missing fields removed, new ones inserted visible at their position with their
// default width, and every field numbered in list order.
void ApplyChosenColumns(TFieldList &Fields, const QList<int> &Chosen);
// Whether the header menu may flip a field: the only visible one stays, hidden ones may show.
bool CanToggleField(const TFieldList &Fields, int Index);

// One header column of a mixed list.
struct TCrossModuleHeaderColumn
{
    int FieldID = 0;  // the view's own id
    int ColumnID = 0; // the shared id the cells are made for
    QString Caption;  // upper case; empty for a picture column
    QString Hint;
    int Image = -1;
    int Width = 0;
    bool Visible = true;
};

class CrossModuleColumns
{
public:
    CrossModuleColumns(TDB *DB, TCrossModuleHost Host);
    ~CrossModuleColumns();
    CrossModuleColumns(const CrossModuleColumns &) = delete;
    CrossModuleColumns &operator=(const CrossModuleColumns &) = delete;

    TDB *DB() const { return m_db; }
    TCrossModuleHost Host() const { return m_host; }
    const TCrossModuleHostTraits &Traits() const { return CrossModuleHostTraits(m_host); }

    // The module of a column id, user-defined fields found through the module views.
    int ColumnModule(int ColumnID);
    // Empty when the caption cannot be found.
    QString ColumnCaption(int ColumnID);
    // Empty for a column of another module than the item's.
    QString CellText(TQRVLItem &Item, int ColumnID);
    QString LocationText(TQRVLItem &Item);
    // Items of the column's module before others; two of them by the module view; negated for a
    // negative id; two items of other modules are equal.
    int CompareModuleColumn(TQRVLItem &A, TQRVLItem &B, int SignedColumnID);
    // The all-items comparison over the view's sort fields (by kind when there is none).
    int CompareItems(TQRVLItem &A, TQRVLItem &B);

    // The header columns of View (the all-items view, or the module view of Module), in field order.
    std::vector<TCrossModuleHeaderColumn> HeaderColumns(TView &View, int Module);
    // The column that carries the tree's indent: the subject's, else none (-1).
    static int MainColumn(const std::vector<TCrossModuleHeaderColumn> &Columns);

    // The all-items view, loaded for the host's layout on first use. The link picker's view then
    // gets a visible event start column at the third place while its layout is the default one.
    TSearchView &AllItemsView();
    // The module view of a module (cmEvents..cmPasswords); created and loaded on first use.
    TView &ModuleView(int Module);
    // The folder of a message among the loaded accounts' folders; null when it is not there.
    TMailFolder *FolderOf(const TMessage &Message);
    // Deletes the host's stored all-items layout and loads the defaults again.
    void ResetAllItemsLayout();

private:
    QString moduleCellText(TQRVLItem &Item, int Module, int ColumnID);
    QString customFieldText(TQRVLItem &Item, int Module, int FieldID);
    QString plainText(TQRVLItem &Item, int ColumnID);
    bool viewHasField(int Module, int FieldID);
    void addEventStartColumn(TFieldList &Fields);
    template <class TList>
    QString containerPath(std::unique_ptr<TList> &List, qint64 idContainer, TQRVLItem &Item);

    TDB *m_db;
    TCrossModuleHost m_host;
    std::unique_ptr<TSearchView> m_allItems;
    std::unique_ptr<TTaskView> m_events;
    std::unique_ptr<TToDoView> m_todos;
    std::unique_ptr<TView> m_notes;
    std::unique_ptr<TContactView> m_contacts;
    std::unique_ptr<TMessageView> m_messages;
    std::unique_ptr<TPassEntryView> m_passEntries;
    std::unique_ptr<TMailFolderView> m_folders;
    std::unique_ptr<TNoteTreeInfoList> m_noteTrees;
    std::unique_ptr<TToDoListInfoList> m_todoLists;
    // The all-items view's sort order as CompareItems last read it.
    QStringList m_sortKeyTexts;
    std::vector<int> m_sortKeys;
};
