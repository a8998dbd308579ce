#pragma once
// The deflate level of the workbooks' zip members.
//
// libxlsxwriter writes a sheet's XML to a temporary file and deflates it into
// the .xlsx only at workbook_close, after the last row, at zlib's default
// level; on a year's commitment list that is hundreds of MB of XML and
// seconds of a single core. It has no option for the level, but it calls the
// system's minizip through the dynamic linker, so this library defines the
// minizip entry that opens a zip member and forwards to the real one at a
// faster level (xlsxcompression.cpp). The XML compresses well at any level:
// the workbook grows a little, the cells are the same.

namespace divuv {

// The level every zip member is deflated at (zlib's 1..9).
inline constexpr int XlsxDeflateLevel = 1;

// The level the last zip member was passed on to minizip with; 0 while none
// has gone through this library's entry (no workbook yet, or libxlsxwriter
// bound straight to minizip).
int xlsxLastDeflateLevel();

// True when minizip's own entry was found to forward to (without it every
// workbook fails to close with an error, never a crash).
bool xlsxMinizipFound();

} // namespace divuv
