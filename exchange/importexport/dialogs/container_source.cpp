/*
 * Adapts the database row functions to the TContainerSource interface. Calls are passed straight
 * on with the stored flag, and no rows are kept between them, so each call to accounts() or
 * containers() loads from the database again.
 */
#include "exchange/importexport/dialogs/container_source.h"

#include "exchange/importexport/dialogs/container_rows.h"

#include "app/widgets/menu_sources.h"

namespace {

class DatabaseContainers : public TContainerSource
{
public:
    DatabaseContainers(TDB &DB, bool ToDoLists) : m_db(DB), m_toDoLists(ToDoLists) {}

    std::vector<TAccountInfo> accounts() override
    {
        std::vector<TAccountInfo> result;
        for (const TAccountRow &row : LoadContainerAccounts(m_db, m_toDoLists))
            result.push_back({row.idAccount, row.Name});
        return result;
    }
    std::vector<TContainerInfo> containers() override
    {
        std::vector<TContainerInfo> result;
        for (const TContainerRow &row : LoadContainerRows(m_db, m_toDoLists))
            result.push_back(infoOf(row));
        return result;
    }
    TContainerInfo addNewStored() override { return infoOf(AddStoredContainer(m_db, m_toDoLists)); }

private:
    // Turns the plain number members back into the colour and calendar type that rowOf had
    // flattened to integers.
    static TContainerInfo infoOf(const TContainerRow &Row)
    {
        return {Row.id,       Row.Name, TColor(Row.Color), Row.ReadOnly, TCalendarType(Row.CalendarType),
                Row.idAccount};
    }

    // Held by reference, so the database must outlive the source that MakeDatabaseContainers hands
    // out.
    TDB &m_db;
    bool m_toDoLists;
};

} // namespace

std::unique_ptr<TContainerSource> MakeDatabaseContainers(TDB &DB, bool ToDoLists)
{
    return std::make_unique<DatabaseContainers>(DB, ToDoLists);
}
