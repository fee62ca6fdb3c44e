// The host's dialogs, with the page's own where the shell is absent.
import { isHostAvailable } from './bridge';
import { confirm as nativeConfirm, message as nativeMessage, open as nativeOpen } from './dialog';

/** The native yes/no question; the page's confirm where the shell is absent. */
export async function askConfirmation(text: string): Promise<boolean> {
  if (isHostAvailable()) return nativeConfirm(text);
  // Inside the shell window.confirm answers a promise; a plain browser answers at once.
  return Boolean(await (window.confirm(text) as unknown as boolean | Promise<boolean>));
}

export const FOLDER_DIALOG_TITLE = '选择文件夹';
export const FOLDER_PICKER_FAILED = '无法打开文件夹选择器，请手动输入路径';

/** The chosen folder, or null when the user cancelled. Throws when no chooser could be opened. */
export async function pickFolder(): Promise<string | null> {
  if (isHostAvailable()) {
    try {
      const answer = await nativeOpen({ directory: true, multiple: false, title: FOLDER_DIALOG_TITLE });
      const first = Array.isArray(answer) ? answer[0] : answer;
      return typeof first === 'string' && first.trim() !== '' ? first : null;
    } catch {
      // Fall through to the web view's own folder input.
    }
  }
  return pickFolderWithInput();
}

function pickFolderWithInput(): Promise<string | null> {
  return new Promise((resolve, reject) => {
    try {
      const input = document.createElement('input');
      input.type = 'file';
      input.setAttribute('webkitdirectory', '');
      input.addEventListener(
        'change',
        () => {
          const first = input.files?.[0] as (File & { webkitRelativePath?: string }) | undefined;
          const folder = first?.webkitRelativePath?.split('/')[0] ?? '';
          resolve(folder.trim() !== '' ? folder : null);
        },
        { once: true },
      );
      input.addEventListener('cancel', () => resolve(null), { once: true });
      input.click();
    } catch (error) {
      reject(error);
    }
  });
}

/** A native notice; the page's alert where the shell is absent. */
export function showNotice(text: string): void {
  if (isHostAvailable()) {
    void nativeMessage(text).catch(() => window.alert(text));
    return;
  }
  window.alert(text);
}
