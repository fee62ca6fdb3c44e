import { afterEach, describe, expect, it, vi } from 'vitest';
import { downloadUrl, isSafeMediaUrl, openInNewWindow } from './mediaLinks';

describe('media links', () => {
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ['https://example.test/a.png', true],
    ['HTTP://example.test/a.png', true],
    ['data:image/png;base64,AAAA', true],
    ['data:video/mp4;base64,AAAA', true],
    ['data:audio/wav;base64,AAAA', true],
    ['blob:http://127.0.0.1/abc', true],
    ['javascript:alert(1)', false],
    [' JavaScript:alert(1)', false],
    ['data:text/html,<script>x</script>', false],
    ['file:///etc/passwd', false],
    ['ftp://example.test/a', false],
    ['/relative.png', false],
  ])('%s allowed: %s', (url, allowed) => {
    expect(isSafeMediaUrl(url)).toBe(allowed);
  });

  it('downloads an allowed URL under the given name and refuses others', () => {
    const clicks: Array<{ href: string; download: string }> = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicks.push({ href: this.href, download: this.download });
    });
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    expect(downloadUrl('blob:http://x/1', 'a.mp4')).toBe(true);
    expect(downloadUrl('javascript:alert(1)', 'b.png')).toBe(false);
    expect(downloadUrl(undefined, 'c.png')).toBe(false);
    expect(clicks).toEqual([{ href: 'blob:http://x/1', download: 'a.mp4' }]);
    expect(document.querySelectorAll('a').length).toBe(0);
  });

  it('opens only allowed URLs', () => {
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    expect(openInNewWindow('https://example.test/')).toBe(true);
    expect(openInNewWindow('data:text/html,x')).toBe(false);
    expect(open).toHaveBeenCalledTimes(1);
    expect(open).toHaveBeenCalledWith('https://example.test/', '_blank', 'noopener');
  });
});
