#include "drill/module1.h"

#include <QDir>

#include "data/stored_tests.h"
#include "drill/drill_overlay.h"
#include "platform/text_files.h"

namespace Module1 {

std::unique_ptr<MyOverlayWindowMBS> w;

void CheckFolder() {
  const QString folder = stored_tests::dataFolder();
  if (platform::folderExists(folder)) return;  // a missing index alone is not recreated
  // The folder appears with its first index or not at all: a first start cut off halfway must not
  // leave a data folder without an index, which no later start would write. The first index has
  // no line terminator; the step is not checked: the readers report a missing index.
  platform::createFolderWithFile(folder, QStringLiteral("testindex.txt"), QLatin1String(stored_tests::kDefaultTestName));
}

void reset() {
  CT = nullptr;
  w.reset();
  sc.reset();
  vo.reset();
  sp = nullptr;
  UserScreenWidth = 0;
  UserScreenHeight = 0;
  Scale = 0;
  PointerArray.clear();
  PointerCount = 0;
  Pointer = 0;
  TheText.clear();
}

}  // namespace Module1
