// The unit and bar-code look-up of a batch of labels, checked label by label against the
// per-article statement run through isql-fb on the same database: each label's answer is the
// first row that statement returns, also where an article code stands twice. With indexes on the
// codes the database answers DIF with its UND row, which its bar codes' storage order puts last.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <optional>
#include <utility>
#include <vector>

#include "label_source/batched_lookup.h"
#include "label_source/queries.h"
#include "support/fixture_db.h"

namespace radevore::labels {
namespace {

// The look-up of one article as the label record source describes it, the code as an SQL
// string literal after its last blank.
const QString kPerArticle = QStringLiteral(
    "select arti_unidad, coba_cod from barras_articulo b, articulo a where a.arti_cod = "
    "b.arti_cod and a.arti_unidad = b.coba_unidad and a.arti_cod = ");

// The labels' article codes: every case of the fixture, codes met twice, a code with trailing
// blanks and one in other letters' case, and codes no article has.
const QStringList kLabels = {"DIF",   "DIF2",   "MIX",  "TWICE", "BARS", "ONE",   "NOBAR",
                             "OTHER", "NOUNIT", "A'1",  "LONG",  "PAD",  "PAD  ", "Mx",
                             "MX",    "mx",     "NADA", "",      "DIF",  "MIX"};

QString sqlLiteral(const QString& text) {
  QString quoted = text;
  quoted.replace(u'\'', QStringLiteral("''"));
  return u'\'' + quoted + u'\'';
}

using Answer = std::optional<std::pair<QString, QString>>;  // unit, bar code of the first row

// The first row of the per-article statement for each code, as isql-fb prints it.
std::vector<Answer> isqlAnswers(const QString& database, const QStringList& codes) {
  QString script =
      QStringLiteral("SET LIST ON;\nCONNECT %1 USER 'SYSDBA';\n").arg(sqlLiteral(database));
  for (qsizetype i = 0; i < codes.size(); ++i) {
    script += QStringLiteral("SELECT 'CASO %1' AS MARCA FROM RDB$DATABASE;\n").arg(i);
    script += kPerArticle + sqlLiteral(codes[i]) + QStringLiteral(";\n");
  }
  QFile file(database + QStringLiteral(".lookups.sql"));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(script.toUtf8());
  file.close();

  QProcess isql;
  isql.start(QStringLiteral("isql-fb"),
             {QStringLiteral("-q"), QStringLiteral("-i"), file.fileName()});
  EXPECT_TRUE(isql.waitForFinished(120000));
  EXPECT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();
  const QStringList lines = QString::fromUtf8(isql.readAllStandardOutput()).split(u'\n');

  std::vector<Answer> answers(static_cast<size_t>(codes.size()));
  int current = -1;
  int rows = 0;  // rows of the current case seen so far
  std::pair<QString, QString> first;
  for (const QString& line : lines) {
    const qsizetype blank = line.indexOf(u' ');
    if (blank < 0) continue;
    const QString name = line.left(blank);
    QString value = line.mid(blank).trimmed();
    if (value == u"<null>") value.clear();
    if (name == u"MARCA") {
      current = value.mid(5).toInt();
      rows = 0;
    } else if (name == u"ARTI_UNIDAD") {
      ++rows;
      if (rows == 1) first.first = value;
    } else if (name == u"COBA_COD" && rows == 1 && current >= 0) {
      first.second = value;
      answers[static_cast<size_t>(current)] = first;
    }
  }
  return answers;
}

struct Indexes {
  const char* name;
  const char* sql;  // run on the fixture database
};

class ExactLookup : public ::testing::TestWithParam<Indexes> {};

TEST_P(ExactLookup, EveryLabelHasThePerArticleStatementsFirstRow) {
  testing::TempDir dir;
  const QString path = dir.file(QStringLiteral("lookups.fdb"));
  testing::createDatabase(path, {testing::fixturePath(QStringLiteral("lookup_cases.sql"))},
                          QString::fromUtf8(GetParam().sql));
  const std::vector<Answer> expected = isqlAnswers(path, kLabels);

  db::ConnectionParams params;
  params.database = path;
  params.user = QStringLiteral("SYSDBA");
  db::Attachment attachment = db::Attachment::open(params);
  db::Transaction tr = attachment.startTransaction(db::TransactionMode::ReadOnly);
  BatchedLookup lookup(attachment, tr, queries::kUnitAndBarcodeOfArticles,
                       queries::kUnitAndBarcodeOfArticle);
  lookup.expect(kLabels);
  for (qsizetype i = 0; i < kLabels.size(); ++i) {
    const std::vector<db::Value>* row = lookup.find(kLabels[i]);
    const Answer& want = expected[static_cast<size_t>(i)];
    SCOPED_TRACE("label " + std::to_string(i) + " code \"" + kLabels[i].toStdString() + "\"");
    ASSERT_EQ(row != nullptr, want.has_value());
    if (!row) continue;
    EXPECT_EQ(row->at(0).toText(), want->first);
    EXPECT_EQ(row->at(1).toText(), want->second);
  }
  // The codes were asked together, not each on its own.
  EXPECT_LT(lookup.queries(), 12);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ExactLookup,
    ::testing::Values(Indexes{"WithoutIndexes", ""},
                      Indexes{"WithCodeIndexes",
                              "CREATE INDEX ARTICULO_COD ON ARTICULO (ARTI_COD);\n"
                              "CREATE INDEX BARRAS_COD ON BARRAS_ARTICULO (ARTI_COD);\n"
                              "COMMIT;\n"}),
    [](const ::testing::TestParamInfo<Indexes>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::labels
