/*
 * Finds which languages a folder has translations for, lets language::ChooseLanguage pick one and
 * swaps the application's translators and layout direction to it. The translators are children of
 * qApp and are found again by their object name, so no list of them is kept here, but qApp must
 * exist first.
 */
#include "tray/qt/translation.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "tray/language/languages.h"

namespace tellora::tray::qt {

namespace {

const QString kPrefix = QStringLiteral("tellora_");
const QString kSuffix = QStringLiteral(".qm");

const QString kTranslatorName = QStringLiteral("tellora-translation");

// Installs `folder`/`name`.qm when it is there; the application owns it.
bool Install(const QString& name, const QString& folder) {
  auto translator = std::make_unique<QTranslator>(qApp);
  translator->setObjectName(kTranslatorName);
  // On failure the unique_ptr deletes the translator, so a missing file leaves nothing behind on
  // qApp.
  if (!translator->load(name, folder, QString(), kSuffix)) return false;
  QCoreApplication::installTranslator(translator.release());
  return true;
}

// Removes what an earlier UseLanguage installed: one language at a time.
void UninstallAll() {
  const auto installed =
      qApp->findChildren<QTranslator*>(kTranslatorName, Qt::FindDirectChildrenOnly);
  for (QTranslator* translator : installed) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
}

}  // namespace

QStringList TranslatedLanguages(const QString& folder) {
  QStringList languages;
  const QStringList files =
      QDir(folder).entryList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files, QDir::Name);
  for (const QString& file : files) {
    // Cuts the prefix and suffix off: "tellora_de.qm" has 13 characters, 13 - 8 - 3 = 2, which
    // leaves "de".
    const QString language =
        file.mid(kPrefix.size(), file.size() - kPrefix.size() - kSuffix.size());
    languages << language;
  }
  return languages;
}

QString UseLanguage(const std::vector<std::string>& preferred, const QString& folder) {
  std::vector<std::string> translated;
  for (const QString& language : TranslatedLanguages(folder)) {
    translated.push_back(language.toStdString());
  }
  const QString chosen = QString::fromStdString(language::ChooseLanguage(preferred, translated));
  UninstallAll();
  // The source texts need no translator, so removing the earlier ones is enough for that language.
  if (chosen != QLatin1String(language::kSourceLanguage)) {
    // Qt asks the translator installed last first, so the tray's own texts win over Qt's.
    Install(QStringLiteral("qtbase_") + chosen, folder);
    Install(kPrefix + chosen, folder);
  }
  QApplication::setLayoutDirection(QLocale(chosen).textDirection());
  return chosen;
}

}  // namespace tellora::tray::qt
