// The page's saves: the preference store's folder (/saves) lives in IndexedDB. Before the game starts, what was
// kept is copied in (the game waits for it); after each write the game asks for a copy out, and a write is saved
// once that copy has called back. A copy asked for while one runs is made right after it, so none is lost.
Module.errandsSaves = {
    written: 0,    // writes the game has asked to keep
    synced: 0,     // of those, the ones whose copy has called back (saved)
    failures: 0,
    loadError: null,
    running: false,
    again: false,
    request: function() {
        this.written++;
        if (this.running) {
            this.again = true;
            return;
        }
        this.copyOut();
    },
    copyOut: function() {
        var saves = this;
        var upTo = saves.written;
        saves.running = true;
        FS.syncfs(false, function(error) {
            saves.running = false;
            if (error) {
                // One line per run of failures; the next write tries again.
                if (saves.failures++ === 0) {
                    err("PrefsStore: the browser did not keep the saves (" + error + "); the next save tries again");
                }
            } else {
                saves.failures = 0;
                saves.synced = upTo;
            }
            if (saves.again) {
                saves.again = false;
                saves.copyOut();
            }
        });
    },
};

// Once the game's code is ready, before it starts: copying a file in writes into the game's memory, which does not
// exist while the code is still downloading (IndexedDB is often quicker).
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
    FS.mkdir("/saves");
    try {
        FS.mount(IDBFS, {}, "/saves");
    } catch (e) {
        Module.errandsSaves.loadError = "no IndexedDB: " + e;
        return;
    }
    addRunDependency("errands-saves");
    FS.syncfs(true, function(error) {
        if (error) {
            Module.errandsSaves.loadError = String(error);
        }
        removeRunDependency("errands-saves");
    });
});
