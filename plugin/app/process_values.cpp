/*
 * Holds the process-wide names in a function-local static, built on first use, and the transaction
 * id behind a mutex, copied out under the lock.
 */
#include "plugin/app/process_values.h"

#include <mutex>

namespace tellora::plugin::app {

namespace {
std::mutex txn_mutex;
std::string txn = "tellora-plugin";  // guarded by txn_mutex
}  // namespace

ProcessValues& Values() {
  static ProcessValues values;
  return values;
}

std::string TransactionID() {
  std::lock_guard lock(txn_mutex);
  return txn;
}

void SetTransactionID(std::string id) {
  std::lock_guard lock(txn_mutex);
  txn = std::move(id);
}

}  // namespace tellora::plugin::app
