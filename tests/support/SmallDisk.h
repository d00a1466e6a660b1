#pragma once

#include <QString>
#include <QTemporaryDir>

// A small file system of one test's own (tmpfs of the given size, mounted on a
// temporary folder), to fill up on purpose. Mounting needs root (or the right
// to mount); Mounted() is false and Problem() says why when it was refused.
class TSmallDisk
{
public:
  explicit TSmallDisk(int pMegabytes);
  ~TSmallDisk();
  TSmallDisk(const TSmallDisk&) = delete;
  TSmallDisk& operator=(const TSmallDisk&) = delete;

  bool Mounted() const { return FMounted; }
  const QString& Problem() const { return FProblem; }
  QString Path() const; // the mount point, without a trailing '/'
  // Makes room: the file system grows to pMegabytes.
  bool Grow(int pMegabytes);
  // Writes a file of pBytes zeros (as much as fits).
  void Fill(const QString& pName, qint64 pBytes) const;

private:
  QTemporaryDir FDir;
  bool FMounted = false;
  QString FProblem;
};
