// What following a job through its hand-over adds to one print run: the look for jobs in doubt
// before the fetch, the fingerprint of every label as it is drawn, the journal row written and
// flushed before the job goes to the scheduler, the job id flushed once the scheduler has
// created the job, its acceptance, and the commit after the labels' commit. The journal lives in
// the folder given (by default one made in the current folder, so that the flushes reach the disk a
// station's state folder is on).
//
//   hand_over_bench [--runs N] [--labels N] [--folder DIR]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "labels/label_record.h"
#include "print/job_journal.h"
#include "print/label_fingerprint.h"

using namespace radevore;

namespace {

// Records with the procedure's usual width: article, description, prices and quantity breaks.
std::vector<labels::LabelRecord> sampleRecords(int count) {
  QStringList names{"ARTICULO", "DESCRIPCION", "DESCCORTA"};
  for (int n = 1; n <= 4; ++n) names << QStringLiteral("PRECIO%1").arg(n);
  for (int n = 1; n <= 4; ++n) names << QStringLiteral("CANTMIN%1").arg(n);
  for (int n = 0; n < 30; ++n) names << QStringLiteral("OTRO%1").arg(n);
  const auto columns = std::make_shared<const labels::RecordColumns>(names);
  std::vector<labels::LabelRecord> records(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    labels::LabelRecord& r = records[static_cast<size_t>(i)];
    r.columns = columns;
    r.values.push_back(Value::text(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'))));
    r.values.push_back(Value::text(QStringLiteral("ARTICULO DE PRUEBA NUMERO %1").arg(i)));
    r.values.push_back(Value::text(QStringLiteral("PRUEBA %1").arg(i)));
    for (int n = 0; n < 8; ++n) r.values.push_back(Value::decimal(1999 + i + n, 2));
    for (int n = 0; n < 30; ++n) r.values.push_back(Value::text(QStringLiteral("VALOR %1").arg(n)));
  }
  return records;
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int runs = 200;
  int labelCount = 400;
  QString folder;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == "--runs") runs = args[i + 1].toInt();
    if (args[i] == "--labels") labelCount = args[i + 1].toInt();
    if (args[i] == "--folder") folder = args[i + 1];
  }
  QTemporaryDir made(QDir::current().filePath(QStringLiteral("hand-over-bench-XXXXXX")));
  if (folder.isEmpty()) folder = made.path();

  const std::vector<labels::LabelRecord> records = sampleRecords(labelCount);
  print::JobJournal journal(folder,
                            [](const QString& w) { std::fprintf(stderr, "%s\n", qPrintable(w)); });
  journal.latest(1);  // opened once, as the program's first run does

  std::vector<double> lookMs, fingerprintMs, beginMs, createdMs, acceptedMs, committedMs, totalMs;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer t;
    t.start();
    const auto doubts = journal.inDoubt(QStringLiteral("001"), QStringLiteral("RT01"));
    const double look = static_cast<double>(t.nsecsElapsed()) / 1e6;

    t.restart();
    labels::LabelRecordList list(records);
    print::FingerprintedRecords fingerprinted(list);
    while (fingerprinted.next() != nullptr) {
    }
    const double fingerprint = static_cast<double>(t.nsecsElapsed()) / 1e6;

    t.restart();
    print::HandOverFacts facts{QStringLiteral("RT01"),
                               QStringLiteral("4"),
                               labelCount,
                               QStringLiteral("Rótulo articulo 00000"),
                               QStringLiteral("Zebra"),
                               false,
                               fingerprinted.fingerprint(),
                               fingerprinted.labelList()};
    const std::optional<qint64> row = journal.beginHandOver(QStringLiteral("001"), facts);
    const double begin = static_cast<double>(t.nsecsElapsed()) / 1e6;

    t.restart();
    journal.jobCreated(print::JournalRow{row.value_or(0)}, print::PrintJobId{1000 + run});
    const double created = static_cast<double>(t.nsecsElapsed()) / 1e6;

    t.restart();
    journal.handedOver(print::JournalRow{row.value_or(0)}, print::PrintJobId{1000 + run},
                       QStringLiteral("Zebra"));
    const double accepted = static_cast<double>(t.nsecsElapsed()) / 1e6;

    t.restart();
    journal.settle(row.value_or(0), print::Settlement::Committed);
    const double committed = static_cast<double>(t.nsecsElapsed()) / 1e6;

    if (!doubts.empty()) std::fprintf(stderr, "unexpected job in doubt\n");
    lookMs.push_back(look);
    fingerprintMs.push_back(fingerprint);
    beginMs.push_back(begin);
    createdMs.push_back(created);
    acceptedMs.push_back(accepted);
    committedMs.push_back(committed);
    totalMs.push_back(look + fingerprint + begin + created + accepted + committed);
  }

  std::printf("hand-over journal, %d runs of %d labels, journal in %s\n", runs, labelCount,
              qPrintable(folder));
  auto line = [](const char* what, const std::vector<double>& ms) {
    std::printf("  %-34s median %7.3f ms   p95 %7.3f ms\n", what, percentile(ms, 0.5),
                percentile(ms, 0.95));
  };
  line("jobs in doubt looked for", lookMs);
  line("labels fingerprinted", fingerprintMs);
  line("hand-over row written and flushed", beginMs);
  line("job id written and flushed", createdMs);
  line("acceptance written", acceptedMs);
  line("commit written", committedMs);
  line("added to one run", totalMs);
  return 0;
}
