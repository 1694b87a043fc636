// The largest hoop of the person's machine, one of the hoops the
// conversion places designs in (Naldrix.HOOPS, made by the build from
// include/naldrix_hoops.def), kept between visits: a design whose hoop is
// larger needs a machine that takes it. The hoops hold one another, each
// turned where needed, so that a design placed in a larger one than the
// machine's does not fit the machine's.
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

(function () {
  var HOOPS = Naldrix.HOOPS;
  var LARGEST = HOOPS.length - 1;
  var STORED_CHOICE = "naldrix-machine-hoop";

  // The place of a hoop among them, upright or turned; the largest for
  // one that is none of them.
  function rankOf(widthMm, heightMm) {
    for (var i = 0; i < HOOPS.length; i++) {
      var hoop = HOOPS[i];
      if ((hoop.hoopWidthMm === widthMm && hoop.hoopHeightMm === heightMm) ||
          (hoop.hoopWidthMm === heightMm && hoop.hoopHeightMm === widthMm)) return i;
    }
    return LARGEST;
  }

  function stored() {
    try {
      var value = Number(localStorage.getItem(STORED_CHOICE));
      if (localStorage.getItem(STORED_CHOICE) !== null && value >= 0 && value <= LARGEST) return value;
    } catch (error) {
      // no storage on this page: every hoop is taken
    }
    return LARGEST;
  }

  var chosen = stored();
  var listeners = [];

  Naldrix.machineHoop = {
    HOOPS: HOOPS,
    // The index of the machine's largest hoop in HOOPS.
    chosen: function () { return chosen; },
    hoop: function () { return HOOPS[chosen]; },
    choose: function (index) {
      chosen = index;
      try {
        localStorage.setItem(STORED_CHOICE, String(index));
      } catch (error) {
        // the choice holds for this visit only
      }
      listeners.forEach(function (listener) { listener(); });
    },
    onChange: function (listener) { listeners.push(listener); },
    // Whether a converted design (its facts) is placed in a larger hoop
    // than the machine's largest.
    needsLarger: function (facts) {
      return rankOf(facts.hoopWidthMm, facts.hoopHeightMm) > chosen;
    },
  };
})();
