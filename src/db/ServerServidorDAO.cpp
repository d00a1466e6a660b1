/*
 * Registers the "Servidor" dataset on table SERVIDOR, with ServidorFields' columns and no join.
 */
#include "db/ServerServidorDAO.h"

#include "db/ServerTables.h"

TServerServidorDAO::TServerServidorDAO()
    : FServidor(
          AddDataSet(QStringLiteral("Servidor"),
                     {QStringLiteral("SERVIDOR"), QStringLiteral("SERVIDOR"), QString(), ServidorFields()}))
{
}
