#pragma once
// Portuguese for the toolkit's own texts: the standard dialogs (files,
// printing, colours), the standard buttons ("Cancelar", "Salvar"), the print
// preview's tool tips and the context menus of the edit boxes.

#include <QString>

class QCoreApplication;

namespace divuv {

// Where the toolkit's Brazilian Portuguese translation ("qtbase_pt_BR.qm")
// is looked for: the toolkit's own translations folder, then the system's.
QStringList qtTranslationFolders();

// Makes Portuguese (Brazil) the default locale and installs the toolkit's
// translation on app (kept until app ends). False when no translation file
// was found or loaded: the toolkit's texts then stay in English.
bool installQtTranslations(QCoreApplication &app);

} // namespace divuv
