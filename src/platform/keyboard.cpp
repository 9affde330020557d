#include "platform/keyboard.h"

namespace platform {
namespace {

// Placeholder until the global key state lands: reports no key down.
class NoKeyboard final : public Keyboard {
 public:
  bool AsyncKeyDown(int) override { return false; }
};

}  // namespace

std::unique_ptr<Keyboard> makeSystemKeyboard() { return std::make_unique<NoKeyboard>(); }

}  // namespace platform
