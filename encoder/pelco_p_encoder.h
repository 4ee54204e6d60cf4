#ifndef PELCOP_ENCODER_PELCO_P_ENCODER_H
#define PELCOP_ENCODER_PELCO_P_ENCODER_H

#include <cstdint>

#include "pelcop.h"
#include "protocol/frame.h"

// How the encoder's operations take their arguments. On 32-bit x86 in registers, as on x86-64,
// rather than on the stack, where every call would store them and every operation load them again.
#if defined(__i386__)
#define PELCOP_OPERATION_CALL __attribute__((regparm(3)))
#else
#define PELCOP_OPERATION_CALL
#endif

namespace pelcop {

// Results of a command, as the host receives them: the frames are in the request, or there is
// nothing to send.
constexpr std::int32_t framesWritten = 1;
constexpr std::int32_t nothingToSend = 0;

// Turns a command code and the inputs of a request into Pelco-P frames. It keeps nothing between
// calls: each call builds its frames in storage of its own, so calls may overlap on many threads.
class PelcoPEncoder final {
 public:
  // Writes the frames for `code` into `request.code`, their count into `request.codeLength`, and
  // returns framesWritten; or returns nothingToSend for a code outside the command set or refused
  // inputs. Only a refused move writes anything: it leaves codeLength 0.
  std::int32_t encode(std::int32_t code, ControlRequest& request) const noexcept;

 private:
  // An entry of the command table: the command's frame and its operation.
  struct Command;

  // One operation per kind of command. Plain functions, so that the call through the table needs
  // neither the encoder nor an adjustment of it.
  using Operation = std::int32_t(PELCOP_OPERATION_CALL*)(const Command& command,
                                                         ControlRequest& request) noexcept;

  PELCOP_OPERATION_CALL static std::int32_t writeFixedFrame(const Command& command,
                                                            ControlRequest& request) noexcept;
  PELCOP_OPERATION_CALL static std::int32_t writeStopSequence(const Command& command,
                                                              ControlRequest& request) noexcept;
  PELCOP_OPERATION_CALL static std::int32_t writeMove(const Command& command,
                                                      ControlRequest& request) noexcept;
  PELCOP_OPERATION_CALL static std::int32_t writeGoToPreset(const Command& command,
                                                            ControlRequest& request) noexcept;
  PELCOP_OPERATION_CALL static std::int32_t writeSetPreset(const Command& command,
                                                           ControlRequest& request) noexcept;
  // The operation of the codes between the known ones, which have no command.
  PELCOP_OPERATION_CALL static std::int32_t refuse(const Command& command,
                                                   ControlRequest& request) noexcept;
};

}  // namespace pelcop

#endif
