#include "options/dialog/options_shortcuts_page.h"

#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "options/dialog/options_hotkey_edit.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The command texts that share one language text, a piece each.
constexpr int firstPieceCommand = 511, lastPieceCommand = 514, pieceText = 996;

const TShortcutRow &shortcutTableRow(int row)
{
    return ShortcutTable()[size_t(row)];
}

// Navigation keys the tree keeps for itself while no modifier is held.
bool isShortCutTreeNavigationKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// A caption cut before its shortcut, to name the command in the conflict question.
QString commandCaptionBeforeShortCut(const QString &caption)
{
    const qsizetype at = caption.indexOf(QStringLiteral(": "));
    return at < 0 ? caption : caption.left(at);
}

} // namespace

TShortCutsPageBehaviour::TShortCutsPageBehaviour(TOptionsPageContext &ctx) : m_ctx(ctx)
{
    m_tree = ctx.Dialog->findChild<QTreeWidget *>(QStringLiteral("ShortCutsVT"));
    m_edit = ctx.Dialog->findChild<THotKey *>(QStringLiteral("ShortCutHK"));
    m_disable = ctx.Dialog->findChild<QPushButton *>(QStringLiteral("ShortCutDisableBtn"));
    if (!m_tree || !m_edit)
        return;
    m_tree->installEventFilter(this);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { ShortCutsVTFocusChanged(); });
    connect(m_edit, &THotKey::HotKeyChanged, this, [this] { ShortCutHKChange(); });
    if (m_disable)
        connect(m_disable, &QPushButton::clicked, this, [this] { ShortCutDisableBtnClick(); });
    if (auto *reset = ctx.Dialog->findChild<QPushButton *>(QStringLiteral("ShortCutResetBtn")))
        connect(reset, &QPushButton::clicked, this, [this] { ShortCutResetBtnClick(); });
    if (auto *none = ctx.Dialog->findChild<QPushButton *>(QStringLiteral("ShortCutNoneBtn")))
        connect(none, &QPushButton::clicked, this, [this] { ShortCutNoneBtnClick(); });
}

int TShortCutsPageBehaviour::NodeRow(const QTreeWidgetItem *node)
{
    return (node->data(0, Qt::UserRole).toInt() >> 16) & 0xFFFF;
}

int TShortCutsPageBehaviour::NodeShortCut(const QTreeWidgetItem *node)
{
    return node->data(0, Qt::UserRole).toInt() & 0xFFFF;
}

bool TShortCutsPageBehaviour::isCommand(const QTreeWidgetItem *node) const
{
    return node && node->parent() != nullptr;
}

int TShortCutsPageBehaviour::groupMask(const QTreeWidgetItem *node) const
{
    const QTreeWidgetItem *group = node->parent() ? node->parent() : node;
    return shortcutTableRow(NodeRow(group)).moduleMask;
}

QString TShortCutsPageBehaviour::ShortCutsVTGetText(const QTreeWidgetItem *node) const
{
    const TShortcutRow &row = shortcutTableRow(NodeRow(node));
    QString caption = row.command >= firstPieceCommand && row.command <= lastPieceCommand
                          ? LangTextPart(pieceText, row.command - firstPieceCommand)
                          : LangText(row.textId);
    if (const qsizetype amp = caption.indexOf(u'&'); amp >= 0)
        caption.remove(amp, 1);
    if (row.command != 0)
        caption += QStringLiteral(":  ") + ShortCutCaption(NodeShortCut(node));
    return caption;
}

QString TShortCutsPageBehaviour::commandName(const QTreeWidgetItem *node) const
{
    return commandCaptionBeforeShortCut(ShortCutsVTGetText(node));
}

void TShortCutsPageBehaviour::setNodeShortCut(QTreeWidgetItem *node, int shortCut)
{
    node->setData(0, Qt::UserRole, (NodeRow(node) << 16) | (shortCut & 0xFFFF));
    node->setText(0, ShortCutsVTGetText(node));
}

void TShortCutsPageBehaviour::changed()
{
    if (!m_ctx.Updating || !m_ctx.Updating())
        if (m_ctx.Changed)
            m_ctx.Changed();
}

void TShortCutsPageBehaviour::updateDisableCaption()
{
    if (m_disable)
        m_disable->setText(LangText(m_tree->isEnabled() ? 55 : 56));
}

void TShortCutsPageBehaviour::AfterLoad()
{
    if (!m_tree)
        return;
    const QSignalBlocker quiet(m_tree);
    m_tree->clear();
    QTreeWidgetItem *group = nullptr;
    const std::span<const TShortcutRow> table = ShortcutTable();
    for (int row = 0; row < int(table.size()); ++row) {
        const TShortcutRow &r = table[size_t(row)];
        QTreeWidgetItem *node = nullptr;
        if (r.command == 0) {
            group = IsModuleMaskEnabled(r.moduleMask) ? new QTreeWidgetItem(m_tree) : nullptr;
            node = group;
            if (node)
                node->setData(0, Qt::UserRole, row << 16);
        } else if (group && IsModuleMaskEnabled(r.moduleMask)) {
            node = new QTreeWidgetItem(group);
            node->setData(0, Qt::UserRole, (row << 16) | (LookupShortcut(r.command, false) & 0xFFFF));
        }
        if (node)
            node->setText(0, ShortCutsVTGetText(node));
    }
    m_tree->expandAll();
    m_tree->setEnabled(Settings::ShortCuts.Enabled);
    if (QTreeWidgetItem *first = m_tree->topLevelItem(0); first && first->childCount() > 0) {
        m_tree->setCurrentItem(first->child(0));
        first->child(0)->setSelected(true);
    }
    ShortCutsVTFocusChanged();
    updateDisableCaption();
}

void TShortCutsPageBehaviour::AfterApply()
{
    if (!m_tree)
        return;
    for (int g = 0; g < m_tree->topLevelItemCount(); ++g) {
        const QTreeWidgetItem *group = m_tree->topLevelItem(g);
        for (int c = 0; c < group->childCount(); ++c) {
            const QTreeWidgetItem *node = group->child(c);
            StoreShortcut(shortcutTableRow(NodeRow(node)).command, NodeShortCut(node));
        }
    }
    Settings::ShortCuts.Enabled = m_tree->isEnabled();
}

void TShortCutsPageBehaviour::ShortCutsVTFocusChanged()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    m_edit->setEnabled(m_tree->isEnabled() && isCommand(node));
    if (!isCommand(node))
        return;
    // The key table names Insert, Home, the arrows and their neighbours as the keys themselves,
    // never as their number-pad twins, so the word is shown as it is.
    m_edit->SetHotKey(NodeShortCut(node));
}

bool TShortCutsPageBehaviour::ShortCutsVTKeyDown(int key, int modifiers)
{
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!isCommand(node))
        return false;
    m_edit->SetHotKey(HotKeyAfterPress(key, modifiers));
    ShortCutHKChange();
    return true;
}

void TShortCutsPageBehaviour::ShortCutsVTKeyUp(int key, int modifiers)
{
    if (!isCommand(m_tree->currentItem()))
        return;
    const int before = m_edit->HotKey();
    const int after = HotKeyAfterRelease(before, key, modifiers);
    if (after == before)
        return;
    m_edit->SetHotKey(after);
    ShortCutHKChange();
}

bool TShortCutsPageBehaviour::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_tree || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QObject::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    const int modifiers = KeyEventModifiers(*keyEvent);
    const int key = KeyEventVirtualKey(*keyEvent);
    if (event->type() == QEvent::KeyPress) {
        if (modifiers == 0 && isShortCutTreeNavigationKey(keyEvent->key()))
            return false;
        if (key == 0)
            return false;
        return ShortCutsVTKeyDown(key, modifiers);
    }
    ShortCutsVTKeyUp(key, modifiers);
    return false;
}

void TShortCutsPageBehaviour::ShortCutHKChange()
{
    QTreeWidgetItem *focused = m_tree->currentItem();
    if (!isCommand(focused))
        return;
    const int shortCut = m_edit->HotKey();
    if (shortCut != 0) {
        const int mask = groupMask(focused);
        for (int g = 0; g < m_tree->topLevelItemCount(); ++g) {
            QTreeWidgetItem *group = m_tree->topLevelItem(g);
            const int otherMask = groupMask(group);
            if (otherMask != mask && otherMask != 0)
                continue;
            for (int c = 0; c < group->childCount(); ++c) {
                QTreeWidgetItem *other = group->child(c);
                if (other == focused || NodeShortCut(other) != shortCut)
                    continue;
                const QString caption = ShortCutCaption(shortCut);
                const QString otherName =
                    ShortCutsVTGetText(group) + QStringLiteral(" - ") + commandName(other);
                const QString question =
                    LangText(1505).arg(caption, otherName, caption, commandName(focused));
                if (ShowWindowMessageBox(m_tree->window(), question, LangText(82),
                                         MB_YESNO | MB_ICONQUESTION) != IDYES) {
                    m_edit->SetHotKey(NodeShortCut(focused));
                    return;
                }
                setNodeShortCut(other, 0);
            }
        }
    }
    // Modifiers without a key are never a command's shortcut.
    if (shortCut == 0 || (shortCut & 0xFF) != 0)
        setNodeShortCut(focused, shortCut);
    changed();
}

void TShortCutsPageBehaviour::ShortCutNoneBtnClick()
{
    for (int g = 0; g < m_tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = m_tree->topLevelItem(g);
        for (int c = 0; c < group->childCount(); ++c)
            setNodeShortCut(group->child(c), 0);
    }
    ShortCutsVTFocusChanged();
    changed();
}

void TShortCutsPageBehaviour::ShortCutResetBtnClick()
{
    for (int g = 0; g < m_tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = m_tree->topLevelItem(g);
        for (int c = 0; c < group->childCount(); ++c) {
            QTreeWidgetItem *node = group->child(c);
            setNodeShortCut(node, shortcutTableRow(NodeRow(node)).defaultCode);
        }
    }
    ShortCutsVTFocusChanged();
    changed();
}

void TShortCutsPageBehaviour::ShortCutDisableBtnClick()
{
    m_tree->setEnabled(!m_tree->isEnabled());
    m_edit->setEnabled(m_tree->isEnabled() && isCommand(m_tree->currentItem()));
    updateDisableCaption();
    changed();
}
