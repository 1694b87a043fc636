// The list of designs as it is seen. Of all the designs it shows (the
// entries the page keeps, in order), only those on the screen and near it
// are cards on the page; the others take their room in two spacers, one
// above and one below the cards, each design by the height its card had
// when it was last built or, before, the mean height of the cards of its
// kind. Scrolling builds the cards that come near and lets go of those
// that move away, so that the page costs what the screen shows, however
// long the list.
//
// The list is one tab stop, the card of its current design: the arrows,
// Page Up and Page Down, Home and End move between the designs, Enter
// opens the card to reach its controls (the only card whose controls Tab
// reaches), Escape closes it again. It is a feed of articles, each with
// its place in the list (aria-posinset of aria-setsize), named by its
// heading.
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

(function () {
  // Cards are built this far above and below the screen, in parts of the
  // window's height.
  var NEAR = 0.5;
  // At most this many cards at once, however small they are.
  var MOST_CARDS = 40;
  // The room between two cards, below each (style.css).
  var CARD_GAP = 18;
  // Page Up and Page Down move by this many designs.
  var PAGE_STEP = 5;
  // The controls of a card, which Tab reaches only in an open card.
  var CONTROLS = "a[href], button, input, select, summary, canvas.design";
  // A short list is built whole, so that the browser's find and print
  // reach every card: at most this many designs, of at most about this
  // many elements in all (a card of a design has about 60 and some 5 for
  // each color, one of a refused file about 10).
  var WHOLE_LIST_DESIGNS = 30;
  var WHOLE_LIST_ELEMENTS = 4000;
  // The cards built in one frame take about this long at most (one at
  // least): the others are built in the frames after.
  var BUILD_BUDGET_MS = 12;
  // The room below the cards built grows at most this often while the list
  // fills below them.
  var LATER_MS = 250;
  // A card's height before any of its kind was built.
  var FIRST_ESTIMATE = { design: 600, refused: 200 };

  function kindOf(entry) { return entry.converted || entry.showsPesDesign ? "design" : "refused"; }

  function elementsOf(entry) { return kindOf(entry) === "design" ? 60 + 5 * (entry.facts.colorBlocks + 1) : 10; }

  function builtWhole(items) {
    if (items.length > WHOLE_LIST_DESIGNS) return false;
    var elements = 0;
    for (var i = 0; i < items.length; i++) elements += elementsOf(items[i]);
    return elements <= WHOLE_LIST_ELEMENTS;
  }

  // `section`: the list's element; `options`: { build(entry) -> card with
  // its `element`, release(card), placed() after each placing }.
  function ListView(section, options) {
    var view = this;
    this.section = section;
    this.options = options;
    this.items = [];         // the entries shown, in order
    this.cards = new Map();  // entry -> its card, for the cards built
    this.current = null;     // the entry whose card is the list's tab stop
    this.last = -1;          // the place of the last card built
    this.sums = null;        // sums[i]: the height of the first i entries
    this.measured = { design: { total: 0, count: 0 }, refused: { total: 0, count: 0 } };
    this.top = spacer();
    this.bottom = spacer();
    section.appendChild(this.top);
    section.appendChild(this.bottom);
    this.resizeObserver = new ResizeObserver(function (changes) { view.measure(changes); });
    // Escape in a full window leaves it (design_viewer.js) and closes no
    // card: told before the viewer takes the key.
    section.addEventListener("keydown", function (event) {
      view.keyInFullWindow = Boolean(event.target.closest && event.target.closest(".full-window"));
    }, true);
    section.addEventListener("keydown", function (event) { view.onKey(event); });
    section.addEventListener("focusin", function (event) { view.onFocus(event); });
  }

  function spacer() {
    var node = document.createElement("div");
    node.className = "list-spacer";
    node.setAttribute("aria-hidden", "true");
    return node;
  }

  ListView.prototype.estimate = function (entry) {
    if (entry.height) return entry.height;
    var kind = this.measured[kindOf(entry)];
    return kind.count > 0 ? kind.total / kind.count : FIRST_ESTIMATE[kindOf(entry)];
  };

  // The entries shown, all of them anew (a filter changed).
  ListView.prototype.show = function (items) {
    this.items = items;
    if (this.current && items.indexOf(this.current) < 0) this.current = null;
    this.changed();
  };

  // `entry` is shown at `position`. Below the cards built, it changes
  // nothing on the screen but the room below them: that is given at most
  // every LATER_MS, so that a list that fills below the screen does not
  // have the page laid out and drawn anew each frame (which held the
  // wheel's scrolling up by a frame or two).
  ListView.prototype.insert = function (position, entry) {
    this.items.splice(position, 0, entry);
    this.sums = null;
    if (position <= this.last + 1) {
      this.schedule();
    } else if (!this.later) {
      var view = this;
      this.later = setTimeout(function () {
        view.later = null;
        view.schedule();
      }, LATER_MS);
    }
  };

  ListView.prototype.changed = function () {
    this.sums = null;
    this.schedule();
  };

  // Whether every change is placed: no placing waits.
  ListView.prototype.settled = function () { return !this.scheduled && !this.later; };

  // The cards are placed in the next frame, once for all that changed.
  ListView.prototype.schedule = function () {
    if (this.scheduled || this.gone) return;
    this.scheduled = true;
    var view = this;
    requestAnimationFrame(function () {
      view.scheduled = false;
      view.place();
    });
  };

  ListView.prototype.heights = function () {
    if (this.sums) return this.sums;
    var sums = new Float64Array(this.items.length + 1);
    for (var i = 0; i < this.items.length; i++) sums[i + 1] = sums[i] + this.estimate(this.items[i]);
    this.sums = sums;
    return sums;
  };

  // The entry in which the height `y` from the list's top falls.
  ListView.prototype.indexAt = function (y) {
    var sums = this.heights();
    var low = 0;
    var high = this.items.length - 1;
    while (low < high) {
      var middle = (low + high + 1) >> 1;
      if (sums[middle] <= y) low = middle;
      else high = middle - 1;
    }
    return Math.max(0, low);
  };

  // Builds the cards of the entries on and near the screen, lets go of the
  // others and gives the spacers the room of the rest; or, given `at`, the
  // cards around the entry at `at`, which the caller then scrolls to. A
  // card that holds a full window stays as it is, and so do all while it
  // does.
  ListView.prototype.place = function (at) {
    if (this.gone) return;
    if (document.body.classList.contains("viewing-full-window")) {
      this.heldByFullWindow = true;  // placed once the focus is back in the list
      return;
    }
    var count = this.items.length;
    var sums = this.heights();
    var first;
    var last;
    var shift = 0;
    var scrollTarget = 0;
    if (builtWhole(this.items)) {
      first = 0;
      last = count - 1;
    } else if (at !== undefined) {
      first = Math.max(0, at - 1);
      last = Math.min(count - 1, at + 2);
    } else {
      // The screen's top, in the list's own heights: where the card at the
      // top of the screen will lie once the spacers take the room the
      // list now gives the designs before it, kept where it is on screen.
      var listTop = this.section.getBoundingClientRect().top;
      var anchor = this.anchor();
      var anchorAt = anchor ? this.items.indexOf(anchor.entry) : -1;
      if (anchorAt >= 0) shift = listTop + sums[anchorAt] - anchor.top;
      var screenTop = shift - listTop;
      // Where the page goes, taken before the spacers change: a spacer
      // made smaller may have the page's end come up to the screen.
      scrollTarget = window.scrollY + shift;
      var near = NEAR * window.innerHeight;
      first = count === 0 ? 0 : this.indexAt(screenTop - near);
      last = count === 0 ? -1 : Math.min(this.indexAt(screenTop + window.innerHeight + near), first + MOST_CARDS - 1);
    }
    var wanted = new Set(this.items.slice(first, last + 1));
    var focusWasIn = null;
    var view = this;
    this.cards.forEach(function (card, entry) {
      if (wanted.has(entry)) return;
      if (card.element.contains(document.activeElement)) focusWasIn = entry;
      view.letGo(entry, card);
    });
    var before = this.top;
    var buildStart = performance.now();
    for (var i = first; i <= last; i++) {
      var entry = this.items[i];
      // The entry placed around is built whatever the time: the caller
      // moves to it.
      if (!this.cards.has(entry) && i > (at === undefined ? first : at) && performance.now() - buildStart > BUILD_BUDGET_MS) {
        last = i - 1;
        this.schedule();
        break;
      }
      var card = this.cards.get(entry) || this.build(entry);
      if (before.nextSibling !== card.element) this.section.insertBefore(card.element, before.nextSibling);
      card.element.setAttribute("aria-posinset", String(i + 1));
      card.element.setAttribute("aria-setsize", String(count));
      before = card.element;
    }
    this.last = last;
    this.top.style.height = sums[first] + "px";
    this.bottom.style.height = (sums[count] - sums[last + 1 > count ? count : last + 1]) + "px";
    if (Math.abs(shift) >= 1) window.scrollTo(window.scrollX, scrollTarget);
    if (!this.current || !this.cards.has(this.current)) this.current = count > 0 ? this.items[this.firstOnScreen(first, last)] : null;
    this.markCurrent();
    if (focusWasIn && this.current) this.cards.get(this.current).element.focus({ preventScroll: true });
    this.options.placed();
  };

  // The list keeps the card at the top of the screen where it is while the
  // room above it changes (a height measured, a card built or let go, the
  // mean of a kind, designs added above it): the page is scrolled by as
  // much. (The browser's own scroll anchoring is off for the page: it took
  // the spacers' changes for the person's, and the list's heights are its
  // own.) The anchor is { entry, top } of the first card on the screen.
  ListView.prototype.anchor = function () {
    for (var node = this.top.nextElementSibling; node && node !== this.bottom; node = node.nextElementSibling) {
      var box = node.getBoundingClientRect();
      if (box.bottom > 0) return { entry: node.entry, top: box.top };
    }
    return null;
  };

  // The first entry of first..last whose card begins on the screen, else
  // the first.
  ListView.prototype.firstOnScreen = function (first, last) {
    for (var i = first; i <= last; i++) {
      var card = this.cards.get(this.items[i]);
      if (card && card.element.getBoundingClientRect().bottom > 0) return i;
    }
    return first;
  };

  ListView.prototype.build = function (entry) {
    var card = this.options.build(entry);
    card.element.entry = entry;
    card.element.tabIndex = -1;
    setTabbable(card.element, false);
    this.cards.set(entry, card);
    this.resizeObserver.observe(card.element);
    return card;
  };

  ListView.prototype.letGo = function (entry, card) {
    this.resizeObserver.unobserve(card.element);
    card.element.remove();
    this.cards.delete(entry);
    this.options.release(card);
  };

  function setTabbable(element, tabbable) {
    element.querySelectorAll(CONTROLS).forEach(function (control) { control.tabIndex = tabbable ? 0 : -1; });
  }

  ListView.prototype.markCurrent = function () {
    var current = this.current;
    this.cards.forEach(function (card, entry) { card.element.tabIndex = entry === current ? 0 : -1; });
  };

  // A card's height, once it is complete, stays with its entry; the mean
  // of each kind stands for the entries not built yet.
  ListView.prototype.measure = function (changes) {
    var view = this;
    changes.forEach(function (change) {
      var entry = change.target.entry;
      if (!entry || !view.cards.has(entry) || change.target.dataset.complete === undefined) return;
      // A card off the screen is not laid out (content-visibility) and
      // takes the room it last took, or a card's.
      if (!change.target.checkVisibility({ contentVisibilityAuto: true })) return;
      var height = change.borderBoxSize[0].blockSize + CARD_GAP;
      if (height <= CARD_GAP || height === entry.height) return;
      var kind = view.measured[kindOf(entry)];
      if (entry.height) kind.total -= entry.height;
      else kind.count++;
      kind.total += height;
      entry.height = height;
    });
    this.changed();
  };

  ListView.prototype.cardOf = function (node) {
    var element = node && node.closest ? node.closest("article.result") : null;
    return element && element.entry && this.cards.get(element.entry) ? element : null;
  };

  ListView.prototype.onKey = function (event) {
    var element = this.cardOf(event.target);
    if (!element) return;
    var index = this.items.indexOf(element.entry);
    if (event.target !== element) {
      if (event.key === "Escape" && !this.keyInFullWindow) {
        this.close(element);
        element.focus();
        event.preventDefault();
      }
      return;
    }
    var to = {
      ArrowDown: index + 1, ArrowRight: index + 1, ArrowUp: index - 1, ArrowLeft: index - 1,
      PageDown: index + PAGE_STEP, PageUp: index - PAGE_STEP, Home: 0, End: this.items.length - 1,
    }[event.key];
    if (to !== undefined) {
      this.moveTo(Math.max(0, Math.min(this.items.length - 1, to)));
      event.preventDefault();
    } else if (event.key === "Enter" || event.key === " ") {
      this.open(element);
      var control = element.querySelector(CONTROLS);
      if (control) control.focus();
      event.preventDefault();
    }
  };

  // The design at `index` becomes the current one, its card on the screen
  // and focused.
  ListView.prototype.moveTo = function (index) {
    var entry = this.items[index];
    if (!entry) return;
    this.current = entry;
    var far = !this.cards.has(entry);
    if (far) this.place(index);
    var card = this.cards.get(entry);
    if (!card) return;
    this.markCurrent();
    card.element.focus({ preventScroll: true });
    card.element.scrollIntoView({ block: far ? "start" : "nearest" });
  };

  // The focus goes to the current design (the skip link to the list).
  ListView.prototype.focusCurrent = function () {
    var index = this.current ? this.items.indexOf(this.current) : 0;
    if (index >= 0) this.moveTo(index);
  };

  ListView.prototype.open = function (element) {
    if (element.classList.contains("open")) return;
    this.cards.forEach(function (card) { if (card.element !== element) closeCard(card.element); });
    element.classList.add("open");
    setTabbable(element, true);
  };

  function closeCard(element) {
    if (!element.classList.contains("open")) return;
    element.classList.remove("open");
    setTabbable(element, false);
  }

  ListView.prototype.close = function (element) { closeCard(element); };

  // The focus in a card makes it the current one; in one of its controls
  // (by a click, say) it opens it.
  ListView.prototype.onFocus = function (event) {
    if (this.heldByFullWindow && !document.body.classList.contains("viewing-full-window")) {
      this.heldByFullWindow = false;
      this.changed();
    }
    var element = this.cardOf(event.target);
    if (!element) return;
    if (this.current !== element.entry) {
      this.current = element.entry;
      this.markCurrent();
    }
    if (event.target !== element) this.open(element);
    else this.cards.forEach(function (card) { if (card.element !== element) closeCard(card.element); });
  };

  // The cards built, in the list's order.
  ListView.prototype.builtCards = function () {
    var built = [];
    for (var node = this.top.nextElementSibling; node && node !== this.bottom; node = node.nextElementSibling) {
      if (this.cards.has(node.entry)) built.push(this.cards.get(node.entry));
    }
    return built;
  };

  // The list is cleared: its cards are the caller's to let go of.
  ListView.prototype.end = function () {
    this.gone = true;
    this.resizeObserver.disconnect();
    var cards = this.builtCards();
    this.cards.clear();
    return cards;
  };

  Naldrix.ListView = ListView;
})();
