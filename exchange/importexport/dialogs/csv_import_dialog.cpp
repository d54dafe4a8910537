/*
 * Lets the user map the columns of a CSV file to fields and hands the mapped table to the store
 * function for events, to-dos, passwords or contacts. The mapping has no structure of its own: a
 * column's caption in FTable is its target field, and an empty caption leaves the column out. The
 * entry functions set the public fields, then runImport calls FormShow once and loops over the
 * modal dialog and the store. Changes in the controls end in FieldNameCBChange, which writes the
 * caption; FUpdating mutes it while code fills the controls. Date formats are kept beside the
 * table, keyed by caption.
 */
#include "exchange/importexport/dialogs/csv_import_dialog.h"

#include "app/core/datetime_format.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/utils/date_texts.h"
#include "exchange/importexport/csv_mailfiles/csv_dates.h"
#include "exchange/importexport/csv_mailfiles/csv_import.h"
#include "exchange/importexport/dialogs/container_source.h"
#include "app/start/settings.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/menu_sources.h"
#include "app/widgets/select_combos.h"
#include "items/core/field_definitions.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/event_list.h"
#include "items/modules/pass_entries.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

namespace {

// Text numbers of the event fields, in the order the field combo lists them. The number also
// serves as the identity of a field: captionText returns it and IsDateField and FillDateFormats
// take it.
constexpr int EventFieldTexts[] = {8553, 1918, 931,  8554, 833,  932, 2203,
                                   1938, 1916, 1915, 1903, 1902, 226, 225};
// The built-in to-do columns; custom field names follow them in the list.
constexpr int ToDoFieldTexts[] = {8553, 1918, 931, 934, 1901, 935, 1938, 1916, 1915, 1903, 1902, 226, 225};

} // namespace

// The rows of the table; a column's header is its caption (the whole mapping).
class TCSVTableModel : public QAbstractTableModel
{
public:
    explicit TCSVTableModel(TCSVTable &Table, QObject *parent) : QAbstractTableModel(parent), m_table(Table)
    {
    }
    int rowCount(const QModelIndex &parent) const override
    {
        // The table is flat, so a valid parent, which would be a cell, has no rows or columns
        // below it.
        return parent.isValid() ? 0 : int(m_table.Rows.size());
    }
    int columnCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : m_table.ColumnCount();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // One line per cell: a multi-line value shows its line breaks as blanks.
        return m_table.GetCell(index.row(), index.column())
            .replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Vertical)
            return section + 1;
        return section < m_table.ColumnCount() ? m_table.Captions[section] : QString();
    }
    // Called after FTable has been replaced or its captions changed as a whole, to make the view
    // read sizes, cells and headers again. For a change to a single caption captionChanged is
    // enough and leaves the selection alone.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    void captionChanged(int Column) { emit headerDataChanged(Qt::Horizontal, Column, Column); }

private:
    TCSVTable &m_table;
};

TImportCSVDialog::TImportCSVDialog(TDB &DB, QWidget *owner) : TParentModalForm(owner), FDB(DB)
{
    // The constructor builds and wires the controls without knowing the kind of import, since the
    // public flags are set after it. What depends on the kind is left to FormShow.
    resize(792, 566);
    setWindowTitle(LangText(1600));
    FModel = new TCSVTableModel(FTable, this);
    FieldsVT = new QTableView(this);
    FieldsVT->setModel(FModel);
    FieldsVT->setSelectionBehavior(QAbstractItemView::SelectColumns);
    FieldsVT->setSelectionMode(QAbstractItemView::SingleSelection);
    FieldsVT->horizontalHeader()->setDefaultSectionSize(80);
    FieldsVT->setWordWrap(false);
    DelimiterEd = new QLineEdit(this);
    DelimiterEd->setMaxLength(1);
    NoImportRB = new QRadioButton(LangText(1601), this);
    ImportToRB = new QRadioButton(LangText(1602), this);
    FieldNameCB = new QComboBox(this);
    FieldNameCB->setMaxVisibleItems(12);
    DateTimeFormatGB = new QGroupBox(LangText(933), this);
    DateTimeFormatCB = new QComboBox(DateTimeFormatGB);
    Label73 = new QLabel(LangText(1586) + u'\n' + LangText(1587), DateTimeFormatGB);
    Label73->setWordWrap(true);
    // The date formats and the target combo start hidden; FormShow reveals them for events and
    // to-dos.
    DateTimeFormatGB->setVisible(false);
    Label2 = new QLabel(LangText(121), this);
    CalendarsCB = new QComboBox(this);
    Label2->setVisible(false);
    CalendarsCB->setVisible(false);
    CaptionsCB = new QCheckBox(LangText(1605), this);
    DateFormatLab = new QLabel(this);
    OKBtn = new QPushButton(LangText(10), this);
    CancelBtn = new QPushButton(LangText(11), this);
    OKBtn->setEnabled(false);

    auto *dateLayout = new QVBoxLayout(DateTimeFormatGB);
    dateLayout->addWidget(DateTimeFormatCB);
    dateLayout->addWidget(Label73);
    auto *fieldGroup = new QGroupBox(this);
    auto *fieldLayout = new QVBoxLayout(fieldGroup);
    fieldLayout->addWidget(NoImportRB);
    fieldLayout->addWidget(ImportToRB);
    fieldLayout->addWidget(FieldNameCB);
    auto *right = new QWidget(this);
    right->setFixedWidth(200);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *delimiterLabel = new QLabel(LangText(1603), right);
    delimiterLabel->setObjectName(QStringLiteral("DelimiterLab"));
    rightLayout->addWidget(delimiterLabel);
    rightLayout->addWidget(DelimiterEd);
    LabelField(delimiterLabel, DelimiterEd);
    LabelField(Label2, CalendarsCB);
    // The radio button that picks the field is its label.
    NameAfter(FieldNameCB, ImportToRB);
    rightLayout->addWidget(fieldGroup);
    rightLayout->addWidget(DateTimeFormatGB);
    rightLayout->addWidget(Label2);
    rightLayout->addWidget(CalendarsCB);
    rightLayout->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(CaptionsCB);
    top->addWidget(DateFormatLab, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(FieldsVT, 1);
    middle->addWidget(right);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    // textChanged also fires when code sets the text, so the delimiter that FormShow detects takes
    // the same path as one typed by the user.
    connect(DelimiterEd, &QLineEdit::textChanged, this, [this] { DelimiterEdChange(); });
    // The signal is clicked and not toggled, because DelimiterEdChange itself ticks this box and
    // would otherwise call itself again.
    connect(CaptionsCB, &QCheckBox::clicked, this, [this] { DelimiterEdChange(); });
    connect(FieldsVT->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int Column) { FocusColumn(Column); });
    // Covers moves to another column by keyboard or by a click in a cell, which the header signal
    // does not report.
    connect(FieldsVT->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this] { FieldsVTFocusChanged(); });
    connect(NoImportRB, &QRadioButton::clicked, this, [this] { ImportRBClick(); });
    connect(ImportToRB, &QRadioButton::clicked, this, [this] { ImportRBClick(); });
    // currentTextChanged is sent for changes made by code as well, which is why the methods that
    // fill this combo set FUpdating around their work. The same holds for the date format combo
    // below.
    connect(FieldNameCB, &QComboBox::currentTextChanged, this, [this] { FieldNameCBChange(); });
    connect(DateTimeFormatCB, &QComboBox::currentTextChanged, this, [this] { DateTimeFormatCBChange(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    // activated is sent for a choice by the user and not for setCurrentIndex, so the step past a
    // heading does not come back here.
    connect(CalendarsCB, qOverload<int>(&QComboBox::activated), this,
            [this](int Index) { CalendarsCBSelect(Index); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TImportCSVDialog::~TImportCSVDialog()
{
    // The grid and its model read the table, which is a member: they go before it.
    delete FieldsVT;
    // Left to the parent, both objects would be deleted in the base class destructor, when FTable
    // no longer exists.
    delete FModel;
}

// Fills the controls for the kind given by the flags, tested in the order events, to-dos,
// passwords, with contacts as the remaining case. Then it reads the file and parses it with a
// detected delimiter. The field names are appended to the combo without clearing it, so this is to
// be called once for a dialog, after the public fields are set.
void TImportCSVDialog::FormShow()
{
    DateFormatLab->setText(
        LangText(1606).replace(QStringLiteral("%s"), qrvl::GlobalFormatSettings().ShortDateFormat));
    QStringList names;
    if (FForEvents) {
        DateFormatLab->setText(LangText(1609));
        for (int n : EventFieldTexts)
            names << LangText(n);
        DateTimeFormatGB->setVisible(true);
        // Events have a closed set of fields, so nothing can be typed here. The other kinds take
        // free text, because a column may go to a custom field; OKBtnClick checks names that would
        // need a new one.
        FieldNameCB->setEditable(false);
        FContainers = MakeDatabaseContainers(FDB, false);
        CalendarsCB->setItemDelegate(new TColoredEntryDelegate(CalendarsCB, false, UseDarkTheme()));
        FillCalendarsCombo(*FContainers, CalendarsCB, FidTarget, false);
    } else if (FForToDos) {
        DateFormatLab->setText(LangText(1609));
        names = ToDoCSVFieldNames(FDB);
        DateTimeFormatGB->setVisible(true);
        FieldNameCB->setEditable(true);
        FContainers = MakeDatabaseContainers(FDB, true);
        CalendarsCB->setItemDelegate(new TColoredEntryDelegate(CalendarsCB, true, UseDarkTheme()));
        FillToDoListsCombo(*FContainers, CalendarsCB, FidTarget, false);
        Label2->setText(LangText(1926));
    } else if (FForPasswords) {
        // The names come from the field definitions of the database, so custom fields are offered
        // along with the others. Text 225, which also ends both schedule lists, is added by hand.
        TPassEntryList entries(&FDB, false);
        for (int i = 0; i < entries.Fields().Count(); ++i)
            names << entries.Fields().Get(i)->Name();
        names << LangText(225);
        FieldNameCB->setEditable(true);
    } else {
        TContactList contacts(&FDB, false, false, false);
        for (int i = 0; i < contacts.Fields().Count(); ++i)
            if (contacts.Fields().Get(i)->Enabled())
                names << contacts.Fields().Get(i)->Name();
        names << LangText(225);
        FieldNameCB->setEditable(true);
    }
    Label2->setVisible(forSchedule());
    CalendarsCB->setVisible(forSchedule());
    // Adding items to an empty combo can select the first one. Without the guard that would count
    // as a choice of the user; afterwards the selection is taken back to none.
    FUpdating = true;
    FieldNameCB->addItems(names);
    FieldNameCB->setCurrentIndex(-1);
    FUpdating = false;
    // The file is read once. Later changes of the delimiter or the caption box parse these lines
    // again.
    FLines = ReadCSVLines(FFileName);
    // The list separator of the user's locale: a semicolon where the comma is the decimal mark.
    const QChar listSeparator = QLocale().decimalPoint() == QStringLiteral(",") ? u';' : u',';
    // setText sends textChanged only if the text really changes, so the explicit call after it
    // makes sure that the table is parsed in either case.
    DelimiterEd->setText(QString(DetectDelimiter(FLines, listSeparator)));
    DelimiterEdChange();
}

// Finds the text number of the field a caption names, ignoring case, or 0 if it names none of the
// built-in ones. For to-dos 0 is an ordinary result, since custom fields are not in the table; for
// events it means that the column has no target. The comparison uses the current language, so a
// caption in another language may not be recognised.
int TImportCSVDialog::captionText(const QString &Caption) const
{
    if (FForToDos) {
        for (int n : ToDoFieldTexts)
            if (Caption.compare(LangText(n), Qt::CaseInsensitive) == 0)
                return n;
        return 0;
    }
    for (int n : EventFieldTexts)
        if (Caption.compare(LangText(n), Qt::CaseInsensitive) == 0)
            return n;
    return 0;
}

void TImportCSVDialog::CalendarsCBSelect(int Index)
{
    // An account heading has no calendar or list behind it: the entry below it is meant.
    if (Index >= 0 && !CalendarsCB->itemData(Index).isValid() && Index + 1 < CalendarsCB->count())
        CalendarsCB->setCurrentIndex(Index + 1);
}

// Falls back to FidTarget, the id the dialog was opened with, when no entry is current or the
// current one is a heading without data.
qint32 TImportCSVDialog::ChosenTarget() const
{
    const QVariant data = CalendarsCB->currentData();
    return data.isValid() ? qint32(data.toLongLong()) : FidTarget;
}

// Parses the file again after a change of delimiter or caption box. The new table brings its own
// captions, so a mapping made by hand is replaced by what the file says, while date formats
// already known by caption are kept.
void TImportCSVDialog::DelimiterEdChange()
{
    // The box is empty for a moment while the user replaces the character; the last table stays
    // until there is a new one. loadFile relies on this check, because it reads the first
    // character without testing.
    if (DelimiterEd->text().isEmpty())
        return;
    const QChar delimiter = DelimiterEd->text()[0];
    if (forSchedule()) {
        QStringList names;
        for (int i = 0; i < FieldNameCB->count(); ++i)
            names << FieldNameCB->itemText(i);
        // If the first line, split with this delimiter, names a known field, it is a header line.
        // The box is then ticked and locked so that the line cannot be taken for an item.
        if (FirstLineNamesField(FLines, delimiter, names)) {
            CaptionsCB->setChecked(true);
            CaptionsCB->setEnabled(false);
        }
    }
    loadFile();
    // An unknown event caption could not be shown in the closed field combo, so the column starts
    // as not imported. For to-dos such a caption stays, as it may name a custom field.
    if (FForEvents)
        for (QString &caption : FTable.Captions)
            if (captionText(caption) == 0)
                caption.clear();
    // Guessing comes after the clearing, so that it sees the final captions. The reset after it
    // shows the cleared headers, which loadFile had already passed to the view.
    guessDateFormats();
    FModel->reset();
}

// Replaces the table by a fresh parse of the stored lines. The delimiter must not be empty.
void TImportCSVDialog::loadFile()
{
    FTable = ParseCSVLines(FLines, DelimiterEd->text()[0], CaptionsCB->isChecked());
    bool anyCaption = false;
    for (const QString &caption : FTable.Captions)
        anyCaption = anyCaption || !caption.isEmpty();
    OKBtn->setEnabled(anyCaption);
    FModel->reset();
    if (FTable.ColumnCount() > 0)
        FocusColumn(0);
}

// Gives each date column that has no format yet the one guessed from its cells. Formats are keyed
// by caption, so two columns with the same caption share one, and a format chosen by the user is
// not overwritten. A failed guess is not stored, which keeps the rule OKBtnClick depends on: a
// caption found in FDateFormats has a usable format.
void TImportCSVDialog::guessDateFormats()
{
    for (auto it = FDateFormats.begin(); it != FDateFormats.end();)
        it = it.value().isEmpty() ? FDateFormats.erase(it) : std::next(it);
    if (!forSchedule())
        return;
    for (int c = 0; c < FTable.ColumnCount(); ++c) {
        const QString caption = FTable.Captions[c];
        if (!IsDateField(captionText(caption)) || FDateFormats.contains(caption))
            continue;
        const QString format = GuessColumnDateFormat(FTable, c, FillDateFormats(captionText(caption)));
        if (!format.isEmpty())
            FDateFormats.insert(caption, format);
    }
}

// Gives -1 when no cell is current, for example in a table without rows; callers test for it
// before they index Captions.
int TImportCSVDialog::FocusedColumn() const
{
    const QModelIndex current = FieldsVT->currentIndex();
    return current.isValid() ? current.column() : -1;
}

// Makes a column current and loads its mapping into the controls. The current cell is put in row
// 0, so a table without rows cannot be focused and the call does nothing.
void TImportCSVDialog::FocusColumn(int Column)
{
    if (FTable.Rows.empty() || Column < 0 || Column >= FTable.ColumnCount())
        return;
    FieldsVT->setCurrentIndex(FModel->index(0, Column));
    FieldsVT->selectColumn(Column);
    // Called directly as well, because the view sends no column change when the column was current
    // already, as on a second click on the same header.
    FieldsVTFocusChanged();
}

// Loads the caption of the focused column into the controls. The guard keeps the half-filled state
// from being written back; the two calls at the end then bring the radio buttons, date formats and
// caption into line.
void TImportCSVDialog::FieldsVTFocusChanged()
{
    const int column = FocusedColumn();
    const QString caption = column >= 0 ? FTable.Captions[column] : QString();
    FUpdating = true;
    if (FForEvents)
        FieldNameCB->setCurrentIndex(FieldNameCB->findText(caption, Qt::MatchFixedString));
    else
        FieldNameCB->setCurrentText(caption);
    FUpdating = false;
    (FieldNameCB->currentText().isEmpty() ? NoImportRB : ImportToRB)->setChecked(true);
    ImportRBClick();
    FieldNameCBChange();
}

// Acts on the choice not to import the focused column by emptying the field name and passing that
// on as its caption.
void TImportCSVDialog::ImportRBClick()
{
    if (!NoImportRB->isChecked())
        return;
    FUpdating = true;
    if (FForEvents)
        FieldNameCB->setCurrentIndex(-1);
    else
        FieldNameCB->setCurrentText(QString());
    FUpdating = false;
    // Called by hand, since the change signal of the combo was muted above.
    FieldNameCBChange();
}

// The one place where a choice in the controls becomes the mapping: the text of the field combo is
// written as the caption of the focused column, and whatever depends on it is brought up to date.
// In an editable combo this runs for each character typed, so a caption may hold an unfinished
// name for a while.
void TImportCSVDialog::FieldNameCBChange()
{
    const int column = FocusedColumn();
    if (FUpdating || column < 0)
        return;
    const QString name = FieldNameCB->currentText();
    FTable.Captions[column] = name;
    FModel->captionChanged(column);
    (name.isEmpty() ? NoImportRB : ImportToRB)->setChecked(true);
    const int text = captionText(name);
    if (forSchedule()) {
        DateTimeFormatGB->setEnabled(IsDateField(text));
        // Clearing and refilling the format combo changes its text. Without the guard
        // DateTimeFormatCBChange would store the first entry of the list as the format of this
        // field.
        FUpdating = true;
        DateTimeFormatCB->clear();
        if (IsDateField(text)) {
            DateTimeFormatCB->addItems(FillDateFormats(text));
            // A format already known for this field name wins over a new guess, so a choice by the
            // user survives moving to another column and back.
            QString format = FDateFormats.value(name);
            if (format.isEmpty()) {
                format = GuessColumnDateFormat(FTable, column, FillDateFormats(text));
                if (!format.isEmpty())
                    FDateFormats.insert(name, format);
            }
            // If no format could be guessed, findText gives -1 and the combo shows no selection,
            // which leaves the choice to the user.
            DateTimeFormatCB->setCurrentIndex(DateTimeFormatCB->findText(format));
        }
        FUpdating = false;
    }
    // The whole row of captions is looked at, since clearing this column must not disable OK while
    // another one is still mapped.
    bool anyCaption = false;
    for (const QString &caption : FTable.Captions)
        anyCaption = anyCaption || !caption.isEmpty();
    OKBtn->setEnabled(anyCaption);
}

// Stores the user's choice under the field name, not the column number, so it also applies to
// another column with the same caption. An empty choice is removed again, because a stored entry
// has to mean a usable format.
void TImportCSVDialog::DateTimeFormatCBChange()
{
    if (FUpdating || FocusedColumn() < 0)
        return;
    FDateFormats.insert(FieldNameCB->currentText(), DateTimeFormatCB->currentText());
    for (auto it = FDateFormats.begin(); it != FDateFormats.end();)
        it = it.value().isEmpty() ? FDateFormats.erase(it) : std::next(it);
}

// Runs the checks one after another and accepts the dialog only if none stops it; a return leaves
// it open with the mapping intact. First come missing date formats and unreadable dates (events
// and to-dos), then names that would need a new field (not for events), and last the columns left
// out. Errors end the attempt, while questions let the user go on.
void TImportCSVDialog::OKBtnClick()
{
    if (forSchedule()) {
        if (FForEvents)
            for (QString &caption : FTable.Captions)
                if (captionText(caption) == 0)
                    caption.clear();
        // Captions may have changed since the last guess, so date columns still without a format
        // get one more try before they are reported.
        guessDateFormats();
        for (const QString &caption : FTable.Captions)
            if (IsDateField(captionText(caption)) && !FDateFormats.contains(caption)) {
                QMessageBox::critical(this, LangText(80),
                                      LangText(936).replace(QStringLiteral("%s"), caption));
                return;
            }
        // One warning for the first cell that does not read: its event would not be made.
        bool unreadable = false;
        // Both loops stop at the first unreadable cell. The format lookup cannot miss here,
        // because the loop above has returned if a date caption had none.
        for (int c = 0; c < FTable.ColumnCount() && !unreadable; ++c) {
            const QString caption = FTable.Captions[c];
            if (!IsDateField(captionText(caption)))
                continue;
            for (size_t r = 0; r < FTable.Rows.size() && !unreadable; ++r) {
                const QString cell = FTable.GetCell(int(r), c);
                // An empty date of a to-do is no error: the to-do has no such date.
                if (FForToDos && cell.trimmed().isEmpty())
                    continue;
                // ParseCSVDateTime gives -1 for text that does not fit the format.
                unreadable = ParseCSVDateTime(cell, FDateFormats.value(caption)) == -1;
            }
        }
        if (unreadable && QMessageBox::question(this, LangText(81), LangText(FForToDos ? 938 : 937),
                                                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    if (!FForEvents) {
        // Without the right to edit fields such a column would store nothing while the import
        // reported success: the user chooses an existing field or leaves the column out instead.
        const QStringList refused = FForToDos ? ToDoCSVCaptionsNeedingNewFields(FDB, FTable)
                                              : CSVCaptionsNeedingNewFields(FDB, FTable, FForPasswords);
        if (!refused.isEmpty()) {
            QMessageBox::critical(this, LangText(80),
                                  LangText(939).replace(QStringLiteral("%s"), refused.first()));
            return;
        }
    }
    // Columns without a caption are not imported. With five columns of which two have none, the
    // question names 2; with none missing it is skipped.
    const int unnamed = int(FTable.Captions.count(QString()));
    if (unnamed > 0 &&
        QMessageBox::question(this, LangText(82),
                              LangText(1604).replace(QStringLiteral("%d"), QString::number(unnamed)),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // Reached only when no check objected; runImport then reads the mapping from the closed
    // dialog.
    accept();
}

namespace {

void reportCount(int Count, int Kind)
{
    QMessageBox::information(nullptr, LangText(83),
                             LangText(1704) + u'\n' + LangText(1706) + u'\n' + ItemCountText(Count, Kind));
}

} // namespace

namespace {

// Shows the dialog; on OK stores under the status window and reports the count of kind Kind. A
// negative count (the user cancelled a question of the store, which stored nothing) brings the
// dialog back with its mapping, as a Cancel of a question in the dialog would.
bool runImport(TImportCSVDialog &Dialog, int Kind, const std::function<int()> &Store)
{
    // Outside the loop, so that a second round shows the mapping as the user left it and not a
    // fresh guess.
    Dialog.FormShow();
    for (;;) {
        if (Dialog.ShowParentModal() != QDialog::Accepted)
            return false;
        // The status window is open just while Store runs. It is closed on both ways out, before
        // an exception travels on and before the dialog or the result box appears.
        OpenStatus(LangText(1714), 1, false);
        int count = 0;
        try {
            count = Store();
        } catch (...) {
            CloseStatus();
            throw;
        }
        CloseStatus();
        // A count of 0 is a valid result and is reported; a negative one alone leads back to the
        // dialog.
        if (count < 0)
            continue;
        reportCount(count, Kind);
        return true;
    }
}

} // namespace

bool ImportContactsOrPasswordsFromCSV(TDB &DB, const QString &FileName, qint64 idGroup, bool ForPasswords,
                                      qint32 idAccount)
{
    TImportCSVDialog dialog(DB);
    dialog.FFileName = FileName;
    dialog.FidGroup = idGroup;
    dialog.FForPasswords = ForPasswords;
    dialog.FidTarget = idAccount;
    // The function passed here runs after the dialog was accepted, so it sees the final table. It
    // captures by reference, which is sound because runImport calls it before this function
    // returns.
    return runImport(dialog, ForPasswords ? 10 : 0, [&] {
        return ForPasswords ? ImportPassEntriesFromCSVTable(DB, dialog.Table(), idGroup)
                            : ImportContactsFromCSVTable(DB, dialog.Table(), idGroup, idAccount);
    });
}

namespace {

// Events or to-dos: the dialog with its date formats and its calendar or list combo (Target
// preselected), stored into the entry chosen there.
bool scheduleImport(TDB &DB, const QString &FileName, bool ForToDos, qint32 Target, QWidget *Owner)
{
    TImportCSVDialog dialog(DB, Owner);
    dialog.FFileName = FileName;
    // One of the two flags is set and the password flag stays false, so FormShow takes a schedule
    // branch in either case.
    dialog.FForEvents = !ForToDos;
    dialog.FForToDos = ForToDos;
    dialog.FidTarget = Target;
    // The target is asked for when the items are stored, so a calendar or list chosen in the
    // dialog takes precedence over the preselected one.
    return runImport(dialog, ForToDos ? 4 : 3, [&] {
        return ForToDos
                   ? ImportToDosFromCSVTable(DB, dialog.Table(), dialog.DateFormats(), dialog.ChosenTarget())
                   : ImportEventsFromCSVTable(DB, dialog.Table(), dialog.DateFormats(),
                                              dialog.ChosenTarget());
    });
}

} // namespace

bool ImportEventsFromCSV(TDB &DB, const QString &FileName, qint32 idCalendar, QWidget *Owner)
{
    // Events and to-dos differ by the flag alone; the id is a preselection that the user can
    // change.
    return scheduleImport(DB, FileName, false, idCalendar, Owner);
}

bool ImportToDosFromCSV(TDB &DB, const QString &FileName, qint32 idList, QWidget *Owner)
{
    return scheduleImport(DB, FileName, true, idList, Owner);
}
