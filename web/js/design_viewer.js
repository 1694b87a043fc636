// The picture of one design, to look at closely: zoom and pan (wheel,
// pinch, drag, buttons and keys), a full-window view, colors shown or
// hidden, and a slider and a play button that sew the design stitch by
// stitch. The picture worker draws every picture; while it draws, the last
// picture is moved and scaled on screen to the view asked for.
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

(function () {
  var PICTURE_SIZE = 340;  // CSS pixels, the largest picture on a card
  var MAX_ZOOM = 64;
  var ZOOM_STEP = 1.5;     // one button press or key
  var PAN_STEP = 0.1;      // an arrow key moves the view by this part of it
  // The whole design is sewn in 2 to 10 seconds, at 2,000 stitches a
  // second where that fits.
  var PLAY_SECONDS_LEAST = 2;
  var PLAY_SECONDS_MOST = 10;
  var PLAY_STITCHES_PER_SECOND = 2000;
  var WHEEL_ZOOM = 1 / 400;  // per pixel of wheel movement
  // A picture has at most this many device pixels: a full window on a
  // screen of many pixels gets fewer of them, each a little larger.
  var MAX_PICTURE_PIXELS = 4000000;

  // The width of the last picture's room on a card, in CSS pixels, and the
  // viewers made before any was known.
  var lastRoom = 0;
  var withoutRoom = new Set();

  function roomKnown(room) {
    lastRoom = room;
    var waiting = withoutRoom;
    withoutRoom = new Set();
    waiting.forEach(function (viewer) { viewer.fitToRoom(); });
  }

  var bind = function (node, key, params, attribute) { return Naldrix.texts.bind(node, key, params, attribute); };

  function element(tag, className) {
    var node = document.createElement(tag);
    if (className) node.className = className;
    return node;
  }

  function button(action, key, label) {
    var node = element("button", "tool tool-" + action);
    node.type = "button";
    node.dataset.action = action;
    if (label) {
      node.textContent = label;
      bind(node, key, null, "aria-label");
      bind(node, key, null, "title");
    } else {
      bind(node, key);
    }
    return node;
  }

  function clamp(value, low, high) { return Math.min(high, Math.max(low, value)); }

  // `options`: { id, design facts: { hoopWidthMm, hoopHeightMm }, stitches
  // (the sewn design's stitch count), colorBlocks, pictures (the
  // PictureService), alternative: [text key, params] for the picture,
  // caption: text key, onPainted() }.
  function DesignViewer(options) {
    this.options = options;
    this.pictures = options.pictures;
    this.stitches = options.stitches;
    this.zoom = 1;
    this.centerU = 0.5;  // the middle of the view, as a part of the picture's width
    this.centerV = 0.5;
    this.limit = options.stitches;
    this.hidden = new Uint8Array(options.colorBlocks);
    this.box = PICTURE_SIZE;
    this.fullWindow = false;
    this.drawing = false;
    this.wanted = false;
    this.shown = null;       // the view of the picture on screen
    this.pointers = new Map();
    this.build();
  }

  DesignViewer.prototype.build = function () {
    var viewer = this;
    var figure = element("figure", "design-figure");
    var root = element("div", "viewer");
    var frame = element("div", "viewer-frame");
    var canvas = element("canvas", "design");
    canvas.tabIndex = 0;
    canvas.setAttribute("role", "img");
    bind(canvas, this.options.alternative[0], this.options.alternative[1], "aria-label");
    bind(canvas, "picture-keys", null, "title");
    canvas.setAttribute("aria-keyshortcuts", "+ - 0 ArrowLeft ArrowRight ArrowUp ArrowDown F Escape");
    frame.appendChild(canvas);

    var tools = element("div", "viewer-tools");
    tools.setAttribute("role", "toolbar");
    bind(tools, "viewer-tools", null, "aria-label");
    tools.appendChild(button("zoom-out", "zoom-out", "\u2212"));
    tools.appendChild(button("zoom-in", "zoom-in", "+"));
    tools.appendChild(button("fit", "zoom-fit"));
    this.fullWindowButton = tools.appendChild(button("full-window", "full-window"));
    this.leaveButton = tools.appendChild(button("leave-full-window", "leave-full-window"));

    var sewing = element("div", "sewing");
    this.playButton = sewing.appendChild(button("play", "play"));
    var slider = element("input", "sewn-slider");
    slider.type = "range";
    // The page's controls are left out of the state that the browser keeps
    // of its form controls (autocomplete off), which it saves anew about a
    // second after a control is added: with those of a long list in it,
    // each saving took the page's thread for up to 40 ms (170 ms with the
    // CPU slowed four times).
    slider.autocomplete = "off";
    slider.min = "0";
    slider.max = String(this.stitches);
    slider.value = String(this.stitches);
    bind(slider, "sewn-stitches", null, "aria-label");
    sewing.appendChild(slider);
    this.sewnText = sewing.appendChild(element("output", "sewn-count"));

    root.appendChild(frame);
    root.appendChild(tools);
    root.appendChild(sewing);
    figure.appendChild(root);
    bind(figure.appendChild(element("figcaption")), this.options.caption);

    this.element = figure;
    this.root = root;
    this.frame = frame;
    this.canvas = canvas;
    this.slider = slider;
    this.showSewnCount();

    tools.addEventListener("click", function (event) {
      var action = event.target.closest("button") && event.target.closest("button").dataset.action;
      if (action) viewer.act(action);
    });
    this.playButton.addEventListener("click", function () { viewer.togglePlay(); });
    slider.addEventListener("input", function () {
      viewer.pause();
      viewer.setLimit(Number(slider.value));
    });
    canvas.addEventListener("keydown", function (event) { viewer.onKey(event); });
    root.addEventListener("keydown", function (event) {
      if (!viewer.fullWindow) return;
      if (event.key === "Escape") viewer.setFullWindow(false);
      else if (event.key === "Tab") viewer.keepFocusInside(event);
    });
    canvas.addEventListener("wheel", function (event) { viewer.onWheel(event); }, { passive: false });
    canvas.addEventListener("pointerdown", function (event) { viewer.onPointerDown(event); });
    canvas.addEventListener("pointermove", function (event) { viewer.onPointerMove(event); });
    canvas.addEventListener("pointerup", function (event) { viewer.pointers.delete(event.pointerId); });
    canvas.addEventListener("pointercancel", function (event) { viewer.pointers.delete(event.pointerId); });

    // The picture takes the room its card or the window gives it, as the
    // observer reports it: read from the layout, it would have the page
    // laid out again for each new card. A card off screen is not laid out
    // (content-visibility), and every card is as wide as the others: until
    // its own room is known, a picture takes the room of the last one laid
    // out on a card.
    this.resizeObserver = new ResizeObserver(function (entries) {
      entries.forEach(function (entry) {
        if (entry.target === figure && entry.contentRect.width > 0) viewer.room = entry.contentRect.width;
      });
      if (viewer.room > 0) roomKnown(viewer.room);
      viewer.fitToRoom();
    });
    this.resizeObserver.observe(figure);
    this.resizeObserver.observe(frame);
    if (lastRoom > 0) this.fitToRoom();
    else withoutRoom.add(this);
  };

  DesignViewer.prototype.layout = function () {
    var facts = this.options.facts;
    var width = this.fullWindow ? this.frame.clientWidth : this.box;
    var height = this.fullWindow ? this.frame.clientHeight : this.box;
    return Naldrix.pictureLayout(facts.hoopWidthMm, facts.hoopHeightMm, width, height);
  };

  // A picture is asked for when the room it has changes.
  DesignViewer.prototype.fitToRoom = function () {
    var room = Math.min(PICTURE_SIZE, Math.floor(this.room || lastRoom));
    if (room <= 0) return;
    this.box = room;
    var layout = this.layout();
    var size = layout.width + " " + layout.height;
    if (size === this.size) return;
    this.size = size;
    this.canvas.style.width = layout.width + "px";
    this.canvas.style.height = layout.height + "px";
    this.requestPicture();
  };

  DesignViewer.prototype.act = function (action) {
    if (action === "zoom-in") this.zoomAt(ZOOM_STEP);
    else if (action === "zoom-out") this.zoomAt(1 / ZOOM_STEP);
    else if (action === "fit") this.setView(1, 0.5, 0.5);
    else if (action === "full-window") this.setFullWindow(true);
    else if (action === "leave-full-window") this.setFullWindow(false);
  };

  DesignViewer.prototype.onKey = function (event) {
    var key = event.key;
    var pan = PAN_STEP / this.zoom;
    if (key === "+" || key === "=") this.zoomAt(ZOOM_STEP);
    else if (key === "-" || key === "_") this.zoomAt(1 / ZOOM_STEP);
    else if (key === "0") this.setView(1, 0.5, 0.5);
    else if (key === "ArrowLeft") this.setView(this.zoom, this.centerU - pan, this.centerV);
    else if (key === "ArrowRight") this.setView(this.zoom, this.centerU + pan, this.centerV);
    else if (key === "ArrowUp") this.setView(this.zoom, this.centerU, this.centerV - pan);
    else if (key === "ArrowDown") this.setView(this.zoom, this.centerU, this.centerV + pan);
    else if (key === "f" || key === "F") this.setFullWindow(!this.fullWindow);
    else return;
    event.preventDefault();
  };

  // Zooms by `factor`, keeping the point under (x, y) (CSS pixels from the
  // canvas's corner; the middle when not given) where it is.
  DesignViewer.prototype.zoomAt = function (factor, x, y) {
    var layout = this.layout();
    var offsetU = x === undefined ? 0 : (x - layout.width / 2) / layout.width;
    var offsetV = y === undefined ? 0 : (y - layout.height / 2) / layout.height;
    var zoom = clamp(this.zoom * factor, 1, MAX_ZOOM);
    var pointU = this.centerU + offsetU / this.zoom;
    var pointV = this.centerV + offsetV / this.zoom;
    this.setView(zoom, pointU - offsetU / zoom, pointV - offsetV / zoom);
  };

  // Moves the view by (dx, dy) CSS pixels on screen.
  DesignViewer.prototype.panBy = function (dx, dy) {
    var layout = this.layout();
    this.setView(this.zoom, this.centerU - dx / (layout.width * this.zoom),
      this.centerV - dy / (layout.height * this.zoom));
  };

  // The view never leaves the picture.
  DesignViewer.prototype.setView = function (zoom, centerU, centerV) {
    var half = 0.5 / zoom;
    this.zoom = zoom;
    this.centerU = clamp(centerU, half, 1 - half);
    this.centerV = clamp(centerV, half, 1 - half);
    this.frame.classList.toggle("zoomed", zoom > 1);
    this.previewView();
    this.requestPicture();
  };

  // On a card the wheel scrolls the page past a picture seen whole; it
  // zooms with Ctrl held (as a touchpad's pinch sends it), once the picture
  // is zoomed, and always in the full window.
  DesignViewer.prototype.onWheel = function (event) {
    if (!this.fullWindow && this.zoom === 1 && !event.ctrlKey && !event.metaKey) return;
    event.preventDefault();
    var at = this.pointOnPicture(event.clientX, event.clientY);
    this.zoomAt(Math.exp(-event.deltaY * WHEEL_ZOOM), at.x, at.y);
  };

  // A point of the window in CSS pixels from the picture's corner, as it
  // lies when not moved on screen.
  DesignViewer.prototype.pointOnPicture = function (clientX, clientY) {
    var frame = this.frame.getBoundingClientRect();
    return { x: clientX - frame.left - this.canvas.offsetLeft, y: clientY - frame.top - this.canvas.offsetTop };
  };

  DesignViewer.prototype.onPointerDown = function (event) {
    if (event.pointerType === "mouse" && event.button !== 0) return;
    this.canvas.setPointerCapture(event.pointerId);
    this.pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
  };

  // One pointer drags the view; two pinch it.
  DesignViewer.prototype.onPointerMove = function (event) {
    var last = this.pointers.get(event.pointerId);
    if (!last) return;
    var now = { x: event.clientX, y: event.clientY };
    if (this.pointers.size === 1) {
      if (this.zoom > 1) this.panBy(now.x - last.x, now.y - last.y);
    } else if (this.pointers.size === 2) {
      var other = null;
      this.pointers.forEach(function (point, id) { if (id !== event.pointerId) other = point; });
      var before = Math.hypot(last.x - other.x, last.y - other.y);
      var after = Math.hypot(now.x - other.x, now.y - other.y);
      var at = this.pointOnPicture((now.x + other.x) / 2, (now.y + other.y) / 2);
      if (before > 0) this.zoomAt(after / before, at.x, at.y);
      this.panBy((now.x - last.x) / 2, (now.y - last.y) / 2);
    }
    this.pointers.set(event.pointerId, now);
  };

  DesignViewer.prototype.setFullWindow = function (full) {
    if (full === this.fullWindow) return;
    this.fullWindow = full;
    this.root.classList.toggle("full-window", full);
    document.body.classList.toggle("viewing-full-window", full);
    (full ? this.leaveButton : this.fullWindowButton).focus();
    this.fitToRoom();
  };

  // In the full window, Tab goes round its own controls.
  DesignViewer.prototype.keepFocusInside = function (event) {
    var controls = Array.prototype.filter.call(this.root.querySelectorAll("canvas, button, input"), function (node) {
      return node.offsetParent !== null;
    });
    var first = controls[0];
    var last = controls[controls.length - 1];
    if (event.shiftKey && document.activeElement === first) {
      last.focus();
      event.preventDefault();
    } else if (!event.shiftKey && document.activeElement === last) {
      first.focus();
      event.preventDefault();
    }
  };

  DesignViewer.prototype.setHidden = function (block, hidden) {
    this.hidden[block] = hidden ? 1 : 0;
    this.requestPicture();
  };

  DesignViewer.prototype.setLimit = function (limit) {
    this.limit = limit;
    this.slider.value = String(Math.round(limit));
    this.showSewnCount();
    this.requestPicture();
  };

  DesignViewer.prototype.showSewnCount = function () {
    bind(this.sewnText, "sewn-of", { sewn: Math.round(this.limit), total: this.stitches });
  };

  DesignViewer.prototype.togglePlay = function () {
    if (this.playing) this.pause();
    else this.play();
  };

  DesignViewer.prototype.play = function () {
    var viewer = this;
    if (this.limit >= this.stitches) this.setLimit(0);
    this.playing = true;
    bind(this.playButton, "pause");
    var seconds = clamp(this.stitches / PLAY_STITCHES_PER_SECOND, PLAY_SECONDS_LEAST, PLAY_SECONDS_MOST);
    var perSecond = Math.max(1, this.stitches / seconds);
    var before = performance.now();
    // The first frame's time may lie before the press: never sew back.
    function step(now) {
      if (!viewer.playing) return;
      viewer.setLimit(Math.min(viewer.stitches, viewer.limit + perSecond * Math.max(0, now - before) / 1000));
      before = Math.max(before, now);
      if (viewer.limit >= viewer.stitches) viewer.pause();
      else viewer.frameRequest = requestAnimationFrame(step);
    }
    this.frameRequest = requestAnimationFrame(step);
  };

  DesignViewer.prototype.pause = function () {
    if (!this.playing) return;
    this.playing = false;
    cancelAnimationFrame(this.frameRequest);
    bind(this.playButton, "play");
  };

  // What the picture worker is asked to draw now.
  DesignViewer.prototype.view = function () {
    var layout = this.layout();
    return {
      boxWidth: this.fullWindow ? this.frame.clientWidth : this.box,
      boxHeight: this.fullWindow ? this.frame.clientHeight : this.box,
      pixelRatio: Math.min(window.devicePixelRatio || 1, Math.sqrt(MAX_PICTURE_PIXELS / (layout.width * layout.height))),
      zoom: this.zoom,
      centerX: this.centerU * layout.width,
      centerY: this.centerV * layout.height,
      hidden: this.hidden.slice(),
      limit: Math.round(this.limit),
      width: layout.width,
      height: layout.height,
    };
  };

  // One picture is drawn at a time; asked again meanwhile, the newest view
  // is drawn next. The canvas's data-state tells "drawing" until the
  // picture of the newest view is "shown".
  DesignViewer.prototype.requestPicture = function () {
    this.wanted = true;
    if (!this.drawing && !this.destroyed) this.drawNext();
  };

  DesignViewer.prototype.drawNext = function () {
    var viewer = this;
    var view = this.view();
    this.wanted = false;
    this.drawing = true;
    this.canvas.dataset.state = "drawing";
    this.pictures.draw(this.options.id, view).then(function (bitmap) {
      viewer.drawing = false;
      if (viewer.destroyed) return;
      if (bitmap) viewer.show(bitmap, view);
      if (viewer.wanted) viewer.drawNext();
      else viewer.canvas.dataset.state = "shown";
    });
  };

  // The view of the whole design at the card's size: every stitch, every
  // color, not zoomed.
  DesignViewer.prototype.wholeView = function () {
    var facts = this.options.facts;
    var layout = Naldrix.pictureLayout(facts.hoopWidthMm, facts.hoopHeightMm, this.box, this.box);
    return {
      boxWidth: this.box,
      boxHeight: this.box,
      pixelRatio: Math.min(window.devicePixelRatio || 1, Math.sqrt(MAX_PICTURE_PIXELS / (layout.width * layout.height))),
      zoom: 1,
      centerX: layout.width / 2,
      centerY: layout.height / 2,
      hidden: new Uint8Array(this.hidden.length),
      limit: this.stitches,
      width: layout.width,
      height: layout.height,
    };
  };

  DesignViewer.prototype.isWhole = function (view) {
    return view.zoom === 1 && view.limit >= this.stitches && view.hidden.every(function (hidden) { return !hidden; });
  };

  // The printed sheet shows the whole design. While the viewer shows a
  // part of it, the picture of the whole is kept in a canvas of its own,
  // taken from the screen before the first part replaces it, or else drawn
  // for it.
  DesignViewer.prototype.keepWholeForPrint = function (view) {
    if (this.isWhole(view)) {
      if (this.printPicture) {
        this.printPicture.remove();
        this.printPicture = null;
        this.frame.classList.remove("print-apart");
      }
      return;
    }
    if (this.printPicture) return;
    var picture = element("canvas", "print-picture");
    picture.setAttribute("aria-hidden", "true");
    this.printPicture = picture;
    var viewer = this;
    var place = function (source, shownView) {
      picture.width = source.width;
      picture.height = source.height;
      picture.getContext("2d").drawImage(source, 0, 0);
      picture.style.width = shownView.width + "px";
      picture.style.height = shownView.height + "px";
      viewer.frame.appendChild(picture);
      viewer.frame.classList.add("print-apart");
    };
    if (this.shown && this.isWhole(this.shown)) {
      place(this.canvas, this.shown);
      return;
    }
    var whole = this.wholeView();
    this.pictures.draw(this.options.id, whole).then(function (bitmap) {
      if (bitmap && viewer.printPicture === picture) place(bitmap, whole);
      if (bitmap) bitmap.close();
    });
  };

  DesignViewer.prototype.show = function (bitmap, view) {
    this.keepWholeForPrint(view);
    this.canvas.width = bitmap.width;
    this.canvas.height = bitmap.height;
    this.canvas.getContext("bitmaprenderer").transferFromImageBitmap(bitmap);
    this.canvas.style.width = view.width + "px";
    this.canvas.style.height = view.height + "px";
    this.canvas.dataset.zoom = String(view.zoom);
    this.canvas.dataset.center = (view.centerX / view.width).toFixed(3) + " " + (view.centerY / view.height).toFixed(3);
    this.shown = view;
    this.previewView();
    if (!this.painted) {
      this.painted = true;
      this.element.dataset.painted = "true";
      if (this.options.onPainted) this.options.onPainted();
    }
  };

  // Moves and scales the picture on screen from the view it was drawn for
  // to the view asked for, until the new picture comes.
  DesignViewer.prototype.previewView = function () {
    var shown = this.shown;
    if (!shown) return;
    var scale = this.zoom / shown.zoom;
    var x = (shown.centerX - this.centerU * shown.width) * this.zoom + shown.width / 2 * (1 - scale);
    var y = (shown.centerY - this.centerV * shown.height) * this.zoom + shown.height / 2 * (1 - scale);
    this.canvas.style.transform = scale === 1 && x === 0 && y === 0
      ? "" : "translate(" + x + "px, " + y + "px) scale(" + scale + ")";
  };

  DesignViewer.prototype.destroy = function () {
    this.destroyed = true;
    withoutRoom.delete(this);
    this.pause();
    this.resizeObserver.disconnect();
    if (this.fullWindow) document.body.classList.remove("viewing-full-window");
  };

  Naldrix.DesignViewer = DesignViewer;
})();
