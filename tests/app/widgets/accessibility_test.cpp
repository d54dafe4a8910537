// What a screen reader is told a window of the program is: every top-level window a frame or a
// dialog named by its title, whatever class it is made of, while the widgets inside keep the
// roles Qt gives them; and what it is told a button that shows only a picture is.

#include "app/widgets/accessibility.h"
#include "app/widgets/base_forms.h"

#include "app/core/language.h"
#include "tests/common/accessible_tree.h"
#include "tests/common/wait_until.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Plain widgets of our own, as the free-standing windows and their parts are made.
class TPlainWindow : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

class TFramedWindow : public QFrame
{
    Q_OBJECT
public:
    using QFrame::QFrame;
};

QAccessibleInterface *accessible(QWidget *widget)
{
    InstallAccessibleFactories();
    return QAccessible::queryAccessibleInterface(widget);
}

} // namespace

TEST(WindowAccessible, EveryTopLevelWindowIsAFrameOrADialogNamedByItsTitle)
{
    InstallAccessibleFactories();
    struct Case
    {
        const char *what;
        std::function<QWidget *()> make;
        QAccessible::Role role;
    };
    const Case cases[] = {
        {"a plain widget", [] { return new TPlainWindow; }, QAccessible::Window},
        {"a plain widget made a dialog", [] { return new TPlainWindow(nullptr, Qt::Dialog); },
         QAccessible::Dialog},
        {"a tool window", [] { return new TPlainWindow(nullptr, Qt::Tool); }, QAccessible::Window},
        {"a frame", [] { return new TFramedWindow; }, QAccessible::Window},
        {"a free-standing editor", [] { return new TAppWindowForm; }, QAccessible::Window},
        {"a dialog", [] { return new QDialog; }, QAccessible::Dialog},
        {"a main window", [] { return new QMainWindow; }, QAccessible::Window},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QWidget> window(c.make());
        window->setWindowTitle(QStringLiteral("OpenPGP Key Manager"));
        window->resize(200, 100);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << c.what;
        QAccessibleInterface *iface = accessible(window.get());
        ASSERT_NE(iface, nullptr) << c.what;
        EXPECT_EQ(iface->role(), c.role) << c.what;
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "OpenPGP Key Manager") << c.what;
    }
}

TEST(WindowAccessible, TheWidgetsInsideKeepTheirRoles)
{
    TPlainWindow window;
    auto *pane = new TPlainWindow(&window);
    auto *frame = new TFramedWindow(&window);
    auto *label = new QLabel(QStringLiteral("Key"), &window);
    TAppWindowForm embedded(&window, true);
    const std::pair<QWidget *, QAccessible::Role> parts[] = {{pane, QAccessible::Client},
                                                             {frame, QAccessible::Border},
                                                             {label, QAccessible::StaticText},
                                                             {&embedded, QAccessible::Client}};
    for (const auto &[widget, role] : parts)
        EXPECT_EQ(accessible(widget)->role(), role) << widget->metaObject()->className();
}

// A page torn out of its tab becomes a window of its own, and one put back a part again: the
// interface the screen reader already holds follows.
TEST(WindowAccessible, APageTornOutIsAWindowAndOnePutBackAPart)
{
    TPlainWindow window;
    window.setWindowTitle(QStringLiteral("Main"));
    auto *page = new TPlainWindow(&window);
    page->setWindowTitle(QStringLiteral("Notes"));
    window.show();
    QAccessibleInterface *iface = accessible(page);
    EXPECT_EQ(iface->role(), QAccessible::Client);
    page->setParent(nullptr, Qt::Window);
    page->show();
    EXPECT_EQ(accessible(page), iface);
    EXPECT_EQ(iface->role(), QAccessible::Window);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Notes");
    page->setParent(&window, Qt::Widget);
    EXPECT_EQ(iface->role(), QAccessible::Client);
    delete page;
}

// A window closed while the screen reader looks: its interface goes with it, and a widget made
// later at the same place gets one of its own.
TEST(WindowAccessible, AClosedWindowsInterfaceGoesWithIt)
{
    for (int i = 0; i < 20; ++i) {
        auto window = std::make_unique<TPlainWindow>();
        window->setWindowTitle(QString::number(i));
        window->show();
        QAccessibleInterface *iface = accessible(window.get());
        ASSERT_TRUE(iface->isValid());
        const QAccessible::Id id = QAccessible::uniqueId(iface);
        window.reset();
        EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr) << i;
    }
}

// A button that shows only a picture is named by its tip, so that a screen reader can say what it
// does; a caption or a name the program gives it comes first.
TEST(PictureButtonNames, AButtonWithoutACaptionIsNamedByItsTip)
{
    InstallAccessibleFactories();
    struct Case
    {
        const char *what;
        QString caption, tip, name, expected;
    };
    const Case cases[] = {
        {"a picture with a tip", {}, QStringLiteral("Search options"), {}, QStringLiteral("Search options")},
        {"a tip in rich text over two lines",
         {},
         QStringLiteral("<b>Attach</b> a file<br>from the disk"),
         {},
         QStringLiteral("Attach a file")},
        {"a caption",
         QStringLiteral("&Send"),
         QStringLiteral("Sends the message"),
         {},
         QStringLiteral("Send")},
        {"a name of its own", {}, QStringLiteral("Tip"), QStringLiteral("Bold"), QStringLiteral("Bold")},
        {"neither caption nor tip", {}, {}, {}, {}},
    };
    for (const Case &c : cases) {
        QWidget window;
        auto *tool = new QToolButton(&window);
        auto *push = new QPushButton(&window);
        for (QAbstractButton *button :
             {static_cast<QAbstractButton *>(tool), static_cast<QAbstractButton *>(push)}) {
            button->setText(c.caption);
            button->setToolTip(c.tip);
            button->setAccessibleName(c.name);
        }
        window.show();
        for (QAbstractButton *button :
             {static_cast<QAbstractButton *>(tool), static_cast<QAbstractButton *>(push)})
            EXPECT_EQ(accessible(button)->text(QAccessible::Name).toStdString(), c.expected.toStdString())
                << c.what << " on a " << button->metaObject()->className();
    }
}

TEST(PictureButtonNames, ANewTipRenamesTheButtonAndAGoneTipTakesTheNameAlong)
{
    InstallAccessibleFactories();
    QWidget window;
    auto *button = new QToolButton(&window);
    button->setToolTip(QStringLiteral("Bold"));
    window.show();
    QAccessibleInterface *iface = accessible(button);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Bold");
    button->setToolTip(QStringLiteral("Fett"));
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Fett");
    button->setToolTip(QString());
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "");
    // A button made before the names came in is named too.
    auto *later = new QToolButton(&window);
    later->setToolTip(QStringLiteral("Italic"));
    later->show();
    EXPECT_EQ(accessible(later)->text(QAccessible::Name).toStdString(), "Italic");
}

// Qt's overflow button of a tool bar too narrow for its commands has neither caption nor tip.
TEST(PictureButtonNames, ATooNarrowToolBarsOverflowButtonIsNamed)
{
    InstallAccessibleFactories();
    QWidget window;
    auto *bar = new QToolBar(&window);
    for (int i = 0; i < 12; ++i)
        bar->addAction(QStringLiteral("Command %1").arg(i));
    bar->setGeometry(0, 0, 120, 30);
    window.resize(120, 30);
    window.show();
    QToolButton *more = nullptr;
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        for (QToolButton *button : bar->findChildren<QToolButton *>())
            if (button->objectName() == QLatin1String("qt_toolbar_ext_button") && button->isVisible())
                more = button;
        return more != nullptr;
    }));
    EXPECT_EQ(accessible(more)->text(QAccessible::Name), LangText(548));
    EXPECT_FALSE(LangText(548).isEmpty());
    const QStringList unnamed = qrvltest::unnamedButtons(accessible(&window));
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
}

#include "accessibility_test.moc"
