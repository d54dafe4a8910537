#pragma once

// The dialog that defines one custom field (DefineCustomField), and the small one that asks for
// the two texts of a yes/no format of the user's own (AskYesNoTexts). Both are modal to their
// owner's window, created per call. User-interface thread only.
//
// Lists other than contact lists are flat: a name, a kind, and the values or the yes/no format of
// the kinds that have them. The contact lists' own parts (sections, address groups and their parts,
// the calendar options of dates) come with the contacts module's editors.

#include "app/widgets/base_forms.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class TBaseFieldList;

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

class TContFieldDialog : public TParentModalForm
{
    Q_OBJECT
public:
    // FieldIndex -1: a new field; FieldType: the caller's kind argument (-1 any kind).
    TContFieldDialog(QWidget *owner, TBaseFieldList &Fields, int FieldIndex, int FieldType);

    // The defined field's index in the list once the dialog was confirmed.
    int FieldIndex() const { return FFieldIndex; }
    // The kind code of the kind list's entry, -1 for none.
    int KindCode() const;

    QLabel *NameLB;
    QComboBox *NameCB; // a new field: typed, or a switched-off field picked to come back
    QLineEdit *NameEd; // an existing field
    QLabel *TypeLB;
    QComboBox *TypeCB;
    QGroupBox *TypeGB;
    QStackedWidget *PageControl1;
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadNew();
    void loadExisting();
    void moveValue(int Delta);
    // The yes/no entry Format, selected; appended when the box lacks it.
    void selectFormat(const QString &Format);
    QString nameText() const;
    TBaseFieldList &FFields;
    int FFieldIndex;
    int FFieldType;
    bool FIsNew;
    // The switched-off field the user picked from the name box; 0 once a name is typed, even
    // the same one: a typed name always makes a new field.
    qint32 m_pickedID = 0;
    // While the name box loses the focus: a typed name equal to a listed one makes the box choose
    // that entry by itself, which is no pick by the user.
    bool m_nameLeaving = false;
};
