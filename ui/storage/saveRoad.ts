// Saving a result (web URL or data URL) into a dated output folder through the host.
import { invoke } from '../base/bridge';
import { errorText } from '../base/plainObject';

export type SaveResult = { success: true; filePath: string } | { success: false; error: string };


export async function saveFileFromUrl(url: string, destFolder: string, filename: string | undefined): Promise<SaveResult> {
  try {
    const filePath = await invoke<string>('save_file_from_url', { url, destFolder, filename: filename ?? null });
    return { success: true, filePath };
  } catch (error) {
    console.error('保存文件失败:', error);
    return { success: false, error: errorText(error) };
  }
}

export async function saveBase64ToFile(
  base64Data: string | undefined,
  destFolder: string,
  filename: string,
): Promise<SaveResult> {
  try {
    const args: Record<string, unknown> = { destFolder, filename };
    if (base64Data !== undefined) args.base64Data = base64Data;
    const filePath = await invoke<string>('save_base64_to_file', args);
    return { success: true, filePath };
  } catch (error) {
    console.error('保存文件失败:', error);
    return { success: false, error: errorText(error) };
  }
}

/** Today's date in UTC, YYYY-MM-DD. */
export function getDateFolder(now: Date = new Date()): string {
  return now.toISOString().slice(0, 10);
}

export function generateFileName(source: string, kind: 'image' | 'video'): string {
  const prefix = kind === 'image' ? 'img' : 'video';
  const random = Math.random().toString(36).replace(/^0\./, '').slice(0, 6);
  const stem = `${prefix}_${Date.now()}_${random}`;
  let path: string;
  try {
    path = new URL(source).pathname;
  } catch {
    return stem;
  }
  // Only the last path segment names the file; a dot in a folder name is no extension.
  const lastSegment = path.slice(path.lastIndexOf('/') + 1);
  const dot = lastSegment.lastIndexOf('.');
  if (dot < 0) return stem;
  const extension = lastSegment.slice(dot + 1).split('?')[0];
  return extension ? `${stem}.${extension}` : stem;
}

function dateFolderUnder(folder: string): string {
  return `${folder}/outputs/${getDateFolder()}`;
}

export function saveImage(source: string, folder: string, name?: string): Promise<SaveResult> {
  const destination = dateFolderUnder(folder);
  const filename = name || generateFileName(source, 'image');
  if (source.startsWith('http')) return saveFileFromUrl(source, destination, filename);
  if (source.startsWith('data:')) {
    const comma = source.indexOf(',');
    const base64 = comma < 0 ? undefined : source.slice(comma + 1).split(',')[0];
    return saveBase64ToFile(base64, destination, filename);
  }
  return Promise.resolve({ success: false, error: '不支持的图片格式' });
}

export function saveVideo(source: string, folder: string, name?: string): Promise<SaveResult> {
  const destination = dateFolderUnder(folder);
  const filename = name || generateFileName(source, 'video');
  if (source.startsWith('http')) return saveFileFromUrl(source, destination, filename);
  return Promise.resolve({ success: false, error: '不支持的视频格式' });
}

export function readFileAsDataURL(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}
