// The tray in the user's language: loads the translation of the first preferred language the
// bundle has one for, and turns the application's layouts to that language's writing
// direction (right to left for Arabic).
//
// Thread-safety: main thread only, after the application object exists.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace tellora::tray::qt {

// The languages `folder` holds a translation of ("tellora_de.qm" gives "de"), sorted.
QStringList TranslatedLanguages(const QString& folder);

// Installs the translations for the chosen language from `folder` (the tray's own texts and
// Qt's, for its standard menus) and sets the layout direction. Returns the chosen language:
// "en" when none of `preferred` is translated there.
QString UseLanguage(const std::vector<std::string>& preferred, const QString& folder);

}  // namespace tellora::tray::qt
