// Names as a person may read them: a file's name shown as it is, never
// reversed by the characters that steer the direction of text (U+061C,
// U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), which are shown as
// what they are ("<U+202E>"), as are control characters (U+0000 to U+001F,
// U+007F to U+009F), each name isolated from the text around it; and the
// name a download is saved under, the program's name without the direction
// controls, so that no file manager shows it reversed either.
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

(function () {
  var DIRECTION_CONTROLS = /[\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/g;
  var NOT_SHOWN = /[\u0000-\u001f\u007f-\u009f\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/g;
  // First strong isolate and pop directional isolate: the name between
  // them is laid out on its own, whatever its letters. Only a name with
  // letters written from right to left (Hebrew, Arabic and the scripts
  // beside them) needs them.
  var ISOLATE = "\u2068";
  var END_ISOLATE = "\u2069";
  var RIGHT_TO_LEFT = /[\u0590-\u08ff\ufb1d-\ufdff\ufe70-\ufeff]|\ud802[\udc00-\udfff]|\ud83a[\udc00-\udfff]/;

  function codePoint(character) {
    return "<U+" + character.charCodeAt(0).toString(16).toUpperCase().padStart(4, "0") + ">";
  }

  // `name` with each direction control and control character shown as its
  // code point.
  function shown(name) {
    return String(name).replace(NOT_SHOWN, codePoint);
  }

  Naldrix.names = {
    shown: shown,
    // Within a sentence: shown, and isolated from the words around it.
    inText: function (name) {
      var text = shown(name);
      return RIGHT_TO_LEFT.test(text) ? ISOLATE + text + END_ISOLATE : text;
    },
    // An element of its own (a <bdi>) that shows the name.
    element: function (name, className) {
      var node = document.createElement("bdi");
      if (className) node.className = className;
      node.textContent = shown(name);
      return node;
    },
    // The name a file is saved under: the program's, without direction
    // controls. The file's bytes are the program's as they are.
    saved: function (name) { return String(name).replace(DIRECTION_CONTROLS, ""); },
  };
})();
