#pragma once

#include <QString>

// The disk (file system) that holds a path, as an operator names it.
struct TDiskSpace
{
  bool Valid = false;
  QString MountPoint;   // "/", "/media/pendrive"
  qint64 Available = 0; // bytes this process may still write
  qint64 Total = 0;
};

// The disk of pPath, or of its nearest existing folder.
TDiskSpace DiskSpaceOf(const QString& pPath);

// "1,5 GB", "820 MB": bytes as the operator reads them (pt_BR).
QString ByteSizeText(qint64 pBytes);

// True when the engine's or the system's message says the disk is full.
bool IsDiskFullMessage(const QString& pMessage);

// The Portuguese sentence for a disk that filled up while pPath was written:
// the disk, what is free on it and what must be freed (pNeeded bytes).
QString DiskFullText(const QString& pPath, qint64 pNeeded);

// The room a database file needs to go on growing: a tenth of its size, at
// least 64 MB.
qint64 DatabaseGrowthRoom(const QString& pDatabaseFile);

// The status bar's warning when the database's disk has less than 10% or
// less than 1 GB free; empty otherwise (or when the disk is not known).
QString LowDiskWarning(const QString& pDatabaseFile);
