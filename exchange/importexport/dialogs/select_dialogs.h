#pragma once

// What the export and print commands ask besides the period: which columns of a list go along
// (TSelectFieldsDialog), and which of several ranges of items (TSelectDialog, one window kept for
// the whole run, set up by each caller). UI thread only.

#include "app/widgets/base_forms.h"

#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QListWidget;
class QPushButton;
class QVBoxLayout;
class TDB;
class TFieldList;

class TSelectFieldsDialog : public TParentModalForm
{
    Q_OBJECT
public:
    TSelectFieldsDialog(TFieldList &Fields, QWidget *owner = nullptr);

    QListWidget *FieldsLB;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

public slots:
    void FormShow();
    void FieldsLBClick();
    void OKBtnClick();
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TFieldList &FFields;
};

// Edits the Visible flags of the columns in place; true on OK. Cancel changes nothing.
bool ChooseFieldsDialog(TFieldList &FieldList, QWidget *owner = nullptr);

class TSelectDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TSelectDialog(QWidget *owner = nullptr);

    QGroupBox *ItemsRG;
    QButtonGroup *ItemsButtons;
    QPushButton *FieldsBtn;
    QPushButton *CategoriesBtn;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // The columns the Fields button offers; none hides the button.
    TFieldList *FieldList = nullptr;
    // The category names the Categories button edits; none hides the button.
    QStringList *CategoryList = nullptr;
    // The database whose categories the Categories button offers (the main one).
    TDB *Database = nullptr;
    // False: each showing starts on the first line.
    bool KeepItemIndex = false;

    // The radio lines, one per line of a multi-line text (lines split at CR or "|").
    void SetLines(const QString &Lines);
    QStringList Lines() const;
    int ItemIndex() const;
    void SetItemIndex(int Index);

public slots:
    void FormShow();
    void FieldsBtnClick();
    void CategoriesBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QVBoxLayout *m_lines;
};

// The one selection window of the run, made at start-up (or on first use) over the given owner, the
// main window, whose child it then is; without an owner it is held until FreeSelectDialog.
TSelectDialog &SelectDialog(QWidget *MainWindow = nullptr);
// Frees it (between tests; the main window frees its own).
void FreeSelectDialog();

// One use of that window: Caption, one radio line per line of Lines (split at CR or "|"), the
// Fields button over Fields and the Categories button over Categories (Database's) when given.
// Index: the line to start on when KeepIndex (else the first), out: the chosen line. Afterwards the
// window keeps no field or category list and KeepItemIndex is off. True on OK.
bool ChooseWithSelectDialog(QWidget *Owner, TDB *Database, const QString &Caption, const QString &Lines,
                            int &Index, bool KeepIndex, TFieldList *Fields, QStringList *Categories);
