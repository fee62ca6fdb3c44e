// The side panel over the file records: search, type tabs, selection, removal
// of records (never of files on disk), and preview or download by URL.
import { useMemo, useRef, useState } from 'react';
import { FolderOpen, Grid3X3, List, Search, X } from 'lucide-react';
import { mergeClassNames } from '../../base/classNames';
import { useFileStore } from '../../storage/fileStore';
import { countFiles, deleteConfirmText, listFiles, toggleSelectAll, toggleSelected, type FileTypeFilter } from '../../storage/fileListing';
import { formatSize } from '../../storage/sizeText';
import { askToConfirm } from './askToConfirm';
import { FileRow, FileTile } from './FileItemViews';

export const FILE_MANAGER_TEXTS = {
  title: '文件管理',
  search: '搜索文件...',
  all: '全部',
  images: '图片',
  videos: '视频',
  selectAll: '全选',
  deleteSelected: '删除选中',
  clearAll: '清空全部',
  empty: '暂无文件',
  emptyHint: '生成的文件将显示在这里',
  grid: '网格视图',
  list: '列表视图',
  close: '关闭文件管理',
} as const;

export interface FileManagerPanelProps {
  isOpen?: boolean;
  onClose: () => void;
}

type ViewMode = 'grid' | 'list';

export function FileManagerPanel({ isOpen = true, onClose }: FileManagerPanelProps) {
  const files = useFileStore((state) => state.files);
  const deleteFile = useFileStore((state) => state.deleteFile);
  const clearFiles = useFileStore((state) => state.clearFiles);
  const [viewMode, setViewMode] = useState<ViewMode>('grid');
  const [search, setSearch] = useState('');
  const [filter, setFilter] = useState<FileTypeFilter>('all');
  const [selection, setSelection] = useState<Set<string>>(() => new Set());
  const asking = useRef(false);

  const listed = useMemo(() => listFiles(files, filter, search), [files, filter, search]);
  const counts = useMemo(() => countFiles(files), [files]);

  if (!isOpen) return null;

  const toggle = (id: string) => setSelection((current) => toggleSelected(current, id));

  const deleteSelected = async () => {
    if (selection.size === 0 || asking.current) return;
    // The records counted in the question are the ones removed.
    const ids = [...selection];
    asking.current = true;
    try {
      if (!(await askToConfirm(deleteConfirmText(ids.length)))) return;
      for (const id of ids) deleteFile(id);
      setSelection(new Set());
    } finally {
      asking.current = false;
    }
  };

  const clearAll = () => {
    clearFiles();
    setSelection(new Set());
  };

  const tabs: { id: FileTypeFilter; label: string; count: number }[] = [
    { id: 'all', label: FILE_MANAGER_TEXTS.all, count: counts.total },
    { id: 'image', label: FILE_MANAGER_TEXTS.images, count: counts.images },
    { id: 'video', label: FILE_MANAGER_TEXTS.videos, count: counts.videos },
  ];
  const toolButton = 'rounded-md px-2 py-1 text-xs text-[#A1A1AA] hover:bg-white/10 hover:text-white disabled:cursor-not-allowed disabled:opacity-40';

  return (
    <aside
      data-testid="file-manager-panel"
      aria-label={FILE_MANAGER_TEXTS.title}
      className="fixed bottom-4 left-4 top-16 z-40 flex w-80 flex-col rounded-xl border border-[#3A3A3E] bg-[#1E1E22] shadow-2xl"
    >
      <header className="space-y-3 border-b border-[#3A3A3E] p-3">
        <div className="flex items-center justify-between">
          <h2 className="flex items-center gap-2 text-sm font-medium text-white">
            <FolderOpen className="h-4 w-4 text-[#3B82F6]" aria-hidden />
            {FILE_MANAGER_TEXTS.title}
          </h2>
          <button type="button" aria-label={FILE_MANAGER_TEXTS.close} onClick={onClose} className="rounded-md p-1 text-[#A1A1AA] hover:bg-white/10 hover:text-white">
            <X className="h-4 w-4" aria-hidden />
          </button>
        </div>
        <label className="flex items-center gap-2 rounded-lg border border-[#3A3A3E] bg-[#2A2A2E] px-2 py-1.5">
          <Search className="h-3.5 w-3.5 text-[#71717A]" aria-hidden />
          <input
            type="search"
            value={search}
            onChange={(event) => setSearch(event.target.value)}
            placeholder={FILE_MANAGER_TEXTS.search}
            className="w-full bg-transparent text-sm text-white outline-none placeholder:text-[#71717A]"
          />
        </label>
      </header>

      <div role="tablist" className="flex gap-1 border-b border-[#3A3A3E] px-3 py-2">
        {tabs.map((tab) => (
          <button
            key={tab.id}
            type="button"
            role="tab"
            aria-selected={filter === tab.id}
            data-filter={tab.id}
            onClick={() => setFilter(tab.id)}
            className={mergeClassNames(
              'flex-1 rounded-md px-2 py-1 text-xs',
              filter === tab.id ? 'bg-[#3B82F6] text-white' : 'text-[#A1A1AA] hover:bg-white/10',
            )}
          >
            {tab.label} ({tab.count})
          </button>
        ))}
      </div>

      <div className="flex items-center gap-1 border-b border-[#3A3A3E] px-3 py-2">
        <button type="button" className={toolButton} onClick={() => setSelection((current) => toggleSelectAll(current, listed))}>
          {FILE_MANAGER_TEXTS.selectAll}
        </button>
        <button type="button" className={toolButton} disabled={selection.size === 0} onClick={() => void deleteSelected()}>
          {FILE_MANAGER_TEXTS.deleteSelected}
        </button>
        <button type="button" className={toolButton} onClick={clearAll}>
          {FILE_MANAGER_TEXTS.clearAll}
        </button>
        <div className="ml-auto flex gap-1">
          {(
            [
              ['grid', Grid3X3, FILE_MANAGER_TEXTS.grid],
              ['list', List, FILE_MANAGER_TEXTS.list],
            ] as const
          ).map(([mode, Icon, label]) => (
            <button
              key={mode}
              type="button"
              title={label}
              aria-label={label}
              aria-pressed={viewMode === mode}
              onClick={() => setViewMode(mode)}
              className={mergeClassNames('rounded-md p-1', viewMode === mode ? 'bg-white/15 text-white' : 'text-[#71717A] hover:text-white')}
            >
              <Icon className="h-3.5 w-3.5" aria-hidden />
            </button>
          ))}
        </div>
      </div>

      <div role="listbox" aria-multiselectable data-view={viewMode} className="min-h-0 flex-1 overflow-y-auto p-3">
        {listed.length === 0 ? (
          <div className="flex h-full flex-col items-center justify-center gap-2 text-center text-[#71717A]">
            <FolderOpen className="h-10 w-10" aria-hidden />
            <p className="text-sm">{FILE_MANAGER_TEXTS.empty}</p>
            <p className="text-xs">{FILE_MANAGER_TEXTS.emptyHint}</p>
          </div>
        ) : viewMode === 'grid' ? (
          <div className="grid grid-cols-2 gap-2">
            {listed.map((file) => (
              <FileTile key={file.id} file={file} selected={selection.has(file.id)} onToggle={toggle} />
            ))}
          </div>
        ) : (
          <div className="space-y-1">
            {listed.map((file) => (
              <FileRow key={file.id} file={file} selected={selection.has(file.id)} onToggle={toggle} />
            ))}
          </div>
        )}
      </div>

      <footer data-testid="file-manager-footer" className="flex items-center gap-1.5 border-t border-[#3A3A3E] px-3 py-2 text-xs text-[#71717A]">
        <span>{listed.length} 个文件</span>
        <span aria-hidden>•</span>
        <span>{formatSize(counts.totalSize)}</span>
        {selection.size > 0 && <span className="ml-auto text-[#3B82F6]">{selection.size} 已选中</span>}
      </footer>
    </aside>
  );
}
