#include "shell/dialog_plugin.hpp"

namespace lumen::shell {

namespace {

constexpr const char* kDefaultTitle = "Lumenweave Studio";

std::string text_arg(const nlohmann::json& args, const char* key, const std::string& fallback = {}) {
  if (args.is_object() && args.contains(key) && args[key].is_string()) return args[key].get<std::string>();
  return fallback;
}

bool bool_arg(const nlohmann::json& args, const char* key) {
  return args.is_object() && args.contains(key) && args[key].is_boolean() && args[key].get<bool>();
}

GtkMessageType message_type(const std::string& kind) {
  if (kind == "warning") return GTK_MESSAGE_WARNING;
  if (kind == "error") return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_INFO;
}

// Owns the reply while a dialog is open; the dialog's response settles it once.
struct DialogCall {
  PluginReply reply;
  bool yes_no;
};

void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* call = static_cast<DialogCall*>(data);
  if (call->yes_no) {
    call->reply(CommandAnswer::json(nlohmann::json(response == GTK_RESPONSE_YES)));
  } else {
    call->reply(CommandAnswer::null());
  }
  delete call;
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

GtkWidget* message_dialog(GtkWindow* parent, GtkMessageType type, GtkButtonsType buttons, const std::string& title,
                          const std::string& text) {
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, type, buttons, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  return dialog;
}

}  // namespace

bool DialogPlugin::handle(std::string_view command, const nlohmann::json& args, PluginReply reply) {
  if (command == "message") {
    message(args, std::move(reply));
  } else if (command == "confirm" || command == "ask") {
    confirm(args, std::move(reply));
  } else if (command == "open") {
    choose_file(args, false, std::move(reply));
  } else if (command == "save") {
    choose_file(args, true, std::move(reply));
  } else {
    return false;
  }
  return true;
}

// Not modal: the page goes on while the notice is shown.
void DialogPlugin::message(const nlohmann::json& args, PluginReply reply) {
  GtkWidget* dialog = message_dialog(parent_(), message_type(text_arg(args, "kind")), GTK_BUTTONS_OK,
                                     text_arg(args, "title", kDefaultTitle), text_arg(args, "message"));
  auto* call = new DialogCall{std::move(reply), false};
  g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), call);
  gtk_widget_show(dialog);
}

void DialogPlugin::confirm(const nlohmann::json& args, PluginReply reply) {
  GtkWidget* dialog = message_dialog(parent_(), GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO,
                                     text_arg(args, "title", kDefaultTitle), text_arg(args, "message"));
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  auto* call = new DialogCall{std::move(reply), true};
  g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), call);
  gtk_widget_show(dialog);
}

void DialogPlugin::choose_file(const nlohmann::json& args, bool save, PluginReply reply) {
  const bool directory = bool_arg(args, "directory");
  const bool multiple = !save && bool_arg(args, "multiple");
  const GtkFileChooserAction action = save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                  : GTK_FILE_CHOOSER_ACTION_OPEN;
  const std::string title = text_arg(args, "title", save ? "保存文件" : (directory ? "选择文件夹" : "打开文件"));
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(title.c_str(), parent_(), action, save ? "保存" : "选择", "取消");
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), multiple);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  const std::string default_path = text_arg(args, "defaultPath");
  if (!default_path.empty()) {
    if (save) {
      gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), default_path.c_str());
    } else {
      gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), default_path.c_str());
    }
  }

  struct ChooserCall {
    PluginReply reply;
    bool multiple;
  };
  auto* call = new ChooserCall{std::move(reply), multiple};
  g_signal_connect(chooser, "response",
                   G_CALLBACK(+[](GtkNativeDialog* native, gint response, gpointer data) {
                     auto* call = static_cast<ChooserCall*>(data);
                     nlohmann::json answer = nullptr;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(native));
                       nlohmann::json paths = nlohmann::json::array();
                       for (GSList* item = files; item != nullptr; item = item->next) {
                         paths.push_back(static_cast<char*>(item->data));
                       }
                       g_slist_free_full(files, g_free);
                       if (call->multiple) {
                         answer = paths;
                       } else if (!paths.empty()) {
                         answer = paths.front();
                       }
                     }
                     call->reply(CommandAnswer::json(answer));
                     delete call;
                     g_object_unref(native);
                   }),
                   call);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace lumen::shell
