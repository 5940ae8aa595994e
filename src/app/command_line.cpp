/*
 * Turns the program's argument list into a CommandLine value. That value holds an action (help,
 * version, history, reprint, usage error or a normal start) along with the positions, flags and
 * seconds read from the arguments. parseCommandLine registers the ProgramOptions on a
 * QCommandLineParser. It answers help, version and the journal commands first, then reads the
 * start flags and validates each number, keeping only the first error. combinationError then
 * rejects flags that cannot go together. loginPassword and loginParameters fill an empty password
 * position from the environment, and hideArgument overwrites that password in argv.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <cstring>

#include "app/http_listen.h"

#ifndef RADEVORE_VERSION
// Used when the build gives no version, so --version still prints a line.
#define RADEVORE_VERSION "0"
#endif

namespace radevore::app {

namespace {

// All of them may be left out (the window opens); the first four go together.
const QString kPositionsSyntax =
    QStringLiteral("[SERVER USER PASSWORD COMPANY [PREFIX [PRICE-LIST]]]");
const QString kPositions =
    QStringLiteral("Positions: ") + kPositionsSyntax +
    QStringLiteral(
        "\n"
        "  SERVER      database server text: a folder (embedded engine) or host[/port]:/folder\n"
        "  USER        Firebird user name\n"
        "  PASSWORD    its password; empty (\"\") takes the environment's ISC_PASSWORD\n"
        "  COMPANY     company code: SERVER/datos/COMPANY/nexora.fdb\n"
        "  PREFIX      label prefix; given, the program logs in and prints at once\n"
        "  PRICE-LIST  price-list code; absent, the configured list is used\n"
        "Without positions the window opens. --once, --service and --check need the first five.\n"
        "After \"--\" everything is a position, also a password that starts with \"-\".\n");

// --history [N] or --reprint ID: the job journal's commands, which need no login.
CommandLine journalCommand(const QCommandLineParser& parser, bool history, bool reprint,
                           const QString& id, const QString& pdfDirectory, const QString& station,
                           CommandLine line) {
  // For --history these are the count; for --reprint there must be none.
  const QStringList positions = parser.positionalArguments();
  // Writes the error into the captured copy of line and returns it, so each rejection is a single
  // return.
  auto usage = [&line](const QString& error) {
    line.action = CommandLine::Action::UsageError;
    line.error = error;
    return line;
  };
  if (history && reprint)
    return usage(QStringLiteral("--history and --reprint exclude each other"));
  line.station = stationName(station);
  if (line.station.contains(u'/') || line.station == QStringLiteral("..") ||
      line.station == QStringLiteral(".")) {
    return usage(QStringLiteral("--station necesita el nombre de una estación (radevore@NOMBRE), "
                                "no \"%1\"")
                     .arg(station));
  }
  if (history) {
    // Without a position historyCount keeps whatever CommandLine starts it with.
    if (positions.size() > 1) return usage(QStringLiteral("--history takes one number at most"));
    if (!positions.isEmpty()) {
      bool ok = false;
      // "abc" fails the conversion and "0" fails the range, so both give the usage error.
      line.historyCount = positions.first().toInt(&ok);
      if (!ok || line.historyCount < 1) {
        return usage(QStringLiteral("--history needs a whole number of jobs from 1 up, not \"%1\"")
                         .arg(positions.first()));
      }
    }
    line.action = CommandLine::Action::History;
    return line;
  }
  // Only --reprint can reach here, because history is false and one of the two was set; id is the
  // value given to --reprint.
  bool ok = false;
  line.reprintId = id.toLongLong(&ok);
  if (!ok || line.reprintId < 1) {
    return usage(QStringLiteral("--reprint needs a job number from --history, not \"%1\"").arg(id));
  }
  if (!positions.isEmpty()) return usage(QStringLiteral("--reprint takes no positions"));
  // Empty when --pdf was not given, so the job goes back to its printer.
  line.pdfDirectory = pdfDirectory;
  line.action = CommandLine::Action::Reprint;
  return line;
}

// A whole number of seconds from 1 to `most` for `option` when it is given, into `seconds`; the
// usage error otherwise ("" when fine).
QString readSeconds(const QCommandLineParser& parser, const QCommandLineOption& option, int most,
                    int& seconds) {
  // When the option is absent, seconds keeps its existing value; the option's own "90" or "30"
  // default is not read here.
  if (!parser.isSet(option)) return {};
  bool ok = false;
  const int value = parser.value(option).toInt(&ok);
  // With --interval 0 the message reads "--interval needs a whole number of seconds from 1 to
  // <most>, not "0"", since names().constFirst() is the long name.
  if (!ok || value < 1 || value > most) {
    return QStringLiteral("--%1 needs a whole number of seconds from 1 to %2, not \"%3\"")
        .arg(option.names().constFirst())
        .arg(most)
        .arg(parser.value(option));
  }
  seconds = value;
  return {};
}

// The event names of the --wake-on values: each may list several, separated by commas (one
// variable of a station's environment file), and an empty value names none.
QStringList wakeEventNames(const QStringList& values) {
  QStringList names;
  // "a,b" and "c" give a, b, c; an empty value and doubled commas add nothing.
  for (const QString& value : values) names += value.split(u',', Qt::SkipEmptyParts);
  return names;
}

// The program's options, with their help texts.
struct ProgramOptions {
  const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Shows this help and ends.")};
  const QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Shows the version and ends.")};
  const QCommandLineOption pdf{
      QStringLiteral("pdf"),
      QStringLiteral("Writes every print job as a new PDF file in DIR instead of printing."),
      QStringLiteral("DIR")};
  const QCommandLineOption once{
      QStringLiteral("once"),
      QStringLiteral("Ends after the first print run of the unattended start, without a "
                     "window; exit status 0 when it printed or found nothing, 1 otherwise.")};
  const QCommandLineOption service{
      QStringLiteral("service"),
      QStringLiteral("Runs without a window: logs in, prints at once and then at every "
                     "interval until SIGTERM, SIGINT or SIGHUP; messages are log lines on standard "
                     "error.")};
  const QCommandLineOption interval{
      QStringLiteral("interval"),
      QStringLiteral("Seconds between print runs of the repeat timer (default 90)."),
      QStringLiteral("SECONDS"), QStringLiteral("90")};
  const QCommandLineOption dbTimeout{
      QStringLiteral("db-timeout"),
      QStringLiteral("Seconds a database request (the login too) may wait for the server's "
                     "answer before the connection is given up (default 30)."),
      QStringLiteral("SECONDS"), QStringLiteral("30")};
  const QCommandLineOption printTimeout{
      QStringLiteral("print-timeout"),
      QStringLiteral("Seconds a request to the print scheduler (a job's hand-over too) may wait "
                     "for its answer before the run ends with an error (default 30)."),
      QStringLiteral("SECONDS"), QStringLiteral("30")};
  const QCommandLineOption wakeOn{
      QStringLiteral("wake-on"),
      QStringLiteral("Also prints as soon as the company database posts the event EVENT (a "
                     "trigger's POST_EVENT on the label queue); may be given several times. The "
                     "repeat timer goes on beside it. Not with --once."),
      QStringLiteral("EVENT")};
  const QCommandLineOption http{
      QStringLiteral("http"),
      QStringLiteral("Serves the station's web console (status, jobs, reprint) at ADDRESS:PORT "
                     "(127.0.0.1 when only PORT is given); another machine's address needs an "
                     "access key (RADEVORE_HTTP_TOKEN). An empty value serves none. Not with "
                     "--once or --check."),
      QStringLiteral("ADDRESS:PORT")};
  const QCommandLineOption preview{
      QStringLiteral("preview"),
      QStringLiteral("With --once and --pdf DIR: draws the labels waiting now into DIR as a PDF "
                     "and leaves them waiting (nothing is taken off the queue).")};
  const QCommandLineOption check{
      QStringLiteral("check"),
      QStringLiteral("Checks the prefix's label format against its paper, the installed faces "
                     "and the labels waiting now (which stay waiting), one line a finding; exit "
                     "status 0 when nothing is wrong, 1 with findings.")};
  const QCommandLineOption history{
      QStringLiteral("history"),
      QStringLiteral("Lists the last N print jobs of the job journal, newest first (N after the "
                     "option, default 20), and ends.")};
  const QCommandLineOption reprint{
      QStringLiteral("reprint"),
      QStringLiteral("Sends the kept document of job ID again to the printer it went to (with "
                     "--pdf, copies it into DIR) and ends."),
      QStringLiteral("ID")};
  const QCommandLineOption station{
      QStringLiteral("station"),
      QStringLiteral("With --history or --reprint: the job journal of the service radevore@NAME "
                     "(its state folder) instead of the user's own."),
      QStringLiteral("NAME")};

  // The parser lists the options in its help in this order.
  QList<QCommandLineOption> all() const {
    return {help,   version,   pdf,          once,    service, preview, check, interval,
            wakeOn, dbTimeout, printTimeout, history, reprint, station, http};
  }
};

// What of the options cannot go together, or is missing for them: "" when nothing.
QString combinationError(const CommandLine& line) {
  // The checks run in this order, so the first rule a line breaks decides the message, e.g.
  // --check --service --once reports the --check rule.
  if (line.preview && (!line.once || line.pdfDirectory.isEmpty()))
    return QStringLiteral("--preview needs --once and --pdf DIR");
  if (line.check && (line.service || line.preview))
    return QStringLiteral("--check excludes --service and --preview");
  if (line.once && line.service) {
    return QStringLiteral(
        "--once y --service se excluyen: --once imprime una vez y termina, --service imprime a "
        "cada intervalo hasta que lo detengan");
  }
  // Runs on the flags as given, before a check is turned into a one-shot start, so --check alone
  // is named --check here.
  const QString oneShot = line.check ? QStringLiteral("--check") : QStringLiteral("--once");
  if ((line.once || line.check) && !line.wakeOn.isEmpty()) {
    return QStringLiteral(
               "--wake-on no vale con %1: una ejecución única no espera avisos de la base de datos")
        .arg(oneShot);
  }
  if (!line.http.isEmpty()) {
    if (line.once || line.check) {
      return QStringLiteral("--http no vale con %1: una ejecución única no sirve la consola")
          .arg(oneShot);
    }
    QString error;
    // Called only for its error text; the parsed address is not kept here.
    parseHttpListen(line.http, error);
    if (!error.isEmpty()) return error;
  }
  // parameters[0] is the program name, so parameter(5) is PREFIX; only this fifth position is
  // tested, so an empty earlier one passes.
  if ((line.once || line.service || line.check) && line.parameter(5).isEmpty()) {
    return QStringLiteral("%1 needs server, user, password, company and prefix")
        .arg(line.service ? QStringLiteral("--service") : oneShot);
  }
  return {};
}

}  // namespace

QString stationName(const QString& given) {
  QString name = given;
  // 9 and 8 are the lengths of "radevore@" and ".service".
  if (name.startsWith(QStringLiteral("radevore@"))) name.remove(0, 9);
  if (name.endsWith(QStringLiteral(".service"))) name.chop(8);
  return name;
}

CommandLine parseCommandLine(const QStringList& arguments) {
  CommandLine line;
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Prints the shelf labels waiting in the ERP's company database."));
  // Makes "-once" read the same as "--once" instead of as the letters o, n, c, e.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const ProgramOptions o;
  parser.addOptions(o.all());
  parser.addPositionalArgument(QStringLiteral("positions"),
                               QStringLiteral("The login and the print choices, below."),
                               kPositionsSyntax);

  // False for an unknown option or an option missing its value; the parser's error text becomes
  // the usage error.
  const bool parsed = parser.parse(arguments);
  // Filled before the parse result is checked, with the program name at index 0 so that
  // parameter(n) counts positions from 1; value(0) gives an empty string for an empty list.
  line.parameters = QStringList{arguments.value(0)} + parser.positionalArguments();
  if (!parsed) {
    line.action = CommandLine::Action::UsageError;
    line.error = parser.errorText();
    return line;
  }
  if (parser.isSet(o.help)) {
    line.action = CommandLine::Action::Help;
    QString text = parser.helpText();
    // Puts the program's name in place of that placeholder in the usage line.
    text.replace(QStringLiteral("<executable_name>"), QStringLiteral("radevore"));
    line.text = text + u'\n' + kPositions;
    return line;
  }
  if (parser.isSet(o.version)) {
    line.action = CommandLine::Action::Version;
    line.text = QStringLiteral("radevore " RADEVORE_VERSION "\n");
    return line;
  }
  // The journal commands are answered before any start flag is read, so --once or --http given
  // beside them are ignored.
  if (parser.isSet(o.history) || parser.isSet(o.reprint)) {
    return journalCommand(
        parser, parser.isSet(o.history), parser.isSet(o.reprint), parser.value(o.reprint),
        parser.isSet(o.pdf) ? parser.value(o.pdf) : QString(), parser.value(o.station), line);
  }
  // --station has meaning only for the journal, so it is refused with any other start.
  if (parser.isSet(o.station)) {
    line.action = CommandLine::Action::UsageError;
    line.error = QStringLiteral("--station solo vale con --history o --reprint");
    return line;
  }
  line.once = parser.isSet(o.once);
  line.service = parser.isSet(o.service);
  line.preview = parser.isSet(o.preview);
  line.check = parser.isSet(o.check);
  line.wakeOn = wakeEventNames(parser.values(o.wakeOn));
  // Trimmed so that a value of only spaces counts as empty and serves no console.
  line.http = parser.value(o.http).trimmed();
  if (parser.isSet(o.pdf)) {
    line.pdfDirectory = parser.value(o.pdf);
    // Parsing goes on, but each later step runs only while error is empty, so this stays the
    // reported error.
    if (line.pdfDirectory.isEmpty()) line.error = QStringLiteral("--pdf needs a folder");
  }
  // The three numbers are read in turn, and a failed one stops the rest, leaving their fields at
  // their defaults.
  if (line.error.isEmpty())
    line.error = readSeconds(parser, o.interval, kMaxIntervalSeconds, line.intervalSeconds);
  if (line.error.isEmpty())
    line.error = readSeconds(parser, o.dbTimeout, kMaxDbTimeoutSeconds, line.dbTimeoutSeconds);
  if (line.error.isEmpty()) {
    // The print timeout shares the database timeout's upper bound.
    line.error =
        readSeconds(parser, o.printTimeout, kMaxDbTimeoutSeconds, line.printTimeoutSeconds);
  }
  if (line.error.isEmpty()) line.error = combinationError(line);
  // A check is a one-shot start that measures instead of printing.
  if (line.check) line.once = true;
  // Any error set along the way, whether from --pdf, a number or a combination, ends as a usage
  // error with the flags still filled in.
  if (!line.error.isEmpty()) line.action = CommandLine::Action::UsageError;
  return line;
}

QString loginPassword(const CommandLine& line, const QString& environmentPassword) {
  // parameter(3) is PASSWORD; an empty or absent position takes the environment's value.
  const QString given = line.parameter(3);
  return given.isEmpty() ? environmentPassword : given;
}

QStringList loginParameters(const CommandLine& line, const QString& environmentPassword) {
  QStringList parameters = line.parameters;
  while (parameters.size() < 4) parameters.append(QString());
  parameters[3] = loginPassword(line, environmentPassword);
  return parameters;
}

void hideArgument(int argc, char** argv, const QString& secret) {
  if (secret.isEmpty()) return;
  const QByteArray bytes = secret.toLocal8Bit();
  // Starts at 1 to skip the program name. Each argument equal to the secret, compared in the local
  // 8-bit encoding, is overwritten in place with asterisks of the same length. This includes a
  // user name that happens to match the password.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], bytes.constData()) == 0) std::memset(argv[i], '*', bytes.size());
  }
}

}  // namespace radevore::app
