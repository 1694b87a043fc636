// Work done a step at a time in idle time: Naldrix.idleStep(step) runs
// `step` once the page is idle or, with no idle time within 50 ms, then
// (between frames where the browser has no idle callbacks). A step takes
// about Naldrix.IDLE_STEP_MS at most, and does one piece of its work at
// least.
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

(function () {
  // A step waits no longer than this for idle time.
  var STEP_WAIT_MS = 50;

  Naldrix.IDLE_STEP_MS = 8;
  Naldrix.idleStep = window.requestIdleCallback
    ? function (step) { window.requestIdleCallback(step, { timeout: STEP_WAIT_MS }); }
    : function (step) { window.setTimeout(step, 0); };
})();
