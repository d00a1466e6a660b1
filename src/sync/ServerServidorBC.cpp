#include "sync/ServerServidorBC.h"

#include "db/ServerDatabase.h"
#include "sync/ServerEquipamentoBC.h"
#include "web/ServidorResource.h"

namespace
{
// One per thread that synchronises, like the connection its data access object uses.
thread_local std::unique_ptr<TServerServidorBC> GServidorBC;
} // namespace

TServerServidorBC::TServerServidorBC()
{
  Persistence().FecthAll(&Persistence().Servidor());
}

TServerServidorBC::TServerServidorBC(TServerServidorDAO* pPersistence, bool pOwnsPersistence)
    : TServerBaseBC(pPersistence, pOwnsPersistence)
{
  if (pPersistence)
    Persistence().FecthAll(&Persistence().Servidor());
}

TServerServidorBC::~TServerServidorBC()
{
  FEquipamentoBC.reset();
  if (HasPersistence())
    Persistence().Servidor().Close();
}

TServerEquipamentoBC& TServerServidorBC::EquipamentoBC()
{
  if (!FEquipamentoBC)
    FEquipamentoBC = std::make_unique<TServerEquipamentoBC>();
  return *FEquipamentoBC;
}

QString TServerServidorBC::ApiKey() const
{
  TDataSet& lServidor = Persistence().Servidor();
  if (!lServidor.Active() || lServidor.IsEmpty())
    return QString();
  return lServidor.FieldByName(QStringLiteral("SER_APIKEY")).AsString();
}

void TServerServidorBC::Download()
{
  Download(ApiKey());
}

void TServerServidorBC::Download(const QString& pApiKey)
{
  LoggedCall(this, "Download", {LogSecretParam("pApiKey", pApiKey)}, [&] {
    const std::optional<TServidorDTO> lServidor = NewServidorResource()->Find(pApiKey);
    if (!lServidor)
      throw EServerServidorBCException(QStringLiteral("Nenhum servidor foi localizado!"));
    // A rolled-back row must not linger in the open dataset: the next attempt
    // or download would otherwise edit a row the database does not hold.
    const auto lReset = [this] { Persistence().FecthAll(&Persistence().Servidor()); };
    try
    {
      RunDownloadTransaction<EServerServidorBCException>(
          Persistence().Connection(), [&] { Save(*lServidor); }, lReset);
    }
    catch (...)
    {
      lReset();
      throw;
    }
  });
}

void TServerServidorBC::Save(const TServidorDTO& pObj)
{
  TDataSet& lServidor = Persistence().Servidor();
  if (!lServidor.Active())
    Persistence().FecthAll(&lServidor);
  EditOrAppend(lServidor);
  lServidor.FieldByName(QStringLiteral("SER_ID")).SetAsLargeInt(pObj.id);
  lServidor.FieldByName(QStringLiteral("SER_DESCRICAO")).SetAsString(pObj.descricao);
  lServidor.FieldByName(QStringLiteral("SER_SERIAL")).SetAsString(pObj.serial);
  lServidor.FieldByName(QStringLiteral("SER_APIKEY")).SetAsString(pObj.apikey);
  lServidor.Post();

  if (pObj.equipamentos.isEmpty())
    return;
  QList<qint64> lIds;
  lIds.reserve(pObj.equipamentos.size());
  for (const TServidorEquipamentoDTO& lEntry : pObj.equipamentos)
  {
    EquipamentoBC().Save(lEntry);
    lIds.append(lEntry.equipamento ? lEntry.equipamento->id : 0);
  }
  EquipamentoBC().Persistence().UpdateEquipamentoParaExluidoNotInIds(lIds);
}

TServerServidorBC& ServerServidorBC()
{
  // The thread's connection is made first, so that it outlives the component
  // when a worker thread ends without freeing them.
  ServerConnection();
  if (!GServidorBC)
    GServidorBC = std::make_unique<TServerServidorBC>();
  return *GServidorBC;
}

void FreeServerServidorBC()
{
  GServidorBC.reset();
}
