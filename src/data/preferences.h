// prefModule: the preferences file "quizmere.txt" and the state it keeps between runs.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {
class TextInputStream;
}

// The App makes the one of the run when it starts and lets it go when it ends; a test of the file
// without an App makes its own. The code reaches it through get().
class prefModule final {
 public:
  prefModule();
  ~prefModule();
  prefModule(const prefModule&) = delete;
  prefModule& operator=(const prefModule&) = delete;

  /// The preferences of the run: the ones made last.
  static prefModule& get();

  // One directive line: "#", the name, a space and the text.
  struct directiveClass {
    QString name;  // lower-cased
    QString text;
  };

  /// The directives read at start-up, from index 1 on; index 0 is an empty entry.
  std::vector<directiveClass> gDirectives = std::vector<directiveClass>(1);
  /// "See", "Hear" or "SeeHear".
  QString MyMode;
  std::int32_t Window1Top = 0;
  std::int32_t Window1Left = 0;

  static QString preferencesPath();

  /// Appends the file's directives to gDirectives; false when there is no file or it cannot be read.
  bool extractDirectives(const std::optional<QString>& file);
  /// Appends the directives of the lines, up to the first line that is neither directive nor comment.
  void appendDirectives(platform::TextInputStream& stream);

  /// Reads the preferences file once, at start-up.
  void loadPrefs();
  /// Sets the properties from the directives read, a later one of a name overriding an earlier one.
  void applyDirectives();
  /// Writes the preferences file whole, when the Control Panel closes.
  void savePrefs() const;

 private:
  static inline prefModule* current_ = nullptr;
};
