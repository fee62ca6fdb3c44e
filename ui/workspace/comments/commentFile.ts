// Export and import of the comment data as a JSON file.
import { chooseFile, downloadText } from '../settings/dialog/settingsFile';
import type { CommentSystem } from './CommentSystem';
import { commentTexts as t } from './commentTexts';

export function exportFileName(now: number = Date.now()): string {
  return `comments-export-${now}.json`;
}

export function exportComments(system: CommentSystem, download = downloadText): void {
  download(JSON.stringify(system.exportData(), null, 2), exportFileName());
}

/** Parses and imports a file's text; the notice to show. A text of the wrong shape changes nothing. */
export function importCommentsText(system: CommentSystem, text: string): string {
  let record: unknown;
  try {
    record = JSON.parse(text);
  } catch {
    return t.importFailed;
  }
  return system.importData(record) ? t.importDone : t.importFailed;
}

export async function importCommentsFile(system: CommentSystem, notify: (text: string) => Promise<void>, choose = chooseFile): Promise<void> {
  const file = await choose('.json');
  if (!file) return;
  let text: string;
  try {
    text = await file.text();
  } catch {
    await notify(t.importFailed);
    return;
  }
  await notify(importCommentsText(system, text));
}
