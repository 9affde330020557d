// The preferences file: any content gives directives with lower-cased names, and whatever it
// sets is written by the save and read back by the next start unchanged.
#include <QFile>

#include "data/preferences.h"
#include "fuzz_support.h"
#include "platform/text_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ConfigFolder folder;
  const QByteArray bytes = fuzz::bytesOf(data, size);

  prefModule::reset();
  auto stream = platform::TextInputStream::FromBytes(bytes);
  prefModule::appendDirectives(stream);
  auto lines = platform::TextInputStream::FromBytes(bytes);
  qsizetype lineCount = 0;
  while (!lines.EOF_()) lines.ReadLine(), ++lineCount;
  fuzz::check(prefModule::gDirectives.size() <= static_cast<size_t>(lineCount) + 1, "at most one directive per line");
  for (size_t i = 1; i < prefModule::gDirectives.size(); ++i) {
    const prefModule::directiveClass& d = prefModule::gDirectives[i];
    fuzz::check(d.name == d.name.toLower(), "directive names are lower case");
    fuzz::check(!d.name.contains(u' '), "a name ends at the first space");
  }
  prefModule::applyDirectives();
  const std::int32_t top = prefModule::Window1Top;
  const std::int32_t left = prefModule::Window1Left;
  const QString mode = prefModule::MyMode;

  // Through the disk, as at the end of one run and the start of the next.
  prefModule::savePrefs();
  prefModule::reset();
  prefModule::loadPrefs();
  fuzz::check(prefModule::Window1Top == top && prefModule::Window1Left == left, "the position reads back");
  fuzz::check(prefModule::MyMode == mode, "the mode reads back");
  return 0;
}
