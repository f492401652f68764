import { afterEach, expect, test, vi } from 'vitest';
import { isWebUrl, openWebUrl } from './webLinks';

afterEach(() => vi.restoreAllMocks());

test.each([
  ['https://flk.npc.gov.cn/detail', true],
  ['http://127.0.0.1:8080/x', true],
  ['HTTPS://EXAMPLE.COM', true],
  ['javascript:alert(1)', false],
  [' javascript:alert(1)', false],
  ['JaVaScRiPt:alert(1)', false],
  ['data:text/html,<script>1</script>', false],
  ['file:///etc/passwd', false],
  ['vemo://app/index.html', false],
  ['/relative/path', false],
  ['', false],
  [null, false],
])('isWebUrl(%j) → %s', (url, ok) => {
  expect(isWebUrl(url)).toBe(ok);
});

test('openWebUrl hands http addresses to the window and never a script address', () => {
  const open = vi.spyOn(window, 'open').mockReturnValue(null);
  openWebUrl('javascript:alert(1)');
  expect(open).not.toHaveBeenCalled();
  openWebUrl('https://example.com/a');
  expect(open).toHaveBeenCalledWith('https://example.com/a', '_blank', 'noopener,noreferrer');
});
