// MenuBar1 (the application's and the Control Panel's) and MenuBar2 (the Help window's).
#pragma once

#include "platform/menus.h"

class MenuBar1 final : public platform::MenuBar {
 public:
  /// The shared bar, built on the first call.
  static MenuBar1& instance();

 private:
  MenuBar1();
  void Untitled0();
  void Untitled1();
  void Untitled2();
  void Untitled3();
  void Untitled4();
};

class MenuBar2 final : public platform::MenuBar {
 public:
  /// The shared bar, built on the first call.
  static MenuBar2& instance();

 private:
  MenuBar2();
  void Untitled0();
  void Untitled1();
};
