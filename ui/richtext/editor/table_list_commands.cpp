/*
 * Turns the selected paragraphs into lists or takes their lists off, driven by two toolbar buttons
 * and a dialog. All three end in ApplyListToSelection, which settles on one list style of the
 * document and then marks the paragraphs one by one. CaretListKind reads the style back through
 * the number kept in the list's format; its answer decides both what a button press does and which
 * button shows checked. The commands work on a copy of the editor's cursor, so they hand it back
 * when done.
 */
#include "ui/richtext/editor/table_list_commands.h"

#include "ui/richtext/editor/rich_edit_frame.h"

#include "ui/richtext/dialogs/dialog_show.h"
#include "ui/richtext/document/rv_document.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextList>
#include <QToolBar>

namespace {

// Both the levels built into a style and the top of the dialog's level box, so a level chosen
// there has an entry in the style.
constexpr int MaxLevels = 9;

// A list style of one type on every level, found or added.
int listStyleOfType(TRVDocument &Doc, int Type)
{
    TRVListInfo info;
    for (int i = 0; i < MaxLevels; ++i) {
        TRVListLevel level;
        level.ListType = Type;
        // Each level sits 24 further in than the one above: level 0 at 24, level 1 at 48, level 8
        // at 216.
        level.LeftIndent = 24 * (i + 1);
        info.Levels.append(level);
    }
    // An equal style is reused, so repeated use of a button does not lengthen the style table each
    // time.
    const int found = Doc.Style().ListStyles.FindSuchStyle(info);
    if (found >= 0)
        return found;
    Doc.Style().ListStyles.append(info);
    return int(Doc.Style().ListStyles.size()) - 1;
}

// The caret's paragraph alone decides for the whole selection: with the caret in a bulleted
// paragraph, the bullets button also clears the other selected ones. A mixed list (kind 3) matches
// neither button and is therefore converted, not removed.
void toggle(TRichEditFrame &Frame, int Kind, int Type)
{
    TRVEditor *e = Frame.ActiveEditor();
    if (e->isReadOnly())
        return;
    QTextCursor c = e->textCursor();
    ApplyListToSelection(Frame.Document(), c, CaretListKind(Frame.Document(), c) == Kind ? -1 : Type, 0);
    e->setTextCursor(c);
}

} // namespace

int CaretListKind(const TRVDocument &Doc, const QTextCursor &Cursor)
{
    const QTextList *list = Cursor.block().textList();
    if (!list)
        return 0;
    const int listNo = list->format().intProperty(rvpListNo);
    // A number outside the style table has no levels to inspect, so the look of the Qt list
    // decides instead.
    if (listNo < 0 || listNo >= Doc.Style().ListStyles.size())
        return list->format().style() == QTextListFormat::ListDisc ? 1 : 2;
    const TRVListInfo &info = Doc.Style().ListStyles.at(listNo);
    int numbered = 0;
    for (const TRVListLevel &l : info.Levels)
        numbered += l.HasNumbering() ? 1 : 0;
    // Of nine levels, none numbered gives 1, nine give 2 and four give 3. The test for none comes
    // first, so a style without levels counts as bullets.
    return numbered == 0 ? 1 : numbered == info.Levels.size() ? 2 : 3;
}

void ApplyListToSelection(TRVDocument &Doc, QTextCursor &Cursor, int Type, int Level)
{
    const int listNo = Type >= 0 ? listStyleOfType(Doc, Type) : -1;
    const int from = Cursor.selectionStart(), to = Cursor.selectionEnd();
    TRVUndoGroup group(Cursor);
    // Whole paragraphs are taken, both ends included. Without a selection the two positions are
    // equal and just the caret's paragraph is changed; a selection ending exactly at the start of
    // a paragraph includes that paragraph too.
    for (QTextBlock b = Doc.Document()->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        QTextCursor c(b);
        if (listNo >= 0)
            Doc.SetListMarker(c, listNo, Level);
        else
            Doc.RemoveListMarker(c);
    }
}

void BulletsBtnClick(TRichEditFrame &Frame)
{
    toggle(Frame, 1, rvlstBullet);
}

void NumberingBtnClick(TRichEditFrame &Frame)
{
    toggle(Frame, 2, rvlstDecimal);
}

TListDialog::TListDialog(QWidget *Owner) : TParentModalForm(Owner)
{
    setObjectName(QStringLiteral("ListDialog"));
    SetTag(this, -370);
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    ListTypeCB = new QComboBox(this);
    ListTypeCB->setObjectName(QStringLiteral("ListTypeCB"));
    SetTag(ListTypeCB, -19715);
    LevelUD = new QSpinBox(this);
    LevelUD->setObjectName(QStringLiteral("LevelUD"));
    LevelUD->setRange(1, MaxLevels);
    auto *typeLabel = new QLabel(this);
    SetTag(typeLabel, -19714);
    auto *levelLabel = new QLabel(this);
    SetTag(levelLabel, -19716);
    form->addRow(typeLabel, ListTypeCB);
    form->addRow(levelLabel, LevelUD);
    root->addLayout(form);
    root->addWidget(AddOkCancelButtons(*this, OKBtn, CancelBtn));
    TranslateComponent(this);
    connect(ListTypeCB, &QComboBox::currentIndexChanged, this, [this](int i) { LevelUD->setEnabled(i > 0); });
}

void BulNumMIClick(TRichEditFrame &Frame)
{
    TRVEditor *e = Frame.ActiveEditor();
    if (e->isReadOnly())
        return;
    QTextCursor c = e->textCursor();
    TListDialog d(Frame.window());
    int entry = 0, level = 0;
    if (const QTextList *list = c.block().textList()) {
        const int listNo = list->format().intProperty(rvpListNo);
        level = list->format().indent() - 1;
        const auto &styles = Frame.Document().Style().ListStyles;
        // Entry 0 of the box means no list, so types are shifted up by one. A list whose style or
        // level cannot be looked up is shown as entry 1.
        if (listNo >= 0 && listNo < styles.size() && level >= 0 && level < styles.at(listNo).Levels.size())
            entry = styles.at(listNo).Levels.at(level).ListType + 1;
        else
            entry = 1;
    }
    d.ListTypeCB->setCurrentIndex(entry);
    // The box counts levels from 1: an indent of 3 is level 2 and shows as 3. The box's range
    // turns a value below 1 into 1.
    d.LevelUD->setValue(level + 1);
    // The dialog's own handler runs only when the index changes, so an entry that was already
    // current needs this call.
    d.LevelUD->setEnabled(entry > 0);
    if (ShowRichDialog(d) != QDialog::Accepted)
        return;
    // Undoes both shifts: entry 0 becomes -1, which removes the lists, and a shown level of 3
    // becomes 2.
    ApplyListToSelection(Frame.Document(), c, d.ListTypeCB->currentIndex() - 1, d.LevelUD->value() - 1);
    e->setTextCursor(c);
}

void AttachListCommands(TRichEditFrame &Frame)
{
    TRichEditFrame *f = &Frame;
    TRVEditor *e = Frame.ActiveEditor();
    const auto make = [f](const char *name, int textNo, const char *shortcut) {
        auto *a = new QAction(f);
        a->setObjectName(QLatin1String(name));
        SetTag(a, -textNo);
        a->setText(LangText(textNo));
        if (*shortcut) {
            a->setShortcut(QKeySequence(QLatin1String(shortcut)));
            // The shortcut works only while the focus is in this frame or its children, so several
            // frames can use the same keys.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        f->addAction(a);
        return a;
    };
    QAction *bullets = make("BulletsBtn", 466, "Alt+L");
    QAction *numbering = make("NumberingBtn", 465, "Alt+N");
    QAction *dialog = make("BulNumMI", 370, "");
    bullets->setCheckable(true);
    numbering->setCheckable(true);
    QObject::connect(bullets, &QAction::triggered, f, [f] { BulletsBtnClick(*f); });
    QObject::connect(numbering, &QAction::triggered, f, [f] { NumberingBtnClick(*f); });
    QObject::connect(dialog, &QAction::triggered, f, [f] { BulNumMIClick(*f); });
    // The buttons show the caret paragraph's list.
    const auto showState = [f, e, bullets, numbering, dialog] {
        const int kind = CaretListKind(f->Document(), e->textCursor());
        bullets->setChecked(kind == 1);
        numbering->setChecked(kind == 2);
        for (QAction *a : {bullets, numbering, dialog})
            a->setEnabled(!e->isReadOnly());
    };
    // Both signals are needed, since a paragraph can gain or lose its list without the caret
    // moving.
    QObject::connect(e, &QTextEdit::cursorPositionChanged, f, showState);
    QObject::connect(e->document(), &QTextDocument::contentsChanged, f, showState);
    // The list buttons stand with the paragraph buttons, before the check boxes.
    QAction *before = Frame.Action(QStringLiteral("ChBoxes"));
    if (before && !Frame.TBXToolbar1->actions().contains(before))
        before = nullptr;
    // With a null action in front, insertAction appends at the end of the toolbar.
    Frame.TBXToolbar1->insertAction(before, bullets);
    Frame.TBXToolbar1->insertAction(before, numbering);
    Frame.EditPM->addAction(dialog);
    showState();
}
