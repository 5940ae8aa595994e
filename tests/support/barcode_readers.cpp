/*
 * Runs the command-line barcode readers zbarimg and ZXingReader on a PNG file and returns what
 * they decode, one symbol per list element. Each public function either limits the reader to the
 * formats of one report::Symbology or lets it look for any. All calls go through output(), which
 * waits up to 60 s, kills a program that has not finished, and keeps only its standard output. A
 * reader that cannot be started or prints nothing yields an empty list.
 */
#include "support/barcode_readers.h"

#include <QProcess>

namespace radevore::testing {

namespace {

// Standard error is not read. After a timeout the kill still lets whatever output was already
// written be returned.
QString output(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000)) process.kill();
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

QStringList zbarSymbols(const QString& png, report::Symbology symbology) {
  QString enable;
  // "-Sdisable" turns every symbology off and the chosen "-S…enable" turns one back on. "--raw"
  // prints only the data, so each output line is one symbol.
  switch (symbology) {
    case report::Symbology::Code39:
    case report::Symbology::Code39Extended:
      enable = QStringLiteral("-Scode39.enable");
      break;
    case report::Symbology::Code128:
      enable = QStringLiteral("-Scode128.enable");
      break;
    case report::Symbology::Ean13:
      // An EAN face prints EAN-13, UPC-A and EAN-8 symbols.
      return output(QStringLiteral("zbarimg"),
                    {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                     QStringLiteral("-Sean13.enable"), QStringLiteral("-Supca.enable"),
                     QStringLiteral("-Sean8.enable"), png})
          .split(u'\n', Qt::SkipEmptyParts);
  }
  return output(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"),
                                            QStringLiteral("-Sdisable"), enable, png})
      .split(u'\n', Qt::SkipEmptyParts);
}

// Without "-Sdisable" or "--raw", every line carries zbarimg's type prefix before the data, so
// callers get strings such as "CODE-128:…" rather than the bare content.
QStringList zbarAnySymbols(const QString& png) {
  return output(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png})
      .split(u'\n', Qt::SkipEmptyParts);
}

namespace {

QStringList zxingRead(const QStringList& formatArguments, const QString& png) {
  // One line per symbol: the file, then the content in quotes.
  const QStringList lines = output(QStringLiteral("ZXingReader"),
                                   QStringList{QStringLiteral("-noscale")} + formatArguments +
                                       QStringList{QStringLiteral("-1"), png})
                                .split(u'\n', Qt::SkipEmptyParts);
  QStringList symbols;
  for (const QString& line : lines) {
    // The content is everything between the first quote and the last one, so quotes inside it
    // survive: a line a.png "12"3" gives 12"3.
    const qsizetype open = line.indexOf(u'"');
    const qsizetype close = line.lastIndexOf(u'"');
    if (open >= 0 && close > open) symbols << line.mid(open + 1, close - open - 1);
  }
  return symbols;
}

}  // namespace

QStringList zxingSymbols(const QString& png, report::Symbology symbology) {
  // Any symbology that is neither Code128 nor Ean13 is read as Code39, which includes
  // Code39Extended.
  const QString format = symbology == report::Symbology::Code128 ? QStringLiteral("Code128")
                         : symbology == report::Symbology::Ean13
                             ? QStringLiteral("EAN-13,UPC-A,EAN-8")
                             : QStringLiteral("Code39");
  return zxingRead({QStringLiteral("-format"), format}, png);
}

// No "-format" argument is passed, so the reader is not limited to any set of formats.
QStringList zxingAnySymbols(const QString& png) {
  return zxingRead({}, png);
}

}  // namespace radevore::testing
