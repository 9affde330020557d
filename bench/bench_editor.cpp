// Large tests in the two windows, as a user waits for them: selecting a test of 1,000, 10,000 and
// 100,000 Q/A sets in the Control Panel, opening the Maintenance window, selecting the test there
// and saving it, each with the process's peak memory while it ran. The floor beside them is reading
// the test file and splitting its lines into questions and answers, with nothing on screen.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "data/stored_tests.h"
#include "drill/control_panel.h"
#include "drill/module1.h"
#include "editor/maintenance_window.h"
#include "platform/window.h"
#include "support/fakes.h"

namespace {

// ---- Memory

double kilobytesOf(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size()));
  return 0;
}

// The peak resident size from now on: Linux sets it back to the present size on request.
void restartPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

// Peak memory of the process while the benchmark ran, and how far it rose above the start.
class PeakMemory final {
 public:
  PeakMemory() : startKb_(kilobytesOf("VmRSS")) { restartPeak(); }
  void report(benchmark::State& state) const {
    const double peakKb = kilobytesOf("VmHWM");
    state.counters["peak_MB"] = peakKb / 1024;
    state.counters["rise_MB"] = (peakKb - startKb_) / 1024;
  }

 private:
  double startKb_;
};

// ---- The data

QString bigTestName(int sets) { return QStringLiteral("Big%1").arg(sets); }

// A test file of that many Q/A sets, of the length a typical test has.
void writeBigTest(const QString& path, int sets) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  for (int i = 0; i < sets; ++i)
    file.write(QStringLiteral("What is the answer to question number %1 of this test?\tThe answer to question %1\n")
                   .arg(i)
                   .toUtf8());
}

const std::vector<int> kSizes = {1000, 10000, 100000};

// A configuration folder whose test index lists the default test and one test of each size.
class DataFolder final {
 public:
  DataFolder() {
    qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
    const QString data = stored_tests::dataFolder();
    QDir().mkpath(data);
    QByteArray index = "U.S. Capitals\n";
    for (int sets : kSizes) {
      index += bigTestName(sets).toUtf8() + '\n';
      writeBigTest(stored_tests::testFilePath(bigTestName(sets)), sets);
    }
    QFile file(stored_tests::indexPath());
    if (file.open(QIODevice::WriteOnly)) file.write(index);
  }
  /// The row of the test of that size in both windows' lists.
  static int rowOf(int sets) {
    for (size_t i = 0; i < kSizes.size(); ++i)
      if (kSizes[i] == sets) return int(i) + 1;
    return -1;
  }

 private:
  QTemporaryDir dir_;
};

DataFolder& dataFolder() {
  static DataFolder folder;
  return folder;
}

// The program started as at start-up, on fakes, its windows closed again when done.
class Program final {
 public:
  Program() {
    dataFolder();
    app_ = std::make_unique<App>(fake.services(), App::builtVersion());
    app_->start();
  }
  ~Program() {
    for (const auto& window : platform::Window::openWindows())
      if (window) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app_.reset();
  }
  Maintenance& openMaintenance() {
    app_->handleMenuItem(QStringLiteral("MaintenanceShowMaintenance"));
    settle();
    return Maintenance::instance();
  }
  /// What the event loop does next: layout and painting of what changed.
  static void settle() { QCoreApplication::processEvents(); }

  fakes::Services fake;  // the replace question is answered with OK

 private:
  std::unique_ptr<App> app_;
};

bool sameSets(const platform::RowList& rows, int sets) {
  if (rows.ListCount() != sets) return false;
  const int last = sets - 1;
  return rows.Cell(last, 1) == QStringLiteral("The answer to question %1").arg(last);
}

// ---- The floor

// Reading the test file and splitting its lines into questions and answers, the plainest way
// Qt offers: the whole file decoded at once, each line cut at its TABs, into a vector of pairs.
void BM_Floor_ReadAndSplit(benchmark::State& state) {
  const int sets = int(state.range(0));
  dataFolder();
  const QString path = stored_tests::testFilePath(bigTestName(sets));
  PeakMemory memory;
  for (auto _ : state) {
    std::vector<std::pair<QString, QString>> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("no test file");
    const QString text = QString::fromUtf8(file.readAll());
    for (const QStringView line : QStringView(text).tokenize(u'\n', Qt::SkipEmptyParts)) {
      const qsizetype tab = line.indexOf(u'\t');
      rows.emplace_back(line.left(tab).toString(), tab < 0 ? QString() : line.sliced(tab + 1).toString());
    }
    if (int(rows.size()) != sets) state.SkipWithError("the file did not read whole");
    benchmark::DoNotOptimize(rows.data());
  }
  memory.report(state);
}

// ---- The Control Panel

void BM_ControlPanel_Select(benchmark::State& state) {
  const int sets = int(state.range(0));
  Program program;
  Window1& panel = Window1::instance();
  PeakMemory memory;
  for (auto _ : state) {
    panel.Tests->SetListIndex(DataFolder::rowOf(sets));
    Program::settle();
    state.PauseTiming();
    const bool whole = sameSets(panel.Tests2, sets) && Module1::get().PointerCount == sets - 1;
    panel.Tests->SetListIndex(-1);
    state.ResumeTiming();
    if (!whole) {
      state.SkipWithError("the test did not load whole");
      break;
    }
  }
  memory.report(state);
}

// ---- The Maintenance window

// From the menu command to the window shown with its test list, then closed again. The first
// opening of a run also pays for what is made once per run.
void BM_Maintenance_Open(benchmark::State& state) {
  Program program;
  PeakMemory memory;
  for (auto _ : state) {
    Maintenance& m = program.openMaintenance();
    state.PauseTiming();
    const bool listed = m.Tests->ListCount() == int(kSizes.size()) + 1;
    m.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
    if (!listed) {
      state.SkipWithError("the test list is not whole");
      break;
    }
  }
  memory.report(state);
}

void BM_Maintenance_Select(benchmark::State& state) {
  const int sets = int(state.range(0));
  Program program;
  Maintenance& m = program.openMaintenance();
  PeakMemory memory;
  for (auto _ : state) {
    m.Tests->SetListIndex(DataFolder::rowOf(sets));
    Program::settle();
    state.PauseTiming();
    const bool whole = sameSets(*m.TestLB, sets);
    m.Tests->SetListIndex(0);  // back to the default test, which empties the big one's rows
    Program::settle();
    state.ResumeTiming();
    if (!whole) {
      state.SkipWithError("the test did not load whole");
      break;
    }
  }
  memory.report(state);
}

// "Save Test" on the selected test under its own name: the replace question, the test file and
// the test index written, and the form emptied.
void BM_Maintenance_Save(benchmark::State& state) {
  const int sets = int(state.range(0));
  Program program;
  Maintenance& m = program.openMaintenance();
  PeakMemory memory;
  for (auto _ : state) {
    state.PauseTiming();
    const QString name = bigTestName(sets);
    int row = -1;
    for (int i = 0; i < m.Tests->ListCount(); ++i)
      if (m.Tests->Cell(i, 0) == name) row = i;
    m.Tests->SetListIndex(row);
    Program::settle();
    const bool loaded = sameSets(*m.TestLB, sets);
    state.ResumeTiming();
    m.SaveTest_Action();
    Program::settle();
    if (!loaded || m.TestLB->ListCount() != 0 || !program.fake.messages.shown.isEmpty()) {
      state.SkipWithError("the test was not saved");
      break;
    }
  }
  memory.report(state);
}

// The older figure: saving a test of 10,000 Q/A sets typed into the form and selecting it again.
void BM_SaveAndReselectATestOf10000QASets(benchmark::State& state) {
  Program program;
  Maintenance& m = program.openMaintenance();
  m.TestName->SetText(QStringLiteral("Big"));
  for (int i = 0; i < 10000; ++i) {
    m.TestLB->AddRow(QStringLiteral("What is the answer to question number %1 of this test?").arg(i));
    m.TestLB->SetCell(m.TestLB->LastIndex(), 1, QStringLiteral("The answer to question %1").arg(i));
  }
  for (auto _ : state) {
    m.SaveTest_Action();
    m.Tests->SetListIndex(m.Tests->ListCount() - 1);
    if (m.TestLB->ListCount() != 10000 || !program.fake.messages.shown.isEmpty()) {
      state.SkipWithError("the test did not come back whole");
      break;
    }
  }
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int sets : kSizes) b->Arg(sets);
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

// The first opening of the run first, before anything else has made what is made once.
BENCHMARK(BM_Maintenance_Open)->Name("BM_Maintenance_OpenFirstInTheRun")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Maintenance_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_ReadAndSplit)->Apply(sizes);
BENCHMARK(BM_ControlPanel_Select)->Apply(sizes);
BENCHMARK(BM_Maintenance_Select)->Apply(sizes);
BENCHMARK(BM_Maintenance_Save)->Apply(sizes);
BENCHMARK(BM_SaveAndReselectATestOf10000QASets)->Unit(benchmark::kMillisecond);
