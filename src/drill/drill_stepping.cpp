// The drill handlers of Window1: Start, Stop, the key poll and the end of the one-second lock.
#include "drill/control_panel.h"
#include "drill/drill_overlay.h"
#include "drill/module1.h"
#include "platform/application.h"
#include "platform/keyboard.h"
#include "platform/shuffle.h"

namespace {

// A message box runs an event loop of its own, in which Timer1 goes on ticking: no step may
// begin while one of the drill's boxes is open.
bool messageOpen = false;

void drillMessage(const QString& text) {
  const bool wasOpen = messageOpen;
  messageOpen = true;
  platform::Application::current().messages().MsgBox(text);
  messageOpen = wasOpen;
}

// The arrow keys' state for one poll, asked of the system once.
platform::KeySnapshot keyState() { return platform::Application::current().services().keyboard->Snapshot(); }

// The texts of the Q/A set at a position of the drill order. Outside the order (an empty
// test, or no test yet) there is none, and its texts are empty.
QString cellAt(const platform::RowList& sets, std::int32_t position, int column) {
  const std::vector<std::int32_t>& order = Module1::get().PointerArray;
  if (position < 0 || position >= static_cast<std::int32_t>(order.size())) return QString();
  return sets.Cell(order[static_cast<size_t>(position)], column);
}

QString questionAt(const platform::RowList& sets, std::int32_t position) { return cellAt(sets, position, 0); }
QString answerAt(const platform::RowList& sets, std::int32_t position) { return cellAt(sets, position, 1); }

// Without a speech channel the drill passes over the channel's speech in silence.
void speakOnChannel() {
  const Module1& module1 = Module1::get();
  if (module1.sc && !module1.sc->Speak(module1.TheText)) drillMessage(QStringLiteral("I can't speak that text."));
}

void pauseChannel() {
  const Module1& module1 = Module1::get();
  if (module1.sc && !module1.sc->PauseEndOfWord()) drillMessage(QStringLiteral("Can't Pause End of Word."));
}

void speak() { platform::Application::current().services().speech->Speak(Module1::get().TheText, true); }

}  // namespace

void Window1::MyStart_Action() {
  if (TestSelected->Text().isEmpty()) {
    drillMessage(QStringLiteral("First, click on a Test!"));
    return;
  }
  GroupBox1->SetEnabled(false);
  MyStart->SetDefault(false);
  MyStop->SetDefault(true);
  InUse->SetVisible(true);
  Timer1->SetMode(0);
  WaitTimer->SetMode(1);
  Module1::get().w->Show();
  platform::Shuffle(Module1::get().PointerArray);
  Module1::get().Pointer = 0;
  Module1::get().TheText = questionAt(Tests2, 0);
  if (MySee->Value()) {
    Module1::get().w->drawwindow();
  } else if (MyHear->Value()) {
    speakOnChannel();
  } else if (SeeHear->Value()) {
    Module1::get().w->drawwindow();
    speakOnChannel();
  }
  Timer1->SetMode(2);
}

void Window1::MyStop_Action() {
  Timer1->SetMode(0);
  WaitTimer->SetMode(0);
  InUse->SetVisible(false);
  pauseChannel();
  Module1::get().w->Hide();
  MyStop->SetDefault(false);
  MyStart->SetDefault(true);
  GroupBox1->SetEnabled(true);
}

void Window1::Timer1_Action() {
  if (messageOpen) return;
  const platform::KeySnapshot keys = keyState();
  int key = 0;
  if (keys.KeyDown(platform::kKeyLeft))
    key = platform::kKeyLeft;
  else if (keys.KeyDown(platform::kKeyRight))
    key = platform::kKeyRight;
  else if (keys.KeyDown(platform::kKeyUp))
    key = platform::kKeyUp;
  else if (keys.KeyDown(platform::kKeyDown))
    key = platform::kKeyDown;
  else
    return;

  pauseChannel();

  switch (key) {
    case platform::kKeyLeft:
      Module1::get().TheText = questionAt(Tests2, Module1::get().Pointer);
      break;
    case platform::kKeyRight:
      Module1::get().TheText = answerAt(Tests2, Module1::get().Pointer);
      break;
    case platform::kKeyUp:
      if (Module1::get().Pointer <= 0) {
        Module1::get().TheText = QStringLiteral("That was the first question and answer!");
      } else {
        Module1::get().Pointer -= 1;
        Module1::get().TheText = questionAt(Tests2, Module1::get().Pointer);
      }
      break;
    case platform::kKeyDown:
      // An empty order (last index -1) has no next position either.
      if (Module1::get().Pointer >= Module1::get().PointerCount) {
        Module1::get().TheText = QStringLiteral("That was the last question and answer!");
      } else {
        Module1::get().Pointer += 1;
        Module1::get().TheText = questionAt(Tests2, Module1::get().Pointer);
      }
      break;
  }

  if (MySee->Value()) {
    Module1::get().w->drawwindow();
  } else if (MyHear->Value()) {
    speak();
  } else if (SeeHear->Value()) {
    Module1::get().w->drawwindow();
    speak();
  }

  Timer1->SetMode(0);
  InUse->SetVisible(true);
  WaitTimer->SetMode(1);
}

void Window1::WaitTimer_Action() {
  Timer1->SetMode(2);
  InUse->SetVisible(false);
}
