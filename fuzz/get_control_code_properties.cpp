// The libFuzzer entry point: every input is one call of GetControlCode, checked against the
// properties a host relies on whatever the code and the record hold.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "pelcop.h"
#include "tests/support/known_frames.h"

namespace {

// What a code of the command set sends when the module accepts it.
enum class Output { frame, stopSequence };

// Which inputs a command of the command set refuses.
enum class Refusal { none, speedTooHigh, presetOutOfRange };

// What the checks need to know about a command: how much it sends once accepted, and which test
// its inputs must pass first.
struct CommandKind {
  Output output;
  Refusal refusal;
};

constexpr std::size_t frameSize = PELCOP_FRAME_SIZE;

constexpr CommandKind fixedFrame{Output::frame, Refusal::none};
constexpr CommandKind stopSequence{Output::stopSequence, Refusal::none};

// The command set is what the known frames answer with frames; only the move and go to preset
// refuse some of their inputs.
std::optional<CommandKind> commandKind(std::int32_t code) {
  // The move and go to preset are settled before the table is searched, because their answer
  // depends on the request's inputs, while a row records the result for its own inputs only.
  if (code == PELCOP_CODE_MOVE) {
    return CommandKind{Output::frame, Refusal::speedTooHigh};
  }
  if (code == PELCOP_CODE_GO_TO_PRESET) {
    return CommandKind{Output::frame, Refusal::presetOutOfRange};
  }
  for (const KnownFrame& row : knownFrames) {
    // Only rows with result 1 count, so a code whose rows are all refusals ends at nullopt. The
    // first such row decides: a length of 24 means the stop sequence, any other length a single
    // frame.
    if (row.code == code && row.result == 1) {
      return row.codeLength == PELCOP_STOP_SEQUENCE_SIZE ? stopSequence : fixedFrame;
    }
  }
  return std::nullopt;
}

// Aborts rather than returns, so that a broken property ends the process both under libFuzzer and
// in the corpus replay.
[[noreturn]] void fail(const char* property) {
  std::fprintf(stderr, "GetControlCode broke a property: %s\n", property);
  std::abort();
}

void require(bool holds, const char* property) {
  if (!holds) {
    fail(property);
  }
}

bool speedAccepted(std::int32_t speed) {
  // Widened to 64 bits before the sign is flipped, because -2147483648 has no positive counterpart
  // in 32 bits. A speed of -101 gives 101 and passes; -102 gives 102 and does not.
  const std::int64_t magnitude = speed < 0 ? -static_cast<std::int64_t>(speed) : speed;
  return magnitude <= 101;
}

bool accepts(const CommandKind& kind, const ControlRequest& request) {
  switch (kind.refusal) {
    case Refusal::speedTooHigh:
      // Both axes must pass: a pan speed of 102 refuses the move even when the tilt speed is 0.
      return speedAccepted(request.panSpeed) && speedAccepted(request.tiltSpeed);
    case Refusal::presetOutOfRange:
      return request.preset >= 1 && request.preset <= 256;
    case Refusal::none:
      return true;
  }
  // Reached only if refusal holds a value outside the enumerators, since every case above returns.
  return true;
}

bool sameBytes(const void* left, const void* right, std::size_t size) {
  return std::memcmp(left, right, size) == 0;
}

// Leaves out code and codeLength, the two fields an accepted command may change.
bool sameInputs(const ControlRequest& after, const ControlRequest& before) {
  return after.address == before.address &&
         sameBytes(after.reserved, before.reserved, sizeof before.reserved) &&
         after.preset == before.preset && after.panSpeed == before.panSpeed &&
         after.tiltSpeed == before.tiltSpeed;
}

void checkFrame(const std::uint8_t* frame, std::uint8_t address) {
  require(frame[0] == 0xA0, "every frame starts with STX");
  require(frame[1] == address, "every frame carries the request's address");
  require(frame[6] == 0xAF, "every frame has ETX before its checksum");
  std::uint8_t checksum = 0;
  for (std::size_t i = 0; i < frameSize - 1; ++i) {
    checksum = static_cast<std::uint8_t>(checksum ^ frame[i]);
  }
  require(frame[7] == checksum, "every frame's checksum is the XOR of the bytes before it");
}

void checkWritten(const CommandKind& kind, const ControlRequest& after,
                  const ControlRequest& before) {
  const std::int32_t expectedLength =
      kind.output == Output::stopSequence ? PELCOP_STOP_SEQUENCE_SIZE : PELCOP_FRAME_SIZE;
  // This must come before codeLength is used as a size: a larger or negative value would send the
  // loop and the comparisons below outside code.
  require(after.codeLength == expectedLength,
          "the length is 24 for the stop sequence and 8 for every other command");
  const auto written = static_cast<std::size_t>(after.codeLength);
  for (std::size_t offset = 0; offset < written; offset += frameSize) {
    checkFrame(after.code + offset, before.address);
  }
  // The frames at offsets 8 and 16 are compared with the one at 0, so a difference in any byte of
  // a repeat is caught even if each frame is valid by itself.
  if (kind.output == Output::stopSequence) {
    require(sameBytes(after.code, after.code + frameSize, frameSize) &&
                sameBytes(after.code, after.code + 2 * frameSize, frameSize),
            "the stop sequence is one frame three times");
  }
  // Covers bytes 8 to 255 after one frame and bytes 24 to 255 after the stop sequence.
  require(sameBytes(after.code + written, before.code + written, sizeof after.code - written),
          "bytes of code past the written ones are left as they were");
  require(sameInputs(after, before), "the inputs of the record are left as they were");
}

void checkRefused(std::int32_t code, const ControlRequest& after, const ControlRequest& before) {
  // Starts from the record before the call and applies the one permitted change, so a single
  // comparison covers every field. The fields fill all 276 bytes, so no padding can upset it.
  ControlRequest expected = before;
  if (code == PELCOP_CODE_MOVE) {
    expected.codeLength = 0;
  }
  require(sameBytes(&after, &expected, sizeof after),
          "a refusal leaves the record as it was, but for the length a refused move clears");
}

// The input is the command code, then the record as the host hands it over, both in the
// machine's byte order; a short input leaves the rest zero.
struct Call {
  std::int32_t code = 0;
  ControlRequest request{};
};

Call callFrom(const std::uint8_t* data, std::size_t size) {
  // Holds 280 bytes: 4 for the code and 276 for the record. An input of 6 bytes sets the code, the
  // address and the first reserved byte; anything past 280 bytes is ignored.
  std::array<std::uint8_t, sizeof(std::int32_t) + sizeof(ControlRequest)> bytes{};
  std::memcpy(bytes.data(), data, size < bytes.size() ? size : bytes.size());
  Call call;
  std::memcpy(&call.code, bytes.data(), sizeof call.code);
  std::memcpy(&call.request, bytes.data() + sizeof call.code, sizeof call.request);
  return call;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Call call = callFrom(data, size);
  // Each call gets its own copy, which keeps call.request as the unchanged reference for the
  // checks below.
  ControlRequest first = call.request;
  ControlRequest second = call.request;
  const std::int32_t result = GetControlCode(call.code, &first);
  const std::int32_t repeatedResult = GetControlCode(call.code, &second);

  require(result == 0 || result == 1, "the result is 0 or 1");
  require(repeatedResult == result && sameBytes(&first, &second, sizeof first),
          "the same call twice gives the same output");

  const std::optional<CommandKind> kind = commandKind(call.code);
  const bool expectedResult = kind.has_value() && accepts(*kind, call.request);
  // Checked in both directions: an accepted call that answers 0 fails just as a refused one that
  // answers 1. With code 60, speeds 101 and 0 must give 1, and speeds -102 and 0 must give 0.
  require((result == 1) == expectedResult,
          "only a code of the command set with inputs it accepts answers 1");
  // Here kind is known to hold a value, because the check above aborts on a result of 1 without
  // one.
  if (result == 1) {
    checkWritten(*kind, first, call.request);
  } else {
    checkRefused(call.code, first, call.request);
  }
  return 0;
}
