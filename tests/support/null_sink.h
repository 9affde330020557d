// A PulseAudio server of the test's own with one null sink, so that a test can hear what the
// program plays without a sound card or the user's audio server.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class NullSinkServer final {
 public:
  /// Starts the server and waits until it answers; see running() and whyNot().
  NullSinkServer();
  ~NullSinkServer();
  NullSinkServer(const NullSinkServer&) = delete;
  NullSinkServer& operator=(const NullSinkServer&) = delete;

  bool running() const { return running_; }
  /// Why the server could not be started.
  QString whyNot() const { return whyNot_; }

  /// Sends this process's audio to the server. Qt connects to the audio server once, at the
  /// first use of its audio devices: call this before.
  void becomeDefaultForThisProcess() const;

  /// The streams playing on the server now, one line each.
  QStringList playingStreams() const;

  /// Starts recording what the null sink plays, as 8 kHz mono 16-bit samples.
  void startRecording();
  /// Ends the recording and returns what it heard.
  QByteArray stopRecording();

 private:
  QStringList clientArguments() const;

  QTemporaryDir dir_;
  QProcess server_;
  QProcess recorder_;
  QString address_;
  bool running_ = false;
  QString whyNot_;
};

/// The loudest 10 ms of 8 kHz mono 16-bit samples, as a root mean square.
double loudestRms(const QByteArray& samples);

}  // namespace testsupport
