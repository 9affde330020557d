/*
 * Runs a private PulseAudio server with one null sink in a temporary folder and measures what is
 * played into it. The constructor checks for the tools, starts the server and polls it; on failure
 * it leaves a reason in whyNot_ and running_ stays false. pactl and parec then run as clients on
 * the same socket, to list streams and to record. The bytes from stopRecording are in the format
 * that loudestRms takes.
 */
#include "support/null_sink.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace testsupport {
namespace {

constexpr char kSinkName[] = "quizmere_test";

}  // namespace

NullSinkServer::NullSinkServer() {
  if (!dir_.isValid()) {
    whyNot_ = QStringLiteral("no temporary folder");
    return;
  }
  const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
  if (program.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty()) {
    whyNot_ = QStringLiteral("pulseaudio, pactl or parec is not installed");
    return;
  }
  const QString socket = dir_.filePath(QStringLiteral("native"));
  address_ = QStringLiteral("unix:") + socket;
  QDir(dir_.path()).mkpath(QStringLiteral("runtime"));
  QFile::setPermissions(dir_.filePath(QStringLiteral("runtime")),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("runtime")));
  env.insert(QStringLiteral("HOME"), dir_.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
  // The copied environment may name another server, which must not reach the child.
  env.remove(QStringLiteral("PULSE_SERVER"));
  server_.setProcessEnvironment(env);
  server_.setProcessChannelMode(QProcess::MergedChannels);
  // With -n the default start-up script is skipped, so only the two modules named by -L are
  // loaded; the idle time of -1 keeps the server up while no client is connected.
  server_.start(program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                          QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                          QStringLiteral("--disallow-exit"), QStringLiteral("--log-target=stderr"),
                          QStringLiteral("--log-level=error"),
                          QStringLiteral("-L"),
                          QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                          QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=") + kSinkName});
  if (!server_.waitForStarted(5000)) {
    whyNot_ = QStringLiteral("pulseaudio did not start: ") + server_.errorString();
    return;
  }
  QElapsedTimer waited;
  waited.start();
  // The process runs before its socket takes clients, so pactl is retried with a 50 ms pause. A
  // try begun just before the 10 s are over can still take its 3 s, about 13 s in all.
  while (waited.elapsed() < 10000) {
    if (server_.state() != QProcess::Running) break;
    QProcess info;
    info.start(QStringLiteral("pactl"), clientArguments() << QStringLiteral("info"));
    if (info.waitForFinished(3000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0) {
      running_ = true;
      return;
    }
    QThread::msleep(50);
  }
  whyNot_ = QStringLiteral("pulseaudio did not answer (it may refuse to run as this user): ") +
            QString::fromLocal8Bit(server_.readAll()).trimmed();
}

// The recorder is a client of the server, so it is stopped first.
NullSinkServer::~NullSinkServer() {
  if (recorder_.state() != QProcess::NotRunning) {
    recorder_.kill();
    recorder_.waitForFinished(3000);
  }
  if (server_.state() != QProcess::NotRunning) {
    server_.kill();
    server_.waitForFinished(3000);
  }
}

QStringList NullSinkServer::clientArguments() const { return {QStringLiteral("-s"), address_}; }

void NullSinkServer::becomeDefaultForThisProcess() const { qputenv("PULSE_SERVER", address_.toLocal8Bit()); }

QStringList NullSinkServer::playingStreams() const {
  QProcess list;
  list.start(QStringLiteral("pactl"), clientArguments() << QStringLiteral("list") << QStringLiteral("short")
                                                        << QStringLiteral("sink-inputs"));
  list.waitForFinished(3000);
  return QString::fromLocal8Bit(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void NullSinkServer::startRecording() {
  recorder_.start(QStringLiteral("parec"),
                  clientArguments() << QStringLiteral("-d") << QString::fromLatin1(kSinkName) + QStringLiteral(".monitor")
                                    << QStringLiteral("--raw") << QStringLiteral("--format=s16le")
                                    << QStringLiteral("--rate=8000") << QStringLiteral("--channels=1")
                                    << QStringLiteral("--latency-msec=20"));
  recorder_.waitForStarted(3000);
}

QByteArray NullSinkServer::stopRecording() {
  QByteArray heard = recorder_.readAllStandardOutput();
  recorder_.terminate();
  recorder_.waitForFinished(3000);
  // terminate only asks parec to end; what it wrote until then is collected by this second read.
  heard += recorder_.readAllStandardOutput();
  return heard;
}

double loudestRms(const QByteArray& samples) {
  const auto* s = reinterpret_cast<const qint16*>(samples.constData());
  const qsizetype count = samples.size() / 2;
  constexpr qsizetype kWindow = 80;  // 10 ms at 8 kHz
  double loudest = 0;
  // Windows do not overlap and a shorter rest is left out: 200 samples give windows at 0 and 80,
  // and the last 40 are not measured. Fewer than 80 samples give 0.
  for (qsizetype start = 0; start + kWindow <= count; start += kWindow) {
    double sum = 0;
    // A square can reach 32768 * 32768 = 1073741824, so two of them would already overflow a
    // 32-bit int; the sum is kept in double.
    for (qsizetype i = start; i < start + kWindow; ++i) sum += double(s[i]) * s[i];
    loudest = std::max(loudest, std::sqrt(sum / kWindow));
  }
  return loudest;
}

}  // namespace testsupport
