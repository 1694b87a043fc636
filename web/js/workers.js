// Workers started from code the page already holds. The build wraps each
// worker's files into one function, Naldrix.workerCode[name]
// (js/workers/NAME.js in the page), whose text becomes the worker's script:
// a page opened from disk may start a worker from a blob but not from a
// file, and so nothing is loaded from anywhere at run time.
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

(function () {
  var scriptUrls = {};  // one per worker, for the page's lifetime

  Naldrix.startWorker = function startWorker(name) {
    if (!scriptUrls[name]) {
      var source = "(" + Naldrix.workerCode[name].toString() + ")();";
      scriptUrls[name] = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
    }
    return new Worker(scriptUrls[name]);
  };

  // A worker that answers calls: call(message, transfer) posts the message
  // with a number in `call` and resolves to the answer that carries the same
  // number. Messages without one go to `onNotice`, and errors of the
  // worker's script to `onError`. restart() ends the worker, and with it all
  // the memory it took, and starts a fresh one; unanswered calls then
  // resolve to null.
  function WorkerCalls(name, onNotice, onError) {
    this.name = name;
    this.onNotice = onNotice || function () {};
    this.onError = onError || function () {};
    this.waiting = new Map();  // call number -> resolve
    this.nextCall = 1;
    this.start();
  }

  WorkerCalls.prototype.start = function () {
    var calls = this;
    this.worker = Naldrix.startWorker(this.name);
    this.worker.onmessage = function (event) {
      var answer = event.data;
      if (answer.call === undefined) {
        calls.onNotice(answer);
        return;
      }
      var resolve = calls.waiting.get(answer.call);
      calls.waiting.delete(answer.call);
      if (resolve) resolve(answer);
    };
    this.worker.onerror = function (event) {
      event.preventDefault();
      calls.onError(event.message);
    };
  };

  WorkerCalls.prototype.call = function (message, transfer) {
    var calls = this;
    message.call = this.nextCall++;
    return new Promise(function (resolve) {
      calls.waiting.set(message.call, resolve);
      calls.worker.postMessage(message, transfer || []);
    });
  };

  WorkerCalls.prototype.post = function (message, transfer) {
    this.worker.postMessage(message, transfer || []);
  };

  WorkerCalls.prototype.restart = function () {
    this.worker.terminate();
    this.waiting.forEach(function (resolve) { resolve(null); });
    this.waiting.clear();
    this.start();
  };

  Naldrix.WorkerCalls = WorkerCalls;
})();
