#pragma once
// Paints the page model: on a printer, into a PDF file, or in the print
// preview (opened maximised at 100 %; from it the user prints or saves the
// report as PDF).

#include "pagemodel.h"

#include <QString>

class QPainter;
class QPrinter;
class QWidget;

namespace divuv::report {

class Report;

// Paints one page; the painter's device is the whole sheet (no margins),
// measured by its logical resolution.
void paintPage(QPainter &painter, const Page &page);
// Sets the printer's paper to the document's and prints every page.
bool printDocument(const Document &doc, QPrinter &printer);
// Writes the document as a PDF file; false when the file could not be written.
bool writePdf(const Document &doc, const QString &path);
// Modal print preview of doc; returns when the user closes it.
void previewDocument(const Document &doc, QWidget *parent = nullptr);

// Layout + preview / PDF in one call.
void preview(Report &report, QWidget *parent = nullptr);
bool exportPdf(Report &report, const QString &path);

} // namespace divuv::report
