#pragma once

// The contacts window's sliced fill of its list, for the parts of the window that make, run and
// free it (the window's own members hold them through unique_ptr, so each of those parts must see
// them whole, whatever batch the build compiles it in). UI thread only.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/core/contact_filter_rules.h"
#include "modules/contacts/core/sliced_scan.h"

#include "app/utils/search_query.h"

#include <QSet>

#include <memory>
#include <optional>
#include <vector>

// What every contact of one pass is tested against, made once: the group's members as a set, the
// query split into its terms, the filter lines by column. The input points into the struct
// itself, so it stays where it was made.
struct TContactsForm::TPassContext
{
    TPassContext() = default;
    TPassContext(const TPassContext &) = delete;
    TPassContext &operator=(const TPassContext &) = delete;

    QSet<qint64> Members;
    std::optional<qrvl::TSearchQuery> Search;
    std::optional<Contacts::TColumnFilterIndex> Filter;
    Contacts::TContactPassInput In;
    qint32 SearchField = 0;
};

// A pass over the contacts in slices: what it tests against and what it found so far.
struct TContactsForm::TFill
{
    explicit TFill(Contacts::TSlicedScan::TClock Clock) : Scan(std::move(Clock)) {}
    TFill(const TFill &) = delete;
    TFill &operator=(const TFill &) = delete;

    Contacts::TSlicedScan Scan;
    bool ShowSelected = false;
    TContactList *Source = nullptr;
    std::unique_ptr<TPassContext> Pass;
    QSet<qint64> Selected;
    std::vector<TContact *> Rows;
};
