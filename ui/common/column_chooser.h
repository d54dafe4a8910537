#pragma once

// The column chooser: which columns of a list are shown and in which order, with a reset to the
// defaults of the view's kind. Opened by ChooseVisibleFields.
//
// User-interface thread only.

#include "app/widgets/base_forms.h"
#include "ui/common/column_chooser_logic.h"

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class TFieldList;
class TView;

class TCustomizeDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TCustomizeDialog(QWidget *owner = nullptr);
    ~TCustomizeDialog() override;

    QLabel *Label1;
    QLabel *Label2;
    QListWidget *DisabledFieldsLB;
    QListWidget *EnabledFieldsLB;
    QPushButton *IncludeBtn, *IncAllBtn, *ExcludeBtn, *ExAllBtn, *UpBtn, *DownBtn, *ResetToDefBtn;
    QPushButton *OKBtn, *CancelBtn;

    TFieldList *FFields = nullptr;
    TView *FView = nullptr;
    // The default columns, made by the first reset of this call.
    std::unique_ptr<TView> FDefaultView;
    int FDefaultsVariant = 0;
    // Called by a reset when there is no view.
    std::function<void(TCustomizeDialog *)> FOnReset;

    // The working state: what the two lists hold, with their selections.
    TColumnEntries Shown() const;
    TColumnEntries Hidden() const;
    void SetEntries(const TColumnEntries &Shown, const TColumnEntries &Hidden);

public slots:
    void IncludeBtnClick();
    void IncAllBtnClick();
    void ExcludeBtnClick();
    void ExAllBtnClick();
    void UpBtnClick();
    void DownBtnClick();
    void ResetToDefBtnClick();
    void UpdateButtons();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void moveEntries(bool Include, bool All);
    void moveShown(void (*Move)(TColumnEntries &));
};

// A fresh view of the same kind as View on its database, for reading the default columns; null for
// a kind it does not know (see DefaultViewMaker).
std::unique_ptr<TView> MakeDefaultView(TView &View);
// Makes the default views of kinds outside the item views (the message list); may be empty.
extern std::function<std::unique_ptr<TView>(TView &View)> DefaultViewMaker;

// True on OK: Fields then holds the chosen order and visibility and View (when given) is stored.
// On Cancel nothing changes. DefaultsVariant is 0 in the module lists, 1 in the links frame.
bool ChooseVisibleFields(QWidget *Owner, TFieldList &Fields, TView *View, int DefaultsVariant);
