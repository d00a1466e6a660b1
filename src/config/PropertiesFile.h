#pragma once

#include "common/Exception.h"

#include <QString>
#include <QStringList>

#include <memory>

VADU_DECLARE_EXCEPTION(EPropertiesFileException, Exception)
VADU_DECLARE_EXCEPTION(EPropertiesFileNotFound, EPropertiesFileException)

// A properties file held as its list of lines: "Prefix.Name=value" lines,
// continuation lines that begin with '&', and any other line kept untouched.
// Names are matched without regard to case and the first occurrence counts.
// A fresh object per use; not shared between threads.
class IPropertiesFile
{
public:
  virtual ~IPropertiesFile() = default;

  // Raises EPropertiesFileNotFound ("File <name> not found!") when the file is
  // missing; otherwise replaces the held lines and remembers the encoding.
  virtual void LoadFromFile(const QString& pFileName) = 0;
  virtual QString GetPropertyItem(const QString& pName) const = 0;
  // A non-empty value replaces the first line of that name (or appends one);
  // an empty value deletes that line.
  virtual void SetPropertyItem(const QString& pName, const QString& pValue) = 0;
  // Writes every held line followed by CR LF in the remembered encoding. The
  // old file is replaced atomically: a failed save leaves it as it was.
  virtual void SaveToFile(const QString& pFileName) = 0;
  virtual QStringList& GetProperties() = 0;
};

// The encodings a properties file can be read in and written back with.
enum class TPropertiesEncoding
{
  Utf8, // no byte-order mark, valid UTF-8 (also what a new file is written in)
  Ansi, // no byte-order mark, Windows-1252
  Utf8Bom,
  Utf16LeBom,
  Utf16BeBom
};

class TPropertiesFile final : public IPropertiesFile
{
public:
  void LoadFromFile(const QString& pFileName) override;
  QString GetPropertyItem(const QString& pName) const override;
  void SetPropertyItem(const QString& pName, const QString& pValue) override;
  void SaveToFile(const QString& pFileName) override;
  QStringList& GetProperties() override { return FLines; }

  TPropertiesEncoding Encoding() const { return FEncoding; }

private:
  int IndexOfName(const QString& pName) const;

  QStringList FLines;
  TPropertiesEncoding FEncoding = TPropertiesEncoding::Utf8;
};

std::unique_ptr<IPropertiesFile> NewPropertiesFile();

// True when this process may save pFileName: SaveToFile writes a new file
// beside it and renames it over the old one, so the folder must be writable
// and, when it is sticky (an installed copy's shared program folder), the file
// or the folder this user's. Checked with the effective user, as the saving is.
bool MaySaveFile(const QString& pFileName);
