#include "app/widgets/accessibility.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QWindow>

namespace {

// A combo box as the bus shows it: the list of entries and, when it is editable, its edit line as
// children; the entry shown as its value; opened and closed by its press action.
class TComboBoxAccessible : public QAccessibleWidget
{
public:
    explicit TComboBoxAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }

    int childCount() const override { return box()->lineEdit() ? 2 : 1; }

    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->lineEdit())
            return QAccessible::queryAccessibleInterface(nameEditLine());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == box()->view())
            return 0;
        if (box()->lineEdit() && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        QLineEdit *edit = box()->lineEdit();
        if (edit && edit->isVisible() && QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y))
            return child(1);
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        const QString value = box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
        if (t == QAccessible::Value)
            return value;
        const QString text = QAccessibleWidget::text(t);
        // A box nothing names keeps Qt's own reading rather than none.
        return t == QAccessible::Name && text.isEmpty() ? value : text;
    }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << showMenuAction() << pressAction();
    }

    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

private:
    // The edit line of an editable box is typed into as the box itself: it carries the box's name,
    // brought up to date whenever it is looked up (the label's caption may have changed).
    QLineEdit *nameEditLine() const
    {
        QLineEdit *edit = box()->lineEdit();
        if (!edit->accessibleName().isEmpty() && !edit->property(NamedByBox).toBool())
            return edit;
        const QString name = QAccessibleWidget::text(QAccessible::Name);
        if (edit->accessibleName() != name) {
            edit->setAccessibleName(name);
            edit->setProperty(NamedByBox, true);
        }
        return edit;
    }
    static constexpr char NamedByBox[] = "qrvlNamedByBox";
};

// A split tool button (a command with a drop-down menu beside it) as the bus shows it: the
// button's own press or toggle besides the menu. Qt offers only the menu of such a button, so a
// screen reader could not run the command itself.
class TSplitButtonAccessible : public QAccessibleWidget
{
public:
    explicit TSplitButtonAccessible(QToolButton *button) : QAccessibleWidget(button, QAccessible::Button) {}

    QToolButton *button() const { return static_cast<QToolButton *>(widget()); }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = button()->isCheckable();
        s.checked = button()->isChecked();
        s.pressed = button()->isDown();
        s.hasPopup = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        const QString text = QAccessibleWidget::text(t);
        return t == QAccessible::Name && text.isEmpty() ? AccessibleCaption(button()->text()) : text;
    }

    QStringList actionNames() const override
    {
        if (!button()->isEnabled())
            return {};
        return {button()->isCheckable() ? toggleAction() : pressAction(), showMenuAction()};
    }

    void doAction(const QString &action) override
    {
        if (!button()->isEnabled())
            return;
        if (action == pressAction() || action == toggleAction())
            button()->click();
        else if (action == showMenuAction() && button()->menu())
            button()->menu()->popup(button()->mapToGlobal(QPoint(0, button()->height())));
    }
};

// A window made of a plain widget (the free-standing editors and managers) as the bus shows it: a frame, or a
// dialog when it is one, named by its title as Qt names windows. Qt shows such a widget as a "filler", which
// a screen reader does not announce as a window. The role follows the widget: a page torn out of its tab
// becomes a window, and one put back is a part again.
class TPlainWidgetAccessible : public QAccessibleWidget
{
public:
    TPlainWidgetAccessible(QWidget *widget, QAccessible::Role partRole)
        : QAccessibleWidget(widget, partRole), m_partRole(partRole)
    {
    }

    QAccessible::Role role() const override
    {
        if (widget()->isWindow()) {
            switch (widget()->windowType()) {
            case Qt::Window:
            case Qt::Tool:
                return QAccessible::Window;
            case Qt::Dialog:
            case Qt::Sheet:
                return QAccessible::Dialog;
            default:
                break;
            }
        }
        return m_partRole;
    }

private:
    QAccessible::Role m_partRole;
};

// Asked when no interface of a more derived class came first, for a widget built on QWidget or
// QFrame: Qt's plain interface would follow, with Role. A widget whose QWidget or QFrame
// destructor runs reports that class itself, and Qt declines to make an interface for it then (one
// made now would outlive the widget); so does this, which leaves a window of a bare QWidget to Qt.
// The class name comes first: the factory is asked for every object of the application, those of
// libraries built without type information among them, and only widgets are touched.
bool isPlainWidget(const QObject *object, const QString &className, QAccessible::Role &Role)
{
    const QMetaObject *base = className == QLatin1String("QWidget")  ? &QWidget::staticMetaObject
                              : className == QLatin1String("QFrame") ? &QFrame::staticMetaObject
                                                                     : nullptr;
    if (!base || !object->isWidgetType() || object->metaObject() == base)
        return false;
    Role = base == &QWidget::staticMetaObject ? QAccessible::Client : QAccessible::Border;
    return true;
}

bool isSplitButton(QObject *object)
{
    auto *button = qobject_cast<QToolButton *>(object);
    return button && button->menu() && button->popupMode() == QToolButton::MenuButtonPopup;
}

// The application as Qt shows it, its windows as children, but with the pop-up menus that show
// among them: Qt leaves pop-ups out, so a context menu could not be found from the application
// down (a menu of the menu bar is found through its item as well).
class TApplicationAccessible : public QAccessibleObject
{
public:
    TApplicationAccessible() : QAccessibleObject(qApp) {}

    QWindow *window() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return nullptr; }
    int childCount() const override { return int(windows().size()); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(windows().indexOf(child->object())) : -1;
    }
    QAccessibleInterface *child(int index) const override
    {
        const QObjectList list = windows();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list[index])
                                                 : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        QWindow *window = QGuiApplication::focusWindow();
        return window ? window->accessibleRoot() : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QGuiApplication::applicationName();
        if (t == QAccessible::Description)
            return QGuiApplication::applicationFilePath();
        return QString();
    }
    QAccessible::Role role() const override { return QAccessible::Application; }
    QAccessible::State state() const override { return QAccessible::State(); }

private:
    static QObjectList windows()
    {
        QObjectList list;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            QAccessibleInterface *root = window->accessibleRoot();
            QObject *object = root ? root->object() : nullptr;
            // Other pop-ups (a combo box's list, a tool tip) are reached from their owner.
            const bool popup = window->type() == Qt::Popup;
            if (object && window->type() != Qt::Desktop &&
                (!popup || (window->isVisible() && qobject_cast<QMenu *>(object))))
                list.append(object);
        }
        return list;
    }
};

// Names the buttons that show only a picture, which a screen reader would have nothing to say of:
// by their tip, and a tool bar's overflow button (Qt's, with no tip) as "More commands". A name
// the program gives a button itself always wins; a tip that changes renames the button.
constexpr char NamedByTip[] = "qrvlNamedByTip";
constexpr int txtMoreCommands = 548;

QString tipAsName(const QString &tip)
{
    const QString plain = Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
    return plain.section(u'\n', 0, 0).trimmed();
}

void namePictureButton(QAbstractButton *button)
{
    if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
        return;
    // The name given here is kept with the button: one the program put in its place since wins.
    const QVariant given = button->property(NamedByTip);
    if (!button->accessibleName().isEmpty() &&
        (!given.isValid() || given.toString() != button->accessibleName()))
        return;
    QString name;
    if (AccessibleCaption(button->text()).trimmed().isEmpty())
        name = button->objectName() == QLatin1String("qt_toolbar_ext_button") ? LangText(txtMoreCommands)
                                                                              : tipAsName(button->toolTip());
    if (name == button->accessibleName())
        return;
    button->setAccessibleName(name);
    button->setProperty(NamedByTip, name.isEmpty() ? QVariant() : QVariant(name));
}

class TPictureButtonNames : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::ToolTipChange:
            if (auto *button = qobject_cast<QAbstractButton *>(watched))
                namePictureButton(button);
            break;
        case WM_LANGUAGECHANGED:
            if (auto *window = qobject_cast<QWidget *>(watched))
                for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
                    if (button->property(NamedByTip).isValid())
                        namePictureButton(button);
            break;
        default:
            break;
        }
        return false;
    }
};

QAccessibleInterface *makeInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("QComboBox"))
        if (auto *box = qobject_cast<QComboBox *>(object))
            return new TComboBoxAccessible(box);
    if (className == QLatin1String("QApplication") && object == qApp)
        return new TApplicationAccessible;
    if (className == QLatin1String("QToolButton") && isSplitButton(object))
        return new TSplitButtonAccessible(static_cast<QToolButton *>(object));
    if (QAccessible::Role partRole; isPlainWidget(object, className, partRole))
        return new TPlainWidgetAccessible(static_cast<QWidget *>(object), partRole);
    return nullptr;
}

// Before QApplication puts in its own: the application's interface may be asked for before any
// window is made (by a dialog shown first). The combo box's interface comes in again once the
// application is built, since it has to come after Qt's.
void installAtStart()
{
    QAccessible::installFactory(makeInterface);
    QMetaObject::invokeMethod(qApp, &InstallAccessibleFactories, Qt::QueuedConnection);
}
Q_COREAPP_STARTUP_FUNCTION(installAtStart)

} // namespace

QString AccessibleCaption(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

void LabelField(QLabel *label, QWidget *field)
{
    Q_ASSERT(label->parentWidget() == field->parentWidget());
    InstallAccessibleFactories();
    label->setBuddy(field);
}

void NameAfter(QWidget *field, const QAbstractButton *button)
{
    InstallAccessibleFactories();
    field->setAccessibleName(AccessibleCaption(button->text()));
}

void InstallAccessibleFactories()
{
    static bool installed = false;
    if (installed || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    installed = true;
    QAccessible::removeFactory(makeInterface);
    QAccessible::installFactory(makeInterface);
    qApp->installEventFilter(new TPictureButtonNames(qApp));
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            namePictureButton(button);
}

void SplitButtonChanged(QToolButton *button)
{
    InstallAccessibleFactories();
    QAccessibleInterface *known = QAccessible::queryAccessibleInterface(button);
    // An interface made before the button got its menu (or after it lost it) reads it wrong: the
    // next query makes the right one.
    if (known && (dynamic_cast<TSplitButtonAccessible *>(known) != nullptr) != isSplitButton(button))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}
