/*
 * Loads Qt's base translation for Chinese (China) and installs it; the application object owns the
 * translator, which has to outlive this call, and one that fails to load is deleted.
 */
#include "platform/qt/toolkit_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qelvo::platform {

void useChineseToolkitTexts() {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

}  // namespace qelvo::platform
