/*
 * Builds the modal dialog for defining one field of a field list, plus a small dialog for a pair
 * of yes/no texts. The constructor creates the controls, fills them through loadNew or
 * loadExisting, connects the signals and then calls TypeCBChange to bring pages and buttons into
 * line with the data. From then on TypeCBChange picks the options page for the chosen kind and
 * UpdateButtons decides which buttons work. OKBtnClick writes the controls into FFields. Contact
 * lists get extra pages and rules, and m_contacts, null for other lists, guards them.
 */
#include "modules/contacts/dialogs/custom_field_dialog.h"

#include "modules/contacts/dialogs/custom_field_rules.h"

#include "app/core/language.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/language_form.h"
#include "app/widgets/colors.h"
#include "items/core/categories.h"
#include "items/core/field_definitions.h"
#include "items/modules/contact_fields.h"
#include "ui/common/input_text_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Numbers of language texts, passed to NewTextControl, LangText and LangTextPart.
// customFieldTxtFormats is read part by part, since that text holds several entries.
constexpr int customFieldTxtOK = 10;
constexpr int customFieldTxtCancel = 11;
constexpr int customFieldTxtAdd = 12;
constexpr int customFieldTxtDelete = 13;
constexpr int customFieldTxtUp = 43;
constexpr int customFieldTxtDown = 44;
constexpr int customFieldTxtNoCategory = 899;
constexpr int customFieldTxtOtherSection = 623;
constexpr int customFieldTxtShowAtBottom = 656;
constexpr int customFieldTxtShowAsTask = 657;
constexpr int customFieldTxtSection = 670;
constexpr int customFieldTxtNameSection = 1404;
constexpr int customFieldTxtNewCaption = 650;
constexpr int customFieldTxtEditCaption = 651;
constexpr int customFieldTxtName = 652;
constexpr int customFieldTxtOptions = 653;
constexpr int customFieldTxtKind = 654;
constexpr int customFieldTxtValues = 660;
constexpr int customFieldTxtFormats = 661;
constexpr int customFieldTxtValueCaption = 662;
constexpr int customFieldTxtValuePrompt = 663;
constexpr int customFieldTxtYesNoCaption = 664;
constexpr int customFieldTxtYesText = 665;
constexpr int customFieldTxtNoText = 666;
constexpr int customFieldTxtFormat = 7012;

// The format box's entries from the language text; the user's own pair takes the entry after them.
constexpr int customFieldOwnFormatIndex = 3;
// Minimum widths in pixels, followed by the number of text lines the value list has room for.
constexpr int customFieldFieldWidth = 300;
constexpr int customFieldYesNoWidth = 300;
constexpr int customFieldValueRows = 6;

// OK and Cancel at the right of the dialog's bottom row.
QHBoxLayout *customFieldButtonRow(QPushButton *ok, QPushButton *cancel)
{
    // The row has no parent here; the caller's addLayout takes ownership. The stretch in front
    // keeps the two buttons at the right edge when the dialog is wider than they are.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace

TYesNoValuesDialog::TYesNoValuesDialog(QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TYesNoValuesDialog"));
    Value1LB = NewTextControl<QLabel>(this, "Value1LB", customFieldTxtYesText);
    Value1Ed = new QLineEdit(this);
    Value1Ed->setObjectName(QStringLiteral("Value1Ed"));
    Value2LB = NewTextControl<QLabel>(this, "Value2LB", customFieldTxtNoText);
    Value2Ed = new QLineEdit(this);
    Value2Ed->setObjectName(QStringLiteral("Value2Ed"));
    OKBtn = NewTextControl<QPushButton>(this, "OKBtn", customFieldTxtOK);
    OKBtn->setDefault(true);
    CancelBtn = NewTextControl<QPushButton>(this, "CancelBtn", customFieldTxtCancel);
    // The accessible names below are built from button->text(), so they are set after the
    // translation to follow the captions as shown.
    TranslateComponent(this);
    setWindowTitle(LangText(customFieldTxtYesNoCaption));
    LabelField(Value1LB, Value1Ed);
    LabelField(Value2LB, Value2Ed);
    for (QPushButton *button : {OKBtn, CancelBtn})
        button->setAccessibleName(AccessibleCaption(button->text()));

    auto *grid = new QGridLayout;
    grid->addWidget(Value1LB, 0, 0);
    grid->addWidget(Value1Ed, 0, 1);
    grid->addWidget(Value2LB, 1, 0);
    grid->addWidget(Value2Ed, 1, 1);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(customFieldButtonRow(OKBtn, CancelBtn));
    setMinimumWidth(customFieldYesNoWidth);

    connect(Value1Ed, &QLineEdit::textChanged, this, &TYesNoValuesDialog::ValueChange);
    connect(Value2Ed, &QLineEdit::textChanged, this, &TYesNoValuesDialog::ValueChange);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Both edits are still empty at this point, so this call starts the dialog with OK disabled.
    // AskYesNoTexts fills the edits afterwards, and textChanged then brings the button up to date.
    ValueChange();
}

void TYesNoValuesDialog::ValueChange()
{
    // The texts are not trimmed: a single space counts as a text, an empty edit does not.
    OKBtn->setEnabled(!Value1Ed->text().isEmpty() && !Value2Ed->text().isEmpty());
}

// The caller's strings are written after OK and at no other point, so Cancel leaves them as they
// were. The first text starts selected, and typing replaces it.
bool AskYesNoTexts(QWidget *Owner, QString &YesText, QString &NoText)
{
    TYesNoValuesDialog dialog(Owner);
    dialog.Value1Ed->setText(YesText);
    dialog.Value2Ed->setText(NoText);
    dialog.Value1Ed->selectAll();
    dialog.Value1Ed->setFocus();
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    YesText = dialog.Value1Ed->text();
    NoText = dialog.Value2Ed->text();
    return true;
}

// The cast decides once whether this is a contact list; the other methods test m_contacts instead
// of asking again. FIsNew records how the dialog was opened and does not change, while FFieldIndex
// moves from negative to a real position once a field has been added.
TContFieldDialog::TContFieldDialog(QWidget *owner, TBaseFieldList &Fields, int FieldIndex, int FieldType)
    : TParentModalForm(owner), FFields(Fields), m_contacts(dynamic_cast<TContactFieldList *>(&Fields)),
      FFieldIndex(FieldIndex), FFieldType(FieldType), FIsNew(FieldIndex < 0)
{
    setObjectName(QStringLiteral("TContFieldDialog"));
    NameLB = NewTextControl<QLabel>(this, "NameLB", customFieldTxtName);
    NameCB = new QComboBox(this);
    NameCB->setObjectName(QStringLiteral("NameCB"));
    NameCB->setEditable(true);
    NameCB->setInsertPolicy(QComboBox::NoInsert);
    // Completing a typed name to a switched-off field's would pick that field behind the user's
    // back: a typed name makes a new field.
    NameCB->setCompleter(nullptr);
    NameEd = new QLineEdit(this);
    NameEd->setObjectName(QStringLiteral("NameEd"));
    TypeLB = NewTextControl<QLabel>(this, "TypeLB", customFieldTxtKind);
    TypeCB = new QComboBox(this);
    TypeCB->setObjectName(QStringLiteral("TypeCB"));
    SectionLB = NewTextControl<QLabel>(this, "SectionLB", customFieldTxtSection);
    SectionCB = new QComboBox(this);
    SectionCB->setObjectName(QStringLiteral("SectionCB"));

    TypeGB = new QGroupBox(this);
    TypeGB->setObjectName(QStringLiteral("TypeGB"));
    SetTag(TypeGB, -customFieldTxtOptions);
    PageControl1 = new QStackedWidget(TypeGB);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    ValuesLab = NewTextControl<QLabel>(TabSheet2, "ValuesLab", customFieldTxtValues);
    ValuesLB = new QListWidget(TabSheet2);
    ValuesLB->setObjectName(QStringLiteral("ValuesLB"));
    AddBtn = NewTextControl<QPushButton>(TabSheet2, "AddBtn", customFieldTxtAdd);
    DeleteBtn = NewTextControl<QPushButton>(TabSheet2, "DeleteBtn", customFieldTxtDelete);
    UpBtn = NewTextControl<QPushButton>(TabSheet2, "UpBtn", customFieldTxtUp);
    DownBtn = NewTextControl<QPushButton>(TabSheet2, "DownBtn", customFieldTxtDown);
    auto *valueButtons = new QVBoxLayout;
    for (QPushButton *button : {AddBtn, DeleteBtn, UpBtn, DownBtn})
        valueButtons->addWidget(button);
    valueButtons->addStretch(1);
    auto *valuesGrid = new QGridLayout(TabSheet2);
    valuesGrid->setContentsMargins(0, 0, 0, 0);
    valuesGrid->addWidget(ValuesLab, 0, 0, 1, 2);
    valuesGrid->addWidget(ValuesLB, 1, 0);
    valuesGrid->addLayout(valueButtons, 1, 1);
    // Room for customFieldValueRows lines of text: with a font height of 16 pixels the list is at
    // least 96 pixels high.
    ValuesLB->setMinimumHeight(ValuesLB->fontMetrics().height() * customFieldValueRows);

    TabSheet3 = new QWidget(PageControl1);
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    FormatLB = NewTextControl<QLabel>(TabSheet3, "FormatLB", customFieldTxtFormat);
    FormatCB = new QComboBox(TabSheet3);
    FormatCB->setObjectName(QStringLiteral("FormatCB"));
    FormatBtn = new QPushButton(QStringLiteral("..."), TabSheet3);
    FormatBtn->setObjectName(QStringLiteral("FormatBtn"));
    FormatBtn->setFixedWidth(FormatBtn->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 3);
    auto *formatRow = new QHBoxLayout(TabSheet3);
    formatRow->setContentsMargins(0, 0, 0, 0);
    formatRow->addWidget(FormatLB);
    formatRow->addWidget(FormatCB, 1);
    formatRow->addWidget(FormatBtn);

    // Must come before the pages are added and the names are set: TabSheet0, TabSheet1,
    // CategoryCB, ShowAsTaskCB and the address buttons are used below and the constructor does not
    // create them itself.
    createContactPages();
    PageControl1->addWidget(TabSheet0);
    PageControl1->addWidget(TabSheet1);
    PageControl1->addWidget(TabSheet2);
    PageControl1->addWidget(TabSheet3);
    auto *pages = new QVBoxLayout(TypeGB);
    pages->addWidget(PageControl1);

    OKBtn = NewTextControl<QPushButton>(this, "OKBtn", customFieldTxtOK);
    OKBtn->setDefault(true);
    CancelBtn = NewTextControl<QPushButton>(this, "CancelBtn", customFieldTxtCancel);

    TranslateComponent(this);
    // The label belongs to whichever name control is shown: the box for a new field, the plain
    // edit for an existing one.
    LabelField(NameLB, FIsNew ? static_cast<QWidget *>(NameCB) : NameEd);
    LabelField(TypeLB, TypeCB);
    LabelField(ValuesLab, ValuesLB);
    LabelField(FormatLB, FormatCB);
    LabelField(SectionLB, SectionCB);
    LabelField(AddrFieldsLab, AddrFieldsLB);
    CategoryCB->setAccessibleName(AccessibleCaption(ShowAsTaskCB->text()));
    SectionCB->addItem(LangText(customFieldTxtNameSection));
    SectionCB->addItem(LangText(customFieldTxtOtherSection));
    // Adding the first entry to an empty box selects it. Going back to -1 marks the section as not
    // chosen yet, which TypeCBChange looks for when it sets the starting section.
    SectionCB->setCurrentIndex(-1);
    FormatBtn->setAccessibleName(AccessibleCaption(LangText(customFieldTxtYesNoCaption)));
    for (QPushButton *button : {AddBtn, DeleteBtn, UpBtn, DownBtn, AddrAddBtn, AddrEdBtn, AddrDelBtn,
                                AddrUpBtn, AddrDownBtn, OKBtn, CancelBtn})
        button->setAccessibleName(AccessibleCaption(button->text()));

    auto *grid = new QGridLayout;
    grid->addWidget(NameLB, 0, 0);
    grid->addWidget(NameCB, 0, 1);
    // NameCB and NameEd share this cell; the setVisible calls further down leave one of them
    // showing.
    grid->addWidget(NameEd, 0, 1);
    grid->addWidget(TypeLB, 1, 0);
    grid->addWidget(TypeCB, 1, 1);
    grid->addWidget(SectionLB, 2, 0);
    grid->addWidget(SectionCB, 2, 1);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(TypeGB);
    layout->addStretch(1);
    layout->addLayout(customFieldButtonRow(OKBtn, CancelBtn));
    // The dialog's height follows the options box; its width stays.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (QWidget *field :
         {static_cast<QWidget *>(NameCB), static_cast<QWidget *>(NameEd), static_cast<QWidget *>(TypeCB)})
        field->setMinimumWidth(customFieldFieldWidth);

    // Reads parts until an empty one ends the text. customFieldOwnFormatIndex counts on three
    // entries from here, at 0 to 2; with another number of parts that constant has to change too.
    for (int i = 0;; ++i) {
        const QString format = LangTextPart(customFieldTxtFormats, i);
        if (format.isEmpty())
            break;
        FormatCB->addItem(format);
    }
    FormatCB->setCurrentIndex(0);

    setWindowTitle(LangText(FIsNew ? customFieldTxtNewCaption : customFieldTxtEditCaption));
    // Visibility is set before anything calls nameText, which uses it to choose between the two
    // name controls.
    NameCB->setVisible(FIsNew);
    NameEd->setVisible(!FIsNew);
    if (FIsNew)
        loadNew();
    else
        loadExisting();

    // Categories exist for contact lists only. A new field starts at 0, the entry for no category;
    // an existing one starts at its stored category.
    if (m_contacts) {
        FCategories = std::make_unique<TCategoryList>(FFields.DB());
        FCategories->Load({ctCategory});
        fillCategories(FIsNew ? 0 : m_contacts->Get(FFieldIndex)->TaskCategory());
    }
    // The signals are connected after loading, so filling the boxes does not run the slots on
    // half-loaded data. The direct TypeCBChange call near the end does that work once.
    connect(TypeCB, &QComboBox::currentIndexChanged, this, &TContFieldDialog::TypeCBChange);
    connect(SectionCB, &QComboBox::currentIndexChanged, this, &TContFieldDialog::TypeCBChange);
    connect(AddrFieldsLB, &QListWidget::currentRowChanged, this, &TContFieldDialog::UpdateAddrButtons);
    connect(AddrAddBtn, &QPushButton::clicked, this, &TContFieldDialog::AddrAddBtnClick);
    connect(AddrEdBtn, &QPushButton::clicked, this, &TContFieldDialog::AddrEdBtnClick);
    connect(AddrDelBtn, &QPushButton::clicked, this, &TContFieldDialog::AddrDelBtnClick);
    connect(AddrUpBtn, &QPushButton::clicked, this, &TContFieldDialog::AddrUpBtnClick);
    connect(AddrDownBtn, &QPushButton::clicked, this, &TContFieldDialog::AddrDownBtnClick);
    connect(NameCB, &QComboBox::editTextChanged, this, &TContFieldDialog::UpdateButtons);
    // The entry's data is the id of a switched-off field. OKBtnClick hands it to AddField to bring
    // that field back instead of making a new one.
    connect(NameCB, &QComboBox::activated, this, [this](int index) {
        if (!m_nameLeaving)
            m_pickedID = NameCB->itemData(index).toInt();
    });
    // textEdited reports the user's typing but not text set by the program, so choosing an entry,
    // which also fills the edit, does not wipe the id just remembered.
    connect(NameCB->lineEdit(), &QLineEdit::textEdited, this, [this] { m_pickedID = 0; });
    connect(NameEd, &QLineEdit::textChanged, this, &TContFieldDialog::UpdateButtons);
    connect(ValuesLB, &QListWidget::currentRowChanged, this, &TContFieldDialog::UpdateButtons);
    connect(AddBtn, &QPushButton::clicked, this, &TContFieldDialog::AddBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TContFieldDialog::DeleteBtnClick);
    connect(UpBtn, &QPushButton::clicked, this, &TContFieldDialog::UpBtnClick);
    connect(DownBtn, &QPushButton::clicked, this, &TContFieldDialog::DownBtnClick);
    connect(FormatBtn, &QPushButton::clicked, this, &TContFieldDialog::FormatBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TContFieldDialog::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The filter sits on the name controls, where it handles Enter and Escape and recognises the
    // name box losing the focus.
    NameCB->lineEdit()->installEventFilter(this);
    // The box hands its focus events to its edit itself.
    NameCB->installEventFilter(this);
    NameEd->installEventFilter(this);
    TypeCBChange();
    if (FIsNew)
        NameCB->setFocus();
    else
        NameEd->setFocus();
}

// Defined here and not in the header because FCategories needs the full TCategoryList type to
// delete it, and the header only declares that class.
TContFieldDialog::~TContFieldDialog() = default;

void TContFieldDialog::loadNew()
{
    // Fields switched off earlier come back by name with their id, so stored values reappear.
    // The name section's frame makes new fields only.
    const int wanted = KindArgumentStoredType(FFieldType);
    // With a negative wanted type, switched-off fields of any type qualify; otherwise the type has
    // to match.
    for (int i = 0; FFieldType != -2 && i < FFields.Count(); ++i) {
        const TBaseField *field = FFields.Get(i);
        if (field->Enabled() != 0 || (wanted >= 0 && field->FieldType() != TFieldType(wanted)))
            continue;
        const auto *contact = m_contacts ? m_contacts->Get(i) : nullptr;
        // An address comes back as a whole, under its address's name.
        if (contact && contact->FieldType() == ftAddress) {
            // Only the head of an address is listed. Its other fields are skipped, so a part is
            // not offered as a field of its own.
            if (contact->IsAddressHead())
                NameCB->addItem(contact->AddressName(), contact->idField());
            continue;
        }
        NameCB->addItem(field->Name(), field->idField());
    }
    // Without this the box would start out showing its first entry as the name although the user
    // picked nothing.
    NameCB->setCurrentIndex(-1);
    NameCB->setEditText(QString());
    // The code is stored as item data because skipped kinds make positions and codes differ: if
    // code 1 is not offered, the entry at position 1 may hold code 2. Read the kind through
    // KindCode, not through the box's index.
    for (int code = 0; code < FieldKindCodeCount; ++code) {
        const bool offered = m_contacts ? ContactFieldKindOffered(TFieldKindCode(code), FFieldType)
                                        : FieldKindOfferedOutsideContacts(TFieldKindCode(code));
        if (offered)
            TypeCB->addItem(FieldKindCodeName(TFieldKindCode(code)), code);
    }
    TypeCB->setCurrentIndex(0);
    // For contacts, -2 or a positive argument settles the kind, so it is selected and locked. With
    // 0 or -1 the user chooses among the kinds offered above.
    if (m_contacts && (FFieldType == -2 || FFieldType > 0)) {
        TypeCB->setCurrentIndex(TypeCB->findData(int(KindArgumentCode(FFieldType))));
        TypeCB->setEnabled(false);
    }
}

// Lists every kind, whether or not it would be offered for a new field, so that the field's own
// kind is found. The code worked out here also decides which options are loaded, even where it
// differs from the stored type.
void TContFieldDialog::loadExisting()
{
    const TBaseField *field = FFields.Get(FFieldIndex);
    const TContactField *contact = m_contacts ? m_contacts->Get(FFieldIndex) : nullptr;
    NameEd->setText(contact && contact->FieldType() == ftAddress ? contact->AddressName() : field->Name());
    for (int code = 0; code < FieldKindCodeCount; ++code)
        TypeCB->addItem(FieldKindCodeName(TFieldKindCode(code)), code);
    TFieldKindCode code = FieldKindCodeOf(field->FieldType());
    if (contact && ContactFieldKindFixedToText(FFieldType, field->idField(), field->FieldType(),
                                               contact->ShowAtBottom()))
        code = fkText;
    TypeCB->setCurrentIndex(TypeCB->findData(int(code)));
    // Stored values are read by kind: once defined, the kind stays, except that a contact's text
    // can become a phone number and back (both are plain texts).
    const bool textOrPhone = (code == fkText || code == fkPhone) && field->FieldType() != ftInternet;
    if (contact && textOrPhone &&
        !ContactFieldKindFixedToText(FFieldType, field->idField(), field->FieldType(),
                                     contact->ShowAtBottom())) {
        // Keeps the entries at 0 and 1. No kind was skipped above, so positions equal codes here,
        // and this relies on fkText and fkPhone being the first two codes. The selected entry is
        // one of them and survives the removal.
        while (TypeCB->count() > 2)
            TypeCB->removeItem(2);
    } else {
        TypeCB->setEnabled(false);
    }
    if (FieldKindHasValues(code)) {
        ValuesLB->addItems(field->Values());
        if (ValuesLB->count() > 0)
            ValuesLB->setCurrentRow(0);
    } else if (code == fkYesNo) {
        selectFormat(YesNoFormatOf(field->Values()));
    } else if (code == fkDate && contact) {
        // A stored category of -1 means the date is no task, 0 a task without category, and a
        // larger number a task in that category. So 0 still ticks the box.
        ShowAsTaskCB->setChecked(contact->TaskCategory() >= 0);
        ShowAtBottomCB->setChecked(contact->ShowAtBottom());
    }
}

void TContFieldDialog::fillCategories(qint32 Selected)
{
    CategoryCB->clear();
    // Icons are slightly smaller than a line of text: a font height of 16 gives boxes of 14 by 14.
    const int side = CategoryCB->fontMetrics().height() - 2;
    CategoryCB->setIconSize(QSize(side, side));
    CategoryCB->addItem(LangText(customFieldTxtNoCategory), 0);
    for (int i = 0; FCategories && i < FCategories->Count(); ++i) {
        const TCategory *category = FCategories->Get(i);
        QPixmap box(side, side);
        // A new QPixmap has undefined contents, so it is cleared before the box is drawn.
        box.fill(Qt::transparent);
        QPainter painter(&box);
        DrawCategoryBox(painter, 0, 0, side, TColor(category->Color()));
        // Painting has to end before the pixmap is copied into the icon.
        painter.end();
        CategoryCB->addItem(QIcon(box), category->Name(), category->idCategory());
    }
    // A value not in the list, such as -1 for a date that is no task, falls back to the first
    // entry, no category.
    const int index = CategoryCB->findData(Selected);
    CategoryCB->setCurrentIndex(index < 0 ? 0 : index);
}

void TContFieldDialog::selectFormat(const QString &Format)
{
    // Case counts, so a pair that differs from a listed one only in capitals gets its own entry.
    // With three entries from the language text it lands at 3, where FormatBtnClick looks for the
    // user's own pair.
    int index = FormatCB->findText(Format, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        FormatCB->addItem(Format);
        index = FormatCB->count() - 1;
    }
    FormatCB->setCurrentIndex(index);
}

int TContFieldDialog::KindCode() const
{
    return TypeCB->currentIndex() < 0 ? -1 : TypeCB->currentData().toInt();
}

QString TContFieldDialog::nameText() const
{
    // isVisibleTo and not isVisible: this already runs from the constructor, when the dialog is
    // not on screen and isVisible would be false for both controls.
    return NameCB->isVisibleTo(this) ? NameCB->currentText() : NameEd->text();
}

// Brings the dialog into line with the chosen kind: options page, category, address parts, section
// row and finally the buttons. It serves both TypeCB and SectionCB and is also called directly by
// the constructor.
void TContFieldDialog::TypeCBChange()
{
    const int code = KindCode();
    QWidget *shown = nullptr;
    if (code == fkAddress && m_contacts)
        shown = TabSheet0;
    else if (code == fkDate && m_contacts)
        shown = TabSheet1;
    else if (code >= 0 && FieldKindHasValues(TFieldKindCode(code)))
        shown = TabSheet2;
    else if (code == fkYesNo)
        shown = TabSheet3;
    // Kinds without options hide the whole box; the fixed-size layout then shrinks the dialog.
    TypeGB->setVisible(shown != nullptr);
    if (shown) {
        // The options box is as high as the page it shows, not as its highest page.
        for (QWidget *page : {TabSheet0, TabSheet1, TabSheet2, TabSheet3})
            page->setSizePolicy(page == shown ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                page == shown ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        PageControl1->setCurrentWidget(shown);
        PageControl1->updateGeometry();
    }
    // Leaving the date kind drops the chosen category, so coming back to it starts at no category.
    if (code != fkDate && CategoryCB->count() > 0)
        CategoryCB->setCurrentIndex(0);
    // A change of section runs this slot too, but leaves the part list alone.
    if (code == fkAddress && m_contacts && sender() != SectionCB)
        LoadAddressParts();
    // Where a frame asks for a new text field, the row shows the section it goes to.
    const bool section = code == fkText && m_contacts && !m_contacts->Group() && FIsNew &&
                         (FFieldType == 0 || FFieldType == -2);
    SectionLB->setVisible(section);
    SectionCB->setVisible(section);
    // The row is visible for arguments 0 and -2, so the box is disabled whenever it shows: it
    // tells the section without letting the user change it.
    SectionCB->setEnabled(FFieldType == -1);
    // Sets the section once: argument 0 gives entry 1, the other section, and -2 gives entry 0,
    // the name section. The signal is blocked because it would call this slot again from within
    // itself.
    if (SectionCB->currentIndex() < 0) {
        const QSignalBlocker quiet(SectionCB);
        SectionCB->setCurrentIndex(FFieldType == 0 ? 1 : 0);
    }
    UpdateButtons();
}

void TContFieldDialog::UpdateButtons()
{
    // CustomFieldOKEnabled decides from the name, the kind and the number of values, so this has
    // to run after a change to any of them.
    OKBtn->setEnabled(CustomFieldOKEnabled(nameText(), KindCode(), ValuesLB->count()));
    const int row = ValuesLB->currentRow();
    // With three values, row 0 allows Down but not Up, row 2 Up but not Down, and row -1, nothing
    // selected, disables Delete, Up and Down.
    DeleteBtn->setEnabled(row >= 0);
    UpBtn->setEnabled(row > 0);
    DownBtn->setEnabled(row >= 0 && row < ValuesLB->count() - 1);
}

void TContFieldDialog::AddBtnClick()
{
    QString value;
    if (!AskText(this, LangText(customFieldTxtValueCaption), LangText(customFieldTxtValuePrompt), value,
                 true))
        return;
    ValuesLB->addItem(value);
    ValuesLB->setCurrentRow(ValuesLB->count() - 1);
    UpdateButtons();
}

void TContFieldDialog::DeleteBtnClick()
{
    const int row = ValuesLB->currentRow();
    if (row < 0)
        return;
    // takeItem hands the item over to the caller, hence the delete. The buttons are refreshed
    // after it because OK and Down depend on the count, which is right only once the item is gone.
    delete ValuesLB->takeItem(row);
    UpdateButtons();
}

void TContFieldDialog::moveValue(int Delta)
{
    const int row = ValuesLB->currentRow();
    const int other = row + Delta;
    if (row < 0 || other < 0 || other >= ValuesLB->count())
        return;
    // The item is taken out before insertItem runs, so other is its final position in both
    // directions. Moving row 2 of four down leaves three items and inserts at 3, the end.
    ValuesLB->insertItem(other, ValuesLB->takeItem(row));
    ValuesLB->setCurrentRow(other);
    UpdateButtons();
}

void TContFieldDialog::UpBtnClick()
{
    moveValue(-1);
}

void TContFieldDialog::DownBtnClick()
{
    moveValue(1);
}

void TContFieldDialog::FormatBtnClick()
{
    QStringList texts;
    // The dialog starts from the user's own pair if there is one. Otherwise texts stays empty and
    // value() returns empty strings.
    if (FormatCB->count() > customFieldOwnFormatIndex)
        texts = YesNoValuesOfFormat(FormatCB->itemText(customFieldOwnFormatIndex));
    QString yes = texts.value(0);
    QString no = texts.value(1);
    if (!AskYesNoTexts(this, yes, no))
        return;
    const QString format = YesNoFormatOf({yes, no});
    // A pair equal to a listed format selects that entry. Otherwise the box keeps at most one own
    // pair from here: On and Off entered first are appended at 3, and a second pair then
    // overwrites entry 3.
    int index = FormatCB->findText(format, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0 && FormatCB->count() > customFieldOwnFormatIndex) {
        index = customFieldOwnFormatIndex;
        FormatCB->setItemText(index, format);
    } else if (index < 0) {
        FormatCB->addItem(format);
        index = FormatCB->count() - 1;
    }
    FormatCB->setCurrentIndex(index);
}

void TContFieldDialog::refused()
{
    reject();
}

// Also called for Enter from eventFilter, past the button itself, so it checks that OK is enabled.
// Changes go straight into FFields and are not undone here when a later step is refused.
void TContFieldDialog::OKBtnClick()
{
    if (!OKBtn->isEnabled())
        return;
    const auto code = TFieldKindCode(KindCode());
    // Tests the index and not FIsNew: adding an address part may already have switched on the
    // group of a new field. FFieldIndex then points at its head, and OK just names it below.
    if (FFieldIndex < 0) {
        if (code == fkAddress && m_contacts) {
            if (!switchOnAddress(nameText()))
                return refused();
        } else {
            // A picked id brings the old field back under its own name. The id is 0 after any
            // typing, and the new field then takes the typed name.
            const qint32 picked = m_pickedID;
            FFieldIndex = FFields.AddField(QString(), picked);
            if (FFieldIndex < 0)
                return refused();
            if (picked == 0)
                FFields.Get(FFieldIndex)->SetName(nameText());
            // For a new text field, the bottom flag is what places it in the name section, entry
            // 0.
            if (m_contacts && SectionCB->isVisibleTo(this) && SectionCB->currentIndex() == 0)
                m_contacts->Get(FFieldIndex)->SetShowAtBottom(true);
        }
    } else if (code == fkAddress && m_contacts) {
        m_contacts->Get(FFieldIndex)->SetAddressName(nameText());
    } else {
        FFields.Get(FFieldIndex)->SetName(nameText());
    }
    // Fetched after the branches above because a new field has its index only from there on.
    TBaseField *field = FFields.Get(FFieldIndex);
    TContactField *contact = m_contacts ? m_contacts->Get(FFieldIndex) : nullptr;
    // Clears the task mark for every kind; a date with the box ticked gets its category back
    // below. A field that is no longer a task thus ends at -1.
    if (contact)
        contact->SetTaskCategory(-1);
    if (code == fkAddress && m_contacts) {
        if (!StoreAddressParts())
            return refused();
        accept();
        return;
    }
    // The kind code alone does not say that a text is ftInternet, so this is passed along. It has
    // to be read before SetFieldType replaces the stored type.
    const bool internet = field->FieldType() == ftInternet || (m_contacts && FFieldType == 6);
    field->SetFieldType(FieldTypeOfKindCode(code, internet));
    if (FieldKindHasValues(code)) {
        QStringList values;
        for (int i = 0; i < ValuesLB->count(); ++i)
            values << ValuesLB->item(i)->text();
        field->SetValues(values);
    } else if (code == fkYesNo) {
        field->SetValues(YesNoValuesOfFormat(FormatCB->currentText()));
    } else if (code == fkDate && contact) {
        if (ShowAsTaskCB->isChecked())
            contact->SetTaskCategory(CategoryCB->currentData().toInt());
        // An unticked box is written as well, so a date loses the flag when the user clears it.
        contact->SetShowAtBottom(ShowAtBottomCB->isChecked());
    }
    accept();
}

bool TContFieldDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Delivers the event by hand so that m_nameLeaving is set for exactly as long as the box
    // handles it. The activated handler then ignores an entry the box chooses by itself. Returning
    // true keeps the event from being delivered a second time.
    if (event->type() == QEvent::FocusOut && (watched == NameCB || watched == NameCB->lineEdit())) {
        const QScopedValueRollback<bool> leaving(m_nameLeaving, true);
        watched->event(event);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter is consumed even while OK is disabled, so it goes no further to the name control,
        // where the box could take it as choosing a matching entry.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (OKBtn->isEnabled())
                OKBtnClick();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return TParentModalForm::eventFilter(watched, event);
}
