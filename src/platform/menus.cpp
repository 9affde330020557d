/*
 * Turns JSON menu tables into a tree of named items, and that tree into the Qt menu bar of a
 * window. The tree is filled first, one top-level menu per call, and installing then walks it, so
 * menus added later show only after another install. A triggered action goes to the application by
 * item name; quit items end the program instead, and names the application does not handle fall
 * through to the standard edit commands on the focused control.
 */
#include "platform/menus.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMetaMethod>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <iterator>

#include "platform/application.h"

namespace platform {
namespace {

// A file that does not open, text that is not JSON and a missing "menus" key all give an empty
// array, so callers need no error path.
QJsonArray readMenus(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("menus")).toArray();
}

// An absent kind reads as an empty string and so becomes Plain.
MenuItemKind kindOf(const QString& text) {
  if (text == QLatin1String("apple")) return MenuItemKind::AppleMenu;
  if (text == QLatin1String("quit")) return MenuItemKind::Quit;
  return MenuItemKind::Plain;
}

// Edit items carry no command of the program: the focused control does the editing, and a
// read-only one refuses every command that would change its text.
bool runStandardEdit(const QString& itemName) {
  struct Edit {
    const char* item;
    const char* slot;  // the control's own slot; none for Delete, which text controls lack
    bool changesText;
  };
  static const Edit kEdits[] = {{"EditUndo", "undo()", true},  {"EditCut", "cut()", true},
                                {"EditCopy", "copy()", false}, {"EditPaste", "paste()", true},
                                {"EditClear", nullptr, true},  {"EditSelectAll", "selectAll()", false}};
  const auto edit = std::find_if(std::begin(kEdits), std::end(kEdits),
                                 [&](const Edit& e) { return itemName == QLatin1String(e.item); });
  // False means the name is no edit item; true is returned even when nothing could be edited.
  if (edit == std::end(kEdits)) return false;
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) return true;
  // A control without a readOnly property gives an invalid variant, which reads as false, so the
  // command goes on.
  if (edit->changesText && focus->property("readOnly").toBool()) return true;
  if (edit->slot == nullptr) {
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
      line->del();
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(focus)) {
      area->textCursor().removeSelectedText();
    } else if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
      rich->textCursor().removeSelectedText();
    }
    return true;
  }
  // Looking the slot up by its signature serves any control that has it, with no cast to its
  // class; the index is -1 for one that lacks it, and nothing happens.
  const int index = focus->metaObject()->indexOfMethod(edit->slot);
  if (index >= 0) focus->metaObject()->method(index).invoke(focus);
  return true;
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
    // The name and kind are captured as copies, so the action does not depend on the MenuItem
    // staying alive.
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

// The returned reference stays valid as more items are appended: the vector moves its pointers,
// not the items.
MenuItem& MenuItem::Append(std::unique_ptr<MenuItem> item) {
  children_.push_back(std::move(item));
  return *children_.back();
}

// Looks only at direct children, with letter case counting, and the first match wins.
MenuItem* MenuItem::Child(const QString& name) {
  for (auto& child : children_)
    if (child->Name == name) return child.get();
  return nullptr;
}

MenuBar::MenuBar(const QString& tablePath)
    : MenuItem(QString(), QString(), QString(), MenuItemKind::Plain), tablePath_(tablePath) {}

// The table is read again on each call. An index outside it yields an empty object, and so a menu
// with no name, text or items.
void MenuBar::buildMenuFromTable(int index) {
  const QJsonObject menu = readMenus(tablePath_).at(index).toObject();
  const QString menuName = menu.value(QStringLiteral("name")).toString();
  Append(std::make_unique<MenuItem>(menuName, menu.value(QStringLiteral("text")).toString(), QString(),
                                    kindOf(menu.value(QStringLiteral("kind")).toString())));
  // Found again by name, so menu names within one bar must differ for the items to land in the new
  // menu.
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
  // Clearing first lets a window be given its menus again without doubling them.
  bar->clear();
  for (const auto& top : children()) {
    QMenu* menu = bar->addMenu(top->Text);
    menu->setObjectName(top->Name);
    addItems(*menu, *top);
  }
}

QString MenuBar::desktopShortcut(const QString& tableShortcut) {
  QString shortcut = tableShortcut;
  // Replaces the three letters and keeps the plus: "Cmd+Z" becomes "Ctrl+Z". Text without that
  // prefix comes back unchanged.
  if (shortcut.startsWith(QLatin1String("Cmd+"))) shortcut.replace(0, 3, QStringLiteral("Ctrl"));
  return shortcut;
}

}  // namespace platform
