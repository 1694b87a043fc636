// Work done a piece at a time in idle time: Naldrix.inIdleSteps(piece)
// calls `piece`, which does one piece of the work and returns whether any
// is left, in steps that run once the page is idle or, with no idle time
// within 50 ms, then (between frames where the browser has no idle
// callbacks). A step does one piece at least and begins none after about
// 8 ms. It goes on with the next piece only after the microtasks that the
// one before queued, such as the loading that an image's new address
// starts: the step counts their time too.
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

(function () {
  // A step begins no piece after this long.
  var STEP_MS = 8;
  // A step waits no longer than this for idle time.
  var STEP_WAIT_MS = 50;

  var idleStep = window.requestIdleCallback
    ? function (step) { window.requestIdleCallback(step, { timeout: STEP_WAIT_MS }); }
    : function (step) { window.setTimeout(step, 0); };

  Naldrix.inIdleSteps = function inIdleSteps(piece) {
    idleStep(function step() {
      var start = performance.now();
      (function next() {
        if (!piece()) return;
        // Queued after the microtasks of the piece.
        Promise.resolve().then(function () {
          if (performance.now() - start < STEP_MS) next();
          else idleStep(step);
        });
      })();
    });
  };
})();
