#include "ui/richtext/html/helper_script.h"

// The composer's own editing of its body, done in the page so that keys typed right after one of
// these changes never overtake it: Tab types spaces, Enter inside a quote splits the quote, Delete
// in front of a quote removes the quote's first character instead of its boundary, a typed emoji
// gets the emoji font and a bare first paragraph the default font. Each keystroke looks only at
// the caret's neighbourhood and the body's first children, so a large quoted reply stays fast.
const char HtmlEditKeysScript[] = R"JS(
let keysOn = false, keysStyle = '', keysEmojiFace = '', keysBusy = false;
const KEYS_BLANK = /^[\t\n\r ]*$/;
const KEYS_SPLIT = 'data-qrvl-split'; // the quote being split and its second half
function keysIsEmoji(cp) {
  return (cp >= 0x1F600 && cp <= 0x1F64F) || (cp >= 0x1F300 && cp <= 0x1F5FF) ||
    (cp >= 0x1F680 && cp <= 0x1F6FF) || (cp >= 0x2600 && cp <= 0x26FF) || (cp >= 0x2700 && cp <= 0x27BF) ||
    (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0x1F900 && cp <= 0x1F9FF) || (cp >= 0x1F1E6 && cp <= 0x1F1FF);
}
function keysElementOf(n) { return n ? (n.nodeType === 1 ? n : n.parentElement) : null; }
// The outermost quote around a node (one whose parent lies in no quote), null outside quotes.
function keysOuterQuote(n) {
  const el = keysElementOf(n);
  let quote = el ? el.closest('blockquote') : null;
  for (let up = quote; up && up.parentElement; ) {
    up = up.parentElement.closest('blockquote');
    if (up) quote = up;
  }
  return quote;
}
// An editing command of ours, whose own input event must not start another.
function keysExec(name, value) {
  keysBusy = true;
  try { return doc.execCommand(name, false, value); } finally { keysBusy = false; }
}

// Enter in a quote: the quote keeps what lies before the caret, an empty paragraph in the default
// font follows, and a second quote of the same nesting holds the rest (less a line break right
// after the caret). The engine splits a quote marked as a cited one when something is inserted
// into it, as one command: the outermost quote carries that mark for the moment, so one undo
// restores the quote as it was.
function keysSplitQuote(sel) {
  if (sel.rangeCount === 0 || controlOf(sel)) return false;
  const caret = sel.getRangeAt(0);
  const outer = keysOuterQuote(caret.startContainer);
  if (!outer || !outer.parentNode || !outer.contains(caret.endContainer)) return false;
  const c0 = caret.startContainer, o0 = caret.startOffset, c1 = caret.endContainer, o1 = caret.endOffset;
  const marked = (outer.getAttribute('type') || '').toLowerCase() === 'cite';
  if (!marked) outer.setAttribute('type', 'cite');
  outer.setAttribute(KEYS_SPLIT, '');
  // An empty paragraph holds a line break: the engine then keeps it a paragraph of its own
  // instead of merging it into the text on either side.
  const para = doc.createElement('div');
  para.setAttribute('style', keysStyle);
  para.appendChild(doc.createElement('br'));
  let ok = false;
  try { ok = keysExec('insertHTML', para.outerHTML); } catch (e) { ok = false; }
  // The new paragraph holds the caret; the quotes on either side lose the passing mark.
  const at = sel.rangeCount ? sel.getRangeAt(0).startContainer : null;
  const found = ok ? keysElementOf(at) && keysElementOf(at).closest('div') : null;
  for (const q of [outer, found && found.nextElementSibling])
    if (q && q.hasAttribute(KEYS_SPLIT)) {
      q.removeAttribute(KEYS_SPLIT);
      if (!marked) q.removeAttribute('type');
    }
  if (found && found.textContent === '' && !keysOuterQuote(found) && found.hasAttribute('style')) {
    sel.collapse(found, 0);
    return true;
  }
  if (ok) keysExec('undo');
  // The quote as it was, and the key to the engine.
  const back = doc.createRange();
  back.setStart(c0, o0);
  back.setEnd(c1, o1);
  sel.removeAllRanges();
  sel.addRange(back);
  return false;
}

// Delete right in front of a quote: the caret steps to the quote's first character first.
function keysNextOut(n) {
  const b = doc.body;
  while (n && n !== b && !n.nextSibling) n = n.parentNode;
  return n && n !== b ? n.nextSibling : null;
}
function keysNodeAfter(c, o) {
  let n;
  if (c.nodeType === 3) {
    if (!KEYS_BLANK.test(c.data.substring(o))) return null;
    n = keysNextOut(c);
  } else {
    n = o < c.childNodes.length ? c.childNodes[o] : keysNextOut(c);
  }
  while (n && n.nodeType === 3 && KEYS_BLANK.test(n.data)) n = n.nextSibling || keysNextOut(n);
  return n;
}
function keysStepIntoQuote(sel) {
  if (sel.rangeCount === 0 || !sel.isCollapsed || controlOf(sel)) return;
  const r = sel.getRangeAt(0);
  let n = keysNodeAfter(r.startContainer, r.startOffset);
  while (n && n.nodeType === 1 && n.nodeName !== 'BLOCKQUOTE') {
    let c = n.firstChild;
    while (c && c.nodeType === 3 && KEYS_BLANK.test(c.data)) c = c.nextSibling;
    n = c;
  }
  if (!n || n.nodeName !== 'BLOCKQUOTE') return;
  const walker = doc.createTreeWalker(n, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT, {
    acceptNode(u) {
      return (u.nodeType === 3 && !KEYS_BLANK.test(u.data)) || u.nodeName === 'BR'
        ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_SKIP; } });
  const u = walker.nextNode();
  if (!u) return;
  if (u.nodeType === 3) sel.collapse(u, u.data.search(/[^\t\n\r ]/));
  else sel.collapse(u.parentNode, Array.prototype.indexOf.call(u.parentNode.childNodes, u));
}

function keysOnKeyDown(e) {
  if (!keysOn || keysBusy || e.defaultPrevented || e.isComposing || !editable()) return;
  if (e.ctrlKey || e.altKey || e.metaKey) return;
  const sel = doc.getSelection();
  if (!sel) return;
  if (e.key === 'Tab' && !e.shiftKey) {
    e.preventDefault();
    keysExec('insertHTML', '&nbsp;&nbsp;&nbsp; ');
  } else if (e.key === 'Delete' && !e.shiftKey) {
    keysStepIntoQuote(sel);
  } else if (e.key === 'Enter' && !e.shiftKey && sel.rangeCount > 0 &&
             keysOuterQuote(sel.getRangeAt(0).startContainer)) {
    if (keysSplitQuote(sel)) e.preventDefault();
  }
}

// The emoji just typed before the caret, alone in the emoji font.
function keysWrapEmoji(sel) {
  if (sel.rangeCount === 0 || !sel.isCollapsed) return false;
  const r = sel.getRangeAt(0), node = r.startContainer, end = r.startOffset;
  if (node.nodeType !== 3 || end === 0) return false;
  const s = node.data;
  let start = end;
  while (start > 0) {
    let cp = s.charCodeAt(start - 1), width = 1;
    if (cp >= 0xDC00 && cp <= 0xDFFF && start >= 2) {
      const high = s.charCodeAt(start - 2);
      if (high >= 0xD800 && high <= 0xDBFF) { cp = (high - 0xD800) * 0x400 + (cp - 0xDC00) + 0x10000; width = 2; }
    }
    if (!keysIsEmoji(cp)) break;
    start -= width;
  }
  if (start === end) return false;
  const inside = node.parentElement ? node.parentElement.closest('font[face]') : null;
  if (inside && inside.getAttribute('face') === keysEmojiFace) return false;
  const emoji = doc.createRange();
  emoji.setStart(node, start);
  emoji.setEnd(node, end);
  sel.removeAllRanges();
  sel.addRange(emoji);
  keysFontName(keysEmojiFace);
  sel.collapseToEnd();
  return true;
}
// The font command writes a font element (not a styled span) while styling with CSS is off.
function keysFontName(face) {
  const css = q('queryCommandState', 'styleWithCSS');
  if (css) keysExec('styleWithCSS', false);
  keysExec('fontName', face);
  if (css) keysExec('styleWithCSS', true);
}
// Typing goes on at the end of the emoji font: what is typed there that is no emoji takes the
// font around it again.
function keysLeaveEmojiFont(sel, typed) {
  if (!typed || sel.rangeCount === 0 || !sel.isCollapsed) return false;
  const r = sel.getRangeAt(0), node = r.startContainer, end = r.startOffset;
  if (node.nodeType !== 3 || end < typed.length || node.data.substring(end - typed.length, end) !== typed) return false;
  const font = node.parentElement ? node.parentElement.closest('font[face]') : null;
  if (!font || font.getAttribute('face') !== keysEmojiFace || !font.parentElement) return false;
  for (const ch of typed) if (keysIsEmoji(ch.codePointAt(0))) return false;
  const letters = doc.createRange();
  letters.setStart(node, end - typed.length);
  letters.setEnd(node, end);
  sel.removeAllRanges();
  sel.addRange(letters);
  keysFontName(getComputedStyle(font.parentElement).fontFamily);
  sel.collapseToEnd();
  return true;
}

// A body that holds no more than a bare text or one plain paragraph gets its paragraph in the
// default font, text and caret kept. Its size is counted node by node, never serialised whole.
function keysBodyIsTiny(limit) {
  let size = 0;
  const walk = n => {
    for (let c = n.firstChild; c; c = c.nextSibling) {
      size += c.nodeType === 3 ? c.data.length : 2 * c.nodeName.length + 5;
      if (size >= limit || (c.nodeType === 1 && !walk(c))) return false;
    }
    return true;
  };
  return walk(doc.body);
}
function keysFirstParagraph(sel) {
  const b = doc.body;
  if (!b || b.childNodes.length === 0 || b.childNodes.length > 2 || sel.rangeCount === 0) return;
  const first = b.firstChild, second = first.nextSibling;
  if (second && second.nodeName !== 'BR') return;
  const bare = first.nodeType === 3;
  if (!bare && !(first.nodeName === 'DIV' && first.attributes.length === 0)) return;
  if (!keysBodyIsTiny(20) || b.innerHTML.length >= 20) return;
  const r = sel.getRangeAt(0);
  const caret = posOf(r.startContainer, r.startOffset);
  const para = doc.createElement('div');
  para.setAttribute('style', keysStyle);
  if (bare) para.appendChild(first.cloneNode(false)); else para.innerHTML = first.innerHTML;
  const all = doc.createRange();
  all.selectNodeContents(b);
  sel.removeAllRanges();
  sel.addRange(all);
  keysExec('insertHTML', para.outerHTML);
  const p = pointAt(caret, false);
  if (p) sel.collapse(p[0], p[1]);
}

function keysOnInput(e) {
  if (!keysOn || keysBusy || e.isComposing || !editable()) return;
  const type = e.inputType || '';
  if (type !== 'insertText' && type !== 'insertCompositionText' && type !== 'insertReplacementText') return;
  const sel = doc.getSelection();
  if (!sel) return;
  try { keysWrapEmoji(sel) || keysLeaveEmojiFont(sel, e.data); } catch (err) { /* the keystroke stays as typed */ }
  try { keysFirstParagraph(sel); } catch (err) { /* likewise */ }
}

// Ctrl+click on a link opens it (the owner does that) and leaves the caret where it was.
function keysOnMouseDown(e) {
  if (keysOn && e.ctrlKey && e.button === 0 && e.target && e.target.closest && e.target.closest('a[href]'))
    e.preventDefault();
}

// The link under the pointer, told to the owner when it changes (the owner shows the hand or the
// address); the engine does not tell it while the document is being edited.
let keysHover = '';
function keysPointAt(target) {
  const a = target && target.closest ? target.closest('a[href]') : null;
  const href = a ? a.getAttribute('href') : '';
  if (href !== keysHover) { keysHover = href; post('composerLink', href); }
}

doc.addEventListener('keydown', keysOnKeyDown, true);
doc.addEventListener('mousemove', e => { if (keysOn) keysPointAt(e.target); }, true);
doc.addEventListener('mouseout', e => { if (keysOn && !e.relatedTarget) keysPointAt(null); }, true);
doc.addEventListener('input', keysOnInput);
doc.addEventListener('mousedown', keysOnMouseDown, true);
// A new document has none of the composer's editing: the owner is told once the page can talk
// to it, and switches it on.
const keysConnect = H.connect;
H.connect = channelHost => { keysConnect(channelHost); post('composerFresh', 0); };
Object.assign(P, {
  // Switches the composer's editing on for this document: style is the inline CSS of the default
  // paragraph, emojiFace the font typed emoji get.
  composerEditing(style, emojiFace) {
    keysOn = true;
    keysStyle = String(style || '');
    keysEmojiFace = String(emojiFace || '');
    return true;
  },
  composerEditingOn() { return keysOn; },
});
)JS";
