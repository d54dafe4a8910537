// The assignee strip offscreen on a real database: the chips of a to-do's assigned contacts, adding
// through the contact picker, deleting a chip (only its own id leaves the to-do), read-only, the
// chip menu and its hover, wrapping in a narrow host and a picture of a wrapped strip.

#include "tests/modules/todos/editor/todo_dialog_fixture.h"

#include "modules/todos/editor/assignee_frame.h"
#include "tests/common/screenshot.h"

#include "app/core/language.h"
#include "app/widgets/window_look.h"
#include "items/core/item_types.h"
#include "items/modules/contacts.h"

#include <QAction>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

using qrvltest::waitUntil;

// The light look's expected highlight for a chip or the add button. The dark part of the hover
// test uses it the other way round, as a colour that must not appear.
const QColor assigneeHoverLight(231, 244, 252);

class AssigneeFrameTest : public todoeditortest::ToDoDialogTest
{
protected:
    void TearDown() override
    {
        host.reset();
        todos.reset();
        ApplyProgramLook(false);
        Settings::Options.Theme = 0;
        todoeditortest::ToDoDialogTest::TearDown();
    }

    // An ordinary contact, a collected address or a group.
    qint64 storeContact(const QString &Name, bool Collected = false, bool Group = false)
    {
        // The second and third flags make the list one of groups or of collected addresses. The
        // fourth stays false here and is true where trashContact reads the trash.
        TContactList list(db.get(), Group, Collected, false);
        TContact *contact = list.AddNew();
        contact->SetFullName(Name);
        contact->Store(false);
        EXPECT_GT(contact->idItem(), 0) << Name.toStdString();
        return contact->idItem();
    }

    // Returns void because a fatal ASSERT can only be used in a function without a result. The
    // second list, opened on the trash, proves that the contact was moved there and not erased.
    void trashContact(qint64 id)
    {
        TContactList list(db.get(), false, false, false);
        list.Load(QString::number(id));
        list.DeleteItem(id, true, false);
        TContactList trash(db.get(), false, false, true);
        trash.Load(QString::number(id));
        ASSERT_EQ(trash.Count(), 1) << "in the trash";
    }

    // Assignees are held as text, so expected ids go through here before a comparison. The order
    // is kept, since chip order follows id order.
    static QStringList idTexts(const QList<qint64> &IDs)
    {
        QStringList texts;
        for (const qint64 id : IDs)
            texts << QString::number(id);
        return texts;
    }

    // A stored to-do assigned to the ids, in that order.
    qint64 storeAssigned(const QString &Title, const QList<qint64> &IDs, bool ReadOnly = false)
    {
        // The to-do is stored bare first, then reloaded and stored again with its assignees, so
        // the ids are set on an object that came from the database. The read-only status is set
        // last, just before that second store.
        const qint64 id = storeToDo(Title);
        auto list = reload(id);
        TToDo *todo = list->Get(0);
        todo->SetAssignees(idTexts(IDs));
        if (ReadOnly)
            todo->SetStatusReadOnly(true);
        todo->Store(false);
        return id;
    }

    // Works on a copy, for comparisons where the set of ids matters but their order is not part of
    // the test.
    static QStringList sorted(QStringList List)
    {
        List.sort();
        return List;
    }

    QStringList storedAssignees(qint64 id)
    {
        auto list = reload(id);
        return list->Count() == 1 ? list->Get(0)->Assignees() : QStringList{QStringLiteral("gone")};
    }

    // A host of that width holding the frame, with the to-do loaded into it and shown.
    TAssigneeFrame2 *openFrame(qint64 id, bool StoreOnChange, int Width = 600)
    {
        host.reset();
        todos = reload(id);
        // Reports failure by null, as ASSERT cannot be used in a function with a result. Callers
        // therefore check with ASSERT_NE before touching frame.
        if (todos->Count() != 1)
            return nullptr;
        host = std::make_unique<QWidget>();
        host->resize(Width, 200);
        // The host owns the frame as its Qt parent, so host.reset() also ends the life of the
        // frame pointer.
        frame = new TAssigneeFrame2(host.get());
        // Set before Load, so that a change wrongly reported during loading would be counted too.
        // The counter is not reset here; tests that expect changes in several rounds zero it
        // themselves.
        frame->FOnChange = [this](TAssigneeFrame2 *Sender) {
            EXPECT_EQ(Sender, frame);
            ++changes;
        };
        frame->Load(todos->Get(0), StoreOnChange);
        host->show();
        QApplication::processEvents();
        return frame;
    }

    // Reads the labels actually shown, in chip index order, so it checks the display and not the
    // ids behind it.
    QStringList chipNames() const
    {
        QStringList names;
        for (int i = 0; i < frame->ChipCount(); ++i)
            names << frame->ChipLabel(i)->text();
        return names;
    }

    QList<qint64> chipContacts() const
    {
        QList<qint64> ids;
        for (int i = 0; i < frame->ChipCount(); ++i)
            ids << frame->ChipContact(i);
        return ids;
    }

    // Passes the label as the sender and a global position, as for a right click on the name. The
    // menu may appear later, hence the wait of up to five seconds.
    void openMenuOn(int Index)
    {
        QWidget *chip = frame->Chip(Index);
        frame->ChipMouseDown(frame->ChipLabel(Index), Qt::RightButton, chip->mapToGlobal(QPoint(5, 5)));
        ASSERT_TRUE(waitUntil([&] { return frame->AssigneePM->isVisible(); }, 5000));
    }

    // Owns the to-do that the frame edits, so it must outlive the host or be replaced only after
    // the host is gone.
    std::unique_ptr<TToDoList> todos;
    std::unique_ptr<QWidget> host;
    // Not owned here; valid only between openFrame and the next host.reset().
    TAssigneeFrame2 *frame = nullptr;
    int changes = 0;
};

// The filter is checked twice: once on what the database returns and once on ids put straight into
// the to-do in memory, where kinds without a chip sit between ordinary contacts.
TEST_F(AssigneeFrameTest, ChipsFollowTheIdOrderAndShowOnlyOrdinaryContacts)
{
    const qint64 ann = storeContact(QStringLiteral("Ann Arbor"));
    const qint64 bob = storeContact(QStringLiteral("Bob Baker"));
    const qint64 cid = storeContact(QStringLiteral("Cid Carter"));
    const qint64 trashed = storeContact(QStringLiteral("Tom Trash"));
    // Trashed before the to-do is stored, unlike in the deletion test, where the link is stored
    // first and the contact trashed afterwards.
    trashContact(trashed);
    const qint64 id = storeAssigned(QStringLiteral("Plan"), {cid, trashed, ann, bob});
    ASSERT_EQ(storedAssignees(id), idTexts({cid, ann, bob})) << "the to-do does not read the trashed one";

    ASSERT_NE(openFrame(id, false), nullptr);
    // Nor do a contact that no longer exists, a collected address or a group.
    // A contact id drawn but never stored: ids of one kind follow each other, so a neighbour of a
    // stored id may well be another stored contact.
    const qint64 missing = NewItemID(itContact);
    const qint64 collected = storeContact(QStringLiteral("Col Lected"), true);
    const qint64 group = storeContact(QStringLiteral("Team"), false, true);
    // Seven ids go in and three chips must come out: cid, ann and bob at positions 0, 3 and 6. The
    // unshown ids in between prove that skipping them does not disturb the order. Nothing is
    // stored, so the database still gives three.
    todos->Get(0)->SetAssignees(idTexts({cid, trashed, collected, ann, missing, group, bob}));
    frame->Load(todos->Get(0), false);
    EXPECT_FALSE(frame->isHidden());
    EXPECT_EQ(chipNames(), (QStringList{"Cid Carter", "Ann Arbor", "Bob Baker"}));
    EXPECT_EQ(chipContacts(), (QList<qint64>{cid, ann, bob}));
    EXPECT_EQ(frame->AddBtn->accessibleName(), LangText(1984));
    EXPECT_EQ(frame->AddLBL->text(), LangText(1984));
    for (int i = 0; i < frame->ChipCount(); ++i) {
        EXPECT_EQ(frame->Chip(i)->accessibleName(), chipNames()[i]);
        ASSERT_NE(frame->ChipDeleteButton(i), nullptr);
        EXPECT_EQ(frame->ChipDeleteButton(i)->accessibleName(), LangText(34) + u' ' + chipNames()[i]);
    }
    // Loading changes nothing: the ids without chips stay.
    EXPECT_EQ(todos->Get(0)->Assignees(), idTexts({cid, trashed, collected, ann, missing, group, bob}));
    EXPECT_EQ(storedAssignees(id), idTexts({cid, ann, bob}));
    EXPECT_EQ(changes, 0);

    // No assignee with a chip, or no to-do at all: the frame is hidden.
    frame->Load(nullptr, false);
    // isHidden() tells whether the frame itself was hidden, whatever the state of its host.
    EXPECT_TRUE(frame->isHidden());
    auto only = reload(storeAssigned(QStringLiteral("Only the trash"), {trashed}));
    frame->Load(only->Get(0), false);
    EXPECT_TRUE(frame->isHidden());
    frame->Load(todos->Get(0), false);
    EXPECT_FALSE(frame->isHidden());
    EXPECT_EQ(frame->ChipCount(), 3);
}

// The picker is replaced by a lambda that records what it was given and answers with a fixed list,
// so the click runs without a dialog.
TEST_F(AssigneeFrameTest, AddingTakesThePickersListAndStoresOnlyWhenAsked)
{
    const qint64 ann = storeContact(QStringLiteral("Ann Arbor"));
    const qint64 bob = storeContact(QStringLiteral("Bob Baker"));
    struct Case
    {
        bool storeOnChange;
        bool pickerOK;
    };
    // The three cases are: accepted and stored at once, accepted but left to the host to store,
    // and cancelled.
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(QStringLiteral("store %1, OK %2").arg(c.storeOnChange).arg(c.pickerOK).toStdString());
        const qint64 id = storeAssigned(QStringLiteral("Report"), {ann});
        changes = 0;
        QWidget *owner = nullptr;
        QString caption;
        QString offered;
        TDB *pickerDB = nullptr;
        // Set before openFrame, because a frame loaded without a picker has its add button
        // disabled. The lambda refers to variables of this round, so it is taken out again at the
        // end of the round.
        ToDoEditorServices().PickContacts = [&](QWidget *Owner, TDB &DB, const QString &Caption,
                                                QString &IDs) {
            owner = Owner;
            pickerDB = &DB;
            caption = Caption;
            offered = IDs;
            // Bob comes before ann, so appending to the old list instead of taking the picker's
            // order would fail. The list is written even when the picker reports a cancel, which
            // proves that the frame then ignores it.
            IDs = QStringLiteral("%1, %2").arg(bob).arg(ann);
            return c.pickerOK;
        };
        ASSERT_NE(openFrame(id, c.storeOnChange), nullptr);
        ASSERT_TRUE(frame->AddAvailable());
        ASSERT_TRUE(frame->AddBtn->isEnabled());
        QTest::mouseClick(frame->AddBtn, Qt::LeftButton, {}, QPoint(30, 10));
        EXPECT_EQ(owner, host.get());
        EXPECT_EQ(pickerDB, static_cast<TDB *>(db.get()));
        EXPECT_EQ(caption, LangText(1986));
        EXPECT_EQ(offered, QString::number(ann)) << "the shown chips are preselected";
        if (c.pickerOK) {
            EXPECT_EQ(chipContacts(), (QList<qint64>{bob, ann}));
            EXPECT_EQ(todos->Get(0)->Assignees(), idTexts({bob, ann}));
            EXPECT_EQ(changes, 1);
            // The to-do in memory has both ids in either accepted case; the database has them only
            // with storeOnChange. Otherwise it still holds ann alone.
            EXPECT_EQ(storedAssignees(id), c.storeOnChange ? idTexts({bob, ann}) : idTexts({ann}));
        } else {
            EXPECT_EQ(chipContacts(), (QList<qint64>{ann}));
            EXPECT_EQ(todos->Get(0)->Assignees(), idTexts({ann}));
            EXPECT_EQ(changes, 0);
            EXPECT_EQ(storedAssignees(id), idTexts({ann}));
        }
        host.reset();
        ToDoEditorServices().PickContacts = nullptr;
    }
}

// The to-do has three ids but two chips, because one contact is in the trash. Building the new
// assignee list from the remaining chips would lose that third id, and this test would catch it.
TEST_F(AssigneeFrameTest, DeletingAChipRemovesOnlyItsOwnId)
{
    const qint64 ann = storeContact(QStringLiteral("Ann Arbor"));
    const qint64 bob = storeContact(QStringLiteral("Bob Baker"));
    for (const bool storeOnChange : {true, false}) {
        SCOPED_TRACE(storeOnChange ? "stored at once" : "stored by the host");
        const qint64 trashed = storeContact(QStringLiteral("Tom Trash"));
        const qint64 id = storeAssigned(QStringLiteral("Budget"), {ann, trashed, bob});
        // The link must be stored while the contact is still an ordinary one; trashing it
        // afterwards leaves an id in the to-do that has no chip.
        trashContact(trashed);
        changes = 0;
        ASSERT_NE(openFrame(id, storeOnChange), nullptr);
        ASSERT_EQ(chipContacts(), (QList<qint64>{ann, bob}));
        QToolButton *remove = frame->ChipDeleteButton(0);
        ASSERT_NE(remove, nullptr);
        remove->click();
        // The button goes with the rebuild, which waits until its click has been handled.
        EXPECT_EQ(frame->ChipCount(), 2);
        // The change is reported with the delayed rebuild and not inside the click, so the counter
        // is still zero here.
        EXPECT_EQ(changes, 0);
        ASSERT_TRUE(waitUntil([&] { return frame->ChipCount() == 1; }, 5000));
        EXPECT_EQ(chipContacts(), (QList<qint64>{bob}));
        EXPECT_EQ(changes, 1);
        // Ann is gone but the trashed id stays beside bob, although no chip stands for it.
        EXPECT_EQ(sorted(todos->Get(0)->Assignees()), sorted(idTexts({trashed, bob})));
        if (!storeOnChange) {
            // The database still has all three links, but the trashed contact is left out on
            // reading, so ann and bob come back.
            EXPECT_EQ(sorted(storedAssignees(id)), sorted(idTexts({ann, bob}))) << "nothing stored yet";
            todos->Get(0)->Store(false); // as the editor's OK does
        }
        // Back from the trash, the contact is still assigned.
        TContactList::RestoreContacts(*db, QString::number(trashed));
        EXPECT_EQ(sorted(storedAssignees(id)), sorted(idTexts({trashed, bob})));
        host.reset();
    }
}

// Deletion through the menu is checked right after the trigger, without the wait that the chip's
// own delete button needs.
TEST_F(AssigneeFrameTest, DeletingTheLastChipThroughTheMenuHidesTheFrame)
{
    const qint64 ann = storeContact(QStringLiteral("Ann Arbor"));
    const qint64 id = storeAssigned(QStringLiteral("Call"), {ann});
    ASSERT_NE(openFrame(id, false), nullptr);
    ASSERT_FALSE(frame->isHidden());

    // Only the right button opens the menu, on the chip or on its name.
    QTest::mouseClick(frame->Chip(0), Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_FALSE(frame->AssigneePM->isVisible());
    EXPECT_FALSE(frame->MenuOpen());
    // The label's geometry is relative to its parent, so its centre serves as a position for a
    // press sent to the chip.
    const QPoint onName = frame->ChipLabel(0)->geometry().center();
    QTest::mousePress(frame->Chip(0), Qt::RightButton, {}, onName);
    ASSERT_TRUE(waitUntil([&] { return frame->AssigneePM->isVisible(); }, 5000));
    EXPECT_TRUE(frame->MenuOpen());
    EXPECT_EQ(frame->Chip(0)->Color(), assigneeHoverLight);
    EXPECT_TRUE(frame->DeleteMI->isVisible());
    // The menu is closed before its action is triggered, so the frame must still know which chip
    // it was opened on.
    frame->AssigneePM->hide();
    frame->DeleteMI->trigger();
    EXPECT_TRUE(frame->isHidden());
    EXPECT_TRUE(todos->Get(0)->Assignees().isEmpty());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(storedAssignees(id), idTexts({ann})) << "the host stores";
}

// Read-only can come from the stored to-do or from the host; both ways must end in the same strip.
// The frame is opened with storing on change, yet no change may be reported.
TEST_F(AssigneeFrameTest, ReadOnlyShowsNoDeleteButtonsAndNoAdding)
{
    const qint64 ann = storeContact(QStringLiteral("Ann Arbor"));
    const qint64 bob = storeContact(QStringLiteral("Bob Baker"));
    // A picker is provided on purpose: without one, adding would be disabled anyway and the test
    // would not show that read-only is the cause.
    ToDoEditorServices().PickContacts = [](QWidget *, TDB &, const QString &, QString &) {
        ADD_FAILURE() << "no picker on a read-only to-do";
        return false;
    };
    struct Case
    {
        const char *name;
        bool storedReadOnly;
        bool switched; // SetReadOnly(true) after the load
    };
    for (const Case c : {Case{"stored read-only", true, false}, Case{"switched by the host", false, true}}) {
        SCOPED_TRACE(c.name);
        const qint64 id = storeAssigned(QStringLiteral("Locked"), {ann, bob}, c.storedReadOnly);
        ASSERT_NE(openFrame(id, true), nullptr);
        if (c.switched) {
            // Checks the writable state first, so the missing buttons below are known to result
            // from the switch.
            ASSERT_FALSE(frame->ReadOnly());
            ASSERT_NE(frame->ChipDeleteButton(0), nullptr);
            frame->SetReadOnly(true);
        }
        EXPECT_TRUE(frame->ReadOnly());
        ASSERT_EQ(frame->ChipCount(), 2);
        for (int i = 0; i < frame->ChipCount(); ++i)
            EXPECT_EQ(frame->ChipDeleteButton(i), nullptr);
        EXPECT_FALSE(frame->AddBtn->isEnabled());
        EXPECT_FALSE(frame->AddLBL->isEnabled());
        QTest::mouseClick(frame->AddBtn, Qt::LeftButton, {}, QPoint(30, 10));
        // The menu still opens on a read-only chip; its delete entry is hidden, while its add
        // entry stays visible but disabled or not is judged by isEnabled().
        openMenuOn(1);
        EXPECT_FALSE(frame->DeleteMI->isVisible());
        EXPECT_FALSE(frame->AddMI->isEnabled());
        frame->AssigneePM->hide();
        // A read-only chip is narrower by the delete button and its gap.
        const int labelWidth = frame->ChipLabel(0)->width();
        // The width is 26 before the label and 8 after it: a label 60 pixels wide gives a chip of
        // 94.
        EXPECT_EQ(frame->Chip(0)->width(), 26 + labelWidth + 8);
        EXPECT_EQ(changes, 0);
        host.reset();
    }
    // Writable again, the delete buttons and the add button come back.
    const qint64 id = storeAssigned(QStringLiteral("Open"), {ann});
    ASSERT_NE(openFrame(id, true), nullptr);
    frame->SetReadOnly(true);
    frame->SetReadOnly(false);
    ASSERT_NE(frame->ChipDeleteButton(0), nullptr);
    // The delete button and its gap add 12 + 6, so a label of 60 pixels now gives 112 instead of
    // the 94 of a read-only chip.
    EXPECT_EQ(frame->Chip(0)->width(), 26 + frame->ChipLabel(0)->width() + 8 + 12 + 6);
    EXPECT_TRUE(frame->AddBtn->isEnabled());
}

// The to-do is writable and no picker is set, so the missing service alone must disable adding, on
// the button as well as in the menu.
TEST_F(AssigneeFrameTest, AddingNeedsThePicker)
{
    const qint64 ann = storeContact(QStringLiteral("Ann Arbor"));
    const qint64 id = storeAssigned(QStringLiteral("Trip"), {ann});
    ASSERT_NE(openFrame(id, true), nullptr);
    EXPECT_FALSE(frame->AddAvailable());
    EXPECT_FALSE(frame->AddBtn->isEnabled());
    openMenuOn(0);
    EXPECT_FALSE(frame->AddMI->isEnabled());
    frame->AssigneePM->hide();
    // The host's own assignee button reaches the frame too: without a picker nothing changes.
    frame->AddBtnClick();
    EXPECT_EQ(chipContacts(), (QList<qint64>{ann}));
    EXPECT_EQ(changes, 0);
}

// Opening goes through the main window's EditItem service. It is absent at first, then replaced by
// a lambda that records the ids, and none of this may count as a change to the to-do.
TEST_F(AssigneeFrameTest, OpeningAContactFromTheMenuOrByDoubleClick)
{
    const qint64 ann = storeContact(QStringLiteral("Ann Arbor"));
    const qint64 bob = storeContact(QStringLiteral("Bob Baker"));
    const qint64 id = storeAssigned(QStringLiteral("Visit"), {ann, bob});
    ASSERT_NE(openFrame(id, true), nullptr);

    openMenuOn(1);
    EXPECT_FALSE(frame->OpenMI->isEnabled()) << "no editor to open it in";
    frame->AssigneePM->hide();

    QList<qint64> opened;
    MainWindowServices().EditItem = [&](qint64 idItem, int ItemType, bool Deleted, const QString &Params,
                                        TUndoStack *UndoStack) {
        // The frame passes just the id; the other arguments must keep these neutral values.
        EXPECT_EQ(ItemType, -1);
        EXPECT_FALSE(Deleted);
        EXPECT_TRUE(Params.isEmpty());
        EXPECT_EQ(UndoStack, nullptr);
        opened << idItem;
    };
    // The menu is opened again because the entry was disabled when it was last opened, before the
    // service existed.
    openMenuOn(1);
    EXPECT_TRUE(frame->OpenMI->isEnabled());
    EXPECT_EQ(frame->AssigneePM->defaultAction(), frame->OpenMI);
    frame->AssigneePM->hide();
    // Triggered after the menu has closed; it must still open bob, the contact of the chip at
    // index 1.
    frame->OpenMI->trigger();
    EXPECT_EQ(opened, (QList<qint64>{bob}));

    QTest::mouseDClick(frame->Chip(0), Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_EQ(opened, (QList<qint64>{bob, ann}));
    EXPECT_EQ(changes, 0);
}

// Colours are read from the chips directly, and the mouse events are made by hand, so the result
// does not depend on where the real pointer is.
TEST_F(AssigneeFrameTest, AChipKeepsItsHoverWhileItsMenuIsOpen)
{
    const qint64 ann = storeContact(QStringLiteral("Ann Arbor"));
    const qint64 bob = storeContact(QStringLiteral("Bob Baker"));
    const qint64 id = storeAssigned(QStringLiteral("Lunch"), {ann, bob});
    ASSERT_NE(openFrame(id, true), nullptr);
    // The resting colour is taken from the chip itself as the baseline. The assertion after it
    // makes sure that the later comparisons can tell the two states apart.
    const QColor window = frame->Chip(0)->Color();
    ASSERT_NE(window, assigneeHoverLight);

    // The mouse entering and leaving a chip.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(frame->Chip(1), &enter);
    EXPECT_EQ(frame->Chip(1)->Color(), assigneeHoverLight);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(frame->Chip(1), &leave);
    EXPECT_EQ(frame->Chip(1)->Color(), window);

    // The icon, label and delete button light their chip.
    frame->PanelMouseEnter(frame->ChipDeleteButton(0));
    EXPECT_EQ(frame->Chip(0)->Color(), assigneeHoverLight);
    EXPECT_EQ(frame->Chip(1)->Color(), window);
    // The chip was entered through its delete button and is left through its label: either child
    // must lead to the same chip.
    frame->PanelMouseLeave(frame->ChipLabel(0));
    EXPECT_EQ(frame->Chip(0)->Color(), window);
    frame->PanelMouseEnter(frame->AddLBL);
    EXPECT_EQ(frame->AddBtn->Color(), assigneeHoverLight);
    frame->PanelMouseLeave(frame->AddBtn);
    EXPECT_EQ(frame->AddBtn->Color(), window);

    openMenuOn(1);
    EXPECT_TRUE(frame->MenuOpen());
    EXPECT_EQ(frame->Chip(1)->Color(), assigneeHoverLight);
    frame->PanelMouseLeave(frame->Chip(1));
    EXPECT_EQ(frame->Chip(1)->Color(), assigneeHoverLight) << "kept while the menu is open";
    frame->AssigneePM->hide();
    EXPECT_FALSE(frame->MenuOpen());
    // Closing the menu removes the highlight that the earlier leave could not.
    EXPECT_EQ(frame->Chip(1)->Color(), window);

    // The dark look lights with its scroll-bar shade.
    ApplyProgramLook(true);
    Settings::Options.Theme = 1;
    ASSERT_TRUE(UseDarkTheme());
    frame->PanelMouseEnter(frame->Chip(0));
    EXPECT_NE(frame->Chip(0)->Color(), assigneeHoverLight);
    EXPECT_NE(frame->Chip(0)->Color(), window);
}

// Each round gives the label a plain family and loads the to-do again, because loading is what
// applies the emphasis. "Segoe UI" becomes its semibold family, "Serif" stays as it is, and the
// text colour is the same for both.
TEST_F(AssigneeFrameTest, TheAddLabelEmphasisesOnlyItsDesignFont)
{
    const qint64 ann = storeContact(QStringLiteral("Ann Arbor"));
    const qint64 id = storeAssigned(QStringLiteral("Mail"), {ann});
    ASSERT_NE(openFrame(id, true), nullptr);
    for (const auto &[family, expected] :
         {std::pair{"Segoe UI", "Segoe UI Semibold"}, std::pair{"Serif", "Serif"}}) {
        QFont font = frame->AddLBL->font();
        font.setFamily(QString::fromLatin1(family));
        frame->AddLBL->setFont(font);
        frame->Load(todos->Get(0), true);
        EXPECT_EQ(frame->AddLBL->font().family(), QString::fromLatin1(expected));
        EXPECT_EQ(frame->AddLBL->palette().color(QPalette::Active, QPalette::WindowText),
                  QColor(49, 157, 213));
    }
}

// Real geometry: the chips of a narrow host wrap, the frame grows by a row each and stays at the
// host's bottom; widened, the chips flow back onto one row.
TEST_F(AssigneeFrameTest, ChipsWrapInANarrowHostAndFlowBackWhenWidened)
{
    QList<qint64> ids;
    for (const char *name : {"Ann Arbor", "Bob Baker", "Cid Carter", "Dee Dalton", "Eve Easton"})
        ids << storeContact(QString::fromLatin1(name));
    const qint64 id = storeAssigned(QStringLiteral("Conference"), ids);
    ASSERT_NE(openFrame(id, true, 900), nullptr);
    ASSERT_EQ(frame->ChipCount(), 5);

    // Takes a range of rows because label widths depend on the font in use; it returns the count
    // it found. The geometry of each chip is checked exactly in any case.
    auto checkRows = [&](int ExpectedRowsAtLeast, int ExpectedRowsAtMost) {
        const int panelWidth = frame->AssigneePan->width();
        EXPECT_EQ(frame->width(), host->width());
        EXPECT_EQ(panelWidth, host->width() - 20);
        EXPECT_EQ(frame->geometry().bottom(), host->height() - 1) << "docked at the bottom";
        int rows = 1;
        QRect previous = frame->AddBtn->geometry();
        for (int i = 0; i < frame->ChipCount(); ++i) {
            const QRect chip = frame->Chip(i)->geometry();
            EXPECT_EQ(chip.height(), 26);
            // The first chip follows the add button; the others overlap their neighbour by a pixel.
            const int x = i == 0 ? previous.right() + 1 : previous.right();
            if (chip.top() == previous.top()) {
                EXPECT_EQ(chip.left(), x);
            } else {
                EXPECT_EQ(chip.top(), previous.top() + 26);
                EXPECT_EQ(chip.left(), 0);
                // x is where the chip would have stood on the previous row, so this fails if a row
                // is broken too early.
                EXPECT_GT(x + chip.width(), panelWidth) << "wrapped only when it did not fit";
                ++rows;
            }
            EXPECT_TRUE(chip.right() < panelWidth || chip.left() == 0) << "only a lone chip may be cut";
            previous = chip;
        }
        EXPECT_GE(rows, ExpectedRowsAtLeast);
        EXPECT_LE(rows, ExpectedRowsAtMost);
        // One row gives 26 + 14 = 40 and three rows give 78 + 14 = 92; the panel inside is 14
        // pixels lower in height than the frame.
        EXPECT_EQ(frame->height(), rows * 26 + 14);
        EXPECT_EQ(frame->AssigneePan->height(), rows * 26);
        return rows;
    };
    EXPECT_EQ(checkRows(1, 1), 1);
    EXPECT_EQ(frame->height(), 40);

    host->resize(260, 200);
    QApplication::processEvents();
    const int narrowRows = checkRows(3, 5);

    // The height changes along with the width, so the docking check also covers a host whose
    // bottom edge has moved.
    host->resize(900, 240);
    QApplication::processEvents();
    EXPECT_EQ(checkRows(1, 1), 1);
    EXPECT_GT(narrowRows, 1);

    // A name wider than the panel takes a row of its own.
    const qint64 wide = storeContact(QStringLiteral("Maximiliana Wolkenkratzer-Oberhausen"));
    // The picker is set after loading here, and AddBtnClick() is called directly instead of
    // clicking the button. The wide name is put in the middle so that chips stand on both sides of
    // it.
    ToDoEditorServices().PickContacts = [&](QWidget *, TDB &, const QString &, QString &IDs) {
        IDs = QStringLiteral("%1,%2,%3").arg(ids[0]).arg(wide).arg(ids[1]);
        return true;
    };
    frame->AddBtnClick();
    ASSERT_EQ(frame->ChipCount(), 3);
    // The panel is 20 pixels narrower than the host, so it ends up 40 narrower than the wide chip:
    // a chip of 250 gives a host of 230 and a panel of 210. That leaves ann beside the add button,
    // the wide chip alone, and bob on a third row.
    host->resize(frame->Chip(1)->width() - 20, 240);
    QApplication::processEvents();
    checkRows(3, 3);
    EXPECT_EQ(frame->Chip(1)->x(), 0);
    EXPECT_EQ(frame->Chip(2)->x(), 0);
}

// Besides saving the pictures, it checks that the strip really wrapped and that its top line is
// visible in both looks.
TEST_F(AssigneeFrameTest, ScreenshotOfAWrappedStrip)
{
    QList<qint64> ids;
    for (const char *name : {"Ann Arbor", "Bob Baker", "Cid Carter", "Dee Dalton", "Eve Easton"})
        ids << storeContact(QString::fromLatin1(name));
    // This picker is never meant to add anyone; its presence lets the add button appear enabled in
    // the picture.
    ToDoEditorServices().PickContacts = [](QWidget *, TDB &, const QString &, QString &) { return false; };
    for (const bool dark : {false, true}) {
        // The look is set before the frame is created, so the strip is built in the look that is
        // pictured.
        ApplyProgramLook(dark);
        Settings::Options.Theme = dark ? 1 : 0;
        const qint64 id = storeAssigned(QStringLiteral("Strip"), ids);
        ASSERT_NE(openFrame(id, true, 360), nullptr);
        // A single row is 40 pixels high, so a greater height means at least two rows.
        ASSERT_GT(frame->height(), 40) << "wrapped";
        // Highlights the third chip, so the picture shows the hover colour next to resting chips.
        frame->PanelMouseEnter(frame->Chip(2));
        QApplication::processEvents();
        // A line along the top edge sets the strip off from the notes above it.
        const QImage picture = frame->grab().toImage();
        // Compares the top pixel row with one three pixels below it, near the right edge; equal
        // colours would mean that the line is missing.
        EXPECT_NE(picture.pixelColor(frame->width() - 5, 0), picture.pixelColor(frame->width() - 5, 3));
        qrvltest::saveScreenshot(host.get(), dark ? QStringLiteral("todo_assignee_strip_wrapped_dark")
                                                  : QStringLiteral("todo_assignee_strip_wrapped"));
        host.reset();
    }
}

} // namespace
