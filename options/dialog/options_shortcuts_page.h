#pragma once

// The hot keys page: every keyboard command of the program in a two-level tree (the groups of
// program-wide commands and one group per module), each with the shortcut chosen on the page,
// set by pressing keys on the command or in the hot-key edit beside it. A shortcut already held
// by another command of the same module group, or by a program-wide command, is taken from it
// only when the user agrees. OK and Apply write every shown command's shortcut and the switch
// that turns all of them off; commands of disabled modules keep what they had.
// User-interface thread only.

#include "options/dialog/options_pages.h"

#include <QObject>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class THotKey;

class TShortCutsPageBehaviour : public QObject, public TOptionsPageBehaviour
{
public:
    explicit TShortCutsPageBehaviour(TOptionsPageContext &ctx);

    void AfterLoad() override;
    bool Check(QWidget **, QString *) override { return true; }
    void AfterApply() override;

    void ShortCutsVTFocusChanged();
    // The key handlers of the tree; true when the key was taken for the shortcut.
    bool ShortCutsVTKeyDown(int key, int modifiers);
    void ShortCutsVTKeyUp(int key, int modifiers);
    void ShortCutHKChange();
    void ShortCutNoneBtnClick();
    void ShortCutResetBtnClick();
    void ShortCutDisableBtnClick();

    // A node's data: its row of the command table in the high 16 bits, the chosen shortcut in the
    // low 16 (groups hold 0).
    static int NodeRow(const QTreeWidgetItem *node);
    static int NodeShortCut(const QTreeWidgetItem *node);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isCommand(const QTreeWidgetItem *node) const;
    int groupMask(const QTreeWidgetItem *node) const;
    void setNodeShortCut(QTreeWidgetItem *node, int shortCut);
    QString ShortCutsVTGetText(const QTreeWidgetItem *node) const;
    QString commandName(const QTreeWidgetItem *node) const;
    void updateDisableCaption();
    void changed();

    TOptionsPageContext &m_ctx;
    QTreeWidget *m_tree = nullptr;
    THotKey *m_edit = nullptr;
    QPushButton *m_disable = nullptr;
};
