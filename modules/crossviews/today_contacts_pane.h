#pragma once

// TContSubForm: the contacts' birthdays and other dates that fall from yesterday to the day after
// tomorrow, each as a coloured date badge with the name and age; a click shows the contact. The
// records belong to the shared anniversary list of the database (ContactDatesOf) and are not freed
// here. User-interface thread only.

#include "app/widgets/base_forms.h"

#include "app/core/datetime.h"

#include <functional>
#include <vector>

class QLabel;
class QListView;
class QStandardItemModel;
class TDB;
struct TContactDate;

class TContSubForm : public TSyncForm
{
    Q_OBJECT
public:
    TContSubForm(QWidget *Parent, TDB &DB);

    void UpdateData() override;
    void LanguageChanged() override;

    const std::vector<const TContactDate *> &Dates() const { return FDates; }
    QListView *List() const { return ContVT; }
    // The day the pane counts from; the current date unless a test sets a clock.
    std::function<TDateTime()> TodayClock;
    // Whether private contacts are left out now; none are while it is empty.
    std::function<bool()> PrivateHidden;

private:
    void ContVTMouseUp(const QModelIndex &Index);

    TDB &FDB;
    std::vector<const TContactDate *> FDates;
    QLabel *ContactsCaptionLbl = nullptr;
    QListView *ContVT = nullptr;
    QStandardItemModel *FModel = nullptr;
};
