#pragma once

#include <QDateTime>
#include <QTimer>
#include <QWidget>

class QLabel;

// The status bar's part about the safety of the database: when the last good
// backup was made (amber when there is none or it is more than an hour old)
// and, only while it holds, a warning that the database's disk has less than
// 10% or 1 GB free. Reads the backup folder and the disk every minute.
class TBackupStrip final : public QWidget
{
  Q_OBJECT

public:
  explicit TBackupStrip(QWidget* pParent = nullptr);

  // Reads the folder and the disk again now.
  void Refresh();

  QLabel* LblCopiaSeguranca = nullptr;
  QLabel* LblEspacoDisco = nullptr;

private:
  QTimer FTimer;
};
