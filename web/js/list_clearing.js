// A cleared list leaves the page in steps: clearInSteps(section, cards)
// hides the section at once, without the work of taking its content out
// of the page's layout (content-visibility: hidden keeps it, unseen and of
// no size), then releases the cards (ResultCard.release) and removes them
// a few at a time, the last first, in idle steps (js/idle_steps.js), and
// last the section itself. The body's data-clearing is there
// until every list cleared is gone.
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

(function () {
  var leaving = 0;  // lists not gone yet

  Naldrix.clearInSteps = function clearInSteps(section, cards) {
    section.classList.add("leaving");
    section.setAttribute("aria-hidden", "true");
    leaving++;
    document.body.dataset.clearing = "true";
    var left = cards.slice();
    Naldrix.inIdleSteps(function removeOne() {
      var card = left.pop();
      if (card) {
        card.release();
        card.element.remove();
      }
      if (left.length > 0) return true;
      section.remove();
      if (--leaving === 0) delete document.body.dataset.clearing;
      return false;
    });
  };
})();
