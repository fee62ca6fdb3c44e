#include "shell/page_scripts.hpp"

#include <nlohmann/json.hpp>

namespace lumen::shell {

namespace {

// %TOKEN% and %PLATFORM% are replaced by JSON literals.
constexpr const char* kBootstrap = R"JS((function () {
  'use strict';
  if (window.__LUMEN_IPC__) return;
  var handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.lumenIpc;
  if (!handler) return;
  var post = handler.postMessage.bind(handler);
  var token = %TOKEN%;
  var callbacks = new Map();
  var nextCallback = 1;

  Object.defineProperty(window, '__LUMEN_PLATFORM__', { value: Object.freeze(%PLATFORM%), enumerable: false });

  // Byte answers wait at the host under a one-time token and reach the page's
  // own fetch in parts, each asked once and in order; the host knows the app
  // page by the address it names, hence the referrer. The page's own fetch may
  // be wrapped later, so the original is kept.
  var originalFetch = window.fetch.bind(window);
  var OriginalBlob = window.Blob;
  var bytesAddress = 'app://localhost/__lumen_bytes__/';
  var bytesRequest = { cache: 'no-store', referrerPolicy: 'same-origin' };
  function errorText(error) {
    return typeof error === 'string' ? error : String(error && error.message || error);
  }
  function askPart(bytesToken, part) {
    return originalFetch(bytesAddress + bytesToken + '/' + part, bytesRequest).then(function (response) {
      if (!response.ok) throw 'answer not found';
      return response;
    });
  }
  // Where the parts of an answer go: one Uint8Array, or (for a page that wants
  // an object URL) a Blob built from the parts as they arrive, so the page never
  // holds the whole answer twice. Each part's body is let go as soon as it is used.
  function intoArray() {
    var bytes;
    return {
      start: function (whole) { bytes = new Uint8Array(whole); },
      take: async function (response, offset, length) {
        var body = await response.arrayBuffer();
        if (body.byteLength !== length) throw 'answer cut short';
        bytes.set(new Uint8Array(body), offset);
        // Detached at once, so its memory goes back now rather than at the next collection.
        if (typeof body.transfer === 'function') body.transfer(0);
      },
      finish: function () { return bytes; }
    };
  }
  function intoBlob(type) {
    var parts = [];
    return {
      start: function () {},
      take: async function (response, offset, length) {
        var body = await response.blob();
        if (body.size !== length) throw 'answer cut short';
        parts.push(body);
      },
      finish: function () { return new OriginalBlob(parts, { type: type }); }
    };
  }
  // The next part is asked while one streams, so the host never waits on the page.
  async function readAnswer(bytesToken, sink) {
    var response = await askPart(bytesToken, 0);
    var whole = Number(response.headers.get('Lumen-Answer-Length'));
    var partLength = Number(response.headers.get('Content-Length'));
    if (!Number.isSafeInteger(whole) || whole < 0 || !Number.isSafeInteger(partLength) || (whole > 0 && partLength < 1)) {
      throw 'answer without length';
    }
    sink.start(whole);
    var parts = whole > partLength ? Math.ceil(whole / partLength) : 1;
    var offset = 0;
    for (var part = 0; part < parts; part += 1) {
      var next = part + 1 < parts ? askPart(bytesToken, part + 1) : null;
      if (next) next.catch(function () {});  // its failure is met when it is awaited
      var length = Number(response.headers.get('Content-Length'));
      if (!Number.isSafeInteger(length) || offset + length > whole) throw 'answer longer than announced';
      await sink.take(response, offset, length);
      offset += length;
      if (next) response = await next;
    }
    if (offset !== whole) throw 'answer cut short';
    return sink.finish();
  }
  // Why an answer broke off while it was read (a file that changed, say): the
  // host keeps the reason for one question.
  function failureReason(bytesToken, fallback) {
    return originalFetch(bytesAddress + bytesToken + '/reason', bytesRequest).then(function (response) {
      return response.status === 410 ? response.text() : fallback;
    }, function () { return fallback; });
  }
  function fetchBytes(bytesToken, sink) {
    return readAnswer(bytesToken, sink).catch(function (error) {
      return failureReason(bytesToken, errorText(error)).then(function (reason) { throw reason; });
    });
  }

  // Kept before the page's own script could replace them.
  var stringify = JSON.stringify;
  function unreadable(name, why) {
    return 'invalid args for command `' + name + '`: the arguments could not be read (' + why + ')';
  }

  // Arguments travel as JSON text, so every call reaches the host and settles:
  // what JSON cannot hold (a cycle, a throwing getter, a function) is refused here.
  // A byte answer comes as a Uint8Array, or as a Blob of `options.type` when
  // `options.bytesAs` is 'blob'.
  function invoke(command, args, options) {
    var name = String(command);
    var message;
    if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) {
      message = { token: token, cmd: name, bytes: true };
    } else {
      var text;
      try {
        text = stringify(args === undefined ? {} : args);
      } catch (error) {
        return Promise.reject(unreadable(name, String(error && error.message || error)));
      }
      if (typeof text !== 'string') return Promise.reject(unreadable(name, 'not a JSON value'));
      message = { token: token, cmd: name, argsJson: text };
    }
    var sent;
    try {
      sent = post(message);
    } catch (error) {
      return Promise.reject(String(error && error.message || error));
    }
    return Promise.resolve(sent).then(
      function (answer) {
        if (answer && answer.ok === true) {
          if (typeof answer.json === 'string') {
            var value = JSON.parse(answer.json);
            if (typeof answer.bytes !== 'string') return value;
            // A JSON answer with bytes beside it (a binary response body).
            return fetchBytes(answer.bytes, intoArray()).then(function (bytes) { value.bodyBytes = bytes; return value; });
          }
          if (typeof answer.bytes === 'string') {
            var asBlob = options && options.bytesAs === 'blob';
            return fetchBytes(answer.bytes, asBlob ? intoBlob(String(options.type || '')) : intoArray());
          }
          return answer.value;
        }
        throw answer && typeof answer.error === 'string' ? answer.error : 'invalid answer';
      },
      function (error) {
        throw typeof error === 'string' ? error : String(error && error.message || error);
      }
    );
  }

  var ipc = Object.freeze({
    invoke: invoke,
    registerCallback: function (callback) {
      var id = nextCallback++;
      callbacks.set(id, callback);
      return id;
    },
    unregisterCallback: function (id) { callbacks.delete(id); }
  });
  Object.defineProperty(window, '__LUMEN_IPC__', { value: ipc, enumerable: false });
  // The host delivers events here.
  Object.defineProperty(window, '__LUMEN_DELIVER__', {
    value: function (id, payload) {
      var callback = callbacks.get(id);
      if (callback) callback(payload);
    },
    enumerable: false
  });

  // Notices and confirmations are the native dialogs.
  window.alert = function (message) {
    invoke('plugin:dialog|message', { message: message === undefined ? '' : String(message) }).catch(function () {});
  };
  window.confirm = function (message) {
    return invoke('plugin:dialog|confirm', { message: message === undefined ? '' : String(message) });
  };
})();)JS";

void replace(std::string& text, const std::string& marker, const std::string& value) {
  const auto at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), value);
}

}  // namespace

std::string page_bootstrap_script(const std::string& bridge_token, const PlatformRecord& platform) {
  nlohmann::ordered_json record{{"os", platform.os},
                                {"sep", platform.sep},
                                {"defaultStorageBase", platform.default_storage_base},
                                {"storageKey", platform.storage_key}};
  if (!platform.service_bases.empty()) record["serviceBases"] = platform.service_bases;
  std::string script = kBootstrap;
  replace(script, "%TOKEN%", nlohmann::json(bridge_token).dump());
  replace(script, "%PLATFORM%", record.dump());
  return script;
}

}  // namespace lumen::shell
