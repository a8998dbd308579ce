#pragma once
// WHERE fragments built from what the user typed or ticked; every value is
// bound, never written into the SQL text.
//
// A typed text is searched for as it stands: its "%", "_" and "\" are
// escaped ("\" is the escape character of every LIKE built here), so only the
// wildcards the program adds act as wildcards.
//
//   BoundSql c("NOME");
//   c += likeValue(likePattern(typed, true, true));   // NOME LIKE ... ESCAPE '\'

#include "boundsql.h"

#include <QString>
#include <QStringList>

namespace divuv {

// The longest pattern a search binds: longer than any column searched, so a
// text cut to it still finds nothing where the whole text would find nothing.
inline constexpr int kLikePatternMax = 1024;

// The pattern of a search: "%" (when anyBefore), text taken literally, "%"
// (when anyAfter); the text is cut so that the pattern keeps within
// kLikePatternMax characters (an escape is never cut from its character).
QString likePattern(const QString &text, bool anyBefore, bool anyAfter);

// "CAST(? AS VARCHAR(n)) ESCAPE '\'" with pattern bound, n its length: what
// follows a LIKE. The cast keeps the database from describing the parameter
// with the column's own length, which would make a longer text fail instead
// of finding nothing.
BoundSql likeOperand(const QString &pattern);
// " LIKE " followed by likeOperand(pattern).
BoundSql likeValue(const QString &pattern);

// A LIKE filter over field from a search text. The text is split at every ";";
// each part but the last is trimmed; the first becomes "TEXT%", the others
// "%TEXT%" (upper-cased, taken literally). Each part gives
// " (Upper(field) LIKE CAST(? AS VARCHAR(n)) ESCAPE '\')"; the parts are
// joined by " AND ". A part whose pattern an earlier part already gave adds
// nothing (a text of many ";" gives two conditions, not one per ";"). field
// is a column name written by the program, never user text.
BoundSql FiltroLike(const QString &field, const QString &text);

// An equality filter over the ticked items of a check list: " field = ?" per
// item, " field IS NULL" for an empty item, each preceded by a space, joined by
// " or " and wrapped in "(" ")". Nothing ticked gives an empty filter.
BoundSql FiltroCheckList(const QStringList &tickedItems, const QString &field);

} // namespace divuv
