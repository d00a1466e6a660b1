#pragma once

#include "support/db/TempDatabase.h"

#include <gtest/gtest.h>

#include <memory>

// Each test gets its own fresh base database; the server suite skips when no
// Firebird server was started for it.
class TDbTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!TTempDatabase::IsAvailable())
      GTEST_SKIP() << "VADU_TEST_FB_SERVER is not set: no Firebird server for this suite";
    FDatabase = std::make_unique<TTempDatabase>(Schema());
  }
  void TearDown() override { FDatabase.reset(); }

  TTempDatabase& Db() { return *FDatabase; }
  virtual TTempDatabase::TSchema Schema() const { return TTempDatabase::TSchema::Upgraded; }

private:
  std::unique_ptr<TTempDatabase> FDatabase;
};
