import { afterEach, expect, test } from 'vitest';
import { startsWindowDrag } from './windowDrag';

afterEach(() => {
  document.body.innerHTML = '';
});

test.each([
  ['an empty part of the rail', '<nav class="app-rail"><div id="t"></div></nav>', true],
  ['a page heading row', '<div class="page-heading-row"><h1 id="t">案件</h1></div>', true],
  ['a button in the rail', '<nav class="app-rail"><button><span id="t">案件</span></button></nav>', false],
  ['a menu item in a header', '<div class="pane-toolbar"><div role="menuitem" id="t"></div></div>', false],
  ['editable text in a header', '<div class="case-header"><div contenteditable="true"><b id="t">x</b></div></div>', false],
  ['an element marked no-drag', '<div class="settings-side"><div data-no-drag><i id="t"></i></div></div>', false],
  ['the shell\'s own drag strip', '<nav class="app-rail"><div data-vemo-drag-region id="t"></div></nav>', false],
  ['a page body outside the headers', '<main><p id="t">正文</p></main>', false],
])('%s: %s', (_name, html, drags) => {
  document.body.innerHTML = html;
  expect(startsWindowDrag(document.getElementById('t'))).toBe(drags);
});
