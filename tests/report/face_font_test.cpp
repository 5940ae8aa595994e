#include "report/face_font.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cctype>

#include "report/qt_report_system.h"
#include "support/fake_print_service.h"
#include "support/qt_application.h"

namespace radevore::report {
namespace {

struct FaceCase {
  const char* face;
  const char* family;  // the family printed
  bool bold;
  bool condensed;
};

void PrintTo(const FaceCase& c, std::ostream* os) {
  *os << c.face;
}

class FaceFont : public ::testing::TestWithParam<FaceCase> {
 protected:
  void SetUp() override { testing::ensureQtApplication(); }
};

TEST_P(FaceFont, NameSelectsFamilyAndStyle) {
  const FaceCase c = GetParam();
  const QFont font = faceFont(QString::fromUtf8(c.face), 14);
  const QFontInfo info(font);
  EXPECT_TRUE(info.family().startsWith(QString::fromUtf8(c.family))) << info.family().toStdString();
  EXPECT_EQ(info.bold(), c.bold) << info.styleName().toStdString();
  EXPECT_EQ(info.styleName().contains("Condensed"), c.condensed) << info.styleName().toStdString();
  EXPECT_FALSE(info.italic());
  EXPECT_EQ(info.pointSize(), 14);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, FaceFont,
    ::testing::Values(
        // An installed family prints regular, whatever it is named.
        FaceCase{"DejaVu Sans", "DejaVu Sans", false, false},
        FaceCase{"Libre Barcode 39", "Libre Barcode 39", false, false},
        FaceCase{"DejaVu Sans Mono", "DejaVu Sans Mono", false, false},
        // A family followed by one of its styles prints in that style, in any case.
        FaceCase{"DejaVu Sans Bold", "DejaVu Sans", true, false},
        FaceCase{"DejaVu Sans bold", "DejaVu Sans", true, false},
        FaceCase{"DejaVu Sans Mono Bold", "DejaVu Sans Mono", true, false},
        FaceCase{"DejaVu Sans Condensed Bold", "DejaVu Sans", true, true},
        // A word that is no style of the family selects nothing of it.
        FaceCase{"DejaVu Sans Fat", "DejaVu Sans", false, false},
        FaceCase{"Bold", "DejaVu Sans", false, false}),
    [](const auto& info) {
      std::string name = info.param.face;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// The fonts a PDF embeds, as pdffonts names them.
QString pdfFonts(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdffonts"), {path});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The job's PDF carries the bold face for the text set in it, and the regular one beside it.
TEST(FaceFontPdf, TheBoldStyleOfAFaceNameReachesThePage) {
  testing::ensureQtApplication();
  QTemporaryDir dir;
  testing::FakePrintService none;
  QtReportSystem system(none, PdfDirectory{dir.path()});
  ASSERT_EQ(system.RunReport({},
                             [](ReportCanvas& c) {
                               c.SetFont(QStringLiteral("DejaVu Sans"), 10);
                               c.PrintAt(0.5, 0.5, QStringLiteral("Precio"));
                               c.SetFont(QStringLiteral("DejaVu Sans Bold"), 30);
                               c.PrintAt(0.5, 1.5, QStringLiteral("$2.350"));
                             }),
            ReportOutcome::Printed);
  const QString fonts = pdfFonts(system.lastPdfPath());
  EXPECT_TRUE(fonts.contains("DejaVuSans-Bold")) << fonts.toStdString();
  EXPECT_TRUE(fonts.contains(QRegularExpression("(^|\\n|\\+)DejaVuSans\\s")))
      << fonts.toStdString();
}

}  // namespace
}  // namespace radevore::report
