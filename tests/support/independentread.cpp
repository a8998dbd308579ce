/*
 * Runs the Python reader script on one file and returns the JSON object it prints on standard
 * output. Waiting stops after a minute. A failed start, an abnormal end or a nonzero exit gives an
 * empty object; so does output that is not a JSON object. The reason goes into *error when it is
 * given.
 */
#include "independentread.h"

#include <QJsonDocument>
#include <QProcess>

namespace divuv::test {

QJsonObject independentRead(const QString &kind, const QString &path, QString *error)
{
    QProcess python;
    python.start(QStringLiteral(DIVUV_PYTHON), {QStringLiteral(DIVUV_INDEPENDENT_READ), kind, path});
    const bool ran = python.waitForFinished(60000);
    const QByteArray out = python.readAllStandardOutput();
    QString why;
    if (!ran || python.exitStatus() != QProcess::NormalExit)
        why = QStringLiteral("python3 did not run: %1").arg(python.errorString());
    else if (python.exitCode() != 0)
        why = QString::fromUtf8(python.readAllStandardError()).trimmed();
    // Output is parsed only when the run itself gave no reason, so a failing script's partial
    // output is never taken as an answer.
    const QJsonDocument doc = why.isEmpty() ? QJsonDocument::fromJson(out) : QJsonDocument();
    if (why.isEmpty() && !doc.isObject())
        why = QStringLiteral("unexpected answer: %1").arg(QString::fromUtf8(out.left(200)));
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return {};
    }
    return doc.object();
}

} // namespace divuv::test
