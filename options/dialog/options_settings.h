#pragma once

// The settings table of the options window: one row per control that shows a program-wide
// setting, naming the control, the in-memory setting and how the one becomes the other. The
// dialog walks it in page order to fill the controls when it shows, to check the entries before
// anything changes, and to write them back on OK or Apply. Rows of kind Step are filled here but
// written by an OK step of their own (start-up entry, reminder, theme, portable integration).

#include <QString>
#include <QStringList>

#include <span>

class QWidget;
class TDB;

enum class TOptionKind : unsigned char {
    Check,         // bool: the box's check state
    CheckInverted, // bool: checked when false
    Spin,          // int: the up-down's position
    CoupledSpin,   // int: Partner up-down holds it, the box checked when it is not 0; 0 unchecked
    GatedSpin,     // int: box checked when above A, up-down at it (or at B while unchecked); A unchecked
    CheckedIndex,  // int: box checked when at least A, Partner's item value - A; B unchecked
    Edit,          // QString: the edit text
    NumberEdit,    // int: decimal text of A to B
    FontSize,      // int: an editable list's number of A to B
    ItemIndex,     // int: item index value - A
    ItemBool,      // bool: item 0 means A != 0, item 1 the other
    RadioBool,     // bool: the Control radio checked when true, Partner when false
    ItemValue,     // int: the item of table A nearest the value
    Format,        // QString: the format in effect, inserted first when not listed (A 0 date, 1 time)
    Colour,        // int: a colour of table A, or the custom slot
    Bit,           // int: bit A of a mask
    TimeOfDay,     // TDateTime: the time part
    Font,          // TFontSetting: name, size, style and colour of the edit's font
    Custom,        // Load and Store of the row
    Step,          // Load of the row; written by an OK step
};

struct TOptionsTableContext
{
    QWidget *Dialog;
    TDB *DB; // null without a database
};

struct TOptionRow
{
    const char *Control;
    TOptionKind Kind;
    void *Setting = nullptr;
    int A = 0;
    int B = 0;
    const char *Partner = nullptr;
    void (*Load)(const TOptionsTableContext &ctx, const TOptionRow &row) = nullptr;
    void (*Store)(const TOptionsTableContext &ctx, const TOptionRow &row) = nullptr;
};

std::span<const TOptionRow> OptionsSettingsTable();

void LoadOptionRow(const TOptionsTableContext &ctx, const TOptionRow &row);
void StoreOptionRow(const TOptionsTableContext &ctx, const TOptionRow &row);
// Empty when the entry fits its setting; otherwise the message, with *field the control to show.
QString CheckOptionRow(const TOptionsTableContext &ctx, const TOptionRow &row, QWidget **field);

// Value tables of the list controls.
enum TOptionValueTable { vtYearViewMonths, vtToDoPurgeDays, vtLockIntervals, vtDisplCat, vtPartItems };
std::span<const int> OptionValueTable(int table);
// The entry nearest the value (the first of equally near ones); the value itself for no entries.
int NearestValue(int value, std::span<const int> table);
// The index of NearestValue; -1 for no entries.
int NearestValueIndex(int value, std::span<const int> table);

enum TOptionColourTable {
    ctStandard,
    ctLine,
    ctOverdue,
    ctSticky,
    ctNotesBack,
    ctAnchorLine,
};
std::span<const unsigned> OptionColourTable(int table);
// Fills a colour list from table with colour selected (the custom slot takes an unlisted one).
void FillOptionColourCombo(QWidget *combo, int table, int colour);
int OptionColourComboValue(QWidget *combo);

// The portable page's boxes from what is registered on the desktop (options_integration.cpp).
void LoadPortableIntegration(const TOptionsTableContext &ctx, const TOptionRow &row);
bool PortableAssociationRegistered();

// The lines of a language text (the items of a list).
QStringList OptionTextLines(int id);

// Item index of a list control: a combo box, or a group of radio buttons.
int OptionItemIndex(QWidget *control);
void SetOptionItemIndex(QWidget *control, int index);
