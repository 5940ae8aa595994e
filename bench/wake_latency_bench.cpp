// How long a label waits from its commit to its PDF, and what waiting costs while idle: the
// built program as a service (`radevore --service --pdf DIR ... RT01`) against a private
// loopback server whose queue carries the wake-up trigger (fixtures/wake_trigger.sql), in three
// modes: the repeat timer alone at 90 s (the default), the timer alone at 2 s, and the timer at
// 90 s with --wake-on radevore_RT01.
//
// Latency: a client commits bursts of 1, 10 and 100 labels (sizes shuffled, in equal numbers) at
// random moments (uniform gaps averaging --gap seconds); each burst's latency runs from the
// return of its commit to the moment the last of its labels is in a PDF linked into DIR under its
// name (the folder is looked at every 5 ms; the PDFs are read afterwards to tell which burst went
// where). p50, p95 and the maximum per mode and burst size.
//
// With a private CUPS scheduler (mode wake-cups), the service prints to a Zebra queue instead,
// with --interval 90 --wake-on; each burst waits for the one before it to be printed, and its
// latency runs to the moment the scheduler has accepted the job's document (its spool file
// appears, which the scheduler renames into place once the document is in).
//
// Idle cost: the three modes side by side on empty queues for --idle seconds: DSQL statements
// at the server (a Firebird trace session: each execution by the program's process), round trips
// (the program's socket send calls, strace), and the program's CPU time (/proc), per minute and
// per hour.
//
//   wake_latency_bench [--bursts 201] [--gap 1.0] [--idle 180]
//                      [--modes timer90,timer2,wake,wake-cups] [--seed N]
//
// The program is the build tree's radevore.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "db/attachment.h"
#include "support/cups_server.h"
#include "support/firebird_server.h"
#include "support/fixture_db.h"
#include "support/label_ledger.h"
#include "support/notify_socket.h"
#include "support/program_process.h"
#include "support/served_installation.h"

using namespace radevore;
namespace rt = radevore::testing;
using Clock = std::chrono::steady_clock;

namespace {

const QString kEvent = QStringLiteral("radevore_RT01");
constexpr int kSizes[] = {1, 10, 100};

struct Options {
  int bursts = 201;
  double gapSeconds = 1.0;
  int idleSeconds = 180;
  QStringList modes = {QStringLiteral("timer90"), QStringLiteral("timer2"), QStringLiteral("wake"),
                       QStringLiteral("wake-cups")};
  unsigned seed = 20261213;
};

std::optional<Options> parseOptions(const QStringList& args) {
  Options o;
  for (int i = 1; i < args.size(); ++i) {
    const QString value = args.value(i + 1);
    if (args[i] == u"--bursts") {
      o.bursts = value.toInt();
    } else if (args[i] == u"--gap") {
      o.gapSeconds = value.toDouble();
    } else if (args[i] == u"--idle") {
      o.idleSeconds = value.toInt();
    } else if (args[i] == u"--modes") {
      o.modes = value.split(u',');
    } else if (args[i] == u"--seed") {
      o.seed = value.toUInt();
    } else {
      return std::nullopt;
    }
    ++i;
  }
  if (o.bursts < 3 || o.gapSeconds <= 0 || o.idleSeconds < 10) return std::nullopt;
  return o;
}

QStringList modeArguments(const QString& mode) {
  if (mode == u"timer2") return {"--interval", "2"};
  if (mode.startsWith(u"wake")) return {"--interval", "90", "--wake-on", kEvent};
  return {"--interval", "90"};
}

QString wakeTrigger() {
  QFile file(rt::fixturePath(QStringLiteral("wake_trigger.sql")));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The service of one mode on an installation of its own, started and through its first run.
struct Station {
  rt::ServedInstallation served;
  rt::TempDir out;
  rt::TempDir sockets;
  rt::NotifySocket notices{sockets.file(QStringLiteral("notify"))};
  rt::ProgramProcess program{served.installation.root, rt::ProgramProcess::Display::None};

  QString mode;

  Station(rt::FirebirdServer& server, const QString& name) : served(server, name, wakeTrigger()) {}

  // Reads what the program has written and told so far, as systemd and a journal would: a
  // notification socket left full blocks the program's next notice.
  void drain() {
    QCoreApplication::processEvents();
    notices.receive();
  }

  // Into PDFs in `out`, or to the default queue of the scheduler `cups`.
  bool start(const QString& runMode, rt::FirebirdServer& server, rt::CupsServer* cups = nullptr) {
    mode = runMode;
    program.setEnvironment(QStringLiteral("ISC_PASSWORD"), server.password());
    program.setEnvironment(QStringLiteral("NOTIFY_SOCKET"), sockets.file(QStringLiteral("notify")));
    QStringList output{"--pdf", out.path()};
    if (cups) {
      program.setEnvironment(QStringLiteral("CUPS_SERVER"), cups->socketPath());
      output.clear();
    }
    program.start(QStringList{"--service"} + modeArguments(mode) + output +
                  QStringList{served.serverText, "SYSDBA", "", "001", "RT01", "4"});
    // READY=1 after the login, then the STATUS= of the start's run; with --wake-on, the
    // registration too.
    const bool started =
        notices.waitFor([](const QString& m) { return m == u"READY=1"; }, 120000) &&
        rt::waitUntil(
            [&] {
              const QStringList m = notices.receive();
              bool ran = false;
              for (qsizetype i = m.indexOf(QStringLiteral("READY=1")) + 1; i < m.size(); ++i) {
                if (m[i].startsWith(QStringLiteral("STATUS="))) ran = true;
              }
              return ran &&
                     (!mode.startsWith(u"wake") ||
                      program.standardError().contains(QStringLiteral("Esperando los avisos")));
            },
            120000);
    if (!started) {
      std::fprintf(stderr, "%s: the service did not start:\n%s\n", qPrintable(mode),
                   qPrintable(program.standardError()));
    }
    return started;
  }
};

// The burst sizes, in equal numbers, in a random order.
std::vector<int> shuffledSizes(int bursts, std::mt19937& random) {
  std::vector<int> sizes;
  for (int i = 0; i < bursts; ++i) sizes.push_back(kSizes[i % 3]);
  std::shuffle(sizes.begin(), sizes.end(), random);
  return sizes;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t index = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
  return v[std::min(index, v.size() - 1)];
}

struct Burst {
  int size = 0;
  QString codePrefix;
  Clock::time_point committed;
};

// Latencies in seconds by burst size, for one mode.
std::map<int, std::vector<double>> measureLatency(const Options& o, const QString& mode,
                                                  rt::FirebirdServer& server) {
  std::map<int, std::vector<double>> latencies;
  Station station(server, QStringLiteral("lat_") + mode);
  if (!station.start(mode, server)) return latencies;
  std::mt19937 random(o.seed);
  const std::vector<int> sizes = shuffledSizes(o.bursts, random);
  std::uniform_real_distribution<double> gap(0.0, 2.0 * o.gapSeconds);

  db::Attachment client = db::Attachment::open(station.served.companyOnServer());
  std::map<QString, Clock::time_point> linked;  // PDF file -> first seen
  const QDir out(station.out.path());
  auto look = [&] {
    station.drain();
    for (const QString& name : out.entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
      linked.try_emplace(out.filePath(name), Clock::now());
    }
  };
  auto lookFor = [&](std::chrono::duration<double> span) {
    const Clock::time_point until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(span);
    while (Clock::now() < until) {
      look();
      QThread::usleep(5000);
    }
  };

  std::vector<Burst> bursts;
  for (int i = 0; i < o.bursts; ++i) {
    lookFor(std::chrono::duration<double>(gap(random)));
    Burst burst;
    burst.size = sizes[static_cast<size_t>(i)];
    burst.codePrefix = QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0'));
    rt::queueNumberedLabels(client, QStringLiteral("RT01"), burst.size, burst.codePrefix);
    burst.committed = Clock::now();
    bursts.push_back(burst);
  }
  // Until the queue is empty and no job is being written.
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    lookFor(std::chrono::milliseconds(250));
    const bool empty = client.query(QStringLiteral("SELECT COUNT(*) FROM ROTULOS_PENDIENTES"))
                           .rows.front()
                           .at(0)
                           .asInteger() == 0;
    if (empty && rt::jobFileSize(station.program.pid(), station.out.path()) < 0) {
      lookFor(std::chrono::milliseconds(100));
      break;
    }
    if (waited.elapsed() > 600000) {
      std::fprintf(stderr, "%s: labels still queued after 10 min\n", qPrintable(mode));
      break;
    }
  }
  station.program.sendSignal(SIGTERM);
  station.program.waitForExit(10000);

  std::map<QString, Clock::time_point> printedAt;  // code -> its PDF's link
  for (const auto& [file, seen] : linked) {
    for (const QString& code : rt::printedArticles({file})) printedAt.try_emplace(code, seen);
  }
  for (const Burst& burst : bursts) {
    std::optional<Clock::time_point> last;
    for (const QString& code : rt::numberedArticles(burst.size, burst.codePrefix)) {
      const auto it = printedAt.find(code);
      if (it == printedAt.end()) {
        last.reset();
        break;
      }
      last = last ? std::max(*last, it->second) : it->second;
    }
    if (!last) {
      std::fprintf(stderr, "%s: burst %s not printed\n", qPrintable(mode),
                   qPrintable(burst.codePrefix));
      continue;
    }
    latencies[burst.size].push_back(std::chrono::duration<double>(*last - burst.committed).count());
  }
  return latencies;
}

// Latencies to the job accepted by a private scheduler, one burst at a time.
std::map<int, std::vector<double>> measureCupsLatency(const Options& o, const QString& mode,
                                                      rt::FirebirdServer& server) {
  std::map<int, std::vector<double>> latencies;
  rt::CupsServer& cups = rt::sharedCupsServer();
  if (!cups.failure().isEmpty()) {
    std::fprintf(stderr, "%s: no private scheduler: %s\n", qPrintable(mode),
                 qPrintable(cups.failure()));
    return latencies;
  }
  const QString queue = QStringLiteral("Zebra-Wake");
  cups.addZebraQueue(queue);
  cups.setDefault(queue);
  Station station(server, QStringLiteral("lat_") + QString(mode).remove(u'-'));
  if (!station.start(mode, server, &cups)) return latencies;
  std::mt19937 random(o.seed);
  const std::vector<int> sizes = shuffledSizes(o.bursts, random);
  std::uniform_real_distribution<double> gap(0.0, 2.0 * o.gapSeconds);

  db::Attachment client = db::Attachment::open(station.served.companyOnServer());
  const QDir spool(cups.directory() + QStringLiteral("/spool"));
  const QStringList documents{QStringLiteral("d*-001")};
  QStringList known = spool.entryList(documents, QDir::Files);
  auto queued = [&] {
    return client.query(QStringLiteral("SELECT COUNT(*) FROM ROTULOS_PENDIENTES"))
        .rows.front()
        .at(0)
        .asInteger();
  };
  for (int i = 0; i < o.bursts; ++i) {
    QThread::usleep(static_cast<unsigned long>(gap(random) * 1e6));
    const int size = sizes[static_cast<size_t>(i)];
    rt::queueNumberedLabels(client, QStringLiteral("RT01"), size,
                            QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')));
    const Clock::time_point committed = Clock::now();
    std::optional<Clock::time_point> accepted;
    while (!accepted && Clock::now() - committed < std::chrono::minutes(3)) {
      station.drain();
      const QStringList now = spool.entryList(documents, QDir::Files);
      if (now.size() > known.size()) {
        accepted = Clock::now();
        known = now;
      } else {
        QThread::usleep(5000);
      }
    }
    if (!accepted) {
      std::fprintf(stderr, "%s: no job for burst %d\n", qPrintable(mode), i);
      break;
    }
    latencies[size].push_back(std::chrono::duration<double>(*accepted - committed).count());
    // The labels are committed as printed after the hand-over: the next burst starts after.
    if (!rt::waitUntil(
            [&] {
              station.drain();
              return queued() == 0;
            },
            60000)) {
      std::fprintf(stderr, "%s: burst %d still queued\n", qPrintable(mode), i);
      break;
    }
    known = spool.entryList(documents, QDir::Files);
  }
  station.program.sendSignal(SIGTERM);
  station.program.waitForExit(10000);
  return latencies;
}

// ---------------------------------------------------------------------------------------------
// Idle cost

class TraceSession {
 public:
  TraceSession(const rt::FirebirdServer& server, const QString& configPath) : server_(server) {
    QFile config(configPath);
    if (config.open(QIODevice::WriteOnly)) {
      config.write(
          "database\n{\n  enabled = true\n  log_statement_finish = true\n  time_threshold = 0\n"
          "  max_sql_length = 200\n  include_filter = \"%\"\n}\n");
    }
    config.close();
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral("fbtracemgr"),
                   {"-se", service(), "-user", "SYSDBA", "-password", server_.password(), "-start",
                    "-name", "radevore-wake-bench", "-config", configPath});
    const QRegularExpression started(QStringLiteral("Trace session ID (\\d+) started"));
    for (int i = 0; i < 200 && id_.isEmpty(); ++i) {
      process_.waitForReadyRead(100);
      output_ += process_.readAll();
      const auto m = started.match(QString::fromLocal8Bit(output_));
      if (m.hasMatch()) id_ = m.captured(1);
    }
  }
  bool started() const { return !id_.isEmpty(); }
  QString finish() {
    if (started()) {
      QThread::msleep(1500);  // the server writes its trace log out now and then
      QProcess stop;
      stop.start(QStringLiteral("fbtracemgr"), {"-se", service(), "-user", "SYSDBA", "-password",
                                                server_.password(), "-stop", "-id", id_});
      stop.waitForFinished(30000);
    }
    process_.waitForFinished(30000);
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
    output_ += process_.readAll();
    return QString::fromLocal8Bit(output_);
  }

 private:
  QString service() const { return QStringLiteral("127.0.0.1/%1:service_mgr").arg(server_.port()); }
  const rt::FirebirdServer& server_;
  QProcess process_;
  QByteArray output_;
  QString id_;
};

// Executions in the trace log by the process `pid` (its attachments' lines name it "...:PID").
long statementsOf(const QString& log, qint64 pid) {
  long count = 0;
  const QStringList lines = log.split(u'\n');
  const QString tag = QStringLiteral(":%1").arg(pid);
  for (int i = 0; i < lines.size(); ++i) {
    if (!lines[i].contains(QStringLiteral("EXECUTE_STATEMENT_FINISH"))) continue;
    for (int j = i + 1; j < lines.size() && j < i + 6; ++j) {
      if (lines[j].trimmed().endsWith(tag)) {
        ++count;
        break;
      }
    }
  }
  return count;
}

double cpuSeconds(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QString text = QString::fromLatin1(stat.readAll());
  // The fields after the command's closing parenthesis; utime and stime are the 14th and 15th.
  const QStringList f = text.mid(text.lastIndexOf(u')') + 2).split(u' ');
  return (f.value(11).toDouble() + f.value(12).toDouble()) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Sends by the process and its threads while strace watches it (strace -c summary).
struct SendCount {
  QProcess strace;
  QString summary;
  void start(qint64 pid, const QString& file) {
    summary = file;
    strace.start(
        QStringLiteral("/usr/bin/strace"),
        {"-f", "-c", "-o", file, "-e", "trace=sendto,sendmsg", "-p", QString::number(pid)});
    strace.waitForStarted(5000);
  }
  long finish() {
    ::kill(static_cast<pid_t>(strace.processId()), SIGINT);
    strace.waitForFinished(10000);
    QFile f(summary);
    long sends = 0;
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QString& line : QString::fromLocal8Bit(f.readAll()).split(u'\n')) {
      const QStringList w = line.simplified().split(u' ');
      if (w.size() >= 5 && (w.last() == u"sendto" || w.last() == u"sendmsg"))
        sends += w[3].toLong();
    }
    return sends;
  }
};

struct IdleCost {
  double statementsPerMinute = -1;
  double sendsPerMinute = -1;
  double cpuSecondsPerHour = -1;
};

std::map<QString, IdleCost> measureIdle(const Options& o, rt::FirebirdServer& server) {
  std::map<QString, IdleCost> costs;
  std::vector<std::unique_ptr<Station>> stations;
  for (const QString& mode : o.modes) {
    if (mode == u"wake-cups") continue;  // the same program as wake while idle
    stations.push_back(std::make_unique<Station>(server, QStringLiteral("idle_") + mode));
    if (!stations.back()->start(mode, server)) return costs;
  }
  rt::TempDir work;
  TraceSession trace(server, work.file(QStringLiteral("trace.conf")));
  std::vector<std::unique_ptr<SendCount>> sends;
  std::vector<double> cpuBefore;
  for (size_t i = 0; i < stations.size(); ++i) {
    sends.push_back(std::make_unique<SendCount>());
    sends.back()->start(stations[i]->program.pid(), work.file(QStringLiteral("strace%1").arg(i)));
    cpuBefore.push_back(cpuSeconds(stations[i]->program.pid()));
  }
  QElapsedTimer idle;
  idle.start();
  while (idle.elapsed() < o.idleSeconds * 1000LL) {  // the idle period being measured
    for (const auto& station : stations) station->drain();
    QThread::msleep(100);
  }
  const double minutes = static_cast<double>(idle.elapsed()) / 60000.0;
  std::vector<double> cpuAfter;
  for (const auto& station : stations) cpuAfter.push_back(cpuSeconds(station->program.pid()));
  std::vector<long> sent;
  for (const auto& s : sends) sent.push_back(s->finish());
  const QString log = trace.started() ? trace.finish() : QString();
  if (!trace.started()) std::fprintf(stderr, "no trace session: statements not counted\n");
  for (size_t i = 0; i < stations.size(); ++i) {
    IdleCost& cost = costs[stations[i]->mode];
    const qint64 pid = stations[i]->program.pid();
    if (trace.started()) cost.statementsPerMinute = double(statementsOf(log, pid)) / minutes;
    if (sent[i] >= 0) cost.sendsPerMinute = double(sent[i]) / minutes;
    cost.cpuSecondsPerHour = (cpuAfter[i] - cpuBefore[i]) / minutes * 60.0;
    stations[i]->program.sendSignal(SIGTERM);
    stations[i]->program.waitForExit(10000);
  }
  return costs;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const std::optional<Options> options = parseOptions(application.arguments());
  if (!options) {
    std::fprintf(stderr,
                 "usage: wake_latency_bench [--bursts N>=3] [--gap SECONDS] [--idle SECONDS>=10]"
                 " [--modes timer90,timer2,wake,wake-cups] [--seed N]\n");
    return 2;
  }
  const Options& o = *options;
  rt::FirebirdServer server;
  if (!server.available()) {
    std::fprintf(stderr, "no private server: %s\n", qPrintable(server.reason()));
    return 1;
  }
  std::printf(
      "wake_latency_bench: %d bursts a mode (sizes 1, 10, 100), gaps 0 to %.1f s, "
      "idle %d s\n",
      o.bursts, 2 * o.gapSeconds, o.idleSeconds);
  std::printf("\n%-8s %6s %7s %9s %9s %9s\n", "mode", "burst", "bursts", "p50 s", "p95 s", "max s");
  std::fflush(stdout);
  for (const QString& mode : o.modes) {
    const auto latencies = mode == u"wake-cups" ? measureCupsLatency(o, mode, server)
                                                : measureLatency(o, mode, server);
    for (const auto& [size, values] : latencies) {
      std::printf("%-8s %6d %7zu %9.3f %9.3f %9.3f\n", qPrintable(mode), size, values.size(),
                  percentile(values, 0.50), percentile(values, 0.95),
                  *std::max_element(values.begin(), values.end()));
    }
    std::vector<double> all;
    for (const auto& [size, values] : latencies)
      all.insert(all.end(), values.begin(), values.end());
    if (!all.empty()) {
      std::printf("%-8s %6s %7zu %9.3f %9.3f %9.3f\n", qPrintable(mode), "all", all.size(),
                  percentile(all, 0.50), percentile(all, 0.95),
                  *std::max_element(all.begin(), all.end()));
    }
    std::fflush(stdout);
  }
  std::printf("\nIdle, side by side for %d s:\n%-8s %12s %12s %14s\n", o.idleSeconds, "mode",
              "stmt/min", "sends/min", "CPU s/hour");
  for (const auto& [mode, cost] : measureIdle(o, server)) {
    std::printf("%-8s %12.2f %12.2f %14.2f\n", qPrintable(mode), cost.statementsPerMinute,
                cost.sendsPerMinute, cost.cpuSecondsPerHour);
  }
  std::printf(
      "\nLatency: from the return of a burst's commit to the link of the PDF that holds its last "
      "label;\nwake-cups: to the job's document accepted by the private scheduler, one burst at a "
      "time.\nstmt/min: DSQL executions of the program at the server (trace); sends/min: the "
      "program's socket sends (strace), one per round trip.\n");
  return 0;
}
