// Saved progress in the browser: /save is an IndexedDB-backed file system, and the game's
// data folder (XDG_DATA_HOME) is on it. Its files live in memory; each commit of the save
// asks for a copy into IndexedDB (src/platform/backend/BrowserStorage.cpp). The copies run
// one at a time: a request while one runs makes one more run after it, so the last commit
// is always in the last copy. Prepended to the game's script.
Module.smSaves = {
  running: false,
  again: false,
  copies: 0, // finished, for the page's tests
  waiting: [],

  request() {
    if (typeof IDBFS === "undefined" || !Module.smSaves.mounted) return;
    if (this.running) {
      this.again = true;
      return;
    }
    this.running = true;
    FS.syncfs(false, (e) => {
      if (e) err("saved progress could not be copied into the browser's storage: " + e);
      this.running = false;
      this.copies++;
      if (this.again) {
        this.again = false;
        this.request();
      } else {
        for (const done of this.waiting.splice(0)) done();
      }
    });
  },

  // Resolves once no copy is running or asked for.
  idle() {
    if (!this.running) return Promise.resolve();
    return new Promise((resolve) => this.waiting.push(resolve));
  },
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  if (typeof indexedDB === "undefined") return; // Node: the save stays in memory
  FS.mkdir("/save");
  FS.mount(IDBFS, {}, "/save");
  Module.smSaves.mounted = true;
  ENV.XDG_DATA_HOME = "/save";
  addRunDependency("saved progress");
  FS.syncfs(true, (e) => {
    if (e) err("saved progress could not be read from the browser's storage: " + e);
    removeRunDependency("saved progress");
  });
});

// A tab hidden may be closed without another word: whatever is pending is copied then.
if (typeof document !== "undefined")
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") Module.smSaves.request();
  });
