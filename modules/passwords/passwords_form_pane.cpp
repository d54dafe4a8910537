// The details pane of the passwords window: the focused entry's header with its title and tags,
// one row per filled field with copy, mask and generator buttons, its groups and its notes, in one
// column or two when the pane is wide. Every edit is stored into the entry at once.

#include "modules/passwords/passwords_form.h"
#include "modules/passwords/core/pass_detail_rules.h"
#include "modules/passwords/core/pass_list_rules.h"
#include "modules/passwords/password_generator_dialog.h"
#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/tree_view.h"
#include "items/modules/pass_entries.h"
#include "ui/common/main_window_services.h"
#include "ui/common/search_edit.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace Passwords;

namespace {

enum : int {
    paneTxtNothingShown = 1072,
    paneTxtGroups = 220,
    paneTxtNotes = 226,
    paneTxtNotesPrompt = 325,
    paneTxtGenerate = 6817,
    paneTxtCopyUser = 16809,
    paneTxtCopyPassword = 16810,
    paneTxtGenerateHint = 16817,
    paneTxtMaskHint = 16819,
    paneTxtRemoveTag = 3279,
    paneTxtAddTags = 13229,
};

const char *const paneFieldProperty = "qrvlField";

// Small drawn glyphs, so the buttons read the same in both looks without picture files.
QIcon paneGlyph(char Kind, const QColor &Ink)
{
    const int size = ScaleToDPI(16);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Ink, 1.4));
    const qreal u = size / 16.0;
    if (Kind == 'c') {
        painter.drawRect(QRectF(5 * u, 2 * u, 8 * u, 9 * u));
        painter.fillRect(QRectF(2.5 * u, 5 * u, 8 * u, 9 * u), Qt::transparent);
        painter.drawRect(QRectF(2.5 * u, 5 * u, 8 * u, 9 * u));
    } else {
        painter.drawEllipse(QRectF(1.5 * u, 4.5 * u, 13 * u, 7 * u));
        painter.setBrush(Ink);
        painter.drawEllipse(QPointF(8 * u, 8 * u), 2 * u, 2 * u);
        if (Kind == 'm')
            painter.drawLine(QPointF(2 * u, 14 * u), QPointF(14 * u, 2 * u));
    }
    return QIcon(pixmap);
}

QToolButton *paneRowButton(QWidget *Row, const QString &Name, const QString &Hint)
{
    auto *button = new QToolButton(Row);
    button->setObjectName(Name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(Hint);
    button->setAccessibleName(Hint);
    return button;
}

QLabel *paneHeading(QWidget *Panel, const QString &Text)
{
    auto *heading = new QLabel(Text, Panel);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() + 2);
    font.setBold(true);
    heading->setFont(font);
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, QColor(UseDarkTheme() ? 0xD6D6D6 : 0x424242));
    heading->setPalette(palette);
    return heading;
}

// A panel of the fields page under its heading: the groups or the notes.
QVBoxLayout *paneSection(QWidget *&Panel, QWidget *Parent, const QString &Name, const QString &Heading)
{
    Panel = new QWidget(Parent);
    Panel->setObjectName(Name);
    auto *layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(ScaleToDPI(10), ScaleToDPI(4), ScaleToDPI(10), ScaleToDPI(5));
    layout->addWidget(paneHeading(Panel, Heading));
    return layout;
}

void paneClearLayout(QLayout *Layout, int Keep)
{
    while (Layout->count() > Keep) {
        QLayoutItem *item = Layout->takeAt(Keep);
        // A row's own button may be running this rebuild: it goes once its event is over, and
        // out of the pane at once.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace

void TPasswordsForm::createDetailsPane()
{
    auto *pane = static_cast<QVBoxLayout *>(PreviewPnl->layout());
    pane->setSpacing(0);

    PassNewPnl = new QWidget(PreviewPnl);
    PassNewPnl->setObjectName(QStringLiteral("PassNewPnl"));
    PassNewPnl->setFixedHeight(ScaleToDPI(56));
    auto *header = new QHBoxLayout(PassNewPnl);
    header->setContentsMargins(ScaleToDPI(10), 0, ScaleToDPI(10), 0);
    PassNewLbl = new QLabel(PassNewPnl);
    PassNewLbl->setObjectName(QStringLiteral("PassNewLbl"));
    QFont titleFont = PassNewLbl->font();
    titleFont.setPixelSize(ScaleToDPI(22));
    PassNewLbl->setFont(titleFont);
    PassNewLbl->setTextFormat(Qt::PlainText);
    PassNewLbl->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(PassNewLbl, 1);
    TagsPnl = new QWidget(PassNewPnl);
    TagsPnl->setObjectName(QStringLiteral("TagsPnl"));
    auto *tags = new QHBoxLayout(TagsPnl);
    tags->setContentsMargins(0, 0, 0, 0);
    tags->setSpacing(ScaleToDPI(4));
    header->addWidget(TagsPnl, 0);
    pane->insertWidget(0, PassNewPnl);

    PassNewSB = new QScrollArea(PreviewPnl);
    PassNewSB->setObjectName(QStringLiteral("PassNewSB"));
    PassNewSB->setFrameShape(QFrame::NoFrame);
    PassNewSB->setWidgetResizable(true);
    PassNewSB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("PassNewSBPan"));
    auto *columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    for (QWidget **column : {&PassNewCol1Pan, &PassNewCol2Pan}) {
        *column = new QWidget(content);
        auto *stack = new QVBoxLayout(*column);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        stack->addStretch(1);
        columns->addWidget(*column, 1);
    }
    PassNewCol1Pan->setObjectName(QStringLiteral("PassNewCol1Pan"));
    PassNewCol2Pan->setObjectName(QStringLiteral("PassNewCol2Pan"));
    PassNewCol2Pan->hide();
    PassNewSB->setWidget(content);
    PassNewSB->installEventFilter(this);
    pane->insertWidget(1, PassNewSB, 1);

    PassNewAdditPan = new QWidget(PassNewCol1Pan);
    PassNewAdditPan->setObjectName(QStringLiteral("PassNewAdditPan"));
    auto *rows = new QVBoxLayout(PassNewAdditPan);
    rows->setContentsMargins(0, ScaleToDPI(5), 0, ScaleToDPI(5));
    rows->setSpacing(0);

    QVBoxLayout *membership = paneSection(PassNewMembPan, PassNewCol1Pan, QStringLiteral("PassNewMembPan"),
                                          LangText(paneTxtGroups));
    PassNewMembLbl = new QLabel(PassNewMembPan);
    PassNewMembLbl->setObjectName(QStringLiteral("PassNewMembLbl"));
    PassNewMembLbl->setTextFormat(Qt::PlainText);
    membership->addWidget(PassNewMembLbl);

    QVBoxLayout *notes = paneSection(PassNewNotesPan, PassNewCol1Pan, QStringLiteral("PassNewNotesPan"),
                                     LangText(paneTxtNotes));
    PassNewNotesTEF = new TTagEditFrame(PassNewNotesPan);
    PassNewNotesTEF->setObjectName(QStringLiteral("PassNewNotesTEF"));
    PassNewNotesTEF->SingleClickLinks = true;
    PassNewNotesTEF->MultiLine = true;
    PassNewNotesTEF->setMinimumHeight(ScaleToDPI(100));
    if (PassNewNotesTEF->RichViewEdit)
        PassNewNotesTEF->RichViewEdit->installEventFilter(this);
    notes->addWidget(PassNewNotesTEF, 1);
    PassNewPnl->hide();
    PassNewSB->hide();
}

bool TPasswordsForm::DetailTwoColumnsShown() const
{
    return PassNewCol2Pan && !PassNewCol2Pan->isHidden();
}

void TPasswordsForm::ShowFocusedEntry(bool Force)
{
    ShowPassEntryTimer->stop();
    if (!isVisible())
        return;
    TPassEntry *entry = FocusedEntry();
    PassNewPnl->setVisible(entry);
    PassNewSB->setVisible(entry);
    // Without an entry the pane says so, unless a search is under way.
    PreviewLbl->setVisible(!entry);
    PreviewLbl->setText(FindCB->text().isEmpty() ? LangText(paneTxtNothingShown) : QString());
    const qint64 id = entry ? entry->idItem() : 0;
    if (id == FShownEntryID && !Force)
        return;
    FShownEntryID = id;
    UpdateEntryTitle(entry);
    BuildEntryDetails();
    const TTreeNode *node = EntriesModel->nodeOf(PassEntriesVT->currentIndex());
    const bool newLine = node && IsNewEntryKind(node->kind);
    for (QWidget *child : PreviewPnl->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setEnabled(!newLine);
    // Marks the entry modified without a change stamp: it is written when the focus leaves it.
    if (entry)
        entry->SetLastUsed(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
}

void TPasswordsForm::UpdateEntryTitle(TPassEntry *Entry)
{
    PassNewLbl->setText(Entry ? Entry->Subject().trimmed() : QString());
    PassNewLbl->setAccessibleName(PassNewLbl->text());
    BuildTagStrip();
}

void TPasswordsForm::BuildTagStrip()
{
    QLayout *strip = TagsPnl->layout();
    paneClearLayout(strip, 0);
    TPassEntry *entry = FocusedEntry();
    if (!entry || PassNewPnl->isHidden())
        return;
    QStringList tags = entry->Tags().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &tag : tags)
        tag = tag.trimmed();
    tags.removeAll(QString());
    if (Settings::Tags.Sort)
        tags.sort(Qt::CaseInsensitive);
    const bool writable = !entry->ReadOnly();
    QFont font = TagsPnl->font();
    font.setPixelSize(ScaleToDPI(11));
    const qint64 id = entry->idItem();
    for (const QString &tag : tags) {
        auto *button = new QToolButton(TagsPnl);
        button->setObjectName(QStringLiteral("TagBtn"));
        button->setFont(font);
        button->setAutoRaise(false);
        button->setFocusPolicy(Qt::NoFocus);
        button->setText(ShortenTagName(tag));
        button->setToolTip(tag);
        button->setAccessibleName(tag);
        strip->addWidget(button);
        if (!writable)
            continue;
        auto *remove = new QToolButton(TagsPnl);
        remove->setObjectName(QStringLiteral("TagRemoveBtn"));
        remove->setAutoRaise(true);
        remove->setFocusPolicy(Qt::NoFocus);
        remove->setText(QStringLiteral("\u00D7"));
        remove->setToolTip(LangText(paneTxtRemoveTag));
        remove->setAccessibleName(LangText(paneTxtRemoveTag) + QStringLiteral(" ") + tag);
        strip->addWidget(remove);
        connect(remove, &QToolButton::clicked, this, [this, id, tag] {
            // The strip goes with the rebuild: the entry is looked up again.
            TPassEntry *shown = FocusedEntry();
            if (!shown || shown->idItem() != id)
                return;
            shown->RemoveTag(tag);
            storeEntry(*shown);
            ReloadEntries(QString(), false);
            ShowFocusedEntry(true);
        });
    }
    if (writable) {
        auto *add = new QToolButton(TagsPnl);
        add->setObjectName(QStringLiteral("TagAddBtn"));
        add->setFocusPolicy(Qt::NoFocus);
        add->setText(QStringLiteral("+"));
        add->setToolTip(LangText(paneTxtAddTags));
        add->setAccessibleName(LangText(paneTxtAddTags));
        add->setEnabled(false);
        strip->addWidget(add);
    }
    TagsPnl->setMaximumWidth(std::max(1, PassNewPnl->width() / 3));
}

void TPasswordsForm::addDetailRow(TPassEntry &Entry, qint32 Field, bool Masked)
{
    auto *row = new QWidget(PassNewAdditPan);
    row->setObjectName(QStringLiteral("PassNewRow"));
    row->setProperty(paneFieldProperty, Field);
    row->setFixedHeight(DetailRowHeight(ScaleToDPI(25), Settings::MainForm.FontSize));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, ScaleToDPI(10), 0);
    line->setSpacing(0);
    auto *caption = new QLabel(row);
    caption->setFixedWidth(ScaleToDPI(120));
    caption->setContentsMargins(ScaleToDPI(10), 0, ScaleToDPI(10), 0);
    const QString name = Entries().Fields().Get(Entries().Fields().IndexOfField(Field, false))->Name();
    caption->setText(caption->fontMetrics().elidedText(name, Qt::ElideRight, ScaleToDPI(100)));
    caption->setEnabled(false);
    line->addWidget(caption);
    const bool readOnly = Entry.ReadOnly();
    if (DetailRowIsSecret(Field, Masked)) {
        auto *edit = new QLineEdit(row);
        edit->setObjectName(QStringLiteral("PassEdit"));
        edit->setProperty(paneFieldProperty, Field);
        edit->setFrame(false);
        edit->setText(Entry.GetFieldByID(Field));
        edit->setEchoMode(Settings::Passwords.ShowPassword ? QLineEdit::Normal : QLineEdit::Password);
        edit->setReadOnly(readOnly);
        edit->setAccessibleName(name);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        connect(edit, &QLineEdit::editingFinished, this,
                [this, edit, Field] { detailEditExit(Field, edit->text()); });
        line->addWidget(edit, 1);
    } else {
        auto *editor = new TTagEditFrame(row);
        editor->setObjectName(QStringLiteral("PassNewFieldTEF"));
        editor->setProperty(paneFieldProperty, Field);
        editor->SingleClickLinks = true;
        editor->LoadTagText(Entry.GetFieldByIDHTML(Field));
        editor->SetHighlightWords(FindCB->text());
        editor->setAccessibleName(name);
        if (editor->RichViewEdit) {
            editor->RichViewEdit->setFrameShape(QFrame::NoFrame);
            editor->RichViewEdit->setReadOnly(readOnly);
            editor->RichViewEdit->setProperty(paneFieldProperty, Field);
            editor->RichViewEdit->installEventFilter(this);
        }
        line->addWidget(editor, 1);
    }
    const unsigned buttons = DetailRowButtons(Field, readOnly);
    const QColor ink = palette().color(QPalette::WindowText);
    if (buttons & dbGenerate) {
        QToolButton *generate =
            paneRowButton(row, QStringLiteral("PassGenBtn"), LangText(paneTxtGenerateHint));
        generate->setText(LangText(paneTxtGenerate).remove(u'&'));
        generate->setToolButtonStyle(Qt::ToolButtonTextOnly);
        generate->setFixedWidth(ScaleToDPI(89));
        generate->setAutoRaise(false);
        line->addWidget(generate);
        connect(generate, &QToolButton::clicked, this, [this] {
            TPassEntry *shown = FocusedEntry();
            const QString password = ShowPasswordGenerator(this, false);
            if (!shown || password.isEmpty() || FocusedEntry() != shown)
                return;
            shown->SetFieldByID(pfPassword, password);
            storeEntry(*shown);
            PassEntriesVT->viewport()->update();
            BuildEntryDetails();
        });
    }
    if (buttons & dbMask) {
        QToolButton *mask = paneRowButton(row, QStringLiteral("MaskBtn"), LangText(paneTxtMaskHint));
        mask->setIcon(paneGlyph(Settings::Passwords.ShowPassword ? 's' : 'm', ink));
        mask->setCheckable(true);
        mask->setChecked(Settings::Passwords.ShowPassword);
        line->addWidget(mask);
        connect(mask, &QToolButton::clicked, this, [this] { MaskBtnClick(); });
    }
    if (buttons & dbCopy) {
        QToolButton *copy =
            paneRowButton(row, QStringLiteral("CopyBtn"),
                          LangText(Field == pfUserName ? paneTxtCopyUser : paneTxtCopyPassword));
        copy->setIcon(paneGlyph('c', ink));
        line->addWidget(copy);
        const qint64 id = Entry.idItem();
        connect(copy, &QToolButton::clicked, this, [this, id, Field] {
            if (TPassEntry *shown = FocusedEntry(); shown && shown->idItem() == id)
                copyToClipboard(shown->GetFieldByID(Field));
        });
    }
    PassNewAdditPan->layout()->addWidget(row);
}

void TPasswordsForm::BuildEntryDetails()
{
    TPassEntry *entry = FocusedEntry();
    PassNewSB->setVisible(entry);
    paneClearLayout(PassNewAdditPan->layout(), 0);
    if (!entry)
        return;
    QList<TDetailFieldValue> values;
    TPassEntryFieldList &definitions = Entries().Fields();
    for (int i = 0; i < definitions.Count(); ++i) {
        TPassEntryField *definition = definitions.Get(i);
        values.append({definition->idField(), definition->Enabled() > 0, definition->Masked(),
                       entry->GetFieldByID(definition->idField())});
    }
    const QList<qint32> rows = DetailRowFields(values);
    for (qint32 field : rows) {
        const auto at = std::find_if(values.cbegin(), values.cend(), [field](const TDetailFieldValue &Value) {
            return Value.Field == field;
        });
        addDetailRow(*entry, field, at->Masked);
    }
    PassNewAdditPan->setVisible(DetailRowsShown(int(rows.size())));

    const QString groups = entry->GroupNames();
    PassNewMembLbl->setText(groups);
    PassNewMembLbl->setEnabled(!entry->ReadOnly());
    PassNewMembPan->setVisible(!groups.isEmpty());

    FNotesFilling = true;
    PassNewNotesTEF->SetPromptText(LangText(paneTxtNotesPrompt));
    PassNewNotesTEF->SetHighlightWords(FindCB->text());
    PassNewNotesTEF->LoadTagText(entry->NotesHTML());
    if (PassNewNotesTEF->RichViewEdit)
        PassNewNotesTEF->RichViewEdit->setReadOnly(entry->ReadOnly());
    FNotesFilling = false;
    PassNewNotesPan->show();
    ArrangeDetailColumns();
}

void TPasswordsForm::ArrangeDetailColumns()
{
    auto *first = static_cast<QVBoxLayout *>(PassNewCol1Pan->layout());
    auto *second = static_cast<QVBoxLayout *>(PassNewCol2Pan->layout());
    const bool two = DetailTwoColumns(PassNewSB->width(), ScaleToDPI(DetailTwoColumnWidth));
    QList<QWidget *> left{PassNewAdditPan, PassNewMembPan, PassNewNotesPan};
    QList<QWidget *> right;
    if (two) {
        // The notes head the second column; the panels at the end of the first follow them while
        // they would start below the middle of everything shown.
        left.removeOne(PassNewNotesPan);
        right << PassNewNotesPan;
        const auto shownHeight = [](QWidget *Panel) {
            return Panel->isHidden() ? 0 : Panel->sizeHint().height();
        };
        int total = shownHeight(PassNewNotesPan);
        for (QWidget *panel : left)
            total += shownHeight(panel);
        while (left.size() > 1) {
            int top = 0;
            for (int i = 0; i + 1 < left.size(); ++i)
                top += shownHeight(left[i]);
            if (top < total / 2)
                break;
            right.insert(1, left.takeLast());
        }
    }
    for (QVBoxLayout *column : {first, second})
        while (column->count() > 1)
            column->takeAt(0);
    for (int i = 0; i < left.size(); ++i) {
        left[i]->setParent(PassNewCol1Pan);
        first->insertWidget(i, left[i]);
    }
    for (int i = 0; i < right.size(); ++i) {
        right[i]->setParent(PassNewCol2Pan);
        second->insertWidget(i, right[i]);
    }
    // Panels reparented while shown must be told again what they show.
    PassNewAdditPan->setVisible(PassNewAdditPan->layout()->count() >= 2);
    PassNewMembPan->setVisible(!PassNewMembLbl->text().isEmpty());
    PassNewNotesPan->show();
    PassNewCol2Pan->setVisible(two);
}

void TPasswordsForm::MaskBtnClick()
{
    Settings::Passwords.ShowPassword = !Settings::Passwords.ShowPassword;
    const bool shown = Settings::Passwords.ShowPassword;
    for (QLineEdit *edit : PassNewSB->findChildren<QLineEdit *>(QStringLiteral("PassEdit")))
        edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    const QColor ink = palette().color(QPalette::WindowText);
    for (QToolButton *mask : PassNewSB->findChildren<QToolButton *>(QStringLiteral("MaskBtn"))) {
        mask->setIcon(paneGlyph(shown ? 's' : 'm', ink));
        mask->setChecked(shown);
    }
    PassEntriesVT->setFocus();
}

void TPasswordsForm::detailEditExit(qint32 Field, const QString &Text)
{
    TPassEntry *entry = FocusedEntry();
    if (!entry || entry->ReadOnly() || entry->idItem() != FShownEntryID)
        return;
    entry->SetFieldByID(Field, Text);
    storeEntry(*entry);
    PassEntriesVT->viewport()->update();
    UpdateEntryTitle(entry);
}

void TPasswordsForm::detailTagTextExit(TTagEditFrame *Editor, qint32 Field)
{
    TPassEntry *entry = FocusedEntry();
    if (!entry || entry->ReadOnly() || entry->idItem() != FShownEntryID)
        return;
    entry->SetFieldByIDHTML(Field, Editor->SaveTagText());
    storeEntry(*entry);
    PassEntriesVT->viewport()->update();
    UpdateEntryTitle(entry);
}

void TPasswordsForm::detailNotesExit()
{
    TPassEntry *entry = FocusedEntry();
    if (FNotesFilling || !entry || entry->ReadOnly() || entry->idItem() != FShownEntryID)
        return;
    entry->SetNotesHTML(PassNewNotesTEF->SaveTagText());
    storeEntry(*entry);
}

bool TPasswordsForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == PassNewSB && Event->type() == QEvent::Resize) {
        if (DetailTwoColumns(PassNewSB->width(), ScaleToDPI(DetailTwoColumnWidth)) != DetailTwoColumnsShown())
            QTimer::singleShot(0, this, [this] { ArrangeDetailColumns(); });
    } else if (Event->type() == QEvent::FocusOut && PassNewNotesTEF &&
               Watched == PassNewNotesTEF->RichViewEdit) {
        detailNotesExit();
    } else if (Event->type() == QEvent::FocusOut && Watched->property(paneFieldProperty).isValid()) {
        for (QWidget *parent = static_cast<QWidget *>(Watched)->parentWidget(); parent;
             parent = parent->parentWidget())
            if (auto *frame = dynamic_cast<TTagEditFrame *>(parent)) {
                detailTagTextExit(frame, Watched->property(paneFieldProperty).toInt());
                break;
            }
    }
    return TSyncForm::eventFilter(Watched, Event);
}
