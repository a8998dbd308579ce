#pragma once
// The exporter of each format (one class in each file named here), for
// makeExporter() in pageexporter.cpp.

#include "pageexporter.h"

namespace divuv::report {

std::unique_ptr<PageExporter> makePdfExporter(); // pdfexporter.cpp
std::unique_ptr<PageExporter> makeHtmlExporter(); // htmlexporter.cpp
std::unique_ptr<PageExporter> makeXhtmlExporter(); // htmlexporter.cpp
std::unique_ptr<PageExporter> makeRtfExporter(); // rtfexporter.cpp
std::unique_ptr<PageExporter> makeXlsxExporter(); // xlsxexporter.cpp
std::unique_ptr<PageExporter> makePngExporter(); // pngexporter.cpp
std::unique_ptr<PageExporter> makeTextExporter(); // textexporter.cpp
std::unique_ptr<PageExporter> makeLotusExporter(); // worksheetexporter.cpp
std::unique_ptr<PageExporter> makeQuattroExporter(); // worksheetexporter.cpp

} // namespace divuv::report
