/*
 * Builds per-job PDF targets for a folder: each job paints through a PdfFileTarget into its own
 * JobFile, and handOver() finishes that file, stamps a name from the prefix and the current time
 * to the millisecond, and publishes it with the destination's shared sequence counter.
 */
#include "report/pdf_folder_destination.h"

#include <QDateTime>
#include <QDir>

#include "report/job_file.h"
#include "report/pdf_file_target.h"

namespace radevore::report {

namespace {

class PdfFolderJob : public DestinationJob {
 public:
  // The file is made beside its final name, so that publishing it is a rename.
  PdfFolderJob(const QString& folder, const QString& prefix, int& sequence)
      : folder_(folder), prefix_(prefix), sequence_(sequence), file_(folder), pages_(file_) {}

  QPaintDevice& begin(const QPageLayout& layout, int dpi, const QString& title,
                      const QString& creator) override {
    return pages_.begin(layout, dpi, title, creator);
  }
  void newPage() override { pages_.newPage(); }
  void check() override { pages_.check(); }
  void end() override { pages_.end(); }

  HandedOverJob handOver(const QString& title, int pages, const PrinterChoice&,
                         HandOverWatch* watch) override {
    file_.finish();
    const QString stamp =
        prefix_ + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // The watch learns the file's path up to its sequence number before publish() runs.
    if (watch) watch->handingOver({QDir(folder_).filePath(stamp + u'-'), true});
    const QString path = file_.publish(stamp, sequence_);
    return HandedOverJob{title, pages, path, path};
  }

 private:
  QString folder_;
  QString prefix_;
  // A reference into the destination, so jobs stamped in the same millisecond share one counter;
  // the destination must outlive the job.
  int& sequence_;
  JobFile file_;
  PdfFileTarget pages_;
};

}  // namespace

std::unique_ptr<DestinationJob> PdfFolderDestination::newJob() {
  return std::make_unique<PdfFolderJob>(folder_, prefix_, sequence_);
}

}  // namespace radevore::report
