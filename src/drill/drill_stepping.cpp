// The drill handlers of Window1: Start, Stop, the key poll and the end of the one-second lock.
#include "drill/control_panel.h"

void Window1::MyStart_Action() {}

void Window1::MyStop_Action() {
  Timer1->SetMode(0);
  WaitTimer->SetMode(0);
  InUse->SetVisible(false);
  MyStop->SetDefault(false);
  MyStart->SetDefault(true);
  GroupBox1->SetEnabled(true);
}

void Window1::Timer1_Action() {}

void Window1::WaitTimer_Action() {
  Timer1->SetMode(2);
  InUse->SetVisible(false);
}
