/*
 * Tests the logging aspect on a woven object. TServerFichaBC wraps each body in LoggedCall, which
 * writes an entry line and then an exit line, or an exception line, with the parameters and the
 * result. This happens only while TLoggingAspect is registered and the object has not been
 * unwoven. The fixture configures the logger and registers the aspect before each test and undoes
 * both after it. Messages reads Logs/Logs.txt back.
 */
#include "logging/Interception.h"
#include "common/Exception.h"
#include "logging/Logger.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace
{
class TServerFichaBC final : public TWovenObject
{
public:
  QString ClassName() const override { return QStringLiteral("TServerFichaBC"); }

  void Upload(qint64 pEventoId)
  {
    // The lambda captures by reference, so the body's assignment reaches FUploaded.
    LoggedCall(this, "Upload", {LogParam("pEventoId", pEventoId)}, [&] { FUploaded = pEventoId; });
  }

  int Count(const QString& pApiKey, qint64 pEventoId)
  {
    // LogSecretParam masks the key in the log, and the body's 42 comes back as Count's result.
    return LoggedCall(this, "Count", {LogSecretParam("pApiKey", pApiKey), LogParam("pEventoId", pEventoId)},
                      [] { return 42; });
  }

  void Fail()
  {
    LoggedCall(this, "Fail", {},
               [] { throw Exception(QStringLiteral("Nenhuma informação foi localizada!")); });
  }

  void TakeOut() { Unweave(); }

  qint64 FUploaded = 0;
};

class LoggingAspectTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ConfigureLogger();
    TLoggingAspect::Register();
  }
  void TearDown() override
  {
    TLoggingAspect::Unregister();
    ReleaseLogger();
  }

  // The messages of the log lines, without date, level and thread.
  QStringList Messages() const
  {
    QStringList lMessages;
    for (const QString& lLine :
         QString::fromUtf8(FFolder.ReadFile("Logs/Logs.txt")).split(u'\n', Qt::SkipEmptyParts))
      lMessages.append(lLine.section(QStringLiteral("["), 1).chopped(1));
    return lMessages;
  }

  TTempProgramFolder FFolder;
};

TEST_F(LoggingAspectTest, WritesEntryAndExitLines)
{
  TServerFichaBC lBC;
  lBC.Upload(57);
  EXPECT_EQ(lBC.FUploaded, 57);
  const QStringList lMessages = Messages();
  ASSERT_EQ(lMessages.size(), 2);
  EXPECT_TRUE(lMessages[0].startsWith("info]"));
  EXPECT_TRUE(lMessages[0].endsWith(QStringLiteral(
      "Message: Entrou > Classe: TServerFichaBC > Método: Upload > Params: [pEventoId(Int64):57]")));
  EXPECT_TRUE(lMessages[1].endsWith(QStringLiteral("Message: Saiu > Classe: TServerFichaBC > Método: Upload "
                                                   "> Params: [pEventoId(Int64):57] > Result: (empty)")));
}

TEST_F(LoggingAspectTest, MasksSecretsAndWritesTheResult)
{
  TServerFichaBC lBC;
  EXPECT_EQ(lBC.Count("A1B2C3D4E5F6", 7), 42);
  const QString lLog = Messages().join(u'\n');
  EXPECT_TRUE(
      lLog.contains(QStringLiteral("Params: [pApiKey(string):A1B2**** | pEventoId(Int64):7] > Result: 42")));
  EXPECT_FALSE(lLog.contains("C3D4"));
}

TEST_F(LoggingAspectTest, AFailureWritesEntryAndExceptionLinesAndTravelsOn)
{
  TServerFichaBC lBC;
  // The exception still leaves the method after the error line is written.
  EXPECT_THROW(lBC.Fail(), Exception);
  const QStringList lMessages = Messages();
  ASSERT_EQ(lMessages.size(), 2);
  EXPECT_TRUE(
      lMessages[0].endsWith(QStringLiteral("Entrou > Classe: TServerFichaBC > Método: Fail > Params: ")));
  EXPECT_TRUE(lMessages[1].startsWith("error]"));
  EXPECT_TRUE(lMessages[1].endsWith(QStringLiteral(
      "Message: Exceção > Classe: TServerFichaBC > Método: Fail > Params:  > Result: (empty) > "
      "Exception: Nenhuma informação foi localizada!")));
}

TEST_F(LoggingAspectTest, ObjectsOutOfInterceptionWriteNothing)
{
  TServerFichaBC lBC;
  // Unweave takes the object out of interception; the method body still runs but nothing is
  // logged.
  lBC.TakeOut();
  lBC.Upload(1);
  EXPECT_EQ(lBC.FUploaded, 1);
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(LoggingAspectTest, NothingIsWrittenBeforeTheAspectIsRegistered)
{
  TLoggingAspect::Unregister();
  TServerFichaBC lBC;
  lBC.Upload(2);
  EXPECT_TRUE(Messages().isEmpty());
}
} // namespace
