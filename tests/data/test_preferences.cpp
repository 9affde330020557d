/*
 * Runs the preferences code against a real quizmere.txt in a test configuration folder and checks
 * the stored directives, the three public fields and the bytes that a save leaves. load() builds
 * new preferences and reads the file into them, so a result comes from the file alone. The
 * defaults belong to a file that can't be read; one that opens but lacks a directive leaves 0 or
 * empty text instead. Saving goes the other way, from the fields to the file.
 */
#include <gtest/gtest.h>

#include <optional>

#include "data/preferences.h"
#include "support/config_folder.h"

namespace {

struct Prefs {
  int top;
  int left;
  QString mode;
};

class Preferences : public ::testing::Test {
 protected:
  // Read into fresh preferences, as each run of the program reads them.
  Prefs load() {
    // emplace() destroys the previous object first; without it, a table row with an empty file
    // would show the values of the row before.
    prefs.emplace();
    prefs->loadPrefs();
    return {prefs->Window1Top, prefs->Window1Left, prefs->MyMode};
  }
  ConfigFolder config;
  // Built at once because some tests save without loading first.
  std::optional<prefModule> prefs{std::in_place};
};

TEST_F(Preferences, MissingOrUnreadableFileGivesTheDefaults) {
  Prefs p = load();
  EXPECT_EQ(p.top, 150);
  EXPECT_EQ(p.left, 150);
  EXPECT_EQ(p.mode, QStringLiteral("See"));

  // The first load met no file at all; this one meets a name that exists but can't be opened as a
  // file. Both must end in the defaults.
  QDir().mkpath(config.dataFolder() + QStringLiteral("/quizmere.txt"));  // a folder in its place
  p = load();
  EXPECT_EQ(p.top, 150);
  EXPECT_EQ(p.mode, QStringLiteral("See"));
}

TEST_F(Preferences, GrammarOfTheFile) {
  struct Row {
    const char* name;
    QByteArray file;
    int top;
    int left;
    const char* mode;
  };
  const Row rows[] = {
      {"as written", "#Window1Position 30,40\n#MyMode Hear\n", 30, 40, "Hear"},
      {"names in other letter case", "#window1position 5,6\n#MYMODE SeeHear\n", 5, 6, "SeeHear"},
      {"comment first", "'a comment\n#MyMode Hear\n", 0, 0, "Hear"},
      {"first line empty: nothing read", "\n#MyMode Hear\n", 0, 0, ""},
      {"stops at a plain line", "#MyMode Hear\nplain\n#Window1Position 9,9\n", 0, 0, "Hear"},
      {"directive without a space ignored", "#MyMode\n", 0, 0, ""},
      {"empty mode, overridden later", "#MyMode \n#MyMode See\n", 0, 0, "See"},
      {"empty mode stays empty", "#MyMode Hear\n#MyMode \n", 0, 0, ""},
      {"trailing space kept", "#MyMode Hear \n", 0, 0, "Hear "},
      {"single number: left 0", "#Window1Position 77\n", 77, 0, ""},
      {"second position wins", "#Window1Position 1,2\n#Window1Position 3,4\n", 3, 4, ""},
      {"negative values", "#Window1Position -20,-35\n", -20, -35, ""},
      {"not a number gives 0", "#Window1Position up,left\n", 0, 0, ""},
      {"third field ignored", "#Window1Position 1,2,3\n", 1, 2, ""},
      {"other names kept but unused", "#Colour red\n#MyMode See\n", 0, 0, "See"},
      {"empty name", "# x\n", 0, 0, ""},
      {"CR line ends", "#Window1Position 8,9\r#MyMode Hear\r", 8, 9, "Hear"},
      {"empty file: no defaults", "", 0, 0, ""},
  };
  // Reading ends at the first line that is neither directive nor comment: in "stops at a plain
  // line" the mode is taken, but 9,9 is never reached, so both numbers stay 0.
  for (const Row& row : rows) {
    config.write(QStringLiteral("quizmere.txt"), row.file);
    const Prefs p = load();
    EXPECT_EQ(p.top, row.top) << row.name;
    EXPECT_EQ(p.left, row.left) << row.name;
    EXPECT_EQ(p.mode, QString::fromUtf8(row.mode)) << row.name;
  }
}

TEST_F(Preferences, DirectivesAreKeptLowerCasedInFileOrder) {
  config.write(QStringLiteral("quizmere.txt"), "#Colour Red blue\n'skip\n#MyMode See\n# empty\n");
  load();
  // Three directives give four entries because entry 0 has an empty name and stands before those
  // from the file. The comment line adds none.
  ASSERT_EQ(prefs->gDirectives.size(), 4u);
  EXPECT_EQ(prefs->gDirectives[0].name, QString());
  EXPECT_EQ(prefs->gDirectives[1].name, QStringLiteral("colour"));
  EXPECT_EQ(prefs->gDirectives[1].text, QStringLiteral("Red blue"));
  EXPECT_EQ(prefs->gDirectives[2].name, QStringLiteral("mymode"));
  EXPECT_EQ(prefs->gDirectives[3].name, QString());
  EXPECT_EQ(prefs->gDirectives[3].text, QStringLiteral("empty"));
}

TEST_F(Preferences, SaveWritesExactlyTwoLinesAndRoundTrips) {
  config.write(QStringLiteral("quizmere.txt"), "'hand edited\n#Other x\n#MyMode See\n");
  // Nothing is loaded before this save, so the fields alone supply the content, and the old
  // comment and #Other line are replaced, not merged.
  prefs->Window1Top = -20;
  prefs->Window1Left = 1234;
  prefs->MyMode = QStringLiteral("SeeHear");
  prefs->savePrefs();
  EXPECT_EQ(config.read(QStringLiteral("quizmere.txt")), QByteArray("#Window1Position -20,1234\n#MyMode SeeHear\n"));
  const Prefs p = load();
  EXPECT_EQ(p.top, -20);
  EXPECT_EQ(p.left, 1234);
  EXPECT_EQ(p.mode, QStringLiteral("SeeHear"));

  // The space after the name stays even when the mode is empty. The reader needs it: it ignores
  // "#MyMode" without a space but takes "#MyMode " as an empty mode.
  prefs->MyMode.clear();
  prefs->savePrefs();
  EXPECT_EQ(config.read(QStringLiteral("quizmere.txt")), QByteArray("#Window1Position -20,1234\n#MyMode \n"));
}

TEST_F(Preferences, SaveWithoutDataFolderWritesNothing) {
  prefs->savePrefs();
  EXPECT_FALSE(QFile::exists(config.dataFolder()));
}

}  // namespace
