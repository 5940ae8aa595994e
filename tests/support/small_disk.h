#pragma once

#include <QProcess>
#include <QString>

namespace radevore::testing {

// A file system of its own for a folder, mounted for the life of the object (needs root).
class SmallDisk {
 public:
  // `options`: further mount options ("ro" for a file system that takes no files).
  SmallDisk(const QString& folder, const QString& size, const QString& options = {})
      : folder_(folder) {
    QString all = QStringLiteral("size=") + size;
    if (!options.isEmpty()) all += u',' + options;
    mounted_ = QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                  QStringLiteral("-o"), all, QStringLiteral("tmpfs"), folder}) == 0;
  }
  ~SmallDisk() {
    if (mounted_) QProcess::execute(QStringLiteral("umount"), {folder_});
  }
  bool mounted() const { return mounted_; }

 private:
  QString folder_;
  bool mounted_ = false;
};

}  // namespace radevore::testing
