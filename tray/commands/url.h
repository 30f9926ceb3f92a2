// Web addresses as the help-desk link needs them: split into their raw pieces,
// checked, and put together again with a new query.
//
// ParseURL keeps every piece as written (no decoding, no case folding), so String()
// gives back the input text unchanged. It rejects what a strict URL reader rejects:
//  - an ASCII control character (below 0x20, or 0x7F) before the "#";
//  - a scheme that is empty ("://x", ":x");
//  - without a scheme, a colon in the first path segment ("a:b/c");
//  - a "%" that is not followed by two hexadecimal digits, in the user info, host,
//    path or fragment (the query is checked only when it is read, see ParseQuery);
//  - user info with characters outside A-Z a-z 0-9 - . _ : ~ ! $ & ' ( ) * + , ; = % @;
//  - a host with a character outside A-Z a-z 0-9 - . _ ~ ! $ & ' ( ) * + , ; = : [ ] < > "
//    (bytes from 0x80 up are allowed), an escaped ASCII character other than "%25",
//    an "[" without "]", or a port that is not made of digits.
// A scheme followed by something other than "/" is an opaque address ("mailto:a@b"),
// taken as it is. The empty text is a valid, empty address.
//
// Thread-safety: pure functions over values.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/error.h"

namespace tellora::tray::commands {

struct URL {
  std::string Scheme;  // without its ":"; empty when there is none
  bool HasAuthority = false;
  std::string Authority;  // user info, host and port, between "//" and the path
  std::string Path;       // or, for an opaque address, everything after "scheme:"
  bool HasQuery = false;
  std::string RawQuery;  // after "?", still encoded
  bool HasFragment = false;
  std::string Fragment;  // after "#", still encoded

  // scheme:[//authority]path[?query][#fragment]
  std::string String() const;
};

// The error text is `parse "<text>": <reason>`.
Result<URL> ParseURL(std::string_view text);

// Query parameters by name, sorted by name; values of one name in the order added.
using QueryValues = std::map<std::string, std::vector<std::string>>;

// Reads "a=1&b=x+y" in form encoding. Pairs that do not decode (a bad "%" escape, or a
// ";" in the pair) are left out, and so are empty pairs.
QueryValues ParseQuery(std::string_view rawQuery);

// "name=value&..." sorted by name, each name and value escaped with QueryEscape.
std::string EncodeQuery(const QueryValues& values);

// Form encoding: A-Z a-z 0-9 - _ . ~ stay, a blank becomes "+", every other byte "%XX".
std::string QueryEscape(std::string_view text);

// The reverse of QueryEscape; an error for a "%" without two hexadecimal digits.
Result<std::string> QueryUnescape(std::string_view text);

}  // namespace tellora::tray::commands
