// The status bar's panels on the accessibility bus. The bar paints its panels itself, so without
// these a screen reader finds one nameless widget there: the bell and the globe could not be found
// or pressed.

#include "ui/main/status_panels.h"

#include "app/core/language.h"
#include "app/widgets/accessibility.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <map>

namespace {

// The bar's context menu where a right click at the point would open it.
void showMenuAt(TStatusPanels *bar, const QPoint &local)
{
    // The same signal as a right click sends, which carries global coordinates, hence the mapping.
    emit bar->contextMenuRequested(bar->mapToGlobal(local));
}

// What a screen reader calls a picture panel, by TStatusPanels::TImage.
constexpr int ImageNameText[] = {0, 19454, 19459, 19459};

// One panel as an accessible object. It stores only the bar and a position and reads the panel
// anew at every query, so changed captions, hints and widths need no notification to this object.
class TStatusPanelAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TStatusPanelAccessible(TStatusPanels *bar, int panel) : m_bar(bar), m_panel(panel) {}

    int panel() const { return m_panel; }

    // Fails once the bar is destroyed, which clears the QPointer, or once the position lies past
    // the last panel. Methods that read the panel check this first, because panel() throws on an
    // index out of range.
    bool isValid() const override { return m_bar && m_panel < m_bar->count(); }
    // A panel is a plain struct without a QObject, so the interface is registered by hand and
    // finds its parent through the bar.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_bar ? m_bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_bar); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        const TStatusPanels::TPanel &p = m_bar->panel(m_panel);
        const bool picture = p.Image != TStatusPanels::NoImage;
        switch (t) {
        case QAccessible::Name:
            // A picture panel takes its name from the language text of its image and moves its
            // caption to the value; a bell with the caption "3" is thus named for the bell and has
            // the value "3". The name table is indexed by TImage and must keep that order.
            return picture ? AccessibleCaption(LangText(ImageNameText[p.Image])) : p.Caption;
        case QAccessible::Value:
            return picture ? p.Caption : QString();
        case QAccessible::Description:
            return p.Hint;
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect r = m_bar->panelRect(m_panel);
        return QRect(m_bar->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override
    {
        return isValid() && m_bar->panel(m_panel).Image != TStatusPanels::NoImage ? QAccessible::Button
                                                                                  : QAccessible::StaticText;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        // A panel without width or content is reported invisible rather than invalid, as it may
        // show again at the same position.
        if (!isValid() || !m_bar->isVisible() || !m_bar->panelShown(m_panel)) {
            state.invisible = true;
            return state;
        }
        state.disabled = m_bar->panel(m_panel).disabled();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action interface is the second base class and lies at another
        // address than this, and the void pointer would lose that difference.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), showMenuAction()}; }
    void doAction(const QString &action) override
    {
        if (!isValid())
            return;
        // A press takes the same way as a mouse click, so a disabled panel ignores it; the menu
        // opens for a disabled panel too, as with a right click.
        if (action == pressAction())
            m_bar->clickPanel(m_panel);
        else if (action == showMenuAction())
            showMenuAt(m_bar, m_bar->panelRect(m_panel).center());
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<TStatusPanels> m_bar;
    int m_panel;
};

// The bar: one child per shown panel, left to right. A child stands for a panel position, so the
// children are made again when panels are inserted or removed.
class TStatusPanelsAccessible : public QAccessibleWidget
{
public:
    explicit TStatusPanelsAccessible(TStatusPanels *bar) : QAccessibleWidget(bar, QAccessible::Grouping) {}
    // Registered children belong to Qt's accessibility registry and not to this object, so they
    // must be removed there by id.
    ~TStatusPanelsAccessible() override { dropChildren(); }

    TStatusPanels *bar() const { return static_cast<TStatusPanels *>(widget()); }

    int childCount() const override
    {
        // Counted anew each time, because setting a caption or a width can show or hide a panel
        // without raising the structure version.
        int n = 0;
        for (int i = 0; i < bar()->count(); ++i)
            n += bar()->panelShown(i);
        return n;
    }

    QAccessibleInterface *child(int index) const override
    {
        // Child indexes count shown panels only, while the cache is keyed by panel position, so an
        // entry stays right when a neighbour hides.
        const int panel = panelOfChild(index);
        if (panel < 0)
            return nullptr;
        // After an insert or removal a stored position may mean another panel, so the whole cache
        // goes before the lookup.
        if (m_version != bar()->structureVersion()) {
            dropChildren();
            m_version = bar()->structureVersion();
        }
        if (const auto it = m_children.find(panel); it != m_children.end())
            if (QAccessibleInterface *made = QAccessible::accessibleInterface(it->second))
                return made;
        // Also reached when the stored id no longer leads to an interface; the new id then
        // replaces the old one. Registering hands ownership to Qt.
        auto *made = new TStatusPanelAccessible(bar(), panel);
        m_children[panel] = QAccessible::registerAccessibleInterface(made);
        return made;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *panel = dynamic_cast<const TStatusPanelAccessible *>(child);
        return panel ? childOfPanel(panel->panel()) : -1;
    }

    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << showMenuAction(); }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction())
            showMenuAt(bar(), bar()->rect().center());
        else
            QAccessibleWidget::doAction(action);
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = bar()->mapFromGlobal(QPoint(x, y));
        if (!bar()->rect().contains(at))
            return nullptr;
        // Beyond the last panel panelAt gives -1, which passes through childOfPanel and child and
        // ends as a null pointer; a hidden panel ends the same way.
        return child(childOfPanel(bar()->panelAt(at.x())));
    }

private:
    int panelOfChild(int index) const
    {
        // The index is lowered only at shown panels. With panels 1, 3 and 4 shown, child 1 skips
        // 0, passes 1, skips 2 and returns 3.
        for (int i = 0; i < bar()->count(); ++i)
            if (bar()->panelShown(i) && index-- == 0)
                return i;
        return -1;
    }

    int childOfPanel(int panel) const
    {
        if (!bar()->panelShown(panel))
            return -1;
        int index = 0;
        // The reverse of panelOfChild: with panels 1, 3 and 4 shown, panel 4 has two shown panels
        // before it and is child 2.
        for (int i = 0; i < panel; ++i)
            index += bar()->panelShown(i);
        return index;
    }

    void dropChildren() const
    {
        for (const auto &[panel, id] : m_children)
            QAccessible::deleteAccessibleInterface(id);
        m_children.clear();
    }

    // Mutable because child() is const in Qt's interface but creates and drops children on demand.
    mutable std::map<int, QAccessible::Id> m_children;
    mutable int m_version = 0;
};

// Qt asks installed factories by class name. The match is what makes the static_cast valid; a null
// result leaves other classes to other factories.
QAccessibleInterface *makeInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("TStatusPanels"))
        return new TStatusPanelsAccessible(static_cast<TStatusPanels *>(object));
    return nullptr;
}

} // namespace

void InstallStatusPanelsAccessible()
{
    // A plain flag is enough, as bars are made on the user-interface thread only; later bars find
    // the factory already installed.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(makeInterface);
}
