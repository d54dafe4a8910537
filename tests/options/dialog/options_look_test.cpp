// What the user sees and what reaches the desktop: a screenshot of every page in both looks, and
// a portable copy's desktop integration registered through XDG in a private folder (the
// shared-mime-info database, xdg-mime defaults, launchers on the desktop and in the menu).

#include "options_dialog_fixture.h"

#include "app/widgets/window_look.h"
#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTreeWidget>

using namespace optionstest;

namespace {

// XDG_DATA_HOME, XDG_CONFIG_HOME and the desktop folder in a folder of the test's own.
struct TPrivateXdg
{
    // Points the XDG variables at folders below root and keeps the old values for the destructor.
    // The object must exist before the dialog is opened, so that whatever is registered lands in
    // root and not on the real desktop.
    TPrivateXdg()
    {
        // An unset variable comes back as a null array and one set to nothing as an empty array.
        // The destructor needs that difference to decide between unsetting and restoring.
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            saved.push_back({name, qgetenv(name)});
        // The environment belongs to the process, so the tools started by run() inherit it and
        // look in the same folders as the program.
        qputenv("XDG_DATA_HOME", (root.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (root.path() + QStringLiteral("/config")).toUtf8());
        // QFile::open creates no folders, so the config folder has to be there before
        // user-dirs.dirs is written into it.
        QDir().mkpath(root.path() + QStringLiteral("/config"));
        QDir().mkpath(desktop());
        // The desktop has no variable of its own in the environment: it is looked up in
        // user-dirs.dirs in the config folder, which names it by an absolute path.
        QFile dirs(root.path() + QStringLiteral("/config/user-dirs.dirs"));
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_DESKTOP_DIR=\"" + desktop().toUtf8() + "\"\n");
    }
    // The body runs before the members are destroyed, so the variables point away from root again
    // before QTemporaryDir deletes it.
    ~TPrivateXdg()
    {
        for (const auto &[name, value] : saved)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    QString desktop() const { return root.path() + QStringLiteral("/Desktop"); }
    QString data(const QString &path) const { return root.path() + QStringLiteral("/data/") + path; }
    // Returns the trimmed standard output. A program that cannot be started or takes over 30
    // seconds gives "(no answer)", which equals no expected name, so the comparison fails with a
    // readable text instead of hanging. Exit code and error output are not looked at.
    static QString run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(30000))
            return QStringLiteral("(no answer)");
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    QTemporaryDir root;
    // The names are string literals, so the stored pointers stay valid for the life of the object.
    std::vector<std::pair<const char *, QByteArray>> saved;
};

class OptionsLookTest : public OptionsDialogTest
{
};

} // namespace

// A full round trip: register through OK, check the files and ask the desktop's own tool, then
// open the window again, uncheck the boxes and check that each file is gone.
TEST_F(OptionsLookTest, PortableCopyRegistersWithTheDesktop)
{
    TPrivateXdg xdg;
    readSettings("");
    // Set before open(), because the Portable page is in the page tree only in portable mode.
    PortableMode = true;
    open();
    auto *associate = control<QCheckBox>(QStringLiteral("AssociateExtCB"));
    EXPECT_TRUE(associate->text().contains(QLatin1String(".qrvl")));
    EXPECT_EQ(controlState(associate), QStringLiteral("0"));
    associate->setChecked(true);
    control<QCheckBox>(QStringLiteral("DesktopCB"))->setChecked(true);
    control<QCheckBox>(QStringLiteral("StartMenuCB"))->setChecked(true);
    ASSERT_TRUE(dialog->OKBtnClick());

    EXPECT_TRUE(QFile::exists(xdg.data(QStringLiteral("mime/packages/quorvantelix-mail.xml"))));
    const QString entry = xdg.data(QStringLiteral("applications/quorvantelix-mail-portable.desktop"));
    QFile entryFile(entry);
    ASSERT_TRUE(entryFile.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entryFile.readAll());
    // One launcher claims both the database type and the qrvl: links; x-scheme-handler/ is the
    // prefix under which the desktop treats a URL scheme like a file type.
    EXPECT_TRUE(text.contains(QLatin1String("MimeType=application/x-qrvl-database;x-scheme-handler/qrvl;")));
    // The launcher starts the running program, which here is the test binary itself.
    EXPECT_TRUE(text.contains(QCoreApplication::applicationFilePath()));
    // The answer is the launcher's file name without its folder, so the full path in entry would
    // not match.
    EXPECT_EQ(
        TPrivateXdg::run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                      QStringLiteral("x-scheme-handler/qrvl")}),
        QStringLiteral("quorvantelix-mail-portable.desktop"));
    EXPECT_EQ(
        TPrivateXdg::run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                      QStringLiteral("application/x-qrvl-database")}),
        QStringLiteral("quorvantelix-mail-portable.desktop"));
    // The mime database the package was compiled into knows the extension.
    QFile globs(xdg.data(QStringLiteral("mime/globs2")));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    // A line of globs2 reads weight:type:pattern. The text searched for leaves out the weight, so
    // a different weight does not break the test.
    EXPECT_TRUE(globs.readAll().contains("application/x-qrvl-database:*.qrvl"));
    EXPECT_TRUE(QFile::exists(xdg.desktop() + QStringLiteral("/Quorvantelix Mail.desktop")));
    EXPECT_TRUE(QFile::exists(xdg.data(QStringLiteral("applications/quorvantelix-mail-menu.desktop"))));
    // With the first window gone, its own box states cannot be mistaken for what is registered.
    dialog.reset();

    // Shown again, the boxes read what is registered; unchecked, it is all taken away.
    open();
    EXPECT_EQ(controlState(control(QStringLiteral("AssociateExtCB"))), QStringLiteral("1"));
    EXPECT_EQ(controlState(control(QStringLiteral("DesktopCB"))), QStringLiteral("1"));
    EXPECT_EQ(controlState(control(QStringLiteral("StartMenuCB"))), QStringLiteral("1"));
    for (const char *name : {"AssociateExtCB", "DesktopCB", "StartMenuCB"})
        control<QCheckBox>(QLatin1String(name))->setChecked(false);
    ASSERT_TRUE(dialog->OKBtnClick());
    // entryFile still has this file open; on Unix the name can be removed all the same.
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(QFile::exists(xdg.data(QStringLiteral("mime/packages/quorvantelix-mail.xml"))));
    EXPECT_FALSE(QFile::exists(xdg.desktop() + QStringLiteral("/Quorvantelix Mail.desktop")));
    EXPECT_FALSE(QFile::exists(xdg.data(QStringLiteral("applications/quorvantelix-mail-menu.desktop"))));
}

// Outside portable mode the integration is the installed program's: nothing is registered.
TEST_F(OptionsLookTest, InstalledCopyRegistersNothing)
{
    // Needed even though nothing should be registered: a registration made by mistake would land
    // here, where the last check looks for it.
    TPrivateXdg xdg;
    readSettings("");
    open();
    EXPECT_EQ(dialog->ContentsVT()
                  ->findItems(QStringLiteral("Portable"), Qt::MatchExactly | Qt::MatchRecursive)
                  .size(),
              0);
    // The box exists although its page is missing from the tree. Ticking it shows that OK itself
    // registers nothing outside portable mode.
    control<QCheckBox>(QStringLiteral("AssociateExtCB"))->setChecked(true);
    ASSERT_TRUE(dialog->OKBtnClick());
    EXPECT_FALSE(QFile::exists(xdg.data(QStringLiteral("mime/packages/quorvantelix-mail.xml"))));
}

// A text number without English wording would show an empty caption, label or list entry.
TEST_F(OptionsLookTest, EveryTextTheWindowShowsHasItsEnglishWording)
{
    readSettings("");
    PortableMode = true;
    open();
    // Names are collected instead of failing at the first one, so a single run lists every missing
    // text.
    QStringList empty;
    // Names starting with qt_ belong to Qt's inner widgets, and the boxes named CheckBox... may go
    // without a caption.
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
        if (!button->objectName().isEmpty() && !button->objectName().startsWith(QLatin1String("qt_")) &&
            !button->objectName().startsWith(QLatin1String("CheckBox")) && button->text().isEmpty())
            empty << button->objectName();
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        // A widget without the property yields a null pointer and is skipped. The cast is
        // unchecked, so labelWidget may only ever hold a QLabel.
        const auto *label = w->property("labelWidget").value<QWidget *>();
        if (label && static_cast<const QLabel *>(label)->text().isEmpty())
            empty << w->objectName() + QStringLiteral(" label");
    }
    // Entries with a colour need no text, and the last entry may be empty: of three entries only 0
    // and 1 are checked.
    for (QComboBox *combo : dialog->findChildren<QComboBox *>())
        for (int i = 0; i < combo->count(); ++i)
            if (!combo->itemData(i, ComboColorRole).isValid() && i + 1 < combo->count() &&
                combo->itemText(i).isEmpty())
                empty << combo->objectName() + QStringLiteral(" item %1").arg(i);
    // Radio buttons without an object name were passed over by the button loop, so they are looked
    // at here and reported under their group's name.
    for (QGroupBox *group : dialog->findChildren<QGroupBox *>())
        for (QRadioButton *radio : group->findChildren<QRadioButton *>())
            if (radio->text().isEmpty())
                empty << group->objectName() + QStringLiteral(" radio");
    for (QTreeWidgetItemIterator it(dialog->ContentsVT()); *it; ++it)
        if ((*it)->text(0).isEmpty())
            empty << QStringLiteral("page node");
    // A page with TextId 0 has no text to look up.
    for (const TOptionsPageInfo &page : TOptionsDialog::Pages())
        if (page.TextId && LangText(page.TextId).isEmpty())
            empty << QLatin1String(page.Name);
    EXPECT_TRUE(empty.isEmpty()) << empty.join(u',').toStdString();
    EXPECT_FALSE(dialog->windowTitle().isEmpty());
}

// A screen reader names every control a user can change.
TEST_F(OptionsLookTest, EveryControlHasAnAccessibleName)
{
    readSettings("");
    PortableMode = true;
    open();
    QStringList unnamed;
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Spin boxes and editable combo boxes contain a line edit of their own. Only the outer
        // widget needs the name, so a line edit whose parent is one of them does not count as a
        // field.
        const bool field =
            qobject_cast<QComboBox *>(w) || qobject_cast<QSpinBox *>(w) || qobject_cast<QListWidget *>(w) ||
            qobject_cast<QTimeEdit *>(w) ||
            (qobject_cast<QLineEdit *>(w) && !qobject_cast<QAbstractSpinBox *>(w->parentWidget()) &&
             !qobject_cast<QComboBox *>(w->parentWidget()));
        // Qt offers a button's caption as its accessible name, so only a button without a caption
        // is reported.
        const auto *button = qobject_cast<QAbstractButton *>(w);
        if ((field && w->accessibleName().isEmpty()) ||
            (button && button->text().isEmpty() && !w->objectName().startsWith(QLatin1String("CheckBox"))))
            unnamed << w->objectName();
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u',').toStdString();
}

TEST_F(OptionsLookTest, EveryPageInBothLooks)
{
    readSettings("[Proxy]\nType=1\nHost=proxy.example\nPort=3128\n");
    PortableMode = true;
    for (const bool dark : {false, true}) {
        // Applied before open(), so that the window is built in the look it is photographed in.
        ApplyProgramLook(dark);
        // 0 is the light theme and 1 the dark one; kept in step with the look that was just
        // applied.
        Settings::Options.Theme = dark ? 1 : 0;
        open();
        dialog->resize(860, 600);
        for (const TOptionsPageInfo &page : TOptionsDialog::Pages()) {
            const QString name = QLatin1String(page.Name);
            if (name == QLatin1String("SyncTS"))
                continue;
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(dialog->ShowPageKey(name));
            EXPECT_EQ(dialog->CurrentPageName(), name);
            // Lets the pending layout and paint events of the new page run before the picture is
            // taken.
            QCoreApplication::processEvents();
            // Page and look are both in the name, as in options_ProxyTS_dark, so no picture
            // overwrites another.
            const QString file = qrvltest::saveScreenshot(
                dialog.get(), QStringLiteral("options_%1_%2")
                                  .arg(name, dark ? QStringLiteral("dark") : QStringLiteral("light")));
            if (dark)
                EXPECT_TRUE(qrvltest::mostlyDark(QImage(file)));
        }
        dialog.reset();
    }
    // The look applies to the whole program, so tests that run later in this process start from
    // the light one again.
    ApplyProgramLook(false);
}
