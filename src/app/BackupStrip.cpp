/*
 * Keeps two status-bar labels current. One shows the last backup's text, amber once the backup
 * counts as old. The other is a red disk-space warning, shown only when LowDiskWarning returns
 * text. The constructor builds both labels, refreshes once and then every minute.
 */
#include "app/BackupStrip.h"

#include "common/Clock.h"
#include "common/DiskSpace.h"
#include "config/ServerConfig.h"
#include "db/DatabaseBackup.h"
#include "db/LocalDatabase.h"

#include <QHBoxLayout>
#include <QLabel>

namespace
{
const QString CAmber = QStringLiteral("QLabel { background: #f9a825; color: black; }");
const QString CRed = QStringLiteral("QLabel { background: #c62828; color: white; }");
} // namespace

TBackupStrip::TBackupStrip(QWidget* pParent) : QWidget(pParent)
{
  setObjectName(QStringLiteral("BackupStrip"));
  auto* lLayout = new QHBoxLayout(this);
  lLayout->setContentsMargins(0, 0, 0, 0);
  LblEspacoDisco = new QLabel(this);
  LblEspacoDisco->setObjectName(QStringLiteral("LblEspacoDisco"));
  LblEspacoDisco->setFrameShape(QFrame::StyledPanel);
  LblEspacoDisco->setStyleSheet(CRed);
  LblEspacoDisco->hide();
  lLayout->addWidget(LblEspacoDisco);
  LblCopiaSeguranca = new QLabel(this);
  LblCopiaSeguranca->setObjectName(QStringLiteral("LblCopiaSeguranca"));
  LblCopiaSeguranca->setFrameShape(QFrame::StyledPanel);
  lLayout->addWidget(LblCopiaSeguranca);
  // 60,000 ms gives one read of the folder and the disk per minute.
  FTimer.setInterval(60000);
  connect(&FTimer, &QTimer::timeout, this, &TBackupStrip::Refresh);
  FTimer.start();
  Refresh();
}

void TBackupStrip::Refresh()
{
  const TBackupFile lBackup = LastBackup(ConfiguredBackupFolder());
  LblCopiaSeguranca->setText(LastBackupText(lBackup));
  // An empty style sheet clears the amber, so a newer backup returns the label to its normal look.
  LblCopiaSeguranca->setStyleSheet(BackupIsOld(lBackup, Now()) ? CAmber : QString());
  const QString lDatabase = TServerConfig::Instance().Database();
  // The disk is checked only for a database given as a local file; an empty setting, or one naming
  // a database server, gives no warning.
  const QString lWarning =
      lDatabase.isEmpty() || NamesDatabaseServer(lDatabase) ? QString() : LowDiskWarning(lDatabase);
  LblEspacoDisco->setText(lWarning);
  LblEspacoDisco->setVisible(!lWarning.isEmpty());
}
