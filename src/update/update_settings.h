// UpdateSettings: where the update check asks and where the upgrade offer sends the browser.
#pragma once

#include <QString>

struct UpdateSettings {
  QString host;         // the product's web server, optionally with ":port"
  QString webSite;      // opened by "Go to Website"
  QString downloadUrl;  // opened by the upgrade offer's default button

  /// The address of the update document on the web server.
  QString documentUrl() const;

  /// The settings of the build.
  static UpdateSettings fromBuild();
  /// What the windows read: the build's settings unless a test put others here.
  static UpdateSettings& current();
};
