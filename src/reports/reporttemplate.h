#pragma once
// The report-template override. When the template folder holds
// "TCEQJ_" + window name + ".RTM", the file is read as a layout override in
// our own JSON format (docs/report-templates.md): it moves, resizes, restyles,
// retexts or hides items by name, adds static texts and images, and changes
// the paper. A file that is not in that format is ignored and the built-in
// layout is used; the window that prints tells the user so.

#include <QByteArray>
#include <QString>

namespace divuv::report {

class DataPipelines;
class Report;

enum class TemplateResult {
    NotFound, // no such file: built-in layout
    Applied, // the override was applied
    Ignored, // a file that is not ours (or unreadable): built-in layout
};

// "TCEQJ_" + windowName + ".RTM".
QString templateFileName(const QString &windowName);
// The template's path in folder (the name is matched without regard to case),
// or an empty string when there is none.
QString findTemplate(const QString &folder, const QString &windowName);

// Looks for the template of windowName (report.name when empty) in folder
// and applies it to report. When the file is ignored, its path goes to
// ignoredPath (when given). Added items that name a data pipeline read it
// from pipelines (without them, or for a name not there, they are skipped).
TemplateResult applyTemplateOverride(Report &report, const QString &folder, const QString &windowName = QString(),
                                     QString *ignoredPath = nullptr, const DataPipelines *pipelines = nullptr);

// Applies the text of a template. baseDir resolves image file names. Returns
// false, leaving the report untouched, when the text is not in our format.
bool applyTemplateText(Report &report, const QByteArray &text, const QString &baseDir = QString(),
                       QString *error = nullptr, const DataPipelines *pipelines = nullptr);

} // namespace divuv::report
