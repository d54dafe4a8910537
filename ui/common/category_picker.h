#pragma once

// The picker of the categories, tags or item types a list shows or a report prints: a list with
// multiple selection. The caller passes the values shown now and receives the new ones; an empty
// list means everything.
//
// User-interface thread only.

#include "app/widgets/base_forms.h"
#include "ui/common/category_picker_logic.h"

class QListWidget;
class QMenu;
class QPushButton;
class TDB;

class TSelCatDialog : public TParentModalForm
{
    Q_OBJECT
public:
    enum class Kind { Categories, Tags, Types };

    TSelCatDialog(Kind Kind, QWidget *owner = nullptr);

    QListWidget *CategoriesLB;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    Kind kind() const { return m_kind; }
    // Fills the list and selects the entries whose values are in Chosen.
    void SetEntries(const TPickEntries &Entries, const QStringList &Chosen);
    // The values OK hands back.
    QStringList ChosenValues() const;

public slots:
    void CategoriesLBClick();

private:
    Kind m_kind;
    TPickEntries m_entries;
};

bool PickCategories(TDB *Database, QStringList &ChosenList);
bool PickCategoryTags(TDB *Database, QStringList &ChosenList);
// Offers every action of Menu but the last two, each with its data (the item-type number) as value.
bool PickCategoryTypes(TDB *Database, QMenu *Menu, QStringList &ChosenList);
