// The small progress ring the page shows, over the game, while it holds a
// tap on a button whose screen's files are still arriving (the module calls
// Module.bimoTouchHeld and Module.bimoTouchReleased). It sits just above
// where the finger came down, where the finger does not hide it, and fills
// as the files come in; the game itself knows nothing of it.
'use strict';

window.bimoRing = (function() {
  var SIZE = 56;  // CSS pixels
  var MARGIN = 8;  // from the edges of the viewport
  var RADIUS = 22;
  var CIRCUMFERENCE = 2 * Math.PI * RADIUS;
  var lastDown = {x: window.innerWidth / 2, y: window.innerHeight / 2};
  var ring = null;
  var arc = null;
  var shownFor = null;  // the held button's picture while shown

  ['pointerdown', 'touchstart'].forEach(function(type) {
    window.addEventListener(type, function(e) {
      var point = e.touches ? e.touches[0] : e;
      if (point) lastDown = {x: point.clientX, y: point.clientY};
    }, {capture: true, passive: true});
  });

  function build() {
    var svgNs = 'http://www.w3.org/2000/svg';
    ring = document.createElement('div');
    ring.id = 'ring';
    ring.setAttribute('role', 'progressbar');
    ring.setAttribute('aria-label', '加载中 loading');
    ring.style.cssText = 'position:fixed;z-index:3;pointer-events:none;width:' + SIZE +
        'px;height:' + SIZE + 'px;margin:' + (-SIZE / 2) + 'px 0 0 ' + (-SIZE / 2) + 'px;' +
        'border-radius:50%;background:rgba(248,239,218,0.85);' +
        'box-shadow:0 1px 6px rgba(26,23,21,0.35)';
    var svg = document.createElementNS(svgNs, 'svg');
    svg.setAttribute('viewBox', '0 0 ' + SIZE + ' ' + SIZE);
    svg.setAttribute('width', SIZE);
    svg.setAttribute('height', SIZE);
    function circle(colour) {
      var c = document.createElementNS(svgNs, 'circle');
      c.setAttribute('cx', SIZE / 2);
      c.setAttribute('cy', SIZE / 2);
      c.setAttribute('r', RADIUS);
      c.setAttribute('fill', 'none');
      c.setAttribute('stroke', colour);
      c.setAttribute('stroke-width', 5);
      svg.appendChild(c);
      return c;
    }
    circle('rgba(26,23,21,0.15)');
    arc = circle('#d1371f');
    arc.setAttribute('stroke-linecap', 'round');
    arc.setAttribute('stroke-dasharray', CIRCUMFERENCE);
    arc.setAttribute('transform', 'rotate(-90 ' + SIZE / 2 + ' ' + SIZE / 2 + ')');
    ring.appendChild(svg);
    document.body.appendChild(ring);
  }

  function draw() {
    if (shownFor === null) return;
    var done = Math.max(0.02, Math.min(1, window.bimoLoader.progress(shownFor)));
    arc.setAttribute('stroke-dashoffset', CIRCUMFERENCE * (1 - done));
    ring.setAttribute('aria-valuenow', Math.round(100 * done));
    requestAnimationFrame(draw);
  }

  return {
    show: function(button) {
      if (!ring) build();
      var clamp = function(v, most) {
        return Math.max(SIZE / 2 + MARGIN, Math.min(most - SIZE / 2 - MARGIN, v));
      };
      ring.style.left = clamp(lastDown.x, window.innerWidth) + 'px';
      ring.style.top = clamp(lastDown.y - SIZE, window.innerHeight) + 'px';
      ring.style.display = 'block';
      var waiting = shownFor === null;
      shownFor = button;
      if (waiting) draw();
    },
    hide: function() {
      shownFor = null;
      if (ring) ring.style.display = 'none';
    },
    shown: function() { return shownFor !== null; },
  };
})();
