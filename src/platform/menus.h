// Menu bars built from tables of menus and items, each item found by its name.
#pragma once

#include <QString>
#include <memory>
#include <vector>

class QMainWindow;
class QMenu;

namespace platform {

enum class MenuItemKind { Plain, AppleMenu, Quit };

class MenuItem {
 public:
  MenuItem(QString name, QString text, QString shortcut, MenuItemKind kind);

  QString Name;
  QString Text;  // "&" marks the access key; "-" makes a separator
  QString KeyboardShortcut;  // "Cmd+" and a letter, as the tables write it
  MenuItemKind Kind = MenuItemKind::Plain;
  bool AutoEnable = true;

  bool isSeparator() const { return Text == QLatin1String("-"); }
  MenuItem& Append(std::unique_ptr<MenuItem> item);
  /// The item of this name below this one, or nothing.
  MenuItem* Child(const QString& name);
  const std::vector<std::unique_ptr<MenuItem>>& children() const { return children_; }

 private:
  std::vector<std::unique_ptr<MenuItem>> children_;
};

// One menu bar; each window that shows it gets its own Qt menu bar made from it.
class MenuBar : public MenuItem {
 public:
  /// Reads a menu table (resources/menus/*.json).
  explicit MenuBar(const QString& tablePath);
  virtual ~MenuBar() = default;

  /// Appends the table's top-level menu number `index` with its items.
  void buildMenuFromTable(int index);

  /// Gives the window a Qt menu bar showing this bar, its commands going to the application.
  void installInto(QMainWindow& window) const;

  /// The keyboard shortcut as this desktop writes it: Ctrl in the place of Cmd.
  static QString desktopShortcut(const QString& tableShortcut);

 private:
  QString tablePath_;
};

}  // namespace platform
