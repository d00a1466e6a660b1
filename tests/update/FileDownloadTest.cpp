// The installer's download follows the web client's request policy: a cancel
// of the work in hand (a progress's "Cancelar", a stop signal) ends it while it
// waits, and a transfer in which no byte moves for the read time-out is given
// up, instead of waiting for whatever the server does.

#include "update/FileDownload.h"

#include "common/Progress.h"
#include "common/StopSignals.h"
#include "support/CaseName.h"
#include "support/web/TestCertificate.h"
#include "update/UpdateFixture.h"
#include "web/WebTimeouts.h"

#include <QElapsedTimer>
#include <QFile>

#include <csignal>
#include <optional>
#include <thread>

#include <unistd.h>

namespace
{
enum class TGiveUp
{
  guProgressCancel,
  guStopSignal,
  guStall
};

struct TGiveUpCase
{
  const char* Name;
  TGiveUp How;
  const char* ErrorPart; // a part of LastError()
};

void PrintTo(const TGiveUpCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class FileDownloadGiveUpTest : public TUpdateFixture, public testing::WithParamInterface<TGiveUpCase>
{
protected:
  void TearDown() override
  {
    ClearStopRequest();
    TUpdateFixture::TearDown();
  }
};

TEST_P(FileDownloadGiveUpTest, EndsAHeldDownloadSoonWithNothingLeft)
{
  const TGiveUpCase& lCase = GetParam();
  // The server holds its answer far longer than the download may take.
  FSite.SetResponse(CInstallerPath, 200, QByteArray(64 * 1024, 'x'),
                    {{"Content-Type", "application/octet-stream"}, {"X-Websim-Delay-Ms", "20000"}});
  TFileDownload lDownload;
  lDownload.SetDestination(FFolder.Path());
  lDownload.SetFileName(QStringLiteral("ApplicationUpdateInstaller.exe"));
  lDownload.SetUrl(InstallerUrl());
  lDownload.SetCAFile(Certificate().CertPath());

  TProgress lProgress;
  const TProgressScope lScope(lProgress);
  std::optional<TWebTimeoutCap> lCap;
  if (lCase.How == TGiveUp::guStall)
    lCap.emplace(std::chrono::seconds(3), std::chrono::seconds(1));
  if (lCase.How == TGiveUp::guStopSignal)
    InstallStopSignals();
  std::thread lStopper([&lProgress, &lCase] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (lCase.How == TGiveUp::guProgressCancel)
      lProgress.Cancel();
    else if (lCase.How == TGiveUp::guStopSignal)
      kill(getpid(), SIGTERM);
  });
  QElapsedTimer lTimer;
  lTimer.start();
  lDownload.StartDownload();
  const qint64 lElapsed = lTimer.elapsed();
  lStopper.join();

  EXPECT_TRUE(lDownload.LastError().contains(QString::fromUtf8(lCase.ErrorPart)))
      << lDownload.LastError().toStdString();
  EXPECT_EQ(lDownload.State(), TDownloadState::dsStopped);
  EXPECT_FALSE(QFile::exists(lDownload.FilePath()));
  EXPECT_FALSE(QFile::exists(lDownload.FilePath() + QStringLiteral(".part")));
  // Only the cancel or the watch ends the wait this soon.
  EXPECT_LT(lElapsed, 10000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileDownloadGiveUpTest,
    testing::Values(TGiveUpCase{"progress_cancel", TGiveUp::guProgressCancel, "O download foi interrompido."},
                    TGiveUpCase{"stop_signal", TGiveUp::guStopSignal, "O download foi interrompido."},
                    // libcurl's cause: less than a byte a second for the read time-out.
                    TGiveUpCase{"stalled", TGiveUp::guStall, "too slow"}),
    TCaseName());
} // namespace
