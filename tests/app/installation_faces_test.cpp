#include "app/installation_faces.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace radevore::app {
namespace {

void write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// fuentes.cfg beside impresoras.cfg: Windows-1252 lines of any ending add bar-code faces to the
// built-in ones; a line that does not read is said, the others still count.
TEST(InstallationFaces, FuentesCfgAddsBarcodeFaces) {
  QTemporaryDir dir;
  write(dir.filePath("fuentes.cfg"),
        "C\xf3"
        "digo Tienda,code128\r\nMi EAN,EAN-13\rBarras viejas,Code 39\nmal escrita\r\n");
  QStringList warnings;
  const report::FaceTable faces = installationFaces(dir.path(), warnings);
  EXPECT_EQ(faces.barcodeSymbology(QStringLiteral("Código Tienda")), report::Symbology::Code128);
  EXPECT_EQ(faces.barcodeSymbology(QStringLiteral("MI EAN")), report::Symbology::Ean13);
  EXPECT_EQ(faces.barcodeSymbology(QStringLiteral("barras viejas")), report::Symbology::Code39);
  // The built-in names stay.
  EXPECT_EQ(faces.barcodeSymbology(QStringLiteral("Free 3 of 9")), report::Symbology::Code39);
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].contains(QStringLiteral("línea 4"))) << warnings[0].toStdString();
}

TEST(InstallationFaces, NoFileIsTheBuiltInTableAndSaysNothing) {
  QTemporaryDir dir;
  QStringList warnings;
  const report::FaceTable faces = installationFaces(dir.path(), warnings);
  EXPECT_TRUE(warnings.isEmpty());
  EXPECT_EQ(faces.barcodeSymbology(QStringLiteral("Libre Barcode 128")),
            report::Symbology::Code128);
  EXPECT_FALSE(faces.barcodeSymbology(QStringLiteral("Código Tienda")).has_value());
}

// A folder in the file's place is no file to read: said once, the built-in faces stay.
TEST(InstallationFaces, AFileThatCannotBeReadIsSaid) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("fuentes.cfg"));
  QStringList warnings;
  const report::FaceTable faces = installationFaces(dir.path(), warnings);
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].contains(dir.filePath("fuentes.cfg"))) << warnings[0].toStdString();
  EXPECT_EQ(faces.barcodeSymbology(QStringLiteral("EAN13")), report::Symbology::Ean13);
}

}  // namespace
}  // namespace radevore::app
