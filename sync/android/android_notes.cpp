/*
 * Keeps the app's note trees, notes and sheets, reads them from the app's XML and sends local
 * changes back. Incoming elements arrive through the readers that Install registers and are parsed
 * aside before they touch a kept record. Outgoing changes wait as marks on records and sheets
 * until SendNotes writes them page by page, trees before notes before sheets. Each operation has a
 * number, and the app's status for it leads to settle or settleSheet, which deal with the mark or
 * remove the object. Operations hold plain pointers, so they must forget a record or sheet before
 * it is destroyed.
 */
#include "sync/android/android_notes.h"

#include "app/core/datetime_zone.h"
#include "app/core/exception.h"
#include "items/core/item_types.h"
#include "sync/android/android_encoding.h"
#include "sync/android/android_record_lists.h"
#include "sync/android/android_server_ext.h"
#include "sync/android/android_xml_reader.h"

#include <algorithm>
#include <type_traits>
#include <unordered_map>

namespace {

QByteArray base64(const QByteArray &Content)
{
    // Qt's default decoding skips characters outside the Base64 alphabet, so damaged data gives
    // other bytes and raises no error.
    return QByteArray::fromBase64(TrimRaw(Content));
}

// What the picture elements of a sheet fill, inside a note or standing alone; false for any other
// name.
bool readImageField(TAnSNoteImage &Image, const QString &Name, const QByteArray &Content)
{
    // An unreadable id falls back to -1, which makes the callers drop the picture when its element
    // closes.
    if (Name == QLatin1String("imageID"))
        Image.ImageID = AnSElementInt(Content, -1);
    else if (Name == QLatin1String("imageFilename"))
        Image.FileName = FromUtf8(Content);
    else if (Name == QLatin1String("imageData"))
        Image.Data = base64(Content);
    else
        return false;
    return true;
}

} // namespace

// Trees

TAnSNoteTree::TAnSNoteTree(TAndroidServerExt *AServer, TAnSNoteStore *AStore)
    : TAnSTitledList(AServer, "updated"), Store(AStore)
{
}

int TAnSNoteTree::storeListCount() const
{
    // -1 tells a tree without a store apart from one in an empty store.
    return Store ? Store->NoteTreeCount() : -1;
}

void TAnSNoteTree::moveInStore()
{
    // Index must already hold the new place; MoveTree changes only the order of the store's list,
    // not the field.
    Store->MoveTree(this, Index);
}

void TAnSNoteTree::requestSend()
{
    if (Store)
        Store->RequestSend();
}

void TAnSNoteTree::Delete(bool NoSend)
{
    flagDelete();
    if (!Store)
        return;
    // The notes leave the store at once, together with their waiting operations. The tree itself
    // stays, flagged, until the app's status lets settle remove it.
    Store->RemoveNotesOfTree(ID);
    if (!NoSend)
        Store->RequestSend();
}

// Pictures and sheets

TAnSNoteImage::TAnSNoteImage() : ImageID(RandomPositiveInt64())
{
}

// A new sheet can be sent right away under its random id. The note reader overwrites the id with
// -1, so that a sheet that came without one is noticed.
TAnSNoteSheet::TAnSNoteSheet(TAnSNote *ANote) : ID(RandomPositiveInt64()), Note(ANote)
{
}

std::unique_ptr<TXMLDocument> TAnSNoteSheet::GetXML(int Operation, qint64 OpNum) const
{
    auto document = AnSElementDocument(QStringLiteral("sheet"));
    WriteElements(document->GetDocumentElement(), Operation, OpNum);
    return document;
}

void TAnSNoteSheet::WriteElements(TXMLNode *Root, int Operation, qint64 OpNum) const
{
    AnSAddNumber(Root, "id", ID);
    AnSAddNumber(Root, "noteID", Note ? Note->ID : 0);
    AnSAddNumber(Root, "opNum", OpNum);
    AnSAddNumber(Root, "operation", Operation);
    // A delete needs only the ids, the number and the operation; the content fields would be of no
    // use to it.
    if (Operation != poDelete) {
        AnSAddNumber(Root, "index", Note ? Note->IndexOfSheet(ID) : 0);
        AnSAddText(Root, "title", CleanXmlText(Title));
        AnSAddText(Root, "plainText", CleanXmlText(PlainText));
        // Base64 keeps the markup of the HTML out of the surrounding XML; readField and ReadSheet
        // decode it again.
        AnSAddText(Root, "codedText", QString::fromLatin1(CodedText.toBase64()));
    }
    if (Images.empty())
        return;
    TXMLNode *images = Root->AddElement(QStringLiteral("images"));
    for (const auto &image : Images) {
        TXMLNode *element = images->AddElement(QStringLiteral("image"));
        AnSAddNumber(element, "imageID", image->ImageID);
        AnSAddText(element, "imageFilename", image->FileName);
        AnSAddText(element, "imageData", QString::fromLatin1(image->Data.toBase64()));
    }
}

qint64 TAnSNoteSheet::Size() const
{
    // An estimate for the page budget in addSheets: text counts in characters and pictures in raw
    // bytes, without the growth by Base64, which turns 3 bytes into 4 characters.
    qint64 size = Title.size() + PlainText.size() + CodedText.size();
    for (const auto &image : Images)
        size += image->FileName.size() + image->Data.size();
    return size;
}

void TAnSNoteSheet::Delete()
{
    if (Note)
        Note->DeleteSheet(Note->IndexOfSheet(ID));
}

// Notes

TAnSNote::TAnSNote(TAndroidServerExt *AServer, TAnSNoteStore *AStore) : TAnSQRVLItem(AServer), Store(AStore)
{
}

TAnSNote::~TAnSNote() = default;

void TAnSNote::Delete(bool NoSend)
{
    // The note is only flagged and can still be found in the store; settle removes it after the
    // app's status.
    flagDelete();
    if (!NoSend && Store)
        Store->RequestSend();
}

void TAnSNote::Change(bool NoSend)
{
    // With NoSend the mark is still set and goes out with whatever send comes next; a send is
    // requested only when flagChange reports true.
    if (flagChange() && !NoSend && Store)
        Store->RequestSend();
}

// Sheets waiting for their deletion are counted too, but DeleteSheet puts them at the end, so they
// do not shift the places of the others.
int TAnSNote::IndexOfSheet(qint64 SheetID) const
{
    for (size_t i = 0; i < FSheets.size(); ++i)
        if (FSheets[i]->ID == SheetID)
            return int(i);
    return -1;
}

TAnSNoteSheet *TAnSNote::AddSheet(int Index, const QString &Title, const QString &PlainText)
{
    auto sheet = std::make_unique<TAnSNoteSheet>(this);
    sheet->Title = Title;
    sheet->PlainText = PlainText;
    sheet->PendingOp = TAnSNoteSheet::poAdd;
    // The pointer stays good when FSheets grows, because the vector moves the owning pointers and
    // not the sheets.
    TAnSNoteSheet *added = sheet.get();
    if (Index < 0 || Index >= SheetCount())
        FSheets.push_back(std::move(sheet));
    else
        FSheets.insert(FSheets.begin() + Index, std::move(sheet));
    return added;
}

void TAnSNote::DeleteSheet(int Index)
{
    if (Index < 0 || Index >= SheetCount())
        return;
    // The sheet is kept so that its deletion can still be sent; settleSheet destroys it once the
    // app agrees. With sheets A, B, C, deleting index 1 leaves A, C, B, and B is marked poDelete.
    auto sheet = std::move(FSheets[size_t(Index)]);
    FSheets.erase(FSheets.begin() + Index);
    sheet->PendingOp = TAnSNoteSheet::poDelete;
    FSheets.push_back(std::move(sheet));
}

void TAnSNote::UpdateSheet(int Index, const QString &Title, const QString &PlainText)
{
    if (Index < 0 || Index >= SheetCount())
        return;
    TAnSNoteSheet *sheet = GetSheet(Index);
    sheet->Title = Title;
    sheet->PlainText = PlainText;
    // A sheet the app has not yet received must stay an add; an update would name an id the app
    // does not know.
    if (sheet->PendingOp != TAnSNoteSheet::poAdd)
        sheet->PendingOp = TAnSNoteSheet::poUpdate;
}

void TAnSNote::MoveSheet(int CurIndex, int NewIndex)
{
    if (NewIndex < 0 || CurIndex < 0 || CurIndex >= SheetCount())
        return;
    // NewIndex is the place in the finished list, as the sheet is taken out before it is put in:
    // moving A in A, B, C from 0 to 2 gives B, C, A, and 7 would give the same.
    NewIndex = std::min(NewIndex, SheetCount() - 1);
    if (NewIndex == CurIndex)
        return;
    auto sheet = std::move(FSheets[size_t(CurIndex)]);
    FSheets.erase(FSheets.begin() + CurIndex);
    FSheets.insert(FSheets.begin() + NewIndex, std::move(sheet));
    // The order travels as the list of sheet ids in the note's own record, so it is the note that
    // must be sent, not the sheet.
    Changed = true;
}

void TAnSNote::MoveSheetToNote(int Index, TAnSNote *Target, int TargetIndex)
{
    if (!Target || Target == this || Index < 0 || Index >= SheetCount())
        return;
    std::unique_ptr<TAnSNoteSheet> sheet = TakeSheet(GetSheet(Index));
    // WriteElements takes noteID and index from this pointer. The sheet's PendingOp is left as it
    // is, so a caller that wants the move sent must mark the sheet, as LocalTabToSheet does
    // through UpdateSheet.
    sheet->Note = Target;
    if (TargetIndex < 0 || TargetIndex >= Target->SheetCount())
        Target->FSheets.push_back(std::move(sheet));
    else
        Target->FSheets.insert(Target->FSheets.begin() + TargetIndex, std::move(sheet));
}

std::unique_ptr<TAnSNoteSheet> TAnSNote::TakeSheet(TAnSNoteSheet *Sheet)
{
    for (auto it = FSheets.begin(); it != FSheets.end(); ++it)
        if (it->get() == Sheet) {
            // Ownership moves out before the emptied slot is erased; erasing first would destroy
            // the sheet.
            std::unique_ptr<TAnSNoteSheet> taken = std::move(*it);
            FSheets.erase(it);
            return taken;
        }
    return nullptr;
}

void TAnSNote::RemoveSheet(TAnSNoteSheet *Sheet)
{
    // The returned pointer is not kept, so the sheet is destroyed here. Pointers to it must be
    // cleared beforehand, as settleSheet does.
    TakeSheet(Sheet);
}

TAnSNote *TAnSNote::Parent() const
{
    if (ParentID == 0 || !Store)
        return nullptr;
    // Searched from the end, so among notes with the same id the last one counts, as it does in
    // the index SortByLevel builds.
    for (int i = Store->NoteCount() - 1; i >= 0; --i)
        if (Store->GetNote(i)->ID == ParentID)
            return Store->GetNote(i);
    return nullptr;
}

int TAnSNote::Level() const
{
    if (!Store)
        return 0;
    // The app is expected to send a tree; a chain that comes back to itself must still end.
    return AnSBoundedLevel(*this, Store->NoteCount());
}

void TAnSNote::writeFields(TXMLNode *Root)
{
    AnSAddNumber(Root, "index", Index);
    AnSAddText(Root, "title", CleanXmlText(Title));
    AnSAddNumber(Root, "treeId", TreeID);
    // A missing parentId or expanded element means 0 or false on reading too, since resetFields
    // sets those values before a record is read.
    if (ParentID != 0)
        AnSAddNumber(Root, "parentId", ParentID);
    if (Expanded)
        AnSAddText(Root, "expanded", QStringLiteral("1"));
    TXMLNode *sheets = Root->AddElement(QStringLiteral("sheets"));
    for (const auto &sheet : FSheets)
        AnSAddNumber(sheets, "sheetID", sheet->ID);
    writeItemFields(Root);
}

void TAnSNote::resetFields()
{
    // -1 marks a record whose id has not been read. FSheets is not reset here: sheets gather in
    // FReadSheets, and finishRead decides whether they replace the old ones.
    ID = -1;
    Index = 0;
    Title.clear();
    ParentID = 0;
    TreeID = 0;
    Expanded = false;
    // An app that sends no change time has not changed the note.
    LastChanged = 0;
    resetItemFields();
    FReadSheets.clear();
    FReadAnySheet = false;
    FOpenSheet.reset();
    FOpenImage.reset();
}

void TAnSNote::readField(const QString &Name, const QByteArray &Content, bool Start)
{
    // An opening tag only prepares the object that the following fields fill. The random ids of
    // new sheets and pictures are replaced by -1 so that a missing id shows.
    if (Start) {
        if (Name == QLatin1String("sheet")) {
            FReadAnySheet = true;
            FOpenSheet = std::make_unique<TAnSNoteSheet>(this);
            FOpenSheet->ID = -1;
            FOpenSheet->PendingOp = TAnSNoteSheet::poNone;
        } else if (Name == QLatin1String("image") && FOpenSheet) {
            FOpenImage = std::make_unique<TAnSNoteImage>();
            FOpenImage->ImageID = -1;
        }
        return;
    }
    if (readItemField(Name, Content))
        return;
    // Note and sheet share the names id, title and updated; while a sheet is open they belong to
    // the sheet, otherwise to the note.
    TAnSNoteSheet *sheet = FOpenSheet.get();
    if (FOpenImage && readImageField(*FOpenImage, Name, Content))
        return;
    if (Name == QLatin1String("id")) {
        (sheet ? sheet->ID : ID) = AnSElementInt(Content, -1);
    } else if (Name == QLatin1String("index")) {
        if (!sheet)
            Index = qint32(AnSElementInt(Content, 0));
    } else if (Name == QLatin1String("title")) {
        (sheet ? sheet->Title : Title) = FromUtf8(Content);
    } else if (Name == QLatin1String("plainText")) {
        if (sheet)
            sheet->PlainText = CrLfLines(FromUtf8(Content));
    } else if (Name == QLatin1String("codedText")) {
        if (sheet)
            sheet->CodedText = base64(Content);
    } else if (Name == QLatin1String("parentId")) {
        ParentID = AnSElementInt(Content, 0);
    } else if (Name == QLatin1String("treeId")) {
        TreeID = AnSElementInt(Content, 0);
    } else if (Name == QLatin1String("expanded")) {
        // Exactly "1" counts as expanded; any other content, even "1" with a blank, reads as
        // false.
        Expanded = Content == "1";
    } else if (Name == QLatin1String("updated")) {
        (sheet ? sheet->LastChanged : LastChanged) = phoneTime(Content, true);
    } else if (Name == QLatin1String("image")) {
        if (FOpenImage && sheet) {
            // A picture the app gave no id cannot be asked for by its page.
            if (FOpenImage->ImageID >= 0)
                sheet->Images.push_back(std::move(FOpenImage));
            // Closed even when the picture was dropped, or the next fields of the sheet would
            // still be offered to it.
            FOpenImage.reset();
        }
    } else if (Name == QLatin1String("sheet")) {
        if (sheet) {
            // A sheet without id could never be matched, updated or deleted: it is left out.
            if (sheet->ID >= 0)
                FReadSheets.push_back(std::move(FOpenSheet));
            else if (Server)
                Server->Log(QStringLiteral("Sheet dropped: no id"));
            FOpenSheet.reset();
            FOpenImage.reset();
        }
    }
}

void TAnSNote::finishRead()
{
    FOpenSheet.reset();
    FOpenImage.reset();
    // A record without any sheet element keeps the sheets it had. The flag stays set after this,
    // because ReadNote looks at it to decide about the existing note's sheets.
    if (FReadAnySheet)
        FSheets = std::move(FReadSheets);
    FReadSheets.clear();
}

// The store

// A sheet's operation, settled by the app's status.
struct TAnSNoteStore::TSheetOp : TAnSOutgoing
{
    TAnSNoteStore *Store = nullptr;
    // Null once the operation is settled or the sheet is gone; a status that comes later then does
    // nothing.
    TAnSNoteSheet *Sheet = nullptr;
    QString Container() const override { return QStringLiteral("sheets"); }
    QString ElementName() const override { return QStringLiteral("sheet"); }
    int Operation() const override { return Sheet ? Sheet->PendingOp : 0; }
    // Empty because addSheets writes the sheet itself before it files the operation.
    void Write(TXMLNode *) const override {}
    bool Settle(const TAnSStatus &Status) override
    {
        Store->settleSheet(*this, Status);
        return true;
    }
};

TAnSNoteStore::TAnSNoteStore(TAndroidServerExt &AServer) : FServer(AServer)
{
}

// Defined after TSheetOp, as the owning pointers in FSheetOps need the full type to delete their
// operations.
TAnSNoteStore::~TAnSNoteStore() = default;

void TAnSNoteStore::Install()
{
    // The functions set here hold a pointer to this store, so it must live for as long as the
    // server may call them.
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiNotes);
    kind.SetReader(QStringLiteral("noteTree"), [this](const QByteArray &Text) { ReadNoteTree(Text); });
    kind.SetReader(QStringLiteral("note"), [this](const QByteArray &Text) { ReadNote(Text); });
    kind.SetReader(QStringLiteral("sheet"), [this](const QByteArray &Text) { ReadSheet(Text); });
    kind.ClearReceived = [this] { Clear(); };
    kind.SortReceived = [this] { SortByLevel(); };
    kind.WriteIds = [this](TXMLNode *Root, QStringList &Ids) { WriteIds(Root, Ids); };
    kind.SendChanges = [this](bool First) { SendNotes(First); };
}

TAnSNote *TAnSNoteStore::FindNote(qint64 ID) const
{
    for (const auto &note : FNotes)
        if (note->ID == ID)
            return note.get();
    return nullptr;
}

TAnSNoteTree *TAnSNoteStore::FindNoteTree(qint64 ID) const
{
    for (const auto &tree : FTrees)
        if (tree->ID == ID)
            return tree.get();
    return nullptr;
}

int TAnSNoteStore::IndexOfTree(const TAnSNoteTree *Tree) const
{
    for (size_t i = 0; i < FTrees.size(); ++i)
        if (FTrees[i].get() == Tree)
            return int(i);
    return -1;
}

void TAnSNoteStore::MoveTree(TAnSNoteTree *Tree, int Index)
{
    const int at = IndexOfTree(Tree);
    // An index outside the list is refused here and not held to the last place as in
    // TAnSNote::MoveSheet.
    if (at < 0 || Index < 0 || Index >= NoteTreeCount() || at == Index)
        return;
    auto record = std::move(FTrees[size_t(at)]);
    FTrees.erase(FTrees.begin() + at);
    FTrees.insert(FTrees.begin() + Index, std::move(record));
}

TAnSNoteTree *TAnSNoteStore::AddNoteTree()
{
    auto tree = std::make_unique<TAnSNoteTree>(&FServer, this);
    // The count is taken before the tree is added, so the first tree gets 0, the second 1.
    tree->Index = NoteTreeCount();
    FTrees.push_back(std::move(tree));
    return FTrees.back().get();
}

TAnSNote *TAnSNoteStore::AddNote()
{
    auto note = std::make_unique<TAnSNote>(&FServer, this);
    note->Index = NoteCount();
    FNotes.push_back(std::move(note));
    return FNotes.back().get();
}

void TAnSNoteStore::RemoveNoteTree(TAnSNoteTree *Tree)
{
    // The operations let go first; a status arriving later would otherwise reach a destroyed tree.
    AnSForgetOps(FOps, Tree);
    std::erase_if(FTrees, [Tree](const auto &Item) { return Item.get() == Tree; });
}

void TAnSNoteStore::RemoveNote(TAnSNote *Note)
{
    AnSForgetOps(FOps, Note);
    // The note's sheets die with it, so their operations must lose their pointers as well.
    forgetSheetsOf(Note);
    std::erase_if(FNotes, [Note](const auto &Item) { return Item.get() == Note; });
}

void TAnSNoteStore::RemoveNotesOfTree(qint64 TreeID)
{
    // Collected first, because RemoveNote erases from FNotes and would break a loop running over
    // it.
    std::vector<TAnSNote *> gone;
    for (const auto &note : FNotes)
        if (note->TreeID == TreeID)
            gone.push_back(note.get());
    for (TAnSNote *note : gone)
        RemoveNote(note);
}

void TAnSNoteStore::forgetSheetsOf(const TAnSNote *Note)
{
    // Only the pointer is cleared. The operation must stay alive, since the server's Pending table
    // refers to it by address.
    for (auto &op : FSheetOps)
        if (op->Sheet && op->Sheet->Note == Note)
            op->Sheet = nullptr;
}

void TAnSNoteStore::Clear()
{
    // Operations are dropped before the notes and trees they point to.
    FOps.Clear();
    FSheetOps.clear();
    FNotes.clear();
    FTrees.clear();
}

void TAnSNoteStore::SortByLevel()
{
    // The levels once per note, through an index of the ids: a long page stays fast.
    std::unordered_map<qint64, const TAnSNote *> byId;
    // When two notes share an id, the later one wins.
    for (const auto &note : FNotes)
        byId[note->ID] = note.get();
    const int bound = NoteCount();
    AnSSortByLevel(FNotes, [&byId, bound](const TAnSNote &Note) {
        int level = 0;
        qint64 parent = Note.ParentID;
        // A chain ends at parent 0 or at a parent that is not in the store. With A on top, B under
        // A and C under B the levels are 0, 1 and 2; two notes that are each other's parent stop
        // at the bound, the number of notes.
        while (parent != 0 && level < bound) {
            const auto found = byId.find(parent);
            if (found == byId.end())
                break;
            ++level;
            parent = found->second->ParentID;
        }
        return level;
    });
}

void TAnSNoteStore::ReadNoteTree(const QByteArray &ElementText)
{
    if (auto tree = AnSReadRecord<TAnSNoteTree>(FServer, this, ElementText, QStringLiteral("Note tree")))
        FTrees.push_back(std::move(tree));
}

void TAnSNoteStore::ReadNote(const QByteArray &ElementText)
{
    // Read aside first: a broken element must not wipe the record it would have renewed.
    std::unique_ptr<TAnSNote> note =
        AnSReadRecord<TAnSNote>(FServer, this, ElementText, QStringLiteral("Note"));
    if (!note)
        return;
    TAnSNote *existing = FindNote(note->ID);
    if (!existing) {
        FNotes.push_back(std::move(note));
        return;
    }
    // The fields are copied into the existing object instead of replacing it, so pointers to it
    // held by operations and sheets stay valid.
    existing->Title = note->Title;
    existing->Index = note->Index;
    existing->ParentID = note->ParentID;
    existing->TreeID = note->TreeID;
    existing->Expanded = note->Expanded;
    existing->LastChanged = note->LastChanged;
    existing->AttachmentIDs = note->AttachmentIDs;
    existing->Tags = note->Tags;
    existing->OnPhone = true;
    existing->FromList = note->FromList;
    if (note->FReadAnySheet) {
        // Must come before the old sheets are replaced, which destroys them.
        forgetSheetsOf(existing);
        existing->FSheets = std::move(note->FSheets);
        // The sheets were created for the note read aside, which is destroyed on return; they must
        // point to the note that now owns them.
        for (auto &sheet : existing->FSheets)
            sheet->Note = existing;
    }
}

void TAnSNoteStore::ReadSheet(const QByteArray &ElementText)
{
    const qint64 id = TAndroidServerExt::ElementID(ElementText);
    if (id == -1)
        return;
    TAnSNoteSheet *target = nullptr;
    // Only a sheet that a stored note already lists can be filled, so notes have to be read before
    // their sheets.
    for (const auto &note : FNotes) {
        const int at = note->IndexOfSheet(id);
        if (at >= 0) {
            target = note->GetSheet(at);
            break;
        }
    }
    if (!target) {
        FServer.Log(QStringLiteral("Sheet %1 unknown").arg(id));
        return;
    }
    // Read aside: a sheet with a broken date changes nothing.
    TAnSNoteSheet read(target->Note);
    // Starting from the present values lets fields the app leaves out keep their content. Pictures
    // are not carried over: an answer without any empties the sheet's images.
    read.Title = target->Title;
    read.PlainText = target->PlainText;
    read.CodedText = target->CodedText;
    read.LastChanged = target->LastChanged;
    std::unique_ptr<TAnSNoteImage> image;
    bool closed = false;
    try {
        TAnSXmlReader reader(ElementText);
        while (!closed && reader.Next()) {
            const QString name = reader.Name();
            if (reader.Event() == TAnSXmlEvent::Start || reader.Event() == TAnSXmlEvent::Empty) {
                if (name == QLatin1String("image")) {
                    image = std::make_unique<TAnSNoteImage>();
                    image->ImageID = -1;
                }
                // An empty element has no closing event of its own, so it falls through and is
                // handled here with empty content: an empty title element clears the title.
                if (reader.Event() == TAnSXmlEvent::Start)
                    continue;
            }
            const QByteArray content = reader.Event() == TAnSXmlEvent::End ? reader.Content() : QByteArray();
            if (image && readImageField(*image, name, content))
                continue;
            if (name == QLatin1String("title"))
                read.Title = FromUtf8(content);
            else if (name == QLatin1String("plainText"))
                read.PlainText = CrLfLines(FromUtf8(content));
            else if (name == QLatin1String("codedText"))
                read.CodedText = base64(content);
            else if (name == QLatin1String("updated"))
                read.LastChanged =
                    qrvl::UTCToLocalTime(TextToDateTime(FromUtf8(content))) + FServer.ClockOffset;
            else if (name == QLatin1String("image")) {
                if (image && image->ImageID >= 0)
                    read.Images.push_back(std::move(image));
                image.reset();
            } else if (name == QLatin1String("sheet") && reader.Depth() == 1)
                closed = true;
        }
    } catch (const std::exception &e) {
        FServer.Log(QStringLiteral("Sheet %1 dropped: %2").arg(id).arg(QString::fromUtf8(e.what())));
        return;
    }
    // Reached only when reading raised no error; until here the kept sheet has not been touched.
    target->Title = read.Title;
    target->PlainText = read.PlainText;
    target->CodedText = read.CodedText;
    target->LastChanged = read.LastChanged;
    target->Images = std::move(read.Images);
    // The app's version now stands, so an operation still waiting for this sheet is dropped.
    target->PendingOp = TAnSNoteSheet::poNone;
}

void TAnSNoteStore::RequestNotes(const QString &NoteIDs, const QString &SheetIDs)
{
    // Set before the request, because WriteIds draws from this list. "next" leaves alone the sheet
    // ids still waiting from an earlier call.
    if (NoteIDs != QLatin1String("next"))
        FServer.SheetIdsToRequest = SheetIDs.split(u',', Qt::SkipEmptyParts);
    FServer.RequestIds(TAndroidServerExt::kiNotes, NoteIDs);
}

void TAnSNoteStore::WriteIds(TXMLNode *Root, QStringList &Ids)
{
    Root->AddElement(QStringLiteral("noteTrees"));
    // Sheets are asked for only when no note id was left to move, so one request never holds ids
    // of both. Their notes are thus requested first, as ReadSheet needs them.
    if (AnSMoveIds(Root->AddElement(QStringLiteral("notes")), QStringLiteral("note"), Ids) == 0)
        AnSMoveIds(Root->AddElement(QStringLiteral("sheets")), QStringLiteral("sheet"),
                   FServer.SheetIdsToRequest);
}

// Files each operation in FOps under its number, so that the app's status for that number ends up
// in settle with the right record.
template <class TRecord>
int TAnSNoteStore::addRecords(std::vector<std::unique_ptr<TRecord>> &Records, TXMLNode *Container)
{
    AnSDropUnsent(Records, [this](TRecord *Record) {
        // Chosen at compile time by record type; the matching remover also clears the operations
        // that point to the record.
        if constexpr (std::is_same_v<TRecord, TAnSNote>)
            RemoveNote(Record);
        else
            RemoveNoteTree(Record);
    });
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiNotes);
    return AnSAddOperations(FServer.OpNum, Records, Container, [this, &kind](TRecord &Record, qint64 Number) {
        FOps.Add(kind.Ops, Number, &Record,
                 [this](TAnSQRVLBaseItem *Settled, const TAnSStatus &Status) { settle(Settled, Status); });
    });
}

int TAnSNoteStore::addSheets(TXMLNode *Container)
{
    int n = 0;
    qint64 budget = 0;
    for (const auto &note : FNotes)
        for (const auto &sheet : note->FSheets) {
            // A sheet the app refused carries a reply code and is passed over, or every page of
            // this cycle would send it again.
            if (sheet->PendingOp == TAnSNoteSheet::poNone || sheet->ReplyCode != 0)
                continue;
            const qint64 number = ++FServer.OpNum;
            sheet->WriteElements(Container->AddElement(QStringLiteral("sheet")), sheet->PendingOp, number);
            auto op = std::make_unique<TSheetOp>();
            op->Store = this;
            op->Sheet = sheet.get();
            // Pending holds only the address, while FSheetOps owns the operation and keeps it
            // alive until the next first page or Clear.
            FServer.Kind(TAndroidServerExt::kiNotes).Ops.Pending[number] = op.get();
            FSheetOps.push_back(std::move(op));
            ++n;
            budget += sheet->Size();
            // Tested after the sheet is added, so a sheet that alone exceeds MaxSheetPageBytes
            // still goes out; a test before it would hold it back forever.
            if (n >= TAndroidServer::PageSize || budget >= MaxSheetPageBytes)
                return n;
        }
    return n;
}

void TAnSNoteStore::SendNotes(bool First)
{
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiNotes);
    AnSBeginChanges(FServer, kind, FOps, First);
    if (First) {
        // A new cycle starts without the sheet operations of the last one and offers refused
        // records and sheets again.
        FSheetOps.clear();
        AnSRetryAll(FTrees, FNotes);
        for (const auto &note : FNotes)
            AnSRetryAll(note->FSheets);
        kind.Done = 0;
        // Only notes count for the progress, in Total as in Done; pages of trees or sheets do not
        // move it.
        kind.Total = AnSCountChanges(FNotes);
    }
    TXMLDocument document;
    AnSStartCommand(document, kind.ReplyType);
    TXMLNode *root = document.GetDocumentElement();
    int n = addRecords(FTrees, root->AddElement(QStringLiteral("noteTrees")));
    // One call sends one kind: notes wait until no tree is left to send, and sheets until no note
    // is. A note names its tree and a sheet its note, so the app gets to know the owner first.
    if (n == 0) {
        root->GetChildNodes()->RemoveNamed(QStringLiteral("noteTrees"));
        n = addRecords(FNotes, root->AddElement(QStringLiteral("notes")));
        kind.Done += n;
        // When this says stop, the page just built is not sent.
        if (AnSPageStopped(kind.OnSendProgress, kind.Done, kind.Total, kind.Ops))
            return;
    }
    if (n == 0) {
        root->GetChildNodes()->RemoveNamed(QStringLiteral("notes"));
        n = addSheets(root->AddElement(QStringLiteral("sheets")));
    }
    AnSSendPage(FServer, document, n);
}

void TAnSNoteStore::settleSheet(TSheetOp &Op, const TAnSStatus &Status)
{
    TAnSNoteSheet *sheet = Op.Sheet;
    if (!sheet)
        return;
    // Cleared before anything else, as the sheet may be destroyed below and a second status must
    // find nothing.
    Op.Sheet = nullptr;
    if (Status.Code != 0) {
        // PendingOp stays set, so the change is not lost; the next cycle tries it again.
        sheet->ReplyCode = qint32(Status.Code);
        return;
    }
    // Only now is a deleted sheet really destroyed. An add or update just loses its mark and the
    // sheet stays.
    if (sheet->PendingOp == TAnSNoteSheet::poDelete && sheet->Note)
        sheet->Note->RemoveSheet(sheet);
    else
        sheet->PendingOp = TAnSNoteSheet::poNone;
}

void TAnSNoteStore::settle(TAnSQRVLBaseItem *Record, const TAnSStatus &Status)
{
    if (!AnSSettleRecord(*Record, Status))
        return;
    if (auto *tree = dynamic_cast<TAnSNoteTree *>(Record)) {
        // Done while the tree still exists, since its ID is needed. Delete already removed the
        // notes it found then, so this catches notes that are in the tree now; they are flagged
        // without asking for a send.
        for (const auto &note : FNotes)
            if (note->TreeID == tree->ID)
                note->Delete(true);
        RemoveNoteTree(tree);
    } else {
        // The cast holds because addRecords files only trees and notes in FOps, and trees were
        // handled above.
        RemoveNote(static_cast<TAnSNote *>(Record));
    }
}

void TAnSNoteStore::RequestSend()
{
    FServer.Kind(TAndroidServerExt::kiNotes).RequestSend();
}
