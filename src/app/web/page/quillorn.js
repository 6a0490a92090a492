"use strict";
// The page over the core's WebAssembly module (web_api.cpp): the files are
// read here, handed to the module, and what it makes is offered as links.
// Nothing is sent anywhere; the page's Content-Security-Policy forbids it.
(() => {
  const $ = (id) => document.getElementById(id);
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  // The module's reply items (reply.h).
  const Tag = { Name: 78, Bytes: 66, Failure: 69, Warning: 87, Note: 73, Summary: 83, ZipNote: 90, Left: 68, SiteNote: 84 };

  let core = null;       // the module's exports
  let inputs = [];       // {file, name} of every file of every selection, in name order
  let labels = null;     // {file, name} of the labels file
  let league = null;     // {file, name} of the league file
  let logos = [];        // {file, name} of the logo files for the league's website
  let urls = [];         // the object URLs of the links shown, revoked when replaced
  let runs = 0;          // the latest run asked for
  let shown = null;      // the session whose results are shown, and its save states' files (its zip is made of them)

  function bytesOfBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // What the module said when it could not go on: shown, and a new module
  // made for the next run.
  class Stopped extends Error {}

  // Memory of the module for bytes, copied in: its address (the module's
  // addresses are unsigned, and may lie past 2 GiB), or 0 when it has none.
  function copyIn(bytes) {
    const at = core.quillorn_alloc(bytes.length) >>> 0;
    if (at !== 0) new Uint8Array(core.memory.buffer, at, bytes.length).set(bytes);
    return at;
  }

  // Calls an export with arguments that are numbers, strings or bytes (each
  // of the last two as its address and size in the module's memory), and
  // gives what it returns, as an unsigned number.
  function callRaw(name, ...args) {
    const held = [];
    const flat = [];
    try {
      for (const arg of args) {
        if (typeof arg === "number") {
          flat.push(arg);
          continue;
        }
        const bytes = typeof arg === "string" ? encoder.encode(arg) : arg;
        const at = copyIn(bytes);
        if (at === 0) throw new Stopped("too large for this page's memory");
        held.push(at);
        flat.push(at, bytes.length);
      }
      return core[name](...flat) >>> 0;
    } finally {
      for (const at of held) core.quillorn_free(at);
    }
  }

  // The items of a reply the module made, which is then freed.
  function replyItems(reply) {
    const at = core.quillorn_reply_data(reply) >>> 0;
    const size = core.quillorn_reply_size(reply) >>> 0;
    const view = new Uint8Array(core.memory.buffer, at, size);
    const items = [];
    for (let i = 0; i + 5 <= size;) {
      const length = (view[i + 1] | (view[i + 2] << 8) | (view[i + 3] << 16) | (view[i + 4] << 24)) >>> 0;
      items.push({ tag: view[i], bytes: view.slice(i + 5, i + 5 + length) });
      i += 5 + length;
    }
    core.quillorn_reply_free(reply);
    return sortItems(items);
  }

  const call = (name, ...args) => replyItems(callRaw(name, ...args));

  // Items as files ({name, bytes}), the lines to show ({kind, text}) in the
  // order given, and the texts of each other tag.
  function sortItems(items) {
    const out = { files: [], lines: [], notes: [], summary: [], zip: [], left: [], site: [] };
    for (let i = 0; i < items.length; ++i) {
      const { tag, bytes } = items[i];
      if (tag === Tag.Name && i + 1 < items.length && items[i + 1].tag === Tag.Bytes) {
        out.files.push({ name: decoder.decode(bytes), bytes: items[i + 1].bytes });
        ++i;
        continue;
      }
      const text = decoder.decode(bytes);
      if (tag === Tag.Failure) out.lines.push({ kind: "failure", text });
      else if (tag === Tag.Warning) out.lines.push({ kind: "warning", text });
      else if (tag === Tag.Note) {
        out.notes.push(text);
        out.lines.push({ kind: "note", text });
      } else if (tag === Tag.Summary) out.summary.push(text);
      else if (tag === Tag.ZipNote) out.zip.push(text);
      else if (tag === Tag.Left) out.left.push(text);
      else if (tag === Tag.SiteNote) out.site.push(text);
    }
    return out;
  }

  function element(tag, props, ...children) {
    const node = document.createElement(tag);
    Object.assign(node, props);
    for (const child of children) node.append(child);
    return node;
  }

  // A link that offers a file, as an object URL made now: for the few large
  // files (the book's and the zip).
  function link(file, type) {
    const url = URL.createObjectURL(new Blob([file.bytes], { type }));
    urls.push(url);
    return element("a", { href: url, download: file.name, textContent: file.name });
  }

  function base64Of(bytes) {
    let binary = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary);
  }

  // A link that offers a small file, its data URL made when the link is first
  // pointed at, focused or used: a browser makes object URLs slowly, and a
  // season has thousands of files (a data URL holds its bytes, so it is ready
  // the moment it is set).
  function smallLink(file, type) {
    const anchor = element("a", { href: "#", download: file.name, textContent: file.name });
    const ready = () => {
      if (anchor.dataset.ready) return;
      anchor.href = `data:${type};base64,${base64Of(file.bytes)}`;
      anchor.dataset.ready = "true";
    };
    for (const event of ["pointerenter", "pointerdown", "focus", "contextmenu", "click"]) {
      anchor.addEventListener(event, ready);
    }
    return anchor;
  }

  function messageList(lines) {
    const list = element("ul", { className: "messages" });
    for (const { kind, text } of lines) list.append(element("li", { className: kind, textContent: text }));
    return list;
  }

  // The results of the last run taken off the page, and its session ended.
  function clearResults() {
    for (const url of urls) URL.revokeObjectURL(url);
    urls = [];
    $("states").replaceChildren();
    $("book").hidden = true;
    $("book-page").srcdoc = "";
    $("to-book").hidden = true;
    $("all").hidden = true;
    $("site").hidden = true;
    if (shown !== null && shown.core === core) core.quillorn_end(shown.session);
    shown = null;
  }

  // Every input through the module, and what it gives shown: each file's
  // links and messages, the season book, and the zip of them all. A run
  // asked for while one is reading its files takes its place.
  async function run(focus = false) {
    if (!core) return;
    const run = ++runs;
    document.body.dataset.asked = String(run);  // the run whose results are to be shown
    try {
      await show(run);
    } catch (error) {
      if (run !== runs) return;
      // The module could not go on (out of memory, say): nothing of this run
      // is shown, and a new module is made for the next.
      clearResults();
      const why = error instanceof Stopped ? error.message : String(error);
      $("status").textContent = `Quillorn stopped: ${why}. Choose fewer or smaller files, or start over.`;
      core = null;
      await instantiate();
      document.body.dataset.runs = String(run);
    }
    if (focus && run === runs) $("status").focus();
  }

  // How much of the files after the one in the module is read ahead.
  const aheadBytes = 16 << 20;

  // Why the browser could not read a file, in its words.
  const reasonOf = (error) => (error && error.message) || String(error);

  // A file's bytes, or why the browser could not read them.
  async function read(file) {
    try {
      return { bytes: new Uint8Array(await file.arrayBuffer()) };
    } catch (error) {
      return { unread: reasonOf(error) };
    }
  }

  // A file the book takes beside its inputs (the labels or the league file):
  // its name ("" for none), and its bytes or why the browser could not read
  // them; no more than one byte past the largest the module takes, so a
  // larger one is refused unread.
  async function readBeside(chosen, largest) {
    if (!chosen) return { name: "", bytes: new Uint8Array(0), unread: "" };
    const got = await read(chosen.file.slice(0, largest + 1));
    return { name: chosen.name, bytes: got.bytes || new Uint8Array(0), unread: got.unread || "" };
  }

  async function show(run) {
    const module = core;
    const label = await readBeside(labels, core.quillorn_labels_largest());
    const leagueFile = await readBeside(league, core.quillorn_league_largest());
    const logoFiles = await Promise.all(logos.map((logo) => readBeside(logo, core.quillorn_logo_largest())));
    if (run !== runs || module !== core) return;
    const session = callRaw("quillorn_begin", $("emulator").value, $("partial").checked ? 1 : 0,
                            $("title").value, label.name, label.bytes, label.unread,
                            leagueFile.name, leagueFile.bytes, leagueFile.unread);
    for (const logo of logoFiles) callRaw("quillorn_logo", session, logo.name, logo.bytes, logo.unread);
    const list = document.createDocumentFragment();
    const files = [];  // every save state's files, in the order the module gave them
    try {
      // The files read a little ahead of the one in the module (a browser
      // reads files slowly one by one), at most aheadBytes of them beyond it:
      // what is held here is bounded by the largest file and that, not the sum.
      const reading = [];
      let ahead = 0;
      let asked = 0;
      for (let i = 0; i < inputs.length; ++i) {
        while (asked < inputs.length && (asked === i || ahead + inputs[asked].file.size <= aheadBytes)) {
          if (asked > i) ahead += inputs[asked].file.size;
          reading.push(read(inputs[asked++].file));
        }
        const got = await reading.shift();
        if (i + 1 < asked) ahead -= inputs[i + 1].file.size;
        if (run !== runs || module !== core) throw new Superseded();
        list.append(item(session, inputs[i].name, got, files));
      }
    } catch (error) {
      // A module that stopped is replaced whole, its sessions with it.
      if (!(error instanceof Superseded)) throw error;
      if (module === core) core.quillorn_end(session);
      return;
    }
    // The files whose games were refused after they were counted, read again
    // so those games leave no trace in the book.
    for (const given of call("quillorn_to_reread", session).notes.map(Number)) {
      const got = await read(inputs[given].file);
      if (run !== runs || module !== core) {
        if (module === core) core.quillorn_end(session);
        return;
      }
      const at = got.bytes ? copyIn(got.bytes) : 0;
      if (at !== 0) core.quillorn_take_back(session, given, at, got.bytes.length);
    }
    const finished = call("quillorn_finish", session);
    clearResults();
    shown = { session, core, files };
    $("states").replaceChildren(list);
    showBook(finished);
    $("status").textContent = finished.summary.join(" ");
    offerZip(finished);
    offerSite(finished);
    // From what the player did to the last link ready (bench/web_bench.py reads it).
    const took = performance.measure("quillorn-run", "quillorn-asked");
    if (inputs.length > 0) $("status").textContent += ` Done in ${(took.duration / 1000).toFixed(2)} s.`;
    document.body.dataset.moduleMemory = String(core.memory.buffer.byteLength);  // for bench/web_bench.py
    document.body.dataset.runs = String(run);  // what was asked for is all shown
  }

  // A run that a later one took the place of.
  class Superseded extends Error {}

  // One file handed to the module (its bytes then held there, not here), and
  // what it gives as an item of the list; its files added to files.
  function item(session, name, got, files) {
    let reply;
    if (got.bytes) {
      const at = copyIn(got.bytes);
      reply = at === 0 ? call("quillorn_add_unread", session, name, 1, "")
        : call("quillorn_add", session, name, at, got.bytes.length);
    } else {
      reply = call("quillorn_add_unread", session, name, 0, got.unread);
    }
    got.bytes = null;
    const node = element("li", {}, element("span", { className: "source", textContent: name }));
    if (reply.files.length > 0) {
      const links = element("ul", { className: "links" });
      for (const file of reply.files) links.append(element("li", {}, smallLink(file, "text/plain")));
      files.push(...reply.files);
      node.append(links);
    }
    if (reply.lines.length > 0) node.append(messageList(reply.lines));
    return node;
  }

  // The season book, when the module made one or said why it did not.
  function showBook(got) {
    const section = $("book");
    if (got.files.length === 0 && got.lines.length === 0) return;
    const links = $("book-files");
    links.replaceChildren();
    for (const file of got.files) {
      const type = file.name.endsWith(".html") ? "text/html" : "text/csv";
      links.append(element("li", {}, link(file, type)));
    }
    $("book-messages").replaceChildren(...messageList(got.lines).children);
    const page = got.files.find((file) => file.name === "season.html");
    $("book-page").srcdoc = page ? decoder.decode(page.bytes) : "";
    $("book-page").hidden = !page;
    section.hidden = false;
    $("to-book").hidden = false;
  }

  // quillorn-files.zip, as the module says it holds every file offered; made
  // when its link is first clicked.
  function offerZip(got) {
    if (got.zip.length === 0) return;
    const zip = $("zip");
    zip.removeAttribute("href");
    delete zip.dataset.made;
    $("zip-note").textContent = got.zip[0];
    const left = $("zip-left");
    left.hidden = got.left.length === 0;
    $("zip-left-heading").textContent = got.zip[1] || "";
    $("zip-left-list").replaceChildren(...got.left.map((text) => element("li", { textContent: text })));
    $("all").hidden = false;
  }

  // quillorn-site.zip, the book's website, when the module says there is one;
  // made when its link is first clicked.
  function offerSite(got) {
    if (got.site.length === 0) return;
    const zip = $("site-zip");
    zip.removeAttribute("href");
    delete zip.dataset.made;
    $("site-note").textContent = got.site[0];
    $("site").hidden = false;
  }

  // A zip's link clicked for the first time: the zip made by the module's
  // export (quillorn_zip, quillorn_site_zip) of the session shown, offered
  // under the name the module gives it; or why not, in its note.
  function makeZip(event, exportName, linkId, noteId) {
    const zip = $(linkId);
    if (zip.dataset.made || shown === null) return;
    event.preventDefault();
    // The save states' files are held here, not in the module: handed back for the zip.
    for (const file of shown.files) {
      const at = copyIn(file.bytes);
      if (at === 0) break;  // the module then says the zip could not be made
      core.quillorn_zip_file(shown.session, at, file.bytes.length);
    }
    const now = new Date();
    const got = call(exportName, shown.session, now.getFullYear(), now.getMonth() + 1, now.getDate(),
                     now.getHours(), now.getMinutes(), now.getSeconds());
    if (got.files.length === 0) {
      $(noteId).textContent = got.lines.map((line) => line.text).join(" ");
      return;
    }
    const file = got.files[0];
    const url = URL.createObjectURL(new Blob([file.bytes], { type: "application/zip" }));
    urls.push(url);
    zip.href = url;
    zip.download = file.name;
    zip.dataset.made = "true";
    zip.click();
  }

  // ---- Choosing files --------------------------------------------------------

  // The files of a selection beside those of the earlier ones, every one
  // kept (two of one name both), in name order; each is read when a run
  // hands it to the module, and its bytes are not kept here.
  function add(files) {
    inputs = [...inputs, ...files].sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    return run(true);
  }

  const named = (list) => Array.from(list, (file) => ({ file, name: file.webkitRelativePath || file.name }));

  // The files of a dropped folder, walked through its entries.
  async function entryFiles(entry, path) {
    if (entry.isFile) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
      return [{ file, name: path + file.name }];
    }
    const reader = entry.createReader();
    const children = [];
    for (;;) {
      const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (batch.length === 0) break;
      children.push(...batch);
    }
    const nested = await Promise.all(children.map((child) => entryFiles(child, `${path}${entry.name}/`)));
    return nested.flat();
  }

  async function handleFiles(handle, path) {
    if (handle.kind === "file") return [{ file: await handle.getFile(), name: path + handle.name }];
    const out = [];
    for await (const child of handle.values()) out.push(...(await handleFiles(child, `${path}${handle.name}/`)));
    return out;
  }

  async function dropped(transfer) {
    const items = Array.from(transfer.items || []).filter((item) => item.kind === "file");
    const entries = items.map((item) => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null));
    if (entries.length > 0 && entries.every(Boolean)) {
      return (await Promise.all(entries.map((entry) => entryFiles(entry, "")))).flat();
    }
    const handles = items.map((item) => (item.getAsFileSystemHandle ? item.getAsFileSystemHandle() : null));
    if (handles.length > 0 && handles.every(Boolean)) {
      const got = await Promise.all(handles);
      if (got.every(Boolean)) return (await Promise.all(got.map((handle) => handleFiles(handle, "")))).flat();
    }
    return named(transfer.files);
  }

  // What the player did, marked as the start of what it asks for.
  const asked = (act) => (...args) => {
    performance.mark("quillorn-asked");
    return act(...args);
  };

  function wire() {
    $("files").addEventListener("change", asked((event) => add(named(event.target.files))));
    $("folder").addEventListener("change", asked((event) => add(named(event.target.files))));
    $("emulator").addEventListener("change", asked(() => run()));
    $("partial").addEventListener("change", asked(() => run()));
    $("title").addEventListener("change", asked(() => run()));
    $("clear").addEventListener("click", asked(() => {
      inputs = [];
      $("choose").reset();
      labels = null;
      league = null;
      logos = [];
      run(true);
    }));
    $("labels").addEventListener("change", asked((event) => {
      const file = event.target.files[0];
      labels = file ? { file, name: file.name } : null;
      run();
    }));
    $("league").addEventListener("change", asked((event) => {
      const file = event.target.files[0];
      league = file ? { file, name: file.name } : null;
      run();
    }));
    $("logos").addEventListener("change", asked((event) => {
      logos = Array.from(event.target.files, (file) => ({ file, name: file.name }));
      run();
    }));
    $("zip").addEventListener("click", (event) => makeZip(event, "quillorn_zip", "zip", "zip-note"));
    $("site-zip").addEventListener("click",
                                   (event) => makeZip(event, "quillorn_site_zip", "site-zip", "site-note"));
    const drop = $("drop");
    drop.addEventListener("dragover", (event) => {
      event.preventDefault();
      drop.classList.add("over");
    });
    drop.addEventListener("dragleave", () => drop.classList.remove("over"));
    drop.addEventListener("drop", asked(async (event) => {
      event.preventDefault();
      drop.classList.remove("over");
      add(await dropped(event.dataTransfer));
    }));
  }

  // The module's Adler-32 check, its one import: the vector form, a module
  // of its own over the main module's memory, where the browser has
  // WebAssembly's vectors (Chrome 91, Firefox 89, Safari 16.4 and later),
  // else the main module's own plain form. The same sums either way.
  let vectors;  // the vector module, compiled once, or null where the browser has no vectors

  async function instantiate() {
    if (vectors === undefined) {
      const bytes = bytesOfBase64(quillornVectors);
      vectors = WebAssembly.validate(bytes) ? await WebAssembly.compile(bytes) : null;
      document.body.dataset.adler32 = vectors ? "vectors" : "plain";
    }
    let adler32 = null;
    const { instance } = await WebAssembly.instantiate(bytesOfBase64(quillornModule), {
      quillorn: { adler32: (adler, at, size) => adler32(adler, at, size) },
    });
    adler32 = instance.exports.quillorn_adler32_plain;
    if (vectors) {
      const check = await WebAssembly.instantiate(vectors, { env: { memory: instance.exports.memory } });
      adler32 = check.exports.libdeflate_adler32;
    }
    instance.exports._initialize();
    core = instance.exports;
  }

  async function start() {
    await instantiate();
    const select = $("emulator");
    for (const name of call("quillorn_choices").notes) {
      select.append(new Option(name, name, name === "auto", name === "auto"));
    }
    wire();
    document.body.dataset.ready = "true";
  }

  start().catch((error) => {
    $("status").textContent = `This page cannot run here: ${error}`;
  });
})();
