/*
 * Downloads the server's events from the web system and writes them, with their categories,
 * organisers, ticket kinds and fichas, into the local database in one transaction. Download
 * fetches the list and hands Save(list) to RunDownloadTransaction. Save(list) writes each event
 * with Save(event), which upserts the row, delegates category, organiser and fichas to child
 * components created on first use, and writes tickets with SaveIngressos. After the loop, stored
 * events and tickets absent from the download are marked excluded.
 */
#include "sync/ServerEventoBC.h"

#include "sync/FieldValues.h"
#include "sync/ServerCategoriaBC.h"
#include "sync/ServerFichaBC.h"
#include "sync/ServerOrganizadorBC.h"
#include "sync/ServerServidorBC.h"
#include "web/EventoResource.h"
#include "web/WebExceptions.h"

#include <QSet>

TServerEventoBC::TServerEventoBC() = default;

TServerEventoBC::TServerEventoBC(TServerEventoDAO* pPersistence, bool pOwnsPersistence)
    : TServerBaseBC(pPersistence, pOwnsPersistence)
{
}

// The children are released explicitly, in this order, before the base destructor deletes this
// component's own persistence.
TServerEventoBC::~TServerEventoBC()
{
  FCategoriaBC.reset();
  FOrganizadorBC.reset();
  FFichaBC.reset();
}

// Created on first use with a data access object of its own; the same child then serves every
// later event of this component.
TServerCategoriaBC& TServerEventoBC::CategoriaBC()
{
  if (!FCategoriaBC)
    FCategoriaBC = std::make_unique<TServerCategoriaBC>();
  return *FCategoriaBC;
}

TServerOrganizadorBC& TServerEventoBC::OrganizadorBC()
{
  if (!FOrganizadorBC)
    FOrganizadorBC = std::make_unique<TServerOrganizadorBC>();
  return *FOrganizadorBC;
}

TServerFichaBC& TServerEventoBC::FichaBC()
{
  if (!FFichaBC)
    FFichaBC = std::make_unique<TServerFichaBC>();
  return *FFichaBC;
}

void TServerEventoBC::Download(const TProgress* pProgress)
{
  LoggedCall(this, "Download", {}, [&] {
    const QString lApiKey = ServerServidorBC().ApiKey();
    TEventoDTOList lEventos;
    try
    {
      lEventos = NewEventoResource()->FindAllByServidor(lApiKey);
    }
    catch (const EVaduWebContentNotFound&)
    {
      // When the web system finds no event for this server, every stored event is marked excluded
      // before the error is raised; this runs outside the download transaction.
      Persistence().UpdateTodosParaExcluido();
      throw EServerEventoBCException(QStringLiteral("Nenhum evento foi localizado para sincronizar!"));
    }
    RunDownloadTransaction<EServerEventoBCException>(Persistence().Connection(),
                                                     [&] { Save(lEventos, pProgress); });
  });
}

void TServerEventoBC::Save(const QList<TEventoDTO>& pObjList, const TProgress* pProgress)
{
  const QString lStep = QStringLiteral("Gravando eventos");
  QList<qint64> lEventoIds;
  QList<qint64> lIngressoIds;
  qint64 lDone = 0;
  for (const TEventoDTO& lEvento : pObjList)
  {
    // An event carries thousands of ticket kinds and chips: report each one.
    ReportProgress(pProgress, lStep, lDone++, pObjList.size());
    CheckCancelled(pProgress);
    Save(lEvento);
    lEventoIds.append(lEvento.id);
    for (const TIngressoDTO& lIngresso : lEvento.ingressos)
      lIngressoIds.append(lIngresso.id);
  }
  // Ids are gathered over the whole download, so only stored rows the web system no longer sends
  // are marked: with events 5 and 7 downloaded, a stored event 3 is marked excluded.
  Persistence().UpdateEventoParaExluidoNotInIds(lEventoIds);
  Persistence().UpdateIngressoParaExluidoNotInIds(lIngressoIds);
}

void TServerEventoBC::Save(const TEventoDTO& pObj)
{
  TServerEventoDAO& lDAO = Persistence();
  TDataSet& lEvento = lDAO.Evento();
  lDAO.FilterById(&lEvento, pObj.id);
  EditOrAppend(lEvento);
  lEvento.FieldByName(QStringLiteral("EVE_ID")).SetAsLargeInt(pObj.id);
  // An event without a category or organiser object counts as one with id 0:
  // the column keeps its value.
  if (pObj.categoria && pObj.categoria->id > 0)
  {
    CategoriaBC().Save(pObj.categoria);
    lEvento.FieldByName(QStringLiteral("EVE_CAT_ID")).SetAsLargeInt(pObj.categoria->id);
  }
  if (pObj.organizador && pObj.organizador->id > 0)
  {
    OrganizadorBC().Save(pObj.organizador);
    lEvento.FieldByName(QStringLiteral("EVE_ORG_ID")).SetAsLargeInt(pObj.organizador->id);
  }
  lEvento.FieldByName(QStringLiteral("EVE_NOME")).SetAsString(pObj.nome);
  lEvento.FieldByName(QStringLiteral("EVE_DESCRICAO")).SetAsString(pObj.descricao);
  SetDateField(lEvento.FieldByName(QStringLiteral("EVE_DT_INICIO")), pObj.dtInicio);
  SetTimeField(lEvento.FieldByName(QStringLiteral("EVE_HR_INICIO")), pObj.hrInicio);
  SetDateField(lEvento.FieldByName(QStringLiteral("EVE_DT_FIM")), pObj.dtFim);
  SetTimeField(lEvento.FieldByName(QStringLiteral("EVE_HR_FIM")), pObj.hrFim);
  lEvento.FieldByName(QStringLiteral("EVE_LOCAL")).SetAsString(pObj.local);
  lEvento.FieldByName(QStringLiteral("EVE_CEP")).SetAsString(pObj.cep);
  lEvento.FieldByName(QStringLiteral("EVE_ENDERECO")).SetAsString(pObj.endereco);
  lEvento.FieldByName(QStringLiteral("EVE_COMPLEMENTO")).SetAsString(pObj.complemento);
  lEvento.FieldByName(QStringLiteral("EVE_BAIRRO")).SetAsString(pObj.bairro);
  lEvento.FieldByName(QStringLiteral("EVE_CIDADE")).SetAsString(pObj.cidade);
  lEvento.FieldByName(QStringLiteral("EVE_ENDNRO")).SetAsString(pObj.endnro);
  lEvento.FieldByName(QStringLiteral("EVE_UF")).SetAsString(pObj.uf);
  lEvento.FieldByName(QStringLiteral("EVE_SITUACAO")).SetAsString(pObj.situacao);
  // Clearing the excluded flag revives an event that was marked excluded.
  lEvento.FieldByName(QStringLiteral("EVE_EXCLUIDO")).SetAsInteger(0);
  lEvento.Post();

  // Tickets are written after the event row is posted, and fichas only when the event carries any.
  SaveIngressos(pObj);
  if (!pObj.fichas.isEmpty())
    FichaBC().Save(pObj.fichas, pObj.id);
}

void TServerEventoBC::SaveIngressos(const TEventoDTO& pObj)
{
  // The detail query shows the tickets of the current event only: a ticket the
  // web system moved here from another event is brought over first, or it would
  // be appended a second time and refused by the key.
  QList<qint64> lIds;
  lIds.reserve(pObj.ingressos.size());
  for (const TIngressoDTO& lDTO : pObj.ingressos)
    lIds.append(lDTO.id);
  Persistence().MoveIngressosParaEvento(lIds, pObj.id);
  TDataSet& lIngresso = Persistence().Ingresso();
  // Reopened so the dataset shows the tickets just moved to this event.
  lIngresso.Close();
  lIngresso.Open();
  // Only ids already stored are looked for: a new event's thousands of ticket
  // kinds are appended without a search through the ones before them.
  QSet<qint64> lStored;
  const TField lId = lIngresso.FieldByName(QStringLiteral("ING_ID"));
  // lId keeps referring to the ING_ID field, so each read gives the current row's value as the
  // cursor moves.
  for (lIngresso.First(); !lIngresso.Eof(); lIngresso.Next())
    lStored.insert(lId.AsLargeInt());
  for (const TIngressoDTO& lDTO : pObj.ingressos)
  {
    // Locate runs only for ids already present; an id in the set that Locate does not find is
    // appended.
    if (lStored.contains(lDTO.id) && lIngresso.Locate(QStringLiteral("ING_ID"), lDTO.id))
      lIngresso.Edit();
    else
      lIngresso.Append();
    lIngresso.FieldByName(QStringLiteral("ING_ID")).SetAsLargeInt(lDTO.id);
    lIngresso.FieldByName(QStringLiteral("ING_EVE_ID")).SetAsLargeInt(pObj.id);
    lIngresso.FieldByName(QStringLiteral("ING_DESCRICAO")).SetAsString(lDTO.descricao);
    lIngresso.FieldByName(QStringLiteral("ING_TIPO")).SetAsString(lDTO.tipo);
    lIngresso.FieldByName(QStringLiteral("ING_VLR_NORMAL")).SetAsMoney(lDTO.vlrNormal);
    lIngresso.FieldByName(QStringLiteral("ING_VLR_MEIA")).SetAsMoney(lDTO.vlrMeia);
    lIngresso.FieldByName(QStringLiteral("ING_VLR_OUTRO")).SetAsMoney(lDTO.vlrOutro);
    lIngresso.FieldByName(QStringLiteral("ING_SITUACAO")).SetAsString(lDTO.situacao);
    lIngresso.FieldByName(QStringLiteral("ING_BILHETERIA")).SetAsBoolean(lDTO.bilheteria);
    lIngresso.FieldByName(QStringLiteral("ING_PASSAPORTE")).SetAsBoolean(lDTO.passaporte);
    lIngresso.FieldByName(QStringLiteral("ING_QTDE")).SetAsLargeInt(lDTO.qtde);
    lIngresso.FieldByName(QStringLiteral("ING_EXCLUIDO")).SetAsInteger(0);
    // The number of vias, or 1 when the list is empty, so three vias give 3.
    lIngresso.FieldByName(QStringLiteral("ING_VIAS"))
        .SetAsLargeInt(lDTO.vias.isEmpty() ? 1 : lDTO.vias.size());
    SetTimeField(lIngresso.FieldByName(QStringLiteral("ING_HR_INICIO")), lDTO.hrInicio);
    SetDateField(lIngresso.FieldByName(QStringLiteral("ING_DT_INICIO")), lDTO.dtInicio);
    SetDateField(lIngresso.FieldByName(QStringLiteral("ING_DT_FIM")), lDTO.dtFim);
    SetTimeField(lIngresso.FieldByName(QStringLiteral("ING_HR_FIM")), lDTO.hrFim);
    lIngresso.Post();
    // Adding the id after posting makes a ticket repeated in the same download go through Locate
    // and Edit instead of being appended a second time.
    lStored.insert(lDTO.id);
  }
}
