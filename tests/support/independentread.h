#pragma once
// A second opinion on the files the program writes: what Python's own readers
// (xml.etree, zipfile), which share no code with ours, make of them. See
// independent_read.py beside this file for what each kind returns.

#include <QJsonObject>
#include <QString>

namespace divuv::test {

// kind: "packet" (an XML data packet), "zip" (an archive), "worksheet" (a
// Lotus or Quattro sheet) or "dostext" (a dot-matrix text file). On failure an
// empty object and the reader's reason in *error.
QJsonObject independentRead(const QString &kind, const QString &path, QString *error = nullptr);

} // namespace divuv::test
