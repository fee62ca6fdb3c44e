// A full-window preview of one picture or video with "关闭" and "下载".
// A click outside the media closes it.
import { BodyPortal } from '../../widgets/BodyPortal';

export interface MediaPreviewProps {
  kind: 'image' | 'video';
  url: string | undefined;
  alt: string;
  onClose: () => void;
  onDownload: () => void;
}

export function MediaPreview({ kind, url, alt, onClose, onDownload }: MediaPreviewProps) {
  return (
    <BodyPortal>
      <div
        data-testid="media-preview"
        className="fixed inset-0 z-[1000] flex flex-col items-center justify-center gap-4 p-6"
        style={{ background: 'rgba(0, 0, 0, 0.8)' }}
        onClick={onClose}
      >
        <div onClick={(event) => event.stopPropagation()} className="flex max-w-full items-center justify-center">
          {kind === 'video' ? (
            <video src={url} controls className="max-w-full rounded-lg" style={{ maxHeight: '80vh' }} />
          ) : (
            <img src={url} alt={alt} className="max-w-full rounded-lg object-contain" style={{ maxHeight: '80vh' }} />
          )}
        </div>
        <div className="flex gap-3" onClick={(event) => event.stopPropagation()}>
          <button type="button" onClick={onClose} className="rounded-lg bg-white/15 px-4 py-2 text-sm text-white hover:bg-white/25">
            关闭
          </button>
          <button type="button" onClick={onDownload} className="rounded-lg bg-[#10B981] px-4 py-2 text-sm text-white hover:opacity-90">
            下载
          </button>
        </div>
      </div>
    </BodyPortal>
  );
}
