#include "shell/window/injected_script.h"

namespace vemo::shell {

const char kInjectedScript[] = R"js((() => {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.vemo;
  if (!channel || window.__VEMO_SHELL__) return;
  const post = channel.postMessage.bind(channel);
  const fetchReply = window.fetch.bind(window);
  const reason = (e) => (e && typeof e.message === 'string' ? e.message : String(e));

  // Every reply is a JSON envelope so that a failure rejects with the plain message text.
  const invoke = (name, args) => new Promise((resolve, reject) => {
    let message;
    try {
      message = JSON.stringify({ name: String(name), args: args === undefined ? {} : args });
    } catch (e) {
      reject(reason(e));
      return;
    }
    const settle = (text) => {
      let reply;
      try {
        reply = JSON.parse(text);
      } catch (e) {
        reject('无法读取桌面端的回复');
        return;
      }
      if (Object.prototype.hasOwnProperty.call(reply, 'fetch')) {
        // A large reply waits at a one-time address of our own origin.
        fetchReply(reply.fetch).then((r) => r.text()).then(settle, (e) => reject(reason(e)));
      } else if (Object.prototype.hasOwnProperty.call(reply, 'err')) {
        reject(reply.err);
      } else {
        resolve(reply.ok);
      }
    };
    post(message).then(settle, (e) => reject(reason(e)));
  });

  const listeners = new Map();
  const listen = (name, callback) => {
    const key = String(name);
    if (!listeners.has(key)) listeners.set(key, new Set());
    const entry = (payload) => callback(payload);
    listeners.get(key).add(entry);
    return () => {
      const set = listeners.get(key);
      if (set) set.delete(entry);
    };
  };
  // Pushes from the shell arrive here (evaluated by the shell in this world).
  const deliver = (name, payload) => {
    for (const entry of [...(listeners.get(name) || [])]) {
      try {
        entry(payload);
      } catch (e) {
        setTimeout(() => { throw e; });
      }
    }
  };

  const shell = {};
  Object.defineProperty(shell, 'invoke', { value: invoke, enumerable: true });
  Object.defineProperty(shell, 'listen', { value: listen, enumerable: true });
  Object.defineProperty(shell, '__deliver', { value: deliver });
  Object.freeze(shell);
  Object.defineProperty(window, '__VEMO_SHELL__', { value: shell, enumerable: false, configurable: false, writable: false });

  // Outside links never navigate the window: http, https, mailto and tel go to the system's handler.
  // Alt or Meta, another button, or another scheme leave the click to the web view (which navigates
  // nowhere outside the app).
  const outsideSchemes = new Set(['http:', 'https:', 'mailto:', 'tel:']);
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const path = typeof event.composedPath === 'function' ? event.composedPath() : [];
    const link = path.find((node) => node && typeof node.nodeName === 'string' && node.nodeName.toUpperCase() === 'A');
    if (!link) return;
    const href = typeof link.href === 'string' ? link.href : (link.href && link.href.baseVal) || '';
    if (!href) return;
    let url;
    try {
      url = new URL(href, document.baseURI);
    } catch (e) {
      return;
    }
    if (!outsideSchemes.has(url.protocol)) return;
    event.preventDefault();
    // A link the system cannot open (no browser) is reported to the page, which shows it in a toast.
    invoke('opener.open_url', { url: url.href }).catch((error) => {
      window.dispatchEvent(new CustomEvent('vemo:open-url-failed', { detail: { error } }));
    });
  });

  // Drag regions: a press on a marked element starts moving the window once the pointer moves (so
  // that a double click still reaches the page); the second press of a double click toggles maximise.
  const isDragRegion = (target) => target instanceof Element && target.hasAttribute('data-vemo-drag-region');
  let armed = false;
  document.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || !isDragRegion(event.target)) return;
    event.preventDefault();
    if (event.detail === 2) {
      armed = false;
      invoke('window.toggle_maximize').catch((e) => console.error(e));
    } else {
      armed = true;
    }
  });
  document.addEventListener('mousemove', (event) => {
    if (!armed) return;
    armed = false;
    if (event.buttons & 1) invoke('window.start_dragging').catch((e) => console.error(e));
  });
  document.addEventListener('mouseup', () => { armed = false; });
})();
)js";

}  // namespace vemo::shell
