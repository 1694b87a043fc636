// The page's side of the picture worker: keep(id, design) hands a sewn
// design over to it, draw(id, request) resolves to its picture (an
// ImageBitmap, see design_picture.js; null when the design is gone),
// restart() lets all go.
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

(function () {
  function PictureService() {
    this.worker = new Naldrix.WorkerCalls("picture");
  }

  PictureService.prototype.keep = function (id, design) {
    this.worker.post({ type: "design", id: id, design: design },
      [design.points.buffer, design.sews.buffer, design.blockStarts.buffer]);
  };

  PictureService.prototype.draw = function (id, request) {
    return this.worker.call({ type: "draw", id: id, request: request }).then(function (answer) {
      return answer && answer.bitmap;
    });
  };

  PictureService.prototype.restart = function () {
    this.worker.restart();
  };

  Naldrix.PictureService = PictureService;
})();
