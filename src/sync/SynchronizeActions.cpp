#include "sync/SynchronizeActions.h"

#include "common/MessageContext.h"
#include "config/WebConfig.h"
#include "logging/Logger.h"
#include "sync/ServerServidorBC.h"
#include "sync/Synchronize.h"
#include "web/WebExceptions.h"

namespace
{
void RunBusy(const TSynchronizeShell& pShell, const std::function<void()>& pProc, const QString& pText)
{
  if (pShell.Run)
    pShell.Run(pProc, pText);
  else
    pProc();
}
} // namespace

TSynchronizeAction InitialSynchronizeAction(const TProgress* pProgress)
{
  TSynchronizeAction lAction;
  lAction.QuestionText = QStringLiteral("ATENÇÃO! Tem certeza que deseja sincronizar os dados?");
  lAction.BusyText = QStringLiteral("Sincronizando dados iniciais...");
  lAction.LogPrefix = QStringLiteral("TServerPrincipalView.ActSincronizarDadosExecute: ");
  lAction.FailureText = QStringLiteral("Não foi possível sincronizar os dados: ");
  lAction.Steps = [pProgress] {
    DownloadPontosVenda(pProgress);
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
    ServerServidorBC().Download();
    try
    {
      DownloadVendas(pEventoId, pProgress);
    }
    catch (const EVaduWebContentNotFound&)
    {
      // The web system has no sale of the event yet: nothing to download.
    }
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
    UploadVendas(pEventoId, pProgress);
    UploadCaixas(pEventoId, pProgress);
    UploadFichas(pEventoId, pProgress);
    UploadCaixasEquipamentos(pEventoId, pProgress);
    UploadReimpressoes(pEventoId, pProgress);
  };
  return lAction;
}

TSynchronizeResult ExecuteSynchronizeAction(const TSynchronizeAction& pAction, const TSynchronizeShell& pShell)
{
  if (!pShell.IsConnectedInternet())
  {
    MessageContext().Show(QStringLiteral("ATENÇÃO! Não existe comunicação com a Internet! Tente mais tarde!"),
                          TSeverity::svError);
    return TSynchronizeResult::srOffline;
  }
  // Settings that cannot name a web system are no web system that is down.
  if (const QString lProblem = TWebConfig::Instance().SettingsProblem(); !lProblem.isEmpty())
  {
    MessageContext().Show(lProblem, TSeverity::svError);
    return TSynchronizeResult::srOffline;
  }
  if (!pShell.WebServerOnline())
  {
    MessageContext().Show(QStringLiteral("ATENÇÃO! O servidor Web está fora do ar! Tente mais tarde!"),
                          TSeverity::svError);
    return TSynchronizeResult::srOffline;
  }
  try
  {
    if (!pShell.IsConnectedInternet() || !pShell.WebServerOnline())
      throw Exception(QStringLiteral("Sem conexão de internet ou servidor web offline!"));
    RunBusy(pShell, pAction.Steps, pAction.BusyText);
    return TSynchronizeResult::srDone;
  }
  catch (...)
  {
    const QString lMessage = CurrentExceptionMessage();
    Logger().Error(pAction.LogPrefix + lMessage);
    MessageContext().Show(pAction.FailureText + lMessage, TSeverity::svError);
    return TSynchronizeResult::srFailed;
  }
}

bool IsEventoAberto(const QString& pSituacao)
{
  return pSituacao == QStringLiteral("Aberto");
}

QString EventoNaoAbertoText()
{
  return QStringLiteral("ATENÇÃO! Você deve selecionar um evento ***Aberto***!");
}
