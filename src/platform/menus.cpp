#include "platform/menus.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QMetaMethod>
#include <QMetaObject>

#include "platform/application.h"

namespace platform {
namespace {

QJsonArray readMenus(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("menus")).toArray();
}

MenuItemKind kindOf(const QString& text) {
  if (text == QLatin1String("apple")) return MenuItemKind::AppleMenu;
  if (text == QLatin1String("quit")) return MenuItemKind::Quit;
  return MenuItemKind::Plain;
}

// Edit items carry no command of the program: the focused text control does the editing.
bool runStandardEdit(const QString& itemName) {
  static const std::pair<const char*, const char*> kEdits[] = {
      {"EditUndo", "undo()"}, {"EditCut", "cut()"}, {"EditCopy", "copy()"}, {"EditPaste", "paste()"},
      {"EditClear", "del()"}, {"EditSelectAll", "selectAll()"}};
  QWidget* focus = QApplication::focusWidget();
  for (const auto& [name, slot] : kEdits) {
    if (itemName != QLatin1String(name)) continue;
    if (focus == nullptr) return true;
    const int index = focus->metaObject()->indexOfMethod(slot);
    if (index >= 0) {
      focus->metaObject()->method(index).invoke(focus);
    } else if (qstrcmp(slot, "del()") == 0 &&
               focus->metaObject()->indexOfMethod("insertPlainText(QString)") >= 0) {
      // A text area has no "delete": replacing the selection with nothing does it.
      QMetaObject::invokeMethod(focus, "insertPlainText", Q_ARG(QString, QString()));
    }
    return true;
  }
  return false;
}

void addItems(QMenu& menu, const MenuItem& parent) {
  for (const auto& child : parent.children()) {
    if (child->isSeparator()) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(child->Text);
    action->setObjectName(child->Name);
    if (!child->KeyboardShortcut.isEmpty())
      action->setShortcut(QKeySequence(MenuBar::desktopShortcut(child->KeyboardShortcut)));
    const QString name = child->Name;
    const MenuItemKind kind = child->Kind;
    QObject::connect(action, &QAction::triggered, action, [name, kind] {
      if (!Application::exists()) return;
      if (kind == MenuItemKind::Quit) {
        Application::current().Quit(0);
        return;
      }
      if (!Application::current().handleMenuItem(name)) runStandardEdit(name);
    });
  }
}

}  // namespace

MenuItem::MenuItem(QString name, QString text, QString shortcut, MenuItemKind kind)
    : Name(std::move(name)), Text(std::move(text)), KeyboardShortcut(std::move(shortcut)), Kind(kind) {}

MenuItem& MenuItem::Append(std::unique_ptr<MenuItem> item) {
  children_.push_back(std::move(item));
  return *children_.back();
}

MenuItem* MenuItem::Child(const QString& name) {
  for (auto& child : children_)
    if (child->Name == name) return child.get();
  return nullptr;
}

MenuBar::MenuBar(const QString& tablePath)
    : MenuItem(QString(), QString(), QString(), MenuItemKind::Plain), tablePath_(tablePath) {}

void MenuBar::buildMenuFromTable(int index) {
  const QJsonObject menu = readMenus(tablePath_).at(index).toObject();
  const QString menuName = menu.value(QStringLiteral("name")).toString();
  Append(std::make_unique<MenuItem>(menuName, menu.value(QStringLiteral("text")).toString(), QString(),
                                    kindOf(menu.value(QStringLiteral("kind")).toString())));
  MenuItem* parent = Child(menuName);
  for (const QJsonValue& value : menu.value(QStringLiteral("items")).toArray()) {
    const QJsonObject item = value.toObject();
    const QString text = item.value(QStringLiteral("text")).toString();
    const QString shortcut =
        text == QLatin1String("-") ? QString() : item.value(QStringLiteral("shortcut")).toString();
    parent->Append(std::make_unique<MenuItem>(item.value(QStringLiteral("name")).toString(), text, shortcut,
                                              kindOf(item.value(QStringLiteral("kind")).toString())));
  }
}

void MenuBar::installInto(QMainWindow& window) const {
  QMenuBar* bar = window.menuBar();
  bar->clear();
  for (const auto& top : children()) {
    QMenu* menu = bar->addMenu(top->Text);
    menu->setObjectName(top->Name);
    addItems(*menu, *top);
  }
}

QString MenuBar::desktopShortcut(const QString& tableShortcut) {
  QString shortcut = tableShortcut;
  if (shortcut.startsWith(QLatin1String("Cmd+"))) shortcut.replace(0, 3, QStringLiteral("Ctrl"));
  return shortcut;
}

}  // namespace platform
