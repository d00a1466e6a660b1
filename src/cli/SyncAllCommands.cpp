/*
 * Registers "sync all" and "status". Status queries the pending rows of each event and prints a
 * tab-separated table on standard output, then prints the lock holder, the last backup and the
 * sending summary on standard error. SyncAll runs SynchronizeAll with the command line's checks
 * and progress, prints one line per step from the step callback as each step ends, and maps the
 * overall result to an exit code. Both read the results after the work is done; printing never
 * changes them.
 */
#include "cli/SyncAllCommands.h"

#include "cli/CliProgress.h"
#include "cli/SyncCommands.h"
#include "common/Conversions.h"
#include "common/MessageContext.h"
#include "db/DatabaseBackup.h"
#include "db/ServerDatabase.h"
#include "db/ServerSincronizacao.h"
#include "db/SynchronizationLock.h"
#include "sync/ServerServidorBC.h"
#include "sync/SynchronizeAll.h"

namespace
{
QString TimeText(const QDateTime& pValue)
{
  // An invalid time gives an empty cell, so every row keeps the header's column count.
  return pValue.isValid() ? DateTimeToText(pValue) : QString();
}

// The last line, and the exit code that says the same.
int StatusEnvio(const QList<TEventoPendencias>& pEventos, TCliOutput& pOutput)
{
  pOutput.Err << EnvioText(pEventos) << "\n";
  // Any offline row left makes the exit CliPendentes, even when the query itself succeeded.
  return TotalOffline(pEventos) == 0 ? CliSuccess : CliPendentes;
}

int Status(TCliOutput& pOutput)
{
  try
  {
    const QList<TEventoPendencias> lEventos = FindPendenciasEventos(ServerConnection());
    QStringList lHeader = {QStringLiteral("Id"), QStringLiteral("Evento"), QStringLiteral("Situação")};
    // The header takes one column per CUploadTipos entry; each row's Offline counts must come in
    // the same number and order, or the columns shift.
    for (TSincronizacaoTipo lTipo : CUploadTipos)
      lHeader.append(PendenciaCaption(lTipo));
    lHeader << QStringLiteral("Último Upload") << QStringLiteral("Último Download");
    pOutput.Out << lHeader.join(u'\t') << "\n";
    for (const TEventoPendencias& lEvento : lEventos)
    {
      QStringList lValues = {QString::number(lEvento.EventoId), lEvento.EventoNome, lEvento.EventoSituacao};
      for (qint64 lCount : lEvento.Offline)
        lValues.append(QString::number(lCount));
      lValues << TimeText(lEvento.UltimoUpload) << TimeText(lEvento.UltimoDownload);
      pOutput.Out << lValues.join(u'\t') << "\n";
    }
    // Beside the table, so that scripts reading it keep one line per event.
    pOutput.Out.flush();
    // An empty holder means no synchronization holds the lock.
    const QString lHolder = SynchronizationLockHolder(ServerConnection());
    pOutput.Err << (lHolder.isEmpty() ? QStringLiteral("Nenhuma sincronização em andamento.")
                                      : QStringLiteral("Sincronização em andamento: %1.").arg(lHolder))
                << "\n";
    pOutput.Err << LastBackupText(LastBackup(ConfiguredBackupFolder())) << ".\n";
    return StatusEnvio(lEventos, pOutput);
  }
  catch (...)
  {
    // Any throw, including from the lock or backup queries, ends as CliFailure, possibly after
    // part of the table was already written.
    pOutput.Err << CurrentExceptionMessage() << "\n";
    return CliFailure;
  }
}

int SyncAll(TCliOutput& pOutput)
{
  // Filled by the connectivity checks through the shell's reference capture, so it must outlive
  // SynchronizeAll.
  QString lCause;
  TCliProgress lProgress(pOutput.Err);
  const TSynchronizeAllResult lResult = SynchronizeAll(
      CliShell(lCause), lProgress.Progress(), [&pOutput, &lProgress](const TSynchronizeAllStep& pStep) {
        // Ends the progress display before the step's result line is written.
        lProgress.Finish();
        ReportSynchronizeOutcome(pStep.Action, pStep.Outcome);
        if (pStep.Outcome.Result == TSynchronizeResult::srDone)
          pOutput.Out << pStep.Name << ": OK\n";
        else if (pStep.Outcome.Result == TSynchronizeResult::srIncomplete)
          pOutput.Out << pStep.Name << ": INCOMPLETO: " << pStep.Outcome.Message << "\n";
        else
          pOutput.Out << pStep.Name << ": FALHOU: " << pStep.Outcome.Message << "\n";
        // Flushed per step so a reader of the output sees each step as it ends, not only at exit.
        pOutput.Out.flush();
      });
  switch (lResult.Result)
  {
  case TSynchronizeResult::srDone:
    pOutput.Out << "Pendentes: " << lResult.PendingRows << "\n";
    return CliSuccess;
  case TSynchronizeResult::srIncomplete:
    pOutput.Out << "Pendentes: " << lResult.PendingRows << "\n";
    return CliPendentes;
  case TSynchronizeResult::srBusy:
    MessageContext().Show(lResult.Message, TSeverity::svWarn);
    return CliBusy;
  case TSynchronizeResult::srOffline:
    MessageContext().Show(lResult.Message, TSeverity::svError);
    if (!lCause.isEmpty())
      pOutput.Err << "Causa: " << lCause << "\n";
    return CliFailure;
  case TSynchronizeResult::srFailed:
  case TSynchronizeResult::srCancelled:
    // Once steps ran, the callback has already reported their outcomes, so the overall message is
    // shown only when none ran.
    if (!lResult.StepsRan)
      MessageContext().Show(lResult.Message, TSeverity::svError);
    // A negative count is not printed.
    if (lResult.PendingRows >= 0)
      pOutput.Out << "Pendentes: " << lResult.PendingRows << "\n";
    return lResult.Result == TSynchronizeResult::srCancelled ? CliCancelled : CliFailure;
  }
  // Reached only for a result value outside the cases above.
  return CliFailure;
}
} // namespace

TCliCommands SyncAllCommands()
{
  TCliCommands lCommands;
  lCommands.push_back(PlainCommand(
      QStringLiteral("sync all"),
      QStringLiteral("servidor, catálogo, upload de cada evento aberto ou com linhas offline e download "
                     "de cada evento aberto (saída 3: outra sincronização em andamento; 4: cancelada por um "
                     "sinal; 5: linhas enviadas continuam offline)"),
      &SyncAll));
  lCommands.push_back(PlainCommand(
      QStringLiteral("status"),
      QStringLiteral("linhas offline por tipo e últimos upload e download de cada evento aberto ou com "
                     "linhas offline; por fim, se tudo foi enviado ao sistema web (saída 5: há linhas "
                     "offline)"),
      &Status));
  return lCommands;
}
