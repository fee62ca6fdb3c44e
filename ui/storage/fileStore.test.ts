import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FILE_STORAGE_KEY, migrateFileRecord, useFileStore } from './fileStore';
import { generateFileName, getDateFolder, saveImage, saveVideo } from './saveRoad';

type Call = [string, Record<string, unknown>];
let calls: Call[];

beforeEach(() => {
  calls = [];
  window.__LUMEN_PLATFORM__ = { os: 'linux', sep: '/', defaultStorageBase: '/home/u/Kestrine/LumenweaveStudio', storageKey: '' };
  window.__LUMEN_IPC__ = {
    invoke: (command, args) => {
      calls.push([command, args as Record<string, unknown>]);
      if (command === 'save_base64_to_file' && !(args as Record<string, unknown>).base64Data) {
        return Promise.reject('invalid args `base64Data` for command `save_base64_to_file`: command save_base64_to_file missing required key base64Data');
      }
      return Promise.resolve(`${(args as { destFolder: string }).destFolder}/${(args as { filename: string }).filename}`);
    },
    registerCallback: () => 1,
    unregisterCallback: () => undefined,
  };
});

afterEach(() => {
  delete window.__LUMEN_IPC__;
  delete window.__LUMEN_PLATFORM__;
});

describe('save road', () => {
  it('saves a web image into the UTC-dated outputs folder under a generated name with its extension', async () => {
    vi.useFakeTimers({ now: new Date('2026-03-01T23:30:00Z'), toFake: ['Date'] });
    const result = await saveImage('https://cdn.example/a.b/pic.webp?sig=1', '/base/Images');
    vi.useRealTimers();
    expect(calls).toHaveLength(1);
    const [command, args] = calls[0];
    expect(command).toBe('save_file_from_url');
    expect(args.destFolder).toBe('/base/Images/outputs/2026-03-01');
    expect(args.filename).toMatch(/^img_\d+_[0-9a-z]{1,6}\.webp$/);
    expect(result).toEqual({ success: true, filePath: `/base/Images/outputs/2026-03-01/${args.filename}` });
  });

  it.each([
    ['https://x/dir.v2/file', 'image', /^img_\d+_[0-9a-z]{1,6}$/],
    ['https://x/clip.mp4', 'video', /^video_\d+_[0-9a-z]{1,6}\.mp4$/],
    ['not a url', 'image', /^img_\d+_[0-9a-z]{1,6}$/],
  ] as const)('names %s', (source, kind, pattern) => {
    expect(generateFileName(source, kind)).toMatch(pattern);
  });

  it('sends the base64 part of a data URL, and refuses other sources without calling the host', async () => {
    expect(await saveImage('data:image/png;base64,AAAA', '/i', 'seedream_1_0.png')).toMatchObject({ success: true });
    expect(calls[0]).toEqual(['save_base64_to_file', { base64Data: 'AAAA', destFolder: `/i/outputs/${getDateFolder()}`, filename: 'seedream_1_0.png' }]);
    expect(await saveImage('blob:app://localhost/1', '/i')).toEqual({ success: false, error: '不支持的图片格式' });
    expect(await saveVideo('data:video/mp4;base64,AAAA', '/v')).toEqual({ success: false, error: '不支持的视频格式' });
    expect(calls).toHaveLength(1);
  });

  it('reports the host refusal when a data URL has no comma', async () => {
    const result = await saveImage('data:image/png', '/i', 'a.png');
    expect(result.success).toBe(false);
    expect(result).toMatchObject({ error: expect.stringContaining('missing required key base64Data') });
  });
});

describe('file store', () => {
  it('migrates a version-1 record to the folders of its base', () => {
    expect(migrateFileRecord({ files: [{ id: 'f' }], storagePath: '/media' }, 1)).toEqual({
      files: [{ id: 'f' }],
      storagePaths: { base: '/media', images: '/media/Images', videos: '/media/Videos', documents: '/media/Documents', outputs: '/media/Outputs' },
    });
    expect(migrateFileRecord({ files: [] }, 1).storagePaths.base).toBe('/home/u/Kestrine/LumenweaveStudio');
  });

  it('keeps records newest first and persists them as version 2', () => {
    const store = useFileStore.getState();
    store.clearFiles();
    store.addFile({ id: 'file-1', name: 'image_1.png', type: 'image', url: 'u1', size: 0, createdAt: '' });
    store.addFile({ id: 'file-2', name: 'image_2.png', type: 'image', url: 'u2', size: 0, createdAt: '' });
    expect(useFileStore.getState().files.map((f) => f.id)).toEqual(['file-2', 'file-1']);
    store.deleteFile('file-1');
    expect(JSON.parse(localStorage.getItem(FILE_STORAGE_KEY)!)).toMatchObject({ version: 2, state: { files: [{ id: 'file-2' }] } });
  });
});
