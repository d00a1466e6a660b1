/*
 * Binds each server DAO to the calling thread's local connection, which is opened on first use.
 */
#include "db/ServerBaseDAO.h"

#include "db/ServerDatabase.h"

TServerBaseDAO::TServerBaseDAO() : TVaduBaseDAO(ServerConnection()) {}
