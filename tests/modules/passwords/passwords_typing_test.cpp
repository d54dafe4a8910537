// Auto-type from the passwords window on a virtual X screen with a window manager: the entry's
// address "opens" a login window in a second process of this program, which reports every text,
// focus change and Enter it gets. What arrives there, and what must not, is read back from it.

#include "tests/common/screenshot.h"
#include "tests/modules/passwords/passwords_form_fixture.h"
// The virtual screen of the desktop tests, built into this program too.
#include "tests/platform/desktop/desktop_peers.cpp"

#include "app/core/language.h"
#include "app/widgets/link_opening.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// ---- the login window, run as its own process (this program started again with atPeerVariable)

const char *const atPeerVariable = "QRVL_AUTOTYPE_PEER";

void atReport(const QByteArray &Line)
{
    std::fputs(Line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QLineEdit *atReportingEdit(QWidget *Parent, const char *Name, QBoxLayout *Layout)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    Layout->addWidget(edit);
    const QByteArray name(Name);
    QObject::connect(edit, &QLineEdit::textChanged,
                     [name](const QString &Text) { atReport("text " + name + ' ' + Text.toUtf8().toHex()); });
    QObject::connect(edit, &QLineEdit::returnPressed, [name] { atReport("enter " + name); });
    return edit;
}

// Reports "shown <name> <window id>" once the window is on the screen.
void atReportWhenShown(QWidget *Window, const QByteArray &Name)
{
    auto *poll = new QTimer(Window);
    QObject::connect(poll, &QTimer::timeout, Window, [Window, Name, poll] {
        if (!Window->windowHandle() || !Window->windowHandle()->isExposed())
            return;
        poll->stop();
        atReport("shown " + Name + ' ' + QByteArray::number(quint64(Window->winId())));
    });
    poll->start(10);
}

int atRunLoginPeer()
{
    static int argc = 1;
    static char name[] = "login-peer";
    static char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QWidget login;
    login.setWindowTitle(QStringLiteral("Login"));
    auto *layout = new QVBoxLayout(&login);
    QLineEdit *user = atReportingEdit(&login, "user", layout);
    QLineEdit *password = atReportingEdit(&login, "password", layout);
    password->setEchoMode(QLineEdit::Password);
    QWidget other;
    other.setWindowTitle(QStringLiteral("Other"));
    atReportingEdit(&other, "other", new QVBoxLayout(&other));
    QObject::connect(&app, &QApplication::focusChanged, [](QWidget *, QWidget *Now) {
        if (Now)
            atReport("focus " + Now->objectName().toUtf8());
    });
    // "other" on the standard input shows a second window; the end of the input ends the peer.
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64] = {};
        if (!std::fgets(line, sizeof line, stdin)) {
            app.quit();
            return;
        }
        const QByteArray command = QByteArray(line).trimmed();
        if (command == "other") {
            other.show();
            atReportWhenShown(&other, "other");
        } else if (command == "show") {
            login.show();
            atReportWhenShown(&login, "login");
        }
    });
    user->setFocus();
    // "hold": the window exists but shows only on "show", so that the test may mark it first.
    if (qgetenv(atPeerVariable) == "hold") {
        atReport("created login " + QByteArray::number(quint64(login.winId())));
    } else {
        login.show();
        atReportWhenShown(&login, "login");
    }
    return app.exec();
}

// Before main: the second process shows the login window and never runs the tests.
const int atPeerExit = [] {
    if (qEnvironmentVariableIsSet(atPeerVariable))
        std::exit(atRunLoginPeer());
    return 0;
}();

// ---- the test side

class TLoginPeer
{
public:
    explicit TLoginPeer(const QString &Display, const QString &Mode = QStringLiteral("1"))
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), Display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QLatin1String(atPeerVariable), Mode);
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), {});
    }
    ~TLoginPeer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Every report so far, oldest first.
    const QList<QByteArray> &reports()
    {
        while (m_process.canReadLine())
            m_reports << m_process.readLine().trimmed();
        return m_reports;
    }
    QString text(const QByteArray &Field)
    {
        QString last;
        for (const QByteArray &line : reports()) {
            if (line.startsWith("text " + Field + ' ') || line == "text " + Field)
                last = QString::fromUtf8(QByteArray::fromHex(line.mid(6 + Field.size())));
        }
        return last;
    }
    bool has(const QByteArray &Report) { return reports().contains(Report); }
    // The id of a shown (or a held) window; empty until then.
    QString shown(const QByteArray &Window, const QByteArray &How = "shown")
    {
        const QByteArray head = How + ' ' + Window + ' ';
        for (const QByteArray &line : reports()) {
            if (line.startsWith(head))
                return QString::fromLatin1(line.mid(head.size()));
        }
        return QString();
    }
    void send(const QByteArray &Line) { m_process.write(Line + '\n'); }

private:
    QProcess m_process;
    QList<QByteArray> m_reports;
};

// A command on the virtual screen (xmodmap, xprop); true when it ended well, with its output.
bool atRunOn(const QString &Display, const QString &Program, const QStringList &Arguments,
             QByteArray *Output = nullptr)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), Display);
    tool.setProcessEnvironment(env);
    tool.start(Program, Arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return false;
    if (Output)
        *Output = tool.readAllStandardOutput();
    return true;
}

class PasswordsAutoTypeTest : public PasswordsFormTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PasswordsFormTest::SetUp());
        ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.display());
        wm.setProcessEnvironment(env);
        wm.setProcessChannelMode(QProcess::MergedChannels);
        // It runs the start-up command once it manages the screen.
        wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                             QStringLiteral("echo openbox-ready")});
        ASSERT_TRUE(qrvltest::waitUntil([&] { return ready(); }, 30000))
            << "the window manager did not start";
        ASSERT_TRUE(atRunOn(x.display(), QStringLiteral("xmodmap"), {QStringLiteral("-pke")}, &keymapBefore));
        ASSERT_FALSE(keymapBefore.isEmpty());
        SetDesktopOpenHandler([this](const QString &Link) {
            opened << Link;
            if (browserComes)
                peer = std::make_unique<TLoginPeer>(x.display(), peerMode);
            return true;
        });
    }
    void TearDown() override
    {
        SetDesktopOpenHandler(nullptr);
        peer.reset();
        wm.terminate();
        wm.waitForFinished(5000);
        PasswordsFormTest::TearDown();
    }
    bool ready()
    {
        m_wmOutput += wm.readAll();
        return m_wmOutput.contains("openbox-ready");
    }

    // The window with one entry focused.
    void openWith(const QString &User, const QString &Password)
    {
        entryID = addEntry({{801, QStringLiteral("Shop")},
                            {802, User},
                            {803, Password},
                            {805, QStringLiteral("https://shop.example/login")}});
        ASSERT_NO_FATAL_FAILURE(open());
        form->AutoTypeDisplay = x.display();
        focusCell(cellOf(entryID, 801));
        ASSERT_TRUE(form->AutoTypeUpdate());
    }
    // The text of the message the window showed, once it shows one; the box is kept as a
    // screenshot under the name given.
    QString shownMessage(const QString &Screenshot, int Ms = 20000)
    {
        QString text;
        qrvltest::waitUntil(
            [&] {
                for (auto *box : form->findChildren<QMessageBox *>()) {
                    if (box->isVisible()) {
                        text = box->text();
                        qrvltest::saveScreenshot(box, Screenshot);
                        box->close();
                        return true;
                    }
                }
                return false;
            },
            Ms);
        return text;
    }
    bool keymapAsBefore() const
    {
        QByteArray now;
        return atRunOn(x.display(), QStringLiteral("xmodmap"), {QStringLiteral("-pke")}, &now) &&
               now == keymapBefore;
    }

    desktoptest::TXvfb x;
    QProcess wm;
    QByteArray m_wmOutput;
    QByteArray keymapBefore;
    bool browserComes = true;
    QString peerMode = QStringLiteral("1");
    QStringList opened;
    std::unique_ptr<TLoginPeer> peer;
    qint64 entryID = 0;
};

TEST_F(PasswordsAutoTypeTest, TypesUserNameTabPasswordAndEnterIntoTheLoginWindow)
{
    struct TCase
    {
        const char *Name;
        QString User;
        QString Password;
    };
    const TCase cases[] = {
        {"ASCII", QStringLiteral("john.doe@example.com"), QStringLiteral("S3cret!#~ Zq")},
        // umlauts and the euro sign lie off the US keymap; the clef and the face outside the basic plane
        {"off the keymap", QStringLiteral("Jörg Müller €"),
         QString::fromUtf8("Größe \xF0\x9D\x84\x9E!\xF0\x9F\x98\x80")},
    };
    bool first = true;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        if (!first) {
            form.reset();
            peer.reset();
            opened.clear();
        }
        first = false;
        ASSERT_NO_FATAL_FAILURE(openWith(c.User, c.Password));
        form->AutoTypeExecute();
        ASSERT_TRUE(form->AutoTypeRunning());
        EXPECT_FALSE(form->AutoTypeUpdate()) << "no second run while one types";
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->AutoTypeRunning(); }, 30000));
        ASSERT_EQ(opened, QStringList{QStringLiteral("https://shop.example/login")});
        ASSERT_TRUE(peer);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return peer->has("enter password"); }, 20000))
            << peer->reports().join('\n').toStdString();
        EXPECT_EQ(peer->text("user"), c.User);
        // Tab moved on before the password came: not one of its characters landed in the user name.
        EXPECT_EQ(peer->text("password"), c.Password);
        EXPECT_FALSE(peer->has("enter user"));
        EXPECT_TRUE(keymapAsBefore()) << "the borrowed keys are empty again";
        EXPECT_TRUE(form->findChildren<QMessageBox *>().isEmpty());
    }
}

TEST_F(PasswordsAutoTypeTest, StopsWhenTheFocusMovesToAnotherWindow)
{
    ASSERT_NO_FATAL_FAILURE(openWith(QStringLiteral("alice"), QStringLiteral("never-elsewhere")));
    bool moved = false;
    form->AutoTypeBeforeStep = [&](int Step) {
        if (Step != 1 || moved)
            return;
        moved = true;
        // After the user name: another window takes the focus before Tab.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return peer->text("user") == QLatin1String("alice"); }));
        peer->send("other");
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !peer->shown("other").isEmpty(); }));
        ASSERT_TRUE(
            x.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), peer->shown("other")}));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return peer->has("focus other"); }));
    };
    form->AutoTypeExecute();
    EXPECT_EQ(shownMessage(QStringLiteral("passwords_autotype_focus_moved")), LangText(6847));
    ASSERT_TRUE(moved);
    EXPECT_FALSE(form->AutoTypeRunning());
    // A key typed now is the first thing the other window gets, and the login saw no more.
    ASSERT_TRUE(x.xdotool({QStringLiteral("type"), QStringLiteral("Q")}));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !peer->text("other").isEmpty(); }));
    EXPECT_EQ(peer->text("other"), QStringLiteral("Q"));
    EXPECT_TRUE(peer->text("password").isEmpty());
    EXPECT_FALSE(peer->has("enter user") || peer->has("enter other"));
    EXPECT_TRUE(keymapAsBefore());
}

TEST_F(PasswordsAutoTypeTest, NoWindowComingToTheFrontIsBrowserNotFound)
{
    browserComes = false;
    ASSERT_NO_FATAL_FAILURE(openWith(QStringLiteral("bob"), QStringLiteral("pw")));
    QElapsedTimer clock;
    clock.start();
    form->AutoTypeExecute();
    EXPECT_TRUE(form->isEnabled()) << "the window stays usable while it waits";
    EXPECT_EQ(shownMessage(QStringLiteral("passwords_autotype_no_browser")),
              QStringLiteral("Browser not found"));
    EXPECT_GE(clock.elapsed(), 5000);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(form->AutoTypeRunning());
    EXPECT_TRUE(form->AutoTypeUpdate()) << "it may be tried again";
}

TEST_F(PasswordsAutoTypeTest, AWindowOfThisProgramIsNeverTheTarget)
{
    peerMode = QStringLiteral("hold");
    ASSERT_NO_FATAL_FAILURE(openWith(QStringLiteral("dave"), QStringLiteral("pw")));
    form->AutoTypeExecute();
    ASSERT_TRUE(peer);
    // The window that comes to the front says it belongs to this process, as the program's own
    // windows do.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !peer->shown("login", "created").isEmpty(); }));
    ASSERT_TRUE(
        atRunOn(x.display(), QStringLiteral("xprop"),
                {QStringLiteral("-id"), peer->shown("login", "created"), QStringLiteral("-f"),
                 QStringLiteral("_NET_WM_PID"), QStringLiteral("32c"), QStringLiteral("-set"),
                 QStringLiteral("_NET_WM_PID"), QString::number(QCoreApplication::applicationPid())}));
    peer->send("show");
    ASSERT_TRUE(qrvltest::waitUntil([&] { return peer->has("focus user"); }));
    EXPECT_EQ(shownMessage(QStringLiteral("passwords_autotype_own_window")), LangText(6845));
    ASSERT_TRUE(x.xdotool({QStringLiteral("type"), QStringLiteral("Z")}));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !peer->text("user").isEmpty(); }));
    EXPECT_EQ(peer->text("user"), QStringLiteral("Z")) << "nothing was typed before";
}

TEST_F(PasswordsAutoTypeTest, AWaylandSessionRefusesAndSendsNoKey)
{
    struct TCase
    {
        const char *Variable;
        const char *Value;
    };
    const TCase cases[] = {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}};
    ASSERT_NO_FATAL_FAILURE(openWith(QStringLiteral("carol"), QStringLiteral("pw")));
    // A login window is in front already: a key sent anyway would land in it.
    peer = std::make_unique<TLoginPeer>(x.display());
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return peer->has("focus user") && !peer->shown("login").isEmpty(); }));
    ASSERT_TRUE(
        x.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), peer->shown("login")}));
    QString marker;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Variable);
        const QByteArray saved = qgetenv(c.Variable);
        qputenv(c.Variable, c.Value);
        form->AutoTypeExecute();
        const QString message = shownMessage(QStringLiteral("passwords_autotype_wayland"));
        saved.isNull() ? qunsetenv(c.Variable) : qputenv(c.Variable, saved);
        EXPECT_EQ(message, LangText(6846));
        EXPECT_TRUE(message.contains(QLatin1String("X11")));
        EXPECT_FALSE(form->AutoTypeRunning());
        EXPECT_TRUE(opened.isEmpty()) << "nothing was opened either";
        marker += u'Z';
        ASSERT_TRUE(x.xdotool({QStringLiteral("type"), QStringLiteral("Z")}));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return peer->text("user") == marker; }))
            << peer->text("user").toStdString();
    }
    EXPECT_TRUE(keymapAsBefore());
}

} // namespace
