/*
 * Upserts one category row by id, setting only its id and description.
 */
#include "sync/ServerCategoriaBC.h"

void TServerCategoriaBC::Save(const std::optional<TCategoriaDTO>& pObj)
{
  // An empty optional writes nothing.
  if (!pObj)
    return;
  TDataSet& lCategoria = Persistence().Categoria();
  Persistence().FilterById(&lCategoria, pObj->id);
  EditOrAppend(lCategoria);
  lCategoria.FieldByName(QStringLiteral("CAT_ID")).SetAsLargeInt(pObj->id);
  lCategoria.FieldByName(QStringLiteral("CAT_DESCRICAO")).SetAsString(pObj->descricao);
  lCategoria.Post();
}
