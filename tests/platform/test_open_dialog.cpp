#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/qt_services.h"

namespace {

struct Seen {
  bool shown = false;
  QString title;
  QString folder;
  QString typedName;
};

// Opens the real open-file dialog at the start folder and reads, from inside its modal loop,
// where it opened and what its File name field holds; then cancels it.
Seen openAt(const QString& startFolder) {
  platform::QtServices qt;
  Seen seen;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || seen.shown) return;
    seen.shown = true;
    seen.title = dialog->windowTitle();
    seen.folder = QDir(dialog->directory()).absolutePath();
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) seen.typedName = name->text();
    dialog->reject();
  });
  poll.start(5);
  const std::optional<QString> chosen = qt.services().fileDialogs->OpenFile(QStringLiteral("Select a Text file"),
                                                                            startFolder);
  poll.stop();
  EXPECT_FALSE(chosen.has_value());
  return seen;
}

// The dialog opens in a folder and never with a name typed into it for the user: a start folder
// that is missing is no file to pick, so the dialog opens in the home folder instead.
TEST(QtOpenDialog, StartsInAFolderWithNoNameTyped) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  struct HomeFor {  // $HOME for the length of the test
    explicit HomeFor(const QString& path) : saved(qgetenv("HOME")) { qputenv("HOME", QFile::encodeName(path)); }
    ~HomeFor() { qputenv("HOME", saved); }
    QByteArray saved;
  } homeFor(home.path());
  const QString homePath = QDir(home.path()).absolutePath();
  ASSERT_TRUE(QDir(homePath).mkpath(QStringLiteral("Texts")));
  QFile file(homePath + QStringLiteral("/Texts/notes.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  struct Row {
    const char* name;
    QString startFolder;
    QString opensIn;
  };
  const Row rows[] = {
      {"an existing folder", homePath + QStringLiteral("/Texts"), homePath + QStringLiteral("/Texts")},
      {"a missing Documents folder", homePath + QStringLiteral("/Documents"), homePath},
      {"a missing folder deeper down", homePath + QStringLiteral("/Texts/None/Deeper"), homePath},
      {"a file, not a folder", homePath + QStringLiteral("/Texts/notes.txt"), homePath},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Seen seen = openAt(row.startFolder);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title.toStdString(), "Select a Text file");
    EXPECT_EQ(seen.folder.toStdString(), row.opensIn.toStdString());
    EXPECT_EQ(seen.typedName.toStdString(), "");
  }
}

}  // namespace
