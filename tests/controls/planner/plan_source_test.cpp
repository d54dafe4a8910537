/*
 * Checks the planner's data side: plan items, their icon lists, and the source that holds the
 * items and passes their changes on. Adding an item sends notices too, so tests attach a SourceLog
 * after their first items or clear it before the step they check. A single item change then reads
 * as three entries in a fixed order: the change callback, the link, the notice. Between
 * BeginUpdate and EndUpdate the notice waits, while change callbacks still come at once. Other
 * tests destroy a source, link, item or image list and check what the remaining objects still
 * hold.
 */
#include "controls/planner/plan_source.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

namespace {

// Records every notice of a source and of a link registered with it, in order.
struct SourceLog
{
    // The callbacks capture this, so the log must not be copied or moved while the source can
    // still send.
    explicit SourceLog(TSPPlannerSource &source)
    {
        source.OnItemChange = [this](TSPCustomSource *, TSPPlanItem *item) {
            log << "change:" + item->Title();
        };
        source.OnItemSave = [this](TSPCustomSource *, TSPPlanItem *item) { log << "save:" + item->Title(); };
        source.OnItemDelete = [this](TSPCustomSource *, TSPPlanItem *item) {
            log << "delete:" + item->Title();
        };
        source.OnChange = [this](QObject *) { log << "notice"; };
        link.OnChange = [this](TSPCustomSource *) { log << "link"; };
        source.RegisterLink(&link);
    }
    int count(const QString &entry) const { return static_cast<int>(log.count(entry)); }

    QStringList log;
    TSPPlannerLink link;
};

// Times count days, with the time of day as the fraction: 0.375 is 9/24, so 09:00, and 0.4375 is
// 10.5/24, so 10:30. The source keeps the returned item and frees it.
TSPPlanItem *addMeeting(TSPPlannerSource &source, const QString &title = QStringLiteral("Meeting"))
{
    return source.AddItem(QString(), title, QString(), QString(), 45000.375, 45000.4375, false, false, clNone,
                          bsBusy, -1, QString());
}

} // namespace

TEST(PlanItem, NewItemDefaults)
{
    TSPPlannerSource source;
    TSPPlanItem *added = source.Add();
    EXPECT_EQ(added->Color(), clNone); // only the setter and AddItem map it
    EXPECT_EQ(added->BusyStatus(), bsBusy);
    EXPECT_EQ(added->CornerButtonImageIndex(), -1);
    EXPECT_TRUE(added->CornerButtonRect.isEmpty());
    EXPECT_EQ(added->Source(), &source);
    // The item already holds clNone, yet this call changes it, because the setter turns clNone
    // into clWindow.
    added->SetColor(clNone);
    EXPECT_EQ(added->Color(), clWindow);
    EXPECT_EQ(addMeeting(source)->Color(), clWindow);
}

TEST(PlanItem, SettersNotifyOnlyOnRealChanges)
{
    // Each setter applied twice: the first fires one OnItemChange and one notice, the second none.
    const std::vector<std::pair<const char *, std::function<void(TSPPlanItem *)>>> setters = {
        {"Title", [](TSPPlanItem *i) { i->SetTitle(QStringLiteral("Other")); }},
        {"Notes", [](TSPPlanItem *i) { i->SetNotes(QStringLiteral("n")); }},
        {"Location", [](TSPPlanItem *i) { i->SetLocation(QStringLiteral("Room 4")); }},
        {"Participants", [](TSPPlanItem *i) { i->SetParticipants(QStringLiteral("Ann")); }},
        {"Resource", [](TSPPlanItem *i) { i->SetResource(QStringLiteral("Desk")); }},
        {"AllDayEvent", [](TSPPlanItem *i) { i->SetAllDayEvent(true); }},
        {"IsPrivate", [](TSPPlanItem *i) { i->SetIsPrivate(true); }},
        {"BusyStatus", [](TSPPlanItem *i) { i->SetBusyStatus(bsTentative); }},
        {"Completion", [](TSPPlanItem *i) { i->SetCompletion(50); }},
        {"CornerButtonImageIndex", [](TSPPlanItem *i) { i->SetCornerButtonImageIndex(2); }},
        {"Color", [](TSPPlanItem *i) { i->SetColor(clRed); }},
        {"StartTime", [](TSPPlanItem *i) { i->SetStartTime(45000.25); }},
        {"EndTime", [](TSPPlanItem *i) { i->SetEndTime(45000.5); }},
    };
    for (const auto &[name, set] : setters) {
        SCOPED_TRACE(name);
        // Each setter gets its own source and item, so Modified cannot be left over from an
        // earlier setter.
        TSPPlannerSource source;
        TSPPlanItem *item = addMeeting(source);
        SourceLog log(source);
        set(item);
        EXPECT_EQ(log.log.size(), 3); // change, link, notice
        EXPECT_TRUE(item->Modified());
        set(item);
        EXPECT_EQ(log.log.size(), 3);
    }
}

TEST(PlanItem, TimesStayOrdered)
{
    TSPPlannerSource source;
    TSPPlanItem *item = addMeeting(source); // 09:00 to 10:30
    item->SetStartTime(45000.5);            // after the end: the end follows
    EXPECT_DOUBLE_EQ(item->EndTime(), 45000.5);
    item->SetEndTime(45000.25); // before the start: the start is stored
    EXPECT_DOUBLE_EQ(item->EndTime(), 45000.5);
    // Start and end are now both 45000.5, which is noon, so an item of zero length is allowed.
    EXPECT_DOUBLE_EQ(item->Duration(), 0);
}

TEST(PlanItem, MoveByZeroDoesNothing)
{
    TSPPlannerSource source;
    TSPPlanItem *item = addMeeting(source);
    SourceLog log(source);
    item->MoveBy(0);
    EXPECT_TRUE(log.log.isEmpty());
    item->MoveBy(1);
    // Start and end both move by a whole day, yet the log shows one change, not one for each end.
    EXPECT_EQ(log.log, QStringList({"change:Meeting", "link", "notice"}));
    EXPECT_DOUBLE_EQ(item->StartTime(), 45001.375);
    EXPECT_DOUBLE_EQ(item->EndTime(), 45001.4375);
}

TEST(PlanItem, SaveAndRevert)
{
    TSPPlannerSource source;
    TSPPlanItem *item = addMeeting(source);
    SourceLog log(source);
    item->SetTitle(QStringLiteral("Review"));
    item->SetLocation(QStringLiteral("Room 4"));
    item->SetCompletion(40);
    // Save has not run yet, so the state to return to is the one AddItem left, titled Meeting.
    item->Revert();
    // The title comes back; completion and location are no part of the saved state.
    EXPECT_EQ(item->Title(), "Meeting");
    EXPECT_EQ(item->Location(), "Room 4");
    EXPECT_EQ(item->Completion(), 40);
    EXPECT_FALSE(item->Modified());
    EXPECT_EQ(log.count("save:Meeting"), 0);

    item->SetTitle(QStringLiteral("Review"));
    item->Save();
    // The save callback is the last entry, so Save sends no link or notice after it.
    EXPECT_EQ(log.log.last(), "save:Review");
    log.log.clear();
    item->Revert(); // restores what was saved, which equals the current state, and still notifies
    EXPECT_EQ(item->Title(), "Review");
    EXPECT_EQ(log.log, QStringList({"change:Review", "link", "notice"}));
}

TEST(PlanItem, AssignCopiesShownFieldsAndIcons)
{
    TSPPlannerSource source;
    TSPPlanItem *from = addMeeting(source, QStringLiteral("Original"));
    from->SetLocation(QStringLiteral("Hall"));
    from->Icons().Add(3);
    from->AddCategory(QStringLiteral("Work"), clRed);
    from->Hint = QStringLiteral("hint");
    from->ReadOnly = true;
    TSPPlanItem *copy = source.Add();
    SourceLog log(source);
    // The change entry checked below already carries the new title, so Assign has to copy the
    // title before it touches the icon list.
    copy->Assign(from);
    EXPECT_EQ(copy->Title(), "Original");
    EXPECT_EQ(copy->Location(), "Hall");
    EXPECT_DOUBLE_EQ(copy->StartTime(), from->StartTime());
    EXPECT_TRUE(copy->Icons().HasIcon(3));
    // Categories, Hint and ReadOnly were set on the original but must not come across.
    EXPECT_EQ(copy->CategoriesCount(), 0);
    EXPECT_TRUE(copy->Hint.isEmpty());
    EXPECT_FALSE(copy->ReadOnly);
    EXPECT_FALSE(copy->Modified());
    EXPECT_EQ(log.count("change:Original"), 1); // through the icon list
    copy->Revert();
    EXPECT_EQ(copy->Title(), "Original"); // Assign accepted the copied state
}

// Capacity moves in blocks of eight: the ninth icon raises it from 8 to 16, and going back to
// eight icons lowers it to 8 again.
TEST(PlanIcons, CapacityStepsOfEight)
{
    TSPPlanIcons icons;
    int notices = 0;
    icons.OnChange = [&](TSPPlanIcons *) { ++notices; };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(icons.Add(i * 10), i);
    EXPECT_EQ(icons.Capacity(), 16);
    icons.Delete(0);
    EXPECT_EQ(icons.Count(), 8);
    EXPECT_EQ(icons.Capacity(), 8);
    // Deleting index 0 shifts the rest down: 10 moves to index 0, and 80 moves from index 8 to 7.
    EXPECT_EQ(icons.GetItem(0), 10);
    EXPECT_EQ(icons.GetItem(7), 80);
    // Nine adds and one delete, with one notice each.
    EXPECT_EQ(notices, 10);
    icons.Clear();
    EXPECT_EQ(icons.Capacity(), 8);
    EXPECT_EQ(notices, 11);
    icons.Clear(); // empty: no notice
    EXPECT_EQ(notices, 11);
    EXPECT_THROW(icons.GetItem(0), std::out_of_range);
}

TEST(PlannerSource, ClearSendsOneNotice)
{
    TSPPlannerSource source;
    SourceLog log(source);
    source.Clear();
    EXPECT_EQ(log.count("notice"), 0);
    source.BeginUpdate();
    for (int i = 0; i < 3; ++i)
        addMeeting(source);
    source.EndUpdate();
    log.log.clear();
    source.Clear();
    EXPECT_EQ(source.Count(), 0);
    // The whole log is compared, so this also shows that Clear sends no delete callback for the
    // three items it removes.
    EXPECT_EQ(log.log, QStringList({"link", "notice"}));
}

// The first EndUpdate sends the pending notice while one level is still open, and the second finds
// nothing pending. Code that nests updates therefore cannot count on silence until the outermost
// end.
TEST(PlannerSource, NestedUpdateSendsAtInnerEnd)
{
    TSPPlannerSource source;
    TSPPlanItem *item = addMeeting(source);
    SourceLog log(source);
    source.BeginUpdate();
    source.BeginUpdate();
    item->SetTitle(QStringLiteral("A"));
    item->SetTitle(QStringLiteral("B"));
    EXPECT_EQ(log.count("notice"), 0);
    source.EndUpdate();
    EXPECT_EQ(log.count("notice"), 1); // already at the inner end
    source.EndUpdate();
    EXPECT_EQ(log.count("notice"), 1);
    source.EndUpdate(); // unmatched: ignored
    // The count stops at 0; from -1, the next BeginUpdate would only bring it back to 0.
    EXPECT_EQ(source.UpdateCount(), 0);
    EXPECT_EQ(log.count("change:A") + log.count("change:B"), 2);
}

TEST(PlannerSource, DeleteAndDestroy)
{
    // Declared outside the block and made on the heap, because the log has to outlive the source
    // to be read after its destruction.
    SourceLog *log = nullptr;
    {
        TSPPlannerSource source;
        TSPPlanItem *a = addMeeting(source, QStringLiteral("A"));
        addMeeting(source, QStringLiteral("B"));
        log = new SourceLog(source);
        source.DeleteItem(a);
        EXPECT_EQ(log->log, QStringList({"delete:A", "link", "notice"}));
        EXPECT_EQ(source.Count(), 1);
        log->log.clear();
        // An owner may free an item itself: it leaves the list with a notice.
        delete source.Items(0);
        EXPECT_EQ(source.Count(), 0);
        // Unlike DeleteItem, a direct delete gives no delete callback, just the link and the
        // notice.
        EXPECT_EQ(log->log, QStringList({"link", "notice"}));
        addMeeting(source, QStringLiteral("C"));
        log->log.clear();
        EXPECT_EQ(log->link.Sender(), &source);
    }
    // Destroying the source frees its items without any notice and lets the link go.
    EXPECT_TRUE(log->log.isEmpty());
    EXPECT_EQ(log->link.Sender(), nullptr);
    delete log;
}

TEST(PlannerSource, LinkLeavesOnDestruction)
{
    TSPPlannerSource source;
    {
        // The inner block destroys the link while the source lives on, so the link has to take
        // itself off the source's list.
        TSPPlannerLink link;
        source.RegisterLink(&link);
        EXPECT_EQ(source.LinkCount(), 1);
    }
    EXPECT_EQ(source.LinkCount(), 0);
    addMeeting(source); // a notice with no link left must not touch the freed one
}

TEST(PlannerSource, ItemClassMakesTheItems)
{
    struct OwnItem : TSPPlanItem
    {
        int marker = 7;
    };
    TSPPlannerSource source;
    source.ItemClass = [] { return new OwnItem; };
    // The cast gives null if the source built a plain TSPPlanItem; ASSERT_NE then stops the test
    // before marker is read.
    auto *item = dynamic_cast<OwnItem *>(addMeeting(source));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->marker, 7);
}

TEST(PlannerSource, ImagesFollowTheList)
{
    TSPPlannerSource source;
    auto *images = new TImageList(16, 16);
    source.SetImages(images);
    EXPECT_EQ(source.Images(), images);
    // When the list dies the source must forget it, or Images would return a dangling pointer.
    delete images;
    EXPECT_EQ(source.Images(), nullptr);
}

TEST(PlannerSource, RequestAndCanModify)
{
    TSPPlannerSource source;
    // The zeros differ from the requested days, so matching values prove that the callback ran.
    TDateTime from = 0, to = 0;
    source.OnRequestItems = [&](TSPCustomSource *, TDateTime s, TDateTime e) { from = s, to = e; };
    source.RequestItems(45000, 45007);
    EXPECT_EQ(from, 45000);
    EXPECT_EQ(to, 45007);
    EXPECT_TRUE(source.CanModify());
    source.ReadOnly = true;
    EXPECT_FALSE(source.CanModify());
}
