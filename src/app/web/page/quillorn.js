"use strict";
// The page over the core's WebAssembly module (web_api.cpp): the files are
// read here, handed to the module, and what it makes is offered as links.
// Nothing is sent anywhere; the page's Content-Security-Policy forbids it.
(() => {
  const $ = (id) => document.getElementById(id);
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  // The module's reply items (reply.h).
  const Tag = { Name: 78, Bytes: 66, Failure: 69, Warning: 87, Note: 73 };

  let core = null;       // the module's exports
  let inputs = [];       // {name, bytes} in name order, each name once
  let labels = null;     // {name, text} of the labels file
  let urls = [];         // the object URLs of the links shown, revoked when replaced
  let runs = 0;          // the run whose results are shown

  function bytesOfBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // Calls an export with arguments that are numbers, strings or bytes (each
  // of the last two as its address and size in the module's memory), and
  // gives the items of its reply.
  function call(name, ...args) {
    const held = [];
    const flat = [];
    for (const arg of args) {
      if (typeof arg === "number") {
        flat.push(arg);
        continue;
      }
      const bytes = typeof arg === "string" ? encoder.encode(arg) : arg;
      const at = core.quillorn_alloc(bytes.length);
      new Uint8Array(core.memory.buffer, at, bytes.length).set(bytes);
      held.push(at);
      flat.push(at, bytes.length);
    }
    const reply = core[name](...flat);
    for (const at of held) core.quillorn_free(at);
    const at = core.quillorn_reply_data(reply);
    const size = core.quillorn_reply_size(reply);
    const view = new Uint8Array(core.memory.buffer, at, size);
    const items = [];
    for (let i = 0; i + 5 <= size;) {
      const length = view[i + 1] | (view[i + 2] << 8) | (view[i + 3] << 16) | (view[i + 4] << 24);
      items.push({ tag: view[i], bytes: view.slice(i + 5, i + 5 + length) });
      i += 5 + length;
    }
    core.quillorn_reply_free(reply);
    return items;
  }

  // Items as files ({name, bytes}), failures, warnings and notes, and the
  // lines ({kind, text}) of the failures and warnings in the order given.
  function sortItems(items) {
    const out = { files: [], failures: [], warnings: [], notes: [], lines: [] };
    for (let i = 0; i < items.length; ++i) {
      const { tag, bytes } = items[i];
      if (tag === Tag.Name && i + 1 < items.length && items[i + 1].tag === Tag.Bytes) {
        out.files.push({ name: decoder.decode(bytes), bytes: items[i + 1].bytes });
        ++i;
      } else if (tag === Tag.Failure) {
        out.failures.push(decoder.decode(bytes));
        out.lines.push({ kind: "failure", text: out.failures.at(-1) });
      } else if (tag === Tag.Warning) {
        out.warnings.push(decoder.decode(bytes));
        out.lines.push({ kind: "warning", text: out.warnings.at(-1) });
      } else if (tag === Tag.Note) out.notes.push(decoder.decode(bytes));
    }
    return out;
  }

  // Name and Bytes items of files, as the module reads them (reply.h).
  function packFiles(files) {
    const parts = [];
    let size = 0;
    const add = (tag, bytes) => {
      const head = new Uint8Array(5);
      head[0] = tag;
      new DataView(head.buffer).setUint32(1, bytes.length, true);
      parts.push(head, bytes);
      size += 5 + bytes.length;
    };
    for (const file of files) {
      add(Tag.Name, encoder.encode(file.name));
      add(Tag.Bytes, file.bytes);
    }
    const packed = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      packed.set(part, at);
      at += part.length;
    }
    return packed;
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

  // Every input through the module, and what it gives shown: each save
  // state's files and messages, the season book, and the zip of them all.
  function run() {
    try {
      show();
    } catch (error) {
      // The module stopped (out of memory, say): nothing more can be made here.
      $("status").textContent = `Quillorn stopped: ${error}. Reload the page to begin again.`;
      throw error;
    }
  }

  function show() {
    if (!core) return;
    const run = ++runs;
    for (const url of urls) URL.revokeObjectURL(url);
    urls = [];
    const emulator = $("emulator").value;
    const partial = $("partial").checked ? 1 : 0;
    const offered = [];
    const list = document.createDocumentFragment();
    let read = 0;
    let failed = 0;
    for (const input of inputs) {
      const item = element("li", {}, element("span", { className: "source", textContent: input.name }));
      const [rows] = sortItems(call("quillorn_rows_kind", input.bytes)).notes;
      if (rows) {
        item.append(messageList([{ kind: "note", text: `a ${rows} file: its rows go into the season book` }]));
        list.append(item);
        continue;
      }
      const got = sortItems(call("quillorn_extract", input.name, input.bytes, emulator, partial));
      if (got.files.length > 0) {
        ++read;
        const links = element("ul", { className: "links" });
        for (const file of got.files) {
          links.append(element("li", {}, smallLink(file, "text/plain")));
          offered.push({ ...file, from: input.name });
        }
        item.append(links);
      } else {
        ++failed;
      }
      item.append(messageList(got.lines));
      list.append(item);
    }
    $("states").replaceChildren(list);
    const book = makeBook(emulator, partial);
    for (const file of book) offered.push({ ...file, from: "" });
    $("status").textContent = inputs.length === 0 ? "Choose save states to begin." :
      `${inputs.length} ${inputs.length === 1 ? "file" : "files"} given: ` +
      `${read} read as save states, ${inputs.length - read - failed} as rows, ${failed} not read.`;
    offerZip(offered, run);
    // From what the player did to the last link ready (bench/web_bench.py reads it).
    const took = performance.measure("quillorn-run", "quillorn-asked");
    if (inputs.length > 0) $("status").textContent += ` Done in ${(took.duration / 1000).toFixed(2)} s.`;
    document.body.dataset.runs = String(run);  // what was asked for is all shown
  }

  // The season book of every input, shown when it counts two games or more.
  function makeBook(emulator, partial) {
    const section = $("book");
    if (inputs.length < 2) {
      section.hidden = true;
      return [];
    }
    const got = sortItems(call("quillorn_season", packFiles(inputs), emulator, partial, $("title").value,
                               labels ? labels.name : "", labels ? labels.bytes : new Uint8Array(0)));
    const games = Number(got.notes[0] || 0);
    if (games < 2) {
      section.hidden = true;
      return [];
    }
    const links = $("book-files");
    links.replaceChildren();
    for (const file of got.files) {
      const type = file.name.endsWith(".html") ? "text/html" : "text/csv";
      links.append(element("li", {}, link(file, type)));
    }
    $("book-messages").replaceChildren(...messageList(got.lines).children);
    const page = got.files.find((file) => file.name === "season.html");
    $("book-page").srcdoc = page ? decoder.decode(page.bytes) : "";
    section.hidden = false;
    return got.files;
  }

  // quillorn-files.zip: every file offered, each name once (the first).
  function offerZip(offered, run) {
    const paragraph = $("all");
    if (offered.length === 0) {
      paragraph.hidden = true;
      return;
    }
    const seen = new Map();
    const files = [];
    const notes = [];
    for (const file of offered) {
      if (seen.has(file.name)) {
        notes.push(`${file.from} gives ${file.name} as ${seen.get(file.name)} does; the zip holds ${seen.get(file.name)}'s.`);
        continue;
      }
      seen.set(file.name, file.from);
      files.push(file);
    }
    const now = new Date();
    const got = sortItems(call("quillorn_zip", packFiles(files), now.getFullYear(), now.getMonth() + 1,
                               now.getDate(), now.getHours(), now.getMinutes(), now.getSeconds()));
    if (run !== runs) return;
    const zip = $("zip");
    paragraph.hidden = false;
    if (got.files.length === 0) {
      zip.removeAttribute("href");
      $("zip-note").textContent = got.failures.join(" ");
      return;
    }
    const file = got.files[0];
    const url = URL.createObjectURL(new Blob([file.bytes], { type: "application/zip" }));
    urls.push(url);
    zip.href = url;
    zip.download = file.name;
    $("zip-note").textContent = `every file above (${files.length}) in one zip. ${notes.join(" ")}`;
  }

  // ---- Choosing files --------------------------------------------------------

  async function add(files) {
    const read = await Promise.all(files.map(async ({ file, name }) => ({
      name, bytes: new Uint8Array(await file.arrayBuffer()) })));
    const byName = new Map(inputs.map((input) => [input.name, input]));
    for (const input of read) byName.set(input.name, input);
    inputs = [...byName.values()].sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    run();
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
    $("emulator").addEventListener("change", asked(run));
    $("partial").addEventListener("change", asked(run));
    $("title").addEventListener("change", asked(run));
    $("clear").addEventListener("click", asked(() => {
      inputs = [];
      $("choose").reset();
      labels = null;
      run();
    }));
    $("labels").addEventListener("change", asked(async (event) => {
      const file = event.target.files[0];
      labels = file ? { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) } : null;
      run();
    }));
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

  async function start() {
    const { instance } = await WebAssembly.instantiate(bytesOfBase64(quillornModule), {});
    core = instance.exports;
    core._initialize();
    const select = $("emulator");
    for (const name of sortItems(call("quillorn_choices")).notes) {
      select.append(new Option(name, name, name === "auto", name === "auto"));
    }
    wire();
    document.body.dataset.ready = "true";
  }

  start().catch((error) => {
    $("status").textContent = `This page cannot run here: ${error}`;
  });
})();
