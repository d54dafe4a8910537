// The notes window's layout: tab buttons, page tabs dropped on notes, the title header, the panes'
// arrangement and splitters, the customized-view bar, the tool bar and its customizing, the bar
// switches, the PDF switch, colours and the quick-add bar.

#include "modules/notes/notes_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/toolbar_layout.h"
#include "app/widgets/tree_view.h"
#include "modules/notes/core/notes_layout_rules.h"
#include "ui/common/toolbar_customizer.h"
#include "ui/richtext/editor/pdf_previews.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

namespace {

const int layoutTextRemoveFromToolbar = 567;
const int layoutTextCustomizeToolbar = 544;
// Property of the remove entry: the toolbar item it removes.
const char layoutRemoveItemProperty[] = "toolbarItem";

void layoutFill(QWidget *W, QPalette::ColorRole Role, const QColor &Color)
{
    if (!W)
        return;
    QPalette palette = W->palette();
    palette.setColor(Role, Color);
    W->setPalette(palette);
    W->setAutoFillBackground(true);
}

} // namespace

void TNotesForm::setupLayout()
{
    // The two arrangements: checked by the stored setting, each sets it by its tag.
    NotesBelowLists = new QAction(this);
    NotesBelowLists->setObjectName(QStringLiteral("NotesBelowLists"));
    SetTag(NotesBelowLists, Notes::notesSplitModeBelowTag);
    NotesBesideLists = new QAction(this);
    NotesBesideLists->setObjectName(QStringLiteral("NotesBesideLists"));
    SetTag(NotesBesideLists, Notes::notesSplitModeBesideTag);
    for (QAction *a : {NotesBelowLists, NotesBesideLists}) {
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, a] { SplitModeClick(a, false); });
    }

    // Every move of a splitter is kept at once, so a crash or another window's save keeps it too.
    auto *pagesSplitter = static_cast<QSplitter *>(PreviewPnl->parentWidget());
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { storePaneSize(); });
    connect(pagesSplitter, &QSplitter::splitterMoved, this, [this] { storePaneSize(); });
    connect(MainSplitter, &QSplitter::splitterMoved, this, [this] {
        Settings::MainForm.NotesTreesWidth = MainSplitter->sizes().value(0, TreesPan->width());
    });

    auto makeSwitch = [this](const char *Name, void (TNotesForm::*Execute)()) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(Name));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, Execute] { (this->*Execute)(); });
        return a;
    };
    Navigation = makeSwitch("Navigation", &TNotesForm::NavigationExecute);
    ShowFilter = makeSwitch("ShowFilter", &TNotesForm::ShowFilterExecute);
    QuickAddBar = makeSwitch("QuickAddBar", &TNotesForm::QuickAddBarExecute);
    ViewShowPDF = makeSwitch("ViewShowPDF", &TNotesForm::ViewShowPDFExecute);

    // The customized-view bar's close button: the bar stays away for the notes module.
    CustHideBtn = new QToolButton(CustomizedPnl);
    CustHideBtn->setObjectName(QStringLiteral("CustHideBtn"));
    CustHideBtn->setAutoRaise(true);
    CustHideBtn->setText(QStringLiteral("\u00D7"));
    CustHideBtn->setAccessibleName(QStringLiteral("\u00D7"));
    if (auto *box = qobject_cast<QBoxLayout *>(CustomizedPnl->layout()))
        box->addWidget(CustHideBtn);
    connect(CustHideBtn, &QToolButton::clicked, this, &TNotesForm::CustHideBtnClick);

    CustToolbarPM = new QMenu(this);
    CustToolbarPM->setObjectName(QStringLiteral("CustToolbarPM"));
    RemoveTBItemMI = CustToolbarPM->addAction(QString());
    RemoveTBItemMI->setObjectName(QStringLiteral("RemoveTBItemMI"));
    SetTag(RemoveTBItemMI, -layoutTextRemoveFromToolbar);
    connect(RemoveTBItemMI, &QAction::triggered, this, &TNotesForm::RemoveToolbarItemClick);
    CustToolbarMI = CustToolbarPM->addAction(QString());
    CustToolbarMI->setObjectName(QStringLiteral("CustToolbarMI"));
    SetTag(CustToolbarMI, -layoutTextCustomizeToolbar);
    connect(CustToolbarMI, &QAction::triggered, this, &TNotesForm::CustToolbarMIClick);
    RemoveTBItemMI->setText(LangText(layoutTextRemoveFromToolbar));
    CustToolbarMI->setText(LangText(layoutTextCustomizeToolbar));
    TopTB->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TopTB, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        CustToolbarPMPopup(Pos);
        CustToolbarPM->popup(TopTB->mapToGlobal(Pos));
    });

    // A horizontal scroll of the note tree shifts every row's painting.
    connect(NotesVT->horizontalScrollBar(), &QScrollBar::valueChanged, NotesVT->viewport(),
            qOverload<>(&QWidget::update));

    SplitModeUpdate();
    UpdateColors();
}

// ---- pane arrangement

void TNotesForm::storePaneSize()
{
    if (Settings::Notes.BelowLists) {
        if (TreesVT->height() > 0)
            Settings::MainForm.NotesTreesHeight = TreesVT->height();
    } else if (Notes2Pan->width() > 0) {
        Settings::MainForm.NotesWidth = Notes2Pan->width();
    }
}

void TNotesForm::SplitModeClick(QAction *Sender, bool FromMenu)
{
    const int tag =
        Sender == NotesBelowLists ? Notes::notesSplitModeBelowTag : Notes::notesSplitModeBesideTag;
    const bool below = Notes::BelowListsAfterSplitModeClick(FromMenu, tag, Settings::Notes.BelowLists);
    // The arrangement left keeps its size for the way back.
    if (isVisible())
        storePaneSize();
    Settings::Notes.BelowLists = below;
    ApplyPanesLayout();
    SplitModeUpdate();
}

void TNotesForm::SplitModeUpdate()
{
    NotesBelowLists->setChecked(
        Notes::SplitModeChecked(Notes::notesSplitModeBelowTag, Settings::Notes.BelowLists));
    NotesBesideLists->setChecked(
        Notes::SplitModeChecked(Notes::notesSplitModeBesideTag, Settings::Notes.BelowLists));
    Navigation->setChecked(Settings::Notes.Navigation);
    ShowFilter->setChecked(Settings::Notes.Filter);
    QuickAddBar->setChecked(Settings::Notes.QuickAdd);
    ViewShowPDF->setChecked(Settings::Notes.ShowPDF);
}

// ---- customized-view bar

void TNotesForm::CustHideBtnClick()
{
    CustomizedClosed = true;
    CustomizedPnl->hide();
}

// ---- tool bar

void TNotesForm::CustToolbarPMPopup(const QPoint &Pos)
{
    RemoveTBItemMI->setVisible(false);
    FRemoveToolbarItem = nullptr;
    QAction *under = TopTB->actionAt(Pos);
    const int index = under ? int(TopTB->actions().indexOf(under)) : -1;
    if (index < 0 || !Notes::ToolbarItemRemovable(index, under->isSeparator()))
        return;
    FRemoveToolbarItem = under;
    RemoveTBItemMI->setVisible(true);
}

void TNotesForm::RemoveToolbarItemClick()
{
    TToolbarActions toolbar(TopTB);
    const int index = FRemoveToolbarItem ? int(TopTB->actions().indexOf(FRemoveToolbarItem)) : -1;
    FRemoveToolbarItem = nullptr;
    if (index < 0)
        return;
    toolbar.setGroupIndex(index, Notes::HiddenGroupIndex(toolbar.groupIndex(index)));
    toolbar.setVisible(index, false);
    toolbar.move(index, toolbar.count());
    Settings::Notes.MainToolbarOrder = Notes::StoredToolbarLayout(ToolbarLayoutText(TopTB));
}

void TNotesForm::CustToolbarMIClick()
{
    bool hideText = Settings::Notes.MainToolbarHideText;
    const bool confirmed = CustomizeToolbarHook
                               ? CustomizeToolbarHook(TopTB, Notes::notesDefaultToolbarLayout, hideText)
                               : ShowToolbarCustomizer(TopTB, Notes::notesDefaultToolbarLayout, hideText);
    if (!confirmed)
        return;
    Settings::Notes.MainToolbarHideText = hideText;
    Settings::Notes.MainToolbarOrder = Notes::StoredToolbarLayout(ToolbarLayoutText(TopTB));
}

// ---- bar switches

void TNotesForm::NavigationExecute()
{
    Settings::Notes.Navigation = !Settings::Notes.Navigation;
    SaveData();
    UpdateData();
    SplitModeUpdate();
}

void TNotesForm::ShowFilterExecute()
{
    Settings::Notes.Filter = !Settings::Notes.Filter;
    SaveData();
    UpdateData();
    SplitModeUpdate();
}

void TNotesForm::QuickAddBarExecute()
{
    Settings::Notes.QuickAdd = !Settings::Notes.QuickAdd;
    SaveData();
    UpdateData();
    SplitModeUpdate();
}

void TNotesForm::ViewNotesFilterExecute()
{
    const Notes::TFilterSwitch next =
        Notes::ViewNotesFilterSwitch({Settings::Notes.Filter, Settings::Notes.FiltersHidden});
    Settings::Notes.Filter = next.Filter;
    Settings::Notes.FiltersHidden = next.FiltersHidden;
    UpdateData();
    SplitModeUpdate();
}

void TNotesForm::ViewShowPDFExecute()
{
    RichEditFrame1->SaveNote();
    if (auto *previews = RichEditFrame1->findChild<TPdfPreviews *>())
        previews->HidePdfPreviews(true);
    Settings::Notes.ShowPDF = !Settings::Notes.ShowPDF;
    ShowFocusedNote(true);
    if (Settings::Notes.ShowPDF)
        RichEditFrame1->TabsTCChange();
    SplitModeUpdate();
}

// ---- colours

void TNotesForm::UpdateColors()
{
    const bool dark = UseDarkTheme();
    const QColor pane = ToQColor(Notes::NotesPartColor(Notes::TNotesColorPart::NotebooksPane, dark));
    QPalette palette = TreesVT->palette();
    palette.setColor(QPalette::Base, pane);
    palette.setColor(QPalette::Window, pane);
    TreesVT->setPalette(palette);
    TreesVT->viewport()->setPalette(palette);
    layoutFill(FilterPan, QPalette::Window, pane);
    layoutFill(CustomizedPnl, QPalette::Window,
               ToQColor(Notes::NotesPartColor(Notes::TNotesColorPart::CustomizedBar, dark)));
    if (dark) {
        // The light bar keeps dark text on the dark theme.
        QPalette text = CustomizedPnl->palette();
        text.setColor(QPalette::WindowText, Qt::black);
        text.setColor(QPalette::ButtonText, Qt::black);
        CustomizedPnl->setPalette(text);
    }
    layoutFill(PathPnl, QPalette::Window,
               ToQColor(Notes::NotesPartColor(Notes::TNotesColorPart::PathFrame, dark)));
    NotesVT->viewport()->update();
    TreesVT->viewport()->update();
}
