#pragma once

// What the editors' location tests share: a places service that keeps every request until the
// test answers it, and readings of the location box (its entries, whether its list is open, a
// click on an entry, the history as the database keeps it).

#include "modules/calendar/editor/calendar_services.h"

#include "items/core/database_params.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace locationtest {

// The places service: every request is kept until the test answers it.
struct TPlacesRecorder
{
    struct TRequest
    {
        QString Session;
        QString Query;
        int Offset = -1;
        QPointer<QObject> Context;
        std::function<void(const QString &, const QString &)> Done;
    };
    std::vector<TRequest> Requests;

    void install()
    {
        CalendarServices().PlacesAutocomplete =
            [this](const QString &Session, const QString &Query, int Offset, QObject *Context,
                   std::function<void(const QString &, const QString &)> Done) {
                Requests.push_back({Session, Query, Offset, Context, std::move(Done)});
            };
    }
    // Answers request Index with Result, unless its window is gone.
    void answer(size_t Index, const QString &Result)
    {
        ASSERT_LT(Index, Requests.size());
        const TRequest &request = Requests[Index];
        if (request.Context)
            request.Done(request.Query, Result);
    }
};

inline QStringList BoxEntries(const QComboBox *Box)
{
    QStringList result;
    for (int i = 0; i < Box->count(); ++i)
        result << Box->itemText(i);
    return result;
}

inline bool BoxListOpen(const QComboBox *Box)
{
    return Box->view()->isVisible();
}

// Clicks an entry of the open list.
inline void ClickBoxEntry(const QComboBox *Box, int Row)
{
    QAbstractItemView *view = Box->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(Row, 0)).center());
}

// The history as the database keeps it.
inline QStringList StoredHistory(TDB &DB)
{
    QStringList lines;
    for (const QString &line : ReadDatabaseParam(DB, QStringLiteral("Locations")).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

} // namespace locationtest
