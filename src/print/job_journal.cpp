/*
 * Keeps a journal of print jobs in a folder: a SQLite database "journal.sqlite" plus copies of job
 * documents under "jobs". Every public method opens the database lazily through open() or
 * tryOpen(), which sets the lock wait and sync mode, creates the schema and adds columns. A
 * hand-over row and its label list are written in one transaction. Later calls mark the job
 * created, handed over, commit unanswered or settled, and inDoubt reads unsettled rows back for
 * later runs. Write failures are reported through the warning callback once per journal object,
 * while read() and jobsWithArticle return the reason to their caller. Recording a document prunes
 * kept copies by age and total size.
 */
#include "print/job_journal.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <utility>

#include "print/process_identity.h"
#include "print/queries.h"

namespace radevore::print {

namespace {

// How long a statement waits on another connection's lock before SQLite gives up with a busy
// error.
constexpr int kBusyMilliseconds = 2000;

// One prepared statement, finalized when it goes.
class Query {
 public:
  // A failed prepare leaves `stmt_` null and ok() false. sqlite3_finalize of null does nothing, so
  // the destructor still runs safely. Copying is deleted so each statement is finalized exactly
  // once.
  Query(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Query() { sqlite3_finalize(stmt_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  void bind(int index, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes. That copy is needed because `bytes` is
    // destroyed when bind returns, before the statement is stepped.
    sqlite3_bind_text(stmt_, index, bytes.constData(), static_cast<int>(bytes.size()),
                      SQLITE_TRANSIENT);
  }
  void bind(int index, qint64 value) { sqlite3_bind_int64(stmt_, index, value); }
  void bind(int index, const QByteArray& bytes) {
    sqlite3_bind_blob(stmt_, index, bytes.constData(), static_cast<int>(bytes.size()),
                      SQLITE_TRANSIENT);
  }
  // A NULL column or a zero-length blob gives an empty array.
  QByteArray bytes(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return data ? QByteArray(data, sqlite3_column_bytes(stmt_, column)) : QByteArray();
  }
  int step() { return sqlite3_step(stmt_); }
  // Ready to be stepped again with new values.
  void reset() { sqlite3_reset(stmt_); }
  QString text(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(stmt_, column)) : QString();
  }
  qint64 number(int column) const { return sqlite3_column_int64(stmt_, column); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Columns 0 to 13 in this order. kJournalLatest and kJournalEntry both go through here, so both
// must select the same columns in the same order.
JournalEntry readEntry(const Query& q) {
  JournalEntry e;
  e.id = q.number(0);
  e.time = QDateTime::fromString(q.text(1), Qt::ISODateWithMs);
  e.company = q.text(2);
  e.prefix = q.text(3);
  e.priceList = q.text(4);
  e.labels = static_cast<int>(q.number(5));
  e.pages = static_cast<int>(q.number(6));
  e.destination = q.text(7);
  e.title = q.text(8);
  e.outcome = q.text(9);
  e.error = q.text(10);
  e.document = q.text(11);
  e.handOver = q.text(12);
  e.warning = q.text(13);
  return e;
}

// Eight bytes a label, little-endian: the same file read on any machine.
QByteArray fingerprintBytes(const std::vector<quint64>& fingerprint) {
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(fingerprint.size() * 8));
  for (quint64 value : fingerprint) {
    for (int i = 0; i < 8; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xff));
  }
  return bytes;
}

// Only whole groups of eight bytes are read: 17 bytes give 2 labels and the last byte is ignored.
std::vector<quint64> fingerprintOf(const QByteArray& bytes) {
  std::vector<quint64> fingerprint(static_cast<size_t>(bytes.size() / 8));
  for (size_t n = 0; n < fingerprint.size(); ++n) {
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
      value |= quint64{static_cast<unsigned char>(bytes[static_cast<qsizetype>(n * 8) + i])}
               << (8 * i);
    fingerprint[n] = value;
  }
  return fingerprint;
}

// These strings are what the journal stores, so renaming one changes the rows that are written.
// NotHandedOver and any out-of-range value both fall through to "not handed over".
QString settlementName(Settlement how) {
  switch (how) {
    case Settlement::Committed:
      return QStringLiteral("committed");
    case Settlement::CommittedLate:
      return QStringLiteral("committed late");
    case Settlement::PrintedAgain:
      return QStringLiteral("printed again");
    case Settlement::NotHandedOver:
      break;
  }
  return QStringLiteral("not handed over");
}

// What a run did, in the column order a new row and a finished one share: labels, pages,
// destination, title, outcome, error, warning, from parameter `first` on.
void bindRunFacts(Query& query, int first, const JournalEntry& entry) {
  query.bind(first, qint64{entry.labels});
  query.bind(first + 1, qint64{entry.pages});
  query.bind(first + 2, entry.destination);
  query.bind(first + 3, entry.title);
  query.bind(first + 4, entry.outcome);
  query.bind(first + 5, entry.error);
  query.bind(first + 6, entry.warning);
}

}  // namespace

// Used by unique_ptr to close the connection. sqlite3_close of null does nothing.
void JobJournal::Closer::operator()(sqlite3* db) const {
  sqlite3_close(db);
}

// Nothing is opened here. owner_ is this process's identity: beginHandOver stores it, and inDoubt
// compares rows against it.
JobJournal::JobJournal(QString folder, Warning warn, JournalLimits limits)
    : folder_(std::move(folder)),
      owner_(thisProcessIdentity()),
      warn_(std::move(warn)),
      limits_(limits) {}

JobJournal::~JobJournal() = default;

// warn_ may be empty; the flag is set either way, so later failures stay silent.
void JobJournal::fail(const QString& what) {
  // Once is enough: a store's spooler would otherwise repeat it every run.
  if (warned_) return;
  warned_ = true;
  if (warn_)
    warn_(QStringLiteral("No se pudo escribir el historial de trabajos en %1: %2")
              .arg(QDir::toNativeSeparators(folder_), what));
}

// Writers use open(), which reports a failure through fail. Readers call tryOpen() directly and
// get the reason back instead.
bool JobJournal::open() {
  const QString reason = tryOpen();
  if (reason.isEmpty()) return true;
  fail(reason);
  return false;
}

QString JobJournal::tryOpen() {
  // Already open: the set-up below runs only once per successful open.
  if (db_) return {};
  // mkpath of "<folder>/jobs" also creates the folder itself, which the database file needs.
  if (!QDir().mkpath(QDir(folder_).filePath(QStringLiteral("jobs"))))
    return QStringLiteral("no se puede crear la carpeta");
  sqlite3* raw = nullptr;
  const QByteArray path = QDir(folder_).filePath(QStringLiteral("journal.sqlite")).toUtf8();
  const int rc =
      sqlite3_open_v2(path.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Wrapped at once so every return below closes the handle, including one that sqlite3_open_v2
  // allocated and then failed.
  std::unique_ptr<sqlite3, Closer> db(raw);
  // With a handle, its own message is used; without one, only the result code can be described.
  if (rc != SQLITE_OK) return QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
  // Two spoolers of one user may share the journal; neither waits long for the other.
  sqlite3_busy_timeout(db.get(), kBusyMilliseconds);
  // A journal on a file system without shared memory keeps its rollback journal: the writes are
  // then flushed all the same, only more slowly.
  sqlite3_exec(db.get(), queries::kJournalWriteAhead.c_str(), nullptr, nullptr, nullptr);
  // Full sync and the main schema must succeed, or the journal stays closed.
  if (sqlite3_exec(db.get(), queries::kJournalFullSync.c_str(), nullptr, nullptr, nullptr) !=
          SQLITE_OK ||
      sqlite3_exec(db.get(), queries::kJournalSchema.c_str(), nullptr, nullptr, nullptr) !=
          SQLITE_OK) {
    return QString::fromUtf8(sqlite3_errmsg(db.get()));
  }
  if (sqlite3_exec(db.get(), queries::kJournalLabelsSchema.c_str(), nullptr, nullptr, nullptr) !=
          SQLITE_OK ||
      sqlite3_exec(db.get(), queries::kJournalLabelsByArticle.c_str(), nullptr, nullptr, nullptr) !=
          SQLITE_OK) {
    return QString::fromUtf8(sqlite3_errmsg(db.get()));
  }
  // The results of these statements are not checked: opening goes on whether or not each one
  // succeeds.
  for (const char* column :
       {queries::kJournalAddHandOver.c_str(), queries::kJournalAddJobId.c_str(),
        queries::kJournalAddFingerprint.c_str(), queries::kJournalAddOwner.c_str(),
        queries::kJournalAddPdfFile.c_str(), queries::kJournalAddWarning.c_str()}) {
    sqlite3_exec(db.get(), column, nullptr, nullptr, nullptr);
  }
  // db_ is set only after every step above, so a failed open leaves it null and the next call
  // tries again from the start.
  db_ = std::move(db);
  return {};
}

// Returns the new row's id, or nullopt when the journal cannot be opened or the insert fails. A
// document is copied to "jobs/<id>.pdf" or ".ras" and its path stored, and only then are kept
// copies pruned.
std::optional<qint64> JobJournal::record(JournalEntry entry, const QString& document) {
  if (!open()) return std::nullopt;
  if (!entry.time.isValid()) entry.time = QDateTime::currentDateTimeUtc();
  Query insert(db_.get(), queries::kJournalInsert.c_str());
  if (!insert.ok()) {
    fail(QString::fromUtf8(sqlite3_errmsg(db_.get())));
    return std::nullopt;
  }
  // Stored as UTC ISO text with milliseconds, the form that readEntry and prune parse back.
  insert.bind(1, entry.time.toUTC().toString(Qt::ISODateWithMs));
  insert.bind(2, entry.company);
  insert.bind(3, entry.prefix);
  insert.bind(4, entry.priceList);
  bindRunFacts(insert, 5, entry);
  if (insert.step() != SQLITE_DONE) {
    fail(QString::fromUtf8(sqlite3_errmsg(db_.get())));
    return std::nullopt;
  }
  // The id of this connection's last insert, the row just written.
  const qint64 id = sqlite3_last_insert_rowid(db_.get());
  if (!document.isEmpty()) {
    const QString kept = keepDocument(id, document);
    if (!kept.isEmpty()) {
      Query update(db_.get(), queries::kJournalKeepDocument.c_str());
      update.bind(1, kept);
      update.bind(2, id);
      // A failed path update is warned about, but the row's id is still returned.
      if (update.step() != SQLITE_DONE) fail(QString::fromUtf8(sqlite3_errmsg(db_.get())));
    }
    prune(entry.time);
  }
  return id;
}

void JobJournal::finish(const JournalEntry& entry, const QString& document) {
  if (!open()) return;
  Query update(db_.get(), queries::kJournalFinish.c_str());
  const QDateTime time = entry.time.isValid() ? entry.time : QDateTime::currentDateTimeUtc();
  update.bind(1, time.toUTC().toString(Qt::ISODateWithMs));
  bindRunFacts(update, 2, entry);
  update.bind(9, entry.id);
  // ok() is tested first, so step never runs on a statement that failed to prepare.
  if (!update.ok() || update.step() != SQLITE_DONE) {
    fail(QString::fromUtf8(sqlite3_errmsg(db_.get())));
    return;
  }
  if (!document.isEmpty()) {
    const QString kept = keepDocument(entry.id, document);
    if (!kept.isEmpty()) {
      Query keep(db_.get(), queries::kJournalKeepDocument.c_str());
      keep.bind(1, kept);
      keep.bind(2, entry.id);
      if (keep.step() != SQLITE_DONE) fail(QString::fromUtf8(sqlite3_errmsg(db_.get())));
    }
    prune(time);
  }
}

// Switches the connection's sync mode for the write that follows. beginHandOver, jobCreated and
// commitUnanswered ask for full sync; handedOver and settle ask for normal sync. Callers call it
// only after open(), since db_ must be set.
void JobJournal::flushWrites(bool flush) {
  const char* mode =
      flush ? queries::kJournalFullSync.c_str() : queries::kJournalNormalSync.c_str();
  sqlite3_exec(db_.get(), mode, nullptr, nullptr, nullptr);
}

// The row and its labels go in one transaction: on any failure, `failed` warns with the failing
// statement's message, rolls both back and returns nullopt, so no row is left without its labels.
std::optional<qint64> JobJournal::beginHandOver(const QString& company, const HandOverFacts& job) {
  if (!open()) return std::nullopt;
  flushWrites(true);
  if (sqlite3_exec(db_.get(), queries::kJournalBegin.c_str(), nullptr, nullptr, nullptr) !=
      SQLITE_OK) {
    fail(QString::fromUtf8(sqlite3_errmsg(db_.get())));
    return std::nullopt;
  }
  const auto failed = [this] {
    fail(QString::fromUtf8(sqlite3_errmsg(db_.get())));
    sqlite3_exec(db_.get(), queries::kJournalRollback.c_str(), nullptr, nullptr, nullptr);
    return std::nullopt;
  };
  qint64 id = 0;
  {
    Query insert(db_.get(), queries::kJournalBeginHandOver.c_str());
    if (!insert.ok()) return failed();
    insert.bind(1, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    insert.bind(2, company);
    insert.bind(3, job.prefix);
    insert.bind(4, job.priceList);
    insert.bind(5, qint64{job.labels});
    insert.bind(6, job.destination);
    insert.bind(7, job.title);
    insert.bind(8, fingerprintBytes(job.fingerprint));
    insert.bind(9, owner_);
    insert.bind(10, qint64{job.pdfFile ? 1 : 0});
    if (insert.step() != SQLITE_DONE) return failed();
    id = sqlite3_last_insert_rowid(db_.get());
  }
  Query label(db_.get(), queries::kJournalInsertLabel.c_str());
  if (!label.ok()) return failed();
  // Labels are numbered 1 to n in labelList order.
  qint64 position = 0;
  for (const JobLabel& each : job.labelList) {
    label.bind(1, id);
    label.bind(2, ++position);
    label.bind(3, each.article);
    label.bind(4, each.description);
    if (label.step() != SQLITE_DONE) return failed();
    // Reset before the next label binds its values.
    label.reset();
  }
  if (sqlite3_exec(db_.get(), queries::kJournalCommit.c_str(), nullptr, nullptr, nullptr) !=
      SQLITE_OK) {
    return failed();
  }
  return id;
}

// Stores the scheduler's id on the row as soon as the job exists, under full sync.
void JobJournal::jobCreated(JournalRow row, PrintJobId job) {
  if (!open()) return;
  flushWrites(true);
  Query update(db_.get(), queries::kJournalJobCreated.c_str());
  update.bind(1, qint64{job.value});
  update.bind(2, row.value);
  if (!update.ok() || update.step() != SQLITE_DONE)
    fail(QString::fromUtf8(sqlite3_errmsg(db_.get())));
}

// Stores the final id and destination once the scheduler has the job.
void JobJournal::handedOver(JournalRow row, PrintJobId job, const QString& destination) {
  if (!open()) return;
  flushWrites(false);
  Query update(db_.get(), queries::kJournalHandedOver.c_str());
  update.bind(1, qint64{job.value});
  update.bind(2, destination);
  update.bind(3, row.value);
  if (!update.ok() || update.step() != SQLITE_DONE)
    fail(QString::fromUtf8(sqlite3_errmsg(db_.get())));
}

// Marks the row whose commit was sent and never answered; inDoubt reads this back as
// commitUnanswered.
void JobJournal::commitUnanswered(qint64 id) {
  if (!open()) return;
  flushWrites(true);
  Query update(db_.get(), queries::kJournalCommitUnanswered.c_str());
  update.bind(1, id);
  if (!update.ok() || update.step() != SQLITE_DONE)
    fail(QString::fromUtf8(sqlite3_errmsg(db_.get())));
}

// True only when exactly one row changed. An id with no matching row, or a row the query's
// conditions exclude, gives false without a warning.
bool JobJournal::settle(qint64 id, Settlement how) {
  if (!open()) return false;
  flushWrites(false);
  Query update(db_.get(), queries::kJournalSettle.c_str());
  update.bind(1, settlementName(how));
  update.bind(2, id);
  if (!update.ok() || update.step() != SQLITE_DONE) {
    fail(QString::fromUtf8(sqlite3_errmsg(db_.get())));
    return false;
  }
  return sqlite3_changes(db_.get()) == 1;
}

// Columns 0 to 7 map to id, job id, destination, PDF flag, fingerprint, owner, commit unanswered
// and title. The owner is read only to decide whether to skip the row.
std::vector<InDoubtJob> JobJournal::inDoubt(const QString& company, const QString& prefix) {
  std::vector<InDoubtJob> jobs;
  if (!open()) return jobs;
  Query q(db_.get(), queries::kJournalInDoubt.c_str());
  if (!q.ok()) return jobs;
  q.bind(1, company);
  q.bind(2, prefix);
  while (q.step() == SQLITE_ROW) {
    // Another program between its hand-over and its commit: its run settles its own job.
    const QString owner = q.text(5);
    // Rows of this process are always returned. Rows of another owner are returned only when that
    // process is no longer running.
    if (owner != owner_ && processIsRunning(owner)) continue;
    jobs.push_back(InDoubtJob{q.number(0), static_cast<int>(q.number(1)), q.text(2),
                              q.number(3) != 0, fingerprintOf(q.bytes(4)), q.number(6) != 0,
                              q.text(7)});
  }
  return jobs;
}

// A document that cannot be opened is taken as PDF. Example: id 42 with a raster stream becomes
// "jobs/42.ras".
QString JobJournal::keepDocument(qint64 id, const QString& document) {
  // A job in the printer's own dots is a CUPS raster stream, not a PDF: its name says so.
  QFile head(document);
  const bool raster = head.open(QIODevice::ReadOnly) && head.read(3).startsWith("RaS");
  head.close();
  const QString kept =
      QDir(folder_).filePath(QStringLiteral("jobs/%1.%2")
                                 .arg(id)
                                 .arg(raster ? QStringLiteral("ras") : QStringLiteral("pdf")));
  // QFile::copy does not overwrite an existing file, so an older copy with the same id is removed
  // first.
  QFile::remove(kept);
  if (!QFile::copy(document, kept)) {
    fail(QStringLiteral("no se pudo guardar una copia de %1").arg(document));
    return {};
  }
  return kept;
}

// Example with a 100-byte limit and three recent copies of 40 bytes: the total of 120 removes the
// first copy, leaving 80. The second copy is recent and 80 fits, so pruning stops there.
void JobJournal::prune(const QDateTime& now) {
  // Oldest first: past the age limit they all go; then until the rest fits the size limit.
  Query kept(db_.get(), queries::kJournalKeptDocuments.c_str());
  struct Document {
    qint64 id;
    QDateTime time;
    QString path;
    qint64 size;
  };
  std::vector<Document> documents;
  qint64 total = 0;
  while (kept.ok() && kept.step() == SQLITE_ROW) {
    Document d{kept.number(0), QDateTime::fromString(kept.text(1), Qt::ISODateWithMs), kept.text(2),
               0};
    d.size = QFileInfo(d.path).size();
    total += d.size;
    documents.push_back(std::move(d));
  }
  // Copies with a time before this are past the age limit.
  const QDateTime oldest = now.addDays(-limits_.maxAgeDays);
  for (const Document& d : documents) {
    if (d.time >= oldest && total <= limits_.maxBytes) break;
    QFile::remove(d.path);
    total -= d.size;
    Query forget(db_.get(), queries::kJournalForgetDocument.c_str());
    forget.bind(1, d.id);
    // The result is not checked; the file is already gone either way.
    forget.step();
  }
}

// Failures after opening give an empty or partial list without a warning.
std::vector<JournalEntry> JobJournal::latest(int count) {
  std::vector<JournalEntry> entries;
  if (!open()) return entries;
  Query q(db_.get(), queries::kJournalLatest.c_str());
  if (!q.ok()) return entries;
  q.bind(1, qint64{count});
  while (q.step() == SQLITE_ROW) entries.push_back(readEntry(q));
  return entries;
}

// A step error part-way through gives nullopt rather than a partial list; the reason is returned
// and fail is not called.
std::optional<std::vector<JournalEntry>> JobJournal::read(int count, QString& reason) {
  reason = tryOpen();
  if (!reason.isEmpty()) return std::nullopt;
  Query q(db_.get(), queries::kJournalLatest.c_str());
  if (!q.ok()) {
    reason = QString::fromUtf8(sqlite3_errmsg(db_.get()));
    return std::nullopt;
  }
  q.bind(1, qint64{count});
  std::vector<JournalEntry> entries;
  int rc = SQLITE_ROW;
  while ((rc = q.step()) == SQLITE_ROW) entries.push_back(readEntry(q));
  if (rc != SQLITE_DONE) {
    reason = QString::fromUtf8(sqlite3_errmsg(db_.get()));
    return std::nullopt;
  }
  return entries;
}

// Nullopt when the row is missing. If the label query cannot be prepared, the entry comes back
// without its label list.
std::optional<JournalEntry> JobJournal::find(qint64 id) {
  if (!open()) return std::nullopt;
  Query q(db_.get(), queries::kJournalEntry.c_str());
  if (!q.ok()) return std::nullopt;
  q.bind(1, id);
  if (q.step() != SQLITE_ROW) return std::nullopt;
  JournalEntry entry = readEntry(q);
  Query labels(db_.get(), queries::kJournalLabelsOfJob.c_str());
  if (!labels.ok()) return entry;
  labels.bind(1, id);
  while (labels.step() == SQLITE_ROW)
    entry.labelList.push_back(JobLabel{labels.text(0), labels.text(1)});
  return entry;
}

// Same contract as read(): nullopt with a reason on any failure, with no partial list.
std::optional<std::vector<qint64>> JobJournal::jobsWithArticle(const QString& article,
                                                               QString& reason) {
  reason = tryOpen();
  if (!reason.isEmpty()) return std::nullopt;
  Query q(db_.get(), queries::kJournalJobsWithArticle.c_str());
  if (!q.ok()) {
    reason = QString::fromUtf8(sqlite3_errmsg(db_.get()));
    return std::nullopt;
  }
  q.bind(1, article);
  std::vector<qint64> jobs;
  int rc = SQLITE_ROW;
  while ((rc = q.step()) == SQLITE_ROW) jobs.push_back(q.number(0));
  if (rc != SQLITE_DONE) {
    reason = QString::fromUtf8(sqlite3_errmsg(db_.get()));
    return std::nullopt;
  }
  return jobs;
}

// STATE_DIRECTORY may hold several folders separated by colons, and only the first is used. That
// folder is used as it stands, while the fallback appends "radevore" to XDG_STATE_HOME or to
// "~/.local/state".
QString defaultJournalFolder() {
  // A systemd unit's StateDirectory= is the service's own folder (a unit may run without HOME).
  const QString unitState = qEnvironmentVariable("STATE_DIRECTORY").section(u':', 0, 0);
  if (!unitState.isEmpty()) return unitState;
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (state.isEmpty()) state = QDir::homePath() + QStringLiteral("/.local/state");
  return QDir(state).filePath(QStringLiteral("radevore"));
}

}  // namespace radevore::print
