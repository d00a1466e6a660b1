/*
 * Registers the "Organizador" dataset on table ORGANIZADOR, with OrganizadorFields' columns and no
 * join.
 */
#include "db/ServerOrganizadorDAO.h"

#include "db/ServerTables.h"

TServerOrganizadorDAO::TServerOrganizadorDAO()
    : FOrganizador(AddDataSet(
          QStringLiteral("Organizador"),
          {QStringLiteral("ORGANIZADOR"), QStringLiteral("ORGANIZADOR"), QString(), OrganizadorFields()}))
{
}
