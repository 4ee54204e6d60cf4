#ifndef PELCOP_ENCODER_PELCO_P_ENCODER_H
#define PELCOP_ENCODER_PELCO_P_ENCODER_H

#include <cstdint>

#include "pelcop.h"
#include "protocol/frame.h"

namespace pelcop {

// Results of a command, as the host receives them: the frames are in the request, or there is
// nothing to send.
constexpr std::int32_t framesWritten = 1;
constexpr std::int32_t nothingToSend = 0;

// Turns a command code and the inputs of a request into Pelco-P frames. It keeps nothing between
// calls: each call builds its frames in storage of its own, so calls may overlap on many threads.
// Final and without virtual functions, so that a call through the operation table needs no check
// for a virtual operation.
class PelcoPEncoder final {
 public:
  // Writes the frames for `code` into `request.code`, their count into `request.codeLength`, and
  // returns framesWritten; or returns nothingToSend for a code outside the command set or refused
  // inputs. Only a refused move writes anything: it leaves codeLength 0.
  std::int32_t encode(std::int32_t code, ControlRequest& request) const noexcept;

 private:
  struct Command;
  using Operation = std::int32_t (PelcoPEncoder::*)(const Command&, ControlRequest&) const noexcept;
  struct Command {
    Operation operation = nullptr;
    // The command's frame for address 0, with every byte the call supplies still 0.
    PelcoPFrame frame;
  };

  std::int32_t writeFixedFrame(const Command& command, ControlRequest& request) const noexcept;
  std::int32_t writeStopSequence(const Command& command, ControlRequest& request) const noexcept;
  std::int32_t writeMove(const Command& command, ControlRequest& request) const noexcept;
  std::int32_t writeGoToPreset(const Command& command, ControlRequest& request) const noexcept;
  std::int32_t writeSetPreset(const Command& command, ControlRequest& request) const noexcept;

  static const Command* commandFor(std::int32_t code) noexcept;
};

}  // namespace pelcop

#endif
