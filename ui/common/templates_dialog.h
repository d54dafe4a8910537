#pragma once

// The list of a module's saved customised views: rename them in place, reorder and delete them.
// Deleting asks first and then stores everything at once (names and order so far included), so a
// later Cancel does not bring a deleted view back. User-interface thread only.

#include "app/widgets/base_forms.h"
#include "items/core/templates.h"

#include <memory>

class QPushButton;
class QTableWidget;
class TSyncForm;

class TTemplatesDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TTemplatesDialog(QWidget *owner = nullptr);
    ~TTemplatesDialog() override;

    QTableWidget *TemplatesSG;
    QPushButton *DeleteBtn, *MoveUpBtn, *MoveDownBtn, *SetDefBtn, *UnsetDefBtn;
    QPushButton *OKBtn, *CancelBtn;

    TTemplateType FTemplateType = ttTasksView;
    bool FViewsMode = false;
    TTemplateList *Templates() const { return FTemplates.get(); }

public slots:
    void TemplatesSGClick();
    void MoveUpBtnClick();
    void DeleteBtnClick();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    void moveCurrent(int Step);
    // The template of a row; null for the empty row.
    TTemplate *rowTemplate(int Row) const;

    std::unique_ptr<TTemplateList> FTemplates;
    bool m_loaded = false;
};

// Lists the saved views of one kind (ttTasksView, ttToDosView, ttContactsView, ttMailView) of the
// open database; true on OK.
bool ManageViewTemplates(TSyncForm *Owner, TTemplateType TemplateType);
