/*
 * Allocates descriptor areas for the client library's describe calls, zeroed and sized for a
 * column count, and frees them.
 */
#include "db/firebird/FirebirdSqlda.h"

#include <algorithm>
#include <cstdlib>
#include <new>

void TSqldaDeleter::operator()(XSQLDA* pSqlda) const
{
  std::free(pSqlda);
}

TSqldaPtr NewSqlda(int pCount)
{
  // At least one slot, so a count of 0 still gives a usable area.
  const int lCount = std::max(pCount, 1);
  auto* lSqlda = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(lCount)));
  if (!lSqlda)
    throw std::bad_alloc();
  lSqlda->version = SQLDA_VERSION1;
  lSqlda->sqln = short(lCount);
  return TSqldaPtr(lSqlda);
}
