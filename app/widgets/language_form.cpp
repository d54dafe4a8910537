#include "app/widgets/language_form.h"

#include "app/core/language.h"
#include "app/widgets/accessibility.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

int Tag(const QObject *object)
{
    return object ? object->property(TagProperty).toInt() : 0;
}

void SetTag(QObject *object, int tag)
{
    object->setProperty(TagProperty, tag);
}

QAction *AddWindowCommand(QWidget *Owner, const char *Name, int Text)
{
    auto *action = new QAction(LangText(Text), Owner);
    action->setObjectName(QLatin1String(Name));
    SetTag(action, -Text);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Owner->addAction(action);
    return action;
}

namespace {

// Language texts separate lines by a carriage return; Qt widgets break lines at "\n".
QString shown(const QString &text)
{
    QString s = text;
    s.replace(QChar(13), QLatin1Char('\n'));
    return s;
}

QString withoutAmpersands(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// A label without a buddy shows "&" literally, so the mnemonic marker is dropped; a doubled "&&"
// stands for a real ampersand and stays.
QString labelText(const QLabel *label, QString text)
{
    if (label->buddy())
        return text;
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp >= 0 && text.mid(amp, 2) != QLatin1String("&&"))
        text.remove(amp, 1);
    return text;
}

QTabWidget *tabWidgetOfPage(QWidget *page)
{
    QWidget *stack = page->parentWidget();
    if (!qobject_cast<QStackedWidget *>(stack))
        return nullptr;
    auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget());
    return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

void setTextIfChanged(QWidget *w, const QString &text)
{
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        if (button->text() != text)
            button->setText(text);
    } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
        if (box->title() != text)
            box->setTitle(text);
    }
}

void translateAction(QAction *action, const QString &t, const QString &h)
{
    action->setText(t);
    const QString hint = h.isEmpty() ? withoutAmpersands(t) : h;
    if (!hint.isEmpty())
        action->setToolTip(hint);
}

void translateWidget(QWidget *w, const QString &t, const QString &h)
{
    if (auto *tool = qobject_cast<QToolButton *>(w)) {
        tool->setText(t);
        const QString hint = h.isEmpty() ? withoutAmpersands(t) : h;
        if (!hint.isEmpty())
            tool->setToolTip(hint);
        return;
    }
    if (auto *label = qobject_cast<QLabel *>(w)) {
        label->setText(labelText(label, t));
        label->setToolTip(h);
        return;
    }
    if (QTabWidget *tabs = tabWidgetOfPage(w)) {
        tabs->setTabText(tabs->indexOf(w), t);
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        if (combo->isEditable()) {
            combo->lineEdit()->setPlaceholderText(t);
        } else {
            // Refilling would report selection changes the user never made.
            const QSignalBlocker block(combo);
            const int index = combo->currentIndex();
            combo->clear();
            combo->addItems(t.split(QLatin1Char('\n')));
            combo->setCurrentIndex(index);
        }
        combo->setToolTip(h);
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setPlaceholderText(t);
    else if (auto *text = qobject_cast<QTextEdit *>(w))
        text->setPlaceholderText(t);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        plain->setPlaceholderText(t);
    else if (auto *menu = qobject_cast<QMenu *>(w)) {
        menu->setTitle(t);
        return;
    } else
        setTextIfChanged(w, t);
    w->setToolTip(h);
}

void translateOwned(QObject *owner)
{
    for (QObject *child : owner->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && w->isWindow() && !qobject_cast<QMenu *>(w))
            continue;
        if (const int tag = Tag(child); tag < 0) {
            const QString t = shown(LangText(-tag));
            const QString h = shown(LangText(10000 - tag));
            if (w)
                translateWidget(w, t, h);
            else if (auto *action = qobject_cast<QAction *>(child))
                translateAction(action, t, h);
        }
        translateOwned(child);
    }
}

} // namespace

void TranslateComponent(QWidget *root)
{
    if (const int tag = Tag(root); tag < 0) {
        const QString caption = shown(LangText(-tag));
        if (root->windowTitle() != caption)
            root->setWindowTitle(caption);
        root->setToolTip(shown(LangText(10000 - tag)));
    }
    translateOwned(root);
}

void BuildLanguagesMenu(QMenu *submenu, const std::function<void(QAction *)> &onClick)
{
    std::vector<int> order(Languages.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [](int a, int b) {
        return Languages[a].Name.compare(Languages[b].Name, Qt::CaseInsensitive) < 0;
    });
    submenu->clear();
    auto *group = new QActionGroup(submenu);
    group->setExclusive(true);
    for (int index : order) {
        QAction *action = submenu->addAction(Languages[index].Name);
        action->setCheckable(true);
        action->setActionGroup(group);
        SetTag(action, index);
        action->setChecked(index == CurrentLanguage);
        QObject::connect(action, &QAction::triggered, submenu, [action, onClick] {
            if (onClick)
                onClick(action);
        });
    }
}

void PostLanguageChanged()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        QCoreApplication::postEvent(w, new QEvent(WM_LANGUAGECHANGED));
}

TLanguageForm::TLanguageForm(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    // A window shown before the event loop first runs is announced as a window too.
    InstallAccessibleFactories();
}

void TLanguageForm::LanguageChanged()
{
    TranslateComponent(this);
}

void TLanguageForm::setVisible(bool visible)
{
    if (visible && !isVisible())
        LanguageChanged();
    QWidget::setVisible(visible);
}

bool TLanguageForm::event(QEvent *e)
{
    if (e->type() == WM_LANGUAGECHANGED) {
        if (isVisible())
            LanguageChanged();
        return true;
    }
    return QWidget::event(e);
}

void TLanguageForm::SelectNext(QWidget *curControl, bool goForward, bool checkTabStop)
{
    QWidget *start = curControl ? curControl : focusWidget();
    if (!start)
        start = this;
    QWidget *w = start;
    do {
        w = goForward ? w->nextInFocusChain() : w->previousInFocusChain();
        const bool takesFocus =
            checkTabStop ? (w->focusPolicy() & Qt::TabFocus) : w->focusPolicy() != Qt::NoFocus;
        if (w != this && isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && takesFocus) {
            w->setFocus(goForward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    } while (w != start);
}
