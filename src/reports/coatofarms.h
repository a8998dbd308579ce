#pragma once
// The coat of arms of the report headers (item "Brasao"). The program ships a
// picture of its own (resources/brasao.png, drawn by
// scripts/make-coat-of-arms.py); when the product's LOGO table holds a
// picture ("select * from logo", the data pipeline "Pipeline_LOGO"), the
// headers print that one instead.
//
//   report::Report r = buildSomeAnnex(...);          // header with the shipped picture
//   report::setCoatOfArms(r, report::coatOfArms(*pipelines.value("Pipeline_LOGO")));

#include <QImage>
#include <QString>

namespace divuv::report {

class Pipeline;
class Report;

// Name of the header's picture item.
inline const QString kCoatOfArmsItem = QStringLiteral("Brasao");

// The picture shipped with the program.
QImage shippedCoatOfArms();

// The first picture of the LOGO rows (column LOGO, any format Qt reads: BMP,
// PNG, JPEG, GIF); a null image when no row holds one that can be read.
QImage logoPicture(Pipeline &logo);

// The product's picture when its LOGO table holds one, else the shipped one.
QImage coatOfArms(Pipeline &logo);

// Puts picture into every "Brasao" item of the report (the header and any
// other band); returns how many it changed. A null picture changes nothing.
int setCoatOfArms(Report &report, const QImage &picture);

} // namespace divuv::report
