#pragma once

#include "config/PropertiesFile.h"

#include <QString>

#include <memory>
#include <mutex>
#include <variant>
#include <vector>

// Maps the fields of a configuration class to the lines "<prefix>.<item>" of
// one properties file in the program folder. A subclass names its file, its
// prefix and whether it is read-only, then binds its fields and calls Reload().
class TMappedPropertiesFile
{
public:
  virtual ~TMappedPropertiesFile();

  TMappedPropertiesFile(const TMappedPropertiesFile&) = delete;
  TMappedPropertiesFile& operator=(const TMappedPropertiesFile&) = delete;

  // Loads the fields again. A missing or unreadable file is no error: fields
  // keep their values and FileProblem() says what is wrong with the file.
  void Reload();
  // Empty when the file was read; otherwise a sentence naming the file and
  // what is wrong with it ("O arquivo ... não foi encontrado!").
  const QString& FileProblem() const { return FFileProblem; }
  // Raises "The class properties are read-only impossible to save!" on a
  // read-only class; otherwise writes every field and saves the file.
  void Save();

  QString FileName() const;

protected:
  TMappedPropertiesFile(const QString& pClassName, const QString& pFileName, const QString& pPrefix,
                        bool pReadOnly);

  void Bind(const QString& pItemName, QString* pField);
  void Bind(const QString& pItemName, int* pField);

private:
  struct TBinding
  {
    QString Key;
    std::variant<QString*, int*> Field;
  };

  QString Key(const QString& pItemName) const;

  QString FClassName;
  QString FFileName;
  QString FPrefix;
  bool FReadOnly;
  std::vector<TBinding> FBindings;
  QString FFileProblem;
};

// The process-wide instance of a configuration class: created on first use and
// kept until the process ends, or until Free() (tests read a new file that way).
// The synchronisation's worker threads ask for it too, so the first use is
// serialised: two threads must never both read the file into two instances.
template <typename T> class TConfigInstance
{
public:
  static T& Get()
  {
    const std::lock_guard lLock(FMutex);
    if (!FInstance)
      FInstance.reset(new T());
    return *FInstance;
  }
  static void Free()
  {
    const std::lock_guard lLock(FMutex);
    FInstance.reset();
  }

private:
  static inline std::mutex FMutex;
  static inline std::unique_ptr<T> FInstance;
};
