/*
 * Builds the program's synchronisation actions as data: texts plus a Steps closure. It also runs
 * them in two halves. PerformSynchronizeAction checks connectivity and the web settings, takes the
 * database lock inside the busy procedure and maps each exception type to a TSynchronizeResult;
 * ReportSynchronizeOutcome then logs and shows that result. Download and upload steps wrap each
 * exchange so that a failure is stored as the event's last error and a success as its last
 * exchange. A cancelled upload is rethrown with how many offline rows reached the web system.
 */
#include "sync/SynchronizeActions.h"

#include "common/Clock.h"
#include "common/MessageContext.h"
#include "common/OperatorMessage.h"
#include "config/WebConfig.h"
#include "db/ServerDatabase.h"
#include "db/ServerSincronizacao.h"
#include "db/SynchronizationLock.h"
#include "logging/Logger.h"
#include "sync/ServerServidorBC.h"
#include "sync/Synchronize.h"
#include "sync/UploadFrame.h"
#include "web/WebExceptions.h"

#include <QLocale>

#include <optional>

namespace
{
void RunBusy(const TSynchronizeShell& pShell, const std::function<void()>& pProc, const QString& pText)
{
  // An empty Run calls the procedure on the current thread. Otherwise the shell decides where it
  // runs and under which busy window.
  if (pShell.Run)
    pShell.Run(pProc, pText);
  else
    pProc();
}

QString SemInternetText()
{
  return QStringLiteral("ATENÇÃO! Não existe comunicação com a Internet! Tente mais tarde!");
}

QString ServidorForaText()
{
  return QStringLiteral("ATENÇÃO! O servidor Web está fora do ar! Tente mais tarde!");
}

// Runs pExchange; its failure (not a cancel) is recorded as the event's last
// error of pTipo before it passes on. A database that cannot record it does
// not hide the failure itself.
void RecordingFailure(qint64 pEventoId, TSincronizacaoTipo pTipo, const std::function<void()>& pExchange)
{
  try
  {
    pExchange();
  }
  catch (const EOperacaoCancelada&)
  {
    throw;
  }
  catch (...)
  {
    // The message is read before the nested try, because inside its catch the current exception is
    // the recording failure, not this one.
    const QString lErro = CurrentExceptionMessage();
    try
    {
      RecordSincronizacaoErro(ServerConnection(), pEventoId, pTipo, lErro, Now());
    }
    catch (...)
    {
      Logger().Error(QStringLiteral("RecordSincronizacaoErro: ") + CurrentExceptionMessage());
    }
    // The bare throw rethrows the exchange's failure, not the recording failure, because the inner
    // handler has already ended.
    throw;
  }
}

// One upload kind of an event, recorded as the kind's last successful
// exchange with the rows that were offline when it began.
void UploadAndRecord(qint64 pEventoId, TSincronizacaoTipo pTipo, void (*pUpload)(qint64, const TProgress*),
                     const TProgress* pProgress)
{
  // Counted before the upload, which marks accepted rows online; 7 rows offline at the start are
  // recorded as 7 even when the kind leaves none.
  const qint64 lOffline = CountOffline(ServerConnection(), pEventoId, pTipo);
  RecordingFailure(pEventoId, pTipo, [&] { pUpload(pEventoId, pProgress); });
  // Reached only when the upload returned normally. A failure was already recorded as an error,
  // and a cancel skips both records.
  RecordSincronizacao(ServerConnection(), pEventoId, pTipo, lOffline, Now());
}

qint64 TotalOfflineEvento(qint64 pEventoId)
{
  return FindPendenciasEvento(ServerConnection(), pEventoId).TotalOffline();
}
} // namespace

QString UploadCanceladoText(qint64 pAntes, qint64 pDepois)
{
  const QLocale lLocale;
  // The clamp keeps the arrived count at zero when terminals added offline rows meanwhile: pAntes
  // 5 and pDepois 7 give "0 de 5 registros chegaram ao sistema web; 7 continuam pendentes."
  const qint64 lChegaram = std::max<qint64>(0, pAntes - pDepois);
  // Each word agrees with its own number: pAntes 1 and pDepois 0 give "1 de 1 registro chegou ao
  // sistema web; 0 continuam pendentes."
  return QStringLiteral("Operação cancelada: %1 de %2 %3 %4 ao sistema web; %5 %6 %7.")
      .arg(lLocale.toString(lChegaram), lLocale.toString(pAntes),
           pAntes == 1 ? QStringLiteral("registro") : QStringLiteral("registros"),
           lChegaram == 1 ? QStringLiteral("chegou") : QStringLiteral("chegaram"), lLocale.toString(pDepois),
           pDepois == 1 ? QStringLiteral("continua") : QStringLiteral("continuam"),
           pDepois == 1 ? QStringLiteral("pendente") : QStringLiteral("pendentes"));
}

TSynchronizeAction InitialSynchronizeAction(const TProgress* pProgress)
{
  TSynchronizeAction lAction;
  lAction.QuestionText = QStringLiteral("ATENÇÃO! Tem certeza que deseja sincronizar os dados?");
  lAction.BusyText = QStringLiteral("Sincronizando dados iniciais...");
  lAction.LogPrefix = QStringLiteral("TServerPrincipalView.ActSincronizarDadosExecute: ");
  lAction.FailureText = QStringLiteral("Não foi possível sincronizar os dados: ");
  // pProgress is captured by pointer, so it must outlive the returned action, not only this call.
  // A cancel between the two downloads skips the events.
  lAction.Steps = [pProgress] {
    DownloadPontosVenda(pProgress);
    CheckCancelled(pProgress);
    DownloadEventos(pProgress);
  };
  return lAction;
}

TSynchronizeAction DownloadAction(qint64 pEventoId, const TProgress* pProgress)
{
  TSynchronizeAction lAction;
  lAction.QuestionText = QStringLiteral("ATENÇÃO! Tem certeza que deseja fazer o download?");
  lAction.BusyText = QStringLiteral("Fazendo download...");
  lAction.SuccessText = QStringLiteral("Download efetuado com sucesso!");
  lAction.LogPrefix = QStringLiteral("TServerSynchronizeView.BtnDownloadClick: ");
  lAction.FailureText = QStringLiteral("Não foi possível fazer o download: ");
  lAction.Steps = [pEventoId, pProgress] {
    ReportProgress(pProgress, QStringLiteral("Atualizando servidor..."), 0, 0);
    // Outside RecordingFailure, so a failure here ends the action without being stored as the
    // sales download's error.
    ServerServidorBC().Download();
    CheckCancelled(pProgress);
    // Sales counted before and after give the recorded row count; a sale replaced in place adds
    // nothing, so 100 before and 130 after record 30.
    const qint64 lAntes = CountVendas(ServerConnection(), pEventoId);
    RecordingFailure(pEventoId, TSincronizacaoTipo::stDownloadVendas, [&] {
      try
      {
        DownloadVendas(pEventoId, pProgress);
      }
      catch (const EVaduWebContentNotFound&)
      {
        // The web system has no sale of the event yet: nothing to download.
      }
    });
    // EVaduWebContentNotFound was swallowed inside, so an event without sales on the web system
    // still records a successful download of 0 rows.
    RecordSincronizacao(ServerConnection(), pEventoId, TSincronizacaoTipo::stDownloadVendas,
                        CountVendas(ServerConnection(), pEventoId) - lAntes, Now());
  };
  return lAction;
}

TSynchronizeAction UploadAction(qint64 pEventoId, const TProgress* pProgress)
{
  TSynchronizeAction lAction;
  lAction.QuestionText = QStringLiteral("ATENÇÃO! Tem certeza que deseja fazer o upload?");
  lAction.BusyText = QStringLiteral("Fazendo upload...");
  lAction.SuccessText = QStringLiteral("Upload efetuado com sucesso!");
  lAction.LogPrefix = QStringLiteral("TServerSynchronizeView.BtnUploadClick: ");
  lAction.FailureText = QStringLiteral("Não foi possível fazer o upload: ");
  lAction.Steps = [pEventoId, pProgress] {
    const qint64 lAntes = TotalOfflineEvento(pEventoId);
    const TUploadTally lTally;
    try
    {
      // A cancel stops between kinds: what was accepted stays online.
      UploadAndRecord(pEventoId, TSincronizacaoTipo::stUploadVendas, &UploadVendas, pProgress);
      CheckCancelled(pProgress);
      UploadAndRecord(pEventoId, TSincronizacaoTipo::stUploadCaixas, &UploadCaixas, pProgress);
      CheckCancelled(pProgress);
      UploadAndRecord(pEventoId, TSincronizacaoTipo::stUploadFichas, &UploadFichas, pProgress);
      CheckCancelled(pProgress);
      UploadAndRecord(pEventoId, TSincronizacaoTipo::stUploadCaixasEquipamentos, &UploadCaixasEquipamentos,
                      pProgress);
      CheckCancelled(pProgress);
      UploadAndRecord(pEventoId, TSincronizacaoTipo::stUploadReimpressoes, &UploadReimpressoes, pProgress);
    }
    catch (const EOperacaoCancelada&)
    {
      // What already reached the web system is told, not hidden by the cancel;
      // a database that cannot count leaves the plain cancel.
      std::optional<qint64> lDepois;
      try
      {
        lDepois = TotalOfflineEvento(pEventoId);
      }
      catch (...)
      {
        // The plain cancel below.
      }
      if (!lDepois)
        throw;
      // The new exception keeps the EOperacaoCancelada type, so PerformSynchronizeAction still
      // reports srCancelled, now with the counts.
      throw EOperacaoCancelada(UploadCanceladoText(lAntes, *lDepois));
    }
    // Read only after every kind succeeded. Rows left offline by one kind do not stop the later
    // kinds.
    if (lTally.Unmarked() > 0)
      throw EUploadIncompleto(UploadIncompletoText(lTally.Unmarked()));
  };
  return lAction;
}

TSynchronizeOutcome FailedCheckOutcome(const QString& pWarning)
{
  if (WorkCancelled())
    return {TSynchronizeResult::srCancelled, OperacaoCanceladaText()};
  return {TSynchronizeResult::srOffline, pWarning};
}

TSynchronizeOutcome PerformSynchronizeAction(const TSynchronizeAction& pAction,
                                             const TSynchronizeShell& pShell)
{
  // These first checks lie outside the try. Their outcome is srOffline or srCancelled with a
  // warning, never a logged failure.
  if (!pShell.IsConnectedInternet())
    return FailedCheckOutcome(SemInternetText());
  // Settings that cannot name a web system are no web system that is down.
  if (const QString lProblem = TWebConfig::Instance().SettingsProblem(); !lProblem.isEmpty())
    return {TSynchronizeResult::srOffline, lProblem};
  if (!pShell.WebServerOnline())
    return FailedCheckOutcome(ServidorForaText());
  try
  {
    // Repeating the checks inside the try turns a connection lost since the first checks into a
    // plain Exception, reported as srFailed.
    if (!pShell.IsConnectedInternet() || !pShell.WebServerOnline())
      throw Exception(QStringLiteral("Sem conexão de internet ou servidor web offline!"));
    // Declared outside the busy procedure, so the lock taken inside it stays held until this try
    // block is left, normally or by an exception.
    std::optional<TSynchronizationLock> lLock;
    RunBusy(
        pShell,
        [&] {
          if (pShell.TakeLock)
            LockSynchronization(lLock, pShell.LockWait);
          pAction.Steps();
        },
        pAction.BusyText);
    return {TSynchronizeResult::srDone, QString()};
  }
  catch (const ESincronizacaoEmAndamento&)
  {
    // These specific types come before the catch-all, which would otherwise report a held lock, an
    // incomplete upload or a cancel as srFailed.
    return {TSynchronizeResult::srBusy, CurrentExceptionMessage()};
  }
  catch (const EUploadIncompleto&)
  {
    return {TSynchronizeResult::srIncomplete, CurrentExceptionMessage()};
  }
  catch (const EOperacaoCancelada&)
  {
    // "Operação cancelada pelo usuário.", with how many rows an interrupted
    // upload still left offline.
    return {TSynchronizeResult::srCancelled, CurrentExceptionMessage()};
  }
  catch (...)
  {
    return {TSynchronizeResult::srFailed, CurrentExceptionMessage()};
  }
}

void ReportSynchronizeOutcome(const TSynchronizeAction& pAction, const TSynchronizeOutcome& pOutcome)
{
  switch (pOutcome.Result)
  {
  case TSynchronizeResult::srOffline:
    // Shown but not logged, since the cause lies outside the steps.
    MessageContext().Show(pOutcome.Message, TSeverity::svError);
    break;
  case TSynchronizeResult::srFailed:
    Logger().Error(pAction.LogPrefix + pOutcome.Message);
    // The log keeps the raw message, while the user sees it through OperatorMessage, after the
    // failure text.
    MessageContext().Show(pAction.FailureText + OperatorMessage(pOutcome.Message), TSeverity::svError);
    break;
  case TSynchronizeResult::srBusy:
  case TSynchronizeResult::srCancelled:
  case TSynchronizeResult::srIncomplete:
    Logger().Error(pAction.LogPrefix + pOutcome.Message);
    MessageContext().Show(pOutcome.Message, TSeverity::svWarn);
    break;
  case TSynchronizeResult::srDone:
    break;
  }
}

TSynchronizeResult ExecuteSynchronizeAction(const TSynchronizeAction& pAction,
                                            const TSynchronizeShell& pShell)
{
  const TSynchronizeOutcome lOutcome = PerformSynchronizeAction(pAction, pShell);
  ReportSynchronizeOutcome(pAction, lOutcome);
  return lOutcome.Result;
}

QString UploadIncompletoText(qint64 pRows)
{
  return pRows == 1
             ? QStringLiteral(
                   "Upload incompleto: 1 registro enviado continua offline (um terminal o alterou ou "
                   "o usava durante o envio) e vai no próximo upload.")
             : QStringLiteral("Upload incompleto: %1 registros enviados continuam offline (um terminal os "
                              "alterou ou os usava durante o envio) e vão no próximo upload.")
                   .arg(pRows);
}

bool IsEventoAberto(const QString& pSituacao)
{
  // An exact, case-sensitive comparison: any other spelling of the state counts as not open.
  return pSituacao == QStringLiteral("Aberto");
}

QString EventoNaoAbertoText()
{
  return QStringLiteral("ATENÇÃO! Você deve selecionar um evento ***Aberto***!");
}
