/*
 * Replaces the local points of sale with the web system's list. Download fetches the list, then in
 * one transaction saves each point and marks excluded every stored point whose id is not in the
 * list. The list Save reads the stored ids once, so new points are appended without a per-row
 * look-up.
 */
#include "sync/ServerPontoVendaBC.h"

#include "web/PontoVendaResource.h"
#include "web/WebExceptions.h"

void TServerPontoVendaBC::Download(const TProgress* pProgress)
{
  LoggedCall(this, "Download", {}, [&] {
    TPontoVendaDTOList lPontosVenda;
    try
    {
      lPontosVenda = NewPontoVendaResource()->FindAll();
    }
    catch (const EVaduWebContentNotFound&)
    {
      // This marking runs before and outside the download transaction, so it is kept although the
      // exception follows.
      Persistence().UpdateTodosPDVParaExcluido();
      throw EServerPontoVendaBCException(
          QStringLiteral("Nenhum ponto de venda foi localizado para sincronizar!"));
    }
    RunDownloadTransaction<EServerPontoVendaBCException>(Persistence().Connection(), [&] {
      Save(lPontosVenda, pProgress);
      QList<qint64> lIds;
      lIds.reserve(lPontosVenda.size());
      for (const TPontoVendaDTO& lPontoVenda : lPontosVenda)
        lIds.append(lPontoVenda.id);
      // Only ids absent from the list are marked; listed points keep the 0 that Save wrote to
      // POV_EXCLUIDO.
      Persistence().UpdatePDVParaExluidoNotInIds(lIds);
    });
  });
}

void TServerPontoVendaBC::Save(const QList<TPontoVendaDTO>& pObjList, const TProgress* pProgress)
{
  const QString lStep = QStringLiteral("Gravando pontos de venda");
  // Each id is added as it is saved, so a duplicate id in the list edits the row it appended
  // instead of appending it twice.
  QSet<qint64> lStored =
      StoredIds(Persistence().Connection(), QStringLiteral("PONTO_VENDA"), QStringLiteral("POV_ID"));
  qint64 lDone = 0;
  for (const TPontoVendaDTO& lPontoVenda : pObjList)
  {
    Save(lPontoVenda, !lStored.contains(lPontoVenda.id));
    lStored.insert(lPontoVenda.id);
    // Progress counts saved points against the list size, e.g. 1, 2, 3 of 3.
    DownloadStep(pProgress, lStep, ++lDone, pObjList.size());
  }
}

void TServerPontoVendaBC::Save(const TPontoVendaDTO& pObj)
{
  Save(pObj, false);
}

void TServerPontoVendaBC::Save(const TPontoVendaDTO& pObj, bool pNovo)
{
  TDataSet& lPontoVenda = Persistence().PontoVenda();
  if (pNovo)
    Persistence().AppendRow(lPontoVenda);
  else
  {
    Persistence().FilterById(&lPontoVenda, pObj.id);
    EditOrAppend(lPontoVenda);
  }
  lPontoVenda.FieldByName(QStringLiteral("POV_ID")).SetAsLargeInt(pObj.id);
  lPontoVenda.FieldByName(QStringLiteral("POV_DESCRICAO")).SetAsString(pObj.descricao);
  lPontoVenda.FieldByName(QStringLiteral("POV_SITUACAO")).SetAsString(pObj.situacao);
  lPontoVenda.FieldByName(QStringLiteral("POV_RESPONSAVEL")).SetAsString(pObj.responsavel);
  lPontoVenda.FieldByName(QStringLiteral("POV_EMAIL")).SetAsString(pObj.email);
  lPontoVenda.FieldByName(QStringLiteral("POV_FONE")).SetAsString(pObj.fone);
  lPontoVenda.FieldByName(QStringLiteral("POV_CEP")).SetAsString(pObj.cep);
  lPontoVenda.FieldByName(QStringLiteral("POV_ENDERECO")).SetAsString(pObj.endereco);
  lPontoVenda.FieldByName(QStringLiteral("POV_COMPLEMENTO")).SetAsString(pObj.complemento);
  lPontoVenda.FieldByName(QStringLiteral("POV_ENDNRO")).SetAsString(pObj.endnro);
  lPontoVenda.FieldByName(QStringLiteral("POV_BAIRRO")).SetAsString(pObj.bairro);
  lPontoVenda.FieldByName(QStringLiteral("POV_CIDADE")).SetAsString(pObj.cidade);
  lPontoVenda.FieldByName(QStringLiteral("POV_UF")).SetAsString(pObj.uf);
  lPontoVenda.FieldByName(QStringLiteral("POV_SERIAL")).SetAsString(pObj.serial);
  lPontoVenda.FieldByName(QStringLiteral("POV_APIKEY")).SetAsString(pObj.apikey);
  lPontoVenda.FieldByName(QStringLiteral("POV_BILHETERIA")).SetAsBoolean(pObj.bilheteria);
  // Clears the exclusion, so a point the web system lists again after dropping it comes back.
  lPontoVenda.FieldByName(QStringLiteral("POV_EXCLUIDO")).SetAsInteger(0);
  lPontoVenda.Post();
}
