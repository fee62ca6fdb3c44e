// One file record as a grid tile or as a list row. A click toggles the
// selection; the preview and download buttons leave it alone.
import type { MouseEvent } from 'react';
import { Check, Download, Eye, Image as ImageIcon, Video } from 'lucide-react';
import { downloadUrl, isSafeMediaUrl, openInNewWindow } from '../../base/mediaLinks';
import { mergeClassNames } from '../../base/classNames';
import type { FileRecord } from '../../storage/fileStore';
import { formatFileTime } from '../../storage/fileListing';
import { formatSize } from '../../storage/sizeText';

export const PREVIEW_LABEL = '预览';
export const DOWNLOAD_LABEL = '下载';

interface FileItemProps {
  file: FileRecord;
  selected: boolean;
  onToggle(id: string): void;
}

function FileActions({ file, className }: { file: FileRecord; className?: string }) {
  const stop = (action: () => void) => (event: MouseEvent) => {
    event.stopPropagation();
    action();
  };
  const buttonClass = 'rounded-md bg-black/60 p-1 text-white/80 hover:bg-black/80 hover:text-white disabled:opacity-40';
  const usable = isSafeMediaUrl(file.url);
  return (
    <div className={className}>
      <button type="button" title={PREVIEW_LABEL} aria-label={PREVIEW_LABEL} disabled={!usable} className={buttonClass} onClick={stop(() => openInNewWindow(file.url))}>
        <Eye className="h-3.5 w-3.5" aria-hidden />
      </button>
      <button
        type="button"
        title={DOWNLOAD_LABEL}
        aria-label={DOWNLOAD_LABEL}
        disabled={!usable}
        className={buttonClass}
        onClick={stop(() => downloadUrl(file.url, file.name))}
      >
        <Download className="h-3.5 w-3.5" aria-hidden />
      </button>
    </div>
  );
}

export function FileTile({ file, selected, onToggle }: FileItemProps) {
  const showPicture = file.type === 'image' && isSafeMediaUrl(file.url);
  return (
    <div
      role="option"
      aria-selected={selected}
      data-file-id={file.id}
      onClick={() => onToggle(file.id)}
      className={mergeClassNames(
        'group relative aspect-square cursor-pointer overflow-hidden rounded-lg border bg-[#2A2A2E]',
        selected ? 'border-[#3B82F6] ring-2 ring-[#3B82F6]/50' : 'border-[#3A3A3E] hover:border-white/30',
      )}
    >
      {showPicture ? (
        <img src={file.url} alt={file.name} className="h-full w-full object-cover" draggable={false} />
      ) : (
        <div className="flex h-full w-full items-center justify-center text-[#A1A1AA]">
          {file.type === 'video' ? <Video className="h-8 w-8" aria-hidden /> : <ImageIcon className="h-8 w-8" aria-hidden />}
        </div>
      )}
      <span
        className={mergeClassNames(
          'absolute left-1.5 top-1.5 flex h-4 w-4 items-center justify-center rounded border',
          selected ? 'border-[#3B82F6] bg-[#3B82F6]' : 'border-white/60 bg-black/40',
        )}
        aria-hidden
      >
        {selected && <Check className="h-3 w-3 text-white" />}
      </span>
      <FileActions file={file} className="absolute right-1.5 top-1.5 hidden gap-1 group-hover:flex" />
      <div className="absolute inset-x-0 bottom-0 hidden bg-gradient-to-t from-black/80 to-transparent p-1.5 group-hover:block">
        <p className="truncate text-xs text-white">{file.name}</p>
        <p className="text-[10px] text-white/60">{formatFileTime(file.createdAt)}</p>
      </div>
    </div>
  );
}

export function FileRow({ file, selected, onToggle }: FileItemProps) {
  const Icon = file.type === 'video' ? Video : ImageIcon;
  return (
    <div
      role="option"
      aria-selected={selected}
      data-file-id={file.id}
      onClick={() => onToggle(file.id)}
      className={mergeClassNames(
        'flex cursor-pointer items-center gap-2 rounded-lg border p-2',
        selected ? 'border-[#3B82F6] bg-[#3B82F6]/10' : 'border-transparent hover:bg-white/5',
      )}
    >
      <span
        className={mergeClassNames(
          'flex h-8 w-8 shrink-0 items-center justify-center rounded-md',
          file.type === 'video' ? 'bg-[#8B5CF6]/20 text-[#A78BFA]' : 'bg-[#3B82F6]/20 text-[#60A5FA]',
        )}
      >
        <Icon className="h-4 w-4" aria-hidden />
      </span>
      <div className="min-w-0 flex-1">
        <p className="truncate text-sm text-white">{file.name}</p>
        <p className="text-xs text-[#71717A]">{formatFileTime(file.createdAt)}</p>
      </div>
      <span className="shrink-0 text-xs text-[#A1A1AA]">{formatSize(file.size)}</span>
      <FileActions file={file} className="flex shrink-0 gap-1" />
    </div>
  );
}
