#pragma once
// The XML data packet: the file form of every local table of the system (the
// court code tables, "LOG_ERROS.XML", the LC 101 line models and results,
// "TCEQJLICITPROCESSO.XML"). One file holds one table:
//
//   <?xml version="1.0" standalone="yes"?>  <DATAPACKET Version="2.0">
//   <METADATA><FIELDS><FIELD attrname=".." fieldtype=".." .../>...</FIELDS>
//   <PARAMS CHANGE_LOG="1 0 4 ..."/></METADATA>
//   <ROWDATA><ROW RowState="4" NAME="value" .../>...</ROWDATA></DATAPACKET>
//
// (written without line breaks). A null is an absent attribute. Text is in
// Windows-1252 when the declaration names no encoding, in UTF-8 when it names
// UTF-8; the bytes are decoded here by that rule and the text read with the
// toolkit's XML stream reader. Reading keeps the current rows only: unchanged,
// inserted and the after-images of modified rows (completed from their
// before-images); deleted rows and before-images are dropped.
//
// What is written is XML, but for one thing the format allows and XML does
// not: a value's character that XML cannot carry in any form (a control
// character other than tab and line breaks, U+FFFE, U+FFFF, half of a
// surrogate pair) is written as a numeric character reference, as the
// format's other readers expect, rather than lost. Reading takes such
// references back, as it does names written with references by earlier
// versions.

#include "memtable.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace divuv {

enum class PacketEncoding {
    Ansi, // Windows-1252, no encoding named (the system's own files)
    Utf8, // encoding="UTF-8"
};

class DataPacket {
public:
    // Parses a packet. On failure returns false, leaves table untouched and
    // puts the reason (without the file name) into *error.
    static bool read(const QByteArray &bytes, MemTable &table, QString *error = nullptr);

    // The packet bytes of table. Rows marked Inserted carry RowState "4" and
    // one CHANGE_LOG triple each. A value's characters the code page cannot
    // hold are written as numeric character references, so nothing is lost; a
    // name cannot carry one, so a Windows-1252 packet whose column or
    // parameter names hold such a character is written in UTF-8 (and says so
    // in its declaration). A table with a name that cannot be an attribute
    // name (empty, with a space, a colon or a leading digit, a column named
    // RowState, a name twice) is refused: an empty result and the reason in
    // *error.
    static QByteArray write(const MemTable &table, PacketEncoding encoding = PacketEncoding::Ansi,
                            QString *error = nullptr);

    // Reads the file. On failure returns false, leaves table untouched and
    // puts a message naming the file into *error.
    static bool load(const QString &path, MemTable &table, QString *error = nullptr);

    // Writes the file through a temporary file that replaces it only when
    // complete: on failure the old file is left as it was, false is returned
    // and *error holds a message naming the file.
    static bool save(const QString &path, const MemTable &table, QString *error = nullptr,
                     PacketEncoding encoding = PacketEncoding::Ansi);

    // Checks that the table has every column of expected, by name and kind
    // (any text kind stands for another). On mismatch returns false and names
    // the column in *error.
    static bool hasFields(const MemTable &table, const QList<FieldDef> &expected, QString *error = nullptr);

    // Value forms, shared with whoever needs them.
    static QString formatFloat(double value);
    static QString formatDateTime(const QDateTime &value);
};

} // namespace divuv
