// The program's install function against the hook structs: every member the headers declare is
// in the program's table, and after the install each is filled, waiting for the window that will
// fill it, or empty on purpose. A member added to a header without that decision fails here, and
// so does a waiting-list line whose member is filled (the list only shrinks).

#include "program/hook_table.h"
#include "program/program_services.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>
#include <cstdlib>

namespace {

// The position just past the closer that balances an opener already read before From.
qsizetype skipBalanced(const QString &text, qsizetype from, QChar opener, QChar closer)
{
    int depth = 1;
    qsizetype i = from;
    for (; i < text.size() && depth > 0; ++i) {
        if (text[i] == opener)
            ++depth;
        else if (text[i] == closer)
            --depth;
    }
    return i;
}

// The std::function members of one struct, read from its header: the name after each
// "std::function<...>" at the struct's own level (template arguments may hold further functions
// and span lines).
QStringList functionMembers(const QString &header, const QString &structName)
{
    QFile file(QStringLiteral(QRVL_SOURCE_DIR "/") + header);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<cannot read %1>").arg(header)};
    const QString text = QString::fromUtf8(file.readAll());
    const QRegularExpression start(QStringLiteral("\\bstruct\\s+%1\\s*\\{").arg(structName));
    const QRegularExpressionMatch found = start.match(text);
    if (!found.hasMatch())
        return {QStringLiteral("<no struct %1 in %2>").arg(structName, header)};
    // The body up to its closing brace.
    const qsizetype bodyStart = found.capturedEnd();
    const qsizetype i = skipBalanced(text, bodyStart, u'{', u'}');
    const QString body = text.mid(bodyStart, i - bodyStart - 1);
    QStringList members;
    const QString marker = QStringLiteral("std::function<");
    qsizetype at = 0;
    while ((at = body.indexOf(marker, at)) >= 0) {
        // Skip the template arguments, nested functions included.
        const qsizetype j = skipBalanced(body, at + marker.size(), u'<', u'>');
        static const QRegularExpression name(QStringLiteral("^\\s*(\\w+)"));
        const QRegularExpressionMatch m = name.match(body.mid(j));
        if (m.hasMatch())
            members << m.captured(1);
        at = j;
    }
    return members;
}

QSet<QString> names(const std::vector<THookNote> &notes)
{
    QSet<QString> set;
    for (const THookNote &note : notes)
        set.insert(QLatin1String(note.Member));
    return set;
}

} // namespace

TEST(ProgramHooks, TheTableHoldsEveryMemberTheHeadersDeclare)
{
    QMap<QString, QSet<QString>> table;
    for (const THookMember &member : ProgramHookMembers()) {
        const QString accessor = member.Name.section(u'(', 0, 0);
        table[accessor].insert(member.Name.section(u'.', 1));
    }
    for (const THookStruct &hooks : ProgramHookStructs()) {
        const QStringList declared =
            functionMembers(QLatin1String(hooks.Header), QLatin1String(hooks.Struct));
        ASSERT_FALSE(declared.isEmpty()) << hooks.Struct;
        const QString accessor = QLatin1String(hooks.Accessor);
        EXPECT_EQ(QSet<QString>(declared.begin(), declared.end()), table.value(accessor))
            << hooks.Struct << ": the program's table and the header disagree";
        table.remove(accessor);
    }
    EXPECT_TRUE(table.isEmpty()) << "table rows of structs the test does not read: "
                                 << table.keys().join(u' ').toStdString();
}

namespace {

// What is wrong with the members after the install, one line each.
QStringList installFaults()
{
    InstallProgramServices();
    QStringList faults;
    const QSet<QString> waiting = names(WaitingHooks());
    const QSet<QString> byDesign = names(EmptyByDesignHooks());
    if (int(waiting.size()) != int(WaitingHooks().size()))
        faults << QStringLiteral("a member stands twice on the waiting list");
    if (!(waiting & byDesign).isEmpty())
        faults << QStringLiteral("a member on both lists");
    QSet<QString> known;
    for (const THookMember &member : ProgramHookMembers()) {
        known.insert(member.Name);
        const bool isFilled = member.Filled();
        if (HookIsWaiting(member.Name) != waiting.contains(member.Name))
            faults << member.Name + QStringLiteral(": the waiting test disagrees with the list");
        if (waiting.contains(member.Name)) {
            if (isFilled)
                faults << member.Name + QStringLiteral(" is filled now: strike it from the waiting list");
        } else if (byDesign.contains(member.Name)) {
            if (isFilled)
                faults << member.Name + QStringLiteral(" is filled but listed as empty on purpose");
        } else if (!isFilled) {
            faults << member.Name +
                          QStringLiteral(
                              " is empty: fill it in the install function or put it on the waiting list");
        }
    }
    for (const QString &name : waiting | byDesign)
        if (!known.contains(name))
            faults << name + QStringLiteral(" is listed but is no hook member");
    return faults;
}

} // namespace

// The install fills program-wide hooks that the other tests of this program set up for
// themselves: it runs in a process of its own, so that no later test sees its fills.
TEST(ProgramHooks, AfterTheInstallEachMemberIsFilledWaitingOrEmptyOnPurpose)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const QStringList faults = installFaults();
            for (const QString &fault : faults)
                std::fprintf(stderr, "%s\n", qPrintable(fault));
            std::fflush(stderr);
            std::_Exit(faults.isEmpty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
