#pragma once

#include <gtest/gtest.h>

#include <string>

// Names the rows of a parameterised test after their Name member, so that a
// failure says which row it was.
struct TCaseName
{
  template <typename T> std::string operator()(const testing::TestParamInfo<T>& pInfo) const
  {
    return std::string(pInfo.param.Name);
  }
};
