/*
 * Writes labels into the fixture company's queue table and reads back both the queue and the codes
 * printed in PDF files, so that a test can compare what was queued before a run, what got printed
 * and what stayed queued. Queueing uses Firebird EXECUTE BLOCK statements, either inside an isql
 * script or on an open attachment; PDF text comes from pdfWords. labelBalance then matches the
 * three lists code by code, by how often each code occurs.
 */
#include "label_ledger.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include "pdf_probe.h"

namespace radevore::testing {

// Width 5, base 10, zero fill: labelCode(42) gives "Q00042".
QString labelCode(int number) {
  return QStringLiteral("Q%1").arg(number, 5, 10, QLatin1Char('0'));
}

namespace {

QString queueLabelsBlock(int first, int count) {
  return QStringLiteral(
             "EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I < %2) DO BEGIN "
             "INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) VALUES ('RT01', 'Q' || "
             "LPAD(:I, 5, '0')); I = I + 1; END END")
      .arg(first)
      .arg(first + count);
}

}  // namespace

// SET TERM makes ^ the terminator so that isql sends the block whole instead of cutting it at its
// inner semicolons, then restores the semicolon before the COMMIT.
QString queueLabelsSql(int first, int count) {
  return QStringLiteral("SET TERM ^ ;\n") + queueLabelsBlock(first, count) +
         QStringLiteral("^\nSET TERM ; ^\nCOMMIT;\n");
}

// The block goes to the connection as one statement, so it needs no SET TERM.
void queueLabels(const db::ConnectionParams& company, int first, int count) {
  db::Attachment attachment = db::Attachment::open(company);
  attachment.execute(queueLabelsBlock(first, count));
}

QStringList queuedCodes(const db::ConnectionParams& company) {
  db::Attachment attachment = db::Attachment::open(company);
  QStringList codes;
  for (const db::Row& row :
       attachment.query(QStringLiteral("SELECT ARTI_COD FROM ROTULOS_PENDIENTES ORDER BY ROPE_ID"))
           .rows) {
    codes.append(row.text(u"ARTI_COD"));
  }
  return codes;
}

QStringList printedCodes(const QString& pdfDirectory) {
  // Anchored to the whole word: "Q00001" counts, "Q000012" and "XQ00001" do not.
  static const QRegularExpression code(QStringLiteral("^Q\\d{5}$"));
  QStringList codes;
  const QDir folder(pdfDirectory);
  // A folder that does not exist lists no files, which gives an empty list.
  for (const QString& name : folder.entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
    for (const PdfWord& word : pdfWords(folder.filePath(name))) {
      if (code.match(word.text).hasMatch()) codes.append(word.text);
    }
  }
  return codes;
}

QStringList queuedArticles(db::Attachment& company, const QString& prefix) {
  const db::RowSet rows = company.query(
      QStringLiteral("SELECT ARTI_COD FROM ROTULOS_PENDIENTES WHERE PREF_PRE = ? ORDER BY ROPE_ID"),
      {db::Value::text(prefix)});
  QStringList codes;
  // Column 0 is the only one selected.
  for (const db::Row& row : rows.rows) codes << row.at(0).toText();
  return codes;
}

QStringList queuedArticles(const db::ConnectionParams& company, const QString& prefix) {
  db::Attachment attachment = db::Attachment::open(company);
  return queuedArticles(attachment, prefix);
}

QStringList numberedArticles(int count, const QString& codePrefix) {
  QStringList codes;
  codes.reserve(count);
  // Count 3 with prefix "L" gives L00001, L00002, L00003; count 0 or less gives none.
  for (int i = 1; i <= count; ++i) codes << codePrefix + QString::number(i).rightJustified(5, u'0');
  return codes;
}

QStringList queueNumberedLabels(db::Attachment& company, const QString& prefix, int count,
                                const QString& codePrefix) {
  company.execute(
      QStringLiteral("EXECUTE BLOCK (P VARCHAR(6) = ?, C VARCHAR(10) = ?, N INTEGER = ?) AS "
                     "DECLARE I INTEGER = 1; "
                     "BEGIN "
                     "  WHILE (I <= N) DO BEGIN "
                     "    INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) "
                     "    VALUES (:P, :C || LPAD(:I, 5, '0')); "
                     "    I = I + 1; "
                     "  END "
                     "END"),
      {db::Value::text(prefix), db::Value::text(codePrefix), db::Value::integer(count)});
  return numberedArticles(count, codePrefix);
}

QStringList printedArticles(const QStringList& pdfFiles) {
  QStringList codes;
  for (const QString& file : pdfFiles) {
    for (const PdfWord& word : pdfWords(file)) {
      // The length check drops "*" and "**"; "*00123*" passes and mid(1, 5) gives "00123".
      if (word.text.size() > 2 && word.text.startsWith(u'*') && word.text.endsWith(u'*')) {
        codes << word.text.mid(1, word.text.size() - 2);
      }
    }
  }
  return codes;
}

QStringList printedArticlesIn(const QString& directory) {
  QStringList files;
  const QDir dir(directory);
  for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) {
    files << dir.filePath(name);
  }
  return printedArticles(files);
}

LabelBalance labelBalance(const QStringList& queuedBefore, const QStringList& printed,
                          const QStringList& queuedAfter) {
  // Counting per code keeps duplicates: a code queued twice has the value 2 in `before`.
  QMap<QString, int> before, out, after;
  for (const QString& c : queuedBefore) ++before[c];
  for (const QString& c : printed) ++out[c];
  for (const QString& c : queuedAfter) ++after[c];

  LabelBalance b;
  b.queuedBefore = static_cast<int>(queuedBefore.size());
  // Worked cases for one code: queued 1, printed 2, after 0 adds 1 to printed and 1 to
  // printedTwice; queued 1, printed 1, after 1 adds 1 to printed, 1 to stillQueued and 1 to
  // printedAndQueued; queued 2, printed 0, after 0 adds 2 to lost.
  for (auto it = before.cbegin(); it != before.cend(); ++it) {
    const int queued = it.value();
    const int p = out.value(it.key());
    const int a = after.value(it.key());
    b.printed += std::min(p, queued);
    b.stillQueued += std::min(a, queued);
    if (p > queued) b.printedTwice += p - queued;
    if (p + a > queued && p <= queued) b.printedAndQueued += p + a - queued;
    if (p + a < queued) b.lost += queued - p - a;
  }
  // Map keys are unique, so a stranger printed several times is listed once.
  for (auto it = out.cbegin(); it != out.cend(); ++it) {
    if (!before.contains(it.key())) b.strangers << it.key();
  }
  for (auto it = after.cbegin(); it != after.cend(); ++it) {
    if (!before.contains(it.key())) b.newInQueue << it.key();
  }
  return b;
}

::testing::AssertionResult LabelBalance::balanced() const {
  // Every counter must hold: with 3 queued, 2 printed and 1 still queued the first test passes,
  // and any double print, overlap, loss or unknown code still fails.
  if (printed + stillQueued == queuedBefore && printedTwice == 0 && printedAndQueued == 0 &&
      lost == 0 && strangers.isEmpty() && newInQueue.isEmpty()) {
    return ::testing::AssertionSuccess();
  }
  // The failure message carries the full balance text from describe().
  return ::testing::AssertionFailure() << describe().toStdString();
}

QString LabelBalance::describe() const {
  return QStringLiteral(
             "queued before %1, printed %2, still queued %3, printed twice %4, "
             "printed and queued %5, lost %6, printed but never queued [%7], "
             "queued only after [%8]")
      .arg(queuedBefore)
      .arg(printed)
      .arg(stillQueued)
      .arg(printedTwice)
      .arg(printedAndQueued)
      .arg(lost)
      .arg(strangers.join(u','))
      .arg(newInQueue.join(u','));
}

}  // namespace radevore::testing
