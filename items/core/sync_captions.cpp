#include "items/core/sync_captions.h"

#include "app/core/language.h"

namespace {

// A kind named by a language text has its number here and no fixed name.
struct TSyncCaption
{
    TSyncType Type;
    const char *Name;
    int LangID;
};

constexpr TSyncCaption SyncTypeCaptions[] = {
    {stOutlook, "Outlook", 0},
    {stImpiCal, "iCal Import", 0},
    {stQRVLSync, nullptr, 2421},
    {stGoogle, "Google", 0},
    {stIMAP, "IMAP", 0},
    {stSyncML, "SyncML", 0},
    {stCalDav, "CalDAV", 0},
    {stFunambol, "Funambol", 0},
    {stToodledo, "Toodledo", 0},
    {stMemotoo, "Memotoo", 0},
    {stEgroupware, "Stylite/Egroupware", 0},
    {stiPhone, "iPhone, iPad", 0},
    {stAndroid, "Android", 0},
    {stiCloud, "iCloud", 0},
    {stCardDav, "CardDAV", 0},
    {stOwnCloud, "ownCloud, NextCloud", 0},
    {stQRVLCloud, "QRVL Cloud", 0},
    {stiCalFeed, "iCal Feed", 0},
    {stOutlookCom, "Outlook.com, Office 365", 0},
    {stMSToDo, "Microsoft To Do", 0},
    {stQRVLServer, nullptr, 4231},
    {stExchange, "Microsoft 365", 0},
};

} // namespace

QString SyncTypeCaption(TSyncType SyncType)
{
    for (const TSyncCaption &caption : SyncTypeCaptions)
        if (caption.Type == SyncType)
            return caption.LangID != 0 ? LangText(caption.LangID) : QString::fromUtf8(caption.Name);
    return QString();
}
