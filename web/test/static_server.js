// A tiny static file server on 127.0.0.1 for the page's tests: serves one
// folder on a free port until stopped.
"use strict";

const http = require("node:http");
const fs = require("node:fs");
const path = require("node:path");

const CONTENT_TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".png": "image/png",
};

function fileFor(root, url) {
  let relative = decodeURIComponent(new URL(url, "http://localhost").pathname);
  if (relative.endsWith("/")) relative += "index.html";
  const file = path.resolve(root, "." + relative);
  return file.startsWith(root + path.sep) ? file : null;
}

// Resolves to { url, stop() } once the server listens.
function startStaticServer(folder) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const file = fileFor(root, request.url);
    fs.readFile(file || "", (error, body) => {
      if (error || request.method !== "GET") {
        response.writeHead(404, { "Content-Type": "text/plain" });
        response.end("not found");
        return;
      }
      const type = CONTENT_TYPES[path.extname(file)] || "application/octet-stream";
      response.writeHead(200, { "Content-Type": type, "Cache-Control": "no-store" });
      response.end(body);
    });
  });
  let stopped = null;
  function stop() {
    if (!stopped) {
      stopped = new Promise((resolve) => server.close(() => resolve()));
      server.closeAllConnections();
    }
    return stopped;
  }
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, stop });
    });
  });
}

module.exports = { startStaticServer };
