#pragma once
// The print preview of a report: modal, maximised, at 100 %; from it the user
// prints the report or saves it as PDF ("Salvar PDF").

#include "pagemodel.h"

class QPrinter;
class QWidget;

namespace divuv::report {

class Report;

// Sets the printer's paper to the document's and prints every page.
bool printDocument(const Document &doc, QPrinter &printer);
// Modal print preview of doc; returns when the user closes it.
void previewDocument(const Document &doc, QWidget *parent = nullptr);
// Lays report out and previews it.
void preview(Report &report, QWidget *parent = nullptr);

} // namespace divuv::report
