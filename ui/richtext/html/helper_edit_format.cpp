#include "ui/richtext/html/helper_script.h"

// The composer's font clean-up: a font chosen for a selection must win over the faces its text
// already carries, so those go first (FONT elements keep their content, inline styles lose their
// font and font family). The cleaned HTML replaces the selection as one undo step and is selected
// again. Only the selection is cloned and walked, so a large document costs nothing more.
const char HtmlEditFormatScript[] = R"JS(
function fmtStripFonts(root) {
  const all = Array.from(root.querySelectorAll('*'));
  for (let i = all.length - 1; i >= 0; i--) {
    const el = all[i];
    if (el.nodeName === 'FONT') { el.replaceWith(...el.childNodes); continue; }
    if (!el.style || !el.hasAttribute('style')) continue;
    el.style.removeProperty('font');
    el.style.removeProperty('font-family');
    if ((el.getAttribute('style') || '').trim() === '') el.removeAttribute('style');
  }
}
Object.assign(P, {
  // True when the selection was replaced by its cleaned copy; false for none, a picture or other
  // element selected as a whole, or a document that is not being edited.
  stripFontFamily() {
    const sel = doc.getSelection();
    if (!editable() || selType(sel) !== 'Text') return false;
    const r = sel.getRangeAt(0);
    const start = posOf(r.startContainer, r.startOffset);
    const box = doc.createElement('div');
    box.appendChild(r.cloneContents());
    fmtStripFonts(box);
    const html = box.innerHTML.replace(/\r\n/g, '').replace(/\u200B/g, '');
    if (!doc.execCommand('insertHTML', false, html)) return false;
    const now = doc.getSelection();
    if (now.rangeCount === 0) return true;
    const caret = now.getRangeAt(0);
    const end = posOf(caret.endContainer, caret.endOffset);
    const again = rangeOf(start, Math.max(start, end));
    if (again) { now.removeAllRanges(); now.addRange(again); }
    return true;
  },
});
)JS";
