// The picture worker: keeps the sewn designs that the page shows and draws
// their pictures, so that the page itself never waits for a drawing.
// Messages: { type: "design", id, design } keeps a design (as the
// conversion worker made it) until { type: "forget", id } or the worker's
// end; { type: "draw", id,
// call, request } answers { call, bitmap } with the picture
// (design_picture.js), or a null bitmap when the design is not kept or the
// picture cannot be made.
"use strict";

(function () {
  var designs = new Map();

  self.onmessage = function (event) {
    var message = event.data;
    if (message.type === "design") {
      designs.set(message.id, message.design);
    } else if (message.type === "forget") {
      designs.delete(message.id);
    } else if (message.type === "draw") {
      var design = designs.get(message.id);
      var bitmap = null;
      try {
        if (design) bitmap = Naldrix.drawPicture(design, message.request);
      } catch (error) {
        // No room for so large a picture: the one on screen stays.
      }
      self.postMessage({ call: message.call, bitmap: bitmap }, bitmap ? [bitmap] : []);
    }
  };
})();
