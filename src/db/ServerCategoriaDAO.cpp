/*
 * Registers the one "Categoria" data set over the whole CATEGORIA table, with no master link and
 * no defaults on insert.
 */
#include "db/ServerCategoriaDAO.h"

#include "db/ServerTables.h"

TServerCategoriaDAO::TServerCategoriaDAO()
    : FCategoria(
          AddDataSet(QStringLiteral("Categoria"), {QStringLiteral("CATEGORIA"), QStringLiteral("CATEGORIA"),
                                                   QString(), CategoriaFields()}))
{
}
