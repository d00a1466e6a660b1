/*
 * Builds and opens the event list for synchronisation: the SQL text, the dataset on the shared
 * server connection, and a variant that logs a failure before passing it on.
 */
#include "sync/OpenEventos.h"

#include "db/DataSet.h"
#include "db/ServerDatabase.h"
#include "db/ServerSincronizacao.h"
#include "logging/Logger.h"

QString OpenEventosSQL()
{
  // %1 receives the SQL text from EventosComPendenciasSql(), used as a list of event ids, so those
  // events appear even when excluded or not open.
  return QStringLiteral(
             "SELECT EVENTO.EVE_ID, EVENTO.EVE_CAT_ID, CATEGORIA.CAT_DESCRICAO, EVENTO.EVE_ORG_ID, "
             "ORGANIZADOR.ORG_NOME, ORGANIZADOR.ORG_CPFCNPJ, ORGANIZADOR.ORG_EMAIL, ORGANIZADOR.ORG_FONE, "
             "ORGANIZADOR.ORG_RESPONSAVEL, EVENTO.EVE_NOME, EVENTO.EVE_DESCRICAO, EVENTO.EVE_DT_INICIO, "
             "EVENTO.EVE_HR_INICIO, EVENTO.EVE_DT_FIM, EVENTO.EVE_HR_FIM, EVENTO.EVE_LOCAL, EVENTO.EVE_CEP, "
             "EVENTO.EVE_ENDERECO, EVENTO.EVE_COMPLEMENTO, EVENTO.EVE_BAIRRO, EVENTO.EVE_CIDADE, "
             "EVENTO.EVE_ENDNRO, EVENTO.EVE_UF, EVENTO.EVE_SITUACAO "
             "FROM EVENTO "
             "LEFT OUTER JOIN CATEGORIA ON (EVENTO.EVE_CAT_ID = CATEGORIA.CAT_ID) "
             "LEFT OUTER JOIN ORGANIZADOR ON (EVENTO.EVE_ORG_ID = ORGANIZADOR.ORG_ID) "
             "WHERE ((EVENTO.EVE_SITUACAO = 'Aberto') AND (EVENTO.EVE_EXCLUIDO = 0)) OR "
             "(EVENTO.EVE_ID IN (%1)) "
             "ORDER BY EVENTO.EVE_ID DESC")
      .arg(EventosComPendenciasSql());
}

std::unique_ptr<TDataSet> OpenEventos()
{
  auto lEventos = std::make_unique<TDataSet>(ServerConnection(), QStringLiteral("Evento"), OpenEventosSQL());
  lEventos->Open();
  return lEventos;
}

QString OpenEventosLogPrefix()
{
  return QStringLiteral("TServerSynchronizeCTR.DataModuleCreate: ");
}

// The log line is written and the same exception is rethrown with throw;, so callers still see its
// original type.
std::unique_ptr<TDataSet> OpenEventosLogged()
{
  try
  {
    return OpenEventos();
  }
  catch (...)
  {
    Logger().Error(OpenEventosLogPrefix() + CurrentExceptionMessage());
    throw;
  }
}
