#include "core/module1.h"

#include <QDir>

#include "core/test_store.h"
#include "drill/overlay_window.h"
#include "platform/text_files.h"

namespace Module1 {

std::unique_ptr<MyOverlayWindowMBS> w;

void CheckFolder() {
  const QString folder = test_store::dataFolder();
  if (platform::folderExists(folder)) return;  // a missing index alone is not recreated
  platform::createFolder(folder);
  // The first index has no line terminator; neither step is checked: the readers report it.
  platform::writeTextFile(test_store::indexPath(), QLatin1String(test_store::kDefaultTestName));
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
