// The page's saves. Each key the game writes is kept in IndexedDB on its own ("errands-saves", store "keys"), and
// all of them are read back before the game starts: two tabs of one profile then merge their saves key by key,
// and a tab that was opened earlier never puts back what another saved since. A write is saved once its
// transaction has completed. The store's own file (/saves, IndexedDB behind emscripten's file system, as earlier
// versions of the page kept it whole) is still read at start, under the kept keys, and never copied out again.
Module.errandsSaves = {
    written: 0,    // writes the game has asked to keep
    synced: 0,     // of those, the ones whose transaction has completed (saved)
    failures: 0,
    loadError: null,
    kept: [],      // [key, value] pairs read back at start, taken by the game when it opens its store
    db: null,
    keep: function(key, value, raise) {
        var saves = this;
        var upTo = ++saves.written;
        var failed = function(error) {
            // One line per run of failures; the next write tries again.
            if (saves.failures++ === 0) {
                err("PrefsStore: the browser did not keep the saves (" + error + "); the next save tries again");
            }
        };
        if (!saves.db) {
            failed("no IndexedDB");
            return;
        }
        try {
            var tx = saves.db.transaction(["keys"], "readwrite", { durability: "strict" });
            var keys = tx.objectStore("keys");
            if (raise) {
                // What another tab raised it to meanwhile is read inside the same transaction.
                var read = keys.get(key);
                read.onsuccess = function() {
                    var old = read.result;
                    keys.put(typeof old === "number" && old > value ? old : value, key);
                };
            } else {
                keys.put(value, key);
            }
            tx.oncomplete = function() {
                saves.failures = 0;
                saves.synced = Math.max(saves.synced, upTo);
            };
            tx.onerror = function() { failed(tx.error); };
            tx.onabort = function() { failed(tx.error || "aborted"); };
        } catch (e) {
            failed(e);
        }
    },
};

// Once the game's code is ready, before it starts: copying a file in writes into the game's memory, which does not
// exist while the code is still downloading (IndexedDB is often quicker).
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
    var saves = Module.errandsSaves;
    addRunDependency("errands-saves");
    var waiting = 2;
    var done = function() {
        if (--waiting === 0) {
            removeRunDependency("errands-saves");
        }
    };
    var noted = function(error) {
        saves.loadError = saves.loadError || String(error);
        done();
    };

    FS.mkdir("/saves");
    try {
        FS.mount(IDBFS, {}, "/saves");
        FS.syncfs(true, function(error) {
            if (error) {
                saves.loadError = saves.loadError || String(error);
            }
            done();
        });
    } catch (e) {
        noted("no IndexedDB: " + e);
    }

    try {
        var open = indexedDB.open("errands-saves", 1);
        open.onupgradeneeded = function() { open.result.createObjectStore("keys"); };
        open.onerror = function() { noted(open.error); };
        open.onblocked = function() { noted("the saves are being upgraded in another tab"); };
        open.onsuccess = function() {
            saves.db = open.result;
            // Another tab's newer page asks for a version this one does not know: let it have the store.
            saves.db.onversionchange = function() {
                saves.db.close();
                saves.db = null;
            };
            var tx = saves.db.transaction(["keys"], "readonly");
            var keys = tx.objectStore("keys");
            var names = keys.getAllKeys();
            var values = keys.getAll();
            tx.oncomplete = function() {
                saves.kept = names.result.map(function(name, i) { return [name, values.result[i]]; });
                done();
            };
            tx.onerror = function() { noted(tx.error); };
        };
    } catch (e) {
        noted("no IndexedDB: " + e);
    }
});
