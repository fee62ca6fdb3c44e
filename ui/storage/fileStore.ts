// The list of produced media files and the folders results are saved under.
import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { invoke } from '../base/bridge';
import { safeJsonStorage } from '../base/safeStorage';
import { saveImage, saveVideo, type SaveResult } from './saveRoad';
import { buildStoragePaths, defaultStorageBase, type StoragePaths } from './storagePaths';

export const FILE_STORAGE_KEY = 'lumen-weave-files';
export const FILE_STORAGE_VERSION = 2;
const DISK_REFRESH_MS = 30_000;

export interface FileRecord {
  id: string;
  name: string;
  type: 'image' | 'video';
  url: string;
  size: number;
  createdAt: string;
}

export interface DiskSpaceInfo {
  [field: string]: unknown;
}

interface PersistedFiles {
  files: FileRecord[];
  storagePaths: StoragePaths;
}

export interface FileStoreState extends PersistedFiles {
  diskSpace: DiskSpaceInfo | null;
  isMonitoringDisk: boolean;

  addFile(record: FileRecord): void;
  deleteFile(id: string): void;
  updateFile(id: string, patch: Partial<FileRecord>): void;
  clearFiles(): void;
  setStoragePath(base: string): void;
  setSpecificStoragePath(field: keyof StoragePaths, path: string): void;
  resetStoragePaths(): void;
  refreshDiskSpace(path?: string): Promise<void>;
  startDiskMonitoring(): void;
  stopDiskMonitoring(): void;
  saveImageToLocalFolder(source: string, name?: string): Promise<SaveResult>;
  saveVideoToLocalFolder(source: string, name?: string): Promise<SaveResult>;
  deleteLocalFile(path: string): Promise<unknown>;
  deleteLocalFiles(paths: string[]): Promise<unknown>;
  copyLocalFile(source: string, dest: string): Promise<unknown>;
  moveLocalFile(source: string, dest: string): Promise<unknown>;
  renameLocalFile(oldPath: string, newName: string): Promise<unknown>;
  createLocalDirectory(path: string, recursive?: boolean): Promise<void>;
}

let diskTimer: ReturnType<typeof setInterval> | null = null;

/** A version-1 record kept one base folder as `storagePath`. */
export function migrateFileRecord(state: unknown, version: number): PersistedFiles {
  const old = (state ?? {}) as Record<string, unknown>;
  if (version !== 1) return old as unknown as PersistedFiles;
  const base = typeof old.storagePath === 'string' && old.storagePath ? old.storagePath : defaultStorageBase();
  const { storagePath: _dropped, ...rest } = old;
  return { ...(rest as Partial<PersistedFiles>), storagePaths: buildStoragePaths(base) } as PersistedFiles;
}

export const useFileStore = create<FileStoreState>()(
  persist(
    (set, get) => ({
      files: [],
      storagePaths: buildStoragePaths(defaultStorageBase()),
      diskSpace: null,
      isMonitoringDisk: false,

      addFile: (record) => set((state) => ({ files: [record, ...state.files] })),
      deleteFile: (id) => set((state) => ({ files: state.files.filter((file) => file.id !== id) })),
      updateFile: (id, patch) =>
        set((state) => ({ files: state.files.map((file) => (file.id === id ? { ...file, ...patch } : file)) })),
      clearFiles: () => set({ files: [] }),

      setStoragePath: (base) => set({ storagePaths: buildStoragePaths(base) }),
      setSpecificStoragePath: (field, path) => set((state) => ({ storagePaths: { ...state.storagePaths, [field]: path } })),
      resetStoragePaths: () => set({ storagePaths: buildStoragePaths(defaultStorageBase()) }),

      refreshDiskSpace: async (path) => {
        try {
          const diskSpace = await invoke<DiskSpaceInfo>('get_disk_space', { path: path ?? get().storagePaths.base });
          set({ diskSpace });
        } catch (error) {
          console.error('刷新磁盘空间失败:', error);
        }
      },
      startDiskMonitoring: () => {
        if (diskTimer !== null) return;
        set({ isMonitoringDisk: true });
        void get().refreshDiskSpace();
        diskTimer = setInterval(() => void get().refreshDiskSpace(), DISK_REFRESH_MS);
      },
      stopDiskMonitoring: () => {
        if (diskTimer !== null) clearInterval(diskTimer);
        diskTimer = null;
        set({ isMonitoringDisk: false });
      },

      saveImageToLocalFolder: (source, name) => {
        const folder = get().storagePaths.images;
        if (!folder) return Promise.resolve({ success: false, error: '请先设置图片存储路径' });
        return saveImage(source, folder, name);
      },
      saveVideoToLocalFolder: (source, name) => {
        const folder = get().storagePaths.videos;
        if (!folder) return Promise.resolve({ success: false, error: '请先设置视频存储路径' });
        return saveVideo(source, folder, name);
      },

      deleteLocalFile: (path) => invoke('delete_file', { path }),
      deleteLocalFiles: (paths) => invoke('delete_files', { paths }),
      copyLocalFile: (source, dest) => invoke('copy_file', { source, dest }),
      moveLocalFile: (source, dest) => invoke('move_file', { source, dest }),
      renameLocalFile: (oldPath, newName) => invoke('rename_file', { oldPath, newName }),
      createLocalDirectory: async (path, recursive = true) => {
        await invoke('create_directory', { path, recursive });
      },
    }),
    {
      name: FILE_STORAGE_KEY,
      version: FILE_STORAGE_VERSION,
      storage: safeJsonStorage<PersistedFiles>(),
      partialize: (state) => ({ files: state.files, storagePaths: state.storagePaths }),
      migrate: (state, version) => migrateFileRecord(state, version),
    },
  ),
);

/** The store under the name the rest of the interface knows it by. */
export const FileStore = useFileStore;
