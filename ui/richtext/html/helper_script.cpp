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
let seq = 0, gen = -1, host = null, modified = false, browse = true, wantLines = false, pending = false;
let forcedCss = '', marks = null, markCount = 0;

function ours(n) { return n.nodeType === 1 && n.hasAttribute(MARK); }
function units() {
  const out = [], b = doc.body;
  if (!b) return out;
  const w = doc.createTreeWalker(b, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT, {
    acceptNode(n) { return ours(n) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT; } });
  for (let n = w.nextNode(); n; n = w.nextNode())
    if (n.nodeType === 3 || n.nodeName === 'BR') out.push(n);
  return out;
}
function unitLength(n) { return n.nodeType === 3 ? n.data.length : 1; }
function flatText(list) {
  let s = '';
  for (const n of list) s += n.nodeType === 3 ? n.data : '\n';
  return s;
}
// Every key asks for the caret, also in a reply that quotes a whole long thread: the engine
// measures the text before the point, and the line breaks before it are counted by a binary
// search over the document's list of them.
function posOf(container, offset) {
  const b = doc.body;
  if (!b || !container || !(container === b || b.contains(container))) return 0;
  const r = doc.createRange();
  try { r.setStart(b, 0); r.setEnd(container, offset); } catch (e) { return 0; }
  let pos = r.toString().length;
  for (const m of b.querySelectorAll('[' + MARK + ']'))
    if (r.comparePoint(m, m.childNodes.length) === 0) pos -= m.textContent.length;
  const breaks = b.getElementsByTagName('br');
  let lo = 0, hi = breaks.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (r.comparePoint(breaks[mid], 0) <= 0) lo = mid + 1; else hi = mid;
  }
  return pos + lo;
}
// A position between two text nodes lies at the end of the first, or with forward at the start of
// the second (where a range that begins there has its first character).
function pointAt(pos, forward) {
  let acc = 0;
  for (const n of units()) {
    if (n.nodeType === 3) {
      if (pos < acc + n.data.length || (pos === acc + n.data.length && !forward))
        return [n, Math.max(0, pos - acc)];
    } else if (pos <= acc) {
      return [n.parentNode, Array.prototype.indexOf.call(n.parentNode.childNodes, n)];
    }
    acc += unitLength(n);
  }
  const b = doc.body;
  return b ? [b, b.childNodes.length] : null;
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
  const out = [];
  for (const n of units())
    if (n.nodeType === 3 && n.data.trim() !== '' && r.intersectsNode(n) &&
        !(n === r.endContainer && r.endOffset === 0) &&
        !(n === r.startContainer && r.startOffset === n.data.length)) out.push(n);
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
function computeLines() {
  const list = units(), text = flatText(list), lines = [];
  let pos = 0, start = -1, lastBottom = null, forceBreak = false;
  const r = doc.createRange();
  const open = p => { if (start >= 0) lines.push([start, text.substring(start, p)]); start = p; };
  for (const n of list) {
    if (n.nodeType === 1) { if (start < 0) open(pos); pos += 1; forceBreak = true; continue; }
    for (let i = 0; i < n.data.length; i++) {
      r.setStart(n, i); r.setEnd(n, i + 1);
      const rect = r.getClientRects()[0];
      if (rect && rect.height > 0) {
        const mid = (rect.top + rect.bottom) / 2;
        if (start < 0 || forceBreak || (lastBottom !== null && mid > lastBottom)) open(pos + i);
        lastBottom = rect.bottom; forceBreak = false;
      }
    }
    pos += n.data.length;
  }
  if (start < 0) start = 0;
  lines.push([start, text.substring(start)]);
  return lines;
}
// The body's text goes to the owner only when it changed, and the reports of typing leave it out
// (they say it is pending, and the owner asks once the typing pauses): reading and serialising a
// long quoted thread on every key made typing crawl. A call of the owner always answers it fresh.
let textDirty = true;
function touchesText(records) {
  for (const r of records) {
    let n = r.target;
    while (n && !ours(n)) n = n.parentNode;
    if (!n) return true;
  }
  return false;
}
// Records come to the callback at the next checkpoint; a state asked for before it takes them.
const textWatch = new MutationObserver(records => { if (touchesText(records)) textDirty = true; });
function textChanged() { return touchesText(textWatch.takeRecords()); }
function watchText() {
  textWatch.disconnect();
  textWatch.observe(doc.documentElement, {childList: true, subtree: true, characterData: true});
  textDirty = true;
}
function state(lean) {
  if (textChanged()) textDirty = true;
  const sel = doc.getSelection();
  const type = selType(sel);
  let start = 0, length = 0, text = '';
  if (type === 'Control') {
    start = -1;
  } else if (sel && sel.rangeCount > 0) {
    const r = sel.getRangeAt(0);
    start = posOf(r.startContainer, r.startOffset);
    if (type === 'Text') { length = posOf(r.endContainer, r.endOffset) - start; text = sel.toString(); }
  }
  const b = doc.body, ed = editable();
  const just = ['justifyLeft', 'justifyCenter', 'justifyRight', 'justifyFull'];
  let justify = 0;
  for (let i = 0; i < just.length; i++) if (ed && q('queryCommandState', just[i])) { justify = i + 1; break; }
  const s = {
    seq: ++seq, gen: gen, ready: true, editing: ed, modified: modified, selType: type, selStart: start,
    selLength: length, selText: text,
    bgColor: doc.bgColor || '', background: b ? (b.getAttribute('background') || '') : '',
    bold: q('queryCommandState', 'bold'), italic: q('queryCommandState', 'italic'),
    underline: q('queryCommandState', 'underline'), strikeOut: q('queryCommandState', 'strikeThrough'),
    bullets: q('queryCommandState', 'insertUnorderedList'),
    numbering: q('queryCommandState', 'insertOrderedList'), justify: justify,
    parentTag: parentTag(sel), marks: markCount, scrollY: window.scrollY,
    enabled: {}
  };
  for (const c of ['bold', 'italic', 'underline', 'strikeThrough', 'insertUnorderedList',
                   'insertOrderedList', 'indent', 'outdent', 'fontName', 'fontSize', 'insertImage',
                   'justifyLeft', 'justifyCenter', 'justifyRight', 'justifyFull', 'undo', 'redo',
                   'selectAll'])
    s.enabled[c] = ed && q('queryCommandEnabled', c);
  s.enabled.selectAll = !!b;
  s.enabled.copy = type !== 'None';
  s.enabled.cut = ed && type !== 'None';
  s.enabled.paste = ed;
  Object.assign(s, formatState(sel));
  if (wantLines) { s.lines = computeLines(); s.firstVisible = firstVisible(s.lines); }
  if (textDirty && !lean) {
    s.text = b ? b.innerText : '';
    textDirty = false;
  } else if (textDirty) {
    s.textPending = true; // the owner asks again once the typing pauses
  }
  return s;
}
function report(event) {
  if (!host) return;
  if (event === 'change' || event === 'select') {
    // Several notices of one task become one report.
    if (pending) return;
    pending = true;
    queueMicrotask(() => { pending = false; host.report(event, JSON.stringify(state(true))); });
    return;
  }
  host.report(event, JSON.stringify(state(event === 'scroll' || event === 'repaint')));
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
  setWantLines(v) { wantLines = v; return state(); },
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
function firstVisible(lines) {
    const r = doc.createRange();
    for (let i = 0; i < lines.length; i++) {
      const a = pointAt(lines[i][0], true);
      if (!a) break;
      r.setStart(a[0], a[1]); r.setEnd(a[0], a[1]);
      const rect = r.getClientRects()[0];
      if (rect && rect.bottom > 0) return i;
    }
    return 0;
}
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
window.addEventListener('keydown', ev => post('key', ev.keyCode), true);
doc.addEventListener('copy', e => onClipboard(e, false));
doc.addEventListener('cut', e => onClipboard(e, true));
window.addEventListener('scroll', () => { clearMarks(); report('scroll'); });
window.addEventListener('resize', () => { clearMarks(); report('repaint'); });
if (typeof QWebChannel !== 'undefined' && typeof qt !== 'undefined')
  new QWebChannel(qt.webChannelTransport, ch => { H.connect(ch.objects.host); report('ready'); });
})();
)JS";

const char *FullHtmlHelperScript()
{
    static const QByteArray full = [] {
        QByteArray script(HtmlHelperScript);
        script.replace(QByteArray("/*QRVL-EDIT-EXTENSIONS*/"), QByteArray(HtmlEditKeysScript) + '\n' +
                                                                   HtmlEditFormatScript + '\n' +
                                                                   HtmlEditInsertScript);
        return script;
    }();
    return full.constData();
}
