/** "orbiline-settings-<YYYY-MM-DD>.json" with the UTC date. */
export function exportFileName(now: Date = new Date()): string {
  return `orbiline-settings-${now.toISOString().slice(0, 10)}.json`;
}

/** Hands the text to the web view as a download under the given name. */
export function downloadText(text: string, fileName: string, type = 'application/json'): void {
  const url = URL.createObjectURL(new Blob([text], { type }));
  try {
    const link = document.createElement('a');
    link.href = url;
    link.download = fileName;
    link.style.display = 'none';
    document.body.appendChild(link);
    link.click();
    link.remove();
  } finally {
    // Revoked on the next turn so the download has taken the data.
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }
}

/** Lets the user pick one file through the web view's chooser; null when nothing was chosen. */
export function chooseFile(accept: string): Promise<File | null> {
  return new Promise((resolve) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = accept;
    input.addEventListener('change', () => resolve(input.files?.[0] ?? null), { once: true });
    input.addEventListener('cancel', () => resolve(null), { once: true });
    input.click();
  });
}
