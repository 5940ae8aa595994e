#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include "support/fixture_db.h"

namespace radevore::testing {

// Points the settings folders at folders of the test for as long as it lives: the system's
// (XDG_CONFIG_DIRS) at path(), the user's (XDG_CONFIG_HOME) at userPath(), which holds nothing
// unless a test writes there. Restores the earlier values afterwards.
class SettingsScope {
 public:
  SettingsScope()
      : savedSystem_(qgetenv("XDG_CONFIG_DIRS")), savedUser_(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_DIRS", dir_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", userPath().toLocal8Bit());
  }
  ~SettingsScope() {
    restore("XDG_CONFIG_DIRS", savedSystem_);
    restore("XDG_CONFIG_HOME", savedUser_);
  }
  SettingsScope(const SettingsScope&) = delete;
  SettingsScope& operator=(const SettingsScope&) = delete;

  QString path() const { return dir_.path(); }
  QString userPath() const { return dir_.file(QStringLiteral("user")); }
  // What the program says when neither folder holds a readable settings file.
  QString absentMessage() const {
    return QStringLiteral(
               "No se encontró el archivo de configuración Orvane/NexoraERP2021.ini en: ") +
           userPath() + QStringLiteral(", ") + path();
  }
  // Writes the installation key with its value Directorio.
  void setDirectory(const QString& directory) {
    QDir(dir_.path()).mkpath(QStringLiteral("Orvane"));
    QFile file(dir_.file(QStringLiteral("Orvane/NexoraERP2021.ini")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      file.write("[General]\nDirectorio=" + directory.toUtf8() + "\n");
    }
  }

 private:
  static void restore(const char* name, const QByteArray& saved) {
    if (saved.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, saved);
    }
  }

  TempDir dir_;
  QByteArray savedSystem_;
  QByteArray savedUser_;
};

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

}  // namespace radevore::testing
