#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace radevore::labels {

// The columns of one impr_articulo result, shared by all its records. Finding a column by name
// is a search through the names, so readers find each column they need once per result and then
// read the records by position.
class RecordColumns {
 public:
  explicit RecordColumns(QStringList names);

  const QStringList& names() const { return names_; }
  int size() const { return static_cast<int>(names_.size()); }
  // Position of the column, its name compared ignoring case as column names are; -1 when absent.
  int indexOf(QStringView name) const;
  // Position of ARTICULO, the article code every reader needs; -1 when absent.
  int articulo() const { return articulo_; }

 private:
  QStringList names_;
  int articulo_;
};

}  // namespace radevore::labels
