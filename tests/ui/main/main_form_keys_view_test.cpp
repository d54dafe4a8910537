#include "tests/ui/main/main_form_fixture.h"

#include "tests/common/wait_until.h"

#include "app/core/program_folders.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/mail_handoff.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/message_dialog.h"
#include "app/widgets/tag_text_label.h"
#include "app/widgets/window_utils.h"
#include "app/start/startup.h"
#include "desktop_peers.h"
#include "tests/common/screenshot.h"
#include "ui/main/broadcast_events.h"
#include "ui/main/main_view_logic.h"
#include "ui/main/navigation_panel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// Modifier bits lie above the low byte, so a shortcut is the key code with these OR-ed in: Ctrl |
// Shift | 'S' is 0x4000 + 0x2000 + 0x53 = 0x6053.
enum : int { Shift = 0x2000, Ctrl = 0x4000 };

// A module window with a toolbar of five buttons with texts and a search box.
class TToolForm : public TSyncForm
{
public:
    explicit TToolForm(QWidget *parent) : TSyncForm(parent)
    {
        auto *bar = new QToolBar(this);
        // The toolbar test finds the bar by this object name and the search box by "FindCB", so
        // renaming either makes those lookups return null.
        bar->setObjectName("TopTB");
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        for (const char *text : {"New event", "Delete", "Print the calendar", "Go to today", "Week view"}) {
            // Both an icon and a text are needed: the fitting test tells a full button from an
            // icon-only one by its button style.
            QAction *a = bar->addAction(style()->standardIcon(QStyle::SP_FileIcon), QLatin1String(text));
            a->setObjectName(QLatin1String(text));
        }
        auto *find = new QLineEdit(bar);
        find->setObjectName("FindCB");
        bar->addWidget(find);
        grid = new QTextEdit(this);
    }
    // Saving and updating only count calls. Tests take the counts first and compare differences,
    // because opening a module may already have called either one.
    void UpdateData() override { ++updates; }
    void SaveData() override { ++saves; }
    QTextEdit *grid;
    int updates = 0;
    int saves = 0;
};

class MainFormKeysTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first and the base tear-down last, so the hooks below are
        // installed and removed while the base fixture is in place.
        MainFormTest::SetUp();
        // Every new-item command has its editor, as in a program with the item windows.
        TItemEditorHooks &editors = ItemEditorHooks();
        editors.ShowTaskEditor = [](qint64, TUndoStack *, bool, bool) {};
        editors.ShowToDoEditor = [](qint64, TUndoStack *, bool) {};
        editors.CreateNoteWithProperties = [](TDB &) { return qint64(0); };
        editors.ShowNoteEditor = [](qint64, qint64, bool, const QString &, TUndoStack *) {};
        editors.ShowContactEditor = [](qint64, qint64, TUndoStack *, bool, bool) {};
        editors.ShowMessageEditor = [](const QString &, qint64) {};
        editors.ShowPassEntryEditor = [](qint64, TUndoStack *, bool) {};
        MessageDialogShowingHook = [this](TMessageDialog *d) {
            // The zero timer puts the click off until the event loop next runs, after this hook
            // has returned. With the dialog as the timer's context, the click is dropped if the
            // dialog is destroyed first.
            QTimer::singleShot(0, d, [this, d] {
                // The text is stored and the check box set before the click, since the click may
                // close the dialog.
                dialogs << d->TagText1->TagText();
                d->DontShowCB->setChecked(tickDontShow);
                d->OKBtn->click();
            });
        };
    }
    void TearDown() override
    {
        // The dialog hook captures this fixture, and handlers set in test bodies capture their
        // local variables, so they are removed before the next test can reach them.
        MessageDialogShowingHook = nullptr;
        SetOpenLinkTargetHandler(nullptr);
        SetMailHandoffServices({});
        ItemEditorHooks() = {};
        SideBarHooks() = {};
        MainFormTest::TearDown();
    }
    // The tool window for a module; null until the module shows.
    TToolForm *&registerTools(int module)
    {
        // Registration builds nothing; the factory runs when the module's window is needed. The
        // raw pointer is taken before the unique_ptr is returned, so the caller owns the form and
        // tools merely observes it.
        RegisterModuleForm(module, [this](QWidget *parent) {
            auto f = std::make_unique<TToolForm>(parent);
            tools = f.get();
            return f;
        });
        return tools;
    }
    // Texts of the message dialogs in the order they were answered; its size doubles as the count
    // of dialogs shown.
    QStringList dialogs;
    // State given to the "don't show again" box of the next dialogs; a test changes it between two
    // calls.
    bool tickDontShow = false;
    TToolForm *tools = nullptr;
};

// QMap returns its keys in ascending order, so the result can be compared with a sorted literal
// list whatever the order of registration.
QList<int> keysOf(const QMap<int, int> &registered)
{
    return registered.keys();
}

} // namespace

TEST_F(MainFormKeysTest, HotKeysFollowTheEnabledModules)
{
    // One row holds the module indexes switched off and the command ids that must still be
    // registered. Switching off 1 and 5 removes 101 and 105, while 100 stays in every row.
    struct Case
    {
        const char *name;
        std::vector<int> disabled;
        QList<int> registered;
    } cases[] = {
        {"all", {}, {100, 101, 102, 103, 104, 105, 106}}, // 107 has no key by default
        {"passwords off", {6}, {100, 101, 102, 103, 104, 105}},
        {"calendar and mail off", {1, 5}, {100, 102, 103, 104, 106}},
    };
    for (const Case &c : cases) {
        // Everything is switched on again first, so a row does not inherit the modules disabled by
        // the row before it.
        ModuleEnabled.fill(true);
        for (int m : c.disabled)
            ModuleEnabled[m] = false;
        form->UpdateShortCuts();
        EXPECT_EQ(keysOf(hotKeys->Registered), c.registered) << c.name;
        EXPECT_EQ(hotKeys->Registered.value(100), Ctrl | Shift | 'S') << c.name;
    }
    // A key given to 107 joins, and follows the trash module.
    StoreShortcut(107, Ctrl | Shift | 'Y');
    // The last row left modules 1 and 5 off; they are restored before the stored key for 107 is
    // tried.
    ModuleEnabled.fill(true);
    form->UpdateShortCuts();
    EXPECT_TRUE(hotKeys->Registered.contains(107));
    EXPECT_TRUE(dialogs.isEmpty());
}

TEST_F(MainFormKeysTest, RefusedKeysAreListedOnceAndTheMessageCanBeSwitchedOff)
{
    // These two combinations are reported as held by someone else, so registering 101 and 103
    // fails while 102 between them still succeeds.
    hotKeys->Taken = {Ctrl | Shift | 'T', Ctrl | Shift | 'N'};
    form->UpdateShortCuts();
    EXPECT_EQ(form->RefusedHotKeys(), (QList<int>{Ctrl | Shift | 'T', Ctrl | Shift | 'N'}));
    EXPECT_FALSE(hotKeys->Registered.contains(101));
    EXPECT_TRUE(hotKeys->Registered.contains(102));
    // Two refused keys give one dialog that names both, not one dialog per key.
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0],
              LangText(2604).replace("%s", ShortcutListText({Ctrl | Shift | 'T', Ctrl | Shift | 'N'})));

    // The second refresh still shows its dialog, and ticking the box there clears the option. The
    // third refresh therefore stays silent, so the count goes 1, 2, 2.
    tickDontShow = true;
    form->UpdateShortCuts();
    EXPECT_EQ(dialogs.size(), 2);
    EXPECT_FALSE(Settings::Options.RegHKErrorMessage);
    form->UpdateShortCuts();
    EXPECT_EQ(dialogs.size(), 2);
}

TEST_F(MainFormKeysTest, HotKeysRunTheirActions)
{
    ASSERT_TRUE(form->DBOpen(file));
    EXPECT_FALSE(hotKeys->Registered.isEmpty());
    QStringList ran;
    // The actions are observed through their triggered signal, which shows that a hot key takes
    // the same route as the menu command.
    for (const char *name : {"InsertTask", "InsertNote", "ViewShowStickies"})
        QObject::connect(form->Action(name), &QAction::triggered, form.get(), [&ran, name] { ran << name; });
    // The argument is a command id, not a key code, which is how 107 can be run although it has no
    // default key.
    hotKeys->press(101);
    hotKeys->press(103);
    hotKeys->press(107);
    EXPECT_EQ(ran, (QStringList{"InsertTask", "InsertNote", "ViewShowStickies"}));

    // 100 hides a shown window and brings a minimised one back.
    form->show();
    // The window must really be on screen before the show/hide key is pressed, otherwise the first
    // press would not start from a shown window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    hotKeys->press(100);
    EXPECT_TRUE(form->isMinimized());
    hotKeys->press(100);
    EXPECT_FALSE(form->isMinimized());

    // Closing the database gives the module keys back and keeps the show/hide key.
    form->DBClose();
    EXPECT_EQ(keysOf(hotKeys->Registered), QList<int>{100});
}

TEST_F(MainFormKeysTest, ActionsTakeTheStoredShortcuts)
{
    // Stored values become Qt key sequences: 0x4000 + 0x4D reads as Ctrl+M. The last three rows
    // are not stored here and show that other shortcuts keep their own keys.
    StoreShortcut(206, Ctrl | 'M');
    StoreShortcut(704, 0x76); // F7
    form->UpdateShortCuts();
    struct Case
    {
        const char *action;
        QKeySequence key;
    } cases[] = {
        {"GoMail", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {"ToNextModule", QKeySequence(Qt::Key_F7)},
        {"GoToday", QKeySequence(Qt::CTRL | Qt::Key_0)},
        {"InsertPass", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
        {"FocusSearchBox", QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(form->Action(c.action)->shortcut(), c.key) << c.action;
}

TEST_F(MainFormKeysTest, DateTimeKeysInsertIntoTheFocusedField)
{
    qint64 now = 100000;
    // The test owns the clock, so the one-second limit is checked by adding milliseconds to now,
    // without sleeping.
    MainKeyHooks().Clock = [&now] { return now; };
    QStringList asks;
    // The flag tells the two keys apart: Ctrl+Space passes false and is noted as "last",
    // Shift+Space passes true and is noted as "dialog". Both get the same text back.
    MainKeyHooks().PickDateTimeText = [&asks](QWidget *, bool dialog) {
        asks << (dialog ? "dialog" : "last");
        return QStringLiteral("13.12.2026 21:00");
    };
    // The fields live in a window of their own, so the keys are shown to work outside the main
    // form as well.
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *combo = new QComboBox(&window);
    combo->setEditable(true);
    auto *memo = new QTextEdit(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();

    edit->setText("at  today");
    edit->setFocus();
    // Position 3 is between the two spaces. The inserted text has 16 characters, so the cursor
    // must end at 3 + 16 = 19.
    edit->setCursorPosition(3);
    QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("at 13.12.2026 21:00 today"));
    EXPECT_EQ(edit->cursorPosition(), 19);

    // Again within a second: ignored (the key does nothing else either).
    now += 600;
    // The clock stands at 100600, 600 ms after the insertion at 100000, so the press is swallowed
    // and not even a plain space is typed.
    QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("at 13.12.2026 21:00 today"));
    // Other typing in between does not restart the second: measured from the insertion.
    QTest::keyClick(edit, Qt::Key_X);
    // The clock is now 101001, which is 1001 ms after the insertion but just 401 ms after the
    // ignored press and the typed X. Counting from either of those would refuse the next key.
    now += 401;
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(combo->currentText(), QStringLiteral("13.12.2026 21:00"));

    now += 2000;
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("13.12.2026 21:00"));
    // Four presses led to three requests: the ignored one never asked for a text.
    EXPECT_EQ(asks, (QStringList{"last", "dialog", "last"}));
}

TEST_F(MainFormKeysTest, F1OpensTheHelpUnlessACommandHasIt)
{
    QStringList opened;
    SetOpenLinkTargetHandler([&opened](const QString &url) { opened << url; });
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://www.quorvantelix.com/help/")});
    // This gives F1 to command 702. The next press must then leave the help closed, so the list
    // keeps its single entry.
    StoreShortcut(702, 0x70);
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(MainFormKeysTest, HelpMenuAddressesAndSupportMail)
{
    QStringList opened;
    SetOpenLinkTargetHandler([&opened](const QString &url) { opened << url; });
    // The menu items are looked up by object name and triggered without opening the menu; the
    // handler set above catches the address, so no browser starts.
    for (const char *item : {"HelpSubscribeMI", "HelpSuppForumMI"})
        form->findChild<QAction *>(item)->trigger();
    EXPECT_EQ(opened, (QStringList{"https://www.quorvantelix.com/blog-and-news/newsletter",
                                   "https://www.quorvantelix.com/forum/"}));
    // Two of the ids lead to a help folder of their own language, the third to the address without
    // a language folder.
    struct Lang
    {
        int id;
        const char *url;
    } langs[] = {{0x0407, "https://www.quorvantelix.com/help/de/"},
                 {0x0419, "https://www.quorvantelix.com/help/ru/"},
                 {0x0409, "https://www.quorvantelix.com/help/"}};
    for (const Lang &l : langs)
        EXPECT_EQ(HelpContentsUrl(l.id), QLatin1String(l.url)) << l.id;

    // Version and build are globals that go into the mail subject, so fixed values make the
    // expected text exact.
    ProgramVersionText = QStringLiteral("1.2.3");
    BuildNumber = 456;
    QStringList mail;
    TMailHandoffServices services;
    services.ReadDefaultMailAccountId = [](TDB *) { return qint64(1); };
    // Subject, body and recipient are noted in that order, which is the order of the expected
    // list; no message window opens.
    services.NewMessageWithItemAttachments = [&mail](qint64, const QString &subject, const QString &body,
                                                     qint64,
                                                     const QString &to) { mail << subject << body << to; };
    SetMailHandoffServices(services);
    form->findChild<QAction *>("HelpEmailSuppMI")->trigger();
    EXPECT_EQ(mail,
              (QStringList{"Quorvantelix Mail  1.2.3 (Build 456)",
                           "Dear Support,\r\n\r\nProblem description:\r\n\r\n", "support@quorvantelix.com"}));
}

TEST_F(MainFormKeysTest, SessionEndIsRefusedWhileClosingIsBlocked)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_FALSE(form->BlockClosing());
    form->SetBlockClosing(true);
    EXPECT_TRUE(form->BlockClosing());
    form->SetBlockClosing(false);
    // The flag is global: it is cleared first so that the check proves EndSession set it, and
    // cleared again at the end so that later tests do not see a session ending.
    SessionEnding = false;
    form->EndSession();
    EXPECT_TRUE(SessionEnding);
    EXPECT_FALSE(form->isVisible());
    SessionEnding = false;
}

TEST_F(MainFormKeysTest, ViewMenuSwitchesActOnTheModule)
{
    // The factory has to be registered before the database opens on module 4, because opening is
    // what creates the window.
    registerTools(4);
    ASSERT_TRUE(form->DBOpen(file, true, 4));
    ASSERT_NE(tools, nullptr);
    form->UpdateViewActions();
    Settings::Options.ShowGridLines[4] = false;
    // The counts are taken after opening, so the single click on the action must account for
    // exactly one save and one update.
    const int saves = tools->saves, updates = tools->updates;
    form->Action("GridLines")->trigger();
    EXPECT_TRUE(Settings::Options.ShowGridLines[4]);
    EXPECT_TRUE(form->Action("GridLines")->isChecked());
    EXPECT_EQ(tools->saves, saves + 1);
    EXPECT_EQ(tools->updates, updates + 1);

    // The visibility of the vertical-lines switch depends on this contacts setting: 3 hides it and
    // 1 shows it, once UpdateViewActions has run.
    Settings::Contacts.VerticalSplit2 = 3;
    form->UpdateViewActions();
    EXPECT_FALSE(form->Action("VGridLines")->isVisible());
    Settings::Contacts.VerticalSplit2 = 1;
    form->UpdateViewActions();
    EXPECT_TRUE(form->Action("VGridLines")->isVisible());

    // Both side-bar panes off; the calendar is switched on and comes first.
    SideBarHooks().CreateCalendarPane = [](QWidget *parent) { return std::make_unique<QWidget>(parent); };
    // The calendar switch is refreshed after the hook that creates its pane is in place, and
    // before the action is triggered.
    form->UpdateViewActions();
    Settings::MainForm.ShowSubForm[4] = false;
    Settings::MainForm.ShowSubFormCalendar[4] = false;
    form->Action("ViewCalendars")->trigger();
    EXPECT_TRUE(Settings::MainForm.ShowSubFormCalendar[4]);
    EXPECT_TRUE(Settings::MainForm.SubFormCalendarIsFirst[4]);

    // The Today module has no grid lines.
    form->setViewMode(0);
    form->UpdateViewActions();
    EXPECT_FALSE(form->Action("GridLines")->isEnabled());
    EXPECT_FALSE(form->Action("AlternateLines")->isEnabled());

    QMenu *view = form->TopMenu("ViewMI");
    form->setViewMode(4);
    // popup returns at once, unlike exec, which would hold the test until the menu closed. The
    // wait makes sure the menu is visible before the picture is taken.
    view->popup(form->mapToGlobal(QPoint(40, 20)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return view->isVisible(); }));
    qrvltest::saveScreenshot(view, QStringLiteral("main_form_view_menu"));
    view->close();
}

TEST_F(MainFormKeysTest, ModuleToolbarFitsTheWindow)
{
    registerTools(1);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 1));
    ASSERT_NE(tools, nullptr);
    auto *bar = form->ModuleToolbar()->findChild<QToolBar *>("TopTB");
    ASSERT_NE(bar, nullptr);
    // Gives one value per tool button in bar order. The search box is not a QToolButton, so the
    // cast skips it and five values remain.
    auto textShown = [bar] {
        QList<bool> out;
        for (QAction *a : bar->actions())
            if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
                out << (b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon);
        return out;
    };
    auto *find = bar->findChild<QLineEdit *>("FindCB");
    ASSERT_NE(find, nullptr);
    // The search box width depends on the screen's resolution: 96 dpi gives a scale of 1.0 and 120
    // dpi gives 1.25.
    const double scale = form->screen()->logicalDotsPerInch() / 96.0;

    form->resize(2000, 600);
    // The resize is worked off through events, so the width is polled until it matches what
    // SearchBoxWidth gives for 2000.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return find->width() == SearchBoxWidth(2000, scale); }))
        << "find->width()";
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return textShown() == (QList<bool>{true, true, true, true, true});
    })) << "textShown()";
    qrvltest::saveScreenshot(form.get(), QStringLiteral("main_form_toolbar_wide"));

    form->resize(700, 600);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return find->width() == SearchBoxWidth(700, scale); }))
        << "find->width()";
    // When space is short the last button must lose its text while the first keeps it; how many in
    // between lose theirs depends on font and style.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !textShown().last(); }));
    EXPECT_TRUE(textShown().first());
    qrvltest::saveScreenshot(form.get(), QStringLiteral("main_form_toolbar_narrow"));

    form->resize(2000, 600);
    // Widening again must bring all five texts back, so the narrow state is not permanent.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return textShown() == (QList<bool>{true, true, true, true, true});
    })) << "textShown()";

    // Icons only, whatever the width.
    Settings::Tasks.MainToolbarHideText = true;
    // Changing the setting does not resize anything, so the layout step is called directly.
    form->TBXToolbar2Resize();
    EXPECT_EQ(textShown(), (QList<bool>{false, false, false, false, false}));
    // The width differs from 2000, so a real resize takes place, and its new search box width
    // shows that the layout ran before the texts are checked.
    form->resize(2100, 600);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return find->width() == SearchBoxWidth(2100, scale); }))
        << "find->width()";
    EXPECT_EQ(textShown(), (QList<bool>{false, false, false, false, false}));
}

TEST_F(MainFormKeysTest, ThemeAndLanguageReachEveryWindow)
{
    // Notes the language and dictionary events that reach it and then passes them on, so normal
    // widget handling stays intact.
    struct TListener : QWidget
    {
        QList<int> events;
        bool event(QEvent *e) override
        {
            if (e->type() == WM_LANGUAGECHANGED || e->type() == WM_SPELLDICTCHANGED)
                events << int(e->type());
            return QWidget::event(e);
        }
    };
    TListener other;
    other.show();
    auto *owner = new TListener;
    owner->setParent(&other);
    // The text field is owned by its parent. It makes owner the direct parent of a text field,
    // which is what the dictionary event is expected to look for; other is one level too high.
    new QTextEdit(owner);
    form->UpdateLanguage();
    form->PostSpellDictChanged();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return other.events.contains(int(WM_LANGUAGECHANGED)); }));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return owner->events.contains(int(WM_SPELLDICTCHANGED)); }));
    // Checked after owner has received its event, so the absence here is not just an event still
    // on its way.
    EXPECT_FALSE(other.events.contains(int(WM_SPELLDICTCHANGED)));
    EXPECT_EQ(qobject_cast<QLabel *>(form->CenterPanel())->text(), LangText(2603));

    form->show();
    // Theme 1 is applied before 0, and the palette is read after each call. Comparing lightness
    // avoids depending on exact colours.
    Settings::Options.Theme = 1;
    form->ApplyTheme();
    const QColor darkWindow = qApp->palette().color(QPalette::Window);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("main_form_theme_dark"));
    Settings::Options.Theme = 0;
    form->ApplyTheme();
    const QColor lightWindow = qApp->palette().color(QPalette::Window);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("main_form_theme_light"));
    EXPECT_LT(darkWindow.lightness(), lightWindow.lightness());
}

// The window's keys on a real X display: a key another client holds is refused and listed once,
// the key of a disabled module is left to other programs, the others run their actions.
TEST_F(MainFormKeysTest, GlobalHotKeysOnAnXDisplay)
{
    desktoptest::TXvfb x;
    ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
    // A second connection acts as the other program, since X refuses a key grab when a different
    // client already holds the same combination.
    Display *other = XOpenDisplay(x.display().toLocal8Bit().constData());
    ASSERT_NE(other, nullptr);
    const Window root = DefaultRootWindow(other);
    XGrabKey(other, XKeysymToKeycode(other, XK_t), ControlMask | ShiftMask, root, True, GrabModeAsync,
             GrabModeAsync);
    // Xlib buffers requests; the sync makes the server handle this grab before the window asks for
    // the same key.
    XSync(other, False);

    // The factory must be set before the new window is built. The old window is destroyed first,
    // so two main windows never exist together.
    GlobalHotKeysFactory = [&x] { return CreateGlobalHotKeys(x.display()); };
    form.reset();
    form = std::make_unique<TMainForm>();
    // The module is disabled before the database opens, so its key is not grabbed in the first
    // place.
    ModuleEnabled[6] = false; // passwords
    ASSERT_TRUE(form->DBOpen(file));
    EXPECT_EQ(form->RefusedHotKeys(), QList<int>{Ctrl | Shift | 'T'});
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0], LangText(2604).replace("%s", ShortcutListText({Ctrl | Shift | 'T'})));

    QStringList ran;
    for (const char *name : {"InsertNote", "InsertContact"})
        QObject::connect(form->Action(name), &QAction::triggered, form.get(), [&ran, name] { ran << name; });
    // The press goes through the X server and comes back as an event, so the action runs later and
    // has to be waited for.
    ASSERT_TRUE(x.xdotool({"key", "ctrl+shift+n"}));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return ran == QStringList{"InsertNote"}; })) << "ran";
    ASSERT_TRUE(x.xdotool({"key", "ctrl+shift+c"}));
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return ran == (QStringList{"InsertNote", "InsertContact"});
    })) << "ran";

    // Ctrl+Shift+P stays free for other programs.
    static int error;
    // An X error handler is a plain function pointer, so its lambda cannot capture and the code
    // goes through a static variable, cleared here for repeated runs.
    error = 0;
    // The default Xlib handler ends the process on a protocol error; this one keeps the code, so a
    // refused grab becomes a failed check.
    XErrorHandler previous = XSetErrorHandler([](Display *, XErrorEvent *e) {
        error = e->error_code;
        return 0;
    });
    XGrabKey(other, XKeysymToKeycode(other, XK_p), ControlMask | ShiftMask, root, True, GrabModeAsync,
             GrabModeAsync);
    // Errors arrive asynchronously, so the sync has to come before the old handler is restored.
    XSync(other, False);
    XSetErrorHandler(previous);
    EXPECT_EQ(error, 0);
    XCloseDisplay(other);
    // The window is a fixture member and would outlive the local X server, so it is destroyed
    // while its display still exists.
    form.reset();
}

TEST_F(MainFormKeysTest, BackAndForwardStepThroughTheNoteHistoryOnly)
{
    QStringList steps;
    // Records the direction asked for instead of moving through notes.
    MainKeyHooks().NotesHistoryStep = [&steps](TSyncForm *, bool forward) {
        steps << (forward ? "fwd" : "back");
    };
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 3));
    // Mouse buttons and keyboard keys are both tried in module 3, where each gives one step, and
    // in module 1, where the expected list is empty.
    struct Case
    {
        int module;
        bool mouse;
        bool forward;
        QStringList steps;
    } cases[] = {
        {3, true, false, {"back"}}, {3, true, true, {"fwd"}}, {3, false, false, {"back"}},
        {3, false, true, {"fwd"}},  {1, true, false, {}},     {1, false, true, {}},
    };
    for (const Case &c : cases) {
        form->setViewMode(c.module);
        // Cleared after the module switch, so the list holds just the steps of this row's press.
        steps.clear();
        if (c.mouse)
            QTest::mouseClick(form.get(), c.forward ? Qt::ForwardButton : Qt::BackButton, {},
                              QPoint(300, 300));
        else
            QTest::keyClick(form.get(), c.forward ? Qt::Key_Forward : Qt::Key_Back);
        EXPECT_EQ(steps, c.steps) << c.module << c.mouse << c.forward;
    }
}

TEST_F(MainFormKeysTest, OptionsDialogOkAppliesTheNewChoices)
{
    registerTools(1);
    ASSERT_TRUE(form->DBOpen(file, true, 1));
    ASSERT_NE(tools, nullptr);
    QStringList pages;
    bool accept = false;
    // The key is stored whether or not the dialog is accepted. This way the cancelled run shows
    // that a stored choice is not registered until OK.
    MainKeyHooks().OpenOptionsDialog = [&](QWidget *, const QString &page, bool &reopen) {
        pages << page;
        reopen = false;
        StoreShortcut(101, Ctrl | Shift | 'K'); // a choice made in the dialog
        return accept;
    };
    // Module 6 is marked as locked by its bit, 1 shifted by 6 = 64; a cancelled dialog must leave
    // it set.
    LockedModuleSet = 1u << 6;

    // Cancelled: the module stored its state, nothing else changed.
    const int saves = tools->saves, updates = tools->updates;
    form->ToolsOptionsMIClick();
    EXPECT_EQ(tools->saves, saves + 1);
    EXPECT_EQ(tools->updates, updates);
    EXPECT_EQ(LockedModuleSet, 1u << 6);
    EXPECT_EQ(hotKeys->Registered.value(101), Ctrl | Shift | 'T');

    // OK from the navigation panel's menu: the modules page; the keys, locks and module follow.
    accept = true;
    // Sending the panel's signal checks its connection too: the page name must arrive at the
    // dialog hook unchanged.
    emit form->NavigationPanel()->optionsRequested(QStringLiteral("ModulesTS"));
    EXPECT_EQ(pages, (QStringList{QString(), "ModulesTS"}));
    // OK clears the whole lock set, registers the new key for 101 and updates the module once.
    EXPECT_EQ(LockedModuleSet, 0u);
    EXPECT_EQ(hotKeys->Registered.value(101), Ctrl | Shift | 'K');
    EXPECT_EQ(tools->updates, updates + 1);
}

TEST_F(MainFormKeysTest, WeatherMenuChoosesThePlace)
{
    ASSERT_TRUE(form->DBOpen(file, true, 1));
    QStringList calls;
    MainKeyHooks().RefreshWeather = [&calls](TSyncForm *, int module) {
        calls << QStringLiteral("refresh %1").arg(module);
    };
    MainKeyHooks().LocateWeatherPosition = [&calls] { calls << "locate"; };
    // An entry is a name, an equals sign and a position; the menu shows the part before the sign.
    Settings::TasksWeatherLocHistory = {"Berlin=52.52;13.40", "Oslo=59.91;10.75"};
    Settings::Tasks.WeatherLocation = "Oslo";
    // Restores the global file name when the test leaves its scope, even if a failed ASSERT
    // returns early.
    struct Restore
    {
        QString saved = WeatherFileName;
        ~Restore() { WeatherFileName = saved; }
    } restore;
    // The global is set and the file object built from it in one step. The empty file exists so
    // that its later removal can be seen.
    QFile cache(WeatherFileName = dir.path() + "/Weather.dat");
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.close();

    QMenu menu;
    form->WeatherPMPopup(&menu);
    QStringList captions;
    // An asterisk marks the checked entry, so one list comparison covers captions, order and check
    // marks.
    for (QAction *a : menu.actions())
        captions << a->text() + (a->isChecked() ? "*" : "");
    EXPECT_EQ(captions, (QStringList{"Berlin", "Oslo*", LangText(8214)}));

    menu.actions().at(1)->trigger(); // the chosen one: nothing
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(QFile::exists(WeatherFileName));
    // A different place changes the setting, removes the cached weather file and asks for a
    // refresh of the open module, here 1.
    menu.actions().at(0)->trigger();
    EXPECT_EQ(Settings::Tasks.WeatherLocation, "Berlin");
    EXPECT_EQ(calls, QStringList{"refresh 1"});
    EXPECT_FALSE(QFile::exists(WeatherFileName));
    // The last entry is not a stored place: it stores its own caption as the location and asks for
    // the position, without a second refresh.
    menu.actions().at(2)->trigger();
    EXPECT_EQ(Settings::Tasks.WeatherLocation, LangText(8214));
    EXPECT_EQ(calls, (QStringList{"refresh 1", "locate"}));
}
