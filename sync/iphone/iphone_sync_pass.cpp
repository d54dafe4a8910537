#include "sync/iphone/iphone_sync_pass.h"

TItemRuleCase ItemRuleCase(TDateTime PhoneTime, TDateTime LocalTime, TDateTime MapTime,
                           TSyncDirection Direction, bool ConflictReplace)
{
    if (PhoneTime - MapTime > iPSPhoneTolerance) {
        if (MapTime < LocalTime && Direction == sd2Way) {
            if (!ConflictReplace)
                return TItemRuleCase::Copy0;
            return LocalTime > PhoneTime ? TItemRuleCase::Copy01 : TItemRuleCase::Copy02;
        }
        return Direction == sdFromQRVL ? TItemRuleCase::Copy1 : TItemRuleCase::Copy2;
    }
    if (MapTime < LocalTime)
        return Direction == sdToQRVL ? TItemRuleCase::Copy4 : TItemRuleCase::Copy3;
    return TItemRuleCase::None;
}

QString ItemRuleCaseName(TItemRuleCase Case)
{
    static const char *const names[] = {"", "Copy01", "Copy02", "Copy0", "Copy1", "Copy2", "Copy3", "Copy4"};
    return QString::fromLatin1(names[int(Case)]);
}
