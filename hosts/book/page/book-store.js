// The progress book in this browser's own storage (IndexedDB), for the game
// page, which adds pages, and the book page, which reads, exports, imports
// and deletes them. Nothing leaves the device.
'use strict';

(function() {
  var NAME = 'bimo-book';
  var PAGES = 'pages';
  var SWITCH = 'bimo-book';  // localStorage: 'on' while the parent keeps a book

  function open() {
    return new Promise(function(resolve, reject) {
      var request = indexedDB.open(NAME, 1);
      request.onupgradeneeded = function() {
        request.result.createObjectStore(PAGES, {autoIncrement: true});
      };
      request.onsuccess = function() { resolve(request.result); };
      request.onerror = function() { reject(request.error); };
    });
  }

  // One transaction: all of it happens, or (storage full, say) none of it,
  // and what was there before stays.
  function change(work) {
    return open().then(function(db) {
      return new Promise(function(resolve, reject) {
        var done = db.transaction(PAGES, 'readwrite');
        work(done.objectStore(PAGES));
        done.oncomplete = function() { db.close(); resolve(); };
        done.onabort = done.onerror = function() { db.close(); reject(done.error); };
      });
    });
  }

  // What a page must have to be one of ours (as the desktop's folder checks).
  function isPage(page) {
    return page !== null && typeof page === 'object' && page.bimoBook === 1 &&
        (page.kind === 'character' || page.kind === 'score') && typeof page.at === 'string';
  }

  window.BimoBook = {
    isOn: function() {
      try { return localStorage.getItem(SWITCH) === 'on'; } catch (e) { return false; }
    },
    setOn: function(on) {
      if (on) localStorage.setItem(SWITCH, 'on'); else localStorage.removeItem(SWITCH);
    },
    isPage: isPage,
    add: function(page) {
      return change(function(pages) { pages.add(page); });
    },
    all: function() {
      return open().then(function(db) {
        return new Promise(function(resolve, reject) {
          var request = db.transaction(PAGES).objectStore(PAGES).getAll();
          request.onsuccess = function() { db.close(); resolve(request.result); };
          request.onerror = function() { db.close(); reject(request.error); };
        });
      });
    },
    // The pages of an exported file, added to the book; throws (and adds
    // nothing) when the file is not a book or any page is not one.
    importText: function(text) {
      var file;
      try { file = JSON.parse(text); } catch (e) { throw new Error('not a book file (not JSON)'); }
      if (!file || file.bimoBookFile !== 1 || !Array.isArray(file.pages)) {
        throw new Error('not a book file');
      }
      file.pages.forEach(function(page, i) {
        if (!isPage(page)) throw new Error('page ' + (i + 1) + ' of the file is not a book page');
      });
      return change(function(pages) { file.pages.forEach(function(page) { pages.add(page); }); })
          .then(function() { return file.pages.length; });
    },
    exportText: function(pages) {
      return JSON.stringify({bimoBookFile: 1, pages: pages});
    },
    deleteAll: function() {
      return change(function(pages) { pages.clear(); });
    },
  };
})();
