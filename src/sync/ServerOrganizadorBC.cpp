/*
 * Upserts the organiser carried by a downloaded event, keyed by its id, with its contact fields,
 * printout header and logo.
 */
#include "sync/ServerOrganizadorBC.h"

#include "sync/FieldValues.h"

void TServerOrganizadorBC::Save(const std::optional<TOrganizadorDTO>& pObj)
{
  // An event without an organiser writes nothing and leaves any stored organiser as it is.
  if (!pObj)
    return;
  TDataSet& lOrganizador = Persistence().Organizador();
  Persistence().FilterById(&lOrganizador, pObj->id);
  // Edits the row found by the id or appends a new one.
  EditOrAppend(lOrganizador);
  lOrganizador.FieldByName(QStringLiteral("ORG_ID")).SetAsLargeInt(pObj->id);
  lOrganizador.FieldByName(QStringLiteral("ORG_NOME")).SetAsString(pObj->nome);
  lOrganizador.FieldByName(QStringLiteral("ORG_CPFCNPJ")).SetAsString(pObj->cpfCnpj);
  lOrganizador.FieldByName(QStringLiteral("ORG_RESPONSAVEL")).SetAsString(pObj->responsavel);
  lOrganizador.FieldByName(QStringLiteral("ORG_EMAIL")).SetAsString(pObj->email);
  lOrganizador.FieldByName(QStringLiteral("ORG_FONE")).SetAsString(pObj->fone);
  SetOptionalTextField(lOrganizador.FieldByName(QStringLiteral("ORG_CABECALHO")), pObj->impCabecalho);
  SetImageField(lOrganizador.FieldByName(QStringLiteral("ORG_LOGO_CABECALHO")), pObj->impLogomarca,
                QStringLiteral("ORGANIZADOR %1").arg(pObj->id));
  lOrganizador.Post();
}
