// Module1's CheckFolder: the data folder that the first start makes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "drill/module1.h"
#include "support/config_folder.h"

namespace {

TEST(CheckFolder, FirstStartWritesTheFirstIndex) {
  ConfigFolder config;
  Module1::CheckFolder();
  EXPECT_EQ(config.read(QStringLiteral("testindex.txt")), QByteArray("U.S. Capitals"));
}

TEST(CheckFolder, ExistingFolderWithoutIndexIsLeftAlone) {
  ConfigFolder config;
  config.write(QStringLiteral("quizmere.txt"), "#MyMode Hear\n");
  Module1::CheckFolder();
  EXPECT_FALSE(config.exists(QStringLiteral("testindex.txt")));
}

// Started from another folder with a relative value, the first start makes its data folder in
// the home folder's ~/.config and nothing where it was started.
TEST(CheckFolder, ARelativeConfigurationFolderIsIgnoredWhereverTheProgramStarts) {
  QTemporaryDir home;
  const KeptEnvironment kept{"HOME", "XDG_CONFIG_HOME"};
  qputenv("HOME", home.path().toUtf8());

  QTemporaryDir startedFrom;
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(startedFrom.path()));
  qputenv("XDG_CONFIG_HOME", "relative");
  Module1::CheckFolder();
  QDir::setCurrent(before);
  EXPECT_TRUE(QFile::exists(home.path() + QStringLiteral("/.config/Quizmere/testindex.txt")));
  EXPECT_TRUE(QDir(startedFrom.path()).isEmpty());
}

}  // namespace
