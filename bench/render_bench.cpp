// Figures for the data pass: catalogue prints per second over a company database, with and
// without lookups, and the cost of fetching label records with their barcode lookups.
#include <QElapsedTimer>
#include <QLocale>
#include <cstdio>

#include "label_source/label_record_source.h"
#include "print/company_lookups.h"
#include "render/data_catalogue.h"
#include "support/fixture_db.h"
#include "support/recording_canvas.h"

using namespace radevore;

namespace {

// Only the name and two decimals are set; every other field of the element keeps its default.
labels::DataElement element(const QString& name) {
  return labels::DataElement{.name = name, .decimals = "2"};
}

}  // namespace

int main() {
  testing::TempDir dir;
  const auto installation = testing::makeInstallation(dir.path());
  db::Attachment att = db::Attachment::open(testing::companyParams(installation));

  // Queues 2000 pending labels on prefix RT01: odd i get article 00123 and even i get 00400, so
  // each article comes up 1000 times.
  constexpr int kLabels = 2000;
  for (int i = 0; i < kLabels; ++i) {
    att.execute("insert into rotulos_pendientes (pref_pre, arti_cod) values ('RT01', ?)",
                {db::Value::text(i % 2 ? "00123" : "00400")});
  }
  db::Transaction tr = att.startTransaction();
  QElapsedTimer timer;
  timer.start();
  // Only the fetch is timed; the commit that follows is outside the figure.
  const auto records = labels::fetchLabelRecords(att, tr, "RT01", 4);
  const qint64 fetchMs = timer.elapsed();
  tr.commit();
  // The per-record figure is 1000 × ms / records. For example, 300 ms over 2000 records gives 150
  // us a record.
  std::printf("fetch %zu records with barcode lookups: %lld ms (%.1f us/record)\n", records.size(),
              static_cast<long long>(fetchMs), 1000.0 * fetchMs / double(records.size()));

  db::Transaction ro = att.startTransaction(db::TransactionMode::ReadOnly);
  print::CompanyLookups lookups(att, ro);
  // The catalogue draws on the lookups of the read-only transaction just opened, with Colombian
  // Spanish regional settings.
  render::DataCatalogue catalogue(lookups, render::RegionalSettings(QLocale("es_CO")), {});
  for (const char* name : {"CODIGO", "PRECIO", "USUARIO REGISTRO", "UNIDAD", "PRECIO LIBRA"}) {
    report::RecordingCanvas canvas;
    const labels::DataElement el = element(QString::fromLatin1(name));
    timer.restart();
    // Each element is printed once for every fetched record onto a fresh recording canvas, so one
    // loop times one element over all 2000 records.
    for (const auto& r : records) catalogue.print(canvas, el, r, 1.0, 1.0);
    const qint64 ns = timer.nsecsElapsed();
    // Nanoseconds / 1000 / records gives microseconds a label.
    std::printf("%-18s %8.2f us/label\n", name, ns / 1000.0 / double(records.size()));
  }
  return 0;
}
