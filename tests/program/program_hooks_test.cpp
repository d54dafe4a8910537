// The program's install function against the hook structs: every hook or services struct the
// headers offer through an accessor is in the program's table, every member the headers declare is
// in it, and after the install (and the main window that start-up makes) each is filled, waiting for
// the window that will fill it, or empty on purpose. A struct or member added to a header without
// that decision fails here, and so does a waiting-list line whose member is filled (the list only
// shrinks).

#include "app/start/settings.h"
#include "app/widgets/startup_window.h"
#include "platform/desktop/global_hotkeys.h"
#include "platform/desktop/session_end.h"
#include "program/hook_table.h"
#include "program/program_services.h"
#include "tests/program/own_process_faults.h"
#include "ui/main/main_keys_hooks.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>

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

// "Accessor().Member" or "Global.Member": the accessor or global, and the member.
QString accessorOf(const QString &member)
{
    QString accessor = member.section(u'.', 0, 0);
    if (accessor.endsWith(QLatin1String("()")))
        accessor.chop(2);
    return accessor;
}

// "header|struct|accessor", for sets that compare declarations with the table.
QString structKey(const QString &header, const QString &structName, const QString &accessor)
{
    return header + u'|' + structName + u'|' + accessor;
}

// Every accessor of a hook or services struct that a header of the source folders declares: a
// function "T…Hooks &Name()" or "T…Services &Name()" (const or inline too) and a global
// "extern T…Hooks Name;". Tests and benchmarks fill hooks for themselves, and program/ is the
// table's own folder (its ProgramTagServices is the copy it installs, checked as TagServices).
QSet<QString> declaredAccessors()
{
    static const QRegularExpression accessor(
        QStringLiteral(R"(^\s*(?:inline\s+)?(?:const\s+)?(T\w*(?:Hooks|Services))\s*&\s*(\w+)\s*\(\s*\))"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression global(
        QStringLiteral(R"(^\s*extern\s+(T\w*(?:Hooks|Services))\s+(\w+)\s*;)"),
        QRegularExpression::MultilineOption);
    static const QSet<QString> skipped = {QStringLiteral("tests"), QStringLiteral("bench"),
                                          QStringLiteral("program")};
    const QDir root(QStringLiteral(QRVL_SOURCE_DIR));
    QSet<QString> found;
    QDirIterator it(root.path(), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString header = root.relativeFilePath(it.next());
        const QString top = header.section(u'/', 0, 0);
        if (!header.contains(u'/') || skipped.contains(top) || top.startsWith(QLatin1String("build")) ||
            top.startsWith(u'.'))
            continue;
        QFile file(it.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpression *pattern : {&accessor, &global})
            for (const QRegularExpressionMatch &m : pattern->globalMatch(text))
                found.insert(structKey(header, m.captured(1), m.captured(2)));
    }
    return found;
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
    for (const THookMember &member : ProgramHookMembers())
        table[accessorOf(member.Name)].insert(member.Name.section(u'.', 1));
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

// A struct that nobody lists is a struct nobody checks: each accessor the headers declare stands in
// the table, and each row of the table names an accessor its header declares.
TEST(ProgramHooks, TheTableListsEveryHookStructTheHeadersOffer)
{
    const QSet<QString> declared = declaredAccessors();
    ASSERT_TRUE(
        declared.contains(structKey(QStringLiteral("ui/main/main_command_hooks.h"),
                                    QStringLiteral("TMainCommandHooks"), QStringLiteral("MainCommandHooks"))))
        << "the scan reads the headers";
    QSet<QString> listed;
    for (const THookStruct &hooks : ProgramHookStructs())
        listed.insert(structKey(QLatin1String(hooks.Header), QLatin1String(hooks.Struct),
                                QLatin1String(hooks.Accessor)));
    QStringList missing = (declared - listed).values(), stale = (listed - declared).values();
    missing.sort();
    stale.sort();
    EXPECT_TRUE(missing.isEmpty()) << "accessors the program's table does not list: "
                                   << missing.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(stale.isEmpty()) << "table rows no header declares: "
                                 << stale.join(QStringLiteral(", ")).toStdString();
}

namespace {

// Keys the desktop never takes: the child process must not grab the test machine's keys.
class TRefusedHotKeys : public TGlobalHotKeys
{
public:
    bool Register(int, int) override { return false; }
    void Unregister(int) override {}
};

// What is wrong with the members after the install and the main window, one line each. The main
// window fills its own services while it lives, as it does in the program.
QStringList installFaults()
{
    ResetSettings();
    GlobalHotKeysFactory = [] {
        return std::unique_ptr<TGlobalHotKeys>(std::make_unique<TRefusedHotKeys>());
    };
    SessionEndFactory = [](QObject *) { return std::unique_ptr<TSessionEnd>(); };
    InstallProgramServices();
    static TMainObjects objects = CreateMainObjects();
    InstallMainWindowServices(objects.mainForm.get());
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
    qrvltest::expectNoFaultsInOwnProcess(installFaults);
}
