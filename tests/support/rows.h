// A list's rows as plain values, for comparing what a reader filled in.
#pragma once

#include <QString>
#include <vector>

#include "platform/row_list.h"

struct QA {
  QString q, a;
  bool operator==(const QA&) const = default;
};
using Rows = std::vector<QA>;

inline Rows rowsOf(const platform::RowList& list) {
  Rows rows;
  for (int i = 0; i < list.ListCount(); ++i) rows.push_back({list.Cell(i, 0), list.Cell(i, 1)});
  return rows;
}
