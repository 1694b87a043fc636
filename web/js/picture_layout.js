// Where things lie in the picture of a design: the hoop as large as the
// picture's box allows, with a margin around it, and the picture just large
// enough for the hoop and its margin. The page sizes its pictures by it, and
// the picture worker draws them by it.
"use strict";

var Naldrix = self.Naldrix || {};
self.Naldrix = Naldrix;

(function () {
  var MARGIN = 16;  // CSS pixels around the hoop

  // The layout of a picture of at most `maxWidth` × `maxHeight` CSS pixels
  // for a hoop of the size given: the picture's size, the scale (CSS pixels
  // per 0.1 mm) and the hoop's inner area.
  Naldrix.pictureLayout = function pictureLayout(hoopWidthMm, hoopHeightMm, maxWidth, maxHeight) {
    var hoopWidth = hoopWidthMm * 10;  // 0.1 mm
    var hoopHeight = hoopHeightMm * 10;
    var scale = Math.max(0, Math.min((maxWidth - 2 * MARGIN) / hoopWidth, (maxHeight - 2 * MARGIN) / hoopHeight));
    return {
      width: Math.round(hoopWidth * scale + 2 * MARGIN),
      height: Math.round(hoopHeight * scale + 2 * MARGIN),
      scale: scale,
      area: { x: MARGIN, y: MARGIN, width: hoopWidth * scale, height: hoopHeight * scale },
    };
  };
})();
