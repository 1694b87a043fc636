// The files a person hands the page: dropped or picked files as they are,
// and of a dropped or picked folder all PEC files in it and in the folders
// below, in the order of their paths. Each comes as { file, folder }, the
// folder being "" for a file handed over itself, else the path of the
// folder it lies in, ending in "/".
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

(function () {
  function isPecName(name) { return /\.pec$/i.test(name); }

  // The items in the order of their paths, each path made once: a folder
  // holds thousands of files.
  function sortedByPath(items) {
    return items.map(function (item) { return { item: item, path: item.folder + item.file.name }; })
      .sort(function (a, b) { return a.path < b.path ? -1 : a.path > b.path ? 1 : 0; })
      .map(function (keyed) { return keyed.item; });
  }

  // The same, in steps of a task each, for a pick of thousands of files:
  // runs of RUN items sorted at once, then merged two by two, at most
  // STEP items a task. Resolves to the items in order.
  var RUN = 256;
  var STEP = 4096;
  function sortedByPathInSteps(items) {
    var keyed = items.map(function (item) { return { item: item, path: item.folder + item.file.name }; });
    var before = function (a, b) { return a.path < b.path ? -1 : a.path > b.path ? 1 : 0; };
    var from = keyed;
    var to = new Array(keyed.length);
    var width = RUN;
    var at = 0;
    return new Promise(function (resolve) {
      (function step() {
        var moved = 0;
        if (width === RUN) {
          for (; at < from.length && moved < STEP; at += RUN, moved += RUN) {
            var run = from.slice(at, at + RUN).sort(before);
            for (var r = 0; r < run.length; r++) from[at + r] = run[r];
          }
          if (at >= from.length) {
            at = 0;
            width = RUN * 2;
          }
        }
        while (width !== RUN && width / 2 < from.length && moved < STEP) {
          // Merges from[at, at + width / 2) and from[at + width / 2, at + width) into to[at...].
          var middle = Math.min(at + width / 2, from.length);
          var end = Math.min(at + width, from.length);
          var i = at;
          var j = middle;
          for (var k = at; k < end; k++) to[k] = j >= end || (i < middle && before(from[i], from[j]) <= 0) ? from[i++] : from[j++];
          moved += end - at;
          at = end;
          if (at >= from.length) {
            var swap = from;
            from = to;
            to = swap;
            at = 0;
            width *= 2;
          }
        }
        if (width === RUN || width / 2 < from.length) setTimeout(step, 0);
        else resolve(from.map(function (keyed) { return keyed.item; }));
      })();
    });
  }

  // All entries of a folder: a reader gives them in batches until one is
  // empty.
  function entriesOf(folder) {
    var reader = folder.createReader();
    var entries = [];
    return new Promise(function (resolve, reject) {
      (function readBatch() {
        reader.readEntries(function (batch) {
          if (batch.length === 0) {
            resolve(entries);
            return;
          }
          entries = entries.concat(batch);
          readBatch();
        }, reject);
      })();
    });
  }

  function fileOf(entry) {
    return new Promise(function (resolve, reject) { entry.file(resolve, reject); });
  }

  // The PEC files in `folder` and below, in path order.
  function pecFilesIn(folder) {
    var path = folder.fullPath.replace(/^\//, "") + "/";
    return entriesOf(folder).then(function (entries) {
      return Promise.all(entries.map(function (entry) {
        if (entry.isDirectory) return pecFilesIn(entry);
        if (!isPecName(entry.name)) return [];
        return fileOf(entry).then(function (file) { return [{ file: file, folder: path }]; });
      }));
    }).then(function (lists) {
      return sortedByPath([].concat.apply([], lists));
    });
  }

  // Resolves to { files, unreadableFolders, foldersWithoutPec } for a
  // drop, the folders by name in the order dropped. The drop's items can
  // only be read while its event lasts: they are taken at once.
  Naldrix.filesOfDrop = function filesOfDrop(dataTransfer) {
    var items = Array.prototype.slice.call(dataTransfer.items || []);
    var folders = [];  // { name, unreadable, empty } of each folder dropped
    var lists = items.filter(function (item) { return item.kind === "file"; }).map(function (item) {
      var entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
      if (entry && entry.isDirectory) {
        var folder = { name: entry.name, unreadable: false, empty: false };
        folders.push(folder);
        return pecFilesIn(entry).then(function (files) {
          folder.empty = files.length === 0;
          return files;
        }, function () {
          folder.unreadable = true;
          return [];
        });
      }
      var file = item.getAsFile();
      return Promise.resolve(file ? [{ file: file, folder: "" }] : []);
    });
    return Promise.all(lists).then(function (found) {
      var names = function (which) { return folders.filter(which).map(function (folder) { return folder.name; }); };
      return {
        files: [].concat.apply([], found),
        unreadableFolders: names(function (folder) { return folder.unreadable; }),
        foldersWithoutPec: names(function (folder) { return folder.empty; }),
      };
    });
  };

  // The name of the folder picked with a folder input, "" when the browser
  // gives no file of it to tell it by.
  Naldrix.folderOfPick = function folderOfPick(input) {
    var first = input.files[0];
    return first && first.webkitRelativePath ? first.webkitRelativePath.split("/")[0] : "";
  };

  // A pick's files are taken from the browser's list this many at a time,
  // each step a task of its own: the list of a folder of 10,000 designs,
  // taken at once, held the page up for longer than a frame.
  var PICK_STEP = 500;

  // Resolves to the files of a file input; of a folder input
  // (webkitdirectory) the PEC files among them, in path order. The files
  // are taken from `files` (the input's files, in an array) in steps.
  Naldrix.filesOfPick = function filesOfPick(input, files) {
    var folders = input.webkitdirectory;
    var found = [];
    return new Promise(function (resolve) {
      (function step(from) {
        var to = Math.min(files.length, from + PICK_STEP);
        for (var i = from; i < to; i++) {
          var file = files[i];
          if (!folders) {
            found.push({ file: file, folder: "" });
          } else if (isPecName(file.name)) {
            var path = file.webkitRelativePath || file.name;
            found.push({ file: file, folder: path.slice(0, path.length - file.name.length) });
          }
        }
        if (to < files.length) setTimeout(step, 0, to);
        else resolve(folders ? sortedByPathInSteps(found) : found);
      })(0);
    });
  };
})();
