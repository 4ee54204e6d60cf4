#ifndef PELCOP_TESTS_SUPPORT_REQUEST_TESTING_H
#define PELCOP_TESTS_SUPPORT_REQUEST_TESTING_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pelcop.h"
#include "protocol/hex_text.h"
#include "tests/support/known_frames.h"

namespace pelcop::testing {

// A byte no encoder writes by accident into a record that is otherwise zero-filled.
constexpr std::uint8_t sentinel = 0x5A;
constexpr std::int32_t sentinelLength = 0x5A5A5A5A;

// Every code of the command set: those the known frames answer with frames.
inline const std::vector<std::int32_t> commandCodes = [] {
  std::vector<std::int32_t> codes;
  for (const KnownFrame& row : knownFrames) {
    if (row.result == 1 && std::find(codes.begin(), codes.end(), row.code) == codes.end()) {
      codes.push_back(row.code);
    }
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}();

struct RequestInputs {
  std::uint8_t address = 0;
  std::int32_t preset = 0;
  std::int32_t panSpeed = 0;
  std::int32_t tiltSpeed = 0;
};

// A record whose every byte is the sentinel but for the inputs, so that any stray write shows.
inline ControlRequest sentinelRequest(RequestInputs inputs = {}) {
  ControlRequest request;
  std::memset(&request, sentinel, sizeof request);
  request.address = inputs.address;
  request.preset = inputs.preset;
  request.panSpeed = inputs.panSpeed;
  request.tiltSpeed = inputs.tiltSpeed;
  return request;
}

inline ControlRequest sentinelRequestFor(const KnownFrame& row) {
  return sentinelRequest({row.address, row.preset, row.panSpeed, row.tiltSpeed});
}

inline std::vector<std::uint8_t> recordBytes(const ControlRequest& request) {
  const auto* first = reinterpret_cast<const std::uint8_t*>(&request);
  return {first, first + sizeof request};
}

// The bytes the module wrote, as "A0 03 ..." with a space between bytes and frames alike.
inline std::string writtenHex(const ControlRequest& request) {
  const auto length = std::min(static_cast<std::size_t>(request.codeLength), sizeof request.code);
  return formatHexBytes({request.code, length});
}

// Checks the answer to a row's call on its sentinel request: the result, the length, the bytes,
// and that the inputs and every byte behind the output are as the host left them.
inline void expectKnownAnswer(const KnownFrame& row, std::int32_t result,
                              const ControlRequest& request) {
  SCOPED_TRACE(row.name);
  const ControlRequest before = sentinelRequestFor(row);
  EXPECT_EQ(result, row.result);
  EXPECT_EQ(request.codeLength,
            row.codeLength == KNOWN_FRAME_LENGTH_UNTOUCHED ? sentinelLength : row.codeLength);
  EXPECT_EQ(std::memcmp(&request, &before, offsetof(ControlRequest, code)), 0)
      << "an input field was written";
  const HexTextResult expected = parseHexText(row.frames);
  ASSERT_TRUE(expected.succeeded()) << expected.error;
  EXPECT_EQ(formatHexBytes({request.code, expected.bytes.size()}), formatHexBytes(expected.bytes));
  for (std::size_t i = expected.bytes.size(); i < sizeof request.code; ++i) {
    ASSERT_EQ(request.code[i], sentinel) << "code[" << i << "] was written";
  }
}

}  // namespace pelcop::testing

#endif
