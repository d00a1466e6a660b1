#pragma once

#include "db/VaduBaseDAO.h"

VADU_DECLARE_EXCEPTION(EServerBaseDAOException, EVaduBaseDAOException)

// The base of the local server's DAOs: every query works on ServerConnection(),
// so constructing the first DAO of the run opens the local database and brings
// its schema up to date; a failure of that raises from the constructor.
class TServerBaseDAO : public TVaduBaseDAO
{
public:
  QString ClassName() const override { return QStringLiteral("TServerBaseDAO"); }

protected:
  TServerBaseDAO();
};
