/*
 * Loads and saves the window position and drill mode as "#name text" lines. loadPrefs passes the
 * file through extractDirectives and appendDirectives into gDirectives, and applyDirectives then
 * copies the known names into the fields; savePrefs writes from the fields, not from gDirectives.
 */
#include "data/preferences.h"

#include <QDir>

#include "data/stored_tests.h"
#include "platform/text_files.h"
#include "platform/text_functions.h"

prefModule::prefModule() { current_ = this; }

prefModule::~prefModule() {
  // An older object must not clear the pointer once a newer one has taken it over.
  if (current_ == this) current_ = nullptr;
}

// Needs a living prefModule: with none, current_ is null.
prefModule& prefModule::get() { return *current_; }

QString prefModule::preferencesPath() { return QDir(stored_tests::dataFolder()).filePath(QStringLiteral("quizmere.txt")); }

void prefModule::appendDirectives(platform::TextInputStream& stream) {
  while (!stream.EOF_()) {
    const QString line = stream.ReadLine();
    // An empty line also ends the reading, so directives below it are ignored.
    if (!line.startsWith(u'#') && !line.startsWith(u'\'')) return;
    if (!line.startsWith(u'#')) continue;  // a comment
    const qsizetype space = line.indexOf(u' ');
    if (space < 0) continue;  // a directive without a space says nothing
    // "#MyMode Hear" has its space at 7, so mid(1, 6) gives "mymode" once lowered and the text is
    // "Hear"; later spaces stay in the text.
    gDirectives.push_back({line.mid(1, space - 1).toLower(), line.mid(space + 1)});
  }
}

bool prefModule::extractDirectives(const std::optional<QString>& file) {
  if (!file) return false;
  auto stream = platform::TextInputStream::Open(*file);
  if (!stream) return false;
  appendDirectives(*stream);
  return true;
}

void prefModule::loadPrefs() {
  if (!extractDirectives(preferencesPath())) {
    Window1Top = 150;
    Window1Left = 150;
    MyMode = QStringLiteral("See");
    return;
  }
  applyDirectives();
}

void prefModule::applyDirectives() {
  for (size_t i = 1; i < gDirectives.size(); ++i) {
    const directiveClass& d = gDirectives[i];
    if (platform::sameText(d.name, QLatin1String("Window1Position"))) {
      // Top comes first, as savePrefs writes it: "150,200" means top 150, left 200.
      Window1Top = platform::toWhole(platform::Val(platform::NthField(d.text, QStringLiteral(","), 1)));
      Window1Left = platform::toWhole(platform::Val(platform::NthField(d.text, QStringLiteral(","), 2)));
    } else if (platform::sameText(d.name, QLatin1String("MyMode"))) {
      MyMode = d.text;
    }
  }
}

// Just these two directives are written, so comments and other names in the old file do not
// survive a save.
void prefModule::savePrefs() const {
  // Written whole and only then put in the old file's place; a failure leaves the old one.
  const QString content = QStringLiteral("#Window1Position ") + QString::number(Window1Top) + u',' +
                          QString::number(Window1Left) + u'\n' + QStringLiteral("#MyMode ") + MyMode + u'\n';
  platform::writeTextFile(preferencesPath(), content);
}
