#include "translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace divuv {

QStringList qtTranslationFolders()
{
    QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    const QString system = QStringLiteral("/usr/share/qt6/translations");
    if (!folders.contains(system))
        folders.append(system);
    return folders;
}

bool installQtTranslations(QCoreApplication &app)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    for (const QString &folder : qtTranslationFolders()) {
        auto *translator = new QTranslator(&app);
        if (translator->load(brazil, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator))
            return true;
        delete translator;
    }
    return false;
}

} // namespace divuv
