// Printing the help text: the work of the "Print Help" command up to the closing of the Help window.
#pragma once

#include <functional>

#include "platform/services.h"

namespace platform {
class TextArea;
}

namespace print_help {

inline constexpr int kPageWidth = 540;
inline constexpr int kPageHeight = 720;

/// Takes the stamp, asks for a printer and prints the text of the text area that `helpText`
/// reaches, page by page with "page N" and the stamp at the foot of each page. `helpText` is
/// only called once a printer was chosen. False when the user cancelled the print dialog.
bool printHelpText(const platform::Services& services, const std::function<platform::TextArea&()>& helpText);

}  // namespace print_help
