/*
 * Lets the user edit quiz tests in memory and stores them as one file per test plus an index of
 * names. Choosing a test fills TestLB, where adding, updating and deleting sets touch the table
 * alone; the disk changes on a save, an import or the deletion of a test. Saving and importing
 * meet in saveFileData, which takes the name from TestName and the sets from TestLB, so both must
 * be filled first. The list of tests is changed only after the index has been written. CopyFlag,
 * set by a click on a set, steers the default button.
 */
#include "editor/maintenance_window.h"

#include <QFileInfo>

#include "data/stored_tests.h"
#include "drill/control_panel.h"
#include "editor/name_checks.h"
#include "editor/qa_text.h"
#include "platform/application.h"
#include "platform/text_files.h"
#include "platform/text_functions.h"

namespace {

const char* const kCannotAddToDefault = "You cannot add questions and answers to the U.S. Capitals test!";
const char* const kCannotChangeDefault = "You cannot change questions and answers in the U.S. Capitals test!";
const char* const kCannotDeleteFromDefault = "You cannot delete questions and answers in the U.S. Capitals test!";
const char* const kEnterBoth = "First, enter text into both question and answer fields!";
const char* const kBothNeedText = "Both question and answer must have text!";
const char* const kSelectATest = "First, select a Test!";
const char* const kSelectAQuestion = "First, select a question!";
const char* const kCannotReplaceDefault = "You cannot replace the U.S. Capitals test!";
const char* const kNothingToAdd = "You have not prepared a test to add!";
const char* const kReplaceQuestion = "You already have a test with this name.  Do you want to replace it?";
const char* const kCannotDeleteDefault = "You cannot delete the default U.S. Capitals test!";
const char* const kDefaultTestsName = "That is the name of the default test.  Try another name.";
const char* const kNameUsed = "That name has already been used.  Try another name.";
const char* const kImportTitle = "Select a Text file";

platform::MessageBoxes& messages() { return platform::Application::current().messages(); }

void say(const char* text) { messages().MsgBox(QString::fromUtf8(text)); }

// Only an explicit OK counts as consent, and Cancel is the default button, so a stray Return
// replaces or deletes nothing.
bool confirmed(const QString& question) {
  return messages().Ask({.text = question, .title = QString(), .icon = platform::MsgIcon::Caution,
                         .cancelIsDefault = true}) == platform::kAnswerOk;
}

// Both texts go into one arg() call, which substitutes in a single pass: a test name that itself
// holds "%2" is shown as it is. Chained calls would fill that "%2" with the reason.
QString notSaved(const QString& name, const QString& why) {
  return QStringLiteral("The test \"%1\" could not be saved: %2.  The list of tests and the test index are as they were.")
      .arg(name, why);
}

// The replaced file could not take the old one's place after the index had taken the new list:
// what is on the disk then, said as it is.
QString savedOnlyInTheIndex(const QString& name, const QString& why) {
  return QStringLiteral("The test \"%1\" could not be saved: %2.  Its file still holds its old questions and "
                        "answers; the list of tests and the test index now list it last.")
      .arg(name, why);
}

QString notDeleted(const QString& name, const QString& why) {
  return QStringLiteral("The test \"%1\" could not be deleted: the test index could not be written (%2).  "
                        "The list of tests and the test index are as they were.")
      .arg(name, why);
}

QString fileNotDeleted(const QString& name) {
  return QStringLiteral("The test \"%1\" is off the list, but its file \"%1.txt\" could not be deleted.").arg(name);
}

QString notRead(const QString& path) {
  return QStringLiteral("The file \"%1\" could not be read, so nothing was imported.").arg(QFileInfo(path).fileName());
}

bool dataFolderExists() { return platform::folderExists(stored_tests::dataFolder()); }

}  // namespace

Maintenance::Maintenance() {
  auto* content = new QWidget(this);
  // Creates the controls that the handlers below are attached to, so it must come before the first
  // use of TestLB, Tests and the others.
  setupUi(content);
  applySettings(content, {.title = QStringLiteral("Quizmere Maintenance"),
                          .contentSize = QSize(465, 557),
                          .minimizeButton = false,
                          .visibleAtCreation = false,
                          .dialogFrame = false,
                          .menuBar = nullptr});

  // Tests_Change copies the first row's sets from this hidden table instead of reading a file, so
  // it is filled before any handler is attached.
  stored_tests::fillDefaultTest(DefaultTest);

  TestLB->onCellClick([this](int row, int column) { TestLB_CellClick(row, column); });
  TestLB->onCellGotFocus([this](int row, int column) { TestLB_CellGotFocus(row, column); });
  LoadTestFile->onAction([this] { LoadTestFile_Action(); });
  SaveTest->onAction([this] { SaveTest_Action(); });
  Tests->onChange([this] { Tests_Change(); });
  DeleteTest->onAction([this] { DeleteTest_Action(); });
  QField->onTextChange([this] { QField_TextChange(); });
  AField->onTextChange([this] { AField_TextChange(); });
  AddQA->onAction([this] { AddQA_Action(); });
  DeleteQA->onAction([this] { DeleteQA_Action(); });
  UpdateQA->onAction([this] { UpdateQA_Action(); });
  ClearInfo->onAction([this] { ClearInfo_Action(); });
}

// ---- The window and its form

void Maintenance::Event_Open() {
  // Stops a running drill before its tests can be edited.
  Window1::instance().MyStop->Push();
  getIndex();
  Tests->setFocus();
}

void Maintenance::Tests_Change() {
  const int row = Tests->ListIndex();
  // Clearing the form deselects with -1; there is nothing to load then, and the fields being
  // emptied must not be refilled.
  if (row == -1) return;
  if (row > 0) DeleteTest->SetDefault(true);
  if (row != 0) {
    getFileData();
    return;
  }
  // The first row is the default test by its place, whatever it says.
  TestName->SetText(Tests->Cell(0, 0));
  // Paints the name at once instead of waiting for the event loop, so it is visible before the
  // table is refilled.
  TestName->repaint();
  TestLB->DeleteAllRows();
  // AddRow brings the question, and the answer then goes to column 1 of the row just added. An
  // empty table gives an upper bound of -1 and no pass.
  for (int i = 0; i <= DefaultTest.ListCount() - 1; ++i) {
    TestLB->AddRow(DefaultTest.Cell(i, 0));
    TestLB->SetCell(TestLB->LastIndex(), 1, DefaultTest.Cell(i, 1));
  }
}

bool Maintenance::TestLB_CellClick(int row, int column) {
  (void)column;  // either cell of a row copies the whole Q/A set
  const QString question = TestLB->Cell(row, 0);
  const QString answer = TestLB->Cell(row, 1);
  QField->SetText(question);
  AField->SetText(answer);
  CopyFlag = true;
  return false;
}

void Maintenance::TestLB_CellGotFocus(int row, int column) {
  (void)column;
  // Only a focus without a row empties the fields; a real row leaves them to TestLB_CellClick.
  if (row != -1) return;
  QField->SetText(QString());
  AField->SetText(QString());
}

void Maintenance::QField_TextChange() { chooseQADefault(); }

void Maintenance::AField_TextChange() { chooseQADefault(); }

void Maintenance::chooseQADefault() {
  if (CopyFlag)
    UpdateQA->SetDefault(true);
  else
    AddQA->SetDefault(true);
  // Only "Add Q/A" loses the default here. With CopyFlag set and an empty answer, "Update Q/A"
  // stays the default, and its handler refuses the empty text itself.
  if (QField->Text().isEmpty() || AField->Text().isEmpty()) AddQA->SetDefault(false);
}

// Empties the form only: the list of tests, the index and the test files keep what they have.
void Maintenance::ClearInfo_Action() {
  Tests->SetListIndex(-1);
  TestLB->DeleteAllRows();
  QField->SetText(QString());
  AField->SetText(QString());
  AddQA->SetDefault(false);
  UpdateQA->SetDefault(false);
  DeleteQA->SetDefault(false);
  TestName->SetText(QString());
  TestName->setFocus();
}

void Maintenance::Event_Close() {
  // At quit the Control Panel may have closed first; the list serves an open one only, and
  // asking for it through instance() would make a new one.
  if (Window1* controlPanel = Window1::existing()) controlPanel->takeTestList(testNames());
}

// ---- Editing Q/A sets

void Maintenance::AddQA_Action() {
  // Judged by the name field, not the selected row: choose the default test, type another name,
  // and its sets can be edited and saved as a new test.
  if (stored_tests::isDefaultTestName(TestName->Text())) {
    say(kCannotAddToDefault);
    return;
  }
  if (QField->Text().isEmpty() || AField->Text().isEmpty()) {
    say(kEnterBoth);
    return;
  }
  const QString question = editor::oneLine(QField->Text());
  const QString answer = editor::oneLine(AField->Text());
  // The new set lives in the table until SaveTest_Action writes it.
  TestLB->AddRow(question);
  TestLB->SetCell(TestLB->LastIndex(), 1, answer);
  QField->SetText(QString());
  AField->SetText(QString());
  // The next text typed is a new set, so Return must go to "Add Q/A" again.
  CopyFlag = false;
  UpdateQA->SetDefault(false);
  AddQA->SetDefault(false);
  QField->setFocus();
}

// The checks that Update Q/A and Delete Q/A share, in their order; the first that fails says why.
bool Maintenance::mayChangeSelectedQA(const char* defaultTestRefusal) {
  if (stored_tests::isDefaultTestName(TestName->Text())) {
    say(defaultTestRefusal);
    return false;
  }
  // An empty table is told apart from a missing selection, since the user must first pick a test
  // before there is a question to pick.
  if (TestLB->ListCount() == 0) {
    say(kSelectATest);
    return false;
  }
  if (TestLB->ListIndex() == -1) {
    say(kSelectAQuestion);
    return false;
  }
  return true;
}

void Maintenance::UpdateQA_Action() {
  if (!mayChangeSelectedQA(kCannotChangeDefault)) return;
  QString question = QField->Text();
  QString answer = AField->Text();
  if (question.isEmpty() || answer.isEmpty()) {
    say(kBothNeedText);
    return;
  }
  question = editor::oneLine(question);
  answer = editor::oneLine(answer);
  // Cannot be -1, as mayChangeSelectedQA has checked it; the set is overwritten in place and keeps
  // its position.
  const int row = TestLB->ListIndex();
  TestLB->SetCell(row, 0, question);
  TestLB->SetCell(row, 1, answer);
  QField->SetText(QString());
  AField->SetText(QString());
  UpdateQA->SetDefault(false);
  TestLB->setFocus();
}

void Maintenance::DeleteQA_Action() {
  if (!mayChangeSelectedQA(kCannotDeleteFromDefault)) return;
  // Removes the set from the table only; the test's file keeps it until the test is saved.
  TestLB->RemoveRow(TestLB->ListIndex());
  QField->SetText(QString());
  AField->SetText(QString());
  DeleteQA->SetDefault(false);
}

// ---- Saving and deleting tests

void Maintenance::SaveTest_Action() {
  const QString name = TestName->Text();
  // Unlike the refusals below, which leave the form for correction, this one also empties it.
  if (stored_tests::isDefaultTestName(name)) {
    say(kCannotReplaceDefault);
    resetForm();
    return;
  }
  if (name.isEmpty()) {
    say(kNothingToAdd);
    return;
  }
  if (TestLB->ListCount() == 0) {
    say(kNothingToAdd);
    return;
  }
  // A name whose file would land elsewhere, or be one of our own files, is refused before
  // anything is asked or written.
  if (const editor::NameProblem problem = editor::checkTestName(name); problem != editor::NameProblem::None) {
    messages().MsgBox(editor::nameRefusal(problem));
    return;
  }
  std::vector<int> replaced;
  // Every matching row is collected, since an index may list a name twice. With matches at rows 2
  // and 5 the user is asked twice and replaced becomes {2, 5}; one refusal ends the save with
  // nothing written.
  for (int i = 0; i <= Tests->ListCount() - 1; ++i) {
    if (!platform::sameText(Tests->Cell(i, 0), name)) continue;
    if (!confirmed(QString::fromUtf8(kReplaceQuestion))) return;
    // The old file is not deleted here: the new one takes its place whole once it is written,
    // so a failed write leaves the old test as it was.
    replaced.push_back(i);
  }
  // saveFileData reads the name from this field, so the name checked above is put there.
  TestName->SetText(name);
  // After a failure the form keeps its sets, so the user can try again without retyping them.
  if (!saveFileData(replaced)) return;
  resetForm();
  Tests->setFocus();
}

void Maintenance::DeleteTest_Action() {
  const int row = Tests->ListIndex();
  if (row == -1) {
    say(kSelectATest);
    return;
  }
  const QString name = Tests->Cell(row, 0);
  if (stored_tests::isDefaultTestName(name)) {
    say(kCannotDeleteDefault);
    return;
  }
  if (!confirmed(QStringLiteral("Are you sure that you want to delete test named ") + name +
                 QStringLiteral(" and its data?")))
    return;
  // The index is rewritten first: should that fail, the test is still listed and has its file.
  if (!dataFolderExists()) {
    say(stored_tests::kNoIndexMessage);
    return;
  }
  QStringList names = testNames();
  // testNames keeps the table's order, so the row number is also the index in names.
  names.removeAt(row);
  const bool defaultPutBack = stored_tests::putDefaultTestFirst(names);
  if (const QString error = saveIndex(names); !error.isEmpty()) {
    messages().MsgBox(notDeleted(name, error));
    return;
  }
  // When the default test had to be put back at the front, the rows no longer match names with one
  // row removed, so the whole list is rebuilt.
  if (defaultPutBack)
    listNames(names);
  else
    Tests->RemoveRow(row);
  DeleteTest->SetDefault(false);
  TestName->SetText(QString());
  TestLB->DeleteAllRows();
  // A name that cannot be a test's file name (from a hand-edited index) has no file of ours.
  const QString path = stored_tests::testFilePath(name);
  // The tests run from left to right: deleteFile is reached only for a valid name whose file
  // exists. A file already gone is no error.
  if (editor::checkTestName(name) == editor::NameProblem::None && platform::fileExists(path) &&
      !platform::deleteFile(path))
    messages().MsgBox(fileNotDeleted(name));
}

// ---- Importing a text file

void Maintenance::LoadTestFile_Action() { getNewFileData(); }

void Maintenance::getNewFileData() {
  const std::optional<QString> chosen = platform::Application::current().services().fileDialogs->OpenFile(
      QString::fromUtf8(kImportTitle), platform::documentsFolder());
  if (!chosen) return;
  const QString name = editor::importedTestName(QFileInfo(*chosen).fileName());
  if (stored_tests::isDefaultTestName(name)) {
    say(kDefaultTestsName);
    return;
  }
  // An import never replaces: a used name is refused here, so saveFileData can be called below
  // without rows to remove.
  for (int i = 0; i <= Tests->ListCount() - 1; ++i) {
    if (platform::sameText(Tests->Cell(i, 0), name)) {
      say(kNameUsed);
      return;
    }
  }
  // Also catches the empty name that importedTestName gives for a file name of four characters or
  // fewer.
  if (const editor::NameProblem problem = editor::checkTestName(name); problem != editor::NameProblem::None) {
    messages().MsgBox(editor::nameRefusal(problem));
    return;
  }
  TestName->SetText(name);
  TestLB->DeleteAllRows();
  if (!platform::fileExists(*chosen)) return;
  if (!stored_tests::readQAFile(*chosen, *TestLB)) {
    messages().MsgBox(notRead(*chosen));
    return;
  }
  saveFileData();
}

// ---- The files

bool Maintenance::saveFileData(const std::vector<int>& replaced) {
  const QString name = TestName->Text();
  if (!dataFolderExists()) {
    say(stored_tests::kNoIndexMessage);
    return false;
  }
  QStringList names = testNames();
  // From the last row to the first, so that a removal does not shift the rows still to go: for {2,
  // 5}, taking 2 first would move row 5 to 4. The caller must pass the rows in ascending order.
  for (auto row = replaced.rbegin(); row != replaced.rend(); ++row) names.removeAt(*row);
  // A replaced test moves to the end: Capitals, Rome, Paris becomes Capitals, Paris, Rome when
  // Rome is saved again.
  names.append(name);
  const bool defaultPutBack = stored_tests::putDefaultTestFirst(names);

  // Both files as they were after any failure: a new test's file is written first and goes again
  // when the index cannot be written; a replaced test's new file is made whole beside the old one
  // and takes its place only once the index has been written.
  const QString path = stored_tests::testFilePath(name);
  // Decided by the file on disk, not by replaced: a file can remain without a listed name, as when
  // deleting it failed, and a listed test can lack its file.
  const bool replacing = platform::fileExists(path);
  QString indexError;
  bool indexWritten = false;
  // Records the outcome in indexError and indexWritten, which the failure handling below needs to
  // tell the cases apart. It captures locals by reference, so it must not be kept beyond this
  // call.
  const auto writeIndex = [&] {
    indexError = saveIndex(names);
    indexWritten = indexError.isEmpty();
    return indexError;
  };
  QString error = stored_tests::writeTestFile(name, *TestLB, replacing ? std::function<QString()>(writeIndex) : nullptr);
  // When replacing, writeTestFile was given writeIndex to run itself, so the index is written here
  // only for a new file.
  if (error.isEmpty() && !replacing && !writeIndex().isEmpty()) {
    // Not listed, so not kept.
    platform::deleteFile(path);
    error = indexError;
  }
  // The index was not written, so nothing has changed. An empty indexError means that the test's
  // own file failed; otherwise the index is named as the cause.
  if (!error.isEmpty() && !indexWritten) {
    messages().MsgBox(notSaved(name, indexError.isEmpty()
                                          ? error
                                          : QStringLiteral("the test index could not be written (%1)").arg(indexError)));
    return false;
  }
  if (defaultPutBack) {
    listNames(names);
  } else {
    for (auto row = replaced.rbegin(); row != replaced.rend(); ++row) Tests->RemoveRow(*row);
    Tests->AddRow(name);
  }
  // An error left here means that the index was written but the new file could not replace the old
  // one. The list has already been changed to match the index, yet the caller must see a failure.
  if (!error.isEmpty()) {
    messages().MsgBox(savedOnlyInTheIndex(name, error));
    return false;
  }
  return true;
}

QString Maintenance::saveIndex(const QStringList& names) { return stored_tests::writeTestIndex(names); }

void Maintenance::getIndex() { stored_tests::readTestIndex(*Tests, messages()); }

void Maintenance::getFileData() {
  // Needs a selected row; Tests_Change calls it only for rows after the first.
  const QString name = Tests->Cell(Tests->ListIndex(), 0);
  TestName->SetText(name);
  stored_tests::readTestFile(name, *TestLB);
}

// ---- Helpers

QStringList Maintenance::testNames() const {
  QStringList names;
  for (int i = 0; i < Tests->ListCount(); ++i) names.push_back(Tests->Cell(i, 0));
  return names;
}

void Maintenance::listNames(const QStringList& names) {
  Tests->DeleteAllRows();
  for (const QString& name : names) Tests->AddRow(name);
}

void Maintenance::resetForm() {
  TestLB->DeleteAllRows();
  QField->SetText(QString());
  AField->SetText(QString());
  TestName->SetText(QString());
  Tests->SetListIndex(-1);
  // Done after the fields are emptied, so that no default button chosen by chooseQADefault on the
  // way survives.
  UpdateQA->SetDefault(false);
  AddQA->SetDefault(false);
  DeleteQA->SetDefault(false);
  CopyFlag = false;
}
