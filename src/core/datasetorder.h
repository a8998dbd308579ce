#pragma once
// The order of a data set chosen by a click on a column title: the data set
// sorts itself through its index definitions, the pair "idx" + field + "Asc"
// and "idx" + field + "Dec".

#include <QString>

namespace divuv {

class DataSet;

// Replaces the data set's index definitions by the pair of field and selects
// the ascending one.
void CriaIndicesColuna(DataSet *dataSet, const QString &field);

// A click on the title of field on a grid over dataSet: the data set is
// sorted by that field, ascending, or the order toggles when it is already
// sorted by it; then it goes to its first row. Does nothing unless the data
// set is open. Returns true when it sorted.
bool OrdenaPelaColuna(DataSet *dataSet, const QString &field);

} // namespace divuv
