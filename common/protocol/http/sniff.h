// Content-type detection from the first bytes of a body, after the WHATWG "MIME Sniffing"
// rules for unknown content: HTML and XML documents, PDF and PostScript, byte-order marks,
// common image, audio, video, font and archive signatures, then "text/plain; charset=utf-8"
// when no binary byte occurs and "application/octet-stream" otherwise.
//
// Thread-safety: a pure function.
#pragma once

#include <string>
#include <string_view>

namespace tellora::protocol::http {

// Looks at no more than the first 512 bytes of `body`.
std::string DetectContentType(std::string_view body);

}  // namespace tellora::protocol::http
