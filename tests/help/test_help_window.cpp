/*
 * Checks the Help window's content and menus, that asking for it again reuses it, and how printing
 * treats it. Printing runs through the fixture's fake print dialog, which is set to write a PDF
 * into the test's config directory; the tests then read the pages back from that file. Printing
 * closes the Help window whether it was open before or not and even when the dialog is cancelled,
 * so a test that inspects the window has to do so before it prints.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>

#include "drill/control_panel.h"
#include "support/app_fixture.h"
#include "support/pdf_text.h"
#include "help/help_window.h"

namespace {

// Counts how often a Help window is shown, however briefly.
class HelpShowSpy final : public QObject {
 public:
  // A filter on the application object sees the events of the other objects too, so windows
  // created later are covered. The count runs only from construction to destruction of the spy.
  HelpShowSpy() { qApp->installEventFilter(this); }
  ~HelpShowSpy() override { qApp->removeEventFilter(this); }
  int shows = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<Help*>(watched) != nullptr) ++shows;
    // Returning false passes the event on; true would swallow it and keep the window from handling
    // its own show.
    return false;
  }
};

int openHelpWindows() {
  int count = 0;
  // qobject_cast gives null for null, so an entry whose window is gone is passed over.
  for (const auto& w : platform::Window::openWindows())
    if (qobject_cast<Help*>(w.data()) != nullptr) ++count;
  return count;
}

QAction* menuAction(QMainWindow& window, const QString& itemName) {
  // The search goes through all levels below the menu bar and gives null when there is no such
  // item, which the tests use to prove that a command is missing.
  return window.menuBar()->findChild<QAction*>(itemName);
}

QStringList itemNames(QMainWindow& window, const QString& menuName) {
  QStringList names;
  const auto* menu = window.menuBar()->findChild<QMenu*>(menuName);
  if (menu == nullptr) return names;
  // Separators are listed as "-", so they count towards the size of the list. A missing menu gives
  // the same empty list as a menu without items.
  for (const QAction* a : menu->actions()) names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
  return names;
}

class HelpWindow : public AppTest {
 protected:
  // The base fixture is already constructed here, so config.path() can be used, and the path is in
  // place before a test starts the application.
  HelpWindow() { fake.printDialogs.pdfPath = pdfPath(); }
  QString pdfPath() const { return QDir(config.path()).filePath(QStringLiteral("help.pdf")); }
};

TEST_F(HelpWindow, ShowHelpShowsTheHelpTextReadOnlyWithTheHelpMenuBar) {
  startApp();
  EXPECT_FALSE(app->_HelpShow_Action());
  Help* help = Help::existing();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->windowTitle(), QStringLiteral("Quizmere Help"));
  EXPECT_EQ(help->centralWidget()->size(), QSize(350, 348));
  EXPECT_FALSE(help->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(help->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(help->windowFlags() & Qt::WindowCloseButtonHint);

  platform::TextArea* area = help->TextArea1;
  EXPECT_EQ(area->geometry(), QRect(20, 19, 310, 309));
  EXPECT_TRUE(area->isReadOnly());
  EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_NE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_GT(area->verticalScrollBar()->maximum(), 0);  // the text is longer than the area
  EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);  // and wraps to its width

  // Ten paragraphs, an empty line between them, none broken inside; nothing after the last.
  const QString text = area->Text();
  // A blank line at the end would add an eleventh, empty part, and three line breaks in a row
  // would leave one inside a part, which the loop below rejects.
  const QStringList paragraphs = text.split(QStringLiteral("\n\n"));
  EXPECT_EQ(paragraphs.size(), 10);
  for (const QString& p : paragraphs) {
    EXPECT_FALSE(p.isEmpty());
    EXPECT_FALSE(p.contains(QLatin1Char('\n')) || p.contains(QLatin1Char('\r'))) << p.toStdString();
  }
  EXPECT_GT(text.size(), 3400);
  EXPECT_LT(text.size(), 4000);

  // The Help window's own bar: Print Help and Quit, and the Edit menu; none of the five commands.
  EXPECT_EQ(itemNames(*help, QStringLiteral("FileMenu")),
            (QStringList{QStringLiteral("FilePrintHelp"), QStringLiteral("FileQuit")}));
  EXPECT_EQ(itemNames(*help, QStringLiteral("EditMenu")).size(), 8);
  EXPECT_EQ(help->menuBar()->actions().size(), 2);
  for (const char* command : {"FilePrint", "HelpShow", "CheckforUpdateAbout", "CheckforUpdateCheckNow",
                              "MaintenanceShowMaintenance"})
    EXPECT_EQ(menuAction(*help, QLatin1String(command)), nullptr) << command;
}

TEST_F(HelpWindow, ShowHelpAgainBringsTheSameWindowForward) {
  startApp();
  app->_HelpShow_Action();
  QPointer<Help> first = Help::existing();
  // Shows another window in between, so the second request comes when Help was not the last one
  // shown.
  Window1::instance().Show();
  app->_HelpShow_Action();
  EXPECT_EQ(Help::existing(), first.data());
  EXPECT_EQ(openHelpWindows(), 1);
  EXPECT_TRUE(first->isVisible());
}

TEST_F(HelpWindow, ItsPrintHelpItemDoesNothing) {
  startApp();
  app->_HelpShow_Action();
  QAction* printHelp = menuAction(*Help::existing(), QStringLiteral("FilePrintHelp"));
  ASSERT_NE(printHelp, nullptr);
  EXPECT_EQ(printHelp->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
  printHelp->trigger();
  // No dialog may appear, and the window has to stay, whereas real printing would close it.
  EXPECT_EQ(fake.printDialogs.calls, 0);
  EXPECT_NE(Help::existing(), nullptr);
}

TEST_F(HelpWindow, ControlPanelsPrintHelpPrintsTheHelpText) {
  startApp();
  QAction* print = menuAction(Window1::instance(), QStringLiteral("FilePrint"));
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
  print->trigger();
  EXPECT_EQ(fake.printDialogs.calls, 1);
  const QStringList pages = pdf::pages(pdfPath());
  // Stops the test before the first and last page are taken from an empty list.
  ASSERT_FALSE(pages.isEmpty());
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Cramlet")));
  // The last page's footer carries the page count.
  EXPECT_TRUE(pages.last().contains(QStringLiteral("page %1 ").arg(pages.size())));
}

// One way of printing: whether Help is already open, and whether the fake dialog is accepted or
// cancelled. The name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
struct CloseCase {
  const char* name;
  bool openBefore;
  bool printerChosen;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CloseCase; without it a parameter is printed as raw bytes.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class PrintClosesHelp : public HelpWindow, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(PrintClosesHelp, HelpWindowIsClosedAfterwards) {
  const CloseCase& c = GetParam();
  startApp();
  if (c.openBefore) app->_HelpShow_Action();
  QPointer<Help> before = Help::existing();
  fake.printDialogs.accept = c.printerChosen;
  // Created after the optional opening above, so that only windows shown by the printing itself
  // are counted.
  HelpShowSpy spy;

  EXPECT_TRUE(app->_FilePrint_Action());

  EXPECT_EQ(Help::existing(), nullptr);
  EXPECT_EQ(openHelpWindows(), 0);
  // A window may be closed at once but deleted later. No event loop runs here, so pending
  // deletions are carried out by hand before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(before.isNull());
  EXPECT_EQ(fake.printDialogs.calls, 1);
  // Printing opens a Help window for its text when none is open; a cancelled dialog never does.
  EXPECT_EQ(spy.shows, c.printerChosen && !c.openBefore ? 1 : 0);
  // The file must exist exactly when a printer was chosen; a cancelled dialog may not leave one
  // behind.
  EXPECT_EQ(QFile::exists(pdfPath()), c.printerChosen);
  if (c.printerChosen) {
    EXPECT_GE(pdf::pageCount(pdfPath()), 1);
  }
  // The Control Panel stays.
  EXPECT_NE(Window1::existing(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintClosesHelp,
                         ::testing::Values(CloseCase{"printed_help_was_closed", false, true},
                                           CloseCase{"printed_help_was_open", true, true},
                                           CloseCase{"cancelled_help_was_closed", false, false},
                                           CloseCase{"cancelled_help_was_open", true, false}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(HelpWindow, PrintsWhatTheOpenHelpWindowHolds) {
  startApp();
  app->_HelpShow_Action();
  QStringList lines;
  for (int i = 1; i <= 150; ++i) lines << QStringLiteral("Row %1").arg(i);
  // Replacing the text shows that printing takes what the open window holds and not the built-in
  // help text.
  Help::existing()->TextArea1->SetText(lines.join(QLatin1Char('\n')));
  app->_FilePrint_Action();
  const QStringList pages = pdf::pages(pdfPath());
  // Must be fatal, since the lines below index pages 0 to 2.
  ASSERT_EQ(pages.size(), 3);
  // Page numbers start at 1. The space after the number keeps "page 1 " from matching a footer
  // such as "page 12".
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(pages[i].contains(QStringLiteral("page %1 ").arg(i + 1))) << i;
  EXPECT_TRUE(pages[2].contains(QStringLiteral("Row 150")));
  EXPECT_EQ(Help::existing(), nullptr);
}

}  // namespace
