#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Base of every exception the program raises. The message is the sentence the
// user sees and the log records; a component that wraps a failure keeps it.
class Exception : public std::exception
{
public:
  explicit Exception(const QString& pMessage);

  const QString& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FUtf8.constData(); }
  virtual QString ClassName() const { return QStringLiteral("Exception"); }

private:
  QString FMessage;
  QByteArray FUtf8;
};

// Declares an exception class that only carries its message.
#define VADU_DECLARE_EXCEPTION(pName, pBase)                                                                 \
  class pName : public pBase                                                                                 \
  {                                                                                                          \
  public:                                                                                                    \
    using pBase::pBase;                                                                                      \
    QString ClassName() const override                                                                       \
    {                                                                                                        \
      return QStringLiteral(#pName);                                                                         \
    }                                                                                                        \
  };

// The platform's conversion error: a text that is not a valid date, time or number.
VADU_DECLARE_EXCEPTION(EConvertError, Exception)

// The message of the exception being handled; call it inside a catch block.
// Program exceptions give their message, other std::exceptions their what(),
// anything else a fixed text.
QString CurrentExceptionMessage();
