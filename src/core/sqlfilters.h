#pragma once
// WHERE fragments built from what the user typed or ticked; every value is
// bound, never written into the SQL text.

#include "boundsql.h"

#include <QString>
#include <QStringList>

namespace divuv {

// A LIKE filter over field from a search text. The text is split at every ";";
// each part but the last is trimmed; the first becomes "TEXT%", the others
// "%TEXT%" (upper-cased). Each part gives
// " (Upper(field) like CAST(? AS VARCHAR(1024)))"; the parts are joined by
// " AND ". field is a column name written by the program, never user text.
BoundSql FiltroLike(const QString &field, const QString &text);

// An equality filter over the ticked items of a check list: " field = ?" per
// item, " field IS NULL" for an empty item, each preceded by a space, joined by
// " or " and wrapped in "(" ")". Nothing ticked gives an empty filter.
BoundSql FiltroCheckList(const QStringList &tickedItems, const QString &field);

} // namespace divuv
