#pragma once
// Shared routines called by windows of every part of the program: grid
// sorting by column title, SQL filter builders, the browse and edit modes of
// the register windows, the help opener, and text, number and date utilities.
// None keeps state between calls.

#include "boundsql.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QAbstractItemView;
class QListWidget;
class QSortFilterProxyModel;
class QTableView;
class QUrl;
class QWidget;

namespace divuv {

class DataSet;

// ---------------------------------------------------------------------------
// SQL filters

// Upper-cases the letters a to z only; accented letters keep their case (the
// database compares the same way).
QString upperAscii(const QString &text);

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
// The same over the checked items of a list widget, in list order.
BoundSql FiltroCheckList(const QListWidget *box, const QString &field);

// ---------------------------------------------------------------------------
// Grid sorting by column title
//
// A grid that shows a data set (DataSetModel) sorts the data set through its
// index definitions: the pair "idx" + field + "Asc" and "idx" + field + "Dec".
// Any other grid sorts through a QSortFilterProxyModel placed between the view
// and its data; the same index names are kept on the proxy (property
// "indexName"). The field name of a proxy's column is the header's
// FieldNameRole when the model gives one, else its display text.

inline constexpr int FieldNameRole = 0x0100 + 1; // Qt::UserRole + 1

// Replaces the data set's index definitions by the pair of field and selects
// the ascending one.
void CriaIndicesColuna(DataSet *dataSet, const QString &field);
// The same on a proxy; returns the name of the selected index.
QString CriaIndicesColuna(QSortFilterProxyModel *proxy, int column);

// A click on the title of field on a grid over dataSet: the data set is
// sorted by that field, ascending, or the order toggles when it is already
// sorted by it; then it goes to its first row. Does nothing unless the data
// set is open. Returns true when it sorted.
bool OrdenaPelaColuna(DataSet *dataSet, const QString &field);

// A click on the title of column of grid (a DataSetModel, directly or under a
// proxy, or another model under a QSortFilterProxyModel): sorts as above and
// makes the first row current. Does nothing for other models or a column
// that does not exist. An error (a pending row that cannot be posted) is
// shown and leaves the order as it was. Returns true when it sorted.
bool OrdenaPelaColuna(QAbstractItemView *grid, int column);

QString columnFieldName(const QSortFilterProxyModel *proxy, int column);
// The index name selected on proxy; empty when it is not sorted.
QString selectedIndexName(const QSortFilterProxyModel *proxy);

// Makes a click on a title of grid call OrdenaPelaColuna.
void connectTitleSorting(QTableView *grid);

// ---------------------------------------------------------------------------
// Browse and edit modes of the register windows
//
// The controls of form (those with an object name, in the form's own window)
// are set per kind:
//  - data-bound controls carry a dynamic property "dataField" (the field they
//    show); controls without it are plain;
//  - the dynamic property "tag" (int) marks special controls (99, 66, 55);
//  - QLineEdit: bound: disabled grey / enabled white; plain: the same and the
//    text cleared in both modes;
//  - QPlainTextEdit, QTextEdit (plain only): disabled grey / enabled white,
//    text cleared in both modes;
//  - QDateEdit: disabled, read-only, grey / enabled, writable, white;
//  - QCheckBox: disabled / enabled;
//  - QComboBox: tag 99 unchanged; tag 66 enabled white / disabled grey;
//    bound: disabled / enabled; other: disabled grey / enabled white;
//  - QToolButton: browse enables those with tag 99 and leaves the others;
//    edit enables all;
//  - QPushButton: tag 66 always disabled; tag 55 and the buttons named
//    (upper-cased) BTNOK, BTNCANCELAR, BTNPASTA, BTNPASTA1, BTNPASTA2 or
//    BTNPASTA3 are disabled in browse and enabled in edit; every other push
//    button is enabled in browse and disabled in edit.
// When form is a child window of the main window's document area, edit mode
// also disables the main window's menu items and its tool buttons outside the
// document area; browse mode enables again what edit mode disabled.
void ModoConsulta(QWidget *form);
void ModoEdicao(QWidget *form);

// Grey of read-only fields (15263976) and the colour of writable ones.
QColor readOnlyColor();

// ---------------------------------------------------------------------------
// Help

// Name of the help file, looked up in the program folder (programDir()).
QString helpFileName();
// Opens the help file with the desktop's default viewer. topic names the
// page ("::/IDH_Topic30.htm"); a generic viewer opens the file at its start.
// A missing file shows the box "Arquivo de Ajuda" and opens nothing.
// Returns true when the viewer was asked to open the file.
bool AbreAjuda(const QString &topic);
// How a file is handed to the desktop (tests record instead of opening);
// nullptr restores QDesktopServices::openUrl.
using UrlOpener = std::function<bool(const QUrl &)>;
void setUrlOpener(UrlOpener opener);

// ---------------------------------------------------------------------------
// Text and numbers

// Every space becomes "_".
QString TrocaEspacoPorSublinhado(const QString &text);
// Keeps only the characters "0" to "9".
QString SoNumeros(const QString &text);
// Removes every ".".
QString TiraPontos(const QString &text);
// True when text is empty or holds only spaces.
bool SoEspacos(const QString &text);
// True when ch is one of "0123456789".
bool EhDigito(QChar ch);
// The rightmost n characters (n 0 to 255); the whole text when not longer.
QString DireitaN(const QString &text, int n);
// count copies of ch; empty when count is 0 or less.
QString RepeteCaractere(int count, QChar ch);
// The digits of text, left-padded with "0" to n and cut to the rightmost n
// (n 0 to 255; the text is taken up to 255 characters).
QString NumeroComZeros(const QString &text, int n);
// value rounded to digits decimals, halves away from zero, on the decimal
// value as written (10.125 -> 10.13, 2.675 -> 2.68).
double ArredondaValor(int digits, double value);

// ---------------------------------------------------------------------------
// Dates

// Number of days of month (1 to 12) in year.
int UltimoDiaMes(int month, int year);

} // namespace divuv
