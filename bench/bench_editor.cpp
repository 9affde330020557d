// Saving a test of 10,000 Q/A sets and selecting it again, as the Maintenance window does it:
// the test file is written, the test index rewritten, and the file read back into TestLB.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "app/app.h"
#include "editor/maintenance_window.h"
#include "platform/window.h"
#include "support/fakes.h"

static void BM_SaveAndReselectATestOf10000QASets(benchmark::State& state) {
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  fakes::Services fake;  // the replace question is answered with OK
  {
    App app(fake.services(), App::builtVersion());
    app.start();
    app.handleMenuItem(QStringLiteral("MaintenanceShowMaintenance"));
    Maintenance& m = Maintenance::instance();
    m.TestName->SetText(QStringLiteral("Big"));
    for (int i = 0; i < 10000; ++i) {
      m.TestLB->AddRow(QStringLiteral("What is the answer to question number %1 of this test?").arg(i));
      m.TestLB->SetCell(m.TestLB->LastIndex(), 1, QStringLiteral("The answer to question %1").arg(i));
    }
    for (auto _ : state) {
      m.SaveTest_Action();
      m.Tests->SetListIndex(m.Tests->ListCount() - 1);
      if (m.TestLB->ListCount() != 10000 || !fake.messages.shown.isEmpty()) {
        state.SkipWithError("the test did not come back whole");
        break;
      }
    }
    for (const auto& window : platform::Window::openWindows())
      if (window) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(BM_SaveAndReselectATestOf10000QASets)->Unit(benchmark::kMillisecond);
