#include "drill/module1.h"

#include <QDir>

#include "data/stored_tests.h"
#include "drill/drill_overlay.h"
#include "platform/text_files.h"

Module1::Module1() { current_ = this; }

// The members go in the reverse of their order: the overlay window before the speech channel,
// the channel before its voice.
Module1::~Module1() {
  if (current_ == this) current_ = nullptr;
}

Module1& Module1::get() { return *current_; }

void Module1::CheckFolder() {
  const QString folder = stored_tests::dataFolder();
  if (platform::folderExists(folder)) return;  // a missing index alone is not recreated
  // The folder appears with its first index or not at all: a first start cut off halfway must not
  // leave a data folder without an index, which no later start would write. The first index has
  // no line terminator; the step is not checked: the readers report a missing index.
  platform::createFolderWithFile(folder, QStringLiteral("testindex.txt"), QLatin1String(stored_tests::kDefaultTestName));
}
