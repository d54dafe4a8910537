/*
 * Checks what a start of the program does with its first argument, its data folders and an
 * instance that is already running. The early tests call the start-up functions directly in the
 * test process, with tables of inputs and expected results. The later ones launch real child
 * processes in a temporary home, wait for the lines they print, and then compare exit codes, the
 * settings file and the log of commands each instance received. Those child tests depend on order:
 * settings are written before the first start, and a first instance must be up before a later one
 * is launched. The last group runs the full program offscreen and watches the hand-over folder
 * instead of printed lines.
 */
#include "app/start/auth_redirect_scheme.h"
#include "app/start/startup.h"

#include "app/core/program_folders.h"
#include "app/start/handover.h"

#include "process_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace starttest;

namespace {

// Path of the helper program, fixed at build time. Its folder matters too: the Languages folder
// and the qrvl program are looked up beside it.
const QString Peer = QStringLiteral(QRVL_INSTANCE_PEER);

// The scheme is the client id with its dot-separated parts in reverse order, so
// 123-abc.apps.googleusercontent.com gives com.googleusercontent.apps.123-abc. A redirect from the
// file is cut at its colon and lowercased: Org.Example.Own:/cb gives org.example.own.
TEST(FirstArgument, GoogleSchemeFollowsTheRegistrationFile)
{
    QTemporaryDir folder;
    const struct
    {
        const char *file;
        const char *scheme;
    } cases[] = {
        {"[Google]\nClientId=123-abc.apps.googleusercontent.com\n", "com.googleusercontent.apps.123-abc"},
        // A redirect set in the file wins over the client id.
        {"[Google]\nClientId=1.apps.example.com\nRedirectURI=Org.Example.Own:/cb\n", "org.example.own"},
        // The loopback road never comes through a start-up: no scheme at all.
        {"[Google]\nClientId=1.apps.example.com\nRedirectURI=http://127.0.0.1/\n", ""},
        {"[Yahoo]\nClientId=x\n", ""},
    };
    for (const auto &c : cases) {
        const QString name = folder.filePath("oauth.ini");
        QFile file(name);
        // Every case reuses the same file name, so Truncate keeps a shorter text from leaving the
        // end of a longer one behind.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.file);
        // Closing flushes the buffered text; the function under test opens the file by name and
        // would otherwise read it empty.
        file.close();
        EXPECT_EQ(GoogleRedirectSchemeOf(name), c.scheme) << c.file;
    }
    // A missing file gives the same empty result as a file without a Google section.
    EXPECT_EQ(GoogleRedirectSchemeOf(folder.filePath("missing.ini")), "");
    EXPECT_EQ(GoogleSchemeRedirect("907315826440.apps.googleusercontent.com"),
              "com.googleusercontent.apps.907315826440:/auth");
    // The shipped registration gives the scheme the start-up takes as a sign-in answer.
    EXPECT_EQ(GoogleRedirectSchemeOf(QStringLiteral(QRVL_SOURCE_DIR "/resources/mail/oauth.ini")),
              "com.googleusercontent.apps.907315826440");
}

TEST(FirstArgument, Classification)
{
    using A = TFirstArgument;
    // Matching ignores case, but the position counts. /jumplist is found anywhere in the text,
    // while /mailto: must stand at the very beginning. The extension is taken from the last path
    // component, so a bare "eml" has none.
    const struct
    {
        const char *argument;
        TFirstArgument kind;
    } cases[] = {
        {"com.googleusercontent.apps.907315826440:/oauth2redirect?code=x", A::AuthRedirect},
        {"COM.GOOGLEUSERCONTENT.APPS.907315826440:/x", A::AuthRedirect},
        {"com.googleusercontent.apps.111:/x", A::Normal}, // another program's client
        {"qrvl-auth:/auth?code=1", A::AuthRedirect},
        {"/jumplist newtask", A::JumpList},
        {"x /JUMPLIST", A::JumpList},
        {"/home/me/Letter.EML", A::Document},
        {"a.ics", A::Document},
        {"a.ical", A::Document},
        {"a.ifb", A::Document},
        {"a.icalendar", A::Document},
        {"a.vcs", A::Document},
        {"a.vcf", A::Document},
        {"Card.VCard", A::Document},
        {"/MAILTO:someone@example.org", A::Document},
        {"see /mailto:someone@example.org", A::Normal},
        {"QRVL://notes/12", A::Document},
        {"/home/me/Mail.qrvl", A::Normal},
        {"/autorun", A::Normal},
        {"/home/me/a.eml/notes", A::Normal}, // the extension belongs to a folder
        {"eml", A::Normal},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClassifyFirstArgument(QString::fromUtf8(c.argument)), c.kind) << c.argument;
}

TEST(FirstArgument, TailHandedOver)
{
    // The arguments are joined with single spaces and trimmed. If the result begins with a quote,
    // just that quoted part is kept and each doubled quote inside becomes one: "say ""hi""" rest
    // gives say "hi", and rest is dropped. Text that begins otherwise keeps its quotes.
    const struct
    {
        QStringList arguments;
        const char *tail;
    } cases[] = {
        {{"/jumplist", "newtask"}, "/jumplist newtask"},
        {{"/home/me/In box/a.eml"}, "/home/me/In box/a.eml"},
        {{" \"/home/me/In box/a.eml\" "}, "/home/me/In box/a.eml"},
        {{"\"say \"\"hi\"\"\" rest"}, "say \"hi\""},
        {{"not \"quoted\""}, "not \"quoted\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommandLineTail(c.arguments), QString::fromUtf8(c.tail)) << c.tail;
}

TEST(FirstArgument, PlainMailtoLinkIsTakenAsTheSwitch)
{
    // A slash is put before the first argument when that argument begins with mailto: in any case.
    // The rest of the text, its letter case and later arguments stay as they were, and an empty
    // list stays empty.
    const struct
    {
        QStringList arguments;
        QStringList want;
    } cases[] = {
        {{"mailto:ann@example.org?subject=Hi"}, {"/mailto:ann@example.org?subject=Hi"}},
        {{"MAILTO:Ann@Example.org"}, {"/MAILTO:Ann@Example.org"}},
        {{"/mailto:ann@example.org"}, {"/mailto:ann@example.org"}},
        {{"/home/me/mailto:x.eml"}, {"/home/me/mailto:x.eml"}},
        {{"a.qrvl", "mailto:ann@example.org"}, {"a.qrvl", "mailto:ann@example.org"}},
        {{}, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MailtoAsSwitch(c.arguments), c.want) << c.arguments.join(u' ').toStdString();
        // Calling first() on an empty list is not allowed, so the empty case stops at the
        // comparison above.
        if (!c.want.isEmpty())
            EXPECT_EQ(ClassifyFirstArgument(MailtoAsSwitch(c.arguments).first()),
                      ClassifyFirstArgument(c.want.first()));
    }
    EXPECT_EQ(ClassifyFirstArgument(MailtoAsSwitch({"mailto:ann@example.org"}).first()), TFirstArgument::Document);
}

TEST(DataFolders, PerUserInstall)
{
    // PortableMode is a global that InitDataFolders works from, so it has to be set before the
    // call. The folder names checked below are globals filled in by that call.
    PortableMode = false;
    const QString tempFile = QDir::tempPath() + QStringLiteral("/qrvl-startup-test-keep");
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(tempFile).open(QIODevice::WriteOnly);
    InitDataFolders();
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             QStringLiteral("/Quorvantelix Mail/");
    EXPECT_EQ(DataFolder, expected);
    EXPECT_EQ(DatabaseFolder, expected);
    EXPECT_EQ(TempFolder, QDir::tempPath() + u'/');
    EXPECT_EQ(LogsFolder, expected + QStringLiteral("Logs/"));
    EXPECT_EQ(IniFileName, expected + QStringLiteral("QRVL.ini"));
    EXPECT_EQ(GeoCacheFileName, expected + QStringLiteral("GeoCache.dat"));
    EXPECT_EQ(WeatherFileName, expected + QStringLiteral("Weather.dat"));
    EXPECT_TRUE(QFileInfo(DataFolder).isDir());
    // The logs folder is only named at this stage, not created.
    EXPECT_FALSE(QFileInfo::exists(LogsFolder));
    // The mask leaves just the read bits of group and others; an empty result means that neither
    // can list the user's mail folder.
    EXPECT_EQ(QFileInfo(DataFolder).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
    EXPECT_TRUE(QFileInfo::exists(tempFile)); // the system's temporary folder is left alone
    QFile::remove(tempFile);
}

// Two real starts of the program's start-up (the peer stand-in) in a private home.
class StartupProcessTest : public ::testing::Test
{
protected:
    // Child processes are held in locals of the test bodies, so they are destroyed before these
    // folders are.
    RuntimeFolder runtime;
    QTemporaryDir home;
    QTemporaryDir logs;

    // The trailing slash is part of the contract, because callers append file names directly. The
    // path must match the XDG_DATA_HOME set in environment().
    QString dataFolder() const { return home.filePath(QStringLiteral("data/Quorvantelix Mail/")); }
    QString iniFile() const { return dataFolder() + QStringLiteral("QRVL.ini"); }
    QString log(const QString &name) const { return readText(logs.filePath(name)); }

    // Each instance gets its own log name, so a test can tell which one received a command. An
    // accept value of "0" makes the helper log an offered file but refuse it; "1" makes it take
    // the file.
    QProcessEnvironment environment(const QString &name, const QString &accept) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QRVL_PEER_LOG"), logs.filePath(name));
        env.insert(QStringLiteral("QRVL_PEER_ACCEPT"), accept);
        return env;
    }
    std::unique_ptr<Child> start(const QString &name, const QString &accept,
                                 const QStringList &arguments = {})
    {
        // This returns without waiting for any output, so callers wait for a printed line before
        // they rely on the child's state.
        return std::make_unique<Child>(Peer, QStringList{QStringLiteral("start")} + arguments,
                                       environment(name, accept));
    }
    // A first instance that runs until the test ends.
    std::unique_ptr<Child> startRunning(const QString &name, const QString &accept)
    {
        auto child = start(name, accept);
        // ASSERT macros return without a value and cannot be used in a function that returns one,
        // so a failure here is recorded and the test goes on.
        EXPECT_TRUE(child->waitForLine("running"));
        EXPECT_TRUE(child->waitForLine("ready"));
        return child;
    }
    void writeSettings(const QByteArray &text)
    {
        // QFile does not create folders, and no start has made the data folder yet when this is
        // called.
        QDir().mkpath(dataFolder());
        QFile file(iniFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

TEST_F(StartupProcessTest, FirstStartWritesTheSettingsAtItsEnd)
{
    auto first = startRunning(QStringLiteral("first"), QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo(dataFolder()).isDir());
    EXPECT_FALSE(QFileInfo::exists(iniFile())); // written at the end, not at the start
    // An exit code of 0 shows that the termination request led through the normal end of the
    // program, which is where the settings are saved.
    EXPECT_EQ(first->terminate(), 0);
    EXPECT_TRUE(readText(iniFile()).contains(QStringLiteral("[Options]")));
}

TEST_F(StartupProcessTest, FileIsHandedToTheRunningInstance)
{
    auto first = startRunning(QStringLiteral("first"), QStringLiteral("1"));
    auto later = start(QStringLiteral("later"), QStringLiteral("1"), {QStringLiteral("/home/me/Letter.EML")});
    EXPECT_TRUE(later->waitForLine("handed-over"));
    EXPECT_EQ(later->finish(), 0);
    EXPECT_EQ(log(QStringLiteral("first")), QStringLiteral("command /home/me/Letter.EML\n"));
    // This has to be checked while the first instance still runs, since its own end would write
    // the settings file.
    EXPECT_FALSE(QFileInfo::exists(iniFile())); // the later start wrote nothing
}

TEST_F(StartupProcessTest, FileNotTakenStartsASecondInstance)
{
    auto first = startRunning(QStringLiteral("first"), QStringLiteral("0"));
    auto later = start(QStringLiteral("later"), QStringLiteral("0"), {QStringLiteral("invite.ics")});
    EXPECT_TRUE(later->waitForLine("running"));
    // The offer did reach the first instance; its refusal is what made the later start run by
    // itself.
    EXPECT_EQ(log(QStringLiteral("first")), QStringLiteral("command invite.ics\n"));
}

TEST_F(StartupProcessTest, CommandsWithoutReceiverEndTheStartSilently)
{
    // No other instance is running here. Unlike a document, these two kinds of argument do not
    // make the start carry on by itself: it still reports a hand-over and ends with 0.
    for (const char *argument : {"/jumplist newtask", "qrvl-auth:/auth?code=1&state=2"}) {
        auto later = start(QStringLiteral("later"), QStringLiteral("1"), {QString::fromUtf8(argument)});
        EXPECT_TRUE(later->waitForLine("handed-over")) << argument;
        EXPECT_EQ(later->finish(), 0) << argument;
    }
    EXPECT_FALSE(QFileInfo::exists(iniFile()));
}

TEST_F(StartupProcessTest, SingleCopyActivatesTheFirstAndWritesNothing)
{
    const QByteArray settings("[Options]\r\nSingleCopy=1\r\n");
    // The settings must be on disk before either start, so that both see SingleCopy.
    writeSettings(settings);
    auto first = startRunning(QStringLiteral("first"), QStringLiteral("0"));
    // A file the first instance does not take (no database open) is offered, then the second
    // start gives way to the first.
    auto later = start(QStringLiteral("later"), QStringLiteral("0"), {QStringLiteral("invite.ics")});
    EXPECT_TRUE(later->waitForLine("second-instance"));
    EXPECT_EQ(later->finish(), 0);
    EXPECT_EQ(log(QStringLiteral("first")), QStringLiteral("command invite.ics\nactivate\n"));
    // The first instance has not ended yet, so any difference from the text written above would
    // come from a start that should leave the file alone.
    EXPECT_EQ(readText(iniFile()).toUtf8(), settings);
}

TEST_F(StartupProcessTest, WithoutSingleCopyASecondInstanceRuns)
{
    writeSettings("[Options]\r\nSingleCopy=0\r\n");
    auto first = startRunning(QStringLiteral("first"), QStringLiteral("0"));
    auto second = startRunning(QStringLiteral("second"), QStringLiteral("0"));
    // The second start had no argument and was allowed to run, so neither a command nor an
    // activate may appear in the first log.
    EXPECT_EQ(log(QStringLiteral("first")), QString());
}

TEST_F(StartupProcessTest, FilesListedForDeletionGoAtStartAndAtEnd)
{
    QTemporaryDir files;
    const QString atStart1 = files.filePath(QStringLiteral("a.tmp"));
    const QString atStart2 = files.filePath(QStringLiteral("b.tmp"));
    const QString atEnd = files.filePath(QStringLiteral("c.tmp"));
    for (const QString &file : {atStart1, atStart2, atEnd})
        QFile(file).open(QIODevice::WriteOnly);
    // The missing file is listed between two real ones, so the deletion of b.tmp proves that the
    // list is worked through past a failure.
    const QString missing = files.filePath(QStringLiteral("gone.tmp"));
    writeSettings(
        ("[Files]\r\nDeleteOnStartup=" + atStart1 + u',' + missing + u',' + atStart2 + "\r\n").toUtf8());

    QProcessEnvironment env = environment(QStringLiteral("first"), QStringLiteral("0"));
    env.insert(QStringLiteral("QRVL_PEER_DELETE_ON_EXIT"), atEnd);
    // The child is built directly because start() offers no way to add a variable to the
    // environment.
    Child first(Peer, {QStringLiteral("start")}, env);
    ASSERT_TRUE(first.waitForLine("ready"));
    EXPECT_FALSE(QFileInfo::exists(atStart1));
    EXPECT_FALSE(QFileInfo::exists(atStart2)); // a file that could not be deleted did not stop the list
    EXPECT_TRUE(QFileInfo::exists(atEnd));
    EXPECT_EQ(first.terminate(), 0);
    EXPECT_FALSE(QFileInfo::exists(atEnd));
    EXPECT_FALSE(readText(iniFile()).contains(QStringLiteral("a.tmp"))); // the list was emptied
}

TEST_F(StartupProcessTest, PortableInstallKeepsEverythingBesideTheProgram)
{
    QTemporaryDir install;
    const QString program = install.filePath(QStringLiteral("qrvl_instance_peer"));
    ASSERT_TRUE(QFile::copy(Peer, program));
    // The copy must be executable to be launched, so the permissions of the original are set on it
    // explicitly.
    QFile::setPermissions(program, QFile::permissions(Peer));
    const QString languages = QFileInfo(Peer).path() + QStringLiteral("/Languages/English.lng");
    ASSERT_TRUE(QDir(install.path()).mkpath(QStringLiteral("Languages")));
    ASSERT_TRUE(QDir(install.path()).mkpath(QStringLiteral("Temp")));
    ASSERT_TRUE(QFile::copy(languages, install.filePath(QStringLiteral("Languages/English.lng"))));
    QFile(install.filePath(QStringLiteral("QRVL.ini"))).open(QIODevice::WriteOnly);
    // One name with an extension, one without and one hidden: clearing by a *.tmp pattern or by a
    // plain listing would leave some of them behind.
    for (const char *name : {"Temp/old.tmp", "Temp/noext", "Temp/.hidden"})
        QFile(install.filePath(QString::fromUtf8(name))).open(QIODevice::WriteOnly);

    Child portable(program, {QStringLiteral("start")}, environment(QStringLiteral("p"), QStringLiteral("0")));
    ASSERT_TRUE(portable.waitForLine("ready"));
    // Hidden and System are named in the filter so that a leftover .hidden file would be counted.
    EXPECT_TRUE(
        QDir(install.filePath(QStringLiteral("Temp"))).isEmpty(QDir::Files | QDir::Hidden | QDir::System));
    EXPECT_TRUE(QFileInfo(install.filePath(QStringLiteral("Database"))).isDir());
    // The child still has the private home in its environment, so a per-user folder made by
    // mistake would show up here.
    EXPECT_FALSE(QFileInfo::exists(dataFolder())); // no per-user folder
    EXPECT_EQ(portable.terminate(), 0);
    EXPECT_TRUE(readText(install.filePath(QStringLiteral("QRVL.ini"))).contains(QStringLiteral("[Options]")));
}

// The program itself, offscreen: it listens for later starts once its main window exists.
class ProgramProcessTest : public StartupProcessTest
{
protected:
    std::unique_ptr<Child> startProgram()
    {
        QProcessEnvironment env = environment(QStringLiteral("program"), QStringLiteral("0"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return std::make_unique<Child>(QFileInfo(Peer).path() + QStringLiteral("/qrvl"), QStringList(), env);
    }
    bool waitForInstances(int count)
    {
        // The first start creates its database before it listens; on a loaded machine that alone
        // can take longer than a user would think, so the deadline only guards against a hang.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 180000) {
            // Qt lists sockets on Unix under QDir::System, so ordinary files with such a name are
            // not counted. The folder is worked out in the test process and must be the one the
            // children use.
            if (QDir(HandOverFolder()).entryList({QStringLiteral("instance-*")}, QDir::System).size() >=
                count)
                return true;
            QThread::msleep(50);
        }
        return false;
    }
};

TEST_F(ProgramProcessTest, FirstStartMakesTheDataFolderSettingsAndLogs)
{
    auto program = startProgram();
    // An instance appears only after the main window exists, so the folders are in place by then.
    ASSERT_TRUE(waitForInstances(1));
    EXPECT_TRUE(QFileInfo(dataFolder()).isDir());
    EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("Logs")).isDir());
    EXPECT_EQ(program->terminate(), 0);
    EXPECT_TRUE(readText(iniFile()).contains(QStringLiteral("[Options]")));
}

TEST_F(ProgramProcessTest, SecondStartWithSingleCopyEndsWithoutWriting)
{
    const QByteArray settings("[Options]\r\nSingleCopy=1\r\n");
    writeSettings(settings);
    auto first = startProgram();
    // Without this wait the second start could come before the first listens, find nobody to give
    // way to, and run as well.
    ASSERT_TRUE(waitForInstances(1));
    auto second = startProgram();
    EXPECT_EQ(second->finish(), 0);
    // Shows that it was the second start that gave way, and that the first survived it.
    EXPECT_TRUE(first->running());
    EXPECT_EQ(readText(iniFile()).toUtf8(), settings);
}

} // namespace

namespace {

// No language is loaded when this box shows: its texts cannot come from a language file.
TEST(StartupMessages, AMissingLanguageFileIsAnError)
{
    const TStartupMessage message = NoLanguageFileMessage();
    EXPECT_EQ(message.Text, QStringLiteral("Language file not found or corrupted"));
    EXPECT_EQ(message.Caption, QStringLiteral("Error"));
    // The caption must mark the box as an error rather than carry the program's usual title.
    EXPECT_NE(message.Caption, ProgramTitle);
}

} // namespace
