#pragma once
// The print preview of a report: modal, maximised, at 100 %; from it the user
// prints the report or saves it ("Salvar") as PDF or in one of the export
// formats (reportexport/pageexporter.h), chosen by the type in the save
// dialog or by the file name's suffix.

#include "pagemodel.h"

#include <QString>

class QPrinter;
class QWidget;

namespace divuv::report {

class Report;

// Sets the printer's paper to the document's and prints every page.
bool printDocument(const Document &doc, QPrinter &printer);
// "Salvar PDF": asks for the file, starting in the folder of the last report
// saved or else the user's documents folder, writes doc there and says where
// it was saved (or why it could not be). Returns the path written, empty when
// cancelled or not written.
QString savePdf(const Document &doc);
// "Salvar" of the preview: the same, the dialog listing every format (PDF
// first). A name with a format's suffix is written in that format; a name
// without one takes the type chosen in the dialog's list and its suffix.
// Returns the first file written (the pictures are one file per page).
QString saveReport(const Document &doc);
// The folder "Salvar PDF" and "Salvar" start in.
QString pdfStartFolder();
// Modal print preview of doc; returns when the user closes it.
void previewDocument(const Document &doc, QWidget *parent = nullptr);
// Lays report out and previews it.
void preview(Report &report, QWidget *parent = nullptr);

} // namespace divuv::report
