#pragma once

#include <ibase.h>

#include <memory>

// Internal to the db layer (db/firebird): no other folder of src/ includes it.

// A statement's descriptor area for the Firebird client library's DSQL calls.
struct TSqldaDeleter
{
  void operator()(XSQLDA* pSqlda) const;
};
using TSqldaPtr = std::unique_ptr<XSQLDA, TSqldaDeleter>;

// An empty descriptor area with room for pCount columns (at least one).
TSqldaPtr NewSqlda(int pCount);
