#include "sync/iphone/iphone_sync_pass.h"

#include "sync/iphone/iphone_sync.h"

TiPSItemRule iPSItemRule(TDateTime PhoneTime, TDateTime LocalTime, TDateTime MapTime,
                         TSyncDirection Direction, bool ConflictReplace)
{
    if (PhoneTime - MapTime > iPSPhoneTolerance) {
        if (MapTime < LocalTime && Direction == sd2Way) {
            if (!ConflictReplace)
                return TiPSItemRule::Ask;
            return LocalTime > PhoneTime ? TiPSItemRule::LocalToPhone : TiPSItemRule::PhoneToLocal;
        }
        return Direction == sdFromQRVL ? TiPSItemRule::LocalToPhone : TiPSItemRule::PhoneToLocal;
    }
    if (MapTime < LocalTime)
        return Direction == sdToQRVL ? TiPSItemRule::PhoneToLocal : TiPSItemRule::LocalToPhone;
    return TiPSItemRule::Nothing;
}
