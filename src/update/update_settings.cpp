/*
 * Fills the settings from the build's constants and shares one changeable copy of them.
 */
#include "update/update_settings.h"

#include "platform/build_settings.h"

QString UpdateSettings::documentUrl() const {
  return QStringLiteral("http://") + host + QStringLiteral("/Updates/quizmere.xml");
}

UpdateSettings UpdateSettings::fromBuild() {
  // Filled by position, in the order the struct declares its fields.
  return {QString::fromUtf8(build_settings::kUpdateHost), QString::fromUtf8(build_settings::kWebSite),
          QString::fromUtf8(build_settings::kDownloadUrl)};
}

UpdateSettings& UpdateSettings::current() {
  static UpdateSettings settings = fromBuild();
  return settings;
}
