#pragma once

#include <string>

// The man page's, the shell completions' and the reference page's parts that come from the command
// table, written into their templates when the program is built (tools/pxcctl/DocsMain.cpp).
//
// A template line that holds nothing but a part's name (@PXC_MAN_COMMANDS@) is replaced by
// that part; a name inside a line (@PXC_VALUE_OPTIONS@) by the part's one line.
//   MAN_COMMANDS, MAN_OPTIONS, MAN_EXIT_STATUS  roff for the man page's sections
//   BASH_COMMANDS, BASH_OPTIONS                 the bash completion's word lists
//   ZSH_COMMANDS, ZSH_OPTIONS                   the zsh completion's
//   VALUE_OPTIONS                               "--port|--timeout|...": options with a value
//   OPERAND_KINDS                               "convert) operands=converted-files ;;": what
//                                               the commands' operands are, for either shell
//   MD_COMMANDS, MD_OPTIONS, MD_EXIT_STATUS     Markdown for the reference (docs/pxcctl.md)

// The template with its parts written in. False with error naming the first name it does
// not know.
bool FillDocTemplate(const std::string& text, std::string* filled, std::string* error);

// Text as it can stand in roff: backslashes and dashes escaped, no line taken for a request.
std::string RoffText(const std::string& text);
