#pragma once

// Table-driven trigger and view checks: each case is a few steps, each step one isql run by one
// login, with the rows it must print and the error text it must report (none when empty).

#include "tests/db/schema/schema_db.h"

#include <QStringList>

#include <vector>

namespace schematest {

struct Step
{
    const char *user;
    const char *sql;
    QStringList rows = {};
    const char *error = "";
};

struct Case
{
    const char *name;
    std::vector<Step> steps;
};

inline const char *const kNoRights = "No rights to perform operation";

class SchemaCases : public SchemaDb
{
protected:
    static void runCases(const std::vector<Case> &cases);
};

} // namespace schematest
