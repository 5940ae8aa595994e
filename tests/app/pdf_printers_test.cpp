#include "app/pdf_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace radevore::app {
namespace {

struct FileCase {
  const char* name;
  QByteArray bytes;
  QStringList printers;
};

void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.name;
}

class PdfPrinters : public ::testing::TestWithParam<FileCase> {};

// impresoras_pdf.cfg: one printer name a line, Windows-1252, any line ending; blank lines and the
// blanks around a name count for nothing.
TEST_P(PdfPrinters, ReadsOneNameALine) {
  const FileCase c = GetParam();
  QTemporaryDir dir;
  QFile file(dir.filePath("impresoras_pdf.cfg"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(c.bytes);
  file.close();
  QStringList warnings;
  EXPECT_EQ(pdfPrinters(dir.path(), warnings), c.printers);
  EXPECT_TRUE(warnings.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Files, PdfPrinters,
                         ::testing::Values(FileCase{"Empty", "", {}},
                                           FileCase{"OneName", "Zebra_Bodega\n", {"Zebra_Bodega"}},
                                           FileCase{
                                               "Endings",
                                               "Zebra1\r\n\r\n  Zebra2  \rCaja\xf1"
                                               "a\n",
                                               {"Zebra1", "Zebra2", QStringLiteral("Cajaña")}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PdfPrintersFile, NoFileNamesNoneAndSaysNothing) {
  QTemporaryDir dir;
  QStringList warnings;
  EXPECT_TRUE(pdfPrinters(dir.path(), warnings).isEmpty());
  EXPECT_TRUE(warnings.isEmpty());
}

// A folder in the file's place is no file to read: said once, no printer named.
TEST(PdfPrintersFile, AFileThatCannotBeReadIsSaid) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("impresoras_pdf.cfg"));
  QStringList warnings;
  EXPECT_TRUE(pdfPrinters(dir.path(), warnings).isEmpty());
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].contains(dir.filePath("impresoras_pdf.cfg")))
      << warnings[0].toStdString();
}

}  // namespace
}  // namespace radevore::app
