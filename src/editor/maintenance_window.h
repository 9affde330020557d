// Maintenance: the window in which tests are made, imported, edited, saved and deleted.
#pragma once

#include <QStringList>
#include <vector>

#include "platform/controls.h"
#include "platform/window.h"
#include "ui_maintenance.h"

// Its controls are those of its form, resources/ui/maintenance.ui; the hidden table is its own.
class Maintenance final : public platform::WindowOf<Maintenance>, public Ui::MaintenanceForm {
  Q_OBJECT

 public:
  Maintenance();

  platform::Table DefaultTest{2};  // hidden: the default test's Q/A sets

  /// Given the clicked cell's row and column; false: the list handles the click as well.
  bool TestLB_CellClick(int row, int column);
  void TestLB_CellGotFocus(int row, int column);
  void LoadTestFile_Action();
  void SaveTest_Action();
  void Tests_Change();
  void DeleteTest_Action();
  void QField_TextChange();
  void AField_TextChange();
  /// What a change in either field does: Return goes to "Update Q/A" for a set copied from the
  /// list, else to "Add Q/A", which loses it while either field is empty.
  void chooseQADefault();
  void AddQA_Action();
  void DeleteQA_Action();
  void UpdateQA_Action();
  void ClearInfo_Action();

  void getNewFileData();
  /// Stores the test of the form: its file and the index from the list as it is to be (the
  /// default test first), then the list itself, where the rows `replaced` go and the name is
  /// appended. False when a write failed, after saying so; the test's file, the list, the index
  /// and the form are then as they were, or the message says what was written.
  bool saveFileData(const std::vector<int>& replaced = {});
  void getIndex();
  /// Writes the test index from the names; an error text, empty on success.
  QString saveIndex(const QStringList& names);
  void getFileData();

  /// Whether typing makes "Update Q/A" (a clicked Q/A set is being changed) or "Add Q/A" the
  /// default button.
  bool CopyFlag = false;

 protected:
  void Event_Open() override;
  void Event_Close() override;

 private:
  bool mayChangeSelectedQA(const char* defaultTestRefusal);
  QStringList testNames() const;
  /// Makes the list of tests hold these names.
  void listNames(const QStringList& names);
  void resetForm();
};
