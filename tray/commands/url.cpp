#include "tray/commands/url.h"

#include <algorithm>
#include <optional>

#include "common/format/format.h"

namespace tellora::tray::commands {

namespace {

// How strictly a piece of the address is checked.
enum class Piece { kPlain, kHost, kZone };

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) {
  return isAlpha(c) || isDigit(c) || c == '-' || c == '_' || c == '.' || c == '~';
}
bool isControl(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Characters a host name may hold as they are (below 0x80).
bool isHostCharacter(char c) {
  static constexpr std::string_view kAllowed = "-._~!$&'()*+,;=:[]<>\"";
  return isAlpha(c) || isDigit(c) || kAllowed.find(c) != std::string_view::npos;
}

bool isUserInfoCharacter(char c) {
  static constexpr std::string_view kAllowed = "-._:~!$&'()*+,;=%@";
  return isAlpha(c) || isDigit(c) || kAllowed.find(c) != std::string_view::npos;
}

std::optional<std::string> escapeProblem(std::string_view text, Piece piece) {
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c != '%') {
      bool ascii = static_cast<unsigned char>(c) < 0x80;
      if (piece != Piece::kPlain && ascii && !isHostCharacter(c)) {
        return fmt::Sprintf("invalid character %q in host name", std::string(1, c));
      }
      ++i;
      continue;
    }
    if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) {
      return fmt::Sprintf("invalid URL escape %q", std::string(text.substr(i, 3)));
    }
    std::string_view escape = text.substr(i, 3);
    char decoded = static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
    // Escapes in a host only stand for non-ASCII bytes; a zone may escape what a host allows.
    bool badHost = piece == Piece::kHost && hexValue(text[i + 1]) < 8 && escape != "%25";
    bool badZone = piece == Piece::kZone && escape != "%25" && decoded != ' ' &&
                   static_cast<unsigned char>(decoded) < 0x80 && !isHostCharacter(decoded);
    if (badHost || badZone) return fmt::Sprintf("invalid URL escape %q", std::string(escape));
    i += 3;
  }
  return std::nullopt;
}

// ":" followed by digits, or nothing.
bool validOptionalPort(std::string_view colonPort) {
  if (colonPort.empty()) return true;
  if (colonPort.front() != ':') return false;
  return std::all_of(colonPort.begin() + 1, colonPort.end(), isDigit);
}

std::optional<std::string> hostProblem(std::string_view host) {
  if (host.starts_with('[')) {
    std::size_t close = host.rfind(']');
    if (close == std::string_view::npos) return "missing ']' in host";
    std::string_view colonPort = host.substr(close + 1);
    if (!validOptionalPort(colonPort)) {
      return fmt::Sprintf("invalid port %q after host", std::string(colonPort));
    }
    std::size_t zone = host.substr(0, close).find("%25");
    if (zone != std::string_view::npos) {
      if (auto problem = escapeProblem(host.substr(0, zone), Piece::kHost)) return problem;
      if (auto problem = escapeProblem(host.substr(zone, close - zone), Piece::kZone)) {
        return problem;
      }
      return escapeProblem(host.substr(close), Piece::kHost);
    }
  } else if (std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
    std::string_view colonPort = host.substr(colon);
    if (!validOptionalPort(colonPort)) {
      return fmt::Sprintf("invalid port %q after host", std::string(colonPort));
    }
  }
  return escapeProblem(host, Piece::kHost);
}

std::optional<std::string> authorityProblem(std::string_view authority) {
  std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return hostProblem(authority);
  if (auto problem = hostProblem(authority.substr(at + 1))) return problem;
  std::string_view userInfo = authority.substr(0, at);
  if (!std::all_of(userInfo.begin(), userInfo.end(), isUserInfoCharacter)) {
    return "net/url: invalid userinfo";
  }
  return escapeProblem(userInfo, Piece::kPlain);
}

// The scheme is letters first, then letters, digits, "+", "-" or "."; anything else before
// the first ":" means there is no scheme. Sets `rest` to what follows the scheme's ":".
Result<std::string> takeScheme(std::string_view text, std::string_view& rest) {
  rest = text;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (isAlpha(c)) continue;
    if (isDigit(c) || c == '+' || c == '-' || c == '.') {
      if (i == 0) return std::string();
      continue;
    }
    if (c != ':') return std::string();
    if (i == 0) return Fail("missing protocol scheme");
    rest = text.substr(i + 1);
    return std::string(text.substr(0, i));
  }
  return std::string();
}

// Everything before the "#".
Status parseMain(std::string_view text, URL& url) {
  if (std::any_of(text.begin(), text.end(), isControl)) {
    return Fail("net/url: invalid control character in URL");
  }
  std::string_view rest;
  Result<std::string> scheme = takeScheme(text, rest);
  if (!scheme) return Fail(scheme.error());
  url.Scheme = *scheme;
  if (std::size_t question = rest.find('?'); question != std::string_view::npos) {
    url.HasQuery = true;
    url.RawQuery = rest.substr(question + 1);
    rest = rest.substr(0, question);
  }
  if (!rest.starts_with('/')) {
    if (!url.Scheme.empty()) {  // opaque: "mailto:someone@example.com"
      url.Path = rest;
      return {};
    }
    // "cache_object:foo/bar" is a malformed scheme, not a relative path.
    if (rest.substr(0, rest.find('/')).find(':') != std::string_view::npos) {
      return Fail("first path segment in URL cannot contain colon");
    }
  }
  if (rest.starts_with("//") && (!url.Scheme.empty() || !rest.starts_with("///"))) {
    std::string_view authority = rest.substr(2);
    std::size_t slash = authority.find('/');
    rest = slash == std::string_view::npos ? std::string_view() : authority.substr(slash);
    authority = authority.substr(0, slash);
    if (auto problem = authorityProblem(authority)) return Fail(*problem);
    url.HasAuthority = true;
    url.Authority = authority;
  }
  if (auto problem = escapeProblem(rest, Piece::kPlain)) return Fail(*problem);
  url.Path = rest;
  return {};
}

}  // namespace

std::string URL::String() const {
  std::string text;
  if (!Scheme.empty()) text += Scheme + ":";
  if (HasAuthority) text += "//" + Authority;
  text += Path;
  if (HasQuery) text += "?" + RawQuery;
  if (HasFragment) text += "#" + Fragment;
  return text;
}

Result<URL> ParseURL(std::string_view text) {
  URL url;
  std::string_view main = text;
  if (std::size_t hash = text.find('#'); hash != std::string_view::npos) {
    main = text.substr(0, hash);
    url.HasFragment = true;
    url.Fragment = text.substr(hash + 1);
  }
  Status parsed = parseMain(main, url);
  if (parsed && url.HasFragment) {
    if (auto problem = escapeProblem(url.Fragment, Piece::kPlain)) parsed = Fail(*problem);
  }
  if (!parsed) return Fail(fmt::Sprintf("parse %q: %s", std::string(text), parsed.error().Text()));
  return url;
}

QueryValues ParseQuery(std::string_view rawQuery) {
  QueryValues values;
  while (!rawQuery.empty()) {
    std::size_t amp = rawQuery.find('&');
    std::string_view pair = rawQuery.substr(0, amp);
    rawQuery = amp == std::string_view::npos ? std::string_view() : rawQuery.substr(amp + 1);
    if (pair.empty() || pair.find(';') != std::string_view::npos) continue;
    std::size_t equals = pair.find('=');
    Result<std::string> name = QueryUnescape(pair.substr(0, equals));
    Result<std::string> value = QueryUnescape(
        equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
    if (!name || !value) continue;
    values[*name].push_back(*value);
  }
  return values;
}

std::string EncodeQuery(const QueryValues& values) {
  std::string text;
  for (const auto& [name, list] : values) {
    for (const std::string& value : list) {
      if (!text.empty()) text += '&';
      text += QueryEscape(name) + "=" + QueryEscape(value);
    }
  }
  return text;
}

std::string QueryEscape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    if (isUnreserved(c)) {
      escaped += c;
    } else if (c == ' ') {
      escaped += '+';
    } else {
      auto byte = static_cast<unsigned char>(c);
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0x0f];
    }
  }
  return escaped;
}

Result<std::string> QueryUnescape(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      plain += ' ';
    } else if (c != '%') {
      plain += c;
    } else if (i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
      plain += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      return Fail(fmt::Sprintf("invalid URL escape %q", std::string(text.substr(i, 3))));
    }
  }
  return plain;
}

}  // namespace tellora::tray::commands
