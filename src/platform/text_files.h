// Data files: reading lines whatever their terminators, writing whole files safely.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace platform {

/// Reads a text file line by line. Lines end in LF, CR LF or CR; a last line without a
/// terminator is a line too. Bytes that are not UTF-8 become replacement characters.
class TextInputStream final {
 public:
  /// Opens the file; nothing when it is missing, cannot be read, or is not a regular file after
  /// links are followed (a FIFO, a device or a socket would block or never end). Never blocks.
  static std::optional<TextInputStream> Open(const QString& path);
  /// Reads the bytes as a file's content would be read.
  static TextInputStream FromBytes(QByteArray data) { return TextInputStream(std::move(data)); }

  /// True when every line has been read.
  bool EOF_() const { return pos_ >= data_.size(); }
  /// The next line without its terminator; the empty text at the end.
  QString ReadLine();

 private:
  explicit TextInputStream(QByteArray data) : data_(std::move(data)) {}
  QByteArray data_;
  qsizetype pos_ = 0;
};

/// Writes the text as the file's whole new content: every byte written and synced to the disk
/// before it replaces the old file, so a failure leaves the old file byte for byte (or no file
/// where there was none) and no temporary file. Only a regular file (after links) or a missing
/// one is replaced. When beforeSwap is given it runs once the new content is safe on disk and
/// before it takes the old file's place; an error text from it cancels the write and is returned.
/// Returns an error text, empty on success.
QString writeTextFile(const QString& path, const QString& content,
                      const std::function<QString()>& beforeSwap = {});

/// How many bytes the temporary file that a write makes beside its file adds to that file's name
/// (".XXXXXX"): a file can be written again only when its name and these fit the file system.
inline constexpr int kTemporaryNameBytes = 7;

/// Each line followed by a line feed, the terminator of all data files.
QString joinLines(const QStringList& lines);

/// How many bytes the name takes as the file system is given it (a lone UTF-16 surrogate, for
/// one, takes the three of a replacement character there).
qsizetype fileNameBytes(const QString& name);

/// Whether the folder is there.
bool folderExists(const QString& path);
/// Whether a file (not a folder) is there.
bool fileExists(const QString& path);
/// Creates the folder and any missing parents; true when it is there afterwards.
bool createFolder(const QString& path);
/// Creates the folder (and any missing parents) with one file in it: the folder appears with the
/// whole file or not at all. True when the folder is there afterwards.
bool createFolderWithFile(const QString& path, const QString& fileName, const QString& content);
/// Deletes the file; true when it is gone afterwards.
bool deleteFile(const QString& path);

/// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
QString preferencesFolder();
/// /Documents when it exists, else the user's Documents folder.
QString documentsFolder();

}  // namespace platform
