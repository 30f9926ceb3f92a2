// GNOME's do-not-disturb: the key show-banners of org.gnome.desktop.notifications, false while
// it is on. Read through GIO's GSettings (GNOME keeps it in dconf); GIO delivers its "changed"
// signal through a main context of our own, which the watcher's poll loop runs as one of its
// channels. Desktops without that schema have nothing to read.
#include <gio/gio.h>

#include "tray/quiet/watch_linux.h"

namespace tellora::tray::quiet {

namespace {

constexpr const char* kSchema = "org.gnome.desktop.notifications";
constexpr const char* kKey = "show-banners";

class ShowBannersWatch : public Channel {
 public:
  ShowBannersWatch(GSettingsSchema* schema, Reporter& reporter)
      : context_(g_main_context_new()), reporter_(reporter) {
    g_main_context_acquire(context_);  // this thread runs it, for as long as the watch lives
    // GSettings delivers its signals to the context that is the thread's default when made.
    g_main_context_push_thread_default(context_);
    settings_ = g_settings_new_full(schema, nullptr, nullptr);
    g_main_context_pop_thread_default(context_);
    g_signal_connect(settings_, "changed::show-banners", G_CALLBACK(OnChanged), this);
    Read();
  }
  ~ShowBannersWatch() override {
    g_signal_handlers_disconnect_by_data(settings_, this);
    g_object_unref(settings_);
    g_main_context_release(context_);
    g_main_context_unref(context_);
  }
  ShowBannersWatch(const ShowBannersWatch&) = delete;
  ShowBannersWatch& operator=(const ShowBannersWatch&) = delete;

  void Prepare(std::vector<pollfd>& fds, int& timeoutMs) override {
    g_main_context_prepare(context_, &priority_);
    int timeout = -1;
    int count = 0;
    while ((count = g_main_context_query(context_, priority_, &timeout, polled_.data(),
                                         static_cast<int>(polled_.size()))) >
           static_cast<int>(polled_.size())) {
      polled_.resize(count);
    }
    polled_.resize(count);
    for (const GPollFD& fd : polled_) fds.push_back({fd.fd, static_cast<short>(fd.events), 0});
    if (timeout >= 0 && (timeoutMs < 0 || timeout < timeoutMs)) timeoutMs = timeout;
  }

  bool Dispatch(std::span<const pollfd> polled) override {
    for (std::size_t i = 0; i < polled_.size() && i < polled.size(); ++i) {
      polled_[i].revents = static_cast<gushort>(polled[i].revents);
    }
    if (g_main_context_check(context_, priority_, polled_.data(),
                             static_cast<int>(polled_.size()))) {
      g_main_context_dispatch(context_);
    }
    return true;
  }

 private:
  static void OnChanged(GSettings*, gchar*, gpointer self) {
    static_cast<ShowBannersWatch*>(self)->Read();
  }
  void Read() { reporter_.Holds(Source::kBannersHidden, !g_settings_get_boolean(settings_, kKey)); }

  GMainContext* context_;
  Reporter& reporter_;
  GSettings* settings_ = nullptr;
  gint priority_ = 0;            // from the last prepare, for its check
  std::vector<GPollFD> polled_;  // the context's descriptors of the last prepare
};

}  // namespace

Result<std::unique_ptr<Channel>> OpenShowBannersWatch(Reporter& reporter) {
  GSettingsSchemaSource* schemas = g_settings_schema_source_get_default();  // not ours to free
  GSettingsSchema* schema =
      schemas != nullptr ? g_settings_schema_source_lookup(schemas, kSchema, TRUE) : nullptr;
  if (schema == nullptr) return Fail(std::string("no schema ") + kSchema + " installed");
  std::unique_ptr<Channel> watch;
  if (g_settings_schema_has_key(schema, kKey)) {
    watch = std::make_unique<ShowBannersWatch>(schema, reporter);
  }
  g_settings_schema_unref(schema);
  if (!watch) return Fail(std::string("schema ") + kSchema + " has no key " + kKey);
  return watch;
}

}  // namespace tellora::tray::quiet
