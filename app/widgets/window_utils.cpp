/*
 * Wraps short sequences of Qt calls on windows, tab bars, item views and drag data that callers
 * would otherwise repeat. Most functions work only on their arguments; two globals and one
 * installed hook carry state between calls. SessionEnding ends the wait in ShowThreadsFormModal,
 * and DraggedMessageID is compared with the ids the hook reports for an editor window. The hook
 * has to be installed before FrameBelongsToMessageEditor can answer anything but true.
 */
#include "app/widgets/window_utils.h"

#include "app/widgets/colors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTabBar>
#include <QUrl>

bool SessionEnding = false;
qint64 DraggedMessageID = 0;

namespace {

// The function-local static is built on first use, so the hook can be installed at any point of
// start-up. Returning a reference lets the setter and the test share one object.
TMessageEditorMessagesFn &messageEditorMessages()
{
    static TMessageEditorMessagesFn fn;
    return fn;
}

} // namespace

int ShowThreadsFormModal(QDialog *form)
{
    // Pending activation changes are delivered first, so the window remembered next is the current
    // one.
    QCoreApplication::processEvents();
    QPointer<QWidget> active = QApplication::activeWindow();
    // Holds just the windows disabled here, so one that was already disabled stays so afterwards.
    // QPointer turns null if a window is deleted while events run.
    QList<QPointer<QWidget>> disabled;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != form && w->isEnabled() && !w->isAncestorOf(form)) {
            w->setEnabled(false);
            disabled << w;
        }
    bool finished = false;
    const QMetaObject::Connection done =
        QObject::connect(form, &QDialog::finished, [&finished] { finished = true; });
    // Clears the result of an earlier showing, which would otherwise be returned when the session
    // ends before the form finishes.
    form->setResult(0);
    form->show();
    // The threads window must stay responsive while the workers stop, without a modal loop of
    // its own that would keep the session end from being noticed.
    while (!finished && !SessionEnding)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The lambda refers to a local variable and must not outlive this call.
    QObject::disconnect(done);
    form->hide();
    for (const QPointer<QWidget> &w : disabled)
        if (w)
            w->setEnabled(true);
    if (active)
        active->activateWindow();
    return form->result();
}

void UpdateTabFromItem(QTabBar *tabs, const TTabItem &item, int index)
{
    // Pads with empty tabs up to index: with two tabs and index 4, three are added.
    while (tabs->count() <= index)
        tabs->addTab(QString());
    tabs->setTabText(index, item.Subject);
    QVariantMap look;
    // A colour-carrying item without a colour of its own gets the window colour; the invalid
    // QColor is kept for kinds that carry none.
    if (item.HasColor)
        look.insert(QStringLiteral("color"), ToQColor(item.Color == clNone ? clWindow : item.Color));
    else
        look.insert(QStringLiteral("color"), QColor());
    look.insert(QStringLiteral("image"), item.Subscribed ? SubscribedTabImage : item.AccessImage);
    tabs->setTabData(index, look);
}

void SyncTabsWithItems(QTabBar *tabs, const QList<TTabItem> &items)
{
    for (int i = 0; i < items.size(); ++i)
        UpdateTabFromItem(tabs, items[i], i);
    // Removing from the end keeps the updated tabs in place: with five tabs and three items, 4
    // goes, then 3.
    while (tabs->count() > items.size())
        tabs->removeTab(tabs->count() - 1);
}

QString ReadUTF8Resource(const QString &name)
{
    QFile f(QStringLiteral(":/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(name));
    return QString::fromUtf8(f.readAll());
}

void SetGridEditing(QAbstractItemView *grid, bool editing, bool leaveAutoComplete)
{
    grid->setEditTriggers(editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                        QAbstractItemView::AnyKeyPressed
                                  : QAbstractItemView::NoEditTriggers);
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid())
        return;
    if (!editing) {
        // Committing has to come before closing, or the text typed so far would be lost.
        if (QWidget *editor = grid->indexWidget(current)) {
            // The view's own slots, protected, are what a finished edit calls.
            QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget *, editor));
            QMetaObject::invokeMethod(
                grid, "closeEditor", Q_ARG(QWidget *, editor),
                Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
        }
        return;
    }
    grid->edit(current);
    if (!leaveAutoComplete && grid->hasFocus())
        if (QWidget *editor = grid->indexWidget(current))
            DisableShellAutoComplete(editor);
}

void DisableShellAutoComplete(QWidget *editor)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setCompleter(nullptr);
}

void FileNamesFromDataObject(const QMimeData *data, QStringList &list)
{
    // Cleared before the checks, so null data or data without URLs leaves an empty list, not old
    // names.
    list.clear();
    if (!data || !data->hasUrls())
        return;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            list << url.toLocalFile();
}

void SetMessageEditorMessagesHook(TMessageEditorMessagesFn fn)
{
    messageEditorMessages() = std::move(fn);
}

bool FrameBelongsToMessageEditor(QWidget *control)
{
    if (!control || !messageEditorMessages())
        return true;
    qint64 first = 0, second = 0;
    // The hook is asked about the top-level window, not the control. With message 7 dragged, an
    // editor holding 7 and 9 gives true, one holding 8 and 9 false. The tests against 0 keep an
    // empty slot from matching when nothing is dragged.
    if (!messageEditorMessages()(control->window(), first, second))
        return true;
    return (first != 0 && first == DraggedMessageID) || (second != 0 && second == DraggedMessageID);
}

bool NameInParentChain(const QString &name, QWidget *control)
{
    // parentWidget() also leads from a dialog to its owner, so names in the owning window's chain
    // count too.
    for (QWidget *w = control; w; w = w->parentWidget())
        if (w->objectName() == name)
            return true;
    return false;
}

void BringWindowToFront(QWidget *window)
{
    // show() alone would leave a minimised window minimised.
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}
