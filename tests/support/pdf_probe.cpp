/*
 * Queries PDF files for tests by running the command-line tools pdfinfo, pdftotext and pdftoppm
 * and parsing what they print: pdfinfo's key/value lines, the bounding-box XHTML of pdftotext and
 * a greyscale PGM from pdftoppm. Every helper goes through one runner that waits for the tool and
 * keeps only its standard output. pdfPageSizePoints builds on pdfInfo and pageTexts on pdfWords,
 * so each inherits the other's parsing.
 */
#include "support/pdf_probe.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace radevore::testing {

namespace {

// Waits up to two minutes; a tool that fails or runs longer yields only what it had written by
// then, possibly nothing, and its standard error is never read.
QByteArray run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(120000);
  return process.readAllStandardOutput();
}

}  // namespace

QMap<QString, QString> pdfInfo(const QString& path) {
  QMap<QString, QString> fields;
  const QString out = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}));
  for (const QString& line : out.split('\n')) {
    // Splits at the first colon only, so values that contain colons stay whole: "Page size:
    // 595.276 x 841.89 pts (A4)" gives key "Page size" and value "595.276 x 841.89 pts (A4)";
    // lines with no colon or one at position 0 are skipped.
    const qsizetype colon = line.indexOf(':');
    if (colon > 0) fields.insert(line.left(colon), line.mid(colon + 1).trimmed());
  }
  return fields;
}

QSizeF pdfPageSizePoints(const QString& path) {
  static const QRegularExpression size(QStringLiteral(R"(^([\d.]+) x ([\d.]+) pts)"));
  const QRegularExpressionMatch m = size.match(pdfInfo(path).value(QStringLiteral("Page size")));
  // A missing field or another format gives a default-constructed, invalid QSizeF; the example
  // value gives 595.276 by 841.89.
  if (!m.hasMatch()) return {};
  return QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
}

std::vector<PdfWord> pdfWords(const QString& path) {
  std::vector<PdfWord> words;
  QXmlStreamReader xml(
      run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
  int page = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    // Each page element raises the counter before its words are read, so words carry page numbers
    // from 1.
    if (xml.name() == QLatin1String("page")) ++page;
    if (xml.name() != QLatin1String("word")) continue;
    const auto a = xml.attributes();
    const double x1 = a.value(QLatin1String("xMin")).toDouble();
    const double y1 = a.value(QLatin1String("yMin")).toDouble();
    const double x2 = a.value(QLatin1String("xMax")).toDouble();
    const double y2 = a.value(QLatin1String("yMax")).toDouble();
    // readElementText consumes the word's content and end tag, so the loop continues with the next
    // element.
    words.push_back(PdfWord{page, xml.readElementText(), QRectF(QPointF(x1, y1), QPointF(x2, y2))});
  }
  return words;
}

PdfRaster pdfRaster(const QString& path, int page, int dpi) {
  PdfRaster raster;
  QTemporaryDir dir;
  const QString base = dir.filePath(QStringLiteral("page"));
  // -singlefile writes exactly base.pgm with no page-number suffix and -gray makes it a binary
  // greyscale PGM; the temporary directory and the file vanish on return, after the bytes have
  // been read.
  run(QStringLiteral("pdftoppm"),
      {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
       QString::number(page), QStringLiteral("-l"), QString::number(page),
       QStringLiteral("-singlefile"), path, base});
  QFile file(base + QStringLiteral(".pgm"));
  if (!file.open(QIODevice::ReadOnly)) return raster;
  const QByteArray data = file.readAll();
  // P5 header: magic, width, height, maxval, each followed by white space.
  QList<QByteArray> fields;
  qsizetype pos = 0;
  while (fields.size() < 4 && pos < data.size()) {
    while (pos < data.size() && isspace(static_cast<unsigned char>(data[pos]))) ++pos;
    const qsizetype start = pos;
    while (pos < data.size() && !isspace(static_cast<unsigned char>(data[pos]))) ++pos;
    fields << data.mid(start, pos - start);
  }
  // Skips the single white-space byte that ends the maxval, where the pixel rows begin.
  ++pos;
  if (fields.size() < 4 || fields[0] != "P5") return raster;
  raster.width = fields[1].toInt();
  raster.height = fields[2].toInt();
  raster.grey.assign(data.begin() + pos, data.end());
  // A truncated file, with fewer bytes than width times height, gives an empty raster rather than
  // one that at() would read past.
  if (raster.grey.size() < static_cast<size_t>(raster.width) * raster.height) raster = PdfRaster{};
  return raster;
}

QStringList pageTexts(const QString& path) {
  QStringList pages;
  for (const PdfWord& word : pdfWords(path)) {
    while (pages.size() < word.page) pages.append(QString());
    if (!pages[word.page - 1].isEmpty()) pages[word.page - 1] += u' ';
    pages[word.page - 1] += word.text;
  }
  return pages;
}

QStringList pdfFiles(const QString& folder) {
  QStringList files;
  for (const QString& name : QDir(folder).entryList({"*.pdf"}, QDir::Files, QDir::Name)) {
    files << QDir(folder).filePath(name);
  }
  return files;
}

}  // namespace radevore::testing
