/*
 * Checks content-type detection through its public function, with a table of sample bodies and a
 * pair of bodies on either side of the length limit. The table holds near misses and both fallback
 * types as well as real signatures.
 */
#include "common/protocol/http/sniff.h"

#include <gtest/gtest.h>

namespace tellora::protocol::http {
namespace {

using namespace std::string_literals;

TEST(DetectContentType, FollowsTheSniffingTable) {
  struct Case {
    std::string body;
    std::string type;
  };
  // Bodies with a zero byte need the s suffix, since a plain literal would end at the first one.
  // The MP4 sample is split after \x18 because the "f" of "ftyp" would be read as a further hex
  // digit; its box size, 0x18, is the 24 bytes of the whole sample.
  const std::vector<Case> cases = {
      {"", "text/plain; charset=utf-8"},
      {"RELOADED", "text/plain; charset=utf-8"},
      {"{\"a\":1}", "text/plain; charset=utf-8"},
      {"<!DOCTYPE html><html>", "text/html; charset=utf-8"},
      {"  \r\n<HtMl>hi", "text/html; charset=utf-8"},
      {"<p>text</p>", "text/html; charset=utf-8"},
      {"<!-- note -->", "text/html; charset=utf-8"},
      {"<pre>", "text/plain; charset=utf-8"},  // not a listed tag
      {"<html", "text/plain; charset=utf-8"},  // the tag needs a blank or ">" after it
      {"\n<?xml version=\"1.0\"?>", "text/xml; charset=utf-8"},
      {"%PDF-1.7", "application/pdf"},
      {"%!PS-Adobe-3.0", "application/postscript"},
      {"\xfe\xff\x00h"s, "text/plain; charset=utf-16be"},
      {"\xff\xfeh\x00"s, "text/plain; charset=utf-16le"},
      {"\xef\xbb\xbfhi", "text/plain; charset=utf-8"},
      {"\x00\x00\x01\x00\x01\x00"s, "image/x-icon"},
      {"BM\x36\x00"s, "image/bmp"},
      {"GIF89a\x01\x00"s, "image/gif"},
      {"GIF87a", "image/gif"},
      {"RIFF\x10\x00\x00\x00WEBPVP8 "s, "image/webp"},
      {"\x89PNG\r\n\x1a\n\x00\x00"s, "image/png"},
      {"\xff\xd8\xff\xe0", "image/jpeg"},
      {"RIFF\x10\x00\x00\x00WAVEfmt "s, "audio/wave"},
      {"ID3\x03", "audio/mpeg"},
      {"OggS\x00\x02"s, "application/ogg"},
      {"\x00\x00\x00\x18"
       "ftypmp42\x00\x00\x00\x00"
       "mp42isom"s,
       "video/mp4"},
      {"\x1f\x8b\x08\x00"s, "application/x-gzip"},
      {"PK\x03\x04\x14\x00"s, "application/zip"},
      {"wOF2", "font/woff2"},
      {"\x00\x61sm\x01"s, "application/wasm"},
      {"text with a NUL \x00 byte"s, "application/octet-stream"},
      {"\x01\x02\x03"s, "application/octet-stream"},
      {"caf\xc3\xa9 \x1b[0m", "text/plain; charset=utf-8"},  // ESC is not binary
  };
  for (const auto& c : cases) EXPECT_EQ(DetectContentType(c.body), c.type) << c.body;
}

TEST(DetectContentType, LooksOnlyAtTheFirst512Bytes) {
  // The zero byte sits at index 512, just past the limit, and goes unseen; in the next line it is
  // at index 511, the last byte looked at.
  EXPECT_EQ(DetectContentType(std::string(512, 'a') + '\x00'), "text/plain; charset=utf-8");
  EXPECT_EQ(DetectContentType(std::string(511, 'a') + '\x00'), "application/octet-stream");
}

}  // namespace
}  // namespace tellora::protocol::http
