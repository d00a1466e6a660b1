// link-sim: a poor uplink in front of a loopback port. Usage in README.md.
#include "LinkSim.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// Runs a TLinkSim from the command line. It reads --target, --latency-ms and --rate, and exits
// with code 2 when any of them is not a number or when the port or the rate is zero or less;
// process() handles --help itself. It then starts the link and prints its port as the first line
// of standard output. After that it blocks reading standard input until end of file or a read
// error, so a script stops the link by closing that pipe. It prints the connection and byte counts
// and returns 0, and the link's destructor closes its connections when main ends.
int main(int argc, char* argv[])
{
  QCoreApplication lApplication(argc, argv);
  QCommandLineParser lParser;
  lParser.setApplicationDescription(QStringLiteral("A slow, distant link in front of a loopback port."));
  lParser.addHelpOption();
  const QCommandLineOption lTarget(QStringLiteral("target"), QStringLiteral("Loopback port to forward to."),
                                   QStringLiteral("PORT"));
  const QCommandLineOption lLatency(QStringLiteral("latency-ms"), QStringLiteral("One-way delay (100)."),
                                    QStringLiteral("MS"), QStringLiteral("100"));
  const QCommandLineOption lRate(QStringLiteral("rate"),
                                 QStringLiteral("Bytes a second, each direction (1000000)."),
                                 QStringLiteral("BYTES"), QStringLiteral("1000000"));
  lParser.addOptions({lTarget, lLatency, lRate});
  lParser.process(lApplication);

  TLinkSim::TOptions lOptions;
  bool lTargetOk = false;
  bool lLatencyOk = false;
  bool lRateOk = false;
  lOptions.TargetPort = lParser.value(lTarget).toInt(&lTargetOk);
  lOptions.Latency = std::chrono::milliseconds(lParser.value(lLatency).toInt(&lLatencyOk));
  lOptions.BytesPerSecond = lParser.value(lRate).toLongLong(&lRateOk);
  if (!lTargetOk || !lLatencyOk || !lRateOk || lOptions.TargetPort <= 0 || lOptions.BytesPerSecond <= 0)
  {
    std::fprintf(stderr, "link-sim: --target PORT is required; --latency-ms and --rate are numbers\n");
    return 2;
  }

  TLinkSim lLink(lOptions);
  // The first line of standard output is the port, for scripts.
  std::printf("%d\n", lLink.Port());
  std::fflush(stdout);
  char lBuffer[256];
  while (std::fread(lBuffer, 1, sizeof lBuffer, stdin) > 0)
  {
  }
  std::printf("connections: %d, bytes up: %lld, bytes down: %lld\n", lLink.Connections(), lLink.BytesUp(),
              lLink.BytesDown());
  return 0;
}
