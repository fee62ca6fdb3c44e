// Opening and downloading media by URL. A URL that came from a service or a
// stored graph is only used when its scheme is one we can show safely; any
// other (javascript:, file:, data:text/html ...) is refused.

const ALLOWED_PREFIXES = ['http://', 'https://', 'data:image/', 'data:video/', 'data:audio/', 'blob:'];

export function isSafeMediaUrl(url: unknown): url is string {
  if (typeof url !== 'string') return false;
  const lower = url.trim().toLowerCase();
  return ALLOWED_PREFIXES.some((prefix) => lower.startsWith(prefix));
}

/** Lets the web view download `url` under `fileName`. Answers whether it was started. */
export function downloadUrl(url: string | undefined | null, fileName: string): boolean {
  if (!url) return false;
  if (!isSafeMediaUrl(url)) {
    console.warn('已拒绝下载不安全的链接');
    return false;
  }
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.rel = 'noopener';
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  return true;
}

/**
 * Opens `url` in a new window: the desktop shell sends http(s) to the system
 * browser and shows media in a window of its own without the bridge.
 */
export function openInNewWindow(url: string | undefined | null): boolean {
  if (!url) return false;
  if (!isSafeMediaUrl(url)) {
    console.warn('已拒绝打开不安全的链接');
    return false;
  }
  window.open(url, '_blank', 'noopener');
  return true;
}

/** Puts text on the system clipboard; a refusal is ignored. */
export function copyText(text: string): void {
  try {
    void navigator.clipboard?.writeText(text).catch(() => undefined);
  } catch {
    // The clipboard may be unavailable; nothing to do.
  }
}
