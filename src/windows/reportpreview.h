#pragma once
// The print preview of a report: modal, maximised, at 100 %; from it the user
// prints the report or saves it as PDF ("Salvar PDF").

#include "pagemodel.h"

#include <QString>

class QPrinter;
class QWidget;

namespace divuv::report {

class Report;

// Sets the printer's paper to the document's and prints every page.
bool printDocument(const Document &doc, QPrinter &printer);
// "Salvar PDF": asks for the file, starting in the folder of the last PDF
// saved or else the user's documents folder, writes doc there and says where
// it was saved (or why it could not be). Returns the path written, empty when
// cancelled or not written.
QString savePdf(const Document &doc);
// The folder "Salvar PDF" starts in.
QString pdfStartFolder();
// Modal print preview of doc; returns when the user closes it.
void previewDocument(const Document &doc, QWidget *parent = nullptr);
// Lays report out and previews it.
void preview(Report &report, QWidget *parent = nullptr);

} // namespace divuv::report
