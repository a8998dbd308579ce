#pragma once
// Paints the page model on a paint device or into a PDF file. (Printing and
// the print preview are windows: reportpreview.h.)

#include "pagemodel.h"

#include <QPageLayout>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace divuv::report {

class Report;

// The sheet of paper, without margins (the page model places every item).
QPageLayout pageLayoutOf(const Paper &paper);
// Paints one page; the painter's device is the whole sheet (no margins),
// measured by its logical resolution.
void paintPage(QPainter &painter, const Page &page);
// Paints every page on device, a new page before each but the first; false
// when the device refuses a page.
bool paintDocument(const Document &doc, QPainter &painter, QPagedPaintDevice &device);
// Writes the document as a PDF file, beside it first and then in its place:
// false, with the reason in Portuguese ("disco cheio", ...), when it could not
// be written; the previous file is then left as it was.
bool writePdf(const Document &doc, const QString &path, QString *reason = nullptr);
// Layout + PDF in one call.
bool exportPdf(Report &report, const QString &path, QString *reason = nullptr);

} // namespace divuv::report
