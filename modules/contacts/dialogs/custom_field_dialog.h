#pragma once

// The dialog that defines one custom field (DefineCustomField), and the small one that asks for
// the two texts of a yes/no format of the user's own (AskYesNoTexts). Both are modal to their
// owner's window, created per call. User-interface thread only.
//
// Every list has a name, a kind, and the values or the yes/no format of the kinds that have them.
// Contact lists add phone and address kinds (an address is a group of part fields), the section a
// new text field goes to and the calendar options of dates. The dialogs work on the list they are
// given; DefineCustomField gives them a copy, so that Cancel leaves the caller's list as it was.

#include "app/widgets/base_forms.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class TBaseFieldList;
class TCategoryList;
class TContactFieldList;

// Asks for the yes and the no text of a format; both start as given. OK needs two texts. True on
// OK, the texts then as typed.
bool AskYesNoTexts(QWidget *Owner, QString &YesText, QString &NoText);

class TYesNoValuesDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TYesNoValuesDialog(QWidget *owner = nullptr);

    QLabel *Value1LB;
    QLineEdit *Value1Ed;
    QLabel *Value2LB;
    QLineEdit *Value2Ed;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

public slots:
    void ValueChange();
};

// Asks for one new part of the address group idParent of Fields: a switched-off part picked by
// name comes back with its id, a typed name makes a part (or brings back one of that name). True
// on OK; Index then is the part's position in Fields.
bool AskAddressPart(QWidget *Owner, TContactFieldList &Fields, qint32 idParent, int &Index);

class TAddrFieldDialog : public TParentModalForm
{
    Q_OBJECT
public:
    TAddrFieldDialog(QWidget *owner, TContactFieldList &Fields, qint32 idParent);

    // The part's position once the dialog was confirmed; -1 when the list refused it.
    int Index() const { return m_index; }

    QLabel *NameLB;
    QComboBox *NameCB; // the group's switched-off parts, when it has any
    QLineEdit *NameEd; // else a name to type
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

public slots:
    void NameCBChange();
    void OKBtnClick();

private:
    TContactFieldList &FFields;
    qint32 FidParent;
    int m_index = -1;
    qint32 m_pickedID = 0;
};

class TContFieldDialog : public TParentModalForm
{
    Q_OBJECT
public:
    // FieldIndex -1: a new field; FieldType: the caller's kind argument (-1 any kind).
    TContFieldDialog(QWidget *owner, TBaseFieldList &Fields, int FieldIndex, int FieldType);
    ~TContFieldDialog() override;

    // The defined field's index in the list once the dialog was confirmed.
    int FieldIndex() const { return FFieldIndex; }
    // The kind code of the kind list's entry, -1 for none.
    int KindCode() const;

    QLabel *NameLB;
    QComboBox *NameCB; // a new field: typed, or a switched-off field picked to come back
    QLineEdit *NameEd; // an existing field
    QLabel *TypeLB;
    QComboBox *TypeCB;
    QLabel *SectionLB;
    QComboBox *SectionCB; // the section a new text field of a contact goes to
    QGroupBox *TypeGB;
    QStackedWidget *PageControl1;
    QWidget *TabSheet0; // address parts
    QLabel *AddrFieldsLab;
    QListWidget *AddrFieldsLB; // shown part names; data: the part's id, or 0..4 for a default part
    QPushButton *AddrAddBtn;
    QPushButton *AddrEdBtn;
    QPushButton *AddrDelBtn;
    QPushButton *AddrUpBtn;
    QPushButton *AddrDownBtn;
    QWidget *TabSheet1; // calendar options of a contact date
    QCheckBox *ShowAsTaskCB;
    QComboBox *CategoryCB; // data: the category id, 0 for none
    QCheckBox *ShowAtBottomCB;
    QWidget *TabSheet2; // values
    QLabel *ValuesLab;
    QListWidget *ValuesLB;
    QPushButton *AddBtn;
    QPushButton *DeleteBtn;
    QPushButton *UpBtn;
    QPushButton *DownBtn;
    QWidget *TabSheet3; // yes/no format
    QLabel *FormatLB;
    QComboBox *FormatCB;
    QPushButton *FormatBtn;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

public slots:
    void TypeCBChange();
    void UpdateButtons();
    void AddBtnClick();
    void DeleteBtnClick();
    void UpBtnClick();
    void DownBtnClick();
    void FormatBtnClick();
    void OKBtnClick();
    void UpdateAddrButtons();
    void AddrAddBtnClick();
    void AddrEdBtnClick();
    void AddrDelBtnClick();
    void AddrUpBtnClick();
    void AddrDownBtnClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createContactPages();
    void loadNew();
    void loadExisting();
    void fillCategories(qint32 Selected);
    void moveValue(int Delta);
    // The parts of the address the name or the edited field names, else the five default parts.
    void LoadAddressParts();
    // Makes the group at FFieldIndex hold the listed parts in the listed order; false when the
    // list refused.
    bool StoreAddressParts();
    // Switches on the address group the parts were loaded from, or makes one; false when refused.
    bool switchOnAddress(const QString &Name);
    // Ends the dialog as cancelled when the list refuses a change: there is no field to confirm.
    void refused();
    // The yes/no entry Format, selected; appended when the box lacks it.
    void selectFormat(const QString &Format);
    QString nameText() const;
    TBaseFieldList &FFields;
    TContactFieldList *m_contacts; // null for lists that are no contact list
    int FFieldIndex;
    int FFieldType;
    bool FIsNew;
    // An address group was switched on by adding a part; the head is then at FFieldIndex.
    bool FAddressCreated = false;
    // The head of the group whose parts the part list shows; 0 for the default parts.
    qint32 m_addressGroup = 0;
    std::unique_ptr<TCategoryList> FCategories;
    // The switched-off field the user picked from the name box; 0 once a name is typed, even
    // the same one: a typed name always makes a new field.
    qint32 m_pickedID = 0;
    // While the name box loses the focus: a typed name equal to a listed one makes the box choose
    // that entry by itself, which is no pick by the user.
    bool m_nameLeaving = false;
};
