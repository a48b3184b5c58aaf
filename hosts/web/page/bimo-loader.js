// The game's files, in the groups hosts/web/tools/pack_resources.py packs
// (listed in resources.json): the first, and then the one of the device
// profile (as the module chooses it), arrive before the game's main runs;
// the others one after another once its first frame is up. A group's files go
// into the module's file system, where the engine reads them as from a disk;
// the module learns which buttons still open screens whose files are on
// their way, and holds a tap on one until they are there.
'use strict';

(function() {
  var RETRY_MS = 3000;  // a background group that broke off is asked for again

  var known = null;  // resources.json once it is in
  var listing = fetch('resources.json', {cache: 'no-cache'}).then(function(response) {
    if (!response.ok) throw new Error('resources.json: HTTP ' + response.status);
    return response.text();
  }).then(function(text) {
    known = JSON.parse(text);
    keep('resources.json', text, 'application/json');
    return known;
  });

  // What the page fetched goes into the cache of its version too, where the
  // service worker, installing once every group is in, finds it and does not
  // fetch it a second time.
  var keeping = [];  // the puts under way, which the worker must wait for
  function keep(name, body, type) {
    if (!('caches' in window) || !window.isSecureContext) return;
    keeping.push(listing.then(function(list) {
      return caches.open('bimo-' + list.version);
    }).then(function(cache) {
      return cache.put(name, new Response(body, {headers: {'Content-Type': type}}));
    }).catch(function(e) {
      console.warn('WEB: ' + name + ' not kept for offline play: ' + e);
    }));
  }
  var received = {};  // bytes so far, by group name
  var present = {};   // group name -> true once its files are written
  var arrivals = [];  // called with a group's name when it is present

  // The whole group as one array, its bytes counted as they come.
  function download(group) {
    return fetch(group.data, {cache: 'no-cache'}).then(function(response) {
      if (!response.ok) throw new Error(group.data + ': HTTP ' + response.status);
      var bytes = new Uint8Array(group.bytes);
      var reader = response.body.getReader();
      var at = 0;
      received[group.name] = 0;
      function next() {
        return reader.read().then(function(part) {
          if (part.done) {
            if (at !== bytes.length) throw new Error(group.data + ': cut short at ' + at);
            keep(group.data, bytes, 'application/octet-stream');
            return bytes;
          }
          if (at + part.value.length > bytes.length) throw new Error(group.data + ': too long');
          bytes.set(part.value, at);
          at += part.value.length;
          received[group.name] = at;
          return next();
        });
      }
      return next();
    });
  }

  function write(Module, root, group, bytes) {
    group.files.forEach(function(entry) {
      var path = root + '/' + entry[0];
      Module.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      // The file system keeps this part of the array as the file's contents.
      Module.FS.writeFile(path, bytes.subarray(entry[1], entry[1] + entry[2]), {canOwn: true});
    });
    present[group.name] = true;
    arrivals.forEach(function(arrived) { arrived(group.name); });
  }

  // The groups every profile loads, in order.
  function shared(groups) {
    return groups.filter(function(group) { return !group.profile; });
  }

  // The buttons whose screens need a group not yet present, one a line.
  function waitingButtons(groups) {
    var waiting = [];
    var missing = false;
    shared(groups).forEach(function(group) {
      missing = missing || !present[group.name];
      if (missing) waiting = waiting.concat(group.buttons);
    });
    return waiting.join('\n');
  }

  function tellModule(Module, groups) {
    Module.ccall('bimoWebSetWaitingButtons', null, ['string'], [waitingButtons(groups)]);
  }

  var first = listing.then(function(list) {
    return download(list.groups[0]).then(function(bytes) { return {list: list, bytes: bytes}; });
  });

  // What the first screen of the module's profile needs besides the first
  // group, then main.
  function startProfile(Module, list) {
    var clues = Module.arguments.join('\n');
    var profile = ['android', 'iphone', 'ipad'][
        Module.ccall('bimoWebChooseProfile', 'number', ['string'], [clues])];
    var group = list.groups.filter(function(g) { return g.profile === profile; })[0];
    return download(group).then(function(bytes) {
      write(Module, list.root, group, bytes);
      Module.callMain(Module.arguments);
      tellModule(Module, list.groups);
    });
  }

  function background(Module, list) {
    var groups = shared(list.groups);
    var index = 1;
    function next() {
      if (index === groups.length) return Promise.resolve();
      var group = groups[index];
      return download(group).then(function(bytes) {
        write(Module, list.root, group, bytes);
        tellModule(Module, list.groups);
        ++index;
        return next();
      }, function(error) {
        console.warn('WEB: ' + error.message + '; trying again');
        return new Promise(function(again) { setTimeout(again, RETRY_MS); }).then(next);
      });
    }
    return next();
  }

  var complete;

  window.bimoLoader = {
    // Before the module's script: the module runs once the first group is in.
    install: function(Module) {
      Module.preRun = (Module.preRun || []).concat(function() {
        Module.addRunDependency('bimo-first-group');
        first.then(function(loaded) {
          write(Module, loaded.list.root, loaded.list.groups[0], loaded.bytes);
          Module.removeRunDependency('bimo-first-group');
        }, function(error) {
          Module.onAbort(error.message);
        });
      });
      // Main waits for the profile's group; from its start the module holds
      // every tap on a button of a later group.
      Module.noInitialRun = true;
      Module.postRun = (Module.postRun || []).concat(function() {
        first.then(function(loaded) {
          return startProfile(Module, loaded.list);
        }).catch(function(error) {
          Module.onAbort(error.message);
        });
      });
    },
    // The rest, once the first frame is up; resolves when every group is
    // present and in the cache.
    loadTheRest: function(Module) {
      if (!complete) {
        complete = first.then(function(loaded) {
          return background(Module, loaded.list);
        }).then(function() {
          return Promise.all(keeping);
        });
      }
      return complete;
    },
    // Calls `arrived(name)` for each group as it becomes present.
    onArrival: function(arrived) { arrivals.push(arrived); },
    // From 0 to 1: how much has arrived of the groups up to the one whose
    // screen `button` (a picture) opens.
    progress: function(button) {
      if (!known) return 0;
      var groups = shared(known.groups);
      var total = 0;
      var got = 0;
      for (var i = 0; i < groups.length; ++i) {
        var group = groups[i];
        total += group.bytes;
        got += present[group.name] ? group.bytes : (received[group.name] || 0);
        if (group.buttons.indexOf(button) >= 0) break;
      }
      return total ? got / total : 1;
    },
    // From 0 to 1: how much of the first group has arrived.
    firstProgress: function() {
      if (!known) return 0;
      return (received[known.groups[0].name] || 0) / Math.max(1, known.groups[0].bytes);
    },
    present: function() { return Object.keys(present); },
  };
})();
