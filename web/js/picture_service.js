// The page's side of the picture worker: keep(id, design) hands a
// sewn design (or a promise of one) over to it, draw(id, request) resolves
// to its picture (an ImageBitmap, see design_picture.js; null when the
// design is gone), forget(id) lets one design go, restart() all of them.
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

(function () {
  function PictureService() {
    this.worker = new Naldrix.WorkerCalls("picture");
    this.coming = new Map();  // id -> the promise of its design being kept
  }

  // A picture of `id` is drawn once its design has come and been kept.
  PictureService.prototype.keep = function (id, design) {
    var service = this;
    var worker = this.worker;
    var kept = Promise.resolve(design).then(function (design) {
      if (!design || service.coming.get(id) !== kept || worker !== service.worker) return;
      worker.post({ type: "design", id: id, design: design },
        [design.points.buffer, design.sews.buffer, design.blockStarts.buffer]);
    });
    this.coming.set(id, kept);
  };

  PictureService.prototype.draw = function (id, request) {
    var worker = this.worker;
    return (this.coming.get(id) || Promise.resolve()).then(function () {
      return worker.call({ type: "draw", id: id, request: request });
    }).then(function (answer) {
      return answer && answer.bitmap;
    });
  };

  PictureService.prototype.forget = function (id) {
    if (!this.coming.has(id)) return;
    this.coming.delete(id);
    this.worker.post({ type: "forget", id: id });
  };

  PictureService.prototype.restart = function () {
    this.coming.clear();
    this.worker.restart();
  };

  Naldrix.PictureService = PictureService;
})();
