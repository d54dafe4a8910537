#pragma once

// Select and delete statements pass their text parameters to the engine as they are, while the
// column cipher enciphers what inserts and updates store. A text compared with an enciphered column
// in a select or delete is therefore set as raw bytes and, when the database has a data password,
// enciphered in place over the parameter's full length, so it equals the stored bytes.

#include <QByteArray>

class TDB;
class TIBXSQLVAR;

void SetComparedText(TDB &DB, TIBXSQLVAR &Param, const QByteArray &Bytes);
