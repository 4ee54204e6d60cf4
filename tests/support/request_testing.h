#ifndef PELCOP_TESTS_SUPPORT_REQUEST_TESTING_H
#define PELCOP_TESTS_SUPPORT_REQUEST_TESTING_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "decoder/hex_text.h"
#include "pelcop.h"

namespace pelcop::testing {

// A byte no encoder writes by accident into a record that is otherwise zero-filled.
constexpr std::uint8_t sentinel = 0x5A;

// Every code of the command set.
inline const std::vector<std::int32_t> commandCodes = {21, 22, 23, 24, 31, 32, 33, 34, 35, 36, 37,
                                                       38, 39, 40, 41, 42, 47, 48, 60, 61, 62, 63};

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

inline std::vector<std::uint8_t> recordBytes(const ControlRequest& request) {
  const auto* first = reinterpret_cast<const std::uint8_t*>(&request);
  return {first, first + sizeof request};
}

// The bytes the module wrote, as "A0 03 ..." with a space between bytes and frames alike.
inline std::string writtenHex(const ControlRequest& request) {
  const auto length = std::min(static_cast<std::size_t>(request.codeLength), sizeof request.code);
  return decoder::formatHexBytes({request.code, length});
}

// A frame written out `times` times, as writtenHex shows the stop sequence.
inline std::string repeatFrame(const std::string& frame, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += (i == 0 ? "" : " ") + frame;
  }
  return text;
}

}  // namespace pelcop::testing

#endif
