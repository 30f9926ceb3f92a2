// Test helpers of the menu commands: a context that records what the commands did, and
// the chat service's side of the token.
#pragma once

#include <openssl/evp.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/testing/testing.h"
#include "tray/commands/commands.h"
#include "tray/commands/five9.h"

namespace tellora::tray::commands::testing {

// Gives the tests a ready command context whose callbacks count or store what they are asked to
// do, and the helpers to make keys and open tokens again. The context points at the recorder's own
// queue and reply values, and its callbacks capture the recorder's address, so a recorder must
// stay where it was built and not be copied or moved. To read a token, a test passes it through
// DecodeBase64 and then Decrypt, with the key that sealed it.
struct RecordingContext {
  tellora::testing::TestLog log;
  OutEventsChan outEvents{kOutEventsCapacity};
  int quits = 0;
  int tickets = 0;
  std::vector<std::vector<std::string>> textWindows;
  ReplyValues replyValues;
  CommandContext context;

  RecordingContext() {
    context.quit = [this] { ++quits; };
    context.createTicket = [this] { ++tickets; };
    context.showTextWindow = [this](const std::string& caption, const std::string& title,
                                    const std::string& text) {
      textWindows.push_back({caption, title, text});
    };
    context.outEvents = &outEvents;
    // The plus, slash and equals signs here and the blank in the user name below all change under
    // form encoding, so a missing encoding step would show.
    replyValues.Store("endpoint-7", "auth+/=value");
    context.replyValues = &replyValues;
    context.getUserName = [] { return std::string("jane doe"); };
    context.log = log.log;
  }
};

inline std::shared_ptr<const TokenKey> MakeKey(std::size_t size) {
  std::vector<unsigned char> bytes(size);
  // The same size gives the same bytes: 1, 8, 15 and so on. The cast keeps the low 8 bits, so from
  // index 37 on the values wrap: 37 * 7 + 1 = 260 becomes 4.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 1);
  return std::make_shared<const TokenKey>(bytes);
}

inline std::optional<std::string> DecodeBase64(const std::string& text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string bytes(text.size() / 4 * 3, '\0');
  int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                               reinterpret_cast<const unsigned char*>(text.data()),
                               static_cast<int>(text.size()));
  if (length < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as decoded zero bytes. "TQ==" gives a length of 3, and taking
  // off 2 leaves the single real byte.
  std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
  bytes.resize(static_cast<std::size_t>(length) - padding);
  return bytes;
}

// The chat service's side: nonce, ciphertext and tag back to the plain text; nullopt when
// the tag does not match.
inline std::optional<std::string> Decrypt(const std::string& sealed, const TokenKey& key) {
  // Shorter input cannot hold a nonce and a tag, and the unsigned subtractions below would wrap
  // around.
  if (sealed.size() < kNonceSize + kTagSize) return std::nullopt;
  const auto* bytes = reinterpret_cast<const unsigned char*>(sealed.data());
  std::string tag = sealed.substr(sealed.size() - kTagSize);
  int cipherLength = static_cast<int>(sealed.size() - kNonceSize - kTagSize);
  std::string plain(static_cast<std::size_t>(cipherLength) + 16, '\0');
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  int length = 0, finalLength = 0;
  // The first 12 bytes serve as the nonce, which is GCM's default length, so none has to be set.
  // The tag must be set before the final call, since that is where it is checked; text decrypted
  // before that is given out only if the check passes.
  bool ok =
      EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key.Bytes().data(), bytes) == 1 &&
      EVP_DecryptUpdate(context, out, &length, bytes + kNonceSize, cipherLength) == 1 &&
      EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) ==
          1 &&
      EVP_DecryptFinal_ex(context, out + length, &finalLength) == 1;
  EVP_CIPHER_CTX_free(context);
  if (!ok) return std::nullopt;
  plain.resize(static_cast<std::size_t>(length + finalLength));
  return plain;
}

}  // namespace tellora::tray::commands::testing
