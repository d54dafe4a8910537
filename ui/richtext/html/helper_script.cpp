/*
 * Holds the page side of a rich text view as a JavaScript string, and builds a longer variant of
 * it with the editing pieces spliced in. Inside a page, calls come in through window.qrvlHelper
 * and changes go out through host.report over QWebChannel. Both draw on one closure: a text index
 * that the mutation observer's records keep current, plus cached selection state and display
 * lines. An edit sends a small notice from a microtask, then the whole state from a message-port
 * task. The init call must come before positions are relied on, because it starts the observer and
 * drops any index built earlier.
 */
#include "ui/richtext/html/helper_script.h"

#include <QByteArray>

// Positions count the characters of the body's text nodes and one for each line break element,
// from the start of the body; block boundaries count nothing. The same positions serve the
// selection, the display lines and the misspelling marks, so a caller may add an offset inside a
// line's text to the line's start. Every call answers the whole state, with a sequence number that
// lets the host drop a state older than one it already has.
const char HtmlHelperScript[] = R"JS(
(function () {
'use strict';
if (window.qrvlHelper) return;
const MARK = 'data-qrvl-helper';
const FIND = 'data-qrvl-find';
const BLOCKED = 'about:disabled_';
const doc = document;
// A command may change formats without changing a node (bold at a collapsed caret): commands, and
// the keys and clicks that may run one, count as changes of what the selection's state reads.
let commandEpoch = 0;
const runCommand = doc.execCommand.bind(doc);
doc.execCommand = (...args) => {
  commandEpoch++;
  try { return runCommand(...args); } finally { commandEpoch++; }
};
for (const type of ['keydown', 'mousedown', 'mouseup', 'focus', 'blur', 'compositionend'])
  window.addEventListener(type, () => { commandEpoch++; }, true);
let seq = 0, gen = -1, host = null, modified = false, browse = true, wantLines = 0;
let forcedCss = '', marks = null, markCount = 0;

function ours(n) { return n.nodeType === 1 && n.hasAttribute(MARK); }
function nextOutside(n, root) {
  while (n && n !== root && !n.nextSibling) n = n.parentNode;
  return n && n !== root ? n.nextSibling : null;
}
// The units of the body's text: its text nodes and line breaks outside the helper's own nodes, in
// document order, with a Fenwick tree over their lengths, so that the position of a point and the
// point at a position take logarithmic time however long the document. Typing changes the data of
// a text node, which updates one length; any other change of the body's nodes leaves the index
// stale, and the next look-up builds it again in one walk.
function buildIndex() {
  const nodes = [], b = doc.body;
  for (let n = b ? b.firstChild : null; n; ) {
    if (n.nodeType === 3 || n.nodeName === 'BR') nodes.push(n);
    else if (n.nodeType === 1 && n.firstChild && !ours(n)) { n = n.firstChild; continue; }
    n = nextOutside(n, b);
  }
  const count = nodes.length, lens = new Int32Array(count), tree = new Int32Array(count + 1);
  const at = new Map();
  for (let i = 0; i < count; i++) {
    lens[i] = nodes[i].nodeType === 3 ? nodes[i].data.length : 1;
    at.set(nodes[i], i);
    tree[i + 1] += lens[i];
    const up = (i + 1) + ((i + 1) & -(i + 1));
    if (up <= count) tree[up] += tree[i + 1];
  }
  let high = 1;
  while (high * 2 <= count) high *= 2;
  return {
    nodes, lens, at, count,
    // The length of the units before unit i.
    prefix(i) { let sum = 0; for (; i > 0; i -= i & -i) sum += tree[i]; return sum; },
    total() { return this.prefix(count); },
    setLength(i, len) {
      const delta = len - lens[i];
      lens[i] = len;
      for (let k = i + 1; delta && k <= count; k += k & -k) tree[k] += delta;
    },
    // The first unit whose end lies at x or after it; count when none does.
    endingFrom(x) {
      let pos = 0;
      for (let step = high; step > 0 && count > 0; step >>= 1)
        if (pos + step <= count && tree[pos + step] < x) { pos += step; x -= tree[pos]; }
      return pos;
    },
  };
}
let index = null, textDirty = true, layoutEpoch = 0;
// Where a node lies: 0 inside the helper's own nodes, 1 in the body, 2 elsewhere.
function placeOf(n) {
  const b = doc.body;
  for (; n; n = n.parentNode) {
    if (ours(n)) return 0;
    if (n === b) return 1;
  }
  return 2;
}
// What the document's changes mean for the text, the index and the layout; the helper's own nodes
// (marks, handles, the forced colours) are neither text nor content.
function absorb(records) {
  for (const r of records) {
    const place = placeOf(r.target);
    if (place === 0) continue;
    layoutEpoch++;
    textDirty = true;
    if (!index || r.type === 'attributes') continue;
    const i = r.type === 'characterData' ? index.at.get(r.target) : undefined;
    if (i !== undefined) index.setLength(i, r.target.data.length);
    else index = null;
  }
}
// Records come to the callback at the next checkpoint; a look-up before it takes them itself.
const textWatch = new MutationObserver(absorb);
function watchText() {
  textWatch.disconnect();
  textWatch.observe(doc.documentElement, {childList: true, subtree: true, characterData: true, attributes: true});
  index = null;
  textDirty = true;
  layoutEpoch++;
}
function currentIndex() {
  absorb(textWatch.takeRecords());
  if (!index) index = buildIndex();
  return index;
}
function units() { return currentIndex().nodes; }
function flatText(list) {
  let s = '';
  for (const n of list) s += n.nodeType === 3 ? n.data : '\n';
  return s;
}
// The unit a point lies in (a text unit with the point inside it) or else the first unit after the
// point, with the point's position; null for a point outside the body. A point inside the helper's
// own nodes counts as one before them.
function locate(container, offset) {
  const b = doc.body;
  if (!b || !container) return null;
  let top = null, inBody = false;
  for (let p = container; p; p = p.parentNode) {
    if (p === b) { inBody = true; break; }
    if (ours(p)) top = p;
  }
  if (!inBody) return null;
  const x = currentIndex();
  if (!top && container.nodeType === 3) {
    const i = x.at.get(container);
    if (i !== undefined) return {i, inside: true, pos: x.prefix(i) + Math.min(offset, container.data.length)};
  }
  let n = top || (container.nodeType !== 1 ? container
                 : offset < container.childNodes.length ? container.childNodes[offset] : nextOutside(container, b));
  while (n) {
    const i = x.at.get(n);
    if (i !== undefined) return {i, inside: false, pos: x.prefix(i)};
    n = n.nodeType === 1 && n.firstChild && !ours(n) ? n.firstChild : nextOutside(n, b);
  }
  return {i: x.count, inside: false, pos: x.total()};
}
function posOf(container, offset) {
  const at = locate(container, offset);
  return at ? at.pos : 0;
}
// A position between two text nodes lies at the end of the first, or with forward at the start of
// the second (where a range that begins there has its first character).
function pointAt(pos, forward) {
  const b = doc.body;
  if (!b) return null;
  const x = currentIndex();
  let i = x.endingFrom(forward ? pos + 1 : pos);
  let n = i < x.count ? x.nodes[i] : null, start = n ? x.prefix(i) : 0;
  // A line break that ends at the position: the point lies after it.
  if (n && n.nodeType !== 3 && start < pos) {
    n = ++i < x.count ? x.nodes[i] : null;
    start = pos;
  }
  if (!n) return [b, b.childNodes.length];
  if (n.nodeType === 3) return [n, Math.max(0, pos - start)];
  return [n.parentNode, Array.prototype.indexOf.call(n.parentNode.childNodes, n)];
}
function rangeOf(start, end) {
  const a = pointAt(start, true), z = pointAt(end, false);
  if (!a || !z) return null;
  const r = doc.createRange();
  r.setStart(a[0], a[1]);
  r.setEnd(z[0], z[1]);
  return r;
}
// An image, table or rule selected as a whole is a control selection.
function controlOf(sel) {
  if (!sel || sel.rangeCount === 0) return null;
  const r = sel.getRangeAt(0);
  if (r.startContainer !== r.endContainer || r.endOffset !== r.startOffset + 1) return null;
  const n = r.startContainer.childNodes[r.startOffset];
  return n && n.nodeType === 1 && /^(IMG|TABLE|HR)$/.test(n.nodeName) ? n : null;
}
function selType(sel) {
  if (controlOf(sel)) return 'Control';
  return sel && sel.rangeCount > 0 && !sel.isCollapsed ? 'Text' : 'None';
}
function selectedTextNodes(r) {
  const out = [], x = currentIndex();
  const from = locate(r.startContainer, r.startOffset), to = locate(r.endContainer, r.endOffset);
  if (!from || !to) return out;
  for (let i = from.i; i < x.count && (i < to.i || (i === to.i && to.inside)); i++) {
    const n = x.nodes[i];
    if (n.nodeType === 3 && n.data.trim() !== '' && r.intersectsNode(n) &&
        !(n === r.endContainer && r.endOffset === 0) &&
        !(n === r.startContainer && r.startOffset === n.data.length)) out.push(n);
  }
  return out;
}
function rgbToColor(css) {
  const m = /rgba?\((\d+),\s*(\d+),\s*(\d+)(?:,\s*([\d.]+))?\)/.exec(css || '');
  if (!m || (m[4] !== undefined && Number(m[4]) === 0)) return null;
  return Number(m[1]) | (Number(m[2]) << 8) | (Number(m[3]) << 16);
}
const SIZES = [10, 13, 16, 18, 24, 32, 48];
function legacySize(px) {
  let best = 1, diff = 1e9;
  SIZES.forEach((v, i) => { const d = Math.abs(v - px); if (d < diff) { diff = d; best = i + 1; } });
  return best;
}
function backgroundOf(el) {
  for (; el && el !== doc.documentElement; el = el.parentElement) {
    const c = rgbToColor(getComputedStyle(el).backgroundColor);
    if (c !== null) return c;
    if (el === doc.body) break;
  }
  return null;
}
// One value for the whole selection, or the mixed answer when its text differs.
function common(nodes, read, mixed) {
  let value;
  for (let i = 0; i < nodes.length; i++) {
    const v = read(nodes[i].parentElement);
    if (i === 0) value = v; else if (v !== value) return mixed;
  }
  return nodes.length ? value : mixed;
}
function formatState(sel) {
  const f = {fontName: '', fontSize: 0, foreColor: null, backColor: null};
  if (!sel || sel.rangeCount === 0) return f;
  const r = sel.getRangeAt(0);
  let nodes = r.collapsed ? [] : selectedTextNodes(r);
  let caretEl = null;
  if (!nodes.length) {
    caretEl = r.startContainer.nodeType === 1 ? r.startContainer : r.startContainer.parentElement;
    if (!caretEl) return f;
  }
  const read = g => caretEl ? g(caretEl) : common(nodes, g, null);
  f.fontName = read(el => getComputedStyle(el).fontFamily) || '';
  f.fontSize = read(el => legacySize(parseFloat(getComputedStyle(el).fontSize))) || 0;
  f.foreColor = read(el => rgbToColor(getComputedStyle(el).color));
  f.backColor = read(el => backgroundOf(el));
  return f;
}
function q(fn, name) { try { return doc[fn](name); } catch (e) { return fn === 'queryCommandValue' ? '' : false; } }
function parentTag(sel) {
  const c = controlOf(sel);
  if (c) return c.nodeName.toLowerCase();
  if (!sel || sel.rangeCount === 0) return '';
  const n = sel.getRangeAt(0).commonAncestorContainer;
  const el = n.nodeType === 1 ? n : n.parentElement;
  return el ? el.nodeName.toLowerCase() : '';
}
function editable() { return doc.designMode === 'on'; }
// Display lines for live spelling. Near the view (mode 1): the lines of the text the view shows,
// whole paragraphs at its edges; a node's boxes tell how many lines
// it has and a search over its characters where each wrapped one begins, so a key costs the same
// in a long reply as in a short one. The whole document (mode 2) only while the owner asks for it.
// Measured once for each layout: the reports of one key share the lines.
const BLOCKS = 'address,article,aside,blockquote,body,center,dd,div,dl,dt,figure,footer,h1,h2,h3,h4,h5,h6,' +
  'header,hr,li,nav,ol,p,pre,section,table,td,th,tr,ul';
let linesKey = '', linesKept = null;
function litBox(r) {
  for (const box of r.getClientRects()) if (box.height > 0) return box;
  return null;
}
function middle(box) { return (box.top + box.bottom) / 2; }
// The first character of text node n from k on that has a box, with its box; null when none has.
function litChar(r, n, k) {
  for (; k < n.data.length; k++) {
    r.setStart(n, k); r.setEnd(n, k + 1);
    const box = litBox(r);
    if (box) return [k, box];
  }
  return null;
}
function unitBox(r, n) {
  if (n.nodeType !== 3) return n.getBoundingClientRect();
  r.selectNodeContents(n);
  return r.getBoundingClientRect();
}
// The box of the first unit from i on (a few) that has one; null when none of them has.
function boxFrom(x, r, i) {
  for (let k = 0; i < x.count && k < 64; i++, k++) {
    const box = unitBox(r, x.nodes[i]);
    if (box.height > 0) return box;
  }
  return null;
}
// The first unit for which below(box) holds, in document order (which is the order down the page).
function firstUnitBelow(x, r, below) {
  let lo = 0, hi = x.count;
  while (lo < hi) {
    const mid = (lo + hi) >> 1, box = boxFrom(x, r, mid);
    if (!box || below(box)) hi = mid; else lo = mid + 1;
  }
  return lo;
}
function blockOf(n) {
  const el = n.nodeType === 1 ? n : n.parentElement;
  return el ? el.closest(BLOCKS) : null;
}
// Whether units i and i + 1 belong to one paragraph.
function sameRun(x, i) {
  const a = x.nodes[i], z = x.nodes[i + 1];
  return a.nodeType === 3 && z.nodeType === 3 && blockOf(a) === blockOf(z);
}
function measureLines(x, a, z) {
  const r = doc.createRange(), starts = [], bottoms = [];
  const base = x.prefix(a);
  let pos = base, text = '', lastBottom = null, forceBreak = false;
  const open = (p, bottom) => { starts.push(p); bottoms.push(bottom); };
  for (let i = a; i < z; i++) {
    const n = x.nodes[i];
    if (n.nodeType !== 3) {
      if (!starts.length) open(pos, n.getBoundingClientRect().bottom);
      text += '\n'; pos += 1; forceBreak = true;
      continue;
    }
    const len = n.data.length;
    text += n.data;
    r.selectNodeContents(n);
    const boxes = Array.from(r.getClientRects()).filter(box => box.height > 0);
    const first = boxes.length ? litChar(r, n, 0) : null;
    if (first) {
      let [k, box] = first;
      if (!starts.length || forceBreak || (lastBottom !== null && middle(box) > lastBottom)) open(pos + k, box.bottom);
      forceBreak = false;
      let bottom = box.bottom;
      for (const line of boxes) {
        if (middle(line) <= bottom) continue;
        // A wrapped line begins inside the node: its first character is the first one below.
        let lo = k + 1, hi = len;
        while (lo < hi) {
          const m = (lo + hi) >> 1, c = litChar(r, n, m);
          if (c && middle(c[1]) > bottom) hi = m; else lo = m + 1;
        }
        const c = lo < len ? litChar(r, n, lo) : null;
        if (!c) break;
        [k, box] = c;
        open(pos + k, box.bottom);
        bottom = box.bottom;
      }
      lastBottom = boxes[boxes.length - 1].bottom;
    }
    pos += len;
  }
  if (!starts.length) open(base, 0);
  const lines = starts.map((p, j) => [p, text.substring(p - base, j + 1 < starts.length ? starts[j + 1] - base : undefined)]);
  let firstVisible = bottoms.findIndex(bottom => bottom > 0);
  return {lines, firstVisible: firstVisible < 0 ? 0 : firstVisible};
}
function displayLines() {
  const x = currentIndex();
  const key = [wantLines, layoutEpoch, window.scrollX, window.scrollY, window.innerWidth, window.innerHeight,
               window.devicePixelRatio].join(':');
  if (key === linesKey && linesKept) return linesKept;
  let a = 0, z = x.count;
  if (wantLines === 1 && x.count > 0) {
    const r = doc.createRange();
    a = firstUnitBelow(x, r, box => box.bottom >= 0);
    z = Math.max(a, firstUnitBelow(x, r, box => box.top > window.innerHeight));
    for (let k = 0; a > 0 && k < 256 && sameRun(x, a - 1); k++) a--;
    for (let k = 0; z < x.count && k < 256 && z > 0 && sameRun(x, z - 1); k++) z++;
  }
  linesKept = measureLines(x, a, z);
  linesKey = key;
  return linesKept;
}
// What the selection's state reads (its positions, formats and the commands' states) costs the
// engine a style computation per command: it is kept while neither the nodes, the selection nor a
// command changed, so the reports and answers that follow one key read it once.
let selectionKept = null;
// The selection's type, its positions and its text.
function selectionPlace(sel) {
  const type = selType(sel);
  let start = 0, length = 0, text = '';
  if (type === 'Control') {
    start = -1;
  } else if (sel && sel.rangeCount > 0) {
    const r = sel.getRangeAt(0);
    start = posOf(r.startContainer, r.startOffset);
    if (type === 'Text') { length = posOf(r.endContainer, r.endOffset) - start; text = sel.toString(); }
  }
  return {selType: type, selStart: start, selLength: length, selText: text};
}
function selectionState(sel) {
  const ed = editable();
  const key = [layoutEpoch, commandEpoch, ed, sel ? sel.rangeCount : 0];
  const refs = sel ? [sel.anchorNode, sel.anchorOffset, sel.focusNode, sel.focusOffset] : [];
  if (selectionKept && selectionKept.key.every((v, i) => v === key[i]) &&
      selectionKept.refs.every((v, i) => v === refs[i]))
    return selectionKept.state;
  const s = selectionPlace(sel);
  const just = ['justifyLeft', 'justifyCenter', 'justifyRight', 'justifyFull'];
  let justify = 0;
  for (let i = 0; i < just.length; i++) if (ed && q('queryCommandState', just[i])) { justify = i + 1; break; }
  const type = s.selType;
  Object.assign(s, {
    editing: ed,
    bold: q('queryCommandState', 'bold'), italic: q('queryCommandState', 'italic'),
    underline: q('queryCommandState', 'underline'), strikeOut: q('queryCommandState', 'strikeThrough'),
    bullets: q('queryCommandState', 'insertUnorderedList'),
    numbering: q('queryCommandState', 'insertOrderedList'), justify: justify,
    parentTag: parentTag(sel), enabled: {}
  });
  for (const c of ['bold', 'italic', 'underline', 'strikeThrough', 'insertUnorderedList',
                   'insertOrderedList', 'indent', 'outdent', 'fontName', 'fontSize', 'insertImage',
                   'justifyLeft', 'justifyCenter', 'justifyRight', 'justifyFull', 'undo', 'redo',
                   'selectAll'])
    s.enabled[c] = ed && q('queryCommandEnabled', c);
  s.enabled.selectAll = !!doc.body;
  s.enabled.copy = type !== 'None';
  s.enabled.cut = ed && type !== 'None';
  s.enabled.paste = ed;
  Object.assign(s, formatState(sel));
  selectionKept = {key, refs, state: s};
  return s;
}
function state(lean) {
  absorb(textWatch.takeRecords());
  const b = doc.body;
  const s = {
    seq: ++seq, gen: gen, ready: true, modified: modified,
    bgColor: doc.bgColor || '', background: b ? (b.getAttribute('background') || '') : '',
    marks: markCount, scrollY: window.scrollY
  };
  Object.assign(s, selectionState(doc.getSelection()));
  if (wantLines) Object.assign(s, displayLines());
  if (textDirty && !lean) {
    s.text = b ? b.innerText : '';
    textDirty = false;
  } else if (textDirty) {
    s.textPending = true; // the owner asks again once the typing pauses
  }
  return s;
}
// What a change notice carries at once: the selection's place and the flags; the formats, the
// commands' states and the lines follow in the next report, once the engine has handled what is
// waiting (the next keys first), so that a key is answered before it is measured.
function changeState() {
  absorb(textWatch.takeRecords());
  const s = {seq: ++seq, gen: gen, ready: true, partial: true, modified: modified, marks: markCount,
             scrollY: window.scrollY};
  Object.assign(s, selectionPlace(doc.getSelection()));
  if (textDirty) s.textPending = true;
  return s;
}
// The last report's state without its sequence number: a selection notice that follows a change
// notice of the same key, with nothing asked between them, says nothing new and is dropped.
let reportedState = '', reportedSeq = -1;
function send(event, s) {
  const {seq: number, ...rest} = s;
  const json = JSON.stringify(rest);
  if (!s.partial) {
    if (event === 'select' && number === reportedSeq + 1 && json === reportedState) {
      reportedSeq = number;
      return;
    }
    reportedState = json;
    reportedSeq = number;
  }
  host.report(event, '{"seq":' + number + (json.length > 2 ? ',' : '') + json.substring(1));
}
// A change is told at once ("change"); the whole state follows as "edited" after changes, or as
// "select" after a move of the selection only. Several notices before it runs make one report.
// The whole state goes out from a task of its own, queued behind what the engine already has
// waiting; a message port and not a timer, as the page's own scripts are off and its timers with them.
let changePending = false, displayPending = false, displayEdited = false;
const displayPort = new MessageChannel();
displayPort.port1.onmessage = () => {
  displayPending = false;
  const edited = displayEdited;
  displayEdited = false;
  if (host) send(edited ? 'edited' : 'select', state(true));
};
function report(event) {
  if (!host) return;
  if (event === 'change' || event === 'select') {
    if (event === 'change') {
      displayEdited = true;
      if (!changePending) {
        changePending = true;
        queueMicrotask(() => { changePending = false; send('change', changeState()); });
      }
    }
    if (!displayPending) {
      displayPending = true;
      displayPort.port2.postMessage(0);
    }
    return;
  }
  send(event, state(event === 'scroll' || event === 'repaint'));
}
function clearMarks() {
  if (marks) marks.textContent = '';
  markCount = 0;
}
function marksLayer() {
  if (!marks || !marks.isConnected) {
    marks = doc.createElement('div');
    marks.setAttribute(MARK, '');
    marks.setAttribute('contenteditable', 'false');
    marks.style.cssText = 'position:absolute;left:0;top:0;width:0;height:0;overflow:visible;' +
      'pointer-events:none;z-index:2147483647';
    doc.documentElement.appendChild(marks);
  }
  return marks;
}
function applyForcedCss() {
  commandEpoch++; // the colours the state reads
  let el = doc.getElementById('qrvl-forced-colours');
  if (!forcedCss) { if (el) el.remove(); return; }
  if (!el) {
    el = doc.createElement('style');
    el.id = 'qrvl-forced-colours';
    el.setAttribute(MARK, '');
    (doc.head || doc.documentElement).appendChild(el);
  }
  el.textContent = forcedCss;
}
function checkColor() {
  if (!forcedCss || !doc.body) return;
  const bg = doc.body.getAttribute('bgcolor') || '';
  if (bg === '' || doc.bgColor.toUpperCase() === '#262626') doc.bgColor = '#FFFFFF';
}
function scrollToName(name) {
  const el = doc.getElementsByName(name)[0] || doc.getElementById(name);
  if (el) el.scrollIntoView(true);
}
// Anchors written for a blank page's address jump inside this document; the engine would leave it.
function onClick(e) {
  const a = e.target && e.target.closest ? e.target.closest('a[href]') : null;
  const href = a ? a.getAttribute('href') : '';
  if (href.startsWith('about:blank#')) {
    e.preventDefault();
    scrollToName(href.substring(12));
  }
}
function onClipboard(e, cut) {
  const sel = doc.getSelection();
  if (!sel || sel.rangeCount === 0 || sel.isCollapsed) return;
  // A blank line between two paragraphs is one line break in the copied plain text.
  const text = sel.toString().replaceAll('\n\n', '\n');
  const box = doc.createElement('div');
  box.appendChild(sel.getRangeAt(0).cloneContents());
  e.clipboardData.setData('text/plain', text);
  e.clipboardData.setData('text/html', box.innerHTML);
  e.preventDefault();
  if (cut && editable()) doc.execCommand('delete');
}

const H = {
  connect(channelHost) { host = channelHost; },
  init(cfg) {
    gen = cfg.generation; browse = cfg.browse; forcedCss = cfg.forcedCss || ''; modified = false;
    doc.designMode = browse ? 'off' : 'on';
    applyForcedCss();
    checkColor();
    watchText();
    return state();
  },
  state() { return state(); },
  setBrowse(value) { browse = value; doc.designMode = value ? 'off' : 'on'; return state(); },
  setForced(css) { forcedCss = css; applyForcedCss(); checkColor(); return state(); },
  setModified(v) { modified = v; return state(); },
  setWantLines(v) { wantLines = v === true ? 1 : Number(v) || 0; return state(); },
  source() {
    const root = doc.documentElement.cloneNode(true);
    root.querySelectorAll('[' + FIND + ']').forEach(n => n.replaceWith(...n.childNodes));
    root.querySelectorAll('[' + MARK + ']').forEach(n => n.remove());
    const dt = doc.doctype;
    modified = false;
    return [(dt ? '<!DOCTYPE ' + dt.name + '>' : '') + root.outerHTML, state()];
  },
  selHTML() {
    const sel = doc.getSelection(), type = selType(sel);
    if (type === 'None') return ['', state()];
    if (type === 'Control') return [controlOf(sel).innerHTML, state()];
    const box = doc.createElement('div');
    box.appendChild(sel.getRangeAt(0).cloneContents());
    const html = box.innerHTML;
    return [/[<>]/.test(html) ? html : sel.toString(), state()];
  },
  setSelStart(v) {
    const p = pointAt(Math.max(0, v), false);
    if (p) doc.getSelection().collapse(p[0], p[1]);
    return state();
  },
  setSelLength(v) {
    const sel = doc.getSelection();
    if (controlOf(sel) || sel.rangeCount === 0) return state();
    const r = sel.getRangeAt(0);
    const start = posOf(r.startContainer, r.startOffset);
    const nr = rangeOf(start, start + Math.max(0, v));
    if (nr) { sel.removeAllRanges(); sel.addRange(nr); }
    return state();
  },
  select(start, end) {
    const sel = doc.getSelection(), nr = rangeOf(start, end);
    if (nr) { sel.removeAllRanges(); sel.addRange(nr); }
    return state();
  },
  setSelText(text) {
    const sel = doc.getSelection();
    if (controlOf(sel) || !editable()) return state();
    if (sel.toString() !== text) doc.execCommand('insertText', false, text);
    return state();
  },
  insertHTML(html) {
    if (!editable()) return [false, state()];
    const sel = doc.getSelection();
    const c = controlOf(sel);
    if (c) {
      if (c.outerHTML !== html) { sel.selectAllChildren(c.parentNode); const r = doc.createRange();
        r.selectNode(c); sel.removeAllRanges(); sel.addRange(r); doc.execCommand('insertHTML', false, html); }
      return [true, state()];
    }
    if (sel.rangeCount > 0) {
      const n = sel.getRangeAt(0).commonAncestorContainer;
      const parent = n.nodeType === 1 ? n : n.parentElement;
      // An element holding only a line break (or a zero-width space, in older text) is an empty
      // line the fragment replaces.
      if (parent && parent !== doc.body && (parent.innerHTML === '\u200B' || /^<br\/?>$/i.test(parent.innerHTML))) {
        const r = doc.createRange(); r.selectNodeContents(parent);
        sel.removeAllRanges(); sel.addRange(r);
      }
    } else if (doc.body) {
      sel.collapse(doc.body, doc.body.childNodes.length);
    }
    const ok = doc.execCommand('insertHTML', false, html);
    return [ok, state()];
  },
  exec(name, value) {
    const ok = doc.execCommand(name, false, value === undefined ? null : value);
    return [ok, state()];
  },
  // Sets a toggled format to the wanted value; two toggles at most, so a command that never reaches
  // the wanted state cannot loop.
  setToggle(name, want) {
    for (let i = 0; i < 2 && q('queryCommandState', name) !== want && q('queryCommandEnabled', name); i++)
      doc.execCommand(name, false, null);
    return state();
  },
  // The engine has no command that only drops a text colour: the colour attributes and styles
  // of the selected text go, its other formats stay.
  removeForeColor() {
    const sel = doc.getSelection();
    if (!editable() || sel.rangeCount === 0) return state();
    const r = sel.getRangeAt(0);
    const root = r.commonAncestorContainer.nodeType === 1 ? r.commonAncestorContainer : r.commonAncestorContainer.parentElement;
    const els = [root, ...root.querySelectorAll('*')];
    for (let el = root.parentElement; el && el !== doc.body; el = el.parentElement) els.push(el);
    for (const el of els) {
      if (el === doc.body || !r.intersectsNode(el)) continue;
      if (el.nodeName === 'FONT' && el.hasAttribute('color')) el.removeAttribute('color');
      if (el.style && el.style.color) el.style.removeProperty('color');
      if (el.getAttribute('style') === '') el.removeAttribute('style');
    }
    modified = true;
    return state();
  },
  setBgColor(hex) { if (doc.body) { doc.bgColor = hex; checkColor(); } return state(); },
  setBackground(v) {
    if (doc.body && (doc.body.getAttribute('background') || '') !== v) doc.body.setAttribute('background', v);
    return state();
  },
  hrefAt(x, y) {
    for (let el = doc.elementFromPoint(x, y); el; el = el.parentElement) {
      const href = el.getAttribute('href');
      if (href === null || el.nodeName === 'IMG') continue;
      return href;
    }
    return '';
  },
  imgAt(x, y) {
    const el = doc.elementFromPoint(x, y);
    return el && el.nodeName === 'IMG' ? el.getAttribute('src') || '' : null;
  },
  scrollToName(name) { scrollToName(name); return state(); },
  focus() { if (doc.body) doc.body.focus(); return state(); },
  charFromPoint(x, y) {
    const r = doc.caretRangeFromPoint(x, y);
    return r ? posOf(r.startContainer, r.startOffset) : 0;
  },
  posFromChar(pos) {
    const r = rangeOf(pos, pos + 1);
    const rect = r && (r.getClientRects()[0] || r.getBoundingClientRect());
    return rect ? [Math.round(rect.left), Math.round(rect.bottom)] : [0, 0];
  },
};
Object.assign(H, {
  // A red wavy line under the text from start to end; the marks live outside the body, so they
  // are neither content nor an edit.
  addMark(start, end) {
    const r = rangeOf(start, end);
    if (!r || end <= start) return state();
    drawMark(r);
    return state();
  },
  clearMarks() { clearMarks(); return state(); },
  rectOf(selector) {
    const el = doc.querySelector(selector);
    if (!el) return null;
    const rect = el.getBoundingClientRect();
    return [rect.left, rect.top, rect.width, rect.height];
  }
});
function drawMark(r) {
    const layer = marksLayer();
    for (const rect of r.getClientRects()) {
      const m = doc.createElement('div');
      m.style.cssText = 'position:absolute;height:4px;left:' + (rect.left + window.scrollX) + 'px;top:' +
        (rect.bottom + window.scrollY - 3) + 'px;width:' + rect.width + 'px;background:' +
        'linear-gradient(135deg,transparent 35%,red 35%,red 65%,transparent 65%) 0 0/4px 4px repeat-x,' +
        'linear-gradient(45deg,transparent 35%,red 35%,red 65%,transparent 65%) 2px 0/4px 4px repeat-x';
      layer.appendChild(m);
    }
    markCount++;
}
Object.assign(H, {
  // The speller's marks in one call, in place of those shown: each [start, end, draw] is measured
  // and, with draw, marked. The answer gives each range's box in the view, null when it has none.
  setMarks(list) {
    clearMarks();
    const boxes = [];
    for (const [start, end, draw] of list) {
      const r = end > start ? rangeOf(start, end) : null;
      const rect = r && r.getBoundingClientRect();
      boxes.push(rect && rect.width > 0 ? [rect.left, rect.top, rect.right, rect.bottom] : null);
      if (r && draw) drawMark(r);
    }
    return [boxes, state()];
  },
  // A selection out of sight is brought to the middle of the view.
  centerSelection() {
    const sel = doc.getSelection();
    if (sel && sel.rangeCount > 0) {
      const rect = sel.getRangeAt(0).getBoundingClientRect();
      if (rect.top < 0 || rect.bottom > window.innerHeight)
        window.scrollBy(0, (rect.top + rect.bottom - window.innerHeight) / 2);
    }
    return state();
  }
});

// Functions the view's owner calls by name (TWebBrowser::CallHelper): each answers a plain value.
function clearFind() {
  const found = doc.querySelectorAll('[' + FIND + ']');
  const parents = new Set();
  found.forEach(m => { parents.add(m.parentNode); m.replaceWith(...m.childNodes); });
  parents.forEach(p => { if (p) p.normalize(); });
  return found.length;
}
// Marks every occurrence of every word (letter case ignored) in the body's text and scrolls the
// first one into view; our own small highlighter, so no library comes into the page.
function highlight(words) {
  clearFind();
  const b = doc.body;
  if (!b) return 0;
  let count = 0, first = null;
  for (const word of words) {
    const w = String(word).toLowerCase();
    if (!w) continue;
    const nodes = [];
    const walker = doc.createTreeWalker(b, NodeFilter.SHOW_TEXT, {
      acceptNode(n) {
        for (let p = n.parentNode; p && p !== b; p = p.parentNode)
          if (ours(p) || /^(SCRIPT|STYLE)$/.test(p.nodeName) || p.hasAttribute(FIND)) return NodeFilter.FILTER_REJECT;
        return NodeFilter.FILTER_ACCEPT; } });
    for (let n = walker.nextNode(); n; n = walker.nextNode()) nodes.push(n);
    for (let n of nodes) {
      let at = n.data.toLowerCase().indexOf(w);
      while (at >= 0) {
        const hit = n.splitText(at);
        const rest = hit.splitText(w.length);
        const m = doc.createElement('mark');
        m.setAttribute(FIND, '');
        m.style.cssText = 'background:#ffff00;color:#000000';
        hit.replaceWith(m);
        m.appendChild(hit);
        if (!first) first = m;
        count++;
        n = rest;
        at = n.data.toLowerCase().indexOf(w);
      }
    }
  }
  if (first) first.scrollIntoView({block: 'center'});
  return count;
}
function blockedImages() {
  return Array.from(doc.images).filter(i => (i.getAttribute('src') || '').toLowerCase().startsWith(BLOCKED));
}
const P = {
  highlight(words) { return highlight(words || []); },
  clearHighlight() { return clearFind(); },
  hiddenImageCount() { return blockedImages().length; },
  // Unblocks the pictures whose blocked src is src (all with an empty src); the count left.
  showImages(src) {
    const want = String(src || '').toLowerCase();
    for (const i of blockedImages())
      if (!want || i.getAttribute('src').toLowerCase() === want) i.setAttribute('src', i.getAttribute('src').substring(BLOCKED.length));
    return blockedImages().length;
  },
  // What a right click at the point of the viewport meets.
  contextAt(x, y) {
    const el = doc.elementFromPoint(x, y), sel = doc.getSelection();
    const img = el && el.nodeName === 'IMG' ? el.getAttribute('src') || '' : '';
    const a = el && el.closest ? el.closest('a[href]') : null;
    return {image: img, link: a ? a.getAttribute('href') : '', selection: !!sel && !sel.isCollapsed};
  },
  // A click on a picture switches it between fitted to the view and its natural size; the size
  // the sender gave it comes back when it is fitted again.
  togglePicture(x, y) {
    const el = doc.elementFromPoint(x, y);
    if (!el || el.nodeName !== 'IMG') return '';
    if (el.hasAttribute('data-qrvl-natural')) {
      const saved = JSON.parse(el.getAttribute('data-qrvl-natural'));
      el.removeAttribute('data-qrvl-natural');
      for (const k of ['style', 'width', 'height']) if (saved[k] !== null) el.setAttribute(k, saved[k]);
      if (!el.closest('table')) { el.style.maxWidth = '100%'; el.style.height = 'auto'; }
      return 'fitted';
    }
    if (el.naturalWidth <= el.clientWidth && el.naturalHeight <= el.clientHeight) return '';
    el.setAttribute('data-qrvl-natural', JSON.stringify({style: el.getAttribute('style'),
      width: el.getAttribute('width'), height: el.getAttribute('height')}));
    for (const k of ['style', 'width', 'height']) el.removeAttribute(k);
    return 'natural';
  },
};
/*QRVL-EDIT-EXTENSIONS*/
Object.assign(H, {
  callOwn(name, args) {
    const f = P[name];
    if (!f) return [{ok: false, value: null}, state()];
    try { return [{ok: true, value: f(...(args || []))}, state()]; }
    catch (e) { return [{ok: false, value: null}, state()]; }
  }
});
function post(kind, data) { if (host) host.report('msg:' + kind, JSON.stringify(data)); }
window.qrvlHelper = H;

doc.addEventListener('input', () => { modified = true; clearMarks(); checkColor(); report('change'); });
doc.addEventListener('selectionchange', () => report('select'));
doc.addEventListener('click', onClick, true);
// The keys of a viewed message go to its owner (Escape, Alt); an edited body keeps its own.
window.addEventListener('keydown', ev => { if (!editable()) post('key', ev.keyCode); }, true);
// A picture that arrives changes the layout without changing a node.
doc.addEventListener('load', () => { layoutEpoch++; }, true);
doc.addEventListener('copy', e => onClipboard(e, false));
doc.addEventListener('cut', e => onClipboard(e, true));
window.addEventListener('scroll', () => { clearMarks(); report('scroll'); });
window.addEventListener('resize', () => { clearMarks(); report('repaint'); });
if (typeof QWebChannel !== 'undefined' && typeof qt !== 'undefined')
  new QWebChannel(qt.webChannelTransport, ch => { H.connect(ch.objects.host); report('ready'); });
})();
)JS";

// Gives the script with the editing pieces in place of its marker; HtmlHelperScript alone also
// runs, as the marker is then just a JavaScript comment. The pieces land inside the script's own
// function, after H and P are filled and before window.qrvlHelper is set, so they can use the
// closure's names directly. What they add to P is reachable through callOwn, which looks the name
// up at call time. Run only one variant in a page: the script returns at once when
// window.qrvlHelper exists, so the full text run after the plain one adds nothing.
const char *FullHtmlHelperScript()
{
    // The lambda runs once, on the first call, and the language makes callers on other threads
    // wait until it is done. Later calls skip the copying and splicing and get the same buffer.
    // The text is therefore fixed for the life of the process: a value that differs between pages
    // cannot be spliced in here and has to go through the config passed to init, as the
    // generation, the browse flag and the forced CSS do. The const keeps the bytes from being
    // changed or reallocated after callers hold a pointer to them.
    static const QByteArray full = [] {
        // Makes a copy of the literal, so the replacement below leaves HtmlHelperScript as it was
        // for those who use it without the pieces. The copy stops at the first zero byte, so the
        // script must not contain one. Since the literal is raw, its backslashes reach the
        // JavaScript engine as written: '\n' in flatText arrives as two characters and becomes a
        // line feed only when the script is parsed. An escape added to the script must be written
        // for JavaScript, not doubled for C++.
        QByteArray script(HtmlHelperScript);
        // The marker has to match the one in the script byte for byte; if either is altered,
        // nothing is replaced and the script comes back without the pieces and without an error.
        // The first piece is wrapped in QByteArray because a plain character pointer plus '\n'
        // would be pointer arithmetic, skipping ten bytes, instead of joining text. The line feeds
        // keep a piece that ends in a // comment from swallowing the start of the next. All pieces
        // share one scope with the script, so a const or let name declared twice is a syntax error
        // that stops the whole script, not just that piece.
        script.replace(QByteArray("/*QRVL-EDIT-EXTENSIONS*/"), QByteArray(HtmlEditKeysScript) + '\n' +
                                                                   HtmlEditFormatScript + '\n' +
                                                                   HtmlEditInsertScript);
        // Returned by value, so the finished bytes pass to the static and do not end with the
        // lambda's local variable.
        return script;
    }();
    // The pointer is zero-terminated and belongs to the static array: callers must not free it,
    // and may keep it until static objects are destroyed at program exit. Code that runs during
    // that destruction should not rely on it.
    return full.constData();
}
