/*
 * Runs divuv_writechild from the test binary's folder with the given arguments. The size limit
 * goes through the environment for the child to apply, and a hook sets how it reacts to the limit.
 * Its stderr is forwarded and its stdout collected. "message " lines become messages, and a final
 * "ok" means written.
 */
#include "writechild.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <csignal>
#include <sys/resource.h>

namespace divuv::test {

WriteChild runWriteChild(const QStringList &args, qint64 sizeLimit, WriteChild::AtLimit atLimit)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child sets the limit itself once it is about to write what is
    // tested (a set's claim on its folder is taken before).
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DIVUV_WRITECHILD_FSIZE"), QString::number(sizeLimit));
    process.setProcessEnvironment(env);
    // Runs in the child before exec. Core size 0 means a kill by SIGXFSZ leaves no core file. An
    // ignored SIGXFSZ survives exec, so a write past the limit fails instead of ending the
    // process.
    process.setChildProcessModifier([atLimit] {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXFSZ, atLimit == WriteChild::WriteFails ? SIG_IGN : SIG_DFL);
    });
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("divuv_writechild")), args);
    WriteChild result;
    // After a minute the child is killed and waited for, and only output explains the result.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        result.output = QStringLiteral("divuv_writechild did not end: ") + process.errorString();
        return result;
    }
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    const QStringList lines = result.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &l : lines)
        if (l.startsWith(QLatin1String("message ")))
            result.messages << l.mid(8);
    result.killed = process.exitStatus() == QProcess::CrashExit;
    // Written needs a normal exit with code 0 and a last non-empty line of "ok". With no output,
    // value() gives an empty string, so false.
    result.written = !result.killed && process.exitCode() == 0 && lines.value(lines.size() - 1) == QLatin1String("ok");
    return result;
}

} // namespace divuv::test
