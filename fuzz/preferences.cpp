// The preferences file: any content gives directives with lower-cased names, and whatever it
// sets is written by the save and read back by the next start unchanged.
#include <QFile>

#include "data/preferences.h"
#include "fuzz_support.h"
#include "platform/text_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ConfigFolder folder;
  const QByteArray bytes = fuzz::bytesOf(data, size);

  prefModule prefs;
  auto stream = platform::TextInputStream::FromBytes(bytes);
  prefs.appendDirectives(stream);
  auto lines = platform::TextInputStream::FromBytes(bytes);
  qsizetype lineCount = 0;
  while (!lines.EOF_()) lines.ReadLine(), ++lineCount;
  fuzz::check(prefs.gDirectives.size() <= static_cast<size_t>(lineCount) + 1, "at most one directive per line");
  for (size_t i = 1; i < prefs.gDirectives.size(); ++i) {
    const prefModule::directiveClass& d = prefs.gDirectives[i];
    fuzz::check(d.name == d.name.toLower(), "directive names are lower case");
    fuzz::check(!d.name.contains(u' '), "a name ends at the first space");
  }
  prefs.applyDirectives();

  // Through the disk, as at the end of one run and the start of the next.
  prefs.savePrefs();
  prefModule next;
  next.loadPrefs();
  fuzz::check(next.Window1Top == prefs.Window1Top && next.Window1Left == prefs.Window1Left, "the position reads back");
  fuzz::check(next.MyMode == prefs.MyMode, "the mode reads back");
  return 0;
}
