// Saved progress in the browser: the game's data folder (XDG_DATA_HOME) is /save in the
// page's memory, read from IndexedDB before the game starts; each commit of the save asks
// for a copy of the folder back into IndexedDB (src/platform/backend/BrowserStorage.cpp).
// Copies run one at a time: a request while one runs makes one more run after it, so the
// last commit is always in the last copy. Prepended to the game's script.
//
// What is stored is never replaced by something older:
// - one tab holds the save (a Web Lock held for the page's life); another tab plays on but
//   never writes, and says so, until the holder has gone: it then takes the save over;
// - the store carries a generation, counted up by each copy. A copy checks, in the same
//   transaction that writes it, that the store is still at the generation this tab read or
//   last wrote; if not, someone else wrote since, and this tab stops writing;
// - a store that could not be read is never written: the tab plays without saving.
// While a tab does not write (`refused` says why), the game's writes fail as on a full or
// read-only disk, so the game keeps them pending and shows its notice.
Module.smSaves = {
  running: false,
  again: false,
  copies: 0, // finished, for the page's tests
  waiting: [],
  generation: 0, // of the stored copy this tab's files are
  refused: "", // "", or "elsewhere", "unread", "newer" (for the run), "quota", "error" (tried again)
  db: null,
  dir: "/save",
  database: "/save", // the name and layout earlier builds used, so their saves are read
  table: "FILE_DATA",
  retryMs: 10000,
  lock: "supermarket-save",
  started: null, // settles once the stored files are read (or could not be)

  asked: 0, // copies asked for, and of them the last one a finished copy took in
  copiedUpTo: 0,

  request() {
    if (!this.mounted || this.refused) return;
    this.asked++;
    if (this.running) {
      this.again = true;
      return;
    }
    this.running = true;
    const upTo = this.asked;
    this.copy((e) => {
      this.running = false;
      this.copies++;
      if (e) this.failed(e);
      else this.copiedUpTo = Math.max(this.copiedUpTo, upTo);
      if (this.again && !this.refused) {
        this.again = false;
        this.request();
      } else {
        this.again = false;
        for (const done of this.waiting.splice(0)) done();
      }
    });
  },

  // Resolves once no copy is running or asked for.
  idle() {
    if (!this.running) return Promise.resolve();
    return new Promise((resolve) => this.waiting.push(resolve));
  },

  // Stops this tab's writes, with one line in the log and a word on the page.
  refuse(why, detail) {
    if (this.refused === why) return;
    this.refused = why;
    const lines = {
      elsewhere: "the game is open in another tab: progress made in this one is not saved",
      unread: "saved progress could not be read from the browser's storage (" + detail +
        "): playing without saving, the stored progress is left as it is",
      newer: "saved progress was written by another tab since this one read it: this tab " +
        "no longer saves, so as not to write over it",
      quota: "the browser's storage is full or refused (" + detail + "): progress is not being saved",
      error: "saved progress could not be copied into the browser's storage (" + detail +
        "): progress is not being saved",
    };
    err(lines[why]);
    if (Module.onSaveRefused) Module.onSaveRefused(why);
    // Storage that may come back (space freed, a passing failure) is tried again now and then.
    if (why === "quota" || why === "error")
      setTimeout(() => this.retry(), this.retryMs);
  },

  retry() {
    if (this.refused !== "quota" && this.refused !== "error") return;
    this.copy((e) => {
      if (e === "newer") {
        this.refused = "";
        this.refuse("newer");
      } else if (e) {
        setTimeout(() => this.retry(), this.retryMs);
      } else {
        this.refused = "";
        err("saved progress is being copied into the browser's storage again");
        if (Module.onSaveRefused) Module.onSaveRefused("");
      }
    });
  },

  failed(e) {
    if (e === "newer") this.refuse("newer");
    else if (e && (e.name === "QuotaExceededError" || e.name === "NotAllowedError" || e.name === "SecurityError"))
      this.refuse("quota", e.name + (e.message ? ": " + e.message : ""));
    else this.refuse("error", e && e.name ? e.name + (e.message ? ": " + e.message : "") : String(e));
  },

  open() {
    if (this.db) return Promise.resolve(this.db);
    return new Promise((resolve, reject) => {
      const req = indexedDB.open(this.database, 21);
      req.onupgradeneeded = () => {
        const db = req.result;
        if (!db.objectStoreNames.contains(this.table))
          db.createObjectStore(this.table).createIndex("timestamp", "timestamp", { unique: false });
      };
      req.onerror = () => reject(req.error || new Error("indexedDB.open failed"));
      req.onsuccess = () => {
        const db = req.result;
        db.onversionchange = () => db.close();
        db.onclose = () => { if (this.db === db) this.db = null; };
        this.db = db;
        resolve(db);
      };
    });
  },

  // The stored files into /save, and the generation they are.
  read() {
    return this.open().then((db) => new Promise((resolve, reject) => {
      const tx = db.transaction([this.table], "readonly");
      const store = tx.objectStore(this.table);
      const keys = store.getAllKeys();
      const values = store.getAll();
      tx.onabort = () => reject(tx.error || new Error("the read was aborted"));
      tx.oncomplete = () => {
        let generation = 0;
        keys.result.forEach((key, i) => {
          const v = values.result[i];
          if (key === "generation") generation = v | 0;
          else if (typeof key === "string" && key.startsWith(this.dir + "/") && v && v.contents) {
            FS.mkdirTree(key.slice(0, key.lastIndexOf("/")));
            FS.writeFile(key, v.contents);
          }
        });
        this.generation = generation;
        resolve();
      };
    }));
  },

  // The files under /save as they are now (the -shm is rebuilt by SQLite at each start).
  files() {
    const out = new Map();
    const walk = (dir) => {
      for (const name of FS.readdir(dir)) {
        if (name === "." || name === "..") continue;
        const p = dir + "/" + name;
        const st = FS.stat(p);
        if (FS.isDir(st.mode)) walk(p);
        else if (FS.isFile(st.mode) && !p.endsWith("-shm"))
          out.set(p, { timestamp: st.mtime, mode: st.mode, contents: FS.readFile(p) });
      }
    };
    walk(this.dir);
    return out;
  },

  // One transaction: the generation checked, the files put, the ones gone deleted, the
  // generation counted up. done(null), or done(why) with nothing written.
  copy(reply) {
    let replied = false;
    const done = (e) => {
      if (!replied) {
        replied = true;
        reply(e);
      }
    };
    let files;
    try {
      files = this.files();
    } catch (e) {
      done(e);
      return;
    }
    this.open().then((db) => {
      let why = null;
      let wrote = false;
      const next = this.generation + 1;
      const tx = db.transaction([this.table], "readwrite");
      const stop = (e) => {
        why = e;
        try { tx.abort(); } catch (_) { /* already ended */ }
      };
      tx.oncomplete = () => {
        if (!wrote) return done(why || new Error("the copy ended without writing"));
        this.generation = next;
        done(null);
      };
      tx.onabort = () => done(why || tx.error || new Error("the copy was aborted"));
      const store = tx.objectStore(this.table);
      const got = store.get("generation");
      got.onsuccess = () => {
        if ((got.result | 0) !== this.generation) return stop("newer");
        const keys = store.getAllKeys();
        keys.onsuccess = () => {
          try {
            for (const key of keys.result)
              if (key !== "generation" && !files.has(key)) store.delete(key);
            files.forEach((entry, p) => store.put(entry, p));
            store.put(next, "generation");
            wrote = true;
          } catch (e) {
            stop(e);
          }
        };
      };
    }).catch((e) => done(e));
  },

  // Resolves true when this tab holds the save (or the browser has no Web Locks, where the
  // generation alone keeps an older copy from being written), false when another tab does.
  hold() {
    if (typeof navigator === "undefined" || !navigator.locks) return Promise.resolve(true);
    return new Promise((resolve) => {
      navigator.locks.request(this.lock, { ifAvailable: true }, (lock) => {
        resolve(!!lock);
        if (!lock) this.holdLater();
        // Held until the page goes.
        return lock ? new Promise(() => {}) : undefined;
      }).catch(() => resolve(true));
    });
  },

  // A tab that started second takes the save over once the other has gone. Its first copy
  // checks that nothing was stored since it read; if something was, it stops for good.
  holdLater() {
    navigator.locks.request(this.lock, () => {
      this.started.then(() => {
        if (this.refused !== "elsewhere") return;
        this.refused = "";
        err("the game's other tab has closed: progress made in this one is saved from now on");
        if (Module.onSaveRefused) Module.onSaveRefused("");
        this.request();
      });
      return new Promise(() => {});
    }).catch(() => {});
  },
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  if (typeof indexedDB === "undefined") return; // Node: the save stays in memory
  const saves = Module.smSaves;
  FS.mkdir(saves.dir);
  ENV.XDG_DATA_HOME = saves.dir;
  saves.mounted = true;
  addRunDependency("saved progress");
  saves.started = saves.hold()
    .then((held) => {
      if (!held) saves.refuse("elsewhere");
      return saves.read().catch((e) => {
        // Nothing read is nothing to write back: the stored progress must outlive this run.
        for (const name of FS.readdir(saves.dir))
          if (name !== "." && name !== "..") removeTree(saves.dir + "/" + name);
        saves.refuse("unread", e && e.name ? e.name + (e.message ? ": " + e.message : "") : String(e));
      });
    })
    .finally(() => removeRunDependency("saved progress"));

  function removeTree(p) {
    if (FS.isDir(FS.stat(p).mode)) {
      for (const n of FS.readdir(p)) if (n !== "." && n !== "..") removeTree(p + "/" + n);
      FS.rmdir(p);
    } else FS.unlink(p);
  }
});

// A tab hidden may be closed without another word: whatever is pending is copied then.
if (typeof document !== "undefined")
  document.addEventListener("visibilitychange", () => {
    // Only what is not copied yet: a copy of what is stored already would count the
    // generation up for nothing, and make a second tab's view of the store stale.
    const saves = Module.smSaves;
    if (document.visibilityState === "hidden" && saves.asked > saves.copiedUpTo) saves.request();
  });
