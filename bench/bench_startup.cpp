// Start-up: the Open handler and the Control Panel's creation, as the program does them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "drill/control_panel.h"
#include "support/fakes.h"
#include "app/app.h"

static void BM_StartUpToControlPanel(benchmark::State& state) {
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  fakes::Services fake;
  for (auto _ : state) {
    App app(fake.services(), App::builtVersion());
    app.start();
    QCoreApplication::processEvents();
    state.PauseTiming();
    Window1::instance().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpToControlPanel)->Unit(benchmark::kMillisecond);
