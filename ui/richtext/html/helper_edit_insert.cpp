#include "ui/richtext/html/helper_script.h"

// Links, find and picture resizing of the composer's body. The resize handles live in a layer of
// their own outside the body, marked as the helper's, so Source, the text and the undo history
// never see them; they cost nothing until a picture is clicked.
const char HtmlEditInsertScript[] = R"JS(
let linkCtx = null, sizer = null, sizeImg = null, sizing = null;
const SIZED = 'data-qrvl-sized';
function insBodyElement(n) {
  const el = n && (n.nodeType === 1 ? n : n.parentElement);
  return el && doc.body && el !== doc.body && doc.body.contains(el) ? el : null;
}
// What the link command works on: the element at the selection (a picture's parent for a picture),
// the link around it when there is one, the selected text and the address.
function insLinkContext() {
  const sel = doc.getSelection(), type = selType(sel);
  let el = null, pic = null;
  let text = type === 'Text' ? sel.toString() : '';
  if (type === 'Control') el = controlOf(sel);
  else if (sel && sel.rangeCount > 0) el = insBodyElement(sel.getRangeAt(0).commonAncestorContainer);
  if (el && el.nodeName === 'IMG') { pic = el; el = insBodyElement(el.parentElement); }
  // A caret in bold or underlined text of a link still finds the link.
  const a = el && !el.hasAttribute('href') && el.closest ? el.closest('a[href]') : null;
  if (a && doc.body.contains(a)) el = a;
  if (!text && el && el.hasAttribute('href')) text = el.innerText;
  const range = sel && sel.rangeCount > 0 ? sel.getRangeAt(0).cloneRange() : null;
  return {type: type, el: el, pic: pic, text: text, range: range,
          url: el && el.hasAttribute('href') ? el.getAttribute('href') : ''};
}
function insLinkHTML(url, inner, isHTML) {
  const a = doc.createElement('a');
  a.setAttribute('href', url);
  if (isHTML) a.innerHTML = inner; else a.textContent = inner;
  return a.outerHTML;
}
function insSelectNode(n, contents) {
  const r = doc.createRange(), sel = doc.getSelection();
  if (contents) r.selectNodeContents(n); else r.selectNode(n);
  sel.removeAllRanges(); sel.addRange(r);
}
function insReplaceText(text) {
  const sel = doc.getSelection();
  if (sel.toString() !== text) doc.execCommand('insertText', false, text);
}
// The link command once the dialog closed: an address makes or changes the link, an empty one
// removes it and keeps its text.
function insApplyLink(text, url) {
  const c = linkCtx;
  linkCtx = null;
  if (!c || !editable()) return false;
  const sel = doc.getSelection();
  if (c.range && c.range.startContainer.isConnected) { sel.removeAllRanges(); sel.addRange(c.range); }
  const el = c.el && c.el.isConnected ? c.el : null, isA = !!el && el.nodeName === 'A';
  const pic = c.pic && c.pic.isConnected ? c.pic : null, picInDiv = !!pic && !!el && el.nodeName === 'DIV';
  if (url) {
    if (picInDiv || (c.type === 'Control' && pic && !isA)) {
      // The picture itself becomes the link's content; its block stays.
      insSelectNode(pic, false);
      doc.execCommand('createLink', false, url);
    } else if (!el || (c.type !== 'Control' && !isA)) {
      // One command, one undo step: the selection itself becomes the link when the text stays,
      // else the link replaces it.
      if (!sel.isCollapsed && sel.toString() === text) doc.execCommand('createLink', false, url);
      else doc.execCommand('insertHTML', false, insLinkHTML(url, text || url, false));
    } else if (isA) {
      el.setAttribute('href', url);
      if (c.type !== 'Control') {
        if (!sel.isCollapsed) insReplaceText(text);
        else if (text && el.innerText !== text) { insSelectNode(el, true); insReplaceText(text); }
      }
    }
  } else if (!el) {
    if (text) insReplaceText(text);
  } else if (picInDiv) {
    return false;
  } else if (isA) {
    if (c.type !== 'Control') {
      if (!sel.isCollapsed) insReplaceText(text);
      else if (text && el.innerText !== text) { insSelectNode(el, true); insReplaceText(text); }
    }
    if (el.isConnected) {
      insSelectNode(el, true);
      doc.execCommand('unlink', false, null);
      sel.collapseToEnd();
    }
  } else if (c.type !== 'Control' && text) {
    insReplaceText(text);
  }
  modified = true;
  return true;
}
// The next place of the text after the selection (letter case ignored), from the top once the end
// is reached; it is selected and brought into view.
function insFind(what) {
  const w = String(what || '').toLowerCase();
  if (!w || !doc.body) return false;
  const flat = flatText(units()).toLowerCase(), sel = doc.getSelection();
  let from = 0;
  if (sel && sel.rangeCount > 0) { const r = sel.getRangeAt(0); from = posOf(r.endContainer, r.endOffset); }
  let at = flat.indexOf(w, from);
  if (at < 0) at = flat.indexOf(w);
  if (at < 0) return false;
  const r = rangeOf(at, at + w.length);
  if (!r) return false;
  sel.removeAllRanges(); sel.addRange(r);
  const rect = r.getBoundingClientRect();
  if (rect.top < 0 || rect.bottom > window.innerHeight)
    window.scrollBy(0, (rect.top + rect.bottom - window.innerHeight) / 2);
  return true;
}

// ---- picture resizing: a frame with three handles (right edge, bottom edge, corner)
function insSizer() {
  if (sizer && sizer.isConnected) return sizer;
  sizer = doc.createElement('div');
  sizer.setAttribute(MARK, '');
  sizer.setAttribute('contenteditable', 'false');
  sizer.style.cssText = 'position:absolute;display:none;pointer-events:none;box-sizing:border-box;' +
    'border:1px dashed #3377ff;z-index:2147483646';
  for (const edge of ['e', 's', 'se']) {
    const h = doc.createElement('div');
    h.setAttribute('data-edge', edge);
    h.style.cssText = 'position:absolute;width:8px;height:8px;background:#ffffff;border:1px solid #3377ff;' +
      'box-sizing:border-box;pointer-events:auto;cursor:' + edge + '-resize;' +
      (edge === 'e' ? 'right:-5px;top:calc(50% - 4px)' : edge === 's' ? 'bottom:-5px;left:calc(50% - 4px)'
                                                       : 'right:-5px;bottom:-5px');
    h.addEventListener('mousedown', ev => {
      if (ev.button !== 0 || !sizeImg) return;
      ev.preventDefault(); ev.stopPropagation();
      insBeginSize(edge, ev.clientX, ev.clientY);
    }, true);
    sizer.appendChild(h);
  }
  doc.documentElement.appendChild(sizer);
  return sizer;
}
function insPlaceSizer(w, h) {
  if (!sizeImg || !sizeImg.isConnected || !editable()) { insHideSizer(); return; }
  const r = sizeImg.getBoundingClientRect(), s = insSizer();
  s.style.left = (r.left + window.scrollX) + 'px';
  s.style.top = (r.top + window.scrollY) + 'px';
  s.style.width = (w === undefined ? r.width : w) + 'px';
  s.style.height = (h === undefined ? r.height : h) + 'px';
  s.style.display = 'block';
}
function insHideSizer() {
  sizeImg = null; sizing = null;
  if (sizer) sizer.style.display = 'none';
}
function insShowSizer(img) { sizeImg = img; insPlaceSizer(); }
function insBeginSize(edge, x, y) {
  const r = sizeImg.getBoundingClientRect();
  const w = Math.round(r.width), h = Math.round(r.height);
  sizing = {edge: edge, x: x, y: y, w0: w, h0: h, w: w, h: h, first: true, widthFirst: false,
            nw: sizeImg.naturalWidth || w || 1, nh: sizeImg.naturalHeight || h || 1};
}
// The proportions stay: the width, when it changed first or changes now, gives the height by the
// natural ratio; otherwise a changed height gives the width.
function insMoveSize(dx, dy) {
  const s = sizing;
  if (!s) return;
  const cw = s.edge.includes('e') ? Math.max(1, s.w0 + dx) : s.w;
  const ch = s.edge.includes('s') ? Math.max(1, s.h0 + dy) : s.h;
  if (s.first) { s.widthFirst = cw !== s.w; s.first = false; }
  if (cw !== s.w || s.widthFirst) {
    s.w = cw; s.h = Math.max(1, Math.round(s.nh * cw / s.nw));
  } else if (ch !== s.h) {
    s.h = ch; s.w = Math.max(1, Math.round(s.nw * ch / s.nh));
  }
  insPlaceSizer(s.w, s.h);
}
// The new size is written as the picture's style in one insertion, so one undo takes it back.
function insEndSize() {
  const s = sizing, img = sizeImg;
  sizing = null;
  if (!s || !img || !img.isConnected || (s.w === s.w0 && s.h === s.h0)) { insPlaceSizer(); return null; }
  const copy = img.cloneNode(false);
  copy.removeAttribute('width'); copy.removeAttribute('height');
  copy.style.width = s.w + 'px'; copy.style.height = s.h + 'px';
  copy.setAttribute(SIZED, '');
  insSelectNode(img, false);
  doc.execCommand('insertHTML', false, copy.outerHTML);
  const made = doc.body.querySelector('img[' + SIZED + ']');
  if (made) { made.removeAttribute(SIZED); insSelectNode(made, false); }
  sizeImg = made;
  insPlaceSizer();
  modified = true;
  return [s.w, s.h];
}
doc.addEventListener('mousedown', ev => {
  if (sizing) return;
  const t = ev.target;
  if (t && t.nodeName === 'IMG' && editable() && insBodyElement(t)) insShowSizer(t);
  else if (sizeImg && !(sizer && sizer.contains(t))) insHideSizer();
}, true);
doc.addEventListener('mouseup', ev => {
  if (!sizing && sizeImg && ev.target === sizeImg) insSelectNode(sizeImg, false);
}, true);
window.addEventListener('mousemove', ev => {
  if (!sizing) return;
  if (!(ev.buttons & 1)) { insEndSize(); return; }
  insMoveSize(ev.clientX - sizing.x, ev.clientY - sizing.y);
  ev.preventDefault();
}, true);
window.addEventListener('mouseup', () => { if (sizing) insEndSize(); }, true);
const insFollow = () => { if (sizeImg && !sizing) insPlaceSizer(); };
doc.addEventListener('input', insFollow);
window.addEventListener('scroll', insFollow);
window.addEventListener('resize', insFollow);

Object.assign(P, {
  // The link command's start: {text, url} at the selection, remembered for applyLink.
  linkInfo() {
    linkCtx = insLinkContext();
    return {text: linkCtx.text, url: linkCtx.url};
  },
  applyLink(text, url) { return insApplyLink(String(text || ''), String(url || '')); },
  findText(what) { return insFind(what); },
  // The resize handles of the body's picture number index dragged by dx, dy at one edge ("e", "s"
  // or "se"), as the mouse would; the new [width, height], null when nothing changed.
  resizePicture(index, edge, dx, dy) {
    const img = doc.body ? doc.body.querySelectorAll('img')[index] : null;
    if (!img || !editable()) return null;
    insShowSizer(img);
    insBeginSize(String(edge), 0, 0);
    insMoveSize(Number(dx), Number(dy));
    return insEndSize();
  },
  // The natural and the shown size of the body's picture number index, and its box in the view.
  pictureInfo(index) {
    const img = doc.body ? doc.body.querySelectorAll('img')[index] : null;
    if (!img) return null;
    const r = img.getBoundingClientRect();
    return {natural: [img.naturalWidth, img.naturalHeight], shown: [Math.round(r.width), Math.round(r.height)],
            box: [Math.round(r.left), Math.round(r.top), Math.round(r.right), Math.round(r.bottom)]};
  },
  // Whether the handles show, and over which picture (its src).
  sizerState() {
    const shown = !!sizer && sizer.isConnected && sizer.style.display !== 'none' && !!sizeImg;
    return {shown: shown, src: shown ? sizeImg.getAttribute('src') || '' : ''};
  },
});
)JS";
