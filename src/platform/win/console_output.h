#pragma once
// Captured console output in the text form the parsers take (see platform/console_text.h), with
// the system's own code-page tables.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// `bytes` read in `code_page` as UTF-8. Characters the code page does not define become the
// system's substitute character rather than failing the whole text; none only when the system
// cannot read the bytes at all (an unknown code page).
std::optional<std::string> code_page_text(std::string_view bytes, unsigned code_page);

// The code page a console child writes in by default: the OEM code page of the system's locale
// (932 on Japanese Windows). GetOEMCP does not give it in this program, whose manifest makes
// its own code pages UTF-8; it stands in only where the locale does not tell.
unsigned console_code_page();

// A child's output: UTF-8 when it is valid UTF-8, else read in console_code_page().
std::string console_output_text(std::string_view bytes);

}  // namespace platform
