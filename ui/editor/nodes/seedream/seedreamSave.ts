// "保存到本地": each result image, in order, into the dated outputs folder.
import { useFileStore } from '../../../storage/fileStore';
import { message } from '../../../base/dialog';
import { Logger } from '../../../base/logger';

export const NO_STORAGE_PATH = '请先在设置中配置存储路径';
export const savedNotice = (saved: number, total: number) => `保存完成: ${saved}/${total} 张图片`;

export async function saveSeedreamResults(task: { resultUrls?: unknown; resultUrl?: unknown } | undefined): Promise<void> {
  const files = useFileStore.getState();
  if (!files.storagePaths?.outputs) {
    await notify(NO_STORAGE_PATH);
    return;
  }
  const urls = Array.isArray(task?.resultUrls) && task.resultUrls.length > 0
    ? task.resultUrls.filter((url): url is string => typeof url === 'string')
    : typeof task?.resultUrl === 'string' && task.resultUrl ? [task.resultUrl] : [];
  let saved = 0;
  for (const [index, url] of urls.entries()) {
    const answer = await useFileStore.getState().saveImageToLocalFolder(url, `seedream_${Date.now()}_${index}.png`);
    if (answer.success) saved += 1;
  }
  await notify(savedNotice(saved, urls.length));
}

async function notify(text: string): Promise<void> {
  Logger.info(`[SeedreamNode] ${text}`);
  try {
    await message(text);
  } catch {
    // Outside the desktop shell there is no native dialog.
    window.alert(text);
  }
}
