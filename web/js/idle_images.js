// Images given their address in idle time: loadWhenIdle(image, address)
// takes a function that makes the address, and the image (data-waiting
// until then) gets it in an idle step (js/idle_steps.js: about 8 ms, one
// image at least), in the order asked. The loading that an address starts
// comes after the code that gave it, and takes longer than making the card
// the image is on (0.2 ms an image, 0.8 ms with the CPU slowed four
// times): a step counts it, going on with the next image only once it is
// done. forgetWaitingImages() drops the images not given their address
// yet (of a list cleared).
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

(function () {
  var waiting = [];    // { image, address } in the order asked
  var next = 0;        // the first of them not given its address
  var giving = false;  // idle steps asked for or under way

  // Gives the next image its address; false once none waits.
  function giveOne() {
    if (next < waiting.length) {
      var item = waiting[next];
      waiting[next++] = null;
      item.image.src = item.address();
      delete item.image.dataset.waiting;
    }
    if (next < waiting.length) return true;
    waiting = [];
    next = 0;
    giving = false;
    return false;
  }

  Naldrix.loadWhenIdle = function loadWhenIdle(image, address) {
    image.dataset.waiting = "";
    waiting.push({ image: image, address: address });
    if (giving) return;
    giving = true;
    Naldrix.inIdleSteps(giveOne);
  };

  Naldrix.forgetWaitingImages = function forgetWaitingImages() {
    waiting = [];
    next = 0;
  };
})();
