// A MinGW program linked against pelcop's import library: the loader binds GetControlCode before
// the program starts, through the name the import library records for the declaration in pelcop.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "pelcop.h"

namespace {

TEST(ImportLibraryHost, CallsGetControlCodeBoundAtLoadTime) {
  ControlRequest request;
  std::memset(&request, 0xA5, sizeof request);
  request.address = 0x05;

  ASSERT_EQ(GetControlCode(PELCOP_CODE_IRIS_OPEN, &request), 1);

  const std::array<std::uint8_t, 8> irisOpenAt05 = {0xA0, 0x05, 0x04, 0x00, 0x00, 0x00, 0xAF, 0x0E};
  EXPECT_EQ(request.codeLength, 8);
  EXPECT_TRUE(std::equal(irisOpenAt05.begin(), irisOpenAt05.end(), request.code));
}

}  // namespace
