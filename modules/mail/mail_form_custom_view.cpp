// The customized-view bar over the message list: it says how the list is narrowed (column
// filter, categories, read messages hidden), offers the saved views of the mail window and
// hides or pins itself per module.

#include "modules/mail/mail_form.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/templates.h"
#include "items/views/view.h"
#include "mail/model/message_view.h"
#include "modules/mail/mail_module_hooks.h"
#include "ui/common/customized_view_bar.h"
#include "ui/common/templates_dialog.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>

namespace {

constexpr int CustomViewModule = 5;
constexpr int txtCustomizedView = 2004;
constexpr int txtLinkCategories = 2005;
constexpr int txtLinkFiltered = 2010;
constexpr int txtLinkHiddenRead = 2011;
constexpr int txtNoTemplate = 1308;
constexpr int txtManageTemplates = 1309;
constexpr int txtClearCategories = 2015;
constexpr int txtClearFilter = 2016;
constexpr int txtShowRead = 2017;
// The combo box entry that opens the saved views' manager.
constexpr int ManageTemplatesEntry = -3;

// Splits "Key=Value" for the view keys a saved view holds beside its filter lines.
bool viewTemplateKey(const QString &Line, QString &Key, QString &Value)
{
    static const QStringList keys{QStringLiteral("HideRead"), QStringLiteral("ShowCategories"),
                                  QStringLiteral("SortFields"), QStringLiteral("Fields")};
    const qsizetype eq = Line.indexOf(u'=');
    if (eq <= 0 || !keys.contains(Line.left(eq)))
        return false;
    Key = Line.left(eq);
    Value = Line.mid(eq + 1);
    return true;
}

// Where a place keeps its own columns and sort while a saved view shows in it: beyond every
// folder, account and reserved layout id, so that no list ever reads its layout from there.
qint64 ownLayoutSlot(qint64 Place)
{
    return -((qint64(1) << 32) + Place);
}

// The columns of one layout become those of another, in the caller's write transaction 1; a
// layout without rows of its own gives one without rows, which shows the defaults.
void copyLayoutRows(TDB &DB, qint64 From, qint64 To)
{
    TSQL *sql =
        DB.PrepareWriteSQL(1, QStringLiteral("delete from FieldEditView where idTable=:P0 and idParent=:P1"));
    sql->Params()[0].SetAsInteger(TMessageView::ViewNumber);
    sql->Params()[1].SetAsInt64(To);
    sql->ExecQuery();
    sql = DB.PrepareWriteSQL(
        1, QStringLiteral("insert into FieldEditView (idField,idTable,idParent,Visible,Width,FieldIndex) "
                          "select idField,idTable,cast(:P0 as bigint),Visible,Width,FieldIndex from "
                          "FieldEditView where idTable=:P1 and idParent=:P2"));
    sql->Params()[0].SetAsInt64(To);
    sql->Params()[1].SetAsInteger(TMessageView::ViewNumber);
    sql->Params()[2].SetAsInt64(From);
    sql->ExecQuery();
}

bool ownLayoutKept(TDB &DB, qint64 Place)
{
    return DB.ReadFieldAsInteger(QStringLiteral("select count(*) from ViewParamView where idView=%1 and "
                                                "idParent=:P0")
                                     .arg(TMessageView::ViewNumber),
                                 ownLayoutSlot(Place)) > 0;
}

} // namespace

void TMailForm::createCustomizedBar()
{
    MakeCustomizedViewBar(this, CustomViewModule, MsgListPnl);
    // Right under the quick-filter bar, over the list.
    if (auto *listLayout = qobject_cast<QBoxLayout *>(MsgListPnl->layout())) {
        auto *groupBar = MsgListPnl->findChild<QWidget *>(QStringLiteral("GroupByTB"));
        const int at = groupBar ? listLayout->indexOf(groupBar) + 1 : 0;
        listLayout->insertWidget(at, CustomizedPnl);
    }
    ManageViewTemplatesDialog = [this] { ManageViewTemplates(this, ttMailView); };
}

bool TMailForm::ViewIsCustomized()
{
    return (FColumnFilter && !FColumnFilter->isEmpty()) || FHideReadMsg ||
           !FMessageView->ShowCategories().isEmpty();
}

void TMailForm::UpdateCustomizedPnl()
{
    if (!CustomizedPnl)
        return;
    TCustomizedViewBar *bar = TCustomizedViewBar::Of(CustomizedPnl);
    bar->Refresh(palette());
    const bool forced = bar->Pinned();

    const bool customized = ViewIsCustomized();
    if (!customized)
        FViewTemplateId = 0;
    else if (FViewTemplateId == 0)
        FViewTemplateId = -1;

    if (!m_customizedOwnRefill) {
        if (Settings::Options.HideCustomViewBar[CustomViewModule])
            CustomizedPnl->hide();
        else
            CustomizedPnl->setVisible(forced || customized);
    }

    QString links;
    const auto addLink = [&links](const char *Name, int Text) {
        links += QStringLiteral(", <a href=\"%1\">%2</a>")
                     .arg(QLatin1String(Name), LangText(Text).toHtmlEscaped());
    };
    if (FColumnFilter && !FColumnFilter->isEmpty())
        addLink("filtered", txtLinkFiltered);
    if (!FMessageView->ShowCategories().isEmpty())
        addLink("categories", txtLinkCategories);
    if (FHideReadMsg)
        addLink("hidden_read", txtLinkHiddenRead);
    const QString title = LangText(txtCustomizedView).toHtmlEscaped();
    bar->SetLabelHtml(links.isEmpty() ? title : title + QStringLiteral(": ") + links.mid(2));

    m_customizedFilling = true;
    ViewTemplatesCB->clear();
    ViewTemplatesCB->addItem(LangText(txtNoTemplate), 0);
    if (FDB && FDB->Connected()) {
        if (!FViewTemplates)
            FViewTemplates = std::make_unique<TTemplateList>(FDB);
        FViewTemplates->Load(ttMailView);
        for (int i = 0; i < FViewTemplates->Count(); ++i) {
            TTemplate *view = FViewTemplates->Get(i);
            ViewTemplatesCB->addItem(view->Name(), view->idTemplate());
            if (view->idTemplate() == FViewTemplateId)
                ViewTemplatesCB->setCurrentIndex(i + 1);
        }
        if (FViewTemplates->Count() > 0)
            ViewTemplatesCB->addItem(LangText(txtManageTemplates), ManageTemplatesEntry);
    }
    m_customizedFilling = false;
}

QMenu *TMailForm::CustomizedPM(const QString &Link)
{
    auto *menu = findChild<QMenu *>(QStringLiteral("CustomizedPM"));
    if (!menu) {
        menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("CustomizedPM"));
        const auto add = [&](const char *Name, int Text, void (TMailForm::*Handler)()) {
            QAction *item = menu->addAction(LangText(Text));
            item->setObjectName(QLatin1String(Name));
            connect(item, &QAction::triggered, this, Handler);
        };
        add("CustomizedClearMI", txtClearCategories, &TMailForm::CustomizedClearMIClick);
        add("CustomizedShowMI", txtShowRead, &TMailForm::HideReadMsgMIClick);
        add("CustomizedClearFilterMI", txtClearFilter, &TMailForm::CustomizedClearFilterMIClick);
    }
    const QString shown = Link == QLatin1String("categories")    ? QStringLiteral("CustomizedClearMI")
                          : Link == QLatin1String("hidden_read") ? QStringLiteral("CustomizedShowMI")
                          : Link == QLatin1String("filtered")    ? QStringLiteral("CustomizedClearFilterMI")
                                                                 : QString();
    for (QAction *item : menu->actions())
        item->setVisible(item->objectName() == shown);
    return menu;
}

void TMailForm::CustomizedLblLinkClick(const QString &Link)
{
    CustomizedPM(Link)->popup(QCursor::pos());
}

void TMailForm::CustomizedClearMIClick()
{
    FMessageView->SetShowCategories({});
    FMessageView->Store();
    LoadMessages(false, QString(), false, false);
    UpdateCustomizedPnl();
}

void TMailForm::CustomizedClearFilterMIClick()
{
    // The column filter stays on, without lines in any folder.
    filterTemplates().DeleteAllTemplates();
    if (FColumnFilter)
        FColumnFilter = QStringList();
    MessagesVT->header()->viewport()->update();
    LoadMessages(false, QString(), false, false);
    UpdateCustomizedPnl();
}

void TMailForm::CustHideBtnClick()
{
    TCustomizedViewBar::Of(CustomizedPnl)->HideForGood();
}

void TMailForm::CustomizedPinBtnClick()
{
    TCustomizedViewBar::Of(CustomizedPnl)->TogglePinned();
    m_customizedOwnRefill = true;
    UpdateCustomizedPnl();
    m_customizedOwnRefill = false;
}

void TMailForm::ViewTemplatesCBChange(int Index)
{
    if (m_customizedFilling || Index < 0)
        return;
    if (Index == 0) {
        // Back to the plain view: the place's own columns as they were before a saved view came,
        // nothing narrowed.
        restoreOwnLayout();
        if (FColumnFilter)
            switchColumnFilterOff();
        FHideReadMsg = false;
        FMessageView->SetShowCategories({});
        FViewTemplateId = 0;
        SaveData();
        LoadMessages(false, QString(), true, false);
        UpdateQuickFilterButtons();
        FilterUpdate();
        UpdateCustomizedPnl();
        return;
    }
    if (ViewTemplatesCB->itemData(Index).toInt() == ManageTemplatesEntry) {
        if (ManageViewTemplatesDialog)
            ManageViewTemplatesDialog();
        m_customizedOwnRefill = true;
        UpdateCustomizedPnl();
        m_customizedOwnRefill = false;
        return;
    }
    applyViewTemplate(Index - 1);
}

void TMailForm::applyViewTemplate(int Index)
{
    if (!FViewTemplates || Index < 0 || Index >= FViewTemplates->Count())
        return;
    TTemplate *view = FViewTemplates->Get(Index);
    keepOwnLayout();
    FViewTemplateId = view->idTemplate();
    QStringList filterLines;
    for (const QString &line : view->Text()) {
        QString key, value;
        if (!viewTemplateKey(line, key, value)) {
            if (!line.trimmed().isEmpty())
                filterLines << line.trimmed();
            continue;
        }
        if (key == QLatin1String("HideRead"))
            FHideReadMsg = value.trimmed() == QLatin1String("1");
        else if (key == QLatin1String("ShowCategories"))
            FMessageView->SetShowCategories(value.split(u',', Qt::SkipEmptyParts));
        else if (key == QLatin1String("SortFields"))
            FMessageView->SortFields() = value.split(u',', Qt::SkipEmptyParts);
        else
            try {
                FMessageView->Fields().LoadFromStr(value);
            } catch (const EConvertError &) {
                // A column list that is no list: the columns stay as far as it was read.
            }
    }
    FMessageView->Fields().SetAllModified(true);
    FMessageView->SetModified(true);
    FMessageView->Store();
    if (filterLines.isEmpty()) {
        // Nothing but the view's own keys: no column filter anywhere.
        switchColumnFilterOff();
    } else {
        StoreColumnFilter(filterLines);
    }
    MessagesVT->header()->viewport()->update();
    LoadMessages(false, QString(), true, false);
    SaveData();
    UpdateQuickFilterButtons();
    FilterUpdate();
    UpdateCustomizedPnl();
    if (MailModuleHooks().PostUsageEvent)
        MailModuleHooks().PostUsageEvent(QStringLiteral("CustomizedViewLoad"));
}

void TMailForm::keepOwnLayout()
{
    if (!FDB || !FDB->Connected())
        return;
    const qint64 place = FMessageView->idParent();
    // A saved view shows already: what was kept before it is the user's own.
    if (ownLayoutKept(*FDB, place)) {
        saveHeaderLayout();
        return;
    }
    // The layout as the user sees it, whole, as a folder change would store it.
    if (m_headerChanged) {
        saveHeaderLayout();
        FMessageView->Fields().SetAllModified(true);
    }
    FMessageView->Store();
    const qint64 slot = ownLayoutSlot(place);
    TWriteTransaction tr(*FDB, 1);
    copyLayoutRows(*FDB, place, slot);
    // The slot's sort row says that something is kept, even a layout without rows of its own.
    TSQL *sql = FDB->PrepareWriteSQL(
        1, QStringLiteral(
               "insert into ViewParamView (idView,idParent,SortFields,SelectedItem) values(:P0,:P1,:P2,0)"));
    sql->Params()[0].SetAsInteger(TMessageView::ViewNumber);
    sql->Params()[1].SetAsInt64(slot);
    sql->Params()[2].SetAsString(FMessageView->SortFields().join(u','));
    sql->ExecQuery();
    tr.Commit();
}

void TMailForm::restoreOwnLayout()
{
    if (!FDB || !FDB->Connected())
        return;
    const qint64 place = FMessageView->idParent();
    // No saved view came in this place: its columns are the user's own already.
    if (!ownLayoutKept(*FDB, place))
        return;
    const qint64 slot = ownLayoutSlot(place);
    const QString sortFields = FDB->ReadFieldAsString(
        QStringLiteral("select SortFields from ViewParamView where idView=%1 and idParent=:P0")
            .arg(TMessageView::ViewNumber),
        slot);
    {
        TWriteTransaction tr(*FDB, 1);
        copyLayoutRows(*FDB, slot, place);
        for (const char *statement : {"delete from FieldEditView where idTable=:P0 and idParent=:P1",
                                      "delete from ViewParamView where idView=:P0 and idParent=:P1"}) {
            TSQL *sql = FDB->PrepareWriteSQL(1, QLatin1String(statement));
            sql->Params()[0].SetAsInteger(TMessageView::ViewNumber);
            sql->Params()[1].SetAsInt64(slot);
            sql->ExecQuery();
        }
        tr.Commit();
    }
    // The header takes the restored columns; the grouping chosen meanwhile stays.
    LoadColumns();
    FMessageView->SortFields() = sortFields.split(u',', Qt::SkipEmptyParts);
    FMessageView->SetModified(true);
    FMessageView->Store();
}
