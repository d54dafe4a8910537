/*
 * Rebuilds the submenu from the charset table, giving each entry a checkable action in one
 * exclusive group and a handler that passes on its charset.
 */
#include "mail/widgets/encodings_menu.h"

#include "mail/mime/charsets.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

void FillEncodingsSubmenu(QMenu *Submenu, const std::function<void(const QString &)> &Click,
                          const QString &CurrentCharset)
{
    Submenu->setUpdatesEnabled(false);
    Submenu->clear();
    // The group of the former entries goes with them.
    const QString groupName = QStringLiteral("EncodingsGroup");
    // clear() removes the actions but not the group, which is a child of Submenu and would pile up
    // with every refill. Deleting null on the first fill does nothing.
    delete Submenu->findChild<QActionGroup *>(groupName, Qt::FindDirectChildrenOnly);
    QStringList lines;
    ListCharSets(lines);
    auto *group = new QActionGroup(Submenu);
    group->setObjectName(groupName);
    for (const TEncodingEntry &entry : EncodingEntries(lines, CurrentCharset)) {
        QAction *item = Submenu->addAction(entry.Caption);
        item->setToolTip(entry.Charset);
        item->setData(entry.Charset);
        item->setCheckable(true);
        item->setChecked(entry.Checked);
        group->addAction(item);
        // Click is captured by value because the reference ends with this call, while the action
        // lives on.
        QObject::connect(item, &QAction::triggered, Submenu, [Click, charset = entry.Charset] {
            if (Click)
                Click(charset);
        });
    }
    Submenu->setUpdatesEnabled(true);
}
