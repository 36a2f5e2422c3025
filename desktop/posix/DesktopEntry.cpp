#include "desktop/posix/DesktopEntry.h"

std::string EscapeEntryValue(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      // A raw line break would end the value and start a line that is no key.
      case '\n':
        escaped += "\\n";
        break;
      case '\r':
        escaped += "\\r";
        break;
      case '\t':
        escaped += "\\t";
        break;
      // Readers trim the spaces after '='.
      case ' ':
        escaped += escaped.empty() ? "\\s" : " ";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string QuoteExecArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') {
      quoted += '\\';
    }
    // A lone % would start a field code.
    quoted += c == '%' ? std::string("%%") : std::string(1, c);
  }
  return quoted + '"';
}

std::string DesktopEntry(const std::string& target, const std::string& name,
                         const std::string& comment) {
  std::string entry = "[Desktop Entry]\n";
  if (target.starts_with("http://") || target.starts_with("https://")) {
    entry += "Type=Link\nName=" + EscapeEntryValue(name) + "\nURL=" + EscapeEntryValue(target);
  } else {
    // The quoting is read after the string escapes are undone, so it is
    // applied first.
    entry += "Type=Application\nName=" + EscapeEntryValue(name) +
             "\nExec=" + EscapeEntryValue(QuoteExecArgument(target));
  }
  return entry + "\nComment=" + EscapeEntryValue(comment) + "\n";
}
