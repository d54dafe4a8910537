#include "items/core/compared_text.h"

#include "db/db_connection.h"
#include "db/engine/ib_xsqlda.h"

void SetComparedText(TDB &DB, TIBXSQLVAR &Param, const QByteArray &Bytes)
{
    Param.SetAsRawByteString(Bytes);
    if (!DB.Password().isEmpty() && !Bytes.isEmpty())
        DB.EncodeBuffer(Param.SqlVar().SqlData(), Param.SqlVar().SqlLen());
}
