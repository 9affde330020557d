/*
 * Builds the two shared menu bars, each from its own JSON resource, one menu per table index.
 * MenuBar1 is never deleted, while MenuBar2 sits in a static unique_ptr that releases it at
 * program exit.
 */
#include "app/menu_bars.h"

#include <memory>

namespace {
std::unique_ptr<MenuBar2>& menuBar2Slot() {
  static std::unique_ptr<MenuBar2> bar;
  return bar;
}
}  // namespace

MenuBar1& MenuBar1::instance() {
  static MenuBar1* bar = new MenuBar1();  // kept to the end of the run
  return *bar;
}

// The base class receives the resource before the body runs, so the tables can be read here; a
// further menu needs its own call.
MenuBar1::MenuBar1() : platform::MenuBar(QStringLiteral(":/menus/menubar1.json")) {
  Untitled0();
  Untitled1();
  Untitled2();
  Untitled3();
  Untitled4();
}

void MenuBar1::Untitled0() { buildMenuFromTable(0); }  // File
void MenuBar1::Untitled1() { buildMenuFromTable(1); }  // Edit
void MenuBar1::Untitled2() { buildMenuFromTable(2); }  // Maintenance
void MenuBar1::Untitled3() { buildMenuFromTable(3); }  // Check for Update
void MenuBar1::Untitled4() { buildMenuFromTable(4); }  // Help

MenuBar2& MenuBar2::instance() {
  auto& slot = menuBar2Slot();
  // Uses new because the private constructor is out of reach for make_unique.
  if (!slot) slot.reset(new MenuBar2());
  return *slot;
}

MenuBar2::MenuBar2() : platform::MenuBar(QStringLiteral(":/menus/menubar2.json")) {
  Untitled0();
  Untitled1();
}

void MenuBar2::Untitled0() { buildMenuFromTable(0); }  // File
void MenuBar2::Untitled1() { buildMenuFromTable(1); }  // Edit
