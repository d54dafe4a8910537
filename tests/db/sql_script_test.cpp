/*
 * Feeds short scripts to SplitSQLScript and compares the resulting list of statements, with the
 * focus on terminators that must not split: those in literals, quoted names, comments and
 * procedure bodies.
 */
#include "db/sql_script.h"

#include <gtest/gtest.h>

namespace {

// The expected statements carry no terminator and no surrounding white space.
struct SplitCase
{
    const char *name;
    const char *script;
    QStringList expected;
};

TEST(SplitSQLScript, Cases)
{
    // SET TERM lines are consumed and not returned: after "SET TERM ^ ;" the ";" in "x = 1;" is
    // plain text and "^" ends the statement. A comment before a statement stays with it, but one
    // with no statement after it is dropped.
    const SplitCase cases[] = {
        {"plain",
         "create table A (X int);\ninsert into A values (1);",
         {"create table A (X int)", "insert into A values (1)"}},
        {"empty statements are skipped, not the end", "a;b;;c", {"a", "b", "c"}},
        {"terminator in a literal", "insert into A values ('x;y');b", {"insert into A values ('x;y')", "b"}},
        {"doubled quote in a literal",
         "insert into A values ('it''s;');b",
         {"insert into A values ('it''s;')", "b"}},
        {"terminator in a quoted name", "select \"a;b\" from T;c", {"select \"a;b\" from T", "c"}},
        {"line comment", "-- one; two\nselect 1 from T;", {"-- one; two\nselect 1 from T"}},
        {"block comment", "select /* ; */ 1 from T; /* trailing; */", {"select /* ; */ 1 from T"}},
        {"quote inside a comment",
         "-- don't\nselect 1 from T;select 2 from T",
         {"-- don't\nselect 1 from T", "select 2 from T"}},
        {"set term",
         "SET TERM ^ ;\ncreate procedure P as begin x = 1; end^\nSET TERM ; ^\nb;",
         {"create procedure P as begin x = 1; end", "b"}},
        {"two-character terminator",
         "set term !! ;\ncreate trigger T as begin a; b; end !!\nset term ; !!\nc;",
         {"create trigger T as begin a; b; end", "c"}},
        {"no terminator at the end", "select 1 from T", {"select 1 from T"}},
        {"only comments", "/* nothing */ -- here\n", {}},
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(SplitSQLScript(QString::fromUtf8(c.script)), c.expected) << c.name;
}

} // namespace
